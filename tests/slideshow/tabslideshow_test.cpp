// The slide show tab on its own, offscreen, with a scripted prompter and real files: boxes,
// Save and Open, the preview picture, the dialogs' start and Run.
#include "shell/scriptedprompter.h"
#include "slideshow/model/slidelayout.h"
#include "slideshow/ui/radiogroup.h"
#include "slideshow/ui/slidepreview.h"
#include "slideshow/ui/slsrun.h"
#include "slideshow/ui/tabslideshow.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace slideshow;
using testsupport::TempProgramFolder;

namespace {

// Two temporary folders: program holds the SlideShow folder for saved shows, and files holds three
// pictures and a fake song. The Host lambdas stand in for the file list beside the tab: the names
// list plus row, the selected index, or -1 for none.
class Tab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g.ProgramFolder = program.path();
        ASSERT_TRUE(program.makeDir("SlideShow"));
        // Window mode and centring are given known values so the tests can see the tab change
        // them.
        g.SlideShowWindowMode = 1;
        g.SlideShowCentered = true;
        for (const char* name : {"a.png", "b.png", "c.png"})
            ASSERT_TRUE(testsupport::photoLike(96, 64).save(files.filePath(name)));
        // The song is text, not audio. The tests only add it to the list as music and never play
        // it.
        ASSERT_TRUE(files.writeFile("song.mp3", "not really music"));
        tab = std::make_unique<TTabSlideShow1>(g, prompter);
        TTabSlideShow1::Host host;
        host.listFolder = [this] { return files.path(); };
        host.listNames = [this] { return names; };
        host.currentRow = [this] { return row; };
        // With row -1 there is no selection, so the current path is empty and the selected paths
        // are an empty list.
        host.currentPath = [this] { return row < 0 ? QString() : files.filePath(names[row]); };
        host.rowCount = [this] { return int(names.size()); };
        host.selectedPaths = [this] { return row < 0 ? QStringList() : QStringList{files.filePath(names[row])}; };
        // selectRow writes back into row, so a test can see where the tab moves the selection
        // after adding a file.
        host.selectRow = [this](int r) { row = r; };
        host.treeFolder = [this] { return files.path(); };
        host.showHelp = [this](const QString& page) { help << page; };
        // Every open request is recorded and reported as a success.
        host.openFile = [this](const QString& path) {
            opened << path;
            return true;
        };
        tab->setHost(host);
        tab->resize(900, 640);
        tab->show();
    }
    QString file(const char* name) const { return files.filePath(name); }
    // Each file dialog takes the next queued answer in order, with filter index 0. A nullopt
    // pushed directly makes a dialog come back cancelled.
    void answerFile(const QString& path) { prompter.fileAnswers.push_back(uikit::FileChoice{path, 0}); }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Returns the show file's settings line, the bytes before the first CRLF.
    QByteArray firstLine(const QString& path) const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        return all.left(all.indexOf("\r\n"));
    }

    TempProgramFolder program, files;
    core::TGlobals g;
    ScriptedPrompter prompter;
    std::unique_ptr<TTabSlideShow1> tab;
    // row indexes this list, so song.mp3 is row 3, the last of four (rowCount).
    QStringList names{"a.png", "b.png", "c.png", "song.mp3"};
    int row = -1;
    QStringList help, opened;
};

