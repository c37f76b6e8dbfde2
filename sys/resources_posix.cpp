#include "sys/resources.h"

#include "sys/debug_out.h"
#include "sys/resource_table.h"

#include <strings.h>

namespace sys {

ResourceData get_resource(const char* type, const char* name)
{
    if (type != nullptr && name != nullptr) {
        for (std::size_t i = 0; i < detail::resource_count; ++i) {
            const detail::ResourceEntry& e = detail::resource_table[i];
            if (::strcasecmp(e.type, type) == 0 && ::strcasecmp(e.name, name) == 0) {
                return {e.begin, static_cast<std::size_t>(e.end - e.begin)};
            }
        }
    }
    report_missing_resource(type, name);
    return {};
}

}  // namespace sys
