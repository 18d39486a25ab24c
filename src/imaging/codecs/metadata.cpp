// EXIF, XMP and IPTC through exiv2 for the formats it reads and writes (JPEG, TIFF, PNG, WebP,
// camera RAW); HEIF, AVIF and JPEG XL blocks through their own libraries, which also embed them.
#include "imaging/codecs/metadata.h"

#include "imaging/codecs/codec.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <exiv2/exiv2.hpp>
#include <mutex>

namespace imaging {

using namespace detail;

namespace {

void initExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The XMP toolkit must be set up before threads use it; exiv2's own warnings would only
        // reach a terminal nobody reads.
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

// Reads the whole file into memory and guesses its kind from the bytes and the suffix. It writes
// no error text, so each caller reports failure its own way. It returns false when the file cannot
// be opened or is empty, though in the empty case path and kind are already filled.
bool readSourceQuietly(const QString& path, Source& source)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    source.path = path;
    source.data = file.readAll();
    source.kind = sniff(source.data, QFileInfo(path).suffix());
    return !source.data.isEmpty();
}

// Formats whose blocks exiv2 reads. Only these reach it: its readers of other containers (RIFF
// video among them) loop forever on some damaged files.
bool exiv2Reads(Kind kind)
{
    // Psd, CameraRaw and Crw are read here but are not in exiv2Writes, so their metadata can be
    // copied out of such files but never into them.
    switch (kind) {
    case Kind::Jpeg:
    case Kind::Tiff:
    case Kind::Png:
    case Kind::Webp:
    case Kind::Psd:
    case Kind::CameraRaw:
    case Kind::Crw:
        return true;
    default:
        return false;
    }
}

// Formats exiv2 writes the blocks into.
bool exiv2Writes(Kind kind)
{
    return kind == Kind::Jpeg || kind == Kind::Tiff || kind == Kind::Png || kind == Kind::Webp;
}

// An empty block gives an empty array, so callers can use isEmpty() to decide whether to write
// EXIF at all. The block is always encoded little-endian, whatever byte order the source used.
QByteArray encodeExif(const Exiv2::ExifData& exif)
{
    if (exif.empty())
        return {};
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// Carries the three metadata blocks together with a readable name for the colour profile, so a
// single pass over the file serves both readMetadata and photoDetails.
struct Read
{
    Metadata metadata;
    QString profile; // description of the embedded colour profile
};

// Fails only when the file cannot be read, or when the HEIF, AVIF or JPEG XL helper finds nothing.
// Formats outside exiv2Reads succeed with empty metadata. For those three kinds, setError is used
// as the false branch of ||, so the result is the helper's success or false with a message.
bool readAll(const QString& path, Read& out, QString* error)
{
    Source source;
    if (!readSourceQuietly(path, source))
        return setError(error, QStringLiteral("Cannot read \"%1\".").arg(path));
    if (source.kind == Kind::Heif || source.kind == Kind::Avif)
        return heifMetadata(source, out.metadata, out.profile) ||
               setError(error, corruptText(source, QStringLiteral("no metadata")));
    if (source.kind == Kind::Jxl)
        return jxlMetadata(source, out.metadata, out.profile) ||
               setError(error, corruptText(source, QStringLiteral("no metadata")));
    if (!exiv2Reads(source.kind))
        return true;
    initExiv2();
    try {
        // Opens the bytes already in memory rather than the path, so exiv2 parses exactly the data
        // that sniff classified.
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(source.data.constData()),
                                               long(source.data.size()));
        // A null image means exiv2 does not recognise the container; this counts as no metadata,
        // not as an error.
        if (!image.get())
            return true;
        image->readMetadata();
        out.metadata.exif = encodeExif(image->exifData());
        out.metadata.xmp = QByteArray::fromStdString(image->xmpPacket());
        if (!image->iptcData().empty()) {
            const Exiv2::DataBuf iptc = Exiv2::IptcParser::encode(image->iptcData());
            out.metadata.iptc = QByteArray(reinterpret_cast<const char*>(iptc.pData_), qsizetype(iptc.size_));
        }
        // The profile is named by its own description, or else by its size: a 3144-byte profile
        // without a description becomes "embedded ICC profile (3144 bytes)".
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf* icc = image->iccProfile();
            const QByteArray bytes(reinterpret_cast<const char*>(icc->pData_), qsizetype(icc->size_));
            const QColorSpace cs = QColorSpace::fromIccProfile(bytes);
            out.profile = cs.isValid() && !cs.description().isEmpty()
                              ? cs.description()
                              : QStringLiteral("embedded ICC profile (%1 bytes)").arg(bytes.size());
        }
    } catch (const std::exception&) {
        // A format exiv2 does not know, or damaged metadata: the picture simply has none to give.
    }
    return true;
}

