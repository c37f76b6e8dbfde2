#include "sys/path.h"

namespace sys {

std::string join_path(const std::string& dir, const std::string& name)
{
    if (dir.empty()) {
        return name;
    }
    if (name.empty()) {
        return dir;
    }
    const char separator = path_separator();
    // Windows also reads '/' as a separator, so a folder ending in either is not extended.
    const char last = dir.back();
    if (last == separator || last == '/') {
        return dir + name;
    }
    return dir + separator + name;
}

}  // namespace sys
