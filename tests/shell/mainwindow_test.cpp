/*
 * Drives the shell's main window through gtest. Each test builds its own Window, a started program
 * given a start folder, a filter row and quick-folder list bytes. It acts through public slots or
 * simulated input, then checks several things: the calls logged by the window's recorder, the
 * shared globals in g, the prompter's questions, notices and dialogs, and files written to the
 * temporary folders. The file list loads asynchronously, so tests either wait through listed until
 * the names settle or poll with waitUntil for the exact list they want.
 */
#include "core/settingsfiles.h"
#include "runningprogram.h"
#include "scriptedprompter.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/setconf.h"
#include "shell/ui/setfolder.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace shell;
using testsupport::TempProgramFolder;

namespace {

// A started main window whose options point at `folder`.
struct Window : RunningProgram
{
    // Forwards the three options plus an empty fourth to RunningProgram. The defaults give no
    // start folder, filter row 37 and an empty quick-folder list.
    explicit Window(const QString& startFolder = QString(), int filterRow = 37, const QByteArray& folderList = {})
        : RunningProgram({startFolder, filterRow, folderList, {}})
    {}
    // Returns the recorder's list as it stands. Calling clearCalls just before an action means
    // only that action's calls are compared.
    QStringList calls() const { return w->recorder().calls; }
    void clearCalls() { w->recorder().calls.clear(); }
};

// Waits until the file list shows `folder` with its entries loaded.
QStringList listed(ShellFileList* list)
{
    // Waits first for any entry at all. A folder with nothing visible in it would fail here, so
    // listed only suits folders that list at least one name.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !list->entryNames().isEmpty(); }));
    // The model fills in batches; wait until two looks a moment apart agree.
    QStringList names = list->entryNames();
    // Each poll sleeps 30 ms, then compares the fresh names with the previous poll's names and
    // keeps the fresh ones. It succeeds once two polls in a row agree, so the list returned is the
    // latest snapshot.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        QTest::qWait(30);
        const QStringList now = list->entryNames();
        const bool settled = now == names;
        names = now;
        return settled;
    }));
    return names;
}

} // namespace

