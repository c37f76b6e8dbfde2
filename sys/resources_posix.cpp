#include "sys/resources.h"

#include "sys/debug_out.h"
#include "sys/resource_table.h"

namespace sys {

namespace {

// Names and types compare as FindResource does, ASCII letters folded; strcasecmp would
// follow the host's locale.
bool same_name(const char* a, const char* b)
{
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (; *a != '\0' && fold(*a) == fold(*b); ++a, ++b) {
    }
    return fold(*a) == fold(*b);
}

}  // namespace

ResourceData get_resource(const char* type, const char* name)
{
    if (type != nullptr && name != nullptr) {
        for (std::size_t i = 0; i < detail::resource_count; ++i) {
            const detail::ResourceEntry& e = detail::resource_table[i];
            if (same_name(e.type, type) && same_name(e.name, name)) {
                return {e.begin, static_cast<std::size_t>(e.end - e.begin)};
            }
        }
    }
    report_missing_resource(type, name);
    return {};
}

}  // namespace sys
