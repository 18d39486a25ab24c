// The runner window on a real X server with the real media player: pictures, frame, music, keys.
#include "core/globals.h"
#include "platform/qtmultimedia/qtmediaplayer.h"
#include "shell/scriptedprompter.h"
#include "slideshow/model/slideshowfile.h"
#include "slideshow/ui/slidecanvas.h"
#include "slideshow/ui/slsrun.h"
#include "support/imagebuilders.h"
#include "support/mediabuilders.h"
#include "support/modaldriver.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace slideshow;
using testsupport::TempProgramFolder;
using testsupport::waitUntil;

namespace {

constexpr QRgb kRed = 0xffff0000, kBlue = 0xff0000ff, kGreen = 0xff00ff00;

// An audio-only clip of 4 frames, noted as 0.4 s, so each clip is much shorter than the 1 s a
// picture is held and clip 1 can end and clip 2 start while the pictures are still changing.
testsupport::media::Clip sound()
{
    testsupport::media::Clip c;
    c.video = false;
    c.frames = 4; // 0.4 s
    c.sampleRate = 8000;
    // 16-bit little-endian PCM output, an uncompressed sound that matches the .wav names the test
    // gives the clips.
    c.outputArgs = {"-c:a", "pcm_s16le"};
    return c;
}

class RunnerWindow : public ::testing::Test
{
public:
    // Runs once for the whole suite, before the first test and its SetUp.
    static void SetUpTestSuite() { testsupport::media::prepareMediaTests(); }

protected:
    void SetUp() override
    {
        // The program folder is the temporary folder, so the runner's show folder, which
        // OpeningAShowThatCannotBeRead expects at dir.filePath("SlideShow"), lies inside it.
        g.ProgramFolder = dir.path();
        dir.makeDir("SlideShow");
        // Each picture is one solid 64x48 colour, so any single pixel of the picture area tells
        // which picture is on screen, whatever the scaling.
        for (auto [name, colour] : {std::pair{"red.png", kRed}, {"blue.png", kBlue}, {"green.png", kGreen}})
            ASSERT_TRUE(testsupport::solid(64, 48, colour).save(dir.filePath(name)));
        // The factory keeps a pointer to the player it makes so tests can watch its state. The
        // player is handed a Qt parent, and the fixture does not delete it.
        backends.makePlayer = [this](QObject* parent) -> platform::MediaPlayer* {
            player = new platform::QtMediaPlayer(parent);
            return player;
        };
        // The window is built after the factory is set. WithoutAPlayerTheShowRunsSilentlyWithANote
        // rebuilds it after clearing the factory, because this window was built while makePlayer
        // was still set.
        window = std::make_unique<TSLSRun1>(g, prompter, backends, &main);
        // A fixed 800x600 screen makes the placement exact: screenShare 2 gives half of each side,
        // so the window is 400x300, and centring puts it at (200, 150).
        window->host.screenGeometry = [] { return QRect(0, 0, 800, 600); };
    }

    // A show of `pictures` at `seconds` each, without effects, framed 2 + 6 + 2 pixels.
    QString writeShow(const QStringList& pictures, int seconds, const QStringList& audio = {})
    {
        SlideShowFile show;
        show.settings.seconds = seconds;
        // A share of 2 with centring gives the half-screen, centred window that
        // FramedPicturesOneAfterTheOther checks.
        show.settings.screenShare = 2;
        show.settings.centred = true;
        // The three bands add up to 2 + 6 + 2 = 10 pixels, so on each side the picture begins 10
        // pixels in from the window's edge.
        show.settings.outerFrameWidth = 2;
        show.settings.frameWidth = 6;
        show.settings.innerFrameWidth = 2;
        // Colours keep red in the lowest byte and green in the next, as the tab test's blue
        // becoming 16711680 shows, so 65535 is full red plus full green.
        show.settings.frameColor = 65535; // yellow
        for (const QString& p : pictures)
            show.pictures << dir.filePath(p);
        show.audio = audio;
        // Every show goes to the same file, so a second call in a test overwrites the first. A
        // failed write still returns the path, and the EXPECT reports the reason.
        const QString path = dir.filePath("SlideShow/test.Sls");
        QString error;
        EXPECT_TRUE(show.write(path, &error)) << error.toStdString();
        return path;
    }

    bool start(const QString& path)
    {
        // begin() reads these two globals, so they must be set before it runs. The window is shown
        // only when begin() succeeds.
        g.SlideShowRunRequest = true;
        g.SlideShowToRun = path;
        if (!window->begin())
            return false;
        window->show();
        return true;
    }

    // The colour in the middle of the window once `shown` pictures were shown.
    QRgb centre() const { return window->Image1->shown().pixel(window->width() / 2, window->height() / 2); }

    // dir, g, prompter and backends are declared before window, so they outlive it: members are
    // destroyed in reverse order.
    TempProgramFolder dir;
    core::TGlobals g;
    ScriptedPrompter prompter;
    platform::MediaBackends backends;
    platform::MediaPlayer* player = nullptr;
    QWidget main;
    std::unique_ptr<TSLSRun1> window;
};

} // namespace

