/*
 * Loads one album picture for printing: it reads the file's sides, orientation and resolution,
 * works out the printed inches with the layout rules, decodes no finer than the print needs, and
 * returns a 32-bit image.
 */
#include "imaging/codecs/codecs.h"
#include "organizer/model/orprintjobs.h"
#include "organizer/model/orprintlayout.h"

namespace organizer {

AlbumPicture loadAlbumPicture(const QString& path)
{
    AlbumPicture picture;
    imaging::FileInfo info;
    if (!imaging::getFileInfo(path, info) || info.width <= 0 || info.height <= 0)
        return picture;
    // The sides come upright; the resolutions are the stored picture's and turn with it.
    const QSize pixels(info.width, info.height);
    double xDpi = info.xResolution, yDpi = info.yResolution;
    // Orientations 5 to 8 swap the stored resolutions, so each one matches the upright side it
    // measures.
    if (info.orientation >= 5 && info.orientation <= 8)
        std::swap(xDpi, yDpi);
    const QSizeF inches = orprint::printedSize(pixels, xDpi, yDpi);
    const QSize wanted = orprint::embeddedPixels(inches, pixels);
    imaging::LoadOptions options;
    // scaleHint is only a request. The decoded image is checked against wanted below.
    options.scaleHint = wanted;
    QImage image = imaging::loadImage(path, options);
    // A failed decode returns an unloaded picture that keeps the default 3 x 3 inches.
    if (image.isNull())
        return picture;
    if (image.width() > wanted.width() || image.height() > wanted.height())
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    picture.loaded = true;
    picture.inches = inches;
    picture.image = std::move(image);
    return picture;
}

} // namespace organizer
