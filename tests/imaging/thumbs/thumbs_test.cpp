/*
 * Tests thumbnail making. ThumbnailCache files entries under normal/ and large/, named by the MD5
 * of the file's URI. makeThumbnail uses a cache entry, an embedded EXIF thumbnail or a full
 * decode, and records which in ThumbResult::source. Failures are noted so an unchanged file is not
 * tried again. ThumbOptions holds the size, the colour depth and whether the cache is used.
 * ThumbnailBatch hands back pool results in list order, and ThumbnailEngine streams them as
 * signals tagged with a run number until stopped. The helpers write pictures, pin modification
 * times and assemble a JPEG with an EXIF block by hand.
 */
#include "imaging/codecs/codecs.h"
#include "imaging/thumbs/exifthumb.h"
#include "imaging/thumbs/thumbengine.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtEndian>
#include <gtest/gtest.h>
#include <mutex>

using namespace imaging::thumbs;
using testsupport::TempProgramFolder;

namespace {

// Saves with imaging::saveImage and empty options; a failed save fails the current test, but the
// path is still returned.
QString writePicture(const TempProgramFolder& dir, const QString& name, const QImage& image)
{
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(imaging::saveImage(image, path, {}, &error)) << error.toStdString();
    return path;
}

// The cache compares stored modification times, so tests pin them; QFileDevice::setFileTime needs
// the file open, hence the read-write open.
void setMTime(const QString& path, qint64 secs)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(secs), QFileDevice::FileModificationTime));
}

// The middle pixel stands for the whole colour of the solid pictures used here.
QRgb centre(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

// Compares RGB only; the default 24 levels absorb JPEG and scaling drift, and 0 demands an exact
// match.
bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A camera-style JPEG: the main picture plus an EXIF block whose IFD1 holds a small JPEG.
QByteArray jpegWithExifThumbnail(const QImage& main, const QImage& thumb, int orientation = 1)
{
    // Both pictures are encoded as JPEG in memory; the inner scope ends the buffers before the
    // bytes are used.
    QByteArray mainBytes, thumbBytes;
    {
        QBuffer b(&mainBytes);
        b.open(QIODevice::WriteOnly);
        QImageWriter(&b, "jpeg").write(main);
        QBuffer t(&thumbBytes);
        t.open(QIODevice::WriteOnly);
        QImageWriter(&t, "jpeg").write(thumb);
    }
    // The little-endian TIFF header, so u16 and u32 write the low byte first.
    QByteArray tiff("II*\0", 4);
    auto u16 = [&](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) { u16(quint16(v & 0xFFFF)), u16(quint16(v >> 16)); };
    // Each IFD entry is 12 bytes: tag, type, count 1 and the value; type 3 (SHORT) keeps only the
    // low 16 bits.
    auto entry = [&](quint16 tag, quint16 type, quint32 value) {
        u16(tag), u16(type), u32(1), u32(type == 3 ? value & 0xFFFF : value);
    };
    u32(8);                                                  // IFD0 at 8
    // IFD0 at 8 holds one entry, the orientation tag 0x0112, so it ends at 8 + 2 + 12 + 4 = 26,
    // where IFD1 starts.
    u16(1), entry(0x0112, 3, quint32(orientation)), u32(26); // IFD1 at 26
    // IFD1 holds the thumbnail offset (0x0201) and length (0x0202); 26 + 2 + 2 * 12 + 4 = 56, so
    // the JPEG goes right after, and a next offset of 0 ends the chain.
    u16(2), entry(0x0201, 4, 56), entry(0x0202, 4, quint32(thumbBytes.size())), u32(0);
    EXPECT_EQ(tiff.size(), 56);
    tiff.append(thumbBytes);
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The big-endian APP1 length counts its own two bytes, hence the + 2.
    segment.append(char((app1.size() + 2) >> 8)).append(char((app1.size() + 2) & 0xFF)).append(app1);
    // The segment goes right after the main JPEG's two-byte start-of-image marker.
    return mainBytes.left(2) + segment + mainBytes.mid(2);
}

} // namespace

