/*
 * Keeps the controller map as a sorted vector of (key, parameter) pairs behind an atomic pointer.
 * User-interface operations first fold in pending auto-binds, then copy the current map, edit the
 * copy and publish it; the old map is retired and freed only after the audio thread passes a block
 * boundary. On the audio thread, lookup finds the parameter for a controller key. While a
 * parameter is armed, lookup also records an auto-bind in a lock-free queue and in recent_bind_,
 * which lookups honour before apply_pending folds it in. The class also echoes parameter values as
 * controllers, forwards receiver calls to the open output and saves the map as "cc_", "rpn_" and
 * "nrpn_" texts.
 */
#include "midi/midi_mgr.h"

#include "basic/c_text.h"
#include "basic/conf_key.h"
#include "basic/persistent_option.h"
#include "contract/dsp_interface.h"
#include "contract/plugin_cmd_interface.h"
#include "midi/midi_dev_selector_interface.h"
#include "midi/midi_dev_interface.h"
#include "midi/midi_key.h"
#include "midi/midi_out.h"
#include "param/normalized_param_interface.h"
#include "param/param_priority_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fxbase {

namespace {

// Both options are stored as the text "0" or "1"; the option's value is the index into this list.
const std::vector<std::string> zero_one = {"0", "1"};

bool starts_with_nocase(const std::string& text, const char* prefix, std::size_t& rest)
{
    if (!basic::starts_with_no_case(text, prefix)) {
        return false;
    }
    // On a match, rest is the prefix length, so parsing starts right after the prefix.
    rest = std::strlen(prefix);
    return true;
}

// Digits only, at least one, at most `limit`.
bool parse_number(const std::string& text, std::size_t pos, int limit, int& value)
{
    // An empty number fails, so a name of just "id_" is rejected.
    if (pos >= text.size()) {
        return false;
    }
    long long v = 0;
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        v = v * 10 + (text[i] - '0');
        // The limit is checked after each digit, so v cannot overflow. For example, "cc_128" fails
        // with limit 127, while leading zeros are accepted ("cc_007" gives 7).
        if (v > limit) {
            return false;
        }
    }
    value = static_cast<int>(v);
    return true;
}

// Writes the text form that load_settings parses back. For example, midi_key_rpn(0) gives "rpn_0"
// and key 7 << 16 gives "cc_7".
std::string key_text(std::int32_t key)
{
    const int kind = midi_key_kind(key);
    char text[32];
    if (kind == k_midi_kind_nrpn) {
        std::snprintf(text, sizeof(text), "%s%d", "nrpn_", midi_key_number(key) & 0x3FFF);
    } else if (kind == k_midi_kind_rpn) {
        std::snprintf(text, sizeof(text), "%s%d", "rpn_", midi_key_number(key) & 0x3FFF);
    } else {
        std::snprintf(text, sizeof(text), "%s%d", "cc_", kind);
    }
    return text;
}

}  // namespace

// The map pointer is never null from here on, so current() can dereference it unchecked.
MidiMgr::MidiMgr() : map_(new Map()) {}

MidiMgr::~MidiMgr()
{
    // Retired maps are freed first, then the live one.
    retired_.clear();
    delete map_.exchange(nullptr);
}

void MidiMgr::set_dsp(DspInterface* dsp, MidiReceiverInterface* receiver)
{
    dsp_ = dsp;
    dsp_receiver_ = receiver;
}

// ---------------------------------------------------------------------------
// Options

void MidiMgr::read_options()
{
    // The current value is passed in as the fallback for a missing or invalid stored choice.
    autobind_mode_.store(basic::read_persistent_choice(options_root_, k_autobind_value, zero_one, get_autobind_mode()),
                         std::memory_order_relaxed);
    nrpn_numbering_.store(basic::read_persistent_choice(nrpn_key_path(), k_nrpn_value, zero_one, get_nrpn_numbering()),
                          std::memory_order_relaxed);
}

void MidiMgr::set_nrpn_numbering(int numbering)
{
    // Any nonzero value becomes 1, which keeps the index into zero_one in range.
    numbering = numbering != 0 ? 1 : 0;
    nrpn_numbering_.store(numbering, std::memory_order_relaxed);
    basic::write_persistent_text(nrpn_key_path(), k_nrpn_value, zero_one[static_cast<std::size_t>(numbering)]);
}

