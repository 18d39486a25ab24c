#pragma once

#include "imaging/effects/catalogue.h"

#include <QSize>
#include <memory>
#include <vector>

namespace imaging::effects {

// Where an effect stands after sweeping some distance, for the effects that reveal pixels where
// they stand (wipes, doors, iris, blinds, blocks, dissolve, clock, checkerboard): each pixel holds
// the distance at which it turns, in pixels of the effect's sweep, so the frame after k steps shows
// the new picture where the value is below k * grain. Tiles keep their smallest and largest value,
// so a frame repaints only the tiles the edge passed.
struct SweepMap
{
    static constexpr int kTile = 64;

    QSize size;
    int length = 1;                // every value lies in [0, length)
    std::vector<quint16> distance; // row by row
    int tilesX = 0;
    int tilesY = 0;
    std::vector<quint16> tileMin; // tilesY rows of tilesX
    std::vector<quint16> tileMax;

    const quint16* row(int y) const { return distance.data() + size_t(y) * size_t(size.width()); }
};

// Whether the family reveals pixels where they stand (and so plays from a sweep map).
bool usesSweepMap(Family family);

// The map of a sweep-map effect at `size`; cells of `grain` pixels for dissolve, random
// orders drawn from `seed`. Pure: the same arguments give the same map.
std::shared_ptr<const SweepMap> makeSweepMap(const EffectEntry& effect, QSize size, int grain, quint32 seed);

// How far an effect sweeps at `size`, in pixels: the number of steps is this divided by the grain.
int sweepLength(const EffectEntry& effect, QSize size);

} // namespace imaging::effects
