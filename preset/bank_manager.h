#pragma once
// An ordered bank of programs, stored as a bank body (big-endian):
//   0 program count C (i32) | 4 record size R (i32) | 8 C records, record i at 8 + i x R
// This body is also the host's bank chunk; a file adds the "TSPB" header (bank_file.h).
//
// Threads: no lock, like ProgramSlot. The plug-in frame keeps the host-facing bank while the
// host's audio thread may write parameter values into its programs: set_nbr_prog, read and
// assignment may move or free the programs, so the owner must not call them while another
// thread can be writing into the bank.

#include "basic/serializable_interface.h"
#include "preset/program_slot.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fxbase {

class BankManager final : public basic::SerializableInterface {
public:
    // An empty bank (no programs).
    BankManager() = default;

    // Appends default programs or drops programs from the end; n < 0 counts as 0.
    void set_nbr_prog(int n);
    int get_nbr_prog() const { return static_cast<int>(programs_.size()); }

    // Index access is unchecked: callers check 0 <= i < get_nbr_prog().
    // set_prog copies `slot` into program i, get_prog copies program i into `slot`: values,
    // extra bytes and name; the destination keeps its program word.
    void set_prog(int i, const ProgramSlot& slot);
    void get_prog(int i, ProgramSlot& slot) const;
    ProgramSlot& use_prog(int i) { return programs_[static_cast<std::size_t>(i)]; }
    const ProgramSlot& use_prog(int i) const { return programs_[static_cast<std::size_t>(i)]; }

    // Record stride R that write() uses: the largest record of the bank (every record of a
    // bank the system builds has the same size); 0 for an empty bank.
    std::size_t get_record_size() const;

    // Parses a bank body from the `size` bytes at `data`. Answers 0, or bank_error::k_parse when
    // C or R is negative, the C records do not fit in `size`, or a record does not fit its
    // stride R; the bank is then unchanged. Bytes after the last record are ignored.
    int read(const std::uint8_t* data, std::size_t size) override;
    // Writes get_size() bytes; a record shorter than R is followed by zero bytes.
    int write(std::uint8_t* data) const override;
    // 8 + C x R.
    std::size_t get_size() const override;

    void swap(BankManager& other) noexcept { programs_.swap(other.programs_); }

private:
    std::vector<ProgramSlot> programs_;
};

}  // namespace fxbase
