#pragma once

// Reading and writing picture files. Every call here is thread-safe and reports failure
// through a plain-language message meant to be shown to the user after the program's
// own prefix ("An error occured in application, ...").

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace imaging {

// File-format codes. The numbers are the ones stored in settings and slide show files,
// so they never change. Extensions that share a code (PBM and PNG share 75) are told
// apart by the extension of the file being written.
namespace FormatCode {
constexpr int Unknown = 0;
constexpr int Pcx = 1; // PCX, DCX
constexpr int Gif = 2;
constexpr int Tiff = 3;
constexpr int Tga = 4;
constexpr int Cmp = 5;
constexpr int Bmp = 6;
constexpr int Jpeg = 10;
constexpr int Wmf = 15;
constexpr int Eps = 16;
constexpr int Mac = 51;
constexpr int Img = 52;
constexpr int Msp = 53;
constexpr int Wpg = 54;
constexpr int Ras = 55;
constexpr int Pct = 56;
constexpr int Pcd = 57;
constexpr int Dxf = 58;
constexpr int Fli = 61;
constexpr int Cgm = 62;
constexpr int Fax = 68;
constexpr int Ica = 73;
constexpr int PngPbm = 75; // PNG and PBM
constexpr int Psd = 76;
constexpr int Fpx = 80;
constexpr int Dic = 90;
constexpr int Ico = 91;
constexpr int Cur = 92;
constexpr int Awd = 99;
constexpr int Cut = 108;
constexpr int Xpm = 109;
constexpr int Iff = 112;
constexpr int Xwd = 113;
constexpr int Clp = 114;
constexpr int Jbg = 115;
constexpr int Emf = 116;
constexpr int Ani = 119;
constexpr int Itg = 122;
constexpr int Dgn = 124;
constexpr int Cal = 129;
constexpr int Flc = 134;
constexpr int Drw = 136;
constexpr int Plt = 137;
constexpr int Sgi = 142;
constexpr int Smp = 256;
constexpr int Psp = 267;
// Formats the original table did not know; numbered after it.
constexpr int Heic = 300; // HEIC, HEIF
constexpr int Avif = 301;
constexpr int Jxl = 302;       // JPEG XL
constexpr int CameraRaw = 303; // CR2, NEF, DNG, ... (read only)
} // namespace FormatCode

// The format code for an extension, without the dot ("JPG", "tif"; case does not matter).
// An extension that is not in the table gives FormatCode::Unknown (0).
int formatForExtension(const QString& extension);

// The program's picture extensions (upper case, no dot), in the order of the filter table.
const QStringList& pictureExtensions();

// Picture extensions beyond that table: today's phone, web and camera formats (upper case, no dot).
const QStringList& modernPictureExtensions();

// What a file holds, read from its header without decoding the pixels where the format allows.
struct FileInfo
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;  // as stored in the file: 1, 4, 8, 16, 24, 32, ...
    qint64 colorCount = 0; // palette entries for indexed pictures, else 2^bits (capped at 2^24)
    int xResolution = 0;   // dots per inch; 0 when the file does not say
    int yResolution = 0;
    int orientation = 1;   // EXIF orientation 1..8; 1 = as stored
    int pageCount = 1;     // pages of a multi-page file, frames of an animation
    bool animated = false; // frames meant to be played (ANI, FLC, animated GIF)
    bool hasAlpha = false;
    int formatCode = FormatCode::Unknown; // code of the detected format (0 when it has none)
    QString formatName;                   // detected format, e.g. "JPEG", "PNG", "Windows Animated Cursor"
    qint64 fileSize = 0;
};

// Reads the header. The format is detected from the file's signature, not from its name.
bool getFileInfo(const QString& path, FileInfo& info, QString* error = nullptr);

struct LoadOptions
{
    int bitsPerPixel = 0; // 0 keeps the file's own depth; else 1..8, 16, 24 or 32 (see convertToBitsPerPixel)
    int page = 0;         // zero-based page or frame
    // When valid, the loader may decode a smaller picture that is still at least this size
    // in both directions (JPEG decodes at 1/2, 1/4 or 1/8 scale). The caller scales the rest.
    QSize scaleHint;
    bool applyOrientation = true; // turn the picture upright by its EXIF orientation
    // Leave the pixels in the file's own colour space (colorSpace() says which) instead of sRGB.
    bool keepColorProfile = false;
};

