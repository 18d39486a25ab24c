#pragma once

#include <QColor>
#include <QWidget>

namespace uikit {

// A panel filled with a vertical gradient. With a mirror, the top half runs from `from` to
// `to` and the bottom half from `mirrorFrom` to `mirrorTo` (the glossy look of the program's
// panels); without one, the whole height runs from `from` to `to`.
//
// Like a classic panel it can carry a frame of two bevels drawn over the gradient's edge:
// the outer bevel along the panel's border, the inner bevel just inside it, each
// `bevelWidth` pixels wide. The bevel kind decides the look of both, and kind None draws no
// frame at all whatever the bevels say. A new panel has no bevels, so it is all gradient.
class GradientPanel : public QWidget
{
    Q_OBJECT
public:
    // Lowered: light falls on the bottom-right edge (the area looks pressed in); Raised: on
    // the top-left edge; Space: the bevel keeps its width but draws nothing.
    enum class Bevel { None, Lowered, Raised, Space };
    // Tile: the classic crisp 3-D frame of white and dark greys; Soft: lighter shades blended
    // with the gradient; Flat: one single-colour line per bevel, raised and lowered alike.
    enum class BevelKind { None, Flat, Soft, Tile };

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

    void setInnerBevel(Bevel bevel);
    void setOuterBevel(Bevel bevel);
    void setBevelKind(BevelKind kind);
    // Pixels per bevel, at least 1.
    void setBevelWidth(int width);
    Bevel innerBevel() const { return m_inner; }
    Bevel outerBevel() const { return m_outer; }
    BevelKind bevelKind() const { return m_kind; }
    int bevelWidth() const { return m_bevelWidth; }

    // Text drawn in the middle of the panel, over the gradient and under any child widget;
    // none by default.
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    void setCaptionColor(const QColor& color);
    QColor captionColor() const { return m_captionColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from{Qt::white}, m_to{Qt::gray}, m_mirrorFrom, m_mirrorTo;
    bool m_mirror = false;
    int m_steps = 0;
    Bevel m_inner = Bevel::None;
    Bevel m_outer = Bevel::None;
    BevelKind m_kind = BevelKind::None;
    int m_bevelWidth = 1;
    QString m_caption;
    QColor m_captionColor{Qt::black};
};

} // namespace uikit
