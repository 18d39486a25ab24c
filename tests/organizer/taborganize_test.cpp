// The organizer tab on its own, offscreen, with a scripted prompter and real files: one case
// per fault of the entry panel and the buttons, long names and paths, moving by drag.
#include "organizer/ui/taborganize.h"
#include "shell/scriptedprompter.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace organizer;
using testsupport::TempProgramFolder;

namespace {

// Each test gets two temporary folders: the program folder, where the tab loads and saves
// Organizer.Ini and OrganizerD.Ini, and the files folder, which holds real files. The host
// callbacks read and write the fixture's own fields. The tests therefore play the file list, the
// selection and the outside actions themselves, and they check what the tab asked for.
class Tab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder is set before any tab is made, so loading and saving go to the
        // temporary folder.
        g.ProgramFolder = program.path();
        // The three pictures are real 64 by 48 images. The three media files only hold a few bytes
        // of text, which is enough for adding them by name.
        for (const char* name : {"a.jpg", "b.jpg", "c.png"})
            ASSERT_TRUE(testsupport::photoLike(64, 48).save(files.filePath(name)));
        ASSERT_TRUE(files.writeFile("song.mp3", "music"));
        ASSERT_TRUE(files.writeFile("tune.wav", "music"));
        ASSERT_TRUE(files.writeFile("clip.avi", "video"));
    }
    // Writes the two files, then makes and shows the tab (which loads them).
    void start(const QByteArray& lists, const QByteArray& details = {})
    {
        // A null array writes no file, so start(QByteArray()) leaves the organizer empty. An empty
        // but non-null array would write an empty file.
        if (!lists.isNull())
            ASSERT_TRUE(program.writeFile("Organizer.Ini", lists));
        if (!details.isNull())
            ASSERT_TRUE(program.writeFile("OrganizerD.Ini", details));
        tab = std::make_unique<TTabOrganize1>(g, prompter);
        TTabOrganize1::Host host;
        host.listFolder = [this] { return files.path(); };
        host.listNames = [this] { return names; };
        host.currentRow = [this] { return row; };
        // The path of the selected row in the file list, or an empty string when no row is
        // selected.
        host.currentPath = [this] { return row < 0 ? QString() : file(names[row]); };
        host.rowCount = [this] { return int(names.size()); };
        host.selectedPaths = [this] { return selected; };
        // The tab moves the selection through this callback, and a test can read where it went
        // from row.
        host.selectRow = [this](int r) { row = r; };
        host.treeFolder = [this] { return files.path(); };
        host.showHelp = [this](const QString& page) { help << page; };
        host.openFile = [this](const QString& path) {
            opened << path;
            return true;
        };
        // The view, print and open callbacks only record their arguments, so the tests can compare
        // exactly what the tab passed on.
        host.viewAlbum = [this](const QList<AlbumItem>& items) { viewed = items; };
        host.printPicture = [this](const QString& title, const QString& text, const QString& path) {
            printed << title + "|" + text + "|" + path;
        };
        tab->setHost(host);
        tab->resize(900, 600);
        // Showing the tab is what loads the two files.
        tab->show();
    }
    QString file(const QString& name) const { return files.filePath(name); }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    OrganizerModel& model() { return tab->model(); }
    // The index of the row-th list under a root; entry goes one level further, to the row-th entry
    // of that list.
    QModelIndex list(int root, int row) { return model().index(row, 0, model().rootIndex(root)); }
    QModelIndex entry(int root, int listRow, int row) { return model().index(row, 0, list(root, listRow)); }
    void select(const QModelIndex& index) { tab->TreeView2->setCurrentIndex(index); }
    QString text(const QModelIndex& index) { return index.data().toString(); }
    // Sends a FocusIn event with the chosen reason straight to the widget without moving the real
    // focus. The tab treats the reasons differently, as AddStepsDownTheFileList shows.
    void focus(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(w, &in);
    }
    // Saves through the tab, expects the save to succeed, and returns the named file's bytes.
    QByteArray saved(const char* name)
    {
        EXPECT_TRUE(tab->SaveOrganizer());
        return program.readFile(name);
    }

    TempProgramFolder program, files;
    core::TGlobals g;
    ScriptedPrompter prompter;
    std::unique_ptr<TTabOrganize1> tab;
    // The order of the file list the host reports; rows index into it.
    QStringList names{"a.jpg", "b.jpg", "c.png", "clip.avi", "song.mp3", "tune.wav"};
    QStringList selected;
    // -1 means no file is selected.
    int row = -1;
    QStringList help, opened, printed;
    QList<AlbumItem> viewed;
};

