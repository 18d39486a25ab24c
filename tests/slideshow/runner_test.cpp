// The runner without a window, on a clock of the test's own: real pictures prepared on the worker.
#include "fakeplayer.h"
#include "slideshow/model/runner.h"
#include "slideshow/model/slidelayout.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace slideshow;
using testsupport::TempProgramFolder;

namespace {

const QSize kWindow(320, 200);

// Four solid 64x48 pictures p0..p3 in distinct colours. The runner reads time only from clock,
// which moves only when a test sets it. Signals are recorded as "file@clock" for shown pictures,
// as clock values for ends, and as texts for notes.
class Runner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            const QImage picture = testsupport::solid(64, 48, qRgb(40 * i + 30, 200 - 40 * i, 90));
            ASSERT_TRUE(picture.save(dir.filePath(QString("p%1.png").arg(i))));
        }
        QObject::connect(&runner, &SlideShowRunner::pictureShown, [this](const PreparedSlide& s) {
            shown << QString("%1@%2").arg(QFileInfo(s.path).fileName()).arg(clock);
        });
        QObject::connect(&runner, &SlideShowRunner::finished, [this] { ended << clock; });
        QObject::connect(&runner, &SlideShowRunner::noteChanged, [this](const QString& n) { notes << n; });
    }

    QString picture(int i) const { return dir.filePath(QString("p%1.png").arg(i)); }

    // Builds a Show holding the pictures, the hold time in seconds and the optional music files.
    Show show(const QStringList& pictures, int seconds, const QStringList& audio = {})
    {
        Show s;
        s.settings.seconds = seconds;
        s.pictures = pictures;
        s.audio = audio;
        return s;
    }

    // Lets the worker finish what it was asked and its results arrive.
    void settle()
    {
        runner.preparer().waitForIdle();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Settles, then moves the clock and ticks.
    void at(qint64 ms)
    {
        settle();
        clock = ms;
        runner.tick();
    }

    // Ticks at every due time until the show ends (or `limit`).
    void runToEnd(qint64 limit = 100000)
    {
        for (int guard = 0; runner.running() && guard < 100; ++guard) {
            runner.preparer().waitForIdle();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (runner.nextTickAt() < 0 || runner.nextTickAt() > limit)
                return;
            at(runner.nextTickAt());
        }
    }

    TempProgramFolder dir;
    qint64 clock = 0;
    // Constructed after clock, because members are initialised in declaration order.
    SlideShowRunner runner{[this] { return clock; }};
    QStringList shown;
    QList<qint64> ended;
    QStringList notes;
};

} // namespace

// The first picture comes one second after start, and each is held 5 s: 1000, 6000, 11000, then
// the end at 11000 + 5000 = 16000. The second show starts at 20000, so p3 shows at 21000 and the
// show ends 30 s later, at 51000.
TEST_F(Runner, ThreePicturesAtFiveSecondsThenTheWindowCloses)
{
    runner.start(show({picture(0), picture(1), picture(2)}, 5), kWindow);
    // At 999 ms nothing is shown yet.
    at(999);
    EXPECT_TRUE(shown.isEmpty());
    runToEnd();
    EXPECT_EQ(shown, QStringList({"p0.png@1000", "p1.png@6000", "p2.png@11000"}));
    EXPECT_EQ(ended, QList<qint64>({16000}));
    EXPECT_EQ(runner.preparer().loads(), 3) << "each picture is loaded once";

    // The next show starts its first picture a second after it opens, whatever the last one held.
    shown.clear();
    clock = 20000;
    runner.start(show({picture(3)}, 30), kWindow);
    runToEnd();
    EXPECT_EQ(shown, QStringList({"p3.png@21000"}));
    EXPECT_EQ(ended.last(), 51000);
}

// Missing and unreadable pictures are skipped within the tick that reached them, so p2 follows p0
// after one hold, at 6000, and the show ends at 11000. When the first picture is missing, p1 shows
// at 1000.
TEST_F(Runner, PicturesThatCannotBeLoadedArePassedOverInTheSameTick)
{
    dir.writeFile("broken.png", "not a picture");
    runner.start(show({picture(0), dir.filePath("missing.jpg"), dir.filePath("broken.png"), picture(2)}, 5), kWindow);
    runToEnd();
    EXPECT_EQ(shown, QStringList({"p0.png@1000", "p2.png@6000"}));
    EXPECT_EQ(ended, QList<qint64>({11000}));
    // The first picture missing too.
    shown.clear();
    clock = 0;
    runner.start(show({dir.filePath("gone.png"), picture(1)}, 2), kWindow);
    runToEnd();
    EXPECT_EQ(shown, QStringList({"p1.png@1000"}));
}

