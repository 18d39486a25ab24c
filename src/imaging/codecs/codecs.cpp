// The registry's entry points: read the file, detect its format, hand it to the backend
// that reads it, and bring the result to the depth and colour space the caller asked for.
#include "imaging/codecs/codec.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace imaging {

using namespace detail;

namespace detail {

// Returns false so callers can write return setError(...); a null error pointer just drops the
// text.
bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Names only the file name, not the full path, and the format that source.kind selects.
QString corruptText(const Source& source, const QString& detail)
{
    QString text = QStringLiteral("The file \"%1\" is damaged or truncated and cannot be read as %2")
                       .arg(QFileInfo(source.path).fileName(), QString::fromLatin1(kindInfo(source.kind).name));
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return text + '.';
}

bool writeFileBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    // Written under a temporary name and renamed at the end: a failed save never leaves
    // half a picture where a good one was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        return setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    return true;
}

namespace {
// Computed once on the first call. When sysconf gives no answer, 4 GiB is assumed, so the budget
// is 3 GiB; with 16 GiB installed it is 12 GiB.
qint64 memoryBudget()
{
    // Three quarters of the physical memory: beyond that a decode would only end in swapping or a kill.
    static const qint64 budget = [] {
        const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
        const qint64 physical = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(4) << 30;
        return physical / 4 * 3;
    }();
    return budget;
}
} // namespace

bool checkDimensions(qint64 width, qint64 height, QString* error)
{
    if (width <= 0 || height <= 0)
        return setError(error, QStringLiteral("The picture has no pixels (%1 x %2).").arg(width).arg(height));
    // QImage addresses rows with int strides; 32-bit pixels give this width limit.
    if (width > (std::numeric_limits<int>::max() - 32) / 4 || height > std::numeric_limits<int>::max())
        return setError(error,
                        QStringLiteral("The picture is too wide to handle (%1 x %2 pixels).").arg(width).arg(height));
    // Counts 4 bytes a pixel; under the limits above the product stays below about 4.6e18, inside
    // qint64. A 20000 x 20000 picture needs 1.6e9 bytes, reported as 1525 MB.
    if (width * height * 4 > memoryBudget())
        return setError(error, QStringLiteral("The picture (%1 x %2 pixels, %3 MB) is too large for the memory of this "
                                              "computer.")
                                   .arg(width)
                                   .arg(height)
                                   .arg(width * height * 4 / (1024 * 1024)));
    return true;
}

QImage toSrgb(QImage image)
{
    const QColorSpace cs = image.colorSpace();
    if (image.isNull() || !cs.isValid() || cs == QColorSpace(QColorSpace::SRgb))
        return image;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        if (image.colorCount() == 0)
            return image;
        // Only the palette needs converting; the picture stays indexed and keeps its transparency.
        const QList<QRgb> table = image.colorTable();
        // The palette is laid out as a one-row ARGB picture so Qt's colour-space conversion can
        // run on it, then read back entry by entry in the same order.
        QImage colours(int(table.size()), 1, QImage::Format_ARGB32);
        for (int i = 0; i < table.size(); ++i)
            colours.setPixel(i, 0, table[i]);
        colours.setColorSpace(cs);
        colours.convertToColorSpace(QColorSpace::SRgb);
        QList<QRgb> converted;
        for (int i = 0; i < table.size(); ++i)
            converted.append(colours.pixel(i, 0));
        image.setColorTable(converted);
        image.setColorSpace(QColorSpace::SRgb);
        return image;
    }
    image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

} // namespace detail