// List lines hold four fields separated by "|@|": name, a second field that is a blank here,
// description and kind. Each line ends in CR LF.
const QByteArray kTwoLists = "Holidays|@| |@|Sea|@|A\r\nSongs|@| |@|Best|@|M\r\n";
// Entry lines hold the list name, file name, path, description and kind.
const QByteArray kTwoEntries = "Holidays|@|x.jpg|@|/p/x.jpg|@|X shot|@|A\r\nSongs|@|y.mp3|@|/p/y.mp3|@|Y|@|M\r\n";

TEST_F(Tab, SaveOnTheUntouchedPanelChangesNothing)
{
    start(kTwoLists, kTwoEntries);
    // The panel shows the current list, not empty fields waiting to rename it.
    EXPECT_EQ(tab->EditMode, 1);
    EXPECT_EQ(tab->ORText1->text(), "Holidays");
    EXPECT_EQ(tab->CurrentListName, "Holidays");
    EXPECT_EQ(tab->CurrentRootText, "Photo Albums");
    click(tab->ORSaveBtn);
    // Saving without a change writes back the very same bytes and shows no notice.
    EXPECT_EQ(saved("Organizer.Ini"), kTwoLists);
    EXPECT_EQ(program.readFile("OrganizerD.Ini"), kTwoEntries);
    EXPECT_TRUE(prompter.notices.isEmpty()) << prompter.notices.join("\n").toStdString();
}

TEST_F(Tab, BackupSavesTheListsAndOpensTheBackupWindow)
{
    start(kTwoLists, kTwoEntries);
    int opened = 0;
    // The opener is called after the save, so inside it the details file must already contain the
    // added entry. Text typed into the name field is not saved by this.
    tab->setBackupRestoreOpener([&] {
        ++opened;
        // The backup copies the files as they are: the change must be in them already.
        EXPECT_TRUE(program.readFile("OrganizerD.Ini").contains("a.jpg"));
    });
    ASSERT_TRUE(tab->AddFileToList(file("a.jpg")));
    tab->ORText1->setText("Typed but not saved");
    click(tab->ORBackRestBtn);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(g.OrganizerModified);
    EXPECT_TRUE(program.readFile("Organizer.Ini").startsWith("Holidays|@| |@|Sea|@|A\r\n"));
}

TEST_F(Tab, ListNamesThatWouldNotReadBackAreRefused)
{
    start(kTwoLists);
    struct Row
    {
        const char* name;
        const char* description;
        const char* notice;
    } rows[] = {
        {"", "", "Please Enter a Name for the Photo Album or Play List."},
        {"   ", "", "Please Enter a Name for the Photo Album or Play List."},
        {"Sea - Side", "", "A Name may not contain \" - \"."},
        {"Pipe|@|Name", "", "The Name may not contain \"|@|\"."},
        {"Fine", "odd|@|text", "The Description may not contain \"|@|\"."},
        {"holidays", "", "There is already a list named \"Holidays\" under \"Photo Albums\"."},
    };
    // Each row opens a new list, types a name and a description, and saves. Exactly one notice
    // must follow, and root 0 must still hold only its one list. The duplicate check ignores case
    // and quotes the stored spelling.
    for (const Row& r : rows) {
        prompter.notices.clear();
        click(tab->ORAdd);
        tab->ORText1->setText(r.name);
        tab->ORText3->setText(r.description);
        click(tab->ORSaveBtn);
        EXPECT_EQ(prompter.notices, QStringList{QString("Lumora|") + r.notice}) << r.name;
        EXPECT_EQ(model().rowCount(model().rootIndex(0)), 1) << r.name;
    }
    // The same name under another root is another list.
    click(tab->ORAdd);
    tab->ORText1->setText("Holidays");
    // The same name is accepted under root 1 once the kind is set to index 1.
    tab->setKindIndex(1);
    click(tab->ORSaveBtn);
    EXPECT_EQ(model().rowCount(model().rootIndex(1)), 1);
}

