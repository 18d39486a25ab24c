#include "imaging/ops/bandpool.h"
#include "imaging/ops/descriptors.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

// The vector helpers below are inlined where they are used; no vector crosses a call, so the
// warning that passing them would change the calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace imaging::ops {

namespace {

// Constant-time median (Perreault and Hebert): every column keeps a histogram of its n
// pixels, coarse (16 bins of 16 levels) and fine (256 levels); moving down a row changes two
// pixels per column. Along the row the window's coarse histogram is slid by adding one column
// and removing another; the fine histogram is kept only for the coarse bins the median visits
// and brought up to date lazily from where it was last used.
//
// A histogram of 16 bins is one vector: sliding is one addition and one subtraction, and a bin
// is found by a prefix sum and a comparison. The coarse bin seldom changes from one pixel to
// the next, so the last one is checked first behind a branch the processor learns; the fine
// bin changes all the time and is found without any branch. The channels of a pixel are
// worked side by side, so their independent chains overlap.
//
// The picture is worked in vertical stripes a few hundred pixels wide, each from top to
// bottom: the column histograms of a stripe stay in the core's cache, where those of a whole
// row would not.
typedef uint16_t Bins __attribute__((vector_size(32)));
typedef uint8_t ColumnBins __attribute__((vector_size(16)));

// A column holds n <= 255 pixels, so its counts fit a byte: half the memory, twice the
// columns in the cache. A window's need 16 bits.
__attribute__((always_inline)) inline Bins loadBins(const uint8_t* p)
{
    ColumnBins v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Bins);
}

// Lane i holds the sum of lanes 0..i: sums within each half of eight lanes (shifts that stay
// inside a 128-bit lane are single instructions), then the first half's total added to the second.
__attribute__((always_inline)) inline Bins prefixSum(Bins v)
{
    const Bins z = {};
    v += __builtin_shufflevector(z, v, 0, 16, 17, 18, 19, 20, 21, 22, 0, 24, 25, 26, 27, 28, 29, 30);
    v += __builtin_shufflevector(z, v, 0, 0, 16, 17, 18, 19, 20, 21, 0, 0, 24, 25, 26, 27, 28, 29);
    v += __builtin_shufflevector(z, v, 0, 0, 0, 0, 16, 17, 18, 19, 0, 0, 0, 0, 24, 25, 26, 27);
    return v + __builtin_shufflevector(z, v, 0, 0, 0, 0, 0, 0, 0, 0, 23, 23, 23, 23, 23, 23, 23, 23);
}

// The first lane of the rising `sums` above `rank` (the last lane is a histogram's total,
// above `rank` wherever this is asked): the number of lanes at or below it, counted with a
// multiplication that adds up bytes, not with a branch, which would be guessed wrong for
// every other pixel.
__attribute__((always_inline)) inline int firstAbove(Bins sums, uint16_t rank)
{
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    const Bytes atMost = __builtin_convertvector(sums <= rank, Bytes);
    uint64_t half[2];
    std::memcpy(half, &atMost, sizeof half);
    constexpr uint64_t ones = 0x0101010101010101ull;
    return int((((half[0] & ones) * ones) >> 56) + (((half[1] & ones) * ones) >> 56));
}

struct MedianJob
{
    const QImage& src;
    QImage& out;
    int n, bytes;
    bool opaque; // 32-bit without alpha: the fourth byte is written 0xff
};

