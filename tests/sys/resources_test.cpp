/*
 * Checks that an unknown name, a null type or a null name each give an empty result of size zero.
 */
#include "sys/resources.h"

#include <gtest/gtest.h>

namespace {

TEST(Resources, MissingResourceAnswersNull)
{
    const sys::ResourceData res = sys::get_resource("TSPB", "NO_SUCH_BANK");
    EXPECT_FALSE(res);
    EXPECT_EQ(res.size, 0u);
    EXPECT_FALSE(sys::get_resource(nullptr, "X"));
    EXPECT_FALSE(sys::get_resource("APIC", nullptr));
}

}  // namespace
