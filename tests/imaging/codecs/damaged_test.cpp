// A corpus of damaged files of every format we read: truncated and bit-flipped copies of good
// files. None may crash or hang the loader; each either loads or says why it cannot.
// Built and run under AddressSanitizer too (scripts/test-asan.sh).
#include "dngwriter.h"
#include "fixtures.h"

#include "imaging/codecs/codecs.h"
#include "imaging/codecs/metadata.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

// One good file as raw bytes, with the extension it must be saved under for the loader to treat it
// as that format.
struct Sample
{
    QString ext;
    QByteArray bytes;
};

QList<Sample> goodFiles()
{
    QList<Sample> samples;
    TempProgramFolder dir;
    const QImage colour = testsupport::photoLike(21, 13);
    const QImage palette = imaging::convertToBitsPerPixel(colour, 8);
    const QImage mono = codectest::pictureAtDepth(1, 21, 13);
    const std::pair<const char*, QImage> saved[] = {
        {"jpg", colour},  {"png", colour},  {"bmp", palette}, {"bmp", colour}, {"tif", colour},  {"ico", colour},
        {"cur", colour},  {"pcx", palette}, {"dcx", colour},  {"psd", colour}, {"tga", colour},  {"sgi", colour},
        {"ras", colour},  {"xwd", colour},  {"pct", colour},  {"clp", colour}, {"cut", palette}, {"iff", palette},
        {"iff", colour},  {"gif", palette}, {"pbm", mono},    {"pbm", colour}, {"xpm", palette}, {"xbm", mono},
        {"jbg", mono},    {"cal", mono},    {"fax", mono},    {"eps", colour}, {"wmf", colour},  {"pcd", colour},
        {"heic", colour}, {"avif", colour}, {"jxl", colour},
    };
    // A running number keeps names unique, so the paired bmp, iff and pbm entries don't overwrite
    // each other before they are read back.
    int n = 0;
    for (const auto& [ext, image] : saved) {
        const QString name = QStringLiteral("f%1.%2").arg(n++).arg(QString::fromLatin1(ext));
        // A failed save is reported but still appended; its empty bytes then stop the main test at
        // its ASSERT_FALSE.
        EXPECT_TRUE(imaging::saveImage(image, dir.filePath(name))) << ext;
        samples.append({QString::fromLatin1(ext), dir.readFile(name)});
    }
    const QImage frameA = testsupport::checker(12, 8, 2, qRgb(1, 2, 3), qRgb(200, 100, 50), QImage::Format_Indexed8);
    const QImage frameB = testsupport::checker(12, 8, 3, qRgb(9, 9, 9), qRgb(90, 190, 250), QImage::Format_Indexed8);
    samples.append({"flc", codectest::flcFile({frameA, frameB}, 50)});
    samples.append({"ani", codectest::aniFile({colour.convertToFormat(QImage::Format_ARGB32)}, 10)});
    samples.append({"img", codectest::gemImgFile()});
    samples.append({"msp", codectest::mspV1File()});
    samples.append({"msp", codectest::mspV2File()});
    samples.append({"mac", codectest::macPaintFile()});
    samples.append({"sct", codectest::sctFile(colour)});
    // Camera RAW: sensor data alone, and behind a JPEG preview.
    EXPECT_TRUE(codectest::writeDng(dir.filePath("raw.dng"), colour));
    samples.append({"dng", dir.readFile("raw.dng")});
    EXPECT_TRUE(codectest::writeDng(dir.filePath("preview.dng"), colour, 6, colour));
    samples.append({"dng", dir.readFile("preview.dng")});
    return samples;
}

