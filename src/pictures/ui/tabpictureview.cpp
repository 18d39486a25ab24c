// The picture tab's view commands: normal and stretched, zoom, fit and snap, the magnifying
// glass and the pan window.
#include "pictures/ui/pictureview.h"
#include "pictures/ui/tabpicture.h"
#include "uikit/waitcursor.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QToolBar>

namespace pictures {

// Ticks or clears the menu action whose object name is `action`, found among m_main's children;
// with no m_main or no such action nothing happens.
void TTabPicture1::setCheck(const char* action, bool checked)
{
    if (!m_main)
        return;
    if (auto* a = m_main->findChild<QAction*>(action))
        a->setChecked(checked);
}

// Brings the magnifying glass and pan window ticks in line with the view's actual state, so
// callers change the view first and call this afterwards.
void TTabPicture1::updateViewChecks()
{
    setCheck("mnuMagnifyingGlass", Image1->magnifierEnabled());
    setCheck("mnuPanWindow", Image1->panWindowVisible());
}

// Toggles normal and stretched painting: from any mode other than normal, fit and zoom included,
// it goes back to normal. The toolbar button's text names the mode the next toggle would pick.
void TTabPicture1::Image1DblClick()
{
    setCheck("mnuNormal", false);
    setCheck("mnuStretched", false);
    QAction* stretch = AdvToolBar1->findChild<QAction*>("TStretchViewBtn");
    if (Image1->paintSizeMode() == PaintSizeMode::Normal) {
        Image1->setPaintSizeMode(PaintSizeMode::Stretch);
        setCheck("mnuStretched", true);
        stretch->setText("Normal");
    } else {
        Image1->setPaintSizeMode(PaintSizeMode::Normal);
        setCheck("mnuNormal", true);
        stretch->setText("Stretch");
    }
}

void TTabPicture1::TNormViewBtnClick()
{
    Image1->setPaintSizeMode(PaintSizeMode::Normal);
}

void TTabPicture1::ZoomImage1Click()
{
    ZoomPercent = zoom::zoomImage(ZoomPercent);
    Image1->setZoomFactor(ZoomPercent);
}

void TTabPicture1::zoomKey(int step)
{
    ZoomPercent = step > 0 ? zoom::plusKey(ZoomPercent) : zoom::minusKey(ZoomPercent);
    Image1->setZoomFactor(ZoomPercent);
}

void TTabPicture1::FitImagetoWindow1Click()
{
    Image1->setPaintSizeMode(PaintSizeMode::Fit);
    setCheck("mnuFitImagetoWindow", true);
}

void TTabPicture1::SnapImagetoWindow1Click()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : this;
    // A maximized or minimized frame cannot take a new size, and without a picture there is
    // nothing to size to; the snap tick is cleared either way.
    if (frame->isMaximized() || frame->isMinimized() || !m_doc.hasPicture()) {
        setCheck("mnuSnapImagetoWindow", false);
        return;
    }
    const QSize client = snapClientSize(m_doc.picture().size(), Image1->zoomFactor());
    // The frame's extra size over the tab is added back: a 400x300 client, a 420x340 frame and a
    // 410x310 tab give a 410x330 frame. Without a sub-window the frame is the tab itself and the
    // extra is zero.
    frame->resize(client + (frame->size() - size()));
    setCheck("mnuFitImagetoWindow", false);
    setCheck("mnuSnapImagetoWindow", false);
    Image1->setPaintSizeMode(PaintSizeMode::Zoom);
}

void TTabPicture1::MagnifyingGlass1Click()
{
    Image1->setMagnifierEnabled(!Image1->magnifierEnabled());
    updateViewChecks();
}

void TTabPicture1::PanWindow1Click()
{
    {
        // The wait cursor ends with this block, before the menu ticks are refreshed.
        uikit::WaitCursor wait;
        Image1->setPanWindowVisible(!Image1->panWindowVisible());
    }
    updateViewChecks();
}

} // namespace pictures
