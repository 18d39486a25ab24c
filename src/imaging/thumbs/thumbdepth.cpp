/*
 * Reduces thumbnails to a given bit depth. Some images go straight to convertToBitsPerPixel: null
 * images, out-of-range depths, images with alpha, indexed, grey or 1-bit images, and images with
 * at most 2^bits colours. All other images go through quantize first. quantize builds a palette by
 * median cut over a 32 x 32 x 32 histogram of 5-bit colour cells and maps each cell to its nearest
 * entry. It then spreads each pixel's error to its neighbours with Floyd–Steinberg weights.
 */
#include "imaging/thumbs/thumbdepth.h"

#include "imaging/codecs/codecs.h"

#include <algorithm>
#include <array>
#include <climits>
#include <unordered_set>
#include <vector>

namespace imaging::thumbs {

namespace {

// More distinct colours than `limit`?
bool moreColoursThan(const QImage& rgb, int limit)
{
    // Alpha is forced to 0xff, so colours that differ only in alpha count once; the scan stops at
    // the first colour past the limit.
    std::unordered_set<QRgb> seen;
    seen.reserve(size_t(limit) * 2);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (seen.insert(line[x] | 0xff000000u).second && int(seen.size()) > limit)
                return true;
    }
    return false;
}

// One occupied cell of the 32 x 32 x 32 colour histogram.
struct Cell
{
    std::array<uint8_t, 3> at; // 5-bit coordinates
    uint32_t count;
    std::array<uint32_t, 3> sum; // 8-bit channel sums of its pixels
};

// Cells [begin, end) of the cell list, with the extent of their coordinates.
struct Box
{
    int begin, end;
    uint64_t pixels;
    int axis, extent; // the longest side and its length

    void measure(const std::vector<Cell>& cells)
    {
        std::array<int, 3> lo{31, 31, 31}, hi{0, 0, 0};
        pixels = 0;
        for (int i = begin; i < end; ++i) {
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min<int>(lo[k], cells[size_t(i)].at[k]);
                hi[k] = std::max<int>(hi[k], cells[size_t(i)].at[k]);
            }
            pixels += cells[size_t(i)].count;
        }
        axis = 0;
        for (int k = 1; k < 3; ++k)
            if (hi[k] - lo[k] > hi[axis] - lo[axis])
                axis = k;
        extent = hi[axis] - lo[axis];
    }
};

std::vector<QRgb> medianCut(const QImage& rgb, int colors)
{
    // Maps a 15-bit cell key to the cell's position in `cells`; the value is -1 while the cell is
    // empty.
    std::vector<int> index(32 * 32 * 32, -1);
    std::vector<Cell> cells;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            // The key holds 5 bits each of red, green and blue; for example, (200, 100, 50) falls
            // in cell (25, 12, 6).
            const int key = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            int& i = index[size_t(key)];
            if (i < 0) {
                i = int(cells.size());
                cells.push_back({{uint8_t(r >> 3), uint8_t(g >> 3), uint8_t(b >> 3)}, 0, {0, 0, 0}});
            }
            Cell& c = cells[size_t(i)];
            ++c.count;
            c.sum[0] += uint32_t(r), c.sum[1] += uint32_t(g), c.sum[2] += uint32_t(b);
        }
    }
    // The fields are, in order, begin, end, pixels, axis and extent; measure fills the last three.
    std::vector<Box> boxes{{0, int(cells.size()), 0, 0, 0}};
    boxes[0].measure(cells);
    while (int(boxes.size()) < colors) {
        // Split the box that spreads the most pixels over the longest side.
        int pick = -1;
        uint64_t best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Cells in a box have distinct coordinates, so any box of two or more cells has extent
            // at least 1 and a nonzero weight. The loop ends once every box is a single cell, even
            // if there are fewer than `colors` boxes.
            const uint64_t weight = boxes[i].pixels * uint64_t(boxes[i].extent);
            if (boxes[i].end - boxes[i].begin > 1 && weight > best)
                best = weight, pick = int(i);
        }
        if (pick < 0)
            break;
        Box& box = boxes[size_t(pick)];
        const int axis = box.axis;
        const auto first = cells.begin() + box.begin, last = cells.begin() + box.end;
        // Ties on the axis are broken by the full coordinates, so the order, and with it the
        // palette, does not depend on how std::sort arranges equal keys.
        std::sort(first, last, [axis](const Cell& a, const Cell& b) {
            return a.at[size_t(axis)] != b.at[size_t(axis)] ? a.at[size_t(axis)] < b.at[size_t(axis)] : a.at < b.at;
        });
        // Cut where half the box's pixels lie on each side, leaving at least one cell per side.
        uint64_t seen = 0;
        // Example: counts 5, 1, 1, 1 (8 pixels) stop at the first cell, since 5 * 2 >= 8, so cut =
        // begin + 1. The loop never goes past end - 1, which keeps one cell for the upper box.
        int cut = box.begin + 1;
        for (int i = box.begin; i < box.end - 1; ++i) {
            seen += cells[size_t(i)].count;
            cut = i + 1;
            if (seen * 2 >= box.pixels)
                break;
        }
        Box upper{cut, box.end, 0, 0, 0};
        // box is a reference into boxes, so it is measured before push_back, which may reallocate.
        box.end = cut;
        box.measure(cells);
        upper.measure(cells);
        boxes.push_back(upper);
    }
    std::vector<QRgb> palette;
    for (const Box& box : boxes) {
        uint64_t sum[3] = {0, 0, 0};
        for (int i = box.begin; i < box.end; ++i)
            for (int k = 0; k < 3; ++k)
                sum[k] += cells[size_t(i)].sum[k];
        // The mean over all pixels of the box, rounded to nearest.
        auto mean = [&](int k) { return int((sum[k] + box.pixels / 2) / box.pixels); };
        palette.push_back(qRgb(mean(0), mean(1), mean(2)));
    }
    return palette;
}

} // namespace

