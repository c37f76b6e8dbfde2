#include "sys/resources.h"

#include "sys/debug_out.h"
#include "sys/resource_table.h"

#include <algorithm>
#include <vector>

namespace sys {

namespace {

// Names and types compare as FindResource does, ASCII letters folded; strcasecmp would
// follow the host's locale.
char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// <0, 0, >0 as a is before, equal to or after b, letters folded.
int compare_folded(const char* a, const char* b)
{
    for (; *a != '\0' && fold(*a) == fold(*b); ++a, ++b) {
    }
    return static_cast<unsigned char>(fold(*a)) - static_cast<unsigned char>(fold(*b));
}

int compare_entry(const detail::ResourceEntry& e, const char* type, const char* name)
{
    const int t = compare_folded(e.type, type);
    return t != 0 ? t : compare_folded(e.name, name);
}

// The table's entries ordered by folded type and name, made once: an editor asks for a
// few hundred pictures per instance, and a scan of the whole table for each cost more
// than everything else its building does.
const std::vector<const detail::ResourceEntry*>& sorted_entries()
{
    static const std::vector<const detail::ResourceEntry*> sorted = [] {
        std::vector<const detail::ResourceEntry*> v;
        v.reserve(detail::resource_count);
        for (std::size_t i = 0; i < detail::resource_count; ++i) {
            v.push_back(&detail::resource_table[i]);
        }
        std::stable_sort(v.begin(), v.end(), [](const detail::ResourceEntry* a, const detail::ResourceEntry* b) {
            return compare_entry(*a, b->type, b->name) < 0;
        });
        return v;
    }();
    return sorted;
}

}  // namespace

ResourceData get_resource(const char* type, const char* name)
{
    if (type != nullptr && name != nullptr) {
        const auto& v = sorted_entries();
        // The first entry not before (type, name): with equal folded names the table's
        // first one, as the scan found it.
        const auto it = std::lower_bound(v.begin(), v.end(), 0, [type, name](const detail::ResourceEntry* e, int) {
            return compare_entry(*e, type, name) < 0;
        });
        if (it != v.end() && compare_entry(**it, type, name) == 0) {
            return {(*it)->begin, static_cast<std::size_t>((*it)->end - (*it)->begin)};
        }
    }
    report_missing_resource(type, name);
    return {};
}

}  // namespace sys