// Tags of the first directory that describe the picture and its making rather than the layout of
// the file they came from (a raw file's first directory often describes its preview).
bool keepImageTag(const std::string& name)
{
    // Matching is an exact, case-sensitive comparison against these 21 names; any other tag of the
    // first directory is dropped by exifForPicture.
    static const char* const keep[] = {
        "Make",           "Model",        "DateTime",         "Orientation",   "Software",
        "Artist",         "Copyright",    "ImageDescription", "XResolution",   "YResolution",
        "ResolutionUnit", "HostComputer", "Rating",           "RatingPercent", "XPTitle",
        "XPComment",      "XPAuthor",     "XPKeywords",       "XPSubject",     "DocumentName",
        "PageName",
    };
    for (const char* k : keep)
        if (name == k)
            return true;
    return false;
}

// Returns an empty string when the key is absent or holds no values, so callers test only
// isEmpty(). Surrounding whitespace, such as padding in ASCII values, is trimmed.
QString exifString(const Exiv2::ExifData& exif, const char* key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return {};
    return QString::fromStdString(it->toString()).trimmed();
}

// A zero denominator gives 0 instead of a division by zero. Callers treat 0 as "no value" wherever
// they require a positive number.
double rationalAt(const Exiv2::ExifData::const_iterator& it, long n)
{
    const Exiv2::Rational r = it->toRational(n);
    return r.second ? double(r.first) / r.second : 0.0;
}

// Degrees, minutes and seconds are summed: 48/1, 51/1, 2964/100 gives 48 + 0.85 + 0.008233 and
// reads "48.858233° N". The ok flag is only ever cleared, never set, so the caller starts it at
// true and shares it across both axes. A missing reference defaults to N for a latitude key and E
// otherwise; only the first letter of the reference is kept.
QString coordinate(const Exiv2::ExifData& exif, const char* valueKey, const char* refKey, bool* ok)
{
    const auto it = exif.findKey(Exiv2::ExifKey(valueKey));
    if (it == exif.end() || it->count() < 3) {
        *ok = false;
        return {};
    }
    const double degrees = rationalAt(it, 0) + rationalAt(it, 1) / 60.0 + rationalAt(it, 2) / 3600.0;
    QString ref = exifString(exif, refKey);
    if (ref.isEmpty())
        ref = QString::fromLatin1(QByteArray(valueKey).endsWith("Latitude") ? "N" : "E");
    return QStringLiteral("%1° %2").arg(degrees, 0, 'f', 6).arg(ref.left(1));
}

// Only the first 19 characters are parsed, in EXIF's colon form first and then as ISO. An empty or
// malformed text gives an invalid QDateTime. The offset "+02:00" becomes 7200 seconds and "-05:30"
// becomes -19800. An offset that does not match leaves the time without a zone.
QDateTime parseExifDate(const QString& text, const QString& offset)
{
    QDateTime when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(text.left(19), Qt::ISODate);
    if (!when.isValid())
        return {};
    static const QRegularExpression zone(QStringLiteral("^([+-])(\\d\\d):(\\d\\d)$"));
    const auto m = zone.match(offset.trimmed());
    if (m.hasMatch()) {
        const int seconds =
            (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == "-" ? -1 : 1);
        when.setTimeZone(QTimeZone(seconds));
    }
    return when;
}

// Original, then digitised, then modification time are tried in that order, each paired with its
// own offset tag; the first valid one wins. XMP is consulted only when none of the three parses.
QDateTime dateOf(const Exiv2::ExifData& exif, const QByteArray& xmp)
{
    const std::pair<const char*, const char*> keys[] = {
        {"Exif.Photo.DateTimeOriginal", "Exif.Photo.OffsetTimeOriginal"},
        {"Exif.Photo.DateTimeDigitized", "Exif.Photo.OffsetTimeDigitized"},
        {"Exif.Image.DateTime", "Exif.Photo.OffsetTime"},
    };
    for (const auto& [key, offset] : keys) {
        const QDateTime when = parseExifDate(exifString(exif, key), exifString(exif, offset));
        if (when.isValid())
            return when;
    }
    // XMP dates are ISO 8601 ("2023-05-01T12:34:56+02:00"), as attribute or element.
    static const QRegularExpression xmpDate(
        QStringLiteral("(?:exif:DateTimeOriginal|photoshop:DateCreated|xmp:CreateDate)\\s*(?:=\\s*\"|>)([^\"<]+)"));
    // The regular expression takes the first of the three XMP names in the order they appear in
    // the packet, not in the order they are listed in the pattern.
    const auto m = xmpDate.match(QString::fromUtf8(xmp));
    if (m.hasMatch()) {
        const QDateTime when = QDateTime::fromString(m.captured(1).trimmed(), Qt::ISODate);
        if (when.isValid())
            return when;
    }
    return {};
}