// One stripe [x0, x1) of a median with C channels (the first C bytes of each pixel).
template <int C>
__attribute__((target_clones("avx2", "default"))) void medianStripe(const MedianJob& job, int x0, int x1,
                                                                    const Context& ctx)
{
    const int n = job.n, bytes = job.bytes, before = (n - 1) / 2, after = n / 2;
    const int h = job.src.height(), w = job.src.width();
    const int cols = x1 - x0 + n - 1; // padded column p stands for source column clamp(x0 + p - before)
    // Column p, channel c: coarse bins at (p * C + c) * 16, fine bins at (p * C + c) * 256.
    std::vector<uint8_t> coarse(size_t(cols) * C * 16, 0), fine(size_t(cols) * C * 256, 0);
    std::vector<int> srcX(static_cast<size_t>(cols));
    for (int p = 0; p < cols; ++p)
        srcX[size_t(p)] = std::clamp(x0 + p - before, 0, w - 1) * bytes;
    auto rowAt = [&](int y) { return job.src.constScanLine(std::clamp(y, 0, h - 1)); };
    for (int y = -before; y <= after; ++y) {
        const uint8_t* row = rowAt(y);
        for (int p = 0; p < cols; ++p)
            for (int c = 0; c < C; ++c) {
                const int v = row[srcX[size_t(p)] + c], at = p * C + c;
                ++coarse[size_t(at * 16 + (v >> 4))];
                ++fine[size_t(at * 256 + v)];
            }
    }
    const uint16_t rank = uint16_t((n * n - 1) / 2); // lower median for an even count
    const int width = x1 - x0;
    for (int y = 0; y < h; ++y) {
        if (ctx.cancelled())
            return;
        uint8_t* d = job.out.scanLine(y) + x0 * bytes;
        Bins window[C] = {};
        Bins part[C][16]; // fine bins of coarse bin k over the window
        int valid[C][16]; // part[c][k] holds the window ending (exclusive) at column valid[c][k]
        int last[C] = {}; // the coarse bin of the pixel before
        for (int c = 0; c < C; ++c) {
            std::fill(valid[c], valid[c] + 16, 0);
            for (int p = 0; p < n; ++p)
                window[c] += loadBins(&coarse[size_t((p * C + c) * 16)]);
        }
        for (int x = 0; x < width; ++x) {
            const int end = x + n;
#pragma GCC unroll 4
            for (int c = 0; c < C; ++c) {
                if (x > 0)
                    window[c] += loadBins(&coarse[size_t(((end - 1) * C + c) * 16)]) -
                                 loadBins(&coarse[size_t(((x - 1) * C + c) * 16)]);
                // The coarse bin seldom changes from one pixel to the next: the last one is
                // tried first, behind a branch the processor learns to guess, so the next
                // pixel need not wait for the search.
                const Bins below = prefixSum(window[c]);
                int k = last[c];
                if (!((k == 0 || below[k - 1] <= rank) && below[k] > rank))
                    k = last[c] = firstAbove(below, rank);
                const uint16_t seen = k > 0 ? below[k - 1] : 0;
                Bins& f = part[c][k];
                // Bins k of channel c, column after column.
                const uint8_t* bin = &fine[size_t(c * 256 + k * 16)];
                constexpr size_t step = C * 256;
                if (valid[c][k] <= x) {
                    f = Bins{};
                    for (int p = x; p < end; ++p)
                        f += loadBins(bin + size_t(p) * step);
                } else {
                    const uint8_t* in = bin + size_t(valid[c][k]) * step;
                    const uint8_t* out = in - size_t(n) * step;
                    for (int p = valid[c][k]; p < end; ++p, in += step, out += step)
                        f += loadBins(in) - loadBins(out);
                }
                valid[c][k] = end;
                const int j = firstAbove(prefixSum(f) + seen, rank);
                d[x * bytes + c] = uint8_t(k * 16 + j);
            }
            if (job.opaque)
                d[x * 4 + 3] = 0xff;
        }
        if (y + 1 < h) {
            const uint8_t* gone = rowAt(y - before);
            const uint8_t* come = rowAt(y + after + 1);
            for (int p = 0; p < cols; ++p)
                for (int c = 0; c < C; ++c) {
                    const int g = gone[srcX[size_t(p)] + c], v = come[srcX[size_t(p)] + c], at = p * C + c;
                    --coarse[size_t(at * 16 + (g >> 4))];
                    --fine[size_t(at * 256 + g)];
                    ++coarse[size_t(at * 16 + (v >> 4))];
                    ++fine[size_t(at * 256 + v)];
                }
        }
    }
}

