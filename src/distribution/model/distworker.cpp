/*
 * Carries out a Plan and reports each row and the byte progress back through callbacks. runPlan
 * takes one of three paths: zip hands all runnable sources to the platform archive in one call.
 * Convert runs rows on two threads that take indices from a shared counter, each picture being
 * written under a hidden temporary name and then renamed into place. Copy, move and rename run in
 * row order, first moving every runnable file to a hidden name when any target is another listed
 * file's present name. DistributeWorker owns one thread at a time, turns the callbacks into
 * signals, and outcomeText turns the result into the status line.
 */
#include "distribution/model/distworker.h"

#include "core/fileops.h"
#include "imaging/codecs/codecs.h"
#include "platform/api/archive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace distribution {

namespace {

QString verb(Operation op)
{
    switch (op) {
    case Operation::Copy:
        return "Copied";
    case Operation::Move:
        return "Moved";
    case Operation::Rename:
        return "Renamed";
    case Operation::Convert:
        return "Converted";
    case Operation::Zip:
        return "Zipped";
    }
    return {};
}

QString noun(Operation op)
{
    switch (op) {
    case Operation::Copy:
        return "Copy";
    case Operation::Move:
        return "Move";
    case Operation::Rename:
        return "Rename";
    case Operation::Convert:
        return "Convert";
    case Operation::Zip:
        return "Zip";
    }
    return {};
}

bool runs(const PlanRow& row)
{
    return row.action != RowAction::Skip && row.action != RowAction::Blocked;
}

class Tracker
{
public:
    // The totals cover only rows that will run, so progress ends at 100%.
    Tracker(const Plan& plan, const ProgressReport& report)
        : m_report(report)
    {
        for (const PlanRow& row : plan.rows)
            if (runs(row)) {
                ++m_p.totalFiles;
                m_p.totalBytes += row.bytes;
            }
        m_clock.start();
    }
    // Adds the bytes of the file in progress to those of the finished files.
    void partial(qint64 bytes) { send(m_doneBytes + bytes, false); }
    void fileEnded(qint64 bytes)
    {
        m_doneBytes += bytes;
        ++m_p.files;
        send(m_doneBytes, true);
    }

private:
    void send(qint64 bytes, bool always)
    {
        if (!m_report)
            return;
        const qint64 ms = m_clock.elapsed();
        // Partial reports are sent at most once per 100 ms; a file's end is always reported.
        if (!always && ms - m_lastSent < 100)
            return;
        m_lastSent = ms;
        m_p.bytes = bytes;
        // Linear estimate: with 2000 ms elapsed and 50 of 200 MB done, (150 × 2000 / 50) / 1000
        // gives 6 s. The result is -1 for the first half second or before any byte is done.
        m_p.secondsLeft = ms > 500 && bytes > 0 ? int((m_p.totalBytes - bytes) * ms / bytes / 1000) : -1;
        m_report(m_p);
    }
    // Refers to runPlan's callback, so a Tracker may live only within that call.
    const ProgressReport& m_report;
    RunProgress m_p;
    qint64 m_doneBytes = 0;
    // Starting at -1000 lets the first partial report through at once.
    qint64 m_lastSent = -1000;
    QElapsedTimer m_clock;
};

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// After a failed write: whether the target's filesystem has no room left for the file.
bool outOfRoom(const QString& folder, qint64 needed)
{
    QStorageInfo storage(folder);
    // Refreshed so the free space is measured after the failed write, not cached. At least 4096
    // bytes must be free for the disk to count as not full, even for a tiny source.
    storage.refresh();
    return storage.isValid() && storage.bytesAvailable() < qMax<qint64>(needed, 4096);
}

core::FileOpResult convertOne(const PlanRow& row, const RunSnapshot& s)
{
    core::FileOpResult r;
    const QFileInfo target(row.target);
    // Written under a hidden name first: a failed write leaves nothing, an existing file is only
    // replaced by a complete one.
    QTemporaryFile temp(target.absolutePath() + "/.lumora-convert-XXXXXX." + target.suffix());
    // Opening creates the hidden file and reserves its name; it is closed so the converter can
    // write to it by name.
    if (!temp.open()) {
        r.error = "The folder " + shown(target.absolutePath()) + " cannot be written.";
        return r;
    }
    temp.close();
    imaging::SaveOptions save;
    save.bitsPerPixel = s.depth;
    // The portable bitmap is the two-colour member of its family; its extension promises that.
    if (target.suffix().compare("PBM", Qt::CaseInsensitive) == 0)
        save.bitsPerPixel = 1;
    save.qualityFactor = s.jpegQuality;
    QString error;
    if (!imaging::convertFile(row.source, temp.fileName(), {}, save, &error)) {
        // Removes any files the converter left beside the hidden file under the same stem. The
        // hidden file itself is deleted by QTemporaryFile when it goes out of scope.
        const QFileInfo partial(temp.fileName());
        for (const QString& other :
             QDir(partial.absolutePath()).entryList({partial.completeBaseName() + ".*"}, QDir::Files | QDir::Hidden))
            if (other != partial.fileName())
                QFile::remove(partial.absolutePath() + "/" + other);
        r.diskFull = outOfRoom(target.absolutePath(), row.bytes);
        // A full disk gives its own message in place of the converter's error.
        r.error = r.diskFull ? "The disk is full - " + shown(row.target) + " could not be written." : error;
        return r;
    }
    // The hidden file was made private; the picture gets what its source allows to whom, as a copy
    // does, less the right to run it.
    const QFileDevice::Permissions readWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Only the source's read and write bits are copied, so execute rights are dropped.
    const QFileDevice::Permissions sourceRights = QFile::permissions(row.source) & readWrite;
    // A format that keeps part of the picture in a file beside it (Dr. Halo's palette) wrote that
    // under the hidden name too: it follows the picture.
    const QFileInfo written(temp.fileName());
    const QString writtenStem = written.completeBaseName();
    QList<std::pair<QString, QString>> companions;
    // Each extra file is paired with a name made of the target's stem and the extra file's own
    // suffix.
    for (const QFileInfo& other :
         QDir(written.absolutePath()).entryInfoList({writtenStem + ".*"}, QDir::Files | QDir::Hidden))
        if (other.fileName() != written.fileName())
            companions.append({other.absoluteFilePath(),
                               target.absolutePath() + "/" + target.completeBaseName() + "." + other.suffix()});
    QFile::setPermissions(temp.fileName(), sourceRights);
    auto placeCompanions = [&] {
        for (const auto& [from, to] : companions) {
            QFile::setPermissions(from, sourceRights);
            QFile::remove(to);
            QFile::rename(from, to);
        }
    };
    auto dropCompanions = [&] {
        for (const auto& c : companions)
            QFile::remove(c.first);
    };
    // Replacing needs both the plan's flag and the user's confirmation. std::rename swaps the
    // target in one step on POSIX, so the old file stays until the complete picture replaces it.
    if (row.replaces && s.replaceConfirmed) {
        if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(row.target).constData()) !=
            0) {
            r.error = "The file " + shown(row.target) + " could not be replaced.";
            dropCompanions();
            return r;
        }
        // The hidden name now belongs to the target, so auto-removal is turned off.
        temp.setAutoRemove(false);
        placeCompanions();
        r.ok = true;
        return r;
    }
    r = core::renameFileNoReplace(temp.fileName(), row.target);
    if (r.ok) {
        temp.setAutoRemove(false);
        placeCompanions();
    } else {
        dropCompanions();
    }
    return r;
}

