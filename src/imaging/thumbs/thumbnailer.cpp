/*
 * Makes one file's thumbnail by trying, in turn, the shared cache, a camera's embedded picture
 * (JPEG names only) and a decode with a size hint. Anything not taken from the cache is fitted to
 * the cache flavour's size, converted to a 32-bit format and stored back. That picture is then
 * fitted to the requested size and reduced in depth, and the cache's PNG bytes are kept only if
 * that last step left the picture untouched.
 */
#include "imaging/thumbs/thumbnailer.h"

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/exif.h"
#include "imaging/thumbs/exifthumb.h"
#include "imaging/thumbs/thumbdepth.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace imaging::thumbs {

QImage fitInto(const QImage& image, int size)
{
    // A null image, or one already inside the square, comes back as a shared copy with the same
    // cacheKey; makeThumbnail relies on this to tell whether the cache's PNG still matches.
    if (image.isNull() || (image.width() <= size && image.height() <= size))
        return image;
    return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

namespace {

bool looksLikeJpeg(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toUpper();
    return ext == "JPG" || ext == "JPEG" || ext == "JPE" || ext == "JFIF";
}

// Cameras store 160 x 120 thumbnails, often letterboxed to 4:3 whatever the picture's shape;
// one is used only when it covers the wanted size and has the picture's proportions.
QImage embeddedThumbnail(const QString& path, int wanted)
{
    const EmbeddedThumbnail t = readEmbeddedThumbnail(path);
    if (t.jpeg.isEmpty())
        return {};
    QByteArray bytes = t.jpeg;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "jpeg");
    const QSize stored = reader.size();
    if (!stored.isValid() || qMax(stored.width(), stored.height()) < wanted)
        return {};
    FileInfo info;
    if (!getFileInfo(path, info) || info.width <= 0 || info.height <= 0)
        return {};
    // getFileInfo reports the upright size; the embedded picture is stored as the main one is.
    const bool swap = detail::orientationSwapsAxes(t.orientation);
    // Example: an upright 3000 x 4000 picture stored sideways gives 4000/3000 = 1.333, which
    // matches a 160 x 120 thumbnail exactly; a 3000 x 2000 picture (1.5) against a letterboxed 160
    // x 120 gives 1.333/1.5 = 0.889, off by 11%, and is rejected.
    const double pictureAspect = swap ? double(info.height) / info.width : double(info.width) / info.height;
    const double thumbAspect = double(stored.width()) / stored.height();
    if (qAbs(thumbAspect / pictureAspect - 1.0) > 0.02)
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return detail::applyOrientation(image, t.orientation);
}

} // namespace

ThumbResult makeThumbnail(const QString& path, const ThumbOptions& options, const ThumbnailCache& cache)
{
    ThumbResult result;
    const QFileInfo fi(path);
    if (!fi.isFile() || !fi.isReadable()) {
        result.error = "The file " + path + " cannot be read.";
        return result;
    }
    const qint64 mtime = fi.lastModified().toSecsSinceEpoch();

    CacheFlavour flavour = CacheFlavour::Normal;
    // When the requested size has a cache flavour, the thumbnail is made at that flavour's size
    // and shrunk afterwards, so the cache always holds flavour-sized pictures.
    const bool cached = options.useCache && flavourFor(options.size, &flavour);
    const int makeSize = cached ? flavourSize(flavour) : options.size;

    QImage image;
    if (cached) {
        image = cache.lookup(path, mtime, flavour, &result.cachedPng);
        if (!image.isNull()) {
            result.source = ThumbSource::Cache;
        } else if (cache.knownFailure(path, mtime, &result.error)) {
            if (result.error.isEmpty())
                result.error = "The file " + path + " cannot be read.";
            result.source = ThumbSource::KnownFailure;
            return result;
        }
    }
    int originalWidth = 0, originalHeight = 0;
    if (image.isNull() && options.useEmbedded && looksLikeJpeg(path)) {
        image = embeddedThumbnail(path, makeSize);
        if (!image.isNull())
            result.source = ThumbSource::Embedded;
    }
    if (image.isNull()) {
        LoadOptions load;
        load.scaleHint = QSize(makeSize, makeSize);
        image = loadImage(path, load, &result.error);
        if (image.isNull()) {
            // Failures are noted only on cached runs, so with useCache off each attempt decodes
            // again.
            if (cached)
                cache.storeFailure(path, mtime, fi.size(), result.error);
            return result;
        }
        result.source = ThumbSource::Decoded;
    }
    if (result.source != ThumbSource::Cache) {
        originalWidth = image.width();
        originalHeight = image.height();
        image = fitInto(image, makeSize);
        if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (cached) {
            FileInfo info;
            // The scale hint may have shrunk the loaded picture, so the cache records the size
            // getFileInfo reports for the file when it gives one, and the loaded picture's size
            // otherwise.
            if (getFileInfo(path, info)) {
                originalWidth = info.width;
                originalHeight = info.height;
            }
            cache.store(path, mtime, fi.size(), image, flavour, originalWidth, originalHeight);
        }
    }
    const QImage whole = image;
    image = fitInto(image, options.size);
    if (options.bitsPerPixel > 0)
        image = reduceDepth(image, options.bitsPerPixel);
    // The cache's file stands for the thumbnail only when nothing above changed its picture.
    if (image.cacheKey() != whole.cacheKey())
        result.cachedPng.clear();
    result.image = image;
    result.error.clear();
    return result;
}

} // namespace imaging::thumbs
