// The File menu's operations and finding files, driven through the real main window
// offscreen on real folders, files and zip archives.
#include "platform/libzip/libziparchive.h"
#include "runningprogram.h"
#include "scriptedprompter.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/fileoperations.h"
#include "shell/ui/findfile.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/properties.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace shell;
using testsupport::TempProgramFolder;

namespace {

// A started main window, its file list showing `startFolder`.
struct Window : RunningProgram
{
    // Found by object name and given a libzip archive in the constructor, so zip operations use
    // the real library.
    FileOperations* ops = nullptr;

    // The 37 passed here shows up at the end of the copy test's open-dialog record as "|37|0".
    explicit Window(const QString& startFolder)
        : RunningProgram({startFolder, 37, {}, {}})
    {
        ops = w->findChild<FileOperations*>("FileOperations1");
        ops->setArchive(std::make_shared<platform::LibzipArchive>());
    }
    QAction* toolbarAction(const char* name) const { return w->AdvToolBar1->findChild<QAction*>(name); }
    // Gives cleaned forward-slash paths, so results compare directly with clean() and
    // FindTree::at().
    QString folder() const { return QDir::cleanPath(QDir::fromNativeSeparators(w->currentFolder())); }
};

QString clean(const QString& path)
{
    return QDir::cleanPath(path);
}

// Runs `check` on the dialog as soon as it is up, then closes it whatever happened.
void whenShown(QDialog* dialog, std::function<void()> check)
{
    // A zero-delay timer fires once the modal dialog's event loop is running. With the dialog as
    // context, the call is dropped if the dialog is destroyed.
    QTimer::singleShot(0, dialog, [dialog, check] {
        check();
        // A check may have closed the dialog already through OK or Cancel, so reject runs only if
        // it is still open.
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

TEST(FileOperationsUi, MenuItemsAndFindButtonsAreLive)
{
    TempProgramFolder files;
    Window win(files.path());
    ASSERT_NE(win.ops, nullptr);
    for (const char* name : {"mnuCreateNewFolder", "mnuCopyFile", "mnuRenameFile", "mnuDeleteFile", "mnuConvertFile",
                             "mnuFileProperties", "mnuFind", "mnuFindNext"}) {
        ASSERT_NE(win.w->action(name), nullptr) << name;
        EXPECT_TRUE(win.w->action(name)->isEnabled()) << name;
        // The tooltip must not contain "Comes with" for any of these actions.
        EXPECT_FALSE(win.w->action(name)->toolTip().contains("Comes with")) << name;
    }
    EXPECT_TRUE(win.toolbarAction("TFindBtn")->isEnabled());
    EXPECT_EQ(win.toolbarAction("TFindBtn")->toolTip(), "Find Files");
    EXPECT_TRUE(win.toolbarAction("TFindNextBtn")->isEnabled());
    EXPECT_FALSE(win.toolbarAction("TFindBtn")->icon().isNull());
}

TEST(FileOperationsUi, OpeningAZipUnpacksItBesideItselfAndReportsDamage)
{
    TempProgramFolder files;
    files.writeFile("src/beach.jpg", "beach");
    ASSERT_TRUE(
        platform::LibzipArchive().create(files.filePath("holiday.2009.zip"), {files.filePath("src/beach.jpg")}).ok);
    files.writeFile("broken.zip", "PK\x03\x04 cut short");
    Window win(files.path());

    win.g.CurrentFile = files.filePath("holiday.2009.zip");
    // One Yes is queued for any question the open may ask.
    win.prompter.answers = {true};
    win.w->OpenFile(files.filePath("holiday.2009.zip"));
    EXPECT_EQ(files.readFile("holiday/beach.jpg"), "beach");
    EXPECT_TRUE(win.prompter.warnings.isEmpty());

    win.g.CurrentFile = files.filePath("broken.zip");
    win.prompter.answers = {true};
    win.w->OpenFile(files.filePath("broken.zip"));
    // The damaged archive gives exactly one warning naming it and leaves no "broken" folder.
    ASSERT_EQ(win.prompter.warnings.size(), 1);
    EXPECT_TRUE(win.prompter.warnings[0].contains("broken.zip"));
    EXPECT_FALSE(files.exists("broken"));
}

TEST(FileOperationsUi, CopyReplacesRenameRefusesAnExistingTarget)
{
    TempProgramFolder files;
    files.writeFile("a.txt", "source");
    files.writeFile("b.txt", "old");
    files.writeFile("c.txt", "other");
    Window win(files.path());

    // The first answer picks the source in the open dialog and the second the target in the save
    // dialog. Copy overwrites the existing b.txt.
    win.prompter.fileAnswers = {uikit::FileChoice{files.filePath("a.txt"), 0},
                                uikit::FileChoice{files.filePath("b.txt"), 0}};
    win.w->action("mnuCopyFile")->trigger();
    EXPECT_EQ(files.readFile("b.txt"), "source");
    ASSERT_EQ(win.prompter.fileDialogs.size(), 2);
    EXPECT_TRUE(win.prompter.fileDialogs[0].endsWith("|37|0")) << win.prompter.fileDialogs[0].toStdString();
    // The save dialog starts at the source path, with a filter built from its extension, "TXT
    // Files (*.txt *.TXT)".
    EXPECT_TRUE(win.prompter.fileDialogs[1].startsWith("save|Save File As . . .|" + files.filePath("a.txt") +
                                                       "|TXT Files (*.txt *.TXT)"));

    // A target typed without an extension takes the source's.
    win.prompter.fileAnswers = {uikit::FileChoice{files.filePath("a.txt"), 0},
                                uikit::FileChoice{files.filePath("d"), 0}};
    win.w->action("mnuCopyFile")->trigger();
    // A target typed as "d" takes the source's ".txt".
    EXPECT_EQ(files.readFile("d.txt"), "source");

    win.prompter.fileAnswers = {uikit::FileChoice{files.filePath("a.txt"), 0},
                                uikit::FileChoice{files.filePath("c.txt"), 0}};
    // Renaming onto the existing c.txt leaves both files unchanged and gives one error notice.
    win.w->action("mnuRenameFile")->trigger();
    EXPECT_EQ(files.readFile("a.txt"), "source");
    EXPECT_EQ(files.readFile("c.txt"), "other");
    ASSERT_EQ(win.prompter.notices.size(), 1);
    EXPECT_TRUE(win.prompter.notices[0].startsWith("Lumora|Error Renaming File - File not Renamed."));

    win.g.CurrentFile = files.filePath("a.txt");
    win.prompter.fileAnswers = {uikit::FileChoice{files.filePath("a.txt"), 0},
                                uikit::FileChoice{files.filePath("e.txt"), 0}};
    win.w->action("mnuRenameFile")->trigger();
    EXPECT_FALSE(files.exists("a.txt"));
    EXPECT_EQ(files.readFile("e.txt"), "source");
    // Renaming the current file also moves g.CurrentFile to the new name.
    EXPECT_EQ(win.g.CurrentFile, files.filePath("e.txt"));

    // Cancelling either dialog does nothing.
    win.prompter.fileAnswers = {uikit::FileChoice{files.filePath("e.txt"), 0}, std::nullopt};
    win.w->action("mnuCopyFile")->trigger();
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), (QStringList{"b.txt", "c.txt", "d.txt", "e.txt"}));
}

TEST(FileOperationsUi, DeleteAsksThenUsesTheTrashOrAsksBeforeDeletingForGood)
{
    TempProgramFolder files;
    files.writeFile("keep.txt", "k");
    files.writeFile("trash.txt", "t");
    files.writeFile("gone.txt", "g");
    Window win(files.path());
    ShellFileList* list = win.w->Pane->PTxShList1;
    // The list fills asynchronously, so this waits for all three files before selecting.
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->entryNames().size() == 3; }));

    ASSERT_TRUE(list->selectName("keep.txt"));
    // A No keeps the file. The question quotes the path in native separators.
    win.prompter.answers = {false};
    win.w->action("mnuDeleteFile")->trigger();
    EXPECT_TRUE(files.exists("keep.txt"));
    EXPECT_EQ(win.prompter.questions.last(),
              "Lumora|Do You want to Delete the File - " + QDir::toNativeSeparators(files.filePath("keep.txt")) + "?");

    ASSERT_TRUE(list->selectName("trash.txt"));
    win.prompter.answers = {true};
    win.w->action("mnuDeleteFile")->trigger();
    EXPECT_FALSE(files.exists("trash.txt"));
    // The file lands in Trash/files under XDG_DATA_HOME.
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/trash.txt"));

    // No usable trash folder: nothing is moved anywhere else.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    files.writeFile("not-a-folder", "x");
    // XDG_DATA_HOME points to a plain file, so no trash folder can exist there. The variable is
    // restored before the expectations run.
    qputenv("XDG_DATA_HOME", QFile::encodeName(files.filePath("not-a-folder")));
    const bool trashed = FileOperations::moveToDesktopTrash(files.filePath("gone.txt"));
    qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_FALSE(trashed);
    EXPECT_TRUE(files.exists("gone.txt"));

    // Where the file system has no trash, the file goes only after a second Yes.
    win.ops->moveToTrash = [](const QString&) { return false; };
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->selectName("gone.txt"); }));
    win.prompter.questions.clear();
    // Yes then No keeps the file, and Yes then Yes deletes it. These are four questions in all,
    // the fourth about deleting permanently.
    win.prompter.answers = {true, false};
    win.w->action("mnuDeleteFile")->trigger();
    EXPECT_TRUE(files.exists("gone.txt"));
    win.prompter.answers = {true, true};
    win.w->action("mnuDeleteFile")->trigger();
    EXPECT_FALSE(files.exists("gone.txt"));
    ASSERT_EQ(win.prompter.questions.size(), 4) << win.prompter.questions.join("\n").toStdString();
    EXPECT_TRUE(win.prompter.questions[3].contains("Delete it Permanently?"));
    EXPECT_TRUE(files.exists("keep.txt"));
}

