/*
 * Shows a small frameless splash window that stays on top while loading: a cream-to-sky-blue
 * gradient panel, the style's desktop icon, and a title drawn with a faint reflection.
 * showCentred() places it in the middle of the primary screen's available area and paints it
 * straight away.
 */
#include "shell/ui/loadform.h"

#include "core/colorvalue.h"
#include "uikit/gradientpanel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace shell {

namespace {

// A label whose text is drawn with a faint mirror image below it.
class ReflectingLabel : public QWidget
{
public:
    ReflectingLabel(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        QFont f = font();
        f.setPointSize(13);
        f.setBold(true);
        setFont(f);
        setMinimumHeight(52);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetrics fm(font());
        // The text is drawn four pixels below the top of the font's ascent.
        const int baseline = fm.ascent() + 4;
        p.setPen(QColor(0, 0, 128));
        p.drawText(0, baseline, m_text);
        p.save();
        // Translating by 2·baseline+descent and flipping the y axis mirrors the text about
        // baseline+descent/2. The reflected baseline lands at baseline+descent, just below the
        // descenders.
        p.translate(0, 2 * baseline + fm.descent());
        p.scale(1, -1);
        p.setOpacity(0.25);
        p.drawText(0, baseline, m_text);
        p.restore();
    }

private:
    QString m_text;
};

} // namespace

TLoadForm1::TLoadForm1(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("LoadForm1");
    setFixedSize(268, 83);
    auto* frame = new uikit::GradientPanel(this);
    frame->setObjectName("Frame1");
    const QPalette pal = QApplication::palette();
    const QColor cream = core::resolveColor(core::colors::clCream, pal);
    const QColor sky = core::resolveColor(core::colors::clSkyBlue, pal);
    // The four colors are passed in the order cream, sky, sky, cream, and the gradient is drawn in
    // 64 steps.
    frame->setColors(cream, sky, sky, cream);
    frame->setSteps(64);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 10, 10, 6);
    auto* picture = new QLabel(frame);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(48, 48));
    row->addWidget(picture);
    row->addSpacing(10);
    row->addWidget(new ReflectingLabel("Loading Lumora", frame), 1);
}

void TLoadForm1::showCentred()
{
    // The window's centre is moved onto the centre of the available area, which leaves out areas
    // such as taskbars. Without a primary screen, the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // repaint() paints immediately rather than queueing an update, so the window has content even
    // before the event loop runs.
    repaint();
}

} // namespace shell
