/*
 * Builds deterministic test pictures and compares pictures. Each builder paints into a 32-bit
 * image and passes it through toFormat to reach the requested format, so format handling lives in
 * one place. psnr and maxChannelDifference measure two images of equal size. compareImages returns
 * early when maxChannelDifference is within tolerance; otherwise it saves the expected and actual
 * pictures, plus a difference map when the sizes agree, and returns a message naming them.
 */
#include "support/imagebuilders.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <limits>

namespace testsupport {

namespace {

QImage toFormat(const QImage& rgb, QImage::Format format)
{
    // AvoidDither keeps exact colours when the picture fits the palette, and ThresholdDither maps
    // equal colours to equal entries instead of spreading error into neighbouring pixels.
    if (format == QImage::Format_Indexed8)
        return rgb.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
        return rgb.convertToFormat(format, Qt::ThresholdDither);
    return rgb.convertToFormat(format);
}

} // namespace

QImage photoLike(int width, int height, QImage::Format format, quint32 seed)
{
    // RGB32 keeps every photo-like pixel opaque.
    QImage img(width, height, QImage::Format_RGB32);
    // Pixels draw grain in row order from a seeded generator, so one seed always gives the same
    // picture.
    QRandomGenerator rng(seed);
    // For 90x60 the bright block covers x above 30 and y below 40.
    const int edgeX = width / 3, edgeY = (2 * height) / 3;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // qMax(1, ...) avoids dividing by zero for a one-pixel dimension, where the channel
            // stays 0; for width 256, x = 255 gives 255.
            int r = (x * 255) / qMax(1, width - 1);
            int g = (y * 255) / qMax(1, height - 1);
            int b = ((x + y) * 255) / qMax(1, width + height - 2);
            if (x > edgeX && y < edgeY) { // a bright block with hard edges
                r = 255 - r / 2;
                g = 200;
            }
            // bounded(9) yields 0 to 8, so grain runs from -4 to 4; blue takes the opposite sign,
            // and qBound clamps every channel to 0..255.
            const int grain = int(rng.bounded(9u)) - 4;
            line[x] = qRgb(qBound(0, r + grain, 255), qBound(0, g + grain, 255), qBound(0, b - grain, 255));
        }
    }
    return toFormat(img, format);
}

QImage checker(int width, int height, int cell, QRgb a, QRgb b, QImage::Format format)
{
    // ARGB32 keeps any alpha in `a` and `b` until conversion.
    QImage img(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, (((x / cell) + (y / cell)) % 2) ? b : a);
    return toFormat(img, format);
}

QImage noise(int width, int height, QImage::Format format, quint32 seed)
{
    QImage img(width, height, QImage::Format_ARGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = rng.generate() | 0xff000000u;
    }
    return toFormat(img, format);
}

QImage solid(int width, int height, QRgb colour, QImage::Format format)
{
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(colour);
    return toFormat(img, format);
}

double psnr(const QImage& a, const QImage& b)
{
    // Different sizes or a null image give 0.0.
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    // Converting to RGB32 discards alpha, so transparency never affects the ratio.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]);
            const int dg = qGreen(p[col]) - qGreen(q[col]);
            const int db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    if (sum == 0)
        return std::numeric_limits<double>::infinity();
    // Every channel off by 1 gives mse 1 and 10·log10(65025), about 48.13 dB.
    const double mse = sum / (3.0 * x.width() * x.height());
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

int maxChannelDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    // Images without alpha become opaque, so alpha differs only where one side is transparent.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = qMax(worst, qAbs(qRed(p[col]) - qRed(q[col])));
            worst = qMax(worst, qAbs(qGreen(p[col]) - qGreen(q[col])));
            worst = qMax(worst, qAbs(qBlue(p[col]) - qBlue(q[col])));
            worst = qMax(worst, qAbs(qAlpha(p[col]) - qAlpha(q[col])));
        }
    }
    return worst;
}

QString compareImages(const QImage& expected, const QImage& actual, int tolerance, const QString& name)
{
    // A match returns before any folder or file is created.
    if (expected.size() == actual.size() && maxChannelDifference(expected, actual) <= tolerance)
        return {};
    QString outDir = qEnvironmentVariable("LUMORA_TEST_OUTPUT");
    if (outDir.isEmpty())
        outDir = QDir::tempPath() + "/lumora-test-output";
    QDir().mkpath(outDir);
    const QString base = QDir(outDir).filePath(name);
    expected.save(base + "-expected.png");
    actual.save(base + "-actual.png");
    // Different sizes leave no per-pixel map, so only the two pictures are saved.
    if (expected.size() != actual.size())
        return QString("size differs: expected %1x%2, got %3x%4 (pictures in %5-*.png)")
            .arg(expected.width())
            .arg(expected.height())
            .arg(actual.width())
            .arg(actual.height())
            .arg(base);
    const QImage x = expected.convertToFormat(QImage::Format_ARGB32);
    const QImage y = actual.convertToFormat(QImage::Format_ARGB32);
    QImage diff(x.size(), QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            const int d = qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                               qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))));
            // Beyond the tolerance a pixel is pure red; within it, red is 4·d capped at 255 and
            // ORed with grey 0x20, so d = 0 gives dark grey and d = 10 gives red 0x28.
            diff.setPixel(col, row, d > tolerance ? qRgb(255, 0, 0) : qRgb(d * 4 > 255 ? 255 : d * 4, 0, 0) | 0x202020);
        }
    diff.save(base + "-diff.png");
    // The largest difference is recomputed only for the message.
    return QString("pixels differ by more than %1 (largest %2); pictures in %3-*.png")
        .arg(tolerance)
        .arg(maxChannelDifference(x, y))
        .arg(base);
}

} // namespace testsupport