TEST_F(Tab, TheBoxesStoreWhatThePersonChoosesAndNothingWhenSetFromCode)
{
    // A new show keeps 1 pass while the box shows its first item.
    EXPECT_EQ(tab->CMBSSPASS->currentText(), "2 Passes");
    EXPECT_EQ(tab->CMBSSTIME->currentText(), "2 Seconds");
    EXPECT_EQ(tab->editor().saved.passes, 1);
    EXPECT_EQ(tab->CMBSSPASS->count(), 24);
    EXPECT_EQ(tab->CMBSSTIME->itemText(0), "1 Second");
    EXPECT_EQ(tab->CMBSSTIME->itemText(29), "30 Seconds");
    tab->CMBSSPASS->setFocus();
    // Three Downs from "2 Passes" reach index 3, "5 Passes", so item i means i + 2 passes, from 2
    // to 25 over 24 items. A key press counts as the person's choice and is stored.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(tab->CMBSSPASS, Qt::Key_Down);
    EXPECT_EQ(tab->CMBSSPASS->currentText(), "5 Passes");
    EXPECT_EQ(tab->editor().saved.passes, 5);
    // CMBSSTIME starts at index 1, "2 Seconds". Five Downs reach index 6, "7 Seconds", so item i
    // means i + 1 seconds, from 1 to 30.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(tab->CMBSSTIME, Qt::Key_Down);
    EXPECT_EQ(tab->CMBSSTIME->currentText(), "7 Seconds");
    EXPECT_EQ(tab->editor().saved.seconds, 7);

    // The scroll bars write their widths into the colour boxes.
    tab->SSInnerScroll->setValue(7);
    EXPECT_EQ(tab->editor().saved.innerFrameWidth, 7);
    EXPECT_EQ(tab->SSText[1]->text(), "7");
    EXPECT_EQ(tab->SSText[3]->text(), "7");
    // The prompter's colour is pure blue, stored as 16711680, which is 0xFF0000, with blue in the
    // high byte.
    prompter.nextColor = QColor(0, 0, 255);
    QTest::mouseClick(tab->SSText[0], Qt::LeftButton);
    EXPECT_EQ(tab->editor().saved.frameColor, 16711680);

    // Window mode and centring go straight into the program's globals rather than only into the
    // edited show.
    QTest::mouseClick(tab->RDWINDOW->item(2), Qt::LeftButton);
    EXPECT_EQ(g.SlideShowWindowMode, 2);
    QTest::mouseClick(tab->CHKSIZE, Qt::LeftButton);
    EXPECT_FALSE(g.SlideShowCentered);
    click(tab->SlideHelpBtn);
    EXPECT_EQ(help, QStringList{"selecting picture files for the slide show.htm"});
}

TEST_F(Tab, ANewShowWithAPreviewPictureSavesItsFirstLine)
{
    ASSERT_TRUE(tab->OpenImage5(file("a.png")));
    EXPECT_TRUE(tab->Image5->hasPicture());
    tab->AddSlideFile(file("a.png"));
    // The answer has no extension, and the save adds ".SLS".
    answerFile(program.filePath("SlideShow/new"));
    click(tab->SlideSaveBtn);
    const QString saved = program.filePath("SlideShow/new.SLS");
    EXPECT_EQ(firstLine(saved), "1,13001,10,10,1000,5,10,10,1,2,1,5000,256,2,32768,32768,32768,255,16711680,255,"
                                "16711680,255,32768,16711680,8421504,16777215,2,1,3,1,FALSE,FALSE,FALSE,TRUE");
    // One save updates three places: the current show file, the show to run and the label.
    EXPECT_EQ(g.SlideShowFile, saved);
    EXPECT_EQ(g.SlideShowToRun, saved);
    EXPECT_EQ(tab->Label3->text(), saved);
    EXPECT_TRUE(prompter.fileDialogs.last().startsWith("save|Save Current Slide Show|"))
        << prompter.fileDialogs.last().toStdString();
    // A change shows until the next save.
    tab->AddSlideFile(file("b.png"));
    // An edit after the save marks the label with " *" until the next save.
    EXPECT_EQ(tab->Label3->text(), saved + " *");
}

