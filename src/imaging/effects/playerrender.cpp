// The frames themselves: each family drawn from the phase's two pictures at step k, within a clip.
#include "imaging/effects/pixelmix.h"
#include "imaging/effects/player.h"
#include "imaging/ops/bandpool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace imaging::effects {

namespace {

// The first Ken Burns view is the picture's size divided by this, and the view widens to the whole
// picture.
constexpr double kKenBurnsZoom = 1.3;
// Fraction of the phase over which the old picture fades out.
constexpr double kKenBurnsFade = 0.2;
constexpr int kAll = 65536;

const ops::Context& pool()
{
    static const ops::Context context;
    return context;
}

// Only for the canvas, which frameAt() detaches before any band runs. Not scanLine(): even on a
// picture of its own, detach() writes a counter, which the bands would do at once.
quint32* line(QImage& image, int y)
{
    return reinterpret_cast<quint32*>(const_cast<uchar*>(std::as_const(image).constScanLine(y)));
}

const quint32* line(const QImage& image, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y));
}

// Copies source pixels [sx, sx + n) of `src` row to [dx, dx + n) of `dst` row, within [c0, c1).
void span(quint32* dst, const quint32* src, int dx, int sx, int n, int c0, int c1)
{
    // Clamps the destination span to the clip and moves the source start by the same amount: dx
    // 100, n 50, c0 120 copies 30 pixels from sx + 20 to column 120.
    const int a = std::max(dx, c0), b = std::min(dx + n, c1);
    if (b > a)
        std::memcpy(dst + a, src + sx + (a - dx), size_t(b - a) * 4);
}

void fillSpan(quint32* dst, int x0, int x1, quint32 colour, int c0, int c1)
{
    const int a = std::max(x0, c0), b = std::min(x1, c1);
    if (b > a)
        std::fill(dst + a, dst + b, colour);
}

} // namespace

// The strip the new picture and wand cover at step k: variant 1 at the right, 2 at the top, 3 at
// the bottom, others at the left; o grows by the grain per step up to the sweep length.
QRect Player::movingRect(int k) const
{
    const Phase& ph = m_prepared->phases()[size_t(m_phase)];
    const int w = m_canvas.width(), h = m_canvas.height();
    const int o = k >= ph.steps ? ph.length : std::min(ph.length, k * ph.sweep.grain);
    const int wand = k > 0 && k < ph.steps ? ph.sweep.wandSize : 0;
    switch (ph.effect->variant) {
    case 1:
        return QRect(w - o - wand, 0, o + wand, h).intersected(m_canvas.rect());
    case 2:
        return QRect(0, 0, w, o + wand).intersected(m_canvas.rect());
    case 3:
        return QRect(0, h - o - wand, w, o + wand).intersected(m_canvas.rect());
    default:
        return QRect(0, 0, o + wand, h).intersected(m_canvas.rect());
    }
}

QRect Player::zoomRect(int k) const
{
    const Phase& ph = m_prepared->phases()[size_t(m_phase)];
    // p is the fraction of steps done; variant 1 grows from the top left, 2 from the bottom right,
    // others from the centre.
    const double p = k >= ph.steps ? 1.0 : double(k) / ph.steps;
    const int w = m_canvas.width(), h = m_canvas.height();
    const int rw = int(std::lround(w * p)), rh = int(std::lround(h * p));
    switch (ph.effect->variant) {
    case 1:
        return QRect(0, 0, rw, rh);
    case 2:
        return QRect(w - rw, h - rh, rw, rh);
    default:
        return QRect((w - rw) / 2, (h - rh) / 2, rw, rh);
    }
}

