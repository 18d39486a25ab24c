// Every format we write gives back what it was given: exactly for lossless formats at each
// depth the format stores, within a stated tolerance where the path renders (PostScript, metafiles).
#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// One parameter row. `ext` picks the writer through the file name, `bits` goes to
// SaveOptions::bitsPerPixel, and `tolerance` goes to compareImages. `expectedBits` is checked
// against both the loaded picture and getFileInfo, and only when it is not zero.
struct RoundTrip
{
    const char* ext;
    int bits;
    int tolerance;    // largest channel difference allowed (Qt's TIFF and icon plugins store premultiplied alpha)
    int expectedBits; // depth of the loaded picture; 0 when the format does not keep it
};

// gtest calls this to print a parameter in failure messages, so a failing row reads like "tif@32"
// rather than the struct's raw bytes.
void PrintTo(const RoundTrip& r, std::ostream* os)
{
    *os << r.ext << '@' << r.bits;
}

class LosslessRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

// Each row saves, reads the header, loads and compares. A row passes only if all three steps agree
// with the source picture.
TEST_P(LosslessRoundTrip, GivesBackThePicture)
{
    const RoundTrip& c = GetParam();
    testsupport::TempProgramFolder dir;
    const QString path = dir.filePath(QStringLiteral("picture.%1").arg(QString::fromLatin1(c.ext)));
    const QImage source = codectest::pictureAtDepth(c.bits);
    imaging::SaveOptions options;
    options.bitsPerPixel = c.bits;
    QString error;
    ASSERT_TRUE(imaging::saveImage(source, path, options, &error)) << error.toStdString();

    imaging::FileInfo info;
    // getFileInfo reads the header of the file just written. The format code must equal the one
    // the extension maps to, so a file silently written in another format fails here even if it
    // loads.
    ASSERT_TRUE(imaging::getFileInfo(path, info, &error)) << error.toStdString();
    EXPECT_EQ(info.width, source.width());
    EXPECT_EQ(info.height, source.height());
    EXPECT_EQ(info.formatCode, imaging::formatForExtension(QString::fromLatin1(c.ext)));

    const QImage loaded = imaging::loadImage(path, {}, &error);
    ASSERT_FALSE(loaded.isNull()) << error.toStdString();
    const QString name = QStringLiteral("roundtrip-%1-%2").arg(QString::fromLatin1(c.ext)).arg(c.bits);
    // At 32 bits alpha matters, so both sides are compared as ARGB32. At lower depths both sides
    // become RGB32, so the comparison is of colour only and does not depend on which format the
    // loader returns, e.g. Indexed8 for an 8-bit BMP.
    const QImage expected = c.bits == 32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const QImage actual =
        c.bits == 32 ? loaded.convertToFormat(QImage::Format_ARGB32) : loaded.convertToFormat(QImage::Format_RGB32);
    const QString diff = testsupport::compareImages(expected, actual, c.tolerance, name);
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
    // A zero `expectedBits` skips both depth checks, for rows such as xpm and eps where the loaded
    // depth is not the saved one.
    if (c.expectedBits) {
        EXPECT_EQ(imaging::bitsPerPixelOf(loaded), c.expectedBits);
        EXPECT_EQ(info.bitsPerPixel, c.expectedBits);
    }
}

