#pragma once
// Big-endian loads and stores for the bank format and the host chunks. Written byte by
// byte so the result is the same on every processor.

#include <cstdint>

namespace fxbase {

inline std::uint32_t load_u32_be(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

inline std::uint16_t load_u16_be(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Two's complement reinterpretation, as the stored fields are signed.
inline std::int32_t load_i32_be(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(load_u32_be(p));
}

inline std::int16_t load_i16_be(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(load_u16_be(p));
}

inline void store_u32_be(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

inline void store_u16_be(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

}  // namespace fxbase
