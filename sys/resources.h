#pragma once
// Access to the module's resources (built-in banks, skin pictures and fonts).

#include <cstddef>
#include <cstdint>

namespace sys {

// The bytes of one resource, valid for the lifetime of the module. `data` is null when
// the resource does not exist.
struct ResourceData {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    explicit operator bool() const { return data != nullptr; }
};

// Finds the resource `name` of type `type` (both compared without regard to case).
// A missing resource answers an empty ResourceData and writes a line to the debugger
// output. Any thread; no allocation.
ResourceData get_resource(const char* type, const char* name);

}  // namespace sys
