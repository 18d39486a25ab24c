#pragma once

// Carries out a distribution plan: copy, move, rename, convert or zip, one file after another,
// on a thread of its own. The run works only on its snapshot; a cancel request is an atomic flag
// it looks at between files and between blocks of a file.

#include "distribution/model/distplan.h"

#include <QMetaType>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace platform {
class Archive;
}

namespace distribution {

struct RunSnapshot
{
    Plan plan;
    int jpegQuality = 75;
    int depth = 0;                 // Convert: bits per pixel, 0 keeps the picture's own
    bool replaceConfirmed = false; // Convert: files this run did not write may be replaced
};

struct RunProgress
{
    int files = 0; // finished
    int totalFiles = 0;
    qint64 bytes = 0;
    qint64 totalBytes = 0;
    int secondsLeft = -1; // -1 until there is enough to go by
};

struct RunOutcome
{
    Operation op = Operation::Copy;
    int done = 0;  // files copied, moved, renamed, converted or packed
    int total = 0; // listed files with something to do, including those that could not run
    bool cancelled = false;
    bool diskFull = false;
    QString error;           // the run as a whole failed (zip): why
    QStringList doneSources; // sources of the rows that ran; Move and Rename take them off the list
    QString archive;         // Zip: the archive written
    QStringList leftOut;     // Zip: files left out for a bare name already taken
};

// The status line for an outcome.
QString outcomeText(const RunOutcome& outcome);

using RowReport = std::function<void(int row, bool ok, const QString& message)>;
using ProgressReport = std::function<void(const RunProgress&)>;

// Runs the snapshot on the calling thread. `archive` is needed for Zip only.
RunOutcome runPlan(const RunSnapshot& snapshot, const std::atomic<bool>& cancel, platform::Archive* archive,
                   const RowReport& onRow = {}, const ProgressReport& onProgress = {});

// One run at a time on a thread of its own; rows, progress and the outcome arrive as signals,
// queued to the receivers' threads.
class DistributeWorker : public QObject
{
    Q_OBJECT
public:
    explicit DistributeWorker(platform::Archive* archive, QObject* parent = nullptr);
    ~DistributeWorker() override; // cancels a run and waits for it

    // False when a run is going on.
    bool start(const RunSnapshot& snapshot);
    void cancel();
    bool isRunning() const { return m_running.load(); }
    // Blocks until the run has ended (its `finished` may still be on its way).
    void wait();

signals:
    void rowFinished(int row, bool ok, const QString& message);
    void progressed(const distribution::RunProgress& progress);
    void finished(const distribution::RunOutcome& outcome);

private:
    platform::Archive* m_archive;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
};

} // namespace distribution

Q_DECLARE_METATYPE(distribution::RunProgress)
Q_DECLARE_METATYPE(distribution::RunOutcome)