void MidiMgr::set_autobind_mode(int mode)
{
    mode = mode != 0 ? 1 : 0;
    autobind_mode_.store(mode, std::memory_order_relaxed);
    basic::write_persistent_text(options_root_, k_autobind_value, zero_one[static_cast<std::size_t>(mode)]);
}

// ---------------------------------------------------------------------------
// The map

int MidiMgr::map_find(const Map& map, std::int32_t key)
{
    // The binary search relies on the map being sorted by key. An absent key gives -1.
    const auto it = std::lower_bound(map.begin(), map.end(), key,
                                     [](const std::pair<std::int32_t, int>& e, std::int32_t k) { return e.first < k; });
    return it != map.end() && it->first == key ? it->second : -1;
}

void MidiMgr::map_unbind(Map& map, int param)
{
    // Removes every key bound to the parameter, not just the first.
    map.erase(std::remove_if(map.begin(), map.end(), [param](const auto& e) { return e.second == param; }), map.end());
}

void MidiMgr::map_bind(Map& map, int param, std::int32_t key)
{
    // Clearing the parameter first leaves it with exactly this one key. Reusing an existing entry
    // keeps keys unique: binding a key held by parameter 3 to parameter 5 takes it away from 3.
    map_unbind(map, param);
    auto it = std::lower_bound(map.begin(), map.end(), key, [](const auto& e, std::int32_t k) { return e.first < k; });
    if (it != map.end() && it->first == key) {
        it->second = param;  // the key moves to this parameter
    } else {
        // Inserting at the lower bound keeps the map sorted.
        map.insert(it, {key, param});
    }
}

void MidiMgr::publish(std::unique_ptr<Map> map)
{
    // The audio thread may still be reading the old map, so it is retired rather than deleted and
    // is freed after a block boundary.
    const Map* old = map_.exchange(map.release(), std::memory_order_seq_cst);  // see get_input
    retired_.retire(std::unique_ptr<const Map>(old));
}

void MidiMgr::apply_pending()
{
    PendingBind bind;
    std::unique_ptr<Map> map;
    // The copy is made only when there is something to apply. Binds are applied in queue order, so
    // a later bind of the same parameter or key wins.
    while (pending_.pop(bind)) {
        if (!map) {
            map = std::make_unique<Map>(current());
        }
        map_bind(*map, bind.param, bind.key);
    }
    // The newest bind goes in last (again), also when the queue was too full to hold it.
    std::uint64_t recent = recent_bind_.load(std::memory_order_acquire);
    // Zero means no bind. pack stores param + 1 in the high half, so any armed parameter (0 or
    // more) packs to a nonzero value.
    if (recent != 0) {
        if (!map) {
            map = std::make_unique<Map>(current());
        }
        int param = -1;
        std::int32_t key = 0;
        unpack(recent, param, key);
        map_bind(*map, param, key);
    }
    if (map) {
        publish(std::move(map));
        // Done, unless the audio thread made another bind meanwhile.
        recent_bind_.compare_exchange_strong(recent, 0, std::memory_order_acq_rel);
    } else {
        // Nothing was published, but older retired maps may now be freeable.
        retired_.collect();
    }
}

void MidiMgr::reset_map()
{
    // Pending binds are consumed into the old map, so they do not resurface on the fresh one.
    apply_pending();
    auto map = std::make_unique<Map>();
    const int nbr_param = dsp_ != nullptr ? dsp_->get_nbr_param() : 0;
    // For example, 30 parameters and 2 LFO items bind NRPN 0..31 to items 0..31.
    for (int i = 0; i < nbr_param + nbr_lfo_; ++i) {
        map_bind(*map, i, midi_key_nrpn(i));
    }
    publish(std::move(map));
}

