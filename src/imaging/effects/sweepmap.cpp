/*
 * Builds, for each pixel of a frame, the sweep distance at which that pixel switches to the new
 * picture, together with the smallest and largest distance in each tile. sweepLength sets the
 * range of distances for each family and variant, and makeSweepMap fills the per-pixel values
 * inside that range, clamping each one to length - 1 so it fits a quint16. Families built from
 * cells first give each cell a rank, in spiral, serpentine, reading or seeded random order, and
 * spread the ranks evenly over the length. The tile bounds are computed last, from the finished
 * distances.
 */
#include "imaging/effects/sweepmap.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace imaging::effects {

namespace {

// Blinds divide the sweep axis into this many slats, and all of them open at the same time.
constexpr int kBlindSlats = 10;
// Checkerboard squares and block cells measure ceil(longest side / 8) pixels, so the longer side
// holds eight of them.
constexpr int kCheckerSquares = 8;
constexpr double kTwoPi = 6.283185307179586;

int ceilDiv(int a, int b)
{
    // Rounds up for positive operands: ceilDiv(10, 4) is 3.
    return (a + b - 1) / b;
}

// The order in which a spiral from the outside in visits a grid of cells.
std::vector<int> spiralOrder(int cols, int rows)
{
    std::vector<int> order(size_t(cols) * size_t(rows), 0);
    int left = 0, top = 0, right = cols - 1, bottom = rows - 1, n = 0;
    // For 3 by 3 cells, the top row gets 0 1 2, the right column going down gets 3 4, the bottom
    // row going left gets 5 6, the left column going up gets 7, and the centre gets 8.
    while (left <= right && top <= bottom) {
        for (int x = left; x <= right; ++x)
            order[size_t(top) * cols + x] = n++;
        for (int y = top + 1; y <= bottom; ++y)
            order[size_t(y) * cols + right] = n++;
        // These guards stop a single remaining row or column from being numbered twice.
        if (top < bottom)
            for (int x = right - 1; x >= left; --x)
                order[size_t(bottom) * cols + x] = n++;
        if (left < right)
            for (int y = bottom - 1; y > top; --y)
                order[size_t(y) * cols + left] = n++;
        ++left;
        ++top;
        --right;
        --bottom;
    }
    return order;
}

// A random rank for each of `count` items.
std::vector<int> randomRanks(int count, quint32 seed)
{
    std::vector<int> ranks(static_cast<size_t>(count));
    std::iota(ranks.begin(), ranks.end(), 0);
    std::mt19937 random(seed);
    // std::shuffle's use of the generator is the library's choice; this loop is the same everywhere.
    for (int i = count - 1; i > 0; --i) {
        // This is a Fisher-Yates shuffle from the end, and the modulo keeps the swap index in [0,
        // i].
        const int j = int(random() % quint32(i + 1));
        std::swap(ranks[size_t(i)], ranks[size_t(j)]);
    }
    return ranks;
}

} // namespace

bool usesSweepMap(Family family)
{
    switch (family) {
    case Family::Wipe:
    case Family::BarnDoors:
    case Family::Iris:
    case Family::Blinds:
    case Family::Blocks:
    case Family::Dissolve:
    case Family::Clock:
    case Family::Checkerboard:
        return true;
    default:
        return false;
    }
}