// Loads one page. Embedded colour profiles are converted to sRGB; the result's
// colorSpace() is sRGB for those. A null image means failure, with the reason in *error.
QImage loadImage(const QString& path, const LoadOptions& options = {}, QString* error = nullptr);

struct AnimationFrame
{
    QImage image;    // full-size, composed frame
    int delayMs = 0; // how long it stays on screen
};

// Loads every frame of an animation (ANI, FLC/FLI, animated GIF; other multi-page files
// give their pages). A still picture gives one frame. Empty on failure.
QList<AnimationFrame> loadAllFrames(const QString& path, int bitsPerPixel = 0, QString* error = nullptr);

// The program's JPEG quality factor runs from 0 (highest quality, largest file) to 99
// (lowest quality). libjpeg's quality is 100 - factor: factor 0 -> 100, 9 -> 91, 99 -> 1.
constexpr int DefaultQualityFactor = 9;
int libjpegQualityForFactor(int qualityFactor);

// What a picture file says about itself besides its pixels, in the forms the formats embed.
struct Metadata
{
    QByteArray exif; // a TIFF structure (starting "II*" or "MM"), as an EXIF block holds it
    QByteArray xmp;  // the XMP packet
    QByteArray iptc; // IPTC-IIM records
    bool isEmpty() const { return exif.isEmpty() && xmp.isEmpty() && iptc.isEmpty(); }
};

struct SaveOptions
{
    int formatCode = FormatCode::Unknown; // 0: chosen from the target's extension
    int bitsPerPixel = 0;                 // 0 keeps the picture's depth; else 1..8, 16, 24 or 32
    int qualityFactor = DefaultQualityFactor;
    // Written into the file where its format holds it (JPEG, TIFF, PNG, WebP, HEIC, AVIF, JPEG XL),
    // with the orientation set to 1 (pictures are upright once loaded), the width and height
    // tags set to the picture's and the EXIF thumbnail redrawn from the picture.
    Metadata metadata = {};
    // The picture came from a file that lost nothing (not JPEG or another lossy format):
    // JPEG XL then stores it losslessly.
    bool lossless = false;
};

// The options with what a new file keeps of the file the picture came from: its metadata, and
// lossless storage when that file was lossless. A missing or unreadable source adds nothing.
SaveOptions keepingSource(SaveOptions options, const QString& sourcePath);

// Writes the picture. The depth is reduced (or raised) to what the format can store
// nearest to the requested one; the colour profile is kept where the format allows.
bool saveImage(const QImage& image, const QString& path, const SaveOptions& options = {}, QString* error = nullptr);

// Writes the picture as PNG whatever the extension of `path` says: exact pixels at every depth,
// for files only this program reads back (undo versions).
bool saveLossless(const QImage& image, const QString& path, QString* error = nullptr);

// Loads `in` and saves it as `out`: the same as loadImage followed by saveImage, but a JPEG going to
// JPEG or PNG is decoded and encoded at once on two threads, and a PNG going to BMP row by row.
bool convertFile(const QString& in, const QString& out, const LoadOptions& load = {}, const SaveOptions& save = {},
                 QString* error = nullptr);

// Converts to a given depth: 1 (two colours), 2..8 (indexed with at most 2^bits colours),
// 16 (RGB555), 24 (RGB32, no alpha), 32 (ARGB32). 0 returns the picture unchanged.
QImage convertToBitsPerPixel(const QImage& image, int bitsPerPixel);

// The depth a QImage holds, in the terms of FileInfo::bitsPerPixel.
int bitsPerPixelOf(const QImage& image);

// One line per format this build knows: which extensions, its code, and whether it loads and saves.
struct FormatSupport
{
    QString name;           // "Windows Bitmap"
    QStringList extensions; // upper case, no dot; the first is the one written
    int formatCode = FormatCode::Unknown;
    bool canLoad = false;
    bool canSave = false;
    QString reader;     // what decodes it: "libjpeg-turbo", "Qt", "ImageMagick", "FFmpeg", "Ghostscript", "own"
    QString writer;     // what encodes it, in the same terms; empty when it is not written
    QString limitation; // why it does not load or save, when it does not
};
QList<FormatSupport> supportedFormats();

// Refuses pictures that cannot be held in memory, by the rule every decoder follows: true when a
// picture of width x height may be made, else false with the reason meant for the user.
bool checkDimensions(qint64 width, qint64 height, QString* error = nullptr);

// Whether a file of this extension (no dot) can be loaded or written by this build.
bool canLoadExtension(const QString& extension);
bool canSaveExtension(const QString& extension);

} // namespace imaging