TEST(FileOperationsUi, NewFolderIsMadeInTheCurrentFolderAndItsNameEdited)
{
    TempProgramFolder files;
    files.makeDir("New Folder");
    Window win(files.path());
    win.w->action("mnuCreateNewFolder")->trigger();
    // "New Folder" exists, so the new folder is "New Folder (2)".
    EXPECT_TRUE(QFileInfo(files.filePath("New Folder (2)")).isDir());
    QTreeView* tree = win.w->Pane->PTxShTree1;
    QLineEdit* editor = nullptr;
    // The rename editor appears later inside the tree's viewport, so this polls for a visible line
    // edit.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        return editor != nullptr;
    }));
    EXPECT_EQ(editor->text(), "New Folder (2)");
    EXPECT_EQ(win.folder(), clean(files.path())); // the file list stays where it was
}

TEST(FileOperationsUi, ConvertTakesPicturesOnly)
{
    TempProgramFolder files;
    files.writeFile("notes.txt", "text");
    ASSERT_TRUE(testsupport::photoLike(16, 12).save(files.filePath("shot.png")));
    Window win(files.path());
    // Recorder calls from startup are cleared so that only the conversion's calls are counted.
    win.w->recorder().calls.clear();

    win.g.CurrentFile = files.filePath("notes.txt");
    win.w->action("mnuConvertFile")->trigger();
    // A non-picture gets one notice and no picture calls, and no file dialog opens.
    EXPECT_EQ(win.prompter.notices, QStringList{"Lumora|Can Only Convert Image or Picture Files."});
    EXPECT_TRUE(win.w->recorder().calls.isEmpty());
    EXPECT_TRUE(win.prompter.fileDialogs.isEmpty());

    win.g.CurrentFile = files.filePath("shot.png");
    win.prompter.nextFile = uikit::FileChoice{files.filePath("shot.png"), 0};
    win.w->action("mnuConvertFile")->trigger();
    // A picture is opened and then saved through savePictureAs. The notice count stays at 1, from
    // the earlier text-file attempt.
    EXPECT_EQ(win.w->recorder().calls, (QStringList{"OpenPicture " + files.filePath("shot.png"), "savePictureAs"}));
    EXPECT_EQ(win.prompter.notices.size(), 1);
}

