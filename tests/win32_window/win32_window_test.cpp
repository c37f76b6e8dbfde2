// The Win32 window layer in this program: painting by tiles, the module's window
// class, timers and the text editor, observed through recording tree nodes.
#include "skinui/messages.h"
#include "skinui/rendering_buffer.h"
#include "skinui/sp_tree_node.h"
#include "skinui/window_win32.h"
#include "tests/win32_window/win32_test_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace kestrel_test {
namespace {

using skinui::Rect;

// A root that records what the window sends it and paints its area in one colour.
class Recorder : public skinui::SPTreeNodeInterface {
public:
    // Each Redraw is recorded, then its tile is filled with 0x336699, the colour the face-colour
    // test expects inside the window's own area. Every message, whatever its type, returns 0.
    std::int32_t handle_local(skinui::MessageInterface& msg) override
    {
        if (auto* m = dynamic_cast<skinui::Redraw*>(&msg)) {
            redraws.push_back(m->rect);
            skinui::Pixel* pixels = m->buffer.get_pixels();
            for (int y = 0; y < m->rect.height(); ++y) {
                for (int x = 0; x < m->rect.width(); ++x) {
                    // Rows are buffer.width() apart, so a tile narrower than its buffer fills only
                    // its own columns, starting at the buffer's first pixel.
                    pixels[y * m->buffer.width() + x] = 0x336699;
                }
            }
        } else if (auto* m = dynamic_cast<skinui::Notify*>(&msg)) {
            ticks.push_back(m->id);
        } else if (auto* m = dynamic_cast<skinui::TextInputFinished*>(&msg)) {
            texts.push_back(m->text);
            accepted.push_back(m->accepted);
        }
        return 0;
    }
    // Sends a request up from the root through the base's handle_message, as a child would; the
    // tests read 0 as done and -1 as refused.
    std::int32_t up(skinui::MessageInterface& msg) { return handle_message(msg); }

    // Kept in arrival order, which the tile test compares entry by entry.
    std::vector<Rect> redraws;
    std::vector<std::int32_t> ticks;
    std::vector<std::string> texts;
    std::vector<bool> accepted;
};

class Win32Window : public ::testing::Test {
protected:
    // The roots are set before open. The 30 ms pump lets the first paint happen, and clearing
    // afterwards leaves each test with only the redraws it causes.
    void SetUp() override
    {
        ASSERT_NE(top, nullptr);
        window.set_roots(&root, nullptr);
        ASSERT_EQ(window.open(top), 0);
        pump_messages(30);
        root.redraws.clear();
    }
    // The plug-in's window is closed while its parent still exists; the short pump then handles
    // the messages that destroying the parent posts.
    void TearDown() override
    {
        window.close();
        DestroyWindow(top);
        pump_messages(1);
    }
    HWND hwnd() const { return static_cast<HWND>(window.native_handle()); }

    // Members initialise in declaration order, so `top` exists before `window`. The 465 x 322
    // window inside the 480 x 340 host leaves a margin that the face-colour test uses.
    HWND top = make_host_window(480, 340);
    skinui::WindowWin32 window{465, 322};
    Recorder root;
};

// A worked case: a 300 x 130 update splits at x 128 and 256 and at y 128. That gives six tiles,
// the top row first. The last tile of each row is cut at 300, and the second row is 2 pixels high.
TEST_F(Win32Window, PaintsOnlyTheUpdateAreaIn128PixelTilesRowByRow)
{
    struct Case {
        Rect update;
        std::vector<Rect> tiles;
    };
    const Case cases[] = {
        {{0, 0, 300, 130},
         {{0, 0, 128, 128}, {128, 0, 256, 128}, {256, 0, 300, 128}, {0, 128, 128, 130}, {128, 128, 256, 130},
          {256, 128, 300, 130}}},
        {{10, 20, 30, 25}, {{10, 20, 30, 25}}},
        // Only the part inside the window's size is drawn.
        {{400, 300, 480, 340}, {{400, 300, 465, 322}}},
    };
    for (const Case& c : cases) {
        root.redraws.clear();
        const RECT r{c.update.x0, c.update.y0, c.update.x1, c.update.y1};
        // FALSE asks for no erase. UpdateWindow then sends WM_PAINT directly, so the redraws are
        // recorded before the size check.
        InvalidateRect(hwnd(), &r, FALSE);
        UpdateWindow(hwnd());
        // The streamed x1 tells which case failed.
        ASSERT_EQ(root.redraws.size(), c.tiles.size()) << c.update.x1;
        for (std::size_t k = 0; k < c.tiles.size(); ++k) {
            const Rect& got = root.redraws[k];
            EXPECT_EQ((std::vector<int>{got.x0, got.y0, got.x1, got.y1}),
                      (std::vector<int>{c.tiles[k].x0, c.tiles[k].y0, c.tiles[k].x1, c.tiles[k].y1}))
                << "tile " << k << " of update " << c.update.x1 << " x " << c.update.y1;
        }
    }
}

TEST_F(Win32Window, InvalidateAsksForTheAreaInsideTheWindowOnly)
{
    // The request reaches above and to the left of the window. Only the part inside, 0..40 x
    // 0..30, may become the update area.
    skinui::Invalidate inv(Rect{-20, -20, 40, 30});
    EXPECT_EQ(root.up(inv), 0);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(hwnd(), &update, FALSE));
    EXPECT_EQ((std::vector<LONG>{update.left, update.top, update.right, update.bottom}),
              (std::vector<LONG>{0, 0, 40, 30}));
    // Paints the pending area so that it does not carry into TearDown.
    UpdateWindow(hwnd());
}

