// The organizer tab in the whole window, wired as the program wires it: the real file list
// feeds it by the bulb and by drag, View fills the thumbnails tab, and the lists are saved when
// the tab is left and when the program closes.
#include "app/composition.h"
#include "media/ui/tabthumb.h"
#include "organizer/model/orprintsnapshot.h"
#include "organizer/ui/bkuprest.h"
#include "organizer/ui/orprint.h"
#include "organizer/ui/taborganize.h"
#include "shell/runningprogram.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/shellfilelist.h"
#include "support/imagebuilders.h"
#include "support/mediabuilders.h"
#include "support/signalwait.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using organizer::TTabOrganize1;

namespace {

// The full window with its organizer tab and file list, on a files folder holding five pictures
// and one or two music files.
struct Program : RunningProgram
{
    TTabOrganize1* tab = nullptr;
    shell::ShellFileList* list = nullptr;
    QStringList all;

    // The default text gives one photo album, Holidays, and one music play list, Songs.
    explicit Program(const QByteArray& lists = "Holidays|@| |@|Sea|@|A\r\nSongs|@| |@||@|M\r\n")
        : RunningProgram({{}, 37, {}, [lists](RunningProgram& p) {
                              // The program folder's button and kind pictures, as installed.
                              const QDir bmps(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../assets/Bmps"));
                              // Copies the button and kind pictures from the source tree before
                              // compose runs, so the tab finds them when it is built.
                              p.program.makeDir("Bmps");
                              for (const QString& name : bmps.entryList(QDir::Files))
                                  QFile::copy(bmps.filePath(name), p.program.filePath("Bmps/" + name));
                              // An empty lists argument leaves no "Organizer.Ini", which stands
                              // for a new user's folder.
                              if (!lists.isEmpty())
                                  p.program.writeFile("Organizer.Ini", lists);
                              app::compose(*p.w, p.g, p.prompter);
                          }})
    {
        // Both pointers are null if the window was composed differently. Tests check the tab
        // before use.
        tab = qobject_cast<TTabOrganize1*>(w->tabForm(shell::TabOrganize));
        list = w->Pane->PTxShList1;
        for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
            picture(name, testsupport::photoLike(80, 60));
        files.writeFile("song.mp3", "music");
        all = QStringList{"a.png", "b.png", "c.png", "d.png", "e.png", "song.mp3"};
        if (lists.isEmpty()) { // a new user's: music too
            files.writeFile("tune.wav", "music");
            all << "tune.wav";
        }
        // The folder is listed asynchronously. The wait ensures every name is present, in this
        // order, before any test selects files.
        w->showFolder(files.path());
        EXPECT_TRUE(testsupport::waitUntil([this] { return list->entryNames() == all; }));
        // Switched to last, so that the tab is shown with a listed folder.
        w->selectTab(shell::TabOrganize);
    }
    // Gives paths in the platform's native separators, the same form that entries and snapshot
    // paths are compared with.
    QString path(const QString& name) const { return QDir::toNativeSeparators(files.filePath(name)); }
    // Row of a list under root 0, 1 or 2 of the tab's model.
    QModelIndex listIndex(int root, int row) { return tab->model().index(row, 0, tab->model().rootIndex(root)); }
    // Names of a list's entries, in stored order.
    QStringList entries(int root, int row)
    {
        QStringList out;
        for (const auto& e : tab->model().nodeAt(listIndex(root, row))->children)
            out << e->rec.Name;
        return out;
    }
    // With add false the row replaces the selection. With add true it is added, so the selection
    // order follows the calls.
    void selectInList(const QString& name, bool add)
    {
        auto* view = list->view();
        for (int r = 0; r < list->model()->rowCount(view->rootIndex()); ++r) {
            const QModelIndex i = list->model()->index(r, 0, view->rootIndex());
            if (i.data().toString() == name)
                view->selectionModel()->select(
                    i, (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                           QItemSelectionModel::Rows);
        }
    }
};

} // namespace

TEST(OrganizerProgram, TheBulbAddsEachFileSelectedInTheFileList)
{
    Program p;
    ASSERT_TRUE(p.tab);
    // The bulb turns on automatic adding and switches the file list to multi-selection.
    QTest::mouseClick(p.tab->ORAutoBtn, Qt::LeftButton);
    EXPECT_TRUE(p.g.OrganizerAutoAdd);
    EXPECT_EQ(p.tab->ORAutoBtn->property("glyph").toString(), "BulbOn.Bmp");
    EXPECT_EQ(p.list->view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Each file selected while the bulb is on is appended to the current list at once. Selecting
    // c.png then a.png therefore gives them in that order.
    ASSERT_TRUE(p.list->selectName("c.png"));
    ASSERT_TRUE(p.list->selectName("a.png"));
    EXPECT_EQ(p.entries(0, 0), QStringList({"c.png", "a.png"}));
    // Turning the bulb off returns the file list to single selection.
    QTest::mouseClick(p.tab->ORAutoBtn, Qt::LeftButton);
    EXPECT_FALSE(p.g.OrganizerAutoAdd);
    EXPECT_EQ(p.list->view()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST(OrganizerProgram, ADropFromTheFileListAddsInListOrder)
{
    Program p;
    // Multi-selection must be on, or each select call would replace the last one.
    p.list->setMultiSelect(true);
    p.selectInList("e.png", false);
    p.selectInList("song.mp3", true);
    p.selectInList("b.png", true);
    // The payload the file list's drag carries: its selection in the order it was clicked.
    const QModelIndexList picked = p.list->view()->selectionModel()->selectedRows();
    std::unique_ptr<QMimeData> payload(p.list->view()->model()->mimeData(picked));
    ASSERT_EQ(payload->urls().size(), 3);
    ASSERT_TRUE(payload->urls().first().toLocalFile().endsWith("e.png"));
    QWidget* target = p.tab->TreeView2->viewport();
    const QPoint at = p.tab->TreeView2->visualRect(p.listIndex(0, 0)).center();
    // The enter event comes first so that the view accepts the drop that follows.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The dropped files are added in the file list's own order rather than the order clicked.
    // song.mp3 is refused because a photo album takes only pictures, and one notice reports both
    // counts.
    EXPECT_EQ(p.entries(0, 0), QStringList({"b.png", "e.png"}));
    EXPECT_EQ(p.prompter.notices, QStringList{"Lumora|2 Files added to the Organizer, 1 Files refused.\n"
                                              "Cannot Add Picture to a PlayList or Media File to a Photo Album."});
}

TEST(OrganizerProgram, SavedOnLeavingTheTabAndAtExit)
{
    Program p;
    ASSERT_TRUE(p.tab->AddFileToList(p.path("a.png")));
    // Leaving the tab saves the lists, which clears the flag and writes the entry.
    p.w->selectTab(shell::TabDocument);
    EXPECT_FALSE(p.g.OrganizerModified);
    EXPECT_TRUE(p.program.readFile("OrganizerD.Ini").startsWith("Holidays|@|a.png|@|"));
    p.w->selectTab(shell::TabOrganize);
    ASSERT_TRUE(p.tab->AddFileToList(p.path("b.png")));
    // Closing the window saves the second addition, made after returning to the tab.
    p.w->close();
    EXPECT_TRUE(p.program.readFile("OrganizerD.Ini").contains("Holidays|@|b.png|@|"));
}

TEST(OrganizerProgram, AFileGoneFromDiskShowsMissingWhenTheTabIsShownAgain)
{
    Program p;
    ASSERT_TRUE(p.tab->AddFileToList(p.path("a.png")));
    // Leaving the tab writes the files before a.png is renamed on disk.
    p.w->selectTab(shell::TabThumbnails); // saves
    ASSERT_TRUE(QFile::rename(p.path("a.png"), p.path("renamed.png")));
    p.w->selectTab(shell::TabOrganize);
    // The file check runs in the background. The tooltip is only read after it ends.
    p.tab->waitForFileCheck();
    const QModelIndex entry = p.tab->model().index(0, 0, p.listIndex(0, 0));
    EXPECT_EQ(entry.data(Qt::ToolTipRole).toString(), "File not found");
}

TEST(OrganizerProgram, ViewShowsTheAlbumOnTheThumbnailsTab)
{
    testsupport::media::prepareMediaTests();
    Program p;
    const QString video = testsupport::media::makeClip("organizer-clip.avi", {});
    ASSERT_FALSE(video.isEmpty());
    for (const char* n : {"e.png", "b.png", "a.png"})
        ASSERT_TRUE(p.tab->AddFileToList(p.path(n)));
    // A path that does not exist is still accepted into the list.
    ASSERT_TRUE(p.tab->AddFileToList(p.path("gone.png")));
    // Adds a video entry directly to the model, bypassing AddFileToList.
    p.tab->model().addEntry(p.listIndex(0, 0), {"clip.avi", video, "", "A", {}}, 0); // from an old file
    for (const char* n : {"c.png", "d.png"})
        ASSERT_TRUE(p.tab->AddFileToList(p.path(n)));
    p.tab->model().updateEntry(p.tab->model().index(0, 0, p.listIndex(0, 0)), "Sunset", "");
    auto* thumbs = qobject_cast<media::TTabThumb1*>(p.w->tabForm(shell::TabThumbnails));
    ASSERT_TRUE(thumbs);
    // Set beforehand to show that viewing an album does not clear it.
    p.g.FolderChanged = true;
    QTest::mouseClick(p.tab->ORViewBtn, Qt::LeftButton);
    EXPECT_EQ(p.w->activeTab(), shell::TabThumbnails);
    EXPECT_TRUE(p.program.readFile("OrganizerD.Ini").contains("Sunset")) << "saved on leaving the tab";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !thumbs->loading(); }));
    QStringList shown;
    for (int i = 0; i < thumbs->ImagList1->count(); ++i)
        shown << thumbs->ImagList1->item(i)->text();
    // Six names are shown. The video entry is left out, the first entry shows its new name
    // "Sunset", and gone.png still appears.
    EXPECT_EQ(shown, QStringList({"Sunset", "b.png", "a.png", "gone.png", "c.png", "d.png"}));
    // Left set, so the thumbnails tab shows the folder again on its next visit instead of the
    // album.
    EXPECT_TRUE(p.g.FolderChanged) << "the folder comes back on the next visit";
    // The folder's own thumbnails when the tab is next chosen.
    p.w->selectTab(shell::TabOrganize);
    p.w->selectTab(shell::TabThumbnails);
    // The folder has six files, the five pictures and song.mp3, and the first is a.png.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !thumbs->loading() && thumbs->ImagList1->count() == 6; }));
    EXPECT_EQ(thumbs->ImagList1->item(0)->text(), "a.png");
}

// Albums and play lists as a new user makes them: typed in the panel, filled by Add All, Add, the
// bulb and a drag, reordered, viewed, a file renamed on disk, closed and read again. The screens go
// to the test output folder (LUMORA_TEST_OUTPUT) as organizer-*.png, with the two files.
TEST(OrganizerProgram, ANewUsersAlbumAndPlayList)
{
    // No list file, so the tab starts empty and the folder also holds tune.wav.
    Program p(QByteArray(""));
    p.w->resize(1280, 800);
    QString outDir = qEnvironmentVariable("LUMORA_TEST_OUTPUT");
    if (outDir.isEmpty())
        outDir = QDir::tempPath() + "/lumora-test-output";
    QDir().mkpath(outDir);
    // The short wait lets the window repaint before it is grabbed.
    auto shot = [&](const char* name) {
        QTest::qWait(150);
        EXPECT_TRUE(p.w->grab().save(QDir(outDir).filePath(QString("organizer-%1.png").arg(name))));
    };
    auto type = [&](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    };
    // Edit mode 0 means no list is being typed yet.
    EXPECT_EQ(p.tab->EditMode, 0);
    QTest::mouseClick(p.tab->ORAdd, Qt::LeftButton);
    type(p.tab->ORText1, "Holidays");
    type(p.tab->ORText3, "Summer by the sea");
    QTest::mouseClick(p.tab->ORSaveBtn, Qt::LeftButton);
    ASSERT_EQ(p.tab->model().rowCount(p.tab->model().rootIndex(0)), 1);
    // Add All adds every picture in the folder to the new album. The music files are refused with
    // a single notice.
    QTest::mouseClick(p.tab->ORAddAll, Qt::LeftButton); // the pictures; the music is refused once
    EXPECT_EQ(p.prompter.notices.size(), 1);
    EXPECT_EQ(p.entries(0, 0), QStringList({"a.png", "b.png", "c.png", "d.png", "e.png"}));

    QTest::mouseClick(p.tab->NewListBtn, Qt::LeftButton);
    QTest::mouseClick(p.tab->ORAdd, Qt::LeftButton);
    type(p.tab->ORText1, "Favourite songs");
    auto* music = p.tab->RDORGN->findChild<QAbstractButton*>("RDORGN_2");
    // The click lands 6 pixels from the left, on the radio's circle, choosing the music kind.
    // Saving then puts the list under root 2.
    QTest::mouseClick(music, Qt::LeftButton, {}, QPoint(6, music->height() / 2)); // on its circle
    QTest::mouseClick(p.tab->ORSaveBtn, Qt::LeftButton);
    ASSERT_EQ(p.tab->model().rowCount(p.tab->model().rootIndex(2)), 1);
    // With the bulb on, selecting song.mp3 adds it. The bulb is then turned off before tune.wav is
    // selected, so that file is added only by the drop.
    QTest::mouseClick(p.tab->ORAutoBtn, Qt::LeftButton); // the bulb
    ASSERT_TRUE(p.list->selectName("song.mp3"));
    QTest::mouseClick(p.tab->ORAutoBtn, Qt::LeftButton);
    ASSERT_TRUE(p.list->selectName("tune.wav"));
    p.tab->dropFiles(p.list->view(), {}); // a drag of tune.wav from the file list
    EXPECT_EQ(p.entries(2, 0), QStringList({"song.mp3", "tune.wav"}));
    // Add puts the selected file into the current list and moves the file list's highlight to the
    // next name. a.png is added again, making six entries.
    ASSERT_TRUE(p.list->selectName("a.png")); // Add: one file, the highlight moves on
    p.tab->TreeView2->setCurrentIndex(p.listIndex(0, 0));
    QTest::mouseClick(p.tab->ORAddBtn, Qt::LeftButton);
    EXPECT_EQ(p.list->selectedPath(), p.path("b.png")) << p.prompter.notices.join("\n").toStdString();

    // e.png to the front.
    p.tab->TreeView2->setCurrentIndex(p.tab->model().index(4, 0, p.listIndex(0, 0)));
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(p.tab->ORUpBtn, Qt::LeftButton);
    EXPECT_EQ(p.entries(0, 0), QStringList({"e.png", "a.png", "b.png", "c.png", "d.png", "a.png"}));
    shot("tab");

    QTest::mouseClick(p.tab->ORViewBtn, Qt::LeftButton);
    auto* thumbs = qobject_cast<media::TTabThumb1*>(p.w->tabForm(shell::TabThumbnails));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !thumbs->loading() && thumbs->ImagList1->count() == 6; }));
    shot("view");

    // After the reordering, c.png sits at row 3 of the album, the row checked below.
    ASSERT_TRUE(QFile::rename(p.path("c.png"), p.path("c-renamed.png")));
    p.w->selectTab(shell::TabOrganize);
    p.tab->waitForFileCheck();
    p.tab->TreeView2->expandAll();
    EXPECT_EQ(p.tab->model().index(3, 0, p.listIndex(0, 0)).data(Qt::ToolTipRole).toString(), "File not found");
    shot("missing");

    // Closing saves. The two files are then copied beside the screens.
    p.w->close(); // saves
    for (const char* name : {"Organizer.Ini", "OrganizerD.Ini"})
        QFile::copy(p.program.filePath(name), QDir(outDir).filePath(QString("organizer-%1").arg(name)));
    // A separate model reading the saved files confirms the order and counts that were written.
    organizer::OrganizerModel again(p.program.path());
    EXPECT_TRUE(again.LoadOrganizer());
    EXPECT_EQ(again.root(0)->children[0]->children.size(), 6u);
    EXPECT_EQ(again.root(0)->children[0]->children[0]->rec.Name, "e.png");
    EXPECT_EQ(again.root(2)->children[0]->children.size(), 2u);
    EXPECT_EQ(again.root(2)->children[0]->rec.Name, "Favourite songs");
}

