// The runner window's frame rate: a full-screen show of big JPEG photos, one show per effect code,
// each picture decoded (at window size) and framed on the worker while the effect before it plays.
// Prints frames per second while effects ran, the frames later than 25 ms after the one before,
// and the longest gap. Run on an X server (bench/slideshow_runner.sh starts Xvfb at 1920 x 1080).
//   slideshow_runner_fps SHOW-FOLDER PHOTO... [-- CODE...]
#include "core/globals.h"
#include "slideshow/model/slideshowfile.h"
#include "slideshow/ui/slsrun.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <cstdio>

using namespace slideshow;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: slideshow_runner_fps SHOW-FOLDER PHOTO... [-- CODE...]\n");
        return 2;
    }
    const int dash = int(args.indexOf("--"));
    const QStringList photos = args.mid(1, dash < 0 ? -1 : dash - 1);
    QList<int> codes;
    for (const QString& c : dash < 0 ? QStringList{} : args.mid(dash + 1))
        codes << c.toInt();
    if (codes.isEmpty())
        codes = {2000, 3000, 5002, 6000, 8000, 9000, 10000, 11000, 13001, 14000};

    core::TGlobals g;
    g.ProgramFolder = args.first();
    QDir().mkpath(args.first());
    uikit::DialogPrompter prompter;
    QWidget main;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::printf("%d x %d window, %lld photos a show, %d s each\n", screen.width(), screen.height(),
                qlonglong(photos.size()), 2);
    std::printf("%-7s %7s %9s %6s %11s\n", "code", "frames", "fps", "late", "worst gap");
    int totalFrames = 0, totalIntervals = 0, totalLate = 0;
    double totalMs = 0, worstGap = 0;
    for (int code : codes) {
        SlideShowFile show;
        show.settings.seconds = 2;
        show.settings.screenShare = 0;
        show.settings.paintEffect = code;
        show.settings.paintGrain = 10;
        show.settings.paintWandWidth = 3;
        show.pictures = photos;
        const QString path = QDir(args.first()).filePath("bench.Sls");
        QString error;
        if (!show.write(path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        TSLSRun1 window(g, prompter, platform::MediaBackends{}, &main);
        window.host.screenGeometry = [screen] { return screen; };
        g.SlideShowRunRequest = true;
        g.SlideShowToRun = path;
        if (!window.begin())
            return 1;
        QEventLoop loop;
        QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
        window.show();
        loop.exec();
        const auto& s = window.frameStats();
        const double fps = s.effectMs > 0 ? s.intervals * 1000.0 / s.effectMs : 0;
        std::printf("%-7d %7d %9.1f %6d %8.1f ms\n", code, s.frames, fps, s.late, s.worstGapMs);
        totalFrames += s.frames;
        totalIntervals += s.intervals;
        totalLate += s.late;
        totalMs += s.effectMs;
        worstGap = std::max(worstGap, s.worstGapMs);
    }
    std::printf("all    %7d %9.1f %6d %8.1f ms\n", totalFrames, totalMs > 0 ? totalIntervals * 1000.0 / totalMs : 0,
                totalLate, worstGap);
    return 0;
}
