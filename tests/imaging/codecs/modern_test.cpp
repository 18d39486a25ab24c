// Today's phone, web and camera formats: HEIC and AVIF (libheif), JPEG XL (libjxl) and camera RAW
// (LibRaw), read from files Debian's own encoders write (heif-enc, avifenc, cjxl) and from DNG files
// the test writes, and written by us and read back.
#include "dngwriter.h"
#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QTransform>
#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not run";
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAll().toStdString();
        return false;
    }
    return true;
}

// An uneven picture, so that a turn, a flip or a transpose can never pass for the original.
QImage source(bool alpha = false)
{
    QImage image = testsupport::photoLike(96, 64);
    if (alpha) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, (image.pixel(x, y) & 0xFFFFFF) | (uint(x < 48 ? 255 : 96) << 24));
    }
    return image;
}

// The same picture with 16 bits per channel (for 10- and 12-bit encodings).
QImage deep(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGBX64);
}

struct Variant
{
    const char* name;
    const char* ext;
    QStringList (*command)(const QString& png, const QString& out); // program first
    bool alpha = false;
    bool deepSource = false;
    bool p3 = false;
    int orientation = 1; // what the file says; the picture must come out upright
};

QStringList heifEnc(const QString& png, const QString& out)
{
    return {"heif-enc", "-q", "92", png, "-o", out};
}
QStringList heifEnc10(const QString& png, const QString& out)
{
    return {"heif-enc", "-q", "92", "-b", "10", png, "-o", out};
}
QStringList avifEnc(const QString& png, const QString& out)
{
    return {"avifenc", "-s", "8", "--min", "0", "--max", "8", png, out};
}
QStringList avifEnc12(const QString& png, const QString& out)
{
    return {"avifenc", "-s", "8", "-d", "12", "--min", "0", "--max", "8", png, out};
}
QStringList avifEncRot(const QString& png, const QString& out)
{
    // irot 3 turns the stored picture three quarters anticlockwise for display: EXIF orientation 6.
    return {"avifenc", "-s", "8", "--min", "0", "--max", "8", "--irot", "3", png, out};
}
QStringList cjxl(const QString& png, const QString& out)
{
    return {"cjxl", "-d", "0.5", png, out};
}

const Variant kVariants[] = {
    {"heic-8bit", "heic", heifEnc},
    {"heic-10bit", "heic", heifEnc10, false, true},
    {"heic-alpha", "heic", heifEnc, true},
    {"heic-p3", "heic", heifEnc, false, false, true},
    {"avif-8bit", "avif", avifEnc},
    {"avif-12bit", "avif", avifEnc12, false, true},
    {"avif-alpha", "avif", avifEnc, true},
    {"avif-orientation6", "avif", avifEncRot, false, false, false, 6},
    {"avif-p3", "avif", avifEnc, false, false, true},
    {"jxl-8bit", "jxl", cjxl},
    {"jxl-16bit", "jxl", cjxl, false, true},
    {"jxl-alpha", "jxl", cjxl, true},
    {"jxl-orientation6", "jxl", cjxl, false, false, false, 6},
    {"jxl-p3", "jxl", cjxl, false, false, true},
};

// The file the encoders read: the picture as stored (turned back by its orientation), tagged with
// P3 when asked; for an orientation, a JPEG whose EXIF block says it.
QString writeInput(const TempProgramFolder& dir, const Variant& v, const QImage& upright)
{
    QImage stored = v.orientation == 6 ? upright.transformed(QTransform().rotate(270)) : upright;
    if (v.deepSource)
        stored = deep(stored);
    if (v.p3)
        stored.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QString png = dir.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(v.name)));
    QImageWriter writer(png, "png");
    EXPECT_TRUE(writer.write(stored)) << writer.errorString().toStdString();
    if (v.orientation == 1)
        return png;
    // cjxl takes the orientation of a JPEG's EXIF block into the file (not of a PNG's).
    const QString jpeg = dir.filePath(QStringLiteral("%1.jpg").arg(QString::fromLatin1(v.name)));
    imaging::SaveOptions best;
    best.qualityFactor = 2;
    EXPECT_TRUE(imaging::saveImage(stored, jpeg, best));
    run("exiv2", {"-M", QStringLiteral("set Exif.Image.Orientation Short %1").arg(v.orientation), jpeg});
    return jpeg;
}

// What a reader must give: the upright picture, in sRGB.
QImage expectedOf(const Variant& v, const QImage& upright)
{
    if (!v.p3)
        return upright;
    QImage p3 = upright;
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    return p3.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
}

double colourPsnr(const QImage& a, const QImage& b)
{
    return testsupport::psnr(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));
}

