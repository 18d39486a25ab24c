// The format table: codes, extensions, signatures and which backend reads and writes each format.
#include "imaging/codecs/codec.h"

#include <QHash>

namespace imaging {

namespace {

using namespace detail;

// Maps upper-case extensions to numeric format codes and is built once, on the first call. Several
// extensions share one code: TIFF and TIF, the three JPEG spellings, PBM and PNG, and HEIC, HEIF
// and HIF.
const QHash<QString, int>& codeTable()
{
    static const QHash<QString, int> table = {
        {"PCX", 1},   {"DCX", 1},    {"GIF", 2},    {"TIFF", 3},  {"TIF", 3},    {"TGA", 4},   {"CMP", 5},
        {"BMP", 6},   {"JPG", 10},   {"JPE", 10},   {"JPEG", 10}, {"WMF", 15},   {"EPS", 16},  {"MAC", 51},
        {"IMG", 52},  {"MSP", 53},   {"WPG", 54},   {"RAS", 55},  {"PCT", 56},   {"PCD", 57},  {"DXF", 58},
        {"FLI", 61},  {"CGM", 62},   {"FAX", 68},   {"ICA", 73},  {"PBM", 75},   {"PNG", 75},  {"PSD", 76},
        {"FPX", 80},  {"DIC", 90},   {"ICO", 91},   {"CUR", 92},  {"AWD", 99},   {"CUT", 108}, {"XPM", 109},
        {"IFF", 112}, {"XWD", 113},  {"CLP", 114},  {"JBG", 115}, {"EMF", 116},  {"ANI", 119}, {"ITG", 122},
        {"DGN", 124}, {"CAL", 129},  {"FLC", 134},  {"DRW", 136}, {"PLT", 137},  {"SGI", 142}, {"SMP", 256},
        {"PSP", 267}, {"HEIC", 300}, {"HEIF", 300}, {"HIF", 300}, {"AVIF", 301}, {"JXL", 302},
    };
    return table;
}

// Camera RAW extensions LibRaw reads; CRW, the original table's, is among them.
const char* const kRawExtensions =
    "CR2;CR3;CRW;NEF;NRW;ARW;SRF;SR2;DNG;ORF;RW2;RAF;PEF;SRW;X3F;3FR;IIQ;ERF;MRW;KDC;DCR";

// The base table plus every camera RAW extension under FormatCode::CameraRaw. An extension already
// in the base table keeps its code.
const QHash<QString, int>& fullCodeTable()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t = codeTable();
        for (const auto& e : QString::fromLatin1(kRawExtensions).split(';'))
            if (!t.contains(e))
                t.insert(e, FormatCode::CameraRaw);
        return t;
    }();
    return table;
}

// Example: " .jpg " becomes "JPG". Only one leading dot is removed, so "..jpg" becomes ".JPG",
// which matches no table key.
QString normalisedExtension(QString extension)
{
    extension = extension.trimmed();
    if (extension.startsWith('.'))
        extension.remove(0, 1);
    return extension.toUpper();
}

// The shared reason for kinds with no reader; kindInfo's unknown entry uses it too.
const char* const kNoReader = "no decoder for it exists on this system";

} // namespace