int sweepLength(const EffectEntry& effect, QSize size)
{
    const int w = std::max(1, size.width()), h = std::max(1, size.height());
    const bool vertical = effect.variant % 4 >= 2; // variants 2 and 3 of the four-way families
    int length = w;
    switch (effect.family) {
    case Family::Wipe:
        // Variants 0 to 3 run from one side. Variants 4 and up are diagonals, whose x + y
        // distances span w + h - 1 values.
        length = effect.variant < 2 ? w : effect.variant < 4 ? h : w + h - 1;
        break;
    case Family::Push:
    case Family::Slide:
        length = vertical ? h : w;
        break;
    case Family::BarnDoors:
        // Barn doors move out from the centre line, so the sweep covers half the width or height:
        // a width of 5 gives 3.
        length = ceilDiv(effect.variant < 2 ? w : h, 2);
        break;
    case Family::Iris: {
        const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
        // Reach is the distance from the centre to the farthest corner in the variant's metric: a
        // square stretched to the aspect ratio, Euclidean, or Manhattan. For 100 by 50 with
        // variant 0, cx is 49.5 and cy * w / h is 49, so the length is 50.
        const double reach = effect.variant < 2   ? std::max(cx, cy * w / h)
                             : effect.variant < 4 ? std::hypot(cx, cy)
                                                  : cx + cy;
        length = int(std::floor(reach)) + 1;
        break;
    }
    case Family::Blinds:
        length = effect.variant % 2 ? h : w;
        break;
    case Family::Blocks:
    case Family::Dissolve:
        length = std::max(w, h);
        break;
    case Family::Clock:
        length = w + h;
        break;
    case Family::Checkerboard:
        length = effect.variant == 1 ? h : w;
        break;
    case Family::Zoom:
        length = effect.variant == 0 ? ceilDiv(std::max(w, h), 2) : std::max(w, h);
        break;
    case Family::None:
    case Family::CrossFade:
    case Family::KenBurns:
        length = w;
        break;
    }
    // The clamp keeps every distance storable in a quint16 and makes the length at least one step.
    return std::clamp(length, 1, 65535);
}

