#include "imaging/draw/shapes.h"

#include "imaging/draw/canvas.h"
#include "imaging/ops/context.h"

#include <QPainter>
#include <QPolygonF>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace imaging::draw {

namespace {

constexpr double kPi = std::numbers::pi;

// How each class sits in its box:
//  - rectangles, parallelograms, trapezoids, ellipses, isosceles and right triangles,
//    octagon, diamond, pentagon, hexagon, region, stars, crosses and arrows fill the box;
//  - squares, circles and equilateral triangles keep their proportions and sit in the
//    box's top-left corner (side = the smaller of width and height);
//  - a circle or ellipse section is the part of the full figure named ("90° left-top" is
//    the left-top quarter, "180° left" the left half, "270° left-top" everything but the
//    left-top quarter) with the piece itself filling the box, its corner at the centre;
//  - parallelograms lean to the named side (left/right: the top edge is shifted that way;
//    top/bottom: the left edge is), trapezoids narrow to it; triangles point their apex
//    (equilateral, isosceles) or have their right angle at the named side or corner.

enum class Section { Full, Quarter, Half, ThreeQuarters };

struct Pie
{
    Section section;
    int part; // quarters and three-quarters: 0 left-top, 1 left-bottom, 2 right-top, 3 right-bottom;
              // halves: 0 left, 1 right, 2 top, 3 bottom
};

Pie pieOf(int index)
{
    if (index == 0)
        return {Section::Full, 0};
    if (index <= 4)
        return {Section::Quarter, index - 1};
    if (index <= 8)
        return {Section::Half, index - 5};
    return {Section::ThreeQuarters, index - 9};
}

QPainterPath piePath(const QRectF& b, Pie pie)
{
    QPainterPath path;
    const double x = b.x(), y = b.y(), w = b.width(), h = b.height();
    if (pie.section == Section::Full) {
        path.addEllipse(b);
        return path;
    }
    QRectF full;
    QPointF centre;
    double start = 0, sweep = 0;
    switch (pie.section) {
    case Section::Quarter: {
        // The whole ellipse is twice the box; the box is the named quarter of it.
        static const double starts[] = {90, 180, 0, 270};
        const double fx[] = {x, x, x - w, x - w};
        const double fy[] = {y, y - h, y, y - h};
        full = QRectF(fx[pie.part], fy[pie.part], 2 * w, 2 * h);
        start = starts[pie.part];
        sweep = 90;
        break;
    }
    case Section::Half: {
        static const double starts[] = {90, 270, 0, 180};
        const QRectF fulls[] = {QRectF(x, y, 2 * w, h), QRectF(x - w, y, 2 * w, h), QRectF(x, y, w, 2 * h),
                                QRectF(x, y - h, w, 2 * h)};
        full = fulls[pie.part];
        start = starts[pie.part];
        sweep = 180;
        break;
    }
    default: {
        // Everything but the named quarter: start where the missing quarter ends.
        static const double starts[] = {180, 270, 90, 0};
        full = b;
        start = starts[pie.part];
        sweep = 270;
        break;
    }
    }
    centre = full.center();
    path.moveTo(centre);
    path.arcTo(full, start, sweep);
    path.closeSubpath();
    return path;
}

// A polygon given in the unit square, stretched over the box.
QPainterPath unitPolygon(const QRectF& b, std::initializer_list<QPointF> points)
{
    const QTransform t(b.width(), 0, 0, b.height(), b.x(), b.y());
    QPolygonF poly;
    for (const QPointF& p : points)
        poly << t.map(p);
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// A polygon in any coordinates whose bounding rectangle is stretched over the box.
QPainterPath fitted(const QRectF& b, const QPolygonF& poly)
{
    const QRectF r = poly.boundingRect();
    QTransform t;
    t.translate(b.x(), b.y());
    t.scale(b.width() / r.width(), b.height() / r.height());
    t.translate(-r.x(), -r.y());
    QPainterPath path;
    path.addPolygon(t.map(poly));
    path.closeSubpath();
    return path;
}

QPolygonF star(int points, double innerRatio)
{
    QPolygonF poly;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -kPi / 2 + i * kPi / points;
        const double r = i % 2 ? innerRatio : 1.0;
        poly << QPointF(r * std::cos(a), r * std::sin(a));
    }
    return poly;
}

QPolygonF regular(int corners)
{
    QPolygonF poly;
    for (int i = 0; i < corners; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / corners;
        poly << QPointF(std::cos(a), std::sin(a));
    }
    return poly;
}

// A free-form blob: a smooth closed curve with a few lobes.
QPolygonF blob()
{
    QPolygonF poly;
    const int n = 144;
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * kPi / n;
        const double r = 1 + 0.16 * std::sin(3 * a + 0.6) + 0.09 * std::cos(5 * a) + 0.05 * std::sin(2 * a + 1.3);
        poly << QPointF(r * std::cos(a), 0.85 * r * std::sin(a));
    }
    return poly;
}