TEST(OpenFile, RoutesEveryKindToItsTab)
{
    TempProgramFolder files;
    // Every file holds the four bytes "data", which is the size checked after the loop.
    // archive.zip is written but has no case of its own.
    for (const char* name : {"beach.JPG", "lower.jpg", "song.wma", "ding.WAV", "tape.dat", "tune.mp3", "page.htm",
                             "notes.txt", "noext", "archive.zip"})
        files.writeFile(name, "data");
    Window win;
    struct Case
    {
        const char* name;
        bool showSource;
        // A -1 tab means the file is not routed anywhere: no calls are expected and CurrentFile is
        // not checked.
        int tab; // -1: the tab does not change
        QStringList calls;
        // The expected UseMciPlayer after the open. Only the .dat case sets it, and the later
        // cases expect it false again, so each non-.dat open clears it.
        bool mci;
    } const cases[] = {
        {"beach.JPG", false, TabPicture, {"OpenPicture %1"}, false},
        {"lower.jpg", false, TabPicture, {"OpenPicture %1"}, false},
        {"song.wma", false, TabMultimedia, {"controls on", "stopPlayer", "openVideo %1"}, false},
        {"ding.WAV", false, TabMultimedia, {"controls on", "stopPlayer", "openAudio %1"}, false},
        {"tape.dat", false, TabMultimedia, {"controls off", "mciDat %1 0"}, true},
        {"tune.mp3", false, TabMultimedia, {"controls on", "stopPlayer", "openAudio %1"}, false},
        {"page.htm", false, TabDocument, {"hideViews", "showWeb %1 +text"}, false},
        {"page.htm", true, TabDocument, {"hideViews", "showText %1"}, false},
        {"notes.txt", false, TabDocument, {"hideViews", "showText %1"}, false},
        {"noext", false, -1, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.filePath(c.name);
        // Only the second page.htm case sets this. It turns the web view call into a plain text
        // view of the same file.
        win.g.ShowDocumentSource = c.showSource;
        win.w->selectTab(TabThumbnails);
        win.clearCalls();
        win.w->OpenFile(path);
        QStringList expected;
        for (const QString& call : c.calls)
            expected << QString(call).replace("%1", path);
        EXPECT_EQ(win.calls(), expected);
        EXPECT_EQ(win.w->activeTab(), c.tab < 0 ? int(TabThumbnails) : c.tab);
        EXPECT_EQ(win.g.UseMciPlayer, c.mci);
        if (c.tab >= 0)
            EXPECT_EQ(win.g.CurrentFile, path);
    }
    // Only the last multimedia file opened stays in MediaFileName. LastOpenedFile is notes.txt
    // rather than noext, so a file with no known kind does not update it.
    EXPECT_EQ(win.w->MediaFileName, files.filePath("tune.mp3"));
    EXPECT_EQ(win.w->OpenedFileSize, 4);
    EXPECT_EQ(win.g.LastOpenedFile, files.filePath("notes.txt"));
    EXPECT_TRUE(win.prompter.notices.isEmpty());
}

// A four-byte file first puts "4 Bytes" in status panel 2. Opening an address that is not a file
// must then reset the size to 0 and hide that panel, rather than leave the old size on show.
TEST(OpenFile, AnInternetAddressShowsNoEarlierFilesSize)
{
    TempProgramFolder files;
    files.writeFile("notes.txt", "four");
    Window win;
    win.w->OpenFile(files.filePath("notes.txt"));
    EXPECT_EQ(win.w->statusPanel(2)->text(), "4 Bytes");
    win.clearCalls();
    // The web call carries no "+text" suffix here, unlike the .htm case in the routing test.
    win.w->OpenFile("www.example.org");
    EXPECT_EQ(win.calls(), (QStringList{"hideViews", "showWeb www.example.org"}));
    EXPECT_EQ(win.w->statusPanel(0)->text(), "www.example.org");
    EXPECT_EQ(win.w->OpenedFileSize, 0);
    EXPECT_TRUE(win.w->statusPanel(2)->isHidden()) << win.w->statusPanel(2)->text().toStdString();
}

TEST(OpenFile, ZipAsksOnceAndNoLeavesEverythingAsItWas)
{
    TempProgramFolder files;
    files.writeFile("holiday.zip", "PK");
    Window win;
    QStringList unzipped;
    // The unzip hook only logs the path, so the test can tell whether unzipping was asked for.
    win.w->hooks().unzipFile = [&](const QString& p) { unzipped << p; };
    win.g.CurrentFile = files.filePath("holiday.zip");
    // The single No answers the unzip question. After it, neither the hook nor the recorder may
    // have seen anything.
    win.prompter.answers = {false};
    win.w->OpenFile(files.filePath("holiday.zip"));
    EXPECT_EQ(win.prompter.questions,
              QStringList{"Lumora|Do You want to UnZip the File - " + files.filePath("holiday.zip") + "?"});
    EXPECT_TRUE(unzipped.isEmpty());
    EXPECT_TRUE(win.calls().isEmpty());
    win.prompter.answers = {true};
    win.w->OpenFile(files.filePath("holiday.zip"));
    EXPECT_EQ(unzipped, QStringList{files.filePath("holiday.zip")});
}

// The save question names the old picture's file, not the new one. Answering No clears
// PictureModified and the new picture still opens.
TEST(OpenFile, PictureWithUnsavedEditsAsksFirst)
{
    TempProgramFolder files;
    files.writeFile("b.png", "x");
    Window win;
    win.g.PictureModified = true;
    win.g.PictureFileName = "/old/a.png";
    win.prompter.answers = {false};
    win.w->OpenFile(files.filePath("b.png"));
    EXPECT_EQ(win.prompter.questions, QStringList{"Lumora|Do You want to Save the Picture - /old/a.png?"});
    EXPECT_FALSE(win.g.PictureModified);
    EXPECT_EQ(win.calls(), QStringList{"OpenPicture " + files.filePath("b.png")});
}

TEST(OpenFile, APictureThatCannotBeReadKeepsTheEditsOnShow)
{
    // The picture tab reports its own load errors and keeps its picture; the open routine
    // adds no second message and keeps the edits' flag when the question was answered No.
    struct FailingPicture : core::PictureTabPort
    {
        // Fills in an error and reports failure, so every open through this port fails.
        bool OpenPicture(const QString&, QString* error) override
        {
            *error = "corrupt";
            return false;
        }
        QImage currentPicture() const override { return {}; }
        void closePicture() override {}
        bool savePictureAs(int*, int*) override { return false; }
    } failing;
    TempProgramFolder files;
    files.writeFile("bad.jpg", "not a jpeg");
    Window win;
    win.w->setPictureTab(&failing);
    // Runs once without unsaved edits and once with them. In the second pass the save question is
    // asked and answered No, yet the flag must survive the failed load.
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        win.g.PictureModified = modified;
        win.prompter.answers = {false};
        win.w->OpenFile(files.filePath("bad.jpg"));
        EXPECT_TRUE(win.prompter.notices.isEmpty());
        EXPECT_EQ(win.g.PictureModified, modified);
        EXPECT_EQ(win.w->activeTab(), int(TabPicture));
    }
    // Detaches the local port from the window before the test ends.
    win.w->setPictureTab(nullptr);
}