TEST(ModernFormats, FilesOfDebiansEncodersLoadUprightAndTrue)
{
    TempProgramFolder dir;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        const QImage upright = source(v.alpha);
        const QString png = writeInput(dir, v, upright);
        const QString file = dir.filePath(QStringLiteral("%1.%2").arg(QString::fromLatin1(v.name), v.ext));
        QStringList command = v.command(png, file);
        ASSERT_TRUE(run(command.takeFirst(), command));

        imaging::FileInfo info;
        QString error;
        ASSERT_TRUE(imaging::getFileInfo(file, info, &error)) << error.toStdString();
        EXPECT_EQ(QSize(info.width, info.height), upright.size());
        EXPECT_EQ(info.hasAlpha, v.alpha);

        const QImage loaded = imaging::loadImage(file, {}, &error);
        ASSERT_FALSE(loaded.isNull()) << error.toStdString();
        ASSERT_EQ(loaded.size(), upright.size());
        EXPECT_EQ(loaded.hasAlphaChannel(), v.alpha);
        EXPECT_GT(colourPsnr(expectedOf(v, upright), loaded), 32.0);
        if (v.alpha) {
            EXPECT_NEAR(qAlpha(loaded.pixel(10, 10)), 255, 8);
            EXPECT_NEAR(qAlpha(loaded.pixel(80, 50)), 96, 8);
        }
    }
}

TEST(ModernFormats, TheContentDecidesNotTheName)
{
    TempProgramFolder dir;
    const QImage picture = source();
    QImageWriter(dir.filePath("in.png"), "png").write(picture);
    ASSERT_TRUE(run("heif-enc", {"-q", "90", dir.filePath("in.png"), "-o", dir.filePath("phone.jpg")}));
    ASSERT_TRUE(run("cjxl", {dir.filePath("in.png"), dir.filePath("web.png")}));
    for (const char* name : {"phone.jpg", "web.png"}) {
        QString error;
        const QImage loaded = imaging::loadImage(dir.filePath(name), {}, &error);
        ASSERT_EQ(loaded.size(), picture.size()) << name << error.toStdString();
        EXPECT_GT(colourPsnr(picture, loaded), 30.0) << name;
    }
}

// HEIF turns pictures by its own transforms (libheif applies them); an EXIF orientation in such a
// file describes the same turn and must not turn the picture a second time. heif-enc keeps a
// JPEG's EXIF block but writes no transform: the picture stays as stored.
TEST(ModernFormats, AHeifPictureIsNeverTurnedByItsExifOrientation)
{
    TempProgramFolder dir;
    const QImage stored = source();
    imaging::SaveOptions best;
    best.qualityFactor = 2;
    ASSERT_TRUE(imaging::saveImage(stored, dir.filePath("in.jpg"), best));
    ASSERT_TRUE(run("exiv2", {"-M", "set Exif.Image.Orientation Short 6", dir.filePath("in.jpg")}));
    ASSERT_TRUE(run("heif-enc", {"-q", "92", dir.filePath("in.jpg"), "-o", dir.filePath("exif6.heic")}));
    const QImage loaded = imaging::loadImage(dir.filePath("exif6.heic"));
    ASSERT_EQ(loaded.size(), stored.size());
    EXPECT_GT(colourPsnr(stored, loaded), 30.0);
    // Converted, the EXIF block follows with orientation 1, so no other reader turns it either.
    ASSERT_TRUE(imaging::convertFile(dir.filePath("exif6.heic"), dir.filePath("out.jpg")));
    imaging::FileInfo info;
    ASSERT_TRUE(imaging::getFileInfo(dir.filePath("out.jpg"), info));
    EXPECT_EQ(info.orientation, 1);
    EXPECT_EQ(QSize(info.width, info.height), stored.size());
}

TEST(ModernFormats, AHeicThumbnailServesASmallRequest)
{
    TempProgramFolder dir;
    const QImage picture = testsupport::photoLike(480, 320);
    QImageWriter(dir.filePath("in.png"), "png").write(picture);
    ASSERT_TRUE(run("heif-enc", {"-q", "90", "-t", "96", dir.filePath("in.png"), "-o", dir.filePath("t.heic")}));
    imaging::LoadOptions small;
    small.scaleHint = QSize(64, 40);
    const QImage thumb = imaging::loadImage(dir.filePath("t.heic"), small);
    EXPECT_EQ(thumb.size(), QSize(96, 64)); // the embedded thumbnail, not the whole picture
    small.scaleHint = QSize(200, 130);      // larger than the thumbnail: the picture itself
    EXPECT_EQ(imaging::loadImage(dir.filePath("t.heic"), small).size(), picture.size());
}