QPainterPath cross(const QRectF& b, double arm)
{
    const double lo = (1 - arm) / 2, hi = (1 + arm) / 2;
    return unitPolygon(b, {{lo, 0},
                           {hi, 0},
                           {hi, lo},
                           {1, lo},
                           {1, hi},
                           {hi, hi},
                           {hi, 1},
                           {lo, 1},
                           {lo, hi},
                           {0, hi},
                           {0, lo},
                           {lo, lo}});
}

enum Heads { Left = 1, Top = 2, Right = 4, Bottom = 8 };

// Arrows in the unit square. Heads on one axis only: one shaft across the whole box (a tail
// where there is no head). Heads on both axes: arms from the centre to each named side.
QPainterPath arrow(const QRectF& b, int heads)
{
    const bool horizontal = heads & (Left | Right), vertical = heads & (Top | Bottom);
    const bool oneAxis = !(horizontal && vertical);
    const double c = 0.5;
    const double hw = oneAxis ? 0.5 : 0.25; // half the head's width
    const double s = oneAxis ? 0.21 : 0.11; // half the shaft's thickness
    const bool twoHeadsOnAxis = heads == (Left | Right) || heads == (Top | Bottom);
    const double hl = oneAxis ? (twoHeadsOnAxis ? 0.3 : 0.38) : 0.22; // the head's length
    enum Arm { None, Tail, Head };
    auto armOf = [&](int side, int opposite) {
        if (heads & side)
            return Head;
        return oneAxis && (heads & opposite) ? Tail : None;
    };
    const Arm top = armOf(Top, Bottom), right = armOf(Right, Left), bottom = armOf(Bottom, Top),
              left = armOf(Left, Right);
    QPolygonF p;
    // Clockwise around the centre square, side by side.
    p << QPointF(c - s, c - s);
    if (top == Head)
        p << QPointF(c - s, hl) << QPointF(c - hw, hl) << QPointF(c, 0) << QPointF(c + hw, hl) << QPointF(c + s, hl);
    else if (top == Tail)
        p << QPointF(c - s, 0) << QPointF(c + s, 0);
    p << QPointF(c + s, c - s);
    if (right == Head)
        p << QPointF(1 - hl, c - s) << QPointF(1 - hl, c - hw) << QPointF(1, c) << QPointF(1 - hl, c + hw)
          << QPointF(1 - hl, c + s);
    else if (right == Tail)
        p << QPointF(1, c - s) << QPointF(1, c + s);
    p << QPointF(c + s, c + s);
    if (bottom == Head)
        p << QPointF(c + s, 1 - hl) << QPointF(c + hw, 1 - hl) << QPointF(c, 1) << QPointF(c - hw, 1 - hl)
          << QPointF(c - s, 1 - hl);
    else if (bottom == Tail)
        p << QPointF(c + s, 1) << QPointF(c - s, 1);
    p << QPointF(c - s, c + s);
    if (left == Head)
        p << QPointF(hl, c + s) << QPointF(hl, c + hw) << QPointF(0, c) << QPointF(hl, c - hw) << QPointF(hl, c - s);
    else if (left == Tail)
        p << QPointF(0, c + s) << QPointF(0, c - s);
    const QTransform t(b.width(), 0, 0, b.height(), b.x(), b.y());
    QPainterPath path;
    path.addPolygon(t.map(p));
    path.closeSubpath();
    return path;
}

QRectF squareIn(const QRectF& b)
{
    const double side = std::min(b.width(), b.height());
    return QRectF(b.topLeft(), QSizeF(side, side));
}

[[noreturn]] void unknown(int code)
{
    throw ops::BadParameter("unknown shape code " + std::to_string(code));
}

struct ClassDef
{
    int base;
    QStringList names;
};

