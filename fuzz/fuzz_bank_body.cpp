// Bank bodies and program records from untrusted bytes (host chunks): BankManager::read,
// ProgramSlot::read and read_bank_body. Whatever parses must write and read back to the
// same bank, and a failed load must leave its target as it was.
#include "preset/bank_error.h"
#include "preset/bank_file.h"
#include "preset/bank_manager.h"
#include "preset/program_slot.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using fxbase::BankManager;
using fxbase::ProgramSlot;

namespace {

template <class T>
std::vector<std::uint8_t> bytes_of(const T& object)
{
    std::vector<std::uint8_t> b(object.get_size());
    if (object.write(b.data()) != 0) {
        std::abort();
    }
    return b;
}

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

// `back` is `orig` written and read again: equal but for names cut to 63 characters.
void check_same_program(const ProgramSlot& orig, const ProgramSlot& back)
{
    check(back.get_name() == orig.get_name().substr(0, ProgramSlot::k_name_field_size - 1));
    check(back.get_program_word() == orig.get_program_word());
    check(back.get_nbr_param() == orig.get_nbr_param());
    for (std::size_t k = 0; k < orig.get_values().size(); ++k) {
        check(std::bit_cast<std::uint32_t>(back.get_values()[k]) == std::bit_cast<std::uint32_t>(orig.get_values()[k]));
    }
    check(back.get_extra_size() == orig.get_extra_size());
    check(orig.get_extra_size() == 0 || std::memcmp(back.use_extra(), orig.use_extra(), orig.get_extra_size()) == 0);
}

void round_trip_bank(const BankManager& bank)
{
    const std::vector<std::uint8_t> first = bytes_of(bank);
    BankManager back;
    check(back.read(first.data(), first.size()) == 0);
    check(back.get_nbr_prog() == bank.get_nbr_prog());
    for (int i = 0; i < bank.get_nbr_prog(); ++i) {
        check_same_program(bank.use_prog(i), back.use_prog(i));
    }
    check(bytes_of(back) == first);
}

void round_trip_program(const ProgramSlot& slot)
{
    const std::vector<std::uint8_t> first = bytes_of(slot);
    ProgramSlot back;
    check(back.read(first.data(), first.size()) == 0);
    check_same_program(slot, back);
    check(bytes_of(back) == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BankManager bank;
    const int rc = bank.read(data, size);
    check(rc == 0 || rc == fxbase::bank_error::k_parse);
    if (rc == 0) {
        round_trip_bank(bank);
    }

    // The same bytes as a program chunk.
    ProgramSlot slot;
    if (slot.read(data, size) == 0) {
        round_trip_program(slot);
    }

    // The loader: strict against the product's shape, then non-strict. A failure leaves the
    // target untouched; a non-strict success gives exactly what BankManager::read parsed.
    BankManager target;
    target.set_nbr_prog(8);
    for (int i = 0; i < 8; ++i) {
        target.use_prog(i).set_nbr_param(37);
    }
    const std::vector<std::uint8_t> before = bytes_of(target);
    const int strict_rc = fxbase::read_bank_body(data, size, target, true);
    if (strict_rc != 0) {
        check(bytes_of(target) == before);
    }
    const int loose_rc = fxbase::read_bank_body(data, size, target, false);
    check((loose_rc == 0) == (rc == 0));
    if (loose_rc == 0) {
        check(bytes_of(target) == bytes_of(bank));
    } else {
        check(loose_rc == fxbase::bank_error::k_parse);
    }
    return 0;
}
