// The compiled-in resource table of the POSIX build and its lookup.
#include "sys/resource_table.h"
#include "sys/resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Every compiled-in resource is found by its type and name in any letter case, and the
// lookup gives its own bytes.
TEST(ResourceTable, EveryEntryIsFoundByItsNameInAnyCase)
{
    ASSERT_GT(sys::detail::resource_count, 0u);
    for (std::size_t i = 0; i < sys::detail::resource_count; ++i) {
        const sys::detail::ResourceEntry& e = sys::detail::resource_table[i];
        std::string lower = e.name;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        for (const std::string& name : {std::string(e.name), lower}) {
            const sys::ResourceData res = sys::get_resource(e.type, name.c_str());
            ASSERT_TRUE(res) << e.type << " " << name;
            EXPECT_EQ(res.data, e.begin) << name;
            EXPECT_EQ(res.size, static_cast<std::size_t>(e.end - e.begin)) << name;
        }
    }
    EXPECT_FALSE(sys::get_resource("APIC", "KN_37_"));      // a prefix of names
    EXPECT_FALSE(sys::get_resource("APIC", "KN_37_0000"));  // longer than any
}

}  // namespace
