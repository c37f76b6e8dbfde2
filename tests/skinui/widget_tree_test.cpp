// Widget tree: split layout, dispatch (first hit for points, strict overlap for areas),
// visibility propagation, listener lists and id generators.

#include "skinui/background_node.h"
#include "skinui/ctrl_group_node.h"
#include "skinui/menu.h"
#include "skinui/window_offscreen.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace skinui;
using namespace skinui_test;

// A control that counts what reaches it and answers `result` to clicks.
class Probe : public ControlInterface {
public:
    // Each probe starts with its box set, so it can be hit-tested as soon as it joins a group.
    Probe(const Rect& box, std::int32_t result = 0) : result(result) { set_bounding_box(box); }
    std::int32_t on_redraw(Redraw&) override
    {
        ++redraws;
        // The value 7 lets a test tell a redraw that reached the probe from one the control
        // answered itself with 0.
        return 7;
    }
    std::int32_t on_mouse_click(MouseClick&) override
    {
        ++clicks;
        return result;
    }
    std::int32_t on_notify(Notify&) override
    {
        ++notifies;
        return 0;
    }
    std::int32_t on_show_object(ShowObject&) override { return 0; }

    std::int32_t result;
    int redraws = 0;
    int clicks = 0;
    int notifies = 0;
};

// A shown window with one group at (100, 50).
struct GroupFixture {
    // A background split is also set, so window-level painting has both roots.
    WindowOffscreen window{465, 322};
    CtrlGroupSplit root{0};
    CtrlGroupItem group;
    BackgroundSplit background{0};

    GroupFixture()
    {
        root.add_child(group, 322);
        window.set_roots(&background, &root);
        // The group's origin is (100, 50). Probe positions are relative to it, and messages use
        // window coordinates.
        root.set_position({100, 50});
        window.open();
    }
};

TEST(WidgetTree, SplitLayoutOfTheEditorBackground)
{
    SolidPicture bkg38(223, 161, 1), bkg39(242, 76, 2), bkg40(242, 85, 3), bkg41(465, 161, 4);
    BackgroundItem i38(&bkg38), i39(&bkg39), i40(&bkg40), i41(&bkg41);
    // Kind 0 stacks children downward and kind 1 places them side by side; each add_child size is
    // the child's height or width. upper holds 223 + 242 = 465 across, and root holds 161 + 161 =
    // 322 down.
    BackgroundSplit root(0), upper(1), right(0);
    right.add_child(i39, 76);
    right.add_child(i40, 85);
    upper.add_child(i38, 223);
    upper.add_child(right, 242);
    root.add_child(upper, 161);
    root.add_child(i41, 161);
    // Positions of the whole tree follow from this one call. For example, i40 lands at (223, 76):
    // right starts at 223, and i39 above it is 76 tall.
    root.set_position({0, 0});

    struct Case {
        const SPTreeNodeInterface* node;
        Point pos;
    } cases[] = {{&i38, {0, 0}}, {&right, {223, 0}}, {&i39, {223, 0}}, {&i40, {223, 76}}, {&i41, {0, 161}}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.node->get_position(), c.pos);
    }
    EXPECT_EQ(root.get_bounding_box(), (Rect{0, 0, 465, 322}));
    EXPECT_EQ(right.get_bounding_box(), (Rect{223, 0, 465, 161}));

    // A Redraw of one pixel in each area reaches only the picture that lies there.
    DefaultRenderingBuffer buffer(1, 1);
    // Each point lies in exactly one picture's area. (300, 100) is below right's 76-pixel row, so
    // only i40 draws. (464, 321) is the last pixel, in i41.
    for (auto [p, colour] : {std::pair{Point{10, 10}, 1u}, {Point{300, 10}, 2u}, {Point{300, 100}, 3u},
                             {Point{464, 321}, 4u}}) {
        Redraw redraw({p.x, p.y, p.x + 1, p.y + 1}, buffer);
        root.handle_message(redraw);
        EXPECT_EQ(buffer.at(0, 0), colour) << p.x << "," << p.y;
    }
}

