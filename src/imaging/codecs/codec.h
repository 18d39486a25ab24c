#pragma once

// The codec registry's inner interface: every file format is one Kind, detected from the
// file's first bytes; each Kind names the backend that reads it and the one that writes it.

#include "imaging/codecs/codecs.h"

#include <QByteArray>
#include <QFile>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace imaging::detail {

enum class Kind {
    Unknown,
    Jpeg,
    Png,
    Pnm,
    Gif,
    Bmp,
    Tiff,
    Ico,
    Cur,
    Pcx,
    Dcx,
    Pcd,
    Wmf,
    Emf,
    Fax,
    Xpm,
    Xbm,
    Iff,
    Cut,
    Psd,
    Tga,
    Eps,
    Jbig,
    SunRaster,
    Wpg,
    Pict,
    Clp,
    Xwd,
    Flic,
    Ani,
    Sgi,
    Cals,
    MacPaint,
    GemImg,
    Msp,
    Fits,
    Sct,
    Webp,
    Heif,
    Avif,
    Jxl,
    CameraRaw,
    // Extensions of the program's list that this build cannot read.
    Cmp,
    Fpx,
    Awd,
    Ica,
    Abc,
    Afp,
    Crw,
    Ptk,
    Sff,
    Smp,
    Wfx,
    Raw,
};

// A file read into memory with its detected format.
struct Source
{
    QString path;
    QByteArray data; // may point into `mapped`, which must outlive it
    Kind kind = Kind::Unknown;
    std::shared_ptr<QFile> mapped;
};

using InfoFn = bool (*)(const Source&, FileInfo&, QString*);
using LoadFn = QImage (*)(const Source&, const LoadOptions&, QString*);
using FramesFn = QList<AnimationFrame> (*)(const Source&, QString*);
// Receives the picture already at a depth the format can hold (see SaveFn's depth rule in codecs.cpp).
using SaveFn = bool (*)(const QImage&, const QString& path, Kind, const SaveOptions&, QString*);

struct KindInfo
{
    Kind kind;
    const char* name;      // shown to users
    int formatCode;        // FormatCode, 0 when the format has none in the table
    const char* exts;      // upper case, ';'-separated; the first is the one written
    InfoFn info = nullptr; // null: load and describe the decoded picture
    LoadFn load = nullptr;
    FramesFn frames = nullptr; // null: the pages via load
    SaveFn save = nullptr;
    const char* missing = nullptr; // why it does not load or save here
};

const KindInfo& kindInfo(Kind kind);
const QList<KindInfo>& allKinds();
Kind kindForExtension(const QString& extension);
// The format that writes a given code; the extension decides between formats sharing a code.
Kind kindForSave(int formatCode, const QString& extension);
// Detects the format from the file's first bytes; falls back on the extension for formats
// without a signature. Returns Unknown when nothing fits.
Kind sniff(const QByteArray& data, const QString& extension);

// The rows of a picture that another thread is still decoding: an encoder waits for each row
// before it reads it, so that decoding and encoding overlap.
class RowGate
{
public:
    void publish(int rows);       // rows [0, rows) are final
    void fail();                  // decoding stopped early; waiters are released
    bool waitFor(int rows) const; // false when decoding failed before reaching them
    bool failed() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    int m_ready = 0;
    bool m_failed = false;
};

// Backends. Each returns false / a null image with the reason in *error.
bool jpegInfo(const Source&, FileInfo&, QString*);
QImage jpegLoad(const Source&, const LoadOptions&, QString*);
bool jpegSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);
bool jpegSaveRows(const QImage&, const QString&, const SaveOptions&, const RowGate*, QString*);
// JPEG in, JPEG or PNG out, decoding and encoding at once. `handled` is false when the file needs
// the ordinary path (orientation, colour profile, grey or CMYK data); nothing is written then.
bool jpegStreamConvert(const Source&, const QString& out, Kind outKind, const SaveOptions&, QString* error,
                       bool& handled);

bool qtInfo(const Source&, FileInfo&, QString*);
QImage qtLoad(const Source&, const LoadOptions&, QString*);
QList<AnimationFrame> qtFrames(const Source&, QString*);
bool qtSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);

