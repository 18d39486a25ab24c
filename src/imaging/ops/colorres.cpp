/*
 * Reduces a picture to a given number of bits per pixel. Depths of 16, 24 and 32 go straight to
 * Qt's own format conversion. Depths of 1 to 8 choose a palette of up to 2^bits colours and then
 * map each pixel to an index. An optimized palette uses the picture's own colours when there are
 * few enough, and otherwise a median cut over a 5-bit histogram; fixed, grey and user palettes
 * come from the count or the parameters. toPalette maps pixels by exact lookup, through a cache of
 * nearest entries, or by error diffusion, and a 1-bit result is packed last.
 */
#include "imaging/ops/colorres.h"
#include "imaging/ops/descriptors.h"

#include "imaging/ops/bandpool.h"
#include "imaging/ops/pixels.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace imaging::ops {

namespace {

using Palette = ColorResParams::Palette;

// Up to `limit` distinct colours of the picture, or nothing when it has more.
std::optional<QList<QRgb>> fewColours(const QImage& src, const Layout& l, int limit)
{
    QHash<QRgb, bool> seen;
    QRgb last = 0x01000000u; // cannot be a pixel: alpha is forced below
    for (int y = 0; y < src.height(); ++y) {
        const uint8_t* s = src.constScanLine(y);
        for (int x = 0; x < src.width(); ++x, s += l.bytes) {
            const QRgb c = l.bytes == 1 ? qRgb(s[0], s[0], s[0]) : qRgb(s[l.red], s[l.green], s[l.blue]);
            // Skipping a pixel equal to the one before it saves hash work on flat runs of colour.
            if (c == last)
                continue;
            last = c;
            seen.insert(c, true);
            // The scan stops as soon as one colour beyond the limit appears, so a busy picture is
            // not read to the end.
            if (seen.size() > limit)
                return std::nullopt;
        }
    }
    QList<QRgb> out = seen.keys();
    // Sorting makes the palette order independent of hash order, so the same picture always gives
    // the same indices.
    std::sort(out.begin(), out.end());
    return out;
}

struct Box
{
    // These are inclusive bounds per channel (red, green, blue) in 5-bit histogram cells, and
    // count is the number of pixels inside them.
    int lo[3], hi[3];
    qint64 count = 0;
};

// Median cut over a 5-bit-per-channel histogram.
QList<QRgb> medianCut(const QImage& src, const Layout& l, int n, const Context& ctx)
{
    std::vector<uint32_t> hist(32768, 0);
    std::mutex mutex;
    // Each band fills its own histogram and adds it to the shared one under the lock, so no two
    // bands write the same counters at once.
    forEachBand(src.height(), ctx, [&](int y0, int y1) {
        std::vector<uint32_t> h(32768, 0);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.constScanLine(y);
            for (int x = 0; x < src.width(); ++x, s += l.bytes) {
                const int r = s[l.red] >> 3, g = s[l.green] >> 3, b = s[l.blue] >> 3;
                // The bin index is r << 10 | g << 5 | b, giving one bin per 5-bit triple and 32768
                // bins in all.
                ++h[size_t(r << 10 | g << 5 | b)];
            }
        }
        std::lock_guard lock(mutex);
        for (size_t i = 0; i < h.size(); ++i)
            hist[i] += h[i];
    });
    auto at = [&](int r, int g, int b) { return hist[size_t(r << 10 | g << 5 | b)]; };
    auto shrink = [&](Box& box) {
        // shrink tightens the box to its occupied cells and recounts its pixels. An empty box ends
        // up as the single cell 31, 31, 31 with a count of 0.
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        box.count = 0;
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b)
                    if (const uint32_t c = at(r, g, b)) {
                        const int v[3] = {r, g, b};
                        for (int k = 0; k < 3; ++k) {
                            lo[k] = std::min(lo[k], v[k]);
                            hi[k] = std::max(hi[k], v[k]);
                        }
                        box.count += c;
                    }
        for (int k = 0; k < 3; ++k) {
            box.lo[k] = lo[k];
            box.hi[k] = std::max(lo[k], hi[k]);
        }
    };
    std::vector<Box> boxes(1, Box{{0, 0, 0}, {31, 31, 31}, 0});
    shrink(boxes[0]);
    while (int(boxes.size()) < n) {
        // Split the box with the most pixels along its longest side, at the median.
        int best = -1;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const Box& b = boxes[size_t(i)];
            // A box of one cell cannot be split. Once every box is a single cell, the loop ends
            // with fewer than n boxes.
            const bool splittable = b.hi[0] > b.lo[0] || b.hi[1] > b.lo[1] || b.hi[2] > b.lo[2];
            if (splittable && (best < 0 || b.count > boxes[size_t(best)].count))
                best = i;
        }
        if (best < 0)
            break;
        Box box = boxes[size_t(best)];
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis])
                axis = k;
        std::vector<qint64> plane(32, 0);
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b)
                    plane[size_t(axis == 0 ? r : (axis == 1 ? g : b))] += at(r, g, b);
        qint64 acc = 0;
        int cut = box.lo[axis];
        // The cut stops before hi, so both halves keep at least one plane. With planes of 10, 30
        // and 60 pixels, half is never reached before the last plane, so the cut falls after the
        // second and the halves hold 40 and 60.
        for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
            acc += plane[size_t(v)];
            cut = v;
            if (acc * 2 >= box.count)
                break;
        }
        Box a = box, b = box;
        a.hi[axis] = cut;
        b.lo[axis] = cut + 1;
        shrink(a);
        shrink(b);
        boxes[size_t(best)] = a;
        boxes.push_back(b);
    }
    QList<QRgb> out;
    for (const Box& box : boxes) {
        double sum[3] = {0, 0, 0};
        qint64 total = 0;
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b)
                    if (const uint32_t c = at(r, g, b)) {
                        // Each cell counts as its centre, with cells 8 values wide: cell 3 covers
                        // 24 to 31 and counts as 28.
                        sum[0] += c * (r * 8 + 4.0);
                        sum[1] += c * (g * 8 + 4.0);
                        sum[2] += c * (b * 8 + 4.0);
                        total += c;
                    }
        // Boxes without pixels add no entry, so the palette can hold fewer than n colours.
        if (total)
            out.append(qRgb(int(sum[0] / total), int(sum[1] / total), int(sum[2] / total)));
    }
    return out;
}

