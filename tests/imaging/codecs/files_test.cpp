// Detection by content, error texts, animations, our own small readers and very large pictures.
#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

// Saves image through the program's writer under a name whose extension picks the format, then
// returns the file's bytes. A failed save is reported as a test failure but does not stop the
// caller.
QByteArray encoded(const QImage& image, const char* ext)
{
    TempProgramFolder dir;
    const QString path = dir.filePath(QStringLiteral("x.%1").arg(QString::fromLatin1(ext)));
    EXPECT_TRUE(imaging::saveImage(image, path));
    return dir.readFile(QStringLiteral("x.%1").arg(QString::fromLatin1(ext)));
}

TEST(Detection, TheContentDecidesNotTheName)
{
    TempProgramFolder dir;
    const QImage picture = codectest::pictureAtDepth(24, 30, 20);
    // Each pair is the real format and a misleading extension. For example, png-as.jpg holds PNG
    // bytes and must report the code formatForExtension gives for png.
    const std::pair<const char*, const char*> cases[] = {{"png", "jpg"}, {"jpg", "bmp"}, {"bmp", "tga"},
                                                         {"tif", "png"}, {"pcx", "gif"}, {"psd", "pcx"}};
    for (const auto& [real, named] : cases) {
        const QString name = QStringLiteral("%1-as.%2").arg(QString::fromLatin1(real), QString::fromLatin1(named));
        ASSERT_TRUE(dir.writeFile(name, encoded(picture, real)));
        imaging::FileInfo info;
        QString error;
        ASSERT_TRUE(imaging::getFileInfo(dir.filePath(name), info, &error))
            << name.toStdString() << error.toStdString();
        // The detected code must be that of the bytes, not of the name.
        EXPECT_EQ(info.formatCode, imaging::formatForExtension(QString::fromLatin1(real))) << name.toStdString();
        const QImage loaded = imaging::loadImage(dir.filePath(name), {}, &error);
        // Loading must also follow the content and give back the picture at its full size.
        ASSERT_EQ(loaded.size(), picture.size()) << name.toStdString() << error.toStdString();
    }
}

TEST(Errors, SayWhatWentWrong)
{
    TempProgramFolder dir;
    dir.writeFile("text.png", "this is not a picture at all");
    dir.writeFile("empty.bmp", "");
    dir.writeFile("noise.xyz", QByteArray(200, '\x37'));
    dir.makeDir("folder.jpg");
    const QByteArray jpeg = encoded(testsupport::photoLike(64, 64), "jpg");
    // Half of a valid JPEG keeps its header but loses image data.
    dir.writeFile("cut.jpg", jpeg.left(jpeg.size() / 2));
    // A record of type 1 followed by 36 zero bytes puts the " EMF" signature at byte 40. The file
    // therefore looks like an EMF by content, yet loading it must still fail with the "cannot be
    // read" text.
    dir.writeFile("emf.emf", QByteArray("\x01\0\0\0", 4) + QByteArray(36, '\0') + " EMF" + QByteArray(60, '\0'));

    // Each file is paired with words its error message must contain.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.png", "does not exist"},
        {"text.png", "Unsupported file format"},
        {"empty.bmp", "empty"},
        {"noise.xyz", "Unsupported file format"},
        {"folder.jpg", "folder"},
        {"cut.jpg", "damaged or truncated"},
        {"emf.emf", "cannot be read"},
    };
    for (const auto& [name, words] : cases) {
        QString error;
        // Every case must fail to load and explain why in the error text.
        EXPECT_TRUE(imaging::loadImage(dir.filePath(name), {}, &error).isNull()) << name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(words))) << name << ": " << error.toStdString();
        // The header of the cut JPEG is intact, so its information still reads.
        imaging::FileInfo info;
        QString infoError;
        if (QByteArray(name) != "cut.jpg") {
            // Every other case must also fail getFileInfo and give a reason.
            EXPECT_FALSE(imaging::getFileInfo(dir.filePath(name), info, &infoError)) << name;
            EXPECT_FALSE(infoError.isEmpty()) << name;
        }
    }
}

