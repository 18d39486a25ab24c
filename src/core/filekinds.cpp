/*
 * Holds the fixed extension lists and the 38-row filter table, and turns them into what callers
 * need: the class of one extension, pipe-separated dialog filter text, Qt dialog filter strings,
 * and name filters with case-insensitive matching for the file list. Each table is a
 * function-local static built on its first call and returned by reference, so all callers share
 * one copy. The filter helpers index FilterDescriptions and FilterPatterns by the same row, so the
 * two tables must keep their rows in step.
 */
#include "core/filekinds.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace core {

// The array size is fixed by kPictureExtLast: more initializers than kPictureExtLast + 1 fail to
// compile and fewer leave empty strings at the end, so adding an extension means raising the
// constant.
const std::array<QString, kPictureExtLast + 1>& PictureExtensions()
{
    static const std::array<QString, kPictureExtLast + 1> list = {
        "JPG", "JPE", "JPEG", "CMP", "TIFF", "TIF", "MPT", "BMP", "ICO", "CUR", "PCX", "DCX", "PCD",
        "FPX", "AWD", "WMF",  "EMF", "FAX",  "XPM", "IFF", "PBM", "CUT", "PSD", "PNG", "TGA", "EPS",
        "JBG", "RAS", "WPG",  "PCT", "CLP",  "XWD", "FLC", "ANI", "SGI", "ICA", "CAL", "MAC", "IMG",
        "MSP", "GIF", "ABC",  "AFP", "CRW",  "XBM", "FIT", "PTK", "SCT", "SFF", "SMP", "WFX", "RAW"};
    return list;
}

// A QStringList rather than a fixed array, so its length is free; ClassifyExtension and
// modernMasks simply walk it.
const QStringList& ModernPictureExtensions()
{
    static const QStringList list = {"HEIC", "HEIF", "HIF", "AVIF", "JXL", "CR2", "CR3", "NEF", "NRW",
                                     "ARW",  "SRF",  "SR2", "DNG",  "ORF", "RW2", "RAF", "PEF", "SRW",
                                     "X3F",  "3FR",  "IIQ", "ERF",  "MRW", "KDC", "DCR"};
    return list;
}

namespace {

// The masks of the modern picture extensions, appended to the rows that list every picture.
QString modernMasks()
{
    // Each mask is prefixed with ";" so the result can be glued straight after a pattern's last
    // mask: "...;*.CAL" becomes "...;*.CAL;*.HEIC;*.HEIF;...".
    QString masks;
    for (const QString& e : ModernPictureExtensions())
        masks += ";*." + e;
    return masks;
}

} // namespace

// ClassifyExtension splits this list by position: the first ten entries (WAV to M3U) count as
// audio and the rest as video, so inserting an entry before AVI moves that boundary.
const std::array<QString, kMediaExtLast + 1>& MediaExtensions()
{
    static const std::array<QString, kMediaExtLast + 1> list = {
        "WAV", "SND", "AU",  "AIF", "AIFC", "AIFF", "MID", "RMI", "MP3", "M3U", "AVI",  "MPG", "MPEG",
        "MOV", "ASX", "ASF", "QT",  "WMA",  "WMV",  "MPE", "M1V", "MP2", "CDA", "DIVX", "VOB"};
    return list;
}

// Positions matter here too: ClassifyExtension flags indexes 13 to 21 as web documents, so
// reordering changes which files get that flag.
const std::array<QString, kDocumentExtLast + 1>& DocumentExtensions()
{
    static const std::array<QString, kDocumentExtLast + 1> list = {
        "TXT", "RTF", "INI", "LOG", "BAT",  "BAK",  "DOS",   "SYS", "WRI", "LST", "URL", "MSG",
        "WPS", "DOC", "WDB", "HTM", "HTML", "SHTM", "SHTML", "ASP", "PHP", "PDF", "DAT"};
    return list;
}

