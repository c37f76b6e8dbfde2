// kestrel_skingen: draws the editor's skin (backgrounds, knobs, buttons, switches,
// lights, meter, fader, fonts) and writes one APIC resource per picture.
//
//   kestrel_skingen <output folder> [font folder]
//
// The output depends only on this program and the DejaVu font files, so running it again
// reproduces the committed resources byte for byte.

#include "tools/skingen/apic_writer.h"
#include "tools/skingen/canvas.h"
#include "tools/skingen/font_strip.h"
#include "tools/skingen/layout.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace skingen;
namespace L = skingen::layout;

namespace {

// Shared by the knob, screw and light drawings for full circles and tick angles.
const double pi = std::acos(-1.0);

// The palette of the panel: dark metal, light labels, one amber accent (the clip light
// alone is red, as every user expects).
const Rgb panel_top = hex(0x2B2F36);
const Rgb panel_bottom = hex(0x202328);
const Rgb panel_edge = hex(0x3A3F48);
// groove and panel_edge pair up as the dark and light halves of every bevel, rule and divider.
const Rgb groove = hex(0x15171B);
// well fills every recessed area: display windows, switch cells, the fader slot and the meter
// rail.
const Rgb well = hex(0x121417);
const Rgb label = hex(0xD9DDE3);
const Rgb label_dim = hex(0x8D949E);
const Rgb label_off = hex(0x5A6069);
const Rgb accent = hex(0xF4A236);
const Rgb accent_dark = hex(0x5E3F17);
const Rgb cap_top = hex(0x4A5059);
const Rgb cap_bottom = hex(0x30343B);
const Rgb clip_red = hex(0xFF4A3A);

// Set once by main before any save; the two counters below feed the closing summary and the exit
// status.
std::string out_folder;
int written = 0;
bool failed = false;

void save(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    if (!write_file(out_folder + "/" + name + ".apic", bytes)) {
        std::fprintf(stderr, "kestrel_skingen: cannot write %s\n", name.c_str());
        failed = true;
    }
    // Counted even when the write failed, so the total reports attempts.
    ++written;
}

// The canvas starts fully transparent, so pixels the drawing leaves alone encode as index 0 with
// alpha 0.
void save_alpha(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& draw)
{
    Canvas c(w, h);
    draw(c.cr());
    save(name, encode_alpha8(c.image()));
}

// The opaque encoding drops alpha, so the drawing has to cover every pixel; the backgrounds do
// this with panel's paint.
void save_opaque(const std::string& name, int w, int h, const std::function<void(cairo_t*)>& draw)
{
    Canvas c(w, h);
    draw(c.cr());
    save(name, encode_opaque8(c.image()));
}

// ------------------------------------------------------------------------------------
// Panel pieces

void panel(cairo_t* cr, int w, int h, double dim = 0)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    // dim pulls the gradient's top toward its bottom colour: 0 gives the full gradient, 0.6 (the
    // unavailable LFO panel) a flatter, darker face.
    const Rgb top = mix(panel_top, panel_bottom, dim);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, panel_bottom.r, panel_bottom.g, panel_bottom.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Bevel: light top and left, dark bottom and right.
    cairo_set_line_width(cr, 1);
    set(cr, panel_edge);
    // Coordinates ending in .5 fall on pixel centres, so a 1-pixel stroke covers exactly one row
    // or column instead of two half-lit ones.
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, w, 0.5);
    cairo_move_to(cr, 0.5, 0);
    cairo_line_to(cr, 0.5, h);
    cairo_stroke(cr);
    set(cr, groove);
    cairo_move_to(cr, 0, h - 0.5);
    cairo_line_to(cr, w, h - 0.5);
    cairo_move_to(cr, w - 0.5, 0);
    cairo_line_to(cr, w - 0.5, h);
    cairo_stroke(cr);
}

void screw(cairo_t* cr, double x, double y)
{
    set(cr, groove);
    // A dark disc half a pixel lower shows as a shadow under the lit head.
    cairo_arc(cr, x, y + 0.5, 3.2, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - 3, 0, y + 3);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.50, 0.53, 0.57);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.25, 0.27, 0.30);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, 2.6, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    set(cr, groove);
    cairo_set_line_width(cr, 1);
    // The slot runs diagonally across the head, 3.6 pixels wide and 2.4 high.
    cairo_move_to(cr, x - 1.8, y + 1.2);
    cairo_line_to(cr, x + 1.8, y - 1.2);
    cairo_stroke(cr);
}

// A section caption: small bold capitals with an accent tick before them. Answers the
// x where the caption ends.
double caption(cairo_t* cr, const std::string& s, double x, double baseline, bool enabled = true)
{
    set(cr, enabled ? accent : label_off);
    // The 2 × 6 tick stands on the baseline; the text starts 5 pixels right of x.
    cairo_rectangle(cr, x, baseline - 6, 2, 6);
    cairo_fill(cr);
    use_font(cr, Face::condensed_bold, 8.5);
    set(cr, enabled ? label : label_off);
    // Letter spacing is 1 pixel; the answer, x + 5 + the spaced width, lets rule start just after
    // the caption.
    return x + 5 + text(cr, s, x + 5, baseline, Align::left, 1);
}

// A thin rule from a caption to the right.
void rule(cairo_t* cr, double x0, double x1, double y)
{
    cairo_set_line_width(cr, 1);
    set(cr, groove);
    // floor + 0.5 puts the dark line on one pixel row and the light line on the next, whatever
    // fractional y comes in.
    cairo_move_to(cr, x0, std::floor(y) + 0.5);
    cairo_line_to(cr, x1, std::floor(y) + 0.5);
    cairo_stroke(cr);
    set(cr, panel_edge, 0.6);
    cairo_move_to(cr, x0, std::floor(y) + 1.5);
    cairo_line_to(cr, x1, std::floor(y) + 1.5);
    cairo_stroke(cr);
}

