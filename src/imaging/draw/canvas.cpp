#include "imaging/draw/canvas.h"

namespace imaging::draw {

namespace {

bool isGrey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// Whether a pixel of an indexed or alpha-only picture is not opaque. Only the palette entries
// in use count: converters often pad the palette with unused transparent entries.
bool hasTransparency(const QImage& picture)
{
    if (picture.format() == QImage::Format_Alpha8)
        return true;
    const QList<QRgb> table = picture.colorTable();
    bool anyTransparent = false;
    for (QRgb c : table)
        anyTransparent = anyTransparent || qAlpha(c) != 255;
    if (!anyTransparent)
        return false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int index = picture.pixelIndex(x, y);
            if (index >= table.size() || qAlpha(table[index]) != 255)
                return true;
        }
    return false;
}

} // namespace

void prepareCanvas(QImage& picture, std::initializer_list<QRgb> colours)
{
    if (picture.isNull())
        return;
    switch (picture.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
        picture.convertTo(hasTransparency(picture) ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        return;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        for (QRgb c : colours)
            if (!isGrey(c)) {
                picture.convertTo(QImage::Format_RGB32);
                return;
            }
        return;
    default:
        return;
    }
}

} // namespace imaging::draw