namespace detail {

// Each entry holds kind, display name, format code, ';'-separated upper-case extensions, the info,
// load, frames and save functions, and optionally the reason a backend is missing. Each function
// is null when that backend is absent. Order matters: kindForSave answers a format code with the
// first entry carrying it (Png before Pnm, Pcx before Dcx), and in kindForExtension a later entry
// would take over a repeated extension.
const QList<KindInfo>& allKinds()
{
    // clang-format off
    static const QList<KindInfo> kinds = {
        {Kind::Jpeg, "JPEG", FormatCode::Jpeg, "JPG;JPE;JPEG", jpegInfo, jpegLoad, nullptr, jpegSave},
        {Kind::Png, "Portable Network Graphics", FormatCode::PngPbm, "PNG", pngInfo, pngLoad, nullptr, pngSave},
        {Kind::Pnm, "Portable Bitmap", FormatCode::PngPbm, "PBM;PGM;PPM;PNM", qtInfo, qtLoad, nullptr, qtSave},
        {Kind::Gif, "Graphics Interchange Format", FormatCode::Gif, "GIF", qtInfo, qtLoad, qtFrames, magickSave},
        {Kind::Bmp, "Windows Bitmap", FormatCode::Bmp, "BMP;DIB", bmpInfo, qtLoad, nullptr, bmpSave},
        {Kind::Tiff, "TIFF", FormatCode::Tiff, "TIF;TIFF;MPT", qtInfo, qtLoad, nullptr, qtSave},
        {Kind::Ico, "Windows Icon", FormatCode::Ico, "ICO", qtInfo, qtLoad, nullptr, qtSave},
        {Kind::Cur, "Windows Cursor", FormatCode::Cur, "CUR", qtInfo, qtLoad, nullptr, curSave},
        {Kind::Pcx, "PC Paintbrush", FormatCode::Pcx, "PCX", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Dcx, "Multi-page PC Paintbrush", FormatCode::Pcx, "DCX", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Pcd, "Kodak Photo CD", FormatCode::Pcd, "PCD", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Wmf, "Windows Metafile", FormatCode::Wmf, "WMF", magickInfo, magickLoad, nullptr, wmfSave},
        {Kind::Emf, "Enhanced Metafile", FormatCode::Emf, "EMF", nullptr, nullptr, nullptr, nullptr,
         "no renderer for enhanced metafiles exists on Linux outside a Windows emulation"},
        {Kind::Fax, "Raw Group 3 Fax", FormatCode::Fax, "FAX", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Xpm, "X PixMap", FormatCode::Xpm, "XPM", qtInfo, qtLoad, nullptr, qtSave},
        {Kind::Xbm, "X BitMap", FormatCode::Unknown, "XBM", qtInfo, qtLoad, nullptr, qtSave},
        {Kind::Iff, "Amiga Interchange File Format", FormatCode::Iff, "IFF;ILBM;LBM", ffmpegInfo, ffmpegLoad, nullptr, iffSave},
        {Kind::Cut, "Dr. Halo", FormatCode::Cut, "CUT", nullptr, cutLoad, nullptr, cutSave},
        {Kind::Psd, "Photoshop", FormatCode::Psd, "PSD", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Tga, "Truevision TARGA", FormatCode::Tga, "TGA", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Eps, "Encapsulated PostScript", FormatCode::Eps, "EPS;EPSF;PS", nullptr, epsLoad, nullptr, epsSave},
        {Kind::Jbig, "JBIG", FormatCode::Jbg, "JBG;JBIG", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::SunRaster, "Sun Raster", FormatCode::Ras, "RAS;SUN", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Wpg, "WordPerfect Graphics", FormatCode::Wpg, "WPG", magickInfo, magickLoad, nullptr, wpgSave},
        {Kind::Pict, "Macintosh PICT", FormatCode::Pct, "PCT;PICT", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Clp, "Windows Clipboard", FormatCode::Clp, "CLP", nullptr, clpLoad, nullptr, clpSave},
        {Kind::Xwd, "X Window Dump", FormatCode::Xwd, "XWD", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Flic, "Autodesk Flic Animation", FormatCode::Flc, "FLC;FLI", ffmpegInfo, ffmpegLoad, ffmpegFrames, nullptr,
         "animations are not written (not a conversion target)"},
        {Kind::Ani, "Windows Animated Cursor", FormatCode::Ani, "ANI", aniInfo, aniLoad, aniFrames, nullptr,
         "animations are not written (not a conversion target)"},
        {Kind::Sgi, "Silicon Graphics Image", FormatCode::Sgi, "SGI;RGB;BW", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Cals, "CALS Raster", FormatCode::Cal, "CAL;CALS", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::MacPaint, "MacPaint", FormatCode::Mac, "MAC;PNTG", nullptr, macPaintLoad, nullptr, nullptr,
         "not a conversion target"},
        {Kind::GemImg, "GEM Raster", FormatCode::Img, "IMG", nullptr, gemImgLoad, nullptr, nullptr,
         "not a conversion target"},
        {Kind::Msp, "Microsoft Paint", FormatCode::Msp, "MSP", nullptr, mspLoad, nullptr, nullptr,
         "not a conversion target"},
        {Kind::Fits, "Flexible Image Transport System", FormatCode::Unknown, "FIT;FITS", magickInfo, magickLoad, nullptr, magickSave},
        {Kind::Sct, "Scitex Continuous Tone", FormatCode::Unknown, "SCT", magickInfo, magickLoad, nullptr, nullptr,
         "ImageMagick reads Scitex files only"},
        {Kind::Webp, "WebP", FormatCode::Unknown, "WEBP", qtInfo, qtLoad, nullptr, qtSave},
        {Kind::Heif, "HEIF", FormatCode::Heic, "HEIC;HEIF;HIF", heifInfo, heifLoad, nullptr, heifSave},
        {Kind::Avif, "AVIF", FormatCode::Avif, "AVIF", heifInfo, heifLoad, nullptr, heifSave},
        {Kind::Jxl, "JPEG XL", FormatCode::Jxl, "JXL", jxlInfo, jxlLoad, nullptr, jxlSave},
        {Kind::CameraRaw, "Camera RAW", FormatCode::CameraRaw,
         "CR2;CR3;NEF;NRW;ARW;SRF;SR2;DNG;ORF;RW2;RAF;PEF;SRW;X3F;3FR;IIQ;ERF;MRW;KDC;DCR", rawInfo, rawLoad, nullptr,
         nullptr, "camera RAW files are read only"},
        {Kind::Cmp, "LEAD Compressed", FormatCode::Cmp, "CMP", nullptr, nullptr, nullptr, nullptr,
         "a closed format of one imaging vendor; no open decoder or description exists"},
        {Kind::Fpx, "Kodak FlashPix", FormatCode::Fpx, "FPX", nullptr, nullptr, nullptr, nullptr,
         "Debian ships no FlashPix library (ImageMagick is built without it)"},
        {Kind::Awd, "Microsoft At Work Fax", FormatCode::Awd, "AWD", nullptr, nullptr, nullptr, nullptr,
         "an undocumented compound-document fax format; no open decoder exists"},
        {Kind::Ica, "IBM IOCA", FormatCode::Ica, "ICA", nullptr, nullptr, nullptr, nullptr, kNoReader},
        {Kind::Abc, "ABC", FormatCode::Unknown, "ABC", nullptr, nullptr, nullptr, nullptr, kNoReader},
        {Kind::Afp, "IBM Advanced Function Presentation", FormatCode::Unknown, "AFP", nullptr, nullptr, nullptr, nullptr, kNoReader},
        {Kind::Crw, "Canon Raw", FormatCode::CameraRaw, "CRW", rawInfo, rawLoad, nullptr, nullptr,
         "camera RAW files are read only"},
        {Kind::Ptk, "PhotoTake", FormatCode::Unknown, "PTK", nullptr, nullptr, nullptr, nullptr, kNoReader},
        {Kind::Sff, "Structured Fax File", FormatCode::Unknown, "SFF", nullptr, nullptr, nullptr, nullptr, kNoReader},
        {Kind::Smp, "Xerox SMP", FormatCode::Smp, "SMP", nullptr, nullptr, nullptr, nullptr, kNoReader},
        {Kind::Wfx, "WinFax", FormatCode::Unknown, "WFX", nullptr, nullptr, nullptr, nullptr, kNoReader},
        {Kind::Raw, "Raw pixel data", FormatCode::Unknown, "RAW", nullptr, nullptr, nullptr, nullptr,
         "headerless pixel data: width, height and layout cannot be told from the file"},
    };
    // clang-format on
    return kinds;
}

const KindInfo& kindInfo(Kind kind)
{
    // Stands in for kinds not in the table. Its functions are null and its reason is kNoReader, so
    // callers can test load or save without a separate not-found case. The returned reference
    // stays valid for the program's life.
    static const KindInfo unknown{Kind::Unknown, "unknown", 0, "", nullptr, nullptr, nullptr, nullptr, kNoReader};
    for (const auto& k : allKinds())
        if (k.kind == kind)
            return k;
    return unknown;
}

Kind kindForExtension(const QString& extension)
{
    // Built once from allKinds. The table already holds upper-case extensions without dots, so
    // only the query needs normalising.
    static const QHash<QString, Kind> byExt = [] {
        QHash<QString, Kind> map;
        for (const auto& k : allKinds())
            for (const auto& e : QString::fromLatin1(k.exts).split(';'))
                map.insert(e, k.kind);
        return map;
    }();
    // An extension found in no entry, including an empty one, gives Kind::Unknown.
    return byExt.value(normalisedExtension(extension), Kind::Unknown);
}

// Example: code PngPbm with extension "ppm" gives Pnm, because that kind carries the code. With
// "jpg" the codes differ, and the first entry with PngPbm, Png, wins. Without a code the extension
// alone decides.
Kind kindForSave(int formatCode, const QString& extension)
{
    const Kind byExt = kindForExtension(extension);
    if (formatCode == FormatCode::Unknown)
        return byExt;
    if (byExt != Kind::Unknown && kindInfo(byExt).formatCode == formatCode)
        return byExt;
    // No table entry carries FormatCode::Fli (Flic is listed under Flc), so that code is mapped
    // here by hand.
    if (formatCode == FormatCode::Fli)
        return Kind::Flic;
    for (const auto& k : allKinds())
        if (k.formatCode == formatCode)
            return k.kind;
    return Kind::Unknown;
}

namespace {

// Both readers return 0 when the bytes run past the end. None of the signature tests accepts 0, so
// a short file simply fails them.
quint16 le16(const QByteArray& d, int at)
{
    return at + 2 <= d.size() ? quint16(uchar(d[at]) | uchar(d[at + 1]) << 8) : 0;
}
quint32 be32(const QByteArray& d, int at)
{
    return at + 4 <= d.size()
               ? quint32(uchar(d[at])) << 24 | uchar(d[at + 1]) << 16 | uchar(d[at + 2]) << 8 | uchar(d[at + 3])
               : 0;
}
bool at(const QByteArray& d, int offset, const char* magic, int len)
{
    // The size test runs first, so memcmp never reads past the data.
    return d.size() >= offset + len && memcmp(d.constData() + offset, magic, size_t(len)) == 0;
}

// Formats whose files start with something unmistakable.
Kind bySignature(const QByteArray& d)
{
    // Tests run in order and the first match wins. Exact multi-byte magics come first, and the
    // looser tests on single 16- or 32-bit fields further down apply only when nothing above
    // matched.
    if (at(d, 0, "\xFF\xD8\xFF", 3))
        return Kind::Jpeg;
    if (at(d, 0, "\x89PNG\r\n\x1A\n", 8))
        return Kind::Png;
    if (at(d, 0, "GIF87a", 6) || at(d, 0, "GIF89a", 6))
        return Kind::Gif;
    // ISO base media files: HEIF and AVIF brands, Canon's CR3.
    if (at(d, 4, "ftyp", 4)) {
        // The brands are the major brand at 8 and the compatible brands from 16 up to the box
        // size, capped at 256 bytes and at the data size. A box size of 24 adds the brands at 16
        // and 20. An ftyp box matching none of these falls through to the later tests.
        const quint32 boxSize = be32(d, 0);
        const QByteArray brand = d.mid(8, 4);
        QByteArrayList brands{brand};
        for (quint32 at = 16; at + 4 <= qMin<quint32>(boxSize, quint32(qMin<qsizetype>(d.size(), 256))); at += 4)
            brands.append(d.mid(at, 4));
        if (brand == "crx ")
            return Kind::CameraRaw;
        // A major brand of avif or avis always means AVIF. A listed avif brand means AVIF unless
        // heic is listed as well, in which case the loop below picks HEIF.
        if (brand == "avif" || brand == "avis" || (!brands.contains("heic") && brands.contains("avif")))
            return Kind::Avif;
        for (const char* b : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
            if (brands.contains(b))
                return Kind::Heif;
    }
    // Accepts either a bare JPEG XL codestream or the 12-byte signature box of the JPEG XL
    // container.
    if (at(d, 0, "\xFF\x0A", 2) || at(d, 0, "\0\0\0\x0CJXL \r\n\x87\n", 12))
        return Kind::Jxl;
    // Raw formats with signatures of their own; the TIFF-based ones are told by sniff() below.
    if (at(d, 0, "II*\0", 4) && at(d, 8, "CR\x02", 3))
        return Kind::CameraRaw;
    if (at(d, 0, "IIRO", 4) || at(d, 0, "IIRS", 4) || at(d, 0, "MMOR", 4) || at(d, 0, "IIU\0", 4) ||
        at(d, 0, "FUJIFILMCCD-RAW", 15) || at(d, 0, "FOVb", 4) || at(d, 0, "\0MRM", 4))
        return Kind::CameraRaw;
    // Comes after the raw tests because CR2 files also begin with a little-endian TIFF header.
    // sniff turns other TIFF-based raw files from this result into CameraRaw by their extension.
    if (at(d, 0, "II*\0", 4) || at(d, 0, "MM\0*", 4))
        return Kind::Tiff;
    if (at(d, 0, "8BPS", 4))
        return Kind::Psd;
    if (at(d, 0, "\x59\xA6\x6A\x95", 4))
        return Kind::SunRaster;
    if (at(d, 0, "\xB1\x68\xDE\x3A", 4))
        return Kind::Dcx;
    if (at(d, 0,
           "\xFF"
           "WPC",
           4))
        return Kind::Wpg;
    if (at(d, 0, "%!PS", 4) || at(d, 0, "\xC5\xD0\xD3\xC6", 4))
        return Kind::Eps;
    if (at(d, 0, "\xD7\xCD\xC6\x9A", 4))
        return Kind::Wmf;
    if (at(d, 0, "\x01\0\0\0", 4) && at(d, 40, " EMF", 4))
        return Kind::Emf;
    if (at(d, 0, "RIFF", 4) && at(d, 8, "ACON", 4))
        return Kind::Ani;
    if (at(d, 0, "RIFF", 4) && at(d, 8, "WEBP", 4))
        return Kind::Webp;
    if (at(d, 0, "FORM", 4) && (at(d, 8, "ILBM", 4) || at(d, 8, "PBM ", 4) || at(d, 8, "ACBM", 4)))
        return Kind::Iff;
    if (at(d, 0, "DanM", 4) || at(d, 0, "LinS", 4))
        return Kind::Msp;
    if (at(d, 0, "SIMPLE  =", 9))
        return Kind::Fits;
    if (at(d, 0, "/* XPM */", 9))
        return Kind::Xpm;
    if (at(d, 0, "II\x1A\0\0\0HEAPCCDR", 14))
        return Kind::Crw;
    if (d.size() >= 2048 && at(d, 80, "CT", 2))
        return Kind::Sct;
    // Both Scitex and PCD need 2048 bytes of header before their markers are trusted. For PCD,
    // at() itself refuses files shorter than 2055 bytes.
    if (at(d, 2048, "PCD_IPI", 7))
        return Kind::Pcd;
    // Example: "P6\n" is a binary PNM. The third byte must be whitespace or '#', so text starting
    // with "P1x" is not taken.
    if (d.size() >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' && QByteArray(" \t\r\n#").contains(d[2]))
        return Kind::Pnm;
    if (at(d, 0, "\x01\xDA", 2) && d.size() > 3 && uchar(d[2]) <= 1)
        return Kind::Sgi;
    const quint16 clpId = le16(d, 0);
    if (clpId == 0xC350 || clpId == 0xC351 || clpId == 0xC352)
        return Kind::Clp;
    const quint16 flicMagic = le16(d, 4);
    // The Flic magic is a little-endian word at offset 4. The 128-byte minimum keeps short files
    // out.
    if (d.size() >= 128 && (flicMagic == 0xAF11 || flicMagic == 0xAF12))
        return Kind::Flic;
    // Icons and cursors share one layout: a zero reserved word, a type word of 1 for icons or 2
    // for cursors, and a non-zero image count.
    if (at(d, 0, "\0\0\x01\0", 4) && le16(d, 4) > 0)
        return Kind::Ico;
    if (at(d, 0, "\0\0\x02\0", 4) && le16(d, 4) > 0)
        return Kind::Cur;
    if (at(d, 0, "BM", 2) && d.size() >= 26 && le16(d, 14) >= 12)
        return Kind::Bmp;
    // A PCX file needs manufacturer byte 0x0A, a version of at most 5, an encoding of at most 1
    // and room for the 128-byte header.
    if (d.size() >= 128 && uchar(d[0]) == 0x0A && uchar(d[1]) <= 5 && uchar(d[2]) <= 1)
        return Kind::Pcx;
    // X window dumps start with the header size and file version 7 (big-endian).
    if (be32(d, 4) == 7 && be32(d, 0) >= 100 && be32(d, 0) < 4096)
        return Kind::Xwd;
    if (at(d, 0, "srcdocid:", 9) || at(d, 0, "rtype: 1", 8) || at(d, 0, "version: 2", 10))
        return Kind::Cals;
    // Macintosh PICT: a 512-byte preamble, then size, frame and a version opcode.
    if (at(d, 522, "\x00\x11\x02\xFF", 4) || at(d, 522, "\x11\x01", 2))
        return Kind::Pict;
    // Unknown leaves the decision to the extension in sniff.
    return Kind::Unknown;
}

// Formats without a signature of their own: trusted from the extension after a plausibility check.
bool plausibleWithoutSignature(Kind kind, const QByteArray& d)
{
    // This is the only check these kinds get, so it is loose. Example: a .tga file whose second
    // byte is 0 and third byte is 2 passes.
    switch (kind) {
    case Kind::Tga:
        return d.size() >= 18 && uchar(d[1]) <= 1 && QByteArray("\x01\x02\x03\x09\x0A\x0B", 6).contains(d[2]);
    case Kind::GemImg:
        return d.size() >= 16 && (uchar(d[0]) << 8 | uchar(d[1])) <= 2 && (uchar(d[2]) << 8 | uchar(d[3])) >= 8;
    case Kind::Xbm:
        return d.contains("#define");
    case Kind::Cut:
    case Kind::Fax:
    case Kind::Jbig:
    case Kind::MacPaint:
    case Kind::Sct:
    case Kind::Pict:
    case Kind::Cals:
    case Kind::Pcd:
    case Kind::Raw:
        return d.size() >= 8;
    default:
        // A format that has a signature but whose file lacks it is not that format.
        return false;
    }
}

} // namespace

Kind sniff(const QByteArray& data, const QString& extension)
{
    // The signature wins over the extension, with two exceptions. A TIFF signature under a camera
    // RAW or CRW extension gives CameraRaw, and a raw extension with no known signature and at
    // least 16 bytes gives CameraRaw. Examples: an "II*\0" file named photo.nef gives CameraRaw,
    // but named photo.tif it gives Tiff. A .tga file without a signature gives Tga only if it
    // passes the plausibility check, otherwise Unknown.
    const Kind byExt = kindForExtension(extension);
    const Kind bySig = bySignature(data);
    // Most camera RAW formats are TIFF structures (DNG, NEF, ARW, PEF, ...): the name tells them
    // from a plain TIFF, and LibRaw checks the rest.
    if (bySig == Kind::Tiff && (byExt == Kind::CameraRaw || byExt == Kind::Crw))
        return Kind::CameraRaw;
    if (bySig != Kind::Unknown)
        return bySig;
    // Raw formats without a signature we know (Kodak, Phase One, Epson, Hasselblad): LibRaw decides.
    if (byExt == Kind::CameraRaw && data.size() >= 16)
        return Kind::CameraRaw;
    if (byExt != Kind::Unknown && plausibleWithoutSignature(byExt, data))
        return byExt;
    return Kind::Unknown;
}

} // namespace detail

// Looks the extension up in fullCodeTable, so raw extensions such as NEF give
// FormatCode::CameraRaw. An extension in neither table, such as PGM or XBM, gives
// FormatCode::Unknown even though a kind reads it.
int formatForExtension(const QString& extension)
{
    return fullCodeTable().value(normalisedExtension(extension), FormatCode::Unknown);
}

const QStringList& pictureExtensions()
{
    // A fixed list in its own order, independent of the kind table.
    static const QStringList list = {
        "JPG", "JPE", "JPEG", "CMP", "TIFF", "TIF", "MPT", "BMP", "ICO", "CUR", "PCX", "DCX", "PCD",
        "FPX", "AWD", "WMF",  "EMF", "FAX",  "XPM", "IFF", "PBM", "CUT", "PSD", "PNG", "TGA", "EPS",
        "JBG", "RAS", "WPG",  "PCT", "CLP",  "XWD", "FLC", "ANI", "SGI", "ICA", "CAL", "MAC", "IMG",
        "MSP", "GIF", "ABC",  "AFP", "CRW",  "XBM", "FIT", "PTK", "SCT", "SFF", "SMP", "WFX", "RAW",
    };
    return list;
}

const QStringList& modernPictureExtensions()
{
    static const QStringList list = [] {
        // The newer formats, followed by the camera RAW extensions minus CRW, which
        // pictureExtensions already lists.
        QStringList l{"HEIC", "HEIF", "HIF", "AVIF", "JXL"};
        l += QString::fromLatin1(kRawExtensions).split(';');
        l.removeAll("CRW"); // already one of the original extensions
        return l;
    }();
    return list;
}

namespace {

// Names the backend by comparing the loader's address with the known entry points. A null loader
// gives an empty name, and any loader not listed is reported as "own".
QString readerName(detail::LoadFn load)
{
    if (!load)
        return {};
    if (load == detail::jpegLoad)
        return QStringLiteral("libjpeg-turbo");
    if (load == detail::pngLoad)
        return QStringLiteral("libpng");
    if (load == detail::qtLoad)
        return QStringLiteral("Qt");
    if (load == detail::magickLoad)
        return QStringLiteral("ImageMagick");
    if (load == detail::ffmpegLoad)
        return QStringLiteral("FFmpeg");
    if (load == detail::epsLoad)
        return QStringLiteral("Ghostscript");
    if (load == detail::heifLoad)
        return QStringLiteral("libheif");
    if (load == detail::jxlLoad)
        return QStringLiteral("libjxl");
    if (load == detail::rawLoad)
        return QStringLiteral("LibRaw");
    return QStringLiteral("own");
}

// Works the same way for writers. curSave counts as Qt, and savers not listed, such as bmpSave or
// iffSave, report "own".
QString writerName(detail::SaveFn save)
{
    if (!save)
        return {};
    if (save == detail::jpegSave)
        return QStringLiteral("libjpeg-turbo");
    if (save == detail::pngSave)
        return QStringLiteral("own (zlib)");
    if (save == detail::qtSave || save == detail::curSave)
        return QStringLiteral("Qt");
    if (save == detail::magickSave)
        return QStringLiteral("ImageMagick");
    if (save == detail::heifSave)
        return QStringLiteral("libheif");
    if (save == detail::jxlSave)
        return QStringLiteral("libjxl");
    return QStringLiteral("own");
}

} // namespace

// Produces one entry per allKinds entry, in table order. Reading and writing are reported as
// available exactly when the load and save functions are set, and the missing text is empty when
// an entry gives none.
QList<FormatSupport> supportedFormats()
{
    QList<FormatSupport> out;
    for (const auto& k : detail::allKinds())
        out.append({QString::fromLatin1(k.name), QString::fromLatin1(k.exts).split(';'), k.formatCode,
                    k.load != nullptr, k.save != nullptr, readerName(k.load), writerName(k.save),
                    k.missing ? QString::fromLatin1(k.missing) : QString()});
    return out;
}

bool canLoadExtension(const QString& extension)
{
    return detail::kindInfo(detail::kindForExtension(extension)).load != nullptr;
}

bool canSaveExtension(const QString& extension)
{
    // Works the same way for writing: FLC, ANI and camera RAW extensions give false.
    return detail::kindInfo(detail::kindForExtension(extension)).save != nullptr;
}

bool checkDimensions(qint64 width, qint64 height, QString* error)
{
    // A public wrapper over the detail version.
    return detail::checkDimensions(width, height, error);
}

} // namespace imaging
