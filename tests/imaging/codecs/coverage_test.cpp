// Measures which of the program's picture extensions load and which conversion targets save,
// each with a file made here, and keeps docs/FORMATS.md in step with what was measured.
// Refresh the document with: LUMORA_WRITE_FORMATS=1 ./codecs_coverage_test
#include "dngwriter.h"
#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

// Linear search returning the first FormatSupport whose extension list holds ext, or null when
// none does; callers must allow for null.
const imaging::FormatSupport* formatOf(const QList<imaging::FormatSupport>& all, const QString& ext)
{
    for (const auto& f : all)
        if (f.extensions.contains(ext))
            return &f;
    return nullptr;
}

// A file of the extension: written by our own encoder where we have one, else built byte by byte.
bool makeSample(const TempProgramFolder& dir, const QString& ext, QString& path, bool& writtenByUs)
{
    // One 48×32 picture serves as the source for every built and encoded sample.
    const QImage photo = testsupport::photoLike(48, 32);
    const QString name = QStringLiteral("sample.%1").arg(ext.toLower());
    path = dir.filePath(name);
    writtenByUs = false;
    QByteArray bytes;
    // These formats get samples built byte by byte from the picture or fixed fixtures, not by our
    // encoder.
    if (ext == "IMG")
        bytes = codectest::gemImgFile();
    else if (ext == "MSP")
        bytes = codectest::mspV2File();
    else if (ext == "MAC")
        bytes = codectest::macPaintFile();
    else if (ext == "SCT")
        bytes = codectest::sctFile(photo);
    else if (ext == "FLC")
        bytes = codectest::flcFile({imaging::convertToBitsPerPixel(photo, 8), imaging::convertToBitsPerPixel(photo, 4)},
                                   80);
    else if (ext == "ANI")
        bytes = codectest::aniFile({photo.convertToFormat(QImage::Format_ARGB32)}, 10);
    // A built sample is written as is and writtenByUs stays false, so in extensionRow such a
    // format can load but never counts as saving.
    if (!bytes.isEmpty())
        return dir.writeFile(name, bytes);
    // DNG has its own test writer, which is also not our encoder.
    if (ext == "DNG")
        return codectest::writeDng(path, photo);
    // With no builder and no encoder for the extension, no sample exists and the row reports that
    // it does not load.
    if (!imaging::canSaveExtension(ext))
        return false;
    writtenByUs = imaging::saveImage(photo, path);
    return writtenByUs;
}

// item is the list text of a conversion target, ext its file extension, and code the value passed
// as SaveOptions::formatCode.
struct Target
{
    const char* item;
    const char* ext;
    int code;
};

// The conversion targets in the order of the distribution tab's list.
const Target kTargets[] = {
    {"JPEG Format(JPG)", "JPG", 10},
    {"LEAD Compressed(CMP)", "CMP", 5},
    {"TIFF Formats(TIF)", "TIF", 3},
    {"BMP Formats(BMP)", "BMP", 6},
    {"Icons (ICO)", "ICO", 91},
    {"Cursors (CUR)", "CUR", 92},
    {"PCX Formats(PCX)", "PCX", 1},
    {"Kodak Format(PCD)", "PCD", 57},
    {"Kodak Format(FPX)", "FPX", 80},
    {"Windows MetaFile Format (WMF)", "WMF", 15},
    {"Windows MetaFile Format (EMF)", "EMF", 116},
    {"Raw Fax Format (FAX)", "FAX", 68},
    {"XPicMap (XPM)", "XPM", 109},
    {"Interchange Format(IFF)", "IFF", 112},
    {"Portable Bitmap Utilities (PBM)", "PBM", 75},
    {"Dr.Halo (Cut)", "CUT", 108},
    {"Photoshop 3.0 Format (PSD)", "PSD", 76},
    {"Portable Network Graphics Format (PNG)", "PNG", 75},
    {"Truevision TARGA Format (TGA)", "TGA", 4},
    {"Encapsulated PostScript(EPS)", "EPS", 16},
    {"SUN Raster Format (RAS)", "RAS", 55},
    {"WorkPerfect Format(WPG)", "WPG", 54},
    {"Macintosh Pict Format (PCT)", "PCT", 56},
    {"Microsoft Windows Clipboard (CLP)", "CLP", 114},
    {"X Window Dump (XWD)", "XWD", 113},
    {"Silicon Graphics Image (SGI)", "SGI", 142},
};

// Camera RAW formats that no open encoder writes: LibRaw reads them, but no sample can be made here.
bool unmeasurable(const QString& ext, const imaging::FormatSupport* f)
{
    // A null f is measurable (it falls through to "unknown format"). DNG is excluded because
    // writeDng can make a sample of it.
    return f && f->reader == "LibRaw" && ext != "DNG";
}