// Gives a listed file a hidden name in its own folder, so that its present name is free for
// another listed file (renumbering, swapping). Empty when no free name could be taken.
QString moveAside(const QString& source)
{
    const QString folder = QFileInfo(source).absolutePath();
    // Tries up to 20 random base-36 names, and gives up at once when the source itself has gone.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString aside =
            folder + "/.lumora-rename-" + QString::number(QRandomGenerator::global()->generate64(), 36);
        const core::FileOpResult r = core::renameFileNoReplace(source, aside);
        if (r.ok)
            return aside;
        if (QFileInfo::exists(source) == false)
            return {};
    }
    return {};
}

} // namespace

QString outcomeText(const RunOutcome& o)
{
    if (o.op == Operation::Zip) {
        if (!o.error.isEmpty())
            return "Zip File not Created - " + o.error;
        QString text = "Zip File Created - " + shown(o.archive);
        if (!o.leftOut.isEmpty())
            text += " - left out (name taken): " + o.leftOut.join(", ");
        return text;
    }
    const QString counts = QString("%1 of %2 Files").arg(o.done).arg(o.total);
    // A full disk takes precedence over cancellation, which takes precedence over success.
    if (o.diskFull)
        return "The disk is full - " + counts + " " + verb(o.op);
    if (o.cancelled)
        return noun(o.op) + " Cancelled - " + counts + " " + verb(o.op);
    if (o.done == o.total) {
        if (o.op == Operation::Convert)
            return QString("Successfully Converted %1 Files").arg(o.done);
        return "Successfully  " + verb(o.op) + QString(" %1 Files").arg(o.done);
    }
    return verb(o.op) + " " + counts + QString(" - %1 not ").arg(o.total - o.done) + verb(o.op) + " (see list)";
}

