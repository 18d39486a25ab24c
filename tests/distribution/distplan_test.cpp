/*
 * Checks distribution planning. renamedName and renameNumbers build target names from a pattern,
 * and makePlan turns a PlanInput into a Plan of rows before any file is touched. A PlanInput holds
 * the operation, the source paths, a location, a format index and a capture-time callback. Each
 * row carries an action, a target, a reason and flags, and the plan carries an error, the archive
 * path and the counts runnable() and replacing(). The tests create real files in temporary folders
 * because the plan depends on what is on disk: taken names, links, missing folders and existing
 * files.
 */
#include "distribution/model/distplan.h"

#include "imaging/codecs/metadata.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>

using namespace distribution;
using testsupport::TempProgramFolder;

namespace {

// Each file gets its own name as content, and a name with '/' first gets its folder. Paths come
// back in the given order.
QStringList makeFiles(const TempProgramFolder& dir, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names) {
        if (name.contains('/'))
            dir.makeDir(name.left(name.lastIndexOf('/')));
        dir.writeFile(name, name.toUtf8());
        paths << dir.filePath(name);
    }
    return paths;
}

// Takes the last path component of each row's target, in row order.
QStringList targetNames(const Plan& plan)
{
    QStringList names;
    for (const PlanRow& row : plan.rows)
        names << row.target.mid(row.target.lastIndexOf('/') + 1);
    return names;
}

// Names are numbered with three zero-padded digits, f000.jpg, f001.jpg and so on, so name order
// matches creation order.
QStringList lettered(int count, const QString& ext = ".jpg")
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString("f%1").arg(i, 3, 10, QChar('0')) + ext;
    return names;
}

} // namespace

