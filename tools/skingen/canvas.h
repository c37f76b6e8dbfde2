#pragma once
// Small helpers over cairo for the skin artwork: a canvas that yields straight-alpha
// pixels, fixed fonts loaded from files (never looked up by name), colours.

#include "tools/skingen/apic_writer.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <string>

namespace skingen {

struct Rgb {
    double r, g, b;
};

// 0xRRGGBB to a cairo colour.
constexpr Rgb hex(unsigned v)
{
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t);

inline void set(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    Image image() const;

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

enum class Face { sans, sans_bold, condensed, condensed_bold };

// Loads the fixed font files; false when one is missing.
bool load_faces(const std::string& folder);
cairo_font_face_t* face(Face f);

// Selects a face and pixel size with fixed rendering options (grey antialiasing,
// slight hinting, hinted metrics) so output does not depend on the desktop settings.
void use_font(cairo_t* cr, Face f, double size);

enum class Align { left, centre, right };

// Draws one line with its baseline at y, aligned on x. Answers the advance width.
double text(cairo_t* cr, const std::string& s, double x, double y, Align align = Align::left, double spacing = 0);

double text_width(cairo_t* cr, const std::string& s, double spacing = 0);

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);

}  // namespace skingen
