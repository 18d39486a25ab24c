// JPEG through libjpeg-turbo: DCT-scaled decoding, EXIF orientation, ICC profiles, quality control.
#include "imaging/codecs/codec.h"
#include "imaging/codecs/exif.h"

#include <QColorSpace>
#include <QPainter>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <thread>
// jerror.h needs jpeglib.h first
#include <jerror.h>

namespace imaging::detail {

namespace {

// libjpeg's error manager with room for a jump target, the formatted message and a truncation
// flag. `pub` must stay the first member, because onError and onMessage receive only `cinfo->err`,
// which points at `pub`, and cast it back to the whole struct.
struct ErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// Replaces libjpeg's default exit. It formats the pending message into `message` and jumps to the
// setjmp in runDecode or runEncode, which copy the text out and destroy the libjpeg object. It
// never returns to libjpeg.
[[noreturn]] void onError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Replaces libjpeg's message output, so nothing is printed. Trace messages (level 0 and up) and
// every warning other than a premature end are dropped.
void onMessage(j_common_ptr cinfo, int level)
{
    // Warnings about corrupt entropy data still leave a usable picture; a premature end does not.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager*>(cinfo->err)->truncated = true;
}

// Must run before jpeg_create_decompress or jpeg_create_compress, which expect `cinfo->err` to be
// set already. Resetting the message and the flag keeps one run's state out of the next report.
void installErrors(ErrorManager& err, j_common_ptr cinfo)
{
    cinfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.message[0] = 0;
    err.truncated = false;
}

// Inputs and results of one runDecode call. They live in the caller's frame so that whatever
// runDecode stored before a longjmp is still there after it. With `headerOnly` set, only `info`,
// `orientation` and `icc` are filled; otherwise rows go to `image`, or to `rowBase` when the
// caller preallocated them.
struct Decode
{
    const QByteArray* data = nullptr;
    bool headerOnly = false;
    // Smallest wanted size in upright orientation; an invalid or empty size means full size.
    QSize scaleHint;
    bool applyOrientation = true;
    // results
    QImage* image = nullptr;
    // Streaming: rows go to this preallocated buffer and are announced through the gate. The
    // QImage is not touched from the decoding thread, so the encoder's copy never detaches.
    uchar* rowBase = nullptr;
    // Row stride of `rowBase`. It stays 0 until runDecode sets it from the QImage it allocates
    // itself.
    qsizetype bytesPerLine = 0;
    RowGate* gate = nullptr;
    FileInfo* info = nullptr;
    // 1 means no rotation; set from the first APP1 marker whose EXIF gives another value.
    int orientation = 1;
    QByteArray icc;
    QString error;
    bool truncated = false;
};

// Picks the strongest libjpeg DCT reduction (1/8, then 1/4, then 1/2) whose output still covers
// the hint in both axes. The division rounds up, as libjpeg's output size does. For example, 4000
// x 3000 with hint 800 x 600: 1/8 gives 500 x 375, which is too small; 1/4 gives 1000 x 750, so 4
// is returned.
int chooseScaleDenominator(int width, int height, QSize hint, int orientation)
{
    if (!hint.isValid() || hint.isEmpty())
        return 1;
    // The hint describes the displayed picture. When the orientation swaps axes, the stored width
    // corresponds to the hint's height.
    if (orientationSwapsAxes(orientation))
        hint.transpose();
    for (int denom : {8, 4, 2}) {
        const int w = (width + denom - 1) / denom, h = (height + denom - 1) / denom;
        if (w >= hint.width() && h >= hint.height())
            return denom;
    }
    return 1;
}

// Converts in place. Each pixel's four CMYK bytes are read before the same four bytes are
// overwritten by its QRgb. When `inverted` is false, every component is flipped first, so 255
// means no ink. When it is true (the caller passes saw_Adobe_marker), the values are taken as
// already in that form.
void cmykToRgb(QImage& image, bool inverted)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* px = reinterpret_cast<uchar*>(image.scanLine(y));
        auto* out = reinterpret_cast<QRgb*>(px);
        for (int x = 0; x < image.width(); ++x) {
            int c = px[4 * x], m = px[4 * x + 1], yy = px[4 * x + 2], k = px[4 * x + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yy = 255 - yy;
                k = 255 - k;
            }
            // Each channel is its ink-free share scaled by the black share. For example, flipped c
            // = 155 and k = 205 give red 155 * 205 / 255 = 124; all zero ink gives white.
            out[x] = qRgb(c * k / 255, m * k / 255, yy * k / 255);
        }
    }
}

