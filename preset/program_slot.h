#pragma once
// One program: a name, normalized parameter values, an opaque block of extra bytes and a
// program word, stored as one record of the bank format (big-endian):
//   0 program word (u32) | 4 name field size N (i16) | 6 parameter count P (i16)
//   8 extra length E (u32) | 12 name, NUL inside the N bytes | 12+N P floats | then E bytes
//
// Threads: the class has no lock. The plug-in frame keeps the host-facing bank while the
// host's audio thread may call set_param on a program; that is a plain store into the value
// vector, safe only as long as no other thread resizes or replaces that program's storage
// (set_nbr_param, set_extra_size, read, copy_from, or the owning bank's set_nbr_prog / read)
// at the same time. The owner arranges that; this class stays a plain value type.

#include "basic/serializable_interface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fxbase {

class ProgramSlot final : public basic::SerializableInterface {
public:
    static constexpr std::size_t k_record_head_size = 12;
    // Name field size N the writer uses: at most 63 characters and a NUL.
    static constexpr std::size_t k_name_field_size = 64;
    // P is a signed 16-bit field.
    static constexpr int k_max_nbr_param = 32767;

    // A default program: name "Default", no values, no extra bytes, program word 0.
    ProgramSlot() = default;

    // Copy construction and assignment copy everything, the program word included (a copy
    // of a whole bank keeps its words). Use copy_from to copy one program into another slot.
    ProgramSlot(const ProgramSlot&) = default;
    ProgramSlot& operator=(const ProgramSlot&) = default;
    ProgramSlot(ProgramSlot&&) noexcept = default;
    ProgramSlot& operator=(ProgramSlot&&) noexcept = default;

    // Copies values, extra bytes and name of `other`; the program word stays this slot's.
    void copy_from(const ProgramSlot& other);

    // Resizes the value vector; new values are 0. n is limited to 0..k_max_nbr_param.
    void set_nbr_param(int n);
    int get_nbr_param() const { return static_cast<int>(values_.size()); }
    // Index access is unchecked: 0 <= i < get_nbr_param(). Normalized value 0..1.
    void set_param(int i, float value) { values_[static_cast<std::size_t>(i)] = value; }
    float get_param(int i) const { return values_[static_cast<std::size_t>(i)]; }
    const std::vector<float>& get_values() const { return values_; }

    // The name is the text up to its first NUL, kept whole; the writer stores 63 characters.
    void set_name(std::string_view text);
    const std::string& get_name() const { return name_; }

    // Extra bytes: resized with zeros for new bytes (limited to the 32-bit length field).
    void set_extra_size(std::size_t n);
    std::size_t get_extra_size() const { return extra_.size(); }
    // Direct access to get_extra_size() bytes; null when there are none. Invalidated by
    // set_extra_size, read and copy_from.
    std::uint8_t* use_extra() { return extra_.empty() ? nullptr : extra_.data(); }
    const std::uint8_t* use_extra() const { return extra_.empty() ? nullptr : extra_.data(); }

    std::uint32_t get_program_word() const { return program_word_; }
    void set_program_word(std::uint32_t word) { program_word_ = word; }

    // Parses one record from the `size` bytes at `data` (a program chunk, or one stride of a
    // bank body). Answers 0, or bank_error::k_parse when a count is negative, the name field has
    // no NUL, or the fields do not fit in `size`; the slot is then unchanged. Bytes after the
    // record's fields are ignored. Takes the program word from the record.
    int read(const std::uint8_t* data, std::size_t size) override;
    // Writes get_size() bytes: N = 64 with the name zero-padded, values, extra bytes.
    int write(std::uint8_t* data) const override;
    // 12 + 64 + 4 x P + E.
    std::size_t get_size() const override;

private:
    std::vector<float> values_;
    std::vector<std::uint8_t> extra_;
    std::string name_ = "Default";
    std::uint32_t program_word_ = 0;
};

}  // namespace fxbase