// clang-format off
const RoundTrip kCases[] = {
    {"bmp", 1, 0, 1}, {"bmp", 4, 0, 4}, {"bmp", 8, 0, 8}, {"bmp", 16, 0, 16}, {"bmp", 24, 0, 24}, {"bmp", 32, 0, 32},
    {"png", 1, 0, 1}, {"png", 8, 0, 8}, {"png", 24, 0, 24}, {"png", 32, 0, 32},
    {"tif", 1, 0, 1}, {"tif", 8, 0, 8}, {"tif", 24, 0, 24}, {"tif", 32, 1, 32},
    {"pbm", 1, 0, 1}, {"pbm", 24, 0, 24},
    {"xpm", 4, 0, 0}, {"xpm", 8, 0, 0}, {"xbm", 1, 0, 1},
    {"ico", 24, 0, 0}, {"ico", 32, 1, 32}, {"cur", 32, 1, 32},
    {"pcx", 1, 0, 1}, {"pcx", 8, 0, 8}, {"pcx", 24, 0, 24}, {"dcx", 8, 0, 8},
    {"tga", 8, 0, 0}, {"tga", 24, 0, 24}, {"tga", 32, 0, 32},
    {"psd", 8, 0, 0}, {"psd", 24, 0, 24},
    {"sgi", 24, 0, 24}, {"ras", 1, 0, 1}, {"ras", 8, 0, 8}, {"ras", 24, 0, 24},
    {"xwd", 8, 0, 0}, {"xwd", 24, 0, 24}, {"pct", 8, 0, 0}, {"pct", 24, 0, 24},
    {"clp", 1, 0, 1}, {"clp", 4, 0, 4}, {"clp", 8, 0, 8}, {"clp", 16, 0, 16}, {"clp", 24, 0, 24}, {"clp", 32, 0, 32},
    {"cut", 8, 0, 8}, {"iff", 1, 0, 1}, {"iff", 4, 0, 4}, {"iff", 8, 0, 8}, {"iff", 24, 0, 24},
    {"gif", 8, 0, 8}, {"jbg", 1, 0, 1}, {"cal", 1, 0, 1}, {"wpg", 1, 0, 1}, {"wpg", 4, 0, 4}, {"wpg", 8, 0, 8},
    {"eps", 24, 1, 0}, {"wmf", 24, 1, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Formats, LosslessRoundTrip, ::testing::ValuesIn(kCases), [](const auto& info) {
    // The instance name, e.g. "png_24", must be unique and hold only letters, digits and
    // underscores. Extension plus bit count gives that for every row of kCases.
    return std::string(info.param.ext) + "_" + std::to_string(info.param.bits);
});

TEST(RoundTrip, PbmOfAGreyPictureStaysGrey)
{
    // PBM and PNG share one code; the extension decides that a grey picture becomes a PGM.
    testsupport::TempProgramFolder dir;
    QImage grey(20, 10, QImage::Format_Grayscale8);
    // Values run from 0 to 19 * 12 + 9 = 237, so they fit in a uchar without wrapping.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            grey.scanLine(y)[x] = uchar(x * 12 + y);
    imaging::SaveOptions options;
    // The format code is set even though the extension also names PBM. The "P5" check then shows
    // the grey picture was written as a binary grey map rather than a bilevel one.
    options.formatCode = imaging::FormatCode::PngPbm;
    ASSERT_TRUE(imaging::saveImage(grey, dir.filePath("g.pbm"), options));
    EXPECT_TRUE(dir.readFile("g.pbm").startsWith("P5"));
    const QImage back = imaging::loadImage(dir.filePath("g.pbm"));
    EXPECT_EQ(testsupport::maxChannelDifference(back, grey), 0);
}

TEST(RoundTrip, FormatCodeOverridesTheExtension)
{
    testsupport::TempProgramFolder dir;
    imaging::SaveOptions options;
    // The code and the ".png" name disagree. The "BM" header and getFileInfo's format code both
    // show that the code won.
    options.formatCode = imaging::FormatCode::Bmp;
    ASSERT_TRUE(imaging::saveImage(codectest::pictureAtDepth(24), dir.filePath("odd.png"), options));
    EXPECT_TRUE(dir.readFile("odd.png").startsWith("BM"));
    imaging::FileInfo info;
    ASSERT_TRUE(imaging::getFileInfo(dir.filePath("odd.png"), info));
    EXPECT_EQ(info.formatCode, imaging::FormatCode::Bmp);
}

TEST(RoundTrip, DepthsBetweenTwoAndEightBitsLimitThePalette)
{
    testsupport::TempProgramFolder dir;
    // These depths have no direct row in kCases. Each is saved as BMP and must come back as
    // Indexed8 whose distinct colours fit the depth.
    for (int bits : {2, 3, 5, 6, 7}) {
        imaging::SaveOptions options;
        options.bitsPerPixel = bits;
        const QString path = dir.filePath(QStringLiteral("d%1.bmp").arg(bits));
        ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(40, 30), path, options));
        const QImage back = imaging::loadImage(path);
        ASSERT_EQ(back.format(), QImage::Format_Indexed8);
        QSet<QRgb> used;
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                used.insert(back.pixel(x, y));
        // For bits 5, for example, at most 32 and more than 16 distinct colours must appear. This
        // rules out both an overfull palette and a much smaller one.
        EXPECT_LE(used.size(), 1 << bits) << bits;
        EXPECT_GT(used.size(), 1 << (bits - 1)) << bits; // the palette is put to use
    }
}

TEST(RoundTrip, LossyAndFixedSizeFormatsStillLoad)
{
    // Photo CD stores fixed resolutions and raw fax a fixed page width: the picture comes back, not its size.
    testsupport::TempProgramFolder dir;
    // Only a successful load is checked, since size and pixels are not expected back for these two
    // formats.
    for (const char* ext : {"pcd", "fax"}) {
        const QString path = dir.filePath(QStringLiteral("p.%1").arg(QString::fromLatin1(ext)));
        QString error;
        ASSERT_TRUE(imaging::saveImage(codectest::pictureAtDepth(24, 64, 48), path, {}, &error)) << error.toStdString();
        EXPECT_FALSE(imaging::loadImage(path, {}, &error).isNull()) << ext << ": " << error.toStdString();
    }
}

} // namespace
