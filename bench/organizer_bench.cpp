// A big organizer: 100 albums and play lists of 200 entries each (20,000 lines of
// "OrganizerD.Ini"), loaded and shown in the organizer tab's tree, and saved; and Add All of a
// folder of 3,000 pictures into one album. Budgets: load and show 300 ms, save 100 ms.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/organizer_bench
#include "organizer/ui/taborganize.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

// Each method returns at once and shows nothing: the yes/no question gets false, messages are
// dropped, and colour and file choices give no value, so no run waits for a user.
struct QuietPrompter : uikit::Prompter
{
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
    void inform(QWidget*, const QString&, const QString&) override {}
    void warn(QWidget*, const QString&, const QString&) override {}
    std::optional<QColor> pickColor(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<uikit::FileChoice> openFileName(QWidget*, const QString&, const QString&, const QStringList&,
                                                  int) override
    {
        return std::nullopt;
    }
    std::optional<uikit::FileChoice> saveFileName(QWidget*, const QString&, const QString&, const QStringList&, int,
                                                  const uikit::SaveNameOptions&) override
    {
        return std::nullopt;
    }
};

// Aborts the whole program if the file cannot be opened or is written short, so no benchmark times
// a partly written fixture.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
}

// 100 lists (a third of each kind) of 200 entries.
void writeBigOrganizer(const QString& folder)
{
    // `lists` gets one line per list and `details` one line per entry, each with fields joined by
    // "|@|" and ended by CRLF. List 4, for example, has kind "V" (4 % 3 = 1) and holds File_0.AVI
    // to File_199.AVI, so the 100 lists give 20,000 detail lines.
    QByteArray lists, details;
    const char* kinds[] = {"A", "V", "M"};
    const char* exts[] = {"JPG", "AVI", "MP3"};
    for (int l = 0; l < 100; ++l) {
        const QByteArray name = "List number " + QByteArray::number(l);
        lists += name + "|@| |@|Description of " + name + "|@|" + kinds[l % 3] + "\r\n";
        for (int e = 0; e < 200; ++e) {
            const QByteArray file = "File_" + QByteArray::number(e) + "." + exts[l % 3];
            details += name + "|@|" + file + "|@|/home/someone/Pictures/Year 2004/" + name + "/" + file + "|@|" + file +
                       " Description Entry|@|" + kinds[l % 3] + "\r\n";
        }
    }
    write(QDir(folder).filePath("Organizer.Ini"), lists);
    write(QDir(folder).filePath("OrganizerD.Ini"), details);
}

// `tab` is declared last, so it is built after, and destroyed before, the folder, the globals and
// the prompter it is given.
struct Fixture
{
    QTemporaryDir program;
    core::TGlobals g;
    QuietPrompter prompter;
    std::unique_ptr<organizer::TTabOrganize1> tab;

    Fixture()
    {
        // Set before the tab is made from `g`, so the tab works on the temporary folder that the
        // benchmarks fill.
        g.ProgramFolder = program.path();
        tab = std::make_unique<organizer::TTabOrganize1>(g, prompter);
        tab->resize(900, 700);
    }
    void show()
    {
        tab->show();
        // Lets the first show and layout events run before any timing starts.
        QApplication::processEvents();
    }
};

void loadAndShow(benchmark::State& state)
{
    Fixture f;
    writeBigOrganizer(f.program.path());
    f.show();
    // Each iteration rereads both files and repaints the tree's viewport. It uses repaint rather
    // than update, so the painting happens now, inside the measured time, and the events it leaves
    // are drained.
    for (auto _ : state) {
        f.tab->LoadOrganizer();
        f.tab->TreeView2->viewport()->repaint();
        QApplication::processEvents();
    }
    // Reports how many entry paths the model holds after the last load, as a check that the
    // fixture was read.
    state.counters["entries"] = double(f.tab->model().entryPaths().size());
    // Waits for the tab's file check to end before the fixture and its temporary folder are
    // destroyed.
    f.tab->waitForFileCheck();
}
BENCHMARK(loadAndShow)->Name("organizer/load and show 100 x 200")->Unit(benchmark::kMillisecond)->UseRealTime();

// The files alone, without a window: what the tree's part of the time above is not.
void loadFiles(benchmark::State& state)
{
    QTemporaryDir program;
    writeBigOrganizer(program.path());
    // A model on the folder with no tab or window, so the loop times `LoadOrganizer` alone.
    organizer::OrganizerModel model(program.path());
    for (auto _ : state)
        model.LoadOrganizer();
}
BENCHMARK(loadFiles)->Name("organizer/load files 100 x 200")->Unit(benchmark::kMillisecond)->UseRealTime();

void save(benchmark::State& state)
{
    Fixture f;
    writeBigOrganizer(f.program.path());
    f.show();
    // A false return from the save marks the benchmark with an error instead of reporting a time.
    for (auto _ : state)
        if (!f.tab->model().SaveOrganizer())
            state.SkipWithError("save failed");
    f.tab->waitForFileCheck();
}
BENCHMARK(save)->Name("organizer/save 100 x 200")->Unit(benchmark::kMillisecond)->UseRealTime();

void addAll(benchmark::State& state)
{
    Fixture f;
    QTemporaryDir files;
    QStringList names;
    // The names run from IMG_0000.JPG to IMG_2999.JPG, because `arg(i, 4, 10, '0')` pads to four
    // digits (7 becomes "IMG_0007.JPG"). Each file holds the single byte "x".
    for (int i = 0; i < 3000; ++i) {
        names << QString("IMG_%1.JPG").arg(i, 4, 10, QChar('0'));
        write(QDir(files.path()).filePath(names.last()), "x");
    }
    organizer::TTabOrganize1::Host host;
    // The list folder, the tree folder and the 3,000 names come from these callbacks, so Add All
    // needs no main window or file list.
    host.listFolder = [&] { return files.path(); };
    host.treeFolder = [&] { return files.path(); };
    host.listNames = [&] { return names; };
    f.tab->setHost(host);
    // One album, "Pictures", of kind A with no entries.
    write(QDir(f.program.path()).filePath("Organizer.Ini"), "Pictures|@| |@||@|A\r\n");
    f.show();
    for (auto _ : state) {
        // Untimed: the details file is emptied and reloaded so that each iteration starts from an
        // empty album instead of adding onto the 3,000 entries of the one before. The file check
        // is also waited for here, so no leftover work falls into the timed part.
        state.PauseTiming();
        write(QDir(f.program.path()).filePath("OrganizerD.Ini"), "");
        f.tab->LoadOrganizer();
        f.tab->waitForFileCheck();
        state.ResumeTiming();
        // The time covers the click, the events it posts, and the file check it leaves.
        f.tab->ORAddAll->click();
        QApplication::processEvents();
        f.tab->waitForFileCheck();
    }
    state.counters["added"] = double(f.tab->model().entryPaths().size());
}
BENCHMARK(addAll)->Name("organizer/Add All of 3000 files")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The QApplication must exist before any benchmark makes a widget. It takes its own options
    // from argc/argv first, and the benchmark library then takes its flags.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
