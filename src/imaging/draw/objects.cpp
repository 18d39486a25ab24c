#include "imaging/draw/objects.h"

#include "imaging/draw/canvas.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstdlib>

namespace imaging::draw {

namespace {

// The pixels nearest to the ideal line, one per step of the longer axis. QPainter's own
// aliased lines round half of their steps the other way, which moves pixels off the line.
QPolygon linePixels(QPoint a, QPoint b)
{
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    QPolygon points;
    points.reserve(steps + 1);
    if (steps == 0) {
        points << a;
        return points;
    }
    // Exact rounding of a + i * d / steps with halves going to the smaller coordinate, so
    // that a line drawn the other way round sets the same pixels.
    auto along = [steps](int origin, int delta, int i) {
        const long long num = 2LL * (1LL * origin * steps + 1LL * delta * i) - steps;
        const long long den = 2LL * steps;
        return int(num >= 0 ? (num + den - 1) / den : -((-num) / den));
    };
    for (int i = 0; i <= steps; ++i)
        points << QPoint(along(a.x(), dx, i), along(a.y(), dy, i));
    return points;
}

// The box spanned by two dragged points, both inside it. (QRect::normalized() would treat
// a backwards rectangle as a half-open area and lose a pixel on each side.)
QRect spanned(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

void drawObject(QImage& picture, ObjectKind kind, QPoint start, QPoint end, QRgb colour, int penWidth)
{
    if (picture.isNull())
        return;
    prepareCanvas(picture, {colour});
    const QColor c = QColor::fromRgba(colour);
    QPainter p(&picture);
    if (penWidth <= 1) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(c, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        const QRect box = spanned(start, end);
        switch (kind) {
        case ObjectKind::Line:
            p.drawPoints(linePixels(start, end));
            break;
        case ObjectKind::Rectangle:
            // An aliased one-pixel outline of QRect(x, y, w, h) covers columns x..x+w.
            p.drawRect(box.x(), box.y(), box.width() - 1, box.height() - 1);
            break;
        case ObjectKind::Ellipse:
            p.drawEllipse(QRect(box.x(), box.y(), box.width() - 1, box.height() - 1));
            break;
        }
        return;
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal w = penWidth;
    if (kind == ObjectKind::Line) {
        // Pixel centres, so that a horizontal line covers whole rows.
        const QPointF a = QPointF(start) + QPointF(0.5, 0.5), b = QPointF(end) + QPointF(0.5, 0.5);
        // A flat-capped line with two round dots gives the round ends: Qt strokes a round-capped
        // wide line through its general path filler, some seventy times slower on a long line.
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a, b);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(a, w / 2, w / 2);
        p.drawEllipse(b, w / 2, w / 2);
        return;
    }
    // The outline's outer edge lies on the pixel area of the box: the stroke runs half a pen
    // inside it. A pen wider than the box fills it.
    const QRectF area = QRectF(spanned(start, end));
    const qreal inset = std::min(w / 2, std::min(area.width(), area.height()) / 2);
    const QRectF centre = area.adjusted(inset, inset, -inset, -inset);
    const qreal stroke = std::min(w, std::min(area.width(), area.height()));
    p.setPen(QPen(c, stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    if (kind == ObjectKind::Rectangle)
        p.drawRect(centre);
    else
        p.drawEllipse(centre);
}

} // namespace imaging::draw
