/*
 * Turns Params into a Prepared: an optional transition phase and the paint passes, with step
 * counts and times fitted to the hold time, and sweep maps shared by phases of the same effect and
 * grain. A Player holds the two pictures fitted to that size; frameAt maps a time to a phase and
 * step, enterPhase sets the pair of pictures the phase blends, and on a phase change render
 * redraws the whole canvas, otherwise advance redraws only what moved since the step of the
 * previous call, which m_phase and m_k remember.
 */
#include "imaging/effects/player.h"

#include "imaging/effects/fill.h"
#include "imaging/effects/pixelmix.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace imaging::effects {

namespace {

constexpr int kMaxSide = 16384;
constexpr int kMaxPasses = 25;
constexpr int kMaxDelayMs = 10000;
// Beyond every stored distance: the whole picture has turned.
constexpr int kAll = 65536;

// Brings a sweep into range and makes its wand colour opaque; the grain is never below 1, so step
// counts never divide by zero.
Sweep usable(Sweep s)
{
    s.delayMs = std::clamp(s.delayMs, 0, kMaxDelayMs);
    s.grain = std::clamp(s.grain, 1, 65535);
    s.wandSize = std::clamp(s.wandSize, 0, 4096);
    s.wandColor |= 0xff000000u;
    return s;
}

QImage fitted(const QImage& image, QSize size)
{
    // A null picture becomes black; any other is scaled to the size without keeping its aspect
    // ratio, then converted.
    QImage out = image.isNull() ? QImage(size, QImage::Format_RGB32) : image;
    if (image.isNull())
        out.fill(Qt::black);
    if (out.size() != size)
        out = out.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (out.format() != QImage::Format_RGB32)
        out = out.convertToFormat(QImage::Format_RGB32);
    return out;
}

} // namespace

std::shared_ptr<const Prepared> Prepared::make(const Params& params, QSize size)
{
    auto p = std::shared_ptr<Prepared>(new Prepared);
    p->m_size = QSize(std::clamp(size.width(), 1, kMaxSide), std::clamp(size.height(), 1, kMaxSide));
    p->m_params = params;
    const EffectEntry* transition = &effectFor(params.transition.code);
    // Ken Burns moves the new picture; into a fill it is a cross-fade.
    if (transition->family == Family::KenBurns)
        transition = &effectFor(9000);
    p->m_hasTransition = transition->family != Family::None;
    if (p->m_hasTransition) {
        p->m_fill = makeFill(params, p->m_size);
        Phase t;
        t.effect = transition;
        t.sweep = usable(params.transition);
        t.transition = true;
        p->m_phases.push_back(t);
    }
    const EffectEntry* paint = &effectFor(params.paint.code);
    // No effect and Ken Burns always play once, whatever passes says.
    const bool single = paint->family == Family::None || paint->family == Family::KenBurns;
    const int passes = single ? 1 : std::clamp(params.passes, 1, kMaxPasses);
    for (int j = 1; j <= passes; ++j) {
        Phase ph;
        ph.effect = paint;
        ph.sweep = usable(params.paint);
        ph.pass = j;
        p->m_phases.push_back(ph);
    }

    // Natural timing: a step every delay advancing the grain; then everything but Ken Burns is
    // sped up to fit the hold time, and Ken Burns takes what is left of it.
    double fixed = 0;
    for (Phase& ph : p->m_phases) {
        ph.length = sweepLength(*ph.effect, p->m_size);
        if (ph.effect->family == Family::None) {
            ph.steps = 1;
            ph.stepMs = 0;
        } else {
            // Steps round up: a length of 1920 with grain 10 gives 192 steps, which at a delay of
            // 5 ms take 960 ms.
            ph.steps = (ph.length + ph.sweep.grain - 1) / ph.sweep.grain;
            ph.stepMs = ph.sweep.delayMs;
        }
        ph.durationMs = ph.steps * ph.stepMs;
        if (ph.effect->family != Family::KenBurns)
            fixed += ph.durationMs;
    }
    const double hold = std::max(0, params.holdMs);
    // The scale only ever shrinks: other phases totalling 2000 ms in a hold of 1000 play at 0.5;
    // with no hold, or a hold long enough, they keep their time.
    const double scale = hold > 0 && fixed > hold ? hold / fixed : 1.0;
    double start = 0;
    for (Phase& ph : p->m_phases) {
        if (ph.effect->family == Family::KenBurns) {
            // With a hold of 5000 and the others scaled to 960 ms, Ken Burns gets 4040 ms as 4040
            // steps of 1 ms; without a hold it keeps its natural duration.
            const double ms = hold > 0 ? std::max(0.0, hold - fixed * scale) : ph.durationMs;
            ph.steps = std::max(1, int(std::lround(ms)));
            ph.durationMs = ms;
            ph.stepMs = ms / ph.steps;
        } else {
            ph.stepMs *= scale;
            ph.durationMs *= scale;
        }
        ph.startMs = start;
        start += ph.durationMs;
    }
    p->m_durationMs = std::max(1, int(std::ceil(start)));

    // Passes of one effect share their map.
    std::map<std::pair<int, int>, std::shared_ptr<const SweepMap>> maps;
    for (Phase& ph : p->m_phases) {
        if (!usesSweepMap(ph.effect->family))
            continue;
        // Keyed by code and grain, since the map is built from both; the seed is the same for
        // every phase.
        auto& map = maps[{ph.effect->code, ph.sweep.grain}];
        if (!map)
            map = makeSweepMap(*ph.effect, p->m_size, ph.sweep.grain, params.seed);
        ph.map = map;
    }
    return p;
}