TEST_F(Tab, OpenSetsTheBoxesAndTheProgramsWindowValues)
{
    // A settings line of 34 comma-separated values. The checks below show which boxes and globals
    // it sets when opened.
    const QByteArray line = "6,2001,10,10,9000,5,10,10,2,4,3,5000,256,2,1,1,1,1,1,1,1,65280,1,1,1,1,4,5,6,2,TRUE,"
                            "FALSE,TRUE,FALSE";
    // A show file is one value per CRLF-ended line: the settings, then each picture, then each
    // sound.
    files.writeFile("show.Sls", line + "\r\n" + file("a.png").toUtf8() + "\r\n" + file("song.mp3").toUtf8() + "\r\n");
    answerFile(file("show.Sls"));
    click(tab->SlideOpenBtn);
    EXPECT_EQ(g.SlideShowFile, file("show.Sls"));
    EXPECT_EQ(g.SlideShowToRun, file("show.Sls"));
    EXPECT_EQ(g.SlideShowWindowMode, 2);
    EXPECT_FALSE(g.SlideShowCentered);
    EXPECT_EQ(tab->RDWINDOW->itemIndex(), 2);
    EXPECT_FALSE(tab->CHKSIZE->isChecked());
    EXPECT_TRUE(tab->CHKOMIT->isChecked());
    EXPECT_EQ(tab->RDEFFECT->itemIndex(), 1);
    EXPECT_EQ(tab->CMBSSPASS->currentText(), "6 Passes");
    EXPECT_EQ(tab->CMBSSTIME->currentText(), "4 Seconds");
    EXPECT_EQ(tab->SSFrameScroll->value(), 6);
    // Position 1 is the first picture, as moving from 2 to 1 shows in TheButtonsBuildTheList.
    EXPECT_EQ(tab->selectedPosition(), 1);
    EXPECT_EQ(tab->PreviewFile, file("a.png"));
    EXPECT_TRUE(tab->Label3->isVisible());

    // Saved again: the same line (no zero for the preview to mend), value 30 kept; 29 and 33 then
    // follow the program's settings as the boxes change them.
    answerFile(file("again.Sls"));
    click(tab->SlideSaveBtn);
    // Opened and saved unchanged, the line comes back byte for byte.
    EXPECT_EQ(firstLine(file("again.Sls")), line);
    // Window mode 3, and centring toggled from FALSE back to TRUE. In the saved line the window
    // field goes from 2 to 3 and the last field from FALSE to TRUE.
    QTest::mouseClick(tab->RDWINDOW->item(3), Qt::LeftButton);
    QTest::mouseClick(tab->CHKSIZE, Qt::LeftButton);
    answerFile(file("again.Sls"));
    click(tab->SlideSaveBtn);
    EXPECT_TRUE(firstLine(file("again.Sls")).endsWith(",3,TRUE,FALSE,TRUE,TRUE"))
        << firstLine(file("again.Sls")).toStdString();
}

TEST_F(Tab, FailuresSayWhyAndLoseNothing)
{
    tab->AddSlideFile(file("a.png"));
    // A show that cannot be read leaves the list.
    answerFile(file("missing.Sls"));
    // The open fails on a file that does not exist. The list keeps a.png and one notice explains
    // the failure.
    click(tab->SlideOpenBtn);
    EXPECT_EQ(tab->editor().list.pictures(), QStringList{file("a.png")});
    ASSERT_EQ(prompter.notices.size(), 1);
    EXPECT_TRUE(prompter.notices.last().startsWith("Lumora|Could not Open the Slide Show"))
        << prompter.notices.last().toStdString();

    // A save that fails keeps the show to run.
    g.SlideShowToRun = "/earlier.Sls";
    // The folder does not exist, so the save fails, and the show to run stays as it was.
    answerFile(file("no/such/folder/x.Sls"));
    click(tab->SlideSaveBtn);
    EXPECT_EQ(g.SlideShowToRun, "/earlier.Sls");
    EXPECT_TRUE(prompter.notices.last().startsWith("Lumora|Could not Save the Slide Show"))
        << prompter.notices.last().toStdString();

    // Cancelling the picture dialog.
    prompter.fileAnswers.push_back(std::nullopt);
    click(tab->SlideVwOpenBtn);
    EXPECT_EQ(prompter.notices.last(), "Lumora|Could not Open the Picture File");
    // The picture dialog starts in the file list's folder, given by host.listFolder.
    EXPECT_TRUE(prompter.fileDialogs.last().startsWith("open|Open A File|" + files.path() + "|38|"))
        << prompter.fileDialogs.last().toStdString();

    // A dialog with nothing to preview (no picture in the list either).
    tab->editor().list.clear();
    // With the list cleared and no picture left to fall back on, the paint dialog has nothing to
    // open.
    click(tab->SlidePaintBtn);
    EXPECT_EQ(prompter.notices.last(),
              "Lumora|Could not Initialize the Paint Dialog - Please Open another Picture File  ");

    // A name with a line break.
    tab->AddSlideFile("/p/two\nlines.jpg");
    EXPECT_EQ(prompter.notices.last(), "Lumora|Could not Add Files to Slide Show");
    EXPECT_TRUE(tab->editor().list.empty());
}

