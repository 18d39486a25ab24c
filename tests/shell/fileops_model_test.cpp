// File operation rules, the find options and the resumable finder, on real files and folders.
#include "core/filekinds.h"
#include "imaging/codecs/codecs.h"
#include "platform/libzip/libziparchive.h"
#include "shell/model/filefinder.h"
#include "shell/model/fileoperations.h"
#include "shell/model/fileproperties.h"
#include "shell/model/findoptions.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace shell;
using testsupport::TempProgramFolder;

// The folder is named after the archive, with everything from the first dot on removed, so
// "holiday.2009.zip" unpacks into "holiday". The path comes back in native separators through the
// optional out-parameter.
TEST(UnZipFile, MakesTheFolderOrExtractsIntoTheOneThereAndReportsFailures)
{
    TempProgramFolder dir;
    dir.writeFile("src/beach.jpg", "beach");
    dir.writeFile("src/notes.txt", "notes");
    platform::LibzipArchive archive;
    ASSERT_TRUE(archive.create(dir.filePath("holiday.2009.zip"), {dir.filePath("src/beach.jpg")}).ok);
    // The second archive has the extension "Zip" in mixed case and is still treated as a zip.
    ASSERT_TRUE(archive.create(dir.filePath("other.2010.Zip"), {dir.filePath("src/notes.txt")}).ok);

    QString target;
    auto r = UnZipFile(dir.filePath("holiday.2009.zip"), archive, &target);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(target, QDir::toNativeSeparators(dir.filePath("holiday")));
    EXPECT_EQ(dir.readFile("holiday/beach.jpg"), "beach");

    // A folder of that name is there already: the entries join what it holds.
    dir.writeFile("other/kept.txt", "kept");
    // The "other" folder exists already and is reused: kept.txt survives and notes.txt is added
    // beside it.
    r = UnZipFile(dir.filePath("other.2010.Zip"), archive);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(dir.readFile("other/notes.txt"), "notes");
    EXPECT_EQ(dir.readFile("other/kept.txt"), "kept");

    // A file where the folder should go, and a damaged archive, are reported.
    dir.writeFile("blocked", "a file");
    ASSERT_TRUE(archive.create(dir.filePath("blocked.zip"), {dir.filePath("src/notes.txt")}).ok);
    // A plain file named "blocked" takes the folder's name, so extraction fails with a non-empty
    // error.
    r = UnZipFile(dir.filePath("blocked.zip"), archive);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    dir.writeFile("broken.zip", "PK\x03\x04 not really");
    // This file is not a complete archive, and the error text names the archive.
    r = UnZipFile(dir.filePath("broken.zip"), archive);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("broken.zip")) << r.error.toStdString();

    // Not a zip: nothing happens, nothing is said.
    r = UnZipFile(dir.filePath("src/notes.txt"), archive);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_FALSE(dir.exists("src/notes"));
}

TEST(UnZipFile, FilesThatDifferAreReplacedOnlyAfterOneQuestion)
{
    TempProgramFolder dir;
    dir.writeFile("src/readme.txt", "from the archive");
    dir.writeFile("src/same.txt", "same");
    dir.writeFile("src/new.txt", "new");
    platform::LibzipArchive archive;
    ASSERT_TRUE(archive
                    .create(dir.filePath("holiday.zip"),
                            {dir.filePath("src/readme.txt"), dir.filePath("src/same.txt"), dir.filePath("src/new.txt")})
                    .ok);
    dir.writeFile("holiday/readme.txt", "edited by hand");
    dir.writeFile("holiday/same.txt", "same");

    // The same extraction runs once answering No and once Yes. The callback is asked exactly once,
    // listing only readme.txt, because same.txt matches its archive copy and new.txt is not yet in
    // the folder.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        QList<QStringList> asked;
        const auto r = UnZipFile(dir.filePath("holiday.zip"), archive, nullptr, [&](const QStringList& differing) {
            asked << differing;
            return answer;
        });
        EXPECT_EQ(asked, QList<QStringList>{QStringList{"readme.txt"}});
        EXPECT_EQ(r.ok, answer);
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_EQ(dir.readFile("holiday/readme.txt"), answer ? "from the archive" : "edited by hand");
        // After a No, new.txt is not written either, so a refusal extracts nothing, and ok is
        // false with no error text.
        EXPECT_EQ(dir.exists("holiday/new.txt"), answer); // a No writes nothing at all
    }
    // The question is built from the folder path and the count of differing files.
    EXPECT_EQ(unzipReplaceQuestion("/p/holiday", 3),
              "The folder /p/holiday already holds 3 files that differ from the ones in the archive. Do You want to "
              "Replace them?");
}

