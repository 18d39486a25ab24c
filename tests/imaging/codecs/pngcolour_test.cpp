// PNG files that describe their colours with gAMA and cHRM instead of an sRGB chunk or a profile,
// as ImageMagick writes them by default.
#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

QByteArray be32(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (24 - 8 * i)) & 0xFF));
    return b;
}

// gAMA in the file's units (1/100000 of the decoding exponent) and cHRM with sRGB's white point
// and primaries: the pair that stands for sRGB without saying so.
QByteArray gama(quint32 value)
{
    return be32(value);
}
QByteArray srgbChrm()
{
    QByteArray b;
    for (quint32 v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        b += be32(v);
    return b;
}

QByteArray qtPng(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(image));
    return buffer.data();
}

// A palette picture: four opaque colours and a fully transparent one, in stripes.
QImage paletteWithTransparency()
{
    QImage image(16, 10, QImage::Format_Indexed8);
    image.setColorTable(
        {qRgba(0, 0, 0, 0), qRgb(200, 30, 40), qRgb(20, 180, 60), qRgb(30, 40, 220), qRgb(250, 250, 250)});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint((x / 3 + y) % 5));
    return image;
}

int alphaAt(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

TEST(PngColour, APalettePictureWithGammaKeepsItsTransparency)
{
    TempProgramFolder dir;
    const QImage source = paletteWithTransparency();
    // gAMA 1.0 (linear) is a real colour description: the colours are converted, the alpha stays.
    for (const quint32 gamma : {45455u, 100000u}) {
        SCOPED_TRACE(gamma);
        const QByteArray file = codectest::pngWithChunks(qtPng(source), {{"gAMA", gama(gamma)}, {"cHRM", srgbChrm()}});
        ASSERT_TRUE(dir.writeFile("palette.png", file));
        QString error;
        const QImage loaded = imaging::loadImage(dir.filePath("palette.png"), {}, &error);
        ASSERT_FALSE(loaded.isNull()) << error.toStdString();
        ASSERT_TRUE(loaded.hasAlphaChannel());
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                ASSERT_EQ(alphaAt(loaded, x, y), qAlpha(source.pixel(x, y))) << x << "," << y;

        ASSERT_TRUE(imaging::saveImage(loaded, dir.filePath("saved.png"), {}, &error)) << error.toStdString();
        const QImage again = imaging::loadImage(dir.filePath("saved.png"), {}, &error);
        ASSERT_TRUE(again.hasAlphaChannel());
        EXPECT_EQ(alphaAt(again, 0, 0), 0);
        EXPECT_EQ(testsupport::maxChannelDifference(loaded.convertToFormat(QImage::Format_ARGB32),
                                                    again.convertToFormat(QImage::Format_ARGB32)),
                  0);
    }
}

TEST(PngColour, GammaAndChromaticitiesOfSrgbAreTakenAsSrgb)
{
    TempProgramFolder dir;
    const QImage source = testsupport::photoLike(40, 30);
    struct Case
    {
        const char* name;
        QList<std::pair<QByteArray, QByteArray>> chunks;
    };
    const Case cases[] = {
        {"gAMA and cHRM", {{"gAMA", gama(45455)}, {"cHRM", srgbChrm()}}},
        {"gAMA alone", {{"gAMA", gama(45455)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.writeFile("srgb.png", codectest::pngWithChunks(qtPng(source), c.chunks)));
        QString error;
        const QImage loaded = imaging::loadImage(dir.filePath("srgb.png"), {}, &error);
        ASSERT_FALSE(loaded.isNull()) << error.toStdString();
        EXPECT_EQ(loaded.colorSpace(), QColorSpace(QColorSpace::SRgb));
        EXPECT_EQ(testsupport::compareImages(source, loaded.convertToFormat(QImage::Format_RGB32), 0,
                                             QStringLiteral("gamma-srgb")),
                  QString());
        // Open and save changes no pixel.
        ASSERT_TRUE(imaging::saveImage(loaded, dir.filePath("again.png"), {}, &error)) << error.toStdString();
        const QImage again = imaging::loadImage(dir.filePath("again.png"), {}, &error);
        EXPECT_EQ(testsupport::maxChannelDifference(source, again.convertToFormat(QImage::Format_RGB32)), 0);
    }
    // A gamma far from sRGB's is still honoured.
    ASSERT_TRUE(dir.writeFile("linear.png", codectest::pngWithChunks(qtPng(source), {{"gAMA", gama(100000)}})));
    const QImage linear = imaging::loadImage(dir.filePath("linear.png"));
    EXPECT_GT(testsupport::maxChannelDifference(source, linear.convertToFormat(QImage::Format_RGB32)), 10);
}

} // namespace
