#pragma once

#include <QColor>
#include <QWidget>

namespace uikit {

// A panel filled with a vertical gradient. With a mirror, the top half runs from `from` to
// `to` and the bottom half from `mirrorFrom` to `mirrorTo` (the glossy look of the program's
// panels); without one, the whole height runs from `from` to `to`.
class GradientPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GradientPanel(QWidget* parent = nullptr);

    void setColors(const QColor& from, const QColor& to);
    void setColors(const QColor& from, const QColor& to, const QColor& mirrorFrom, const QColor& mirrorTo);
    // Number of colour bands (0: smooth).
    void setSteps(int steps);

    QColor from() const { return m_from; }
    QColor to() const { return m_to; }
    QColor mirrorFrom() const { return m_mirrorFrom; }
    QColor mirrorTo() const { return m_mirrorTo; }
    bool hasMirror() const { return m_mirror; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from{Qt::white}, m_to{Qt::gray}, m_mirrorFrom, m_mirrorTo;
    bool m_mirror = false;
    int m_steps = 0;
};

} // namespace uikit