const std::vector<ClassDef>& classes()
{
    static const std::vector<ClassDef> all = [] {
        const QStringList sections{
            QStringLiteral("90° left-top"),     QStringLiteral("90° left-bottom"), QStringLiteral("90° right-top"),
            QStringLiteral("90° right-bottom"), QStringLiteral("180° left"),       QStringLiteral("180° right"),
            QStringLiteral("180° top"),         QStringLiteral("180° bottom"),     QStringLiteral("270° left-top"),
            QStringLiteral("270° left-bottom"), QStringLiteral("270° right-top"),  QStringLiteral("270° right-bottom")};
        QStringList circles{"Circle"}, ellipses{"Ellipse"};
        for (const QString& s : sections) {
            circles << "Circle " + s;
            ellipses << "Ellipse " + s;
        }
        return std::vector<ClassDef>{
            {2000, {"Rectangle", "Rounded rectangle"}},
            {1000, {"Square", "Rounded square"}},
            {3000, {"Parallelogram left", "Parallelogram right", "Parallelogram top", "Parallelogram bottom"}},
            {4000, {"Trapezoid left", "Trapezoid right", "Trapezoid top", "Trapezoid bottom"}},
            {7000, circles},
            {8000, ellipses},
            {5000,
             {"Equilateral triangle left", "Equilateral triangle right", "Equilateral triangle top",
              "Equilateral triangle bottom", "Isosceles triangle left", "Isosceles triangle right",
              "Isosceles triangle top", "Isosceles triangle bottom", "Right triangle left-top",
              "Right triangle left-bottom", "Right triangle right-top", "Right triangle right-bottom"}},
            {6000, {"Octagon", "Diamond", "Pentagon", "Hexagon", "Line", "Region"}},
            {9000,
             {"Star 4 points", "Star 5 points", "Star 8 points", "Star 16 points", "Star 24 points", "Star 36 points"}},
            {10000, {"Cross small", "Cross medium", "Cross large"}},
            {11000,
             {"Arrow left", "Arrow right", "Arrow top", "Arrow bottom", "Arrow2 left and right",
              "Arrow2 top and bottom", "Arrow2 left and top", "Arrow2 left and bottom", "Arrow2 right and top",
              "Arrow2 right and bottom", "Arrow3 left and top and right", "Arrow3 top and right and bottom",
              "Arrow3 left and bottom and right", "Arrow3 left and top and bottom",
              "Arrow4 left and top and right and bottom"}},
        };
    }();
    return all;
}

constexpr int kLineCode = 6004;

} // namespace

const std::vector<ShapeRow>& shapeCatalogue()
{
    static const std::vector<ShapeRow> rows = [] {
        std::vector<ShapeRow> out;
        for (const ClassDef& c : classes()) {
            for (int i = 0; i < c.names.size(); ++i)
                out.push_back({c.names[i], c.base + i});
            out.push_back({QStringLiteral("Number of shapes in this class."), c.base + int(c.names.size()) - 1});
        }
        return out;
    }();
    return rows;
}