std::shared_ptr<const SweepMap> makeSweepMap(const EffectEntry& effect, QSize size, int grain, quint32 seed)
{
    auto map = std::make_shared<SweepMap>();
    const int w = std::max(1, size.width()), h = std::max(1, size.height());
    map->size = QSize(w, h);
    map->length = sweepLength(effect, map->size);
    map->distance.assign(size_t(w) * size_t(h), 0);
    const int length = map->length;
    const int last = length - 1;
    const int v = effect.variant;
    const int cell = std::max(1, grain);
    // This clamp makes a distance that reaches the length, such as a full clock turn, land on the
    // last step.
    auto put = [&](int x, int y, double d) { map->distance[size_t(y) * w + x] = quint16(std::clamp(int(d), 0, last)); };
    // Cell orders (blocks, dissolve): a rank per cell, spread over the sweep's length.
    std::vector<int> ranks;
    // For a 100 by 60 frame, square is 13 pixels, which gives 8 by 5 blocks.
    const int square = ceilDiv(std::max(w, h), kCheckerSquares);
    // Blocks are large squares that turn whole, so their order shows; dissolve cells are grain sized.
    const int unit = effect.family == Family::Blocks ? square : cell;
    int cols = ceilDiv(w, unit), rows = ceilDiv(h, unit), count = 1;
    if (effect.family == Family::Blocks) {
        count = cols * rows;
        ranks.resize(size_t(count));
        if (v == 3) {
            ranks = spiralOrder(cols, rows);
        } else if (v == 1) {
            ranks = randomRanks(count, seed);
        } else {
            for (int cy = 0; cy < rows; ++cy)
                for (int cx = 0; cx < cols; ++cx)
                    ranks[size_t(cy) * cols + cx] = v == 2 ? cy * cols + (cy % 2 ? cols - 1 - cx : cx) : cy * cols + cx;
        }
    } else if (effect.family == Family::Dissolve) {
        // Dissolve variant 1 ranks whole rows, variant 2 ranks whole columns, and the other
        // variants rank every cell.
        count = v == 1 ? rows : v == 2 ? cols : cols * rows;
        ranks = randomRanks(count, seed);
    }
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const int slatW = ceilDiv(w, kBlindSlats), slatH = ceilDiv(h, kBlindSlats);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double d = 0;
            switch (effect.family) {
            case Family::Wipe: {
                const int rx = w - 1 - x, ry = h - 1 - y;
                const int values[] = {x, rx, y, ry, x + y, rx + ry, rx + y, x + ry};
                // The table covers eight directions: x counts from the left edge, rx from the
                // right, and the diagonals add two of them.
                d = values[std::clamp(v, 0, 7)];
                break;
            }
            case Family::BarnDoors: {
                const double off = v < 2 ? std::abs(x - cx) : std::abs(y - cy);
                // Odd variants invert the distance, so the edges turn first and the doors close
                // toward the centre.
                d = v % 2 ? last - off : off;
                break;
            }
            case Family::Iris: {
                const double dx = std::abs(x - cx), dy = std::abs(y - cy);
                // This uses the same metric as reach in sweepLength, so the farthest corner lands
                // near last; odd variants invert it so the iris closes inward.
                const double out = v < 2 ? std::max(dx, dy * w / h) : v < 4 ? std::hypot(dx, dy) : dx + dy;
                d = v % 2 ? last - out : out;
                break;
            }
            case Family::Blinds: {
                const int along = v % 2 ? (v == 3 ? h - 1 - y : y) : (v == 2 ? w - 1 - x : x);
                const int slat = v % 2 ? slatH : slatW;
                // The position within the slat is stretched over the whole length so every slat
                // fills at once. With w at 100 the slat is 10 pixels, and x at 37 gives 7 * 100 /
                // 10 = 70.
                d = double(along % slat) * length / slat;
                break;
            }
            case Family::Blocks:
            case Family::Dissolve: {
                const int index = effect.family == Family::Dissolve && v == 1   ? y / unit
                                  : effect.family == Family::Dissolve && v == 2 ? x / unit
                                                                                : (y / unit) * cols + x / unit;
                // Ranks map evenly onto steps: with 40 blocks and a length of 100, rank 5 gives
                // 12.5, which is stored as 12.
                d = double(ranks[size_t(index)]) * length / count;
                break;
            }
            case Family::Clock: {
                double angle = std::atan2(x - cx, cy - y); // 0 at twelve o'clock, clockwise
                // Variant 3 starts at three o'clock. After wrapping into [0, 2pi), variant 1 runs
                // anticlockwise, variant 2 opens both ways from twelve and meets at six, and the
                // other variants run clockwise.
                if (v == 3)
                    angle -= kTwoPi / 4;
                if (angle < 0)
                    angle += kTwoPi;
                if (angle >= kTwoPi)
                    angle -= kTwoPi;
                const double share = v == 1   ? (kTwoPi - angle) / kTwoPi
                                     : v == 2 ? std::min(angle, kTwoPi - angle) / (kTwoPi / 2)
                                              : angle / kTwoPi;
                d = share * length;
                break;
            }
            case Family::Checkerboard: {
                const int along = v == 1 ? y : x;
                // Squares of odd parity start one square later, so the pattern spans two squares.
                // With square at 13, length at 100 and y at 0, x at 5 gives 5 * 100 / 26 = 19, and
                // x at 18, one square on, gives 18 * 100 / 26 = 69.
                const int lag = ((x / square + y / square) % 2) * square;
                d = double(along % square + lag) * length / (2 * square);
                break;
            }
            default:
                d = 0;
            }
            put(x, y, d);
        }
    }
    map->tilesX = ceilDiv(w, SweepMap::kTile);
    map->tilesY = ceilDiv(h, SweepMap::kTile);
    // Each tile's bounds start at the extremes and narrow row by row, because a tile spans up to
    // 64 rows that are scanned separately.
    map->tileMin.assign(size_t(map->tilesX) * map->tilesY, 65535);
    map->tileMax.assign(size_t(map->tilesX) * map->tilesY, 0);
    for (int y = 0; y < h; ++y) {
        const quint16* row = map->row(y);
        const size_t tileRow = size_t(y / SweepMap::kTile) * map->tilesX;
        for (int tx = 0; tx < map->tilesX; ++tx) {
            // The last tile column can be narrower than kTile, hence the min with w.
            const int x0 = tx * SweepMap::kTile, x1 = std::min(w, x0 + SweepMap::kTile);
            const auto [lo, hi] = std::minmax_element(row + x0, row + x1);
            quint16& tmin = map->tileMin[tileRow + tx];
            quint16& tmax = map->tileMax[tileRow + tx];
            tmin = std::min(tmin, *lo);
            tmax = std::max(tmax, *hi);
        }
    }
    return map;
}

} // namespace imaging::effects
