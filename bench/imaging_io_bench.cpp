// Decoding and encoding a 12-megapixel picture in process, through the codec registry.
#include "imaging/codecs/codecs.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Built on first call and kept for the process: red rises from 0 to 254 across the width ((3999 ×
// 255) / 4000), green does the same down the height, and blue comes from the x XOR y pattern, so
// fine detail sits over smooth ramps.
QImage photo()
{
    static const QImage picture = [] {
        QImage img(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x * 255) / 4000, (y * 255) / 3000, ((x ^ y) * 7) & 0xFF);
        }
        return img;
    }();
    return picture;
}

// One directory serves every case and is created on first use; QTemporaryDir removes it with its
// contents when the static is destroyed at exit.
const QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString fileOf(const char* name)
{
    const QString path = QDir(scratch().path()).filePath(QString::fromLatin1(name));
    // The input is written only when it is missing, so it is encoded once per process and every
    // later iteration and benchmark reads the same file.
    if (!QFile::exists(path))
        imaging::saveImage(photo(), path);
    return path;
}

void loadJpeg(benchmark::State& state)
{
    const QString path = fileOf("p.jpg");
    imaging::LoadOptions options;
    // Argument 8 asks for 500 × 375 (4000 / 8, 3000 / 8); argument 1 keeps the default options and
    // decodes at full size.
    if (state.range(0) > 1)
        options.scaleHint = QSize(4000 / int(state.range(0)), 3000 / int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(imaging::loadImage(path, options));
}
BENCHMARK(loadJpeg)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void saveJpeg(benchmark::State& state)
{
    const QString path = QDir(scratch().path()).filePath("out.jpg");
    for (auto _ : state)
        imaging::saveImage(photo(), path);
}
BENCHMARK(saveJpeg)->Unit(benchmark::kMillisecond);

void loadPng(benchmark::State& state)
{
    const QString path = fileOf("p.png");
    for (auto _ : state)
        benchmark::DoNotOptimize(imaging::loadImage(path));
}
BENCHMARK(loadPng)->Unit(benchmark::kMillisecond);

void savePng(benchmark::State& state)
{
    const QString path = QDir(scratch().path()).filePath("out.png");
    for (auto _ : state)
        imaging::saveImage(photo(), path);
}
BENCHMARK(savePng)->Unit(benchmark::kMillisecond);

void saveBmp(benchmark::State& state)
{
    const QString path = QDir(scratch().path()).filePath("out.bmp");
    for (auto _ : state)
        imaging::saveImage(photo(), path);
}
BENCHMARK(saveBmp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is built, since the platform plugin is chosen then; this lets the
    // benchmark run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
