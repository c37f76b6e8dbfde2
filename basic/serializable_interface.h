#pragma once
// An object that writes itself into and reads itself from a byte buffer.

#include <cstddef>
#include <cstdint>

namespace basic {

class SerializableInterface {
public:
    virtual ~SerializableInterface() = default;

    // Parses the object from `size` bytes at `data`; never reads past them. Answers 0 on
    // success and a negative code otherwise, leaving the object unchanged on failure.
    virtual int read(const std::uint8_t* data, std::size_t size) = 0;
    // Writes get_size() bytes into `data` (room for at least that many). Answers 0.
    virtual int write(std::uint8_t* data) const = 0;
    // The number of bytes write() produces.
    virtual std::size_t get_size() const = 0;
};

}  // namespace basic