// A parameter name under a control.
void param_label(cairo_t* cr, const std::string& s, double cx, double baseline, bool enabled = true)
{
    use_font(cr, Face::condensed, 8.5);
    set(cr, enabled ? label_dim : label_off);
    text(cr, s, cx, baseline, Align::centre);
}

// A recessed display window.
void display_well(cairo_t* cr, double x, double y, double w, double h)
{
    // fill_preserve keeps the path so the same outline is stroked dark; the faint light line just
    // below the bottom edge forms the lower lip.
    rounded_rect(cr, x, y, w, h, 2);
    set(cr, well);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    set(cr, groove);
    cairo_stroke(cr);
    set(cr, panel_edge, 0.7);
    cairo_move_to(cr, x + 2, y + h + 0.5);
    cairo_line_to(cr, x + w - 2, y + h + 0.5);
    cairo_stroke(cr);
}

// The scale around a knob: ticks over the value sweep (start 0.625 turn, 0.75 turn
// clockwise), longer at both ends and the centre.
void knob_scale(cairo_t* cr, double cx, double cy, double r0, double r1, int ticks, bool enabled = true)
{
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < ticks; ++i) {
        // Ticks run evenly from 0.625 turn to −0.125 turn and need ticks ≥ 2: with 11 ticks, tick
        // 0 is at 225° (lower left), tick 5 at 90° (top), tick 10 at −45° (lower right).
        const double turn = 0.625 - 0.75 * i / (ticks - 1);
        const double a = 2 * pi * turn;
        // (ticks − 1) / 2 is the centre tick for odd counts, as in every call here (9 and 11).
        const bool major = i == 0 || i == ticks - 1 || i == (ticks - 1) / 2;
        const double outer = major ? r1 + 1 : r1;
        set(cr, enabled ? (major ? label_dim : mix(label_dim, panel_bottom, 0.35)) : label_off);
        // Sine is subtracted because cairo's y grows downward, so growing angles turn
        // counter-clockwise on screen.
        cairo_move_to(cr, cx + std::cos(a) * r0, cy - std::sin(a) * r0);
        cairo_line_to(cr, cx + std::cos(a) * outer, cy - std::sin(a) * outer);
        cairo_stroke(cr);
    }
}

// A dark socket that a knob sits in.
void knob_socket(cairo_t* cr, double cx, double cy, double r)
{
    // Shadow 0.55 dark at radius r − 3 fading out at r + 2, centred one pixel low, so it shows
    // mostly under the knob's lower edge.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy + 1, r - 3, cx, cy + 1, r + 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy + 1, r + 2, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// ------------------------------------------------------------------------------------
// Knobs

// The knob body seen from above with a fixed light from the top; the grip marks and the
// pointer turn with `turn` (fraction of a turn, counter-clockwise from 3 o'clock).
void knob_body(cairo_t* cr, double cx, double cy, double r, double turn, bool pointer)
{
    // Shadow ring.
    cairo_pattern_t* sh = cairo_pattern_create_radial(cx, cy + 1.5, r - 1, cx, cy + 1.5, r + 2.5);
    cairo_pattern_add_color_stop_rgba(sh, 0, 0, 0, 0, 0.7);
    cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0, 0);
    cairo_set_source(cr, sh);
    cairo_arc(cr, cx, cy + 1.5, r + 2.5, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(sh);
    // Skirt.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.36, 0.38, 0.42);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.13, 0.15);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Grip marks on the skirt, turning with the knob.
    const double a0 = 2 * pi * turn;
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 24; ++i) {
        const double a = a0 + 2 * pi * i / 24;
        set(cr, hex(0x0E0F12), 0.55);
        cairo_move_to(cr, cx + std::cos(a) * (r - 2.6), cy - std::sin(a) * (r - 2.6));
        cairo_line_to(cr, cx + std::cos(a) * (r - 0.6), cy - std::sin(a) * (r - 0.6));
        cairo_stroke(cr);
    }
    // Top face.
    const double top = r * 0.72;
    cairo_pattern_t* f = cairo_pattern_create_linear(0, cy - top, 0, cy + top);
    cairo_pattern_add_color_stop_rgb(f, 0, 0.30, 0.32, 0.36);
    cairo_pattern_add_color_stop_rgb(f, 1, 0.19, 0.20, 0.23);
    cairo_set_source(cr, f);
    cairo_arc(cr, cx, cy, top, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(f);
    cairo_set_line_width(cr, 1);
    set(cr, hex(0x6A707A), 0.55);
    cairo_arc(cr, cx, cy, top - 0.5, pi * 1.1, pi * 1.9);
    cairo_stroke(cr);
    if (pointer) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 2.2);
        set(cr, label);
        // The pointer runs from 30 % of the radius to 1.6 pixels inside the rim.
        cairo_move_to(cr, cx + std::cos(a0) * r * 0.30, cy - std::sin(a0) * r * 0.30);
        cairo_line_to(cr, cx + std::cos(a0) * (r - 1.6), cy - std::sin(a0) * (r - 1.6));
        cairo_stroke(cr);
    }
}

// A separate pointer for knobs whose pointer turns over a still body: a line pointing to
// 3 o'clock from the picture's centre.
void pointer_picture(cairo_t* cr, double size, double r0, double r1, Rgb colour, double width, double alpha)
{
    // Drawn along +x from r0 to r1 out of the picture centre.
    const double c = size / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    set(cr, colour, alpha);
    cairo_move_to(cr, c + r0, c);
    cairo_line_to(cr, c + r1, c);
    cairo_stroke(cr);
}