// Row order is shared with FilterPatterns and with the filterrow constants in the header (row 31
// is all pictures, 37 all files), so a row added or moved here must move there as well.
const std::array<QString, kLastFilterIndex + 1>& FilterDescriptions()
{
    static const std::array<QString, kLastFilterIndex + 1> list = {
        "JPEG and LEAD Compressed (JPG and CMP)",
        "TIFF Formats",
        "BMP Formats",
        "Icons and Cursors",
        "PCX Formats",
        "Kodak Formats (PCD And FPX)",
        "Microsoft Fax Format (AWD)",
        "Graphic Interchange Format (GIF)",
        "Windows MetaFile Formats (WMF and EMF)",
        "Raw Fax Format (FAX)",
        "XPicMap (XPM)",
        "Interchange Format (IFF)",
        "Portable Bitmap Utilities (PBM)",
        "Dr.Halo (CUT)",
        "Photoshop 3.0 Format (PSD)",
        "Portable Network Graphics Format (PNG)",
        "Truevision TARGA Format (TGA)",
        "Encapsulated PostScript (EPS)",
        "SUN Raster Format (RAS)",
        "WorkPerfect Format (WPG)",
        "Macintosh Pict Format (PCT)",
        "Microsoft Windows Clipboard (CLP)",
        "X Window Dump (XWD)",
        "Flic Animation (FLC)",
        "Windows Animated Cursor (ANI)",
        "Silicon Graphics Image (SGI)",
        "Wave Files (WAV)",
        "MIDI Files (MID, RMI)",
        "Audio-Video (AVI, MPG, MPEG, MOV, ASF,WMV,WMA)",
        "Music Files (MP3)",
        "Miscellaneous 1 bit (MAC,IMG,MSP,ICA,CAL) ",
        "All Picture Files",
        "CD Player Files",
        "All MultiMedia Files",
        "Text Files (TXT,RTF,INI,LOG,BAT,BAK,DOS,SYS,DOC,WPS,WDB,WRI,LST,HTM,HTML,SHTM,SHTML,ASP,URL,MSG)",
        "Database Files (DBF,DB,MDB,XLS)",
        "Zip Files (*.Zip)",
        "All Files (*.*)",
    };
    return list;
}

const std::array<QString, kLastFilterIndex + 1>& FilterPatterns()
{
    // Built once; rows 31 and 33 end with modernMasks(), evaluated on this first call, so the
    // modern extensions join "All Picture Files" and "All MultiMedia Files" without being listed
    // by hand.
    static const std::array<QString, kLastFilterIndex + 1> list = {
        "*.JPG;*.JPE;*.JPEG;*.CMP",
        "*.TIFF;*.TIF;*.MPT",
        "*.BMP",
        "*.ICO;*.CUR",
        "*.PCX;*.DCX",
        "*.PCD;*.FPX",
        "*.AWD",
        "*.GIF;*.TIF;*.TIFF",
        "*.WMF;*.EMF",
        "*.FAX",
        "*.XPM",
        "*.IFF",
        "*.PBM",
        "*.CUT",
        "*.PSD",
        "*.PNG",
        "*.TGA",
        "*.EPS",
        "*.RAS",
        "*.WPG",
        "*.PCT",
        "*.CLP",
        "*.XWD",
        "*.FLC",
        "*.ANI",
        "*.SGI",
        "*.SND;*.WAV",
        "*.MID;*.RMI",
        "*.AVI;*.MPG;*.MPEG;*.MOV;*.ASF;*.ASX;*.WMV;*.MP2",
        "*.MID;*.RMI;*.MP3;*.M3U;*.WMA",
        "*.MAC;*.IMG;*.MSP;*.ICA;*.CAL",
        "*.JPG;*.JPE;*.JPEG;*.CMP;*.TIFF;*.TIF;*.GIF;*.MPT;*.BMP;*.ICO;*.CUR;*.PCX;*.DCX;*.PCD;*.FPX;*.DIC;"
        "*.WMF;*.EMF;*.FAX;*.AWD;*.XPM;*.IFF;*.PBM;*.CUT;*.PSD;*.PNG;*.TGA;*.EPS;*.JBG;*.RAS;*.WPG;*.PCT;"
        "*.CLP;*.XWD;*.FLC;*.ANI;*.SGI;*.MAC;*.IMG;*.MSP;*.ICA;*.CAL" +
            modernMasks(),
        "*.CDA;*.DAT",
        "*.JPG;*.JPE;*.JPEG;*.CMP;*.TIF;*.MPT;*.BMP;*.ICO;*.CUR;*.PCX;*.DCX;*.PCD;*.FPX;*.DIC;*.WMF;*.EMF;"
        "*.FAX;*.AWD;*.XPM;*.IFF;*.PBM;*.CUT;*.PSD;*.PNG;*.TGA;*.EPS;*.RAS;*.WPG;*.PCT;*.CLP;*.XWD;*.FLC;"
        "*.ANI;*.SGI;*.WAV;*.MID;*.RMI;*.AVI;*.MPG;*.MPEG;*.MOV;*.MP3" +
            modernMasks(),
        "*.TXT;*.RTF;*.INI;*.LOG;*.BAT;*.BAK;*.DOS;*.SYS;*.DOC;*.WPS;*.WDB;*.WRI;*.LST;*.HTM;*.HTML;*.SHTM;"
        "*.SHTML;*.ASP;*.URL;*.MSG;*.PDF;*.PHP",
        "*.DBF;*.DB;*.MDB;*.XLS",
        "*.ZIP",
        "*.*",
    };
    return list;
}

