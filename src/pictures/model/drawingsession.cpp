/*
 * Turns the tab's mouse events into draw-mode answers. A left press starts a gesture, a move
 * stretches an object's outline, and a release either ends it with a draw or, on a right click,
 * leaves draw mode. m_active, m_start, m_end and m_lastButton carry the gesture between calls, so
 * a press must come before its moves and release.
 */
#include "pictures/model/drawingsession.h"

namespace pictures {

QString DrawingSession::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Object:
        return QStringLiteral("Object");
    case Kind::Text:
        return QStringLiteral("Text");
    case Kind::Shape:
        return QStringLiteral("Shape");
    }
    // Reached only for a value outside the three kinds; it gives an empty name.
    return {};
}

void DrawingSession::setMode(bool on, bool backToObjects)
{
    DrawEnabled = on;
    if (!on && backToObjects)
        DrawKind = Kind::Object;
    if (!on)
        m_active = false;
}

void DrawingSession::setObject(int object)
{
    DrawKind = Kind::Object;
    DrawObject = object;
}

bool DrawingSession::press(Qt::MouseButton button, QPoint at)
{
    m_lastButton = button;
    if (!DrawEnabled || button != Qt::LeftButton)
        return false;
    m_start = m_end = at;
    m_active = true;
    return true;
}

DrawingSession::Move DrawingSession::move(QPoint at)
{
    Move m;
    if (!DrawEnabled)
        return m;
    // Text and shapes are placed with a click: only objects follow the mouse.
    m.handled = m_active;
    if (DrawKind != Kind::Object)
        return m;
    m.showPosition = true;
    // m_lastButton is the last pressed button, and a release resets it to the right button. Moves
    // after a release therefore show the position but draw no outline.
    if (m_lastButton != Qt::LeftButton || !m_active)
        return m;
    m_end = at;
    m.outline = true;
    return m;
}

DrawingSession::Release DrawingSession::release(Qt::MouseButton button, QPoint at)
{
    Release r;
    const bool drawing = DrawEnabled && button == Qt::LeftButton && m_active;
    // Reset before either branch, so no later move outlines without a new left press.
    m_lastButton = Qt::RightButton;
    if (drawing) {
        m_active = false;
        m_end = at;
        r.handled = true;
        r.draw = true;
        return r;
    }
    if (DrawEnabled && button == Qt::RightButton) {
        setMode(false, true);
        r.leaveDrawMode = true;
    }
    return r;
}

} // namespace pictures
