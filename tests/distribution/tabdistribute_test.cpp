// The distribution tab in the whole window, wired as the program wires it: files come from the
// real file list by button, drag and auto mode; OK runs the worker while the window stays usable.
#include "app/composition.h"
#include "distribution/ui/tabdistribute.h"
#include "shell/runningprogram.h"
#include "shell/ui/browserpane.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

using distribution::Operation;
using distribution::TTabDistribute1;

namespace {

struct Program : RunningProgram
{
    TTabDistribute1* tab = nullptr;
    shell::ShellFileList* list = nullptr;

    // Each name ending in .png or .jpg becomes an 80×60 photo-like picture, and every other name
    // becomes a file whose content is its own name. This gives the convert mode files it must
    // refuse, such as the default notes.txt and song.mp3.
    explicit Program(const QStringList& names = {"a.png", "b.png", "c.png", "notes.txt", "song.mp3"})
        : RunningProgram({{}, 37, {}, [](RunningProgram& p) { app::compose(*p.w, p.g, p.prompter); }})
    {
        // The tab is looked up through the composed window, so the test drives the same instance
        // that the program's wiring connected to the file list and prompter.
        tab = qobject_cast<TTabDistribute1*>(w->tabForm(shell::TabDistribute));
        list = w->Pane->PTxShList1;
        for (const QString& name : names) {
            if (name.endsWith(".png") || name.endsWith(".jpg"))
                picture(name, testsupport::photoLike(80, 60));
            else
                files.writeFile(name, name.toUtf8());
        }
        w->showFolder(files.path());
        // Loaded and sorted by name (the list sorts a moment after it has read the folder).
        QStringList sorted = names;
        sorted.sort();
        // Comparing against the sorted names waits out both the folder read and the delayed sort;
        // checking before both finish would see a partial or unsorted list.
        EXPECT_TRUE(testsupport::waitUntil([this, sorted] { return list->entryNames() == sorted; }));
        w->selectTab(shell::TabDistribute);
    }
    // Returns bare file names in the tab's own order, so tests can compare against short literals
    // rather than full paths.
    QStringList names() const
    {
        QStringList out;
        for (const QString& p : tab->entries())
            out << QFileInfo(p).fileName();
        return out;
    }
    // Column 1 of a row holds its planned outcome: the target path or a reason such as "Not run:
    // ".
    QString column(int row) const { return tab->TreeView3->topLevelItem(row)->text(1); }
};

// Screenshots go to LUMORA_TEST_OUTPUT when it is set, else to a fixed folder under the temp path;
// mkpath creates it either way so save() does not fail on a missing folder.
QString outputFolder()
{
    QString dir = qEnvironmentVariable("LUMORA_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath() + "/lumora-test-output";
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TEST(DistributeTab, AddDragAndAutoModeTakeFilesFromTheFileList)
{
    Program p;
    ASSERT_TRUE(p.tab);
    // Add takes the highlighted file and moves the highlight on.
    ASSERT_TRUE(p.list->selectName("a.png"));
    // With a.png highlighted, each click adds the highlighted file and moves the highlight down,
    // so three clicks give a, b, c in order.
    QTest::mouseClick(p.tab->DSAddBtn, Qt::LeftButton);
    QTest::mouseClick(p.tab->DSAddBtn, Qt::LeftButton);
    QTest::mouseClick(p.tab->DSAddBtn, Qt::LeftButton);
    EXPECT_EQ(p.names(), (QStringList{"a.png", "b.png", "c.png"}));
    // b.png is already listed, so this second add must leave the count at 3.
    p.tab->AddFileToDistribution(p.files.filePath("b.png")); // twice: one entry
    EXPECT_EQ(p.names().size(), 3);

    // A drag from the file list is taken, one from anywhere else is not.
    ASSERT_TRUE(p.list->selectName("notes.txt"));
    QLineEdit elsewhere;
    // Only a drag whose source is the file list's view is accepted; the line edit stands for any
    // other widget.
    p.tab->dropFrom(&elsewhere);
    EXPECT_EQ(p.names().size(), 3);
    p.tab->dropFrom(p.list->view());
    EXPECT_EQ(p.names().last(), "notes.txt");
    // Files dragged in from outside the program are refused by the list itself.
    QMimeData payload;
    payload.setUrls({QUrl::fromLocalFile(p.files.filePath("song.mp3"))});
    QWidget* target = p.tab->TreeView3->viewport();
    // A real drag from outside carries URLs, not a source widget. Both the enter and the drop must
    // be refused, and the count stays at 4 from the notes.txt drop above.
    QDragEnterEvent enter({5, 5}, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop({5, 5}, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(p.names().size(), 4);

    // Convert takes pictures only: a music file is ignored.
    QTest::mouseClick(p.tab->DSDelAllBtn, Qt::LeftButton);
    QTest::mouseClick(p.tab->DSConvBtn, Qt::LeftButton);
    EXPECT_TRUE(p.tab->CMBCNVTYPE->isVisible());
    ASSERT_TRUE(p.list->selectName("song.mp3"));
    p.tab->dropFrom(p.list->view());
    EXPECT_TRUE(p.names().isEmpty());
    // A type this build cannot write: the rows stay, greyed, the reason as their hint.
    p.tab->AddFileToDistribution(p.files.filePath("a.png"));
    p.tab->CMBCNVTYPE->setCurrentIndex(1); // CMP
    p.tab->DSText1->setText(p.files.path());
    // The greyed state and tooltip come from the plan, so they are read only after waitForPlan
    // returns.
    p.tab->waitForPlan();
    EXPECT_TRUE(p.tab->TreeView3->topLevelItem(0)->isDisabled());
    EXPECT_TRUE(p.tab->TreeView3->topLevelItem(0)->toolTip(1).contains("CMP"));
    // Destination and list are cleared so the auto-mode section starts empty in copy mode.
    p.tab->DSText1->clear();
    QTest::mouseClick(p.tab->DSDelAllBtn, Qt::LeftButton);

    // Auto mode with the bulb: each newly selected file is added.
    QTest::mouseClick(p.tab->DSCopyBtn, Qt::LeftButton);
    QTest::mouseClick(p.tab->DSAutoBtn, Qt::LeftButton);
    EXPECT_TRUE(p.g.DistributeAutoAdd);
    EXPECT_EQ(p.tab->DSAutoBtn->property("glyph").toString(), "BulbOn.Bmp");
    // Auto mode switches the file list to extended selection, and each newly selected name is
    // appended.
    EXPECT_EQ(p.list->view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    ASSERT_TRUE(p.list->selectName("c.png"));
    ASSERT_TRUE(p.list->selectName("song.mp3"));
    // The list was emptied at the end of the convert section, so only the two auto-added files
    // appear.
    EXPECT_EQ(p.names(), (QStringList{"c.png", "song.mp3"}));
    QTest::mouseClick(p.tab->DSAutoBtn, Qt::LeftButton);
    EXPECT_FALSE(p.g.DistributeAutoAdd);
    EXPECT_EQ(p.tab->DSAutoBtn->property("glyph").toString(), "BulbOff.Bmp");

    // The Delete key asks first.
    p.tab->TreeView3->setCurrentItem(p.tab->TreeView3->topLevelItem(0));
    // The first Delete is answered no and the second yes. Row 0 (c.png) survives the first press
    // and is removed by the second, leaving song.mp3.
    p.prompter.answers = {false, true};
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(p.tab->TreeView3, &del);
    EXPECT_EQ(p.names().size(), 2);
    QCoreApplication::sendEvent(p.tab->TreeView3, &del);
    EXPECT_EQ(p.names(), QStringList{"song.mp3"});
    ASSERT_EQ(p.prompter.questions.size(), 2);
    EXPECT_EQ(p.prompter.questions[0],
              "Lumora|Do You want to Delete the File from the Distribution List - " + p.files.filePath("c.png") + "?");
}

TEST(DistributeTab, OkChecksFirstAndIsDisabledWhileARunGoes)
{
    Program p;
    // The checks run in order: no files, then no location, then a location that does not exist.
    // Each click fails at the first unmet check and adds one notice.
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    EXPECT_EQ(p.prompter.notices.value(0), "Lumora|You must Select Files to Copy, Move, Rename, Convert or Zip");
    p.tab->AddFileToDistribution(p.files.filePath("a.png"));
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    EXPECT_EQ(p.prompter.notices.value(1), "Lumora|You must Enter a Location to Copy, Move, Rename or Zip Files");
    p.tab->DSText1->setText(p.files.filePath("nowhere"));
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    EXPECT_TRUE(p.prompter.notices.value(2).contains("Invalid Location"));
    // The failed check leaves the status label at "Copy Unsuccessful", the tab's starting mode
    // being copy.
    EXPECT_EQ(p.tab->DSLabel4->text(), "Copy Unsuccessful");

    // The folder picker is the prompter's.
    p.prompter.nextFolder = p.files.filePath("out");
    p.files.makeDir("out");
    // A double-click on the location field asks the prompter for a folder and writes the answer
    // into the field.
    p.tab->DSText1DblClick();
    EXPECT_EQ(p.tab->DSText1->text(), p.files.filePath("out"));

    // A big file keeps the worker busy long enough to look at the buttons.
    QFile big(p.files.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 256 << 20 bytes is 256 MiB, large enough that Cancel arrives before the copy ends.
    ASSERT_TRUE(big.resize(qint64(256) << 20));
    big.close();
    p.tab->AddFileToDistribution(big.fileName());
    p.tab->waitForPlan();
    // Row 0 is a.png, added at the start of this test; its planned target must already point into
    // out once the plan is ready.
    EXPECT_TRUE(p.column(0).contains("out")) << p.column(0).toStdString();
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    EXPECT_FALSE(p.tab->OKBtn1->isEnabled());
    EXPECT_TRUE(p.tab->CancelBtn->isEnabled());
    QTest::mouseClick(p.tab->CancelBtn, Qt::LeftButton);
    // The run may finish before the wait starts listening, so a tab that is no longer running also
    // passes.
    ASSERT_TRUE(testsupport::waitForSignal(p.tab, &TTabDistribute1::runFinished, 1, 60000) || !p.tab->running());
    EXPECT_TRUE(p.tab->OKBtn1->isEnabled());
    EXPECT_TRUE(p.tab->DSLabel4->text().startsWith("Copy Cancelled - ")) << p.tab->DSLabel4->text().toStdString();
    // A cancelled copy must leave no partial big.bin behind.
    EXPECT_FALSE(QFileInfo::exists(p.files.filePath("out/big.bin")));
}

TEST(DistributeTab, AMoveTakesOnlyTheMovedFilesOffTheList)
{
    Program p;
    // writeFile creates out with a b.png already in it, so the move of b.png is planned as not run
    // and the other two go ahead.
    p.files.writeFile("out/b.png", "taken");
    for (const char* name : {"a.png", "b.png", "c.png"})
        p.tab->AddFileToDistribution(p.files.filePath(name));
    QTest::mouseClick(p.tab->DSMoveBtn, Qt::LeftButton);
    p.tab->DSText1->setText(p.files.filePath("out"));
    p.tab->waitForPlan();
    EXPECT_TRUE(p.column(1).startsWith("Not run: ")) << p.column(1).toStdString();
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !p.tab->running(); }, 30000));
    EXPECT_EQ(p.tab->DSLabel4->text(), "Moved 2 of 3 Files - 1 not Moved (see list)");
    // Only moved files leave the list; the b.png that stayed behind is kept for the user to deal
    // with.
    EXPECT_EQ(p.names(), QStringList{"b.png"});
}

TEST(DistributeTab, ClosingTheTabMidRunCancelsAndWaits)
{
    Program p;
    QFile big(p.files.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 512 MiB keeps the worker busy when the tab is deleted.
    ASSERT_TRUE(big.resize(qint64(512) << 20));
    big.close();
    p.files.makeDir("out");
    p.tab->AddFileToDistribution(big.fileName());
    p.tab->DSText1->setText(p.files.filePath("out"));
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    ASSERT_TRUE(p.tab->running());
    // Deleting the tab mid-run must cancel the worker and wait for it. The empty out folder shows
    // that no partial copy survived the teardown.
    delete p.tab; // as the window does when the tab or the program is closed
    EXPECT_TRUE(QDir(p.files.filePath("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// As a new user does it: twelve pictures renamed by date with the preview showing, forty converted
// to PNG with progress, a zip, a big copy cancelled. The screens go to the test output folder as
// distribute-*.png.
TEST(DistributeTab, ANewUsersRun)
{
    QStringList names;
    // Twelve JPEG names, IMG_4810 to IMG_4821.
    for (int i = 0; i < 12; ++i)
        names << QString("IMG_%1.jpg").arg(4810 + i);
    Program p(names);
    p.w->resize(1280, 800);
    const QString out = outputFolder();
    auto shot = [&](const char* name) {
        QTest::qWait(150);
        EXPECT_TRUE(p.w->grab().save(QDir(out).filePath(QString("distribute-%1.png").arg(name))));
    };
    // exiv2 stamps the shot day as 10 + i/6: day 10 for the first six pictures and day 11 for the
    // last six. Its exit code is not checked.
    for (int i = 0; i < 12; ++i)
        QProcess::execute("exiv2",
                          {"-M", QString("set Exif.Photo.DateTimeOriginal 2024:07:%1 10:00:00").arg(10 + i / 6),
                           p.files.filePath(names[i])});
    ASSERT_TRUE(p.list->selectName(names[0]));
    for (int i = 0; i < 12; ++i)
        QTest::mouseClick(p.tab->DSAddBtn, Qt::LeftButton);
    QTest::mouseClick(p.tab->DSRenameBtn, Qt::LeftButton);
    p.tab->DSText1->setText(p.files.filePath("Trip {date}*"));
    p.tab->waitForPlan();
    // In "{date}*", {date} becomes the picture's date and * a two-digit counter. Row 0 (i=0) gets
    // day 10 and counter 01; row 11 gets day 11 and counter 12.
    EXPECT_TRUE(p.column(0).endsWith("Trip 2024-07-1001.jpg")) << p.column(0).toStdString();
    EXPECT_TRUE(p.column(11).endsWith("Trip 2024-07-1112.jpg")) << p.column(11).toStdString();
    shot("rename-preview");
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !p.tab->running(); }, 30000));
    EXPECT_EQ(p.tab->DSLabel4->text(), "Successfully  Renamed 12 Files");
    EXPECT_TRUE(QFileInfo::exists(p.files.filePath("Trip 2024-07-1112.jpg")));
    shot("renamed");

    // Forty pictures to PNG.
    p.files.makeDir("forty");
    p.files.makeDir("png");
    // Forty 1200×900 pictures, each from its own seed (i+1), named beach00 to beach39 with
    // two-digit zero padding so they sort in order.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(testsupport::photoLike(1200, 900, QImage::Format_RGB32, i + 1)
                        .save(p.files.filePath(QString("forty/beach%1.jpg").arg(i, 2, 10, QChar('0')))));
    QTest::mouseClick(p.tab->DSDelAllBtn, Qt::LeftButton);
    QTest::mouseClick(p.tab->DSConvBtn, Qt::LeftButton);
    for (int i = 0; i < 40; ++i)
        p.tab->AddFileToDistribution(p.files.filePath(QString("forty/beach%1.jpg").arg(i, 2, 10, QChar('0'))));
    p.tab->CMBCNVTYPE->setCurrentIndex(17);
    p.tab->DSText1->setText(p.files.filePath("png"));
    p.tab->waitForPlan();
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    // The screenshot waits for visible progress, or for the end if the run was too quick to show
    // any.
    ASSERT_TRUE(testsupport::waitUntil([&] { return p.tab->DSProgress->value() > 0 || !p.tab->running(); }, 30000));
    shot("convert-progress");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !p.tab->running(); }, 120000));
    EXPECT_EQ(p.tab->DSLabel4->text(), "Successfully Converted 40 Files");
    shot("converted");

    // A zip of them, named after the first.
    QTest::mouseClick(p.tab->DSZipBtn, Qt::LeftButton);
    p.tab->DSText1->setText(p.files.filePath("png"));
    p.tab->waitForPlan();
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !p.tab->running(); }, 60000));
    // The zip takes its name from the first listed file, beach00, and goes into the chosen folder
    // with an upper-case .ZIP.
    EXPECT_EQ(p.tab->DSLabel4->text(), "Zip File Created - " + p.files.filePath("png/beach00.ZIP"));
    shot("zipped");

    // A big copy, cancelled part-way: nothing of it is left.
    QFile big(p.files.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 2 << 30 bytes is 2 GiB, so progress shows well before the end and Cancel lands part-way.
    ASSERT_TRUE(big.resize(qint64(2) << 30));
    big.close();
    p.files.makeDir("copies");
    QTest::mouseClick(p.tab->DSDelAllBtn, Qt::LeftButton);
    QTest::mouseClick(p.tab->DSCopyBtn, Qt::LeftButton);
    p.tab->AddFileToDistribution(big.fileName());
    p.tab->DSText1->setText(p.files.filePath("copies"));
    p.tab->waitForPlan();
    QTest::mouseClick(p.tab->OKBtn1, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return p.tab->DSProgress->value() > 0 || !p.tab->running(); }, 30000));
    shot("copy-progress");
    QTest::mouseClick(p.tab->CancelBtn, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !p.tab->running(); }, 60000));
    // "0 of 1" shows the single file was not counted as copied, and the check below shows no
    // partial copy remains.
    EXPECT_EQ(p.tab->DSLabel4->text(), "Copy Cancelled - 0 of 1 Files Copied");
    EXPECT_TRUE(QDir(p.files.filePath("copies")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    shot("copy-cancelled");
}
