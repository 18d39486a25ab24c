// PNG through libpng for the common case (8-bit RGB and RGBA, not interlaced): decoded straight
// into 32-bit rows and encoded with one cheap filter and a fast deflate level; and PNG to BMP
// row by row, without a picture in memory. Qt's plugin, which
// converts row by row and tries every filter, takes several times longer on a photo. Everything
// else (palettes, grey, 16 bits, interlacing, gamma without a profile) goes to Qt's plugin.
#include "imaging/codecs/codec.h"

#include <QColorSpace>
#include <QSaveFile>
#include <csetjmp>
#include <png.h>

namespace imaging::detail {

namespace {

struct ReadState
{
    const QByteArray* data = nullptr;
    qsizetype pos = 0;
    jmp_buf jump;
    char message[200] = {};
};

void onPngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    qstrncpy(state->message, message, sizeof state->message);
    longjmp(state->jump, 1);
}

void onPngWarning(png_structp, png_const_charp)
{}

void readFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (qsizetype(length) > state->data->size() - state->pos)
        png_error(png, "the data ends early");
    memcpy(out, state->data->constData() + state->pos, length);
    state->pos += qsizetype(length);
}

struct Decode
{
    ReadState state;
    QImage* image = nullptr;
    bool useQt = false;
    QString error;
};

// Everything C++ that must survive a longjmp lives in `d`.
bool runDecode(Decode* d)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d->state, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        d->error = QStringLiteral("not enough memory");
        return false;
    }
    if (setjmp(d->state.jump)) {
        d->error = QString::fromLatin1(d->state.message);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &d->state, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info), colourType = png_get_color_type(png, info);
    const bool described = png_get_valid(png, info, PNG_INFO_iCCP) || png_get_valid(png, info, PNG_INFO_sRGB);
    const bool gamma = png_get_valid(png, info, PNG_INFO_gAMA) || png_get_valid(png, info, PNG_INFO_cHRM);
    if (depth != 8 || (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGBA) ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || png_get_valid(png, info, PNG_INFO_tRNS) ||
        (gamma && !described)) {
        d->useQt = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (!checkDimensions(width, height, &d->error)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const bool alpha = colourType == PNG_COLOR_TYPE_RGBA;
    QImage& image = *d->image;
    image = QImage(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        d->error = QStringLiteral("not enough memory for the picture");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    for (int y = 0; y < image.height(); ++y)
        png_read_row(png, image.scanLine(y), nullptr);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        image.setDotsPerMeterX(int(resX));
        image.setDotsPerMeterY(int(resY));
    }
    png_charp name = nullptr;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    int compression = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLength) && profile)
        image.setColorSpace(
            QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile), qsizetype(profileLength))));
    else if (png_get_valid(png, info, PNG_INFO_sRGB))
        image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct WriteState
{
    QSaveFile* file = nullptr;
    bool failed = false;
    jmp_buf jump;
    char message[200] = {};
};

void onPngWriteError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    qstrncpy(state->message, message, sizeof state->message);
    longjmp(state->jump, 1);
}

void writeToFile(png_structp png, png_bytep data, size_t length)
{
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    if (state->file->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "the file could not be written");
}

void flushFile(png_structp)
{}

struct Encode
{
    WriteState state;
    const QImage* image = nullptr;
    const RowGate* gate = nullptr;
    QByteArray icc;
};