QPainterPath shapePath(int code, const QRectF& b)
{
    const int base = code / 1000 * 1000, index = code - base;
    const auto& all = classes();
    const auto cls = std::find_if(all.begin(), all.end(), [base](const ClassDef& c) { return c.base == base; });
    if (code < 0 || cls == all.end() || index >= cls->names.size())
        unknown(code);

    QPainterPath path;
    const double k = 0.25; // lean of parallelograms, narrowing of trapezoids
    switch (base) {
    case 2000:
    case 1000: {
        const QRectF r = base == 1000 ? squareIn(b) : b;
        if (index == 0) {
            path.addRect(r);
        } else {
            const double radius = std::min(r.width(), r.height()) / 4;
            path.addRoundedRect(r, radius, radius);
        }
        return path;
    }
    case 3000: {
        switch (index) {
        case 0:
            return unitPolygon(b, {{0, 0}, {1 - k, 0}, {1, 1}, {k, 1}});
        case 1:
            return unitPolygon(b, {{k, 0}, {1, 0}, {1 - k, 1}, {0, 1}});
        case 2:
            return unitPolygon(b, {{0, 0}, {1, k}, {1, 1}, {0, 1 - k}});
        default:
            return unitPolygon(b, {{0, k}, {1, 0}, {1, 1 - k}, {0, 1}});
        }
    }
    case 4000: {
        switch (index) {
        case 0:
            return unitPolygon(b, {{0, k}, {1, 0}, {1, 1}, {0, 1 - k}});
        case 1:
            return unitPolygon(b, {{0, 0}, {1, k}, {1, 1 - k}, {0, 1}});
        case 2:
            return unitPolygon(b, {{k, 0}, {1 - k, 0}, {1, 1}, {0, 1}});
        default:
            return unitPolygon(b, {{0, 0}, {1, 0}, {1 - k, 1}, {k, 1}});
        }
    }
    case 7000:
        return piePath(squareIn(b), pieOf(index));
    case 8000:
        return piePath(b, pieOf(index));
    case 5000: {
        if (index < 4) {
            const double r3 = std::sqrt(3.0);
            const bool pointsSideways = index < 2;
            // side: the edge across the apex's direction; depth: apex to that edge.
            const double side =
                pointsSideways ? std::min(b.height(), b.width() * 2 / r3) : std::min(b.width(), b.height() * 2 / r3);
            const double depth = side * r3 / 2;
            const QRectF r(b.topLeft(), pointsSideways ? QSizeF(depth, side) : QSizeF(side, depth));
            static const std::initializer_list<QPointF> shapes[] = {{{0, 0.5}, {1, 0}, {1, 1}},
                                                                    {{0, 0}, {1, 0.5}, {0, 1}},
                                                                    {{0.5, 0}, {1, 1}, {0, 1}},
                                                                    {{0, 0}, {1, 0}, {0.5, 1}}};
            return unitPolygon(r, shapes[index]);
        }
        switch (index) {
        case 4:
            return unitPolygon(b, {{0, 0.5}, {1, 0}, {1, 1}});
        case 5:
            return unitPolygon(b, {{0, 0}, {1, 0.5}, {0, 1}});
        case 6:
            return unitPolygon(b, {{0.5, 0}, {1, 1}, {0, 1}});
        case 7:
            return unitPolygon(b, {{0, 0}, {1, 0}, {0.5, 1}});
        case 8:
            return unitPolygon(b, {{0, 0}, {1, 0}, {0, 1}});
        case 9:
            return unitPolygon(b, {{0, 0}, {1, 1}, {0, 1}});
        case 10:
            return unitPolygon(b, {{0, 0}, {1, 0}, {1, 1}});
        default:
            return unitPolygon(b, {{1, 0}, {1, 1}, {0, 1}});
        }
    }
    case 6000: {
        switch (index) {
        case 0: {
            const double cut = 1.0 / (2 + std::sqrt(2.0)); // regular in a square
            return unitPolygon(
                b, {{cut, 0}, {1 - cut, 0}, {1, cut}, {1, 1 - cut}, {1 - cut, 1}, {cut, 1}, {0, 1 - cut}, {0, cut}});
        }
        case 1:
            return unitPolygon(b, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
        case 2:
            return fitted(b, regular(5));
        case 3:
            return unitPolygon(b, {{0, 0.5}, {0.25, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0.25, 1}});
        case 4:
            path.moveTo(b.topLeft());
            path.lineTo(b.bottomRight());
            return path;
        default:
            return fitted(b, blob());
        }
    }
    case 9000: {
        static const int points[] = {4, 5, 8, 16, 24, 36};
        static const double inner[] = {0.38, 0.382, 0.5, 0.68, 0.76, 0.82};
        return fitted(b, star(points[index], inner[index]));
    }
    case 10000: {
        static const double arms[] = {0.2, 0.36, 0.52};
        return cross(b, arms[index]);
    }
    default: {
        static const int heads[] = {Left,
                                    Right,
                                    Top,
                                    Bottom,
                                    Left | Right,
                                    Top | Bottom,
                                    Left | Top,
                                    Left | Bottom,
                                    Right | Top,
                                    Right | Bottom,
                                    Left | Top | Right,
                                    Top | Right | Bottom,
                                    Left | Bottom | Right,
                                    Left | Top | Bottom,
                                    Left | Top | Right | Bottom};
        return arrow(b, heads[index]);
    }
    }
}

namespace {

struct BandColours
{
    QColor light, dark;
};

// The two shades of a band. A highlight too dark to shade further is lifted for the lit side.
BandColours bandColours(QRgb highlight)
{
    const QColor h = QColor::fromRgba(highlight);
    auto mix = [](const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                                float(a.blueF() * (1 - t) + b.blueF() * t), a.alphaF());
    };
    if (h.lightness() < 96)
        return {mix(h, Qt::white, 0.55), h};
    return {h, mix(h, Qt::black, 0.55)};
}

// Paints the ring of points within `reach` of the outline (the caller keeps only its inside
// part) edge by edge, each edge in the shade its outward side faces.
void paintBand(QPainter& p, const QPainterPath& outline, double reach, BandStyle style, QRgb highlight)
{
    const BandColours shades = bandColours(highlight);
    for (const QPolygonF& poly : outline.toSubpathPolygons()) {
        const int n = int(poly.size());
        if (n < 3)
            continue;
        double area = 0;
        for (int i = 0; i < n; ++i) {
            const QPointF& a = poly[i];
            const QPointF& b = poly[(i + 1) % n];
            area += a.x() * b.y() - b.x() * a.y();
        }
        for (int i = 0; i < n; ++i) {
            const QPointF a = poly[i], b = poly[(i + 1) % n];
            const QPointF d = b - a;
            if (d.isNull())
                continue;
            // Outward normal in y-down coordinates.
            const QPointF normal = area > 0 ? QPointF(d.y(), -d.x()) : QPointF(-d.y(), d.x());
            const double facing = -(normal.x() + normal.y());
            const bool lit = facing > 1e-9 || (std::abs(facing) <= 1e-9 && normal.y() < 0);
            const bool light = style == BandStyle::Raised ? lit : !lit;
            p.setPen(QPen(light ? shades.light : shades.dark, 2 * reach, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(a, b);
        }
    }
}

} // namespace

void drawShape(QImage& picture, const ShapeSpec& spec)
{
    const QPainterPath outline = shapePath(spec.code, QRectF(spec.box));
    if (picture.isNull() || spec.box.width() <= 0 || spec.box.height() <= 0)
        return;
    const QPoint shadowOffset(spec.shadowX, spec.shadowY);
    const bool hasShadow = !shadowOffset.isNull();
    // The layer holds the drawn shape; only the part that can land on the picture, itself or
    // as the shadow, is computed.
    QRect reach = picture.rect();
    if (hasShadow)
        reach |= picture.rect().translated(-shadowOffset);
    const QRect layerRect = spec.box & reach;
    if (layerRect.isEmpty())
        return;
    prepareCanvas(picture,
                  {spec.fill, spec.border, spec.innerHighlight, spec.outerHighlight, spec.background, spec.shadow});

    QImage layer(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(-QPointF(layerRect.topLeft()));
        if (spec.code == kLineCode) {
            // Clipped by the layer, which is the box: the ends are cut square at its edges.
            p.setPen(
                QPen(QColor::fromRgba(spec.border), std::max(1, spec.borderThickness), Qt::SolidLine, Qt::FlatCap));
            p.drawPath(outline);
        } else {
            // Everything is painted over the whole layer and then cut to the outline once,
            // so the outline's anti-aliased edge is applied a single time.
            if (spec.filled)
                p.fillRect(QRectF(layerRect), QColor::fromRgba(spec.fill));
            const double border = std::max(0, spec.borderThickness);
            const double band = std::max(0, spec.bandWidth);
            double outerReach = border, innerReach = border;
            if (spec.outer != BandStyle::None)
                innerReach = outerReach = border + band;
            if (spec.inner != BandStyle::None)
                innerReach += band;
            if (spec.inner != BandStyle::None && band > 0)
                paintBand(p, outline, innerReach, spec.inner, spec.innerHighlight);
            if (spec.outer != BandStyle::None && band > 0)
                paintBand(p, outline, outerReach, spec.outer, spec.outerHighlight);
            if (border > 0)
                p.strokePath(outline, QPen(QColor::fromRgba(spec.border), 2 * border, Qt::SolidLine, Qt::FlatCap,
                                           Qt::RoundJoin));
            QImage mask(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            {
                QPainter m(&mask);
                m.setRenderHint(QPainter::Antialiasing, true);
                m.translate(-QPointF(layerRect.topLeft()));
                m.fillPath(outline, Qt::black);
            }
            p.resetTransform();
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, mask);
        }
    }

    QPainter out(&picture);
    if (spec.opaqueBackground) {
        out.fillRect(spec.box, QColor::fromRgba(spec.background));
        if (hasShadow)
            out.fillRect(spec.box.translated(shadowOffset), QColor::fromRgba(spec.background));
    }
    if (hasShadow) {
        QImage shade = layer;
        {
            QPainter s(&shade);
            s.setCompositionMode(QPainter::CompositionMode_SourceIn);
            s.fillRect(shade.rect(), QColor::fromRgba(spec.shadow));
        }
        out.drawImage(layerRect.topLeft() + shadowOffset, shade);
    }
    out.drawImage(layerRect.topLeft(), layer);
}

} // namespace imaging::draw
