/*
 * Builds the Paint and Transition dialogs on a shared base. The left side holds an effect class
 * combo over an effect list, and the right side holds a looping preview with the grain, delay,
 * wand and transparency controls. load fills the widgets from a choice while m_loading is set,
 * choice() reads them back into a copy of the loaded choice, and ask runs load, exec, stops the
 * preview, then returns choice() only on OK. Any widget change calls scheduleReplay, which defers
 * the subclass's replay, and replay turns the current widget values into fx::Params for the
 * preview. Paint also keeps one effect per pass for "Multiple Effects" mode.
 */
#include "slideshow/ui/effectdialogs.h"

#include "core/colorvalue.h"
#include "imaging/effects/catalogue.h"
#include "slideshow/ui/radiogroup.h"
#include "slideshow/ui/slidepreview.h"
#include "uikit/colorroutine.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace slideshow {

namespace fx = imaging::effects;

namespace {

// Every preview picture is scaled to exactly this size, ignoring its aspect ratio.
constexpr QSize kPreviewSize(200, 150);

QRgb rgbOf(TColor c)
{
    // A TColor is resolved against the application palette before it reaches the effect
    // parameters.
    return core::resolveColor(c, QApplication::palette()).rgb();
}

QStringList classNames(bool paint)
{
    // Each class name is listed once, in catalogue order. Ken Burns classes are offered only to
    // Paint, and the Transition dialog leaves them out.
    QStringList names;
    for (const fx::EffectEntry& e : fx::effectCatalogue())
        if (!names.contains(e.className) && (paint || e.family != fx::Family::KenBurns))
            names << e.className;
    return names;
}

} // namespace

EffectDialogBase::EffectDialogBase(core::TGlobals& g, uikit::Prompter& prompter, const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
{
    setWindowTitle(title);
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    CMBCLASS = new QComboBox(this);
    CMBCLASS->setObjectName("CMBCLASS");
    CMBCLASS->setToolTip("Select the Kind of Effect");
    LSTEFFECT = new QListWidget(this);
    LSTEFFECT->setObjectName("LSTEFFECT");
    LSTEFFECT->setToolTip("Select the Effect");
    LSTEFFECT->setMinimumWidth(230);
    left->addWidget(CMBCLASS);
    left->addWidget(LSTEFFECT, 1);
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    Image1 = new SlidePreview(this);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(kPreviewSize);
    Image1->setLooping(true);
    right->addWidget(Image1, 0, Qt::AlignHCenter);
    m_grid = new QGridLayout;
    // Each spin box goes into a new grid row below the existing ones, with its label in column 0.
    // Any value change schedules a replay.
    auto spin = [&](const char* name, const QString& caption, int lo, int hi, const char* hint) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(lo, hi);
        s->setToolTip(hint);
        const int row = m_grid->rowCount();
        m_grid->addWidget(new QLabel(caption, this), row, 0);
        m_grid->addWidget(s, row, 1);
        connect(s, &QSpinBox::valueChanged, this, [this] { scheduleReplay(); });
        return s;
    };
    SPNGRAIN = spin("SPNGRAIN", "Grain", 1, 200, "Pixels the effect moves at each step");
    SPNDELAY = spin("SPNDELAY", "Delay", 0, 1000, "Milliseconds between two steps");
    SPNWAND = spin("SPNWAND", "Wand Width", 0, 100, "Width of the line on the moving edge (0: none)");
    // The button writes its pick straight into m_wandColor, which choice() and replay read.
    WandColorBtn = colourButton("WandColorBtn", "Wand Color", &m_wandColor);
    m_grid->addWidget(WandColorBtn, m_grid->rowCount(), 1);
    CHKTRANSP = new QCheckBox("Transparency", this);
    CHKTRANSP->setObjectName("CHKTRANSP");
    m_grid->addWidget(CHKTRANSP, m_grid->rowCount(), 0, 1, 2);
    right->addLayout(m_grid);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    right->addLayout(buttons);
    outer->addLayout(right);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a user pick, so the setCurrentText call in showClass does not land
    // here and reset the effect.
    connect(CMBCLASS, &QComboBox::activated, this, [this](int) {
        // A class picked: its first effect.
        for (const fx::EffectEntry& e : fx::effectCatalogue())
            if (e.className == CMBCLASS->currentText()) {
                setEffectCode(e.code);
                break;
            }
        scheduleReplay();
    });
    connect(LSTEFFECT, &QListWidget::currentRowChanged, this, [this] { scheduleReplay(); });
}