TEST(Errors, UnwritableTargetsAndUnknownFormats)
{
    TempProgramFolder dir;
    const QImage picture = testsupport::photoLike(8, 8);
    QString error;
    // The missing folder makes the target unwritable.
    EXPECT_FALSE(imaging::saveImage(picture, dir.filePath("no/such/folder/x.png"), {}, &error));
    EXPECT_TRUE(error.contains("Cannot write")) << error.toStdString();
    // An extension with no format and no explicit code is refused.
    EXPECT_FALSE(imaging::saveImage(picture, dir.filePath("x.unknown"), {}, &error));
    EXPECT_TRUE(error.contains("Unsupported")) << error.toStdString();
    imaging::SaveOptions options;
    // A code that names no format is refused, and the message quotes it.
    options.formatCode = 9999;
    EXPECT_FALSE(imaging::saveImage(picture, dir.filePath("x.png"), options, &error));
    EXPECT_TRUE(error.contains("9999")) << error.toStdString();
    // FPX has a code but no writer.
    options.formatCode = imaging::FormatCode::Fpx;
    EXPECT_FALSE(imaging::saveImage(picture, dir.filePath("x.fpx"), options, &error));
    EXPECT_TRUE(error.contains("cannot be written")) << error.toStdString();
    // Resetting the options lets the .bmp extension choose the format again. Only the depth of 12
    // bits can then make the save fail, and no file may be left behind.
    options = {};
    options.bitsPerPixel = 12;
    EXPECT_FALSE(imaging::saveImage(picture, dir.filePath("x.bmp"), options, &error));
    EXPECT_FALSE(dir.exists("x.bmp"));
}

TEST(Errors, APageBeyondTheLastIsRefused)
{
    TempProgramFolder dir;
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(8, 8), dir.filePath("one.png")));
    imaging::LoadOptions options;
    // Pages count from 0, so page 3 is the fourth page, which a single-picture PNG lacks; the
    // message numbers pages from 1.
    options.page = 3;
    QString error;
    EXPECT_TRUE(imaging::loadImage(dir.filePath("one.png"), options, &error).isNull());
    EXPECT_TRUE(error.contains("Page 4")) << error.toStdString();
}