// Runs libjpeg. Kept free of C++ objects that live across setjmp: everything it produces goes
// through `d`, which outlives a longjmp.
bool runDecode(Decode* d)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    installErrors(err, reinterpret_cast<j_common_ptr>(&cinfo));
    // Any libjpeg failure after this point, including one inside jpeg_create_decompress, resumes
    // here with `err.message` filled in by onError.
    if (setjmp(err.jump)) {
        d->error = QString::fromLatin1(err.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from the QByteArray, so `d->data` must stay alive and unchanged until
    // the decompressor is destroyed.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(d->data->constData()),
                 static_cast<unsigned long>(d->data->size()));
    // APP1 (EXIF) and APP2 (ICC) markers are kept only if requested before jpeg_read_header;
    // jpeg_read_icc_profile needs the APP2 markers saved.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);

    // An APP1 marker that yields 1 is passed over, so a later APP1 marker can still supply the
    // orientation.
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) {
            const int o =
                exifOrientation(QByteArray::fromRawData(reinterpret_cast<const char*>(m->data), int(m->data_length)));
            if (o != 1) {
                d->orientation = o;
                break;
            }
        }
    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    // libjpeg-turbo allocates the profile with malloc, so it is copied and then released with
    // free.
    if (jpeg_read_icc_profile(&cinfo, &icc, &iccLength) && icc) {
        d->icc = QByteArray(reinterpret_cast<const char*>(icc), int(iccLength));
        free(icc);
    }

    // Header mode reports the size as displayed after orientation, without decoding any pixels.
    if (d->headerOnly) {
        FileInfo& info = *d->info;
        const bool swap = orientationSwapsAxes(d->orientation);
        info.width = int(swap ? cinfo.image_height : cinfo.image_width);
        info.height = int(swap ? cinfo.image_width : cinfo.image_height);
        info.bitsPerPixel = cinfo.num_components * 8;
        info.colorCount = cinfo.num_components == 1 ? 256 : qint64(1) << 24;
        // Density unit 1 is per inch and 2 is per centimetre; 0 carries only an aspect ratio and
        // leaves the resolution unset. Example: 118 dots/cm times 2.54 gives 299.72, which rounds
        // to 300 dpi.
        if (cinfo.density_unit == 1 || cinfo.density_unit == 2) {
            const double scale = cinfo.density_unit == 2 ? 2.54 : 1.0;
            info.xResolution = qRound(cinfo.X_density * scale);
            info.yResolution = qRound(cinfo.Y_density * scale);
        }
        info.orientation = d->orientation;
        jpeg_destroy_decompress(&cinfo);
        return true;
    }

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool grey = cinfo.num_components == 1;
    // Colour output uses four bytes per pixel to fill the 32-bit QImage rows directly. CMYK output
    // is also four bytes and is converted after decoding.
    cinfo.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    cinfo.scale_num = 1;
    // When orientation will not be applied, 1 is passed, so the hint is compared with the stored
    // axes.
    cinfo.scale_denom = unsigned(chooseScaleDenominator(int(cinfo.image_width), int(cinfo.image_height), d->scaleHint,
                                                        d->applyOrientation ? d->orientation : 1));
    // Fills output_width and output_height for the chosen scale; both are needed before the size
    // check and the allocation.
    jpeg_calc_output_dimensions(&cinfo);
    if (!checkDimensions(cinfo.output_width, cinfo.output_height, &d->error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    QImage& image = *d->image;
    // A null `rowBase` means ordinary loading, so the picture is allocated here. Streaming callers
    // preallocate it at full size and leave `scaleHint` empty.
    if (!d->rowBase) {
        image = QImage(int(cinfo.output_width), int(cinfo.output_height),
                       grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        if (image.isNull()) {
            d->error = QStringLiteral("not enough memory for the picture");
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        d->rowBase = image.bits();
        d->bytesPerLine = image.bytesPerLine();
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // Up to 16 rows per call, each pointing straight into its destination row, so nothing is
        // copied.
        JSAMPROW rows[16];
        int n = 0;
        for (; n < 16 && cinfo.output_scanline + unsigned(n) < cinfo.output_height; ++n)
            rows[n] = d->rowBase + (qsizetype(cinfo.output_scanline) + n) * d->bytesPerLine;
        // With the whole file in memory, zero rows means libjpeg has nothing more to give;
        // stopping avoids an endless loop.
        if (jpeg_read_scanlines(&cinfo, rows, JDIMENSION(n)) == 0)
            break;
        // Rows decoded after a premature end are not real picture data, so decoding stops and the
        // result counts as a failure.
        if (err.truncated)
            break;
        // Published only after the rows are written, so a reader waiting on the gate sees complete
        // rows below output_scanline.
        if (d->gate)
            d->gate->publish(int(cinfo.output_scanline));
    }
    if (d->gate) { // the streaming caller owns the picture's other properties
        d->truncated = err.truncated;
        // jpeg_finish_decompress would raise a libjpeg error with rows still unread, so it is
        // skipped after truncation.
        if (!err.truncated)
            jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        return !d->truncated;
    }
    if (cmyk)
        cmykToRgb(image, cinfo.saw_Adobe_marker);
    if (cinfo.density_unit == 1 || cinfo.density_unit == 2) {
        // Converts to dots per metre. For example, 72 dpi / 0.0254 gives 2834.6, which rounds to
        // 2835; 28 dots/cm gives 2800.
        const double perMetre = cinfo.density_unit == 1 ? 1 / 0.0254 : 100.0;
        image.setDotsPerMeterX(qRound(cinfo.X_density * perMetre));
        image.setDotsPerMeterY(qRound(cinfo.Y_density * perMetre));
    }
    d->truncated = err.truncated;
    if (!err.truncated)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return !d->truncated;
}

// Inputs and result of one runEncode call, kept in the caller's frame for the same longjmp reason
// as Decode. A non-null `gate` makes encoding wait for each batch of rows.
struct Encode
{
    const QImage* image = nullptr;
    const RowGate* gate = nullptr;
    int quality = 90;
    QByteArray icc;
    QByteArray out;
    QString error;
};

// A destination that grows a QByteArray: unlike jpeg_mem_dest it leaves nothing to free by hand
// when encoding stops with an error half way.
struct ByteArrayDestination
{
    // `pub` comes first so the callbacks can cast `cinfo->dest` back to this struct.
    jpeg_destination_mgr pub;
    QByteArray* out;
};

constexpr qsizetype kDestinationChunk = 1 << 16;

// Called by libjpeg from jpeg_start_compress. It sizes `out` to one 64 KiB chunk, discarding
// anything it held.
void initDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<ByteArrayDestination*>(cinfo->dest);
    dest->out->resize(kDestinationChunk);
    dest->pub.next_output_byte = reinterpret_cast<JOCTET*>(dest->out->data());
    dest->pub.free_in_buffer = size_t(kDestinationChunk);
}

// Called when the buffer is full, so size() is exactly the number of bytes written. Doubling
// leaves that many bytes free: 64 KiB becomes 128 KiB, and writing resumes at offset 65536 with
// 65536 bytes free. The pointer is recomputed because resize may move the data. TRUE tells libjpeg
// not to suspend.
boolean growDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<ByteArrayDestination*>(cinfo->dest);
    const qsizetype used = dest->out->size();
    dest->out->resize(used * 2);
    dest->pub.next_output_byte = reinterpret_cast<JOCTET*>(dest->out->data()) + used;
    dest->pub.free_in_buffer = size_t(used);
    return TRUE;
}

// Called from jpeg_finish_compress; cuts off the unwritten tail of the last chunk.
void termDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<ByteArrayDestination*>(cinfo->dest);
    dest->out->resize(dest->out->size() - qsizetype(dest->pub.free_in_buffer));
}