TEST(ThumbnailCache, KeysFollowTheSharedCacheConvention)
{
    TempProgramFolder dir;
    const QString path = dir.filePath("Holiday pictures/été 1.jpg");
    // The space and accented letters must appear as percent-encoded UTF-8 in the file URI.
    const QString uri = ThumbnailCache::uriFor(path);
    EXPECT_TRUE(uri.startsWith("file:///")) << uri.toStdString();
    EXPECT_TRUE(uri.endsWith("/Holiday%20pictures/%C3%A9t%C3%A9%201.jpg")) << uri.toStdString();

    ThumbnailCache cache(dir.filePath("thumbnails"));
    // Entry names are the hex MD5 of that URI plus .png.
    const QString md5 = QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(cache.pathFor(path, CacheFlavour::Normal), dir.filePath("thumbnails/normal/" + md5 + ".png"));
    EXPECT_EQ(cache.pathFor(path, CacheFlavour::Large), dir.filePath("thumbnails/large/" + md5 + ".png"));
    // Without a root the cache is the one in XDG_CACHE_HOME (set per test run).
    EXPECT_EQ(ThumbnailCache().root(), qEnvironmentVariable("XDG_CACHE_HOME") + "/thumbnails");
}

TEST(ThumbnailCache, SizesChooseTheFlavourAndNeverEnlarge)
{
    TempProgramFolder dir;
    const QString path = writePicture(dir, "wide.jpg", testsupport::photoLike(1200, 600));
    const QString small = writePicture(dir, "small.png", testsupport::photoLike(40, 30));
    ThumbnailCache cache(dir.filePath("thumbnails"));
    struct Case
    {
        int size;
        QString picture;
        QSize expected;
        const char* flavourDir; // where the cache entry must be, or null for none
    } cases[] = {
        {88, path, {88, 44}, "normal"},   {128, path, {128, 64}, "normal"}, {200, path, {200, 100}, "large"},
        {400, path, {400, 200}, nullptr}, {128, small, {40, 30}, "normal"},
    };
    // From 1200 x 600 the long side takes the size and the short side half of it: 88 and 128 go to
    // normal, 200 to large, and 400 fits neither and is not cached. The 40 x 30 picture keeps its
    // size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The cache folder is emptied first, so the existence checks see only this call's entry.
        QDir(dir.filePath("thumbnails")).removeRecursively();
        ThumbOptions o;
        o.size = c.size;
        const ThumbResult r = makeThumbnail(c.picture, o, cache);
        ASSERT_FALSE(r.image.isNull()) << r.error.toStdString();
        EXPECT_EQ(r.image.size(), c.expected);
        EXPECT_EQ(r.source, ThumbSource::Decoded);
        const QString normal = cache.pathFor(c.picture, CacheFlavour::Normal);
        const QString large = cache.pathFor(c.picture, CacheFlavour::Large);
        EXPECT_EQ(QFileInfo::exists(normal), c.flavourDir && QString(c.flavourDir) == "normal");
        EXPECT_EQ(QFileInfo::exists(large), c.flavourDir && QString(c.flavourDir) == "large");
    }
}

