/*
 * Drives one VST 2 plug-in instance from the host side. open runs the library's entry with the
 * static callback and stores the host in the record's user field; every later request goes through
 * dispatch, which answers 0 once no instance is open. The plug-in's calls come back through
 * callback, which finds the host by that user field (or by the thread-local opening pointer during
 * the entry) and lets answer reply from the host's fields. Set-up, audio and MIDI share that
 * state: resume marks the transport changed, process advances the sample position that time_info
 * reports, and queued MIDI events wait in a preallocated array until send_midi hands them over.
 */
#include "tools/render/vst2_host.h"

#include "basic/bounded_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstring>

namespace host {

namespace {

// The instance being made: the plug-in may call the host from inside its entry, before
// the host has the record and can tag it.
thread_local Vst2Host* opening = nullptr;

// Big host buffers: a plug-in that writes more than the interface allows still lands
// inside them; the text ends at the first terminator or the buffer's end.
constexpr std::size_t k_text_buffer = 512;

std::string from_buffer(const char* buffer)
{
    // The search never reads past the 512-byte buffer; with no terminator the whole buffer becomes
    // the text.
    const void* end = std::memchr(buffer, '\0', k_text_buffer);
    return std::string(buffer, end != nullptr ? static_cast<const char*>(end) - buffer : k_text_buffer);
}

// Names compare without regard to case, spaces and punctuation: "Comb Mode", "comb-mode"
// and "combmode" are one name.
std::string name_key(const std::string& name)
{
    // Only letters and digits survive, lowercased: "Comb-Mode 2" becomes "combmode2".
    std::string key;
    for (unsigned char c : name) {
        if (std::isalnum(c)) {
            key.push_back(static_cast<char>(std::tolower(c)));
        }
    }
    return key;
}

// The exact strings audioMasterCanDo answers 1 to; any other query gets 0.
const char* const kHostCanDo[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",
                                  "receiveVstMidiEvent", "supplyIdle"};

}  // namespace

Vst2Host::Vst2Host(HostBehaviour behaviour) : behaviour_(behaviour) {}

Vst2Host::~Vst2Host()
{
    close();
}

int Vst2Host::open(VstPluginEntryProc entry, const std::string& directory)
{
    // Reopening first closes the previous instance, so one host never holds two records.
    close();
    directory_ = directory;
    // Set only for the length of the entry call, so a callback made from inside the entry can
    // still find this host.
    opening = this;
    AEffect* effect = entry != nullptr ? entry(&Vst2Host::callback) : nullptr;
    // Cleared at once so later callbacks on this thread cannot reach a host through a stale
    // pointer.
    opening = nullptr;
    if (effect == nullptr) {
        return -1;
    }
    // A non-null record with the wrong magic is refused before effOpen and is never stored.
    if (effect->magic != k_effect_magic) {
        return -2;
    }
    // The user field is set before effOpen, so callbacks made during effOpen already resolve to
    // this host.
    effect->user = this;
    effect_ = effect;
    dispatch(effOpen);
    return 0;
}

void Vst2Host::close()
{
    if (effect_ == nullptr) {
        return;
    }
    // A resumed plug-in is suspended before effClose, in the order a host shuts down.
    if (resumed_) {
        suspend();
    }
    dispatch(effClose);
    // With the record dropped, dispatch and the other wrappers answer 0 or empty until the next
    // open.
    effect_ = nullptr;
}

VstIntPtr Vst2Host::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect_ != nullptr ? effect_->dispatcher(effect_, opcode, index, value, ptr, opt) : 0;
}

// ---------------------------------------------------------------------------
// Set-up

void Vst2Host::set_sample_rate(double rate)
{
    sample_rate_ = rate;
    // The rate is kept even with no instance, so time_info and audioMasterGetSampleRate report it
    // later.
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
}

void Vst2Host::set_block_size(VstInt32 frames)
{
    block_size_ = frames;
    dispatch(effSetBlockSize, 0, frames);
}

void Vst2Host::resume()
{
    // Marks the transport changed, so the first block after resume gets kVstTransportChanged in
    // its time info.
    dispatch(effMainsChanged, 0, 1);
    resumed_ = true;
    transport_changed_ = true;
}

