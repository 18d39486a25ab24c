/*
 * Tests the shell's browser model: the folder history and visited lists with back, forward and
 * wrap-around scrolling, the quick-folder list and its ini file, auto-adding selected files to
 * another view instead of opening them, choosing which view opens a path or address, and the size
 * texts and filename masks. FolderLists is driven by folderChanged calls. Back and forward are
 * wrapped in beginNavigation and endNavigation, so the folder change they cause is not recorded
 * again. decideOpen takes an existence function, so a dotted name is told apart from an address by
 * whether that file exists.
 */
#include "core/filekinds.h"
#include "core/globals.h"
#include "shell/model/autoadd.h"
#include "shell/model/folderlists.h"
#include "shell/model/openrouting.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(FolderHistory, BackAndForwardStepWithoutRecordingThemselves)
{
    FolderLists lists;
    for (const char* f : {"/a", "/b", "/c"})
        lists.folderChanged(f);
    // Applies a navigation the way the browser does: the folder change sits between
    // beginNavigation and endNavigation, so history does not grow. "-" stands for no step being
    // possible.
    auto step = [&](std::optional<QString> folder) {
        lists.beginNavigation();
        if (folder)
            lists.folderChanged(*folder);
        lists.endNavigation();
        return folder.value_or("-");
    };
    // forward at the newest entry gives nothing.
    EXPECT_EQ(step(lists.forward()), "-"); // the newest entry: nothing
    EXPECT_EQ(step(lists.back()), "/b");
    EXPECT_EQ(step(lists.back()), "/a");
    EXPECT_EQ(step(lists.back()), "-");
    EXPECT_EQ(step(lists.forward()), "/b");
    // Going back and forward moved the position but added nothing.
    EXPECT_EQ(lists.history().items, QStringList({"/a", "/b", "/c"}));

    // A change by other means appends after everything, nothing is removed.
    lists.folderChanged("/d");
    EXPECT_EQ(lists.history().items, QStringList({"/a", "/b", "/c", "/d"}));
    // current is the index of /d, the entry just appended.
    EXPECT_EQ(lists.history().current, 3);
    lists.folderChanged("/a");
    // visited holds each folder once, so returning to /a adds nothing there, while history records
    // the repeat as its fifth item.
    EXPECT_EQ(lists.visited().items, QStringList({"/a", "/b", "/c", "/d"}));
    EXPECT_EQ(lists.history().items.size(), 5);
}

TEST(FolderHistory, ScrollBackWrapsToTheEnd)
{
    FolderLists lists;
    // With nothing recorded, scrollBack has nothing to give.
    EXPECT_FALSE(lists.scrollBack());
    for (const char* f : {"/a", "/b", "/c", "/b"})
        lists.folderChanged(f);
    QStringList seen;
    for (int i = 0; i < 5; ++i)
        seen << lists.scrollBack().value_or("-");
    // The five steps alternate between /b and /a and wrap around without ending.
    EXPECT_EQ(seen, QStringList({"/b", "/a", "/b", "/a", "/b"}));
}

TEST(QuickFolders, CyclingVisitsEveryEntryAndAppliesRows)
{
    QuickFolderList list;
    // An empty list has no next entry.
    EXPECT_FALSE(list.next(37));
    // Lines read as "folder - filter - row", and quickFolderLine builds one in that form. A row of
    // -1 gives no row, and a line without separators gives no entry at its turn.
    list.setLines({quickFolderLine("/photos", "All Picture Files", 31), "/music - typed *.mp3 - -1",
                   "/home/me/2009 - trip - All Files (*.*) - 37", "no separator here"});
    struct Step
    {
        const char* folder;
        std::optional<int> row;
    } const expected[] = {
        {"/photos", 31}, {"/music", std::nullopt}, {"/home/me/2009", 37}, {nullptr, {}}, {"/photos", 31}};
    for (const auto& e : expected) {
        const auto entry = list.next(37);
        if (!e.folder) {
            EXPECT_FALSE(entry.has_value());
            continue;
        }
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->folder, e.folder);
        EXPECT_EQ(entry->filterRow, e.row);
    }
    EXPECT_EQ(parseQuickFolderLine("/x - y - 5", 37)->filterRow, 5);
    // The last argument bounds the row: with 37, row 5 is kept and row 38 is dropped.
    EXPECT_FALSE(parseQuickFolderLine("/x - y - 38", 37)->filterRow.has_value());
}

TEST(QuickFolders, FileRoundTrip)
{
    testsupport::TempProgramFolder dir;
    QuickFolderList list;
    list.setLines({"/a - All Files (*.*) - 37", "/b - PCX Formats - 4"});
    ASSERT_TRUE(list.save(dir.filePath("FldrList.Ini")));
    // Each line is written followed by CRLF.
    EXPECT_EQ(dir.readFile("FldrList.Ini"), "/a - All Files (*.*) - 37\r\n/b - PCX Formats - 4\r\n");
    QuickFolderList read;
    EXPECT_TRUE(read.load(dir.filePath("FldrList.Ini")));
    EXPECT_EQ(read.lines(), list.lines());
    EXPECT_FALSE(read.load(dir.filePath("missing.Ini")));
    // A failed load keeps the lines that were already there.
    EXPECT_EQ(read.lines(), list.lines());
}

