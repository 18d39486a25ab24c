/*
 * Exercises the JPEG path end to end through the program's codec API. saveAt writes a picture with
 * a given quality factor into a temporary folder and returns its path, and each test reloads or
 * inspects the result. The tests cover quality against file size, grey output, EXIF orientation,
 * reduced decoding by a scale hint, and convertFile against a load followed by a save. They also
 * cover cleanup after a damaged input and colour-profile conversion for JPEG, PNG and TIFF.
 */
#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QColorSpace>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A failed save is recorded as a test failure, but the path is returned anyway, so callers
// continue and fail on the missing file.
QString saveAt(const testsupport::TempProgramFolder& dir, const QString& name, const QImage& image,
               int qualityFactor = imaging::DefaultQualityFactor)
{
    imaging::SaveOptions options;
    options.qualityFactor = qualityFactor;
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(imaging::saveImage(image, path, options, &error)) << error.toStdString();
    return path;
}

TEST(Jpeg, DefaultQualityKeepsThePictureAbove35Decibels)
{
    testsupport::TempProgramFolder dir;
    const QImage photo = testsupport::photoLike(320, 240);
    const QImage back = imaging::loadImage(saveAt(dir, "p.jpg", photo));
    ASSERT_EQ(back.size(), photo.size());
    // PSNR in decibels between the source and the decoded copy.
    EXPECT_GE(testsupport::psnr(photo, back), 35.0);
}

TEST(Jpeg, LowerFactorMeansBetterPictureAndLargerFile)
{
    testsupport::TempProgramFolder dir;
    const QImage photo = testsupport::photoLike(200, 150);
    // The start values are beaten by any real result, so the first factor always passes. Each
    // later factor must then be strictly worse in quality and strictly smaller on disk.
    double lastPsnr = 1e9;
    qint64 lastSize = std::numeric_limits<qint64>::max();
    for (int factor : {0, 30, 70, 99}) {
        const QString path = saveAt(dir, QStringLiteral("q%1.jpg").arg(factor), photo, factor);
        const double quality = testsupport::psnr(photo, imaging::loadImage(path));
        const qint64 size = QFileInfo(path).size();
        EXPECT_LT(quality, lastPsnr) << factor;
        EXPECT_LT(size, lastSize) << factor;
        lastPsnr = quality;
        lastSize = size;
    }
}

TEST(Jpeg, GreyPicturesAreWrittenAsGreyJpegs)
{
    testsupport::TempProgramFolder dir;
    const QImage grey = testsupport::photoLike(64, 48).convertToFormat(QImage::Format_Grayscale8);
    imaging::FileInfo info;
    ASSERT_TRUE(imaging::getFileInfo(saveAt(dir, "g.jpg", grey), info));
    // Eight bits per pixel means one grey channel rather than 24-bit colour.
    EXPECT_EQ(info.bitsPerPixel, 8);
}

TEST(Jpeg, ExifOrientationTurnsThePictureUpright)
{
    testsupport::TempProgramFolder dir;
    // A wide picture, black on the left half: stored with orientation 6 (turn 90 degrees clockwise).
    QImage wide(60, 20, QImage::Format_RGB32);
    wide.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            wide.setPixel(x, y, qRgb(0, 0, 0));
    const QByteArray plain = [&] {
        // Factor 0 is the best quality, keeping the black and white halves sharp enough for the
        // thresholds below.
        saveAt(dir, "plain.jpg", wide, 0);
        return dir.readFile("plain.jpg");
    }();
    ASSERT_TRUE(dir.writeFile("turned.jpg", codectest::jpegWithOrientation(plain, 6)));

    imaging::FileInfo info;
    ASSERT_TRUE(imaging::getFileInfo(dir.filePath("turned.jpg"), info));
    EXPECT_EQ(info.orientation, 6);
    // The reported size is already upright: width and height swap for orientation 6.
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 60);

    const QImage upright = imaging::loadImage(dir.filePath("turned.jpg"));
    ASSERT_EQ(upright.size(), QSize(20, 60));
    // Thresholds of 40 and 215 leave room for JPEG error near the edge; (10, 5) lies in the top
    // part and (10, 55) in the bottom.
    EXPECT_LT(qGray(upright.pixel(10, 5)), 40); // the left half is now on top
    EXPECT_GT(qGray(upright.pixel(10, 55)), 215);

    imaging::LoadOptions asStored;
    asStored.applyOrientation = false;
    // Without orientation, the stored 60 x 20 comes back.
    EXPECT_EQ(imaging::loadImage(dir.filePath("turned.jpg"), asStored).size(), QSize(60, 20));
}

TEST(Jpeg, ScaleHintDecodesAReducedPictureNoSmallerThanAsked)
{
    testsupport::TempProgramFolder dir;
    const QString path = saveAt(dir, "big.jpg", testsupport::photoLike(800, 600));
    // The cases expect the smallest of 1/8, 1/4, 1/2 and full size that reaches the hint in both
    // directions. For 800 x 600, 1/8 is 100 x 75. For 150 x 100, 1/8 is too small, so 1/4 gives
    // 200 x 150. For a width of 500, 1/2 gives only 400, so full size is used.
    const std::pair<QSize, QSize> cases[] = {
        {QSize(100, 75), QSize(100, 75)},   // 1/8
        {QSize(150, 100), QSize(200, 150)}, // 1/4: 1/8 would be too small
        {QSize(500, 10), QSize(800, 600)},  // full size: even 1/2 is too narrow
    };
    for (const auto& [hint, expected] : cases) {
        imaging::LoadOptions options;
        options.scaleHint = hint;
        EXPECT_EQ(imaging::loadImage(path, options).size(), expected) << hint.width() << "x" << hint.height();
    }
}

