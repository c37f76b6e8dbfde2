// Skin drawing cost on the window's 128 x 128 repaint tiles: an opaque background tile,
// a main-knob frame at integer placement, rotated and sub-pixel with a fade, a tile of each
// 24-bit picture kind (the skin ships none, but a skin may), and a text line. Items are
// destination pixels of the tile.

#include "skinui/font.h"
#include "skinui/pic_data.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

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

// A 24-bit picture of `kind` (0 opaque, 1 alpha) as its APIC bytes: a tile whose alphas
// cycle through transparent, opaque and two partial values, so the blend takes every path.
std::vector<std::uint8_t> direct_tile_apic(std::int32_t kind)
{
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    for (std::uint32_t field : {1u, 36u, static_cast<std::uint32_t>(kind), 24u, 128u, 128u, 0u, 36u, 0u}) {
        put(field);
    }
    const std::uint32_t alphas[4] = {0x00u, 0xFFu, 0x40u, 0xC0u};
    for (std::uint32_t i = 0; i < tile * tile; ++i) {
        put((alphas[(i / 7) % 4] << 24) | (i * 0x010305u & 0xFFFFFFu));
    }
    return bytes;
}

// arg 0: opaque 24-bit, 1: alpha 24-bit, both at integer placement over a whole tile.
void BM_DirectTile(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = direct_tile_apic(static_cast<std::int32_t>(state.range(0)));
    std::unique_ptr<PicDataInterface> pic(PicDataFactory::create_from_bytes(bytes.data(), bytes.size()));
    if (!pic) {
        state.SkipWithError("picture refused");
        return;
    }
    DefaultRenderingBuffer buf(tile, tile, 0x00202328u);
    for (auto _ : state) {
        pic->draw({0, 0, tile, tile}, buf, pic->bounds());
        benchmark::DoNotOptimize(buf.get_pixels());
    }
    state.SetItemsProcessed(state.iterations() * tile * tile);
}
BENCHMARK(BM_DirectTile)->Arg(0)->Arg(1);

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
