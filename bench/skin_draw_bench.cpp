// Skin drawing cost on the window's 128 x 128 repaint tiles: an opaque background tile,
// a main-knob frame at integer placement, rotated and sub-pixel with a fade, and a text
// line. Items are destination pixels of the tile.

#include "skinui/font.h"
#include "skinui/pic_data.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace skinui;

constexpr int tile = 128;

void BM_BackgroundTile(benchmark::State& state)
{
    std::unique_ptr<PicDataInterface> pic(pic_data_factory().create("BKG_41"));
    DefaultRenderingBuffer buf(tile, tile);
    for (auto _ : state) {
        pic->draw({128, 0, 256, 128}, buf, pic->bounds());
        benchmark::DoNotOptimize(buf.get_pixels());
    }
    state.SetItemsProcessed(state.iterations() * tile * tile);
}
BENCHMARK(BM_BackgroundTile);

// mode 0: integer draw, 1: rotated by a fraction of a frame, 2: sub-pixel with fade.
void BM_KnobFrame(benchmark::State& state)
{
    std::unique_ptr<PicDataInterface> pic(pic_data_factory().create("KN_37_040"));
    DefaultRenderingBuffer buf(tile, tile, 0x00202328u);
    const Size size{pic->width(), pic->height()};
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: pic->draw({-40, -40, tile - 40, tile - 40}, buf, pic->bounds()); break;
        case 1: pic->draw_rotated(-18.3f, 4.1f, size, 0.02, buf, pic->bounds()); break;
        default: pic->draw_subpixel_faded(-40.4f, -40.7f, {tile, tile}, buf, pic->bounds(), 0.6f); break;
        }
        benchmark::DoNotOptimize(buf.get_pixels());
    }
    state.SetItemsProcessed(state.iterations() * size.width * size.height);
}
BENCHMARK(BM_KnobFrame)->Arg(0)->Arg(1)->Arg(2);

void BM_TextLine(benchmark::State& state)
{
    std::unique_ptr<FontInterface> font(font_factory().create("FONT_03"));
    DefaultRenderingBuffer buf(tile, 16);
    const TextBoxInfo box{{102, 11}, 1, "Fdbk Filt 1000.0 Hz", &buf};
    for (auto _ : state) {
        font->draw_text({0, 0, 102, 11}, 0x00E6E8EBu, box);
        benchmark::DoNotOptimize(buf.get_pixels());
    }
    state.SetItemsProcessed(state.iterations() * 102 * 11);
}
BENCHMARK(BM_TextLine);

}  // namespace
