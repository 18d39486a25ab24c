#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

namespace pictures {

// The picture tab's draw mode: what is drawn (an object dragged out with the mouse, text or a
// shape placed with a click), with which colour and pen, and the mouse gesture in progress.
// The tab forwards its mouse events here and does what the answers say; nothing here needs a
// window. Coordinates are bitmap coordinates.
class DrawingSession
{
public:
    enum class Kind { Object, Text, Shape }; // "Object", "Text", "Shape"
    enum Object { Ellipse = 0, Line = 1, Rectangle = 2 };

    static QString kindName(Kind kind);

    bool DrawEnabled = false;
    Kind DrawKind = Kind::Object;
    int DrawObject = Line;
    QColor DrawColor{Qt::black};
    int PenWidth = 1;
    // Set while the tab brings its menu checks in line with the mode, so the items' own
    // handlers do not answer.
    bool MenuSyncGuard = false;
    QFont TextFont;
    int TextStyleCode = 0;
    int InnerBandStyle = 0, OuterBandStyle = 0;

    // Draw mode on or off; off with `backToObjects` also makes the next drawing an object.
    // Off ends a gesture in progress.
    void setMode(bool on, bool backToObjects);
    // "Set Object to Line/Ellipse/Rectangle".
    void setObject(int object);

    // A press: true when draw mode takes it (the left button while on); the selection gets it
    // otherwise.
    bool press(Qt::MouseButton button, QPoint at);

    struct Move
    {
        bool showPosition = false; // the status bar shows the mouse position
        bool outline = false;      // the rubber band of the object goes from start() to end()
        bool handled = false;      // the selection must not see this move
    };
    Move move(QPoint at);

    struct Release
    {
        bool handled = false;       // draw mode took the release; the selection must not see it
        bool draw = false;          // draw DrawKind: an object from start() to end(), text or shape at end()
        bool leaveDrawMode = false; // a right click leaves draw mode (and goes back to objects)
    };
    Release release(Qt::MouseButton button, QPoint at);

    bool gestureActive() const { return m_active; }
    QPoint start() const { return m_start; }
    QPoint end() const { return m_end; }
    Qt::MouseButton lastButton() const { return m_lastButton; }

private:
    bool m_active = false;
    QPoint m_start, m_end;
    Qt::MouseButton m_lastButton = Qt::RightButton;
};

} // namespace pictures
