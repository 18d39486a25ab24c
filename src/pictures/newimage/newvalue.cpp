/*
 * Provides a modal pen-thickness chooser: a 0 to 15 slider with a live "Pos: n" label and OK,
 * Cancel and Help buttons in a fixed-size layout. run() sets the slider, blocks in exec(), and
 * returns either the chosen value or the caller's value. On Cancel it also sets the shared
 * ValueDialogCancelled flag in the globals.
 */
#include "pictures/newimage/newvalue.h"

#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace pictures {

TNewValue1::TNewValue1(core::TGlobals& g, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
{
    setObjectName("NewValue1");
    setWindowTitle("NewValue1");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Frame1 = uikit::addDialogFrame(this);
    auto* layout = new QVBoxLayout(Frame1);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);

    Label1 = new QLabel("Select Draw Pen Thickness", Frame1);
    Label1->setObjectName("Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);

    auto* track = new QHBoxLayout;
    TrackBar1 = new QSlider(Qt::Horizontal, Frame1);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setRange(0, 15);
    // A page step of 1 makes clicking beside the handle move it one thickness at a time.
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    TrackBar1->setMinimumWidth(220);
    TrackLabel = new QLabel(Frame1);
    TrackLabel->setObjectName("TrackLabel");
    // The label is given room for its widest text plus 4 pixels, so the row does not reflow as the
    // number changes.
    TrackLabel->setMinimumWidth(TrackLabel->fontMetrics().horizontalAdvance("Pos: 88") + 4);
    track->addWidget(TrackBar1, 1);
    track->addWidget(TrackLabel);
    layout->addLayout(track);

    auto* buttons = uikit::addButtonRow(Frame1, {{&OKBtn1, "OKBtn1", "OK", "Select Pen Thickness"},
                                                 {&CancelBtn, "CancelBtn", "Cancel", "Cancel Pen Thickness Selection"},
                                                 {&HelpBtn, "HelpBtn", "Help", "Help Selecting Pen Thickness"}});
    layout->addLayout(buttons);
    // SetFixedSize sizes the dialog to its layout and stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(TrackBar1, &QSlider::valueChanged, this,
            [this](int position) { TrackLabel->setText(QString("Pos: %1").arg(position)); });
    // The text is set directly because setValue(0) on a slider already at 0 emits no valueChanged.
    TrackLabel->setText("Pos: 0");
    connect(OKBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp("editing pictures and images.htm");
    });
}

void TNewValue1::showEvent(QShowEvent* event)
{
    // Colours are applied on every show, since each run calls exec() again.
    uikit::applyDialogColors(this, m_g);
    QDialog::showEvent(event);
}

int TNewValue1::run(int penWidth)
{
    // QSlider clamps values outside 0 to 15. OK then returns the clamped value, while Cancel
    // returns the caller's original value.
    TrackBar1->setValue(penWidth);
    if (exec() == QDialog::Accepted)
        return TrackBar1->value();
    // The flag is only ever set here, never cleared.
    m_g.ValueDialogCancelled = true;
    return penWidth;
}

} // namespace pictures
