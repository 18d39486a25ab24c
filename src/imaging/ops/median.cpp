#include "imaging/ops/bandpool.h"
#include "imaging/ops/descriptors.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace imaging::ops {

namespace {

// Constant-time median (Perreault and Hebert): every column keeps a histogram of its n
// pixels, coarse (16 bins of 16 levels) and fine (256 levels); moving down a row changes two
// pixels per column. Along the row the window's coarse histogram is slid by adding one column
// and removing another; the fine histogram is kept only for the coarse bins the median visits
// and brought up to date lazily from where it was last used.
//
// The picture is worked in vertical stripes a few hundred pixels wide, each from top to
// bottom: the column histograms of a stripe stay in the core's cache, where those of a whole
// row would not.
class MedianStripe
{
public:
    MedianStripe(const QImage& src, QImage& out, int n, int channels, int bytes)
        : m_src(src)
        , m_out(out)
        , m_n(n)
        , m_channels(channels)
        , m_bytes(bytes)
    {}

    void run(int x0, int x1, const Context& ctx)
    {
        const int n = m_n, before = (n - 1) / 2, after = n / 2, h = m_src.height(), w = m_src.width();
        m_cols = x1 - x0 + n - 1; // padded column p stands for source column clamp(x0 + p - before)
        m_coarse.assign(size_t(m_cols) * 16 * size_t(m_channels), 0);
        m_fine.assign(size_t(m_cols) * 256 * size_t(m_channels), 0);
        std::vector<int> srcX(static_cast<size_t>(m_cols));
        for (int p = 0; p < m_cols; ++p)
            srcX[size_t(p)] = std::clamp(x0 + p - before, 0, w - 1) * m_bytes;
        auto rowAt = [&](int y) { return m_src.constScanLine(std::clamp(y, 0, h - 1)); };
        auto change = [&](const uint8_t* row, uint16_t delta) {
            for (int c = 0; c < m_channels; ++c) {
                uint16_t* coarse = coarseOf(c);
                uint16_t* fine = fineOf(c);
                for (int p = 0; p < m_cols; ++p) {
                    const int v = row[srcX[size_t(p)] + c];
                    coarse[p * 16 + (v >> 4)] += delta;
                    fine[p * 256 + v] += delta;
                }
            }
        };
        for (int y = -before; y <= after; ++y)
            change(rowAt(y), 1);
        const int rank = (n * n - 1) / 2; // lower median for an even count
        for (int y = 0; y < h; ++y) {
            if (ctx.cancelled())
                return;
            uint8_t* d = m_out.scanLine(y) + x0 * m_bytes;
            for (int c = 0; c < m_channels; ++c)
                medianRow(d + c, x1 - x0, coarseOf(c), fineOf(c), rank);
            if (y + 1 < h) {
                change(rowAt(y - before), uint16_t(-1));
                change(rowAt(y + after + 1), 1);
            }
        }
    }

private:
    uint16_t* coarseOf(int c) { return m_coarse.data() + size_t(c) * size_t(m_cols) * 16; }
    uint16_t* fineOf(int c) { return m_fine.data() + size_t(c) * size_t(m_cols) * 256; }

    void medianRow(uint8_t* d, int width, const uint16_t* coarse, const uint16_t* fine, int rank)
    {
        const int n = m_n;
        uint16_t hc[16] = {};
        uint16_t hf[16][16];
        int valid[16]; // fine bin k holds the window ending (exclusive) at column valid[k]
        std::fill(valid, valid + 16, 0);
        for (int p = 0; p < n; ++p)
            for (int k = 0; k < 16; ++k)
                hc[k] = uint16_t(hc[k] + coarse[p * 16 + k]);
        for (int x = 0; x < width; ++x) {
            if (x > 0) {
                const uint16_t* in = coarse + (x + n - 1) * 16;
                const uint16_t* out = coarse + (x - 1) * 16;
                for (int k = 0; k < 16; ++k)
                    hc[k] = uint16_t(hc[k] + in[k] - out[k]);
            }
            int k = 0, seen = 0;
            while (seen + hc[k] <= rank)
                seen += hc[k++];
            uint16_t* f = hf[k];
            const int end = x + n;
            if (valid[k] <= x) {
                std::memset(f, 0, sizeof hf[k]);
                for (int p = x; p < end; ++p) {
                    const uint16_t* col = fine + p * 256 + k * 16;
                    for (int j = 0; j < 16; ++j)
                        f[j] = uint16_t(f[j] + col[j]);
                }
            } else {
                for (int p = valid[k]; p < end; ++p) {
                    const uint16_t* in = fine + p * 256 + k * 16;
                    const uint16_t* out = fine + (p - n) * 256 + k * 16;
                    for (int j = 0; j < 16; ++j)
                        f[j] = uint16_t(f[j] + in[j] - out[j]);
                }
            }
            valid[k] = end;
            int j = 0;
            while (seen + f[j] <= rank)
                seen += f[j++];
            d[x * m_bytes] = uint8_t(k * 16 + j);
        }
    }

    const QImage& m_src;
    QImage& m_out;
    int m_n, m_channels, m_bytes;
    int m_cols = 0;
    std::vector<uint16_t> m_coarse, m_fine;
};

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
    const int stripe = std::clamp((w + 2 * threadCount(ctx) - 1) / (2 * threadCount(ctx)), 64, 512);
    const int stripes = (w + stripe - 1) / stripe;
    forEachBand(
        stripes, ctx,
        [&](int s0, int s1) {
            MedianStripe worker(src, out, params.size, channels, l.bytes);
            for (int s = s0; s < s1; ++s)
                worker.run(s * stripe, std::min(w, (s + 1) * stripe), ctx);
        },
        1);
    if (l.bytes == 4 && l.alpha < 0)
        forEachBand(h, ctx, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                uint8_t* d = out.scanLine(y);
                for (int x = 0; x < w; ++x)
                    d[x * 4 + 3] = 0xff;
            }
        });
    return out;
}

std::vector<Descriptor> medianDescriptors()
{
    using namespace declare;
    return {op("median", "Median", "effect", {pixels("size", "Neighbourhood size", 2, 100, 2, 5, 5)}, false,
               [](const QImage& im, const ParamValues& v, const Context& c) { return median(im, {num(v, 0)}, c); })};
}

} // namespace imaging::ops
