/*
 * Builds the frame shared by the picture adjustment dialogs: two PreviewPane widgets show the
 * reduced original and the latest preview above a grid of value controls that callers add row by
 * row. Every added control calls refresh when it changes; refresh asks the caller's JobMaker for a
 * job and hands it to the PreviewRunner, whose ready or failed signal then puts the result or an
 * error on the after pane and updates its busy badge. No preview appears until setPreviewJob has
 * been called, and the first one is requested when the dialog is shown. ColourButton keeps a
 * swatch of its colour and asks a caller-supplied picker for a new one.
 */
#include "pictures/adjust/adjustdialog.h"

#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

// Preferred width and height of a preview pane in pixels, used by sizeHint.
constexpr int kPaneSide = 260;

} // namespace

PreviewPane::PreviewPane(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PreviewPane::setImage(const QImage& image)
{
    // The message is cleared because paintEvent shows any non-empty message instead of the
    // picture.
    m_image = image;
    m_message.clear();
    update();
}

void PreviewPane::setMessage(const QString& message)
{
    m_message = message;
    update();
}

void PreviewPane::setBusy(bool busy)
{
    // Repaints only when the state actually changes.
    if (m_busy == busy)
        return;
    m_busy = busy;
    update();
}

QSize PreviewPane::sizeHint() const
{
    return {kPaneSide, kPaneSide};
}

QSize PreviewPane::minimumSizeHint() const
{
    // Smaller than sizeHint, so the panes can shrink in a small dialog.
    return {160, 120};
}

// Draws a grey background with a dark border, then either centred wrapped text or the picture
// inside an inner area inset by about 6 pixels, then the busy badge on top.
void PreviewPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Shrunk by one pixel so drawRect's border stays inside the widget.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    p.fillRect(area, QColor(0x58, 0x58, 0x58));
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawRect(area);
    const QRect inner = area.adjusted(6, 6, -5, -5);

    // A null image with no message draws empty text, leaving just the grey pane.
    if (!m_message.isEmpty() || m_image.isNull()) {
        p.setPen(Qt::white);
        p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, m_message);
    } else {
        QSize shown = m_image.size();
        // Only shrinks: a picture that fits is drawn at its own size and centred. An 800x400
        // picture in a 240x240 area becomes 240x120, placed 60 pixels down.
        if (shown.width() > inner.width() || shown.height() > inner.height())
            shown.scale(inner.size(), Qt::KeepAspectRatio);
        const QRect target(inner.left() + (inner.width() - shown.width()) / 2,
                           inner.top() + (inner.height() - shown.height()) / 2, shown.width(), shown.height());
        if (m_image.hasAlphaChannel()) {
            // Transparent parts over a checker board, as picture editors show them.
            const int cell = 8;
            p.save();
            p.setClipRect(target);
            // Cells alternate by the parity of their column plus row counted from the target's
            // corner; the clip cuts the last cells off at the picture's edge.
            for (int y = target.top(); y <= target.bottom(); y += cell)
                for (int x = target.left(); x <= target.right(); x += cell)
                    p.fillRect(x, y, cell, cell,
                               ((x - target.left()) / cell + (y - target.top()) / cell) % 2 ? QColor(0xc8, 0xc8, 0xc8)
                                                                                            : Qt::white);
            p.restore();
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
    }

    if (m_busy) {
        const QString text = tr("Updating...");
        const QFontMetrics fm(font());
        // The badge is the text width plus 10 by the font height plus 4, its right and bottom
        // edges 4 pixels inside the border.
        const QRect badge(area.right() - fm.horizontalAdvance(text) - 14, area.bottom() - fm.height() - 8,
                          fm.horizontalAdvance(text) + 10, fm.height() + 4);
        p.fillRect(badge, QColor(0, 0, 0, 160));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
    }
}

ColourButton::ColourButton(const QString& caption, QRgb colour, ColourPicker picker, QWidget* parent)
    : QPushButton(caption, parent)
    , m_colour(colour)
    , m_picker(std::move(picker))
{
    // The swatch is drawn at this icon size, so it has to be set before setColour.
    setIconSize(QSize(28, 14));
    setColour(colour);
    connect(this, &QPushButton::clicked, this, &ColourButton::pick);
}

void ColourButton::setColour(QRgb colour)
{
    m_colour = colour;
    QPixmap swatch(iconSize());
    swatch.fill(QColor::fromRgb(colour));
    QPainter p(&swatch);
    p.setPen(Qt::black);
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    setIcon(QIcon(swatch));
}

// A missing picker, a cancelled or invalid choice, or the same colour as before leaves everything
// as it was and emits nothing.
void ColourButton::pick()
{
    if (!m_picker)
        return;
    const std::optional<QColor> chosen = m_picker(QColor::fromRgb(m_colour));
    if (!chosen || !chosen->isValid())
        return;
    // Alpha is forced opaque, so the comparison with the stored colour depends on the colour
    // alone.
    const QRgb colour = chosen->rgb() | 0xff000000u;
    if (colour == m_colour)
        return;
    setColour(colour);
    Q_EMIT colourChanged(colour);
}