RunOutcome runPlan(const RunSnapshot& s, const std::atomic<bool>& cancel, platform::Archive* archive,
                   const RowReport& onRow, const ProgressReport& onProgress)
{
    const Plan& plan = s.plan;
    RunOutcome out;
    out.op = plan.op;
    // A row that will not run counts as not done; one with nothing to do does not count.
    for (const PlanRow& row : plan.rows)
        out.total += row.action != RowAction::Skip;
    Tracker tracker(plan, onProgress);
    auto report = [&](int i, bool ok, const QString& message) {
        if (onRow)
            onRow(i, ok, message);
    };

    if (plan.op == Operation::Zip) {
        // The zip path needs both a clean plan and an archive implementation.
        if (!plan.error.isEmpty() || !archive) {
            out.error = plan.error.isEmpty() ? "No zip support in this build." : plan.error;
            return out;
        }
        QStringList files;
        for (const PlanRow& row : plan.rows)
            if (runs(row))
                files << row.source;
        // Cancellation is checked only before the archive is created; creation itself is not
        // interrupted.
        if (cancel.load()) {
            out.cancelled = true;
            return out;
        }
        const platform::ArchiveResult r = archive->create(plan.archive, files);
        if (!r.ok) {
            out.error = r.error;
            return out;
        }
        out.archive = plan.archive;
        out.leftOut = r.skipped;
        for (int i = 0; i < plan.rows.size(); ++i) {
            const PlanRow& row = plan.rows[i];
            if (!runs(row))
                continue;
            // Left-out files are matched by their exact source path string.
            const bool left = r.skipped.contains(row.source);
            out.done += !left;
            if (!left)
                out.doneSources << row.source;
            report(i, !left, left ? "Left out: an earlier file has this name" : "In the archive");
            tracker.fileEnded(row.bytes);
        }
        return out;
    }

    if (plan.op == Operation::Convert) {
        // Two files at once: measured faster than one at a time on the two-thread JPEG path, taken in
        // turns on two cores (bench/distribute.sh).
        QList<int> todo;
        for (int i = 0; i < plan.rows.size(); ++i)
            if (runs(plan.rows[i]))
                todo << i;
        std::mutex lock;
        std::atomic<int> next{0};
        std::atomic<bool> full{false};
        auto work = [&] {
            // Each thread takes the next unclaimed row. After a cancel or a full disk, the
            // remaining rows are drained without converting or reporting them.
            for (int k = next++; k < todo.size(); k = next++) {
                const PlanRow& row = plan.rows[todo[k]];
                if (cancel.load() || full.load()) {
                    const std::lock_guard<std::mutex> hold(lock);
                    // Records cancellation only when the user cancelled, not when the disk filled
                    // up.
                    out.cancelled = out.cancelled || cancel.load();
                    continue;
                }
                const core::FileOpResult r = convertOne(row, s);
                // The outcome, the row report and the tracker are shared by both threads, so all
                // updates happen under the lock.
                const std::lock_guard<std::mutex> hold(lock);
                if (r.diskFull) {
                    full = true;
                    out.diskFull = true;
                }
                if (r.ok) {
                    ++out.done;
                    out.doneSources << row.source;
                }
                report(todo[k], r.ok, r.ok ? QString("Done") : r.error);
                tracker.fileEnded(row.bytes);
            }
        };
        std::thread second(work);
        // The calling thread works as the second converter, beside `second`.
        work();
        second.join();
        return out;
    }

    // Move and rename onto names other listed files hold now: every file of the run goes aside
    // first, then to its target; what cannot reach its target goes back to its own name.
    QHash<int, QString> aside;
    bool twoPass = false;
    for (const PlanRow& row : plan.rows)
        twoPass = twoPass || (runs(row) && row.viaTemporary);
    if (twoPass) {
        for (int i = 0; i < plan.rows.size(); ++i) {
            if (!runs(plan.rows[i]))
                continue;
            // Every runnable row goes aside, not only those marked viaTemporary, so no move can
            // land on a name that a listed file still holds.
            const QString name = moveAside(plan.rows[i].source);
            if (!name.isEmpty())
                aside.insert(i, name);
        }
    }

    for (int i = 0; i < plan.rows.size(); ++i) {
        const PlanRow& row = plan.rows[i];
        if (!runs(row))
            continue;
        const bool isAside = aside.contains(i);
        // After a cancel or a full disk, files that were set aside return to their own names.
        if (cancel.load() || out.diskFull) {
            if (isAside)
                core::renameFileNoReplace(aside.value(i), row.source);
            if (cancel.load())
                out.cancelled = true;
            continue;
        }
        // A file that could not be set aside is reported failed, since its target may be a name
        // another file still holds.
        if (twoPass && !isAside) {
            report(i, false, "The file could not be renamed");
            continue;
        }
        const QString from = isAside ? aside.value(i) : row.source;
        // Returning false asks the copy or move to stop.
        auto progress = [&](qint64 bytes) {
            tracker.partial(bytes);
            return !cancel.load();
        };
        core::FileOpResult r;
        switch (row.action) {
        case RowAction::Copy:
            r = core::copyFileReplacing(from, row.target, progress);
            break;
        case RowAction::Move:
        case RowAction::Rename:
            r = core::moveFileNoReplace(from, row.target, progress);
            break;
        case RowAction::Convert:
            r = convertOne(row, s);
            break;
        default:
            break;
        }
        // A failed move from a hidden name puts the file back under its own name.
        if (!r.ok && isAside)
            core::renameFileNoReplace(from, row.source);
        // A cancelled row is neither reported nor counted as ended.
        if (r.cancelled) {
            out.cancelled = true;
            continue;
        }
        if (r.diskFull)
            out.diskFull = true;
        if (r.ok) {
            ++out.done;
            out.doneSources << row.source;
        }
        report(i, r.ok, r.ok ? QString("Done") : r.error);
        tracker.fileEnded(row.bytes);
    }
    return out;
}