// The empty entry ends the show at the next tick after p0, at 1000 + 3000 = 4000, and p2 is never
// shown.
TEST_F(Runner, AnEmptyEntryEndsTheShow)
{
    runner.start(show({picture(0), "", picture(2)}, 3), kWindow);
    runToEnd();
    EXPECT_EQ(shown, QStringList({"p0.png@1000"}));
    EXPECT_EQ(ended, QList<qint64>({4000}));
}

// escape ends the show at the current clock (1500) without waiting for a tick, stops the music,
// and makes any later tick do nothing.
TEST_F(Runner, EscEndsTheShowAtOnceAndStopsTheMusic)
{
    FakePlayer player;
    runner.setPlayer(&player);
    runner.start(show({picture(0), picture(1)}, 30, {"a.mp3"}), kWindow);
    at(1000);
    ASSERT_EQ(shown.size(), 1);
    clock = 1500;
    runner.escape();
    EXPECT_EQ(ended, QList<qint64>({1500}));
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(player.calls.last(), "Stop");
    at(31000);
    EXPECT_EQ(shown.size(), 1) << "nothing after the end";
}

// Two-second holds put ticks at 1000, 3000, 5000 and 7000, with the end at 9000. At each tick a
// new file is started only once the last one has stopped. bad.mp3 fails to load, so a note is sent
// and the next tick moves on to two.mp3. After the last file ends, only the closing Stop is added,
// for 7 calls in all.
TEST_F(Runner, MusicPlaysFileAfterFileAtTheTicks)
{
    FakePlayer player;
    player.unplayable = {"bad.mp3"};
    runner.setPlayer(&player);
    runner.start(show({picture(0), picture(1), picture(2), picture(3)}, 2, {"one.mp3", "bad.mp3", "two.mp3"}), kWindow);
    at(1000);
    EXPECT_EQ(player.calls, QStringList({"source one.mp3", "Play"}));
    EXPECT_EQ(player.PlayCount(), 1) << "no repeat";
    // Lets the player's zero-delay load timer fire, so the state becomes Playing.
    QCoreApplication::processEvents();
    EXPECT_EQ(player.State(), platform::MediaPlayer::Playing);
    at(3000);
    EXPECT_EQ(player.calls.size(), 2) << "one.mp3 still plays";
    player.finish();
    at(5000);
    EXPECT_EQ(player.calls.mid(2), QStringList({"source bad.mp3", "Play"}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !notes.isEmpty(); }));
    EXPECT_EQ(notes, QStringList({"Music cannot be played: The file cannot be played."}));
    at(7000);
    EXPECT_EQ(player.calls.mid(4), QStringList({"source two.mp3", "Play"})) << "the bad file is passed over";
    player.finish();
    at(9000);
    EXPECT_EQ(player.calls.size(), 7) << "after the last file the music ends: "
                                      << player.calls.join(", ").toStdString();
    EXPECT_EQ(player.calls.last(), "Stop") << "the show ended at this tick";
}

// No events are processed between the two ticks, so slow.mp3 is still in NoMedia at 2000; the
// runner must not treat it as ended and start next.mp3.
TEST_F(Runner, AFileStillLoadingIsNotTakenForEnded)
{
    FakePlayer player;
    runner.setPlayer(&player);
    runner.start(show({picture(0), picture(1)}, 1, {"slow.mp3", "next.mp3"}), kWindow);
    runner.preparer().waitForIdle();
    QCoreApplication::processEvents();
    clock = 1000;
    runner.tick();
    // Before the player has answered, another tick comes (a busy machine): nothing new starts.
    runner.preparer().waitForIdle();
    clock = 2000;
    runner.tick();
    EXPECT_EQ(player.calls, QStringList({"source slow.mp3", "Play"}));
}

// With a null player, start sends one note of "Music cannot be played: " plus the reason, and the
// pictures still run. A show with no music sends no note.
TEST_F(Runner, WithoutAPlayerTheShowRunsSilentlyWithANote)
{
    runner.setPlayer(nullptr, "the media framework could not be loaded.");
    runner.start(show({picture(0)}, 2, {"a.mp3"}), kWindow);
    EXPECT_EQ(notes, QStringList({"Music cannot be played: the media framework could not be loaded."}));
    runToEnd();
    EXPECT_EQ(shown, QStringList({"p0.png@1000"}));
    // No music in the show: no note.
    notes.clear();
    runner.start(show({picture(0)}, 2), kWindow);
    EXPECT_TRUE(notes.isEmpty());
}

