#pragma once

#include "imaging/thumbs/thumbnailer.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

namespace imaging::thumbs {

// Thumbnails a list of files on a pool of worker threads and hands the results out in the
// order of the list, each as soon as it and all before it are done, so the first thumbnails
// show at once while the rest are still being made.
class ThumbnailBatch
{
public:
    // Called once per file, in list order, on whichever worker finished the file that
    // completed the run; calls never overlap.
    using Sink = std::function<void(int index, const QString& path, const ThumbResult& result)>;

    ThumbnailBatch(QStringList files, ThumbOptions options, ThumbnailCache cache);
    ~ThumbnailBatch();

    // Runs on `pool` (its own when null) and returns at once; `done` runs (on a worker or,
    // for an empty list, here) when every worker has stopped, with true when it was stopped.
    void start(Sink sink, std::function<void(bool stopped)> done, QThreadPool* pool = nullptr);
    // Runs on the calling thread plus the pool's workers and returns when all are done.
    bool run(Sink sink, QThreadPool* pool = nullptr);
    // Workers run as background threads (batch, mildly niced, long time slices): behind a
    // window's thread that wakes, yet with a fair part of the processors against other programs.
    void setBackground(bool on);
    // Workers finish the file in hand and take no more; nothing is delivered after this returns.
    void stop();
    bool stopped() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The batch for the user-interface thread: results arrive as queued signals.
class ThumbnailEngine : public QObject
{
    Q_OBJECT
public:
    explicit ThumbnailEngine(QObject* parent = nullptr);
    ~ThumbnailEngine() override;

    // Starts a new run (stopping the one before); returns its number, which the signals carry.
    int start(const QStringList& files, const ThumbOptions& options, const ThumbnailCache& cache = ThumbnailCache());
    // After this no signal of the current run arrives except `finished`.
    void stop();
    bool running() const { return m_running; }
    // Blocks until the workers of every run are idle (used at exit and in tests).
    void waitForIdle();

Q_SIGNALS:
    void thumbnailReady(int run, int index, const QString& path, const QImage& image, const QString& error);
    void finished(int run, bool stopped);

private:
    struct Mailbox;
    void deliver();
    void onReady(int run, int index, const QString& path, const QImage& image, const QString& error);
    void onFinished(int run, bool stopped);

    QThreadPool* m_pool;
    std::unique_ptr<ThumbnailBatch> m_batch;
    std::shared_ptr<Mailbox> m_mailbox;
    int m_run = 0;
    bool m_running = false;
};

} // namespace imaging::thumbs