// 3 x 3, every byte of a row (each channel of each pixel) its own lane: each column of three
// is sorted once and shared by the three windows that hold it; the median of nine is then the
// median of (largest of the three minima, median of the three middles, smallest of the three
// maxima).
__attribute__((target_clones("avx2", "default"))) void median3Rows(const QImage& src, QImage& out, int y0, int y1)
{
    const int w = src.width(), h = src.height(), bytes = src.depth() / 8, len = w * bytes;
    const size_t padded = size_t(len + 2 * bytes);
    std::vector<uint8_t> lo(padded), mid(padded), hi(padded);
    std::vector<uint8_t> row[3];
    for (auto& r : row)
        r.resize(padded);
    auto load = [&](int y, std::vector<uint8_t>& p) {
        const uint8_t* s = src.constScanLine(std::clamp(y, 0, h - 1));
        std::memcpy(p.data() + bytes, s, size_t(len));
        std::memcpy(p.data(), s, size_t(bytes));
        std::memcpy(p.data() + bytes + len, s + len - bytes, size_t(bytes));
    };
    for (int y = y0; y < y1; ++y) {
        for (int r = 0; r < 3; ++r)
            load(y - 1 + r, row[r]);
        const uint8_t *a = row[0].data(), *b = row[1].data(), *c = row[2].data();
        for (size_t i = 0; i < padded; ++i) {
            const uint8_t ab = std::min(a[i], b[i]), AB = std::max(a[i], b[i]);
            lo[i] = std::min(ab, c[i]);
            hi[i] = std::max(AB, c[i]);
            mid[i] = std::max(ab, std::min(AB, c[i]));
        }
        uint8_t* d = out.scanLine(y);
        const uint8_t *l0 = lo.data(), *m0 = mid.data(), *h0 = hi.data();
        for (int i = 0; i < len; ++i) {
            const uint8_t L = std::max(std::max(l0[i], l0[i + bytes]), l0[i + 2 * bytes]);
            const uint8_t H = std::min(std::min(h0[i], h0[i + bytes]), h0[i + 2 * bytes]);
            const uint8_t m1 = m0[i], m2 = m0[i + bytes], m3 = m0[i + 2 * bytes];
            const uint8_t mn = std::min(m1, m2), mx = std::max(m1, m2);
            const uint8_t M = std::max(mn, std::min(mx, m3));
            const uint8_t lm = std::min(L, M), LM = std::max(L, M);
            d[i] = std::max(lm, std::min(LM, H));
        }
    }
}

// Median of n x n (n = 4 or 5) by a selection network: Batcher's odd-even merge sort over
// n * n inputs (padded with 255s to a power of two), stripped of every exchange that cannot
// move the median and of every exchange that never swaps when each of the n columns arrives
// sorted (checked on all 0-1 inputs with sorted columns, which by the 0-1 principle covers
// every input). Wire c * n + r holds rank r of column c. Sorted columns are shared by the n
// windows that hold them. The exchanges are fixed at compile time so the wires stay in
// vector registers; every byte of a row is a lane.
using Exchange = std::pair<uint8_t, uint8_t>;
constexpr Exchange Select4[] = {{0, 4}, {1, 5},   {2, 6},   {3, 7},  {8, 12}, {9, 13}, {10, 14}, {11, 15}, {2, 4},
                                {3, 5}, {10, 12}, {11, 13}, {1, 2},  {3, 4},  {5, 6},  {9, 10},  {11, 12}, {13, 14},
                                {0, 8}, {1, 9},   {2, 10},  {3, 11}, {4, 12}, {5, 13}, {6, 14},  {7, 15},  {4, 8},
                                {5, 9}, {6, 10},  {7, 11},  {6, 8},  {7, 9},  {7, 8}};