TEST(ThumbnailCache, EntryIsWrittenReusedAndRenewedWhenTheFileChanges)
{
    TempProgramFolder dir;
    const QString path = writePicture(dir, "IMG_0001.JPG", testsupport::solid(1600, 1200, qRgb(20, 40, 200)));
    // This pinned time must come back as Thumb::MTime in the entry.
    setMTime(path, 1700000000);
    ThumbnailCache cache(dir.filePath("thumbnails"));
    ThumbOptions o;

    const ThumbResult first = makeThumbnail(path, o, cache);
    ASSERT_EQ(first.source, ThumbSource::Decoded) << first.error.toStdString();
    const QString entry = cache.pathFor(path, CacheFlavour::Normal);
    {
        const QImage reader(entry, "png");
        EXPECT_EQ(reader.text("Thumb::URI"), ThumbnailCache::uriFor(path));
        EXPECT_EQ(reader.text("Thumb::MTime"), "1700000000");
        EXPECT_EQ(reader.text("Thumb::Image::Width"), "1600");
        EXPECT_EQ(reader.text("Thumb::Image::Height"), "1200");
        // 1600 x 1200 with the default 128 on the long side gives 128 x 96.
        EXPECT_EQ(reader.size(), QSize(128, 96));
    }
    // The entry must not be readable by group or others.
    EXPECT_EQ(QFileInfo(entry).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // The second visit reads the entry; a planted entry proves it is really what is shown.
    QImage planted = testsupport::solid(128, 96, qRgb(0, 255, 0));
    // The green entry is stored with the file's real time and size and its 1600 x 1200 dimensions,
    // so a Cache result shows exactly green.
    ASSERT_TRUE(cache.store(path, 1700000000, QFileInfo(path).size(), planted, CacheFlavour::Normal, 1600, 1200));
    const ThumbResult second = makeThumbnail(path, o, cache);
    EXPECT_EQ(second.source, ThumbSource::Cache);
    EXPECT_TRUE(near(centre(second.image), qRgb(0, 255, 0), 0));

    // A changed file (new content, new time) is thumbnailed again and the entry renewed.
    writePicture(dir, "IMG_0001.JPG", testsupport::solid(1600, 1200, qRgb(200, 30, 30)));
    // Both content and time change; the new time must replace the stored Thumb::MTime.
    setMTime(path, 1700000100);
    const ThumbResult third = makeThumbnail(path, o, cache);
    EXPECT_EQ(third.source, ThumbSource::Decoded);
    EXPECT_TRUE(near(centre(third.image), qRgb(200, 30, 30)));
    EXPECT_EQ(QImage(entry, "png").text("Thumb::MTime"), "1700000100");

    // An entry of another file under this name (URI mismatch) is not believed.
    ASSERT_TRUE(cache.store(dir.filePath("other.jpg"), 1700000100, 1, planted, CacheFlavour::Normal, 1, 1));
    QFile::remove(entry);
    // The copied entry records other.jpg's URI, which does not match this file's, so makeThumbnail
    // decodes again.
    QFile::copy(cache.pathFor(dir.filePath("other.jpg"), CacheFlavour::Normal), entry);
    EXPECT_EQ(makeThumbnail(path, o, cache).source, ThumbSource::Decoded);
}

TEST(ThumbnailCache, UnreadableFilesFailWithoutAnEntry)
{
    TempProgramFolder dir;
    // The bytes start with a JPEG start marker but hold no decodable picture; missing.png does not
    // exist at all.
    ASSERT_TRUE(dir.writeFile("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a picture", 28)));
    ThumbnailCache cache(dir.filePath("thumbnails"));
    for (const QString& name : {QString("broken.jpg"), QString("missing.png")}) {
        const ThumbResult r = makeThumbnail(dir.filePath(name), {}, cache);
        EXPECT_TRUE(r.image.isNull());
        EXPECT_FALSE(r.error.isEmpty());
        // Neither failure may leave a normal cache entry.
        EXPECT_FALSE(QFileInfo::exists(cache.pathFor(dir.filePath(name), CacheFlavour::Normal)));
    }
}

