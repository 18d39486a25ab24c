#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QColorSpace>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString saveJpeg(const testsupport::TempProgramFolder& dir, const QString& name, const QImage& image,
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
    const QImage back = imaging::loadImage(saveJpeg(dir, "p.jpg", photo));
    ASSERT_EQ(back.size(), photo.size());
    EXPECT_GE(testsupport::psnr(photo, back), 35.0);
}

TEST(Jpeg, LowerFactorMeansBetterPictureAndLargerFile)
{
    testsupport::TempProgramFolder dir;
    const QImage photo = testsupport::photoLike(200, 150);
    double lastPsnr = 1e9;
    qint64 lastSize = std::numeric_limits<qint64>::max();
    for (int factor : {0, 30, 70, 99}) {
        const QString path = saveJpeg(dir, QStringLiteral("q%1.jpg").arg(factor), photo, factor);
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
    ASSERT_TRUE(imaging::getFileInfo(saveJpeg(dir, "g.jpg", grey), info));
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
        saveJpeg(dir, "plain.jpg", wide, 0);
        return dir.readFile("plain.jpg");
    }();
    ASSERT_TRUE(dir.writeFile("turned.jpg", codectest::jpegWithOrientation(plain, 6)));

    imaging::FileInfo info;
    ASSERT_TRUE(imaging::getFileInfo(dir.filePath("turned.jpg"), info));
    EXPECT_EQ(info.orientation, 6);
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 60);

    const QImage upright = imaging::loadImage(dir.filePath("turned.jpg"));
    ASSERT_EQ(upright.size(), QSize(20, 60));
    EXPECT_LT(qGray(upright.pixel(10, 5)), 40); // the left half is now on top
    EXPECT_GT(qGray(upright.pixel(10, 55)), 215);

    imaging::LoadOptions asStored;
    asStored.applyOrientation = false;
    EXPECT_EQ(imaging::loadImage(dir.filePath("turned.jpg"), asStored).size(), QSize(60, 20));
}

TEST(Jpeg, ScaleHintDecodesAReducedPictureNoSmallerThanAsked)
{
    testsupport::TempProgramFolder dir;
    const QString path = saveJpeg(dir, "big.jpg", testsupport::photoLike(800, 600));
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

TEST(Jpeg, EmbeddedProfileIsConvertedToSrgbAndKeptOnSave)
{
    testsupport::TempProgramFolder dir;
    // Saturated green in Display P3 lies outside sRGB: after conversion it reads differently.
    QImage p3(16, 16, QImage::Format_RGB32);
    p3.fill(qRgb(40, 200, 60));
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QString path = saveJpeg(dir, "p3.jpg", p3, 0);

    const QImage loaded = imaging::loadImage(path);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.colorSpace(), QColorSpace(QColorSpace::SRgb));
    QImage expected = p3;
    expected.convertToColorSpace(QColorSpace::SRgb);
    EXPECT_LE(testsupport::maxChannelDifference(loaded, expected), 3);
    EXPECT_GE(testsupport::maxChannelDifference(loaded, p3), 10); // the conversion really happened

    // The profile travels on: saving the loaded picture tags the new file.
    const QString again = saveJpeg(dir, "again.jpg", loaded, 0);
    EXPECT_TRUE(dir.readFile("again.jpg").contains("ICC_PROFILE"));
    Q_UNUSED(again);
}

} // namespace
