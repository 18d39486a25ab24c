#include "imaging/ops/bandpool.h"
#include "imaging/ops/filters.h"
#include "imaging/ops/pixels.h"

#include <algorithm>
#include <cstring>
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

// Median of n x n (n = 4 or 5) by a selection network, built once per size: Batcher's
// odd-even merge sort over n * n inputs padded with 255s to a power of two, stripped of the
// exchanges that cannot move the median. The inputs are the n columns of the window, each
// sorted first; sorted columns are shared by the n windows that hold them, and an exchange
// that never swaps on sorted columns is dropped too (checked on every 0-1 input with sorted
// columns, which by the 0-1 principle covers every input).
struct SelectionNetwork
{
    int n = 0, wires = 0, target = 0;
    std::vector<std::pair<uint8_t, uint8_t>> columnSort; // sorts n values
    std::vector<std::pair<uint8_t, uint8_t>> select;     // wire c * n + r: column c, rank r

    explicit SelectionNetwork(int size)
        : n(size)
        , target((size * size - 1) / 2)
    {
        wires = 1;
        while (wires < n * n)
            wires *= 2;
        std::vector<std::pair<int, int>> all;
        for (int p = 1; p < wires; p *= 2)
            for (int k = p; k >= 1; k /= 2)
                for (int j = k % p; j + k < wires; j += 2 * k)
                    for (int i = 0; i < std::min(k, wires - j - k); ++i)
                        if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
                            all.emplace_back(i + j, i + j + k);
        // Every 0-1 input with sorted columns: column c holds zeros[c] zeros, then ones.
        int inputs = 1;
        for (int c = 0; c < n; ++c)
            inputs *= n + 1;
        const int words = (inputs + 63) / 64;
        std::vector<std::vector<uint64_t>> bits(size_t(wires), std::vector<uint64_t>(size_t(words), 0));
        for (int in = 0; in < inputs; ++in) {
            int code = in;
            for (int c = 0; c < n; ++c, code /= n + 1)
                for (int r = code % (n + 1); r < n; ++r)
                    bits[size_t(c * n + r)][size_t(in / 64)] |= uint64_t(1) << (in % 64);
            for (int w = n * n; w < wires; ++w)
                bits[size_t(w)][size_t(in / 64)] |= uint64_t(1) << (in % 64);
        }
        std::vector<std::pair<int, int>> swapping;
        for (auto [a, b] : all) {
            bool swaps = false;
            for (int i = 0; i < words && !swaps; ++i)
                swaps = (bits[size_t(a)][size_t(i)] & ~bits[size_t(b)][size_t(i)]) != 0;
            if (!swaps)
                continue;
            swapping.emplace_back(a, b);
            for (int i = 0; i < words; ++i) {
                const uint64_t lo = bits[size_t(a)][size_t(i)] & bits[size_t(b)][size_t(i)];
                bits[size_t(b)][size_t(i)] |= bits[size_t(a)][size_t(i)];
                bits[size_t(a)][size_t(i)] = lo;
            }
        }
        std::vector<bool> live(size_t(wires), false);
        live[size_t(target)] = true;
        for (auto it = swapping.rbegin(); it != swapping.rend(); ++it)
            if (live[size_t(it->first)] || live[size_t(it->second)]) {
                live[size_t(it->first)] = live[size_t(it->second)] = true;
                select.emplace_back(uint8_t(it->first), uint8_t(it->second));
            }
        std::reverse(select.begin(), select.end());
        if (n == 4)
            columnSort = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
        else
            columnSort = {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3}, {0, 2}, {1, 4}, {1, 3}, {1, 2}};
    }
};

const SelectionNetwork& networkFor(int n)
{
    static const SelectionNetwork four(4), five(5);
    return n == 4 ? four : five;
}

constexpr int Chunk = 64;

// Runs the exchanges on wires of Chunk bytes each, every byte its own lane.
__attribute__((target_clones("avx2", "default"))) void runNetwork(uint8_t* v, const std::pair<uint8_t, uint8_t>* list,
                                                                  size_t count)
{
    for (size_t e = 0; e < count; ++e) {
        uint8_t* a = v + size_t(list[e].first) * Chunk;
        uint8_t* b = v + size_t(list[e].second) * Chunk;
        for (int i = 0; i < Chunk; ++i) {
            const uint8_t lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
            a[i] = lo;
            b[i] = hi;
        }
    }
}

// Sorts the n padded rows lane by lane (each byte position is a column).
__attribute__((target_clones("avx2", "default"))) void
sortColumns(uint8_t* rows, size_t stride, const std::pair<uint8_t, uint8_t>* list, size_t count)
{
    for (size_t e = 0; e < count; ++e) {
        uint8_t* a = rows + size_t(list[e].first) * stride;
        uint8_t* b = rows + size_t(list[e].second) * stride;
        for (size_t i = 0; i < stride; ++i) {
            const uint8_t lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
            a[i] = lo;
            b[i] = hi;
        }
    }
}

void medianSmallRows(const QImage& src, QImage& out, const SelectionNetwork& net, int y0, int y1)
{
    const int n = net.n, before = (n - 1) / 2, after = n / 2;
    const int w = src.width(), h = src.height(), bytes = src.depth() / 8, len = w * bytes;
    const int padded = len + (n - 1) * bytes;
    // Row r of the window, padded with repeated edge pixels; sorted in place column by column.
    std::vector<uint8_t> rows(size_t(n) * size_t(padded));
    std::vector<uint8_t> v(size_t(net.wires) * Chunk, 255);
    for (int y = y0; y < y1; ++y) {
        for (int r = 0; r < n; ++r) {
            const uint8_t* s = src.constScanLine(std::clamp(y - before + r, 0, h - 1));
            uint8_t* p = &rows[size_t(r) * size_t(padded)];
            for (int k = 0; k < before; ++k)
                std::memcpy(p + k * bytes, s, size_t(bytes));
            std::memcpy(p + before * bytes, s, size_t(len));
            for (int k = 0; k < after; ++k)
                std::memcpy(p + (before + w + k) * bytes, s + len - bytes, size_t(bytes));
        }
        sortColumns(rows.data(), size_t(padded), net.columnSort.data(), net.columnSort.size());
        uint8_t* d = out.scanLine(y);
        for (int i0 = 0; i0 < len; i0 += Chunk) {
            const int m = std::min(Chunk, len - i0);
            for (int c = 0; c < n; ++c)
                for (int r = 0; r < n; ++r)
                    std::memcpy(&v[size_t(c * n + r) * Chunk], &rows[size_t(r) * size_t(padded)] + i0 + c * bytes,
                                size_t(m));
            runNetwork(v.data(), net.select.data(), net.select.size());
            std::memcpy(d + i0, &v[size_t(net.target) * Chunk], size_t(m));
        }
    }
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
        const SelectionNetwork& net = networkFor(params.size);
        forEachBand(h, ctx, [&](int y0, int y1) { medianSmallRows(src, out, net, y0, y1); });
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

} // namespace imaging::ops