constexpr Exchange Select5[] = {
    {4, 5},   {14, 15}, {5, 7},   {8, 10},  {9, 11},  {12, 14}, {5, 6},   {9, 10},  {13, 14}, {0, 4},   {1, 5},
    {2, 6},   {8, 12},  {10, 14}, {11, 15}, {16, 20}, {17, 21}, {18, 22}, {19, 23}, {2, 4},   {3, 5},   {10, 12},
    {11, 13}, {18, 20}, {19, 21}, {1, 2},   {3, 4},   {5, 6},   {9, 10},  {11, 12}, {13, 14}, {17, 18}, {19, 20},
    {21, 22}, {0, 8},   {1, 9},   {2, 10},  {3, 11},  {4, 12},  {5, 13},  {6, 14},  {7, 15},  {4, 8},   {5, 9},
    {6, 10},  {7, 11},  {20, 24}, {2, 4},   {3, 5},   {6, 8},   {7, 9},   {10, 12}, {11, 13}, {22, 24}, {1, 2},
    {3, 4},   {5, 6},   {7, 8},   {9, 10},  {11, 12}, {13, 14}, {21, 22}, {23, 24}, {0, 16},  {1, 17},  {2, 18},
    {3, 19},  {4, 20},  {5, 21},  {6, 22},  {7, 23},  {8, 24},  {8, 16},  {9, 17},  {10, 18}, {11, 19}, {12, 20},
    {13, 21}, {6, 10},  {7, 11},  {12, 16}, {13, 17}, {10, 12}, {11, 13}, {11, 12}};
constexpr Exchange Sort4[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
constexpr Exchange Sort5[] = {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3}, {0, 2}, {1, 4}, {1, 3}, {1, 2}};

typedef uint8_t Lanes16 __attribute__((vector_size(16)));
typedef uint8_t Lanes32 __attribute__((vector_size(32)));
typedef uint8_t Lanes64 __attribute__((vector_size(64)));

template <typename V> __attribute__((always_inline)) inline void exchange(V& a, V& b)
{
    const V lo = a < b ? a : b;
    b = a < b ? b : a;
    a = lo;
}

template <typename V, const Exchange* Net, size_t... I>
__attribute__((always_inline)) inline void runNetwork(V* v, std::index_sequence<I...>)
{
    (exchange(v[Net[I].first], v[Net[I].second]), ...);
}

template <typename V, int N>
__attribute__((always_inline)) inline void medianNetRows(const QImage& src, QImage& out, int y0, int y1)
{
    constexpr int before = (N - 1) / 2, after = N / 2, lanes = int(sizeof(V));
    const int w = src.width(), h = src.height(), bytes = src.depth() / 8, len = w * bytes;
    const size_t stride = size_t(len + (N - 1) * bytes + lanes); // room to read whole vectors
    std::vector<uint8_t> rows(static_cast<size_t>(N) * stride, 0), result(static_cast<size_t>(len + lanes));
    for (int y = y0; y < y1; ++y) {
        for (int r = 0; r < N; ++r) {
            const uint8_t* s = src.constScanLine(std::clamp(y - before + r, 0, h - 1));
            uint8_t* p = &rows[size_t(r) * stride];
            for (int k = 0; k < before; ++k)
                std::memcpy(p + k * bytes, s, size_t(bytes));
            std::memcpy(p + before * bytes, s, size_t(len));
            for (int k = 0; k < after; ++k)
                std::memcpy(p + (before + w + k) * bytes, s + len - bytes, size_t(bytes));
        }
        // Sort every column of N (each byte position down the rows).
        for (size_t i = 0; i + lanes <= stride; i += lanes) {
            V c[N];
            for (int r = 0; r < N; ++r)
                std::memcpy(&c[r], &rows[size_t(r) * stride + i], sizeof(V));
            if constexpr (N == 4)
                runNetwork<V, Sort4>(c, std::make_index_sequence<std::size(Sort4)>());
            else
                runNetwork<V, Sort5>(c, std::make_index_sequence<std::size(Sort5)>());
            for (int r = 0; r < N; ++r)
                std::memcpy(&rows[size_t(r) * stride + i], &c[r], sizeof(V));
        }
        for (int i = 0; i < len; i += lanes) {
            V v[N * N];
            for (int c = 0; c < N; ++c)
                for (int r = 0; r < N; ++r)
                    std::memcpy(&v[c * N + r], &rows[size_t(r) * stride + size_t(i + c * bytes)], sizeof(V));
            if constexpr (N == 4)
                runNetwork<V, Select4>(v, std::make_index_sequence<std::size(Select4)>());
            else
                runNetwork<V, Select5>(v, std::make_index_sequence<std::size(Select5)>());
            std::memcpy(&result[size_t(i)], &v[(N * N - 1) / 2], sizeof(V));
        }
        std::memcpy(out.scanLine(y), result.data(), size_t(len));
    }
}

