#pragma once

#include "imaging/thumbs/thumbcache.h"

#include <QImage>
#include <QString>

namespace imaging::thumbs {

struct ThumbOptions
{
    int size = 128;          // longest side of the thumbnail in pixels
    int bitsPerPixel = 0;    // 0 keeps full colour; else as imaging::convertToBitsPerPixel
    bool useCache = true;    // read and write the shared cache (sizes up to 256)
    bool useEmbedded = true; // take a camera's EXIF thumbnail when it is large enough
};

// Where a thumbnail came from; KnownFailure: not tried, the cache notes that it failed before.
enum class ThumbSource { None, Cache, Embedded, Decoded, KnownFailure };

struct ThumbResult
{
    QImage image; // null on failure
    QString error;
    ThumbSource source = ThumbSource::None;
    QByteArray cachedPng; // the cache's PNG file when `image` is exactly its picture, else empty
};

// Makes the thumbnail of one file: from the cache when it is current, else from the camera's
// embedded thumbnail or a DCT-scaled decode, then stores it in the cache. A file that cannot
// be decoded is noted in the cache's failures and, until it changes, fails at once. Thread-safe.
ThumbResult makeThumbnail(const QString& path, const ThumbOptions& options, const ThumbnailCache& cache);

// Scales to fit in a square of `size`, keeping the aspect ratio; never enlarges.
QImage fitInto(const QImage& image, int size);

} // namespace imaging::thumbs