QList<QRgb> fixedPalette(int n)
{
    QList<QRgb> out;
    // For n up to 4 the palette is a grey ramp: n at 4 gives 0, 85, 170 and 255.
    if (n <= 4) {
        for (int i = 0; i < n; ++i)
            out.append(qRgb(i * 255 / (n - 1), i * 255 / (n - 1), i * 255 / (n - 1)));
        return out;
    }
    // Levels per channel whose product is n: green gets the extra bit, then red.
    const int bits = int(std::log2(n));
    // An n of 256 has 8 bits, giving 8 reds, 8 greens and 4 blues. An n of 16 gives 2 reds, 4
    // greens and 2 blues.
    const int gb = (bits + 2) / 3, rb = (bits + 1) / 3, bb = bits / 3;
    const int R = 1 << rb, G = 1 << gb, B = 1 << bb;
    for (int r = 0; r < R; ++r)
        for (int g = 0; g < G; ++g)
            for (int b = 0; b < B; ++b)
                out.append(qRgb(r * 255 / (R - 1), g * 255 / (G - 1), B > 1 ? b * 255 / (B - 1) : 128));
    return out;
}

QList<QRgb> greyPalette(int n)
{
    QList<QRgb> out;
    // The greys are evenly spaced from black to white; colorRes always passes an n of at least 2,
    // so n - 1 is never zero.
    for (int i = 0; i < n; ++i)
        out.append(qRgb(i * 255 / (n - 1), i * 255 / (n - 1), i * 255 / (n - 1)));
    return out;
}