TEST(UnZipFile, ARefusedArchiveLeavesNoEmptyFolderBehind)
{
    TempProgramFolder dir;
    dir.writeFile("broken.zip", "PK\x03\x04 cut short");
    platform::LibzipArchive archive;
    EXPECT_FALSE(UnZipFile(dir.filePath("broken.zip"), archive).ok);
    // A failed extraction removes a folder it created itself.
    EXPECT_FALSE(dir.exists("broken"));
    // A folder that was there before stays.
    dir.makeDir("broken");
    EXPECT_FALSE(UnZipFile(dir.filePath("broken.zip"), archive).ok);
    // A folder that existed before the call is left in place after the failure.
    EXPECT_TRUE(dir.exists("broken"));
}

TEST(CopyRename, NewFolderNameSkipsTakenNames)
{
    TempProgramFolder dir;
    // The bare name comes first. Numbering then starts at (2) and skips taken names: with "New
    // Folder" and "New Folder (2)" present, the result is "New Folder (3)".
    EXPECT_EQ(newFolderName(dir.path()), "New Folder");
    dir.makeDir("New Folder");
    dir.makeDir("New Folder (2)");
    EXPECT_EQ(newFolderName(dir.path()), "New Folder (3)");
}

TEST(FindOptions, EachOptionSearchesWhatItsCaptionNames)
{
    // Each case pairs a find-dialog option index with its fixed pattern and the filter row that
    // shows it. Rows do not follow option order: options 15, 16 and 17 map to rows 16, 17 and 15.
    const struct Case
    {
        int option;
        const char* pattern;
        int row;
    } cases[] = {
        {0, "*.JPG;*.CMP", 0},
        {15, "*.TGA", 16},
        {16, "*.EPS", 17},
        {17, "*.PNG", 15},
        {33, "*.DBF;*.DB;*.MDB;*.XLS", 35},
    };
    for (const Case& c : cases) {
        const FindChoice choice = findChoice(c.option, "ignored");
        EXPECT_EQ(choice.pattern, c.pattern) << c.option;
        EXPECT_EQ(choice.row, c.row) << c.option;
    }
    // Every option with a fixed pattern shows its result with a row that lists all its masks,
    // so the found files are visible in the file list.
    for (const FindOption& o : findOptions()) {
        // Options without a fixed pattern, such as the typed-name option, have nothing to check
        // against a row.
        if (!o.pattern)
            continue;
        // Every mask of the option must appear among the masks of its row in core::FilterPatterns,
        // or found files would be hidden by the list filter.
        const QString rowPattern = core::FilterPatterns()[size_t(o.row)];
        for (const QString& mask : core::patternMasks(o.pattern))
            EXPECT_TRUE(core::patternMasks(rowPattern).contains(mask)) << o.name << " " << mask.toStdString();
    }
    // Option 34 takes the typed text, trimmed of blanks, as its pattern, with row -1 for no filter
    // row.
    const FindChoice typed = findChoice(34, "  beach*  ");
    EXPECT_EQ(typed.pattern, "beach*");
    EXPECT_EQ(typed.row, -1);
}

TEST(FindMasks, SplitAtSemicolonsAndMatchIgnoringCase)
{
    // Masks split at semicolons and match whole names without regard to case: "a" matches "A" but
    // not "ab". "*.*" also matches "README", which has no dot.
    EXPECT_EQ(FindMasks("a").masks(), QStringList{"a"});
    EXPECT_EQ(FindMasks("*.JPG;*.CMP").masks(), (QStringList{"*.JPG", "*.CMP"}));
    EXPECT_TRUE(FindMasks("").isEmpty());
    const FindMasks one("a");
    EXPECT_TRUE(one.matches("A"));
    EXPECT_FALSE(one.matches("ab"));
    const FindMasks jpg("*.JPG;*.CMP");
    EXPECT_TRUE(jpg.matches("beach.jpg"));
    EXPECT_TRUE(jpg.matches("X.Cmp"));
    EXPECT_FALSE(jpg.matches("beach.jpeg"));
    EXPECT_TRUE(FindMasks("*.*").matches("README"));
}

