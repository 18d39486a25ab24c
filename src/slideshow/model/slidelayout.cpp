/*
 * Works out the geometry and look of a show's window from its settings. showWindowRect places the
 * window on the screen; frameSpec resolves the frame's widths and colours, which pictureRect and
 * composeSlide then use to find the picture's place and draw a slide. effectParams turns the same
 * settings into effect parameters. Every colour goes through the palette, so system colour values
 * follow the desktop's colours.
 */
#include "slideshow/model/slidelayout.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace slideshow {

namespace {

QRgb colour(core::TColor value, const QPalette& palette)
{
    return core::resolveColor(value, palette).rgb();
}

// A band of `width` just inside `r`: the top and left in `topLeft`, the bottom and right in
// `bottomRight`, meeting on the diagonals.
void band(QPainter& p, const QRect& r, int width, QRgb topLeft, QRgb bottomRight)
{
    // A zero width or an empty rectangle draws nothing.
    if (width <= 0 || r.isEmpty())
        return;
    // x1 and y1 lie one past the right and bottom edges, so the polygons cover the last column and
    // row.
    const int x0 = r.left(), y0 = r.top(), x1 = r.right() + 1, y1 = r.bottom() + 1;
    const int b = width;
    p.setPen(Qt::NoPen);
    // The bottom-right piece is drawn first and the top-left piece over it; they share the
    // diagonal edges at the top-right and bottom-left corners, where the top-left colour wins.
    p.setBrush(QColor::fromRgb(bottomRight));
    p.drawPolygon(QPolygon({{x1, y1}, {x0, y1}, {x0 + b, y1 - b}, {x1 - b, y1 - b}, {x1 - b, y0 + b}, {x1, y0}}));
    p.setBrush(QColor::fromRgb(topLeft));
    p.drawPolygon(QPolygon({{x0, y0}, {x1, y0}, {x1 - b, y0 + b}, {x0 + b, y0 + b}, {x0 + b, y1 - b}, {x0, y1}}));
}

} // namespace

QRect showWindowRect(const QRect& screen, const SlideShowSettings& settings)
{
    static constexpr double kShares[] = {1.0, 0.75, 0.5, 0.25};
    // Example: on a 1920 x 1080 screen a half share gives 960 x 540, placed at an offset of (480,
    // 270) when centred.
    const double share = kShares[usable::screenShare(settings)];
    const int w = int(std::lround(screen.width() * share));
    const int h = int(std::lround(screen.height() * share));
    if (!settings.centred)
        return QRect(screen.topLeft(), QSize(w, h));
    return QRect(screen.left() + int(std::lround((screen.width() - w) / 2.0)),
                 screen.top() + int(std::lround((screen.height() - h) / 2.0)), w, h);
}

FrameSpec frameSpec(const SlideShowSettings& s, const QPalette& palette)
{
    FrameSpec f;
    // With the frame omitted the widths stay 0, but the colours below are still resolved.
    if (!s.omitFrame) {
        f.outer = usable::frameWidth(s.outerFrameWidth);
        f.frame = usable::frameWidth(s.frameWidth);
        f.inner = usable::frameWidth(s.innerFrameWidth);
    }
    f.frameColour = colour(s.frameColor, palette);
    f.innerHighlight = colour(s.innerHighlightColor, palette);
    f.outerHighlight = colour(s.outerHighlightColor, palette);
    f.innerShadow = colour(s.innerShadowColor, palette);
    f.outerShadow = colour(s.outerShadowColor, palette);
    return f;
}

QRect pictureRect(QSize size, const FrameSpec& frame)
{
    const int t = frame.total();
    // The window shrunk by the frame's total on every side: 800 x 600 with a total of 10 gives 780
    // x 580 at (10, 10). A total of half a side or more leaves an invalid rectangle.
    return QRect(QPoint(0, 0), size).adjusted(t, t, -t, -t);
}

QImage composeSlide(const QImage& picture, QSize size, const FrameSpec& frame)
{
    QImage slide(size, QImage::Format_RGB32);
    slide.fill(Qt::black);
    const QRect all = slide.rect();
    const QRect inside = pictureRect(size, frame);
    QPainter p(&slide);
    // Drawing order: the outer band (highlight at top left, so raised), the frame fill inside it,
    // the inner band with its colours swapped (sunken), then the picture over the middle.
    band(p, all, frame.outer, frame.outerHighlight, frame.outerShadow);
    const QRect frameRect = all.adjusted(frame.outer, frame.outer, -frame.outer, -frame.outer);
    // The fill covers everything inside the outer band; the inner band and the picture then paint
    // over its centre.
    if (frame.frame > 0 && !frameRect.isEmpty())
        p.fillRect(frameRect, QColor::fromRgb(frame.frameColour));
    const int f = frame.outer + frame.frame;
    band(p, all.adjusted(f, f, -f, -f), frame.inner, frame.innerShadow, frame.innerHighlight);
    if (!picture.isNull() && inside.isValid()) {
        // The picture is stretched without keeping its aspect ratio; one already of the right size
        // is drawn without scaling.
        const QImage fitted = picture.size() == inside.size()
                                  ? picture
                                  : picture.scaled(inside.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.drawImage(inside.topLeft(), fitted);
    } else if (inside.isValid()) {
        p.fillRect(inside, Qt::black);
    }
    return slide;
}

imaging::effects::Params effectParams(const SlideShowSettings& s, const QPalette& palette)
{
    imaging::effects::Params p;
    const QRgb wand = colour(s.transitionWandColor, palette);
    // Transition and paint take the same step, grain, wand width and wand colour, all from the
    // transition settings.
    p.transition = {s.transitionEffect, s.transitionDelay, s.transitionGrain, s.transitionWandWidth, wand};
    p.paint = {s.paintEffect, s.transitionDelay, s.transitionGrain, s.transitionWandWidth, wand};
    p.passes = usable::passes(s);
    p.transitionStyle = s.transitionStyle;
    p.patternStyle = s.patternStyle;
    p.gradientStyle = s.gradientStyle;
    p.gradientSteps = s.gradientSteps;
    p.patternFore = colour(s.patternForeColor, palette);
    p.patternBack = colour(s.patternBackColor, palette);
    // A show's gradient runs between its pattern colours; the file's own gradient colours are
    // kept and written back, but not drawn, as shows made so far expect.
    p.gradientStart = p.patternFore;
    p.gradientEnd = p.patternBack;
    // The hold comes from the usable seconds, turned into milliseconds.
    p.holdMs = usable::seconds(s) * 1000;
    return p;
}

} // namespace slideshow
