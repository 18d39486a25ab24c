// Capturing a frame as a picture and saving a marked piece of a video, through the whole
// window: the picture tab shows the capture, the converter writes the piece.
#include "multimediaprogram.h"
#include "support/mediaprobe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace multimediatest;
using namespace testsupport::media;

namespace {

// Colour indexes as videoClip takes them, one per frame, and as frameIndexOf gives them back from
// a pixel, so the tests compare indexes rather than exact RGB values.
constexpr int kRed = 0;
constexpr int kBlue = 2;

// Half a second of red, half a second of blue.
QString redThenBlue()
{
    // Ten frames, five red then five blue, so on the position scale of 0 to 10000 a pause at 2000
    // lands on frame 2 (red) and one at 8000 on frame 8 (blue).
    return makeClip("redblue.avi", videoClip({kRed, kRed, kRed, kRed, kRed, kBlue, kBlue, kBlue, kBlue, kBlue}));
}

// Only the centre pixel is read, so the whole picture counts as the colour found there.
int colourIndexAt(const QImage& image)
{
    return frameIndexOf(image.pixel(image.width() / 2, image.height() / 2));
}

// Gives a null QImage when the picture tab's form is not a PictureTabPort, and the colour checks
// on it then fail.
QImage shownPicture(MediaProgram& p)
{
    auto* port = dynamic_cast<core::PictureTabPort*>(p.w->tabForm(shell::TabPicture));
    return port ? port->currentPicture() : QImage();
}

// The capture is written to Pictures/a.Bmp at the clip's 160x120 size, the picture tab comes to
// the front showing it, and PictureFileName points at it; a second capture from the View menu
// writes over that same file.
TEST_F(MultimediaTab, CaptureShowsTheFrameOnThePictureTabAndEachCaptureReplacesTheLast)
{
    MediaProgram p;
    ASSERT_TRUE(p.openAndWait(redThenBlue()));
    const QString aBmp = p.program.filePath("Pictures/a.Bmp");

    // 2000 of 10000 is frame 2 of the ten, still in the red half.
    EXPECT_EQ(frameIndexOf(p.pausedFrameAt(2000)), kRed);
    p.tab->CaptureBtn->click();
    EXPECT_EQ(colourIndexAt(QImage(aBmp)), kRed);
    EXPECT_EQ(QImage(aBmp).size(), QSize(160, 120));
    EXPECT_EQ(p.w->activeTab(), int(shell::TabPicture));
    EXPECT_EQ(colourIndexAt(shownPicture(p)), kRed);
    EXPECT_EQ(p.g.PictureFileName, aBmp);

    p.w->selectTab(shell::TabMultimedia);
    EXPECT_EQ(frameIndexOf(p.pausedFrameAt(8000)), kBlue);
    p.w->action("mnuCaptureCurrentFrameasPicture")->trigger(); // the View menu does the same
    EXPECT_EQ(colourIndexAt(QImage(aBmp)), kBlue);
    EXPECT_EQ(colourIndexAt(shownPicture(p)), kBlue);
    EXPECT_TRUE(p.prompter.notices.isEmpty()) << p.prompter.notices.join("\n").toStdString();
    // Hidden files are listed too, so any second file left beside a.Bmp would show up here.
    EXPECT_EQ(QDir(p.program.filePath("Pictures")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.Bmp"});
}

// While the question is open, the file on disk must still be the first capture. Answering No must
// then let the new frame overwrite it and clear PictureModified.
TEST_F(MultimediaTab, CaptureAsksAboutTheEditedPictureBeforeWriting)
{
    MediaProgram p;
    ASSERT_TRUE(p.openAndWait(redThenBlue()));
    const QString aBmp = p.program.filePath("Pictures/a.Bmp");
    p.pausedFrameAt(2000);
    p.tab->CaptureBtnClick();
    const QByteArray first = p.program.readFile("Pictures/a.Bmp");
    ASSERT_FALSE(first.isEmpty());

    // The captured picture was edited; the next capture asks first, and while it asks the
    // file is still the one being edited (a Yes saves it under its own name).
    p.g.PictureModified = true;
    QByteArray whileAsked;
    // The hook runs while the question is being asked, so it records the file's bytes at that
    // moment.
    p.prompter.onQuestion = [&](const QString&) { whileAsked = p.program.readFile("Pictures/a.Bmp"); };
    // One answer is queued: No to saving the edited picture.
    p.prompter.answers = {false};
    p.w->selectTab(shell::TabMultimedia);
    p.pausedFrameAt(8000);
    p.tab->CaptureBtnClick();
    ASSERT_EQ(p.prompter.questions, QStringList{"Lumora|Do You want to Save the Picture - " + aBmp + "?"});
    EXPECT_EQ(whileAsked, first);
    EXPECT_EQ(colourIndexAt(QImage(aBmp)), kBlue);
    EXPECT_EQ(colourIndexAt(shownPicture(p)), kBlue);
    EXPECT_FALSE(p.g.PictureModified);
}

// An MP3 has no frame, so the capture stops before the save question even though PictureModified
// is set: the flag stays, Pictures stays empty and the multimedia tab stays in front.
TEST_F(MultimediaTab, CaptureOfSoundSaysWhyAndWritesNothing)
{
    MediaProgram p;
    ASSERT_TRUE(p.openAndWait(makeClip("capture.mp3", soundClip({"-c:a", "libmp3lame"}))));
    p.g.PictureModified = true;
    p.tab->CaptureBtnClick();
    EXPECT_EQ(p.prompter.notices, QStringList{"Lumora|There is no video frame to capture."});
    EXPECT_TRUE(p.prompter.questions.isEmpty()) << "nothing to ask about when there is nothing to capture";
    EXPECT_TRUE(p.g.PictureModified);
    EXPECT_TRUE(QDir(p.program.filePath("Pictures")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(p.w->activeTab(), int(shell::TabMultimedia));
}

TEST_F(MultimediaTab, SaveWritesTheMarkedPiece)
{
    MediaProgram p;
    // Save with nothing loaded only gives a notice.
    p.tab->MedBtnSaveClick();
    EXPECT_EQ(p.prompter.notices, QStringList{"Lumora|There is no video to save."});
    p.prompter.notices.clear();

    ASSERT_TRUE(p.openAndWait(makeClip("tosave.avi", videoClip())));
    p.pausedFrameAt(2000);
    // PrevBtn sets the mark's start at 2000 and NextBtn its end at 8000, as the markEnd/markStart
    // check shows.
    p.tab->PrevBtnClick();
    p.pausedFrameAt(8000);
    p.tab->NextBtnClick();
    EXPECT_GT(p.tab->TrackBar2->markEnd(), p.tab->TrackBar2->markStart());

    QSignalSpy complete(&p.tab->session(), &media::MediaSession::saveComplete);
    // The bare name "cut" comes back as cut.AVI, so the saved file gets an extension added to the
    // chosen name.
    p.prompter.nextFile = uikit::FileChoice{p.files.filePath("cut"), 3};
    p.tab->MedBtnSaveClick();
    ASSERT_FALSE(p.prompter.fileDialogs.isEmpty());
    EXPECT_TRUE(p.prompter.fileDialogs.first().startsWith("save|Save Video File|"));
    EXPECT_TRUE(p.prompter.fileDialogs.first().contains("Video Files (*.AVI *.MPG *.WMV *.avi *.mpg *.wmv)"));
    // The player is stopped while the converter writes the piece.
    EXPECT_EQ(p.player().State(), MediaPlayer::Stopped);
    ASSERT_TRUE(complete.wait(20000));
    // The short wait lets a second saveComplete arrive if one were sent, so a count of 1 means
    // exactly one.
    QTest::qWait(50);
    EXPECT_EQ(complete.count(), 1);
    // After the save the position bar stands at its end, 10000.
    EXPECT_EQ(p.tab->TrackBar2->value(), 10000);
    EXPECT_EQ(p.w->statusPanel(3)->text(), "Saved cut.AVI");
    const QString cut = p.files.filePath("cut.AVI");
    QString error;
    const QList<QRgb> frames = frameColours(cut, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The mark runs from 2000 to 8000, 0.6 of the one-second clip, so at 10 frames a second about
    // 6 frames are expected; the tolerance of 0.1 allows 5 to 7.
    EXPECT_NEAR(frames.size() / 10.0, 0.6, 0.1) << "the marked span, at 10 frames a second";
    EXPECT_TRUE(p.prompter.notices.isEmpty()) << p.prompter.notices.join("\n").toStdString();
}

// The expected error text is built from errno and strerror of a file actually created in that
// folder, outside the program, so the test does not depend on the platform's wording.
TEST_F(MultimediaTab, SaveIntoAFolderThatTakesNoFileGivesTheErrorText)
{
    MediaProgram p;
    ASSERT_TRUE(p.openAndWait(makeClip("tosave.avi", videoClip())));
    // Root writes into any folder it owns; the kernel's own folders refuse it.
    QString locked = p.files.filePath("locked");
    p.files.makeDir("locked");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root can still write to a read-only folder it owns, so then /proc/self is used instead,
    // which refuses new files.
    if (::access(QFile::encodeName(locked).constData(), W_OK) == 0)
        locked = QStringLiteral("/proc/self");
    // What the system says when a file is made there, asked independently of the program.
    const QByteArray probe = QFile::encodeName(locked + "/.probe");
    // O_EXCL with O_CREAT makes this a real attempt to create a new file; it has to fail for the
    // test to mean anything.
    const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    ASSERT_LT(fd, 0);
    const int code = errno;

    QSignalSpy failed(&p.tab->session(), &media::MediaSession::saveFailed);
    p.prompter.nextFile = uikit::FileChoice{locked + "/piece", 0};
    p.tab->MedBtnSaveClick();
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(p.prompter.notices,
              QStringList{"Lumora| Error -" + QString::number(code) + " occurred in your Application.\n" +
                          QString::fromLocal8Bit(std::strerror(code))});
    // Write permission is given back to the locked folder made above.
    QFile::setPermissions(p.files.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// While the save is running, a second save is turned away with a notice and a progress signal
// updates the status bar. Closing and destroying the window must then leave the test's folder
// without files, not even a partly written long.wmv.
TEST_F(MultimediaTab, ClosingTheProgramStopsASaveAndLeavesNoFile)
{
    // A minute of pictures encoded again: long enough to be under way when the program closes.
    Clip c = videoClip({}, 1500);
    // 1500 frames at 25 a second make a minute; 320x240 MJPEG with PCM sound makes the encoding
    // take long enough to still be running.
    c.fps = 25;
    c.size = {320, 240};
    c.outputArgs = {"-c:v", "mjpeg", "-q:v", "5", "-c:a", "pcm_s16le"};
    const QString minute = makeClip("minute.avi", c);
    MediaProgram p;
    ASSERT_TRUE(p.openAndWait(minute));
    p.prompter.nextFile = uikit::FileChoice{p.files.filePath("long.wmv"), 2};
    p.tab->MedBtnSaveClick();
    ASSERT_TRUE(p.tab->session().saving());
    p.tab->MedBtnSaveClick();
    EXPECT_EQ(p.prompter.notices, QStringList{"Lumora|A video is still being saved."});
    QSignalSpy progress(&p.tab->session(), &media::MediaSession::saveProgress);
    ASSERT_TRUE(progress.wait(10000));
    EXPECT_TRUE(p.w->statusPanel(3)->text().startsWith("Saving video \u2026 "))
        << p.w->statusPanel(3)->text().toStdString();

    p.w->close();
    // Destroying the window, not only closing it, is what must stop the converter before the
    // folder is checked.
    p.w.reset();
    EXPECT_TRUE(QDir(p.files.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(p.files.path()).entryList(QDir::Files | QDir::Hidden).join(" ").toStdString();
}

} // namespace
