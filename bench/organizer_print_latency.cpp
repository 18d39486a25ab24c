// Prints a photo album of every JPEG in a folder through the organizer print window into a PDF
// file and measures how late a 5 ms timer on the user-interface thread fires meanwhile: the
// longest the window could not answer the user. Beside the worst gap it gives the processor
// time the thread itself used in it (a gap on a busy machine may be waiting for a processor).
//   organizer_print_latency FOLDER OUT.pdf
// Prints: pictures, seconds, PDF bytes, worst gap ms, its thread CPU ms, 99th percentile gap ms.
#include "core/globals.h"
#include "organizer/ui/orprint.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: organizer_print_latency FOLDER OUT.pdf\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString out = QString::fromLocal8Bit(argv[2]);
    organizer::PrintList album{"Bench", " ", "every picture of the folder", "A", {}};
    for (const QString& name : folder.entryList({"*.jpg", "*.JPG"}, QDir::Files, QDir::Name))
        album.entries << organizer::PrintEntry{name, folder.filePath(name), name + " Description Entry", "A"};
    organizer::PrintSnapshot snapshot = organizer::emptySnapshot();
    snapshot.roots[0].lists << album;

    core::TGlobals g;
    uikit::DialogPrompter prompter;
    organizer::OrganizerAccess access;
    access.snapshot = [&] { return snapshot; };
    organizer::TORPrint1 window(g, prompter, access);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    window.printerSource = [&] { return &printer; };
    window.show();

    QElapsedTimer clock;
    std::vector<double> gaps;
    qint64 last = 0, lastCpu = 0;
    double worstGap = 0, worstCpu = 0;
    auto threadCpuNs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    };
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 t = clock.nsecsElapsed(), cpu = threadCpuNs();
        const double gap = (t - last) / 1e6;
        gaps.push_back(gap);
        if (gap > worstGap) {
            worstGap = gap;
            worstCpu = (cpu - lastCpu) / 1e6;
        }
        last = t;
        lastCpu = cpu;
    });
    QObject::connect(&window, &organizer::TORPrint1::jobEnded, &app, [&](bool completed) {
        if (!completed)
            std::fprintf(stderr, "the job did not complete\n");
        app.quit();
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        last = 0;
        lastCpu = threadCpuNs();
        tick.start(5);
        window.OKBtn1->click();
    });
    app.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::sort(gaps.begin(), gaps.end());
    const double p99 = gaps.empty() ? 0 : gaps[std::min(gaps.size() - 1, size_t(gaps.size() * 0.99))];
    std::printf("pictures %lld  seconds %.2f  pdf_bytes %lld  worst_gap_ms %.1f  its_thread_cpu_ms %.1f  "
                "p99_gap_ms %.1f\n",
                static_cast<long long>(album.entries.size()), seconds, static_cast<long long>(QFileInfo(out).size()),
                worstGap, worstCpu, p99);
    return 0;
}
