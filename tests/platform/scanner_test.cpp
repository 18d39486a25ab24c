// The SANE backend against the SANE test backend: a real libsane scanner without hardware.
#include "platform/sane/sanescanner.h"
#include "support/sanetest.h"
#include "support/signalwait.h"

#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::SaneScanner;
using platform::ScannedPage;
using platform::ScanOutcome;
using platform::ScanSettings;

namespace {

// Holds what one scan produced: the pages in arrival order, the final outcome, and whether
// scanFinished arrived in time. When it did not arrive, outcome keeps its default value.
struct ScanRun
{
    QList<ScannedPage> pages;
    ScanOutcome outcome;
    bool finished = false;
};

// Runs one scan to its end for a test. Pages are collected through a connection whose context
// object is the scanner, and a spy waits up to 30 s for scanFinished. The lambda holds a reference
// to this call's local run, so the connection is removed before returning; otherwise a later scan
// on the same fixture would write through a dangling reference.
ScanRun scanAndWait(platform::Scanner& scanner, const ScanSettings& settings, const QString& device = "test:0")
{
    ScanRun run;
    QObject::connect(&scanner, &platform::Scanner::pageScanned, &scanner,
                     [&run](const ScannedPage& page) { run.pages << page; });
    QSignalSpy finished(&scanner, &platform::Scanner::scanFinished);
    scanner.scan(device, settings);
    run.finished = finished.wait(30000);
    // The outcome is read only if the signal came. On a spy that caught nothing, at(0) would be
    // out of range.
    if (run.finished)
        run.outcome = finished.at(0).at(0).value<ScanOutcome>();
    QObject::disconnect(&scanner, &platform::Scanner::pageScanned, &scanner, nullptr);
    return run;
}

class SaneScannerTest : public ::testing::Test
{
protected:
    // Runs once before the tests of this suite and of SaneFrames, which derives from it, so each
    // fixture's scanner starts with the test device set up.
    static void SetUpTestSuite() { testsupport::useSaneTestScanner(); }
    SaneScanner scanner;
};

TEST_F(SaneScannerTest, ListsTheTestDevicesWithTheirMainOptions)
{
    QSignalSpy listed(&scanner, &platform::Scanner::devicesListed);
    scanner.listDevices();
    // listDevices answers through devicesListed. Argument 0 is the device list and argument 1 an
    // error text, which is empty on success.
    ASSERT_TRUE(listed.wait(10000));
    const auto devices = listed.at(0).at(0).value<QList<platform::ScannerDevice>>();
    EXPECT_EQ(listed.at(0).at(1).toString(), QString());
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].name, "test:0");
    EXPECT_EQ(devices[1].name, "test:1");
    EXPECT_EQ(devices[0].vendor, "Noname");
    EXPECT_EQ(devices[0].model, "frontend-tester");
    EXPECT_EQ(devices[0].type, "virtual device");

    QSignalSpy read(&scanner, &platform::Scanner::optionsRead);
    // The second argument asks for a source, a mode and a resolution, and the options read back
    // must show these requested values as the current ones alongside the lists the device offers.
    scanner.readOptions("test:1", {"Automatic Document Feeder", "Color", 150, {}});
    ASSERT_TRUE(read.wait(10000));
    EXPECT_EQ(read.at(0).at(0).toString(), "test:1");
    const auto o = read.at(0).at(1).value<platform::ScannerOptions>();
    EXPECT_EQ(read.at(0).at(2).toString(), QString());
    EXPECT_EQ(o.sources, QStringList({"Flatbed", "Automatic Document Feeder"}));
    EXPECT_EQ(o.source, "Automatic Document Feeder");
    EXPECT_EQ(o.modes, QStringList({"Gray", "Color"}));
    EXPECT_EQ(o.mode, "Color");
    EXPECT_EQ(o.minResolution, 1);
    EXPECT_EQ(o.maxResolution, 1200);
    EXPECT_EQ(o.resolution, 150);
}

// Describes one parameterised scan. mode and depth choose the device format, threePass and
// handScanner switch test-backend options, and picture names the test picture. format is the
// QImage format the page must arrive in, and check chooses how its content is verified.
struct FrameCase
{
    const char* name;
    const char* mode;
    int depth;
    bool threePass;
    bool handScanner;
    const char* picture;
    QImage::Format format;
    enum Check { Black, White, Pattern } check;
};

// Lets gtest name a case by its name in failure output instead of dumping the struct's bytes.
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaneFrames : public SaneScannerTest, public ::testing::WithParamInterface<FrameCase>
{
};