// Empty bytes give empty data without calling the parser. Every caller wraps this call in a try
// block.
Exiv2::ExifData decodeExif(const QByteArray& exif)
{
    Exiv2::ExifData data;
    if (!exif.isEmpty())
        Exiv2::ExifParser::decode(data, reinterpret_cast<const Exiv2::byte*>(exif.constData()), uint32_t(exif.size()));
    return data;
}

// The XMP packet with its orientation set to 1, as the pixels it goes with are upright.
QByteArray uprightXmp(QByteArray xmp)
{
    // Only single-digit values written in double-quoted attribute form or as a plain element are
    // rewritten; other spellings pass through unchanged. The packet is round-tripped through
    // UTF-8.
    static const QRegularExpression attribute(QStringLiteral("tiff:Orientation=\"\\d\""));
    static const QRegularExpression element(QStringLiteral("<tiff:Orientation>\\s*\\d\\s*</tiff:Orientation>"));
    QString text = QString::fromUtf8(xmp);
    text.replace(attribute, QStringLiteral("tiff:Orientation=\"1\""));
    text.replace(element, QStringLiteral("<tiff:Orientation>1</tiff:Orientation>"));
    return text.toUtf8();
}

} // namespace

namespace detail {

// Any kind not listed here counts as lossless, Kind::Unknown included, which is why keepingSource
// checks for Unknown itself.
bool isLosslessKind(Kind kind)
{
    switch (kind) {
    case Kind::Jpeg:
    case Kind::Heif:
    case Kind::Avif:
    case Kind::Jxl: // usually lossy; lossless ones are the exception
    case Kind::Webp:
    case Kind::Pcd:
    case Kind::Flic:
    case Kind::Eps:
    case Kind::Wmf:
    case Kind::CameraRaw:
    case Kind::Crw:
        return false;
    default:
        return true;
    }
}

// Rebuilds the EXIF block for a new set of pixels. It drops first-directory tags that describe
// file layout, as well as sub-image, thumbnail and extra directories, while Photo, GPS and other
// groups pass through. It also resets the orientation and writes the new dimensions. An empty
// input, empty data or an exception all give an empty result, so no EXIF is written.
QByteArray exifForPicture(const QByteArray& exifBytes, QSize size, const QImage& picture)
{
    if (exifBytes.isEmpty() || size.isEmpty())
        return {};
    initExiv2();
    try {
        const Exiv2::ExifData source = decodeExif(exifBytes);
        if (source.empty())
            return {};
        // The thumbnail test must run on the source, because the filtering loop below drops the
        // Thumbnail group.
        const bool hadThumbnail = Exiv2::ExifThumbC(source).copy().size_ != 0;
        Exiv2::ExifData out;
        for (const auto& datum : source) {
            const std::string group = datum.groupName();
            if (group == "Image" ? !keepImageTag(datum.tagName())
                                 : group.rfind("SubImage", 0) == 0 || group.rfind("SubThumb", 0) == 0 ||
                                       group == "Thumbnail" || group == "Image2" || group == "Image3")
                continue;
            out.add(datum);
        }
        // Orientation is set to 1 only when the tag already exists, so a block without it does not
        // gain one.
        if (out.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != out.end())
            out["Exif.Image.Orientation"] = uint16_t(1);
        // The dimensions come from size rather than picture, because picture may be null; in that
        // case only the thumbnail step is skipped.
        out["Exif.Photo.PixelXDimension"] = uint32_t(size.width());
        out["Exif.Photo.PixelYDimension"] = uint32_t(size.height());
        if (hadThumbnail && !picture.isNull()) {
            // The thumbnail fits within 160 pixels while keeping its aspect ratio: a 4000 x 3000
            // picture becomes 160 x 120, and a smaller one is used as it is.
            const QImage small = picture.width() > 160 || picture.height() > 160
                                     ? picture.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     : picture;
            const QByteArray jpeg = encodeJpeg(small, 85);
            if (!jpeg.isEmpty())
                Exiv2::ExifThumb(out).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                                       long(jpeg.size()));
        }
        return encodeExif(out);
    } catch (const std::exception&) {
        return {};
    }
}