TEST(AutoAdd, SameFileTwiceAddsOnceAndCurrentFileStays)
{
    core::TGlobals g;
    g.CurrentFile = "/start";
    QStringList added;
    AutoAddTargets targets;
    targets.organizer = [&](const QString& p) { added << p; };
    g.OrganizerAutoAdd = true;
    // A repeat of the last auto-added file is ignored, but /A after /B is added again, because
    // only the last added file is compared. While auto-add handles a file, routeSelectedFile
    // returns false and leaves CurrentFile alone.
    for (const char* p : {"/A", "/A", "/B", "/A"})
        EXPECT_FALSE(routeSelectedFile(g, p, targets));
    EXPECT_EQ(added, QStringList({"/A", "/B", "/A"}));
    EXPECT_EQ(g.CurrentFile, "/start");
    EXPECT_EQ(g.LastAutoAddedFile, "/A");

    g.OrganizerAutoAdd = false;
    // With auto-add off, the file is opened: the call returns true and CurrentFile moves to it.
    EXPECT_TRUE(routeSelectedFile(g, "/C", targets));
    EXPECT_EQ(g.CurrentFile, "/C");

    // A mode whose tab is not built yet still remembers the file and keeps the current one.
    g.SlideShowAutoAdd = true;
    EXPECT_FALSE(routeSelectedFile(g, "/D", targets));
    EXPECT_EQ(g.LastAutoAddedFile, "/D");
    EXPECT_EQ(g.CurrentFile, "/C");
}

TEST(OpenRouting, DecidesTheTabFromTheName)
{
    testsupport::TempProgramFolder dir;
    dir.writeFile("my.company/notes.txt", "x");
    const auto exists = [](const QString& p) { return QFileInfo::exists(p); };
    struct Case
    {
        QString path;
        bool showSource;
        OpenRoute route;
        bool video;
    } const cases[] = {
        {"/p/beach.JPG", false, OpenRoute::Picture, false},
        {"/p/beach.jpg", false, OpenRoute::Picture, false},
        {"/p/scan.tiff", false, OpenRoute::Picture, false},
        {"/p/noext", false, OpenRoute::Nothing, false},
        {"/p/song.wma", false, OpenRoute::Media, true},
        {"/p/ding.WAV", false, OpenRoute::Media, false},
        {"/p/tape.dat", false, OpenRoute::MciDat, false},
        {"/p/track01.cda", false, OpenRoute::MciCda, false},
        {"/p/page.htm", false, OpenRoute::WebDocument, false},
        {"/p/page.htm", true, OpenRoute::TextDocument, false},
        {"/p/doc.pdf", false, OpenRoute::WebDocument, false},
        {"/p/notes.wps", false, OpenRoute::TextDocument, false},
        {"/p/a.zip", false, OpenRoute::Zip, false},
        {"/p/program.com", false, OpenRoute::InternetAddress, false},
        {"/p/prog.COM", false, OpenRoute::WebDocument, false},
        {"/p/table.xls", false, OpenRoute::Other, false},
        {"www.example.org", false, OpenRoute::InternetAddress, false},
        {"https://example.org/a.jpg", false, OpenRoute::InternetAddress, false},
        {"example.com/pics", false, OpenRoute::InternetAddress, false},
        {dir.filePath("my.company/notes.txt"), false, OpenRoute::TextDocument, false},
        {dir.filePath("my.company/missing.txt"), false, OpenRoute::InternetAddress, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const OpenDecision d = decideOpen(c.path, c.showSource, exists);
        // The routes are compared as ints, so a mismatch prints numbers instead of enum bytes.
        EXPECT_EQ(int(d.route), int(c.route));
        // IsVideo matters only for media routes, so it is checked only there.
        if (c.route == OpenRoute::Media)
            EXPECT_EQ(d.kind.IsVideo, c.video);
    }
}

TEST(OpenRouting, StatusBarSizes)
{
    EXPECT_EQ(bytesText(1234567), "1234567 Bytes");
    // The grouped form puts a comma every three digits from the right: 999 gets none, and 1000
    // gets one.
    EXPECT_EQ(groupedBytesText(1234567), "1,234,567 Bytes");
    EXPECT_EQ(groupedBytesText(999), "999 Bytes");
    EXPECT_EQ(groupedBytesText(1000), "1,000 Bytes");
}

TEST(FilterMasks, MatchIgnoringCase)
{
    struct Case
    {
        const char *name, *pattern;
        bool match;
    } const cases[] = {
        {"beach.jpg", "*.JPG", true},
        {"BEACH.JPG", "*.jpg", true},
        {"beach.jpeg", "*.JPG", false},
        {"a.cmp", "*.JPG;*.CMP", true},
        {"noext", "*.*", true},
        {"x.tif", "*.GIF;*.TIF;*.TIFF", true},
        {"x.png", "", true},
        {"x.png", " ; ", true},
        {"report.txt", "r*", true},
        {"x.txt", "*.TXT ; *.LOG", true},
    };
    // Patterns are matched ignoring case and may list several masks joined by ";", with spaces
    // around them allowed. An empty or blank pattern matches every name, and *.* also matches a
    // name without an extension.
    for (const auto& c : cases)
        EXPECT_EQ(core::matchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}
