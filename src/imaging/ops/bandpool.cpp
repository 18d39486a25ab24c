#include "imaging/ops/bandpool.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace imaging::ops {

namespace {

struct Job
{
    std::function<void(int, int)> work;
    const Context* ctx = nullptr;
    int rows = 0;
    int bandRows = 0;
    int bands = 0;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;             // guarded by mutex
    std::exception_ptr error; // guarded by mutex
    std::atomic<bool> stop{false};

    // Claims and runs bands until none are left; returns after each band so the caller can
    // report progress. False when there was nothing left to claim.
    bool runOne()
    {
        const int band = next.fetch_add(1);
        if (band >= bands)
            return false;
        if (!stop.load() && !ctx->cancelled()) {
            try {
                const int first = band * bandRows;
                work(first, std::min(rows, first + bandRows));
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!error)
                    error = std::current_exception();
                stop = true;
            }
        }
        std::lock_guard lock(mutex);
        ++done;
        finished.notify_all();
        return true;
    }
};

} // namespace

int threadCount(const Context& ctx)
{
    return ctx.threads > 0 ? ctx.threads : std::max(1, QThread::idealThreadCount());
}

void forEachBand(int rows, const Context& ctx, const std::function<void(int, int)>& work, int minRows)
{
    if (rows <= 0)
        return;
    if (ctx.cancelled())
        throw Cancelled();
    const int threads = threadCount(ctx);
    // A few bands per thread even out uneven rows without paying much per band.
    int bands = std::clamp(rows / std::max(1, minRows), 1, threads * 4);
    auto job = std::make_shared<Job>();
    job->work = work;
    job->ctx = &ctx;
    job->rows = rows;
    job->bandRows = (rows + bands - 1) / bands;
    job->bands = (rows + job->bandRows - 1) / job->bandRows;
    bands = job->bands;

    // Helpers hold the job alive; once the caller returns they find no band left and exit
    // without touching `work` or `ctx`.
    const int helpers = std::min(threads, bands) - 1;
    for (int i = 0; i < helpers; ++i)
        QThreadPool::globalInstance()->start([job] {
            while (job->runOne()) {
            }
        });

    int reported = -1;
    auto report = [&](int done) {
        if (!ctx.progress || ctx.cancelled() || job->stop)
            return;
        const int percent = done * 100 / bands;
        if (percent != reported) {
            reported = percent;
            ctx.progress(percent);
        }
    };
    while (job->runOne()) {
        int done = 0;
        {
            std::lock_guard lock(job->mutex);
            done = job->done;
        }
        report(done);
    }
    {
        std::unique_lock lock(job->mutex);
        while (job->done < bands) {
            job->finished.wait(lock);
            const int done = job->done;
            lock.unlock();
            report(done);
            lock.lock();
        }
        // Bands not yet claimed by a helper are all claimed now; no helper runs `work` after this.
        if (job->error)
            std::rethrow_exception(job->error);
    }
    // Helpers may have finished every band before the caller looked.
    report(bands);
    if (ctx.cancelled())
        throw Cancelled();
}

} // namespace imaging::ops