// With no pictures, the first tick at 1000 starts a.mp3 and then ends the show, stopping the
// player; b.mp3 is never loaded.
TEST_F(Runner, AShowOfMusicAloneClosesAtItsFirstTickAfterStartingIt)
{
    FakePlayer player;
    runner.setPlayer(&player);
    runner.start(show({}, 2, {"a.mp3", "b.mp3"}), kWindow);
    runToEnd();
    EXPECT_EQ(ended, QList<qint64>({1000}));
    EXPECT_EQ(player.calls, QStringList({"source a.mp3", "Play", "Stop"}));
}

// Pausing at 2000, one second into a 5 s hold that began at 1000, keeps 4000 ms. While paused,
// nextTickAt is -1 and ticks show nothing. Resuming at 9000 sets the next tick to 9000 + 4000 =
// 13000.
TEST_F(Runner, PauseKeepsTheRestOfTheHoldAndPausesTheMusic)
{
    FakePlayer player;
    runner.setPlayer(&player);
    runner.start(show({picture(0), picture(1)}, 5, {"a.mp3"}), kWindow);
    at(1000);
    QCoreApplication::processEvents();
    clock = 2000;
    runner.pause();
    EXPECT_EQ(runner.nextTickAt(), -1);
    EXPECT_EQ(player.calls.last(), "Pause");
    at(9000);
    EXPECT_EQ(shown.size(), 1) << "no picture while paused";
    runner.resume();
    EXPECT_EQ(player.calls.last(), "Play");
    EXPECT_EQ(runner.nextTickAt(), 13000) << "4 of the 5 seconds were left";
}

// next shows p1 at once and restarts the 10 s hold, so the next tick is at 12000. previous has p0
// prepared again and shows it when ready, with the clock still at 3000. On the first picture,
// previous does nothing. The show then goes on from p0: p1 at 13000 and p2 at 23000.
TEST_F(Runner, NextAndPreviousPictureByKey)
{
    runner.start(show({picture(0), picture(1), picture(2)}, 10), kWindow);
    at(1000);
    settle();
    clock = 2000;
    runner.next();
    EXPECT_EQ(shown.last(), "p1.png@2000");
    EXPECT_EQ(runner.nextTickAt(), 12000);
    clock = 3000;
    runner.previous();
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.size() == 3; })) << "prepared again, shown when ready";
    EXPECT_EQ(shown.last(), "p0.png@3000");
    runner.previous();
    EXPECT_EQ(shown.size(), 3) << "nothing before the first";
    runToEnd();
    EXPECT_EQ(shown.mid(3), QStringList({"p1.png@13000", "p2.png@23000"}));
}

// If the worker has not finished by the tick, the picture is shown as soon as its result arrives;
// the next tick is still 1000 + 5000 = 6000.
TEST_F(Runner, APictureNotReadyWhenDueIsShownTheMomentItIs)
{
    runner.start(show({picture(0), picture(1)}, 5), kWindow);
    clock = 1000;
    runner.tick(); // the worker may not have finished: then the runner waits for it
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown.first(), "p0.png@1000");
    EXPECT_EQ(runner.nextTickAt(), 6000);
}

// The share sets the window size: 0 is the full screen, 1 is 3/4, 2 is 1/2, 3 is 1/4, and 7 gives
// the same as 1. Centring adds half the leftover space to the screen origin, e.g. 1920 + (1280 -
// 640) / 2 = 2240. On 1366x767, share 1 gives 1024.5 → 1025 and 575.25 → 575, so the values are
// rounded.
TEST(ShowWindow, ShareOfTheScreenAndCentring)
{
    struct Case
    {
        QRect screen;
        int share;
        bool centred;
        QRect window;
    } const cases[] = {
        {{0, 0, 1024, 768}, 2, true, {256, 192, 512, 384}},      {{0, 0, 1024, 768}, 2, false, {0, 0, 512, 384}},
        {{0, 0, 1024, 768}, 0, true, {0, 0, 1024, 768}},         {{0, 0, 1024, 768}, 1, false, {0, 0, 768, 576}},
        {{0, 0, 1024, 768}, 3, true, {384, 288, 256, 192}},      {{0, 0, 1024, 768}, 7, true, {128, 96, 768, 576}},
        {{1920, 0, 1280, 1024}, 2, true, {2240, 256, 640, 512}}, {{0, 0, 1366, 767}, 1, true, {171, 96, 1025, 575}},
    };
    for (const Case& c : cases) {
        SlideShowSettings s;
        s.screenShare = c.share;
        s.centred = c.centred;
        EXPECT_EQ(showWindowRect(c.screen, s), c.window) << c.share << " " << c.centred;
    }
}