int nearest(const QList<QRgb>& pal, int r, int g, int b)
{
    int best = 0, bestD = INT_MAX;
    for (int i = 0; i < pal.size(); ++i) {
        const int dr = qRed(pal[i]) - r, dg = qGreen(pal[i]) - g, db = qBlue(pal[i]) - b;
        // This is a weighted squared distance in which green counts most and red least. On a tie
        // the earlier entry wins, and an empty palette gives 0.
        const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

QImage toPalette(const QImage& src, const Layout& l, const QList<QRgb>& pal, bool exact, bool dither,
                 const Context& ctx)
{
    const int w = src.width(), h = src.height();
    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable(pal);
    auto colourAt = [&](const uint8_t* s, int& r, int& g, int& b) {
        if (l.bytes == 1) {
            r = g = b = s[0];
        } else {
            r = s[l.red];
            g = s[l.green];
            b = s[l.blue];
        }
    };
    // The exact path relies on the palette holding every colour in the picture; a colour missing
    // from index would map to entry 0.
    if (exact) {
        QHash<QRgb, int> index;
        for (int i = 0; i < pal.size(); ++i)
            index.insert(pal[i], i);
        forEachBand(h, ctx, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const uint8_t* s = src.constScanLine(y);
                uint8_t* d = out.scanLine(y);
                int r, g, b;
                for (int x = 0; x < w; ++x, s += l.bytes) {
                    colourAt(s, r, g, b);
                    d[x] = uint8_t(index.value(qRgb(r, g, b)));
                }
            }
        });
        return out;
    }
    // Nearest entry per colour at 6 bits per channel, the cell's centre standing for it;
    // worked out only for the cells the picture uses (or, dithering, reaches).
    constexpr int Cells = 1 << 18;
    // The key is 18 bits, built from the top 6 bits of each channel. nearestFor decodes the key
    // and tests the cell's centre: red 37 falls in cell 9 and is matched as 38.
    auto key = [](int r, int g, int b) { return size_t((r >> 2) << 12 | (g >> 2) << 6 | (b >> 2)); };
    auto nearestFor = [&](size_t k) {
        return int16_t(nearest(pal, int(k >> 12) * 4 + 2, int((k >> 6) & 63) * 4 + 2, int(k & 63) * 4 + 2));
    };
    std::vector<int16_t> cache(Cells, -1);
    if (!dither) {
        // Atomic flags let bands mark cells at the same time; a single store of 1 from any band is
        // enough.
        std::vector<std::atomic<uint8_t>> used(Cells);
        forEachBand(h, ctx, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const uint8_t* s = src.constScanLine(y);
                int r, g, b;
                for (int x = 0; x < w; ++x, s += l.bytes) {
                    colourAt(s, r, g, b);
                    used[key(r, g, b)].store(1, std::memory_order_relaxed);
                }
            }
        });
        // The 64 red cell values are split into bands, with each red value owning 4096 keys, so
        // the nearest searches for marked cells run in parallel.
        forEachBand(
            64, ctx,
            [&](int r0, int r1) {
                for (size_t k = size_t(r0) << 12; k < size_t(r1) << 12; ++k)
                    if (used[k].load(std::memory_order_relaxed))
                        cache[k] = nearestFor(k);
            },
            1);
        forEachBand(h, ctx, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const uint8_t* s = src.constScanLine(y);
                uint8_t* d = out.scanLine(y);
                int r, g, b;
                for (int x = 0; x < w; ++x, s += l.bytes) {
                    colourAt(s, r, g, b);
                    d[x] = uint8_t(cache[key(r, g, b)]);
                }
            }
        });
        return out;
    }
    // Dithered colours drift outside the picture's own, so this cache is filled on demand rather
    // than from an earlier scan.
    auto lookup = [&](int r, int g, int b) {
        int16_t& i = cache[key(r, g, b)];
        if (i < 0)
            i = nearestFor(key(r, g, b));
        return i;
    };
    // Error diffusion runs in scan order, so it stays on one thread.
    std::vector<int> err(size_t(w + 2) * 3 * 2, 0);
    int* cur = err.data();
    int* next = err.data() + size_t(w + 2) * 3;
    for (int y = 0; y < h; ++y) {
        // Cancellation is checked every 64 rows because this loop runs outside forEachBand.
        if ((y & 63) == 0 && ctx.cancelled())
            throw Cancelled();
        std::fill(next, next + size_t(w + 2) * 3, 0);
        const uint8_t* s = src.constScanLine(y);
        uint8_t* d = out.scanLine(y);
        for (int x = 0; x < w; ++x, s += l.bytes) {
            int c[3];
            colourAt(s, c[0], c[1], c[2]);
            for (int k = 0; k < 3; ++k)
                c[k] = clampByte(c[k] + cur[(x + 1) * 3 + k] / 16);
            const int i = lookup(c[0], c[1], c[2]);
            d[x] = uint8_t(i);
            const int p[3] = {qRed(pal[i]), qGreen(pal[i]), qBlue(pal[i])};
            for (int k = 0; k < 3; ++k) {
                const int e = c[k] - p[k];
                // These are the Floyd-Steinberg weights out of 16: 7 to the right, 3 below left, 5
                // below and 1 below right.
                cur[(x + 2) * 3 + k] += e * 7;
                next[x * 3 + k] += e * 3;
                next[(x + 1) * 3 + k] += e * 5;
                next[(x + 2) * 3 + k] += e;
            }
        }
        // The filled next row becomes the current one; the old row is cleared at the top of the
        // next pass.
        std::swap(cur, next);
    }
    return out;
}

} // namespace

