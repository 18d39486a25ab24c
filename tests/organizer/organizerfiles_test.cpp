/*
 * Checks that OrganizerModel reads its two files, "Organizer.Ini" with one record per list and
 * "OrganizerD.Ini" with one record per entry, from a temporary program folder into three roots,
 * and writes them back. The table-driven test gives each FileCase's file contents to a fresh
 * model. It then compares the dumped tree, the relocation count and the modified flag, saves, and
 * loads the saved pair again into a second model. Separate tests cover a save that cannot replace
 * a file, a folder with no files, FindNode's tree-order positions and the icon cache.
 */
#include "organizer/model/organizermodel.h"
#include "support/tempprogramfolder.h"

#include <QImage>
#include <gtest/gtest.h>
#include <optional>

using organizer::OrganizerModel;
using testsupport::TempProgramFolder;

namespace {

// The tree as text: each list and entry as its stored record, indented under its parent.
QString dump(const OrganizerModel& m)
{
    // Each root's display text at column zero, then each of its lists at two spaces and each
    // list's entries at four. Every line ends in "\n", so an expected tree must end in a newline
    // too.
    QString out;
    // Roots are visited in index order, so the expected trees list Photo Albums, Video Play List
    // and Music Play List in that order.
    for (int r = 0; r < organizer::kRootCount; ++r) {
        out += m.root(r)->displayText() + "\n";
        for (const auto& list : m.root(r)->children) {
            // recordLine joins a record's fields with "|@|". The expected trees show a short
            // record padded: the bare line "JustAName" dumps as "JustAName|@||@||@|".
            out += "  " + organizer::recordLine(list->rec) + "\n";
            for (const auto& entry : list->children)
                out += "    " + organizer::recordLine(entry->rec) + "\n";
        }
    }
    return out;
}

// One pair of file contents and everything the load and the save are expected to give for it.
struct FileCase
{
    const char* name;
    std::optional<QByteArray> lists;   // nullopt: no "Organizer.Ini"
    std::optional<QByteArray> details; // nullopt: no "OrganizerD.Ini"
    // The expected dump, as UTF-8, so cases with non-ASCII names can state the decoded characters.
    const char* tree;
    // What lastLoad().relocated must report. A nonzero count must also leave the model modified.
    int relocated;
    // What LoadOrganizer must return. It is false in both cases without a usable list file.
    bool loadResult;
    bool bytesBack; // a well-formed pair is written back byte for byte
};

// Worked cases. In "another root's letter" the list "Trip" is V, so its entry kind A is stored as
// V and counted as one relocation. In "details without list file" the lists Holidays and Songs are
// made from the detail lines with icon " " and no description, giving 2. In "only a to z folded",
// "HOLIDAY" finds "Holiday", but "ärger" finds only the lowercase "ärger" list and never "Ärger".
// In "windows-1252", byte E4 reads as ä and 80 as €.
const FileCase kCases[] = {
    {"example", QByteArray("Holidays|@| |@|Summer 2003|@|A\r\n"),
     QByteArray("Holidays|@|beach.jpg|@|C:\\Pictures\\beach.jpg|@|beach.jpg Description Entry|@|A\r\n"),
     "Photo Albums\n  Holidays|@| |@|Summer 2003|@|A\n"
     "    beach.jpg|@|C:\\Pictures\\beach.jpg|@|beach.jpg Description Entry|@|A\n"
     "Video Play List\nMusic Play List\n",
     0, true, true},
    {"no icon nor description", QByteArray("Plain|@| |@||@|A\r\n"), QByteArray(),
     "Photo Albums\n  Plain|@| |@||@|A\nVideo Play List\nMusic Play List\n", 0, true, true},
    {"no separator", QByteArray("JustAName\r\n"), QByteArray(),
     "Photo Albums\n  JustAName|@||@||@|\nVideo Play List\nMusic Play List\n", 0, true, false},
    {"unknown kind first and later", QByteArray("First|@| |@|d|@|X\r\nClips|@| |@||@|V\r\nLater|@| |@||@|Q\r\n"),
     QByteArray("Later|@|a.avi|@|/m/a.avi|@|d|@|V\r\n"),
     "Photo Albums\n  First|@| |@|d|@|X\nVideo Play List\n  Clips|@| |@||@|V\n  Later|@| |@||@|Q\n"
     "    a.avi|@|/m/a.avi|@|d|@|V\nMusic Play List\n",
     0, true, true},
    {"surplus pieces", QByteArray("Holidays|@| |@|d|@|A|@|more|@|\r\n"),
     QByteArray("Holidays|@|a.jpg|@|/p/a.jpg|@|d|@|A|@|x\r\n"),
     "Photo Albums\n  Holidays|@| |@|d|@|A|@|more|@|\n    a.jpg|@|/p/a.jpg|@|d|@|A|@|x\n"
     "Video Play List\nMusic Play List\n",
     0, true, true},
    {"empty line", QByteArray("One|@| |@||@|A\r\n\r\nTwo|@| |@||@|A\r\n"),
     QByteArray("\r\nTwo|@|a.jpg|@|/p/a.jpg|@||@|A\r\n"),
     "Photo Albums\n  One|@| |@||@|A\n  Two|@| |@||@|A\n    a.jpg|@|/p/a.jpg|@||@|A\n"
     "Video Play List\nMusic Play List\n",
     0, true, false},
    {"windows-1252", QByteArray("K\xe4se|@| |@|\x80 5|@|A\r\n"),
     QByteArray("K\xe4se|@|s.jpg|@|/p/s.jpg|@|\xe9t\xe9|@|A\r\n"),
     "Photo Albums\n  K\u00e4se|@| |@|\u20ac 5|@|A\n    s.jpg|@|/p/s.jpg|@|\u00e9t\u00e9|@|A\n"
     "Video Play List\nMusic Play List\n",
     0, true, false},
    {"LF only", QByteArray("One|@| |@||@|M\n"), QByteArray("One|@|a.mp3|@|/p/a.mp3|@||@|M\n"),
     "Photo Albums\nVideo Play List\nMusic Play List\n  One|@| |@||@|M\n    a.mp3|@|/p/a.mp3|@||@|M\n", 0, true, false},
    {"one name under two roots", QByteArray("Mix|@| |@||@|A\r\nMix|@| |@||@|M\r\n"),
     QByteArray("Mix|@|b.mp3|@|/p/b.mp3|@||@|M\r\nMix|@|a.jpg|@|/p/a.jpg|@||@|A\r\n"),
     "Photo Albums\n  Mix|@| |@||@|A\n    a.jpg|@|/p/a.jpg|@||@|A\nVideo Play List\nMusic Play List\n"
     "  Mix|@| |@||@|M\n    b.mp3|@|/p/b.mp3|@||@|M\n",
     0, true, false},
    {"only a to z folded", QByteArray("\u00c4rger|@| |@||@|A\r\n\u00e4rger|@| |@||@|A\r\nHoliday|@| |@||@|A\r\n"),
     QByteArray("\u00e4rger|@|x.jpg|@|/p/x.jpg|@||@|A\r\nHOLIDAY|@|y.jpg|@|/p/y.jpg|@||@|A\r\n"),
     "Photo Albums\n  \u00c4rger|@| |@||@|A\n  \u00e4rger|@| |@||@|A\n    x.jpg|@|/p/x.jpg|@||@|A\n"
     "  Holiday|@| |@||@|A\n    y.jpg|@|/p/y.jpg|@||@|A\nVideo Play List\nMusic Play List\n",
     0, true, false},
    {"another root's letter", QByteArray("Trip|@| |@||@|V\r\n"), QByteArray("Trip|@|c.mp4|@|/p/c.mp4|@|d|@|A\r\n"),
     "Photo Albums\nVideo Play List\n  Trip|@| |@||@|V\n    c.mp4|@|/p/c.mp4|@|d|@|V\nMusic Play List\n", 1, true,
     false},
    {"details without list file", std::nullopt,
     QByteArray("Holidays|@|a.jpg|@|/p/a.jpg|@|d|@|A\r\nSongs|@|s.mp3|@|/p/s.mp3|@||@|M\r\n"),
     "Photo Albums\n  Holidays|@| |@||@|A\n    a.jpg|@|/p/a.jpg|@|d|@|A\nVideo Play List\nMusic Play List\n"
     "  Songs|@| |@||@|M\n    s.mp3|@|/p/s.mp3|@||@|M\n",
     2, false, false},
    {"details with an empty list file", QByteArray(), QByteArray("Holidays|@|a.jpg|@|/p/a.jpg|@|d|@|A\r\n"),
     "Photo Albums\n  Holidays|@| |@||@|A\n    a.jpg|@|/p/a.jpg|@|d|@|A\nVideo Play List\nMusic Play List\n", 1, false,
     false},
};

// Exists only so TEST_P can take a FileCase through GetParam.
class OrganizerFiles : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(OrganizerFiles, ReadsTheTreeAndSavesEveryEntryBack)
{
    const FileCase& c = GetParam();
    // Each case gets its own empty folder, so files from one case never reach another.
    TempProgramFolder folder;
    // A nullopt leaves the file out altogether, which is not the same as an empty QByteArray
    // written as a zero-length file.
    if (c.lists)
        ASSERT_TRUE(folder.writeFile("Organizer.Ini", *c.lists));
    if (c.details)
        ASSERT_TRUE(folder.writeFile("OrganizerD.Ini", *c.details));
    OrganizerModel model(folder.path());
    EXPECT_EQ(model.LoadOrganizer(), c.loadResult);
    EXPECT_EQ(dump(model), QString::fromUtf8(c.tree));
    // Counted by the load itself, before any save.
    EXPECT_EQ(model.lastLoad().relocated, c.relocated);
    // Relocated entries are written where they now stand at the next save.
    EXPECT_EQ(model.isModified(), c.relocated > 0);

