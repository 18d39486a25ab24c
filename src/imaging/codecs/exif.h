#pragma once

#include <QByteArray>
#include <QImage>

namespace imaging::detail {

// The orientation tag (1..8) of an EXIF block as stored in a JPEG APP1 segment
// ("Exif\0\0" followed by a TIFF structure); 1 when absent or unreadable.
int exifOrientation(const QByteArray& app1);

// Turns a picture upright according to an EXIF orientation.
QImage applyOrientation(const QImage& image, int orientation);

// Whether the orientation swaps width and height (5..8).
inline bool orientationSwapsAxes(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

} // namespace imaging::detail