Player::Player(std::shared_ptr<const Prepared> prepared, const QImage& from, const QImage& to)
    : m_prepared(std::move(prepared))
{
    const QSize size = m_prepared->size();
    m_old = fitted(from, size);
    m_new = fitted(to, size);
    // Paint passes blend from m_base: the fill after a transition, otherwise the old picture.
    m_base = m_prepared->hasTransition() ? m_prepared->fill() : m_old;
    // Left unfilled: m_phase starts at -1, so the first frameAt always enters a phase and renders
    // the whole canvas.
    m_canvas = QImage(size, QImage::Format_RGB32);
}

QRegion Player::frameAt(int ms)
{
    const auto& phases = m_prepared->phases();
    int p = -1, k = 0;
    if (ms <= 0) {
        p = 0;
    } else {
        for (int i = 0; i < int(phases.size()); ++i) {
            const Phase& ph = phases[size_t(i)];
            // Phases of zero length are skipped; the first phase still running at ms is chosen,
            // and k is how many whole steps of it have passed, capped at its step count.
            if (ph.durationMs > 0 && ms < ph.startMs + ph.durationMs) {
                p = i;
                k = ph.stepMs > 0 ? std::min(ph.steps, int((ms - ph.startMs) / ph.stepMs)) : ph.steps;
                break;
            }
        }
        // Past the end: the last phase at its final step.
        if (p < 0) {
            p = int(phases.size()) - 1;
            k = phases.back().steps;
        }
    }
    m_canvas.scanLine(0); // detached here, never on the band threads
    if (p != m_phase) {
        enterPhase(p);
        m_k = k;
        render(k, m_canvas.rect());
        return QRegion(m_canvas.rect());
    }
    if (k == m_k)
        return {};
    QRegion changed = advance(k);
    m_k = k;
    return changed;
}

void Player::enterPhase(int p)
{
    const auto& phases = m_prepared->phases();
    const Phase& ph = phases[size_t(p)];
    if (ph.transition) {
        m_from = m_old;
        m_to = m_prepared->fill();
    } else {
        const int passes = int(phases.size()) - (m_prepared->hasTransition() ? 1 : 0);
        // Pass j blends the base toward the new picture at j / passes: with 4 passes, j 1 gives
        // alpha 64; 0 gives the base and passes the new picture unmixed.
        auto strength = [&](int j) -> QImage {
            if (j <= 0)
                return m_base;
            if (j >= passes)
                return m_new;
            QImage mixed(m_prepared->size(), QImage::Format_RGB32);
            mixImages(m_base, m_new, int(std::lround(j * 256.0 / passes)), mixed);
            return mixed;
        };
        // Pass j starts where pass j - 1 ended.
        const bool next = m_phase >= 0 && p == m_phase + 1 && !phases[size_t(m_phase)].transition;
        // Reusing the previous m_to saves mixing the same picture twice; after a jump or the
        // transition it is mixed afresh.
        m_from = next ? m_to : strength(ph.pass - 1);
        m_to = strength(ph.pass);
    }
    m_phase = p;
}

QRegion Player::advance(int k)
{
    const Phase& ph = m_prepared->phases()[size_t(m_phase)];
    switch (ph.effect->family) {
    case Family::Wipe:
    case Family::BarnDoors:
    case Family::Iris:
    case Family::Blinds:
    case Family::Blocks:
    case Family::Dissolve:
    case Family::Clock:
    case Family::Checkerboard: {
        // The distance the edge has reached at a step; the final step uses kAll, beyond every
        // stored distance.
        auto edge = [&](int step) { return step >= ph.steps ? kAll : step * ph.sweep.grain; };
        auto wand = [&](int step) { return step > 0 && step < ph.steps ? ph.sweep.wandSize : 0; };
        const int lo = std::min(edge(m_k), edge(k));
        // Only distances between the previous and the new edge, wands included, change, whichever
        // way time moved.
        const int hi = std::max(edge(m_k) + wand(m_k), edge(k) + wand(k));
        QRegion changed;
        renderSweepMap(k, lo, hi, &changed);
        return changed;
    }
    case Family::Slide: {
        // Push is not listed: it moves both pictures, so it falls to the whole-canvas redraw.
        const QRect dirty = movingRect(m_k).united(movingRect(k));
        render(k, dirty);
        return QRegion(dirty);
    }
    case Family::Zoom: {
        const int w = ph.sweep.wandSize;
        const QRect both = zoomRect(m_k).united(zoomRect(k));
        if (both.isEmpty())
            return {};
        // Grown by the wand width so the ring around both rectangles is redrawn too.
        const QRect dirty = both.adjusted(-w, -w, w, w).intersected(m_canvas.rect());
        render(k, dirty);
        return QRegion(dirty);
    }
    default:
        render(k, m_canvas.rect());
        return QRegion(m_canvas.rect());
    }
}

} // namespace imaging::effects
