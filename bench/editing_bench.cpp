// What the editing commands cost on a 12-megapixel picture (4000 x 3000, RGB32):
//   preview/...  one dialog preview step: the reduced copy the dialogs work on (made once per
//                dialog) and the operation on it; what a slider step costs before the after view
//                changes. Compare with the same operation at full size in imaging_ops_bench.
//   draw/...     the drawing of draw mode into the full picture: a 7-pixel line across it, a
//                block-shadow text of 64 pixels, a 300-pixel 36-point star with bands.
// With OpenCV available, its nearest drawing calls run on the same size under "opencv/...".
// Run: editing_bench --benchmark_filter=draw
#include "imaging/draw/objects.h"
#include "imaging/draw/shapes.h"
#include "imaging/draw/text3d.h"
#include "imaging/ops/registry.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#ifdef LUMORA_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int Width = 4000, Height = 3000;
// The side the dialogs reduce a picture to for their previews.
constexpr int PreviewSide = 480;

const QImage& picture()
{
    static const QImage image = [] {
        QImage img(Width, Height, QImage::Format_RGB32);
        for (int y = 0; y < Height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < Width; ++x)
                line[x] = qRgb((x * 255) / Width, (y * 255) / Height, ((x ^ y) & 0xff));
        }
        return img;
    }();
    return image;
}

void reduce(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage small = picture().scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(small.constBits());
    }
}
BENCHMARK(reduce)->Name("preview/reduce")->Unit(benchmark::kMillisecond);

void previewStep(benchmark::State& state, const QString& spec)
{
    const QImage small = picture().scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const qsizetype colon = spec.indexOf(':');
    const auto* op = imaging::ops::findOperation(spec.left(colon));
    const auto values = imaging::ops::parseArguments(*op, colon < 0 ? QString() : spec.mid(colon + 1));
    for (auto _ : state) {
        auto result = imaging::ops::apply(*op, small, values);
        benchmark::DoNotOptimize(result.image.constBits());
    }
}

void drawLine(benchmark::State& state)
{
    QImage img = picture().copy();
    for (auto _ : state) {
        imaging::draw::drawObject(img, imaging::draw::ObjectKind::Line, {10, 10}, {Width - 10, Height - 10},
                                  qRgb(255, 0, 0), 7);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(drawLine)->Name("draw/line 7px")->Unit(benchmark::kMillisecond);

void drawText(benchmark::State& state)
{
    QImage img = picture().copy();
    imaging::draw::TextSpec spec;
    spec.text = "Lumora 4\nSunrise";
    spec.font.setFamily("DejaVu Sans");
    spec.font.setPixelSize(64);
    spec.colour = qRgb(230, 80, 20);
    spec.shadow = qRgb(20, 20, 20);
    spec.highlight = qRgb(255, 240, 180);
    spec.style = imaging::draw::TextStyle::BlockShadow;
    const QRect box(100, 100, imaging::draw::textWidth(spec) + 1, imaging::draw::textHeight(spec) * 2 + 10);
    for (auto _ : state) {
        imaging::draw::drawText(img, box, spec);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(drawText)->Name("draw/block shadow text 64px")->Unit(benchmark::kMillisecond);

void drawStar(benchmark::State& state)
{
    QImage img = picture().copy();
    imaging::draw::ShapeSpec spec;
    spec.code = 9005; // 36 points
    spec.box = QRect(500, 500, 300, 300);
    spec.fill = qRgb(128, 0, 128);
    spec.border = qRgb(0, 0, 0);
    spec.inner = imaging::draw::BandStyle::Raised;
    spec.innerHighlight = qRgb(255, 255, 255);
    spec.outer = imaging::draw::BandStyle::Inset;
    spec.outerHighlight = qRgb(200, 200, 0);
    for (auto _ : state) {
        imaging::draw::drawShape(img, spec);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(drawStar)->Name("draw/star 36 points 300px")->Unit(benchmark::kMillisecond);

#ifdef LUMORA_BENCH_OPENCV
cv::Mat& bgr()
{
    static cv::Mat mat(Height, Width, CV_8UC3, cv::Scalar(90, 120, 200));
    return mat;
}

void cvLine(benchmark::State& state)
{
    for (auto _ : state) {
        cv::line(bgr(), {10, 10}, {Width - 10, Height - 10}, {0, 0, 255}, 7, cv::LINE_AA);
        benchmark::DoNotOptimize(bgr().data);
    }
}
BENCHMARK(cvLine)->Name("opencv/draw/line 7px")->Unit(benchmark::kMillisecond);

void cvText(benchmark::State& state)
{
    for (auto _ : state) {
        // Its nearest to a block shadow: the text drawn again for each step of the extrusion.
        for (int d = 10; d > 0; --d)
            cv::putText(bgr(), "Lumora 4", {100 + d, 164 + d}, cv::FONT_HERSHEY_SIMPLEX, 2.0, {20, 20, 20}, 3,
                        cv::LINE_AA);
        cv::putText(bgr(), "Lumora 4", {100, 164}, cv::FONT_HERSHEY_SIMPLEX, 2.0, {20, 80, 230}, 3, cv::LINE_AA);
        benchmark::DoNotOptimize(bgr().data);
    }
}
BENCHMARK(cvText)->Name("opencv/draw/block shadow text 64px")->Unit(benchmark::kMillisecond);
#endif

const bool registered = [] {
    for (const char* spec : {"intensity:300", "emboss:3,500", "median:3", "rotate:3000,1", "oilify:3"})
        benchmark::RegisterBenchmark((std::string("preview/") + spec).c_str(), [spec](benchmark::State& s) {
            previewStep(s, QString::fromLatin1(spec));
        })->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // Text needs the font database of a GUI application.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