void EffectDialogBase::showClass(int code)
{
    const fx::EffectEntry& chosen = fx::effectFor(code);
    // The list is refilled with signals blocked. Otherwise each clear and insert would emit
    // currentRowChanged, scheduling replays and, in Paint's multiple mode, overwriting the pass's
    // stored effect with a passing row.
    const QSignalBlocker block(LSTEFFECT);
    CMBCLASS->setCurrentText(chosen.className);
    LSTEFFECT->clear();
    for (const fx::EffectEntry& e : fx::effectCatalogue())
        if (e.className == chosen.className) {
            auto* item = new QListWidgetItem(e.name, LSTEFFECT);
            item->setData(Qt::UserRole, e.code);
            // If no entry of the class has the code, no row is current and effectCode returns
            // 1000.
            if (e.code == chosen.code)
                LSTEFFECT->setCurrentItem(item);
        }
}

void EffectDialogBase::setEffectCode(int code)
{
    showClass(code);
    scheduleReplay();
}

int EffectDialogBase::effectCode() const
{
    const QListWidgetItem* item = LSTEFFECT->currentItem();
    // 1000 is the code reported when nothing is selected.
    return item ? item->data(Qt::UserRole).toInt() : 1000;
}

void EffectDialogBase::setPreviewPicture(const QImage& picture)
{
    Image1->setPicture(picture.scaled(kPreviewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QPushButton* EffectDialogBase::colourButton(const char* name, const QString& caption, TColor* colour)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, [this, b, colour] {
        // A cancelled picker changes nothing. `colour` points into the dialog's own members, so it
        // lives as long as the button.
        const auto chosen = m_prompter.pickColor(this, core::resolveColor(*colour, QApplication::palette()));
        if (!chosen)
            return;
        *colour = core::toTColor(*chosen);
        paintColourButton(b, *colour);
        scheduleReplay();
    });
    return b;
}

void EffectDialogBase::paintColourButton(QPushButton* button, TColor colour)
{
    const QColor c = core::resolveColor(colour, QApplication::palette());
    button->setStyleSheet(
        QString("QPushButton { background: %1; color: %2; }").arg(c.name(), c.lightness() > 128 ? "black" : "white"));
}

void EffectDialogBase::scheduleReplay()
{
    // Several values change at once while a choice is loaded: one replay afterwards.
    if (m_loading)
        return;
    // The zero-time timer runs replay after the current signal handler returns, so replay reads
    // widgets that are already updated. Each call queues its own replay.
    QTimer::singleShot(0, this, [this] { replay(); });
}

// --- Paint

TSlidePaint1::TSlidePaint1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent)
    : EffectDialogBase(g, prompter, "Paint", parent)
{
    setObjectName("SlidePaint1");
    CMBCLASS->addItems(classNames(true));
    // The transparent colour is picked straight into m_choice, which choice() copies out as it
    // stands.
    TranspColorBtn = colourButton("TranspColorBtn", "Transparent Color", &m_choice.transparentColor);
    m_grid->addWidget(TranspColorBtn, m_grid->rowCount(), 1);
    int row = m_grid->rowCount();
    SPNPASSES = new QSpinBox(this);
    SPNPASSES->setObjectName("SPNPASSES");
    SPNPASSES->setRange(2, SlideShowEditor::kMaxPasses);
    SPNPASSES->setToolTip("Number of Passes");
    m_grid->addWidget(new QLabel("Passes", this), row, 0);
    m_grid->addWidget(SPNPASSES, row, 1);
    SPNPASS = new QSpinBox(this);
    SPNPASS->setObjectName("SPNPASS");
    // The upper bound follows the pass count through the SPNPASSES handler below, so the shown
    // pass never exceeds the passes.
    SPNPASS->setRange(1, 2);
    SPNPASS->setToolTip("The Pass whose Effect is shown");
    m_grid->addWidget(new QLabel("Effect of Pass", this), row + 1, 0);
    m_grid->addWidget(SPNPASS, row + 1, 1);
    connect(SPNPASSES, &QSpinBox::valueChanged, this, [this](int passes) {
        SPNPASS->setMaximum(passes);
        scheduleReplay();
    });
    connect(SPNPASS, &QSpinBox::valueChanged, this, &TSlidePaint1::passChanged);
    // In multiple mode, picking an effect stores it for the pass on show. The m_loading check
    // keeps a pass switch from writing the effect it is only displaying.
    connect(LSTEFFECT, &QListWidget::currentRowChanged, this, [this] {
        if (m_multiple && !m_loading)
            m_choice.perPass[size_t(m_pass)] = effectCode();
    });
    connect(CHKTRANSP, &QCheckBox::toggled, this, [this] { scheduleReplay(); });
}

