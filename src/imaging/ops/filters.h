#pragma once

#include "imaging/ops/context.h"

#include <QImage>

namespace imaging::ops {

// Effects and filters. Neighbourhoods reach past the picture's edge by repeating the edge
// pixels. Results are in the picture's work format (see toWorkFormat): an indexed or 1-bit
// picture comes back as 8-bit grey when its palette is grey, else 32-bit, since these
// operations make colours the palette does not hold. Posterize alone maps a palette in place.
//
// A neighbourhood of size n covers n x n pixels: (n - 1) / 2 before the pixel and n / 2 after
// it on each axis, so even sizes lean to the right and down.

// levels 2..64 (the effect dialog's range): each channel keeps at most `levels` evenly spaced
// values, 0 and 255 among them.
struct PosterizeParams
{
    int levels = 2;
};
QImage posterize(const QImage& image, const PosterizeParams& params, const Context& ctx = {});

// size 2..64: square tiles of size x size from the top-left corner (smaller at the right and
// bottom edges), each filled with the mean of its pixels.
struct MosaicParams
{
    int size = 2;
};
QImage mosaic(const QImage& image, const MosaicParams& params, const Context& ctx = {});

// size 2..255: the mean of the n x n neighbourhood. Running sums make the cost per pixel the
// same for every size.
struct AverageParams
{
    int size = 2;
};
QImage average(const QImage& image, const AverageParams& params, const Context& ctx = {});

// size 2..100 (the effect dialog's range; up to 255 accepted): the per-channel median of the
// n x n neighbourhood (the lower median for an even count). Histograms kept per column and
// updated per row make the cost per pixel the same for every size.
struct MedianParams
{
    int size = 2;
};
QImage median(const QImage& image, const MedianParams& params, const Context& ctx = {});

// size 2..255: oil paint. Each pixel takes the mean colour of the most common intensity in its
// n x n neighbourhood, intensities (luma) counted in 32 levels. Sliding histograms make the
// cost per pixel the same for every size.
struct OilifyParams
{
    int size = 2;
};
QImage oilify(const QImage& image, const OilifyParams& params, const Context& ctx = {});

// amount -1000..1000 (0 changes nothing). Each channel moves away from (positive) or towards
// (negative) the mean of its 3 x 3 neighbourhood: positive amounts add amount / 250 times the
// difference (4 times at 1000); negative ones blend towards the mean, -1000 giving the mean.
struct SharpenParams
{
    int amount = 0;
};
QImage sharpen(const QImage& image, const SharpenParams& params, const Context& ctx = {});

// range 0..1000: uniform noise of up to range * 255 / 1000 either way. channel 1 red, 2 green,
// 3 blue (the effect dialog's codes) or 0 all three with the same value (grey noise). Grey
// pictures take the noise on their one channel whatever the channel. The same seed gives the
// same picture whatever the number of threads.
struct NoiseParams
{
    int range = 0;
    int channel = 1;
    quint32 seed = 1;
};
QImage addNoise(const QImage& image, const NoiseParams& params, const Context& ctx = {});

// direction 0..7 in compass order: 0 north, 1 north-east, 2 east, 3 south-east, 4 south,
// 5 south-west, 6 west, 7 north-west (the side the light comes from); depth 0..1000.
// Grey relief: 128 + (intensity towards the light - intensity away from it) * depth / 100,
// so depth 0 gives flat grey and 100 the plain emboss.
struct EmbossParams
{
    int direction = 0;
    int depth = 0;
};
QImage emboss(const QImage& image, const EmbossParams& params, const Context& ctx = {});

// The built-in 3 x 3 kernels by number. Directions follow the compass order of emboss.
//   0..7   emboss in that direction at depth 100 (grey relief around 128)
//   8..15  compass gradient north .. north-west (Sobel compass masks, north =
//          [1 2 1; 0 0 0; -1 -2 -1], each next direction the ring turned by one cell
//          clockwise); responds where the picture brightens towards that direction, 0 on
//          edges across it and where it darkens
//   16 Laplacian 1 [0 -1 0; -1 4 -1; 0 -1 0]    17 Laplacian 2 [-1 -1 -1; -1 8 -1; -1 -1 -1]
//   18 Laplacian 3 [1 -2 1; -2 4 -2; 1 -2 1]    19 Laplacian diagonal [-1 0 -1; 0 4 0; -1 0 -1]
//   20 Laplacian horizontal [0 0 0; -1 2 -1; 0 0 0]   21 Laplacian vertical [0 -1 0; 0 2 0; 0 -1 0]
//   22 Sobel horizontal [1 2 1; 0 0 0; -1 -2 -1] (horizontal edges)
//   23 Sobel vertical [1 0 -1; 2 0 -2; 1 0 -1] (vertical edges)
//   24 Prewitt horizontal [1 1 1; 0 0 0; -1 -1 -1]   25 Prewitt vertical [1 0 -1; 1 0 -1; 1 0 -1]
//   26 shift and difference diagonal (pixel minus its upper-left neighbour), 27 horizontal
//      (minus its left neighbour), 28 vertical (minus its upper neighbour)
//   29 line segment horizontal [-1 -1 -1; 2 2 2; -1 -1 -1], 30 vertical (transposed),
//   31 left-to-right diagonal [2 -1 -1; -1 2 -1; -1 -1 2], 32 right-to-left diagonal (mirrored)
// Laplacian, Sobel, Prewitt and shift-and-difference give the magnitude |sum| (edges of either
// polarity); gradients and line segments keep the sign, clamped at 0 (only their own direction
// or bright lines respond). Each colour channel is filtered on its own; flat areas give 0.
struct SpatialFilterParams
{
    int filter = 16;
};
QImage spatialFilter(const QImage& image, const SpatialFilterParams& params, const Context& ctx = {});

} // namespace imaging::ops
