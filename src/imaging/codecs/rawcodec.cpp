// Camera RAW through LibRaw: the sensor data developed with the camera's white balance into 8-bit
// sRGB and turned upright; or, for a caller that wants a small picture (thumbnails), the JPEG
// preview the camera embedded, when it is large enough. RAW files are read only.
#include "imaging/codecs/codec.h"
#include "imaging/codecs/exif.h"

#include <QColorSpace>
#include <libraw/libraw.h>
#include <memory>

namespace imaging::detail {

namespace {

struct ProcessedDeleter
{
    void operator()(libraw_processed_image_t* p) const { LibRaw::dcraw_clear_mem(p); }
};
using Processed = std::unique_ptr<libraw_processed_image_t, ProcessedDeleter>;

QString rawMessage(int code)
{
    return QString::fromLatin1(libraw_strerror(code));
}

// LibRaw's flip (0, 3, 5, 6) as an EXIF orientation.
int orientationOfFlip(int flip)
{
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

std::unique_ptr<LibRaw> openRaw(const Source& source, QString* error)
{
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    // LibRaw only reads the buffer; it takes it without const.
    const int rc = raw->open_buffer(const_cast<char*>(source.data.constData()), size_t(source.data.size()));
    if (rc != LIBRAW_SUCCESS) {
        setError(error, rc == LIBRAW_FILE_UNSUPPORTED
                            ? QStringLiteral("The file \"%1\" is not a camera RAW file this program can read.")
                                  .arg(source.path.section('/', -1))
                            : corruptText(source, rawMessage(rc)));
        return {};
    }
    return raw;
}

// The embedded preview when it is a JPEG at least `hint` in size (as shown upright).
QImage preview(LibRaw& raw, const Source& source, QSize hint)
{
    const libraw_thumbnail_t& t = raw.imgdata.thumbnail;
    const int orientation = orientationOfFlip(raw.imgdata.sizes.flip);
    QSize size(t.twidth, t.theight);
    if (orientationSwapsAxes(orientation))
        size.transpose();
    if (t.tformat != LIBRAW_THUMBNAIL_JPEG && t.tformat != LIBRAW_THUMBNAIL_UNKNOWN)
        return {};
    if (size.width() < hint.width() || size.height() < hint.height() || raw.unpack_thumb() != LIBRAW_SUCCESS ||
        t.tformat != LIBRAW_THUMBNAIL_JPEG || !t.thumb || t.tlength < 4)
        return {};
    Source jpeg;
    jpeg.path = source.path;
    jpeg.kind = Kind::Jpeg;
    jpeg.data = QByteArray(t.thumb, qsizetype(t.tlength));
    LoadOptions options;
    options.scaleHint = hint;
    options.applyOrientation = false; // the raw file's own orientation says how it stands
    QImage image = jpegLoad(jpeg, options, nullptr);
    if (image.isNull())
        return {};
    image = toSrgb(std::move(image));
    return applyOrientation(image, orientation);
}

} // namespace

bool rawInfo(const Source& source, FileInfo& info, QString* error)
{
    const auto raw = openRaw(source, error);
    if (!raw)
        return false;
    const libraw_image_sizes_t& s = raw->imgdata.sizes;
    const bool swap = orientationSwapsAxes(orientationOfFlip(s.flip));
    info.width = swap ? s.height : s.width;
    info.height = swap ? s.width : s.height;
    info.bitsPerPixel = 24;
    info.colorCount = qint64(1) << 24;
    if (info.width <= 0 || info.height <= 0)
        return setError(error, corruptText(source, QStringLiteral("no picture size")));
    return true;
}

QImage rawLoad(const Source& source, const LoadOptions& options, QString* error)
{
    if (options.page > 0) {
        setError(error, QStringLiteral("Page %1 does not exist: the file holds one picture.").arg(options.page + 1));
        return {};
    }
    const auto raw = openRaw(source, error);
    if (!raw)
        return {};
    if (options.scaleHint.isValid()) {
        QImage small = preview(*raw, source, options.scaleHint);
        if (!small.isNull())
            return small;
    }
    libraw_output_params_t& p = raw->imgdata.params;
    p.use_camera_wb = 1;
    p.output_color = 1; // sRGB
    p.output_bps = 8;
    const libraw_image_sizes_t& s = raw->imgdata.sizes;
    // Half size skips demosaicing: four times less work, and still enough for a small picture.
    if (options.scaleHint.isValid()) {
        const bool swap = orientationSwapsAxes(orientationOfFlip(s.flip));
        const QSize half = swap ? QSize(s.height / 2, s.width / 2) : QSize(s.width / 2, s.height / 2);
        p.half_size = half.width() >= options.scaleHint.width() && half.height() >= options.scaleHint.height();
    }
    if (!checkDimensions(s.width, s.height, error))
        return {};
    int rc = raw->unpack();
    if (rc == LIBRAW_SUCCESS)
        rc = raw->dcraw_process();
    Processed image;
    if (rc == LIBRAW_SUCCESS)
        image.reset(raw->dcraw_make_mem_image(&rc));
    if (rc != LIBRAW_SUCCESS || !image || image->type != LIBRAW_IMAGE_BITMAP || image->colors != 3 ||
        image->bits != 8) {
        setError(error, rc == LIBRAW_UNSUFFICIENT_MEMORY || rc == LIBRAW_MEMPOOL_OVERFLOW
                            ? QStringLiteral("The picture is too large for the memory of this computer.")
                            : corruptText(source, rc != LIBRAW_SUCCESS ? rawMessage(rc) : QString()));
        return {};
    }
    // dcraw_make_mem_image has already turned the picture upright.
    const QImage view(image->data, image->width, image->height, int(image->width) * 3, QImage::Format_RGB888);
    QImage out = view.convertToFormat(QImage::Format_RGB32);
    if (out.isNull()) {
        setError(
            error,
            QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.").arg(image->width).arg(image->height));
        return {};
    }
    out.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return out;
}

} // namespace imaging::detail
