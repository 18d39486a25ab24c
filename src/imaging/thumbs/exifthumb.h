#pragma once

#include <QByteArray>
#include <QString>

namespace imaging::thumbs {

// The JPEG thumbnail a camera stores in the EXIF block of a JPEG (IFD1), as its encoded
// bytes, with the picture's EXIF orientation; empty when the file has none.
struct EmbeddedThumbnail
{
    QByteArray jpeg;
    int orientation = 1;
};
EmbeddedThumbnail readEmbeddedThumbnail(const QString& path);

// The same from the bytes of an EXIF APP1 segment body ("Exif\0\0" + TIFF structure).
EmbeddedThumbnail embeddedThumbnailFromApp1(const QByteArray& app1);

} // namespace imaging::thumbs