// Every coloured pixel of the pattern is pure red, green or blue, and its bands run red, green,
// blue from the top: swapped channels show as a page starting green or blue.
void expectChannelsInPlace(const QImage& image)
{
    // Records the first row in which each of red, green and blue appears, or -1 if that colour
    // never appears.
    int firstRow[3] = {-1, -1, -1};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgba64 c = image.pixelColor(x, y).rgba64();
            const int v[3] = {c.red(), c.green(), c.blue()};
            // Pixels with three equal channels are skipped.
            if (v[0] == v[1] && v[1] == v[2])
                continue; // the grid and the black background
            // Counts how many channels are above zero. A pure band colour has exactly one, so a
            // pixel that mixes channels fails here.
            const int lit = (v[0] > 0) + (v[1] > 0) + (v[2] > 0);
            ASSERT_EQ(lit, 1) << x << "," << y;
            for (int k = 0; k < 3; ++k)
                if (v[k] > 0 && firstRow[k] < 0)
                    firstRow[k] = y;
        }
    // At 16 bits the page may end within the red band.
    EXPECT_GE(firstRow[0], 0);
    // A colour that never appears passes the check. When it does appear, it must start strictly
    // below the band before it.
    EXPECT_TRUE(firstRow[1] < 0 || firstRow[1] > firstRow[0]);
    EXPECT_TRUE(firstRow[2] < 0 || firstRow[2] > firstRow[1]);
}

// The same scan by scanimage (sane-utils) as 8 or 16 bits per channel, from its PNM output
// (16-bit samples big-endian there): a second, independent reading of the device's frames.
QList<quint16> scanimageSamples(const QStringList& options, QSize& size)
{
    // scanimage reads the same test device through its own code path and writes PNM to stdout.
    QProcess p;
    p.start("scanimage", QStringList{"-d", "test:0", "--format=pnm"} + options);
    // A scanimage that does not finish within 30 s gives an empty list, which cannot equal a
    // page's samples.
    if (!p.waitForFinished(30000))
        return {};
    const QByteArray out = p.readAllStandardOutput();
    QList<QByteArray> tokens;
    qsizetype i = 0;
    // Collects the four header tokens, magic, width, height and maxval, and skips # comments up to
    // the end of their line. For example, the header P6, 157 196, 255 gives the tokens P6, 157,
    // 196 and 255.
    while (tokens.size() < 4 && i < out.size()) {
        if (out[i] == '#') {
            i = out.indexOf('\n', i) + 1;
            continue;
        }
        if (QChar(out[i]).isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < out.size() && !QChar(out[i]).isSpace())
            ++i;
        tokens << out.mid(start, i - start);
    }
    // Exactly one whitespace byte follows maxval. Skipping more than one could swallow a sample
    // whose value happens to be a whitespace byte.
    ++i; // the one blank after the header
    if (tokens.size() < 4)
        return {};
    size = QSize(tokens[1].toInt(), tokens[2].toInt());
    // A maxval above 255 means two bytes per sample.
    const bool wide = tokens[3].toInt() > 255;
    QList<quint16> samples;
    // The i + 1 bound stops a trailing odd byte from being read past the end when samples are two
    // bytes wide.
    for (; i + (wide ? 1 : 0) < out.size(); i += wide ? 2 : 1)
        samples << (wide ? quint16((uchar(out[i]) << 8) | uchar(out[i + 1])) : quint16(uchar(out[i])));
    return samples;
}

// Flattens a page to R, G, B per pixel in row order, which is the order PNM uses. An RGBX64 page
// keeps all 16 bits; any other format keeps the top 8. An 8-bit 0x80 widens to 0x8080 in rgba64,
// and shifting right by 8 gives 0x80 back.
QList<quint16> samplesOf(const QImage& image)
{
    QList<quint16> samples;
    const bool wide = image.format() == QImage::Format_RGBX64;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgba64 c = image.pixelColor(x, y).rgba64();
            for (const quint16 v : {c.red(), c.green(), c.blue()})
                samples << (wide ? v : quint16(v >> 8));
        }
    return samples;
}

