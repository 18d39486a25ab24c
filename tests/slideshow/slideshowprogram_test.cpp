// The slide show tab in the whole window, wired as the program wires it: the real file list feeds
// it by auto mode, by drag and by the buttons, and the picture tab's edits are not lost.
#include "app/composition.h"
#include "shell/runningprogram.h"
#include "shell/ui/browserpane.h"
#include "slideshow/ui/effectdialogs.h"
#include "slideshow/ui/radiogroup.h"
#include "slideshow/ui/slidepreview.h"
#include "slideshow/ui/slsrun.h"
#include "slideshow/ui/tabslideshow.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using slideshow::TTabSlideShow1;

namespace {

// The whole main window composed as the program does it, with a.png, b.png, c.png, song.mp3 and
// notes.txt in the shown folder and the slide show tab selected.
struct Program : RunningProgram
{
    TTabSlideShow1* tab = nullptr;
    shell::ShellFileList* list = nullptr;

    Program()
        : RunningProgram({{}, 37, {}, [](RunningProgram& p) { app::compose(*p.w, p.g, p.prompter); }})
    {
        // The slide show tab is found among the window's tab forms, and the file list through the
        // browser pane.
        tab = qobject_cast<TTabSlideShow1*>(w->tabForm(shell::TabSlideShow));
        list = w->Pane->PTxShList1;
        for (const char* name : {"a.png", "b.png", "c.png"})
            picture(name, testsupport::photoLike(80, 60));
        // The MP3 holds plain text; the list goes by the file's name, not its contents.
        files.writeFile("song.mp3", "music");
        files.writeFile("notes.txt", "text");
        w->showFolder(files.path());
        // Loaded and sorted by name (the list sorts a moment after it has read the folder).
        const QStringList all{"a.png", "b.png", "c.png", "notes.txt", "song.mp3"};
        // The wait ends only once the list holds all five names in sorted order.
        EXPECT_TRUE(testsupport::waitUntil([this, all] { return list->entryNames() == all; }));
        w->selectTab(shell::TabSlideShow);
    }
    // Native separators, the same form the file list reports in selectedPath.
    QString path(const char* name) const { return QDir::toNativeSeparators(files.filePath(name)); }
    // Reduces paths to file names so the checks do not depend on the temporary folder.
    QStringList names(const QStringList& paths) const
    {
        QStringList out;
        for (const QString& p : paths)
            out << QFileInfo(p).fileName();
        return out;
    }
};

} // namespace

