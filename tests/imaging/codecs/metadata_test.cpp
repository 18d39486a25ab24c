// A camera JPEG's EXIF (date, camera, GPS, orientation 6, thumbnail), XMP and Display P3 profile,
// written with the exiv2 command, through conversion and edit-and-save to every format that holds
// metadata; checked with the exiv2 command where it reads the format, else with our own reader.
#include "imaging/codecs/codecs.h"
#include "imaging/codecs/metadata.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QColorSpace>
#include <QProcess>
#include <QTransform>
#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

QString run(const QString& program, const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(program, args);
    const bool finished = p.waitForStarted(10000) && p.waitForFinished(60000);
    if (ok)
        *ok = finished && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The upright picture and the camera file that stores it turned (orientation 6), in Display P3.
QImage upright()
{
    return testsupport::photoLike(120, 80);
}

QString makeCameraJpeg(const TempProgramFolder& dir)
{
    QImage stored = upright().transformed(QTransform().rotate(270));
    stored.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QString path = dir.filePath("camera.jpg");
    imaging::SaveOptions best;
    best.qualityFactor = 2;
    EXPECT_TRUE(imaging::saveImage(stored, path, best));
    // A thumbnail for exiv2 to insert (it reads "<name>-thumb.jpg").
    EXPECT_TRUE(imaging::saveImage(stored.scaled(40, 60), dir.filePath("camera-thumb.jpg")));
    bool ok = false;
    run("exiv2",
        {"-M", "set Exif.Image.Make Lumora",         "-M", "set Exif.Image.Model Test Camera",
         "-M", "set Exif.Image.Orientation Short 6", "-M", "set Exif.Photo.DateTimeOriginal 2021:07:14 09:30:05",
         "-M", "set Exif.Photo.ExposureTime 1/250",  "-M", "set Exif.Photo.FNumber 56/10",
         "-M", "set Exif.Photo.ISOSpeedRatings 200", "-M", "set Exif.Photo.LensModel Lumora 35mm F2",
         "-M", "set Exif.GPSInfo.GPSLatitudeRef N",  "-M", "set Exif.GPSInfo.GPSLatitude 48/1 51/1 3013/100",
         "-M", "set Exif.GPSInfo.GPSLongitudeRef E", "-M", "set Exif.GPSInfo.GPSLongitude 2/1 17/1 4073/100",
         "-M", "set Xmp.dc.title Evening in Paris",  "-M", "set Iptc.Application2.City Paris",
         path},
        &ok);
    EXPECT_TRUE(ok);
    run("exiv2", {"-it", path}, &ok);
    EXPECT_TRUE(ok) << "exiv2 could not insert the thumbnail";
    return path;
}

// `exiv2 -pa` as key -> value.
QMap<QString, QString> exiv2Tags(const QString& path)
{
    QMap<QString, QString> tags;
    for (const QString& line : run("exiv2", {"-pa", path}).split('\n')) {
        const QStringList parts = line.simplified().split(' ');
        if (parts.size() >= 4)
            tags.insert(parts[0], parts.mid(3).join(' '));
    }
    return tags;
}

// The EXIF thumbnail's size, extracted by exiv2; invalid when there is none.
QSize thumbnailSize(const TempProgramFolder& dir, const QString& path)
{
    const QString copy = dir.filePath("thumbcheck.jpg");
    QFile::remove(copy);
    QFile::remove(dir.filePath("thumbcheck-thumb.jpg"));
    QFile::copy(path, copy);
    run("exiv2", {"-et", copy});
    return imaging::loadImage(dir.filePath("thumbcheck-thumb.jpg")).size();
}

TEST(Metadata, ACameraJpegSaysWhatItIs)
{
    TempProgramFolder dir;
    const QString camera = makeCameraJpeg(dir);
    EXPECT_EQ(imaging::captureTime(camera), QDateTime(QDate(2021, 7, 14), QTime(9, 30, 5)));
    const imaging::PhotoDetails d = imaging::photoDetails(camera);
    EXPECT_EQ(d.camera, "Lumora Test Camera");
    EXPECT_EQ(d.lens, "Lumora 35mm F2");
    EXPECT_EQ(d.exposure, "1/250 s, f/5.6, ISO 200");
    EXPECT_EQ(d.gps, "48.858369° N, 2.294647° E");
    EXPECT_EQ(d.size, upright().size());
    EXPECT_TRUE(d.colorProfile.contains("P3")) << d.colorProfile.toStdString();
    const auto rows = imaging::photoDetailRows(d, true);
    QStringList labels;
    for (const auto& [label, value] : rows)
        labels << label;
    EXPECT_EQ(labels, QStringList({"Date taken", "Camera", "Lens", "Exposure", "GPS", "Dimensions", "Color profile"}));
    EXPECT_TRUE(imaging::photoDetailRows(imaging::PhotoDetails{}, true).isEmpty());
}

struct Target
{
    const char* ext;
    bool exiv2Reads; // Debian's exiv2 0.27 command reads the format's metadata
};

const Target kTargets[] = {{"jpg", true},   {"tif", true},   {"png", true}, {"webp", true},
                           {"heic", false}, {"avif", false}, {"jxl", false}};

void checkCarried(const TempProgramFolder& dir, const QString& path, const Target& t, bool thumbnailExpected)
{
    // The pixels are upright, so the file says orientation 1, and it is its own size.
    const QImage loaded = imaging::loadImage(path);
    ASSERT_EQ(loaded.size(), upright().size());
    const imaging::Metadata m = imaging::readMetadata(path);
    ASSERT_FALSE(m.exif.isEmpty());
    EXPECT_TRUE(m.xmp.contains("Evening in Paris"));
    const imaging::PhotoDetails d = imaging::photoDetails(path);
    EXPECT_EQ(d.camera, "Lumora Test Camera");
    EXPECT_EQ(d.taken, QDateTime(QDate(2021, 7, 14), QTime(9, 30, 5)));
    EXPECT_EQ(d.gps, "48.858369° N, 2.294647° E");
    if (!t.exiv2Reads)
        return;
    const auto tags = exiv2Tags(path);
    EXPECT_EQ(tags.value("Exif.Image.Orientation"), "top, left");
    EXPECT_EQ(tags.value("Exif.Image.Model"), "Test Camera");
    EXPECT_EQ(tags.value("Exif.Photo.DateTimeOriginal"), "2021:07:14 09:30:05");
    EXPECT_EQ(tags.value("Exif.Photo.PixelXDimension"), QString::number(upright().width()));
    EXPECT_EQ(tags.value("Exif.Photo.PixelYDimension"), QString::number(upright().height()));
    EXPECT_TRUE(tags.contains("Exif.GPSInfo.GPSLatitude"));
    EXPECT_EQ(tags.value("Xmp.dc.title"), "lang=\"x-default\" Evening in Paris");
    if (QString(t.ext) != "png" && QString(t.ext) != "webp") // exiv2 keeps IPTC in JPEG and TIFF
        EXPECT_EQ(tags.value("Iptc.Application2.City"), "Paris");
    if (thumbnailExpected && QString(t.ext) == "jpg") {
        const QSize thumb = thumbnailSize(dir, path);
        ASSERT_TRUE(thumb.isValid()) << "the thumbnail went missing";
        EXPECT_GT(thumb.width(), thumb.height()) << "the thumbnail shows the old, unturned picture";
    }
}

TEST(Metadata, ConversionKeepsItInEveryFormatThatHoldsIt)
{
    TempProgramFolder dir;
    const QString camera = makeCameraJpeg(dir);
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.ext);
        const QString out = dir.filePath(QStringLiteral("converted.%1").arg(t.ext));
        QString error;
        ASSERT_TRUE(imaging::convertFile(camera, out, {}, {}, &error)) << error.toStdString();
        checkCarried(dir, out, t, true);
    }
}

