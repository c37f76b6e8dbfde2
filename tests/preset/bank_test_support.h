#pragma once
// Small helpers shared by the bank tests: byte builders and bank snapshots.

#include "preset/bank_manager.h"
#include "preset/program_slot.h"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace bank_test {

using Bytes = std::vector<std::uint8_t>;

inline void put_u32(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

inline void put_u16(Bytes& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

// A record head with raw fields: word, N, P, E (no name, values or extra).
inline Bytes record_head(std::uint32_t word, std::uint16_t n, std::uint16_t p, std::uint32_t e)
{
    Bytes b;
    put_u32(b, word);
    put_u16(b, n);
    put_u16(b, p);
    put_u32(b, e);
    return b;
}

// A well-formed record with name field `n` bytes, `p` values k/16 and `e` extra bytes 0xA0+k.
inline Bytes record(const std::string& name, std::uint16_t n, std::uint16_t p, std::uint32_t e)
{
    Bytes b = record_head(0, n, p, e);
    std::string field = name;
    field.resize(n, '\0');
    b.insert(b.end(), field.begin(), field.end());
    for (std::uint16_t k = 0; k < p; ++k) {
        const float v = static_cast<float>(k) / 16.0f;
        put_u32(b, std::bit_cast<std::uint32_t>(v));
    }
    for (std::uint32_t k = 0; k < e; ++k) {
        b.push_back(static_cast<std::uint8_t>(0xA0 + k));
    }
    return b;
}

// A body head (C, R) followed by the given records, each padded with zeros to `stride`
// (records are left as they are when the stride is absurdly large).
inline Bytes body(std::uint32_t count, std::uint32_t stride, const std::vector<Bytes>& records)
{
    Bytes b;
    put_u32(b, count);
    put_u32(b, stride);
    for (const Bytes& r : records) {
        Bytes padded = r;
        if (padded.size() < stride && stride < (1u << 20)) {
            padded.resize(stride, 0);
        }
        b.insert(b.end(), padded.begin(), padded.end());
    }
    return b;
}

// The bytes an object writes: a complete, bit-exact snapshot of its contents.
template <class T>
Bytes bytes_of(const T& object)
{
    Bytes b(object.get_size(), 0xEE);
    object.write(b.data());
    return b;
}

// A bank of `nbr_prog` programs with `nbr_param` values each, all distinct.
inline fxbase::BankManager make_bank(int nbr_prog, int nbr_param)
{
    fxbase::BankManager bank;
    bank.set_nbr_prog(nbr_prog);
    for (int i = 0; i < nbr_prog; ++i) {
        fxbase::ProgramSlot& p = bank.use_prog(i);
        p.set_name("Program " + std::to_string(i));
        p.set_nbr_param(nbr_param);
        for (int k = 0; k < nbr_param; ++k) {
            p.set_param(k, static_cast<float>(i * 100 + k) / 1000.0f);
        }
    }
    return bank;
}

}  // namespace bank_test