TEST_F(Tab, ANewListBecomesCurrentAndAddsNeedOne)
{
    start(QByteArray());
    EXPECT_EQ(tab->EditMode, 0) << "an empty organizer starts a new list";
    // With no list current, adding a file is refused with a notice.
    EXPECT_FALSE(tab->AddFileToList(file("a.jpg")));
    EXPECT_EQ(prompter.notices.last(), "Lumora|Please Select Photo Album or Play List, then Click Add to List button");
    tab->ORText1->setText("Trip");
    tab->ORText3->setText("Rome");
    click(tab->ORSaveBtn);
    ASSERT_EQ(model().rowCount(model().rootIndex(0)), 1);
    EXPECT_EQ(tab->currentList(), list(0, 0));
    EXPECT_EQ(tab->TreeView2->currentIndex(), list(0, 0));
    EXPECT_EQ(tab->EditMode, 1);
    EXPECT_EQ(tab->Label10->text(), "Trip - Rome");
    EXPECT_TRUE(tab->AddFileToList(file("a.jpg")));
    EXPECT_EQ(model().rowCount(list(0, 0)), 1);
}

TEST_F(Tab, AddingLeavesThePanelAloneAndShowsThePath)
{
    start(kTwoLists);
    ASSERT_TRUE(tab->AddFileToList(file("a.jpg")));
    EXPECT_EQ(tab->ORText1->text(), "Holidays");
    EXPECT_EQ(tab->ORText2->text(), " ");
    // A new entry shows its path until it is reloaded; after loading it shows its description, as
    // checked below.
    EXPECT_EQ(text(entry(0, 0, 0)), "a.jpg - " + file("a.jpg"));
    click(tab->ORSaveBtn); // the list as it was, not renamed after the file
    EXPECT_TRUE(saved("Organizer.Ini").startsWith("Holidays|@| |@|Sea|@|A\r\n"));
    EXPECT_EQ(program.readFile("OrganizerD.Ini"),
              ("Holidays|@|a.jpg|@|" + file("a.jpg") + "|@|a.jpg Description Entry|@|A\r\n").toUtf8());
    tab->LoadOrganizer();
    EXPECT_EQ(text(entry(0, 0, 0)), "a.jpg - a.jpg Description Entry");
}

TEST_F(Tab, TheReceivingListDecidesTheKind)
{
    start(kTwoLists);
    // The kind of the current music list decides what it accepts, not the radio group: a picture
    // is refused, while a video and a song are stored with kind M.
    select(list(2, 0));   // the music play list is current...
    tab->setKindIndex(0); // ...whatever the radio group shows
    EXPECT_FALSE(tab->AddFileToList(file("a.jpg")));
    ASSERT_FALSE(prompter.notices.isEmpty());
    EXPECT_EQ(prompter.notices.last(), "Lumora|Cannot Add Picture to a PlayList or Media File to a Photo Album.");
    EXPECT_TRUE(tab->AddFileToList(file("clip.avi"))) << prompter.notices.join("\n").toStdString();
    EXPECT_TRUE(tab->AddFileToList(file("song.mp3")));
    EXPECT_TRUE(saved("OrganizerD.Ini").contains("song.mp3 Description Entry|@|M\r\n"));
    EXPECT_TRUE(program.readFile("OrganizerD.Ini").contains("clip.avi Description Entry|@|M\r\n"));
    tab->LoadOrganizer();
    EXPECT_EQ(model().rowCount(list(2, 0)), 2) << "both found again under their list";
}