// A key cap with an optional lit face.
void key(cairo_t* cr, double x, double y, double w, double h, double lit)
{
    // The darker shape half a pixel lower is the cap's drop shadow; the gradient face drawn over
    // it is 1.5 pixels shorter, leaving a dark lip at the bottom.
    rounded_rect(cr, x + 0.5, y + 1, w - 1, h - 1, 2);
    set(cr, hex(0x000000), 0.6);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    // lit blends from the grey cap (0) to an amber face (1) whose top is 15 % lighter; values
    // between give half-lit states such as 0.4.
    const Rgb t = mix(cap_top, mix(accent, hex(0xFFFFFF), 0.15), lit);
    const Rgb b = mix(cap_bottom, accent, lit);
    cairo_pattern_add_color_stop_rgb(g, 0, t.r, t.g, t.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    rounded_rect(cr, x + 0.5, y + 0.5, w - 1, h - 1.5, 2);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1);
    set(cr, hex(0xFFFFFF), 0.14 + 0.2 * lit);
    cairo_move_to(cr, x + 2.5, y + 1.5);
    cairo_line_to(cr, x + w - 2.5, y + 1.5);
    cairo_stroke(cr);
}

void key_text(cairo_t* cr, const std::string& s, double x, double y, double w, double h, double lit, double size = 7.5)
{
    use_font(cr, Face::condensed_bold, size);
    set(cr, lit > 0.5 ? hex(0x1A1308) : label);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Baseline at the box's vertical centre plus 0.36 of the font size, rounded: a 14-high box at
    // y 0 with size 7.5 gives round(7 + 2.7) = 10.
    text(cr, s, x + w / 2, std::round(y + h / 2 + size * 0.36), Align::centre);
}

// A round light of radius r, from dark (0) to fully lit (1), in the given colour.
void led(cairo_t* cr, double cx, double cy, double r, Rgb colour, double level)
{
    // The glow reaches 2.2 radii and is drawn only when lit, so an unlit light paints nothing
    // outside its dark rim.
    if (level > 0) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.5, cx, cy, r * 2.2);
        cairo_pattern_add_color_stop_rgba(glow, 0, colour.r, colour.g, colour.b, 0.55 * level);
        cairo_pattern_add_color_stop_rgba(glow, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, cx, cy, r * 2.2, 0, 2 * pi);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    set(cr, groove);
    cairo_arc(cr, cx, cy, r + 0.8, 0, 2 * pi);
    cairo_fill(cr);
    // The unlit body is the colour taken 78 % of the way to near black; level blends it back
    // toward the full colour.
    const Rgb off = mix(colour, hex(0x111111), 0.78);
    const Rgb body = mix(off, colour, level);
    // The gradient's bright centre sits up and left of the disc centre, giving a highlight spot
    // toward the top light.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, 0, cx, cy, r);
    const Rgb hi = mix(body, hex(0xFFFFFF), 0.25 + 0.35 * level);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, body.r, body.g, body.b);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// One of the ten LFO waveforms as a small line drawing in the box.
void waveform_icon(cairo_t* cr, int wave, double x, double y, double w, double h, Rgb colour)
{
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    set(cr, colour);
    // 41 points across the box; t runs from 0 to 1 along the width.
    const int n = 40;
    // Fixed pseudo-random steps for the noise shapes.
    const double random_steps[6] = {0.3, -0.7, 0.8, -0.2, 0.5, -0.9};
    const double brown[13] = {0, 0.4, 0.2, 0.7, 0.5, 0.1, -0.3, -0.1, -0.6, -0.4, -0.8, -0.5, -0.2};
    const double red[13] = {0, 0.3, 0.5, 0.6, 0.45, 0.2, -0.05, -0.3, -0.45, -0.5, -0.35, -0.15, 0.0};
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        double v = 0;
        // Waves 0 to 6 are sine, triangle, square, rising and falling ramps and two half-cosine
        // ramps; 7 steps through six fixed levels, 8 through thirteen, and any other value
        // interpolates between thirteen points.
        switch (wave) {
        case 0: v = std::sin(2 * pi * t); break;
        case 1: v = t < 0.25 ? 4 * t : (t < 0.75 ? 2 - 4 * t : 4 * t - 4); break;
        case 2: v = t < 0.5 ? 0.8 : -0.8; break;
        case 3: v = 2 * t - 1; break;
        case 4: v = -std::cos(pi * t); break;
        case 5: v = 1 - 2 * t; break;
        case 6: v = std::cos(pi * t); break;
        case 7: v = random_steps[std::min(5, static_cast<int>(t * 6))]; break;
        // Scaling by 12.99 spreads t over indexes 0 to 12, so t = 1 lands on the last level.
        case 8: v = brown[std::min(12, static_cast<int>(t * 12.99))]; break;
        default: {
            const double p = t * 12;
            const int k = std::min(11, static_cast<int>(p));
            // k is capped at 11 so k + 1 stays inside the 13-entry table; at t = 1, p = 12 gives
            // red[11] + (red[12] − red[11]) × 1 = red[12].
            v = red[k] + (red[k + 1] - red[k]) * (p - k);
            break;
        }
        }
        const double px = x + 1.5 + t * (w - 3);
        // v = 1 maps 2 pixels below the box top and v = −1 2 pixels above its bottom.
        const double py = y + h / 2 - v * (h / 2 - 2);
        if (i == 0) {
            cairo_move_to(cr, px, py);
        } else if (wave == 2 && i == n / 2) {
            cairo_line_to(cr, px, y + h / 2 - 0.8 * (h / 2 - 2));
            cairo_line_to(cr, px, py);
        } else {
            cairo_line_to(cr, px, py);
        }
    }
    cairo_stroke(cr);
}

