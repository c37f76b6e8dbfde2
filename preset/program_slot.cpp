/*
 * Holds one program and converts it to and from its big-endian bank record. read checks the header
 * counts against the buffer and builds the new values, extra bytes and name in locals before
 * swapping them in, so a refused record leaves the slot as it was. write always emits a 64-byte
 * name field, whatever size the parsed record used, and get_size gives the exact byte count write
 * produces, so callers size the buffer with get_size first.
 */
#include "preset/program_slot.h"

#include "preset/bank_error.h"
#include "preset/byte_order.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace fxbase {

void ProgramSlot::copy_from(const ProgramSlot& other)
{
    if (this != &other) {
        values_ = other.values_;
        extra_ = other.extra_;
        name_ = other.name_;
    }
}

void ProgramSlot::set_nbr_param(int n)
{
    // Clamping keeps the count within the signed 16-bit P field that write stores: n = -3 gives 0
    // and n = 40000 gives 32767. Existing values are kept and added ones are 0.
    values_.resize(static_cast<std::size_t>(std::clamp(n, 0, k_max_nbr_param)), 0.0f);
}

void ProgramSlot::set_name(std::string_view text)
{
    // find answers npos when there is no NUL, and substr(0, npos) then takes the whole text;
    // "ab\0cd" stores "ab".
    name_.assign(text.substr(0, text.find('\0')));
}

void ProgramSlot::set_extra_size(std::size_t n)
{
    // The limit keeps extra_.size() within the 32-bit E field that write stores.
    extra_.resize(std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()), 0);
}

int ProgramSlot::read(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < k_record_head_size) {
        return bank_error::k_parse;
    }
    // Counts are read as signed 16-bit, so a stored count above 0x7FFF comes out negative and is
    // refused below.
    const std::int16_t name_size = load_i16_be(data + 4);
    const std::int16_t nbr_param = load_i16_be(data + 6);
    const std::uint32_t extra_size = load_u32_be(data + 8);
    // A name field needs room for its NUL.
    if (name_size < 1 || nbr_param < 0) {
        return bank_error::k_parse;
    }
    // The sums are 64-bit: both counts are at most 32767 and E at most 2^32 - 1, so extra_at +
    // extra_size cannot wrap. With N = 64, P = 2 and E = 3, values start at 76, extra bytes at 84,
    // and 87 bytes are needed.
    const std::uint64_t values_at = k_record_head_size + static_cast<std::uint64_t>(name_size);
    const std::uint64_t extra_at = values_at + 4 * static_cast<std::uint64_t>(nbr_param);
    if (extra_at + extra_size > size) {
        return bank_error::k_parse;
    }
    const auto* name_begin = reinterpret_cast<const char*>(data + k_record_head_size);
    // The search stays inside the N name bytes, which the size check above has placed inside the
    // buffer.
    const void* nul = std::memchr(name_begin, '\0', static_cast<std::size_t>(name_size));
    if (nul == nullptr) {
        return bank_error::k_parse;
    }

    // Everything fits: build the new contents aside, then take them (no partial update).
    std::vector<float> values(static_cast<std::size_t>(nbr_param));
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Each value is the raw 32-bit pattern taken as a float; it is not checked against 0..1.
        values[k] = std::bit_cast<float>(load_u32_be(data + values_at + 4 * k));
    }
    const std::uint8_t* extra_begin = data + extra_at;
    std::vector<std::uint8_t> extra(extra_begin, extra_begin + extra_size);
    std::string name(name_begin, static_cast<const char*>(nul));

    values_.swap(values);
    extra_.swap(extra);
    name_.swap(name);
    program_word_ = load_u32_be(data);
    return 0;
}

int ProgramSlot::write(std::uint8_t* data) const
{
    // data needs room for get_size() bytes.
    store_u32_be(data, program_word_);
    store_u16_be(data + 4, static_cast<std::uint16_t>(k_name_field_size));
    store_u16_be(data + 6, static_cast<std::uint16_t>(values_.size()));
    store_u32_be(data + 8, static_cast<std::uint32_t>(extra_.size()));

    std::uint8_t* name_field = data + k_record_head_size;
    std::memset(name_field, 0, k_name_field_size);
    // At most 63 bytes are copied, so the field's last byte keeps the NUL from memset; longer
    // names are cut on output only.
    std::memcpy(name_field, name_.data(), std::min(name_.size(), k_name_field_size - 1));

    std::uint8_t* p = name_field + k_name_field_size;
    for (const float& v : values_) {
        store_u32_be(p, std::bit_cast<std::uint32_t>(v));
        p += 4;
    }
    if (!extra_.empty()) {
        std::memcpy(p, extra_.data(), extra_.size());
    }
    return 0;
}

std::size_t ProgramSlot::get_size() const
{
    // With 3 values and 5 extra bytes: 12 + 64 + 12 + 5 = 93 bytes.
    return k_record_head_size + k_name_field_size + 4 * values_.size() + extra_.size();
}

}  // namespace fxbase
