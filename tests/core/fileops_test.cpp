// Copy, rename and move of single files on real files, across filesystems and under a file size
// limit.
#include "core/fileops.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace core;
using testsupport::TempProgramFolder;

namespace {

// Lists hidden and system files too, so a temporary file left behind by a copy shows up in the
// comparisons.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST(FileOps, CopyReplacesRenameNeverDoes)
{
    TempProgramFolder dir;
    dir.writeFile("a.txt", "source");
    dir.writeFile("b.txt", "old target");
    dir.writeFile("c.txt", "other");

    // The copy replaces an existing target and leaves the source in place.
    auto r = copyFileReplacing(dir.filePath("a.txt"), dir.filePath("b.txt"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(dir.readFile("b.txt"), "source");
    EXPECT_EQ(dir.readFile("a.txt"), "source");
    // The listing includes hidden files, so a leftover temporary file from the replacing copy
    // would make it differ.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.txt", "b.txt", "c.txt"})); // no temporary left behind

    r = copyFileReplacing(dir.filePath("a.txt"), dir.filePath("new.txt"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(dir.readFile("new.txt"), "source");

    // Copying onto itself would lose the file.
    r = copyFileReplacing(dir.filePath("a.txt"), dir.filePath("a.txt"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(dir.readFile("a.txt"), "source");

    // Renaming onto an existing file fails and leaves both files as they were.
    r = renameFileNoReplace(dir.filePath("a.txt"), dir.filePath("c.txt"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(dir.readFile("a.txt"), "source");
    EXPECT_EQ(dir.readFile("c.txt"), "other");

    r = renameFileNoReplace(dir.filePath("a.txt"), dir.filePath("d.txt"));
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(dir.exists("a.txt"));
    EXPECT_EQ(dir.readFile("d.txt"), "source");

    // A missing source fails for both operations and creates no target.
    EXPECT_FALSE(copyFileReplacing(dir.filePath("missing.txt"), dir.filePath("x.txt")).ok);
    EXPECT_FALSE(renameFileNoReplace(dir.filePath("missing.txt"), dir.filePath("x.txt")).ok);
    EXPECT_FALSE(dir.exists("x.txt"));
}

TEST(FileOps, CopyKeepsTheModificationTimeAndRefusesItselfUnderAnotherSpelling)
{
    TempProgramFolder dir;
    dir.writeFile("a.jpg", "picture");
    dir.makeDir("sub");
    QFile a(dir.filePath("a.jpg"));
    // The file is opened because QFile::setFileTime works only on an open file.
    ASSERT_TRUE(a.open(QIODevice::ReadWrite));
    const QDateTime when(QDate(2015, 6, 1), QTime(12, 0));
    ASSERT_TRUE(a.setFileTime(when, QFileDevice::FileModificationTime));
    a.close();

    ASSERT_TRUE(copyFileReplacing(dir.filePath("a.jpg"), dir.filePath("sub/a.jpg")).ok);
    // The copy carries the source's modification time over to the new file.
    EXPECT_EQ(QFileInfo(dir.filePath("sub/a.jpg")).lastModified(), when);

    ASSERT_TRUE(QFile::link(dir.filePath("a.jpg"), dir.filePath("link.jpg")));
    // "sub/../a.jpg" and a symbolic link both reach the same file, and the copy must refuse them
    // in either direction.
    for (const QString& other : {dir.filePath("sub/../a.jpg"), dir.filePath("link.jpg")}) {
        EXPECT_FALSE(copyFileReplacing(dir.filePath("a.jpg"), other).ok) << other.toStdString();
        EXPECT_FALSE(copyFileReplacing(other, dir.filePath("a.jpg")).ok);
    }
    EXPECT_EQ(dir.readFile("a.jpg"), "picture");
}

TEST(FileOps, ACancelledCopyLeavesNoPartialFileAndTheOldTargetWhole)
{
    TempProgramFolder dir;
    // 5 << 20 is 5,242,880 bytes, large enough that the progress callback runs several times.
    dir.writeFile("big.bin", QByteArray(5 << 20, 'x'));
    dir.writeFile("out.bin", "old");
    qint64 seen = 0;
    // The callback returns false once 2 << 20 = 2,097,152 bytes are done, which cancels the copy
    // part-way.
    const FileOpResult r = copyFileReplacing(dir.filePath("big.bin"), dir.filePath("out.bin"), [&](qint64 done) {
        seen = done;
        return done < (2 << 20);
    });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    // The last progress value seen is at or past the point where the callback asked to stop.
    EXPECT_GE(seen, 2 << 20);
    EXPECT_EQ(dir.readFile("out.bin"), "old");
    // The old target is still whole, and no partial or temporary file is left next to it.
    EXPECT_EQ(entries(dir.path()), (QStringList{"big.bin", "out.bin"}));
}

TEST(FileOps, MoveNeverReplacesAndWorksAcrossFilesystems)
{
    TempProgramFolder dir;
    dir.writeFile("a.txt", "a");
    dir.writeFile("b.txt", "b");
    EXPECT_FALSE(moveFileNoReplace(dir.filePath("a.txt"), dir.filePath("b.txt")).ok);
    EXPECT_EQ(dir.readFile("a.txt"), "a");
    EXPECT_EQ(dir.readFile("b.txt"), "b");

    // The move across filesystems needs a second filesystem, and /dev/shm is tried for it. The
    // test is skipped when that folder is on the same filesystem as the test folder.
    QTemporaryDir shm("/dev/shm/lumora-test-XXXXXX");
    if (!shm.isValid() || sameFilesystem(shm.path(), dir.path()))
        GTEST_SKIP() << "/dev/shm is not another filesystem here";
    const QString there = shm.filePath("a.txt");
    const FileOpResult r = moveFileNoReplace(dir.filePath("a.txt"), there);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(dir.exists("a.txt"));
    QFile moved(there);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "a");
    // An empty b.txt at the target makes this second move meet an existing file, so it must fail.
    QFile(shm.filePath("b.txt")).open(QIODevice::WriteOnly);
    EXPECT_FALSE(moveFileNoReplace(dir.filePath("b.txt"), shm.filePath("b.txt")).ok);
    EXPECT_EQ(dir.readFile("b.txt"), "b");
}

// Run in a child under `prlimit --fsize`: the copy to the other filesystem fails part-way.
TEST(FileOps, ChildMoveUnderSizeLimit)
{
    // The variable is set only by MoveFailingPartWayKeepsTheSource, so a normal test run skips
    // this test.
    const QByteArray from = qgetenv("LUMORA_MOVE_FROM");
    if (from.isEmpty())
        GTEST_SKIP() << "run by MoveFailingPartWayKeepsTheSource";
    // Without this, the kernel's SIGXFSZ would kill the child at the size limit instead of letting
    // write fail with an error the move can report.
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
    const FileOpResult r = moveFileNoReplace(QString::fromLocal8Bit(from), qEnvironmentVariable("LUMORA_MOVE_TO"));
    // The child's expectations decide its exit code, which the parent test then checks.
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(FileOps, MoveFailingPartWayKeepsTheSource)
{
    TempProgramFolder dir;
    QTemporaryDir shm("/dev/shm/lumora-test-XXXXXX");
    if (!shm.isValid() || sameFilesystem(shm.path(), dir.path()))
        GTEST_SKIP() << "/dev/shm is not another filesystem here";
    const QByteArray data(3 << 20, 'p');
    dir.writeFile("photo.jpg", data);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LUMORA_MOVE_FROM", dir.filePath("photo.jpg"));
    env.insert("LUMORA_MOVE_TO", shm.filePath("photo.jpg"));
    child.setProcessEnvironment(env);
    // prlimit caps every file the child writes at 1,048,576 bytes, a third of the 3 MiB source.
    // The child runs this same test binary, filtered to the child test.
    child.start("prlimit", {"--fsize=1048576", QCoreApplication::applicationFilePath(),
                            "--gtest_filter=FileOps.ChildMoveUnderSizeLimit"});
    ASSERT_TRUE(child.waitForFinished(60000));
    // An exit code of 0 means the child's own expectations held. Its output is printed when they
    // did not.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    // After the failed move the source is intact and the target folder is empty, so no partial
    // copy was left there.
    EXPECT_EQ(dir.readFile("photo.jpg"), data);
    EXPECT_TRUE(entries(shm.path()).isEmpty()) << entries(shm.path()).join(",").toStdString();
}
