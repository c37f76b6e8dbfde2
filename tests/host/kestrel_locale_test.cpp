// The built plug-in in a host that runs in a German locale (hosts call setlocale with the
// user's locale): typed values, parameter displays and the product string still use a
// point, as in every other locale.
#include "tests/support/comma_locale.h"
#include "tools/render/plugin_library.h"
#include "tools/render/vst2_host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

VstInt32 param_named(host::Vst2Host& h, const std::string& name)
{
    for (VstInt32 i = 0; i < h.num_params(); ++i) {
        if (h.param_name(i) == name) {
            return i;
        }
    }
    return -1;
}

TEST(KestrelLocale, TypedValuesAndDisplaysUseAPointUnderACommaDecimalLocale)
{
    const test_support::CommaLocale locale;
    if (!locale.ok()) {
        GTEST_SKIP() << test_support::CommaLocale::skip_reason();
    }
    host::PluginLibrary library;
    ASSERT_EQ(library.open(KESTREL_PLUGIN), 0) << library.error();
    // A host without a transport: the tempo is the plug-in's own and takes typed values.
    host::HostBehaviour no_transport;
    no_transport.time_info = false;
    host::Vst2Host h(no_transport);
    ASSERT_EQ(h.open(library.entry(), library.directory()), 0);

    const VstInt32 tempo = param_named(h, "Tempo");
    ASSERT_GE(tempo, 0);
    ASSERT_TRUE(h.set_param_text(tempo, "90.5"));
    EXPECT_EQ(h.param_display(tempo), "90.500");

    // Every display of every built-in program, in this locale, reads with a point.
    int with_point = 0;
    for (VstInt32 p = 0; p < h.num_programs(); ++p) {
        h.set_program(p);
        for (VstInt32 i = 0; i < h.num_params(); ++i) {
            const std::string text = h.param_display(i);
            SCOPED_TRACE("program " + std::to_string(p) + ", " + h.param_name(i) + ": " + text);
            EXPECT_EQ(text.find(','), std::string::npos);
            with_point += text.find('.') != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_GT(with_point, 0);
    EXPECT_EQ(h.product_string(), "Tessarine Kestrel 1.00");
}

}  // namespace
