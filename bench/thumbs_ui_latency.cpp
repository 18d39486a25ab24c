// Fills the real thumbnails tab from a folder and measures how late a 5 ms timer on the
// user-interface thread fires meanwhile: the longest the window could not answer the user.
// Beside each gap it takes the processor time the thread itself used in it: on a busy machine
// a gap may be time spent waiting for a processor, while the thread's own time is what the
// program holds the window up with.
//   thumbs_ui_latency FOLDER [PATTERN [BITS]]
#include "core/globals.h"
#include "media/ui/tabthumb.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: thumbs_ui_latency FOLDER [PATTERN [BITS]]\n");
        return 2;
    }
    const QString pattern = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("*.JPG");
    core::TGlobals g;
    g.ThumbnailHeightCm = g.ThumbnailWidthCm = 2.2;
    g.ThumbnailBitsPerPixel = argc > 3 ? std::atoi(argv[3]) : 24;
    uikit::DialogPrompter prompter;
    media::TTabThumb1 tab(g, prompter);
    tab.setHost({[pattern] { return pattern; }, {}, {}});
    tab.resize(1000, 700);
    tab.show();

    QElapsedTimer clock;
    std::vector<double> gaps;
    qint64 last = 0;
    double worstGap = 0, worstAt = 0, worstBusy = 0, worstBusyAt = 0;
    auto threadCpuNs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    qint64 lastCpu = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 t = clock.nsecsElapsed();
        gaps.push_back((t - last) / 1e6);
        if (gaps.back() > worstGap) {
            worstGap = gaps.back();
            worstAt = t / 1e6;
        }
        last = t;
        const qint64 cpu = threadCpuNs();
        if ((cpu - lastCpu) / 1e6 > worstBusy) {
            worstBusy = (cpu - lastCpu) / 1e6;
            worstBusyAt = t / 1e6;
        }
        lastCpu = cpu;
    });
    double firstMs = -1;
    QObject::connect(tab.ImagList1->model(), &QAbstractItemModel::rowsInserted, [&] {
        if (firstMs < 0)
            firstMs = clock.nsecsElapsed() / 1e6;
    });
    QObject::connect(&tab, &media::TTabThumb1::browseFinished, &app, &QApplication::quit);
    clock.start();
    tick.start(5);
    QTimer::singleShot(0, [&] {
        last = clock.nsecsElapsed();
        lastCpu = threadCpuNs();
        tab.LoadThumbnails(QString::fromLocal8Bit(argv[1]));
    });
    app.exec();
    const double total = clock.nsecsElapsed() / 1e6;
    std::sort(gaps.begin(), gaps.end());
    const double worst = gaps.empty() ? 0 : gaps.back();
    const double p99 = gaps.empty() ? 0 : gaps[size_t(double(gaps.size() - 1) * 0.99)];
    std::printf(
        "  %d thumbnails in %.0f ms, first after %.0f ms; timer gap (5 ms asked): worst %.1f ms, "
        "99th percentile %.1f ms (worst ended at %.0f ms); own time in a gap: worst %.1f ms (ended at %.0f ms)\n",
        tab.ImagList1->count(), total, firstMs, worst, p99, worstAt, worstBusy, worstBusyAt);
    return 0;
}
