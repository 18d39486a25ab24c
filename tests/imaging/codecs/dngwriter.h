#pragma once

// Small camera RAW files for tests: DNG, the one RAW format an open library can write (libtiff).

#include <QImage>
#include <QString>

namespace codectest {

// Writes `picture` as the sensor data of a DNG with an RGGB colour filter (linear 16-bit values,
// colour matrix of linear sRGB, neutral white balance), Make "Lumora" and Model "Test Camera",
// and the given EXIF orientation. With a `preview`, the file's first directory holds it as a
// JPEG, as cameras store theirs, and the sensor data goes into a sub-directory.
bool writeDng(const QString& path, const QImage& picture, int orientation = 1, const QImage& preview = {});

} // namespace codectest