void Vst2Host::suspend()
{
    dispatch(effMainsChanged, 0, 0);
    resumed_ = false;
}

// ---------------------------------------------------------------------------
// The plug-in's answers

std::string Vst2Host::text_call(VstInt32 opcode, VstInt32 index)
{
    // Zeroed, so a plug-in that writes nothing yields an empty string.
    char buffer[k_text_buffer] = {};
    dispatch(opcode, index, 0, buffer);
    // Forcing the last byte to a terminator means from_buffer always stops inside the buffer.
    buffer[k_text_buffer - 1] = '\0';
    return from_buffer(buffer);
}

std::string Vst2Host::effect_name()
{
    return text_call(effGetEffectName, 0);
}

std::string Vst2Host::vendor_string()
{
    return text_call(effGetVendorString, 0);
}

std::string Vst2Host::product_string()
{
    return text_call(effGetProductString, 0);
}

std::string Vst2Host::program_name(VstInt32 program)
{
    char buffer[k_text_buffer] = {};
    // A non-zero answer means the plug-in supports the indexed query, so no program change is
    // needed.
    if (dispatch(effGetProgramNameIndexed, program, -1, buffer) != 0) {
        buffer[k_text_buffer - 1] = '\0';
        return from_buffer(buffer);
    }
    // Fallback: select the program, read the current name, then switch back so the caller's
    // selection stays as it was.
    const VstInt32 current = current_program();
    if (program != current) {
        set_program(program);
    }
    std::string name = text_call(effGetProgramName, 0);
    if (program != current) {
        set_program(current);
    }
    return name;
}

VstInt32 Vst2Host::current_program()
{
    return static_cast<VstInt32>(dispatch(effGetProgram));
}

void Vst2Host::set_program(VstInt32 program)
{
    dispatch(effSetProgram, 0, program);
}

void Vst2Host::set_program_name(const std::string& name)
{
    // 24 characters plus the terminator, the most the header promises to send.
    char buffer[25];
    fxbase::copy_text(buffer, name.c_str());
    dispatch(effSetProgramName, 0, 0, buffer);
}

std::string Vst2Host::param_name(VstInt32 index)
{
    return text_call(effGetParamName, index);
}

std::string Vst2Host::param_label(VstInt32 index)
{
    return text_call(effGetParamLabel, index);
}

std::string Vst2Host::param_display(VstInt32 index)
{
    return text_call(effGetParamDisplay, index);
}

float Vst2Host::get_param(VstInt32 index)
{
    return effect_ != nullptr ? effect_->getParameter(effect_, index) : 0.0f;
}

void Vst2Host::set_param(VstInt32 index, float value)
{
    if (effect_ != nullptr) {
        effect_->setParameter(effect_, index, value);
    }
}

bool Vst2Host::set_param_text(VstInt32 index, const std::string& text)
{
    // A writable copy with its own terminator, since dispatch takes a non-const pointer.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return dispatch(effString2Parameter, index, 0, buffer.data()) != 0;
}

VstInt32 Vst2Host::find_param(const std::string& name)
{
    const std::string key = name_key(name);
    // Linear search by key: the first parameter whose key matches wins, so duplicate names resolve
    // to the lowest index.
    for (VstInt32 i = 0; i < num_params(); ++i) {
        if (name_key(param_name(i)) == key) {
            return i;
        }
    }
    return -1;
}

