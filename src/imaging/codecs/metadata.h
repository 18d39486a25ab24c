#pragma once

// What photos say about themselves: EXIF, XMP and IPTC read from any picture file that holds
// them, carried into files written from it, and the few facts a viewer shows.

#include "imaging/codecs/codecs.h"

#include <QDateTime>
#include <QSize>

namespace imaging {

// The file's EXIF, XMP and IPTC; empty when it has none, when its format holds none, or when the
// file cannot be read (the reason then goes to *error).
Metadata readMetadata(const QString& path, QString* error = nullptr);

// Writes the metadata of `from` into the picture file `to` (already written), where `to`'s format
// holds metadata: orientation 1, width and height tags of `to`'s picture, the EXIF thumbnail
// redrawn from it. False with a reason when `to` cannot take it; a format without metadata
// (BMP, PCX, ...) is not an error and is left as it is.
bool copyMetadata(const QString& from, const QString& to, QString* error = nullptr);

// When the photo was taken (EXIF DateTimeOriginal, else the file's EXIF or XMP date); invalid
// when the file does not say. With the time zone when the file gives its offset.
QDateTime captureTime(const QString& path);

// The facts a viewer shows of a photo; empty strings for what the file does not say.
struct PhotoDetails
{
    QDateTime taken;
    QString camera;       // "Canon EOS R5"
    QString lens;         // "RF24-105mm F4 L IS USM"
    QString exposure;     // "1/250 s, f/5.6, ISO 200, 35 mm"
    QString gps;          // "48.858370° N, 2.294481° E, 35 m"
    QString colorProfile; // the embedded profile's name ("Display P3"); empty without one
    QSize size;           // as shown (after orientation); invalid when the file cannot be read
};
PhotoDetails photoDetails(const QString& path);

// Label and value pairs of what the file says, in the order shown: "Date taken", "Camera",
// "Lens", "Exposure", "GPS", "Dimensions" (when `withDimensions`), "Color profile". Rows the
// file gives nothing for are left out.
QList<std::pair<QString, QString>> photoDetailRows(const PhotoDetails& details, bool withDimensions);

} // namespace imaging