bool runEncode(Encode* e)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e->state, onPngWriteError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (setjmp(e->state.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const QImage& image = *e->image;
    const bool alpha = image.format() == QImage::Format_ARGB32;
    png_set_write_fn(png, &e->state, writeToFile, flushFile);
    // One cheap filter and zlib's fastest level: on photographs this gives nearly the size of
    // adaptive filtering at a higher level, in a fraction of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    if (!e->icc.isEmpty())
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(e->icc.constData()), png_uint_32(e->icc.size()));
    png_write_info(png, info);
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // drop the padding byte of each pixel
    for (int y = 0; y < image.height(); ++y) {
        if (e->gate && !e->gate->waitFor(y + 1))
            png_error(png, "the picture could not be decoded");
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct ToBmp
{
    ReadState state;
    QSaveFile* file = nullptr;
    bool handled = false;
    QString error;
};

void putLe32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

bool runToBmp(ToBmp* t)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &t->state, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (setjmp(t->state.jump)) {
        t->error = QString::fromLatin1(t->state.message);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &t->state, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Only plain 8-bit RGB without colour management: the pixels go to the file as they are.
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE || png_get_valid(png, info, PNG_INFO_tRNS) ||
        png_get_valid(png, info, PNG_INFO_iCCP) || png_get_valid(png, info, PNG_INFO_gAMA) ||
        png_get_valid(png, info, PNG_INFO_cHRM) || width > 0x7FFFFFF || height > 0x7FFFFFF ||
        !checkDimensions(width, height, nullptr)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    t->handled = true;
    const qint64 stride = (qint64(width) * 3 + 3) / 4 * 4;
    const quint32 offset = 54;
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (!png_get_pHYs(png, info, &resX, &resY, &unit) || unit != PNG_RESOLUTION_METER)
        resX = resY = 0;
    QByteArray header("BM");
    putLe32(header, quint32(qMin<qint64>(offset + stride * height, 0xFFFFFFFF)));
    putLe32(header, 0);
    putLe32(header, offset);
    for (quint32 v : {40u, quint32(width), quint32(height), 1u | (24u << 16), 0u,
                      quint32(qMin<qint64>(stride * height, 0xFFFFFFFF)), quint32(resX), quint32(resY), 0u, 0u})
        putLe32(header, v);
    if (t->file->write(header) != header.size())
        png_error(png, "the file could not be written");
    png_set_bgr(png);
    png_read_update_info(png, info);
    QByteArray row(stride, '\0');
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
        // Bitmaps store the bottom row first: each row goes straight to its place.
        if (!t->file->seek(offset + qint64(height - 1 - y) * stride) || t->file->write(row) != row.size())
            png_error(png, "the file could not be written");
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool pngToBmp(const Source& source, const QString& out, QString* error, bool& handled)
{
    handled = false;
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return false; // the ordinary path reports it
    ToBmp t;
    t.state.data = &source.data;
    t.file = &file;
    const bool ok = runToBmp(&t);
    handled = t.handled;
    if (!handled || !ok) {
        file.cancelWriting();
        if (handled)
            setError(error, file.error() != QFileDevice::NoError
                                ? QStringLiteral("Cannot write \"%1\": %2").arg(out, file.errorString())
                                : corruptText(source, t.error));
        return false;
    }
    if (!file.commit())
        return setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(out, file.errorString()));
    return true;
}

QImage pngLoad(const Source& source, const LoadOptions& options, QString* error)
{
    if (options.page > 0)
        return qtLoad(source, options, error);
    QImage image;
    Decode d;
    d.state.data = &source.data;
    d.image = &image;
    if (runDecode(&d))
        return image;
    if (d.useQt)
        return qtLoad(source, options, error);
    setError(error, d.error.contains("large") || d.error.contains("memory") ? d.error : corruptText(source, d.error));
    return {};
}

bool pngSave(const QImage& picture, const QString& path, Kind kind, const SaveOptions& options, QString* error)
{
    bool handled = false;
    const bool ok = pngSaveRows(picture, path, nullptr, error, handled);
    return handled ? ok : qtSave(picture, path, kind, options, error);
}

bool pngSaveRows(const QImage& picture, const QString& path, const RowGate* gate, QString* error, bool& handled)
{
    const QImage::Format f = picture.format();
    const bool direct = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
                        f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB888 ||
                        f == QImage::Format_RGB555 || f == QImage::Format_RGB16;
    handled =
        direct && picture.width() <= 1000000 && picture.height() <= 1000000 && (!gate || f == QImage::Format_RGB32);
    if (!handled)
        return false;
    // For RGB32 and ARGB32 this is the same buffer (the decoding thread may still be filling it).
    const QImage image =
        picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    Encode e;
    e.state.file = &file;
    e.image = &image;
    e.gate = gate;
    if (picture.colorSpace().isValid())
        e.icc = picture.colorSpace().iccProfile();
    if (!runEncode(&e)) {
        file.cancelWriting();
        return setError(error,
                        QStringLiteral("Cannot write \"%1\": %2")
                            .arg(path, file.error() != QFileDevice::NoError ? file.errorString()
                                                                            : QString::fromLatin1(e.state.message)));
    }
    if (!file.commit())
        return setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    return true;
}

} // namespace imaging::detail