TEST_F(Tab, SaveChangesTheSelectedEntryOnly)
{
    // Two entries share the file name but live in different folders. The save changes only the
    // line of the selected second entry.
    start(kTwoLists, "Holidays|@|IMG_0001.JPG|@|/a/IMG_0001.JPG|@|first|@|A\r\n"
                     "Holidays|@|IMG_0001.JPG|@|/b/IMG_0001.JPG|@|second|@|A\r\n");
    select(entry(0, 0, 1));
    EXPECT_EQ(tab->EditMode, 2);
    // When an entry is selected, its path field cannot be edited.
    EXPECT_FALSE(tab->ORText2->isEnabled());
    EXPECT_EQ(g.PrintFileName, "/b/IMG_0001.JPG");
    tab->ORText1->setText("Renamed.JPG");
    tab->ORText3->setText("changed");
    click(tab->ORSaveBtn);
    EXPECT_EQ(saved("OrganizerD.Ini"), "Holidays|@|IMG_0001.JPG|@|/a/IMG_0001.JPG|@|first|@|A\r\n"
                                       "Holidays|@|Renamed.JPG|@|/b/IMG_0001.JPG|@|changed|@|A\r\n");
}

TEST_F(Tab, DeletingNeverTakesARootAndAsksBeforeAList)
{
    start(kTwoLists, kTwoEntries);
    // A root is never deleted, neither by the button nor by the Delete key, and no question is
    // asked.
    select(model().rootIndex(0));
    click(tab->ORDelFileBtn);
    tab->TreeView2->setFocus();
    QTest::keyClick(tab->TreeView2, Qt::Key_Delete);
    EXPECT_EQ(model().rowCount(), 3);
    EXPECT_EQ(model().rowCount(model().rootIndex(0)), 1);
    EXPECT_TRUE(prompter.questions.isEmpty());

    select(list(0, 0));
    // Each question takes the next answer in turn; "false" keeps the list.
    prompter.answers = {false};
    click(tab->ORDelFileBtn);
    EXPECT_EQ(prompter.questions.last(), "Lumora|Do You want to Delete the Photo Album - Holidays?");
    EXPECT_EQ(model().rowCount(model().rootIndex(0)), 1);

    // Selecting an entry makes its list current, so "delete all" asks about the Songs list and
    // removes it.
    select(entry(2, 0, 0)); // the music list is current
    prompter.answers = {true};
    click(tab->ORDelAllBtn);
    EXPECT_EQ(prompter.questions.last(), "Lumora|Do You want to Delete the Play List - Songs?");
    EXPECT_EQ(model().rowCount(model().rootIndex(2)), 0);

    // An entry is removed without a question. The Delete key on a list asks in its own wording,
    // and once it is answered yes both lists are gone, so the saved list file is empty.
    select(entry(0, 0, 0)); // an entry goes at once
    click(tab->ORDelFileBtn);
    EXPECT_EQ(model().rowCount(list(0, 0)), 0);
    prompter.answers = {true};
    select(list(0, 0));
    QTest::keyClick(tab->TreeView2, Qt::Key_Delete);
    EXPECT_EQ(prompter.questions.last(),
              "Lumora|Do You want to Delete the File from the Organizer Play Lists - Holidays - Sea?");
    EXPECT_EQ(saved("Organizer.Ini"), "");
}

TEST_F(Tab, AddAllTellsOnceHowManyWereRefused)
{
    start(kTwoLists);
    ASSERT_TRUE(files.makeDir("sub.folder"));
    // Seven names are added: 3 pictures are accepted and 3 media files are refused. The folder is
    // not counted, and all of this is reported in a single notice.
    names << "sub.folder";
    click(tab->ORAddAll);
    EXPECT_EQ(model().rowCount(list(0, 0)), 3);
    EXPECT_EQ(prompter.notices, QStringList{"Lumora|3 Files added to the Organizer, 3 Files refused.\n"
                                            "Cannot Add Picture to a PlayList or Media File to a Photo Album."});
    EXPECT_TRUE(g.OrganizerModified);
}

