// In-process time of each image operation on a 12-megapixel photo-like picture (RGB32, the
// format JPEG pictures load in), run through the registry exactly as the program runs them.
// With OpenCV available, its nearest equivalent runs on the same pixels (8-bit BGR, its own
// layout) under "opencv/...". Run: imaging_ops_bench --benchmark_filter=median
#include "imaging/ops/registry.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>

#ifdef LUMORA_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// 12,000,000 pixels, also used for the items-processed count and for the OpenCV target sizes.
constexpr int Width = 4000, Height = 3000;

// Smooth colour waves, grain and hard-edged discs: a photo's mix of flat, textured and edge areas.
const QImage& picture()
{
    static const QImage image = [] {
        QImage img(Width, Height, QImage::Format_RGB32);
        // A fixed seed, so every run and every case sees the same pixels.
        QRandomGenerator rng(5);
        for (int y = 0; y < Height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < Width; ++x) {
                // bounded(25u) gives 0..24, so the grain runs from -12 to 12; it is added to red
                // and green and subtracted from blue, and qBound keeps each channel within 0..255.
                const int grain = int(rng.bounded(25u)) - 12;
                const int r = 128 + int(100 * std::sin(x / 300.0) * std::cos(y / 200.0)) + grain;
                const int g = 128 + int(90 * std::sin((x + y) / 500.0)) + grain;
                const int b = 128 + int(80 * std::cos(x / 150.0 - y / 400.0)) - grain;
                line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
            }
        }
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        // Sixty opaque discs (the OR sets alpha to 255) with radii 20..299 and centres anywhere in
        // the frame, so some are cut off at the edges.
        for (int i = 0; i < 60; ++i) {
            p.setBrush(QColor::fromRgb(rng.generate() | 0xff000000u));
            const int r = int(rng.bounded(20, 300));
            p.drawEllipse(QPoint(int(rng.bounded(Width)), int(rng.bounded(Height))), r, r);
        }
        return img;
    }();
    return image;
}

// The rows of the side-by-side table plus every other operation once.
const char* const Cases[] = {
    "median:3",         "median:5",         "median:7",       "median:25",     "average:3",      "average:15",
    "average:25",       "oilify:3",         "oilify:7",       "oilify:25",     "sharpen:500",    "emboss:3,500",
    "posterize:4",      "noise:300,0",      "mosaic:16",      "rotate:4500,1", "rotate:9000",    "shear:2000",
    "size:2000,1500,1", "size:2000,1500,0", "flip",           "reverse",       "gamma:150",      "hue:60",
    "colorcount",       "invert",           "intensity:100",  "contrast:200",  "saturation:300", "intensitydetect",
    "stretchintensity", "colorres:8",       "colorres:4,1,1", "fill:ff0000",   "filter:10",      "filter:17",
    "filter:22",
};

void runOurs(benchmark::State& state, const QString& spec)
{
    // For "emboss:3,500" the id is "emboss" and the arguments are "3,500"; for "flip" there is no
    // colon, left(-1) returns the whole string and the arguments are empty, so the operation's
    // defaults apply.
    const qsizetype colon = spec.indexOf(':');
    const auto* op = imaging::ops::findOperation(spec.left(colon));
    // Lookup and parsing happen once, outside the timed loop, so only apply is measured.
    const auto values = imaging::ops::parseArguments(*op, colon < 0 ? QString() : spec.mid(colon + 1));
    const QImage& in = picture();
    for (auto _ : state) {
        auto result = imaging::ops::apply(*op, in, values);
        benchmark::DoNotOptimize(result.image.constBits());
    }
    // Counting pixels lets the report show a rate: 12,000,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * qint64(Width) * Height);
}

#ifdef LUMORA_BENCH_OPENCV
const cv::Mat& bgr()
{
    static const cv::Mat mat = [] {
        // Rows are copied one by one, Width × 3 bytes each, so any padding at the end of a QImage
        // row is dropped, and the static Mat owns its own pixels after the temporary is gone.
        const QImage rgb = picture().convertToFormat(QImage::Format_BGR888);
        cv::Mat m(Height, Width, CV_8UC3);
        for (int y = 0; y < Height; ++y)
            std::memcpy(m.ptr(y), rgb.constScanLine(y), size_t(Width) * 3);
        return m;
    }();
    return mat;
}

