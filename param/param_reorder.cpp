/*
 * Maps the host's parameter positions to the DSP's internal parameter indices and back, through
 * two arrays of atomic indices that always hold inverse permutations. init sizes both arrays from
 * the DSP's parameter count and fills them with the identity, so it must run before any lookup,
 * save or load. to_internal and to_host read single entries. save_settings lists the internal
 * index for each host position. load_settings rebuilds a full permutation from that list in local
 * vectors before copying it into the shared arrays.
 */
#include "param/param_reorder.h"

#include "basic/conf_key.h"
#include "contract/dsp_interface.h"
#include "param/normalized_param_interface.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fxbase {

namespace {

// The leading decimal number of text (blanks, an optional sign, at least one digit) as a
// 32-bit signed value. False when there is none or it does not fit.
bool read_leading_int(const std::string& text, std::int32_t& value)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // The limit is 2147483648 rather than 2147483647 so that "-2147483648" can pass. Checking
        // after every digit also keeps a long digit string from overflowing the 64-bit magnitude.
        if (magnitude > 2147483648LL) {
            return false;
        }
        ++pos;
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    // Only the positive side can exceed the range here: "2147483648" gives 2147483648 and fails,
    // while "-2147483648" gives -2147483648 and is kept.
    if (signed_value > 2147483647LL) {
        return false;
    }
    value = static_cast<std::int32_t>(signed_value);
    return true;
}

}  // namespace

void ParamReorder::init(DspInterface& dsp)
{
    dsp_ = &dsp;
    const int count = dsp.get_nbr_param();
    // A negative count from the DSP becomes 0, which leaves both arrays empty, so every index
    // passes through to_internal and to_host unchanged.
    count_ = count > 0 ? count : 0;
    internal_to_host_ = std::make_unique<std::atomic<std::int32_t>[]>(static_cast<std::size_t>(count_));
    host_to_internal_ = std::make_unique<std::atomic<std::int32_t>[]>(static_cast<std::size_t>(count_));
    for (int k = 0; k < count_; ++k) {
        internal_to_host_[k].store(k, std::memory_order_relaxed);
        host_to_internal_[k].store(k, std::memory_order_relaxed);
    }
}

int ParamReorder::to_internal(int host_index) const
{
    // With count 4, host index -1 or 4 comes back as -1 or 4 rather than being looked up.
    if (host_index < 0 || host_index >= count_) {
        return host_index;
    }
    return host_to_internal_[host_index].load(std::memory_order_relaxed);
}

int ParamReorder::to_host(int internal_index) const
{
    if (internal_index < 0 || internal_index >= count_) {
        return internal_index;
    }
    return internal_to_host_[internal_index].load(std::memory_order_relaxed);
}

int ParamReorder::save_settings(basic::ConfKeyMulti& root)
{
    auto list = std::make_unique<basic::ConfKeyContentMulti>();
    for (int host = 0; host < count_; ++host) {
        // Entries are written in host order, so an entry's position in the list is its host index
        // and its text holds the internal index.
        const int internal = to_internal(host);
        char name[k_max_entry_length + 1] = "";
        NormalizedParamInterface* param = dsp_ != nullptr ? dsp_->use_param(internal) : nullptr;
        if (param != nullptr) {
            param->get_name(name, sizeof(name));
        }
        // Internal index 3 named "Gain" gives "3_Gain"; load_settings reads only the leading
        // number.
        std::string entry = std::to_string(internal) + "_" + name;
        // The name is only there for people reading the file; keep it writable.
        for (char& c : entry) {
            if (c == '"' || c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        // An index has at most 10 digits, so cutting at 255 characters can only shorten the name
        // part.
        if (entry.size() > static_cast<std::size_t>(k_max_entry_length)) {
            entry.resize(k_max_entry_length);
        }
        list->add_string(entry);
    }
    auto key = std::make_unique<basic::ConfKeyData>(k_key_name);
    key->set_value(std::move(list));
    root.add_key(std::move(key));
    return 0;
}

int ParamReorder::load_settings(const basic::ConfKeyMulti& root)
{
    const basic::ConfKeyData* key = root.find_data(k_key_name);
    const basic::ConfKeyContentMulti* list = key != nullptr ? key->get_value_multi() : nullptr;
    if (list == nullptr) {
        return 0;
    }

    // -1 marks a slot that is not yet assigned.
    std::vector<std::int32_t> h2i(static_cast<std::size_t>(count_), -1);
    std::vector<std::int32_t> i2h(static_cast<std::size_t>(count_), -1);
    // List entries beyond count are ignored; a shorter list leaves the remaining host slots for
    // the completion steps below.
    const int nbr_values = std::min(list->get_value_count(), count_);
    for (int host = 0; host < nbr_values; ++host) {
        const auto* str = dynamic_cast<const basic::ConfKeyContentString*>(list->get_value(host));
        std::int32_t internal = -1;
        // The i2h check lets the first host that claims an internal index keep it. With count 3
        // and the list "2_a", "2_b", "0_c": host 0 gets 2, host 1 is skipped, and host 2 gets 0.
        if (str != nullptr && read_leading_int(str->get_text(), internal)
            && internal >= 0 && internal < count_ && i2h[internal] == -1) {
            h2i[host] = internal;
            i2h[internal] = host;
        }
    }

    // Unassigned indices free on both sides keep their place...
    for (int k = 0; k < count_; ++k) {
        // With count 3 and the list "1_x" only, host 0 holds internal 1; k = 0 and k = 1 are each
        // taken on one side, and only 2 is free on both sides, so 2 maps to 2.
        if (h2i[k] == -1 && i2h[k] == -1) {
            h2i[k] = k;
            i2h[k] = k;
        }
    }
    // ...and the rest are paired in ascending order.
    int next = 0;
    for (int host = 0; host < count_; ++host) {
        if (h2i[host] != -1) {
            continue;
        }
        while (next < count_ && i2h[next] != -1) {
            ++next;
        }
        if (next >= count_) {
            break;  // cannot happen: free host and internal indices are equally many
        }
        // Continuing that example, host 1 takes the lowest free internal index, 0, which gives h2i
        // = [1, 0, 2].
        h2i[host] = next;
        i2h[next] = host;
        ++next;
    }

    // The stores go entry by entry, so until this loop ends a concurrent reader can see some
    // entries of the old map and some of the new one.
    for (int k = 0; k < count_; ++k) {
        host_to_internal_[k].store(h2i[k], std::memory_order_relaxed);
        internal_to_host_[k].store(i2h[k], std::memory_order_relaxed);
    }
    return 0;
}

}  // namespace fxbase