TEST(MainWindow, MenuItemsFollowTheActiveTab)
{
    Window win;
    struct Case
    {
        int tab;
        // Which of the picture-only, media-only and document-only menu items should be visible on
        // this tab.
        bool picture, media, document;
    } const cases[] = {{TabPicture, true, false, false},
                       {TabThumbnails, false, false, false},
                       {TabMultimedia, false, true, false},
                       {TabDocument, false, false, true},
                       {TabOrganize, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        win.w->selectTab(c.tab);
        EXPECT_EQ(win.w->activeTab(), c.tab);
        EXPECT_EQ(win.w->action("mnuUndoImageEdit")->isVisible(), c.picture);
        EXPECT_EQ(win.w->action("mnuCropImage")->isVisible(), c.picture);
        EXPECT_EQ(win.w->action("mnuSelectImageArea")->isVisible(), c.picture);
        EXPECT_EQ(win.w->action("mnuPanWindow")->isVisible(), c.picture);
        EXPECT_EQ(win.w->action("mnuPause")->isVisible(), c.media);
        EXPECT_EQ(win.w->action("mnuCaptureCurrentFrameasPicture")->isVisible(), c.media);
        EXPECT_EQ(win.w->action("mnuTextFileFindNext")->isVisible(), c.document);
        // The exit item stays visible on every tab.
        EXPECT_TRUE(win.w->action("mnuExitProgram")->isVisible());
    }
    // Ctrl+Z belongs to Close alone.
    EXPECT_EQ(win.w->action("mnuClose")->shortcut(), QKeySequence("Ctrl+Z"));
    // The colours item has no shortcut, so Ctrl+W is free for the options item.
    EXPECT_TRUE(win.w->action("mnuSetApplicationColors")->shortcut().isEmpty());
    EXPECT_EQ(win.w->action("mnuSetApplicationOptions")->shortcut(), QKeySequence("Ctrl+W"));
    // Items of features still to come are there, disabled, and say so.
    EXPECT_FALSE(win.w->action("mnuFlipImage")->isEnabled());
    // Checks both that the item is disabled and that its tooltip says the feature is still to
    // come.
    EXPECT_TRUE(win.w->action("mnuFlipImage")->toolTip().startsWith("Comes with"));
}

TEST(MainWindow, LeavingTheOrganizerSavesItsChanges)
{
    Window win;
    int saves = 0;
    // The hook counts saves in place of writing the organizer.
    win.w->hooks().saveOrganizer = [&] { ++saves; };
    win.w->selectTab(TabOrganize);
    win.g.OrganizerModified = true;
    // Leaving the organizer with OrganizerModified set saves once. PreviousTab is then already the
    // tab just chosen.
    win.w->selectTab(TabDocument);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(win.w->PreviousTab, int(TabDocument));
    // Switching between two other tabs saves nothing more.
    win.w->selectTab(TabPicture);
    EXPECT_EQ(saves, 1);
}

TEST(BrowserPane, FiltersMatchIgnoringCaseAndFollowTheCombo)
{
    TempProgramFolder files;
    for (const char* name : {"beach.jpg", "DUNE.JPG", "song.mp3", "notes.TXT", "noext"})
        files.writeFile(name, "x");
    // Filter row 0 starts the list on pictures only. Both .jpg names show whatever their case.
    Window win(files.path(), 0);
    ShellFileList* list = win.w->Pane->PTxShList1;
    // A new filter reaches the list a moment later, and later still on a busy machine: wait for
    // the list wanted rather than for one that holds still.
    auto names = [&](const QStringList& wanted) {
        QStringList n;
        testsupport::waitUntil([&] {
            n = list->entryNames();
            n.sort();
            return n == wanted;
        });
        return n;
    };
    const QStringList pictures{"DUNE.JPG", "beach.jpg"};
    EXPECT_EQ(names(pictures), pictures);

    // A table row sets FilterIndex and the combo's row to the same number (34 for text).
    win.w->SelectFilter(core::filterrow::Text);
    const QStringList texts{"notes.TXT"};
    EXPECT_EQ(names(texts), texts);
    EXPECT_EQ(win.w->settings().FilterIndex, 34);
    EXPECT_EQ(win.w->Pane->CMBFILTER->currentIndex(), 34);

    // A typed pattern clears FilterIndex to -1 and is stored as typed, yet still matches song.mp3
    // regardless of case.
    win.w->CMBFILTERKeyDown("*.Mp3");
    const QStringList typed{"song.mp3"};
    EXPECT_EQ(names(typed), typed);
    EXPECT_EQ(win.w->settings().FilterIndex, -1);
    EXPECT_EQ(win.w->FilterPattern, "*.Mp3");

    // Whitespace alone leaves the list's filter at the last pattern but still sets FilterIndex to
    // -1.
    win.w->CMBFILTERKeyDown("  "); // an empty text keeps the filter but still counts as typed
    EXPECT_EQ(list->filter(), "*.Mp3");
    EXPECT_EQ(win.w->settings().FilterIndex, -1);

    // The all-files row also lists noext, which has no extension.
    win.w->SelectFilter(core::filterrow::All);
    const QStringList all{"DUNE.JPG", "beach.jpg", "noext", "notes.TXT", "song.mp3"};
    EXPECT_EQ(names(all), all);
}

TEST(BrowserPane, FilterButtonKeepsSlideShowAutoAddOnWithoutFeedingIt)
{
    TempProgramFolder files;
    files.writeFile("a.jpg", "x");
    Window win(files.path(), 37);
    QStringList added;
    // Captures whatever would be fed to the slide show.
    win.w->autoAddTargets().slideShow = [&](const QString& p) { added << p; };
    win.g.SlideShowAutoAdd = true;
    win.w->SelectFilter(core::filterrow::Pictures);
    // Waiting for the list to settle gives any automatic add time to happen before added is
    // checked.
    listed(win.w->Pane->PTxShList1);
    EXPECT_TRUE(win.g.SlideShowAutoAdd);
    EXPECT_TRUE(added.isEmpty());
}

TEST(BrowserPane, StoredFilterOutsideTheTableShowsEverything)
{
    TempProgramFolder files;
    files.writeFile("a.jpg", "x");
    files.writeFile("b.txt", "x");
    // Row -1 is outside the filter table. The combo shows no row, FilterPattern stays empty and
    // both files are listed.
    Window win(files.path(), -1);
    EXPECT_EQ(win.w->Pane->CMBFILTER->currentIndex(), -1);
    EXPECT_EQ(win.w->FilterPattern, "");
    QStringList names = listed(win.w->Pane->PTxShList1);
    names.sort();
    EXPECT_EQ(names, QStringList({"a.jpg", "b.txt"}));
}

TEST(BrowserPane, SelectingAndDoubleClickingFiles)
{
    TempProgramFolder files;
    files.writeFile("a.jpg", "x");
    files.writeFile("b.txt", "x");
    Window win(files.path(), 37);
    ShellFileList* list = win.w->Pane->PTxShList1;
    listed(list);
    // Selecting a file stores its path with native separators in CurrentFile and marks the folder
    // as changed.
    ASSERT_TRUE(list->selectName("b.txt"));
    EXPECT_EQ(win.g.CurrentFile, QDir::toNativeSeparators(files.filePath("b.txt")));
    EXPECT_TRUE(win.g.FolderChanged);

    win.g.OrganizerAutoAdd = true;
    QStringList added;
    win.w->autoAddTargets().organizer = [&](const QString& p) { added << p; };
    // With organizer auto-add on, selecting a.jpg hands its path to the organizer target.
    // CurrentFile stays on b.txt.
    ASSERT_TRUE(list->selectName("a.jpg"));
    EXPECT_EQ(added, QStringList{QDir::toNativeSeparators(files.filePath("a.jpg"))});
    EXPECT_EQ(win.g.CurrentFile, QDir::toNativeSeparators(files.filePath("b.txt")));
    win.g.OrganizerAutoAdd = false;

    // Double-clicking a text file opens it on the document tab.
    win.w->PTxShList1DblClick(files.filePath("b.txt"));
    EXPECT_EQ(win.w->activeTab(), int(TabDocument));

    // Escape on the list only requests cancelling while a find is running.
    win.g.FindInProgress = true;
    QTest::keyClick(list->view(), Qt::Key_Escape);
    EXPECT_TRUE(win.g.CancelRequested);
}

TEST(BrowserPane, QuickFolderButtonCyclesAndAppliesRows)
{
    TempProgramFolder tree;
    for (const char* f : {"one/a.jpg", "two/b.txt", "three - x/c.mp3"})
        tree.writeFile(f, "x");
    // Each line is "folder - label - row", ending in CRLF. The second line's row is -1 and the
    // third folder's name itself holds " - ".
    const QByteArray list = (tree.filePath("one") + " - All Picture Files - 31\r\n" + tree.filePath("two") +
                             " - typed - -1\r\n" + tree.filePath("three - x") + " - Music Files (MP3) - 29\r\n")
                                .toUtf8();
    Window win(tree.path(), 37, list);
    struct Step
    {
        QString folder;
        int row;
    } const steps[] = {{tree.filePath("one"), 31},
                       {tree.filePath("two"), 31},
                       {tree.filePath("three"), 29},
                       {tree.filePath("one"), 31}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.folder.toStdString());
        const QString before = win.w->currentFolder();
        win.w->FldrBtnClick();
        // "three - x" is cut at its " - ": that folder does not exist, so the list stays put.
        const QString expected = QFileInfo(s.folder).isDir() ? s.folder : before;
        EXPECT_EQ(QDir(win.w->currentFolder()), QDir(expected));
        EXPECT_EQ(win.w->settings().FilterIndex, s.row);
    }
    // A missing folder produces no notice.
    EXPECT_TRUE(win.prompter.notices.isEmpty());
}