bool bmpInfo(const Source&, FileInfo&, QString*);
bool bmpSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);
// A BMP file's bytes; shared with the clipboard and metafile writers, which hold a DIB.
QByteArray encodeBmp(const QImage& image);

bool pngInfo(const Source&, FileInfo&, QString*);
QImage pngLoad(const Source&, const LoadOptions&, QString*);
bool pngSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);
// PNG (8-bit RGB, no colour management) straight to a 24-bit BMP, row by row; `handled` is false
// for other PNG files, and nothing is written then.
bool pngToBmp(const Source&, const QString& out, QString* error, bool& handled);
// The libpng path for RGB32 and ARGB32 pictures; false with handled == false for other formats.
bool pngSaveRows(const QImage&, const QString&, const RowGate*, QString*, bool& handled);
bool curSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);

bool magickInfo(const Source&, FileInfo&, QString*);
QImage magickLoad(const Source&, const LoadOptions&, QString*);
bool magickSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);
// The picture reduced to at most `colors` colours (still RGB), or a null image on failure.
QImage magickQuantize(const QImage& image, int colors);

bool ffmpegInfo(const Source&, FileInfo&, QString*);
QImage ffmpegLoad(const Source&, const LoadOptions&, QString*);
QList<AnimationFrame> ffmpegFrames(const Source&, QString*);

bool heifInfo(const Source&, FileInfo&, QString*);
QImage heifLoad(const Source&, const LoadOptions&, QString*);
bool heifSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);
// The EXIF and XMP blocks and the colour profile's description; false when the file cannot be read.
bool heifMetadata(const Source&, Metadata&, QString& profile);

bool jxlInfo(const Source&, FileInfo&, QString*);
QImage jxlLoad(const Source&, const LoadOptions&, QString*);
bool jxlSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);
bool jxlMetadata(const Source&, Metadata&, QString& profile);

bool rawInfo(const Source&, FileInfo&, QString*);
QImage rawLoad(const Source&, const LoadOptions&, QString*);

// The EXIF block prepared for a new file of a picture of `size`: orientation 1, that size, the
// thumbnail redrawn from `picture` (the same picture at any scale; dropped when the block had
// none), the layout tags of the file it came from left out. Empty when `exif` is empty or unreadable.
QByteArray exifForPicture(const QByteArray& exif, QSize size, const QImage& picture);
// Writes the metadata into a file that was just saved, where its format holds metadata.
void embedMetadata(const QString& path, Kind kind, const Metadata& metadata, QSize size, const QImage& picture);
// A JPEG file's bytes of the picture (for thumbnails); empty on failure.
QByteArray encodeJpeg(const QImage& picture, int quality);
// Whether the format stores what it is given without loss.
bool isLosslessKind(Kind kind);

QImage epsLoad(const Source&, const LoadOptions&, QString*);
bool epsSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);

bool aniInfo(const Source&, FileInfo&, QString*);
QImage aniLoad(const Source&, const LoadOptions&, QString*);
QList<AnimationFrame> aniFrames(const Source&, QString*);

QImage clpLoad(const Source&, const LoadOptions&, QString*);
bool clpSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);

QImage gemImgLoad(const Source&, const LoadOptions&, QString*);
QImage mspLoad(const Source&, const LoadOptions&, QString*);
QImage macPaintLoad(const Source&, const LoadOptions&, QString*);
bool wpgSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);

bool iffSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);
QImage cutLoad(const Source&, const LoadOptions&, QString*);
bool cutSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);
bool wmfSave(const QImage&, const QString&, Kind, const SaveOptions&, QString*);

// Shared helpers.
bool setError(QString* error, const QString& text); // sets *error, returns false
QString corruptText(const Source& source, const QString& detail = {});
bool writeFileBytes(const QString& path, const QByteArray& bytes, QString* error);
// Refuses pictures that cannot fit in memory; true when width x height may be decoded.
bool checkDimensions(qint64 width, qint64 height, QString* error);
// True when every palette entry is a shade of grey.
bool isGreyPalette(const QList<QRgb>& table);
// Converts a picture that carries a colour profile to sRGB.
QImage toSrgb(QImage image);

} // namespace imaging::detail
