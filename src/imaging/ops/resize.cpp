/*
 * Scales a picture to a new width and height, either by taking the nearest source pixel or by
 * smoothing. Smoothing takes one of two routes: a shrink by the same whole factor both ways
 * averages k x k blocks, and any other size runs a separable triangle filter. That filter works
 * first along each source row into a 16-bit buffer that keeps 8 fraction bits, then down the
 * columns of that buffer into the output. Filter weights come from makeTaps as 14-bit fixed point,
 * one table per axis. resize checks the size and picks the route, and resizeDescriptors declares
 * it as the "size" operation.
 */
#include "imaging/ops/bandpool.h"
#include "imaging/ops/descriptors.h"
#include "imaging/ops/geometry.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace imaging::ops {

namespace {

// Taps of one output position along one axis: `count` weights (summing to 1 << 14) from
// consecutive source positions starting at `first`, clamped at the edges.
struct Taps
{
    // Every output position of one axis has the same number of taps, so all weights sit in one
    // flat array, `count` per position.
    int count = 0;
    std::vector<int> first;   // per output position
    std::vector<int16_t> wts; // count per output position
};

Taps makeTaps(int from, int to)
{
    const double scale = double(from) / to;
    const double support = std::max(1.0, scale); // triangle radius in source pixels
    Taps t;
    // Enough taps to reach every source position closer than `support` to the centre, on both
    // sides.
    t.count = int(std::ceil(support)) * 2 + 1;
    t.first.resize(size_t(to));
    t.wts.assign(size_t(to) * size_t(t.count), 0);
    std::vector<double> w(size_t(t.count));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        // The leftmost position strictly inside the triangle; it can be negative or past the end,
        // and the callers clamp it.
        const int first = int(std::floor(centre - support)) + 1;
        double sum = 0;
        for (int k = 0; k < t.count; ++k) {
            const double d = std::fabs(first + k - centre) / support;
            w[size_t(k)] = d < 1.0 ? 1.0 - d : 0.0;
            sum += w[size_t(k)];
        }
        t.first[size_t(i)] = first;
        int total = 0;
        int16_t* dst = &t.wts[size_t(i) * size_t(t.count)];
        for (int k = 0; k < t.count; ++k) {
            // Each weight is rounded on its own, so the total can miss 16384 by a few units.
            dst[k] = int16_t(std::lround(w[size_t(k)] / sum * 16384.0));
            total += dst[k];
        }
        // Rounding leftovers go to the heaviest tap so flat areas stay exact.
        const auto heaviest = std::max_element(dst, dst + t.count) - dst;
        dst[heaviest] = int16_t(dst[heaviest] + (16384 - total));
    }
    return t;
}

// Taps past either border repeat the edge pixel.
inline int clampIndex(int i, int n)
{
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// Each output pixel takes the source pixel under its centre: column (2X + 1) * w / (2W), in 64-bit
// so the product cannot overflow, capped at w - 1. Example: w = 3 and W = 2 pick columns 0 and 2.
// Columns are computed once and rows inside each band. The pixel depth must be a whole number of
// bytes.
QImage nearest(const QImage& src, int W, int H, const Context& ctx)
{
    const int w = src.width(), h = src.height(), bytes = src.depth() / 8;
    QImage out = newLike(src, W, H);
    std::vector<int> xs(static_cast<size_t>(W));
    for (int X = 0; X < W; ++X)
        xs[size_t(X)] = std::min(w - 1, int((int64_t(X) * 2 + 1) * w / (int64_t(W) * 2)));
    forEachBand(H, ctx, [&](int y0, int y1) {
        for (int Y = y0; Y < y1; ++Y) {
            const int y = std::min(h - 1, int((int64_t(Y) * 2 + 1) * h / (int64_t(H) * 2)));
            const uint8_t* s = src.constScanLine(y);
            uint8_t* d = out.scanLine(Y);
            // A 4-byte pixel is copied as one word.
            if (bytes == 4) {
                for (int X = 0; X < W; ++X)
                    reinterpret_cast<uint32_t*>(d)[X] = reinterpret_cast<const uint32_t*>(s)[xs[size_t(X)]];
            } else {
                for (int X = 0; X < W; ++X)
                    std::memcpy(d + X * bytes, s + xs[size_t(X)] * bytes, size_t(bytes));
            }
        }
    });
    return out;
}

// Applies the x taps to source rows y0..y1 for B channels, with B fixed at compile time. The
// weights sum to 2^14, so shifting by 6 keeps 8 fraction bits: a full 255 becomes 255 << 8 =
// 65280, which fits uint16_t.
template <int B>
void horizontalRows(const QImage& src, const Taps& tx, const std::vector<int>& offsets, uint16_t* mid, size_t stride,
                    int y0, int y1)
{
    const int W = int(tx.first.size()), n = tx.count;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* s = src.constScanLine(y);
        uint16_t* m = mid + size_t(y) * stride;
        for (int X = 0; X < W; ++X) {
            const int16_t* wt = &tx.wts[size_t(X) * size_t(n)];
            const int* off = &offsets[size_t(X) * size_t(n)];
            int acc[B] = {};
            for (int k = 0; k < n; ++k)
                for (int c = 0; c < B; ++c)
                    acc[c] += s[off[k] + c] * wt[k];
            for (int c = 0; c < B; ++c)
                m[X * B + c] = uint16_t(std::clamp((acc[c] + 32) >> 6, 0, 255 << 8));
        }
    }
}

