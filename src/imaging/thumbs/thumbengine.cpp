#include "imaging/thumbs/thumbengine.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <mutex>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <vector>

namespace imaging::thumbs {

namespace {

void lowerThreadPriority()
{
#ifdef Q_OS_LINUX
    // Plain thread priorities mean nothing to Linux's normal scheduler; a per-thread nice does.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

} // namespace

struct ThumbnailBatch::State
{
    QStringList files;
    ThumbOptions options;
    ThumbnailCache cache;
    Sink sink;
    std::function<void(bool)> done;

    bool background = false;
    std::atomic<bool> stop{false};
    std::atomic<int> next{0};    // next file a worker takes
    std::atomic<int> workers{0}; // workers still running

    std::mutex deliver; // guards everything below and serialises the sink
    std::vector<ThumbResult> results;
    std::vector<char> ready;
    int delivered = 0;

    void work()
    {
        if (background)
            lowerThreadPriority();
        for (;;) {
            if (stop.load())
                break;
            const int i = next.fetch_add(1);
            if (i >= files.size())
                break;
            ThumbResult r = makeThumbnail(files[i], options, cache);
            std::lock_guard lock(deliver);
            results[size_t(i)] = std::move(r);
            ready[size_t(i)] = 1;
            // Hand out every result whose predecessors are all out.
            while (delivered < files.size() && ready[size_t(delivered)] && !stop.load()) {
                const int d = delivered++;
                if (sink)
                    sink(d, files[d], results[size_t(d)]);
                results[size_t(d)] = {};
            }
        }
        if (workers.fetch_sub(1) == 1 && done)
            done(stop.load());
    }
};

ThumbnailBatch::ThumbnailBatch(QStringList files, ThumbOptions options, ThumbnailCache cache)
    : m_state(std::make_shared<State>())
{
    m_state->files = std::move(files);
    m_state->options = options;
    m_state->cache = std::move(cache);
    m_state->results.resize(size_t(m_state->files.size()));
    m_state->ready.resize(size_t(m_state->files.size()), 0);
}

ThumbnailBatch::~ThumbnailBatch()
{
    stop();
}

namespace {

int workerCount(QThreadPool* pool, int files)
{
    return qMax(1, qMin(pool->maxThreadCount(), files));
}

} // namespace

void ThumbnailBatch::start(Sink sink, std::function<void(bool)> done, QThreadPool* pool)
{
    if (!pool)
        pool = QThreadPool::globalInstance();
    m_state->sink = std::move(sink);
    m_state->done = std::move(done);
    if (m_state->files.isEmpty()) {
        if (m_state->done)
            m_state->done(false);
        return;
    }
    const int n = workerCount(pool, int(m_state->files.size()));
    m_state->workers = n;
    // Each worker holds the state, so a batch object may go away while they finish.
    for (int i = 0; i < n; ++i)
        pool->start([state = m_state] { state->work(); });
}

bool ThumbnailBatch::run(Sink sink, QThreadPool* pool)
{
    if (!pool)
        pool = QThreadPool::globalInstance();
    m_state->sink = std::move(sink);
    const int n = m_state->files.isEmpty() ? 0 : workerCount(pool, int(m_state->files.size()));
    m_state->workers = n;
    for (int i = 1; i < n; ++i)
        pool->start([state = m_state] { state->work(); });
    if (n > 0)
        m_state->work();
    while (m_state->workers.load() > 0)
        pool->waitForDone(10);
    return !m_state->stop.load();
}

void ThumbnailBatch::setBackground(bool on)
{
    m_state->background = on;
}

bool ThumbnailBatch::stopped() const
{
    return m_state->stop.load();
}

void ThumbnailBatch::stop()
{
    m_state->stop = true;
    // Taking the lock waits out a delivery in progress, so none comes after stop() returns.
    std::lock_guard lock(m_state->deliver);
}

ThumbnailEngine::ThumbnailEngine(QObject* parent)
    : QObject(parent)
    , m_pool(new QThreadPool(this))
{
    // Decoding is memory-bound enough that one worker per core is the sweet spot.
    m_pool->setMaxThreadCount(QThread::idealThreadCount());
    // Its threads are niced for good (a thread cannot raise itself back), so they are its own.
}

ThumbnailEngine::~ThumbnailEngine()
{
    if (m_batch)
        m_batch->stop();
    m_pool->waitForDone();
}

int ThumbnailEngine::start(const QStringList& files, const ThumbOptions& options, const ThumbnailCache& cache)
{
    stop();
    const int run = ++m_run;
    m_running = true;
    m_batch = std::make_unique<ThumbnailBatch>(files, options, cache);
    m_batch->setBackground(true);
    QPointer<ThumbnailEngine> self(this);
    // Queued calls carry the results to this object's thread in the order they were made.
    m_batch->start(
        [self, run](int index, const QString& path, const ThumbResult& r) {
            QMetaObject::invokeMethod(
                self,
                [self, run, index, path, image = r.image, error = r.error] {
                    if (self)
                        self->onReady(run, index, path, image, error);
                },
                Qt::QueuedConnection);
        },
        [self, run](bool stopped) {
            QMetaObject::invokeMethod(
                self,
                [self, run, stopped] {
                    if (self)
                        self->onFinished(run, stopped);
                },
                Qt::QueuedConnection);
        },
        m_pool);
    return run;
}

void ThumbnailEngine::stop()
{
    if (!m_batch)
        return;
    m_batch->stop();
    if (m_running) {
        m_running = false;
        const int run = m_run;
        // The run is over for the receivers now, whatever its workers are still finishing.
        ++m_run;
        Q_EMIT finished(run, true);
    }
}

void ThumbnailEngine::waitForIdle()
{
    m_pool->waitForDone();
}

void ThumbnailEngine::onReady(int run, int index, const QString& path, const QImage& image, const QString& error)
{
    if (run == m_run && m_running)
        Q_EMIT thumbnailReady(run, index, path, image, error);
}

void ThumbnailEngine::onFinished(int run, bool stopped)
{
    if (run != m_run || !m_running)
        return;
    m_running = false;
    Q_EMIT finished(run, stopped);
}

} // namespace imaging::thumbs