// A file that cannot be thumbnailed is noted in fail/lumora4-VERSION/ as the shared cache's
// convention has it, and is not tried again on later visits until it changes.
TEST(ThumbnailCache, FailuresAreNotedAndSkippedUntilTheFileChanges)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.writeFile("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a picture", 28)));
    const QString path = dir.filePath("broken.jpg");
    setMTime(path, 1700000000);
    ThumbnailCache cache(dir.filePath("thumbnails"));

    const ThumbResult first = makeThumbnail(path, {}, cache);
    ASSERT_TRUE(first.image.isNull());
    ASSERT_FALSE(first.error.isEmpty());
    // The first attempt really decodes and fails, so its source is not KnownFailure.
    EXPECT_NE(first.source, ThumbSource::KnownFailure);
    const QString note = cache.failurePathFor(path);
    const QString md5 =
        QCryptographicHash::hash(ThumbnailCache::uriFor(path).toUtf8(), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(QFileInfo(note).fileName(), md5 + ".png");
    // The note sits in a versioned fail folder, matched here as three dot-separated numbers.
    EXPECT_TRUE(
        QFileInfo(note).absolutePath().contains(QRegularExpression("/thumbnails/fail/lumora4-\\d+\\.\\d+\\.\\d+$")))
        << note.toStdString();
    {
        // The note is a PNG with the same URI and MTime keys as a normal entry.
        const QImage written(note, "png");
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.text("Thumb::URI"), ThumbnailCache::uriFor(path));
        EXPECT_EQ(written.text("Thumb::MTime"), "1700000000");
    }
    EXPECT_FALSE(QFileInfo::exists(cache.pathFor(path, CacheFlavour::Normal)));

    // The next visit believes the note: even a now readable file of the same time is not tried.
    const ThumbResult second = makeThumbnail(path, {}, cache);
    EXPECT_EQ(second.source, ThumbSource::KnownFailure);
    EXPECT_EQ(second.error, first.error);
    writePicture(dir, "broken.jpg", testsupport::solid(160, 120, qRgb(20, 200, 40)));
    setMTime(path, 1700000000);
    // The time still matches, so the note wins over the now valid file.
    EXPECT_EQ(makeThumbnail(path, {}, cache).source, ThumbSource::KnownFailure);

    // A changed file is tried again; without the cache, notes are neither read nor written.
    ThumbOptions uncached;
    uncached.useCache = false;
    // With the cache off the note is ignored and the valid file decodes.
    EXPECT_EQ(makeThumbnail(path, uncached, cache).source, ThumbSource::Decoded);
    setMTime(path, 1700000100);
    // The new time no longer matches the note, so the cached path decodes again.
    const ThumbResult changed = makeThumbnail(path, {}, cache);
    EXPECT_EQ(changed.source, ThumbSource::Decoded) << changed.error.toStdString();
    EXPECT_TRUE(near(centre(changed.image), qRgb(20, 200, 40)));
    ASSERT_TRUE(dir.writeFile("other.jpg", "damaged"));
    EXPECT_TRUE(makeThumbnail(dir.filePath("other.jpg"), uncached, cache).image.isNull());
    // A failure with the cache off leaves no note.
    EXPECT_FALSE(QFileInfo::exists(cache.failurePathFor(dir.filePath("other.jpg"))));
}

