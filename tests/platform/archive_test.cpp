// The archive contract against real zip files: made by our adapter, and made by libzip
// directly where a test needs an archive our adapter would never write (hostile names,
// links, damage).
#include "platform/libzip/libziparchive.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

using platform::LibzipArchive;
using testsupport::TempProgramFolder;

namespace {

// One entry exactly as writeRawZip puts it into the archive; nothing here is checked or
// normalised, which is what lets the hostile-name and link tests build archives the adapter itself
// would never write.
struct RawEntry
{
    QByteArray name;
    QByteArray data;
    // When true, the entry is marked as a Unix symbolic link, and its data becomes the link's
    // target path.
    bool symlink = false;
};

// Writes an archive with exactly these entry names, whatever they are.
bool writeRawZip(const QString& path, const std::vector<RawEntry>& entries)
{
    int code = 0;
    // ZIP_TRUNCATE makes libzip replace any file already at the path instead of adding to it. The
    // path goes through QFile::encodeName so libzip gets it in the local 8-bit file name encoding.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    for (const RawEntry& e : entries) {
        // libzip frees the source together with the archive; the bytes must outlive zip_close.
        zip_source_t* s = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        // Names are marked as UTF-8. Without an overwrite flag, libzip refuses a name that is
        // already in the archive, so two entries with equal names make this function return false.
        const zip_int64_t index = zip_file_add(z, e.name.constData(), s, ZIP_FL_ENC_UTF_8);
        // The archive does not own the source yet, so it is freed here. zip_discard then closes
        // the archive without writing anything.
        if (index < 0) {
            zip_source_free(s);
            zip_discard(z);
            return false;
        }
        // Stored, not deflated, so a test can find and damage an entry's bytes.
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // The file type and permission bits go into the upper 16 bits of the external attributes;
        // S_IFLNK | 0777 is a link open to everyone.
        if (e.symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // libzip writes the whole file only now, reading every entry's buffer. A nonzero result means
    // no archive was written.
    return zip_close(z) == 0;
}

// Every file below `folder`, relative, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and System are included so dot files and dangling links are counted too. Folders are
    // left out, so an empty folder is not listed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // Sorting makes the result independent of the order the file system returns entries, so it can
    // be compared with a fixed list.
    files.sort();
    return files;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The marker text means a missing file never matches expected content, even when that content
    // is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

// create stores each file under its bare name with no folders. When a later file has the same name
// as an earlier one, the later file is left out and its full path is reported as skipped.
TEST(ZipArchive, RoundTripStoresBareNamesAndTheFirstOfTwoEqualNamesWins)
{
    TempProgramFolder dir;
    // Each byte comes from its index: for i = 1, 7919 >> 3 = 989, and char keeps the low byte,
    // 221. At 300000 bytes, the content is neither trivially short nor all zeros.
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((quint32(i) * 7919u) >> 3);
    dir.writeFile("a/photo.jpg", "first photo");
    dir.writeFile("b/photo.jpg", "second photo, same name");
    dir.writeFile("b/notes with blank.txt", "notes");
    dir.writeFile("c/big.bin", big);
    const QString zipPath = dir.filePath("out/pack.zip");
    // The archive's folder is created before create runs, so the test does not depend on create
    // making folders.
    dir.makeDir("out");
    LibzipArchive archive;
    const auto made = archive.create(zipPath, {dir.filePath("a/photo.jpg"), dir.filePath("b/photo.jpg"),
                                               dir.filePath("b/notes with blank.txt"), dir.filePath("c/big.bin")});
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    // The entries keep the order of the input list, with the skipped duplicate removed.
    EXPECT_EQ(made.entries, (QStringList{"photo.jpg", "notes with blank.txt", "big.bin"}));
    EXPECT_EQ(made.skipped, QStringList{dir.filePath("b/photo.jpg")});

    dir.makeDir("x");
    const auto unpacked = archive.extractAll(zipPath, dir.filePath("x"));
    ASSERT_TRUE(unpacked.ok) << unpacked.error.toStdString();
    // After extraction, the a/, b/ and c/ folders are gone: every file lands directly in the
    // destination.
    EXPECT_EQ(filesBelow(dir.filePath("x")), (QStringList{"big.bin", "notes with blank.txt", "photo.jpg"}));
    EXPECT_EQ(readAll(dir.filePath("x/photo.jpg")), "first photo");
    EXPECT_EQ(readAll(dir.filePath("x/big.bin")), big);
}

TEST(ZipArchive, CreateReplacesAnExistingArchiveButKeepsItWhenAFileIsMissing)
{
    TempProgramFolder dir;
    dir.writeFile("one.txt", "1");
    dir.writeFile("two.txt", "2");
    const QString zipPath = dir.filePath("pack.zip");
    LibzipArchive archive;
    ASSERT_TRUE(archive.create(zipPath, {dir.filePath("one.txt")}).ok);
    ASSERT_TRUE(archive.create(zipPath, {dir.filePath("two.txt")}).ok);
    dir.makeDir("x");
    ASSERT_TRUE(archive.extractAll(zipPath, dir.filePath("x")).ok);
    EXPECT_EQ(filesBelow(dir.filePath("x")), QStringList{"two.txt"});

    // A create that fails because a source file is missing must leave the earlier archive
    // unchanged, byte for byte.
    const QByteArray before = readAll(zipPath);
    const auto failed = archive.create(zipPath, {dir.filePath("one.txt"), dir.filePath("gone.txt")});
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains("gone.txt")) << failed.error.toStdString();
    EXPECT_EQ(readAll(zipPath), before);
    // An empty file list is a failure, not an empty archive.
    EXPECT_FALSE(archive.create(dir.filePath("empty.zip"), {}).ok);
}

TEST(ZipArchive, ExtractKeepsFoldersAndReplacesExistingFiles)
{
    TempProgramFolder dir;
    ASSERT_TRUE(writeRawZip(dir.filePath("tree.zip"), {{"top.txt", "new top"},
                                                       {"sub/", ""},
                                                       {"sub/deep/inner.txt", "inner"},
                                                       {"win\\style.txt", "backslash"},
                                                       {"./dot.txt", "dot"}}));
    // This older file must be overwritten by the archive's version.
    dir.writeFile("x/top.txt", "old top");
    const auto r = LibzipArchive().extractAll(dir.filePath("tree.zip"), dir.filePath("x"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The backslash is treated as a folder separator, the "./" prefix is dropped, and the "sub/"
    // entry creates no file of its own.
    EXPECT_EQ(filesBelow(dir.filePath("x")),
              (QStringList{"dot.txt", "sub/deep/inner.txt", "top.txt", "win/style.txt"}));
    EXPECT_EQ(readAll(dir.filePath("x/top.txt")), "new top");
}

TEST(ZipArchive, HostileEntriesAreRefusedWithNothingWritten)
{
    struct Case
    {
        const char* what;
        std::vector<RawEntry> entries;
    };
    // Every case puts a harmless entry first. Because nothing at all may be written, the check
    // must cover the whole archive before extraction starts.
    const std::vector<Case> cases = {
        {"parent climb", {{"good.txt", "g"}, {"../evil.txt", "evil"}}},
        {"climb inside a path", {{"good.txt", "g"}, {"sub/../../evil.txt", "evil"}}},
        {"absolute", {{"good.txt", "g"}, {"/tmp/lumora-evil-absolute.txt", "evil"}}},
        {"backslash climb", {{"good.txt", "g"}, {"..\\evil.txt", "evil"}}},
        {"drive letter", {{"good.txt", "g"}, {"C:/evil.txt", "evil"}}},
        {"symbolic link", {{"good.txt", "g"}, {"link", "/etc/passwd", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder dir;
        ASSERT_TRUE(writeRawZip(dir.filePath("bad.zip"), c.entries));
        // The destination sits two levels down, so a one-level climb would still land inside the
        // temporary folder, where filesBelow would catch it.
        dir.makeDir("dest/x");
        const auto r = LibzipArchive().extractAll(dir.filePath("bad.zip"), dir.filePath("dest/x"));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("nothing was extracted")) << r.error.toStdString();
        // Only the archive itself may exist anywhere in the temporary folder.
        EXPECT_EQ(filesBelow(dir.path()), QStringList{"bad.zip"});
        // The absolute-path case aims outside the temporary folder, so that spot is checked on its
        // own in every case.
        EXPECT_FALSE(QFile::exists("/tmp/lumora-evil-absolute.txt"));
    }
}

TEST(ZipArchive, AFolderLinkingOutOfTheDestinationIsNotFollowed)
{
    TempProgramFolder dir;
    dir.makeDir("dest");
    dir.makeDir("elsewhere");
    // The destination already holds a link that points to a sibling folder. Writing through it
    // would put the entry outside the destination.
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("dest/escape")));
    ASSERT_TRUE(writeRawZip(dir.filePath("bad.zip"), {{"escape/planted.txt", "planted"}}));
    const auto r = LibzipArchive().extractAll(dir.filePath("bad.zip"), dir.filePath("dest"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere/planted.txt")));
}

TEST(ZipArchive, DamagedArchivesAreReportedAndLeaveTheDestinationAsItWas)
{
    TempProgramFolder dir;
    // The content is index-based: i = 0 gives 17, and i = 1 gives 148. writeRawZip stores it
    // uncompressed, so these bytes appear verbatim in the archive file.
    QByteArray second(4000, '\0');
    for (int i = 0; i < second.size(); ++i)
        second[i] = char((i * 131 + 17) % 251);
    ASSERT_TRUE(writeRawZip(dir.filePath("good.zip"), {{"first.txt", "first entry"}, {"second.bin", second}}));
    const QByteArray whole = readAll(dir.filePath("good.zip"));

    QByteArray flipped = whole;
    // This searches for 16 bytes from the middle of the stored entry. indexOf returns -1 when they
    // are not found, which the assertion rejects.
    const qsizetype at = flipped.indexOf(second.mid(1000, 16));
    ASSERT_GT(at, 0);
    // Only one data byte changes, while sizes and headers stay valid, so the damage can only show
    // up when the entry's data is read and checked.
    flipped[at + 3] = char(flipped[at + 3] ^ 0x55);
    struct Case
    {
        const char* what;
        QByteArray bytes;
    } const cases[] = {
        {"truncated", whole.left(whole.size() / 2)},
        {"tail cut off", whole.left(whole.size() - 10)},
        {"not a zip", QByteArray("this is a text file, not an archive")},
        {"empty file", QByteArray()},
        {"data damaged", flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder, so one case's leftovers cannot affect the next.
        TempProgramFolder work;
        work.writeFile("damaged.zip", c.bytes);
        // After a failure, this file must be the only one there. In the "data damaged" case, that
        // includes the intact first.txt, which must not be left behind either.
        work.writeFile("x/kept.txt", "was here before");
        const auto r = LibzipArchive().extractAll(work.filePath("damaged.zip"), work.filePath("x"));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("damaged.zip")) << r.error.toStdString();
        EXPECT_EQ(filesBelow(work.filePath("x")), QStringList{"kept.txt"});
    }
}

TEST(ZipArchive, ExtractIntoAMissingFolderIsReported)
{
    TempProgramFolder dir;
    dir.writeFile("a.txt", "a");
    ASSERT_TRUE(LibzipArchive().create(dir.filePath("a.zip"), {dir.filePath("a.txt")}).ok);
    const auto r = LibzipArchive().extractAll(dir.filePath("a.zip"), dir.filePath("missing"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(UnzipTargetFolder, IsTheNameUpToItsFirstDot)
{
    struct Case
    {
        const char* zip;
        const char* folder;
    } const cases[] = {
        {"/photos/holiday.2009.zip", "/photos/holiday"}, {"/photos/holiday.zip", "/photos/holiday"},
        {"/photos/Holiday.ZIP", "/photos/Holiday"},      {"/photos/.hidden.zip", "/photos/.hidden"},
        {"/photos/my pics.v2.zip", "/photos/my pics"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::unzipTargetFolder(c.zip), QDir::toNativeSeparators(c.folder)) << c.zip;
}
