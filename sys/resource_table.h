#pragma once
// The compiled-in resource table of the POSIX build (generated at build time).

#include <cstddef>

namespace sys::detail {

struct ResourceEntry {
    const char* type;
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};

extern const ResourceEntry resource_table[];
extern const std::size_t resource_count;

}  // namespace sys::detail
