// The off-screen window: tile repaint through both roots, collected invalid areas, timers
// on the stepped clock, capture rules, text entry and menus.

#include "skinui/background_node.h"
#include "skinui/ctrl_group_node.h"
#include "skinui/menu.h"
#include "skinui/window_offscreen.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace skinui;
using namespace skinui_test;

// Counts the Redraws that reach it and fills its box with a colour.
class Painter : public ControlInterface {
public:
    // The fixture gives the box the whole window size, so every tile overlaps the Painter.
    explicit Painter(const Rect& box) { set_bounding_box(box); }
    // Logs each tile, then writes 0xABCDEF where its box, moved to window coordinates, overlaps
    // the tile. Pixels are indexed from the tile's corner: for tile {138, 20, 266, 148}, window
    // pixel (140, 21) is row 1, column 2 of the buffer.
    std::int32_t on_redraw(Redraw& m) override
    {
        tiles.push_back(m.rect);
        const Rect area = get_bounding_box().offset(get_abs_position().x, get_abs_position().y).intersect(m.rect);
        for (std::int32_t y = area.y0; y < area.y1; ++y) {
            for (std::int32_t x = area.x0; x < area.x1; ++x) {
                m.buffer.get_pixels()[(y - m.rect.y0) * m.buffer.width() + (x - m.rect.x0)] = 0xABCDEF;
            }
        }
        return 0;
    }
    // Logs the timer id and the window time carried by each tick, so a test can check the spacing
    // on the stepped clock.
    std::int32_t on_notify(Notify& m) override
    {
        ticks.push_back({m.id, m.time_s});
        return 0;
    }
    std::int32_t on_show_object(ShowObject&) override { return 0; }
    // Without capture these are window positions; under relative capture they are offsets from the
    // previous move.
    std::int32_t on_mouse_move(MouseMove& m) override
    {
        moves.push_back(m.point);
        return 0;
    }
    // A cancelled "34" is logged as "34-" and an accepted one as "34+".
    std::int32_t on_text_input_finished(TextInputFinished& m) override
    {
        texts.push_back(m.text + (m.accepted ? "+" : "-"));
        return 0;
    }

    std::vector<Rect> tiles;
    std::vector<std::pair<std::int32_t, double>> ticks;
    std::vector<Point> moves;
    std::vector<std::string> texts;
};

// A 465 by 322 window. The background root holds one wallpaper of colour 0x112233, and the control
// root holds one group whose only control is the Painter, covering the whole window.
struct WindowFixture : ::testing::Test {
    WindowOffscreen window{465, 322};
    SolidPicture wallpaper{465, 322, 0x112233};
    BackgroundItem background{&wallpaper};
    BackgroundSplit background_root{0};
    CtrlGroupSplit root{0};
    CtrlGroupItem group;
    Painter painter{{0, 0, 465, 322}};

    WindowFixture()
    {
        background_root.add_child(background, 322);
        root.add_child(group, 322);
        window.set_roots(&background_root, &root);
        background_root.set_position({0, 0});
        root.set_position({0, 0});
        group.add_control(painter);
        painter.set_position({0, 0});
        // The window is opened last, after both trees are complete. A closed window handles no
        // messages, as the timer test shows.
        window.open();
    }
};

TEST_F(WindowFixture, UpdateAreaIsPaintedIn128PixelTilesThroughBothRoots)
{
    // The area is 300 by 130 and is cut into 128-pixel tiles from its own corner. Columns start at
    // 10, 138 and 266 (the last one 44 wide), and rows at 20 and 148 (the last one 2 high), giving
    // 3 by 2 tiles.
    EXPECT_EQ(window.paint({10, 20, 310, 150}), 6u);
    const std::vector<Rect> expected = {{10, 20, 138, 148},  {138, 20, 266, 148},  {266, 20, 310, 148},
                                        {10, 148, 138, 150}, {138, 148, 266, 150}, {266, 148, 310, 150}};
    EXPECT_EQ(window.last_tiles(), expected);
    EXPECT_EQ(painter.tiles, expected);
    // The wallpaper draws once per tile, so the background root is walked for every tile as well.
    EXPECT_EQ(wallpaper.draws, 6);
    EXPECT_EQ(window.frame().at(10, 20), 0xABCDEFu);   // controls over backgrounds
    EXPECT_EQ(window.frame().at(309, 149), 0xABCDEFu);
    EXPECT_EQ(window.frame().at(9, 20), 0u);           // outside the update: untouched

    // Areas beyond the window are cut off.
    EXPECT_EQ(window.paint({400, 300, 600, 400}), 1u);
    EXPECT_EQ(window.last_tiles(), (std::vector<Rect>{{400, 300, 465, 322}}));
    EXPECT_EQ(window.paint({500, 0, 600, 10}), 0u);
}