namespace {

// root: top.jpg; a/x.txt; a/b/p.JPG; a/b/c/q.jpg; B/d/r.Jpg; .cache/s.jpg; link -> a
struct FindTree
{
    // The tree includes a hidden ".cache" folder and a "link" to "a". Neither appears in the walks
    // below, so the finder enters neither of them.
    TempProgramFolder dir;
    FindTree()
    {
        for (const char* f : {"top.jpg", "a/x.txt", "a/b/p.JPG", "a/b/c/q.jpg", "B/d/r.Jpg", ".cache/s.jpg"})
            dir.writeFile(f, "x");
        // QFile::link creates a symbolic link here.
        QFile::link(dir.filePath("a"), dir.filePath("link"));
    }
    // at() gives the cleaned path in native separators, the same form as FileFinder::Hit::folder.
    QString at(const char* relative) const { return QDir::toNativeSeparators(QDir::cleanPath(dir.filePath(relative))); }
};

} // namespace

TEST(FileFinder, WalksDepthFirstInNameOrderAndThenStays)
{
    FindTree tree;
    FileFinder finder;
    finder.restart(tree.dir.path());
    const FindMasks masks("*.JPG");
    std::atomic<bool> cancel{false};
    QStringList folders, firsts;
    FileFinder::Hit hit;
    // next reports one hit per folder holding a match, with the first matching name in that
    // folder.
    while (finder.next(masks, cancel, &hit) == FileFinder::Outcome::Found) {
        folders << hit.folder;
        firsts << hit.firstMatch;
    }
    // The root comes first, then subfolders depth-first. "a" is walked before "B", so names are
    // ordered without regard to case.
    EXPECT_EQ(folders, (QStringList{tree.at("."), tree.at("a/b"), tree.at("a/b/c"), tree.at("B/d")}));
    EXPECT_EQ(firsts, (QStringList{"top.jpg", "p.JPG", "q.jpg", "r.Jpg"}));
    // Once exhausted, further calls keep returning Exhausted.
    EXPECT_EQ(finder.next(masks, cancel, &hit), FileFinder::Outcome::Exhausted);

    // restart resets the walk. Under "a" the first hit is a/b, since "a" itself holds only x.txt.
    finder.restart(tree.at("a"));
    ASSERT_EQ(finder.next(masks, cancel, &hit), FileFinder::Outcome::Found);
    EXPECT_EQ(hit.folder, tree.at("a/b"));
}

TEST(FileFinder, AStopLeavesTheWalkWhereItWas)
{
    FindTree tree;
    FileFinder finder;
    finder.restart(tree.dir.path());
    const FindMasks masks("*.jpg");
    std::atomic<bool> cancel{false};
    FileFinder::Hit hit;
    ASSERT_EQ(finder.next(masks, cancel, &hit), FileFinder::Outcome::Found);
    cancel = true;
    // A set cancel flag returns Cancelled without moving on, and the next call with the flag
    // cleared resumes at the second folder, a/b.
    EXPECT_EQ(finder.next(masks, cancel, &hit), FileFinder::Outcome::Cancelled);
    cancel = false;
    ASSERT_EQ(finder.next(masks, cancel, &hit), FileFinder::Outcome::Found);
    EXPECT_EQ(hit.folder, tree.at("a/b"));
}

TEST(FileFinder, OneMaskPerTypedNameAndNothingForNoMatch)
{
    FindTree tree;
    FileFinder finder;
    std::atomic<bool> cancel{false};
    FileFinder::Hit hit;
    finder.restart(tree.dir.path());
    // A typed full name acts as a single mask and matches q.jpg in a/b/c regardless of case.
    ASSERT_EQ(finder.next(FindMasks("Q.JPG"), cancel, &hit), FileFinder::Outcome::Found);
    EXPECT_EQ(hit.folder, tree.at("a/b/c"));
    finder.restart(tree.dir.path());
    EXPECT_EQ(finder.next(FindMasks("*.png"), cancel, &hit), FileFinder::Outcome::Exhausted);
    // A start folder that does not exist simply gives Exhausted.
    finder.restart(tree.dir.filePath("no such folder"));
    EXPECT_EQ(finder.next(FindMasks("*.jpg"), cancel, &hit), FileFinder::Outcome::Exhausted);
}