// The print and backup windows see the tab's own tree: what the user sees is printed and backed
// up, and a restore shows in the tab at once.
TEST(OrganizerProgram, PrintAndBackupWorkOnTheTabsTree)
{
    Program p;
    ASSERT_TRUE(p.tab->AddFileToList(p.path("a.png")));
    // The addition leaves the organizer unsaved, so the print command must save it first.
    ASSERT_TRUE(p.g.OrganizerModified);
    QAction* printItem = p.w->action("mnuPrintPhotoAlbumsorPlayLists");
    QAction* backupItem = p.w->action("mnuSaveandRestorePhotoAlbumsandPlayLists");
    ASSERT_TRUE(printItem && backupItem);
    EXPECT_TRUE(printItem->isEnabled() && backupItem->isEnabled());
    EXPECT_EQ(printItem->shortcut(), QKeySequence("Ctrl+K"));
    printItem->trigger();
    auto* print = p.w->findChild<organizer::TORPrint1*>("ORPrint1");
    ASSERT_TRUE(print && print->isVisible());
    EXPECT_FALSE(p.g.OrganizerModified);
    EXPECT_TRUE(p.program.readFile("OrganizerD.Ini").startsWith("Holidays|@|a.png|@|"));
    QStringList albums;
    for (int i = 0; i < print->CMBALBUMS->count(); ++i)
        albums << print->CMBALBUMS->itemText(i);
    // The album list holds only photo albums. The Songs play list is not in it.
    EXPECT_EQ(albums, QStringList{"Holidays"});
    // The snapshot built from the tab's own model holds the added entry and the Songs list. These
    // are what print and backup work from.
    const organizer::PrintSnapshot shot = organizer::snapshotOf(p.tab->model(), p.tab->label10Font());
    ASSERT_EQ(shot.roots.size(), 3);
    ASSERT_EQ(shot.roots[0].lists.size(), 1);
    ASSERT_EQ(shot.roots[0].lists[0].entries.size(), 1);
    EXPECT_EQ(shot.roots[0].lists[0].entries[0].path, p.path("a.png"));
    EXPECT_EQ(shot.roots[2].lists[0].name, "Songs");
    // Nothing changed since: the command shows the window again without writing the files.
    const QDateTime written = QFileInfo(p.program.filePath("OrganizerD.Ini")).lastModified();
    // The pause lets a rewrite show as a later modification time.
    QTest::qWait(20);
    printItem->trigger();
    EXPECT_EQ(QFileInfo(p.program.filePath("OrganizerD.Ini")).lastModified(), written);
    print->CancelBtnClick();

    // The tab's button saves, then shows the backup window.
    ASSERT_TRUE(p.tab->AddFileToList(p.path("b.png")));
    // The tab's button saves the new entry, then shows the backup window.
    QTest::mouseClick(p.tab->ORBackRestBtn, Qt::LeftButton);
    EXPECT_FALSE(p.g.OrganizerModified);
    auto* backup = p.w->findChild<organizer::TBkUpRest1*>("BkUpRest1");
    ASSERT_TRUE(backup && backup->isVisible());
    // The prompter answers the next file question with this base name. The backup's details copy
    // is then expected at "MayD.Lug" with the same bytes as "OrganizerD.Ini".
    p.prompter.nextFile = uikit::FileChoice{p.program.filePath("BackUpOrganizer/May"), 0};
    backup->RDOPTION1->click();
    backup->OKBtn1Click();
    EXPECT_EQ(p.program.readFile("BackUpOrganizer/MayD.Lug"), p.program.readFile("OrganizerD.Ini"));

    // This entry is left unsaved, so the restore below must ask first.
    ASSERT_TRUE(p.tab->AddFileToList(p.path("c.png")));
    EXPECT_EQ(p.entries(0, 0), QStringList({"a.png", "b.png", "c.png"}));
    // The scripted yes lets the restore go ahead. The tab then shows the backed-up two entries,
    // and the flag is clear.
    p.prompter.answers = {true}; // unsaved changes: restore anyway
    p.prompter.nextFile = uikit::FileChoice{p.program.filePath("BackUpOrganizer/May.Luz"), 0};
    backup->RDOPTION2->click();
    backup->OKBtn1Click();
    EXPECT_EQ(p.entries(0, 0), QStringList({"a.png", "b.png"}));
    EXPECT_FALSE(p.g.OrganizerModified);
    backup->hide();
}