// Builds one output row from the mid rows first..first + n - 1, clamped to 0..h - 1, lane by lane.
// The largest sum, 65280 * 16384, stays below 2^31. Shifting by 22 drops the 8 fraction bits and
// the 14 weight bits, and adding 1 << 21 first rounds to nearest. target_clones builds an AVX2
// copy and a plain copy and picks one at run time.
__attribute__((target_clones("avx2", "default"))) void
verticalRow(const uint16_t* mid, size_t stride, int h, const int16_t* wt, int first, int n, int* acc, uint8_t* d)
{
    std::fill(acc, acc + stride, 0);
    for (int k = 0; k < n; ++k) {
        const int wk = wt[k];
        // Zero weights, such as trailing taps, skip a whole row read.
        if (!wk)
            continue;
        const uint16_t* m = mid + size_t(clampIndex(first + k, h)) * stride;
        for (size_t i = 0; i < stride; ++i)
            acc[i] += m[i] * wk;
    }
    for (size_t i = 0; i < stride; ++i)
        d[i] = clampByte((acc[i] + (1 << 21)) >> 22);
}

// Shrinking by a whole factor k both ways: every output pixel is the mean of its k x k
// block, which is what the triangle filter tends to for whole factors, at a fraction of the cost.
__attribute__((target_clones("avx2", "default"))) void blockRow(const QImage& src, int k, int Y, int bytes,
                                                                uint32_t* acc, uint8_t* d, int W)
{
    // The lanes cover the full source row, because its width is W * k.
    const int len = W * k * bytes;
    std::fill(acc, acc + len, 0);
    // Sums the k source rows that feed output row Y, lane by lane.
    for (int r = 0; r < k; ++r) {
        const uint8_t* s = src.constScanLine(Y * k + r);
        for (int i = 0; i < len; ++i)
            acc[i] += s[i];
    }
    if (k == 2) {
        // Halving, the common case: pairs of lanes, rounded.
        for (int X = 0; X < W; ++X)
            for (int c = 0; c < bytes; ++c)
                d[X * bytes + c] = uint8_t((acc[(2 * X) * bytes + c] + acc[(2 * X + 1) * bytes + c] + 2) >> 2);
        return;
    }
    // For other factors, sums k lanes and scales by 1 / (k * k); adding 0.5 rounds.
    const float inv = 1.0f / float(k * k);
    for (int X = 0; X < W; ++X)
        for (int c = 0; c < bytes; ++c) {
            uint32_t sum = 0;
            for (int q = 0; q < k; ++q)
                sum += acc[(X * k + q) * bytes + c];
            d[X * bytes + c] = uint8_t(float(sum) * inv + 0.5f);
        }
}