bool runEncode(Encode* e)
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    installErrors(err, reinterpret_cast<j_common_ptr>(&cinfo));
    if (setjmp(err.jump)) {
        e->error = QString::fromLatin1(err.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    ByteArrayDestination destination;
    destination.pub.init_destination = initDestination;
    destination.pub.empty_output_buffer = growDestination;
    destination.pub.term_destination = termDestination;
    destination.out = &e->out;
    cinfo.dest = &destination.pub;
    const QImage& image = *e->image;
    // Callers pass either Grayscale8 or a 32-bit RGB format.
    const bool grey = image.format() == QImage::Format_Grayscale8;
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    // With four input components in JCS_EXT_BGRX, libjpeg skips the padding byte and reads RGB32
    // rows as they are.
    cinfo.input_components = grey ? 1 : 4;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
    // jpeg_set_defaults picks its settings from in_color_space, so it must follow it; the quality
    // call then overrides the tables. TRUE caps the quantisation values for baseline decoders.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, e->quality, TRUE);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        cinfo.density_unit = 1;
        // Dots per metre to dots per inch, clamped into the 16-bit field with a minimum of 1. For
        // example, 2835 gives 72.
        cinfo.X_density = UINT16(qBound(1, qRound(image.dotsPerMeterX() * 0.0254), 65535));
        cinfo.Y_density = UINT16(qBound(1, qRound(image.dotsPerMeterY() * 0.0254), 65535));
    }
    jpeg_start_compress(&cinfo, TRUE);
    // The profile must go out after jpeg_start_compress and before the first scanline;
    // libjpeg-turbo splits it across APP2 markers.
    if (!e->icc.isEmpty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(e->icc.constData()), unsigned(e->icc.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[16];
        int n = 0;
        // const_cast only because JSAMPROW is non-const; libjpeg reads these rows without writing
        // to them.
        for (; n < 16 && cinfo.next_scanline + unsigned(n) < cinfo.image_height; ++n)
            rows[n] = const_cast<JSAMPROW>(image.constScanLine(int(cinfo.next_scanline) + n));
        // Stopping short makes jpeg_finish_compress fail, which is what a failed decode should do.
        if (e->gate && !e->gate->waitFor(int(cinfo.next_scanline) + n))
            break;
        jpeg_write_scanlines(&cinfo, rows, JDIMENSION(n));
    }
    // Reaching the next line means the picture was complete: after an early break, this call
    // raises an error that lands in the setjmp branch.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool jpegInfo(const Source& source, FileInfo& info, QString* error)
{
    Decode d;
    d.data = &source.data;
    d.headerOnly = true;
    d.info = &info;
    if (!runDecode(&d))
        return setError(error, corruptText(source, d.error));
    return true;
}

// Pages count from 0, so only page 0 exists.
QImage jpegLoad(const Source& source, const LoadOptions& options, QString* error)
{
    if (options.page > 0) {
        setError(error, QStringLiteral("Page %1 does not exist: a JPEG file holds one picture.").arg(options.page + 1));
        return {};
    }
    QImage image;
    Decode d;
    d.data = &source.data;
    d.image = &image;
    d.scaleHint = options.scaleHint;
    d.applyOrientation = options.applyOrientation;
    if (!runDecode(&d)) {
        // Truncation is reported as an early end. Messages about memory or size are passed on
        // unchanged; anything else is wrapped as corrupt data.
        setError(error, d.truncated ? corruptText(source, QStringLiteral("the data ends early"))
                        : d.error.contains("memory") || d.error.contains("too large") ? d.error
                                                                                      : corruptText(source, d.error));
        return {};
    }
    if (!d.icc.isEmpty()) {
        const QColorSpace cs = QColorSpace::fromIccProfile(d.icc);
        if (cs.isValid())
            image.setColorSpace(cs);
    }
    // Rotation runs after decoding, on the already reduced picture.
    if (options.applyOrientation && d.orientation != 1)
        image = applyOrientation(image, d.orientation);
    return image;
}

// In-memory encoding with no gate and no profile; returns an empty array on failure.
QByteArray encodeJpeg(const QImage& picture, int quality)
{
    const QImage image =
        picture.format() == QImage::Format_Grayscale8 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    Encode e;
    e.image = &image;
    e.quality = quality;
    return runEncode(&e) ? e.out : QByteArray();
}

bool jpegSave(const QImage& picture, const QString& path, Kind, const SaveOptions& options, QString* error)
{
    return jpegSaveRows(picture, path, options, nullptr, error);
}

// With a gate, jpegStreamConvert passes an RGB32 picture, so the last branch's same-format
// convertToFormat shares its pixel buffer. The encoder then reads rows as the decoder thread fills
// them.
bool jpegSaveRows(const QImage& picture, const QString& path, const SaveOptions& options, const RowGate* gate,
                  QString* error)
{
    QImage image;
    // Greyscale stays one channel, so the JPEG is written with a single component.
    if (picture.format() == QImage::Format_Grayscale8)
        image = picture;
    else if ((picture.format() == QImage::Format_Indexed8 && isGreyPalette(picture.colorTable())))
        image = picture.convertToFormat(QImage::Format_Grayscale8);
    else if (picture.hasAlphaChannel()) {
        // JPEG has no transparency: show what the picture looks like on white.
        image = QImage(picture.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawImage(0, 0, picture);
        p.end();
        image.setDotsPerMeterX(picture.dotsPerMeterX());
        image.setDotsPerMeterY(picture.dotsPerMeterY());
    } else
        image = picture.convertToFormat(QImage::Format_RGB32);
    // 65500 is libjpeg's largest accepted dimension.
    if (image.width() > 65500 || image.height() > 65500)
        return setError(error, QStringLiteral("JPEG files hold at most 65500 x 65500 pixels."));
    Encode e;
    e.image = &image;
    e.gate = gate;
    e.quality = libjpegQualityForFactor(options.qualityFactor);
    // The profile comes from `picture`, because the composited copy is a fresh QImage without one.
    if (picture.colorSpace().isValid())
        e.icc = picture.colorSpace().iccProfile();
    if (!runEncode(&e))
        return setError(error, QStringLiteral("Cannot encode the JPEG picture: %1").arg(e.error));
    // The file is written only after encoding has finished successfully.
    return writeFileBytes(path, e.out, error);
}

} // namespace imaging::detail

namespace imaging::detail {

// The count only grows: qMax ignores a smaller later value. Waiters are notified after the lock is
// released.
void RowGate::publish(int rows)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ready = qMax(m_ready, rows);
    }
    m_changed.notify_all();
}

// Wakes every waiter so none blocks forever after the decoder gives up.
void RowGate::fail()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = true;
    }
    m_changed.notify_all();
}

