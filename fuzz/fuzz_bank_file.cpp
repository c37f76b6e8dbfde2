// Whole bank files from untrusted bytes, through the in-memory reader (the same header
// checks as the file reader without disk I/O per input).
#include "preset/bank_error.h"
#include "preset/bank_file.h"
#include "preset/bank_manager.h"
#include "preset/byte_order.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> bytes_of(const fxbase::BankManager& bank)
{
    std::vector<std::uint8_t> b(bank.get_size());
    bank.write(b.data());
    return b;
}

void check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace err = fxbase::bank_error;
    for (const bool strict : {false, true}) {
        fxbase::BankManager bank;
        bank.set_nbr_prog(8);
        for (int i = 0; i < 8; ++i) {
            bank.use_prog(i).set_nbr_param(37);
        }
        const std::vector<std::uint8_t> before = bytes_of(bank);
        const int rc = fxbase::read_bank_memory(data, size, bank, strict);

        // The result follows from the header alone, up to the body parse.
        int expected = 0;
        if (size < fxbase::k_bank_header_size) {
            expected = err::k_header_read;
        } else if (std::memcmp(data, fxbase::k_bank_magic, 4) != 0) {
            expected = err::k_bad_magic;
        } else if (fxbase::load_u32_be(data + 4) > size - fxbase::k_bank_header_size) {
            expected = err::k_body_read;
        }
        if (expected != 0) {
            check(rc == expected);
        } else {
            check(rc == 0 || rc == err::k_parse || (strict && (rc == err::k_program_count || rc == err::k_param_count)));
        }
        if (rc != 0) {
            check(bytes_of(bank) == before);
        }
    }
    return 0;
}
