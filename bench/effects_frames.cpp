// Render-only time of every slide show effect code, frame by frame at the display rate (60 Hz),
// from one full-HD photo to another: median and 99th percentile milliseconds per frame, and the
// one-off preparation (sweep maps, fills) that a show does on its worker ahead of time.
//   effects_frames [WIDTH HEIGHT [THREADS]]
// bench/effects_xfade.sh prints these beside ffmpeg's xfade filter doing the same transitions.
#include "imaging/effects/catalogue.h"
#include "imaging/effects/player.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace imaging::effects;

namespace {

QImage photo(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = (x * 255 / w + seed * 60) & 255, g = (y * 255 / h + seed * 30) & 255;
            const int b = ((x + y) * 3 + ((x * 7 + y * 13) % 17) * seed) & 255;
            row[x] = qRgb(r, g, b);
        }
    }
    return image;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0));
    return v[i];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int w = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int h = argc > 2 ? std::atoi(argv[2]) : 1080;
    if (argc > 3)
        QThreadPool::globalInstance()->setMaxThreadCount(std::atoi(argv[3]));
    const QImage a = photo(w, h, 1), b = photo(w, h, 2);
    std::printf("%dx%d, %d threads, frames every 16.7 ms over each effect (delay 5 ms, grain 10, wand 3)\n", w, h,
                QThreadPool::globalInstance()->maxThreadCount());
    std::printf("%-7s %-34s %7s %9s %9s %9s %9s %11s\n", "code", "effect", "frames", "mean", "median", "p99", "max",
                "prepare ms");
    double worstMedian = 0, worstP99 = 0;
    for (const EffectEntry& e : effectCatalogue()) {
        Params p;
        p.paint = {e.code, 5, 10, 3, 0xffffffff};
        p.transition.code = 1000;
        p.holdMs = 5000;
        QElapsedTimer prep;
        prep.start();
        const auto prepared = Prepared::make(p, {w, h});
        const double prepareMs = prep.nsecsElapsed() / 1e6;
        Player player(prepared, a, b);
        // Ken Burns moves for the whole hold; the others stop at their end.
        const int duration = player.durationMs();
        std::vector<double> times;
        for (double t = 0; t <= duration + 17; t += 1000.0 / 60) {
            QElapsedTimer clock;
            clock.start();
            player.frameAt(int(t));
            times.push_back(clock.nsecsElapsed() / 1e6);
        }
        const double median = percentile(times, 0.5), p99 = percentile(times, 0.99);
        double sum = 0;
        for (double t : times)
            sum += t;
        worstMedian = std::max(worstMedian, median);
        worstP99 = std::max(worstP99, p99);
        std::printf("%-7d %-34s %7zu %9.2f %9.2f %9.2f %9.2f %11.1f\n", e.code, qPrintable(e.name), times.size(),
                    sum / double(times.size()), median, p99, *std::max_element(times.begin(), times.end()), prepareMs);
    }
    std::printf("worst median %.2f ms, worst 99th percentile %.2f ms per frame\n", worstMedian, worstP99);
    return 0;
}