void MidiMgr::bind(int param, int kind, int number)
{
    apply_pending();
    // Only kinds 99 and 101 carry a 14-bit number. Any other kind is a plain controller key and
    // ignores number; for example, bind(5, 7, 0) gives key 7 << 16.
    const std::int32_t key = (kind == k_midi_kind_nrpn || kind == k_midi_kind_rpn) ? midi_key_cc(kind) + (number & 0x3FFF)
                                                                               : midi_key_cc(kind & 0x7FFF);
    auto map = std::make_unique<Map>(current());
    map_bind(*map, param, key);
    publish(std::move(map));
}

void MidiMgr::unbind(int param)
{
    apply_pending();
    auto map = std::make_unique<Map>(current());
    map_unbind(*map, param);
    publish(std::move(map));
}

int MidiMgr::find_param(std::int32_t key) const { return map_find(current(), key); }

bool MidiMgr::find_first_key(int param, std::int32_t& key) const
{
    // The map is ordered by key, so the first match has the lowest key.
    for (const auto& [k, p] : current()) {
        if (p == param) {
            key = k;
            return true;
        }
    }
    return false;
}

std::vector<std::pair<std::int32_t, int>> MidiMgr::get_bindings() const { return current(); }

// ---------------------------------------------------------------------------
// Controller events

void MidiMgr::lookup(std::int32_t key, int value14, int& param, float& value)
{
    const int armed = armed_.load(std::memory_order_acquire);
    // Arming never binds NRPN keys; those are the keys the default map uses.
    if (armed >= 0 && midi_key_kind(key) != k_midi_kind_nrpn) {
        // The map is the user-interface thread's: queue the bind, and let it count now.
        const std::uint64_t packed = pack(armed, key);
        // A repeated message from the same controller is not queued again. The value also lands in
        // recent_bind_, which apply_pending folds in last.
        if (recent_bind_.load(std::memory_order_acquire) != packed) {
            pending_.push({armed, key});
        }
        recent_bind_.store(packed, std::memory_order_release);
        last_bound_.store(packed, std::memory_order_release);
        // In mode 0 the first controller disarms the parameter. In mode 1 it stays armed, and each
        // new controller moves the bind.
        if (get_autobind_mode() == 0) {
            int expected = armed;  // unless the editor armed another parameter meanwhile
            armed_.compare_exchange_strong(expected, -1, std::memory_order_acq_rel);
        }
    }

    param = -1;
    const std::uint64_t recent = recent_bind_.load(std::memory_order_acquire);
    int recent_param = -1;
    std::int32_t recent_key = 0;
    if (recent != 0) {
        unpack(recent, recent_param, recent_key);
    }
    // The newest auto-bind wins over the map, because apply_pending may not have folded it in yet.
    if (recent != 0 && recent_key == key) {
        param = recent_param;
    } else {
        param = map_find(current(), key);
        // The map still shows the parameter under its old key until the bind is folded in.
        if (recent != 0 && param == recent_param) {
            param = -1;  // the parameter has moved to another key
        }
    }
    if (param < 0) {
        value = -1.0f;
        return;
    }
    // Clamped to 0..16383 and normalised. For example, 8192 gives about 0.50003.
    const int v = value14 < 0 ? 0 : (value14 > k_midi_value14_max ? k_midi_value14_max : value14);
    value = static_cast<float>(v) / static_cast<float>(k_midi_value14_max);
}

void MidiMgr::on_controller_event(std::int32_t key, int value14)
{
    int param = -1;
    float value = -1.0f;
    lookup(key, value14, param, value);
    if (param < 0 || dsp_ == nullptr) {
        return;
    }
    // Indices below the DSP's parameter count are parameters; higher ones are LFO phase items.
    if (param < dsp_->get_nbr_param()) {
        if (cmd_ != nullptr) {
            cmd_->set_param_from(param, value, ParamPriority::k_midi_controller);
        }
    } else {
        dsp_->set_lfo_phase(param, value);
    }
}

void MidiMgr::arm(int param)
{
    apply_pending();
    armed_.store(param, std::memory_order_release);
}

bool MidiMgr::take_last_bound(int& param, std::int32_t& key) const
{
    // Reads without clearing, so the same pair is seen until clear_last_bound.
    const std::uint64_t packed = last_bound_.load(std::memory_order_acquire);
    if (packed == 0) {
        return false;
    }
    unpack(packed, param, key);
    return true;
}

