// How much opening a picture in the picture tab costs beyond decoding it: time to the first
// paint and time until version 1 is on disk, as ratios to the bare decode; and for a
// 50-megapixel picture, the time of one pan step (scroll and repaint).
//
//   picture_open [--runs N] [--keep DIR]
#include "imaging/codecs/codecs.h"
#include "pictures/model/picturedocument.h"
#include "pictures/model/versionhistory.h"
#include "pictures/ui/pictureview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Draws a per-channel gradient with noise from -3 to 3 (`bounded(7u)` gives 0..6, minus 3) and 40
// antialiased coloured ellipses. The fixed seed 42 makes every run draw the same picture; at x =
// w/2 the red channel is about 127.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(42);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int g = int(rng.bounded(7u)) - 3;
            line[x] = qRgb(qBound(0, x * 255 / w + g, 255), qBound(0, y * 255 / h + g, 255),
                           qBound(0, (x + y) * 255 / (w + h) - g, 255));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv(int(rng.bounded(360u)), 160, 220));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(rng.bounded(w), rng.bounded(h)), w / 20.0, h / 20.0);
    }
    return img;
}

// Takes the vector by value, so sorting leaves the caller's copy alone. For an even count it picks
// the upper of the two middle values: four times give the third smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs `f` `runs` times and returns the median time in milliseconds, so one slow run does not move
// the result.
double timeMs(int runs, const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(t);
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to offscreen only when no platform is set, so the tool runs without a display but
    // keeps a platform the user chose.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 5;
    // Since `i + 1 < argc`, a trailing "--runs" with no value is ignored.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--runs")
            runs = QByteArray(argv[i + 1]).toInt();
    QTemporaryDir dir;
    pictures::PictureView view;
    view.resize(1000, 700);
    view.show();

    std::printf("%-28s %10s %10s %10s %8s\n", "picture", "decode ms", "paint ms", "version ms", "ratio");
    // 4000 × 3000 is 12 megapixels and 8660 × 5774 is about 50.
    for (const QSize size : {QSize(4000, 3000), QSize(8660, 5774)}) {
        const QString path = dir.filePath(QString("p%1.jpg").arg(size.width()));
        imaging::saveImage(photo(size.width(), size.height()), path, {imaging::FormatCode::Jpeg, 0, 10});
        QImage decoded;
        // The baseline is the bare decode, with no document, view or history.
        const double decode = timeMs(runs, [&] { decoded = imaging::loadImage(path); });
        // Open as the tab does: decode, hand to the view, first paint; version 1 in the background.
        double paint = 0, version = 0;
        std::vector<double> paints, versions;
        // Each run uses a fresh document and history under its own name (open0.jpg, open1.jpg, …).
        // The paint time is read before `waitForWrites`, so the version time is the paint time
        // plus the rest of the write.
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            pictures::PictureDocument doc;
            pictures::VersionHistory history;
            history.reset(dir.path(), QString("open%1.jpg").arg(i), false);
            doc.setPicture(imaging::loadImage(path));
            view.setPicture(doc.picture());
            view.setZoomFactor(100);
            // The version is started before the paint and only waited for after it, so its write
            // overlaps the first paint.
            history.SaveSnapshot(doc.picture());
            view.setPaintSizeMode(pictures::PaintSizeMode::Fit);
            view.renderViewport();
            paints.push_back(t.nsecsElapsed() / 1e6);
            history.waitForWrites();
            versions.push_back(t.nsecsElapsed() / 1e6);
        }
        paint = median(paints);
        version = median(versions);
        std::printf("%-28s %10.1f %10.1f %10.1f %8.2f\n",
                    qPrintable(QString("%1 x %2 JPEG").arg(size.width()).arg(size.height())), decode, paint, version,
                    paint / decode);
        // Panning at 100 %: one scroll step and its repaint.
        view.setZoomFactor(100);
        // A step moves 97 pixels and wraps at the scroll maximum: at 7600 of 7660 it goes to 7697
        // % 7660 = 37. `qMax(1, …)` keeps the modulo off zero when the maximum is 0.
        const double pan = timeMs(runs * 4, [&] {
            view.horizontalScrollBar()->setValue((view.horizontalScrollBar()->value() + 97) %
                                                 qMax(1, view.horizontalScrollBar()->maximum()));
            view.renderViewport();
        });
        std::printf("%-28s %10s %10.2f (one pan step with repaint)\n", "", "", pan);
    }
    std::printf("ratio = time to first paint / bare decode\n");
    return 0;
}
