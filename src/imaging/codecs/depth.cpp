// Picture depths: what a QImage holds in file terms, and conversion between depths.
#include "imaging/codecs/codec.h"

#include <QColorSpace>
#include <QHash>

namespace imaging {

// An empty table counts as grey.
bool detail::isGreyPalette(const QList<QRgb>& table)
{
    for (QRgb c : table)
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            return false;
    return true;
}

namespace {

// The distinct colours of a picture, or an empty list when there are more than `limit`.
QList<QRgb> distinctColors(const QImage& rgb, int limit)
{
    QHash<QRgb, int> seen;
    QList<QRgb> colors;
    // Comparing with the previous pixel skips the hash lookup along runs of one colour. Colours
    // are listed in order of first appearance, and an empty list is returned as soon as colour
    // limit+1 turns up.
    QRgb last = 0;
    bool haveLast = false;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (haveLast && line[x] == last)
                continue;
            last = line[x];
            haveLast = true;
            if (!seen.contains(last)) {
                if (colors.size() == limit)
                    return {};
                seen.insert(last, int(colors.size()));
                colors.append(last);
            }
        }
    }
    return colors;
}

QImage toIndexed(const QImage& image, int maxColors)
{
    // Pictures already indexed within the limit, and mono pictures, keep their exact palette.
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() <= maxColors)
        return image;
    if ((image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) && maxColors >= 2)
        return image.convertToFormat(QImage::Format_Indexed8);
    // A 32-bit format lets every scan line be read as QRgb.
    QImage rgb = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QList<QRgb> colors = distinctColors(rgb, maxColors);
    if (colors.isEmpty()) {
        // Too many colours: let ImageMagick choose a palette (better than a fixed cube), then index exactly.
        const QImage reduced = detail::magickQuantize(rgb, maxColors);
        if (!reduced.isNull()) {
            rgb = reduced;
            // If the quantized picture still has too many colours, the Qt dither below is used.
            colors = distinctColors(rgb, maxColors);
        }
    }
    QImage out;
    if (!colors.isEmpty()) {
        // Exact path: each pixel gets the index of its colour in the list.
        out = QImage(rgb.size(), QImage::Format_Indexed8);
        out.setColorTable(colors);
        QHash<QRgb, int> index;
        for (int i = 0; i < colors.size(); ++i)
            index.insert(colors[i], i);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            uchar* dst = out.scanLine(y);
            for (int x = 0; x < rgb.width(); ++x)
                dst[x] = uchar(index.value(src[x]));
        }
    } else {
        out = rgb.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    }
    // The new image is built from a size and a format alone, so resolution and colour space are
    // copied from the source.
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    out.setColorSpace(image.colorSpace());
    return out;
}

QImage toMono(const QImage& image)
{
    if (image.format() == QImage::Format_Mono)
        return image;
    if (image.format() == QImage::Format_MonoLSB)
        return image.convertToFormat(QImage::Format_Mono);
    // Two colours or fewer keep their colours exactly; anything richer is dithered to black and white.
    const QImage indexed = toIndexed(image, 2);
    // The dithered Indexed8 fallback of toIndexed can hold more than two colours; that case goes
    // to Qt's mono dither of the original picture instead.
    if (indexed.format() == QImage::Format_Indexed8 && indexed.colorCount() <= 2) {
        QImage mono(indexed.size(), QImage::Format_Mono);
        QList<QRgb> table = indexed.colorTable();
        while (table.size() < 2)
            table.append(table.isEmpty() ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        mono.setColorTable(table);
        mono.fill(0);
        for (int y = 0; y < indexed.height(); ++y) {
            const uchar* src = indexed.constScanLine(y);
            uchar* dst = mono.scanLine(y);
            for (int x = 0; x < indexed.width(); ++x)
                if (src[x])
                    dst[x >> 3] |= uchar(0x80 >> (x & 7));
        }
        mono.setDotsPerMeterX(image.dotsPerMeterX());
        mono.setDotsPerMeterY(image.dotsPerMeterY());
        return mono;
    }
    return image.convertToFormat(QImage::Format_Mono, Qt::DiffuseDither);
}

} // namespace

// Indexed8 is judged by its table: 2 colours -> 1, 3..16 -> 4, 17 or more -> 8. RGB32 counts as 24
// because its fourth byte carries no data.
int bitsPerPixelOf(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Invalid:
        return 0;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
        return image.colorCount() <= 2 ? 1 : image.colorCount() <= 16 ? 4 : 8;
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        return 8;
    case QImage::Format_RGB16:
    case QImage::Format_RGB555:
    case QImage::Format_RGB444:
    case QImage::Format_Grayscale16:
        return 16;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGB666:
        return 24;
    default:
        return image.hasAlphaChannel() ? 32 : 24;
    }
}

// Depths 2..8 mean at most 2^bits colours (4 -> 16). Grayscale8 is kept as it is for 8. Any depth
// not listed (for example 12) returns the picture unchanged.
QImage convertToBitsPerPixel(const QImage& image, int bitsPerPixel)
{
    if (image.isNull() || bitsPerPixel == 0)
        return image;
    if (bitsPerPixel == 1)
        return toMono(image);
    if (bitsPerPixel >= 2 && bitsPerPixel <= 8) {
        if (bitsPerPixel == 8 && image.format() == QImage::Format_Grayscale8)
            return image;
        return toIndexed(image, 1 << bitsPerPixel);
    }
    if (bitsPerPixel == 16)
        return image.format() == QImage::Format_RGB555 ? image : image.convertToFormat(QImage::Format_RGB555);
    if (bitsPerPixel == 24)
        return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (bitsPerPixel == 32)
        return image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    return image;
}

} // namespace imaging