TEST(ThumbnailMaking, EmbeddedCameraThumbnailIsUsedWhenLargeEnoughAndOfTheSameShape)
{
    TempProgramFolder dir;
    const QImage blue = testsupport::solid(1600, 1200, qRgb(20, 40, 200));
    const QImage red = testsupport::solid(160, 120, qRgb(220, 20, 20));
    ASSERT_TRUE(dir.writeFile("cam.jpg", jpegWithExifThumbnail(blue, red)));
    ASSERT_TRUE(
        dir.writeFile("wide.jpg", jpegWithExifThumbnail(testsupport::solid(1800, 1200, qRgb(20, 40, 200)), red)));
    // Orientation 6 turns the stored 1600 x 1200 picture into an upright 1200 x 1600 one.
    ASSERT_TRUE(dir.writeFile("turned.jpg", jpegWithExifThumbnail(blue, red, 6)));
    const QString cam = dir.filePath("cam.jpg");
    // The embedded JPEG can be read straight from the file path.
    ASSERT_FALSE(readEmbeddedThumbnail(cam).jpeg.isEmpty());

    struct Case
    {
        const char* file;
        int size;
        ThumbSource source;
        QRgb colour;
        QSize expected;
    } cases[] = {
        {"cam.jpg", 128, ThumbSource::Embedded, qRgb(220, 20, 20), {128, 96}},
        {"cam.jpg", 256, ThumbSource::Decoded, qRgb(20, 40, 200), {256, 192}}, // too small for large
        {"wide.jpg", 128, ThumbSource::Decoded, qRgb(20, 40, 200), {128, 85}}, // letterboxed 4:3 of a 3:2
        {"turned.jpg", 128, ThumbSource::Embedded, qRgb(220, 20, 20), {96, 128}},
    };
    // cam.jpg at 128 uses the red 160 x 120 thumbnail, but at 256 that thumbnail is too small, so
    // blue is decoded. wide.jpg's 3:2 picture does not match the 4:3 thumbnail and is decoded: 128
    // * 1200 / 1800 = 85.3 gives 85 rows. turned.jpg uses the thumbnail, turned to 96 x 128.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.size));
        ThumbOptions o;
        o.size = c.size;
        o.useCache = false;
        // The cache is off, so each case shows its real source.
        const ThumbResult r = makeThumbnail(dir.filePath(c.file), o, ThumbnailCache(dir.filePath("t")));
        ASSERT_FALSE(r.image.isNull()) << r.error.toStdString();
        EXPECT_EQ(r.source, c.source);
        EXPECT_TRUE(near(centre(r.image), c.colour));
        EXPECT_EQ(r.image.size(), c.expected);
    }
}

TEST(ThumbnailMaking, DamagedExifBlocksGiveNoThumbnail)
{
    const QByteArray good = [] {
        QByteArray j =
            jpegWithExifThumbnail(testsupport::solid(64, 48, qRgb(1, 2, 3)), testsupport::solid(16, 12, qRgb(1, 2, 3)));
        // After the two-byte start marker and the APP1 marker, bytes 4 and 5 hold the big-endian
        // segment length; skipping 6 bytes and taking length - 2 leaves only the payload from Exif
        // on.
        return j.mid(6, ((uchar(j[4]) << 8) | uchar(j[5])) - 2);
    }();
    ASSERT_FALSE(embeddedThumbnailFromApp1(good).jpeg.isEmpty());
    // Every truncation and a few bad offsets must be refused without reading outside the block.
    for (int n = 0; n < good.size(); n += 3)
        EXPECT_TRUE(embeddedThumbnailFromApp1(good.left(n)).jpeg.isEmpty()) << n;
    // Each position gets 0xFF 0xFF 0x7F over three bytes. The TIFF header starts at payload offset
    // 6, so 10 hits the IFD0 offset. Any result must still begin with a JPEG start marker.
    for (int at : {10, 12, 24, 48, 52}) {
        QByteArray bad = good;
        bad[at] = char(0xFF), bad[at + 1] = char(0xFF), bad[at + 2] = char(0x7F);
        const EmbeddedThumbnail t = embeddedThumbnailFromApp1(bad);
        EXPECT_TRUE(t.jpeg.isEmpty() || t.jpeg.startsWith("\xFF\xD8")) << at;
    }
}

TEST(ThumbnailMaking, ColourDepthOptionIsApplied)
{
    TempProgramFolder dir;
    const QString path = writePicture(dir, "p.png", testsupport::photoLike(300, 200));
    ThumbnailCache cache(dir.filePath("thumbnails"));
    // The full-colour baseline, made with default options, also fills the cache.
    const QImage full = makeThumbnail(path, {}, cache).image;
    // Mean difference per channel from the full-colour thumbnail, in levels.
    auto meanError = [&](const QImage& image) {
        double sum = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const QRgb a = full.pixel(x, y), b = image.pixel(x, y);
                sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            }
        return sum / (3.0 * full.width() * full.height());
    };
    struct Case
    {
        int bits, depth;
        double maxError; // the palette follows the picture's colours
    } cases[] = {{1, 1, 64}, {4, 8, 20}, {8, 8, 6}, {24, 32, 0}, {0, 32, 0}};
    // 1 bit gives a 1-bit image; 4 gives an 8-bit one with at most 16 colours; 8 allows 256. 24
    // and 0 keep 32-bit colour and must match the baseline exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        ThumbOptions o;
        o.bitsPerPixel = c.bits;
        const QImage image = makeThumbnail(path, o, cache).image;
        EXPECT_EQ(image.depth(), c.depth);
        if (c.bits > 0 && c.bits <= 8)
            EXPECT_LE(image.colorCount(), 1 << c.bits);
        ASSERT_EQ(image.size(), full.size());
        EXPECT_LE(meanError(image), c.maxError);
    }
    // The cache keeps full colour whatever depth was shown.
    EXPECT_EQ(QImageReader(cache.pathFor(path, CacheFlavour::Normal)).read().depth(), 32);
}

