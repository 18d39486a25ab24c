#pragma once

#include "imaging/ops/context.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

namespace pictures {

// Computes dialog previews on a worker thread so that dragging a slider never waits for the
// picture. Requests made while one runs cancel it; only the newest waiting request survives,
// so a fast drag costs one computation per finished preview, not one per slider step.
// Results arrive through `ready` on the thread that owns the runner.
class PreviewRunner : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<QImage(const QImage& source, const imaging::ops::Context& ctx)>;

    explicit PreviewRunner(QObject* parent = nullptr);
    // Cancels the running job and waits for it: the job may use the runner's source.
    ~PreviewRunner() override;

    // A copy of `picture` that fits within maxSide x maxSide, keeping its shape; never enlarged.
    // Previews run on this so their cost does not grow with the picture.
    static QImage reduced(const QImage& picture, int maxSide = 480);

    // The picture the jobs run on (usually a reduced copy).
    void setSource(const QImage& source) { m_source = source; }
    const QImage& source() const { return m_source; }

    void request(Job job);
    bool busy() const { return m_running; }
    // Runs the event loop until no job is running or waiting (tests and closing dialogs).
    void waitForIdle();

Q_SIGNALS:
    void ready(const QImage& result);
    // The job threw: the preview keeps what it showed before.
    void failed(const QString& message);

private:
    void start(Job job);
    void finished();

    QImage m_source;
    QFutureWatcher<QImage> m_watcher;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    Job m_pending;
    bool m_running = false;
    QString m_error;
};

} // namespace pictures