void Player::renderSweepMap(int k, int lo, int hi, QRegion* changed)
{
    const Phase& ph = m_prepared->phases()[size_t(m_phase)];
    const SweepMap& map = *ph.map;
    const int edge = k >= ph.steps ? kAll : k * ph.sweep.grain;
    // The wand is a band of wandSize distances just past the edge, drawn only between the first
    // and the last step.
    const int wandEnd = edge + (k > 0 && k < ph.steps ? ph.sweep.wandSize : 0);
    const quint32 wand = ph.sweep.wandColor;
    std::vector<QRect> tiles;
    for (int ty = 0; ty < map.tilesY; ++ty)
        for (int tx = 0; tx < map.tilesX; ++tx) {
            const size_t t = size_t(ty) * map.tilesX + tx;
            // A tile is repainted when its range of distances overlaps [lo, hi).
            if (map.tileMax[t] >= lo && map.tileMin[t] < hi)
                tiles.push_back(QRect(tx * SweepMap::kTile, ty * SweepMap::kTile, SweepMap::kTile, SweepMap::kTile)
                                    .intersected(m_canvas.rect()));
        }
    if (tiles.empty())
        return;
    const QImage& from = m_from;
    const QImage& to = m_to;
    QImage& out = m_canvas;
    ops::forEachBand(
        int(tiles.size()), pool(),
        [&](int first, int last) {
            for (int i = first; i < last; ++i) {
                const QRect& r = tiles[size_t(i)];
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    const quint16* d = map.row(y);
                    const quint32* f = line(from, y);
                    const quint32* t = line(to, y);
                    quint32* o = line(out, y);
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const int v = d[x];
                        // Below the edge shows the new picture, then the wand, then the old: grain
                        // 10, step 3 and wand 2 give the new picture for 0 to 29 and the wand for
                        // 30 and 31.
                        o[x] = v < edge ? t[x] : v < wandEnd ? wand : f[x];
                    }
                }
            }
        },
        4);
    // The changed region is exactly the repainted tiles.
    if (changed)
        changed->setRects(tiles.data(), int(tiles.size()));
}

void Player::render(int k, const QRect& clipIn)
{
    const Phase& ph = m_prepared->phases()[size_t(m_phase)];
    const QRect clip = clipIn.intersected(m_canvas.rect());
    if (clip.isEmpty())
        return;
    const int w = m_canvas.width(), h = m_canvas.height();
    const int c0 = clip.left(), c1 = clip.right() + 1;
    // No wand at step 0 or at the end, so the first and last frames are the pictures alone.
    const bool moving = k > 0 && k < ph.steps;
    const int wand = moving ? ph.sweep.wandSize : 0;
    switch (ph.effect->family) {
    case Family::None:
        copyRect(k >= ph.steps ? m_to : m_from, m_canvas, clip);
        return;
    case Family::CrossFade:
        // Always the whole canvas, whatever the clip; with 4 steps, step 1 mixes at 64.
        mixImages(m_from, m_to, k >= ph.steps ? 256 : k * 256 / ph.steps, m_canvas);
        return;
    case Family::KenBurns:
        renderKenBurns(k, clip);
        return;
    case Family::Push:
    case Family::Slide: {
        const bool push = ph.effect->family == Family::Push;
        const int o = k >= ph.steps ? ph.length : std::min(ph.length, k * ph.sweep.grain);
        const int v = ph.effect->variant;
        // Read through const references: scanLine() on a shared picture would detach it, and
        // detaching one picture on several threads at once corrupts it.
        const QImage& from = m_from;
        const QImage& to = m_to;
        ops::forEachBand(clip.height(), pool(), [&](int first, int last) {
            for (int r = first; r < last; ++r) {
                const int y = clip.top() + r;
                quint32* out = line(m_canvas, y);
                switch (v) {
                case 0: // the new picture enters from the left
                    // The right o columns of the new picture enter at the left; the old picture is
                    // pushed right by o or stays put with its left part covered; the wand is drawn
                    // last, over the old picture next to the edge.
                    span(out, line(to, y), 0, w - o, o, c0, c1);
                    span(out, line(from, y), o, push ? 0 : o, w - o, c0, c1);
                    fillSpan(out, o, o + wand, ph.sweep.wandColor, c0, c1);
                    break;
                case 1: // from the right
                    // Mirror of the left case: the old picture is pushed left and the wand lies
                    // over it beside the entering edge.
                    span(out, line(from, y), 0, push ? o : 0, w - o, c0, c1);
                    span(out, line(to, y), w - o, 0, o, c0, c1);
                    fillSpan(out, w - o - wand, w - o, ph.sweep.wandColor, c0, c1);
                    break;
                case 2: // from the top
                    // Rows above o show the bottom o rows of the new picture, the next wand rows
                    // the wand colour, the rest the old picture moved down by o when pushing; each
                    // row is copied only within the clip.
                    if (y < o)
                        span(out, line(to, y - o + h), c0, c0, c1 - c0, c0, c1);
                    else if (y < o + wand)
                        fillSpan(out, c0, c1, ph.sweep.wandColor, c0, c1);
                    else
                        span(out, line(from, push ? y - o : y), c0, c0, c1 - c0, c0, c1);
                    break;
                default: // from the bottom
                    // Mirror of the top case: the new picture's top rows rise from the bottom.
                    if (y >= h - o)
                        span(out, line(to, y - (h - o)), c0, c0, c1 - c0, c0, c1);
                    else if (y >= h - o - wand)
                        fillSpan(out, c0, c1, ph.sweep.wandColor, c0, c1);
                    else
                        span(out, line(from, push ? y + o : y), c0, c0, c1 - c0, c0, c1);
                    break;
                }
            }
        });
        return;
    }
    case Family::Zoom: {
        const QRect r = zoomRect(k);
        // The old picture goes under the growing rectangle; at the last step the new picture is
        // copied unscaled so the end frame is exact.
        copyRect(m_from, m_canvas, clip);
        if (k >= ph.steps) {
            copyRect(m_to, m_canvas, clip);
            return;
        }
        drawScaled(m_to, QRectF(m_to.rect()), m_canvas, r, clip);
        if (wand > 0 && !r.isEmpty()) {
            // Four strips wand wide: top and bottom span the ring's full width and cover the
            // corners, left and right only the rectangle's height.
            const QRect ring = r.adjusted(-wand, -wand, wand, wand);
            const quint32 c = ph.sweep.wandColor;
            fillRect(m_canvas, QRect(ring.left(), ring.top(), ring.width(), wand).intersected(clip), c);
            fillRect(m_canvas, QRect(ring.left(), r.bottom() + 1, ring.width(), wand).intersected(clip), c);
            fillRect(m_canvas, QRect(ring.left(), r.top(), wand, r.height()).intersected(clip), c);
            fillRect(m_canvas, QRect(r.right() + 1, r.top(), wand, r.height()).intersected(clip), c);
        }
        return;
    }
    default:
        // lo 0 and hi past kAll plus the wand select every tile, so the whole canvas is redrawn.
        renderSweepMap(k, 0, kAll + wand + 1, nullptr);
        return;
    }
}

