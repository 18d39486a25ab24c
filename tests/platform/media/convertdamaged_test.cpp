// Sources cut short, as a copy that broke off leaves them: the converter reports or saves what is
// there, never crashes, and never leaves a partial file (also run under AddressSanitizer).
#include "platform/ffmpeg/ffmpegconverter.h"
#include "support/mediabuilders.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testsupport::media;

namespace {

// One damaged-source case: `name` labels the instance, `file` is the clip ffmpeg makes with
// `args`, `keepPercent` is how much of it survives, and `target`'s extension picks the output
// container.
struct Truncation
{
    const char* name;
    const char* file;
    QStringList args;
    // The share of the whole file's bytes that is kept, rounded down: 50 of a 10001-byte file
    // keeps 5000 bytes, and 2 keeps only about the header.
    int keepPercent;
    const char* target;
};

// GoogleTest calls this to print a parameter in failure messages, so a failing case shows its name
// rather than a dump of the struct.
void PrintTo(const Truncation& t, std::ostream* os)
{
    *os << t.name;
}

class TruncatedSource : public ::testing::TestWithParam<Truncation>
{
};

TEST_P(TruncatedSource, ReportsOrSavesWhatIsThere)
{
    const Truncation& t = GetParam();
    Clip c;
    c.sampleRate = 22050;
    c.outputArgs = t.args;
    QFile whole(makeClip(t.file, c));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    testsupport::TempProgramFolder folder;
    const QByteArray bytes = whole.readAll();
    // Multiplying before dividing keeps small percentages from rounding to zero: at 2 percent,
    // size*2/100 is taken, not size*(2/100).
    folder.writeFile(QString("cut-") + t.file, bytes.left(bytes.size() * t.keepPercent / 100));

    platform::FfmpegConverter converter;
    converter.setSourcefile(folder.filePath(QString("cut-") + t.file));
    converter.setTargetFile(folder.filePath(t.target));
    // Only a start is marked; the end stays unmarked, so the converter has to read from 0.3 s on
    // into the cut-off data.
    converter.setSelectionStart(0.3);
    bool complete = false;
    int code = 0;
    QObject::connect(&converter, &platform::MediaConverter::Complete, [&] { complete = true; });
    QObject::connect(&converter, &platform::MediaConverter::ErrorAbort, [&](int c, const QString&) { code = c; });
    converter.StartConversion();
    // The wait ends on Complete or on any nonzero error code; neither within 60 s fails the test.
    ASSERT_TRUE(testsupport::waitUntil([&] { return complete || code != 0; }, 60000));
    // QDir::Hidden is included so a leftover dot-named temporary file would also be counted.
    const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // A save leaves exactly the cut source and the target; a failure must leave only the cut
    // source.
    if (complete)
        EXPECT_EQ(files.size(), 2);
    else
        EXPECT_EQ(files, QStringList{QString("cut-") + t.file}) << "a failed save leaves nothing";
}

// Each instance is named after its row, such as
// Cut/TruncatedSource.ReportsOrSavesWhatIsThere/Mp4WithoutIndex.
INSTANTIATE_TEST_SUITE_P(
    Cut, TruncatedSource,
    ::testing::Values(
        Truncation{"AviHalf", "t.avi", {"-c:v", "mjpeg", "-c:a", "pcm_s16le"}, 50, "out.avi"},
        Truncation{"AviHeaderOnly", "t.avi", {"-c:v", "mjpeg", "-c:a", "pcm_s16le"}, 2, "out.mpg"},
        Truncation{"Mp4WithoutIndex", "t.mp4", {"-c:v", "mpeg4", "-c:a", "aac"}, 70, "out.wmv"},
        Truncation{"MpegHalf", "t.mpg", {"-c:v", "mpeg2video", "-r", "25", "-c:a", "mp2", "-f", "mpeg"}, 50, "out.avi"},
        Truncation{"Mp3Half", "t.mp3", {"-vn", "-c:a", "libmp3lame"}, 50, "out.wmv"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
