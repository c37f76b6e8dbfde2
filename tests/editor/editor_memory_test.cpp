// What an instance costs before its editor is opened: this program replaces the global
// allocation functions with counting ones (tests/support/counting_allocator.h).

#include "editor/kestrel_gui.h"
#include "frame/kestrel_instance.h"
#include "frame/vst2_abi.h"
#include "skinui/window_offscreen.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

VstIntPtr KESTREL_VST_CALL version_host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<fxbase::GuiInterface> make_editor()
{
    return std::make_unique<KestrelGui>(
        [](int width, int height) { return std::make_unique<skinui::WindowOffscreen>(width, height); });
}

// Everything an instance allocates at its creation (what it keeps and what it frees
// again) stays within half a megabyte at the default rate (44.1 kHz): the editor's
// pictures, controls and window wait for the first open, which adds them.
TEST(Memory, AnInstanceWithItsEditorUnopenedStaysSmall)
{
    // The list of the editor's resources is made once per process, by the first instance.
    KestrelGui::resource_names();

    test_support::start_counting_allocations();
    AEffect* effect = fxbase::kestrel_entry(version_host, make_editor);
    test_support::stop_counting_allocations();
    const long long at_creation = test_support::counted_bytes();
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->flags & effFlagsHasEditor, 0);
    EXPECT_LE(at_creation, 512 * 1024) << at_creation << " bytes";

    int parent = 0;
    test_support::start_counting_allocations();
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f), 1);
    test_support::stop_counting_allocations();
    const long long at_open = test_support::counted_bytes();
    EXPECT_GT(at_open, 100 * 1024) << "the first open builds the editor";
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);

    test_support::start_counting_allocations();
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f), 1);
    test_support::stop_counting_allocations();
    EXPECT_LT(test_support::counted_bytes(), 16 * 1024) << "reopening builds nothing again";
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    RecordProperty("creation_bytes", std::to_string(at_creation));
    RecordProperty("first_open_bytes", std::to_string(at_open));
}

}  // namespace