void Player::renderKenBurns(int k, const QRect& clip)
{
    const Phase& ph = m_prepared->phases()[size_t(m_phase)];
    // At the end the new picture is copied unscaled, so the last frame is exact.
    if (k >= ph.steps) {
        copyRect(m_to, m_canvas, clip);
        return;
    }
    const double t = double(k) / ph.steps;
    // Smoothstep easing, slow at both ends: t 0.25 gives 0.156, t 0.5 gives 0.5.
    const double e = t * t * (3 - 2 * t);
    const double w = m_canvas.width(), h = m_canvas.height();
    const double vw = w / kKenBurnsZoom, vh = h / kKenBurnsZoom;
    // Where the first view sits: centre, left, right, top left, bottom right.
    const double ax[] = {0.5, 0.0, 1.0, 0.0, 1.0};
    const double ay[] = {0.5, 0.5, 0.5, 0.0, 1.0};
    const int v = std::clamp(ph.effect->variant, 0, 4);
    const QRectF start((w - vw) * ax[v], (h - vh) * ay[v], vw, vh);
    // The view moves from the start rectangle to the whole picture as e goes from 0 to 1: at 1920
    // wide and variant 0 the start is about 1477 wide at x 221.5, and at e 0.5 it is at 110.8 and
    // 1698 wide.
    const QRectF view(start.x() * (1 - e), start.y() * (1 - e), vw + (w - vw) * e, vh + (h - vh) * e);
    drawScaled(m_to, view, m_canvas, m_canvas.rect(), clip);
    if (t < kKenBurnsFade) {
        // During the first fifth the old picture is mixed with the just-drawn view in place: t 0
        // gives the old picture alone, t 0.1 alpha 128, half of each.
        const int alpha = int(t / kKenBurnsFade * 256);
        mixImages(m_from, m_canvas, alpha, m_canvas);
    }
}

} // namespace imaging::effects