// The picture number that shows waveform k on the waveform switch.
const int wave_picture[10] = {0, 1, 3, 5, 4, 6, 2, 7, 8, 9};

// ------------------------------------------------------------------------------------
// Backgrounds

void meter_rail(cairo_t* cr, double x, double y)
{
    // 30 segments of 3 pixels with 1 pixel gaps, the way VR_02 lights them.
    set(cr, well);
    // The dark bed is one pixel larger on every side than the 10 × 120 column of segments (30 × 4
    // pixels).
    cairo_rectangle(cr, x - 1, y - 1, 12, 122);
    cairo_fill(cr);
    for (int i = 0; i < 30; ++i) {
        set(cr, hex(0x262A30));
        // Segment i starts 4i pixels down, so the last ends at row 119 and VR_02's lit segments
        // fall on the same rows.
        cairo_rectangle(cr, x, y + 4 * i, 10, 3);
        cairo_fill(cr);
    }
}

void bkg_38(cairo_t* cr)
{
    // Painting the whole panel first covers every pixel, as the opaque encoding needs.
    panel(cr, 223, 161);
    screw(cr, 216, 7);
    screw(cr, 216, 154);
    // Output: fader, two meters and the clip light.
    caption(cr, "OUTPUT", 6, 10);
    const double fx = L::fader.x;
    const double fy = L::fader.y;
    cairo_set_line_width(cr, 1);
    for (int i = 0; i <= 10; ++i) {
        // Eleven ticks a tenth of the travel apart, every fifth long and brighter: tick 5 lands at
        // floor(24 + 58.5) + 0.5 = 82.5.
        const double y = std::floor(fy + L::fader_travel * i / 10.0) + 0.5;
        set(cr, i % 5 == 0 ? label_dim : mix(label_dim, panel_bottom, 0.45));
        cairo_move_to(cr, fx - 15, y);
        cairo_line_to(cr, fx - (i % 5 == 0 ? 9 : 11), y);
        cairo_stroke(cr);
    }
    // The slot reaches 5 pixels past both ends of the travel.
    rounded_rect(cr, fx - 4, fy - 5, 8, L::fader_travel + 10, 3);
    set(cr, well);
    cairo_fill(cr);
    param_label(cr, "Volume", fx, 159);
    // x − 5 and y − 119 are VR_02's picture offsets from the layout, so the unlit rail lies
    // exactly under the lit segments.
    meter_rail(cr, L::meter_left.x - 5, L::meter_left.y - 119);
    meter_rail(cr, L::meter_right.x - 5, L::meter_right.y - 119);
    use_font(cr, Face::condensed_bold, 7.5);
    set(cr, label_dim);
    text(cr, "L", L::meter_left.x, 151, Align::centre);
    text(cr, "R", L::meter_right.x, 151, Align::centre);
    // Level 0 draws the clip light unlit and without glow, as its resting state.
    led(cr, L::clip.x, L::clip.y, 5, clip_red, 0);
    param_label(cr, "Clip", L::clip.x, 44);
    // Divider between output and the read-outs.
    cairo_set_line_width(cr, 1);
    set(cr, groove);
    cairo_move_to(cr, 97.5, 6);
    cairo_line_to(cr, 97.5, 155);
    cairo_stroke(cr);
    set(cr, panel_edge, 0.6);
    cairo_move_to(cr, 98.5, 6);
    cairo_line_to(cr, 98.5, 155);
    cairo_stroke(cr);
    // Name plate.
    use_font(cr, Face::sans_bold, 15);
    set(cr, label);
    text(cr, "KESTREL", 158, 28, Align::centre, 2);
    set(cr, accent);
    cairo_rectangle(cr, 112, 33, 92, 1.5);
    cairo_fill(cr);
    use_font(cr, Face::condensed, 8);
    set(cr, label_dim);
    text(cr, "COMB FILTER", 158, 45, Align::centre, 1.5);
    // Tempo.
    caption(cr, "TEMPO", 106, 85);
    display_well(cr, 150, 88, 52, 13);
    // Parameter read-out.
    caption(cr, "PARAMETER", 106, 117);
    display_well(cr, 104, 120, 112, 29);
}

void bkg_39(cairo_t* cr)
{
    panel(cr, 242, 76);
    screw(cr, 235, 7);
    // The rule stops either side of the fade knob's caption, which sits on its line.
    rule(cr, caption(cr, "PRESETS", 6, 12) + 6, L::preset_knob.x - 13, 8);
    rule(cr, L::preset_knob.x + 13, 182, 8);
    display_well(cr, 2, 17, 67, 36);
    use_font(cr, Face::condensed, 7);
    set(cr, label_dim);
    text(cr, "Fade", L::preset_knob.x, 13, Align::centre);
    knob_scale(cr, L::preset_knob.x, L::preset_knob.y, 16, 18.5, 9);
    // The well is 2 pixels larger on each side than the 139 × 10 name box.
    display_well(cr, L::preset_name.x - 2, L::preset_name.y - 2, 143, 14);
}