// Tries the tables in order (fixed pictures, modern pictures, media, documents) and returns at the
// first exact match, so one group flag at most is set. An unknown or empty extension returns every
// flag false.
FileClass ClassifyExtension(const QString& ext)
{
    FileClass c;
    for (const QString& e : PictureExtensions()) {
        // The dot is added to the table entry instead of being stripped from `ext`, so ".JPG"
        // matches while "JPG" and ".jpg" do not.
        if (ext == QLatin1Char('.') + e) {
            c.IsPicture = true;
            return c;
        }
    }
    for (const QString& e : ModernPictureExtensions()) {
        if (ext == QLatin1Char('.') + e) {
            c.IsPicture = true;
            return c;
        }
    }
    const auto& media = MediaExtensions();
    for (int i = 0; i <= kMediaExtLast; ++i) {
        if (ext == QLatin1Char('.') + media[i]) {
            c.IsMedia = true;
            // Example: ".MP3" is index 8, so audio; ".AVI" is index 10, so video.
            c.IsAudio = i < 10;
            c.IsVideo = i >= 10;
            return c;
        }
    }
    const auto& docs = DocumentExtensions();
    for (int i = 0; i <= kDocumentExtLast; ++i) {
        if (ext == QLatin1Char('.') + docs[i]) {
            c.IsDocument = true;
            // Example: ".WPS" is index 12 and stays a plain document; ".DOC" (13) and ".PDF" (21)
            // are web documents; ".DAT" (22) is not.
            c.IsWebDocument = i > 12 && i < 22;
            return c;
        }
    }
    return c;
}

QString upperExtension(const QString& fileName)
{
    // Only the last path component is searched, so a dot in a folder name ("photos.old/readme")
    // gives no extension.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return {};
    // The dot is kept: "archive.tar.gz" gives ".GZ", and a name starting with a dot such as
    // ".profile" gives ".PROFILE" whole.
    return name.mid(dot).toUpper();
}

QString dialogFilterString(DialogFilterUse use, int lastFilterIndex)
{
    // MailAttachments clamps the caller's index into 0..37, so 50 gives every row and -2 gives
    // just row 0.
    int last = kLastFilterIndex;
    if (use == DialogFilterUse::CopyRename)
        last = kLastFilterIndex - 1;
    else if (use == DialogFilterUse::MailAttachments)
        last = qBound(0, lastFilterIndex, kLastFilterIndex);
    QString text;
    // Rows 0 and 1 give "JPEG and LEAD Compressed (JPG and CMP)|*.JPG;*.JPE;*.JPEG;*.CMP|TIFF
    // Formats|*.TIFF;*.TIF;*.MPT|".
    for (int row = 0; row <= last; ++row)
        text += FilterDescriptions()[row] + '|' + FilterPatterns()[row].trimmed() + '|';
    if (use == DialogFilterUse::OpenDialog)
        text.chop(1);
    return text;
}

QStringList patternMasks(const QString& pattern)
{
    QStringList masks;
    // Example: " *.JPG; ;*.CMP;" splits into four parts; the blank and the empty one are dropped,
    // leaving {"*.JPG", "*.CMP"}.
    for (const QString& part : pattern.split(';')) {
        const QString mask = part.trimmed();
        if (!mask.isEmpty())
            masks << mask;
    }
    return masks;
}

QStringList nameFiltersForPattern(const QString& pattern)
{
    QStringList filters;
    for (const QString& mask : patternMasks(pattern))
        filters << (mask == "*.*" ? QStringLiteral("*") : mask);
    return filters;
}

bool matchesPattern(const QString& fileName, const QString& pattern)
{
    const QStringList filters = nameFiltersForPattern(pattern);
    // A pattern without masks, such as "" or ";;", filters nothing.
    if (filters.isEmpty())
        return true;
    for (const QString& mask : filters) {
        // wildcardToRegularExpression anchors the mask to the whole name, so "*.JPG" matches
        // "beach.jpg" but not "beach.jpg.bak". The expression is rebuilt for every mask on every
        // call.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

QStringList qtDialogFilters(int firstRow, int lastRow)
{
    QStringList filters;
    // Rows outside 0..37 are clamped away; a firstRow above lastRow yields an empty list.
    for (int row = qMax(0, firstRow); row <= qMin(lastRow, kLastFilterIndex); ++row) {
        QStringList masks;
        for (const QString& mask : patternMasks(FilterPatterns()[row])) {
            masks << mask;
            // The lower-case twin is added only when it differs, so row 2 gives "BMP Formats
            // (*.BMP *.bmp)" while "*.*" stays single.
            if (mask.toLower() != mask)
                masks << mask.toLower();
        }
        // The description is trimmed because row 30 ends with a blank.
        filters << FilterDescriptions()[row].trimmed() + " (" + masks.join(' ') + ")";
    }
    return filters;
}

} // namespace core