// Lays out the panes, the control grid and the button row in the dialog frame. The runner's source
// is the picture reduced to kPreviewSide, and the before pane shows that copy. For a null picture
// both panes show a message and refresh never requests a job, since the source is null.
AdjustDialog::AdjustDialog(core::TGlobals& g, const QString& name, const QString& caption, const QImage& picture,
                           QWidget* parent)
    : QDialog(parent)
    , m_g(g)
{
    setObjectName(name);
    setWindowTitle(caption);
    m_frame = uikit::addDialogFrame(this);
    auto* layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* panes = new QHBoxLayout;
    panes->setSpacing(10);
    m_before = new PreviewPane(m_frame);
    m_before->setObjectName("BeforeView");
    m_after = new PreviewPane(m_frame);
    m_after->setObjectName("AfterView");
    // Each pane gets a bold caption above it and takes the column's stretch.
    for (auto [pane, text] : {std::pair{m_before, tr("Original")}, std::pair{m_after, tr("Preview")}}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        auto* caption = new QLabel(text, m_frame);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        column->addWidget(caption);
        column->addWidget(pane, 1);
        panes->addLayout(column);
    }
    layout->addLayout(panes, 1);

    m_controls = new QGridLayout;
    m_controls->setHorizontalSpacing(8);
    m_controls->setVerticalSpacing(6);
    // The slider column takes the extra width.
    m_controls->setColumnStretch(1, 1);
    layout->addLayout(m_controls);

    auto* buttons =
        uikit::addButtonRow(m_frame, {{&OKBtn1, "OKBtn1", "OK", "Apply the change and close"},
                                      {&CancelBtn, "CancelBtn", "Cancel", "Close without changing the picture"},
                                      {&HelpBtn, "HelpBtn", "Help", "Help with changing pictures"}});
    layout->addLayout(buttons);

    m_runner = new PreviewRunner(this);
    m_runner->setSource(PreviewRunner::reduced(picture, kPreviewSide));
    m_before->setImage(m_runner->source());
    if (picture.isNull()) {
        m_before->setMessage(tr("No picture"));
        m_after->setMessage(tr("No picture"));
    }
    connect(m_runner, &PreviewRunner::ready, this, [this](const QImage& result) {
        m_after->setImage(result);
        // The busy flag is read back from the runner, since a newer request may still be running.
        m_after->setBusy(m_runner->busy());
    });
    connect(m_runner, &PreviewRunner::failed, this, [this](const QString& message) {
        m_after->setMessage(tr("No preview: %1").arg(message));
        m_after->setBusy(m_runner->busy());
    });

    connect(OKBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp("editing pictures and images.htm");
    });
}

QWidget* AdjustDialog::panel() const
{
    return m_frame;
}

// Adds a slider and spin box kept in step. A slider move sets the spin box; the spin box's change
// moves the slider with its signals blocked and then refreshes, so each change ends in one
// refresh. The page step is a twentieth of the range, at least 1: 0..100 gives 5 and 0..10 gives
// 1.
QSpinBox* AdjustDialog::addValue(const QString& label, const QString& sliderName, const QString& spinName, int min,
                                 int max, int value, const QString& hint)
{
    auto* slider = new QSlider(Qt::Horizontal, m_frame);
    slider->setObjectName(sliderName);
    slider->setRange(min, max);
    slider->setPageStep(std::max(1, (max - min) / 20));
    slider->setMinimumWidth(240);
    auto* spin = new QSpinBox(m_frame);
    spin->setObjectName(spinName);
    spin->setRange(min, max);
    spin->setMinimumWidth(80);
    spin->setAlignment(Qt::AlignRight);
    // Values are set before the connections, so building the row requests no preview.
    slider->setValue(value);
    spin->setValue(value);
    if (!hint.isEmpty()) {
        slider->setToolTip(hint);
        spin->setToolTip(hint);
    }
    connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    connect(spin, &QSpinBox::valueChanged, this, [this, slider](int v) {
        {
            const QSignalBlocker block(slider);
            slider->setValue(v);
        }
        refresh();
    });
    // Each call appends a new row: caption in column 0, slider in 1, spin box in 2.
    const int row = m_controls->rowCount();
    auto* caption = new QLabel(label, m_frame);
    caption->setBuddy(spin);
    m_controls->addWidget(caption, row, 0);
    m_controls->addWidget(slider, row, 1);
    m_controls->addWidget(spin, row, 2);
    return spin;
}

QSpinBox* AdjustDialog::addValue(const QString& label, const QString& sliderName, const QString& spinName,
                                 const imaging::ops::ParamSpec& spec, int value, const QString& hint)
{
    const int min = int(spec.minimum), max = int(spec.maximum);
    // The initial value is clamped into the parameter's range, and a positive page step from the
    // spec replaces the default one; the slider is found again by the name it was given.
    QSpinBox* spin = addValue(label, sliderName, spinName, min, max, std::clamp(value, min, max), hint);
    if (spec.pageStep > 0)
        if (auto* slider = m_frame->findChild<QSlider*>(sliderName))
            slider->setPageStep(spec.pageStep);
    return spin;
}