TEST(FileProperties, PictureShowsItsNineValuesOtherFilesTheirSize)
{
    TempProgramFolder dir;
    QImage picture = testsupport::photoLike(30, 20, QImage::Format_RGB32);
    // 3780 dots per metre times 0.0254 metres per inch is about 96 dots per inch.
    picture.setDotsPerMeterX(3780); // 96 dpi
    picture.setDotsPerMeterY(3780);
    ASSERT_TRUE(picture.save(dir.filePath("shot.png")));
    dir.writeFile("notes.txt", "twelve bytes");
    dir.writeFile("fake.jpg", "not a picture at all");

    const FileProperties png = describeFile(dir.filePath("shot.png"));
    EXPECT_TRUE(png.picture);
    EXPECT_EQ(png.sizeCaption, "Minimum Image Bitmap Size:");
    // values[3] holds the height and values[4] the width.
    EXPECT_EQ(png.values[3], "20");
    EXPECT_EQ(png.values[4], "30");
    const int bits = png.values[0].toInt();
    EXPECT_TRUE(bits == 24 || bits == 32) << bits;
    // Each row is padded to whole 32-bit words, then multiplied by the height. At 32 bits, 30
    // pixels take 120 bytes per row, or 2400 bytes in all; at 24 bits a row takes 92 bytes, or
    // 1840 in all.
    EXPECT_EQ(png.values[5], QString::number((30 * bits + 31) / 32 * 4 * 20));
    EXPECT_EQ(png.values[7], "96");
    EXPECT_EQ(png.values[8], "96");

    const FileProperties text = describeFile(dir.filePath("notes.txt"));
    EXPECT_FALSE(text.picture);
    EXPECT_EQ(text.sizeCaption, "File Disk Size:");
    // For a non-picture, values[5] is the file size: "twelve bytes" is 12 bytes.
    EXPECT_EQ(text.values[5], "12");

    const FileProperties fake = describeFile(dir.filePath("fake.jpg"));
    EXPECT_FALSE(fake.picture);
    EXPECT_FALSE(fake.note.isEmpty());
    // A .jpg that does not decode is not a picture: it gets a note and its byte size, 20.
    EXPECT_EQ(fake.values[5], "20");
    // A missing file reports size 0.
    EXPECT_EQ(describeFile(dir.filePath("gone.txt")).values[5], "0");
    // A picture that says nothing of itself adds no photo lines.
    EXPECT_TRUE(png.photo.isEmpty());
}

TEST(FileProperties, APhotoAddsDateCameraDimensionsAndProfile)
{
    TempProgramFolder dir;
    QImage picture = testsupport::photoLike(30, 20, QImage::Format_RGB32);
    picture.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    // A HEIC keeps its profile; its EXIF comes from a camera JPEG on the way.
    ASSERT_TRUE(picture.save(dir.filePath("camera.jpg")));
    // The exiv2 tool writes the camera make, model and original date into the JPEG. It must be
    // installed and must exit with 0 within 30 seconds.
    QProcess exiv2;
    exiv2.start("exiv2", {"-M", "set Exif.Image.Make Lumora", "-M", "set Exif.Image.Model Test Camera", "-M",
                          "set Exif.Photo.DateTimeOriginal 2022:01:02 03:04:05", dir.filePath("camera.jpg")});
    ASSERT_TRUE(exiv2.waitForFinished(30000) && exiv2.exitCode() == 0);
    ASSERT_TRUE(imaging::convertFile(dir.filePath("camera.jpg"), dir.filePath("phone.heic")));

    const FileProperties p = describeFile(dir.filePath("phone.heic"));
    ASSERT_TRUE(p.picture);
    // The date is shown with dashes, and the camera line joins the make and model with a space.
    const QList<std::pair<QString, QString>> expected = {{"Date taken", "2022-01-02 03:04:05"},
                                                         {"Camera", "Lumora Test Camera"},
                                                         {"Dimensions", "30 x 20"},
                                                         {"Color profile", "Display P3"}};
    EXPECT_EQ(p.photo, expected);
}