TEST(RenameRule, NumbersPatternsAndTokens)
{
    // This fixed time is what the {date} and {time} tokens show in the expected names.
    const QDateTime taken(QDate(2024, 5, 1), QTime(14, 30, 5));
    struct Case
    {
        const char* what;
        QString pattern;
        QString name;
        int number, width;
        QString expected;
    };
    // The number is padded with zeros to the width and goes at the first '*', or at the end when
    // there is none. The rest of the old name from its first dot is kept as the extension. {n}
    // places the number and {n:4} pads it to four digits, whatever the width. For example, "a*b*"
    // with "x.tar.gz", 1 and width 1 gives "ab*1.tar.gz".
    const Case cases[] = {
        {"twelve files get two digits", "Beach*", "a.jpg", 1, 2, "Beach01.jpg"},
        {"the last of twelve", "Beach*", "l.jpg", 12, 2, "Beach12.jpg"},
        {"nine files are not padded", "Beach*", "i.jpg", 9, 1, "Beach9.jpg"},
        {"a hundred files get three digits", "Beach*", "a.jpg", 1, 3, "Beach001.jpg"},
        {"a number longer than the width is not cut", "B", "a.jpg", 100, 2, "B100.jpg"},
        {"an empty pattern leaves the number", "", "a.jpg", 3, 2, "03.jpg"},
        {"only the first star goes", "a*b*", "x.tar.gz", 1, 1, "ab*1.tar.gz"},
        {"the extension runs from the first dot", "T", "beach.day.jpg", 2, 1, "T2.day.jpg"},
        {"no extension", "T", "README", 4, 1, "T4"},
        {"date and appended number", "Trip {date} *", "a.jpg", 1, 2, "Trip 2024-05-01 01.jpg"},
        {"the number follows the date straight", "Trip {date}*", "a.jpg", 1, 2, "Trip 2024-05-0101.jpg"},
        {"time", "{time}_", "a.jpg", 7, 1, "14-30-05_7.jpg"},
        {"old name and placed number", "{name}-{n}", "beach.jpg", 5, 2, "beach-05.jpg"},
        {"number with its own width", "Pic {n:4} x", "a.png", 12, 2, "Pic 0012 x.png"},
        {"unknown braces stay", "{foo}", "a.jpg", 1, 1, "{foo}1.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renamedName(c.pattern, c.name, c.number, c.width, taken), c.expected) << c.what;

    // Token values never bring a folder separator or a control character into the name.
    EXPECT_EQ(renamedName("{name}", QString("a\tb.jpg"), 1, 1, taken), "a_b1.jpg");
}

TEST(RenameRule, EqualBasesInARowShareANumber)
{
    // Each entry's number is its 1-based position, except that an entry whose base equals the one
    // just before it takes that entry's number. So a.jpg and a.txt share 1, b.jpg gets 3, and
    // a.png, which no longer follows an "a", gets 4.
    EXPECT_EQ(renameNumbers({"a.jpg", "a.txt", "b.jpg", "a.png"}), (QList<int>{1, 1, 3, 4}));
    EXPECT_EQ(renameNumbers({}), QList<int>{});
}

TEST(Plan, RenameExamples)
{
    struct Case
    {
        int count;
        QString pattern;
        QString first, last;
    };
    const Case cases[] = {
        {12, "Beach*", "Beach01.jpg", "Beach12.jpg"},
        {9, "Beach*", "Beach1.jpg", "Beach9.jpg"},
        {100, "Beach*", "Beach001.jpg", "Beach100.jpg"},
        {12, "", "01.jpg", "12.jpg"},
    };
    for (const Case& c : cases) {
        TempProgramFolder dir;
        dir.makeDir("out");
        // The location's last component is the pattern and the rest is the target folder. The
        // width follows the file count: 9 files get one digit, 12 get two and 100 get three.
        const Plan plan =
            makePlan({Operation::Rename, makeFiles(dir, lettered(c.count)), dir.filePath("out/" + c.pattern), 0, {}});
        ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
        EXPECT_EQ(plan.runnable(), c.count);
        EXPECT_EQ(targetNames(plan).first(), c.first) << c.count << " " << c.pattern.toStdString();
        EXPECT_EQ(targetNames(plan).last(), c.last);
        EXPECT_EQ(plan.rows.first().action, RowAction::Rename);
    }

    TempProgramFolder dir;
    // Both files share the base "a" and so the number 1, and their different extensions keep the
    // targets apart.
    const Plan pair = makePlan({Operation::Rename, makeFiles(dir, {"a.jpg", "a.txt"}), dir.filePath("Beach*"), 0, {}});
    EXPECT_EQ(targetNames(pair), (QStringList{"Beach1.jpg", "Beach1.txt"}));
    EXPECT_EQ(pair.runnable(), 2);
}

TEST(Plan, CopyIntoItsOwnFolderDoesNothing)
{
    TempProgramFolder dir;
    const QStringList files = makeFiles(dir, {"a.jpg", "b.jpg"});
    // Also through another spelling of the folder: "..", and a link to it.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("link")));
    dir.makeDir("sub");
    for (const QString& location : {dir.path(), dir.filePath("sub/.."), dir.filePath("link")}) {
        const Plan plan = makePlan({Operation::Copy, files, location, 0, {}});
        EXPECT_EQ(plan.runnable(), 0) << location.toStdString();
        for (const PlanRow& row : plan.rows)
            EXPECT_EQ(row.action, RowAction::Skip);
    }
}

TEST(Plan, RenumberingAndSwappingGoThroughTemporaryNames)
{
    TempProgramFolder dir;
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QString("Beach%1.jpg").arg(i, 2, 10, QChar('0'));
    QStringList files = makeFiles(dir, names);
    // The fixed seed makes the shuffle repeat. The shuffled order gives files numbers that belong
    // to other files' current names, so renumbering must shuffle names around.
    std::mt19937 random(4);
    std::shuffle(files.begin(), files.end(), random);
    const Plan plan = makePlan({Operation::Rename, files, dir.filePath("Beach*"), 0, {}});
    // Every row either runs or is skipped because its name is already right; none is blocked, and
    // at least one goes through a temporary name.
    EXPECT_EQ(plan.runnable() + int(std::count_if(plan.rows.begin(), plan.rows.end(),
                                                  [](const PlanRow& r) { return r.action == RowAction::Skip; })),
              12);
    for (const PlanRow& row : plan.rows)
        EXPECT_NE(row.action, RowAction::Blocked) << row.reason.toStdString();
    EXPECT_TRUE(std::any_of(plan.rows.begin(), plan.rows.end(), [](const PlanRow& r) { return r.viaTemporary; }));

    TempProgramFolder two;
    const QStringList swapped = makeFiles(two, {"2.jpg", "1.jpg"});
    // A location ending in '/' leaves an empty pattern, so the two files are numbered 1 and 2.
    // That swaps their names, and both rows need a temporary name.
    const Plan swap = makePlan({Operation::Rename, swapped, two.path() + "/", 0, {}});
    EXPECT_EQ(targetNames(swap), (QStringList{"1.jpg", "2.jpg"}));
    EXPECT_EQ(swap.runnable(), 2);
    EXPECT_TRUE(swap.rows[0].viaTemporary && swap.rows[1].viaTemporary);
}

TEST(Plan, TakenNamesAreConflictsBeforeAnythingRuns)
{
    TempProgramFolder dir;
    const QStringList files = makeFiles(dir, {"a/x.jpg", "b/x.jpg", "a/y.jpg", "c/y.jpg"});
    dir.makeDir("c");

    // Two entries given one name: neither runs.
    const Plan move = makePlan({Operation::Move, files.mid(0, 2), dir.filePath("c"), 0, {}});
    EXPECT_EQ(move.rows[0].action, RowAction::Blocked);
    EXPECT_EQ(move.rows[1].action, RowAction::Blocked);
    EXPECT_EQ(move.runnable(), 0);

    // A file that is there and leaves in no row is never moved over, but a copy replaces it.
    const Plan over = makePlan({Operation::Move, {files[2]}, dir.filePath("c"), 0, {}});
    EXPECT_EQ(over.rows[0].action, RowAction::Blocked);
    const Plan copy = makePlan({Operation::Copy, {files[2]}, dir.filePath("c"), 0, {}});
    EXPECT_EQ(copy.rows[0].action, RowAction::Copy);
    EXPECT_TRUE(copy.rows[0].replaces);

    // A missing folder, and a vanished file.
    EXPECT_FALSE(makePlan({Operation::Copy, files, dir.filePath("nowhere"), 0, {}}).error.isEmpty());
    const Plan gone = makePlan({Operation::Copy, {dir.filePath("gone.jpg")}, dir.filePath("c"), 0, {}});
    EXPECT_EQ(gone.rows[0].action, RowAction::Blocked);
    EXPECT_FALSE(gone.rows[0].reason.isEmpty());
}

TEST(Plan, ConvertNamesNeverCollide)
{
    TempProgramFolder dir;
    const QStringList files = makeFiles(dir, {"beach.day.jpg", "beach.night.jpg", "x.png", "song.mp3"});
    dir.makeDir("out");
    dir.writeFile("out/x.JPG", "older");
    // These are indices into convertFormats; only the PNG index is checked.
    const int jpg = 0, cmp = 1, png = 17;
    ASSERT_EQ(convertFormats()[png].ext, "PNG");

    const Plan plan = makePlan({Operation::Convert, files, dir.filePath("out"), jpg, {}});
    // The name is the old name up to its first dot plus the format's extension. The second "beach"
    // gets " (2)" because the first already took beach.JPG, and x.JPG replaces the file that was
    // already in out.
    EXPECT_EQ(targetNames(plan).mid(0, 3), (QStringList{"beach.JPG", "beach (2).JPG", "x.JPG"}));
    EXPECT_FALSE(plan.rows[0].replaces);
    EXPECT_TRUE(plan.rows[2].replaces);
    EXPECT_EQ(plan.replacing(), 1);
    // An MP3 file is not a picture, so it cannot be converted.
    EXPECT_EQ(plan.rows[3].action, RowAction::Blocked); // not a picture

    // In the folder of the files: a.PNG is its own target, and converting a.jpg must not write
    // over it.
    TempProgramFolder same;
    const QStringList pics = makeFiles(same, {"a.jpg", "a.PNG"});
    const Plan inPlace = makePlan({Operation::Convert, pics, same.path(), png, {}});
    // a.PNG would be its own target and is skipped. That name is taken, so a.jpg becomes "a
    // (2).PNG" instead of writing over it.
    EXPECT_EQ(targetNames(inPlace)[0], "a (2).PNG");
    EXPECT_EQ(inPlace.rows[1].action, RowAction::Skip);

    const Plan unwritable = makePlan({Operation::Convert, files.mid(0, 1), dir.filePath("out"), cmp, {}});
    EXPECT_EQ(unwritable.rows[0].action, RowAction::Blocked);
    // Converting to CMP is blocked, with a reason that names the format.
    EXPECT_TRUE(unwritable.rows[0].reason.contains("CMP"));
}

TEST(Plan, ZipNamesAndWhatItNeverReplaces)
{
    TempProgramFolder dir;
    const QStringList files = makeFiles(dir, {"Pics/beach.day.jpg", "b/beach.day.jpg", "c/z.png"});
    dir.makeDir("Out");
    const Plan plan = makePlan({Operation::Zip, files, dir.filePath("Out"), 0, {}});
    // With a folder as the location, the archive is named after the first file, and the name
    // "beach.day.ZIP" keeps the first file's inner dot.
    EXPECT_EQ(plan.archive, dir.filePath("Out/beach.day.ZIP"));
    EXPECT_TRUE(plan.error.isEmpty());
    EXPECT_EQ(plan.rows[0].action, RowAction::Zip);
    // Entries are stored by bare name, so the second beach.day.jpg would clash with the first.
    EXPECT_EQ(plan.rows[1].action, RowAction::Skip); // its bare name is taken
    EXPECT_EQ(plan.rows[2].action, RowAction::Zip);

    // An existing picture as the location, or a listed file: never replaced.
    dir.writeFile("Out/photo.jpg", "\xff\xd8\xff picture");
    // An existing picture as the location, or one of the listed files, gives a plan error.
    EXPECT_FALSE(makePlan({Operation::Zip, files, dir.filePath("Out/photo.jpg"), 0, {}}).error.isEmpty());
    EXPECT_FALSE(makePlan({Operation::Zip, files, files[2], 0, {}}).error.isEmpty());
    // An old archive may be replaced (once the new one is complete).
    dir.writeFile("Out/old.zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    // An existing .zip file given as the location is accepted as the archive path.
    EXPECT_TRUE(makePlan({Operation::Zip, files, dir.filePath("Out/old.zip"), 0, {}}).error.isEmpty());
}

TEST(Plan, DateTokenFromExifElseModificationTime)
{
    TempProgramFolder dir;
    ASSERT_TRUE(testsupport::photoLike(32, 24).save(dir.filePath("exif.jpg"), "JPEG"));
    ASSERT_TRUE(testsupport::photoLike(32, 24).save(dir.filePath("plain.jpg"), "JPEG"));
    // exiv2 writes an EXIF capture date into one photo only. The other gets a set modification
    // time, so each date source is covered.
    ASSERT_EQ(QProcess::execute(
                  "exiv2", {"-M", "set Exif.Photo.DateTimeOriginal 2019:07:14 09:08:07", dir.filePath("exif.jpg")}),
              0);
    QFile plain(dir.filePath("plain.jpg"));
    ASSERT_TRUE(plain.open(QIODevice::ReadWrite));
    ASSERT_TRUE(plain.setFileTime(QDateTime(QDate(2021, 3, 2), QTime(8, 0)), QFileDevice::FileModificationTime));
    plain.close();

    // Read through the tab's cache: a photo whose date changes on disk is read again.
    auto times = std::make_shared<CaptureTimes>();
    auto taken = [times](const QString& path) { return (*times)(path); };
    const PlanInput input{Operation::Rename,
                          {dir.filePath("exif.jpg"), dir.filePath("plain.jpg")},
                          dir.filePath("Trip {date} {time} *"),
                          0,
                          taken};
    // The first name takes its date from EXIF and the second from the modification time. Two files
    // give the numbers 1 and 2 with one digit.
    EXPECT_EQ(targetNames(makePlan(input)),
              (QStringList{"Trip 2019-07-14 09-08-07 1.jpg", "Trip 2021-03-02 08-00-00 2.jpg"}));
    ASSERT_EQ(QProcess::execute(
                  "exiv2", {"-M", "set Exif.Photo.DateTimeOriginal 2020:01:02 03:04:05", dir.filePath("exif.jpg")}),
              0);
    // The second plan shows the new EXIF date, so the cached time for the changed file was not
    // reused.
    EXPECT_EQ(targetNames(makePlan(input)),
              (QStringList{"Trip 2020-01-02 03-04-05 1.jpg", "Trip 2021-03-02 08-00-00 2.jpg"}));
}