TEST_P(SaneFrames, PageAsTheDeviceSentIt)
{
    const FrameCase& c = GetParam();
    // Depth, hand-scanner and test-picture are passed to the device as named extra options at 50
    // dpi.
    ScanSettings s{
        "Flatbed", c.mode, 50, {{"depth", c.depth}, {"hand-scanner", c.handScanner}, {"test-picture", c.picture}}};
    // three-pass is sent only in colour mode.
    if (QString(c.mode) == "Color")
        s.extra.append({"three-pass", c.threePass});
    const ScanRun run = scanAndWait(scanner, s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.outcome.end, ScanOutcome::Done) << run.outcome.error.toStdString();
    ASSERT_EQ(run.pages.size(), 1);
    const QImage& image = run.pages[0].image;
    EXPECT_EQ(image.format(), c.format);
    if (c.handScanner) {
        // 11 cm wide; the height is whatever the device sent.
        EXPECT_EQ(image.width(), 216);
        EXPECT_GT(image.height(), 0);
    } else {
        // The flatbed page has a fixed size at 50 dpi.
        EXPECT_EQ(image.size(), QSize(157, 196));
    }
    EXPECT_EQ(run.pages[0].resolution, 50);
    // 50 / 0.0254 ≈ 1968.5 dots per metre, which qRound makes 1969.
    EXPECT_EQ(image.dotsPerMeterX(), qRound(50 / 0.0254));
    if (c.check == FrameCase::Pattern) {
        expectChannelsInPlace(image);
        if (c.threePass) {
            // Three frames make the same page as one pass.
            const ScanRun reference = scanAndWait(
                scanner,
                {"Flatbed", "Color", 50, {{"depth", c.depth}, {"three-pass", false}, {"test-picture", c.picture}}});
            ASSERT_EQ(reference.pages.size(), 1);
            EXPECT_TRUE(samplesOf(image) == samplesOf(reference.pages[0].image));
        } else {
            QSize size;
            // scanimage is given the same mode, depth, resolution and picture, so its samples are
            // a second reading of the same device frames.
            const QList<quint16> expected = scanimageSamples({"--mode", "Color", "--depth", QString::number(c.depth),
                                                              "--resolution", "50", "--test-picture", c.picture},
                                                             size);
            ASSERT_EQ(size, image.size());
            EXPECT_TRUE(samplesOf(image) == expected);
        }
        return;
    }
    // Solid pages are converted to RGB32, so mono, grey and colour pages of every depth are
    // compared with one 8-bit value.
    const QRgb expected = c.check == FrameCase::Black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ASSERT_EQ(rgb.pixel(x, y) | 0xff000000u, expected) << x << "," << y;
}