TEST(BrowserPane, QuickFolderButtonOnAnEmptyListSaysSo)
{
    Window win;
    // With no quick folders, a click gives one notice and changes nothing else.
    win.w->FldrBtnClick();
    EXPECT_EQ(win.prompter.notices,
              QStringList{"Lumora|Folder List Empty - Use Set Folder List on the Utilities Menu."});
}

TEST(BrowserPane, FolderHistoryBackForwardAndScrollBack)
{
    TempProgramFolder tree;
    for (const char* f : {"a/x", "b/x", "c/x"})
        tree.writeFile(f, "x");
    Window win(tree.filePath("a"));
    win.w->showFolder(tree.filePath("b"));
    win.w->showFolder(tree.filePath("c"));
    win.w->Back1Click();
    EXPECT_EQ(QDir(win.w->currentFolder()), QDir(tree.filePath("b")));
    // The second of these two Back clicks finds no earlier folder and stays on a.
    win.w->Back1Click();
    win.w->Back1Click();
    EXPECT_EQ(QDir(win.w->currentFolder()), QDir(tree.filePath("a")));
    win.w->Forward1Click();
    EXPECT_EQ(QDir(win.w->currentFolder()), QDir(tree.filePath("b")));
    // Back and Forward move through the history without adding to it, so it still holds a, b and
    // c.
    EXPECT_EQ(win.w->folderLists().history().items.size(), 3);
    // The scroll button leaves the current folder where it is.
    win.w->ScrollBtnClick();
    EXPECT_EQ(QDir(win.w->currentFolder()), QDir(tree.filePath("b")));
}