TEST(ConvertFile, GivesWhatLoadingAndSavingGive)
{
    // JPEG to JPEG and to PNG run decoder and encoder at once, PNG to BMP goes row by row; the result
    // must not differ from the plain path, and files the fast paths do not take (turned, grey) still convert.
    testsupport::TempProgramFolder dir;
    const QString photo = saveAt(dir, "photo.jpg", testsupport::photoLike(333, 251));
    QImage wide = testsupport::photoLike(40, 20);
    saveAt(dir, "plain.jpg", wide, 0);
    dir.writeFile("turned.jpg", codectest::jpegWithOrientation(dir.readFile("plain.jpg"), 6));
    const QString grey =
        saveAt(dir, "grey.jpg", testsupport::photoLike(50, 30).convertToFormat(QImage::Format_Grayscale8));
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(97, 61), dir.filePath("photo.png")));
    const std::pair<QString, const char*> cases[] = {
        {photo, "jpg"}, {photo, "png"}, {dir.filePath("turned.jpg"), "jpg"}, {dir.filePath("turned.jpg"), "png"},
        {grey, "jpg"},  {grey, "png"},  {dir.filePath("photo.png"), "bmp"}};
    for (const auto& [in, ext] : cases) {
        {
            const QString viaConvert = dir.filePath(QStringLiteral("c.%1").arg(QString::fromLatin1(ext)));
            const QString viaLoad = dir.filePath(QStringLiteral("l.%1").arg(QString::fromLatin1(ext)));
            QString error;
            // Both routes write fixed names c.ext and l.ext, overwritten from case to case.
            ASSERT_TRUE(imaging::convertFile(in, viaConvert, {}, {}, &error)) << error.toStdString();
            ASSERT_TRUE(imaging::saveImage(imaging::loadImage(in), viaLoad));
            const QImage a = imaging::loadImage(viaConvert), b = imaging::loadImage(viaLoad);
            EXPECT_EQ(a.size(), b.size()) << in.toStdString() << ext;
            // A zero difference means the converted file must match decoding plus re-encoding
            // exactly, and at the same depth.
            EXPECT_EQ(testsupport::maxChannelDifference(a, b), 0) << in.toStdString() << ext;
            EXPECT_EQ(imaging::bitsPerPixelOf(a), imaging::bitsPerPixelOf(b)) << in.toStdString() << ext;
        }
    }
}

TEST(ConvertFile, ADamagedJpegLeavesNoOutputBehind)
{
    testsupport::TempProgramFolder dir;
    const QByteArray jpeg = [&] {
        saveAt(dir, "good.jpg", testsupport::photoLike(300, 200));
        return dir.readFile("good.jpg");
    }();
    // Two thirds of the file keeps the header, so the failure comes during decoding, after output
    // could already have been started.
    dir.writeFile("cut.jpg", jpeg.left(jpeg.size() * 2 / 3));
    for (const char* out : {"out.jpg", "out.png"}) {
        QString error;
        EXPECT_FALSE(imaging::convertFile(dir.filePath("cut.jpg"), dir.filePath(out), {}, {}, &error)) << out;
        EXPECT_TRUE(error.contains("damaged or truncated")) << error.toStdString();
        // A failed conversion must leave no partly written output.
        EXPECT_FALSE(dir.exists(out)) << out;
    }
}

TEST(ColourProfiles, AreConvertedToSrgbOnLoadAndKeptOnSave)
{
    // Saturated green in Display P3 lies outside sRGB: after conversion it reads differently.
    QImage p3(16, 16, QImage::Format_RGB32);
    p3.fill(qRgb(40, 200, 60));
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QImage expected = p3;
    // The reference is the same picture converted to sRGB by Qt.
    expected.convertToColorSpace(QColorSpace::SRgb);
    for (const char* ext : {"jpg", "png", "tif"}) {
        // A fresh folder per format keeps each format's files apart.
        testsupport::TempProgramFolder dir;
        const QString name = QStringLiteral("p3.%1").arg(QString::fromLatin1(ext));
        const QString path = saveAt(dir, name, p3, 0);

        const QImage loaded = imaging::loadImage(path);
        ASSERT_FALSE(loaded.isNull()) << ext;
        EXPECT_EQ(loaded.colorSpace(), QColorSpace(QColorSpace::SRgb)) << ext;
        // The result must lie within 3 of Qt's own conversion.
        EXPECT_LE(testsupport::maxChannelDifference(loaded, expected), 3) << ext;
        EXPECT_GE(testsupport::maxChannelDifference(loaded, p3), 10) << ext; // the conversion really happened

        // The profile travels on: the loaded picture saved again carries one.
        const QString again = saveAt(dir, QStringLiteral("again.%1").arg(QString::fromLatin1(ext)), loaded, 0);
        imaging::LoadOptions options;
        const QImage reloaded = imaging::loadImage(again, options);
        // A valid colour space on reload shows the saved file carried a profile.
        EXPECT_TRUE(reloaded.colorSpace().isValid()) << ext;
    }
}

} // namespace
