// Writing one undo version of a 12-megapixel photograph: the time an edit's version costs the
// writer thread and the room it takes in the temporary folder. The picture comes from
// bench/makephoto.c (LUMORA_BENCH_PHOTO names its PPM), so the grain of a real photograph is in it.
#include "imaging/codecs/codecs.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

const QImage& photo()
{
    static const QImage picture = [] {
        const char* path = std::getenv("LUMORA_BENCH_PHOTO");
        QImage img = path ? imaging::loadImage(QString::fromLocal8Bit(path)) : QImage();
        if (img.isNull()) {
            std::fprintf(stderr, "Set LUMORA_BENCH_PHOTO to a PPM made by bench/makephoto.c (4000 3000).\n");
            std::exit(2);
        }
        return img.convertToFormat(QImage::Format_RGB32);
    }();
    return picture;
}

QString target()
{
    static QTemporaryDir dir;
    return QDir(dir.path()).filePath("IMG_0001@2.JPG");
}

// How versions were written before: Qt's PNG writer asked for compression 1.
void qtPngLevel1(benchmark::State& state)
{
    for (auto _ : state) {
        QSaveFile file(target());
        file.open(QIODevice::WriteOnly);
        QImageWriter writer(&file, "png");
        writer.setCompression(1);
        writer.write(photo());
        file.commit();
    }
    state.counters["MB"] = double(QFileInfo(target()).size()) / 1e6;
}
BENCHMARK(qtPngLevel1)->Name("version/qt png compression 1")->Unit(benchmark::kMillisecond)->UseRealTime();

void lumoraPng(benchmark::State& state)
{
    imaging::SaveOptions options;
    options.formatCode = imaging::FormatCode::PngPbm;
    for (auto _ : state)
        imaging::saveImage(photo(), target(), options);
    state.counters["MB"] = double(QFileInfo(target()).size()) / 1e6;
}
BENCHMARK(lumoraPng)->Name("version/lumora png")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