TEST_F(WindowFixture, BackgroundShowsWhereNoControlDraws)
{
    group.remove_control(painter);
    // With the Painter removed, nothing covers the background, so the wallpaper shows at both
    // corners.
    window.paint_all();
    EXPECT_EQ(window.frame().at(0, 0), 0x112233u);
    EXPECT_EQ(window.frame().at(464, 321), 0x112233u);
}

TEST_F(WindowFixture, InvalidAreasAreClippedCollectedAndPaintedOnce)
{
    window.paint_invalid();  // whatever the build-up left
    Invalidate a({-10, -10, 5, 5}), b({460, 300, 500, 400}), outside({500, 0, 510, 10});
    window.handle_message(a);
    window.handle_message(b);
    window.handle_message(outside);
    // The area a loses its negative part and b its part beyond the edges. The area outside the
    // window is dropped rather than kept empty.
    EXPECT_EQ(window.invalid_areas(), (std::vector<Rect>{{0, 0, 5, 5}, {460, 300, 465, 322}}));
    // The bounding box is {0, 0, 465, 322}: 465 needs 4 columns of 128 and 322 needs 3 rows,
    // giving 12 tiles.
    EXPECT_EQ(window.paint_invalid(), 12u);  // their union spans the whole window
    EXPECT_TRUE(window.invalid_areas().empty());
    // The first call emptied the list, so the second call paints nothing.
    EXPECT_EQ(window.paint_invalid(), 0u);
}

TEST_F(WindowFixture, TimersTickOnTheSteppedClock)
{
    std::int32_t id = 0;
    // The period is given in seconds as a float and is reported back as 30 ms.
    SetTimer set(&painter, 0.03f, id);
    ASSERT_EQ(window.handle_message(set), 0);
    EXPECT_EQ(window.timer_period_ms(id), 30);
    EXPECT_EQ(window.timer_node(id), &painter);

    const double start = window.now_s();
    EXPECT_EQ(painter.window_time_s(), start);  // what its controls are told
    // A step of 0.1 s passes the ticks due at 0.03, 0.06 and 0.09 s; the one at 0.12 s lies beyond
    // it.
    window.advance(0.1);
    ASSERT_EQ(painter.ticks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(painter.ticks[i].first, id);
        // Each tick carries its scheduled time, not the time at the end of the step.
        EXPECT_NEAR(painter.ticks[i].second - start, 0.03 * (i + 1), 1e-9);
    }
    EXPECT_NEAR(window.now_s() - start, 0.1, 1e-9);

    ClearTimer clear(id);
    EXPECT_EQ(window.handle_message(clear), 0);
    // The same id cleared a second time is no longer found.
    EXPECT_EQ(window.handle_message(clear), -1);
    window.advance(1.0);
    EXPECT_EQ(painter.ticks.size(), 3u);

    std::int32_t other = 0;
    SetTimer again(&painter, 0.04f, other);
    window.handle_message(again);
    window.close();  // closing stops every timer of the window
    EXPECT_EQ(window.timer_count(), 0u);
    EXPECT_EQ(window.handle_message(again), -1);  // nothing is handled while closed
}

