// JPEG XL through libjxl: decoded with its orientation applied and in the colour space the file
// describes; written losslessly for pictures from lossless files, else at a distance derived from
// the quality factor, with the picture's profile and the source's EXIF and XMP in boxes.
#include "imaging/codecs/codec.h"

#include <QColorSpace>
#include <cmath>
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>
#include <memory>

namespace imaging::detail {

namespace {

// Deleters that let unique_ptr destroy the decoder, the encoder and the thread runner on every
// return path.
struct DecoderDeleter
{
    void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};
struct EncoderDeleter
{
    void operator()(JxlEncoder* e) const { JxlEncoderDestroy(e); }
};
struct RunnerDeleter
{
    void operator()(void* r) const { JxlThreadParallelRunnerDestroy(r); }
};
using Runner = std::unique_ptr<void, RunnerDeleter>;

// Creates a thread pool with libjxl's default worker count; it is null if creation fails.
Runner makeRunner()
{
    return Runner(JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
}

// Box types are four raw characters without a terminator, so the length is given.
QString boxType(const JxlBoxType type)
{
    return QString::fromLatin1(type, 4);
}

// Results of run; which fields are filled depends on the Want passed.
struct Decoded
{
    JxlBasicInfo info{};
    QImage image;
    QByteArray icc;
    bool srgb = false; // the pixels are sRGB (said by an encoded profile, not ICC bytes)
    Metadata metadata;
    QString error;
};

// Requires an exact match of space, white point, primaries and transfer function; the rendering
// intent is not checked.
bool isSrgb(const JxlColorEncoding& c)
{
    return c.color_space == JXL_COLOR_SPACE_RGB && c.white_point == JXL_WHITE_POINT_D65 &&
           c.primaries == JXL_PRIMARIES_SRGB && c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// Each level stops at a later event. Header stops after basic info, Colour after the colour
// encoding, and Pixels after the first full frame. Boxes runs through the whole file, collecting
// Exif and xml boxes.
enum class Want { Header, Colour, Pixels, Boxes };

// Runs the decoder as far as `want` needs.
bool run(const Source& source, Want want, Decoded& out)
{
    const std::unique_ptr<JxlDecoder, DecoderDeleter> dec(JxlDecoderCreate(nullptr));
    if (!dec) {
        out.error = QStringLiteral("not enough memory");
        return false;
    }
    Runner runner;
    int events = JXL_DEC_BASIC_INFO;
    if (want != Want::Header)
        events |= JXL_DEC_COLOR_ENCODING;
    // Threads are used only for pixels; if the runner cannot be created, decoding runs on one
    // thread.
    if (want == Want::Pixels) {
        events |= JXL_DEC_FULL_IMAGE;
        runner = makeRunner();
        if (runner)
            JxlDecoderSetParallelRunner(dec.get(), JxlThreadParallelRunner, runner.get());
    }
    if (want == Want::Boxes) {
        events |= JXL_DEC_BOX;
        // Compressed brob boxes are delivered already decompressed.
        JxlDecoderSetDecompressBoxes(dec.get(), JXL_TRUE);
    }
    if (JxlDecoderSubscribeEvents(dec.get(), events) != JXL_DEC_SUCCESS) {
        out.error = QStringLiteral("the decoder refused its settings");
        return false;
    }
    JxlDecoderSetInput(dec.get(), reinterpret_cast<const uint8_t*>(source.data.constData()),
                       size_t(source.data.size()));
    // All the data is supplied at once, so a later request for more input means the file ends
    // early.
    JxlDecoderCloseInput(dec.get());
    // Four 8-bit channels in native order with no row alignment, matching Format_RGBA8888 and the
    // exact size check below.
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QByteArray box;
    QString currentBox;
    // Closes the box being collected and trims the buffer to the bytes written. An Exif box starts
    // with a 4-byte big-endian offset to the TIFF header. Offset 0 keeps everything from byte 4;
    // offset 6 keeps everything from byte 10. The offset must leave at least one byte.
    const auto finishBox = [&] {
        if (currentBox.isEmpty())
            return;
        const size_t unused = JxlDecoderReleaseBoxBuffer(dec.get());
        box.resize(box.size() - qsizetype(unused));
        if (currentBox == "Exif" && box.size() > 4) {
            const quint32 offset =
                quint32(uchar(box[0])) << 24 | uchar(box[1]) << 16 | uchar(box[2]) << 8 | uchar(box[3]);
            if (offset < quint32(box.size() - 4))
                out.metadata.exif = box.mid(4 + offset);
        } else if (currentBox == "xml ") {
            out.metadata.xmp = box;
        }
        currentBox.clear();
    };
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(dec.get());
        switch (status) {
        case JXL_DEC_ERROR:
            out.error = QStringLiteral("the data is not valid JPEG XL");
            return false;
        case JXL_DEC_NEED_MORE_INPUT:
            // For Boxes, reaching the end of the supplied data keeps whatever metadata was
            // gathered.
            if (want == Want::Boxes) {
                finishBox();
                return true;
            }
            out.error = QStringLiteral("the data ends early");
            return false;
        case JXL_DEC_BASIC_INFO:
            if (JxlDecoderGetBasicInfo(dec.get(), &out.info) != JXL_DEC_SUCCESS) {
                out.error = QStringLiteral("no picture header");
                return false;
            }
            if (want == Want::Header)
                return true;
            break;
        // An encoded profile recognised as sRGB is preferred. Otherwise the ICC bytes of the
        // output data's colour space are taken, but only under 64 MiB.
        case JXL_DEC_COLOR_ENCODING: {
            JxlColorEncoding encoding;
            if (JxlDecoderGetColorAsEncodedProfile(dec.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
                    JXL_DEC_SUCCESS &&
                isSrgb(encoding)) {
                out.srgb = true;
            } else {
                size_t size = 0;
                if (JxlDecoderGetICCProfileSize(dec.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA, &size) ==
                        JXL_DEC_SUCCESS &&
                    size > 0 && size < (size_t(1) << 26)) {
                    out.icc.resize(qsizetype(size));
                    if (JxlDecoderGetColorAsICCProfile(dec.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                                                       reinterpret_cast<uint8_t*>(out.icc.data()),
                                                       size) != JXL_DEC_SUCCESS)
                        out.icc.clear();
                }
            }
            if (want == Want::Colour)
                return true;
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            // The size after orientation: the decoder turns the picture upright itself.
            const bool swap = out.info.orientation >= JXL_ORIENT_TRANSPOSE;
            const qint64 w = swap ? out.info.ysize : out.info.xsize, h = swap ? out.info.xsize : out.info.ysize;
            if (!checkDimensions(w, h, &out.error))
                return false;
            out.image = QImage(int(w), int(h), QImage::Format_RGBA8888);
            size_t needed = 0;
            // The sizes must match exactly. For example, a width of 3 gives 12-byte rows, which
            // Format_RGBA8888 stores with no padding.
            if (out.image.isNull() || JxlDecoderImageOutBufferSize(dec.get(), &format, &needed) != JXL_DEC_SUCCESS ||
                needed != size_t(out.image.sizeInBytes())) {
                out.error = out.image.isNull() ? QStringLiteral("not enough memory for the picture")
                                               : QStringLiteral("unexpected picture layout");
                return false;
            }
            if (JxlDecoderSetImageOutBuffer(dec.get(), &format, out.image.bits(), needed) != JXL_DEC_SUCCESS) {
                out.error = QStringLiteral("unexpected picture layout");
                return false;
            }
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // The first frame is the picture; an animation's later frames are not shown.
            return true;
        // Closes the previous box first. Only Exif and xml boxes get a buffer, starting at 64 KiB;
        // other boxes are skipped.
        case JXL_DEC_BOX: {
            finishBox();
            JxlBoxType type;
            // JXL_TRUE reports the inner type of a compressed box.
            if (JxlDecoderGetBoxType(dec.get(), type, JXL_TRUE) != JXL_DEC_SUCCESS)
                break;
            const QString name = boxType(type);
            if (name == "Exif" || name == "xml ") {
                currentBox = name;
                box = QByteArray(1 << 16, '\0');
                JxlDecoderSetBoxBuffer(dec.get(), reinterpret_cast<uint8_t*>(box.data()), size_t(box.size()));
            }
            break;
        }
        // The buffer is full. The written part is kept, and writing continues at `used` in a
        // doubled buffer. Past 64 MiB the box is abandoned by clearing `currentBox`, so finishBox
        // ignores it.
        case JXL_DEC_BOX_NEED_MORE_OUTPUT: {
            const size_t unused = JxlDecoderReleaseBoxBuffer(dec.get());
            const qsizetype used = box.size() - qsizetype(unused);
            if (box.size() > (qsizetype(1) << 26)) { // no metadata block is that large
                currentBox.clear();
                break;
            }
            box.resize(box.size() * 2);
            JxlDecoderSetBoxBuffer(dec.get(), reinterpret_cast<uint8_t*>(box.data()) + used, size_t(box.size() - used));
            break;
        }
        // For Pixels this means the file ended before any frame; for the other wants, reaching the
        // end is normal.
        case JXL_DEC_SUCCESS:
            finishBox();
            if (want == Want::Pixels) {
                out.error = QStringLiteral("no picture in the file");
                return false;
            }
            return true;
        default:
            break;
        }
    }
}

// sRGB takes precedence, then a parsed ICC profile; otherwise an invalid QColorSpace is returned.
QColorSpace colourSpaceOf(const Decoded& d)
{
    if (d.srgb)
        return QColorSpace(QColorSpace::SRgb);
    return d.icc.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(d.icc);
}

// cjxl's mapping of a JPEG-like quality to a butteraugli distance.
float distanceForQuality(int quality)
{
    if (quality >= 30)
        return 0.1f + float(100 - quality) * 0.09f;
    return 6.4f + std::pow(2.5f, float(30 - quality) / 5.0f) / 6.25f;
}

} // namespace

// Reports the size after orientation, because the decoder turns pictures upright. For example,
// 8-bit RGB with 8-bit alpha gives 8 * 3 + 8 = 32 bits per pixel.
bool jxlInfo(const Source& source, FileInfo& info, QString* error)
{
    Decoded d;
    if (!run(source, Want::Header, d))
        return setError(error, corruptText(source, d.error));
    const bool swap = d.info.orientation >= JXL_ORIENT_TRANSPOSE;
    info.width = int(swap ? d.info.ysize : d.info.xsize);
    info.height = int(swap ? d.info.xsize : d.info.ysize);
    info.hasAlpha = d.info.alpha_bits > 0;
    info.bitsPerPixel = int(d.info.bits_per_sample) * int(d.info.num_color_channels) + int(d.info.alpha_bits);
    info.colorCount = d.info.num_color_channels == 1 ? 256 : qint64(1) << 24;
    info.animated = d.info.have_animation;
    return true;
}

QImage jxlLoad(const Source& source, const LoadOptions& options, QString* error)
{
    if (options.page > 0) {
        setError(error, QStringLiteral("Page %1 does not exist: the file holds one picture.").arg(options.page + 1));
        return {};
    }
    Decoded d;
    if (!run(source, Want::Pixels, d)) {
        setError(error,
                 d.error.contains("memory") || d.error.contains("large") ? d.error : corruptText(source, d.error));
        return {};
    }
    // The decoder's RGBA bytes become ARGB32 when the file has alpha, otherwise RGB32.
    QImage out = d.image.convertToFormat(d.info.alpha_bits > 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QColorSpace cs = colourSpaceOf(d);
    if (cs.isValid())
        out.setColorSpace(cs);
    return out;
}

// Two separate passes: colour first, then boxes. A failing box pass is not fatal and leaves
// `metadata` unchanged.
bool jxlMetadata(const Source& source, Metadata& metadata, QString& profile)
{
    Decoded colour;
    if (!run(source, Want::Colour, colour))
        return false;
    const QColorSpace cs = colourSpaceOf(colour);
    profile = colour.srgb ? QStringLiteral("sRGB") : cs.isValid() ? cs.description() : QString();
    Decoded boxes;
    if (run(source, Want::Boxes, boxes))
        metadata = boxes.metadata;
    return true;
}

bool jxlSave(const QImage& picture, const QString& path, Kind, const SaveOptions& options, QString* error)
{
    const bool alpha = picture.hasAlphaChannel();
    // Three or four bytes per pixel, matching the channel count given to libjxl below.
    const QImage rgba = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (rgba.isNull())
        return setError(error, QStringLiteral("Not enough memory to encode the picture."));
    const std::unique_ptr<JxlEncoder, EncoderDeleter> enc(JxlEncoderCreate(nullptr));
    const Runner runner = makeRunner();
    if (!enc || !runner)
        return setError(error, QStringLiteral("Not enough memory to encode the picture."));
    const auto fail = [&](const char* what) {
        return setError(error, QStringLiteral("Cannot encode the JPEG XL picture: %1 (libjxl error %2).")
                                   .arg(QString::fromLatin1(what))
                                   .arg(int(JxlEncoderGetError(enc.get()))));
    };
    JxlEncoderSetParallelRunner(enc.get(), JxlThreadParallelRunner, runner.get());
    const QByteArray exif = exifForPicture(options.metadata.exif, picture.size(), picture);
    const bool boxes = !exif.isEmpty() || !options.metadata.xmp.isEmpty();
    // Boxes need the container format and must be enabled before any box or frame is added.
    if (boxes && (JxlEncoderUseContainer(enc.get(), JXL_TRUE) != JXL_ENC_SUCCESS ||
                  JxlEncoderUseBoxes(enc.get()) != JXL_ENC_SUCCESS))
        return fail("metadata boxes");

    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(rgba.width());
    info.ysize = uint32_t(rgba.height());
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.alpha_bits = alpha ? 8 : 0;
    info.num_extra_channels = alpha ? 1 : 0;
    // True keeps pixels in the given colour space instead of libjxl's internal one, which lossless
    // coding requires.
    info.uses_original_profile = options.lossless ? JXL_TRUE : JXL_FALSE;
    if (JxlEncoderSetBasicInfo(enc.get(), &info) != JXL_ENC_SUCCESS)
        return fail("picture header");
    const QColorSpace cs = picture.colorSpace();
    // Only a valid profile other than sRGB is written as ICC bytes; sRGB and untagged pictures get
    // the compact encoded sRGB description.
    if (cs.isValid() && cs != QColorSpace(QColorSpace::SRgb)) {
        const QByteArray icc = cs.iccProfile();
        if (JxlEncoderSetICCProfile(enc.get(), reinterpret_cast<const uint8_t*>(icc.constData()), size_t(icc.size())) !=
            JXL_ENC_SUCCESS)
            return fail("colour profile");
    } else {
        JxlColorEncoding srgb;
        JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
        if (JxlEncoderSetColorEncoding(enc.get(), &srgb) != JXL_ENC_SUCCESS)
            return fail("colour encoding");
    }
    if (!exif.isEmpty()) {
        QByteArray content(4, '\0'); // the TIFF header follows at once
        content += exif;
        // JXL_FALSE stores the box uncompressed.
        if (JxlEncoderAddBox(enc.get(), "Exif", reinterpret_cast<const uint8_t*>(content.constData()),
                             size_t(content.size()), JXL_FALSE) != JXL_ENC_SUCCESS)
            return fail("EXIF box");
    }
    if (!options.metadata.xmp.isEmpty() &&
        JxlEncoderAddBox(enc.get(), "xml ", reinterpret_cast<const uint8_t*>(options.metadata.xmp.constData()),
                         size_t(options.metadata.xmp.size()), JXL_FALSE) != JXL_ENC_SUCCESS)
        return fail("XMP box");
    // Tells libjxl that no more boxes follow.
    if (boxes)
        JxlEncoderCloseBoxes(enc.get());

    // The frame settings belong to the encoder and are freed with it.
    JxlEncoderFrameSettings* frame = JxlEncoderFrameSettingsCreate(enc.get(), nullptr);
    if (options.lossless) {
        JxlEncoderSetFrameLossless(frame, JXL_TRUE);
        // Lossless effort 7 is slow on photographs for a few per cent; 3 keeps saving quick.
        JxlEncoderFrameSettingsSetOption(frame, JXL_ENC_FRAME_SETTING_EFFORT, 3);
    } else {
        // The quality factor goes first to the libjpeg quality scale, then to a distance.
        JxlEncoderSetFrameDistance(frame, distanceForQuality(libjpegQualityForFactor(options.qualityFactor)));
        JxlEncoderFrameSettingsSetOption(frame, JXL_ENC_FRAME_SETTING_EFFORT, 5);
    }
    // A tightly packed copy: libjxl takes rows without padding.
    const qsizetype rowBytes = qsizetype(rgba.width()) * (alpha ? 4 : 3);
    QByteArray pixels(rowBytes * rgba.height(), Qt::Uninitialized);
    for (int y = 0; y < rgba.height(); ++y)
        memcpy(pixels.data() + y * rowBytes, rgba.constScanLine(y), size_t(rowBytes));
    const JxlPixelFormat format{alpha ? 4u : 3u, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (JxlEncoderAddImageFrame(frame, &format, pixels.constData(), size_t(pixels.size())) != JXL_ENC_SUCCESS)
        return fail("frame");
    JxlEncoderCloseInput(enc.get());

    // The first output guess is one eighth of the raw pixels, at least 64 KiB; it doubles whenever
    // libjxl asks for more.
    QByteArray bytes(qMax<qsizetype>(1 << 16, pixels.size() / 8), '\0');
    qsizetype used = 0;
    for (;;) {
        auto* next = reinterpret_cast<uint8_t*>(bytes.data()) + used;
        size_t avail = size_t(bytes.size() - used);
        const JxlEncoderStatus status = JxlEncoderProcessOutput(enc.get(), &next, &avail);
        // `avail` returns the space left, so `used` is recomputed after every call; `next` is
        // rebuilt from it because resize may move the data.
        used = bytes.size() - qsizetype(avail);
        if (status == JXL_ENC_SUCCESS)
            break;
        if (status != JXL_ENC_NEED_MORE_OUTPUT)
            return fail("encoding");
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(used);
    return writeFileBytes(path, bytes, error);
}

} // namespace imaging::detail
