// The product editor with nothing changing: what it costs by the clock alone (timer ticks,
// invalidated areas, painted tiles), and that the animations that end it still run.

#include "tests/editor/editor_fixture.h"

#include "editor/gui_effect.h"
#include "editor/gui_presets.h"
#include "skinui/vu_meter_rail.h"

#include <cstddef>

namespace editor_test {
namespace {

constexpr int k_fdbk_amount = 7;
constexpr int k_master_volume = 36;

// The work counted while the host idles the editor every 10 ms for a while.
struct Work {
    std::size_t ticks = 0;  // timer ticks the window delivered
    std::size_t tiles = 0;  // tiles painted for invalidated areas
};

class EditorIdle : public EditorFixture {
protected:
    // `seconds` of a host that idles the editor and repaints what is invalid every 10 ms;
    // with `audio`, it also processes a block of silence each time (a stopped transport).
    Work run(double seconds, bool audio)
    {
        Work work;
        const std::size_t ticks_before = window_->timer_ticks();
        const int steps = static_cast<int>(seconds / 0.01 + 0.5);
        for (int step = 0; step < steps; ++step) {
            if (audio) {
                process(0.0f, 480);
            }
            idle();
            advance(0.01);
            work.tiles += window_->paint_invalid();
        }
        work.ticks = window_->timer_ticks() - ticks_before;
        return work;
    }
    // Every invalid area painted, so that the next count starts from a clean window.
    void settle() { window_->paint_invalid(); }
    // Ticks of the editor's own timer in `seconds` (and one for rounding at the edges).
    static std::size_t own_ticks(double seconds) { return static_cast<std::size_t>(seconds / GuiTick::k_period_s) + 1; }
};

TEST_F(EditorIdle, AtRestOnlyTheEditorsTickRunsAndNothingIsPainted)
{
    for (const bool audio : {false, true}) {
        settle();
        const Work work = run(10.0, audio);
        EXPECT_EQ(work.tiles, 0u) << "audio " << audio;
        EXPECT_LE(work.ticks, own_ticks(10.0)) << "audio " << audio;
        EXPECT_TRUE(gui_->use_tick().is_running());
        EXPECT_EQ(window_->timer_count(), 1u) << "audio " << audio;
    }
}

TEST_F(EditorIdle, AfterGesturesAnimationsAndHostChangesTheEditorComesBackToRest)
{
    GuiEffect& effect = gui_->use_effect();
    drag(*effect.knob(k_fdbk_amount), 40);           // the knob's smoothing
    click(effect.polarity());                      // a two-state transition
    click(gui_->use_presets().program_button(1));  // a push button's pulse, a program's fades
    set_param(k_fdbk_amount, 0.2f);                  // the host moves a knob
    idle();
    EXPECT_GT(window_->timer_count(), 1u) << "something animates";
    run(3.0, true);  // everything ends
    settle();
    const Work work = run(5.0, true);
    EXPECT_EQ(work.tiles, 0u);
    EXPECT_LE(work.ticks, own_ticks(5.0));
    EXPECT_EQ(window_->timer_count(), 1u);
}

TEST_F(EditorIdle, MetersRiseWithSoundFallInSilenceAndThenRest)
{
    skinui::VuMeterRail& left = gui_->use_effect().meter(0);
    skinui::VuMeterRail& right = gui_->use_effect().meter(1);
    set_param(k_master_volume, 0.5f);
    idle();
    settle();
    for (int tick = 0; tick < 10; ++tick) {
        process(0.25f, 480);
        advance(GuiTick::k_period_s);
    }
    const double risen = left.get_value();
    EXPECT_GT(risen, 0.0);
    EXPECT_EQ(right.get_value(), risen);
    // Nothing but the meters repaints.
    const auto box_of = [](const skinui::ControlInterface& c) {
        return c.get_bounding_box().offset(c.get_abs_position().x, c.get_abs_position().y);
    };
    ASSERT_FALSE(window_->invalid_areas().empty());
    for (const skinui::Rect& r : window_->invalid_areas()) {
        EXPECT_TRUE(r == box_of(left) || r == box_of(right)) << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
    }

    // Silence: the meters fall until they are dark.
    for (int tick = 0; tick < 200 && left.get_value() > 0.0; ++tick) {
        process(0.0f, 2048);
        advance(GuiTick::k_period_s);
    }
    EXPECT_EQ(left.get_value(), 0.0);
    EXPECT_EQ(right.get_value(), 0.0);

    settle();
    const Work work = run(2.0, true);
    EXPECT_EQ(work.tiles, 0u);
    EXPECT_LE(work.ticks, own_ticks(2.0));
}

}  // namespace
}  // namespace editor_test
