// HEIC/HEIF and AVIF through libheif (HEVC decoded by libde265 and encoded by x265; AV1 decoded by
// dav1d and encoded by aom). libheif applies the file's rotation and mirroring (irot, imir) itself;
// the EXIF orientation such files also carry describes the same turn and is never applied again.
#include "imaging/codecs/codec.h"

#include <QColorSpace>
#include <libheif/heif.h>
#include <memory>

namespace imaging::detail {

namespace {

// These deleters let the unique_ptr aliases below release each libheif object on every return
// path.
struct ContextDeleter
{
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter
{
    void operator()(heif_image* i) const { heif_image_release(i); }
};
struct EncoderDeleter
{
    void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;
using Encoder = std::unique_ptr<heif_encoder, EncoderDeleter>;

bool failed(const heif_error& e)
{
    return e.code != heif_error_Ok;
}

// libheif may leave the message null; that gives an empty string.
QString messageOf(const heif_error& e)
{
    return e.message ? QString::fromUtf8(e.message) : QString();
}

// The file's top-level pictures in order; the primary one first.
QList<heif_item_id> topLevelIds(heif_context* ctx)
{
    // A negative count becomes an empty list.
    const int n = heif_context_get_number_of_top_level_images(ctx);
    QList<heif_item_id> ids(qMax(0, n));
    if (n > 0)
        heif_context_get_list_of_top_level_image_IDs(ctx, ids.data(), n);
    heif_item_id primary = 0;
    // The primary picture is moved to the front only when it is found in the list. This makes page
    // 0 the primary picture.
    if (!failed(heif_context_get_primary_image_ID(ctx, &primary)) && ids.removeOne(primary))
        ids.prepend(primary);
    return ids;
}

// The context reads the buffer without copying it, so `source.data` must outlive `ctx` and every
// handle taken from it. On failure, the text goes through setError and that result is returned.
// `pages`, when given, is set before the page is checked.
bool open(const Source& source, int page, Context& ctx, Handle& handle, int* pages, QString* error)
{
    ctx.reset(heif_context_alloc());
    if (!ctx)
        return setError(error, QStringLiteral("Not enough memory to read the file."));
    heif_error e = heif_context_read_from_memory_without_copy(ctx.get(), source.data.constData(),
                                                              size_t(source.data.size()), nullptr);
    if (failed(e))
        return setError(error, corruptText(source, messageOf(e)));
    const QList<heif_item_id> ids = topLevelIds(ctx.get());
    if (pages)
        *pages = int(qMax<qsizetype>(1, ids.size()));
    if (ids.isEmpty())
        return setError(error, corruptText(source, QStringLiteral("no picture in the file")));
    if (page < 0 || page >= ids.size())
        return setError(error,
                        QStringLiteral("Page %1 does not exist: the file has %2.").arg(page + 1).arg(ids.size()));
    heif_image_handle* h = nullptr;
    e = heif_context_get_image_handle(ctx.get(), ids[page], &h);
    // The handle takes ownership before the error check, so a returned handle is released even
    // when the call fails.
    handle.reset(h);
    if (failed(e) || !h)
        return setError(error, corruptText(source, messageOf(e)));
    return true;
}

// This maps an nclx transfer code to Qt's curve. `gamma` stays 0 except for the two power-law
// codes, which use 2.2 and 2.8.
QColorSpace::TransferFunction transferOf(heif_transfer_characteristics t, float* gamma)
{
    *gamma = 0;
    switch (t) {
    case heif_transfer_characteristic_linear:
        return QColorSpace::TransferFunction::Linear;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
        *gamma = 2.2f;
        return QColorSpace::TransferFunction::Gamma;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
        *gamma = 2.8f;
        return QColorSpace::TransferFunction::Gamma;
    default:
        // sRGB, and the BT.709 family, whose curve is within a level of sRGB's on a display.
        // Our pictures are 8-bit SDR, so PQ and HLG fall back on it too.
        return QColorSpace::TransferFunction::SRgb;
    }
}

// The colour space a handle's pixels are in: its ICC profile, else its nclx description.
QColorSpace colourSpaceOf(const heif_image_handle* h, QString* description)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(h);
    // An ICC profile takes precedence. nclx is used only when there is no profile, it is empty or
    // reading it fails.
    if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
        QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(h)), '\0');
        if (!icc.isEmpty() && !failed(heif_image_handle_get_raw_color_profile(h, icc.data()))) {
            const QColorSpace cs = QColorSpace::fromIccProfile(icc);
            if (description)
                *description = cs.isValid() && !cs.description().isEmpty()
                                   ? cs.description()
                                   : QStringLiteral("embedded ICC profile (%1 bytes)").arg(icc.size());
            // A profile Qt cannot parse still returns here, as an invalid colour space, without
            // trying nclx. decode then sets no colour space.
            return cs;
        }
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (failed(heif_image_handle_get_nclx_color_profile(h, &nclx)) || !nclx)
        return {};
    // `owner` frees the nclx structure on every path out of this function.
    const std::unique_ptr<heif_color_profile_nclx, void (*)(heif_color_profile_nclx*)> owner(
        nclx, heif_nclx_color_profile_free);
    float gamma = 0;
    const QColorSpace::TransferFunction transfer = transferOf(nclx->transfer_characteristics, &gamma);
    QColorSpace cs;
    // BT.709 and unspecified primaries become sRGB, and EG 432-1 becomes Display P3. Any other
    // code is built from the white point and primary chromaticities stored in the nclx.
    switch (nclx->color_primaries) {
    case heif_color_primaries_ITU_R_BT_709_5:
    case heif_color_primaries_unspecified:
        cs = QColorSpace(QColorSpace::Primaries::SRgb, transfer, gamma);
        break;
    case heif_color_primaries_SMPTE_EG_432_1:
        cs = QColorSpace(QColorSpace::Primaries::DciP3D65, transfer, gamma);
        break;
    default:
        cs = QColorSpace(QPointF(nclx->color_primary_white_x, nclx->color_primary_white_y),
                         QPointF(nclx->color_primary_red_x, nclx->color_primary_red_y),
                         QPointF(nclx->color_primary_green_x, nclx->color_primary_green_y),
                         QPointF(nclx->color_primary_blue_x, nclx->color_primary_blue_y), transfer, gamma);
        break;
    }
    if (description) {
        // Codes missing from this table keep the "primaries N" text, with N as the numeric code.
        static const std::pair<int, const char*> names[] = {
            {heif_color_primaries_ITU_R_BT_709_5, "sRGB"},
            {heif_color_primaries_unspecified, "sRGB"},
            {heif_color_primaries_SMPTE_EG_432_1, "Display P3"},
            {heif_color_primaries_ITU_R_BT_2020_2_and_2100_0, "BT.2020"},
            {heif_color_primaries_SMPTE_RP_431_2, "DCI-P3"},
        };
        *description = QStringLiteral("primaries %1").arg(int(nclx->color_primaries));
        for (const auto& [code, name] : names)
            if (code == int(nclx->color_primaries))
                *description = QString::fromLatin1(name);
    }
    // A space equal to Qt's sRGB is replaced by the named sRGB object.
    return cs == QColorSpace(QColorSpace::SRgb) ? QColorSpace(QColorSpace::SRgb) : cs;
}

// The smallest embedded thumbnail that still covers `hint`, if any.
Handle thumbnailFor(const heif_image_handle* main, QSize hint)
{
    const int n = heif_image_handle_get_number_of_thumbnails(main);
    // With no thumbnails or no valid hint, an empty handle tells the caller to decode the full
    // picture.
    if (n <= 0 || !hint.isValid())
        return {};
    QList<heif_item_id> ids(n);
    heif_image_handle_get_list_of_thumbnail_IDs(main, ids.data(), n);
    Handle best;
    for (heif_item_id id : ids) {
        heif_image_handle* t = nullptr;
        // Thumbnails that cannot be opened are skipped.
        if (failed(heif_image_handle_get_thumbnail(main, id, &t)) || !t)
            continue;
        Handle th(t);
        const int w = heif_image_handle_get_width(t), h = heif_image_handle_get_height(t);
        // Whatever the thumbnail, it must show the same picture the same way up.
        const bool sameShape = qAbs(double(w) / qMax(1, h) - double(heif_image_handle_get_width(main)) /
                                                                 qMax(1, heif_image_handle_get_height(main))) < 0.05;
        // The thumbnail must be at least as large as the hint in both dimensions. The narrowest
        // one that qualifies wins. A thumbnail not chosen is released when `th` goes out of scope.
        if (sameShape && w >= hint.width() && h >= hint.height() &&
            (!best || w < heif_image_handle_get_width(best.get())))
            best = std::move(th);
    }
    return best;
}

// Decodes to 8-bit interleaved RGB or RGBA and copies the pixels into a Qt image of its own.
QImage decode(const Source& source, const heif_image_handle* h, QString* error)
{
    const int w = heif_image_handle_get_width(h), hgt = heif_image_handle_get_height(h);
    if (!checkDimensions(w, hgt, error))
        return {};
    const bool alpha = heif_image_handle_has_alpha_channel(h);
    std::unique_ptr<heif_decoding_options, void (*)(heif_decoding_options*)> options(heif_decoding_options_alloc(),
                                                                                     heif_decoding_options_free);
    // This sets 8-bit output whatever the picture's bit depth.
    options->convert_hdr_to_8bit = 1; // 10- and 12-bit pictures come back as 8 bits
    heif_image* raw = nullptr;
    const heif_error e =
        heif_decode_image(h, &raw, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
    // `decoded` owns the pixels before the error check, so they are freed on every path.
    const Image decoded(raw);
    if (failed(e) || !raw) {
        setError(error, corruptText(source, messageOf(e)));
        return {};
    }
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(raw, heif_channel_interleaved, &stride);
    const int outW = heif_image_get_width(raw, heif_channel_interleaved);
    const int outH = heif_image_get_height(raw, heif_channel_interleaved);
    if (!plane || outW <= 0 || outH <= 0) {
        setError(error, corruptText(source, QStringLiteral("no pixels")));
        return {};
    }
    // Premultiplied alpha is declared in the view's format, so converting to ARGB32 divides it
    // back out.
    const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(h);
    const QImage::Format format = !alpha          ? QImage::Format_RGB888
                                  : premultiplied ? QImage::Format_RGBA8888_Premultiplied
                                                  : QImage::Format_RGBA8888;
    // `view` points straight into libheif's buffer. The conversion must copy the pixels before
    // `decoded` frees that buffer when the function returns.
    QImage view(plane, outW, outH, stride, format);
    QImage out = view.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull()) {
        setError(error, QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.").arg(outW).arg(outH));
        return {};
    }
    // The colour space comes from the handle's profile, not from the decoded pixels.
    const QColorSpace cs = colourSpaceOf(h, nullptr);
    if (cs.isValid())
        out.setColorSpace(cs);
    return out;
}

} // namespace

// Size, alpha and depth come from page 0, the primary picture. The page count covers all top-level
// pictures.
bool heifInfo(const Source& source, FileInfo& info, QString* error)
{
    Context ctx;
    Handle h;
    int pages = 1;
    if (!open(source, 0, ctx, h, &pages, error))
        return false;
    info.width = heif_image_handle_get_width(h.get());
    info.height = heif_image_handle_get_height(h.get());
    info.hasAlpha = heif_image_handle_has_alpha_channel(h.get());
    // The depth is at least 8 bits per channel. For example, 10-bit luma with alpha reports 40
    // bits per pixel.
    const int bits = qMax(8, heif_image_handle_get_luma_bits_per_pixel(h.get()));
    info.bitsPerPixel = bits * (info.hasAlpha ? 4 : 3);
    // The colour count is always reported as 2^24, whatever the bit depth.
    info.colorCount = qint64(1) << 24;
    info.pageCount = pages;
    if (info.width <= 0 || info.height <= 0)
        return setError(error, corruptText(source, QStringLiteral("no picture size")));
    return true;
}

QImage heifLoad(const Source& source, const LoadOptions& options, QString* error)
{
    Context ctx;
    Handle h;
    if (!open(source, options.page, ctx, h, nullptr, error))
        return {};
    // The thumbnail's decode errors are discarded. If it fails, the full picture is decoded and
    // its error is reported.
    if (options.scaleHint.isValid())
        if (const Handle thumb = thumbnailFor(h.get(), options.scaleHint)) {
            QImage small = decode(source, thumb.get(), nullptr);
            if (!small.isNull())
                return small;
        }
    return decode(source, h.get(), error);
}

bool heifMetadata(const Source& source, Metadata& metadata, QString& profile)
{
    Context ctx;
    Handle h;
    if (!open(source, 0, ctx, h, nullptr, nullptr))
        return false;
    // A null type filter lists metadata blocks of every type.
    const int n = heif_image_handle_get_number_of_metadata_blocks(h.get(), nullptr);
    QList<heif_item_id> ids(qMax(0, n));
    if (n > 0)
        heif_image_handle_get_list_of_metadata_block_IDs(h.get(), nullptr, ids.data(), n);
    for (heif_item_id id : ids) {
        const QByteArray type = heif_image_handle_get_metadata_type(h.get(), id);
        const QByteArray contentType = heif_image_handle_get_metadata_content_type(h.get(), id);
        QByteArray data(qsizetype(heif_image_handle_get_metadata_size(h.get(), id)), '\0');
        if (data.isEmpty() || failed(heif_image_handle_get_metadata(h.get(), id, data.data())))
            continue;
        // The first four bytes are a big-endian offset past them to the TIFF header. For example,
        // offset 6 puts the header at byte 10. The offset must leave at least one byte.
        if (type == "Exif" && data.size() > 4) {
            // Four bytes give the offset of the TIFF header within the rest.
            const quint32 offset =
                quint32(uchar(data[0])) << 24 | uchar(data[1]) << 16 | uchar(data[2]) << 8 | uchar(data[3]);
            if (offset < quint32(data.size() - 4))
                metadata.exif = data.mid(4 + offset);
        } else if (type == "mime" && contentType == "application/rdf+xml") {
            metadata.xmp = data;
        }
    }
    // Only the description is wanted here; the returned colour space is discarded.
    colourSpaceOf(h.get(), &profile);
    return true;
}

bool heifSave(const QImage& picture, const QString& path, Kind kind, const SaveOptions& options, QString* error)
{
    const QString name = QString::fromLatin1(kindInfo(kind).name);
    // AVIF uses AV1; every other kind uses HEVC.
    const heif_compression_format compression = kind == Kind::Avif ? heif_compression_AV1 : heif_compression_HEVC;
    if (!heif_have_encoder_for_format(compression))
        return setError(error, QStringLiteral("No %1 encoder is installed.").arg(name));
    const bool alpha = picture.hasAlphaChannel();
    // RGB888 and RGBA8888 hold bytes in the R, G, B(, A) order that libheif's interleaved chroma
    // uses.
    const QImage rgb = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (rgb.isNull())
        return setError(error, QStringLiteral("Not enough memory to encode the picture."));
    heif_image* raw = nullptr;
    heif_error e = heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                                     alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw);
    const Image image(raw);
    if (failed(e) || failed(heif_image_add_plane(raw, heif_channel_interleaved, rgb.width(), rgb.height(), 8)))
        return setError(error, QStringLiteral("Cannot encode the %1 picture: %2").arg(name, messageOf(e)));
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    // libheif's stride can be larger than a packed row, so rows are copied one by one. For
    // example, width 100 in RGB copies 300 bytes per row.
    const qsizetype rowBytes = qsizetype(rgb.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rowBytes));

    const QColorSpace cs = picture.colorSpace();
    // A valid colour space other than sRGB is embedded as an ICC "prof" profile. Otherwise an nclx
    // is written declaring BT.709 primaries, the sRGB transfer curve and full range.
    if (cs.isValid() && cs != QColorSpace(QColorSpace::SRgb)) {
        const QByteArray icc = cs.iccProfile();
        heif_image_set_raw_color_profile(raw, "prof", icc.constData(), size_t(icc.size()));
    } else {
        heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
        nclx->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
        nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
        nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
        nclx->full_range_flag = 1;
        heif_image_set_nclx_color_profile(raw, nclx);
        heif_nclx_color_profile_free(nclx);
    }

    const Context ctx(heif_context_alloc());
    heif_encoder* enc = nullptr;
    e = heif_context_get_encoder_for_format(ctx.get(), compression, &enc);
    const Encoder encoder(enc);
    if (failed(e) || !enc)
        return setError(error, QStringLiteral("No %1 encoder is installed: %2").arg(name, messageOf(e)));
    // The quality factor goes through the same mapping used for JPEG quality.
    heif_encoder_set_lossy_quality(enc, libjpegQualityForFactor(options.qualityFactor));
    // aom's default speed takes many seconds for a photo; its speed 6 is what avifenc uses.
    if (compression == heif_compression_AV1)
        heif_encoder_set_parameter_integer(enc, "speed", 6);
    std::unique_ptr<heif_encoding_options, void (*)(heif_encoding_options*)> encoding(heif_encoding_options_alloc(),
                                                                                      heif_encoding_options_free);
    heif_image_handle* out = nullptr;
    e = heif_context_encode_image(ctx.get(), raw, enc, encoding.get(), &out);
    // The handle is released when the function returns; it is needed only to attach metadata.
    const Handle handle(out);
    if (failed(e))
        return setError(error, QStringLiteral("Cannot encode the %1 picture: %2").arg(name, messageOf(e)));
    // The EXIF block is built for this picture's size from the caller's EXIF.
    const QByteArray exif = exifForPicture(options.metadata.exif, picture.size(), picture);
    if (!exif.isEmpty())
        heif_context_add_exif_metadata(ctx.get(), out, exif.constData(), int(exif.size()));
    if (!options.metadata.xmp.isEmpty())
        heif_context_add_XMP_metadata(ctx.get(), out, options.metadata.xmp.constData(),
                                      int(options.metadata.xmp.size()));
    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // The lambda captures nothing, so it converts to the plain function pointer libheif expects.
    // It appends each piece to the QByteArray passed as `user` and always reports success.
    writer.write = [](heif_context*, const void* data, size_t size, void* user) {
        static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    e = heif_context_write(ctx.get(), &writer, &bytes);
    // An empty result counts as a failure even when libheif reports success.
    if (failed(e) || bytes.isEmpty())
        return setError(error, QStringLiteral("Cannot encode the %1 picture: %2").arg(name, messageOf(e)));
    return writeFileBytes(path, bytes, error);
}

} // namespace imaging::detail