TEST_F(Tab, TheButtonsBuildTheList)
{
    click(tab->SSAddFileBtn);
    // With row -1 nothing is selected, so Add only asks for a file.
    EXPECT_EQ(prompter.notices.last(), "Lumora|Please Select File to Add to Slide Show");
    row = 0;
    // Adding row 0 moves the selection to row 1. The next click adds b.png and moves it to 2. From
    // row 3, the last of rowCount 4, the selection stays put after song.mp3 is added.
    click(tab->SSAddFileBtn);
    EXPECT_EQ(row, 1); // the next file of the folder
    click(tab->SSAddFileBtn);
    row = 3;
    click(tab->SSAddFileBtn);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(tab->editor().list.pictures(), QStringList({file("a.png"), file("b.png")}));
    EXPECT_EQ(tab->editor().list.audio(), QStringList{file("song.mp3")});
    // Top-level item 0 holds the pictures as children and item 1 is the "Audio" heading.
    EXPECT_EQ(tab->TreeView1->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tab->TreeView1->topLevelItem(1)->text(0), "Audio");

    // Position 2 is b.png. Up swaps it above a.png and the selection follows it to 1, and Down
    // moves it back to 2.
    tab->selectPosition(2);
    click(tab->SSUpBtn);
    EXPECT_EQ(tab->editor().list.pictures(), QStringList({file("b.png"), file("a.png")}));
    EXPECT_EQ(tab->selectedPosition(), 1);
    click(tab->SSDownBtn);
    EXPECT_EQ(tab->selectedPosition(), 2);
    // At the end of the pictures Down does not move the picture past the "Audio" heading.
    click(tab->SSDownBtn); // the last picture stays a picture
    EXPECT_EQ(tab->editor().list.pictures(), QStringList({file("a.png"), file("b.png")}));
    tab->TreeView1->setFocus();
    // Ctrl+Up in the tree moves an entry like the Up button. Delete then removes the selected
    // b.png.
    QTest::keyClick(tab->TreeView1, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(tab->editor().list.pictures(), QStringList({file("b.png"), file("a.png")}));
    QTest::keyClick(tab->TreeView1, Qt::Key_Delete);
    EXPECT_EQ(tab->editor().list.pictures(), QStringList{file("a.png")});

    click(tab->SSAddAllBtn);
    // Add All adds all four names again, duplicates included: 1 + 3 pictures and 1 + 1 sounds.
    EXPECT_EQ(tab->editor().list.pictures().size(), 4);
    EXPECT_EQ(tab->editor().list.audio().size(), 2);
    tab->CMBSSTIME->setCurrentIndex(9); // from code: stores nothing
    click(tab->SlideNewBtn);
    EXPECT_TRUE(tab->editor().list.empty());
    // New empties the list and puts the seconds back to 2. The index 9 set from code was never
    // stored.
    EXPECT_EQ(tab->editor().saved.seconds, 2);
}

TEST_F(Tab, DoubleClicksPreviewAnEntryAndStretchThePreview)
{
    tab->AddSlideFile(file("a.png"));
    tab->AddSlideFile(file("b.png"));
    tab->AddSlideFile(file("song.mp3"));
    QTreeWidgetItem* second = tab->TreeView1->topLevelItem(0)->child(1);
    const QPoint at = tab->TreeView1->visualItemRect(second).center();
    // A single click first selects the item, then the double click previews it.
    QTest::mouseClick(tab->TreeView1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tab->TreeView1->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(testsupport::waitUntil([&] { return tab->PreviewFile == file("b.png"); }));
    EXPECT_TRUE(tab->Image5->stretched());
    // Double-clicking the preview turns stretching off, and the picture shows at its own 96x64.
    QTest::mouseDClick(tab->Image5, Qt::LeftButton);
    EXPECT_FALSE(tab->Image5->stretched());
    EXPECT_EQ(tab->Image5->shownSize(), QSize(96, 64));
    // The "Audio" heading previews nothing.
    tab->selectPosition(tab->editor().list.AudioHeadingPosition());
    const QPoint heading = tab->TreeView1->visualItemRect(tab->TreeView1->topLevelItem(1)).center();
    QTest::mouseDClick(tab->TreeView1->viewport(), Qt::LeftButton, {}, heading);
    // The short wait lets any queued preview work run, so an unchanged PreviewFile shows that the
    // heading previewed nothing.
    QTest::qWait(20);
    EXPECT_EQ(tab->PreviewFile, file("b.png"));
    EXPECT_TRUE(prompter.notices.isEmpty()) << prompter.notices.join("\n").toStdString();
}

TEST_F(Tab, ALongShowPathBreaksOnceInTheLabel)
{
    const QString name = QString(120, u'x') + ".Sls";
    // A minimal show whose path is over 100 characters long.
    files.writeFile(name, "1,1000\r\n");
    answerFile(file(name.toUtf8().constData()));
    click(tab->SlideOpenBtn);
    const QString path = file(name.toUtf8().constData());
    // The label breaks the path once, with a space after its first 100 characters.
    EXPECT_EQ(tab->Label3->text(), path.left(100) + " " + path.mid(100));
}

TEST_F(Tab, PicturesShowTheirThumbnailsInTheList)
{
    tab->AddSlideFile(file("a.png"));
    tab->AddSlideFile(file("song.mp3"));
    tab->AddSlideFile(file("b.png"));
    // Thumbnails arrive later, hence the wait. Both are compared as 32x32 images.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !tab->iconFor(file("a.png")).isNull() && !tab->iconFor(file("b.png")).isNull(); }));
    QTreeWidgetItem* first = tab->TreeView1->topLevelItem(0)->child(0);
    const QImage shown = first->icon(0).pixmap(32, 32).toImage();
    const QImage thumb = tab->iconFor(file("a.png")).pixmap(32, 32).toImage();
    EXPECT_EQ(shown, thumb);
    EXPECT_TRUE(tab->iconFor(file("song.mp3")).isNull()); // music keeps the sound icon
}

TEST_F(Tab, TheAutoButtonTogglesTheModeAndItsGlyph)
{
    QList<bool> multi;
    // This Host sets only setMultiSelect. The Auto button reports each new mode to it, giving true
    // then false.
    TTabSlideShow1::Host host;
    host.setMultiSelect = [&](bool on) { multi << on; };
    tab->setHost(host);
    click(tab->SlideAutoBtn);
    EXPECT_TRUE(g.SlideShowAutoAdd);
    EXPECT_EQ(tab->SlideAutoBtn->property("glyph").toString(), "BulbOn.Bmp");
    click(tab->SlideAutoBtn);
    EXPECT_FALSE(g.SlideShowAutoAdd);
    EXPECT_EQ(tab->SlideAutoBtn->property("glyph").toString(), "BulbOff.Bmp");
    EXPECT_EQ(multi, QList<bool>({true, false}));
}

TEST_F(Tab, ThePreviewPlaysTheRunnersEffectAndPlainlyWhileSuppressed)
{
    // Opening a.png into Image5 gives the effect a picture to play.
    ASSERT_TRUE(tab->OpenImage5(file("a.png")));
    tab->editor().working.transitionEffect = 2000;
    tab->editor().working.transitionStyle = 2;
    tab->editor().working.transitionDelay = 20;
    // The preview plays the effect from the working settings. The test builds the player it
    // expects from the same settings, from black to the picture fitted to the shown size, and
    // compares frames at 1/4, 1/2 and 3/4 of the run.
    tab->SSViewBtn_Click();
    imaging::effects::Player* shown = tab->Image5->player();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(tab->Image5->playing());
    const SlideShowSettings settings = tab->editor().previewSettings(false, 0);
    const QImage fitted =
        tab->Image5->picture().scaled(tab->Image5->shownSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage black(fitted.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    imaging::effects::Player expected(
        imaging::effects::Prepared::make(effectParams(settings, QApplication::palette()), tab->Image5->shownSize()),
        black, fitted);
    ASSERT_EQ(shown->durationMs(), expected.durationMs());
    for (int ms : {shown->durationMs() / 4, shown->durationMs() / 2, shown->durationMs() * 3 / 4}) {
        expected.frameAt(ms);
        shown->frameAt(ms);
        EXPECT_EQ(testsupport::compareImages(expected.image(), shown->image(), 0, QString("preview-%1").arg(ms)), "")
            << ms;
    }

    // Suppressed (a show just ran): the page comes back plain until it is shown again.
    tab->setPreviewSuppressed(true);
    tab->Image5->stop();
    EXPECT_EQ(tab->Image5->shown(), fitted.convertToFormat(QImage::Format_RGB32));
    tab->clearPreviewSuppression();
    EXPECT_FALSE(tab->PreviewEffectsSuppressed);
    EXPECT_TRUE(tab->Image5->playing());
}

TEST_F(Tab, RunPlaysTheSavedShowNotTheList)
{
    // A runner without a media player, so no sound is played.
    TSLSRun1 runner(g, prompter, platform::MediaBackends{});
    tab->setRunner(&runner);
    tab->AddSlideFile(file("a.png"));
    answerFile(program.filePath("SlideShow/first.Sls"));
    click(tab->SlideSaveBtn);
    tab->AddSlideFile(file("b.png")); // not saved
    QStringList played;
    // Run does not return until the show ends, so the timer reads the loaded pictures and presses
    // Escape while the show runs.
    QTimer::singleShot(200, &runner, [&] {
        played = runner.runner().show().pictures;
        runner.KeyPressed(Qt::Key_Escape);
    });
    click(tab->SlideRunBtn);
    // Only a.png was saved, so the b.png added later is not in the show that runs.
    EXPECT_EQ(played, QStringList{file("a.png")});
    EXPECT_FALSE(g.SlideShowRunRequest);
    EXPECT_TRUE(tab->PreviewEffectsSuppressed);
}

} // namespace

TEST_F(Tab, ExportVideoWritesTheSavedShowAndCancelLeavesNothing)
{
    tab->videoOptions.size = QSize(160, 120);
    tab->videoOptions.fps = 10;
    // With no saved show there is nothing to export, so only a notice appears.
    click(tab->SlideVideoBtn);
    EXPECT_EQ(prompter.notices.last(), "Lumora|Please Save the Slide Show before making a Video of it");

    tab->AddSlideFile(file("a.png"));
    // Box index 0 is one second a picture, which keeps the first export short.
    tab->editor().setSecondsFromBox(0);
    answerFile(file("show.Sls"));
    click(tab->SlideSaveBtn);
    QSignalSpy done(tab.get(), &TTabSlideShow1::videoExported);
    // The suggested name is show.mp4, and the answer "show" gets ".mp4" added.
    answerFile(file("show")); // the extension is added
    click(tab->SlideVideoBtn);
    EXPECT_TRUE(prompter.fileDialogs.last().startsWith("save|Export Video|" + file("show.mp4")))
        << prompter.fileDialogs.last().toStdString();
    ASSERT_TRUE(tab->VideoProgress);
    EXPECT_FALSE(tab->SlideVideoBtn->isEnabled());
    ASSERT_TRUE(done.wait(120000));
    EXPECT_TRUE(done.first().at(0).toBool()) << done.first().at(1).toString().toStdString();
    // Bytes 4-7 of an MP4 file are the type of its first box, "ftyp".
    EXPECT_EQ(files.readFile("show.mp4").mid(4, 4), "ftyp");
    EXPECT_FALSE(tab->VideoProgress);
    EXPECT_TRUE(tab->SlideVideoBtn->isEnabled());

    // Thirty seconds a picture, cancelled at once: no video, no partial file, nothing to say.
    tab->editor().setSecondsFromBox(29);
    tab->videoOptions.fps = 30;
    answerFile(file("show.Sls"));
    click(tab->SlideSaveBtn);
    const int notices = int(prompter.notices.size());
    answerFile(file("long.mp4"));
    click(tab->SlideVideoBtn);
    ASSERT_TRUE(tab->VideoProgress);
    // The cancel button is the progress dialog's QPushButton child. A cancelled export reports
    // kCancelled and leaves neither the video nor its ".part" file, and adds no notice.
    QTest::mouseClick(tab->VideoProgress->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(done.wait(120000));
    EXPECT_FALSE(done.last().at(0).toBool());
    EXPECT_EQ(done.last().at(1).toString(), kCancelled) << done.size() << prompter.notices.join("\n").toStdString();
    EXPECT_FALSE(files.exists("long.mp4"));
    EXPECT_FALSE(files.exists(".long.mp4.part"));
    EXPECT_EQ(prompter.notices.size(), notices);
}