template <int N>
__attribute__((target("avx512bw"))) void medianNetAvx512(const QImage& src, QImage& out, int y0, int y1)
{
    medianNetRows<Lanes64, N>(src, out, y0, y1);
}

template <int N> __attribute__((target("avx2"))) void medianNetAvx2(const QImage& src, QImage& out, int y0, int y1)
{
    medianNetRows<Lanes32, N>(src, out, y0, y1);
}

template <int N> void medianNetPlain(const QImage& src, QImage& out, int y0, int y1)
{
    medianNetRows<Lanes16, N>(src, out, y0, y1);
}

template <int N> void medianNet(const QImage& src, QImage& out, int y0, int y1)
{
    static const bool avx512 = __builtin_cpu_supports("avx512bw");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx512)
        medianNetAvx512<N>(src, out, y0, y1);
    else if (avx2)
        medianNetAvx2<N>(src, out, y0, y1);
    else
        medianNetPlain<N>(src, out, y0, y1);
}

} // namespace

QImage median(const QImage& image, const MedianParams& params, const Context& ctx)
{
    if (params.size < 2 || params.size > 255)
        throw BadParameter("median size must be 2..255");
    if (image.isNull())
        return image;
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    QImage out = newLike(src, src.width(), src.height());
    const int w = src.width(), h = src.height();
    if (params.size == 3) {
        forEachBand(h, ctx, [&](int y0, int y1) { median3Rows(src, out, y0, y1); });
        return out;
    }
    if (params.size == 4 || params.size == 5) {
        forEachBand(h, ctx, [&](int y0, int y1) {
            if (params.size == 4)
                medianNet<4>(src, out, y0, y1);
            else
                medianNet<5>(src, out, y0, y1);
        });
        return out;
    }
    const int channels = l.alpha >= 0 ? 4 : l.colours;
    const MedianJob job{src, out, params.size, l.bytes, l.bytes == 4 && l.alpha < 0};
    const int stripe = std::clamp((w + 2 * threadCount(ctx) - 1) / (2 * threadCount(ctx)), 64, 512);
    const int stripes = (w + stripe - 1) / stripe;
    forEachBand(
        stripes, ctx,
        [&](int s0, int s1) {
            for (int s = s0; s < s1; ++s) {
                const int x0 = s * stripe, x1 = std::min(w, x0 + stripe);
                if (channels == 1)
                    medianStripe<1>(job, x0, x1, ctx);
                else if (channels == 3)
                    medianStripe<3>(job, x0, x1, ctx);
                else
                    medianStripe<4>(job, x0, x1, ctx);
            }
        },
        1);
    return out;
}

std::vector<Descriptor> medianDescriptors()
{
    using namespace declare;
    return {op("median", "Median", "effect", {pixels("size", "Neighbourhood size", 2, 100, 2, 5, 5)}, false,
               [](const QImage& im, const ParamValues& v, const Context& c) { return median(im, {num(v, 0)}, c); })};
}

} // namespace imaging::ops