TEST(OwnReaders, GemRasterWithEveryOpcode)
{
    TempProgramFolder dir;
    dir.writeFile("g.img", codectest::gemImgFile());
    QString error;
    const QImage image = imaging::loadImage(dir.filePath("g.img"), {}, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    // The file has one plane, so the loaded picture must stay at 1 bit per pixel.
    EXPECT_EQ(imaging::bitsPerPixelOf(image), 1);
    // A tolerance of 0 requires every pixel to match.
    const QString diff = testsupport::compareImages(codectest::gemExpected(), image, 0, "gem");
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

TEST(OwnReaders, MicrosoftPaintBothVersions)
{
    TempProgramFolder dir;
    dir.writeFile("v1.msp", codectest::mspV1File());
    dir.writeFile("v2.msp", codectest::mspV2File());
    // Both versions encode the same rows, so both must give mspExpected exactly.
    for (const char* name : {"v1.msp", "v2.msp"}) {
        QString error;
        const QImage image = imaging::loadImage(dir.filePath(name), {}, &error);
        ASSERT_FALSE(image.isNull()) << name << error.toStdString();
        const QString diff = testsupport::compareImages(codectest::mspExpected(), image, 0, name);
        EXPECT_TRUE(diff.isEmpty()) << name << diff.toStdString();
    }
}

TEST(OwnReaders, MacPaintPage)
{
    TempProgramFolder dir;
    dir.writeFile("p.mac", codectest::macPaintFile());
    QString error;
    const QImage image = imaging::loadImage(dir.filePath("p.mac"), {}, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    const QString diff = testsupport::compareImages(codectest::macPaintExpected(), image, 0, "macpaint");
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
}

TEST(MagickReaders, ScitexContinuousTone)
{
    TempProgramFolder dir;
    const QImage photo = testsupport::photoLike(25, 10);
    dir.writeFile("s.sct", codectest::sctFile(photo));
    QString error;
    const QImage image = imaging::loadImage(dir.filePath("s.sct"), {}, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    // The file stores 8-bit channels uncompressed, so the round trip must be exact.
    EXPECT_EQ(testsupport::maxChannelDifference(image, photo), 0);
}

// Two indexed frames with different palettes and checker cell sizes, so a reader that reused the
// first frame's palette or pixels would fail the comparison.
QList<QImage> twoPaletteFrames()
{
    QImage a = testsupport::checker(24, 16, 4, qRgb(200, 0, 0), qRgb(0, 0, 200), QImage::Format_Indexed8);
    QImage b = testsupport::checker(24, 16, 2, qRgb(0, 180, 0), qRgb(250, 250, 0), QImage::Format_Indexed8);
    return {a, b};
}

TEST(Animations, FlcGivesEveryFrameWithItsPalette)
{
    TempProgramFolder dir;
    const QList<QImage> frames = twoPaletteFrames();
    dir.writeFile("a.flc", codectest::flcFile(frames, 100));

    imaging::FileInfo info;
    QString error;
    ASSERT_TRUE(imaging::getFileInfo(dir.filePath("a.flc"), info, &error)) << error.toStdString();
    EXPECT_EQ(info.formatCode, imaging::FormatCode::Flc);
    // Two frames count as two pages.
    EXPECT_EQ(info.pageCount, 2);
    EXPECT_TRUE(info.animated);

    const QList<imaging::AnimationFrame> loaded = imaging::loadAllFrames(dir.filePath("a.flc"), 0, &error);
    ASSERT_EQ(loaded.size(), 2) << error.toStdString();
    for (int i = 0; i < 2; ++i) {
        const QString diff = testsupport::compareImages(frames[i], loaded[i].image, 0, QStringLiteral("flc%1").arg(i));
        EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
        // Each frame carries the 100 ms speed written in the file header.
        EXPECT_EQ(loaded[i].delayMs, 100);
    }
    imaging::LoadOptions second;
    // Page 1 selects the second frame through the ordinary single-picture loader.
    second.page = 1;
    EXPECT_EQ(testsupport::maxChannelDifference(imaging::loadImage(dir.filePath("a.flc"), second), frames[1]), 0);
}

TEST(Animations, AniGivesEveryFrameAndItsRate)
{
    TempProgramFolder dir;
    const QImage a = testsupport::checker(32, 32, 8, qRgb(255, 0, 0), qRgb(0, 0, 255), QImage::Format_ARGB32);
    const QImage b = testsupport::solid(32, 32, qRgb(0, 255, 0), QImage::Format_ARGB32);
    dir.writeFile("c.ani", codectest::aniFile({a, b}, 30));

    imaging::FileInfo info;
    QString error;
    ASSERT_TRUE(imaging::getFileInfo(dir.filePath("c.ani"), info, &error)) << error.toStdString();
    EXPECT_EQ(info.formatCode, imaging::FormatCode::Ani);
    EXPECT_EQ(info.pageCount, 2);
    const QList<imaging::AnimationFrame> frames = imaging::loadAllFrames(dir.filePath("c.ani"), 0, &error);
    ASSERT_EQ(frames.size(), 2) << error.toStdString();
    EXPECT_EQ(testsupport::maxChannelDifference(frames[0].image, a), 0);
    EXPECT_EQ(testsupport::maxChannelDifference(frames[1].image, b), 0);
    EXPECT_EQ(frames[0].delayMs, 500); // 30 jiffies of 1/60 s
}

TEST(Animations, AStillPictureIsOneFrame)
{
    TempProgramFolder dir;
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(8, 8), dir.filePath("s.png")));
    EXPECT_EQ(imaging::loadAllFrames(dir.filePath("s.png")).size(), 1);
}

TEST(Limits, PicturesBeyondQtsDefaultAllocationLimitLoad)
{
    // 8200 x 8200 at 32 bits is 269 MB, above Qt's default limit of 256 MB.
    TempProgramFolder dir;
    QImage big(8200, 8200, QImage::Format_RGB32);
    big.fill(qRgb(10, 120, 200));
    // A red pixel in the last corner proves the decoder reached the final row rather than stopping
    // early.
    big.setPixel(8199, 8199, qRgb(255, 0, 0));
    ASSERT_TRUE(imaging::saveImage(big, dir.filePath("big.png")));
    // Releasing the source frees its 269 MB before the load, so two copies never sit in memory at
    // once.
    big = QImage();
    QString error;
    const QImage loaded = imaging::loadImage(dir.filePath("big.png"), {}, &error);
    ASSERT_EQ(loaded.size(), QSize(8200, 8200)) << error.toStdString();
    EXPECT_EQ(loaded.pixel(8199, 8199), qRgb(255, 0, 0));
}

TEST(Limits, APictureThatCannotFitInMemoryIsRefusedWithAMessage)
{
    TempProgramFolder dir;
    const QByteArray png = encoded(testsupport::photoLike(16, 16), "png");
    // Only the IHDR size changes and its CRC is recomputed, so the file passes its checksum and
    // must be refused by size alone.
    dir.writeFile("huge.png", codectest::pngWithClaimedSize(png, 999999, 900000));
    QString error;
    EXPECT_TRUE(imaging::loadImage(dir.filePath("huge.png"), {}, &error).isNull());
    EXPECT_TRUE(error.contains("too large") || error.contains("too wide")) << error.toStdString();
}

} // namespace