TEST_F(Tab, AddStepsDownTheFileList)
{
    start(kTwoLists);
    // The first click, with no file row selected, gives a notice. From row 0, two clicks add a.jpg
    // and b.jpg and leave the selection on row 2.
    click(tab->ORAddBtn);
    EXPECT_EQ(prompter.notices.last(), "Lumora|Please Select File to Add to Organizer");
    row = 0;
    click(tab->ORAddBtn);
    click(tab->ORAddBtn);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(model().rowCount(list(0, 0)), 2);
    // The focus put back into the name field when the window or the tab comes back is no typing.
    for (Qt::FocusReason back : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason, Qt::PopupFocusReason})
        focus(tab->ORText1, back);
    EXPECT_EQ(tab->EditMode, 1);
    focus(tab->ORText1); // starting a new list
    EXPECT_EQ(tab->EditMode, 0);
    click(tab->ORAddBtn);
    EXPECT_EQ(prompter.notices.last(), "Lumora|Please Select Photo Album or Play List, then Click Add to List button");
    select(list(2, 0));
    focus(tab->RDORGN->findChild<QAbstractButton*>("RDORGN_1"));
    EXPECT_EQ(tab->EditMode, 0);
}

TEST_F(Tab, LongPathsAndNamesComeBackWhole)
{
    // A 300-character path ending in a 60-character name.
    QString folder = files.path();
    // Segments of up to 60 'd' characters are appended until the folder is 239 characters long.
    // With "/" and the 60-character name, the path is exactly 239 + 1 + 60 = 300 characters.
    while (folder.size() < 300 - 61)
        folder += "/" + QString(qMin(60, 300 - 61 - int(folder.size()) - 1), 'd');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = QString(56, 'n') + ".jpg";
    const QString path = folder + "/" + name;
    ASSERT_EQ(path.size(), 300);
    ASSERT_TRUE(testsupport::photoLike(16, 16).save(path));
    start(kTwoLists);
    ASSERT_TRUE(tab->AddFileToList(path));
    select(entry(0, 0, 0));
    EXPECT_EQ(tab->ORText1->text(), name);
    EXPECT_EQ(tab->ORText2->text(), path);
    click(tab->ORSaveBtn);
    // After saving and reloading, the name, the full path and the default description must come
    // back unshortened.
    ASSERT_TRUE(tab->SaveOrganizer());
    tab->LoadOrganizer();
    const OrgNode* n = model().nodeAt(entry(0, 0, 0));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->rec.Name, name);
    EXPECT_EQ(n->rec.Path, path);
    EXPECT_EQ(n->rec.Description, name + " Description Entry");
    // Typing still stops at the field's limit.
    click(tab->ORAdd);
    tab->ORText1->setFocus();
    // Forty typed characters leave 35 in the name field.
    QTest::keyClicks(tab->ORText1, QString(40, 'x'));
    EXPECT_EQ(tab->ORText1->text().size(), 35);
}