TEST_F(Win32Window, TheAreaBeyondTheWindowsSizeShowsTheFaceColour)
{
    // A host that makes the plug-in's window larger than asked.
    MoveWindow(hwnd(), 0, 0, 480, 340, TRUE);
    UpdateWindow(hwnd());
    pump_messages(20);
    const auto shown = capture_client(top, {480, 340});
    const skinui::Pixel face = GetSysColor(COLOR_3DFACE);
    // GetSysColor gives 0x00BBGGRR, and swapping the outer bytes yields the capture's 0x00RRGGBB;
    // for example, 0x00F0E0D0 becomes 0x00D0E0F0.
    const skinui::Pixel expected_face = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
    EXPECT_EQ(shown.at(470, 5), expected_face);
    EXPECT_EQ(shown.at(5, 330), expected_face);
    EXPECT_EQ(shown.at(470, 330), expected_face);
    // (464, 321) is the last pixel of the 465 x 322 area.
    EXPECT_EQ(shown.at(464, 321), 0x336699u) << "the window's own area";
}

TEST_F(Win32Window, TheModulesClassIsSharedAndGoesWithTheLastWindow)
{
    const std::string name = skinui::WindowWin32::class_name();
    char text[64] = {};
    GetClassNameA(hwnd(), text, sizeof text);
    EXPECT_EQ(name, text);
    char expected[40];
    // The cast to unsigned keeps the low 32 bits of the procedure's address, which fill the eight
    // upper-case hex digits.
    std::snprintf(expected, sizeof expected, "TessarineAudioPlugin%08X",
                  static_cast<unsigned>(GetClassLongPtrA(hwnd(), GCLP_WNDPROC)));
    EXPECT_EQ(name, expected) << "named after the window procedure's address";

    // A second window in the same module reuses the registered class rather than registering its
    // own.
    skinui::WindowWin32 second(100, 80);
    Recorder second_root;
    second.set_roots(&second_root, nullptr);
    ASSERT_EQ(second.open(top), 0);
    GetClassNameA(static_cast<HWND>(second.native_handle()), text, sizeof text);
    EXPECT_EQ(name, text);
    EXPECT_EQ(skinui::WindowWin32::open_window_count(), 2);

    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    const HINSTANCE module = GetModuleHandleA(nullptr);
    // The class stays registered until the last open window closes. The next open registers it
    // again.
    window.close();
    EXPECT_TRUE(GetClassInfoExA(module, name.c_str(), &info)) << "the other window still uses the class";
    second.close();
    EXPECT_FALSE(GetClassInfoExA(module, name.c_str(), &info)) << "unregistered after the last window";
    EXPECT_EQ(skinui::WindowWin32::open_window_count(), 0);
    ASSERT_EQ(window.open(top), 0) << "registered again for the next window";
    EXPECT_TRUE(GetClassInfoExA(module, name.c_str(), &info));
}

TEST_F(Win32Window, TimersRunWithoutAWindowAtTheirPeriodInMilliseconds)
{
    std::int32_t id = 0;
    // The period is given in seconds: 0.03 becomes the 30 ms the next line checks.
    skinui::SetTimer set(&root, 0.03f, id);
    ASSERT_EQ(root.up(set), 0);
    EXPECT_EQ(skinui::WindowWin32::system_timer_period_ms(id), 30);
    EXPECT_EQ(skinui::WindowWin32::timer_table_size(), 1u);
    // 450 ms at 30 ms is about 15 ticks. The bounds of 4 and 24 allow for the timer's jitter under
    // Wine.
    pump_messages(450);
    // About 15 ticks; a period read as 3 ms or 30 s would give far more or none.
    EXPECT_GE(root.ticks.size(), 4u);
    EXPECT_LE(root.ticks.size(), 24u);
    for (std::int32_t tick : root.ticks) {
        EXPECT_EQ(tick, id);
    }

    skinui::ClearTimer clear(id);
    EXPECT_EQ(root.up(clear), 0);
    // The id is already gone, so clearing it again is refused.
    EXPECT_EQ(root.up(clear), -1) << "no second clear";
    EXPECT_EQ(skinui::WindowWin32::timer_table_size(), 0u);
    // The loop counts the window-less WM_TIMER messages left in the queue. None should remain once
    // the timer is cleared.
    EXPECT_EQ(stray_timer_messages(100), 0);

    // Closing the window stops the timers it still runs.
    skinui::SetTimer again(&root, 0.01f, id);
    ASSERT_EQ(root.up(again), 0);
    // Closing with a 10 ms timer still running must empty the table and stop the system timer.
    window.close();
    EXPECT_EQ(skinui::WindowWin32::timer_table_size(), 0u);
    EXPECT_EQ(stray_timer_messages(100), 0);
}