// Must run after the encoder has written the file at path. Each block present in metadata replaces
// the file's block, while absent blocks keep what the encoder wrote. Failures are swallowed, so
// the saved picture always stays.
void embedMetadata(const QString& path, Kind kind, const Metadata& metadata, QSize size, const QImage& picture)
{
    if (metadata.isEmpty() || !exiv2Writes(kind))
        return;
    initExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!image.get())
            return;
        image->readMetadata(); // keeps what the encoder wrote (the colour profile)
        const QByteArray exif = exifForPicture(metadata.exif, size, picture);
        if (!exif.isEmpty())
            image->setExifData(decodeExif(exif));
        if (!metadata.xmp.isEmpty()) {
            image->setXmpPacket(uprightXmp(metadata.xmp).toStdString());
            // Tells exiv2 to write the packet string exactly as set, instead of regenerating it
            // from its parsed XMP data, which is empty here.
            image->writeXmpFromPacket(true);
        }
        if (!metadata.iptc.isEmpty()) {
            Exiv2::IptcData iptc;
            // A return value of zero means the IPTC stream decoded; otherwise the file's existing
            // IPTC is left untouched.
            if (Exiv2::IptcParser::decode(iptc, reinterpret_cast<const Exiv2::byte*>(metadata.iptc.constData()),
                                          uint32_t(metadata.iptc.size())) == 0)
                image->setIptcData(iptc);
        }
        image->writeMetadata();
    } catch (const std::exception&) {
        // The picture is saved; only its metadata could not follow.
    }
}

} // namespace detail

Metadata readMetadata(const QString& path, QString* error)
{
    Read read;
    if (!readAll(path, read, error))
        return {};
    return read.metadata;
}

// Fails if either file cannot be read. Empty source metadata succeeds without touching the target.
// The target is decoded to supply its size and a fresh thumbnail. Formats exiv2 writes are patched
// in place, HEIF, AVIF and JPEG XL are re-encoded, and all other kinds return true with nothing
// copied.
bool copyMetadata(const QString& from, const QString& to, QString* error)
{
    Read read;
    if (!readAll(from, read, error))
        return false;
    Source target;
    if (!readSourceQuietly(to, target))
        return setError(error, QStringLiteral("Cannot read \"%1\".").arg(to));
    if (read.metadata.isEmpty())
        return true;
    QString loadError;
    const QImage picture = loadImage(to, {}, &loadError);
    if (picture.isNull())
        return setError(error, loadError);
    if (exiv2Writes(target.kind)) {
        embedMetadata(to, target.kind, read.metadata, picture.size(), picture);
        return true;
    }
    if (target.kind == Kind::Heif || target.kind == Kind::Avif || target.kind == Kind::Jxl) {
        // Their writers embed the blocks: write the picture again with them, keeping its profile.
        LoadOptions load;
        load.keepColorProfile = true;
        const QImage exact = loadImage(to, load, &loadError);
        SaveOptions save;
        save.metadata = read.metadata;
        // For these three kinds, isLosslessKind returns false, so the re-encode is lossy.
        save.lossless = isLosslessKind(target.kind);
        save.qualityFactor = 0;
        return !exact.isNull() && saveImage(exact, to, save, error);
    }
    return true;
}

// Returns an invalid QDateTime when the file has neither EXIF nor XMP, or when neither yields a
// parsable date.
QDateTime captureTime(const QString& path)
{
    const Metadata m = readMetadata(path);
    if (m.exif.isEmpty() && m.xmp.isEmpty())
        return {};
    try {
        return dateOf(decodeExif(m.exif), m.xmp);
    } catch (const std::exception&) {
        return {};
    }
}

