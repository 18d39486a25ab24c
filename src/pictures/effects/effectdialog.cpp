/*
 * Builds and drives the form shared by the effect and filter dialogs. Showing it reads the code
 * from TGlobals, fills title, list and track bar from the catalogue entry, and applies the
 * configured colours. Each track bar or list change copies TGlobals, writes the current choice
 * into the copy and hands an operation to the PreviewRunner. The runner answers through ready or
 * failed, which update the after view. The real TGlobals gets the choice only on OK, while Cancel,
 * Escape and closing set CancelRequested. Previews need setPicture first, because an empty before
 * picture suppresses them.
 */
#include "pictures/effects/effectdialog.h"

#include "core/colorvalue.h"
#include "pictures/effects/effectview.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace pictures {

EffectDialogBase::EffectDialogBase(core::TGlobals& g, EffectFamily family, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_family(family)
    , m_preview(new PreviewRunner(this))
{
    Frame1 = uikit::addDialogFrame(this);
    // Grid rows: 0 is the title across both columns, 1 holds the before and after views and is the
    // only row that stretches, 2 is the track bar line, 3 the list and position label, 4 the
    // buttons.
    auto* layout = new QGridLayout(Frame1);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(8);

    Label1 = new QLabel(Frame1);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label1->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    layout->addWidget(Label1, 0, 0, 1, 2);

    Image1 = new EffectView(Frame1);
    Image1->setObjectName("Image1");
    Image1->setToolTip("Before: double click to switch between fitted and actual size");
    Image2 = new EffectView(Frame1);
    Image2->setObjectName("Image2");
    Image2->setToolTip("After: double click to switch between fitted and actual size");
    layout->addWidget(Image1, 1, 0);
    layout->addWidget(Image2, 1, 1);
    layout->setRowStretch(1, 1);

    auto* track = new QHBoxLayout;
    Label2 = new QLabel(Frame1);
    Label2->setObjectName("Label2");
    QFont positionFont = Label2->font();
    positionFont.setPointSizeF(positionFont.pointSizeF() * 1.3);
    positionFont.setBold(true);
    Label2->setFont(positionFont);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "-1000" so the bar does not jump while it is dragged.
    Label2->setMinimumWidth(QFontMetrics(positionFont).horizontalAdvance("-00000"));
    Label3 = new QLabel(Frame1);
    Label3->setObjectName("Label3");
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TrackBar1 = new QSlider(Qt::Horizontal, Frame1);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    Label4 = new QLabel(Frame1);
    Label4->setObjectName("Label4");
    track->addWidget(Label2);
    track->addSpacing(6);
    track->addWidget(Label3);
    track->addWidget(TrackBar1, 1);
    track->addWidget(Label4);
    layout->addLayout(track, 2, 0, 1, 2);

    auto* below = new QHBoxLayout;
    CMBBOX1 = new QComboBox(Frame1);
    CMBBOX1->setObjectName("CMBBOX1");
    CMBBOX1->setProperty("lumoraRole", "list");
    CMBBOX1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CMBBOX1->setMinimumWidth(200);
    TrackLabel1 = new QLabel(Frame1);
    TrackLabel1->setObjectName("TrackLabel1");
    TrackLabel1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    below->addWidget(CMBBOX1);
    below->addStretch(1);
    below->addWidget(TrackLabel1);
    layout->addLayout(below, 3, 0, 1, 2);

    auto* buttons =
        uikit::addButtonRow(Frame1,
                            {{&OKBtn1, "OKBtn1", "OK", "Set Image Effect"},
                             {&CancelBtn, "CancelBtn", "Cancel", "Close Image Effect Window without setting Effect"},
                             {&HelpBtn, "HelpBtn", "Help", "Help with viewing and editing Images"}},
                            true, 90);
    layout->addLayout(buttons, 4, 0, 1, 2);
    resize(760, 480);

    connect(TrackBar1, &QSlider::valueChanged, this, &EffectDialogBase::TrackBar1Change);
    connect(CMBBOX1, &QComboBox::currentIndexChanged, this, &EffectDialogBase::CMBBOX1Click);
    connect(OKBtn1, &QPushButton::clicked, this, &EffectDialogBase::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &EffectDialogBase::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &EffectDialogBase::HelpBtnClick);
    connect(m_preview, &PreviewRunner::ready, this, &EffectDialogBase::previewReady);
    connect(m_preview, &PreviewRunner::failed, this, &EffectDialogBase::previewFailed);
    // Only the after view's mode affects previews; the before view switches on its own.
    connect(Image2, &EffectView::modeChanged, this, &EffectDialogBase::afterModeChanged);
}

EffectDialogBase::~EffectDialogBase()
{
    // Stop a running preview before the form it reports to goes away.
    delete m_preview;
    m_preview = nullptr;
}

void EffectDialogBase::setPicture(const QImage& source)
{
    m_before = source;
    m_reduced = PreviewRunner::reduced(source);
    // How much smaller the reduced copy is, taking the tighter side. A 2000×1000 source reduced to
    // 500×250 gives min(0.25, 0.25) = 0.25; a null source gives 1.
    m_factor = source.isNull() || source.width() == 0
                   ? 1.0
                   : std::min(double(m_reduced.width()) / source.width(), double(m_reduced.height()) / source.height());
    Image1->setPicture(source);
    // The after view stays blank until the user changes a setting.
    QImage blank;
    if (!source.isNull()) {
        // A white picture the size of the source makes the after view lay out and scroll like the
        // before view.
        blank = QImage(source.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
    }
    Image2->setPicture(blank);
    // Both flags are reset, so switching the after view's mode cannot start a preview before the
    // user has changed anything.
    m_hasPreview = false;
    m_afterFull = false;
}

QImage EffectDialogBase::afterPicture() const
{
    return Image2->picture();
}

void EffectDialogBase::showEvent(QShowEvent* event)
{
    // A window coming back from the task bar is not a new showing of the form.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void EffectDialogBase::FormShow()
{
    // Cleared on every showing, so a cancel from an earlier showing does not carry over.
    m_g.CancelRequested = false;
    // An empty code means the entry is unknown, and requestPreview then does nothing.
    m_code = configure();
    uikit::applyDialogColors(this, m_g);
    const QPalette system = QApplication::palette();
    // The track bar in the selection window colours, the views on the picture background.
    QPalette bar = TrackBar1->palette();
    bar.setColor(QPalette::Window, core::resolveColor(m_g.SelectionWindowColorStart, system));
    bar.setColor(QPalette::Button, core::resolveColor(m_g.SelectionWindowColorEnd, system));
    bar.setColor(QPalette::WindowText, core::resolveColor(m_g.SelectionWindowTextColor, system));
    TrackBar1->setPalette(bar);
    const QColor background = core::resolveColor(m_g.PictureBackgroundColor, system);
    Image1->setBackgroundColor(background);
    Image2->setBackgroundColor(background);
    // Refreshed here because setTrackBar sets the start value with signals blocked, so
    // TrackBar1Change never saw it.
    showPosition(TrackBar1->value());
}

QString EffectDialogBase::configure()
{
    // Effects look up g.EffectName and filters g.FilterName through the same catalogue call.
    m_entry = effectEntry(m_family, m_family == EffectFamily::Effect ? m_g.EffectName : m_g.FilterName);
    if (!m_entry) {
        Label1->clear();
        setList({});
        setTrackBar({});
        return {};
    }
    Label1->setText(m_entry->title);
    setList(m_entry->items);
    setTrackBar(trackBarOf(*m_entry));
    return m_entry->code;
}

void EffectDialogBase::storeValues(core::TGlobals& values) const
{
    if (!m_entry)
        return;
    // The fields are member pointers taken from the entry; an entry without one leaves that
    // TGlobals field untouched.
    if (m_entry->trackField)
        values.*(m_entry->trackField) = TrackBar1->value();
    if (m_entry->listField)
        values.*(m_entry->listField) = selectedNumber();
}

void EffectDialogBase::setTrackBar(const TrackBarSpec& spec)
{
    // Blocked so that setting range and start does not fire TrackBar1Change and launch a preview
    // while the form is being set up.
    const QSignalBlocker block(TrackBar1);
    TrackBar1->setRange(spec.minimum, spec.maximum);
    TrackBar1->setTickInterval(spec.tickInterval);
    TrackBar1->setPageStep(spec.step);
    TrackBar1->setSingleStep(1);
    TrackBar1->setValue(spec.start);
    Label3->setText(spec.lowLabel);
    Label4->setText(spec.highLabel);
    // The position labels hide together with the bar, so an operation without a strength shows no
    // stray numbers.
    for (QWidget* w : std::initializer_list<QWidget*>{TrackBar1, TrackLabel1, Label2, Label3, Label4})
        w->setVisible(spec.shown);
}

void EffectDialogBase::setList(const QList<ListChoice>& items)
{
    // Blocked for the same reason: clear and addItem would otherwise fire CMBBOX1Click.
    const QSignalBlocker block(CMBBOX1);
    CMBBOX1->clear();
    for (const ListChoice& item : items)
        CMBBOX1->addItem(item.text, item.value);
    // The first item is selected by default. An empty list has no selection and hides the box.
    CMBBOX1->setCurrentIndex(items.isEmpty() ? -1 : 0);
    CMBBOX1->setVisible(!items.isEmpty());
}

int EffectDialogBase::selectedNumber() const
{
    const QVariant data = CMBBOX1->currentData();
    // currentData is invalid when no item is selected (index -1). It then falls back to the first
    // item's value, or 0 when there is no entry or no items.
    return data.isValid() ? data.toInt() : (m_entry ? m_entry->items.value(0).value : 0);
}

void EffectDialogBase::showPosition(int position)
{
    Label2->setText(QString::number(position));
    TrackLabel1->setText(QString("Pos: %1").arg(position));
}

void EffectDialogBase::TrackBar1Change()
{
    showPosition(TrackBar1->value());
    // The position labels always follow the bar, but a preview starts only when the entry names a
    // track-bar parameter.
    if (trackBarReacts())
        requestPreview();
}

void EffectDialogBase::CMBBOX1Click()
{
    // Index -1 only comes from clearing the list and starts no preview.
    if (CMBBOX1->currentIndex() >= 0)
        requestPreview();
}

void EffectDialogBase::OKBtn1Click()
{
    storeValues(m_g);
    accept();
}

void EffectDialogBase::CancelBtnClick()
{
    reject();
}

void EffectDialogBase::reject()
{
    // Set before QDialog::reject closes the dialog, so the flag is in place when exec returns.
    m_g.CancelRequested = true;
    QDialog::reject();
}

void EffectDialogBase::HelpBtnClick()
{
    // Without a showHelp callback the button does nothing.
    if (showHelp)
        showHelp("Viewing Pictures and Images.htm");
}

void EffectDialogBase::requestPreview()
{
    // With no picture or an unknown code there is nothing to preview.
    if (m_before.isNull() || m_code.isEmpty())
        return;
    // A stretched view shows the picture smaller than it is: compute on the reduced copy.
    // At 1:1 the user looks at single pixels, so the full picture it is.
    m_requestedFull = Image2->mode() == EffectView::Mode::Normal;
    // Example: in a stretched view with m_factor 0.25, an effect size of 20 becomes 5 on the
    // reduced copy. The result then looks like the full-size result scaled down.
    const double factor = m_requestedFull ? 1.0 : m_factor;
    core::TGlobals values = m_g;
    // The choice goes into a copy; m_g stays untouched until OK.
    storeValues(values);
    // Only effects have sizes to scale; filters use their values as they are.
    if (m_family == EffectFamily::Effect)
        values = previewValues(m_code, values, factor);
    m_preview->setSource(m_requestedFull ? m_before : m_reduced);
    // From now on the after view holds a result, so a later switch to actual size may rerun it.
    m_hasPreview = true;
    Image2->setCursor(Qt::BusyCursor);
    // The job owns copies of everything it uses: it may outlive this request.
    m_preview->request([family = m_family, code = m_code,
                        values = std::move(values)](const QImage& source, const imaging::ops::Context& ctx) {
        return family == EffectFamily::Effect ? applyEffect(code, values, source, ctx)
                                              : applyFilter(code, values, source, ctx);
    });
}

void EffectDialogBase::previewReady(const QImage& result)
{
    Image2->setPicture(result);
    // Records whether this result is full size, so afterModeChanged knows whether a rerun is
    // needed.
    m_afterFull = m_requestedFull;
    // Another request may still be running, so the busy cursor stays until the runner is idle.
    if (!m_preview->busy())
        Image2->unsetCursor();
}

void EffectDialogBase::previewFailed()
{
    // The after view keeps what it showed.
    if (!m_preview->busy())
        Image2->unsetCursor();
}

void EffectDialogBase::afterModeChanged()
{
    // Switching to actual size while a reduced result is shown reruns on the full picture.
    // Switching back to stretched needs nothing, because a full result scales down.
    if (Image2->mode() == EffectView::Mode::Normal && m_hasPreview && !m_afterFull)
        requestPreview();
}

} // namespace pictures