// One row of an extension table: measured by making a file and loading it.
QString extensionRow(const TempProgramFolder& dir, const QList<imaging::FormatSupport>& all, const QString& ext,
                     int& loads)
{
    const auto yes = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("**no**"); };
    const imaging::FormatSupport* f = formatOf(all, ext);
    // Unmeasurable rows return early and never add to loads, so they count against the "of 52"
    // total.
    if (unmeasurable(ext, f))
        return QStringLiteral("| %1 | %2 | %3 | not measured | **no** | %4 | - | no open encoder writes it: no sample "
                              "made here; %5 |\n")
            .arg(ext)
            .arg(imaging::formatForExtension(ext))
            .arg(f->name, f->reader, f->limitation);
    QString path;
    bool writtenByUs = false;
    bool loaded = false;
    // If no sample could be made, loaded stays false.
    if (makeSample(dir, ext, path, writtenByUs))
        loaded = !imaging::loadImage(path).isNull();
    loads += loaded;
    // Saving means our encoder wrote the sample and it loaded back. A built IMG file that loads
    // shows "yes" under Loads, "**no**" under Saves, with the format's limitation as the reason.
    const bool saves = writtenByUs && loaded;
    QString why;
    if (!loaded || !saves)
        why = f ? f->limitation : QStringLiteral("unknown format");
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |\n")
        .arg(ext)
        .arg(imaging::formatForExtension(ext))
        .arg(f ? f->name : QString())
        .arg(yes(loaded), yes(saves))
        .arg(loaded && f ? f->reader : QStringLiteral("-"))
        .arg(saves && f ? f->writer : QStringLiteral("-"))
        .arg(why);
}

QString measure()
{
    // One temporary folder holds every sample; files with the same extension overwrite each other,
    // which is harmless because each is loaded before the next is written.
    TempProgramFolder dir;
    const QList<imaging::FormatSupport> all = imaging::supportedFormats();
    const auto yes = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("**no**"); };

    QString extTable = QStringLiteral("| Extension | Code | Format | Loads | Saves | Read by | Written by | Why not |\n"
                                      "|---|---|---|---|---|---|---|---|\n");
    // The header is copied before any rows are added, so the modern-extensions table starts from
    // the same bare header.
    const QString header = extTable;
    int loads = 0;
    for (const QString& ext : imaging::pictureExtensions())
        extTable += extensionRow(dir, all, ext, loads);
    QString modernTable = header;
    int modernLoads = 0;
    for (const QString& ext : imaging::modernPictureExtensions())
        modernTable += extensionRow(dir, all, ext, modernLoads);

    QString targetTable =
        QStringLiteral("| # | Target | Code | Saves | Written by | Why not |\n|---|---|---|---|---|---|\n");
    int saves = 0, index = 0;
    // Each target is saved with its format code to a file named by index and extension, and it
    // counts only if that file loads back.
    for (const Target& t : kTargets) {
        const QString ext = QString::fromLatin1(t.ext);
        imaging::SaveOptions options;
        options.formatCode = t.code;
        const QString path = dir.filePath(QStringLiteral("target%1.%2").arg(index).arg(ext.toLower()));
        const bool ok =
            imaging::saveImage(testsupport::photoLike(48, 32), path, options) && !imaging::loadImage(path).isNull();
        saves += ok;
        const imaging::FormatSupport* f = formatOf(all, ext);
        targetTable += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                           .arg(index++)
                           .arg(QString::fromLatin1(t.item))
                           .arg(t.code)
                           .arg(yes(ok))
                           .arg(ok && f ? f->writer : QStringLiteral("-"))
                           .arg(ok || !f ? QString() : f->limitation);
    }
    // The totals 52 and 26 are written into the text, while the modern total is taken from the
    // list's size.
    return QStringLiteral("**Extensions that load: %1 of 52. Conversion targets that save: %2 of 26. Further "
                          "extensions measured to load: %3 of %4.**\n\n"
                          "A target counts as saving when the file written loads back.\n\n"
                          "### The 52 picture extensions\n\n%5\n### The 26 conversion targets\n\n%6\n"
                          "### Further picture extensions (formats of today's phones, browsers and cameras)\n\n%7")
        .arg(loads)
        .arg(saves)
        .arg(modernLoads)
        .arg(imaging::modernPictureExtensions().size())
        .arg(extTable, targetTable, modernTable);
}

// The begin marker includes its newline, so the generated section starts on the line after it.
const QString kBegin = QStringLiteral("<!-- coverage:begin -->\n");
const QString kEnd = QStringLiteral("<!-- coverage:end -->");

TEST(Coverage, FormatsDocumentMatchesWhatLoadsAndSaves)
{
    const QString path = QStringLiteral(LUMORA_SOURCE_DIR "/docs/FORMATS.md");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing " << path.toStdString();
    QString doc = QString::fromUtf8(file.readAll());
    file.close();
    // The section runs from just past kBegin to the start of kEnd. With begin at 100 and kBegin 24
    // characters long, it covers index 124 up to end.
    const qsizetype begin = doc.indexOf(kBegin), end = doc.indexOf(kEnd);
    ASSERT_TRUE(begin >= 0 && end > begin) << "docs/FORMATS.md lacks the coverage markers";
    const QString measured = measure();
    const QString documented = doc.mid(begin + kBegin.size(), end - begin - kBegin.size());
    // In write mode the measured text replaces the section and the test returns without comparing,
    // so that run always passes.
    if (!qEnvironmentVariableIsEmpty("LUMORA_WRITE_FORMATS")) {
        doc.replace(begin + kBegin.size(), end - begin - kBegin.size(), measured);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(doc.toUtf8());
        return;
    }
    // std::string values give gtest a readable diff of the mismatching tables.
    EXPECT_EQ(documented.toStdString(), measured.toStdString())
        << "docs/FORMATS.md is out of date: run codecs_coverage_test with LUMORA_WRITE_FORMATS=1";
}

} // namespace