QImage colorRes(const QImage& image, const ColorResParams& params, const Context& ctx)
{
    const int bits = params.bits;
    if (!((bits >= 1 && bits <= 8) || bits == 16 || bits == 24 || bits == 32))
        throw BadParameter("bits per pixel must be 1..8, 16, 24 or 32");
    if (image.isNull())
        return image;
    if (ctx.cancelled())
        throw Cancelled();
    // Depths of 16, 24 and 32 need no palette and use Qt's conversion directly, with dithering
    // offered only at 16 bits.
    if (bits == 16)
        return image.convertToFormat(QImage::Format_RGB16, params.dither ? Qt::DiffuseDither : Qt::ThresholdDither);
    if (bits == 24)
        return image.convertToFormat(QImage::Format_RGB888);
    if (bits == 32)
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);

    // For example, 4 bits gives 16 palette entries.
    const int n = 1 << bits;
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    QList<QRgb> pal;
    bool exact = false;
    switch (params.palette) {
    case Palette::Optimized:
        // When the picture has no more than n distinct colours, those colours become the palette
        // and map exactly, without dithering.
        if (auto few = fewColours(src, l, n)) {
            pal = *few;
            exact = true;
        } else {
            pal = medianCut(src, l, n, ctx);
        }
        break;
    case Palette::Fixed:
        pal = fixedPalette(n);
        break;
    case Palette::Grey:
        pal = greyPalette(n);
        break;
    case Palette::User:
        if (params.colours.isEmpty())
            throw BadParameter("a user palette needs at least one colour");
        // A user palette longer than n is cut to its first n entries, and every entry's alpha is
        // forced opaque.
        pal = params.colours.mid(0, n);
        for (QRgb& c : pal)
            c |= 0xff000000u;
        break;
    }
    // A fallback black entry keeps the colour table from being empty.
    if (pal.isEmpty())
        pal.append(qRgb(0, 0, 0));
    QImage out = toPalette(src, l, pal, exact, params.dither && !exact, ctx);
    if (bits == 1) {
        // A 1-bit picture needs two entries; a one-colour palette gets a spare.
        if (pal.size() < 2) {
            // The spare entry is white unless the single entry is already black.
            pal.append(pal[0] == qRgb(0, 0, 0) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            out.setColorTable(pal);
        }
        return packMono(out, QImage::Format_Mono);
    }
    return out;
}

std::vector<Descriptor> colorResDescriptors()
{
    using namespace declare;
    return {
        op("colorres", "Colour Resolution", "colour",
           {integer("bits", "Bits per pixel (1-8, 16, 24, 32)", 1, 32, 8),
            choice("palette", "Palette", 0, {"optimized", "fixed", "grey", "user"}, 0),
            boolean("dither", "Dither", false),
            {"colours", "User palette", ParamType::ColourList, 0, 256, QVariant::fromValue(QList<uint>()), {}}},
           false,
           [](const QImage& im, const ParamValues& v, const Context& c) {
               ColorResParams p;
               // The parameter indices follow the declaration order above: bits, palette, dither
               // and colours.
               p.bits = num(v, 0);
               p.palette = ColorResParams::Palette(num(v, 1));
               p.dither = flag(v, 2);
               for (uint colour : v[3].value<QList<uint>>())
                   p.colours.append(QRgb(colour));
               return colorRes(im, p, c);
           }),
    };
}

} // namespace imaging::ops