TEST_F(RunnerWindow, FramedPicturesOneAfterTheOtherWhileTheClipsPlayInTurn)
{
    const QString clip1 = testsupport::media::makeClip("runner-clip1.wav", sound());
    auto second = sound();
    second.frequency = 660;
    const QString clip2 = testsupport::media::makeClip("runner-clip2.wav", second);
    ASSERT_FALSE(clip1.isEmpty());
    ASSERT_FALSE(clip2.isEmpty());
    ASSERT_TRUE(start(writeShow({"red.png", "blue.png", "green.png"}, 1, {clip1, clip2})));
    // 800x600 with share 2 gives 400x300, and centring gives (800 - 400) / 2 = 200 and (600 - 300)
    // / 2 = 150.
    EXPECT_EQ(window->geometry(), QRect(200, 150, 400, 300)) << "half the screen, centred";
    EXPECT_EQ(g.SlideShowWindowMode, 2) << "the file's share becomes the program's";
    EXPECT_TRUE(g.SlideShowCentered);

    QStringList events; // what the player went through, in order
    // The player exists only once the factory has been called, so the signal can be connected only
    // after this wait.
    ASSERT_TRUE(waitUntil([&] { return player != nullptr; }, 3000)) << "the music starts at the first tick";
    // Each state change is logged as "file:state". Below, the test reads state 1 as clip 1 having
    // ended and state 3 as playing.
    QObject::connect(player, &platform::MediaPlayer::StateChanged, [&](int, int state) {
        events << QFileInfo(player->sourcefile()).fileName() + ":" + QString::number(state);
    });

    // Waiting for red here means the first picture is on screen before its frame is sampled.
    ASSERT_TRUE(waitUntil([&] { return centre() == kRed; }, 5000));
    const QImage first = window->Image1->shown();
    // Row 150 crosses the 400-pixel-wide image: x 0-1 is the outer band, 2-7 the yellow frame, 8-9
    // the inner band, and the picture starts at 10.
    EXPECT_EQ(first.pixel(0, 150), kBlue) << "outer band raised: the highlight (blue by default) left";
    EXPECT_EQ(first.pixel(399, 150), 0xff000000) << "its shadow (black) right";
    EXPECT_EQ(first.pixel(4, 150), 0xffffff00) << "the yellow frame";
    EXPECT_EQ(first.pixel(8, 150), 0xff808080) << "inner band sunken: shadow left";
    EXPECT_EQ(first.pixel(10, 150), kRed) << "the picture fills the frame";
    // The far corner of the picture area is (399 - 10, 299 - 10), which shows the picture is
    // scaled up from 64x48 to fill 380x280.
    EXPECT_EQ(first.pixel(389, 289), kRed);

    ASSERT_TRUE(waitUntil([&] { return centre() == kBlue; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return player->sourcefile() == clip2 && player->State() == 3; }, 5000))
        << events.join(", ").toStdString();
    // indexOf gives -1 when an entry is missing, which the EXPECT_GE below turns into a failure
    // that prints the whole log.
    const int clip1Ended = int(events.indexOf("runner-clip1.wav:1"));
    const int clip2Started = int(events.indexOf("runner-clip2.wav:3"));
    EXPECT_GE(clip1Ended, 0) << events.join(", ").toStdString();
    EXPECT_GT(clip2Started, clip1Ended) << "clip 2 after clip 1 ended: " << events.join(", ").toStdString();

    // Esc while clip 2 plays: the window closes and the music stops at once.
    QSignalSpy finished(window.get(), &QDialog::finished);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // The count is checked right after the key with no waiting, so the runner must close the
    // window within the key handling itself.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(player->State(), platform::MediaPlayer::Playing);
}

TEST_F(RunnerWindow, WithoutAPlayerTheShowRunsSilentlyWithANote)
{
    // The window from SetUp was built while makePlayer was still set, so a new one is needed once
    // the factory is cleared.
    backends.makePlayer = nullptr;
    window = std::make_unique<TSLSRun1>(g, prompter, backends, &main);
    window->host.screenGeometry = [] { return QRect(0, 0, 800, 600); };
    // song.mp3 is never created here; the test only checks the note shown for a show that has
    // music.
    ASSERT_TRUE(start(writeShow({"red.png"}, 2, {dir.filePath("song.mp3")})));
    EXPECT_TRUE(window->NoteLabel->isVisible());
    EXPECT_EQ(window->NoteLabel->text(), "Music cannot be played: this program was built without a media player.");
    ASSERT_TRUE(waitUntil([&] { return centre() == kRed; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !window->NoteLabel->isVisible(); }, 5000)) << "the note goes after 3 s";
    QTest::keyClick(window.get(), Qt::Key_Escape);
}