TEST_F(Win32Window, TheTextEditorEndsWithEnterEscapeOrFocusLossAndKeepsAtMost1023Characters)
{
    skinui::TextInputGeometry geometry;
    // This box is 102 x 11, the size the edit window must take, placed at the box's origin in
    // screen coordinates.
    geometry.rect = {60, 120, 162, 131};
    struct Case {
        std::string start;
        std::string typed;  // replaces the selected text, or follows it with `at_end`
        int ending;         // WM_CHAR 13 or 27; 0: the focus goes elsewhere
        std::string result;
        bool accepted;
        bool at_end = false;
    };
    const Case cases[] = {
        {"0.500", "abc", 13, "abc", true},
        {"0.500", "zz", 27, "zz", false},
        {"0.500", "q7", 0, "q7", true},
        {std::string(1500, 'a'), "", 13, std::string(1023, 'a'), true},
        {std::string(1015, 'a'), std::string(12, 'x'), 13, std::string(1015, 'a') + std::string(8, 'x'), true, true},
    };
    for (const Case& c : cases) {
        root.texts.clear();
        root.accepted.clear();
        skinui::TextInputRequest request(&root, c.start, geometry);
        ASSERT_EQ(root.up(request), 0);
        const std::vector<HWND> edits = thread_windows("Edit");
        ASSERT_EQ(edits.size(), 1u);
        RECT r{};
        GetWindowRect(edits.front(), &r);
        POINT origin{geometry.rect.x0, geometry.rect.y0};
        ClientToScreen(hwnd(), &origin);
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
                  (std::vector<LONG>{origin.x, origin.y, 102, 11}))
            << "over the box";
        if (c.at_end) {
            const auto end = static_cast<WPARAM>(c.start.size());
            // An empty selection at the end of the text places the caret there, so the typed
            // characters append instead of replacing the selection.
            SendMessageA(edits.front(), EM_SETSEL, end, static_cast<LPARAM>(end));
        }
        for (char ch : c.typed) {
            // Casting through unsigned char stops bytes above 127 from being sign-extended into
            // WPARAM.
            SendMessageA(edits.front(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
        }
        if (c.ending != 0) {
            SendMessageA(edits.front(), WM_CHAR, static_cast<WPARAM>(c.ending), 0);
        } else {
            // Moving the focus to the host's window is the third way to end an entry, and it
            // accepts the text.
            SetFocus(top);
        }
        // Lets the edit window's destruction and the TextInputFinished reach the root before the
        // checks.
        pump_messages(10);
        EXPECT_FALSE(IsWindow(edits.front()));
        ASSERT_EQ(root.texts.size(), 1u) << "one result per entry";
        EXPECT_EQ(root.texts.front().size(), c.result.size());
        EXPECT_EQ(root.texts.front(), c.result);
        EXPECT_EQ(root.accepted.front(), c.accepted);
    }
    // Stopped from the toolkit: no result.
    root.texts.clear();
    skinui::TextInputRequest request(&root, "x", geometry);
    ASSERT_EQ(root.up(request), 0);
    skinui::TextInputStop stop(&root);
    EXPECT_EQ(root.up(stop), 0);
    // With no entry left to stop, a second stop is refused, and no result is sent.
    EXPECT_EQ(root.up(stop), -1);
    EXPECT_TRUE(thread_windows("Edit").empty());
    EXPECT_TRUE(root.texts.empty());
}

TEST_F(Win32Window, AReleaseFromAnotherThreadIsRefused)
{
    // The capture is taken on the thread that runs the window. A release sent from another thread
    // returns -1 and leaves the capture in place, as the release from this thread then shows.
    skinui::MouseCapture capture(&root, skinui::MouseCapture::ordinary);
    ASSERT_EQ(root.up(capture), 0);
    EXPECT_EQ(GetCapture(), hwnd());
    std::int32_t elsewhere = 0;
    std::thread other([this, &elsewhere] {
        skinui::MouseRelease release(&root);
        elsewhere = root.up(release);
    });
    other.join();
    EXPECT_EQ(elsewhere, -1);
    skinui::MouseRelease release(&root);
    EXPECT_EQ(root.up(release), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace kestrel_test