TEST(SetFolderDialog, AddsEntriesAndOkReplacesTheMainList)
{
    TempProgramFolder tree;
    tree.writeFile("pics/a.jpg", "x");
    Window win(tree.filePath("pics"));
    TSetFolder1* d = win.w->SetFolder1;
    d->show();
    d->setTreeFolder(tree.filePath("pics"));
    // Entries are built from the tree's folder with native separators, the combo's label and its
    // row.
    d->CMBFILTER->setCurrentIndex(31);
    d->SSAddFileBtnClick();
    d->CMBFILTER->setCurrentIndex(4);
    d->SSAddFileBtnClick();
    const QString pics = QDir::toNativeSeparators(tree.filePath("pics"));
    EXPECT_EQ(d->entries(), QStringList({pics + " - All Picture Files - 31", pics + " - PCX Formats - 4"}));
    d->ListBox1->setCurrentRow(1);
    // Moving row 1 up swaps it with row 0. The second call, already on the first row, does
    // nothing.
    d->SSUpBtnClick();
    d->SSUpBtnClick(); // not above the first
    EXPECT_EQ(d->entries().first(), pics + " - PCX Formats - 4");
    // Saving replaces the main window's quick-folder list and writes FldrList.Ini in the program
    // folder, with CRLF after every line including the last.
    ASSERT_TRUE(d->SaveFolderList());
    d->hide();
    EXPECT_EQ(win.w->quickFolders().lines(), d->entries());
    EXPECT_EQ(win.program.readFile("FldrList.Ini"),
              (pics + " - PCX Formats - 4\r\n" + pics + " - All Picture Files - 31\r\n").toUtf8());
    // Delete-all empties the dialog's list only. The saved file was already checked.
    d->SSDelAllBtnClick();
    EXPECT_TRUE(d->entries().isEmpty());
}