void TSlidePaint1::passChanged(int pass)
{
    // The clamp keeps m_pass a valid index into the 26-entry perPass array.
    m_pass = std::clamp(pass, 1, SlideShowEditor::kMaxPasses);
    m_loading = true;
    // The list shows the stored effect for the new pass, and the m_loading flag stops that
    // selection from being written back.
    showClass(m_choice.perPass[size_t(m_pass)]);
    m_loading = false;
    scheduleReplay();
}

void TSlidePaint1::load(const PaintChoice& c, bool multiple, const QImage& preview)
{
    m_loading = true;
    m_choice = c;
    m_multiple = multiple;
    // Unset passes take the single effect, so a choice with perPass all zero starts with every
    // pass on c.effect.
    for (int pass = 1; pass <= SlideShowEditor::kMaxPasses; ++pass)
        if (m_choice.perPass[size_t(pass)] == 0)
            m_choice.perPass[size_t(pass)] = c.effect;
    SPNGRAIN->setValue(c.grain);
    SPNDELAY->setValue(c.delay);
    SPNWAND->setValue(c.wandWidth);
    m_wandColor = c.wandColor;
    paintColourButton(WandColorBtn, m_wandColor);
    paintColourButton(TranspColorBtn, m_choice.transparentColor);
    CHKTRANSP->setChecked(c.transparency);
    // A pass count of 1 or below shows 2, the box's minimum.
    SPNPASSES->setValue(std::clamp(c.passes, 2, SlideShowEditor::kMaxPasses));
    SPNPASS->setMaximum(SPNPASSES->value());
    SPNPASS->setValue(1);
    // setValue(1) emits nothing when the box already holds 1, so m_pass is set here as well.
    m_pass = 1;
    // The pass controls work only in multiple mode. Outside it, choice() keeps the loaded pass
    // count.
    for (QWidget* w : {static_cast<QWidget*>(SPNPASSES), static_cast<QWidget*>(SPNPASS)})
        w->setEnabled(multiple);
    // In multiple mode the list opens on pass 1's effect.
    showClass(multiple ? m_choice.perPass[1] : c.effect);
    setPreviewPicture(preview);
    m_loading = false;
    scheduleReplay();
}