DistributeWorker::DistributeWorker(platform::Archive* archive, QObject* parent)
    : QObject(parent)
    , m_archive(archive)
{
    qRegisterMetaType<distribution::RunProgress>();
    qRegisterMetaType<distribution::RunOutcome>();
}

DistributeWorker::~DistributeWorker()
{
    // Cancels the run and joins the thread, so the thread never outlives the worker.
    cancel();
    wait();
}

bool DistributeWorker::start(const RunSnapshot& snapshot)
{
    // Only one run at a time: false while the previous run has not finished.
    if (m_running.load())
        return false;
    // Joins the thread of the finished run before m_thread is reused.
    if (m_thread.joinable())
        m_thread.join();
    m_cancel.store(false);
    m_running.store(true);
    // The snapshot is captured by value, so the thread works on its own copy.
    m_thread = std::thread([this, snapshot] {
        // Below the user interface thread, so the window keeps answering while every core works
        // (threads started from here inherit it).
        ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 5);
        const RunOutcome outcome = runPlan(
            snapshot, m_cancel, m_archive,
            [this](int row, bool ok, const QString& message) { emit rowFinished(row, ok, message); },
            [this](const RunProgress& p) { emit progressed(p); });
        m_running.store(false);
        emit finished(outcome);
    });
    return true;
}

void DistributeWorker::cancel()
{
    m_cancel.store(true);
}

void DistributeWorker::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace distribution
