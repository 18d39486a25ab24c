/*
 * Runs preview jobs one at a time on the global thread pool through a QFutureWatcher and hands the
 * results back on the runner's thread. While a job runs, request raises that job's cancel flag and
 * keeps only the newest job; finished then starts that job instead of emitting. The worker writes
 * errors into m_error, and finished reads them after the future ends.
 */
#include "pictures/model/previewrunner.h"

#include <QEventLoop>
#include <QtConcurrent/QtConcurrentRun>

namespace pictures {

PreviewRunner::PreviewRunner(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<QImage>::finished, this, &PreviewRunner::finished);
}

PreviewRunner::~PreviewRunner()
{
    // Dropping the waiting job first means that only the running job is left to wait for.
    m_pending = nullptr;
    if (m_cancel)
        m_cancel->store(true);
    m_watcher.waitForFinished();
}

QImage PreviewRunner::reduced(const QImage& picture, int maxSide)
{
    if (picture.isNull() || (picture.width() <= maxSide && picture.height() <= maxSide))
        return picture;
    // Example: 1920x1080 with maxSide 480 becomes 480x270.
    return picture.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void PreviewRunner::request(Job job)
{
    if (!job)
        return;
    if (m_running) {
        m_cancel->store(true);
        // A later request overwrites any earlier waiting one, so only the newest survives.
        m_pending = std::move(job);
        return;
    }
    start(std::move(job));
}

void PreviewRunner::start(Job job)
{
    m_running = true;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The worker gets its own handles: the source is implicitly shared (copy-on-write) and
    // the flag is kept alive by the shared pointer even if a newer request replaces it.
    auto cancel = m_cancel;
    const QImage source = m_source;
    auto* error = &m_error;
    m_error.clear();
    m_watcher.setFuture(QtConcurrent::run([job = std::move(job), cancel, source, error]() -> QImage {
        imaging::ops::Context ctx;
        // The job sees only a raw pointer; the lambda's copy of the shared pointer keeps the flag
        // alive until the job returns.
        ctx.cancel = cancel.get();
        try {
            return job(source, ctx);
        } catch (const imaging::ops::Cancelled&) {
        } catch (const std::exception& e) {
            // Read only after the future finished, on the runner's thread.
            *error = QString::fromUtf8(e.what());
        }
        return QImage();
    }));
}

void PreviewRunner::finished()
{
    m_running = false;
    // The flag is read before a waiting job's start replaces m_cancel.
    const bool cancelled = m_cancel->load();
    const QImage result = m_watcher.result();
    if (m_pending) {
        Job next = std::move(m_pending);
        m_pending = nullptr;
        start(std::move(next));
        return;
    }
    if (cancelled)
        return;
    if (!m_error.isEmpty())
        Q_EMIT failed(m_error);
    else if (!result.isNull())
        Q_EMIT ready(result);
}

void PreviewRunner::waitForIdle()
{
    while (m_running) {
        QEventLoop loop;
        // Being queued, quit runs after finished, which was connected first, has updated m_running
        // and perhaps started a waiting job; the loop then goes round again for that job.
        connect(&m_watcher, &QFutureWatcher<QImage>::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        if (!m_running)
            break;
        loop.exec();
    }
}

} // namespace pictures