// The last argument names each generated test after its case, for example
// TestBackend/SaneFrames.PageAsTheDeviceSentIt/Gray1Black.
INSTANTIATE_TEST_SUITE_P(
    TestBackend, SaneFrames,
    ::testing::Values(
        FrameCase{"Gray1Black", "Gray", 1, false, false, "Solid black", QImage::Format_Mono, FrameCase::Black},
        FrameCase{"Gray1White", "Gray", 1, false, false, "Solid white", QImage::Format_Mono, FrameCase::White},
        FrameCase{"Gray8Black", "Gray", 8, false, false, "Solid black", QImage::Format_Grayscale8, FrameCase::Black},
        FrameCase{"Gray8White", "Gray", 8, false, false, "Solid white", QImage::Format_Grayscale8, FrameCase::White},
        FrameCase{"Gray16White", "Gray", 16, false, false, "Solid white", QImage::Format_Grayscale16, FrameCase::White},
        FrameCase{"Gray16Black", "Gray", 16, false, false, "Solid black", QImage::Format_Grayscale16, FrameCase::Black},
        FrameCase{"Color8Black", "Color", 8, false, false, "Solid black", QImage::Format_RGB888, FrameCase::Black},
        FrameCase{"Color16White", "Color", 16, false, false, "Solid white", QImage::Format_RGBX64, FrameCase::White},
        FrameCase{"Color8Pattern", "Color", 8, false, false, "Color pattern", QImage::Format_RGB888,
                  FrameCase::Pattern},
        FrameCase{"Color16Pattern", "Color", 16, false, false, "Color pattern", QImage::Format_RGBX64,
                  FrameCase::Pattern},
        FrameCase{"ThreePass8Pattern", "Color", 8, true, false, "Color pattern", QImage::Format_RGB888,
                  FrameCase::Pattern},
        FrameCase{"ThreePass16Pattern", "Color", 16, true, false, "Color pattern", QImage::Format_RGBX64,
                  FrameCase::Pattern},
        FrameCase{"HandScannerGray8", "Gray", 8, false, true, "Solid white", QImage::Format_Grayscale8,
                  FrameCase::White},
        FrameCase{"HandScannerColor8", "Color", 8, false, true, "Solid black", QImage::Format_RGB888,
                  FrameCase::Black}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(SaneScannerTest, RowsAreReadAtTheDevicesStrideBeyondTheirPixels)
{
    // Pixels lost at the end of each line: the rows keep their length, the picture is narrower.
    const ScanSettings plain{"Flatbed", "Color", 50, {{"depth", 8}, {"test-picture", "Color pattern"}}};
    ScanSettings padded = plain;
    // ppl-loss takes 7 pixels off every line while the device keeps sending full rows.
    padded.extra.append({QStringLiteral("ppl-loss"), QVariant(7)});
    const ScanRun full = scanAndWait(scanner, plain);
    const ScanRun narrow = scanAndWait(scanner, padded);
    ASSERT_EQ(full.pages.size(), 1);
    ASSERT_EQ(narrow.pages.size(), 1);
    const QImage& image = narrow.pages[0].image;
    // 157 - 7 = 150 pixels wide. The height of 196 is unchanged.
    EXPECT_EQ(image.size(), QSize(150, 196));
    // The narrow page must equal the left 150 columns of the full one. That holds only if each row
    // is read at the device's stride rather than at 150 × 3 bytes.
    EXPECT_TRUE(samplesOf(image) == samplesOf(full.pages[0].image.copy(0, 0, 150, 196)));
}

TEST_F(SaneScannerTest, TheFeederGivesItsTenPagesAndEndsWithoutError)
{
    const ScanSettings feeder{"Automatic Document Feeder", "Gray", 50, {}};
    // Scanning the feeder twice checks that a finished batch leaves the scanner able to start
    // another one, numbered from 0 again.
    for (int batch = 0; batch < 2; ++batch) {
        const ScanRun run = scanAndWait(scanner, feeder);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.outcome.end, ScanOutcome::Done) << run.outcome.error.toStdString();
        EXPECT_EQ(run.outcome.error, QString());
        ASSERT_EQ(run.pages.size(), 10) << "batch " << batch;
        EXPECT_EQ(run.outcome.pages, 10);
        // The page index counts from 0 within each batch.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(run.pages[i].index, i);
    }
    // The flatbed again gives one page.
    EXPECT_EQ(scanAndWait(scanner, {"Flatbed", "Gray", 50, {}}).pages.size(), 1);
}

TEST_F(SaneScannerTest, StopEndsASlowPageAtOnceAndDropsIt)
{
    // Every 4 KiB wait 20 ms: the page would take a quarter of a minute. Stopped once a tenth
    // has arrived, the test backend ends the read with EOF rather than a cancelled status.
    const ScanSettings slow{
        "Flatbed",
        "Color",
        300,
        {{"read-limit", true}, {"read-limit-size", 4096}, {"read-delay", true}, {"read-delay-duration", 20000}}};
    // The three spies and the progress connection are set up before scan is called, so that no
    // early signal is missed.
    QSignalSpy started(&scanner, &platform::Scanner::pageStarted);
    QSignalSpy finished(&scanner, &platform::Scanner::scanFinished);
    QSignalSpy pages(&scanner, &platform::Scanner::pageScanned);
    int percent = 0;
    // The second argument of pageProgress is the percentage of the page received so far.
    QObject::connect(&scanner, &platform::Scanner::pageProgress, &scanner, [&percent](int, int p) { percent = p; });
    scanner.scan("test:0", slow);
    ASSERT_TRUE(started.wait(10000));
    // Cancelling only after 10 % has arrived makes sure the stop lands in the middle of a read.
    ASSERT_TRUE(testsupport::waitUntil([&percent] { return percent >= 10; }, 20000));
    scanner.cancel();
    // The scan must end within a second of cancel, although the rest of the page would take far
    // longer.
    ASSERT_TRUE(finished.wait(1000)) << "the scan did not stop within a second";
    const auto outcome = finished.at(0).at(0).value<ScanOutcome>();
    EXPECT_EQ(outcome.end, ScanOutcome::Stopped);
    EXPECT_EQ(outcome.error, QString());
    // The partly read page is dropped, never emitted.
    EXPECT_EQ(pages.size(), 0);

    // The device is usable again afterwards.
    EXPECT_EQ(scanAndWait(scanner, {"Flatbed", "Gray", 50, {}}).pages.size(), 1);
}

TEST_F(SaneScannerTest, AJammedFeederFailsWithTheScannersText)
{
    // read-return-value makes the test backend answer reads with this status, and the outcome's
    // error must carry the scanner's text for it.
    const ScanRun run = scanAndWait(scanner, {"Flatbed", "Gray", 50, {{"read-return-value", "SANE_STATUS_JAMMED"}}});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.outcome.end, ScanOutcome::Failed);
    EXPECT_EQ(run.outcome.error, "Document feeder jammed");
    EXPECT_TRUE(run.pages.isEmpty());
}

TEST_F(SaneScannerTest, AnUnknownDeviceOrOptionFailsWithAReason)
{
    // No device named test:7 exists, so the scan fails before any settings are used.
    ScanRun run = scanAndWait(scanner, {}, "test:7");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.outcome.end, ScanOutcome::Failed);
    EXPECT_EQ(run.outcome.error, "Invalid argument");

    // An option the device does not have fails the scan, and the error text names that option.
    run = scanAndWait(scanner, {"Flatbed", "Gray", 50, {{"no-such-option", 1}}});
    EXPECT_EQ(run.outcome.end, ScanOutcome::Failed);
    EXPECT_TRUE(run.outcome.error.contains("no-such-option")) << run.outcome.error.toStdString();
}

} // namespace