TEST_F(Tab, ViewPrintAndOpenTakeTheEntriesAsTheyAre)
{
    start(kTwoLists);
    for (const char* n : {"a.jpg", "b.jpg"})
        ASSERT_TRUE(tab->AddFileToList(file(n)));
    // A path to a file that does not exist is still accepted.
    ASSERT_TRUE(tab->AddFileToList(file("gone.jpg")));
    // Stored in an album by an old version: a video, and a name without extension.
    model().addEntry(list(0, 0), {"clip.avi", file("clip.avi"), "", "A", {}}, 0);
    model().addEntry(list(0, 0), {"noext", file("noext"), "", "A", {}}, 0);
    ASSERT_TRUE(tab->AddFileToList(file("c.png")));
    click(tab->ORViewBtn);
    QStringList shown;
    for (const AlbumItem& i : viewed)
        shown << i.name;
    EXPECT_EQ(shown, QStringList({"a.jpg", "b.jpg", "gone.jpg", "c.png"}));

    // Rows 2 (gone.jpg) and 3 (clip.avi) cannot be printed: each gives a notice with its path and
    // calls nothing.
    for (int row : {2, 3}) {
        select(entry(0, 0, row));
        click(tab->ORPrintBtn);
        EXPECT_EQ(prompter.notices.last(), "Lumora|Cannot Print Image - " + model().nodeAt(entry(0, 0, row))->rec.Path);
    }
    EXPECT_TRUE(printed.isEmpty());
    select(entry(0, 0, 1));
    // The description typed into the panel is what gets printed, without saving first.
    tab->ORText3->setText("Beach");
    click(tab->ORPrintBtn);
    EXPECT_EQ(printed, QStringList{"b.jpg|Beach|" + file("b.jpg")});

    // The signal is emitted directly, as the tree does on a double click.
    tab->TreeView2->doubleClicked(entry(0, 0, 0));
    EXPECT_EQ(opened, QStringList{file("a.jpg")});
    EXPECT_EQ(g.CurrentFile, file("a.jpg"));
    click(tab->ORHelpBtn);
    EXPECT_EQ(help, QStringList{"organizing files in Lumora.htm"});
    click(tab->ORExitBtn);
    EXPECT_FALSE(tab->Frame2->isVisibleTo(tab.get()));
}

TEST_F(Tab, AMissingFileIsMarkedAndKept)
{
    start(kTwoLists, ("Holidays|@|a.jpg|@|" + file("a.jpg") + "|@||@|A\r\nHolidays|@|gone.jpg|@|" + file("gone.jpg") +
                      "|@||@|A\r\n")
                         .toUtf8());
    // Files are checked for existence in the background, so the test waits before reading the
    // tooltips. A found file shows its path, and a missing one shows "File not found" together
    // with a foreground colour.
    tab->waitForFileCheck();
    EXPECT_EQ(entry(0, 0, 0).data(Qt::ToolTipRole).toString(), file("a.jpg"));
    EXPECT_EQ(entry(0, 0, 1).data(Qt::ToolTipRole).toString(), "File not found");
    EXPECT_TRUE(entry(0, 0, 1).data(Qt::ForegroundRole).isValid());
    ASSERT_TRUE(QFile::rename(file("a.jpg"), file("renamed.jpg")));
    tab->hide();
    // Hiding and showing the tab loads and checks the files again. The renamed file is now marked
    // as missing but keeps its row.
    tab->show(); // shown again: loaded and checked again
    tab->waitForFileCheck();
    EXPECT_EQ(entry(0, 0, 0).data(Qt::ToolTipRole).toString(), "File not found");
    EXPECT_EQ(model().rowCount(list(0, 0)), 2);
}