VstInt32 Vst2Host::find_program(const std::string& number_or_name)
{
    // An all-digit string is read as a number, never as a name: "3" is program 3 even if a program
    // is named "3".
    if (!number_or_name.empty()
        && std::all_of(number_or_name.begin(), number_or_name.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const long number = std::strtol(number_or_name.c_str(), nullptr, 10);
        // Only digits reach here, so the number is never negative; nine digits or fewer keeps
        // strtol far from overflow. With 8 programs, "7" gives 7, while "8" and "12345678901" give
        // -1.
        return number < num_programs() && number_or_name.size() < 10 ? static_cast<VstInt32>(number) : -1;
    }
    const std::string key = name_key(number_or_name);
    for (VstInt32 i = 0; i < num_programs(); ++i) {
        if (name_key(program_name(i)) == key) {
            return i;
        }
    }
    return -1;
}

std::vector<std::uint8_t> Vst2Host::get_chunk(bool program)
{
    void* data = nullptr;
    // The plug-in answers the size and points data at its own memory.
    const VstIntPtr size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bytes are copied out at once, so the result does not depend on how long the plug-in
    // keeps that memory.
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

VstIntPtr Vst2Host::set_chunk(const std::vector<std::uint8_t>& data, bool program)
{
    // The plug-in may keep reading while we answer: hand it a copy that lives for the call.
    std::vector<std::uint8_t> copy = data;
    return dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(copy.size()), copy.data());
}

// ---------------------------------------------------------------------------
// Audio

void Vst2Host::process(float** inputs, float** outputs, VstInt32 frames)
{
    if (effect_ == nullptr || frames <= 0) {
        return;
    }
    // Replacing is used only when the flag is set and the pointer is present.
    if ((effect_->flags & effFlagsCanReplacing) != 0 && effect_->processReplacing != nullptr) {
        effect_->processReplacing(effect_, inputs, outputs, frames);
    } else {
        // The accumulating process adds into its outputs, so each of the plug-in's output channels
        // is cleared first.
        for (VstInt32 c = 0; c < effect_->numOutputs; ++c) {
            std::fill(outputs[c], outputs[c] + frames, 0.0f);
        }
        effect_->process(effect_, inputs, outputs, frames);
    }
    sample_pos_ += frames;
    // Only the first block after resume reports the transport change.
    transport_changed_ = false;
}

void Vst2Host::queue_midi(VstInt32 offset, unsigned char status, unsigned char data1, unsigned char data2)
{
    // When the array is full, further messages are dropped rather than grown, so queueing never
    // allocates.
    if (midi_count_ >= midi_events_.size()) {
        return;
    }
    VstMidiEvent& e = midi_events_[midi_count_++];
    // Reset so no fields from an earlier message in this slot carry over.
    e = VstMidiEvent{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.deltaFrames = offset;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(data1);
    e.midiData[2] = static_cast<char>(data2);
}

void Vst2Host::send_midi()
{
    if (midi_count_ == 0) {
        return;
    }
    // A VstEvents record with room for every queued pointer: its header is followed by
    // the pointer array, as the interface lays it out.
    static_assert(offsetof(VstEvents, events) % sizeof(VstEvent*) == 0);
    // Counts the pointer slots taken by the header: with 8-byte pointers, a 16-byte header gives
    // 2. The events then start at slot `head`.
    const std::size_t head = offsetof(VstEvents, events) / sizeof(VstEvent*);
    // Stays within the room reserve_midi made, because midi_count_ never exceeds
    // midi_events_.size().
    midi_list_.assign(head + midi_count_, nullptr);
    auto* list = reinterpret_cast<VstEvents*>(midi_list_.data());
    list->numEvents = static_cast<VstInt32>(midi_count_);
    list->reserved = 0;
    for (std::size_t i = 0; i < midi_count_; ++i) {
        midi_list_[head + i] = reinterpret_cast<VstEvent*>(&midi_events_[i]);
    }
    dispatch(effProcessEvents, 0, 0, list);
    // The queue empties after every hand-over, so each block starts from an empty queue.
    midi_count_ = 0;
}

void Vst2Host::reserve_midi(std::size_t count)
{
    // Only grows, so an earlier larger reservation is kept.
    if (count > midi_events_.size()) {
        midi_events_.resize(count);
    }
    midi_list_.reserve(offsetof(VstEvents, events) / sizeof(VstEvent*) + midi_events_.size());
}

VstTimeInfo* Vst2Host::time_info()
{
    if (!behaviour_.time_info) {
        return nullptr;
    }
    // Rebuilt on every request from the current position; the returned pointer refers to this
    // member and is overwritten by the next request.
    time_ = VstTimeInfo{};
    time_.samplePos = sample_pos_;
    time_.sampleRate = sample_rate_;
    time_.tempo = tempo_;
    // Quarter notes elapsed: 88200 samples at 44100 Hz and 120 bpm is 2 s, giving 4.0. barStartPos
    // is then floor(4.0 / 4) * 4 = 4.0, in a fixed 4/4 bar.
    time_.ppqPos = sample_pos_ / sample_rate_ * tempo_ / 60.0;
    time_.barStartPos = std::floor(time_.ppqPos / 4.0) * 4.0;
    time_.timeSigNumerator = 4;
    time_.timeSigDenominator = 4;
    time_.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid;
    if (transport_changed_) {
        time_.flags |= kVstTransportChanged;
    }
    return &time_;
}

// ---------------------------------------------------------------------------
// The host callback. Called by the plug-in on any of its threads; answers from the
// host's own state only.

VstIntPtr Vst2Host::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // A record without the user field set (inside the entry) falls back to the instance being
    // opened.
    Vst2Host* self = effect != nullptr && effect->user != nullptr ? static_cast<Vst2Host*>(effect->user) : opening;
    if (self == nullptr) {
        // A plug-in asking before any host exists only learns that this is a 2.4 host.
        return opcode == audioMasterVersion ? 2400 : 0;
    }
    return self->answer(opcode, index, value, ptr, opt);
}

VstIntPtr Vst2Host::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case audioMasterVersion:
        return behaviour_.version;
    case audioMasterAutomate:
        // Every automation is appended in order for tests to inspect; nothing is forwarded.
        automations_.emplace_back(index, opt);
        return 0;
    case audioMasterCurrentId:
        // Answers 0 while the entry is still running, since effect_ is set only after it returns.
        return effect_ != nullptr ? effect_->uniqueID : 0;
    case audioMasterPinConnected: {
        // 0 means connected; value 0 asks about an input, 1 about an output.
        const VstInt32 count = value == 0 ? num_inputs() : num_outputs();
        // An index outside the plug-in's own channel count reads as unconnected.
        return index >= 0 && index < count ? 0 : 1;
    }
    case audioMasterWantMidi:
        ++want_midi_;
        return 1;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(time_info());
    case audioMasterProcessEvents:
        return 1;  // MIDI output is not recorded
    case audioMasterGetNumAutomatableParameters:
        return behaviour_.automatable_params;
    case audioMasterGetParameterQuantization:
        return behaviour_.parameter_quantization;
    case audioMasterGetSampleRate:
        // The rate is truncated to an integer: 44100.0 answers 44100.
        return static_cast<VstIntPtr>(sample_rate_);
    case audioMasterGetBlockSize:
        return block_size_;
    case audioMasterGetVendorString:
        fxbase::copy_text(static_cast<char*>(ptr), 64, "Tessarine");
        // The copy writes into the plug-in's buffer; the answer is 1 only when a buffer was given.
        return ptr != nullptr ? 1 : 0;
    case audioMasterGetProductString:
        fxbase::copy_text(static_cast<char*>(ptr), 64, "kestrel-render");
        return ptr != nullptr ? 1 : 0;
    case audioMasterGetVendorVersion:
        return 1000;
    case audioMasterCanDo: {
        if (ptr == nullptr) {
            return 0;
        }
        char text[64];
        // The query is compared from a local copy of the plug-in's text.
        fxbase::copy_text(text, static_cast<const char*>(ptr));
        for (const char* yes : kHostCanDo) {
            if (std::strcmp(text, yes) == 0) {
                return 1;
            }
        }
        return 0;
    }
    case audioMasterGetLanguage:
        return 1;  // English
    case audioMasterGetDirectory:
        // The pointer stays valid only while directory_ is unchanged, that is, until the next
        // open.
        return directory_.empty() ? 0 : reinterpret_cast<VstIntPtr>(directory_.c_str());
    case audioMasterUpdateDisplay:
        // Counted for tests; no display exists to refresh.
        ++display_updates_;
        return 1;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        return 1;
    default:
        return 0;  // no windows, no offline interface, no speaker arrangements
    }
}

}  // namespace host
