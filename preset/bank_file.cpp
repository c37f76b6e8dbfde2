/*
 * Reads and writes preset banks: an 8-byte header followed by a BankManager body. Writing
 * serialises the whole body into memory, then writes the header and the body. Files, memory blocks
 * and resources all end in read_bank_body, after a header check. read_bank_body parses into a
 * temporary bank and swaps it into the caller's bank only on success.
 */
#include "preset/bank_file.h"

#include "preset/bank_error.h"
#include "preset/byte_order.h"
#include "sys/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace fxbase {

namespace {

struct FileCloser {
    // Lets an early return close the file without an explicit fclose on each error path.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool has_magic(const std::uint8_t* header)
{
    return std::memcmp(header, k_bank_magic, sizeof k_bank_magic) == 0;
}

// Reads up to `wanted` bytes in pieces, so a length field larger than the file never makes
// the buffer grow beyond the bytes that are really there (plus one piece).
bool read_exactly(std::FILE* file, std::uint32_t wanted, std::vector<std::uint8_t>& out)
{
    // The buffer grows by at most 64 KiB per step, so a header announcing 4 GiB for a 100-byte
    // file allocates only about one piece before fread comes up short.
    constexpr std::size_t k_piece = 64 * 1024;
    out.clear();
    while (out.size() < wanted) {
        const std::size_t have = out.size();
        const std::size_t step = std::min<std::size_t>(k_piece, wanted - have);
        out.resize(have + step);
        const std::size_t got = std::fread(out.data() + have, 1, step, file);
        if (got != step) {
            // Keeps only the bytes that actually arrived before reporting failure.
            out.resize(have + got);
            return false;
        }
    }
    return true;
}

}  // namespace

int write_bank_file(const char* path, const BankManager& bank)
{
    const std::size_t body_size = bank.get_size();
    // The header stores the body length as a u32, so a larger body cannot be described.
    if (body_size > std::numeric_limits<std::uint32_t>::max()) {
        return bank_error::k_serialise;
    }
    // The bank is serialised before fopen, whose "wb" mode truncates, so a bank that fails to
    // serialise leaves an existing file as it was.
    std::vector<std::uint8_t> body(body_size, 0);
    if (bank.write(body.data()) != 0) {
        return bank_error::k_serialise;
    }

    FilePtr file(path != nullptr ? std::fopen(path, "wb") : nullptr);
    if (!file) {
        return bank_error::k_cannot_open;
    }
    std::uint8_t header[k_bank_header_size];
    std::memcpy(header, k_bank_magic, sizeof k_bank_magic);
    store_u32_be(header + 4, static_cast<std::uint32_t>(body_size));
    if (std::fwrite(header, 1, sizeof header, file.get()) != sizeof header) {
        return bank_error::k_header_write;
    }
    if (std::fwrite(body.data(), 1, body.size(), file.get()) != body.size()) {
        return bank_error::k_body_write;
    }
    // Buffered bytes that fail to reach the disk are a body that was not written.
    if (std::fclose(file.release()) != 0) {
        return bank_error::k_body_write;
    }
    return 0;
}

int read_bank_file(const char* path, BankManager& bank, bool strict)
{
    FilePtr file(path != nullptr ? std::fopen(path, "rb") : nullptr);
    if (!file) {
        return bank_error::k_cannot_open;
    }
    std::uint8_t header[k_bank_header_size];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
        return bank_error::k_header_read;
    }
    if (!has_magic(header)) {
        return bank_error::k_bad_magic;
    }
    std::vector<std::uint8_t> body;
    // The length comes from the header; any bytes after that many are never read.
    if (!read_exactly(file.get(), load_u32_be(header + 4), body)) {
        return bank_error::k_body_read;
    }
    return read_bank_body(body.data(), body.size(), bank, strict);
}

int read_bank_memory(const std::uint8_t* data, std::size_t size, BankManager& bank, bool strict)
{
    if (data == nullptr || size < k_bank_header_size) {
        return bank_error::k_header_read;
    }
    if (!has_magic(data)) {
        return bank_error::k_bad_magic;
    }
    const std::uint32_t body_size = load_u32_be(data + 4);
    // size is at least 8 here, so the subtraction cannot wrap. With size 20, the body has 12
    // bytes, and an announced length of 13 gives -1009.
    if (body_size > size - k_bank_header_size) {
        return bank_error::k_body_read;
    }
    return read_bank_body(data + k_bank_header_size, body_size, bank, strict);
}

int read_bank_resource(const char* name, BankManager& bank)
{
    const sys::ResourceData res = sys::get_resource(k_bank_resource_type, name);
    if (!res) {
        return bank_error::k_no_resource;
    }
    // Built-in banks are read non-strictly, so their program and parameter counts may differ from
    // the bank's.
    return read_bank_memory(res.data, res.size, bank, false);
}

int read_bank_body(const std::uint8_t* data, std::size_t size, BankManager& bank, bool strict)
{
    BankManager parsed;
    // Parsing into a separate bank keeps `bank` unchanged when the body is malformed or a strict
    // check fails.
    if (parsed.read(data, size) != 0) {
        return bank_error::k_parse;
    }
    if (strict) {
        if (parsed.get_nbr_prog() != bank.get_nbr_prog()) {
            return bank_error::k_program_count;
        }
        for (int i = 0; i < parsed.get_nbr_prog(); ++i) {
            if (parsed.use_prog(i).get_nbr_param() != bank.use_prog(i).get_nbr_param()) {
                return bank_error::k_param_count;
            }
        }
    }
    // After the swap, the bank's previous programs sit in `parsed` and are destroyed when the
    // function returns.
    bank.swap(parsed);
    return 0;
}

}  // namespace fxbase
