/*
 * Turns straight-alpha images into APIC byte buffers: a 36-byte header of nine little-endian
 * 32-bit words, then, for the 8-bit kinds, a palette of 0x00RRGGBB words and one byte (opaque) or
 * two bytes (index, alpha) per pixel. encode8 builds a weighted colour histogram, make_palette
 * reduces it by median cut, and nearest maps each pixel to the closest entry, memoised per colour.
 * Ordered maps, a sort with a colour tie-break and first-wins ties keep the bytes identical for
 * identical input. Font strips skip the palette and append raw coverage bytes.
 */
#include "tools/skingen/apic_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace skingen {
namespace {

// Appends v low byte first, so 36 becomes 24 00 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Nine words make a 36-byte header, so a palette written right after it starts at byte 36.
std::vector<std::uint8_t> header(int kind, int bits, int width, int height, int palette_count)
{
    std::vector<std::uint8_t> out;
    put32(out, 0xFFFFFFFFu);
    put32(out, 36);
    put32(out, static_cast<std::uint32_t>(kind));
    put32(out, static_cast<std::uint32_t>(bits));
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put32(out, static_cast<std::uint32_t>(palette_count));
    // Header plus palette length, which is where encode8's pixel bytes begin: 200 colours give 36
    // + 800 = 836.
    put32(out, static_cast<std::uint32_t>(36 + 4 * palette_count));
    put32(out, 36);
    return out;
}

using Colour = std::uint32_t;  // 0x00RRGGBB

// Channel 0 is red (shift 16), 1 green (shift 8), 2 blue (shift 0).
int channel(Colour c, int ch) { return static_cast<int>((c >> (16 - 8 * ch)) & 0xFF); }

struct Box {
    std::vector<std::pair<Colour, std::uint64_t>> colours;  // sorted, with pixel counts

    // Answers the channel with the largest weighted span and stores that span in range; the strict
    // comparison lets a tie keep the earlier channel.
    int widest(int& range) const
    {
        int best = 0;
        range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (const auto& [c, n] : colours) {
                lo = std::min(lo, channel(c, ch));
                hi = std::max(hi, channel(c, ch));
            }
            // Green weighs most for the eye.
            const int weighted = (hi - lo) * (ch == 1 ? 3 : 2);
            if (weighted > range) {
                range = weighted;
                best = ch;
            }
        }
        return best;
    }

    // Weighted average per channel, rounded by adding total / 2: red 10 with weight 1 and red 13
    // with weight 2 give (36 + 1) / 3 = 12. Boxes always keep at least one colour, so total is not
    // zero.
    Colour mean() const
    {
        std::uint64_t sum[3] = {0, 0, 0};
        std::uint64_t total = 0;
        for (const auto& [c, n] : colours) {
            for (int ch = 0; ch < 3; ++ch) {
                sum[ch] += static_cast<std::uint64_t>(channel(c, ch)) * n;
            }
            total += n;
        }
        Colour out = 0;
        for (int ch = 0; ch < 3; ++ch) {
            out |= static_cast<Colour>((sum[ch] + total / 2) / total) << (16 - 8 * ch);
        }
        return out;
    }
};

