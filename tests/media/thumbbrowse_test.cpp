/*
 * Tests browseOrder and thumbnailItemSize. browseOrder takes a folder and a semicolon-separated
 * pattern and fills in absolute file paths, grouped by mask in pattern order and sorted by name
 * within each mask. Name order ignores case and compares numbers by value, and directories are
 * skipped. For missing, non-folder or unreadable paths it must return false.
 */
#include "media/model/thumbbrowse.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using media::browseOrder;
using testsupport::TempProgramFolder;

namespace {

// Reduces paths to file names, so the expected lists do not depend on where the temporary folder
// lives.
QStringList names(const QStringList& paths)
{
    QStringList n;
    for (const QString& p : paths)
        n << QFileInfo(p).fileName();
    return n;
}

} // namespace

TEST(ThumbBrowse, OrderIsMaskByMaskThenByName)
{
    TempProgramFolder dir;
    for (const char* name : {"b.jpg", "A.JPG", "img10.jpg", "img9.jpg", "x.cmp", "C.CMP", "notes.txt", "y.png"})
        ASSERT_TRUE(dir.writeFile(name, "x"));
    // A sub-folder whose name matches is not a file, and its files are not entered.
    ASSERT_TRUE(dir.makeDir("album.jpg"));
    ASSERT_TRUE(dir.writeFile("album.jpg/inner.jpg", "x"));

    // An empty pattern lists every file in one name order. A mask that matches nothing still
    // succeeds, with an empty list.
    struct Case
    {
        const char* pattern;
        QStringList expected;
    } cases[] = {
        {"*.JPG;*.CMP", {"A.JPG", "b.jpg", "img9.jpg", "img10.jpg", "C.CMP", "x.cmp"}},
        {"*.CMP;*.JPG", {"C.CMP", "x.cmp", "A.JPG", "b.jpg", "img9.jpg", "img10.jpg"}},
        // A file that two masks match shows once, where its first mask puts it.
        {"*.PNG;*.*", {"y.png", "A.JPG", "b.jpg", "C.CMP", "img9.jpg", "img10.jpg", "notes.txt", "x.cmp"}},
        {"", {"A.JPG", "b.jpg", "C.CMP", "img9.jpg", "img10.jpg", "notes.txt", "x.cmp", "y.png"}},
        {"*.GIF", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        QStringList files;
        QString error;
        ASSERT_TRUE(browseOrder(dir.path(), c.pattern, &files, &error)) << error.toStdString();
        EXPECT_EQ(names(files), c.expected);
        // Every result must be an absolute path to a regular file, so the album.jpg directory can
        // never count.
        for (const QString& f : files)
            EXPECT_TRUE(QFileInfo(f).isAbsolute() && QFileInfo(f).isFile());
    }
}

TEST(ThumbBrowse, FoldersThatCannotBeReadAreReported)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.makeDir("locked"));
    // Owner write only, with no read or execute, so listing the folder should fail for a non-root
    // user.
    QFile::setPermissions(dir.filePath("locked"), QFileDevice::WriteOwner);
    // Seeded with a stale entry to show that a failing call empties the output list.
    QStringList files{"stale"};
    QString error;
    EXPECT_FALSE(browseOrder(dir.filePath("missing"), "*.JPG", &files, &error));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(dir.writeFile("file.jpg", "x"));
    EXPECT_FALSE(browseOrder(dir.filePath("file.jpg"), "*.JPG", &files, &error));
    // Root reads every folder whatever its permissions, so this case holds only for users.
    if (QFileInfo(dir.filePath("locked")).isReadable() == false)
        EXPECT_FALSE(browseOrder(dir.filePath("locked"), "*.JPG", &files, &error));
    // Full owner permissions are restored so the temporary folder can be cleaned up.
    QFile::setPermissions(dir.filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ThumbBrowse, ItemSizeIsFortyPixelsPerCentimetre)
{
    struct Case
    {
        double heightCm, widthCm;
        QSize expected;
    } cases[] = {{2.2, 2.2, {88, 88}}, {0.5, 5.0, {200, 20}}, {1.23, 3.01, {120, 49}}, {3.0125, 1.0, {40, 121}}};
    for (const Case& c : cases)
        EXPECT_EQ(media::thumbnailItemSize(c.heightCm, c.widthCm), c.expected) << c.heightCm << " " << c.widthCm;
}