// ---------------------------------------------------------------------------
// Echo

int MidiMgr::send_param(int chn, int param, float value)
{
    std::int32_t key = 0;
    if (!find_first_key(param, key)) {
        return -2;
    }
    // Rounds to the nearest 14-bit step. For example, 0.5 becomes floor(8191.5 + 0.5) = 8192.
    double scaled = std::floor(static_cast<double>(value) * k_midi_value14_max + 0.5);
    scaled = scaled < 0.0 ? 0.0 : (scaled > k_midi_value14_max ? k_midi_value14_max : scaled);
    const int v = static_cast<int>(scaled);
    const int kind = midi_key_kind(key);
    const int number = midi_key_number(key) & 0x3FFF;
    bool ok = false;
    if (kind == k_midi_kind_nrpn) {
        ok = nrpn_change(chn, number, v) > 0;
    } else if (kind == k_midi_kind_rpn) {
        ok = rpn_change(chn, number, v) > 0;
    } else if (kind >= 32) {
        ok = channel_message(chn, 11, kind, std::min((v + 64) >> 7, 127)) > 0;
    } else {
        // Controllers below 32 send the MSB on the controller and the LSB on controller + 32; for
        // example, 8192 sends 64 then 0. Nibble 11 is the controller message, and the LSB is sent
        // only if the MSB succeeded.
        ok = channel_message(chn, 11, kind, v >> 7) > 0 && channel_message(chn, 11, kind + 32, v & 127) > 0;
    }
    // The forwarding calls return 0 without an output, so send_param then reports -1.
    return ok ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Blocks and the receiver side

void MidiMgr::begin_block()
{
    // Marks the block boundary so maps and devices retired before it can be freed by the
    // user-interface thread. Devices are read only after that.
    audio_thread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    retired_.pass_block_boundary();
    if (MidiInInterface* in = get_input(); in != nullptr) {
        in->begin_block();
    }
    if (MidiOutInterface* out = get_output(); out != nullptr) {
        out->begin_block();
    }
}

void MidiMgr::end_block()
{
    if (MidiInInterface* in = get_input(); in != nullptr) {
        in->end_block();
    }
    if (MidiOutInterface* out = get_output(); out != nullptr) {
        out->end_block();
    }
}

// Each receiver call goes unchanged to the output device as loaded now, and gives 0 when none is
// open.
#define KESTREL_FORWARD(call)                       \
    MidiOutInterface* out = get_output();           \
    return out != nullptr ? out->call : 0

int MidiMgr::set_time_stamp(long offset) { KESTREL_FORWARD(set_time_stamp(offset)); }
int MidiMgr::note_on(int chn, int note, float pitch, float glide_time, float velocity, unsigned char flag)
{
    KESTREL_FORWARD(note_on(chn, note, pitch, glide_time, velocity, flag));
}
int MidiMgr::note_off(int chn, int note, float velocity) { KESTREL_FORWARD(note_off(chn, note, velocity)); }
int MidiMgr::note_pressure(int chn, int note, float level) { KESTREL_FORWARD(note_pressure(chn, note, level)); }
int MidiMgr::pitch_bend(int chn, float semitones) { KESTREL_FORWARD(pitch_bend(chn, semitones)); }
int MidiMgr::program_change(int chn, int program) { KESTREL_FORWARD(program_change(chn, program)); }
int MidiMgr::rpn_change(int chn, int number, int value) { KESTREL_FORWARD(rpn_change(chn, number, value)); }
int MidiMgr::nrpn_change(int chn, int number, int value) { KESTREL_FORWARD(nrpn_change(chn, number, value)); }
int MidiMgr::channel_message(int chn, int kind, int data1, int data2)
{
    KESTREL_FORWARD(channel_message(chn, kind, data1, data2));
}
int MidiMgr::channel_pressure(int chn, float level) { KESTREL_FORWARD(channel_pressure(chn, level)); }
int MidiMgr::controller_change(int chn, int controller, int value)
{
    KESTREL_FORWARD(controller_change(chn, controller, value));
}
int MidiMgr::system_message(const unsigned char* data, int size) { KESTREL_FORWARD(system_message(data, size)); }
int MidiMgr::all_notes_off(int chn) { KESTREL_FORWARD(all_notes_off(chn)); }

#undef KESTREL_FORWARD

// ---------------------------------------------------------------------------
// Settings

int MidiMgr::save_settings(basic::ConfKeyMulti& root)
{
    // Pending auto-binds are folded in so the saved map includes them.
    apply_pending();
    auto midi = std::make_unique<basic::ConfKeyMulti>("midi");
    std::string comment = "Bind param with ";
    comment += std::string("cc_") + ", " + "rpn_" + " or " + "nrpn_" + " as prefix + CC/(N)RPN #.";
    auto control_map = std::make_unique<basic::ConfKeyMulti>("control_map", comment);
    const int nbr_param = dsp_ != nullptr ? dsp_->get_nbr_param() : 0;
    for (const auto& [key, param] : current()) {
        char name[32];
        // Each binding becomes an entry named "id_<param>" whose text is the key. The parameter's
        // name goes as the entry's second argument; LFO items get an empty one.
        std::snprintf(name, sizeof(name), "%s%d", "id_", param);
        std::string param_name;
        if (param < nbr_param) {
            if (NormalizedParamInterface* p = dsp_->use_param(param); p != nullptr) {
                char text[128] = {};
                p->get_name(text, static_cast<int>(sizeof(text)));
                // Ensures the name is terminated even if get_name filled the whole buffer.
                text[sizeof(text) - 1] = '\0';
                param_name = text;
            }
        }
        auto entry = std::make_unique<basic::ConfKeyData>(name, param_name);
        entry->set_string(key_text(key));
        control_map->add_key(std::move(entry));
    }
    midi->add_key(std::move(control_map));
    int error = 0;
    if (selector_ != nullptr) {
        // A selector error is returned, but the "midi" key is still added with the map.
        error = selector_->save_settings(*midi);
    }
    root.add_key(std::move(midi));
    return error;
}

int MidiMgr::load_settings(const basic::ConfKeyMulti& root)
{
    apply_pending();
    const basic::ConfKeyMulti* midi = root.find_multi("midi");
    if (midi == nullptr) {
        return 0;
    }
    if (const basic::ConfKeyMulti* control_map = midi->find_multi("control_map"); control_map != nullptr) {
        const int nbr_param = dsp_ != nullptr ? dsp_->get_nbr_param() : 0;
        // With a DSP, indices must name an existing parameter or LFO item. With no items the limit
        // is -1, so every line is rejected; without a DSP, any index up to 65535 is accepted.
        const int max_param = dsp_ != nullptr ? nbr_param + nbr_lfo_ - 1 : k_max_param_index;
        // Starts from the current map, so bindings absent from the file are kept and the file's
        // lines override them.
        auto map = std::make_unique<Map>(current());
        for (int i = 0; i < control_map->get_key_count(); ++i) {
            const auto* data = dynamic_cast<const basic::ConfKeyData*>(control_map->get_key(i));
            if (data == nullptr || data->get_value_string() == nullptr) {
                continue;
            }
            const std::string& name = data->get_name();
            const std::string& value = data->get_value_string()->get_text();
            std::size_t pos = 0;
            int param = 0;
            if (!starts_with_nocase(name, "id_", pos) || !parse_number(name, pos, max_param, param)) {
                continue;
            }
            int number = 0;
            std::int32_t key = 0;
            // Controller numbers must be 0..127 and RPN or NRPN numbers 0..16383; anything else
            // skips the line.
            if (starts_with_nocase(value, "cc_", pos) && parse_number(value, pos, 127, number)) {
                key = midi_key_cc(number);
            } else if (starts_with_nocase(value, "rpn_", pos) && parse_number(value, pos, 16383, number)) {
                key = midi_key_rpn(number);
            } else if (starts_with_nocase(value, "nrpn_", pos) && parse_number(value, pos, 16383, number)) {
                key = midi_key_nrpn(number);
            } else {
                continue;
            }
            map_bind(*map, param, key);
        }
        // Published once with all lines applied, even when none was valid.
        publish(std::move(map));
    }
    return selector_ != nullptr ? selector_->load_settings(*midi) : 0;
}

}  // namespace fxbase
