/*
 * Paints text, possibly several lines, into a box with a 3-D style by stacking copies of one glyph
 * outline. copiesOf turns the style into offsets and colours, back to front, ending with the text
 * itself. drawText shifts the origin so no copy with a negative offset lands left of or above the
 * box, then fills each copy in order so later ones cover earlier ones. The measures use the same
 * font metrics as the glyph layout.
 */
#include "imaging/draw/text3d.h"

#include "imaging/draw/canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace imaging::draw {

namespace {

QStringList linesOf(const QString& text)
{
    // The "\r\n" alternative comes first so a CR LF pair counts as one break, not two; a trailing
    // break yields an empty last line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

// One copy of the glyphs: where it goes and how it is painted.
struct Copy
{
    QPoint offset;
    QColor colour;
    bool outlined = false; // filled with the highlight, outlined in `colour`
};

QColor faint(QRgb c)
{
    QColor colour = QColor::fromRgba(c);
    // Keeps two fifths of the alpha with integer division, e.g. 255 becomes 102 and 128 becomes
    // 51.
    colour.setAlpha(colour.alpha() * 2 / 5);
    return colour;
}

// The copies of a style, back to front.
std::vector<Copy> copiesOf(const TextSpec& spec)
{
    const QColor text = QColor::fromRgba(spec.colour);
    const QColor shadow = QColor::fromRgba(spec.shadow);
    const QColor highlight = QColor::fromRgba(spec.highlight);
    std::vector<Copy> copies;
    // Raised: lit from the top left, so the highlight sits up-left and the shadow down-right;
    // inset is the reverse. Each depth is filled in pixel by pixel so the bevel is solid.
    auto bevel = [&](int depth, bool raised, bool isFaint) {
        const QColor up = isFaint ? faint(raised ? spec.highlight : spec.shadow) : (raised ? highlight : shadow);
        const QColor down = isFaint ? faint(raised ? spec.shadow : spec.highlight) : (raised ? shadow : highlight);
        // Deepest copies are pushed first so nearer ones paint over them; depth 2 gives (-2,-2),
        // (2,2), (-1,-1), (1,1).
        for (int k = depth; k >= 1; --k) {
            copies.push_back({QPoint(-k, -k), up});
            copies.push_back({QPoint(k, k), down});
        }
    };
    auto extrusion = [&] {
        // The longer axis sets the step count so neighbouring copies are at most a pixel apart;
        // (10, 4) gives (10,4), (9,4) ... (5,2) ... (1,0), farthest first. With both offsets zero
        // the loop never runs, so nothing divides by zero.
        const int steps = std::max(std::abs(spec.shadowX), std::abs(spec.shadowY));
        for (int i = steps; i >= 1; --i)
            copies.push_back({QPoint(int(std::lround(double(spec.shadowX) * i / steps)),
                                     int(std::lround(double(spec.shadowY) * i / steps))),
                              shadow});
    };
    switch (spec.style) {
    case TextStyle::Normal:
        break;
    case TextStyle::InsetLight:
        bevel(1, false, false);
        break;
    case TextStyle::InsetExtraLight:
        bevel(1, false, true);
        break;
    case TextStyle::InsetHeavy:
        bevel(2, false, false);
        break;
    case TextStyle::InsetExtraHeavy:
        bevel(3, false, false);
        break;
    case TextStyle::RaisedLight:
        bevel(1, true, false);
        break;
    case TextStyle::RaisedExtraLight:
        bevel(1, true, true);
        break;
    case TextStyle::RaisedHeavy:
        bevel(2, true, false);
        break;
    case TextStyle::RaisedExtraHeavy:
        bevel(3, true, false);
        break;
    case TextStyle::DropShadow:
        if (spec.shadowX != 0 || spec.shadowY != 0)
            copies.push_back({QPoint(spec.shadowX, spec.shadowY), shadow});
        break;
    case TextStyle::BlockShadow:
    case TextStyle::OutlineBlock:
        extrusion();
        break;
    }
    // The text copy is always last, so it lands on top of every bevel or shadow copy.
    copies.push_back({QPoint(0, 0), text, spec.style == TextStyle::OutlineBlock});
    return copies;
}

} // namespace

int textWidth(const TextSpec& spec)
{
    const QFontMetrics fm(spec.font);
    int widest = 0;
    for (const QString& line : linesOf(spec.text))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest + std::abs(spec.shadowX);
}

int textHeight(const TextSpec& spec)
{
    return QFontMetrics(spec.font).height() + std::abs(spec.shadowY);
}

void drawText(QImage& picture, const QRect& box, const TextSpec& spec)
{
    const QRect area = box.normalized() & picture.rect();
    if (picture.isNull() || area.isEmpty() || spec.text.isEmpty())
        return;
    prepareCanvas(picture, {spec.colour, spec.shadow, spec.highlight});

    // Glyph outlines measured with the same metrics as textWidth/textHeight, so the box the
    // caller sized from them fits.
    const QFontMetrics fm(spec.font);
    QPainterPath glyphs;
    const QStringList lines = linesOf(spec.text);
    for (int i = 0; i < lines.size(); ++i)
        glyphs.addText(QPointF(0, fm.ascent() + i * fm.height()), spec.font, lines[i]);

    const std::vector<Copy> copies = copiesOf(spec);
    int left = 0, top = 0;
    // left and top are the largest leftward and upward reach of any copy: an inset heavy bevel has
    // a (-2,-2) copy, so the text moves 2 pixels right and down; positive offsets leave the origin
    // at the box corner.
    for (const Copy& c : copies) {
        left = std::max(left, -c.offset.x());
        top = std::max(top, -c.offset.y());
    }
    const QPointF origin = QPointF(box.normalized().topLeft()) + QPointF(left, top);

    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(area);
    p.setPen(Qt::NoPen);
    // The outline scales with the font, an eighteenth of the ascent but at least one pixel: ascent
    // 36 gives 2, ascent 12 gives 1.
    const qreal outline = std::max(1.0, fm.ascent() / 18.0);
    for (const Copy& c : copies) {
        const QPainterPath at = glyphs.translated(origin + QPointF(c.offset));
        if (c.outlined) {
            p.fillPath(at, QColor::fromRgba(spec.highlight));
            p.strokePath(at, QPen(c.colour, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            p.fillPath(at, c.colour);
        }
    }
}

} // namespace imaging::draw