TEST(SaveFileAs, CopiesADocumentButNeverReplacesAFile)
{
    TempProgramFolder files;
    files.writeFile("notes.txt", "original");
    files.writeFile("existing.txt", "keep me");
    Window win;
    win.w->OpenFile(files.filePath("notes.txt"));
    ASSERT_EQ(win.w->activeTab(), int(TabDocument));

    // Copying to a new name writes the document's bytes unchanged.
    win.prompter.nextFile = uikit::FileChoice{files.filePath("copy.txt"), 0};
    win.w->SaveFileAs();
    EXPECT_EQ(files.readFile("copy.txt"), "original");
    ASSERT_EQ(win.prompter.fileDialogs.size(), 1);
    // The dialog is described as kind, title, current file, and a same-type filter listing the
    // extension in both cases.
    EXPECT_TRUE(win.prompter.fileDialogs[0].startsWith("save|Save File As . . .|" + files.filePath("notes.txt") +
                                                       "|Same File Type (*.TXT *.txt)"));

    // An existing target keeps its content and gives one notice instead.
    win.prompter.nextFile = uikit::FileChoice{files.filePath("existing.txt"), 0};
    win.w->SaveFileAs();
    EXPECT_EQ(files.readFile("existing.txt"), "keep me");
    EXPECT_EQ(win.prompter.notices.size(), 1);

    win.w->selectTab(TabThumbnails);
    // On the thumbnail tab no dialog is shown, so the count stays at two.
    win.w->SaveFileAs(); // nothing to save on the thumbnail tab
    EXPECT_EQ(win.prompter.fileDialogs.size(), 2);
}