QImage quantize(const QImage& image, int colors)
{
    // The palette never has fewer than 2 or more than 256 entries, so indexes fit Format_Indexed8
    // and the int16_t table.
    colors = std::clamp(colors, 2, 256);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const std::vector<QRgb> palette = medianCut(rgb, colors);
    const int w = rgb.width(), h = rgb.height();
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(QList<QRgb>(palette.begin(), palette.end()));

    // Nearest palette entry per 5-bit cell, found when a cell is first met.
    std::vector<int16_t> nearest(32 * 32 * 32, -1);
    auto lookup = [&](int r, int g, int b) {
        int16_t& n = nearest[size_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))];
        if (n < 0) {
            // Distances are measured from the cell centre, so every colour in a cell maps to the
            // same entry, whichever colour met the cell first.
            const int cr = (r & ~7) + 4, cg = (g & ~7) + 4, cb = (b & ~7) + 4;
            int best = 0, bestDistance = INT_MAX;
            for (size_t i = 0; i < palette.size(); ++i) {
                const int dr = qRed(palette[i]) - cr, dg = qGreen(palette[i]) - cg, db = qBlue(palette[i]) - cb;
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance)
                    bestDistance = d, best = int(i);
            }
            n = int16_t(best);
        }
        return int(n);
    };
    // Error diffusion with the errors of this row and the next, in sixteenths, one pixel of
    // margin on each side.
    std::vector<int> errors[2] = {std::vector<int>(size_t(w + 2) * 3, 0), std::vector<int>(size_t(w + 2) * 3, 0)};
    for (int y = 0; y < h; ++y) {
        std::vector<int>& here = errors[y & 1];
        std::vector<int>& below = errors[(y + 1) & 1];
        // The buffer for the next row is the one used two rows back, so it is cleared first.
        std::fill(below.begin(), below.end(), 0);
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int v[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            // here[(x + 1) * 3] holds pixel x's error past the one-entry margin. So e[3 + k] is
            // the right neighbour, and below at x, x + 1 and x + 2 is below-left, below and
            // below-right.
            int* e = &here[size_t(x + 1) * 3];
            for (int k = 0; k < 3; ++k)
                v[k] = std::clamp(v[k] + ((e[k] + 8) >> 4), 0, 255);
            const int i = lookup(v[0], v[1], v[2]);
            dst[x] = uchar(i);
            const int chosen[3] = {qRed(palette[size_t(i)]), qGreen(palette[size_t(i)]), qBlue(palette[size_t(i)])};
            for (int k = 0; k < 3; ++k) {
                // The weights 7, 3, 5 and 1 sum to 16; the error is taken from the clamped value.
                const int err = v[k] - chosen[k];
                e[3 + k] += err * 7;
                below[size_t(x) * 3 + size_t(k)] += err * 3;
                below[size_t(x + 1) * 3 + size_t(k)] += err * 5;
                below[size_t(x + 2) * 3 + size_t(k)] += err;
            }
        }
    }
    // The resolution of the input carries over to the indexed image.
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    return out;
}

QImage reduceDepth(const QImage& thumbnail, int bitsPerPixel)
{
    // These images skip quantizing.
    if (thumbnail.isNull() || bitsPerPixel < 1 || bitsPerPixel > 8 || thumbnail.hasAlphaChannel() ||
        thumbnail.format() == QImage::Format_Indexed8 || thumbnail.format() == QImage::Format_Grayscale8 ||
        thumbnail.depth() == 1)
        return convertToBitsPerPixel(thumbnail, bitsPerPixel);
    const QImage rgb = thumbnail.convertToFormat(QImage::Format_RGB32);
    // With at most 2^bits distinct colours, no colours need to be merged.
    if (!moreColoursThan(rgb, 1 << bitsPerPixel))
        return convertToBitsPerPixel(rgb, bitsPerPixel);
    // The palette made here is small enough that the conversion below keeps it exactly.
    return convertToBitsPerPixel(quantize(rgb, 1 << bitsPerPixel), bitsPerPixel);
}

} // namespace imaging::thumbs