void bkg_40(cairo_t* cr, bool active)
{
    // The unavailable variant dims the gradient by 0.6 and draws the caption, waveforms, scales
    // and labels in the off colour.
    panel(cr, 242, 85, active ? 0 : 0.6);
    screw(cr, 235, 78);
    rule(cr, caption(cr, active ? "LFO" : "LFO  \xE2\x80\x93  NOT AVAILABLE", 6, 12, active) + 6, 228, 8);
    // The ten waveforms, unlit; the switch lights one of them.
    for (int k = 0; k < 10; ++k) {
        // Same grid as SW_11_P and the layout: two columns of five, cell k in column k / 5, row k
        // % 5.
        const double x = L::lfo_wave.x + 16 * (k / 5);
        const double y = L::lfo_wave.y - 11 + 13 * (k % 5);
        rounded_rect(cr, x + 0.5, y + 0.5, 15, 12, 1.5);
        set(cr, well);
        cairo_fill(cr);
        waveform_icon(cr, k, x + 1, y + 1, 14, 11, active ? label_dim : label_off);
    }
    knob_socket(cr, L::lfo_depth.x, L::lfo_depth.y, 14);
    knob_socket(cr, L::lfo_period.x, L::lfo_period.y, 14);
    // Ticks from radius 15.5 to 18 sit just outside the 14-radius socket.
    knob_scale(cr, L::lfo_depth.x, L::lfo_depth.y, 15.5, 18, 9, active);
    knob_scale(cr, L::lfo_period.x, L::lfo_period.y, 15.5, 18, 9, active);
    param_label(cr, "Depth", L::lfo_depth.x, 73, active);
    param_label(cr, "Period", L::lfo_period.x, 73, active);
    // 104 × 14 is the 100 × 10 box plus 2 pixels on each side.
    display_well(cr, L::lfo_depth_box.x - 2, L::lfo_depth_box.y - 2, 104, 14);
    display_well(cr, L::lfo_period_box.x - 2, L::lfo_period_box.y - 2, 104, 14);
}

void main_knob_place(cairo_t* cr, L::P p, const std::string& name)
{
    // A 16-radius socket under KN_37's 15-radius body; the 11-tick scale matches KN_37_P.
    knob_socket(cr, p.x, p.y, 16);
    knob_scale(cr, p.x, p.y, 18, 20.5, 11);
    param_label(cr, name, p.x, p.y + 31);
}

void bkg_41(cairo_t* cr)
{
    panel(cr, 465, 161);
    screw(cr, 7, 7);
    screw(cr, 458, 7);
    screw(cr, 7, 154);
    screw(cr, 458, 154);
    // Comb mode.
    caption(cr, "COMB MODE", 16, 101);
    const char* modes[3] = {"Classic", "MIDI Mono", "MIDI Poly"};
    // Three cells 16 pixels apart, matching the SW_06 offsets in the layout; each gets an unlit
    // light and its name to the right.
    for (int k = 0; k < 3; ++k) {
        const double x = L::comb_mode.x - 7;
        const double y = L::comb_mode.y - 6 + 16 * k;
        rounded_rect(cr, x + 1, y + 1, 13, 13, 2);
        set(cr, well);
        cairo_fill(cr);
        led(cr, x + 7.5, y + 7.5, 3, accent, 0);
        use_font(cr, Face::condensed, 8.5);
        set(cr, label_dim);
        text(cr, modes[k], x + 19, y + 11);
    }
    // Comb and feedback.
    rule(cr, caption(cr, "COMB", 110, 12) + 6, 272, 8);
    main_knob_place(cr, L::knob_comb, "Comb");
    main_knob_place(cr, L::knob_fdbk, "Feedback");
    param_label(cr, "Polarity", L::polarity.x, L::polarity.y + 31);
    rule(cr, caption(cr, "FEEDBACK FILTER", 110, 93) + 6, 272, 89);
    main_knob_place(cr, L::knob_fdbk_amnt, "Amount");
    main_knob_place(cr, L::knob_fdbk_filt, "Cutoff");
    main_knob_place(cr, L::knob_fdbk_reso, "Reso");
    // Distortion.
    rule(cr, caption(cr, "DISTORTION", 292, 12) + 6, 455, 8);
    // The filter caption sits close below this knob, so its name goes beside it.
    knob_socket(cr, L::knob_dist.x, L::knob_dist.y, 16);
    knob_scale(cr, L::knob_dist.x, L::knob_dist.y, 18, 20.5, 11);
    use_font(cr, Face::condensed, 8.5);
    set(cr, label_dim);
    text(cr, "Gain", L::knob_dist.x + 26, L::knob_dist.y + 4);
    // Filter.
    rule(cr, caption(cr, "FILTER", 292, 96) + 6, 455, 92);
    main_knob_place(cr, L::knob_filt, "Cutoff");
    main_knob_place(cr, L::knob_filt_reso, "Reso");
    // 27 is half the 54-wide SW_27_P frame, so the label centres under the switch.
    param_label(cr, "Type", L::filter_type.x + 27, L::filter_type.y + 45);
    // Emblem: the response of a comb filter, in a small display.
    display_well(cr, 14, 18, 80, 44);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 17, 58);
    // 73 points across 72 pixels: |cos(4.5π f)|³ peaks at f = 0, 2/9, 4/9, 6/9 and 8/9, five teeth
    // that shrink by up to 35 % toward the right, scaled to 33 pixels.
    for (int i = 0; i <= 72; ++i) {
        const double f = i / 72.0;
        const double v = std::pow(std::fabs(std::cos(pi * 4.5 * f)), 3.0) * (1 - 0.35 * f);
        cairo_line_to(cr, 17 + i, 58 - v * 33);
    }
    // Closing along the baseline lets the same path be filled faintly and then stroked.
    cairo_line_to(cr, 89, 58);
    cairo_close_path(cr);
    set(cr, accent, 0.18);
    cairo_fill_preserve(cr);
    set(cr, accent);
    cairo_stroke(cr);
    use_font(cr, Face::condensed, 7.5);
    set(cr, label_dim);
    text(cr, "TESSARINE", 54, 75, Align::centre, 1.5);
    // Five rows of twelve dots 7 pixels apart, odd rows shifted half a pitch.
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 12; ++col) {
            const double x = 365 + col * 7 + (row % 2) * 3.5;
            const double y = 28 + row * 7;
            set(cr, well);
            cairo_arc(cr, x, y, 1.6, 0, 2 * pi);
            cairo_fill(cr);
        }
    }
}