// The bands add up to 2 + 3 + 4 = 9 px on each side, so the picture area is 100 - 18 by 60 - 18 =
// 82x42 at (9,9). Colours are 0x00BBGGRR, so 255 is drawn as 0xffff0000. x = 0 lies in the outer
// band, x = 3 in the frame and x = 6 in the inner band, and row 53 lies in the inner band's bottom
// edge.
TEST(ShowWindow, PictureStretchedInsideARaisedAndSunkenFrame)
{
    SlideShowSettings s;
    s.outerFrameWidth = 2;
    s.frameWidth = 3;
    s.innerFrameWidth = 4;
    s.frameColor = 255;               // red
    s.outerHighlightColor = 16776960; // aqua
    s.outerShadowColor = 32768;       // green
    s.innerShadowColor = 8421504;     // grey
    s.innerHighlightColor = 16777215; // white
    const FrameSpec frame = frameSpec(s, QPalette());
    const QImage picture = testsupport::solid(10, 10, 0xffffff00);
    const QImage slide = composeSlide(picture, {100, 60}, frame);
    EXPECT_EQ(slide.pixel(0, 30), 0xff00ffff) << "outer band raised: highlight on the left";
    EXPECT_EQ(slide.pixel(99, 30), 0xff008000) << "shadow on the right";
    EXPECT_EQ(slide.pixel(3, 30), 0xffff0000) << "the frame";
    EXPECT_EQ(slide.pixel(6, 30), 0xff808080) << "inner band sunken: shadow on the left";
    EXPECT_EQ(slide.pixel(50, 58 - 5), 0xffffffff) << "highlight at the bottom";
    EXPECT_EQ(pictureRect({100, 60}, frame), QRect(9, 9, 82, 42));
    // The 10x10 picture is stretched over the whole area, corner to corner.
    EXPECT_EQ(slide.pixel(9, 9), 0xffffff00) << "the picture fills the frame";
    EXPECT_EQ(slide.pixel(90, 50), 0xffffff00);

    // Without a frame the picture covers the slide from (0,0) to (99,59).
    s.omitFrame = true;
    const QImage bare = composeSlide(picture, {100, 60}, frameSpec(s, QPalette()));
    EXPECT_EQ(bare.pixel(0, 0), 0xffffff00);
    EXPECT_EQ(bare.pixel(99, 59), 0xffffff00);
    // Widths beyond 20 count as 20.
    s.omitFrame = false;
    s.outerFrameWidth = 500;
    EXPECT_EQ(frameSpec(s, QPalette()).outer, 20);
}

// Files are sorted by extension without regard to case, so d.PNG counts as a picture; .avi files
// go with the music. Other files are dropped, the list order is kept, and the root folder gives
// "/x.jpg" with a single slash.
TEST(FolderShow, PicturesAndMediaOfTheListInItsOrder)
{
    const Show s = folderShow("/photos", {"b.jpg", "a.mp3", "notes.txt", "d.PNG", "clip.avi", "noext", "c.heic"});
    EXPECT_EQ(s.pictures, QStringList({"/photos/b.jpg", "/photos/d.PNG", "/photos/c.heic"}));
    EXPECT_EQ(s.audio, QStringList({"/photos/a.mp3", "/photos/clip.avi"}));
    EXPECT_EQ(s.settings, SlideShowSettings::runnerDefaults());
    EXPECT_EQ(folderShow("/", {"x.jpg"}).pictures, QStringList({"/x.jpg"}));
}

TEST(EffectParams, TheGradientRunsBetweenThePatternColours)
{
    // Shows are made expecting the gradient in the pattern colours; the gradient colours stay
    // in the file only.
    SlideShowSettings s;
    s.gradientStartColor = 0x0000ff;
    s.gradientEndColor = 0x00ff00;
    s.patternForeColor = 0x00ffff;
    s.patternBackColor = 0xff0000;
    const imaging::effects::Params p = effectParams(s, QPalette());
    EXPECT_EQ(p.gradientStart, p.patternFore);
    EXPECT_EQ(p.gradientEnd, p.patternBack);
    // The pattern colours differ, so the two equalities above cannot hold by chance.
    EXPECT_NE(p.patternFore, p.patternBack);
}
