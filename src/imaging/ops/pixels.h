#pragma once

#include "imaging/ops/context.h"

#include <QImage>
#include <QtGlobal>
#include <cstdint>

namespace imaging::ops {

// The pixel layouts the kernels read and write directly: 8-bit grey, 24-bit RGB and the two
// 32-bit formats. Offsets are byte positions inside one pixel; alpha is -1 when absent.
struct Layout
{
    int bytes = 0;   // bytes per pixel: 1, 3 or 4
    int colours = 0; // colour channels: 1 (grey) or 3
    int red = 0, green = 0, blue = 0, alpha = -1;
};

bool isWorkFormat(QImage::Format format);
Layout layoutOf(QImage::Format format); // work formats only
bool isPaletted(const QImage& image);   // 1-bit and 8-bit indexed
bool isGreyPalette(const QList<QRgb>& table);
// True when every pixel has R = G = B (grey formats and grey palettes).
bool isGreyOnly(const QImage& image);

// The picture in a work format that holds every colour of it: an indexed or 1-bit picture
// becomes 8-bit grey when its palette is grey, else 32-bit; premultiplied and other formats
// become ARGB32 or RGB32. Work formats come back unchanged (shared, not copied).
QImage toWorkFormat(const QImage& image);

// A blank picture of the same format (and palette) as `like`.
QImage newLike(const QImage& like, int width, int height);

// Maps each colour channel through a 256-entry table. Indexed and 1-bit pictures have their
// palette mapped and keep their pixels and format; alpha is never touched.
QImage mapChannels(const QImage& image, const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                   const Context& ctx);

// Rec. 601 luma in 0..255, the intensity the colour operations measure.
inline int luma(int r, int g, int b)
{
    return (r * 77 + g * 150 + b * 29 + 128) >> 8;
}

inline uint8_t clampByte(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// A 1-bit picture as 8-bit indexed with the same palette (one byte per index), and back;
// lets index-preserving operations (flips, quarter turns, nearest resize) keep 1-bit pictures.
QImage unpackMono(const QImage& mono);
QImage packMono(const QImage& indexed, QImage::Format monoFormat);

// A colour as the picture's pixel bytes in a work format (grey formats take the luma).
void colourBytes(QRgb colour, const Layout& layout, uint8_t* out);

} // namespace imaging::ops