cv::Mat lut(double (*f)(double))
{
    // A 256-entry table for cv::LUT; saturate_cast rounds each value and clamps it to 0..255.
    cv::Mat t(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)
        t.at<uchar>(i) = cv::saturate_cast<uchar>(f(i));
    return t;
}

struct CvCase
{
    // Matches the part after "ours/" of the case it is set beside.
    const char* name;
    // Captureless lambdas convert to this pointer type.
    void (*run)(const cv::Mat& in, cv::Mat& out);
};

const CvCase CvCases[] = {
    {"median:3", [](const cv::Mat& i, cv::Mat& o) { cv::medianBlur(i, o, 3); }},
    {"median:5", [](const cv::Mat& i, cv::Mat& o) { cv::medianBlur(i, o, 5); }},
    {"median:7", [](const cv::Mat& i, cv::Mat& o) { cv::medianBlur(i, o, 7); }},
    {"median:25", [](const cv::Mat& i, cv::Mat& o) { cv::medianBlur(i, o, 25); }},
    {"average:3",
     [](const cv::Mat& i, cv::Mat& o) {
         cv::blur(i, o, {3, 3});
     }},
    {"average:15",
     [](const cv::Mat& i, cv::Mat& o) {
         cv::blur(i, o, {15, 15});
     }},
    {"average:25",
     [](const cv::Mat& i, cv::Mat& o) {
         cv::blur(i, o, {25, 25});
     }},
    {"sharpen:500",
     [](const cv::Mat& i, cv::Mat& o) {
         // v + 2 (v - mean9), as amount 500 does.
         const cv::Mat k = (cv::Mat_<float>(3, 3) << -2, -2, -2, -2, 25, -2, -2, -2, -2) / 9.0f;
         // Centre 3 − 2/9 = 25/9, each neighbour −2/9; the weights sum to 1, so a flat area keeps
         // its value.
         cv::filter2D(i, o, -1, k);
     }},
    {"emboss:3,500",
     [](const cv::Mat& i, cv::Mat& o) {
         cv::Mat grey;
         cv::cvtColor(i, grey, cv::COLOR_BGR2GRAY);
         const cv::Mat k = (cv::Mat_<float>(3, 3) << -5, 0, 0, 0, 0, 0, 0, 0, 5);
         // The kernel takes the bottom-right neighbour minus the top-left one, times 5, and the
         // delta of 128 makes flat areas mid-grey in the one-channel result.
         cv::filter2D(grey, o, -1, k, {-1, -1}, 128);
     }},
    {"posterize:4",
     [](const cv::Mat& i, cv::Mat& o) {
         // Four levels: round(v × 3 / 255) gives 0..3, times 85 gives 0, 85, 170 or 255; for
         // example 100 becomes 1.18, then 1, then 85.
         static const cv::Mat t = lut([](double v) { return std::round(std::round(v * 3 / 255) * 85); });
         cv::LUT(i, t, o);
     }},
    {"noise:300,0",
     [](const cv::Mat& i, cv::Mat& o) {
         cv::Mat n(i.size(), CV_16SC3);
         // randu's upper bound is exclusive, so each channel gets −76..76; the 16-bit signed plane
         // holds the negatives, and add saturates into 8 bits.
         cv::randu(n, -76, 77);
         cv::add(i, n, o, cv::noArray(), CV_8U);
     }},
    {"mosaic:16",
     [](const cv::Mat& i, cv::Mat& o) {
         cv::Mat small;
         // The size is 250 × 187, since 3000 / 16 truncates; enlarging by nearest neighbour then
         // gives blocks of about 16 pixels, since 187 × 16 = 2992.
         cv::resize(i, small, {Width / 16, Height / 16}, 0, 0, cv::INTER_AREA);
         cv::resize(small, o, i.size(), 0, 0, cv::INTER_NEAREST);
     }},
    {"rotate:4500,1",
     [](const cv::Mat& i, cv::Mat& o) {
         // A negative angle in getRotationMatrix2D turns the picture clockwise; the square side is
         // ceil(7000 × 0.7071) = 4950, and the two shifts move the centre to the middle of that
         // square, with white filling the corners.
         cv::Mat m = cv::getRotationMatrix2D({Width / 2.0f, Height / 2.0f}, -45, 1.0);
         const int side = int(std::ceil((Width + Height) * std::sqrt(0.5)));
         m.at<double>(0, 2) += (side - Width) / 2.0;
         m.at<double>(1, 2) += (side - Height) / 2.0;
         cv::warpAffine(i, o, m, {side, side}, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
     }},
    {"shear:2000",
     [](const cv::Mat& i, cv::Mat& o) {
         // tan 20° ≈ 0.364, so x moves right by 0.364 × y and the width grows by ceil(0.364 ×
         // 3000) = 1092, to 5092.
         const double t = std::tan(20 * CV_PI / 180);
         const cv::Mat m = (cv::Mat_<double>(2, 3) << 1, t, 0, 0, 1, 0);
         cv::warpAffine(i, o, m, {Width + int(std::ceil(t * Height)), Height}, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(255, 255, 255));
     }},
    {"size:2000,1500,1",
     [](const cv::Mat& i, cv::Mat& o) {
         cv::resize(i, o, {2000, 1500}, 0, 0, cv::INTER_AREA);
     }},
    {"flip", [](const cv::Mat& i, cv::Mat& o) { cv::flip(i, o, 0); }},
    {"reverse", [](const cv::Mat& i, cv::Mat& o) { cv::flip(i, o, 1); }},
    {"gamma:150",
     [](const cv::Mat& i, cv::Mat& o) {
         // Gamma 1.5 brightens the midtones: 64 becomes 255 × 0.251^(2/3) ≈ 101.
         static const cv::Mat t = lut([](double v) { return 255 * std::pow(v / 255, 1 / 1.5); });
         cv::LUT(i, t, o);
     }},
    {"hue:60",
     [](const cv::Mat& i, cv::Mat& o) {
         cv::Mat hsv;
         cv::cvtColor(i, hsv, cv::COLOR_BGR2HSV);
         std::vector<cv::Mat> planes;
         cv::split(hsv, planes);
         // 8-bit HSV stores hue as half degrees (0..179), so adding 30 turns the hue by 60
         // degrees.
         planes[0] += 30;
         cv::merge(planes, hsv);
         cv::cvtColor(hsv, o, cv::COLOR_HSV2BGR);
     }},
    {"invert", [](const cv::Mat& i, cv::Mat& o) { cv::bitwise_not(i, o); }},
    {"filter:17",
     [](const cv::Mat& i, cv::Mat& o) {
         cv::Mat s;
         const cv::Mat k = (cv::Mat_<float>(3, 3) << -1, -1, -1, -1, 8, -1, -1, -1, -1);
         // The kernel's weights sum to 0, so responses can be negative; the 16-bit result keeps
         // them, and convertScaleAbs takes absolute values, saturated to 8 bits.
         cv::filter2D(i, s, CV_16S, k);
         cv::convertScaleAbs(s, o);
     }},
};

void runOpenCv(benchmark::State& state, void (*run)(const cv::Mat&, cv::Mat&))
{
    const cv::Mat& in = bgr();
    for (auto _ : state) {
        // A fresh output on each iteration, so allocating it is timed every time.
        cv::Mat out;
        run(in, out);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * qint64(Width) * Height);
}
#endif

// Runs during static initialisation, before the main that BENCHMARK_MAIN provides, so every case
// is registered before the run starts.
const bool registered = [] {
    QStringList specs;
    for (const char* spec : Cases)
        specs << QString::fromLatin1(spec);
    // An operation the table does not name yet runs once with its defaults.
    for (const auto& op : imaging::ops::operations())
        if (!std::any_of(specs.begin(), specs.end(), [&](const QString& s) { return s.section(':', 0, 0) == op.id; }))
            specs << (op.id == "size" ? "size:2000,1500,1" : op.id);
    for (const QString& spec : specs)
        benchmark::RegisterBenchmark(("ours/" + spec).toStdString().c_str(),
                                     [spec](benchmark::State& s) { runOurs(s, spec); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
#ifdef LUMORA_BENCH_OPENCV
    for (const CvCase& c : CvCases)
        benchmark::RegisterBenchmark((std::string("opencv/") + c.name).c_str(),
                                     [run = c.run](benchmark::State& s) { runOpenCv(s, run); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
#endif
    return true;
}();

} // namespace

BENCHMARK_MAIN();