TEST(ThumbnailBatch, DeliversInListOrderWhateverFinishesFirst)
{
    TempProgramFolder dir;
    QStringList files;
    // Big pictures first, so later small ones are done before them on other workers.
    for (int i = 0; i < 24; ++i) {
        // Big pictures are 2400 x 1800 (2400 * 3 / 4) and small ones 64 x 48; each gets its own
        // red level.
        const int side = i < 4 ? 2400 : 64;
        files << writePicture(dir, QString("p%1.png").arg(i, 2, 10, QChar('0')),
                              testsupport::solid(side, side * 3 / 4, qRgb(i * 10, 0, 0)));
    }
    // The missing file at index 5 makes 25 entries and must be reported in its place, not dropped.
    files.insert(5, dir.filePath("missing.png"));
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    ThumbnailBatch batch(files, {}, ThumbnailCache(dir.filePath("thumbnails")));
    std::vector<int> order;
    QStringList failed;
    // run returns true and calls back once per index, so order must read 0 to 24 even though small
    // pictures finish first.
    ASSERT_TRUE(batch.run(
        [&](int index, const QString& path, const ThumbResult& r) {
            order.push_back(index);
            EXPECT_EQ(path, files[index]);
            if (r.image.isNull())
                failed << QFileInfo(path).fileName();
        },
        &pool));
    std::vector<int> expected(size_t(files.size()));
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(failed, QStringList{"missing.png"});
}

TEST(ThumbnailEngine, StreamsResultsAndStopsCleanly)
{
    TempProgramFolder dir;
    QStringList files;
    for (int i = 0; i < 40; ++i)
        files << writePicture(dir, QString("p%1.jpg").arg(i, 2, 10, QChar('0')), testsupport::photoLike(640, 480));
    ThumbnailEngine engine;
    QSignalSpy ready(&engine, &ThumbnailEngine::thumbnailReady);
    QSignalSpy finished(&engine, &ThumbnailEngine::finished);
    ThumbOptions o;
    o.useCache = false;

    const int run = engine.start(files, o);
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }));
    // finished carries the run number and whether the run was stopped.
    EXPECT_EQ(finished[0][0].toInt(), run);
    EXPECT_FALSE(finished[0][1].toBool());
    ASSERT_EQ(ready.count(), files.size());
    for (int i = 0; i < ready.count(); ++i) {
        // Argument 1 of thumbnailReady is the list index and argument 3 the image; 640 x 480
        // becomes 128 x 96.
        EXPECT_EQ(ready[i][1].toInt(), i);
        EXPECT_EQ(ready[i][3].value<QImage>().size(), QSize(128, 96));
    }

    // Stopping at the first result: nothing of the run arrives afterwards, and it ends stopped.
    ready.clear();
    finished.clear();
    const int second = engine.start(files, o);
    // Each start hands out a new run number.
    EXPECT_NE(second, run);
    // The engine is stopped as soon as the second run's first result arrives.
    QObject::connect(&engine, &ThumbnailEngine::thumbnailReady, &engine, [&] { engine.stop(); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished[0][1].toBool());
    // Waiting for idle and draining events gives any late signal the chance to arrive before the
    // counts are checked.
    engine.waitForIdle();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(engine.running());
}
