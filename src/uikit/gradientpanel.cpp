#include "uikit/gradientpanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace uikit {

namespace {

QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

void fill(QPainter& p, const QRect& r, const QColor& from, const QColor& to, int steps)
{
    if (r.isEmpty())
        return;
    if (steps <= 1) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(r, g);
        return;
    }
    for (int i = 0; i < steps; ++i) {
        const int y0 = r.top() + r.height() * i / steps;
        const int y1 = r.top() + r.height() * (i + 1) / steps;
        p.fillRect(QRect(r.left(), y0, r.width(), y1 - y0),
                   blend(from, to, steps == 1 ? 0.0 : double(i) / (steps - 1)));
    }
}

struct EdgeColors
{
    QColor topLeft, bottomRight;
};

// Colours of line `line` (0 = outermost) of one bevel.
EdgeColors edgeColors(GradientPanel::BevelKind kind, GradientPanel::Bevel bevel, int line)
{
    using Kind = GradientPanel::BevelKind;
    const bool raised = bevel == GradientPanel::Bevel::Raised;
    switch (kind) {
    case Kind::Flat:
        return {QColor(128, 128, 128), QColor(128, 128, 128)};
    case Kind::Soft: {
        // Translucent shades let the gradient show through, which softens the edge.
        const QColor light(255, 255, 255, 140), dark(0, 0, 0, 60);
        return raised ? EdgeColors{light, dark} : EdgeColors{dark, light};
    }
    case Kind::Tile:
    case Kind::None:
        break;
    }
    // The classic 3-D edge: a raised bevel has white over a near-black outer shadow and a
    // light grey over a mid grey inside it; a lowered one the mirror image.
    const QColor white(255, 255, 255), light(223, 223, 223), shadow(128, 128, 128), dark(64, 64, 64);
    if (raised)
        return line == 0 ? EdgeColors{white, dark} : EdgeColors{light, shadow};
    return line == 0 ? EdgeColors{shadow, white} : EdgeColors{dark, light};
}

// Draws one bevel along the inside of `r` and returns the rectangle inside it.
QRect drawBevel(QPainter& p, const QRect& r, GradientPanel::Bevel bevel, GradientPanel::BevelKind kind, int width)
{
    if (bevel == GradientPanel::Bevel::None)
        return r;
    if (bevel != GradientPanel::Bevel::Space) {
        for (int i = 0; i < width; ++i) {
            const QRect q = r.adjusted(i, i, -i, -i);
            if (q.width() < 1 || q.height() < 1)
                break;
            const EdgeColors c = edgeColors(kind, bevel, i);
            // Top and left edges; the top-right and bottom-left corners belong to the
            // bottom-right colour, as in the classic frame.
            p.fillRect(QRect(q.left(), q.top(), q.width() - 1, 1), c.topLeft);
            p.fillRect(QRect(q.left(), q.top() + 1, 1, q.height() - 2), c.topLeft);
            p.fillRect(QRect(q.right(), q.top(), 1, q.height()), c.bottomRight);
            p.fillRect(QRect(q.left(), q.bottom(), q.width() - 1, 1), c.bottomRight);
        }
    }
    return r.adjusted(width, width, -width, -width);
}

} // namespace

GradientPanel::GradientPanel(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientPanel::setColors(const QColor& from, const QColor& to)
{
    m_from = from;
    m_to = to;
    m_mirror = false;
    update();
}

void GradientPanel::setColors(const QColor& from, const QColor& to, const QColor& mirrorFrom, const QColor& mirrorTo)
{
    m_from = from;
    m_to = to;
    m_mirrorFrom = mirrorFrom;
    m_mirrorTo = mirrorTo;
    m_mirror = true;
    update();
}

void GradientPanel::setSteps(int steps)
{
    m_steps = qMax(0, steps);
    update();
}

void GradientPanel::setInnerBevel(Bevel bevel)
{
    m_inner = bevel;
    update();
}

void GradientPanel::setOuterBevel(Bevel bevel)
{
    m_outer = bevel;
    update();
}

void GradientPanel::setBevelKind(BevelKind kind)
{
    m_kind = kind;
    update();
}

void GradientPanel::setBevelWidth(int width)
{
    m_bevelWidth = qMax(1, width);
    update();
}

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    if (!m_mirror) {
        fill(p, r, m_from, m_to, m_steps);
    } else {
        const int half = r.height() / 2;
        const int halfSteps = m_steps / 2;
        fill(p, QRect(r.left(), r.top(), r.width(), half), m_from, m_to, halfSteps);
        fill(p, QRect(r.left(), r.top() + half, r.width(), r.height() - half), m_mirrorFrom, m_mirrorTo, halfSteps);
    }
    if (m_kind != BevelKind::None) {
        const QRect inside = drawBevel(p, r, m_outer, m_kind, m_bevelWidth);
        drawBevel(p, inside, m_inner, m_kind, m_bevelWidth);
    }
    if (!m_caption.isEmpty()) {
        // A long path gives up its middle, so both the folder's start and the name stay.
        const QRect text = r.adjusted(8, 4, -8, -4);
        p.setPen(m_captionColor);
        p.setFont(font());
        p.drawText(text, Qt::AlignCenter, fontMetrics().elidedText(m_caption, Qt::ElideMiddle, text.width()));
    }
}

void GradientPanel::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void GradientPanel::setCaptionColor(const QColor& color)
{
    m_captionColor = color;
    update();
}

} // namespace uikit