TEST(Metadata, EditAndSaveKeepsIt)
{
    TempProgramFolder dir;
    const QString camera = makeCameraJpeg(dir);
    // What the picture tab does: load (upright, sRGB), edit, save with what the source gives.
    QImage picture = imaging::loadImage(camera);
    picture = picture.mirrored(true, false).mirrored(true, false); // an edit that keeps the picture
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.ext);
        const QString out = dir.filePath(QStringLiteral("edited.%1").arg(t.ext));
        QString error;
        ASSERT_TRUE(imaging::saveImage(picture, out, imaging::keepingSource({}, camera), &error))
            << error.toStdString();
        checkCarried(dir, out, t, true);
    }
    // Saved over the source itself, the metadata survives too.
    ASSERT_TRUE(imaging::saveImage(picture, camera, imaging::keepingSource({}, camera)));
    EXPECT_EQ(imaging::photoDetails(camera).camera, "Lumora Test Camera");
    EXPECT_EQ(imaging::loadImage(camera).size(), upright().size());
}

TEST(Metadata, AFormatWithoutMetadataLosesItQuietly)
{
    TempProgramFolder dir;
    const QString camera = makeCameraJpeg(dir);
    QString error;
    ASSERT_TRUE(imaging::convertFile(camera, dir.filePath("plain.bmp"), {}, {}, &error)) << error.toStdString();
    EXPECT_EQ(imaging::loadImage(dir.filePath("plain.bmp")).size(), upright().size());
    EXPECT_TRUE(imaging::readMetadata(dir.filePath("plain.bmp")).isEmpty());
    EXPECT_TRUE(imaging::copyMetadata(camera, dir.filePath("plain.bmp"), &error)) << error.toStdString();
}

