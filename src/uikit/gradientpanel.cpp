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

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    if (!m_mirror) {
        fill(p, r, m_from, m_to, m_steps);
        return;
    }
    const int half = r.height() / 2;
    const int halfSteps = m_steps / 2;
    fill(p, QRect(r.left(), r.top(), r.width(), half), m_from, m_to, halfSteps);
    fill(p, QRect(r.left(), r.top() + half, r.width(), r.height() - half), m_mirrorFrom, m_mirrorTo, halfSteps);
}

} // namespace uikit