// Blocks until enough rows are ready or decoding failed. Rows published before a failure still
// count: with 32 ready and failed set, waitFor(16) returns true and waitFor(48) returns false.
bool RowGate::waitFor(int rows) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_ready >= rows || m_failed; });
    return m_ready >= rows;
}

bool RowGate::failed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

// Decodes and encodes at once. A header pass first checks eligibility: upright orientation, no ICC
// profile, three 8-bit components, acceptable size. If any check fails, it returns false with
// `handled` false so the caller can take another path. Otherwise a thread decodes full-size rows
// into a preallocated RGB32 picture and announces them through the gate, while this thread saves
// those rows as they arrive.
bool jpegStreamConvert(const Source& source, const QString& out, Kind outKind, const SaveOptions& options,
                       QString* error, bool& handled)
{
    handled = false;
    FileInfo info;
    Decode header;
    header.data = &source.data;
    header.headerOnly = true;
    header.info = &info;
    if (!runDecode(&header) || header.orientation != 1 || !header.icc.isEmpty() || info.bitsPerPixel != 24 ||
        !checkDimensions(info.width, info.height, nullptr))
        return false;
    QImage image(info.width, info.height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    // The header gives dots per inch; 300 becomes 11811 dots per metre.
    if (info.xResolution > 0 && info.yResolution > 0) {
        image.setDotsPerMeterX(qRound(info.xResolution / 0.0254));
        image.setDotsPerMeterY(qRound(info.yResolution / 0.0254));
    }
    RowGate gate;
    Decode d;
    d.data = &source.data;
    d.image = &image;
    d.rowBase = image.bits();
    d.bytesPerLine = image.bytesPerLine();
    d.gate = &gate;
    // The lambda holds references to `d` and `gate`; the join below, reached on every path, keeps
    // both alive until the thread ends.
    std::thread decoder([&d, &gate] {
        if (runDecode(&d))
            gate.publish(std::numeric_limits<int>::max());
        else
            gate.fail();
    });
    QString saveError;
    bool saved;
    if (outKind == Kind::Png) {
        saved = pngSaveRows(image, out, &gate, &saveError, handled);
    } else {
        handled = true;
        saved = jpegSaveRows(image, out, options, &gate, &saveError);
    }
    decoder.join();
    // The PNG path declined, so the caller falls back to ordinary conversion even though decoding
    // ran.
    if (!handled)
        return false;
    // A decode failure is reported before a save error, since the saver fails when its rows never
    // arrive.
    if (gate.failed())
        return setError(error, corruptText(source, d.truncated ? QStringLiteral("the data ends early") : d.error));
    if (!saved)
        return setError(error, saveError);
    return true;
}

} // namespace imaging::detail
