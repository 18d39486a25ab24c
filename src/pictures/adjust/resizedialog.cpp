/*
 * Dialog for entering a new pixel width and height for a picture, with an option to keep the
 * original aspect ratio and a choice to resample. The caller sets the picture with setPicture
 * before showing. showEvent fills the spins from it, the spin handlers keep the ratio through
 * keepAspect, and OK validates the values against the "size" operation before closing. result()
 * then applies that operation only if OK accepted; otherwise it returns the picture unchanged. The
 * m_changing flag stops spin changes made by code from recomputing the other spin.
 */
#include "pictures/adjust/resizedialog.h"

#include "imaging/ops/geometry.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace pictures {

TReSize1::TReSize1(core::TGlobals& g, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_g(g)
{
    setObjectName("ReSize1");
    setWindowTitle("ReSize Picture or Image");
    auto* frame = uikit::addDialogFrame(this);
    // Together with the fixed-size window hint, this keeps the dialog at its layout's size.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(8);

    Label1 = new QLabel("Picture Height:", frame);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("Picture Width:", frame);
    Label2->setObjectName("Label2");
    for (QLabel* label : {Label1, Label2})
        label->setAttribute(Qt::WA_TranslucentBackground);
    SpinHeight1 = new QSpinBox(frame);
    SpinHeight1->setObjectName("SpinHeight1");
    SpinWidth1 = new QSpinBox(frame);
    SpinWidth1->setObjectName("SpinWidth1");
    SpinWidth1->setToolTip("Enter or Select Picture Width");
    for (QSpinBox* spin : {SpinHeight1, SpinWidth1}) {
        // Both spins allow 0 to 9999; whether a size is usable is left to the validation at OK.
        spin->setRange(0, 9999);
        spin->setMinimumWidth(100);
        spin->setAlignment(Qt::AlignRight);
    }
    Label1->setBuddy(SpinHeight1);
    Label2->setBuddy(SpinWidth1);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(SpinHeight1, 0, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(SpinWidth1, 1, 1);
    layout->setColumnStretch(2, 1);

    const QString aspect = "Maintain Picture Aspect Ratio (Width / Height) Relative Positions";
    CHKASPECT = new QCheckBox(aspect, frame);
    CHKASPECT->setObjectName("CHKASPECT");
    CHKASPECT->setToolTip(aspect);
    CHKASPECT->setChecked(true);
    const QString resample = "Resample Picture (Smooth Edges)";
    CHKRESAMPLE = new QCheckBox(resample, frame);
    CHKRESAMPLE->setObjectName("CHKRESAMPLE");
    CHKRESAMPLE->setToolTip(resample);
    CHKRESAMPLE->setChecked(true);
    layout->addWidget(CHKASPECT, 2, 0, 1, 3);
    layout->addWidget(CHKRESAMPLE, 3, 0, 1, 3);

    auto* buttons = uikit::addButtonRow(frame, {{&OKBtn1, "OKBtn1", "OK", "ReSize Picture or Image"},
                                                {&CancelBtn, "CancelBtn", "Cancel", "Close ReSize Picture Window"},
                                                {&HelpBtn, "HelpBtn", "Help", "Help with ReSize Picture Window"}});
    buttons->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(buttons, 4, 0, 1, 3);

    connect(SpinHeight1, &QSpinBox::valueChanged, this, &TReSize1::SpinHeight1Change);
    connect(SpinWidth1, &QSpinBox::valueChanged, this, &TReSize1::SpinWidth1Change);
    connect(OKBtn1, &QPushButton::clicked, this, &TReSize1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp("editing pictures and images.htm");
    });
}

void TReSize1::setPicture(const QImage& picture)
{
    // A new picture clears m_resized, so result() does not resize it with values left from an
    // earlier showing.
    m_picture = picture;
    m_resized = false;
}

void TReSize1::showEvent(QShowEvent* event)
{
    // The global flag stays set while the dialog is visible and is cleared in hideEvent.
    m_g.ResizeDialogOpen = true;
    m_resized = false;
    // Raised so seeding the spins does not run keepAspect, which would recompute one spin from the
    // other.
    m_changing = true;
    SpinHeight1->setValue(m_picture.height());
    SpinWidth1->setValue(m_picture.width());
    uikit::applyDialogColors(this, m_g);
    m_changing = false;
    QDialog::showEvent(event);
}

void TReSize1::hideEvent(QHideEvent* event)
{
    m_g.ResizeDialogOpen = false;
    QDialog::hideEvent(event);
}

void TReSize1::keepAspect(QSpinBox* changed, QSpinBox* other, int from, int to)
{
    // The ratio comes from the picture's original sides, not the spins' previous values, so
    // rounding does not drift. Example: for a 400 by 300 picture with width set to 200, height
    // becomes lround(200 * 300 / 400) = 150. A zero side skips scaling to avoid dividing by zero.
    if (m_changing || !CHKASPECT->isChecked() || from <= 0 || to <= 0)
        return;
    // Raised so the other spin's valueChanged does not scale back the spin just changed.
    m_changing = true;
    other->setValue(int(std::lround(double(changed->value()) * to / from)));
    m_changing = false;
}

void TReSize1::SpinHeight1Change()
{
    keepAspect(SpinHeight1, SpinWidth1, m_picture.height(), m_picture.width());
}

void TReSize1::SpinWidth1Change()
{
    keepAspect(SpinWidth1, SpinHeight1, m_picture.width(), m_picture.height());
}

imaging::ops::ParamValues TReSize1::values() const
{
    // Order is width, height, resample, as the "size" operation takes them.
    return {SpinWidth1->value(), SpinHeight1->value(), CHKRESAMPLE->isChecked()};
}

QImage TReSize1::result() const
{
    // Computed on every call from the kept picture, so each call resizes again.
    return m_resized ? imaging::ops::apply(*imaging::ops::findOperation("size"), m_picture, values()).image : m_picture;
}

void TReSize1::OKBtn1Click()
{
    try {
        // A size the picture cannot take leaves it as it was, without a message.
        imaging::ops::validate(*imaging::ops::findOperation("size"), values());
        // Valid values with a null picture still count as not resized.
        m_resized = !m_picture.isNull();
    } catch (const imaging::ops::BadParameter&) {
        m_resized = false;
    }
    // The callback runs before done(), while the dialog is still shown.
    if (m_resized && pictureResized)
        pictureResized();
    done(m_resized ? Accepted : Rejected);
}

} // namespace pictures