TEST(OpenDialog, RemembersTheFilterRowAndOpensTheChoice)
{
    TempProgramFolder files;
    files.writeFile("x.png", "x");
    Window win;
    // The choice carries filter row 15, which the window keeps for the next open dialog.
    win.prompter.nextFile = uikit::FileChoice{files.filePath("x.png"), 15};
    win.w->Open1Click();
    EXPECT_EQ(win.w->OpenDialogFilterIndex, 15);
    EXPECT_EQ(win.calls(), QStringList{"OpenPicture " + files.filePath("x.png")});
    ASSERT_EQ(win.prompter.fileDialogs.size(), 1);
    EXPECT_TRUE(win.prompter.fileDialogs[0].startsWith("open|Open A File|"));
    // Only the leading and trailing fields of the dialog's description are checked.
    EXPECT_TRUE(win.prompter.fileDialogs[0].endsWith("|38|0"));

    // A cancelled dialog changes nothing: the picture on show keeps its name.
    win.g.PictureFileName = files.filePath("x.png");
    // With no choice queued the dialog counts as cancelled. CurrentFile and PictureFileName must
    // keep the earlier picture.
    win.prompter.nextFile.reset();
    win.w->Open1Click();
    EXPECT_EQ(win.g.CurrentFile, files.filePath("x.png"));
    EXPECT_EQ(win.g.PictureFileName, files.filePath("x.png"));
}

TEST(PictureHistory, BackAndForwardStayInsideTheList)
{
    Window win;
    // "/P/1.JPG" matches "/p/1.jpg" ignoring case and is not added again. The history keeps three
    // entries with the index on the last.
    for (const char* p : {"/p/1.jpg", "/p/2.jpg", "/P/1.JPG", "/p/3.jpg"})
        win.w->pictureLoaded(p);
    EXPECT_EQ(win.w->PictureHistory, QStringList({"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"}));
    EXPECT_EQ(win.w->HistoryIndex, 2);
    win.clearCalls();
    // Forward at the end reopens the current picture. The third Back, already at the start,
    // reopens the first picture again.
    win.w->TFwdBtnClick();
    win.w->TBackBtnClick();
    win.w->TBackBtnClick();
    win.w->TBackBtnClick();
    EXPECT_EQ(win.calls(), QStringList({"OpenPicture /p/3.jpg", "OpenPicture /p/2.jpg", "OpenPicture /p/1.jpg",
                                        "OpenPicture /p/1.jpg"}));
    // The backward steps leave StartFile at the last picture loaded.
    EXPECT_EQ(win.w->settings().StartFile, "/p/3.jpg");
}

TEST(MainWindow, ColoursChosenInTheDialogAreWrittenToTheProgramFolder)
{
    Window win;
    win.w->SetConf1->show();
    win.prompter.nextColor = QColor(10, 20, 30);
    // A double click on the colour box asks the prompter for a colour, and the queued one is
    // returned.
    QTest::mouseDClick(win.w->SetConf1->colorBox("BText10"), Qt::LeftButton);
    win.w->SetConf1->OKBtn1Click();
    core::TGlobals read;
    // Reading the file back shows the box's colour became PictureBackgroundColor. The colour must
    // survive the write and read round trip.
    ASSERT_TRUE(core::LoadColors(win.program.filePath("Colors.Ini"), read));
    EXPECT_EQ(read.PictureBackgroundColor, core::colors::fromRgb(10, 20, 30));
    EXPECT_TRUE(win.prompter.warnings.isEmpty());
}

TEST(BrowserPane, APatternTypedInTheFilterComboAppliesOnEnter)
{
    Window win;
    QComboBox* combo = win.w->Pane->CMBFILTER;
    // The window must be active so that setFocus really moves the focus to the combo.
    QApplication::setActiveWindow(win.w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.w.get()));
    combo->setFocus();
    combo->lineEdit()->clear();
    // Keys go where the window system sends them: to the widget that has the focus.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClicks(focused, "*.txt");
    QTest::keyClick(focused, Qt::Key_Return);
    // Enter applies the typed pattern just as CMBFILTERKeyDown does, including FilterIndex -1.
    EXPECT_EQ(win.w->Pane->PTxShList1->filter(), "*.txt");
    EXPECT_EQ(win.w->FilterPattern, "*.txt");
    EXPECT_EQ(win.w->settings().FilterIndex, -1);
}

