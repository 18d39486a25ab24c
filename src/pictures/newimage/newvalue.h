#pragma once

#include "core/globals.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;

namespace uikit {
class GradientPanel;
}

namespace pictures {

// "NewValue1": picks the thickness of the drawing pen, 0 to 15.
class TNewValue1 : public QDialog
{
    Q_OBJECT
public:
    explicit TNewValue1(core::TGlobals& g, QWidget* parent = nullptr);

    // Shows the dialog modally with the track bar at `penWidth`. OK returns the chosen
    // thickness; Cancel sets ValueDialogCancelled and returns `penWidth` unchanged.
    int run(int penWidth);

    std::function<void(const QString& page)> showHelp;

    uikit::GradientPanel* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    // The track bar's own label, "Pos: <position>".
    QLabel* TrackLabel = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    core::TGlobals& m_g;
};

} // namespace pictures