// Median cut down to at most 256 colours; exact when the histogram already fits.
std::vector<Colour> make_palette(const std::map<Colour, std::uint64_t>& histogram)
{
    std::vector<Colour> palette;
    if (histogram.size() <= 256) {
        for (const auto& [c, n] : histogram) {
            palette.push_back(c);
        }
        return palette;
    }
    std::vector<Box> boxes(1);
    boxes[0].colours.assign(histogram.begin(), histogram.end());
    // Each pass splits one box in two, so the loop ends at 256 boxes or when every box holds a
    // single colour.
    while (boxes.size() < 256) {
        // Split the box with the widest spread (ties: the first).
        std::size_t pick = boxes.size();
        int pick_range = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            int range = 0;
            boxes[i].widest(range);
            if (boxes[i].colours.size() > 1 && range > pick_range) {
                pick = i;
                pick_range = range;
            }
        }
        if (pick == boxes.size()) {
            break;
        }
        Box& box = boxes[pick];
        int range = 0;
        const int ch = box.widest(range);
        // Sorting by the chosen channel, then by the whole colour, gives one fixed order even for
        // colours sharing that channel value.
        std::stable_sort(box.colours.begin(), box.colours.end(), [ch](const auto& a, const auto& b) {
            return channel(a.first, ch) != channel(b.first, ch) ? channel(a.first, ch) < channel(b.first, ch)
                                                                : a.first < b.first;
        });
        std::uint64_t total = 0;
        for (const auto& e : box.colours) {
            total += e.second;
        }
        std::uint64_t acc = 0;
        // cut is where the upper half starts: weights add up until the lower part holds at least
        // half the total. The loop stops before the last entry and cut starts at 1, so both halves
        // keep a colour; weights 5, 1, 1, 1 give cut 1.
        std::size_t cut = 1;
        for (std::size_t i = 0; i + 1 < box.colours.size(); ++i) {
            acc += box.colours[i].second;
            cut = i + 1;
            if (acc * 2 >= total) {
                break;
            }
        }
        Box upper;
        upper.colours.assign(box.colours.begin() + static_cast<std::ptrdiff_t>(cut), box.colours.end());
        box.colours.resize(cut);
        boxes.push_back(std::move(upper));
    }
    for (const Box& b : boxes) {
        palette.push_back(b.mean());
    }
    // Different boxes can average to the same colour, so the palette may end up shorter than 256;
    // it stays ascending.
    std::sort(palette.begin(), palette.end());
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    return palette;
}

// Weighted squared distance uses the same green-heavy weights as the split; the first of equal
// candidates wins, and the cache answers repeated colours without a scan.
std::uint8_t nearest(const std::vector<Colour>& palette, Colour c, std::map<Colour, std::uint8_t>& cache)
{
    const auto hit = cache.find(c);
    if (hit != cache.end()) {
        return hit->second;
    }
    int best = 0;
    long best_d = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        long d = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const long diff = channel(c, ch) - channel(palette[i], ch);
            d += diff * diff * (ch == 1 ? 3 : 2);
        }
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = static_cast<int>(i);
        }
    }
    cache[c] = static_cast<std::uint8_t>(best);
    return static_cast<std::uint8_t>(best);
}

Colour colour_of(const Rgba& p) { return (static_cast<Colour>(p.r) << 16) | (static_cast<Colour>(p.g) << 8) | p.b; }

std::vector<std::uint8_t> encode8(const Image& image, bool with_alpha)
{
    std::map<Colour, std::uint64_t> histogram;
    for (const Rgba& p : image.pixels) {
        // Fully transparent pixels stay out of the palette; with alpha, an opaque pixel weighs 1 +
        // 255 / 16 = 16 and one of alpha 10 weighs 1.
        if (!with_alpha || p.a != 0) {
            // Nearly transparent edge pixels carry imprecise colours; they count little.
            histogram[colour_of(p)] += with_alpha ? 1 + p.a / 16 : 1;
        }
    }
    std::vector<Colour> palette = make_palette(histogram);
    // An all-transparent or empty image still gets one black entry, so the header count is at
    // least one and index 0 exists.
    if (palette.empty()) {
        palette.push_back(0);
    }
    std::vector<std::uint8_t> out =
        header(with_alpha ? 1 : 0, 8, image.width, image.height, static_cast<int>(palette.size()));
    for (Colour c : palette) {
        put32(out, c);
    }
    std::map<Colour, std::uint8_t> cache;
    for (const Rgba& p : image.pixels) {
        if (with_alpha) {
            // A transparent pixel's colour never entered the palette, so it takes index 0 without
            // a lookup.
            out.push_back(p.a == 0 ? 0 : nearest(palette, colour_of(p), cache));
            out.push_back(p.a);
        } else {
            out.push_back(nearest(palette, colour_of(p), cache));
        }
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> encode_opaque8(const Image& image) { return encode8(image, false); }

std::vector<std::uint8_t> encode_alpha8(const Image& image) { return encode8(image, true); }

std::vector<std::uint8_t> encode_unicolor_font(int width, int height, const std::vector<std::uint8_t>& coverage)
{
    // Kind 2, bits 0 and no palette: the coverage follows the 36-byte header directly.
    std::vector<std::uint8_t> out = header(2, 0, width, height, 0);
    out.insert(out.end(), coverage.begin(), coverage.end());
    return out;
}

// True only when every byte is written and the file closes cleanly; the file is closed even after
// a short write.
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace skingen