PaintChoice TSlidePaint1::choice() const
{
    // Starting from m_choice carries perPass and the transparent colour, which have no widget read
    // here.
    PaintChoice c = m_choice;
    c.effect = effectCode();
    c.grain = SPNGRAIN->value();
    c.delay = SPNDELAY->value();
    c.wandWidth = SPNWAND->value();
    c.wandColor = m_wandColor;
    c.transparency = CHKTRANSP->isChecked();
    c.passes = m_multiple ? SPNPASSES->value() : c.passes;
    if (m_multiple)
        c.perPass[size_t(m_pass)] = c.effect;
    return c;
}

std::optional<PaintChoice> TSlidePaint1::ask(const PaintChoice& c, bool multiple, const QImage& preview)
{
    load(c, multiple, preview);
    uikit::applyDialogColors(this, m_g);
    setStyleSheet(styleSheet() + indicatorRules());
    const bool ok = exec() == QDialog::Accepted;
    // The preview loops, so it is stopped whichever way the dialog closed.
    Image1->stop();
    if (!ok)
        return std::nullopt;
    return choice();
}

void TSlidePaint1::replay()
{
    fx::Params p;
    // The Paint preview plays no transition, 1000, so only the paint effect shows.
    p.transition.code = 1000;
    p.paint = {effectCode(), SPNDELAY->value(), SPNGRAIN->value(), SPNWAND->value(), rgbOf(m_wandColor)};
    // Outside multiple mode the preview plays a single pass whatever the pass box says.
    p.passes = m_multiple ? SPNPASSES->value() : 1;
    Image1->play(p);
}

// --- Transition

TSlideTransition1::TSlideTransition1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent)
    : EffectDialogBase(g, prompter, "Transition", parent)
{
    setObjectName("SlideTransition1");
    CMBCLASS->addItems(classNames(false));
    int row = m_grid->rowCount();
    // The radio index is the style number, 0 none, 1 gradient and 2 pattern, matching
    // TransitionChoice::style.
    RDSTYLE = new RadioGroup(" Style ", {"None", "Gradient", "Pattern"}, 3, this);
    RDSTYLE->setObjectName("RDSTYLE");
    m_grid->addWidget(RDSTYLE, row, 0, 1, 2);
    LSTGRADIENT = new QListWidget(this);
    LSTGRADIENT->setObjectName("LSTGRADIENT");
    for (const fx::StyleEntry& s : fx::gradientStyles())
        new QListWidgetItem(s.name, LSTGRADIENT, s.code);
    LSTPATTERN = new QListWidget(this);
    LSTPATTERN->setObjectName("LSTPATTERN");
    for (const fx::StyleEntry& s : fx::patternStyles())
        new QListWidgetItem(s.name, LSTPATTERN, s.code);
    for (QListWidget* l : {LSTGRADIENT, LSTPATTERN}) {
        l->setMaximumHeight(110);
        connect(l, &QListWidget::currentRowChanged, this, [this] { scheduleReplay(); });
    }
    m_grid->addWidget(LSTGRADIENT, row + 1, 0, 1, 2);
    m_grid->addWidget(LSTPATTERN, row + 2, 0, 1, 2);
    PatternForeBtn = colourButton("PatternForeBtn", "Pattern Color", &m_choice.patternFore);
    PatternBackBtn = colourButton("PatternBackBtn", "Background Color", &m_choice.patternBack);
    m_grid->addWidget(PatternForeBtn, row + 3, 0);
    m_grid->addWidget(PatternBackBtn, row + 3, 1);
    connect(RDSTYLE, &RadioGroup::itemClicked, this, [this] {
        showStyle();
        scheduleReplay();
    });
}

void TSlideTransition1::showStyle()
{
    // Only the chosen style's list and colour buttons are enabled, and None disables all of them.
    const int style = RDSTYLE->itemIndex();
    LSTGRADIENT->setEnabled(style == 1);
    LSTPATTERN->setEnabled(style == 2);
    PatternForeBtn->setEnabled(style == 2);
    PatternBackBtn->setEnabled(style == 2);
}

