#pragma once

#include "imaging/effects/catalogue.h"
#include "imaging/effects/params.h"
#include "imaging/effects/sweepmap.h"

#include <QImage>
#include <QRegion>
#include <QSize>
#include <memory>
#include <vector>

namespace imaging::effects {

// One stretch of the way from the old picture to the new one: the transition into the fill, or
// one paint pass.
struct Phase
{
    const EffectEntry* effect = nullptr;
    Sweep sweep;
    bool transition = false;
    int pass = 0;                        // 1 to passes for paint passes
    double startMs = 0;                  // from the start of the effect
    double durationMs = 0;               // 0: the phase happens at once
    int steps = 1;                       // the phase's end is step `steps`
    double stepMs = 0;                   // how long a step lasts (0: at once)
    int length = 1;                      // the sweep's length in pixels
    std::shared_ptr<const SweepMap> map; // for sweep-map families
};

// Everything about an effect that does not depend on the two pictures: the phases with their
// timing, the sweep maps and the fill. Making it costs tens of milliseconds at full HD, so the
// slide show makes it on a worker, ahead of time; it can then be shared by any number of players.
class Prepared
{
public:
    static std::shared_ptr<const Prepared> make(const Params& params, QSize size);

    QSize size() const { return m_size; }
    const Params& params() const { return m_params; }
    const std::vector<Phase>& phases() const { return m_phases; }
    // The whole effect, in milliseconds; never below 1, so time 0 always shows the old picture.
    int durationMs() const { return m_durationMs; }
    bool hasTransition() const { return m_hasTransition; }
    const QImage& fill() const { return m_fill; }

private:
    QSize m_size;
    Params m_params;
    std::vector<Phase> m_phases;
    int m_durationMs = 1;
    bool m_hasTransition = false;
    QImage m_fill;
};

// Plays a prepared effect from one picture to the next. frameAt(ms) sets image() to the frame at
// `ms` from the start of the effect: time 0 (and before) is the old picture, durationMs() (and
// after) exactly the new one, and a frame depends on nothing but its time (random orders come from
// the seed). It returns the part of image() that differs from the frame of the previous call, so
// only that needs repainting.
class Player
{
public:
    // Both pictures are brought to the prepared size and to Format_RGB32.
    Player(std::shared_ptr<const Prepared> prepared, const QImage& from, const QImage& to);

    int durationMs() const { return m_prepared->durationMs(); }
    QRegion frameAt(int ms);
    const QImage& image() const { return m_canvas; }
    const Prepared& prepared() const { return *m_prepared; }

private:
    void enterPhase(int phase);
    QRegion advance(int k);
    void render(int k, const QRect& clip);
    void renderSweepMap(int k, int lo, int hi, QRegion* changed);
    QRect movingRect(int k) const;
    QRect zoomRect(int k) const;
    void renderKenBurns(int k, const QRect& clip);

    std::shared_ptr<const Prepared> m_prepared;
    QImage m_old, m_new, m_base;
    QImage m_from, m_to, m_canvas;
    int m_phase = -1;
    int m_k = 0;
};

} // namespace imaging::effects
