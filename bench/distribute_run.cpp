// Runs one distribution operation as the tab's worker does, for bench/distribute.sh.
//   distribute_run convert1|convert2 OUT-FOLDER FILE...   to PNG: one file at a time, or the
//                                                         worker (two files at once)
//   distribute_run copy OUT-FOLDER FILE...
// Prints the outcome line; the script times the whole process.
#include "distribution/model/distworker.h"
#include "imaging/codecs/codecs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <cstdio>

using namespace distribution;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: distribute_run convert1|convert2|copy OUT FILE...\n");
        return 2;
    }
    const QString mode = args[1];
    const QString out = args[2];
    const QStringList files = args.mid(3);
    std::atomic<bool> cancel{false};
    if (mode == "copy") {
        QElapsedTimer clock;
        clock.start();
        const RunOutcome o = runPlan({makePlan({Operation::Copy, files, out, 0, {}}), 75, 0, false}, cancel, nullptr);
        // The copy alone, without starting the process.
        std::fprintf(stderr, "%.3f\n", clock.nsecsElapsed() / 1e9);
        std::printf("%s\n", qPrintable(outcomeText(o)));
        return o.done == o.total ? 0 : 1;
    }
    const Plan plan = makePlan({Operation::Convert, files, out, 17, {}});
    if (mode == "convert2") {
        const RunOutcome o = runPlan({plan, 75, 0, false}, cancel, nullptr);
        std::printf("%s\n", qPrintable(outcomeText(o)));
        return o.done == o.total ? 0 : 1;
    }
    // One file at a time, each on the engine's two-thread JPEG path.
    int done = 0;
    for (const PlanRow& row : plan.rows)
        done += imaging::convertFile(row.source, row.target);
    std::printf("Converted %d Files one at a time\n", done);
    return done == plan.rows.size() ? 0 : 1;
}