// Pictures of our own writers read back: 8-bit, transparency, a wide-gamut profile kept.
TEST(ModernFormats, OurFilesReadBack)
{
    TempProgramFolder dir;
    struct Case
    {
        const char* ext;
        bool alpha;
        bool p3;
        double minPsnr;
    };
    const Case cases[] = {
        {"heic", false, false, 32}, {"heic", true, false, 32}, {"heic", false, true, 32},
        {"avif", false, false, 32}, {"avif", true, false, 32}, {"avif", false, true, 32},
        {"jxl", false, false, 32},  {"jxl", true, false, 32},  {"jxl", false, true, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 alpha %2 p3 %3").arg(c.ext).arg(c.alpha).arg(c.p3).toStdString());
        QImage picture = source(c.alpha);
        if (c.p3)
            picture.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        const QString path = dir.filePath(QStringLiteral("ours.%1").arg(c.ext));
        QString error;
        ASSERT_TRUE(imaging::saveImage(picture, path, {}, &error)) << error.toStdString();
        imaging::LoadOptions keep;
        keep.keepColorProfile = true;
        const QImage loaded = imaging::loadImage(path, keep, &error);
        ASSERT_EQ(loaded.size(), picture.size()) << error.toStdString();
        EXPECT_EQ(loaded.hasAlphaChannel(), c.alpha);
        EXPECT_GT(colourPsnr(picture, loaded), c.minPsnr);
        EXPECT_EQ(loaded.colorSpace() == QColorSpace(QColorSpace::DisplayP3) ||
                      loaded.colorSpace().primaries() == QColorSpace::Primaries::DciP3D65,
                  c.p3);
    }
}

TEST(ModernFormats, JpegXlIsLosslessForALosslessSource)
{
    TempProgramFolder dir;
    const QImage picture = testsupport::noise(64, 48);
    ASSERT_TRUE(imaging::saveImage(picture, dir.filePath("in.png")));
    QString error;
    ASSERT_TRUE(imaging::convertFile(dir.filePath("in.png"), dir.filePath("out.jxl"), {}, {}, &error))
        << error.toStdString();
    const QImage back = imaging::loadImage(dir.filePath("out.jxl"));
    EXPECT_EQ(testsupport::maxChannelDifference(picture, back.convertToFormat(QImage::Format_RGB32)), 0);
    // From a JPEG the same conversion is lossy, and much smaller than lossless noise would be.
    ASSERT_TRUE(imaging::saveImage(picture, dir.filePath("in.jpg")));
    ASSERT_TRUE(imaging::convertFile(dir.filePath("in.jpg"), dir.filePath("lossy.jxl"), {}, {}, &error));
    EXPECT_LT(QFileInfo(dir.filePath("lossy.jxl")).size(), QFileInfo(dir.filePath("out.jxl")).size());
}

// A camera picture with a white frame: LibRaw brightens so that the brightest per cent is white,
// and a frame already white leaves nothing to brighten.
QImage cameraPicture(int w, int h)
{
    QImage image = testsupport::photoLike(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3)
                image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

TEST(CameraRaw, ADngDevelopsUprightWithItsColours)
{
    TempProgramFolder dir;
    const QImage upright = cameraPicture(96, 64);
    for (const int orientation : {1, 6}) {
        SCOPED_TRACE(orientation);
        const QImage stored = orientation == 6 ? upright.transformed(QTransform().rotate(270)) : upright;
        const QString path = dir.filePath(QStringLiteral("o%1.dng").arg(orientation));
        ASSERT_TRUE(codectest::writeDng(path, stored, orientation));
        imaging::FileInfo info;
        QString error;
        ASSERT_TRUE(imaging::getFileInfo(path, info, &error)) << error.toStdString();
        EXPECT_EQ(info.formatCode, imaging::FormatCode::CameraRaw);
        EXPECT_EQ(QSize(info.width, info.height), upright.size());
        const QImage loaded = imaging::loadImage(path, {}, &error);
        ASSERT_EQ(loaded.size(), upright.size()) << error.toStdString();
        // Demosaicing softens edges and leaves coloured fringes along the border; inside, the
        // picture must match.
        const QRect inner = QRect(QPoint(0, 0), upright.size()).adjusted(4, 4, -4, -4);
        EXPECT_GT(colourPsnr(upright.copy(inner), loaded.copy(inner)), 24.0);
    }
}

TEST(CameraRaw, TheEmbeddedPreviewServesThumbnails)
{
    TempProgramFolder dir;
    const QImage upright = cameraPicture(160, 120);
    const QImage preview = upright.scaled(80, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage stored = upright.transformed(QTransform().rotate(270));
    const QString path = dir.filePath("preview.dng");
    ASSERT_TRUE(codectest::writeDng(path, stored, 6, preview.transformed(QTransform().rotate(270))));
    imaging::LoadOptions small;
    small.scaleHint = QSize(40, 30);
    QString error;
    const QImage thumb = imaging::loadImage(path, small, &error);
    ASSERT_FALSE(thumb.isNull()) << error.toStdString();
    EXPECT_EQ(thumb.size(), preview.size()); // the preview, turned upright
    EXPECT_GT(colourPsnr(preview, thumb), 26.0);
    // The whole picture when the preview is too small for the request.
    small.scaleHint = QSize(150, 110);
    EXPECT_EQ(imaging::loadImage(path, small).size(), upright.size());
    EXPECT_EQ(imaging::loadImage(path).size(), upright.size());
}

TEST(CameraRaw, RawFilesAreReadOnly)
{
    TempProgramFolder dir;
    QString error;
    EXPECT_FALSE(imaging::saveImage(source(), dir.filePath("x.dng"), {}, &error));
    EXPECT_TRUE(error.contains("read only")) << error.toStdString();
    EXPECT_TRUE(imaging::canLoadExtension("CR2"));
    EXPECT_TRUE(imaging::canLoadExtension("crw"));
    EXPECT_FALSE(imaging::canSaveExtension("NEF"));
}

} // namespace