TEST(BrowserPane, TheFolderTreeStaysWhereItWasScrolledWhenTheFolderReloads)
{
    TempProgramFolder files;
    Window win(files.path());
    QTreeView* tree = win.w->Pane->PTxShTree1;
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    // Let the tree settle on the start folder, then scroll away from it as a user would.
    ASSERT_TRUE(testsupport::waitUntil([&] { return tree->currentIndex().isValid(); }));
    // Gives any scroll still pending for the start folder time to finish before the position is
    // set.
    QTest::qWait(300);
    tree->verticalScrollBar()->setValue(0);
    const int scrolled = tree->verticalScrollBar()->value();
    // The folder's contents change and the model loads it again.
    Q_EMIT model->directoryLoaded(files.path());
    Q_EMIT model->directoryLoaded(QFileInfo(files.path()).absolutePath());
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);

    // Choosing another folder still brings it into view.
    win.w->showFolder(QDir::rootPath());
    // Moving away to the root and back makes the tree's current index the folder again.
    win.w->showFolder(files.path());
    EXPECT_EQ(QDir::cleanPath(model->filePath(tree->currentIndex())), QDir::cleanPath(files.path()));
}

TEST(BrowserPane, TheSelectedRowStandsOutWithGridLines)
{
    TempProgramFolder files;
    files.writeFile("a.txt", "a");
    Window win(files.path());
    ShellFileList* list = win.w->Pane->PTxShList1;
    ASSERT_FALSE(listed(list).isEmpty());
    // Grid lines must not hide the highlight of the selected row.
    list->setGridLines(true);
    auto* view = qobject_cast<QTreeView*>(list->view());
    ASSERT_NE(view, nullptr);
    const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
    view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QRect row = view->visualRect(first);
    const QImage shot = view->viewport()->grab().toImage();
    // A point of the row right of its text: the highlight, not a near-white background.
    const QColor seen = shot.pixelColor(row.right() - 3, row.center().y());
    const QColor highlight = view->palette().color(QPalette::Highlight);
    EXPECT_LT(std::abs(seen.lightness() - highlight.lightness()), 40)
        << seen.name().toStdString() << " vs " << highlight.name().toStdString();
}

TEST(BrowserPane, TheFileListsRightClickMenuStepsThroughVisitedFolders)
{
    TempProgramFolder tree;
    for (const char* f : {"a/x", "b/x"})
        tree.writeFile(f, "x");
    Window win(tree.filePath("a"));
    win.w->showFolder(tree.filePath("b"));
    ShellFileList* list = win.w->Pane->PTxShList1;
    // A right click opens the menu.
    QWidget* viewport = list->view()->viewport();
    // A synthetic mouse context-menu event at (5,5) in the viewport opens the list's menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &click);
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->AdvPopupMenu1->isVisible(); }));
    // The menu is hidden before its actions are triggered directly.
    list->AdvPopupMenu1->hide();
    list->AdvPopupMenu1->findChild<QAction*>("Back2")->trigger();
    EXPECT_EQ(QDir(win.w->currentFolder()), QDir(tree.filePath("a")));
    list->AdvPopupMenu1->findChild<QAction*>("Forward2")->trigger();
    EXPECT_EQ(QDir(win.w->currentFolder()), QDir(tree.filePath("b")));
}

TEST(SetFolderDialog, TheFileListKeepsItsNamesReadableAtTheDialogsSize)
{
    TempProgramFolder tree;
    tree.writeFile("pics/a_rather_long_picture_name.jpg", "x");
    Window win(tree.filePath("pics"));
    TSetFolder1* d = win.w->SetFolder1;
    d->show();
    d->setTreeFolder(tree.filePath("pics"));
    QApplication::processEvents();
    auto* view = qobject_cast<QTreeView*>(d->PTxShList1->view());
    ASSERT_NE(view, nullptr);
    // After events are processed, the name column must be at least 180 pixels wide in the dialog's
    // list.
    EXPECT_GE(view->header()->sectionSize(0), 180);
    d->hide();
}

TEST(MainWindow, EveryShortcutHasOneOwner)
{
    Window win;
    QMap<QString, QStringList> owners;
    // Groups every action's shortcuts by key text. On failure the report names the key and every
    // action that holds it.
    for (QAction* a : win.w->findChildren<QAction*>())
        for (const QKeySequence& key : a->shortcuts())
            owners[key.toString()] << a->text();
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << ": " << it.value().join(", ").toStdString();
}