namespace {

bool readSource(const QString& path, Source& source, QString* error)
{
    source.path = path;
    const QFileInfo fi(path);
    if (!fi.exists())
        return setError(error, QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (fi.isDir())
        return setError(error, QStringLiteral("\"%1\" is a folder, not a picture file.").arg(path));
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("Cannot read \"%1\": %2").arg(path, file->errorString()));
    // Large files are mapped rather than copied: decoders read them once, front to back.
    const qint64 size = file->size();
    // Files of 1 MiB and more are mapped; when mapping fails they are read like smaller ones.
    uchar* mapped = size >= (qint64(1) << 20) ? file->map(0, size) : nullptr;
    if (mapped) {
        // fromRawData does not copy, so source.mapped keeps the QFile open for as long as the
        // Source lives; closing it would unmap the bytes.
        source.data = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size));
        source.mapped = file;
    } else {
        source.data = file->readAll();
        if (file->error() != QFileDevice::NoError)
            return setError(error, QStringLiteral("Cannot read \"%1\": %2").arg(path, file->errorString()));
    }
    if (source.data.isEmpty())
        return setError(error, QStringLiteral("The file \"%1\" is empty.").arg(path));
    source.kind = sniff(source.data, fi.suffix());
    if (source.kind == Kind::Unknown)
        return setError(error, QStringLiteral("Unsupported file format: \"%1\" is not a picture this program can read.")
                                   .arg(fi.fileName()));
    // Rejecting formats without a load backend here lets every caller of readSource call
    // kindInfo(kind).load without a null check.
    const KindInfo& k = kindInfo(source.kind);
    if (!k.load)
        return setError(error, QStringLiteral("%1 files cannot be read: %2.")
                                   .arg(QString::fromLatin1(k.name), QString::fromLatin1(k.missing)));
    return true;
}

qint64 colorCountFor(int bitsPerPixel)
{
    // Gives 2^bits colours, at least 2 and at most 16,777,216: 4 bits give 16, 0 bits give 2, 32
    // bits give 2^24.
    return bitsPerPixel >= 24 ? qint64(1) << 24 : qint64(1) << qMax(1, bitsPerPixel);
}

void describe(const QImage& image, FileInfo& info)
{
    info.width = image.width();
    info.height = image.height();
    info.bitsPerPixel = bitsPerPixelOf(image);
    info.colorCount = image.colorCount() > 0 ? image.colorCount() : colorCountFor(info.bitsPerPixel);
    info.hasAlpha = image.hasAlphaChannel();
    // Dots per metre to dots per inch: 3780 dpm gives 96.
    info.xResolution = qRound(image.dotsPerMeterX() * 0.0254);
    info.yResolution = qRound(image.dotsPerMeterY() * 0.0254);
}

} // namespace

bool getFileInfo(const QString& path, FileInfo& info, QString* error)
{
    // Reset first so that fields a backend leaves untouched never carry values from an earlier
    // call.
    info = FileInfo{};
    Source source;
    if (!readSource(path, source, error))
        return false;
    const KindInfo& k = kindInfo(source.kind);
    if (k.info) {
        if (!k.info(source, info, error))
            return false;
    } else {
        LoadOptions options;
        const QImage image = k.load(source, options, error);
        if (image.isNull())
            return false;
        describe(image, info);
    }
    // A backend that left the colour count at 0 gets the count implied by the depth.
    if (info.colorCount == 0)
        info.colorCount = colorCountFor(info.bitsPerPixel);
    info.formatCode = k.formatCode;
    // FLI and FLC files share the Flic kind; only the extension selects the FLI code.
    if (source.kind == Kind::Flic && QFileInfo(path).suffix().compare("FLI", Qt::CaseInsensitive) == 0)
        info.formatCode = FormatCode::Fli;
    info.formatName = QString::fromLatin1(k.name);
    info.fileSize = source.data.size();
    return true;
}

namespace {

QImage loadFromSource(const Source& source, const LoadOptions& options, QString* error)
{
    // The ANI and CLP backends check only pages past the end, so negative pages are refused here
    // before any backend runs.
    if (options.page < 0) {
        setError(error, QStringLiteral("Page %1 does not exist.").arg(options.page + 1));
        return {};
    }
    QImage image = kindInfo(source.kind).load(source, options, error);
    if (image.isNull())
        return {};
    // The profile is applied before the depth change, so any palette reduction works on sRGB
    // values unless the caller kept the profile.
    if (!options.keepColorProfile)
        image = toSrgb(std::move(image));
    if (options.bitsPerPixel != 0)
        image = convertToBitsPerPixel(image, options.bitsPerPixel);
    return image;
}

} // namespace