    // On failure the streamed lastError explains the reason in the test output.
    ASSERT_TRUE(model.SaveOrganizer()) << model.lastError().toStdString();
    EXPECT_FALSE(model.isModified());
    // Only well-formed pairs are compared byte for byte. Cases with a bare name, an empty line,
    // Windows-1252 text or LF endings are expected to be written differently, yet to read back to
    // the same tree.
    if (c.bytesBack) {
        EXPECT_EQ(folder.readFile("Organizer.Ini"), *c.lists);
        // With no details file before, the save is expected to leave an empty one.
        EXPECT_EQ(folder.readFile("OrganizerD.Ini"), c.details.value_or(QByteArray()));
    }
    // A second model on the saved files must show the same tree. It must report no relocations,
    // since each entry was saved under the list it was moved to.
    OrganizerModel again(folder.path());
    again.LoadOrganizer();
    EXPECT_EQ(dump(again), QString::fromUtf8(c.tree));
    EXPECT_EQ(again.lastLoad().relocated, 0) << "a saved tree loads as it was";
}

// Turns each case name into a test name by keeping letters and digits and making every other
// character '_'. For example, "another root's letter" becomes "another_root_s_letter".
INSTANTIATE_TEST_SUITE_P(Pairs, OrganizerFiles, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST(OrganizerFilesFailure, AFailedSaveKeepsTheFlagAndTheOldFiles)
{
    TempProgramFolder folder;
    // Only the details file exists, so the load builds the Holidays list from it.
    const QByteArray details = "Holidays|@|a.jpg|@|/p/a.jpg|@||@|A\r\n";
    ASSERT_TRUE(folder.writeFile("OrganizerD.Ini", details));
    OrganizerModel model(folder.path());
    model.LoadOrganizer();
    // Adding a list to root 2 marks the model modified, so the save below has something to write.
    model.addList({"New", " ", "", "M", {}}, 2);
    ASSERT_TRUE(model.isModified());
    // A folder in the file's place cannot be replaced, not even by root.
    ASSERT_TRUE(folder.makeDir("Organizer.Ini"));
    EXPECT_FALSE(model.SaveOrganizer());
    // The flag stays set because nothing was written.
    EXPECT_TRUE(model.isModified());
    EXPECT_TRUE(model.lastError().contains("Organizer.Ini")) << model.lastError().toStdString();
    // The message must be longer than the quoted file path, so it holds more than the name alone.
    EXPECT_GT(model.lastError().size(), QString(folder.filePath("Organizer.Ini")).size() + 2) << "a reason is given";
    // The details file still holds its old bytes, so a failed save does not overwrite either file.
    EXPECT_EQ(folder.readFile("OrganizerD.Ini"), details);
}

TEST(OrganizerFilesFailure, MissingFilesGiveTheThreeRoots)
{
    TempProgramFolder folder;
    OrganizerModel model(folder.path());
    // With neither file present the load returns false, yet the three roots are still built, each
    // with no lists.
    EXPECT_FALSE(model.LoadOrganizer());
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(model.lastLoad().listFileEmpty);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(model.rowCount(model.rootIndex(r)), 0);
}

TEST(OrganizerFind, FindNodeMatchesAsStoredLinesDo)
{
    TempProgramFolder folder;
    ASSERT_TRUE(folder.writeFile("Organizer.Ini", "Holidays|@| |@|sea|@|A\r\nTrip|@| |@||@|V\r\n"));
    ASSERT_TRUE(folder.writeFile("OrganizerD.Ini", "Holidays|@|b.jpg|@|/p/b.jpg|@|x|@|A\r\n"
                                                   "Holidays|@|b.jpg|@|/q/b.jpg|@|y|@|A\r\n"));
    OrganizerModel model(folder.path());
    model.LoadOrganizer();
    // FindNode numbers every node in tree order, roots included: Photo Albums 0, Holidays 1, the
    // two b.jpg entries 2 and 3, Video Play List 4, Trip 5, Music Play List 6. Roots are looked up
    // with an empty parent.
    struct Row
    {
        const char* name;
        const char* parent;
        int position;
    } rows[] = {
        {"Photo Albums", "", 0},      {"holidays", "photo albums", 1}, {"b.jpg", "Holidays", 2},
        {"B.JPG", "HOLIDAYS", 2},     {"Video Play List", "", 4},      {"trip", "Video Play List", 5},
        {"Trip", "Photo Albums", -1}, {"Music Play List", "", 6},      {"nothing", "", -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(model.FindNode(r.name, r.parent), r.position) << r.name << " under " << r.parent;
    // Position 3 is the second b.jpg, so both same-named entries are kept, each with its own path.
    EXPECT_EQ(model.nodeAt(model.indexAtPosition(3))->rec.Path, "/q/b.jpg");
}

TEST(OrganizerIcons, EachIconPathIsLoadedOnce)
{
    TempProgramFolder folder;
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(folder.filePath("star.bmp"), "BMP"));
    const QString star = folder.filePath("star.bmp");
    // "One" names star.bmp directly and "Two" names it with a space on each side. "Three" names a
    // file that does not exist, and "Four" names a path that is not star.bmp.
    ASSERT_TRUE(folder.writeFile("Organizer.Ini", ("One|@|" + star + "|@||@|A\r\nTwo|@| " + star +
                                                   " |@||@|V\r\nThree|@|/no/such.bmp|@||@|M\r\n"
                                                   "Four|@|" +
                                                   star + ".txt|@||@|M\r\n")
                                                      .toUtf8()));
    OrganizerModel model(folder.path());
    model.LoadOrganizer();
    const int custom = model.root(0)->children[0]->picture;
    // A picture read from a file gets an index at or above the standard pictures.
    EXPECT_GE(custom, organizer::IconTable::kStandardCount);
    // The spaced path resolves to the same index, so the file is not read a second time.
    EXPECT_EQ(model.root(1)->children[0]->picture, custom);
    // The counter expects exactly two reads.
    EXPECT_EQ(model.icons().loads(), 2) << "star.bmp once, the missing file once";
    // An unreadable icon falls back to its kind's standard picture, which is 2 for entries under
    // Music Play List.
    EXPECT_EQ(model.root(2)->children[0]->picture, 2) << "an icon that cannot be read gives the kind's";
    EXPECT_EQ(model.root(2)->children[1]->picture, 2);
    EXPECT_FALSE(model.pictureIcon(custom).isNull());
}

} // namespace
