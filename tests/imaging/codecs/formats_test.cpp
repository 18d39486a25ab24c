/*
 * Checks the extension-to-format-code table, the ordered list of picture extensions, and the
 * mapping from the program's quality factor to a libjpeg quality.
 */
#include "imaging/codecs/codecs.h"

#include <QSet>
#include <gtest/gtest.h>

using imaging::formatForExtension;

TEST(FormatForExtension, GivesTheCodeOfEveryExtensionInTheTable)
{
    // Several extensions share a code, such as PBM and PNG with 75, and PCX and DCX with 1.
    const std::pair<const char*, int> table[] = {
        {"PCX", 1},   {"DCX", 1},   {"GIF", 2},   {"TIFF", 3},  {"TIF", 3},   {"TGA", 4},   {"CMP", 5},   {"BMP", 6},
        {"JPG", 10},  {"JPE", 10},  {"JPEG", 10}, {"WMF", 15},  {"EPS", 16},  {"MAC", 51},  {"IMG", 52},  {"MSP", 53},
        {"WPG", 54},  {"RAS", 55},  {"PCT", 56},  {"PCD", 57},  {"DXF", 58},  {"FLI", 61},  {"CGM", 62},  {"FAX", 68},
        {"ICA", 73},  {"PBM", 75},  {"PNG", 75},  {"PSD", 76},  {"FPX", 80},  {"DIC", 90},  {"ICO", 91},  {"CUR", 92},
        {"AWD", 99},  {"CUT", 108}, {"XPM", 109}, {"IFF", 112}, {"XWD", 113}, {"CLP", 114}, {"JBG", 115}, {"EMF", 116},
        {"ANI", 119}, {"ITG", 122}, {"DGN", 124}, {"CAL", 129}, {"FLC", 134}, {"DRW", 136}, {"PLT", 137}, {"SGI", 142},
        {"SMP", 256}, {"PSP", 267},
    };
    for (const auto& [ext, code] : table)
        EXPECT_EQ(formatForExtension(QString::fromLatin1(ext)), code) << ext;
}

TEST(FormatForExtension, GivesZeroForExtensionsOutsideTheTable)
{
    // Picture extensions without a code (MPT, XBM, FIT, ...), other files, and malformed input.
    for (const char* ext : {"MPT", "XBM", "FIT", "SCT", "RAW", "ZIP", "TXT", "", "J", "JPGX", "PN G"})
        EXPECT_EQ(formatForExtension(QString::fromLatin1(ext)), 0) << ext;
}

TEST(FormatForExtension, IgnoresCaseAndALeadingDot)
{
    EXPECT_EQ(formatForExtension("jpg"), 10);
    EXPECT_EQ(formatForExtension(".Tif"), 3);
}

TEST(PictureExtensions, AreTheFiftyTwoOfTheFilterTableInOrder)
{
    const QStringList& list = imaging::pictureExtensions();
    ASSERT_EQ(list.size(), 52);
    EXPECT_EQ(list.first(), "JPG");
    EXPECT_EQ(list[33], "ANI");
    EXPECT_EQ(list.last(), "RAW");
    // Converting to a set catches duplicates: all 52 entries must be distinct.
    EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), 52);
}

TEST(QualityFactor, MapsZeroToBestAndNinetyNineToWorst)
{
    // The expected values follow 100 minus the factor, clamped to 1..100. So 9 gives 91 and 99
    // gives 1, while 150 and -5 clamp to 1 and 100.
    EXPECT_EQ(imaging::libjpegQualityForFactor(0), 100);
    EXPECT_EQ(imaging::libjpegQualityForFactor(9), 91);
    EXPECT_EQ(imaging::libjpegQualityForFactor(99), 1);
    EXPECT_EQ(imaging::libjpegQualityForFactor(150), 1);
    EXPECT_EQ(imaging::libjpegQualityForFactor(-5), 100);
}