QImage loadImage(const QString& path, const LoadOptions& options, QString* error)
{
    Source source;
    if (!readSource(path, source, error))
        return {};
    return loadFromSource(source, options, error);
}

namespace {

// Formats whose files carry a colour profile with the pixels.
bool holdsProfile(Kind kind)
{
    switch (kind) {
    case Kind::Jpeg:
    case Kind::Png:
    case Kind::Tiff:
    case Kind::Heif:
    case Kind::Avif:
    case Kind::Jxl:
    case Kind::Psd:
        return true;
    default:
        return false;
    }
}

// After a conversion that did not hold the picture in memory: the source's metadata follows,
// with a thumbnail drawn from a small decode of the source.
void embedAfterStreaming(const Source& source, const QString& out, Kind outKind, const SaveOptions& save)
{
    if (save.metadata.isEmpty())
        return;
    FileInfo info;
    // Only the size is needed, and only JPEG and PNG sources take the streaming paths. Errors are
    // ignored; a failure just leaves the metadata out.
    if (!jpegInfo(source, info, nullptr) && !pngInfo(source, info, nullptr))
        return;
    LoadOptions small;
    // The 160 x 160 hint keeps this decode small; the thumbnail is drawn from it, while the EXIF
    // size comes from the full picture's info.
    small.scaleHint = QSize(160, 160);
    const QImage thumb = kindInfo(source.kind).load(source, small, nullptr);
    embedMetadata(out, outKind, save.metadata, QSize(info.width, info.height), thumb);
}

} // namespace

bool convertFile(const QString& in, const QString& out, const LoadOptions& loadOptions, const SaveOptions& saveOptions,
                 QString* error)
{
    Source source;
    if (!readSource(in, source, error))
        return false;
    const Kind outKind = kindForSave(saveOptions.formatCode, QFileInfo(out).suffix());
    // The new file keeps the source's metadata and, where it can hold one, its colour profile with
    // the pixels as they are (no conversion to sRGB and back).
    const SaveOptions save = saveOptions.metadata.isEmpty() ? keepingSource(saveOptions, in) : saveOptions;
    LoadOptions load = loadOptions;
    // A depth change leaves the profile off, so loadFromSource converts to sRGB first; otherwise
    // the pixels reach the saver with their own profile.
    if (holdsProfile(outKind) && load.bitsPerPixel == 0)
        load.keepColorProfile = true;
    // The streaming path needs the whole first page at full size with no depth change on either
    // side; any other request goes through the decoded picture.
    if (source.kind == Kind::Jpeg && (outKind == Kind::Jpeg || outKind == Kind::Png) && load.page == 0 &&
        load.bitsPerPixel == 0 && !load.scaleHint.isValid() && (save.bitsPerPixel == 0 || save.bitsPerPixel == 24)) {
        bool handled = false;
        const bool ok = jpegStreamConvert(source, out, outKind, save, error, handled);
        if (handled && ok)
            embedAfterStreaming(source, out, outKind, save);
        // Once the streaming path has taken the file, its result stands even on failure; only
        // handled == false falls through to the general path.
        if (handled)
            return ok;
    }
    // Like the JPEG path, pngToBmp declines files it cannot stream, and those fall through; unlike
    // it, no metadata is embedded afterwards.
    if (source.kind == Kind::Png && outKind == Kind::Bmp && load.page == 0 && load.bitsPerPixel == 0 &&
        (save.bitsPerPixel == 0 || save.bitsPerPixel == 24)) {
        bool handled = false;
        const bool ok = pngToBmp(source, out, error, handled);
        if (handled)
            return ok;
    }
    const QImage image = loadFromSource(source, load, error);
    if (image.isNull())
        return false;
    return saveImage(image, out, save, error);
}