TEST(WidgetTree, PointsGoToTheFirstHitAreasToEveryStrictOverlap)
{
    GroupFixture f;
    Probe first({0, 0, 20, 20}, 11);
    Probe second({10, 10, 30, 30}, 22);
    f.group.add_control(first);
    // first joins before second, and that order, not the order of set_position calls, decides
    // which wins where they overlap.
    f.group.add_control(second);
    second.set_position({0, 0});
    first.set_position({0, 0});

    struct ClickCase {
        Point p;  // relative to the group
        std::int32_t result;
    } clicks[] = {{{5, 5}, 11}, {{15, 15}, 11}, {{25, 25}, 22}, {{40, 40}, -1}, {{20, 5}, -1}};
    for (const ClickCase& c : clicks) {
        MouseClick click({c.p.x + 100, c.p.y + 50}, MouseClick::left);
        EXPECT_EQ(f.root.handle_message(click), c.result) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(first.clicks, 2);
    EXPECT_EQ(second.clicks, 1);

    DefaultRenderingBuffer buffer(64, 64);
    struct AreaCase {
        Rect r;  // relative to the group
        int first, second;
    } areas[] = {
        {{20, 0, 25, 5}, 0, 0},     // touches first's right edge only, misses second
        {{30, 10, 40, 20}, 0, 0},   // touches second's right edge only
        {{19, 19, 21, 21}, 1, 1},   // overlaps both
        {{-5, -5, 0, 40}, 0, 0},    // left of both, touching first's left edge
        {{25, 25, 26, 26}, 0, 1},
    };
    // An area reaches a control only when it overlaps with positive width and height; sharing an
    // edge is not enough.
    for (const AreaCase& a : areas) {
        first.redraws = second.redraws = 0;
        Redraw redraw(a.r.offset(100, 50), buffer);
        f.root.handle_message(redraw);
        EXPECT_EQ(first.redraws, a.first) << a.r.x0;
        EXPECT_EQ(second.redraws, a.second) << a.r.x0;
    }
}

TEST(WidgetTree, HiddenControlSkipsRedrawAndPressButStillGetsClicks)
{
    GroupFixture f;
    Probe probe({0, 0, 10, 10});
    RecordingListener listener;
    probe.set_listener(&listener);
    f.group.add_control(probe);
    probe.set_position({0, 0});
    ASSERT_TRUE(probe.is_visible());

    // A ShowObject sent straight to the probe hides it without touching its group.
    ShowObject hide(0);
    probe.handle_message(hide);
    DefaultRenderingBuffer buffer(8, 8);
    Redraw redraw({100, 50, 108, 58}, buffer);
    // A hidden control answers a redraw with 0 and never reaches on_redraw.
    EXPECT_EQ(probe.handle_message(redraw), 0);
    EXPECT_EQ(probe.redraws, 0);

    MouseClick click({105, 55}, MouseClick::left);
    f.root.handle_message(click);
    // The click still reaches on_mouse_click, but the hidden control neither becomes pressed nor
    // tells its listener about a press.
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_FALSE(probe.is_pressed());
    EXPECT_EQ(listener.log, (std::vector<std::string>{"attach"}));

    ShowObject show(1);
    probe.handle_message(show);
    EXPECT_EQ(probe.handle_message(redraw), 7);
    f.root.handle_message(click);
    EXPECT_TRUE(probe.is_pressed());
    // A MouseClick with no button pressed ends the press.
    MouseClick up({105, 55}, 0);
    f.root.handle_message(up);
    EXPECT_FALSE(probe.is_pressed());
    EXPECT_EQ(listener.log, (std::vector<std::string>{"attach", "press", "release"}));
}

TEST(WidgetTree, ShowObjectFollowsMembershipAndPositions)
{
    CtrlGroupSplit root(1);
    CtrlGroupItem left, right;
    Probe probe({0, 0, 5, 5});
    right.add_control(probe);
    probe.set_position({3, 4});
    // Joining a group that was never shown leaves the control hidden.
    EXPECT_FALSE(probe.is_visible());  // the group is not shown yet

    root.add_child(left, 223);
    ShowObject show(1);
    root.handle_message(show);
    // A child added after its split is shown is shown at once, along with the controls it already
    // holds.
    root.add_child(right, 242);  // added to a shown split: shown at once
    EXPECT_TRUE(right.is_visible());
    EXPECT_TRUE(probe.is_visible());

    root.set_position({10, 20});
    // right sits after left's 223-pixel cell: 10 + 223 = 233. The probe's absolute position adds
    // its offset, giving (236, 24).
    EXPECT_EQ(right.get_position(), (Point{233, 20}));
    EXPECT_EQ(probe.get_abs_position(), (Point{236, 24}));
    probe.set_position({1, 1});
    EXPECT_EQ(probe.get_abs_position(), (Point{234, 21}));

    // Removal returns 0 and leaves the control hidden, detached and without a group. Removing it
    // again returns -1; the same holds for remove_child.
    EXPECT_EQ(right.remove_control(probe), 0);
    EXPECT_FALSE(probe.is_visible());
    EXPECT_FALSE(probe.is_attached());
    EXPECT_EQ(probe.get_group(), nullptr);
    EXPECT_EQ(right.remove_control(probe), -1);
    EXPECT_EQ(root.remove_child(right), 0);
    EXPECT_FALSE(right.is_visible());
    EXPECT_EQ(root.remove_child(right), -1);
}

// The editor's control tree: every group's box is its area of the layout, so an empty
// group answers only for its own area and a control is reached only inside its group's.
TEST(WidgetTree, GroupsTakeTheirCellsSoAnEmptyGroupSwallowsNothing)
{
    CtrlGroupSplit root(0), upper(1), right(0);
    CtrlGroupItem g38, g39, g40, lower;
    root.add_child(upper, 161);
    root.add_child(lower, 161);
    upper.add_child(g38, 223);  // stays empty
    upper.add_child(right, 242);
    right.add_child(g39, 76);
    right.add_child(g40, 85);
    Probe a({0, 0, 10, 70}, 1), b({0, 0, 10, 10}, 2), c({0, 0, 10, 10}, 3);
    g39.add_control(a);
    g40.add_control(b);
    lower.add_control(c);
    root.set_position({0, 0});
    a.set_position({7, 20});  // reaches down into g40's area
    b.set_position({77, 24});
    c.set_position({10, 39});

    // Each group's box is its whole cell, so hit testing follows the layout cells, not the
    // controls' own boxes.
    EXPECT_EQ(g38.get_bounding_box(), (Rect{0, 0, 223, 161}));
    EXPECT_EQ(g39.get_bounding_box(), (Rect{223, 0, 465, 76}));
    EXPECT_EQ(g40.get_bounding_box(), (Rect{223, 76, 465, 161}));
    EXPECT_EQ(lower.get_bounding_box().y0, 161);
    EXPECT_EQ(lower.get_bounding_box().y1, 322);

    const struct {
        Point p;
        std::int32_t result;
    } clicks[] = {{{305, 105}, 2}, {{15, 205}, 3}, {{232, 30}, 1}, {{232, 80}, -1}, {{100, 100}, 0}};
    for (const auto& k : clicks) {
        MouseClick click(k.p, MouseClick::left);
        EXPECT_EQ(root.handle_message(click), k.result) << k.p.x << "," << k.p.y;
    }
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(c.clicks, 1);
}

TEST(WidgetTree, AreaLimitedShowObjectReachesOnlyWhatItCovers)
{
    CtrlGroupSplit root(1);
    CtrlGroupItem left, right;
    root.add_child(left, 200);
    root.add_child(right, 200);
    Probe p1({0, 0, 10, 10}), p2({0, 0, 10, 10}), p3({0, 0, 10, 10});
    left.add_control(p1);
    left.add_control(p2);
    right.add_control(p3);
    root.set_position({0, 0});
    p1.set_position({10, 10});
    p2.set_position({100, 10});
    p3.set_position({10, 10});
    ShowObject show_all(1);
    root.handle_message(show_all);

    // Hide only what lies in 0..50 by 0..50. p1 at (10, 10) is covered. p2 at (100, 10) is not,
    // and neither is p3, which sits at x 210 inside right's cell.
    ShowObject hide(0, Rect{0, 0, 50, 50});
    root.handle_message(hide);
    EXPECT_FALSE(p1.is_visible());
    EXPECT_TRUE(p2.is_visible());
    EXPECT_TRUE(p3.is_visible());
    EXPECT_TRUE(left.is_visible());  // the group as a whole stays shown
    Probe late({0, 0, 10, 10});
    // A control added later follows the group's own shown state, not the area-limited hide.
    left.add_control(late);
    EXPECT_TRUE(late.is_visible());

    ShowObject show(1, Rect{0, 0, 50, 50});
    root.handle_message(show);
    EXPECT_TRUE(p1.is_visible());
}

// A timer tick addresses an empty area, not the point (0, 0).
TEST(WidgetTree, TimerTicksAreNotPointsForTheTree)
{
    GroupFixture f;
    // The box spans -100..10 by -50..10 around the group's origin at (100, 50), so in window terms
    // it covers 0..110 by 0..60, including (0, 0).
    Probe probe({-100, -50, 10, 10});  // covers the window's (0, 0)
    f.group.add_control(probe);
    probe.set_position({0, 0});
    // The tick is routed as an empty area rather than as the point (0, 0), so no control's box
    // matches it and on_notify never runs.
    Notify tick(1, 0.0);
    f.root.handle_message(tick);
    EXPECT_EQ(probe.notifies, 0);
    MouseClick click({105, 55}, MouseClick::left);
    f.root.handle_message(click);
    EXPECT_EQ(probe.clicks, 1);
}

TEST(WidgetTree, UpMessagesClimbToTheWindowAndStopAtARootWithoutParent)
{
    GroupFixture f;
    Probe probe({0, 0, 10, 10});
    f.group.add_control(probe);
    probe.set_position({5, 5});
    // Painting first empties the invalid list, so the one area checked below comes from
    // invalidate_self.
    f.window.paint_invalid();
    probe.invalidate_self();
    ASSERT_EQ(f.window.invalid_areas().size(), 1u);
    // The probe's box is moved to window coordinates: group (100, 50) plus probe (5, 5) gives 105,
    // 55, 115, 65.
    EXPECT_EQ(f.window.invalid_areas().back(), (Rect{105, 55, 115, 65}));

    CtrlGroupItem orphan;
    Invalidate inv({0, 0, 1, 1});
    // With no parent and no window above, an upward message is not handled, and the answer is -1.
    EXPECT_EQ(orphan.handle_message(inv), -1);
    Probe detached({0, 0, 1, 1});
    EXPECT_EQ(detached.handle_message(inv), -1);
}

TEST(WidgetTree, DestroyingAControlOrAGroupLeavesNoDanglingMember)
{
    CtrlGroupItem group;
    {
        Probe gone({0, 0, 1, 1});
        group.add_control(gone);
        EXPECT_EQ(group.controls().size(), 1u);
    }
    EXPECT_TRUE(group.controls().empty());
    Probe survivor({0, 0, 1, 1});
    {
        CtrlGroupItem short_lived;
        short_lived.add_control(survivor);
    }
    EXPECT_FALSE(survivor.is_attached());
    EXPECT_EQ(survivor.get_group(), nullptr);
    Invalidate inv({0, 0, 1, 1});
    EXPECT_EQ(survivor.handle_message(inv), -1);
}

// A listener that edits its control's listener list from inside a hook.
class MeddlingListener : public DefaultEventListener {
public:
    enum class Op { remove, set, push };
    explicit MeddlingListener(Op op) : op(op) {}
    // Runs while the control is dispatching a message. Each change to the list throws
    // std::runtime_error, which is caught here, and its text is kept for the check.
    int before_message(ControlInterface& c, MessageInterface&) override
    {
        try {
            if (op == Op::remove) {
                c.remove_listener(this);
            } else if (op == Op::set) {
                c.set_listener(nullptr);
            } else {
                c.push_back_listener(this);
            }
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        return 0;
    }
    Op op;
    std::string error;
};

TEST(WidgetTree, ListenerListChangesDuringDispatchAreRefused)
{
    const struct {
        MeddlingListener::Op op;
        const char* text;
    } cases[] = {
        {MeddlingListener::Op::remove, "skinui::ControlInterface::remove_listener() : Recursive call."},
        {MeddlingListener::Op::set, "skinui::ControlInterface::set_listener() : Recursive call."},
        {MeddlingListener::Op::push, "skinui::ControlInterface::push_back_listener() : Recursive call."},
    };
    // After a refused change, the list still holds the meddler alone and the dispatch flag is
    // cleared. Removal then works normally.
    for (const auto& c : cases) {
        Probe probe({0, 0, 1, 1});
        MeddlingListener meddler(c.op);
        probe.set_listener(&meddler);
        ShowObject show(1);
        probe.handle_message(show);
        EXPECT_EQ(meddler.error, c.text);
        ASSERT_EQ(probe.get_listeners().size(), 1u);
        EXPECT_EQ(probe.get_listener(), &meddler);
        EXPECT_FALSE(probe.is_dispatching());
        probe.remove_listener(&meddler);  // allowed outside dispatch
        EXPECT_TRUE(probe.get_listeners().empty());
    }
}

TEST(WidgetTree, ListenerListOperations)
{
    Probe probe({0, 0, 1, 1});
    RecordingListener a, b;
    probe.push_back_listener(&a);
    probe.push_back_listener(&b);
    probe.push_back_listener(&a);
    // a was pushed twice, and both copies go, leaving only b.
    probe.remove_listener(&a);  // every occurrence
    EXPECT_EQ(probe.get_listeners(), (std::vector<EventListenerInterface*>{&b}));
    probe.push_back_listener(&a);
    // b is moved behind a, so the order becomes a, b.
    probe.move_listener_to_back(&b);
    EXPECT_EQ(probe.get_listeners(), (std::vector<EventListenerInterface*>{&a, &b}));
    // set_listener replaces the whole list, and nullptr leaves it empty.
    probe.set_listener(&b);
    EXPECT_EQ(probe.get_listeners(), (std::vector<EventListenerInterface*>{&b}));
    probe.set_listener(nullptr);
    EXPECT_EQ(probe.get_listener(), nullptr);
    EXPECT_EQ(b.log, (std::vector<std::string>{"attach", "attach", "attach"}));
}

TEST(WidgetTree, SetValueAsksEveryListenerAndStopsAtTheFirstRefusal)
{
    Probe probe({0, 0, 1, 1});
    RecordingListener a, b, c;
    probe.push_back_listener(&a);
    probe.push_back_listener(&b);
    probe.push_back_listener(&c);

    // Listeners are asked in list order. When all accept, the value is stored and on_value reaches
    // each of them.
    EXPECT_TRUE(probe.set_value(0.25, ControlInterface::k_origin_user));
    EXPECT_EQ(probe.get_value(), 0.25);
    EXPECT_EQ(c.values, (std::vector<double>{0.25}));

    b.refuse = true;
    // b refuses the change, so false is returned and the value stays 0.25. a has seen both
    // origins: 200 for user and 50 for animation. c was not asked the second time, and no listener
    // gets on_value for the refused change.
    EXPECT_FALSE(probe.set_value(0.75, ControlInterface::k_origin_animation));
    EXPECT_EQ(probe.get_value(), 0.25);
    EXPECT_EQ(a.origins, (std::vector<int>{200, 50}));
    EXPECT_EQ(c.origins, (std::vector<int>{200}));  // never asked after b refused
    EXPECT_EQ(a.values, (std::vector<double>{0.25}));
}

TEST(WidgetTree, TimerAndMenuIdsCountUpAndNeverRepeat)
{
    std::int32_t first = 0, second = 0;
    // SetTimer writes the id it assigned into its third argument. Ids are handed out one after
    // another and start at 1 or more.
    SetTimer a(nullptr, 0.03f, first);
    SetTimer b(nullptr, 0.03f, second);
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(a.id, first);
    EXPECT_EQ(b.id, second);

    // Menu item ids also count up by one per item created.
    MenuItem i1("one"), i2("two"), i3("three");
    EXPECT_GE(i1.get_id(), 1);
    EXPECT_EQ(i2.get_id(), i1.get_id() + 1);
    MenuList root, sub("sub");
    MenuDelimiter d("caption");
    sub.push_back(i3);
    root.push_back(i1);
    root.push_back(d);
    root.push_back(sub);
    root.push_back(i2);
    // find_item also searches nested lists: i3 is found through sub. An id not in the tree gives
    // nullptr.
    EXPECT_EQ(root.find_item(i3.get_id()), &i3);
    EXPECT_EQ(root.find_item(i2.get_id()), &i2);
    EXPECT_EQ(root.find_item(i3.get_id() + 1000), nullptr);
}

}  // namespace