TEST_F(WindowFixture, RelativeCaptureReportsMovementsAndReleaseRestoresTheCursor)
{
    window.mouse_move({50, 60});
    EXPECT_EQ(painter.moves.back(), (Point{50, 60}));
    MouseCapture capture(&painter, MouseCapture::relative);
    ASSERT_EQ(window.handle_message(capture), 0);
    // Each offset is measured from the previous position: (53, 58) − (50, 60) = (3, −2), then (53,
    // 50) − (53, 58) = (0, −8).
    window.mouse_move({53, 58});
    window.mouse_move({53, 50});
    EXPECT_EQ(painter.moves[1], (Point{3, -2}));
    EXPECT_EQ(painter.moves[2], (Point{0, -8}));

    Painter stranger({0, 0, 1, 1});
    MouseRelease wrong(&stranger, {1, 1});
    // Only the node holding the capture can release it.
    EXPECT_EQ(window.handle_message(wrong), -1);
    MouseRelease release(&painter, {50, 60});
    EXPECT_EQ(window.handle_message(release), 0);
    // The release moves the cursor to the point it names and ends the capture.
    EXPECT_EQ(window.cursor(), (Point{50, 60}));
    EXPECT_EQ(window.capturer(), nullptr);
}

class RecordingMenuListener : public MenuListenerInterface {
public:
    void on_menu_item(MenuItem& item) override { chosen.push_back(item.get_text()); }
    std::vector<std::string> chosen;
};

TEST_F(WindowFixture, TextEntryAndMenusGoBackToTheirRequesters)
{
    TextInputRequest request(&painter, "12", TextInputGeometry{{0, 0, 10, 10}});
    ASSERT_EQ(window.handle_message(request), 0);
    // The text goes back to the requester marked as cancelled, which is logged as "34-".
    EXPECT_EQ(window.finish_text_input("34", false), 0);
    EXPECT_EQ(window.finish_text_input("56", true), -1);  // closed already
    window.handle_message(request);
    TextInputStop stop(&painter);
    EXPECT_EQ(window.handle_message(stop), 0);
    // The first stop ends the reopened entry without delivering any text, so "34-" stays the only
    // entry. The second stop finds nothing open.
    EXPECT_EQ(window.handle_message(stop), -1);
    EXPECT_EQ(painter.texts, (std::vector<std::string>{"34-"}));

    RecordingMenuListener listener;
    MenuList root, sub("Input device");
    MenuItem about("About...", &listener), none("None", &listener);
    sub.push_back(none);
    root.push_back(about);
    root.push_back(sub);
    MenuRequest show(&painter, &root);
    ASSERT_EQ(window.handle_message(show), 0);
    EXPECT_EQ(window.shown_menu(), &root);
    // An item inside the submenu reaches its listener and closes the menu, so choosing "About..."
    // afterwards fails.
    EXPECT_EQ(window.choose_menu_item(none.get_id()), 0);
    EXPECT_EQ(window.shown_menu(), nullptr);
    EXPECT_EQ(window.choose_menu_item(about.get_id()), -1);
    EXPECT_EQ(listener.chosen, (std::vector<std::string>{"None"}));
}

// A node going away takes its requests with it, and only its own: the window keeps no
// pointer to it, not even as a root.
TEST_F(WindowFixture, ForgetNodeEndsEveryRequestOfThatNodeOnly)
{
    // This second node owns its own timer, to show that forgetting the Painter leaves that timer
    // running.
    Painter other({0, 0, 1, 1});
    std::int32_t mine = 0, theirs = 0;
    SetTimer t1(&painter, 0.03f, mine), t2(&other, 0.03f, theirs);
    window.handle_message(t1);
    window.handle_message(t2);
    MouseCapture capture(&painter, MouseCapture::relative);
    window.handle_message(capture);
    TextInputRequest text(&painter, "1", TextInputGeometry{});
    window.handle_message(text);
    MenuList tree;
    MenuRequest menu(&painter, &tree);
    window.handle_message(menu);
    // Relative capture hides the cursor; forgetting the capturer must show it again.
    ASSERT_TRUE(window.cursor_hidden());

    ForgetNode gone(&painter);
    EXPECT_EQ(window.handle_message(gone), 0);
    EXPECT_EQ(window.timer_ids(), (std::vector<std::int32_t>{theirs}));
    EXPECT_EQ(window.capturer(), nullptr);
    EXPECT_FALSE(window.cursor_hidden());
    EXPECT_EQ(window.text_request(), nullptr);
    EXPECT_EQ(window.shown_menu(), nullptr);

    // Forgetting the control root clears the window's pointer to it, while the background root
    // stays.
    ForgetNode root_gone(&root);
    window.handle_message(root_gone);
    EXPECT_EQ(window.get_control_root(), nullptr);
    EXPECT_EQ(window.get_background_root(), &background_root);
}

}  // namespace