QList<AnimationFrame> loadAllFrames(const QString& path, int bitsPerPixel, QString* error)
{
    Source source;
    if (!readSource(path, source, error))
        return {};
    const KindInfo& k = kindInfo(source.kind);
    QList<AnimationFrame> frames;
    // Formats with a frames backend supply their own delays. Others are read page by page with
    // delay 0, taking the page count from the info backend, or one page when there is none or it
    // fails.
    if (k.frames) {
        frames = k.frames(source, error);
    } else {
        int pages = 1;
        FileInfo info;
        if (k.info && k.info(source, info, nullptr))
            pages = qMax(1, info.pageCount);
        for (int page = 0; page < pages; ++page) {
            LoadOptions options;
            options.page = page;
            const QImage image = k.load(source, options, error);
            // One unreadable page empties the whole result, so callers never get a partial list.
            if (image.isNull())
                return {};
            frames.append({image, 0});
        }
    }
    for (auto& f : frames) {
        // Unlike loadImage, there is no option to keep the profile: every frame ends up in sRGB
        // before any depth change.
        f.image = toSrgb(std::move(f.image));
        if (bitsPerPixel != 0)
            f.image = convertToBitsPerPixel(f.image, bitsPerPixel);
    }
    return frames;
}

int libjpegQualityForFactor(int qualityFactor)
{
    // The factor counts down from best quality: 0 gives 100, 25 gives 75, and 99 or more gives 1;
    // negatives clamp to 100.
    return 100 - qBound(0, qualityFactor, 99);
}

bool saveImage(const QImage& image, const QString& path, const SaveOptions& options, QString* error)
{
    if (image.isNull())
        return setError(error, QStringLiteral("There is no picture to save."));
    const QString suffix = QFileInfo(path).suffix();
    const Kind kind = kindForSave(options.formatCode, suffix);
    if (kind == Kind::Unknown) {
        // The message depends on whether a code was asked for or the format had to come from the
        // extension.
        if (options.formatCode != FormatCode::Unknown)
            return setError(error, QStringLiteral("Unsupported file format code %1.").arg(options.formatCode));
        return setError(error, QStringLiteral("Unsupported file format: cannot tell the format of \"%1\" from its "
                                              "extension.")
                                   .arg(QFileInfo(path).fileName()));
    }
    const KindInfo& k = kindInfo(kind);
    if (!k.save)
        return setError(error, QStringLiteral("%1 files cannot be written: %2.")
                                   .arg(QString::fromLatin1(k.name), QString::fromLatin1(k.missing)));
    const int bits = options.bitsPerPixel;
    // Checked before conversion, so a depth such as 12 never reaches convertToBitsPerPixel.
    if (bits != 0 && !(bits >= 1 && bits <= 8) && bits != 16 && bits != 24 && bits != 32)
        return setError(error,
                        QStringLiteral("%1 bits per pixel is not a picture depth (1 to 8, 16, 24 or 32).").arg(bits));
    QImage converted = convertToBitsPerPixel(image, bits);
    // A format without a place for a profile gets sRGB pixels.
    if (!holdsProfile(kind))
        converted = toSrgb(std::move(converted));
    if (!k.save(converted, path, kind, options, error))
        return false;
    // Metadata goes in after the backend has written the file, using the size and pixels actually
    // saved, so a thumbnail matches the depth-converted picture.
    embedMetadata(path, kind, options.metadata, converted.size(), converted);
    return true;
}

bool saveLossless(const QImage& image, const QString& path, QString* error)
{
    if (image.isNull())
        return setError(error, QStringLiteral("There is no picture to save."));
    // Goes straight to the PNG backend, skipping the depth check and conversion, the sRGB step and
    // the metadata that saveImage adds.
    return kindInfo(Kind::Png).save(image, path, Kind::Png, {}, error);
}

} // namespace imaging