// ------------------------------------------------------------------------------------

void make_pictures()
{
    // Each background's size matches the panel size its drawing function paints and bevels.
    save_opaque("BKG_38", 223, 161, bkg_38);
    save_opaque("BKG_39", 242, 76, bkg_39);
    save_opaque("BKG_40_1", 242, 85, [](cairo_t* cr) { bkg_40(cr, true); });
    save_opaque("BKG_40_0", 242, 85, [](cairo_t* cr) { bkg_40(cr, false); });
    save_opaque("BKG_41", 465, 161, bkg_41);

    // Main knob: 128 frames of one turn, frame i pointing 0.625 - i / 128 turn.
    for (int i = 0; i < 128; ++i) {
        char name[24];
        // %03d gives names KN_37_000 to KN_37_127.
        std::snprintf(name, sizeof name, "KN_37_%03d", i);
        // Frame 0 points at 0.625 turn (lower left) and each frame turns 1/128 clockwise: frame 64
        // points at 0.125 turn, frame 127 at 0.625 − 127/128 ≈ −0.367.
        save_alpha(name, 44, 44, [i](cairo_t* cr) { knob_body(cr, 22, 22, 15, 0.625 - i / 128.0, true); });
    }
    // The same scale main_knob_place draws into BKG_41, here as its own picture.
    save_alpha("KN_37_P", 44, 44, [](cairo_t* cr) { knob_scale(cr, 22, 22, 18, 20.5, 11); });
    // State overlay: an accent ring (the parameter is modulated).
    save_alpha("KN_37_S", 44, 44, [](cairo_t* cr) {
        cairo_set_line_width(cr, 1.5);
        set(cr, accent, 0.9);
        cairo_arc(cr, 22, 22, 16.5, 0, 2 * pi);
        cairo_stroke(cr);
    });
    // Drag highlight: a soft accent glow around the skirt.
    save_alpha("KN_37_H", 44, 44, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_radial(22, 22, 14, 22, 22, 21);
        cairo_pattern_add_color_stop_rgba(g, 0, accent.r, accent.g, accent.b, 0.0);
        cairo_pattern_add_color_stop_rgba(g, 0.3, accent.r, accent.g, accent.b, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, accent.r, accent.g, accent.b, 0.0);
        cairo_set_source(cr, g);
        cairo_arc(cr, 22, 22, 21, 0, 2 * pi);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });

    // Small knob (LFO): still body, turning pointer and its shadow.
    save_alpha("KN_39", 28, 28, [](cairo_t* cr) { knob_body(cr, 14, 14, 10.5, 0.25, false); });
    save_alpha("KN_39_SPN", 28, 28, [](cairo_t* cr) { pointer_picture(cr, 28, 3.5, 9.5, label, 2.0, 1.0); });
    // The same line as the pointer, wider and half-transparent black, as its shadow.
    save_alpha("KN_39_SPS", 28, 28, [](cairo_t* cr) { pointer_picture(cr, 28, 3.5, 9.5, hex(0x000000), 3.0, 0.45); });
    // Preset (fade time) knob.
    save_alpha("KN_40", 30, 30, [](cairo_t* cr) { knob_body(cr, 15, 15, 11.5, 0.25, false); });
    save_alpha("KN_40_SPN", 30, 30, [](cairo_t* cr) { pointer_picture(cr, 30, 4, 10.5, accent, 2.0, 1.0); });
    save_alpha("KN_40_P", 40, 40, [](cairo_t* cr) { knob_scale(cr, 20, 20, 16, 18.5, 9); });
    // A small downward triangle filling the 9 × 6 picture.
    save_alpha("ARW_06", 9, 6, [](cairo_t* cr) {
        set(cr, accent);
        cairo_move_to(cr, 0.5, 0.5);
        cairo_line_to(cr, 8.5, 0.5);
        cairo_line_to(cr, 4.5, 5.5);
        cairo_close_path(cr);
        cairo_fill(cr);
    });

    // Lights.
    save_alpha("TL_01_0", 7, 7, [](cairo_t* cr) { led(cr, 3.5, 3.5, 2.4, accent, 0); });
    save_alpha("TL_01_1", 7, 7, [](cairo_t* cr) { led(cr, 3.5, 3.5, 2.4, accent, 1); });
    // Five clip-light levels: k / 4 gives 0, 0.25, 0.5, 0.75 and 1.
    for (int k = 0; k < 5; ++k) {
        const double level = k / 4.0;
        save_alpha("FF_18_" + std::to_string(k), 17, 17, [level](cairo_t* cr) { led(cr, 8.5, 8.5, 5, clip_red, level); });
    }

    // Fader.
    save_alpha("FD_29_S", 12, 131, [](cairo_t* cr) {
        // A dark 4-pixel slot with a 1-pixel amber line down its middle.
        rounded_rect(cr, 4, 2, 4, 127, 2);
        set(cr, hex(0x050607));
        cairo_fill(cr);
        set(cr, accent_dark);
        cairo_rectangle(cr, 5.5, 4, 1, 123);
        cairo_fill(cr);
    });
    save_alpha("FD_29", 30, 14, [](cairo_t* cr) {
        // Cap with two dark grooves and an amber line between them on rows 6 and 7.
        key(cr, 1, 0, 28, 14, 0);
        set(cr, groove);
        cairo_rectangle(cr, 4, 4, 22, 1);
        cairo_rectangle(cr, 4, 9, 22, 1);
        cairo_fill(cr);
        set(cr, accent);
        cairo_rectangle(cr, 3, 6, 24, 2);
        cairo_fill(cr);
    });

    // Level meter: lit segments, amber, the top five red.
    save_alpha("VR_02", 10, 120, [](cairo_t* cr) {
        // Segment i lies at row 4i, so i = 0 is the top: segments 0 to 4 red, 5 to 8 a lighter
        // amber, the rest amber.
        for (int i = 0; i < 30; ++i) {
            set(cr, i < 5 ? clip_red : (i < 9 ? mix(accent, hex(0xFFE2A8), 0.4) : accent));
            cairo_rectangle(cr, 0, 4 * i, 10, 3);
            cairo_fill(cr);
        }
    });

    // Polarity: picture 4 is the resting "+" (positive), picture 0 the lit "-" (negative);
    // the button registers its frames in reverse order.
    for (int k = 0; k < 5; ++k) {
        // k = 4 gives lit 0, k = 0 gives lit 1; the light plus fades out with alpha 1 − lit while
        // a dark bar fades in with alpha lit, leaving only a minus when fully lit.
        const double lit = (4 - k) / 4.0;
        save_alpha("FF_04_" + std::to_string(k), 15, 18, [lit](cairo_t* cr) {
            key(cr, 0, 0, 15, 18, lit);
            cairo_set_line_width(cr, 1.6);
            set(cr, label, 1 - lit);
            cairo_move_to(cr, 4, 8.5);
            cairo_line_to(cr, 11, 8.5);
            cairo_move_to(cr, 7.5, 5);
            cairo_line_to(cr, 7.5, 12);
            cairo_stroke(cr);
            set(cr, hex(0x1A1308), lit);
            cairo_move_to(cr, 4, 8.5);
            cairo_line_to(cr, 11, 8.5);
            cairo_stroke(cr);
        });
    }
    // Store/load mode toggle.
    for (int k = 0; k < 2; ++k) {
        save_alpha("FF_31_" + std::to_string(k), 36, 29, [k](cairo_t* cr) {
            key(cr, 0, 0, 36, 29, 0);
            // Only the light differs: k = 0 off, k = 1 on; the key itself stays unlit.
            led(cr, 18, 8, 2.6, accent, k);
            key_text(cr, "STORE", 0, 13, 36, 14, 0);
        });
    }
    // Program buttons 1..8, each rest / half lit / lit.
    for (int p = 0; p < 8; ++p) {
        for (int j = 0; j < 3; ++j) {
            // Three states per button, rest 0, half 0.4 and lit 1, named PB_95 to PB_102 with
            // suffixes 0 to 2.
            const double lit = j == 0 ? 0 : (j == 1 ? 0.4 : 1);
            save_alpha("PB_" + std::to_string(95 + p) + "_" + std::to_string(j), 17, 15, [p, lit](cairo_t* cr) {
                key(cr, 0, 0, 17, 15, lit);
                key_text(cr, std::to_string(p + 1), 0, 0, 17, 14, lit, 8);
            });
        }
    }
    // Function buttons.
    const struct {
        int number;
        const char* text;
    } functions[] = {{103, "LOAD"}, {104, "SAVE"}, {105, "SETUP"}, {107, "MENU"}};
    // Numbers 103, 104, 105 and 107 get rest and lit states; 106 and 108 follow with their own
    // faces.
    for (const auto& f : functions) {
        for (int j = 0; j < 2; ++j) {
            // Copied into a string so the lambda captures its own text by value.
            const std::string t = f.text;
            save_alpha("PB_" + std::to_string(f.number) + "_" + std::to_string(j), 36, 15, [t, j](cairo_t* cr) {
                key(cr, 0, 0, 36, 15, j);
                key_text(cr, t, 0, 0, 36, 14, j);
            });
        }
    }
    for (int j = 0; j < 2; ++j) {
        save_alpha("PB_108_" + std::to_string(j), 35, 14, [j](cairo_t* cr) {
            key(cr, 0, 0, 35, 14, j);
            key_text(cr, "INFO", 0, 0, 35, 13, j);
        });
        save_alpha("PB_106_" + std::to_string(j), 17, 15, [j](cairo_t* cr) {
            key(cr, 0, 0, 17, 15, j);
            set(cr, mix(label, hex(0x1A1308), j));
            cairo_move_to(cr, 5, 6);
            cairo_line_to(cr, 12, 6);
            cairo_line_to(cr, 8.5, 10);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
    }

    // Comb mode: the lit cell (each state's picture sits 16 pixels below the previous).
    for (int k = 0; k < 3; ++k) {
        // All three state pictures are identical; which cell lights depends only on their offsets,
        // 16 pixels apart.
        save_alpha("SW_06_" + std::to_string(k), 15, 16, [](cairo_t* cr) {
            rounded_rect(cr, 1, 1, 13, 13, 2);
            set(cr, well);
            cairo_fill(cr);
            led(cr, 7.5, 7.5, 3, accent, 1);
        });
    }
    // Filter type: frame with the four names, and one lit cell per type. Pictures are
    // numbered by column (0 LP, 1 HP, 2 BP, 3 Peak); states 0..3 take 0, 2, 1, 3.
    const char* types[4] = {"LP", "HP", "BP", "PEAK"};
    save_alpha("SW_27_P", 54, 32, [&types](cairo_t* cr) {
        rounded_rect(cr, 0.5, 0.5, 53, 31, 2.5);
        set(cr, well);
        cairo_fill(cr);
        for (int n = 0; n < 4; ++n) {
            // n / 2 picks the column and n % 2 the row: LP top left, HP bottom left, BP top right,
            // PEAK bottom right.
            const double x = 27 * (n / 2);
            const double y = 16 * (n % 2);
            key_text(cr, types[n], x, y, 27, 16, 0, 7.5);
            // Dim the label: the unlit look.
        }
        set(cr, well, 0.45);
        // A 45 % well layer over the whole frame dims the light labels drawn with lit 0.
        cairo_rectangle(cr, 0, 0, 54, 32);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1);
        set(cr, groove);
        // Dividers between the four cells along x = 27 and y = 16.
        cairo_move_to(cr, 27, 2);
        cairo_line_to(cr, 27, 30);
        cairo_move_to(cr, 2, 16);
        cairo_line_to(cr, 52, 16);
        cairo_stroke(cr);
    });
    for (int n = 0; n < 4; ++n) {
        const std::string t = types[n];
        // Each lit cell is 27 × 16, one quarter of the frame, with dark text on amber.
        save_alpha("SW_27_" + std::to_string(n), 27, 16, [t](cairo_t* cr) {
            rounded_rect(cr, 1.5, 1.5, 24, 13, 2);
            set(cr, accent);
            cairo_fill(cr);
            key_text(cr, t, 0, 0, 27, 16, 1, 7.5);
        });
    }
    // LFO waveform switch: background with all ten shapes, lit cells.
    save_alpha("SW_11_P", 32, 68, [](cairo_t* cr) {
        for (int k = 0; k < 10; ++k) {
            const double x = 16 * (k / 5);
            // Same two-by-five grid as in BKG_40, drawn from the picture origin one pixel down.
            const double y = 1 + 13 * (k % 5);
            rounded_rect(cr, x + 0.5, y + 0.5, 15, 12, 1.5);
            set(cr, well);
            cairo_fill(cr);
            waveform_icon(cr, k, x + 1, y + 1, 14, 11, label_dim);
        }
    });
    for (int k = 0; k < 10; ++k) {
        // The drawing shows waveform k but the file number comes from wave_picture, so waveform 2
        // (square) is saved as SP_11_3's sibling SW_11_3.
        save_alpha("SW_11_" + std::to_string(wave_picture[k]), 16, 13, [k](cairo_t* cr) {
            rounded_rect(cr, 0.5, 0.5, 15, 12, 1.5);
            set(cr, accent_dark);
            cairo_fill(cr);
            waveform_icon(cr, k, 1, 1, 14, 11, accent);
        });
    }

    // Tempo spin: up arrow, drag handle, down arrow; rest and pressed.
    for (int j = 0; j < 2; ++j) {
        // The pressed state draws arrows and handle in amber over a key lit only 0.3.
        const Rgb c = j ? accent : label_dim;
        save_alpha("SP_07_UP_" + std::to_string(j), 16, 6, [c, j](cairo_t* cr) {
            key(cr, 0, 0, 16, 6, j * 0.3);
            set(cr, c);
            cairo_move_to(cr, 5, 4.5);
            cairo_line_to(cr, 11, 4.5);
            cairo_line_to(cr, 8, 1.5);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
        save_alpha("SP_07_HND_" + std::to_string(j), 16, 3, [c](cairo_t* cr) {
            set(cr, c);
            cairo_rectangle(cr, 3, 1, 10, 1);
            cairo_fill(cr);
        });
        save_alpha("SP_07_DWN_" + std::to_string(j), 16, 6, [c, j](cairo_t* cr) {
            key(cr, 0, 0, 16, 6, j * 0.3);
            set(cr, c);
            cairo_move_to(cr, 5, 1.5);
            cairo_line_to(cr, 11, 1.5);
            cairo_line_to(cr, 8, 4.5);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
    }
}

void make_fonts()
{
    const struct {
        const char* name;
        FontStripSpec spec;
    } fonts[] = {
        {"FONT_03", {Face::sans, 1863, 13, 8, 5}},
        {"FONT_04", {Face::condensed, 1946, 15, 8, -1}},
    };
    // FONT_03 uses a fixed 5-pixel space; FONT_04 passes −1 and keeps the font's own space width.
    for (const auto& f : fonts) {
        double size = 0;
        const std::vector<std::uint8_t> bytes = build_font_strip(f.spec, size);
        // An empty result means no size from 6 up fits both the height and the total width; the
        // other font is still tried and the run ends with status 1.
        if (bytes.empty()) {
            std::fprintf(stderr, "kestrel_skingen: %s does not fit\n", f.name);
            failed = true;
            continue;
        }
        // Prints the size the fitting chose, in pixels, before saving.
        std::printf("%s: %.2f px\n", f.name, size);
        save(f.name, bytes);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Usage errors end with status 2, missing fonts and write failures with 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrel_skingen <output folder> [font folder]\n");
        return 2;
    }
    out_folder = argv[1];
    const std::string fonts = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    // Fonts load before any drawing: face() answers null until then, and every caption and label
    // uses these faces.
    if (!load_faces(fonts)) {
        std::fprintf(stderr, "kestrel_skingen: DejaVu fonts not found in %s (Debian fonts-dejavu-core)\n",
                     fonts.c_str());
        return 1;
    }
    // Pictures, then fonts; both add to written and may set failed, which decides the exit status.
    make_pictures();
    make_fonts();
    std::printf("wrote %d resources to %s\n", written, out_folder.c_str());
    return failed ? 1 : 0;
}