QImage resample(const QImage& src, int W, int H, const Context& ctx)
{
    // Only when both axes shrink by the same whole factor: 400 x 300 -> 200 x 150 uses k = 2,
    // while 400 x 300 -> 200 x 100 takes the filter.
    if (W < src.width() && src.width() % W == 0 && src.height() % H == 0 && src.width() / W == src.height() / H) {
        const int k = src.width() / W, bytes = layoutOf(src.format()).bytes;
        QImage out = newLike(src, W, H);
        forEachBand(H, ctx, [&](int y0, int y1) {
            // Each band has its own accumulator, so bands never share one.
            std::vector<uint32_t> acc(size_t(src.width()) * size_t(bytes));
            for (int Y = y0; Y < y1; ++Y)
                blockRow(src, k, Y, bytes, acc.data(), out.scanLine(Y), W);
        });
        return out;
    }
    const int w = src.width(), h = src.height(), bytes = layoutOf(src.format()).bytes;
    const Taps tx = makeTaps(w, W), ty = makeTaps(h, H);
    // Byte offsets of every tap, clamped at the edges, are computed once and shared by all rows.
    std::vector<int> offsets(tx.wts.size());
    for (int X = 0; X < W; ++X)
        for (int k = 0; k < tx.count; ++k)
            offsets[size_t(X * tx.count + k)] = clampIndex(tx.first[size_t(X)] + k, w) * bytes;
    // Horizontal pass into 16-bit rows (8 fraction bits kept), then the vertical pass.
    const size_t midStride = size_t(W) * size_t(bytes);
    // mid holds W columns for all h source rows, because each output row reads mid rows from
    // anywhere in the height.
    std::vector<uint16_t> mid(midStride * size_t(h));
    forEachBand(h, ctx, [&](int y0, int y1) {
        // Channel counts other than 1 and 3 use the 4-byte kernel.
        switch (bytes) {
        case 1:
            horizontalRows<1>(src, tx, offsets, mid.data(), midStride, y0, y1);
            break;
        case 3:
            horizontalRows<3>(src, tx, offsets, mid.data(), midStride, y0, y1);
            break;
        default:
            horizontalRows<4>(src, tx, offsets, mid.data(), midStride, y0, y1);
            break;
        }
    });
    QImage out = newLike(src, W, H);
    forEachBand(H, ctx, [&](int y0, int y1) {
        std::vector<int> acc(midStride);
        for (int Y = y0; Y < y1; ++Y)
            verticalRow(mid.data(), midStride, h, &ty.wts[size_t(Y) * size_t(ty.count)], ty.first[size_t(Y)], ty.count,
                        acc.data(), out.scanLine(Y));
    });
    return out;
}

} // namespace

QImage resize(const QImage& image, const SizeParams& params, const Context& ctx)
{
    // The size is checked before the null test, so a bad size throws even for a null picture.
    if (params.width < 1 || params.height < 1 || params.width > 65535 || params.height > 65535)
        throw BadParameter("new size must be 1..65535 pixels each way");
    if (image.isNull())
        return image;
    // Mono formats are unpacked, scaled and packed back into the same format; other whole-byte
    // depths are scaled as they are; the rest go through the work format.
    if (!params.resample) {
        if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
            return packMono(nearest(unpackMono(image), params.width, params.height, ctx), image.format());
        return nearest(image.depth() % 8 == 0 ? image : toWorkFormat(image), params.width, params.height, ctx);
    }
    // Smoothing always runs on the work format.
    return resample(toWorkFormat(image), params.width, params.height, ctx);
}

// Declares "size" with width, height and a resample switch that is on by default; the kernel reads
// the values in that order.
std::vector<Descriptor> resizeDescriptors()
{
    using namespace declare;
    return {
        op("size", "Resize Image", "geometry",
           {integer("width", "Width", 1, 65535, 1), integer("height", "Height", 1, 65535, 1),
            boolean("resample", "Resample (smooth edges)", true)},
           true,
           [](const QImage& im, const ParamValues& v, const Context& c) {
               return resize(im, {num(v, 0), num(v, 1), flag(v, 2)}, c);
           }),
    };
}

} // namespace imaging::ops