// Adds an angle row whose slider counts the parameter's own units while the spin box shows
// toDialog of them. Decimals follow dialogScale: 100 or more gives 2, 10 or more gives 1,
// otherwise 0. Without a spec page step it is a 24th of the range, at least one scale step:
// -18000..18000 at scale 100 gives 1500.
QDoubleSpinBox* AdjustDialog::addAngle(const QString& label, const imaging::ops::ParamSpec& spec, int value,
                                       const QString& hint)
{
    const int min = int(spec.minimum), max = int(spec.maximum);
    const int scale = std::max(1, spec.dialogScale);
    value = std::clamp(value, min, max);
    auto* slider = new QSlider(Qt::Horizontal, m_frame);
    slider->setObjectName("AngleSlider");
    slider->setRange(min, max);
    slider->setSingleStep(scale);
    slider->setPageStep(spec.pageStep > 0 ? spec.pageStep : std::max(scale, (max - min) / 24));
    slider->setMinimumWidth(240);
    auto* spin = new QDoubleSpinBox(m_frame);
    spin->setObjectName("AngleSpin");
    spin->setDecimals(scale >= 100 ? 2 : (scale >= 10 ? 1 : 0));
    spin->setRange(imaging::ops::toDialog(spec, min), imaging::ops::toDialog(spec, max));
    spin->setSingleStep(1.0);
    spin->setSuffix(QStringLiteral("\u00b0"));
    spin->setMinimumWidth(90);
    spin->setAlignment(Qt::AlignRight);
    slider->setValue(value);
    spin->setValue(imaging::ops::toDialog(spec, value));
    if (!hint.isEmpty()) {
        slider->setToolTip(hint);
        spin->setToolTip(hint);
    }
    connect(slider, &QSlider::valueChanged, spin,
            [spin, spec](int v) { spin->setValue(imaging::ops::toDialog(spec, v)); });
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, slider, spec](double v) {
        {
            const QSignalBlocker block(slider);
            // The spin box's value is converted back with fromDialog and truncated to an int for
            // the slider.
            slider->setValue(int(imaging::ops::fromDialog(spec, v)));
        }
        refresh();
    });
    const int row = m_controls->rowCount();
    auto* caption = new QLabel(label, m_frame);
    caption->setBuddy(spin);
    m_controls->addWidget(caption, row, 0);
    m_controls->addWidget(slider, row, 1);
    m_controls->addWidget(spin, row, 2);
    return spin;
}

// Adds a colour button that spans the slider and spin columns, with a stretch keeping it at its
// natural width. A changed colour refreshes the preview.
ColourButton* AdjustDialog::addColour(const QString& label, const QString& name, QRgb colour, ColourPicker picker,
                                      const QString& hint)
{
    auto* button = new ColourButton(tr(" Choose..."), colour, std::move(picker), m_frame);
    button->setObjectName(name);
    // Stops the button from becoming the dialog's default when it has focus, so Enter still
    // reaches OK.
    button->setAutoDefault(false);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    connect(button, &ColourButton::colourChanged, this, &AdjustDialog::refresh);
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch();
    const int r = m_controls->rowCount();
    auto* caption = new QLabel(label, m_frame);
    caption->setBuddy(button);
    m_controls->addWidget(caption, r, 0);
    m_controls->addLayout(row, r, 1, 1, 2);
    return button;
}

// Reparents the control into the frame; an empty label lets it span all three columns, otherwise
// the caption takes column 0.
void AdjustDialog::addRow(const QString& label, QWidget* control)
{
    control->setParent(m_frame);
    const int row = m_controls->rowCount();
    if (label.isEmpty()) {
        m_controls->addWidget(control, row, 0, 1, 3);
        return;
    }
    auto* caption = new QLabel(label, m_frame);
    caption->setBuddy(control);
    m_controls->addWidget(caption, row, 0);
    m_controls->addWidget(control, row, 1, 1, 2);
}

void AdjustDialog::addNote(const QString& text)
{
    auto* note = new QLabel(text, m_frame);
    note->setWordWrap(true);
    // The note spans all three columns in the next free row.
    m_controls->addWidget(note, m_controls->rowCount(), 0, 1, 3);
}

void AdjustDialog::setPreviewJob(JobMaker maker)
{
    m_makeJob = std::move(maker);
}

// Does nothing until a job maker is set and while there is no source picture; otherwise it queues
// a job and shows the badge while the runner is busy.
void AdjustDialog::refresh()
{
    if (!m_makeJob || m_runner->source().isNull())
        return;
    m_runner->request(m_makeJob());
    m_after->setBusy(m_runner->busy());
}

void AdjustDialog::showEvent(QShowEvent* event)
{
    // Colours are applied on every show, and the first preview is requested once the dialog is
    // showing.
    uikit::applyDialogColors(this, m_g);
    QDialog::showEvent(event);
    refresh();
}

} // namespace pictures