TEST(Metadata, CopyMetadataIntoAFileWrittenElsewhere)
{
    TempProgramFolder dir;
    const QString camera = makeCameraJpeg(dir);
    ASSERT_TRUE(imaging::saveImage(upright(), dir.filePath("bare.jpg")));
    ASSERT_TRUE(imaging::saveImage(upright(), dir.filePath("bare.heic")));
    for (const char* name : {"bare.jpg", "bare.heic"}) {
        SCOPED_TRACE(name);
        QString error;
        ASSERT_TRUE(imaging::copyMetadata(camera, dir.filePath(name), &error)) << error.toStdString();
        EXPECT_EQ(imaging::photoDetails(dir.filePath(name)).camera, "Lumora Test Camera");
        imaging::FileInfo info;
        ASSERT_TRUE(imaging::getFileInfo(dir.filePath(name), info));
        EXPECT_EQ(info.orientation, 1);
    }
    QString error;
    EXPECT_FALSE(imaging::copyMetadata(dir.filePath("missing.jpg"), dir.filePath("bare.jpg"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A wide-gamut photo converted to PNG and back keeps its look: the profile travels with the
// pixels instead of being squeezed into sRGB on the way.
TEST(ColourProfile, AP3JpegThroughPngAndBackKeepsItsLook)
{
    TempProgramFolder dir;
    // Saturated colours that sRGB cannot hold: a round trip through sRGB would clip them.
    QImage p3(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < p3.height(); ++y)
        for (int x = 0; x < p3.width(); ++x)
            p3.setPixel(x, y, qRgb(x < 32 ? 250 : 20, y < 24 ? 240 : 30, (x * 4) % 256));
    p3.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    imaging::SaveOptions best;
    best.qualityFactor = 0;
    ASSERT_TRUE(imaging::saveImage(p3, dir.filePath("wide.jpg"), best));
    ASSERT_TRUE(imaging::convertFile(dir.filePath("wide.jpg"), dir.filePath("wide.png")));
    ASSERT_TRUE(imaging::convertFile(dir.filePath("wide.png"), dir.filePath("back.jpg"), {}, best));
    imaging::LoadOptions keep;
    keep.keepColorProfile = true;
    const QImage first = imaging::loadImage(dir.filePath("wide.jpg"), keep);
    const QImage back = imaging::loadImage(dir.filePath("back.jpg"), keep);
    EXPECT_EQ(back.colorSpace().primaries(), QColorSpace::Primaries::DciP3D65);
    // Only the second JPEG encoding's own loss (its chroma at the sharp colour edges).
    EXPECT_GT(testsupport::psnr(first, back), 36.0);
    const QRect flat(8, 4, 16, 16); // inside one colour: the saturated red and green stay where they were
    EXPECT_LE(testsupport::maxChannelDifference(first.copy(flat), back.copy(flat)), 3);
    EXPECT_EQ(imaging::photoDetails(dir.filePath("wide.png")).colorProfile,
              imaging::photoDetails(dir.filePath("wide.jpg")).colorProfile);
}

} // namespace