TEST_F(RunnerWindow, KeysPauseStepAndEnd)
{
    // Thirty seconds a picture means no automatic step happens during the test, so only the keys
    // move between pictures.
    ASSERT_TRUE(start(writeShow({"red.png", "blue.png", "green.png"}, 30)));
    ASSERT_TRUE(waitUntil([&] { return centre() == kRed; }, 5000));
    // Right and PageDown step forward and PageUp steps back; each wait confirms the step before
    // the next key is sent.
    QTest::keyClick(window.get(), Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return centre() == kBlue; }, 5000));
    QTest::keyClick(window.get(), Qt::Key_PageUp);
    ASSERT_TRUE(waitUntil([&] { return centre() == kRed; }, 5000));
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    ASSERT_TRUE(waitUntil([&] { return centre() == kBlue; }, 5000));

    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_TRUE(window->runner().paused());
    // While paused, nextTickAt reports -1: no tick is scheduled.
    EXPECT_EQ(window->runner().nextTickAt(), -1);
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_FALSE(window->runner().paused());

    // Shift+P puts up a notice through the prompter. The scripted prompter returns at once, which
    // stands for the person clicking OK, so the show goes on.
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(prompter.notices, QStringList({"Error! |Pausing . . . Click OK to Continue..."}));
    EXPECT_FALSE(window->runner().paused()) << "OK goes on";
    QTest::keyClick(window.get(), Qt::Key_P);
    // P without Shift also puts up the notice, which makes two.
    EXPECT_EQ(prompter.notices.size(), 2);

    QTest::keyClick(window.get(), Qt::Key_A);
    EXPECT_TRUE(window->isVisible()) << "other keys do nothing";
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible()) << "Esc ends a 30-second hold at once";
}

TEST_F(RunnerWindow, OpeningAShowThatCannotBeRead)
{
    // Cancelled: the window closes without a word.
    g.SlideShowRunRequest = true;
    // With no path set, begin() asks for a file, and nextFile as nullopt makes that dialog come
    // back cancelled.
    g.SlideShowToRun.clear();
    prompter.nextFile = std::nullopt;
    EXPECT_FALSE(window->begin());
    EXPECT_EQ(prompter.fileDialogs.size(), 1);
    // The dialog's record starts with its kind, title and starting folder, joined by '|'. The
    // folder is SlideShow under the program folder.
    EXPECT_TRUE(prompter.fileDialogs.first().startsWith("open|Open Current Slide Show|" + dir.filePath("SlideShow")))
        << prompter.fileDialogs.first().toStdString();
    EXPECT_TRUE(prompter.warnings.isEmpty());
    // A file that cannot be read: the system's reason.
    g.SlideShowToRun = dir.filePath("SlideShow/gone.Sls");
    EXPECT_FALSE(window->begin());
    EXPECT_EQ(prompter.warnings, QStringList({"Error! |A Error Running Slide Show - be sure Slide Show Saved. \n"
                                              "Caused by: No such file or directory"}));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RunnerWindow, TheMenuRunsAShowOfTheFileListsFolder)
{
    // Both actions start disabled so the checks after attachCommands show that it enabled them.
    // The object names are the ones attachCommands is given to find.
    QMainWindow menuOwner;
    auto* runShow = new QAction("Run Slide Show", &menuOwner);
    runShow->setObjectName("mnuRunSlideShow");
    runShow->setEnabled(false);
    auto* runFolder = new QAction("Run Slide Show on Current Folder", &menuOwner);
    runFolder->setObjectName("mnuRunSlideShowonCurrentFolder");
    runFolder->setEnabled(false);
    window->attachCommands(&menuOwner);
    EXPECT_TRUE(runShow->isEnabled());
    EXPECT_TRUE(runFolder->isEnabled());

    // The listing mixes a folder, a text file and two pictures. Only blue.png and red.png must be
    // shown, in the order they are listed.
    window->host.fileList = [this] {
        return TSLSRun1::FolderListing{dir.path(), {"SlideShow", "blue.png", "notes.txt", "red.png"}};
    };
    QStringList seen;
    QObject::connect(&window->runner(), &SlideShowRunner::pictureShown,
                     [&](const PreparedSlide& s) { seen << QFileInfo(s.path).fileName(); });
    // trigger() does not return until the runner closes, so the checks and the Escape run inside
    // the modal loop through whenModal.
    testsupport::whenModal([&](QWidget* modal) {
        EXPECT_EQ(modal, window.get());
        EXPECT_TRUE(g.SlideShowOnFolder);
        // At two seconds a picture, two shown pictures need about 4 s, which leaves room within 8
        // s.
        EXPECT_TRUE(waitUntil([&] { return seen.size() == 2; }, 8000)) << "two seconds a picture";
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    runFolder->trigger();
    EXPECT_EQ(seen, QStringList({"blue.png", "red.png"}));
    // SlideShowOnFolder is true only while the folder run lasts.
    EXPECT_FALSE(g.SlideShowOnFolder);
}
