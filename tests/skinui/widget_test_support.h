/*
 * Test doubles shared by the widget tests. SolidPicture paints a single colour into whatever
 * buffer it is given and records the region, source and call counts, so tests can check both what
 * was asked for and what landed in the frame. RecordingListener writes each event it receives into
 * a log as a short string, collects values and origins, and can refuse value changes through its
 * refuse flag.
 */
#pragma once
// Small fixtures for the widget, control and window tests: a solid picture that records
// how it was asked to draw, and a listener that records what it was told.

#include "skinui/control_interface.h"
#include "skinui/event_listener.h"
#include "skinui/pic_data.h"

#include <string>
#include <vector>

namespace skinui_test {

using namespace skinui;

// A picture of one colour; draw() fills region ∩ source ∩ picture into the buffer.
class SolidPicture : public PicDataInterface {
public:
    SolidPicture(std::int32_t w, std::int32_t h, Pixel colour) : PicDataInterface(w, h), colour(colour) {}

    // Fills the intersection of region, source and the picture's own bounds. Each pixel is written
    // at its offset from the region's top-left corner. Pixels outside the buffer, or any write to
    // a null pixel pointer, are skipped. For example, a 1 by 1 region at (300, 10) writes only
    // buffer pixel (0, 0).
    int draw(const Rect& region, RenderingBufferInterface& buffer, const Rect& source) override
    {
        ++draws;
        last_region = region;
        last_source = source;
        const Rect area = region.intersect(source).intersect(bounds());
        Pixel* px = buffer.get_pixels();
        for (std::int32_t y = area.y0; y < area.y1; ++y) {
            for (std::int32_t x = area.x0; x < area.x1; ++x) {
                const std::int32_t bx = x - region.x0;
                const std::int32_t by = y - region.y0;
                if (px != nullptr && bx >= 0 && by >= 0 && bx < buffer.width() && by < buffer.height()) {
                    px[by * buffer.width() + bx] = colour;
                }
            }
        }
        return 0;
    }
    // Draws nothing. It only counts the call and keeps the angle, so rotating controls can be
    // checked by angle alone.
    int draw_rotated_faded(float, float, Size, double angle, RenderingBufferInterface&, const Rect&,
                           float) override
    {
        ++rotated_draws;
        last_angle = angle;
        return 0;
    }

    Pixel colour;
    int draws = 0;
    int rotated_draws = 0;
    double last_angle = 0.0;
    Rect last_region{};
    Rect last_source{};
};

// Hooks return 0, so every event is let through. Only check_value can refuse, when refuse is set.
class RecordingListener : public DefaultEventListener {
public:
    int on_press(ControlInterface&) override
    {
        log.push_back("press");
        return 0;
    }
    int on_release(ControlInterface&) override
    {
        log.push_back("release");
        return 0;
    }
    // The origin of every proposed change is kept, whether or not it is refused. Returning 1
    // refuses the change, and the control then asks no further listeners.
    int check_value(ControlInterface&, double, int origin) override
    {
        origins.push_back(origin);
        return refuse ? 1 : 0;
    }
    int on_value(ControlInterface&, double value, int) override
    {
        values.push_back(value);
        return 0;
    }
    int on_click(ControlInterface&) override
    {
        log.push_back("click");
        return 0;
    }
    int on_gesture_begin(ControlInterface&) override
    {
        log.push_back("begin");
        return 0;
    }
    int on_gesture_end(ControlInterface&) override
    {
        log.push_back("end");
        return 0;
    }
    int on_text_input(ControlInterface&, const std::string& text, bool accepted) override
    {
        // The text is logged even when the edit was cancelled.
        log.push_back((accepted ? "accepted:" : "cancelled:") + text);
        return 0;
    }
    int on_attach(ControlInterface&) override
    {
        log.push_back("attach");
        return 0;
    }

    // When set, every value change this listener is asked about is refused.
    bool refuse = false;
    std::vector<std::string> log;
    std::vector<double> values;
    std::vector<int> origins;
};

}  // namespace skinui_test