TEST(FileOperationsUi, PropertiesShowPictureValuesOrTheDiskSize)
{
    TempProgramFolder files;
    ASSERT_TRUE(testsupport::photoLike(40, 25).save(files.filePath("shot.png")));
    files.writeFile("notes.txt", "0123456789");
    Window win(files.path());
    TProperties1* dialog = win.ops->Properties1;
    struct Case
    {
        const char* file;
        QString sizeCaption;
        QString size;
        bool picture;
    } const cases[] = {
        {"shot.png", "Minimum Image Bitmap Size:", "", true},
        {"notes.txt", "File Disk Size:", "10", false},
        {"shot.png", "Minimum Image Bitmap Size:", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        win.g.CurrentFile = files.filePath(c.file);
        bool checked = false;
        whenShown(dialog, [&] {
            checked = true;
            EXPECT_EQ(dialog->Label19->text(), QDir::toNativeSeparators(files.filePath(c.file)));
            EXPECT_EQ(dialog->Captions[5]->text(), c.sizeCaption);
            // A picture's bitmap size: rows of 40 pixels padded to 32 bits, 25 of them.
            const int bits = dialog->Values[0]->text().toInt();
            // For 40 by 25 pixels at 32 bits, a row takes 160 bytes, or 4000 in all; at 24 bits a
            // row takes 120 bytes, or 3000 in all.
            EXPECT_EQ(dialog->Values[5]->text(), c.picture ? QString::number((40 * bits + 31) / 32 * 4 * 25) : c.size);
            EXPECT_EQ(dialog->Values[3]->isVisible(), c.picture);
            if (c.picture) {
                EXPECT_EQ(dialog->Values[3]->text(), "25");
                EXPECT_EQ(dialog->Values[4]->text(), "40");
            }
            // OK closes the dialog inside the check, so whenShown's reject is skipped.
            dialog->OKBtn1->click();
        });
        win.w->action("mnuFileProperties")->trigger();
        // checked proves the dialog really showed; otherwise the expectations above never ran.
        EXPECT_TRUE(checked);
    }
}

namespace {

// root: top.jpg; a/x.txt; a/b/p.JPG; a/b/c/q.jpg; B/d/r.Jpg; t/pic.tga; t/u/pic.png; t/e/pic.eps
struct FindTree
{
    TempProgramFolder dir;
    FindTree()
    {
        // The "t" folder holds a TGA, with a PNG and an EPS in two subfolders, for the options
        // that map to rows out of order.
        for (const char* f :
             {"top.jpg", "a/x.txt", "a/b/p.JPG", "a/b/c/q.jpg", "B/d/r.Jpg", "t/u/pic.png", "t/e/pic.eps", "t/pic.tga"})
            dir.writeFile(f, "x");
    }
    // at() uses clean(), the same form Window::folder() returns.
    QString at(const char* relative) const { return clean(dir.filePath(relative)); }
};

// Shows the find dialog from the toolbar, checks `option` (typing `typed` for a name) and confirms.
bool findThroughDialog(Window& win, int option, const QString& typed = {})
{
    TFindFile1* dialog = win.ops->FindFile1;
    // The spy is created before the trigger, so a fast searchFinished is not missed.
    QSignalSpy finished(win.ops, &FileOperations::searchFinished);
    whenShown(dialog, [&] {
        dialog->RDFIND[size_t(option)]->setChecked(true);
        if (!typed.isEmpty())
            dialog->Text1->setText(typed);
        dialog->OKBtn1->click();
    });
    win.toolbarAction("TFindBtn")->trigger();
    // Returns false if searchFinished does not arrive exactly once before waitUntil gives up.
    return testsupport::waitUntil([&] { return finished.count() == 1; });
}

bool findNext(Window& win, bool* found = nullptr)
{
    QSignalSpy finished(win.ops, &FileOperations::searchFinished);
    win.toolbarAction("TFindNextBtn")->trigger();
    if (!testsupport::waitUntil([&] { return finished.count() == 1; }))
        return false;
    if (found)
        *found = finished[0][0].toBool();
    return true;
}

} // namespace

TEST(FindFiles, FindShowsTheFirstFolderAndFindNextTheFollowingOnesThenStays)
{
    FindTree tree;
    Window win(tree.dir.path());
    win.ops->FindFile1->setStartFolder(tree.dir.path());
    // Option 0 searches "*.JPG;*.CMP" with filter row 0, and the root holds top.jpg, so the search
    // stays in the root.
    ASSERT_TRUE(findThroughDialog(win, 0));
    EXPECT_EQ(win.folder(), tree.at("."));
    EXPECT_EQ(win.w->Pane->CMBFILTER->currentIndex(), 0);
    EXPECT_EQ(win.w->settings().FilterIndex, 0);
    // The title joins SearchCaption and the native path with "  -  ".
    EXPECT_EQ(win.w->windowTitle(), win.w->SearchCaption + "  -  " + QDir::toNativeSeparators(tree.at(".")));
    EXPECT_FALSE(win.g.FindInProgress);

    QStringList visited;
    bool found = true;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(findNext(win, &found));
        EXPECT_TRUE(found);
        visited << win.folder();
    }
    // Three Find Next presses visit the remaining folders in walk order.
    EXPECT_EQ(visited, (QStringList{tree.at("a/b"), tree.at("a/b/c"), tree.at("B/d")}));
    ASSERT_TRUE(findNext(win, &found));
    // After the last folder, Find Next reports false and the list stays in B/d, with the button
    // still enabled.
    EXPECT_FALSE(found);
    EXPECT_EQ(win.folder(), tree.at("B/d"));
    ASSERT_TRUE(findNext(win, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(win.folder(), tree.at("B/d"));
    EXPECT_TRUE(win.toolbarAction("TFindNextBtn")->isEnabled());
}

TEST(FindFiles, OptionsSearchWhatTheyNameWithTheMatchingFilterRow)
{
    FindTree tree;
    Window win(tree.dir.path());
    win.ops->FindFile1->setStartFolder(tree.dir.path());
    const struct Case
    {
        int option;
        const char* folder;
        int row;
    } cases[] = {{15, "t", 16}, {16, "t/e", 17}, {17, "t/u", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        ASSERT_TRUE(findThroughDialog(win, c.option));
        EXPECT_EQ(win.folder(), tree.at(c.folder));
        EXPECT_EQ(win.w->Pane->CMBFILTER->currentIndex(), c.row);
    }
}

TEST(FindFiles, ATypedNameFiltersTheListByItself)
{
    FindTree tree;
    Window win(tree.dir.path());
    win.ops->FindFile1->setStartFolder(tree.dir.path());
    ASSERT_TRUE(findThroughDialog(win, 34, "Q.JPG"));
    EXPECT_EQ(win.folder(), tree.at("a/b/c"));
    // The typed name becomes the list's own filter, with FilterIndex -1 for no row, and the match
    // is selected.
    EXPECT_EQ(win.w->Pane->PTxShList1->filter(), "Q.JPG");
    EXPECT_EQ(win.w->settings().FilterIndex, -1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return win.w->Pane->PTxShList1->selectedPath().endsWith("q.jpg"); }));
}

TEST(FindFiles, TheMatchIsScrolledIntoViewInABigFolder)
{
    // Folders come first in the list, so in a folder of many the match sits far below.
    TempProgramFolder dir;
    // Makes 150 folders named folder000 to folder149, padded to three digits. They list before
    // match.jpg and push it below the visible area.
    for (int i = 0; i < 150; ++i)
        dir.makeDir(QString("big/folder%1").arg(i, 3, 10, QChar('0')));
    dir.writeFile("big/match.jpg", "x");
    Window win(dir.path());
    win.ops->FindFile1->setStartFolder(dir.filePath("big"));
    ASSERT_TRUE(findThroughDialog(win, 34, "match.jpg"));
    ShellFileList* list = win.w->Pane->PTxShList1;
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->selectedPath().endsWith("match.jpg"); }));
    QAbstractItemView* view = list->view();
    // Waits until the centre of the selected row lies inside the viewport.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const QRect row = view->visualRect(view->selectionModel()->currentIndex());
        return view->viewport()->rect().contains(row.center());
    }));
}