QList<QByteArray> damagedCopies(const QByteArray& good, quint32 seed)
{
    QList<QByteArray> copies;
    const qsizetype n = good.size();
    // Truncations at fixed small sizes and at fractions of the length, keeping only cuts strictly
    // between 0 and n. For n=20 these are 1, 8, 5, 10, 15 and 19; 20 itself is dropped, and small
    // files may repeat a cut.
    for (qsizetype cut : {qsizetype(1), qsizetype(8), qsizetype(20), n / 4, n / 2, (3 * n) / 4, n - 1})
        if (cut > 0 && cut < n)
            copies.append(good.left(cut));
    QRandomGenerator rng(seed);
    // Fourteen copies with one flipped bit each: odd i land in the first min(n,64) bytes and even
    // i anywhere. rng.bounded needs n>0, which the empty check in the caller guarantees.
    for (int i = 0; i < 14; ++i) {
        QByteArray bad = good;
        // Headers are where a flipped bit does most harm: half the flips land in the first 64 bytes.
        const qsizetype at = i % 2 ? rng.bounded(qMin<qsizetype>(n, 64)) : rng.bounded(n);
        bad[at] = char(bad[at] ^ (1 << rng.bounded(8)));
        // For i = 0, 3, 6, 9 and 12, a second byte is also forced to 0xFF.
        if (i % 3 == 0) { // and a second, wider damage
            const qsizetype at2 = rng.bounded(n);
            bad[at2] = char(0xFF);
        }
        copies.append(bad);
    }
    QByteArray zeroedTail = good;
    // Keeps the first 32 bytes and zeroes the rest. A file of 32 bytes or fewer comes through
    // unchanged, as one more good copy.
    for (qsizetype i = qMin<qsizetype>(n, 32); i < n; ++i)
        zeroedTail[i] = 0;
    copies.append(zeroedTail);
    return copies;
}

TEST(DamagedFiles, NeverCrashAndAlwaysExplainAFailure)
{
    TempProgramFolder dir;
    const QList<Sample> samples = goodFiles();
    // goodFiles yields 33 saved samples, 7 built ones and 2 DNGs (42 in all), so 35 leaves room
    // without hiding a lost list.
    ASSERT_GE(samples.size(), 35);
    int failures = 0, loads = 0;
    // Each sample gets the next seed, so the damage is the same on every run and a failure can be
    // reproduced.
    quint32 seed = 11;
    for (const Sample& sample : samples) {
        ASSERT_FALSE(sample.bytes.isEmpty()) << sample.ext.toStdString();
        for (const QByteArray& bad : damagedCopies(sample.bytes, seed++)) {
            const QString path = dir.filePath(QStringLiteral("bad.%1").arg(sample.ext));
            // Every damaged copy reuses one path per extension, overwriting the last.
            ASSERT_TRUE(dir.writeFile(QStringLiteral("bad.%1").arg(sample.ext), bad));
            QString error;
            imaging::FileInfo info;
            if (!imaging::getFileInfo(path, info, &error)) {
                EXPECT_FALSE(error.isEmpty()) << sample.ext.toStdString();
            }
            // Cleared so a message left by getFileInfo cannot satisfy the load check.
            error.clear();
            const QImage image = imaging::loadImage(path, {}, &error);
            if (image.isNull()) {
                EXPECT_FALSE(error.isEmpty()) << sample.ext.toStdString() << " of " << bad.size() << " bytes";
                ++failures;
            } else {
                ++loads;
            }
            // The metadata readers (exiv2, libheif, libjxl, LibRaw) get the same damage.
            imaging::photoDetails(path);
            if (sample.ext == "heic" || sample.ext == "dng") { // embedded thumbnails and previews
                imaging::LoadOptions small;
                // A small scale hint steers the load toward embedded thumbnails and previews,
                // which are separate code paths.
                small.scaleHint = QSize(8, 8);
                imaging::loadImage(path, small);
            }
            if (sample.ext == "jpg" || sample.ext == "png") { // convertFile's streaming paths
                for (const char* out : {"out.jpg", "out.png", "out.bmp"}) {
                    error.clear();
                    // Each of the three outputs is attempted, and any failure must come with a
                    // message.
                    if (!imaging::convertFile(path, dir.filePath(out), {}, {}, &error)) {
                        EXPECT_FALSE(error.isEmpty()) << out;
                    }
                }
            }
            if (sample.ext == "flc" || sample.ext == "ani" || sample.ext == "gif") {
                error.clear();
                if (imaging::loadAllFrames(path, 0, &error).isEmpty()) {
                    EXPECT_FALSE(error.isEmpty()) << sample.ext.toStdString();
                }
            }
        }
    }
    // The corpus really is damaged (most copies fail) and some damage is survivable.
    EXPECT_GT(failures, 0);
    EXPECT_GT(loads, 0);
}

} // namespace
