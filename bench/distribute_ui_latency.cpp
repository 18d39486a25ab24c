// How long the user interface thread of the distribution tab goes without turning its event loop
// while the tab works: the dry run of a rename by photo date over many files, and a conversion
// run. A 5 ms timer notes the longest gap between its ticks.
//   distribute_ui_latency OUT-FOLDER JPEG...
#include "distribution/ui/tabdistribute.h"
#include "platform/libzip/libziparchive.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using namespace distribution;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: distribute_ui_latency OUT JPEG...\n");
        return 2;
    }
    core::TGlobals g;
    uikit::DialogPrompter prompter;
    TTabDistribute1 tab(g, prompter, std::make_unique<platform::LibzipArchive>());
    tab.resize(1000, 700);
    tab.show();

    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = qMax(worst, now - last);
        last = now;
    });
    auto measure = [&](const char* what, const std::function<void()>& start, const std::function<bool()>& done) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done())
                loop.quit();
        });
        clock.restart();
        last = 0;
        worst = 0;
        tick.start();
        poll.start(20);
        const qint64 t0 = clock.elapsed();
        start();
        loop.exec();
        tick.stop();
        std::printf("%-44s %8.0f ms  longest UI gap %4lld ms\n", what, double(clock.elapsed() - t0), worst);
    };

    for (const QString& f : args.mid(2))
        tab.AddFileToDistribution(f);
    tab.chooseOperation(Operation::Rename);
    measure(
        "dry run: rename by photo date", [&] { tab.DSText1->setText(args[1] + "/Trip {date} *"); },
        [&] { return tab.plan().rows.size() == args.size() - 2 && !tab.plan().rows.first().target.isEmpty(); });

    tab.chooseOperation(Operation::Convert);
    tab.CMBCNVTYPE->setCurrentIndex(17);
    tab.DSText1->setText(args[1]);
    bool ended = false;
    QObject::connect(&tab, &TTabDistribute1::runFinished, [&] { ended = true; });
    measure(
        "convert to PNG (worker)", [&] { tab.OKBtn1->click(); }, [&] { return ended; });
    return 0;
}
