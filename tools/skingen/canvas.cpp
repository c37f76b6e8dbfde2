/*
 * Wraps cairo and FreeType for the skin tool. Canvas owns an ARGB32 surface with its drawing
 * context, and image() converts its premultiplied pixels into a straight-alpha Image for the APIC
 * encoders. load_faces opens four font files into process-wide faces that face() and use_font
 * select later, so it has to succeed before any text is drawn. The text helpers measure and place
 * UTF-8 strings on whole pixels, with optional extra spacing between letters.
 */
#include "tools/skingen/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace skingen {
namespace {

// Stay null until load_faces fills them; faces is indexed by the Face enumerator value.
FT_Library library = nullptr;
cairo_font_face_t* faces[4] = {nullptr, nullptr, nullptr, nullptr};

// Same order as the Face enumerators: sans, sans_bold, condensed, condensed_bold.
const char* const face_files[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansCondensed.ttf",
                                   "DejaVuSansCondensed-Bold.ttf"};

}  // namespace

// Linear blend per channel: t = 0 gives a, t = 1 gives b, t = 0.5 the midpoint.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_))
{
}

Canvas::~Canvas()
{
    // The context is released before the surface it draws on.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Image Canvas::image() const
{
    // Flushing makes pending drawing reach the pixel memory before it is read directly.
    cairo_surface_flush(surface_);
    Image out;
    out.width = cairo_image_surface_get_width(surface_);
    out.height = cairo_image_surface_get_height(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stride bytes apart, which can be more than width × 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            Rgba& o = out.pixels[static_cast<std::size_t>(y) * out.width + x];
            o.a = static_cast<std::uint8_t>(a);
            // At zero alpha the colour stays 0, 0, 0. Example: a = 128 and stored red 64 give (64
            // × 255 + 64) / 128 = 128; min caps results at 255.
            if (a != 0) {
                // Premultiplied to straight, rounded.
                o.r = static_cast<std::uint8_t>(std::min(255u, (((p >> 16) & 0xFF) * 255 + a / 2) / a));
                o.g = static_cast<std::uint8_t>(std::min(255u, (((p >> 8) & 0xFF) * 255 + a / 2) / a));
                o.b = static_cast<std::uint8_t>(std::min(255u, ((p & 0xFF) * 255 + a / 2) / a));
            }
        }
    }
    return out;
}

bool load_faces(const std::string& folder)
{
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    // Returns false at the first file that cannot be opened; faces opened before it stay loaded.
    for (int i = 0; i < 4; ++i) {
        FT_Face ft = nullptr;
        const std::string path = folder + "/" + face_files[i];
        if (FT_New_Face(library, path.c_str(), 0, &ft) != 0) {
            return false;
        }
        faces[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
    }
    return true;
}

cairo_font_face_t* face(Face f) { return faces[static_cast<int>(f)]; }

void use_font(cairo_t* cr, Face f, double size)
{
    cairo_set_font_face(cr, face(f));
    cairo_set_font_size(cr, size);
    // cairo copies the options into the context, so the options object can be destroyed right
    // after.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double text_width(cairo_t* cr, const std::string& s, double spacing)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Counts letters by skipping UTF-8 continuation bytes (10xxxxxx); n letters get n − 1 gaps, so
    // "ab" with spacing 1 is one pixel wider.
    std::size_t letters = 0;
    for (char c : s) {
        letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return e.x_advance + spacing * (letters == 0 ? 0 : static_cast<double>(letters - 1));
}

double text(cairo_t* cr, const std::string& s, double x, double y, Align align, double spacing)
{
    const double w = text_width(cr, s, spacing);
    double start = x;
    if (align == Align::centre) {
        start = x - w / 2;
    } else if (align == Align::right) {
        start = x - w;
    }
    // Snapping the start to a whole pixel keeps glyph edges from depending on a fractional x.
    start = std::round(start);
    if (spacing == 0) {
        cairo_move_to(cr, start, y);
        cairo_show_text(cr, s.c_str());
    } else {
        // Letter by letter (whole UTF-8 sequences), each on a whole pixel.
        double pen = start;
        for (std::size_t i = 0; i < s.size();) {
            std::size_t n = 1;
            // Continuation bytes are gathered so a multi-byte letter is drawn in one piece.
            while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) {
                ++n;
            }
            const std::string one = s.substr(i, n);
            cairo_move_to(cr, std::round(pen), y);
            cairo_show_text(cr, one.c_str());
            // The pen keeps its fractional position; only each letter's drawing point is rounded.
            pen += text_width(cr, one) + spacing;
            i += n;
        }
    }
    // Answers the width measured up front, spacing included, not the rounded pen travel.
    return w;
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    const double pi = std::acos(-1.0);
    // A separate sub-path keeps the shape from joining a current point; arcs run top-right,
    // bottom-right, bottom-left, top-left in cairo's y-down angles.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

}  // namespace skingen