void TSlideTransition1::load(const TransitionChoice& c, const QImage& preview)
{
    m_loading = true;
    m_choice = c;
    showClass(c.effect);
    SPNGRAIN->setValue(c.grain);
    SPNDELAY->setValue(c.delay);
    SPNWAND->setValue(c.wandWidth);
    m_wandColor = c.wandColor;
    paintColourButton(WandColorBtn, m_wandColor);
    CHKTRANSP->setChecked(c.transparency);
    // A style outside 0 to 2 shows the nearest one, so 5 shows Pattern.
    RDSTYLE->setItemIndex(std::clamp(c.style, 0, 2));
    // The gradient list selects the item whose code gradientStyleFor returns, using code 5000 when
    // the gradient is not the chosen style. If no item matches, the selection is left as it was.
    const int gradient = fx::gradientStyleFor(c.style == 1 ? c.styleCode : 5000);
    for (int i = 0; i < LSTGRADIENT->count(); ++i)
        if (LSTGRADIENT->item(i)->type() == gradient)
            LSTGRADIENT->setCurrentRow(i);
    // The pattern list selects row styleCode when a pattern code from 0 to 7 is held, and row 1
    // otherwise.
    LSTPATTERN->setCurrentRow(c.style == 1 || c.styleCode < 0 || c.styleCode > 7 ? 1 : c.styleCode);
    paintColourButton(PatternForeBtn, m_choice.patternFore);
    paintColourButton(PatternBackBtn, m_choice.patternBack);
    showStyle();
    setPreviewPicture(preview);
    m_loading = false;
    scheduleReplay();
}

TransitionChoice TSlideTransition1::choice() const
{
    TransitionChoice c = m_choice;
    c.effect = effectCode();
    c.grain = SPNGRAIN->value();
    c.delay = SPNDELAY->value();
    c.wandWidth = SPNWAND->value();
    c.wandColor = m_wandColor;
    c.transparency = CHKTRANSP->isChecked();
    c.style = RDSTYLE->itemIndex();
    // The code comes from the gradient list only when Gradient is chosen. For None or Pattern it
    // comes from the pattern list, and without a current item the loaded code stays.
    if (c.style == 1 && LSTGRADIENT->currentItem())
        c.styleCode = LSTGRADIENT->currentItem()->type();
    else if (LSTPATTERN->currentItem())
        c.styleCode = LSTPATTERN->currentItem()->type();
    return c;
}

std::optional<TransitionChoice> TSlideTransition1::ask(const TransitionChoice& c, const QImage& preview)
{
    load(c, preview);
    uikit::applyDialogColors(this, m_g);
    setStyleSheet(styleSheet() + indicatorRules());
    const bool ok = exec() == QDialog::Accepted;
    Image1->stop();
    if (!ok)
        return std::nullopt;
    return choice();
}

void TSlideTransition1::replay()
{
    // replay reads the unconfirmed widget values, so the preview follows every change before OK.
    const TransitionChoice c = choice();
    fx::Params p;
    p.transition = {c.effect, c.delay, c.grain, c.wandWidth, rgbOf(c.wandColor)};
    // The picture is painted with code 9000 at the transition's delay and grain, with no wand.
    p.paint = {9000, c.delay, c.grain, 0, rgbOf(c.wandColor)};
    p.transitionStyle = c.style;
    // A style that is not in use gets the settings' default code, 1 for a pattern and 1000 for a
    // gradient.
    p.patternStyle = c.style == 2 ? c.styleCode : 1;
    p.gradientStyle = c.style == 1 ? c.styleCode : 1000;
    // The gradient colours have no buttons in this dialog, so they stay as loaded.
    p.gradientStart = rgbOf(c.gradientStart);
    p.gradientEnd = rgbOf(c.gradientEnd);
    p.patternFore = rgbOf(c.patternFore);
    p.patternBack = rgbOf(c.patternBack);
    Image1->play(p);
}

} // namespace slideshow