TEST_F(Tab, UpDownAndDraggingReorderWithinTheRules)
{
    start(kTwoLists + "Trip|@| |@||@|A\r\nClips|@| |@||@|V\r\n", kTwoEntries);
    select(list(0, 0));
    // Moving the first list up changes nothing and leaves the organizer unmodified. Moving it down
    // puts Holidays under Trip and keeps it selected, while a root never moves.
    click(tab->ORUpBtn); // the first stays first, nothing changed
    EXPECT_FALSE(g.OrganizerModified);
    click(tab->ORDownBtn);
    EXPECT_EQ(text(list(0, 1)), "Holidays - Sea");
    EXPECT_EQ(tab->TreeView2->currentIndex(), list(0, 1)) << "stays selected";
    EXPECT_TRUE(g.OrganizerModified);
    select(model().rootIndex(0));
    click(tab->ORDownBtn);
    EXPECT_EQ(text(model().rootIndex(0)), "Photo Albums");

    // Drags as the tree makes them: the picture to the other album, the song not into an album.
    auto drag = [&](const QModelIndex& what, const QModelIndex& onto) {
        std::unique_ptr<QMimeData> data(model().mimeData({what}));
        return model().dropMimeData(data.get(), Qt::MoveAction, -1, 0, onto);
    };
    EXPECT_FALSE(drag(entry(2, 0, 0), list(0, 0)));
    EXPECT_FALSE(drag(list(0, 0), model().rootIndex(1))) << "a list stays under its root";
    // After the move down, Holidays is list 1, so its picture moves into Trip, which is list 0. A
    // list dropped onto another list is placed before it.
    EXPECT_TRUE(drag(entry(0, 1, 0), list(0, 0)));
    EXPECT_EQ(model().rowCount(list(0, 0)), 1);
    EXPECT_EQ(text(list(0, 0)), "Trip - ");
    EXPECT_TRUE(drag(list(0, 1), list(0, 0))) << "dropped onto a list, it goes before it";
    EXPECT_EQ(text(list(0, 0)), "Holidays - Sea");
    EXPECT_EQ(saved("OrganizerD.Ini"), "Trip|@|x.jpg|@|/p/x.jpg|@|X shot|@|A\r\nSongs|@|y.mp3|@|/p/y.mp3|@|Y|@|M\r\n");
}

TEST_F(Tab, AFailedSaveWarnsAndIsNotReadOver)
{
    start(kTwoLists);
    ASSERT_TRUE(tab->AddFileToList(file("a.jpg")));
    // Replacing the list file with a folder makes the write fail. There must be one warning naming
    // the native path, the organizer stays modified, and showing the tab again does not load over
    // the unsaved entry.
    ASSERT_TRUE(QFile::remove(program.filePath("Organizer.Ini")));
    ASSERT_TRUE(program.makeDir("Organizer.Ini"));
    EXPECT_FALSE(tab->SaveOrganizer());
    ASSERT_EQ(prompter.warnings.size(), 1);
    EXPECT_TRUE(prompter.warnings[0].contains(QDir::toNativeSeparators(program.filePath("Organizer.Ini"))))
        << prompter.warnings[0].toStdString();
    EXPECT_TRUE(g.OrganizerModified);
    tab->hide();
    tab->show();
    EXPECT_EQ(model().rowCount(list(0, 0)), 1) << "the unsaved entry is still there";
}

TEST_F(Tab, StrayDetailsLinesAreToldOnce)
{
    // Entry lines whose list is missing are reported in one notice that counts them. They are kept
    // under a list of root 0, and the model is marked as modified.
    start(QByteArray(), "Holidays|@|a.jpg|@|/p/a.jpg|@||@|A\r\nHolidays|@|b.jpg|@|/p/b.jpg|@||@|A\r\n");
    ASSERT_EQ(prompter.notices.size(), 1);
    EXPECT_TRUE(prompter.notices[0].startsWith("Lumora|2 File Entries")) << prompter.notices[0].toStdString();
    EXPECT_EQ(model().rowCount(list(0, 0)), 2);
    EXPECT_TRUE(model().isModified());
    EXPECT_TRUE(g.OrganizerModified) << "written where they now stand at the next save";
}

TEST_F(Tab, AFileDroppedFromOutsideIsAdded)
{
    start(kTwoLists);
    // With no target, dropped files go to the current list. Once the file list has a selection,
    // the added order follows that selection rather than the order of the drop.
    tab->dropFiles(nullptr, {file("b.jpg"), file("a.jpg")});
    EXPECT_EQ(text(entry(0, 0, 0)), "b.jpg - " + file("b.jpg"));
    selected = {file("a.jpg"), file("c.png")};
    tab->dropFiles(nullptr, {file("c.png"), file("a.jpg")}); // the file list's selection: list order
    EXPECT_EQ(text(entry(0, 0, 2)), "a.jpg - " + file("a.jpg"));
    EXPECT_EQ(text(entry(0, 0, 3)), "c.png - " + file("c.png"));
}

} // namespace
