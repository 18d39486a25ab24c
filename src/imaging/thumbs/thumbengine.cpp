#include "imaging/thumbs/thumbengine.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <mutex>
#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <vector>

namespace imaging::thumbs {

namespace {

void runInBackground()
{
#ifdef Q_OS_LINUX
    // Workers give way to the window's thread without being starved by other programs.
    // Measured under load: at nice 10 a browse took minutes (a tenth of a processor per
    // worker against one busy program); at nice 0 the window's thread waited up to a third
    // of a second for a processor. A batch thread at nice 5 with a long time slice (kernels
    // since 6.12 take one for normal threads; older ones ignore it) has late deadlines and never
    // preempts on waking, so the window goes first when it wakes, yet it keeps a third of the
    // share of a program at nice 0.
    struct // the kernel's struct sched_attr, which the C library does not declare
    {
        uint32_t size, sched_policy;
        uint64_t sched_flags;
        int32_t sched_nice;
        uint32_t sched_priority;
        uint64_t sched_runtime, sched_deadline, sched_period;
    } attr{};
    attr.size = sizeof attr;
    attr.sched_policy = SCHED_BATCH;
    attr.sched_nice = 5;
    attr.sched_runtime = 20'000'000; // nanoseconds
    if (syscall(SYS_sched_setattr, 0, &attr, 0) != 0) {
        sched_param param{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 5);
    }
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
            runInBackground();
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
    , m_mailbox(std::make_shared<Mailbox>())
{
    // Decoding is memory-bound enough that one worker per core is the sweet spot.
    m_pool->setMaxThreadCount(QThread::idealThreadCount());
    // Its threads run as batch threads for good, so they are its own.
}

ThumbnailEngine::~ThumbnailEngine()
{
    if (m_batch)
        m_batch->stop();
    m_pool->waitForDone();
}

// Results on their way to the engine's thread. Workers add to it and post one queued call
// when it was empty; that call hands out everything gathered by then, so a burst of fast
// thumbnails (a warm cache) costs the window one wake-up and one repaint, not one per file.
struct ThumbnailEngine::Mailbox
{
    struct Letter
    {
        int run = 0, index = 0;
        QString path;
        QImage image;
        QString error;
        bool last = false, stopped = false; // the run's end
    };
    std::mutex lock;
    std::vector<Letter> letters;

    void post(QPointer<ThumbnailEngine> engine, Letter letter, const std::shared_ptr<Mailbox>& self)
    {
        std::lock_guard guard(lock);
        letters.push_back(std::move(letter));
        if (letters.size() == 1)
            QMetaObject::invokeMethod(
                engine,
                [engine, self] {
                    if (engine)
                        engine->deliver();
                },
                Qt::QueuedConnection);
    }
};

int ThumbnailEngine::start(const QStringList& files, const ThumbOptions& options, const ThumbnailCache& cache)
{
    stop();
    const int run = ++m_run;
    m_running = true;
    m_batch = std::make_unique<ThumbnailBatch>(files, options, cache);
    m_batch->setBackground(true);
    QPointer<ThumbnailEngine> self(this);
    auto box = m_mailbox;
    m_batch->start(
        [self, box, run](int index, const QString& path, const ThumbResult& r) {
            box->post(self, {run, index, path, r.image, r.error, false, false}, box);
        },
        [self, box, run](bool stopped) {
            box->post(self, {run, 0, {}, {}, {}, true, stopped}, box);
        },
        m_pool);
    return run;
}

void ThumbnailEngine::deliver()
{
    std::vector<Mailbox::Letter> letters;
    {
        std::lock_guard guard(m_mailbox->lock);
        letters.swap(m_mailbox->letters);
    }
    QPointer<ThumbnailEngine> self(this);
    // A receiver may stop the run, start another or delete the engine from inside a signal.
    for (const Mailbox::Letter& l : letters) {
        if (!self)
            return;
        if (l.last)
            onFinished(l.run, l.stopped);
        else
            onReady(l.run, l.index, l.path, l.image, l.error);
    }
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