TEST(SlideShowProgram, AutoModeAddsTheFilesSelectedInTheFileList)
{
    Program p;
    ASSERT_TRUE(p.tab);
    // Turning auto mode on sets the program flag and lets the file list select several rows.
    QTest::mouseClick(p.tab->SlideAutoBtn, Qt::LeftButton);
    EXPECT_TRUE(p.g.SlideShowAutoAdd);
    EXPECT_EQ(p.list->view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Each selection adds that one file as it is made, so the pictures follow the order of
    // selecting (c before a), and the text file is ignored.
    ASSERT_TRUE(p.list->selectName("c.png"));
    ASSERT_TRUE(p.list->selectName("song.mp3"));
    ASSERT_TRUE(p.list->selectName("notes.txt")); // not a kind a show plays
    ASSERT_TRUE(p.list->selectName("a.png"));
    EXPECT_EQ(p.names(p.tab->editor().list.pictures()), QStringList({"c.png", "a.png"}));
    EXPECT_EQ(p.names(p.tab->editor().list.audio()), QStringList{"song.mp3"});
    // A filter button refills the list; nothing it selects on the way is added.
    QTest::mouseClick(p.w->Pane->FPictBtn, Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitUntil([&] { return p.list->entryNames().size() == 3; }));
    EXPECT_EQ(p.tab->editor().list.pictures().size(), 2);
    // A second click turns auto mode off and brings back single selection.
    QTest::mouseClick(p.tab->SlideAutoBtn, Qt::LeftButton);
    EXPECT_FALSE(p.g.SlideShowAutoAdd);
    EXPECT_EQ(p.list->view()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST(SlideShowProgram, ADragFromTheFileListAddsItsSelectionInListOrder)
{
    Program p;
    p.list->setMultiSelect(true);
    ASSERT_TRUE(p.list->selectName("c.png"));
    // Rows are selected through the selection model, not selectName, so auto mode adds nothing
    // until the drop.
    auto* selection = p.list->view()->selectionModel();
    for (const char* name : {"a.png", "song.mp3"})
        for (int row = 0; row < p.list->model()->rowCount(p.list->view()->rootIndex()); ++row) {
            const QModelIndex index = p.list->model()->index(row, 0, p.list->view()->rootIndex());
            if (index.data().toString() == name)
                selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    // A drop from the folder tree adds nothing.
    p.tab->dropFrom(p.w->Pane->PTxShTree1); // from elsewhere: nothing
    EXPECT_TRUE(p.tab->editor().list.empty());
    // A drop from the list adds its selected files in list order (a before c), whatever the order
    // they were selected in.
    p.tab->dropFrom(p.list->view());
    EXPECT_EQ(p.names(p.tab->editor().list.pictures()), QStringList({"a.png", "c.png"}));
    EXPECT_EQ(p.names(p.tab->editor().list.audio()), QStringList{"song.mp3"});
}

TEST(SlideShowProgram, AddStepsDownTheFolderAndAddAllTakesItWhole)
{
    Program p;
    ASSERT_TRUE(p.list->selectName("a.png"));
    // Add puts the selected file in the show and moves the file list's selection to the next file.
    QTest::mouseClick(p.tab->SSAddFileBtn, Qt::LeftButton);
    EXPECT_EQ(p.list->selectedPath(), p.path("b.png"));
    QTest::mouseClick(p.tab->SSAddFileBtn, Qt::LeftButton);
    EXPECT_EQ(p.names(p.tab->editor().list.pictures()), QStringList({"a.png", "b.png"}));
    // Delete All empties the show. Add All then adds every file of the folder the show can play,
    // leaving out notes.txt.
    QTest::mouseClick(p.tab->SSDelAllBtn, Qt::LeftButton);
    QTest::mouseClick(p.tab->SSAddAllBtn, Qt::LeftButton);
    EXPECT_EQ(p.names(p.tab->editor().list.pictures()), QStringList({"a.png", "b.png", "c.png"}));
    EXPECT_EQ(p.names(p.tab->editor().list.audio()), QStringList{"song.mp3"});
}

TEST(SlideShowProgram, LoadingAPreviewPictureAsksAboutThePictureTabsEdits)
{
    Program p;
    // a.png is opened in the picture tab and marked as modified, so loading a preview must ask
    // about saving it first.
    ASSERT_TRUE(p.w->OpenFile(p.path("a.png")));
    p.g.PictureModified = true;
    p.w->selectTab(shell::TabSlideShow);
    // The prompter's answers are queued in advance: no to saving the picture, then b.png chosen
    // with filter row 31.
    p.prompter.answers.push_back(false);
    p.prompter.fileAnswers.push_back(uikit::FileChoice{p.path("b.png"), 31});
    QTest::mouseClick(p.tab->SlideVwOpenBtn, Qt::LeftButton);
    ASSERT_EQ(p.prompter.questions.size(), 1);
    // Questions are recorded as title and text joined by '|'.
    EXPECT_EQ(p.prompter.questions.first(), "Lumora|Do You want to Save the Picture - " + p.path("a.png") + "?");
    EXPECT_EQ(p.tab->PreviewFile, p.path("b.png"));
    EXPECT_TRUE(p.tab->Image5->hasPicture());
    EXPECT_EQ(p.w->activeTab(), shell::TabSlideShow);
    // The filter row is remembered for the next time.
    p.prompter.fileAnswers.push_back(std::nullopt);
    QTest::mouseClick(p.tab->SlideVwOpenBtn, Qt::LeftButton);
    EXPECT_TRUE(p.prompter.fileDialogs.last().endsWith("|38|31")) << p.prompter.fileDialogs.last().toStdString();
}

// A show as a new user builds it: pictures by button, music by auto mode, effects chosen in the
// dialogs, saved, emptied, opened again. The screens along the way go to the test output folder
// (LUMORA_TEST_OUTPUT) as slideshow-*.png.
TEST(SlideShowProgram, AShowBuiltSavedAndOpenedAgain)
{
    Program p;
    // The SlideShow folder is made inside the program folder before the show is saved there.
    ASSERT_TRUE(p.program.makeDir("SlideShow"));
    p.w->resize(1280, 800);
    QString outDir = qEnvironmentVariable("LUMORA_TEST_OUTPUT");
    if (outDir.isEmpty())
        outDir = QDir::tempPath() + "/lumora-test-output";
    QDir().mkpath(outDir);
    // Waits so the window can repaint, then saves a grab of the widget under the output folder.
    auto shot = [&](QWidget* widget, const char* name, int waitMs = 150) {
        QTest::qWait(waitMs);
        EXPECT_TRUE(widget->grab().save(QDir(outDir).filePath(QString("slideshow-%1.png").arg(name))));
    };
    // Starting from a.png, each Add steps the selection down, so three clicks add a, b and c.
    ASSERT_TRUE(p.list->selectName("a.png"));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(p.tab->SSAddFileBtn, Qt::LeftButton);
    // Auto mode is on only while song.mp3 is selected, so only the MP3 is added that way.
    QTest::mouseClick(p.tab->SlideAutoBtn, Qt::LeftButton);
    ASSERT_TRUE(p.list->selectName("song.mp3"));
    QTest::mouseClick(p.tab->SlideAutoBtn, Qt::LeftButton);
    p.tab->selectPosition(2);
    p.tab->OpenImage5(p.path("b.png"));
    shot(p.w.get(), "tab");

    auto inDialog = [&](const char* name, const QString& effectClass) {
        // The next click opens a modal dialog, and the click does not return while it is open.
        // This timer therefore runs inside the dialog's event loop. Emitting activated by hand is
        // needed because setCurrentText does not emit it.
        QTimer::singleShot(100, [&, name, effectClass] {
            auto* dialog = qobject_cast<slideshow::EffectDialogBase*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            dialog->CMBCLASS->setCurrentText(effectClass);
            Q_EMIT dialog->CMBCLASS->activated(dialog->CMBCLASS->currentIndex());
            shot(dialog, name, 70); // the live preview mid-way
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
    };
    inDialog("paint", "Iris");
    QTest::mouseClick(p.tab->SlidePaintBtn, Qt::LeftButton);
    inDialog("transition", "Wipe");
    // For the transition dialog, a second timer also clicks style item 1, which the reopened show
    // later reports as transitionStyle 1.
    QTimer::singleShot(100, [] {
        if (auto* d = qobject_cast<slideshow::TSlideTransition1*>(QApplication::activeModalWidget()))
            QTest::mouseClick(d->RDSTYLE->item(1), Qt::LeftButton);
    });
    QTest::mouseClick(p.tab->SlideTranBtn, Qt::LeftButton);
    // The chosen classes, Iris and Wipe, are expected to give paint effect 5000 and transition
    // effect 2000.
    EXPECT_EQ(p.tab->editor().working.paintEffect, 5000);
    EXPECT_EQ(p.tab->editor().working.transitionEffect, 2000);

    const QString saved = p.program.filePath("SlideShow/Holiday.SLS");
    // Save takes its path from the queued answer. If no file appears, the notices shown along the
    // way are printed.
    p.prompter.fileAnswers.push_back(uikit::FileChoice{saved, 0});
    QTest::mouseClick(p.tab->SlideSaveBtn, Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(saved)) << p.prompter.notices.join("\n").toStdString();
    const QStringList pictures = p.tab->editor().list.pictures();
    EXPECT_EQ(p.names(pictures), QStringList({"a.png", "b.png", "c.png"}));

    // New empties the list. Open, given the same path, must bring back the pictures, the MP3 and
    // the saved effect values.
    QTest::mouseClick(p.tab->SlideNewBtn, Qt::LeftButton);
    EXPECT_TRUE(p.tab->editor().list.empty());
    p.prompter.fileAnswers.push_back(uikit::FileChoice{saved, 0});
    QTest::mouseClick(p.tab->SlideOpenBtn, Qt::LeftButton);
    EXPECT_EQ(p.tab->editor().list.pictures(), pictures);
    EXPECT_EQ(p.names(p.tab->editor().list.audio()), QStringList{"song.mp3"});
    EXPECT_EQ(p.tab->editor().saved.paintEffect, 5000);
    EXPECT_EQ(p.tab->editor().saved.transitionEffect, 2000);
    EXPECT_EQ(p.tab->editor().saved.transitionStyle, 1);
    shot(p.w.get(), "opened");

    // Run plays it in the program's runner window.
    auto* runner = p.w->findChild<slideshow::TSLSRun1*>("SLSRun1");
    ASSERT_TRUE(runner);
    QStringList played;
    // This timer fires while the show runs, records the pictures being played and presses Escape
    // to end the run. After that the run request flag must be cleared.
    QTimer::singleShot(300, runner, [&] {
        played = runner->runner().show().pictures;
        runner->KeyPressed(Qt::Key_Escape);
    });
    QTest::mouseClick(p.tab->SlideRunBtn, Qt::LeftButton);
    EXPECT_EQ(played, pictures);
    EXPECT_FALSE(p.g.SlideShowRunRequest);
}