TEST(FindFiles, CancelStartsNothingAndAStopEndsTheSearch)
{
    FindTree tree;
    Window win(tree.dir.path());
    TFindFile1* dialog = win.ops->FindFile1;
    dialog->setStartFolder(tree.dir.path());
    QSignalSpy finished(win.ops, &FileOperations::searchFinished);
    // Cancel in the dialog starts no search and sets no cancel request.
    whenShown(dialog, [&] { dialog->CancelBtn->click(); });
    win.w->action("mnuFind")->trigger();
    EXPECT_FALSE(win.ops->searching());
    EXPECT_FALSE(win.g.CancelRequested);

    // A press of the find button while it searches is a stop request: the search ends, the
    // buttons come back.
    win.ops->FindFile("*.jpg");
    EXPECT_TRUE(win.g.FindInProgress);
    EXPECT_EQ(win.toolbarAction("TFindBtn")->toolTip(), "Stop Searching");
    EXPECT_FALSE(win.toolbarAction("TFindNextBtn")->isEnabled());
    bool dialogShown = false;
    // Records whether the dialog shows, because a press during a search must only stop it.
    QTimer::singleShot(0, dialog, [&] {
        dialogShown = dialog->isVisible();
        dialog->reject();
    });
    win.toolbarAction("TFindBtn")->trigger();
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(win.g.FindInProgress);
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }));
    // The stopped search reports false and leaves the list in the root.
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_FALSE(win.ops->searching());
    EXPECT_EQ(win.folder(), tree.at("."));
    EXPECT_EQ(win.toolbarAction("TFindBtn")->toolTip(), "Find Files");
    EXPECT_TRUE(win.toolbarAction("TFindNextBtn")->isEnabled());

    // Esc in the file list stops a search too.
    win.ops->FindFile("*.jpg");
    // Esc in the list view stops the second search the same way.
    QTest::keyClick(win.w->Pane->PTxShList1->view(), Qt::Key_Escape);
    EXPECT_FALSE(win.g.FindInProgress);
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 2; }));
    EXPECT_FALSE(finished[1][0].toBool());
    EXPECT_EQ(win.folder(), tree.at("."));
}

TEST(FindFiles, StartFromTheTopUsesTheRootOfTheFileSystem)
{
    FindTree tree;
    Window win(tree.dir.path());
    TFindFile1* dialog = win.ops->FindFile1;
    dialog->setStartFolder(tree.dir.path());
    dialog->CHKBEGINFOLDER->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called directly.
    dialog->CHKBEGINFOLDERClick();
    const QString top = QDir::fromNativeSeparators(dialog->startFolder());
    // The start folder becomes the root of the volume holding the tree, as QStorageInfo reports
    // it.
    EXPECT_EQ(top, QStorageInfo(tree.dir.path()).rootPath());
    EXPECT_TRUE(clean(tree.dir.path()).startsWith(top));
    // takeStartChanged reports that the start folder was changed.
    EXPECT_TRUE(dialog->takeStartChanged());
}