// Fills what it can: the size comes from getFileInfo even when metadata cannot be read, and an
// exception keeps the fields already set.
PhotoDetails photoDetails(const QString& path)
{
    PhotoDetails d;
    FileInfo info;
    if (getFileInfo(path, info)) // the size as shown: readers give it after orientation
        d.size = QSize(info.width, info.height);
    Read read;
    if (!readAll(path, read, nullptr))
        return d;
    d.colorProfile = read.profile;
    try {
        const Exiv2::ExifData exif = decodeExif(read.metadata.exif);
        d.taken = dateOf(exif, read.metadata.xmp);
        const QString make = exifString(exif, "Exif.Image.Make");
        const QString model = exifString(exif, "Exif.Image.Model");
        // The model stands alone when make is empty or the model starts with make's first word
        // (ignoring case). Make "Acme Optics" with model "Acme X1" gives "Acme X1", while make
        // "Acme" with model "X1" gives "Acme X1".
        d.camera = model.startsWith(make.section(' ', 0, 0), Qt::CaseInsensitive) || make.isEmpty()
                       ? model
                       : QStringLiteral("%1 %2").arg(make, model).trimmed();
        d.lens = exifString(exif, "Exif.Photo.LensModel");
        QStringList exposure;
        const auto time = exif.findKey(Exiv2::ExifKey("Exif.Photo.ExposureTime"));
        if (time != exif.end() && time->count() > 0) {
            const double seconds = rationalAt(time, 0);
            // Times under half a second show as a fraction: 0.008 s becomes "1/125 s", while 2.5 s
            // stays "2.5 s".
            if (seconds > 0)
                exposure << (seconds < 0.5 ? QStringLiteral("1/%1 s").arg(qRound(1 / seconds))
                                           : QStringLiteral("%1 s").arg(seconds, 0, 'g', 3));
        }
        const auto f = exif.findKey(Exiv2::ExifKey("Exif.Photo.FNumber"));
        if (f != exif.end() && f->count() > 0 && rationalAt(f, 0) > 0)
            exposure << QStringLiteral("f/%1").arg(rationalAt(f, 0), 0, 'g', 3);
        const QString iso = exifString(exif, "Exif.Photo.ISOSpeedRatings");
        // Only the first of possibly several ISO values is shown.
        if (!iso.isEmpty())
            exposure << QStringLiteral("ISO %1").arg(iso.section(' ', 0, 0));
        const auto focal = exif.findKey(Exiv2::ExifKey("Exif.Photo.FocalLength"));
        if (focal != exif.end() && focal->count() > 0 && rationalAt(focal, 0) > 0)
            exposure << QStringLiteral("%1 mm").arg(rationalAt(focal, 0), 0, 'g', 4);
        d.exposure = exposure.join(QStringLiteral(", "));
        bool ok = true;
        const QString lat = coordinate(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", &ok);
        const QString lon = coordinate(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", &ok);
        // GPS is shown only when both latitude and longitude have three components; an altitude
        // reference beginning with '1' means below sea level and makes the metres negative.
        if (ok) {
            d.gps = lat + QStringLiteral(", ") + lon;
            const auto alt = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitude"));
            if (alt != exif.end() && alt->count() > 0) {
                const bool below = exifString(exif, "Exif.GPSInfo.GPSAltitudeRef").startsWith('1');
                d.gps += QStringLiteral(", %1 m").arg(qRound(rationalAt(alt, 0) * (below ? -1 : 1)));
            }
        }
    } catch (const std::exception&) {
    }
    return d;
}

// Rows come in a fixed order, and any empty value is left out. A date with an offset shows as
// "2023-05-01 12:34:56+02:00", and one without an offset omits the zone.
QList<std::pair<QString, QString>> photoDetailRows(const PhotoDetails& d, bool withDimensions)
{
    QList<std::pair<QString, QString>> rows;
    const auto add = [&](const char* label, const QString& value) {
        if (!value.isEmpty())
            rows.append({QString::fromLatin1(label), value});
    };
    QString taken;
    if (d.taken.isValid())
        taken = d.taken.timeSpec() == Qt::OffsetFromUTC || d.taken.timeSpec() == Qt::TimeZone
                    ? d.taken.toString(Qt::ISODate).replace('T', ' ')
                    : d.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    add("Date taken", taken);
    add("Camera", d.camera);
    add("Lens", d.lens);
    add("Exposure", d.exposure);
    add("GPS", d.gps);
    if (withDimensions && d.size.isValid())
        add("Dimensions", QStringLiteral("%1 x %2").arg(d.size.width()).arg(d.size.height()));
    add("Color profile", d.colorProfile);
    return rows;
}

// A missing path, or one that is not a file, returns options unchanged. lossless is set only when
// the source can be read, and an Unknown kind gives false. Metadata is read regardless and is
// empty on failure.
SaveOptions keepingSource(SaveOptions options, const QString& sourcePath)
{
    if (sourcePath.isEmpty() || !QFileInfo(sourcePath).isFile())
        return options;
    Source source;
    if (readSourceQuietly(sourcePath, source))
        options.lossless = source.kind != Kind::Unknown && isLosslessKind(source.kind);
    options.metadata = readMetadata(sourcePath);
    return options;
}

} // namespace imaging
