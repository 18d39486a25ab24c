// The long tail of formats through ImageMagick 6 (Magick++): PCX/DCX, PCD, PSD, TGA, SGI, Sun raster,
// XWD, PICT, WMF (read), WPG (read), CALS, JBIG, raw fax, FITS,
// Scitex (read), and GIF writing. Debian's GraphicsMagick has no PSD reader, so ImageMagick covers more.
#include "imaging/codecs/codec.h"
#include "imaging/codecs/exif.h"

#include <Magick++.h>
#include <QColorSpace>
#include <QPainter>
#include <QRegularExpression>
#include <mutex>
#include <tiffio.h>

namespace imaging::detail {

namespace {

void ensureMagick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // ImageMagick's TIFF coder (which its CALS and fax coders go through) installs process-wide
        // libtiff message handlers that expect its own per-thread state; Qt's TIFF plugin shares
        // libtiff and aborts inside them. Load that coder now, then put neutral handlers back.
        MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
        MagickCore::GetMagickInfo("TIFF", exception);
        MagickCore::DestroyExceptionInfo(exception);
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

const char* coder(Kind kind)
{
    switch (kind) {
    case Kind::Pcx:
        return "PCX";
    case Kind::Dcx:
        return "DCX";
    case Kind::Pcd:
        return "PCD";
    case Kind::Wmf:
        return "WMF";
    case Kind::Fax:
        return "FAX";
    case Kind::Psd:
        return "PSD";
    case Kind::Tga:
        return "TGA";
    case Kind::Jbig:
        return "JBIG";
    case Kind::SunRaster:
        return "SUN";
    case Kind::Wpg:
        return "WPG";
    case Kind::Pict:
        return "PICT";
    case Kind::Xwd:
        return "XWD";
    case Kind::Sgi:
        return "SGI";
    case Kind::Cals:
        return "CALS";
    case Kind::Fits:
        return "FITS";
    case Kind::Sct:
        return "SCT";
    case Kind::Gif:
        return "GIF";
    default:
        return "";
    }
}

QString cleanMessage(const std::exception& e)
{
    // Magick's texts carry the reporting function and source line; keep the part a user can read.
    QString text = QString::fromLocal8Bit(e.what());
    const int at = text.indexOf(QStringLiteral(" @ "));
    if (at > 0)
        text.truncate(at);
    const int colon = text.indexOf(QStringLiteral(": "));
    if (colon > 0 && !text.left(colon).contains(' '))
        text.remove(0, colon + 2); // the program name
    text.remove(QRegularExpression(QStringLiteral(" `[^']*'")));
    return text;
}

int dcxPageCount(const QByteArray& d)
{
    int pages = 0;
    for (int at = 4; at + 4 <= d.size() && pages < 1023; at += 4) {
        const quint32 offset =
            quint32(uchar(d[at])) | uchar(d[at + 1]) << 8 | uchar(d[at + 2]) << 16 | quint32(uchar(d[at + 3])) << 24;
        if (offset == 0)
            break;
        ++pages;
    }
    return qMax(1, pages);
}

int storedBits(const Magick::Image& img)
{
    // The classification of the decoded pixels: ImageMagick widens many stored depths on reading.
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    const MagickCore::ImageType type = MagickCore::IdentifyImageType(img.constImage(), exception);
    MagickCore::DestroyExceptionInfo(exception);
    switch (type) {
    case MagickCore::BilevelType:
        return 1;
    case MagickCore::GrayscaleType:
        return 8;
    case MagickCore::GrayscaleMatteType:
        return 16;
    case MagickCore::PaletteType:
    case MagickCore::PaletteMatteType: {
        // colorMapSize() throws for a picture without a colour map.
        const size_t n = img.classType() == MagickCore::PseudoClass ? img.colorMapSize() : img.totalColors();
        return n <= 2 ? 1 : n <= 16 ? 4 : 8;
    }
    case MagickCore::TrueColorMatteType:
    case MagickCore::ColorSeparationType:
    case MagickCore::ColorSeparationMatteType:
        return 32;
    default:
        return img.matte() ? 32 : 24;
    }
}

bool isGrey(const Magick::Image& img)
{
    return img.colorSpace() == MagickCore::GRAYColorspace;
}

// Where the file's first stored row belongs. ImageMagick reports the origin a file declares (TGA's
// descriptor bits, a TIFF or PSD orientation tag) but leaves the rows as stored; FITS stores the
// bottom row first by definition and says nothing.
int storedOrientation(const Magick::Image& img, Kind kind)
{
    if (kind == Kind::Fits)
        return 4; // mirrored top to bottom
    const int o = int(const_cast<Magick::Image&>(img).orientation());
    return o >= 1 && o <= 8 ? o : 1;
}

QImage toQImage(const Magick::Image& img, QString* error)
{
    const qint64 w = qint64(img.columns()), h = qint64(img.rows());
    if (!checkDimensions(w, h, error))
        return {};
    const bool alpha = img.matte();
    QImage out(int(w), int(h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull()) {
        setError(error, QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.").arg(w).arg(h));
        return {};
    }
    // BGRA bytes are a little-endian QRgb; an opaque picture gets 0xFF in the padding byte.
    const_cast<Magick::Image&>(img).write(0, 0, size_t(w), size_t(h), "BGRA", Magick::CharPixel, out.bits());
    const double xres = img.xResolution(), yres = img.yResolution();
    if (xres > 0 && yres > 0) {
        const double perMetre = img.resolutionUnits() == MagickCore::PixelsPerCentimeterResolution ? 100.0
                                : img.resolutionUnits() == MagickCore::PixelsPerInchResolution     ? 1 / 0.0254
                                                                                                   : 0.0;
        if (perMetre > 0) {
            out.setDotsPerMeterX(qRound(xres * perMetre));
            out.setDotsPerMeterY(qRound(yres * perMetre));
        }
    }
    return out;
}

bool readMagick(const Source& source, int page, bool ping, Magick::Image& img, QString* error)
{
    ensureMagick();
    try {
        img.quiet(true);
        img.magick(coder(source.kind));
        if (page > 0) {
            img.subImage(size_t(page));
            img.subRange(1);
        }
        const Magick::Blob blob(source.data.constData(), size_t(source.data.size()));
        if (ping)
            img.ping(blob);
        else
            img.read(blob);
    } catch (const Magick::Warning& w) {
        // A warning still leaves a picture (a damaged but readable one); only no picture is an error.
        if (img.isValid() && img.columns() > 0 && img.rows() > 0)
            return true;
        return setError(error, corruptText(source, cleanMessage(w)));
    } catch (const std::exception& e) {
        return setError(error, corruptText(source, cleanMessage(e)));
    }
    if (!img.isValid() || img.columns() == 0 || img.rows() == 0)
        return setError(error, corruptText(source));
    return true;
}

} // namespace

bool magickInfo(const Source& source, FileInfo& info, QString* error)
{
    Magick::Image img;
    // A full read rather than a ping: several coders leave the palette and depth unset when pinging.
    if (!readMagick(source, 0, false, img, error))
        return false;
    try {
        const bool swap = orientationSwapsAxes(storedOrientation(img, source.kind));
        info.width = int(swap ? img.rows() : img.columns());
        info.height = int(swap ? img.columns() : img.rows());
        info.bitsPerPixel = storedBits(img);
        info.colorCount = info.bitsPerPixel <= 8 ? qint64(img.totalColors()) : 0;
        info.hasAlpha = img.matte();
        const double scale = img.resolutionUnits() == MagickCore::PixelsPerCentimeterResolution ? 2.54 : 1.0;
        if (img.resolutionUnits() != MagickCore::UndefinedResolution) {
            info.xResolution = qRound(img.xResolution() * scale);
            info.yResolution = qRound(img.yResolution() * scale);
        }
    } catch (const std::exception& e) {
        return setError(error, corruptText(source, cleanMessage(e)));
    }
    if (source.kind == Kind::Dcx)
        info.pageCount = dcxPageCount(source.data);
    return true;
}

QImage magickLoad(const Source& source, const LoadOptions& options, QString* error)
{
    if (options.page > 0 && source.kind != Kind::Dcx) {
        setError(error, QStringLiteral("Page %1 does not exist: the file holds one picture.").arg(options.page + 1));
        return {};
    }
    if (source.kind == Kind::Dcx && options.page >= dcxPageCount(source.data)) {
        setError(error, QStringLiteral("Page %1 does not exist: the file has %2.")
                            .arg(options.page + 1)
                            .arg(dcxPageCount(source.data)));
        return {};
    }
    Magick::Image img;
    if (!readMagick(source, options.page, false, img, error))
        return {};
    QImage out;
    int bits = 0;
    bool grey = false;
    int orientation = 1;
    try {
        out = toQImage(img, error);
        bits = storedBits(img);
        grey = isGrey(img);
        orientation = storedOrientation(img, source.kind);
    } catch (const std::exception& e) {
        setError(error, corruptText(source, cleanMessage(e)));
        return {};
    }
    if (out.isNull())
        return {};
    if (orientation != 1) {
        const int dpmX = out.dotsPerMeterX(), dpmY = out.dotsPerMeterY();
        out = applyOrientation(out, orientation);
        out.setDotsPerMeterX(orientationSwapsAxes(orientation) ? dpmY : dpmX);
        out.setDotsPerMeterY(orientationSwapsAxes(orientation) ? dpmX : dpmY);
    }
    // Keep the file's own depth: palette pictures come back indexed, grey ones grey.
    if (bits <= 8 && !out.hasAlphaChannel()) {
        const QImage indexed = convertToBitsPerPixel(out, bits);
        if (bitsPerPixelOf(indexed) <= 8)
            out = indexed;
    } else if (grey && bits == 8) {
        QImage g(out.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < out.height(); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(out.constScanLine(y));
            uchar* dst = g.scanLine(y);
            for (int x = 0; x < out.width(); ++x)
                dst[x] = uchar(qRed(src[x]));
        }
        g.setDotsPerMeterX(out.dotsPerMeterX());
        g.setDotsPerMeterY(out.dotsPerMeterY());
        out = g;
    }
    return out;
}

bool magickSave(const QImage& picture, const QString& path, Kind kind, const SaveOptions&, QString* error)
{
    ensureMagick();
    QImage image = picture;
    if (kind == Kind::Psd && image.hasAlphaChannel()) {
        // ImageMagick 6 reads the transparency of its own PSD files back wrongly (the colours come
        // back mixed); a PSD gets the picture as it looks on white instead.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        flat.setDotsPerMeterX(image.dotsPerMeterX());
        flat.setDotsPerMeterY(image.dotsPerMeterY());
        image = flat;
    }
    if (kind == Kind::Fits)
        image = image.mirrored(false, true); // FITS stores the bottom row first; ImageMagick writes as given
    const bool bilevel = kind == Kind::Fax || kind == Kind::Jbig || kind == Kind::Cals;
    if (bilevel)
        image = convertToBitsPerPixel(image, 1); // these formats hold black and white only
    const int bits = bitsPerPixelOf(image);
    const bool alpha = image.hasAlphaChannel();
    const QImage argb = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Magick::Blob out;
    try {
        Magick::Image img;
        img.read(size_t(argb.width()), size_t(argb.height()), alpha ? "BGRA" : "BGRP", Magick::CharPixel,
                 argb.constBits());
        img.magick(coder(kind));
        img.depth(8);
        // Rows are handed over top first; without saying so, the TGA writer flags them as bottom-up.
        img.orientation(MagickCore::TopLeftOrientation);
        if (!alpha)
            img.matte(false);
        if (bilevel || bits == 1)
            img.type(MagickCore::BilevelType);
        else if (bits <= 8 && kind != Kind::Pcd && kind != Kind::Psd) // its palette PSDs do not read back
            img.type(MagickCore::PaletteType);
        if (argb.dotsPerMeterX() > 0 && argb.dotsPerMeterY() > 0) {
            img.resolutionUnits(MagickCore::PixelsPerInchResolution);
            img.density(Magick::Geometry(size_t(qRound(argb.dotsPerMeterX() * 0.0254)),
                                         size_t(qRound(argb.dotsPerMeterY() * 0.0254))));
        }
        // ImageMagick's PICT writer produces unreadable files when given a profile, so only PSD keeps one.
        if (picture.colorSpace().isValid() && kind == Kind::Psd) {
            const QByteArray icc = picture.colorSpace().iccProfile();
            img.profile("ICC", Magick::Blob(icc.constData(), size_t(icc.size())));
        }
        img.write(&out);
    } catch (const Magick::Warning&) {
        // written with a remark (for example a reduced palette): the file is fine
    } catch (const std::exception& e) {
        return setError(error, QStringLiteral("Cannot encode the %1 picture: %2")
                                   .arg(QString::fromLatin1(kindInfo(kind).name), cleanMessage(e)));
    }
    if (out.length() == 0)
        return setError(error,
                        QStringLiteral("Cannot encode the %1 picture.").arg(QString::fromLatin1(kindInfo(kind).name)));
    return writeFileBytes(path, QByteArray(static_cast<const char*>(out.data()), qsizetype(out.length())), error);
}

QImage magickQuantize(const QImage& image, int colors)
{
    ensureMagick();
    const bool alpha = image.hasAlphaChannel();
    const QImage argb = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    try {
        Magick::Image img;
        img.read(size_t(argb.width()), size_t(argb.height()), alpha ? "BGRA" : "BGRP", Magick::CharPixel,
                 argb.constBits());
        if (!alpha)
            img.matte(false);
        img.quantizeColors(size_t(colors));
        img.quantizeDither(true);
        img.quantize();
        QImage out(argb.size(), argb.format());
        img.write(0, 0, size_t(argb.width()), size_t(argb.height()), "BGRA", Magick::CharPixel, out.bits());
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace imaging::detail
