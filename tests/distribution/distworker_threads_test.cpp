// The distribution worker's thread: cancel requests, one run at a time, queued results. Also
// run under ThreadSanitizer.
#include "distribution/model/distworker.h"

#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

using namespace distribution;
using testsupport::TempProgramFolder;

namespace {

// SHA-1 of a file's bytes. A file that cannot be opened gives an empty array, which compares equal
// to another unreadable file.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    return h.result();
}

} // namespace

TEST(WorkerThread, CancelStopsBetweenFilesAndInsideABigOne)
{
    TempProgramFolder dir;
    QStringList files;
    for (int i = 0; i < 200; ++i) {
        // Each file is 64 << 10 = 65536 bytes of one letter, cycling a to z, so a partial or
        // swapped copy shows in the digest.
        dir.writeFile(QString("in/f%1.bin").arg(i), QByteArray(64 << 10, char('a' + i % 26)));
        files << dir.filePath(QString("in/f%1.bin").arg(i));
    }
    dir.makeDir("out");
    // The worker runs plans on its own thread and reports through signals.
    DistributeWorker worker(nullptr);
    // Results reach this thread through queued calls: the receiver lives here.
    QObject receiver;
    int rows = 0;
    // The count is kept on this thread, and the cancel lands while the worker may already be
    // further on. So done is at least 20 but must stay below 200.
    QObject::connect(&worker, &DistributeWorker::rowFinished, &receiver, [&] {
        if (++rows == 20)
            worker.cancel();
    });
    RunOutcome outcome;
    bool ended = false;
    QObject::connect(&worker, &DistributeWorker::finished, &receiver, [&](const RunOutcome& o) {
        outcome = o;
        ended = true;
    });
    ASSERT_TRUE(worker.start({makePlan({Operation::Copy, files, dir.filePath("out"), 0, {}}), 75, 0, false}));
    // A second start while a run is under way is refused.
    EXPECT_FALSE(worker.start({})); // one run at a time
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended; }, 60000));
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_GE(outcome.done, 20);
    EXPECT_LT(outcome.done, 200);
    EXPECT_EQ(outcomeText(outcome), QString("Copy Cancelled - %1 of 200 Files Copied").arg(outcome.done));
    const QStringList copied = QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden);
    // Every file in the output, hidden ones included, is counted and compared by digest, so only
    // whole copies may remain.
    EXPECT_EQ(copied.size(), outcome.done);
    for (const QString& name : copied)
        EXPECT_EQ(digest(dir.filePath("out/" + name)), digest(dir.filePath("in/" + name))) << name.toStdString();

    // A 512 MB sparse file: stopped part-way, nothing of it is left.
    QFile big(dir.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing to 512 << 20 = 536,870,912 bytes without writing makes a file full of zeros that
    // takes little real space on common file systems.
    ASSERT_TRUE(big.resize(qint64(512) << 20));
    big.close();
    dir.makeDir("out2");
    ended = false;
    // This handler is added to the ones above, which stay connected. It cancels at the first
    // progress report that has bytes, which is inside the single big file.
    QObject::connect(&worker, &DistributeWorker::progressed, &receiver, [&](const RunProgress& p) {
        if (p.bytes > 0)
            worker.cancel();
    });
    ASSERT_TRUE(
        worker.start({makePlan({Operation::Copy, {big.fileName()}, dir.filePath("out2"), 0, {}}), 75, 0, false}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended; }, 120000));
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.done, 0);
    // Done is zero and the folder, hidden files included, is empty, so the partly written copy was
    // removed.
    EXPECT_TRUE(QDir(dir.filePath("out2")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Eight pictures, each with its own fill colour, are converted to BMP (row 3) at depth 24. The
// rows reported as ok are collected, sorted because they may arrive out of order, and must name
// each row exactly once.
TEST(WorkerThread, ConversionsTwoAtOnceReportEveryRowOnce)
{
    TempProgramFolder dir;
    QStringList files;
    for (int i = 0; i < 8; ++i) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(qRgb(20 * i, 100, 200));
        ASSERT_TRUE(picture.save(dir.filePath(QString("p%1.png").arg(i))));
        files << dir.filePath(QString("p%1.png").arg(i));
    }
    dir.makeDir("out");
    DistributeWorker worker(nullptr);
    QObject receiver;
    QList<int> rows;
    RunOutcome outcome;
    bool ended = false;
    QObject::connect(&worker, &DistributeWorker::rowFinished, &receiver, [&](int row, bool ok, const QString&) {
        if (ok)
            rows << row;
    });
    QObject::connect(&worker, &DistributeWorker::finished, &receiver, [&](const RunOutcome& o) {
        outcome = o;
        ended = true;
    });
    ASSERT_TRUE(worker.start({makePlan({Operation::Convert, files, dir.filePath("out"), 3, {}}), 75, 24, false}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended; }, 60000));
    EXPECT_EQ(outcome.done, 8);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden).size(), 8);
}
