/*
 * Edits the colour scheme and program options held in TGlobals. ColorBox holds one TColor and
 * shows it resolved against the application palette. TSetConf1 builds two tabs; each colour box is
 * bound to its TGlobals field through a pointer to member in m_boxes, so loading and storing
 * colours are both single loops over that list. Every show reloads all fields from the globals. OK
 * stores the colours first, then checks the thumbnail fields with checkThumbnailOptions and, when
 * they pass, writes the other options, applies the colours through the host and saves them to the
 * file the host names.
 */
#include "shell/ui/setconf.h"

#include "core/settingsfiles.h"
#include "shell/model/settingsrules.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell {

using core::TGlobals;

namespace {
// Title of the message box that reports a rejected thumbnail field.
const QString kCaption = QStringLiteral(" Lumora 4 ");
}

ColorBox::ColorBox(uikit::Prompter& prompter, QWidget* parent)
    : QLineEdit(parent)
    , m_prompter(prompter)
{
    // Read-only with click focus: the text cannot be typed, so a colour changes only through the
    // picker.
    setReadOnly(true);
    setFixedSize(56, 22);
    setFocusPolicy(Qt::ClickFocus);
}

void ColorBox::setColor(core::TColor color)
{
    m_color = color;
    // resolveColor turns the stored value, system colours included, into a QColor using the
    // current palette, and the box paints it through a style sheet.
    const QColor c = core::resolveColor(color, QApplication::palette());
    setStyleSheet(QString("QLineEdit { background-color: %1; border: 1px solid #404040; }").arg(c.name()));
    // A system colour whose low byte is 0x0F shows "System colour 15"; any other shows its
    // upper-case hex name.
    setToolTip(core::isSystemColor(color) ? QString("System colour %1").arg(quint32(color) & 0xff)
                                          : c.name().toUpper());
}

void ColorBox::mouseDoubleClickEvent(QMouseEvent*)
{
    // The picker opens on the current colour; when it returns no value (no pick), the colour stays
    // as it was.
    if (auto picked = m_prompter.pickColor(this, core::resolveColor(m_color, QApplication::palette())))
        setColor(core::toTColor(*picked));
}

TSetConf1::TSetConf1(TGlobals& g, uikit::Prompter& prompter, Host host, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
    , m_host(std::move(host))
{
    setObjectName("SetConf1");
    setWindowTitle("Set Lumora Program Colors and Options");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto* frame = new uikit::GradientPanel(this);
    frame->setObjectName("Frame1");
    const QColor window = QApplication::palette().color(QPalette::Window);
    // darker(130) divides the window colour's brightness by 1.3, giving the panel a gradient drawn
    // from the palette.
    frame->setColors(window, window.darker(130), window.darker(130), window);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);

    PageControl1 = new QTabWidget(frame);
    PageControl1->setObjectName("PageControl1");
    layout->addWidget(PageControl1);
    buildColorsPage();
    buildOptionsPage();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn1 = new QPushButton("OK", frame);
    OKBtn1->setObjectName("OKBtn1");
    OKBtn1->setDefault(true);
    CancelBtn = new QPushButton("Cancel", frame);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", frame);
    HelpBtn->setObjectName("HelpBtn");
    buttons->addWidget(OKBtn1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons);

    connect(OKBtn1, &QPushButton::clicked, this, &TSetConf1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TSetConf1::HelpBtnClick);
    // SetFixedSize makes the dialog take its layout's size hint and stops it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TSetConf1::buildColorsPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    PageControl1->addTab(TabSheet1, "Set Window Options");
    auto* grid = new QGridLayout(TabSheet1);
    grid->setHorizontalSpacing(10);
    grid->addWidget(new QLabel("Start           End        Text"), 0, 1, 1, 3);

    // One line of the colour grid: up to three boxes (start, end, text), each named and bound to a
    // TGlobals field; a null name leaves that cell empty.
    struct Row
    {
        const char* label;
        const char* start;
        core::TColor TGlobals::*startField;
        const char* end;
        core::TColor TGlobals::*endField;
        const char* text;
        core::TColor TGlobals::*textField;
    };
    const Row rows[] = {
        {"Set Main Window Background and Text Color:", "BText1", &TGlobals::MainWindowColorStart, "EText1",
         &TGlobals::MainWindowColorEnd, "TText1", &TGlobals::MainWindowTextColor},
        {"Set Toolbar Background and Text Color:", "BText2", &TGlobals::ToolbarColorStart, "EText2",
         &TGlobals::ToolbarColorEnd, "TText2", &TGlobals::ToolbarTextColor},
        {"Set List Boxes Background and Text Color:", "BText3", &TGlobals::ListBoxColor, nullptr, nullptr, "TText3",
         &TGlobals::ListBoxTextColor},
        {"Set Entry Fields Background and Text Color:", "BText4", &TGlobals::EntryFieldColor, nullptr, nullptr,
         "TText4", &TGlobals::EntryFieldTextColor},
        {"Set Display Fields Background and Text Color:", "BText5", &TGlobals::DisplayFieldColor, nullptr, nullptr,
         "TText5", &TGlobals::DisplayFieldTextColor},
        {"Set ThumbNail Background and Text Color:", "BText6", &TGlobals::ThumbnailColor, nullptr, nullptr, "TText6",
         &TGlobals::ThumbnailTextColor},
        {"Set ThumbNail Selected Background Color:", "BText7", &TGlobals::ThumbnailSelectedColor, nullptr, nullptr,
         "TText7", &TGlobals::ThumbnailSelectedTextColor},
        {"Set Selection Window Colors:", "BText8", &TGlobals::SelectionWindowColorStart, "EText3",
         &TGlobals::SelectionWindowColorEnd, "TText8", &TGlobals::SelectionWindowTextColor},
        {"Set Quick Tips Window Colors:", "BText9", &TGlobals::QuickTipsColorStart, "EText4",
         &TGlobals::QuickTipsColorEnd, "TText9", &TGlobals::QuickTipsTextColor},
        {"Set Picture Background Color:", "BText10", &TGlobals::PictureBackgroundColor, nullptr, nullptr, nullptr,
         nullptr},
        {"Set Button Text Color:", "BText11", &TGlobals::ButtonColorStart, "EText5", &TGlobals::ButtonColorEnd,
         "TText10", &TGlobals::ButtonTextColor},
    };
    // Row 0 holds the column header, so colour rows start at 1.
    int r = 1;
    for (const Row& row : rows) {
        grid->addWidget(new QLabel(row.label), r, 0);
        // Start boxes go to column 1, end boxes to column 2 and text boxes to column 3, under the
        // header.
        const std::tuple<const char*, core::TColor TGlobals::*, int> cells[] = {
            {row.start, row.startField, 1}, {row.end, row.endField, 2}, {row.text, row.textField, 3}};
        for (const auto& [name, field, column] : cells) {
            if (!name)
                continue;
            auto* box = new ColorBox(m_prompter, TabSheet1);
            box->setObjectName(name);
            grid->addWidget(box, r, column);
            // m_boxes follows the table's order, 26 boxes in all (rows give three, two or one),
            // and GetTextColors and SetTextColors walk this same list.
            m_boxes.append({box, field});
        }
        ++r;
    }
    CHKBOLD = new QCheckBox("Use Bold Type on Program Text");
    CHKBOLD->setObjectName("CHKBOLD");
    CHKGRID = new QCheckBox("Use Grid Lines on File Explorer");
    CHKGRID->setObjectName("CHKGRID");
    grid->addWidget(CHKBOLD, r++, 0, 1, 4);
    grid->addWidget(CHKGRID, r++, 0, 1, 4);
}

void TSetConf1::buildOptionsPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet2, "Set Program Options");
    auto* grid = new QGridLayout(TabSheet2);
    // Makes a named line edit of fixed width on the options tab.
    auto edit = [&](const char* name, int width) {
        auto* e = new QLineEdit(TabSheet2);
        e->setObjectName(name);
        e->setFixedWidth(width);
        return e;
    };
    int r = 0;
    THeight1 = edit("THeight1", 80);
    grid->addWidget(new QLabel("Set ThumbNail Height:"), r, 0);
    grid->addWidget(THeight1, r, 1);
    // The range is only shown here; the fields take any text until OK checks them.
    grid->addWidget(new QLabel(" 0.5 - 5.0 cm"), r++, 2);
    TWidth1 = edit("TWidth1", 80);
    grid->addWidget(new QLabel("Set ThumbNail Width:"), r, 0);
    grid->addWidget(TWidth1, r++, 1);

    CMBTRESL = new QComboBox(TabSheet2);
    CMBTRESL->setObjectName("CMBTRESL");
    // Editable, so a resolution can be typed; OK reads currentText, not the index.
    CMBTRESL->setEditable(true);
    CMBTRESL->addItems(resolutionItems());
    grid->addWidget(new QLabel("Select ThumbNail Resolution:"), r, 0);
    grid->addWidget(CMBTRESL, r++, 1, 1, 2);

    SCJPGQLTY = new QScrollBar(Qt::Horizontal, TabSheet2);
    SCJPGQLTY->setObjectName("SCJPGQLTY");
    SCJPGQLTY->setRange(0, 100);
    SCJPGQLTY->setPageStep(5);
    SCJPGQLTY->setMinimumWidth(200);
    Label21 = new QLabel("0", TabSheet2);
    Label21->setObjectName("Label21");
    // Label21 follows the scroll bar; having the label as the context object ends the connection
    // when the label is destroyed.
    connect(SCJPGQLTY, &QScrollBar::valueChanged, Label21, [this](int v) { Label21->setNum(v); });
    grid->addWidget(new QLabel("Set JPG Quality - 0 High Quality / Large Size"), r++, 0, 1, 3);
    auto* quality = new QHBoxLayout;
    quality->addWidget(new QLabel(" 0 "));
    quality->addWidget(SCJPGQLTY, 1);
    quality->addWidget(new QLabel(" 99 "));
    quality->addWidget(Label21);
    grid->addLayout(quality, r++, 0, 1, 3);

    FREMail1 = edit("FREMail1", 260);
    grid->addWidget(new QLabel("From EMail Address: "), r, 0);
    grid->addWidget(FREMail1, r, 1, 1, 2);
    MailAcctBtn = new QPushButton("EMail Account...", TabSheet2);
    MailAcctBtn->setObjectName("MailAcctBtn");
    MailAcctBtn->setToolTip("Servers, User Names and Passwords for Sending and Receiving EMail");
    connect(MailAcctBtn, &QPushButton::clicked, this, &TSetConf1::MailAcctBtnClick);
    grid->addWidget(MailAcctBtn, r++, 3);
    TOEMail1 = edit("TOEMail1", 260);
    TOEMail2 = edit("TOEMail2", 260);
    TOEMail3 = edit("TOEMail3", 260);
    grid->addWidget(new QLabel("Default To EMail Addresses: "), r, 0);
    grid->addWidget(TOEMail1, r++, 1, 1, 2);
    grid->addWidget(TOEMail2, r++, 1, 1, 2);
    grid->addWidget(TOEMail3, r++, 1, 1, 2);

    CHKHTML = new QCheckBox("Display HTML or DOC Source", TabSheet2);
    CHKHTML->setObjectName("CHKHTML");
    CHKHTML->setToolTip("Display HTML or DOC Source instead of HTML Page or Document itself.");
    grid->addWidget(CHKHTML, r++, 0, 1, 3);
    // Stretch below the last row keeps the controls packed at the top of the tab.
    grid->setRowStretch(r, 1);
}

ColorBox* TSetConf1::colorBox(const QString& name) const
{
    // Searches all descendants by object name, such as "BText3"; it returns null when no box has
    // that name.
    return findChild<ColorBox*>(name);
}

void TSetConf1::showEvent(QShowEvent* event)
{
    // Reloading at each show discards edits left from a cancelled earlier opening.
    FormShow();
    QDialog::showEvent(event);
}

void TSetConf1::FormShow()
{
    // The dialog keeps the system look for its own buttons so that they stay readable
    // whatever scheme is being edited.
    for (QPushButton* b : {OKBtn1, CancelBtn, HelpBtn, MailAcctBtn})
        b->setStyleSheet("color: black;");
    GetTextColors();
    GetOptions();
    // Any other SettingsPage value leaves the tab that was current before.
    if (m_g.SettingsPage == "C")
        PageControl1->setCurrentWidget(TabSheet1);
    else if (m_g.SettingsPage == "O")
        PageControl1->setCurrentWidget(TabSheet2);
}

void TSetConf1::GetTextColors()
{
    for (const Binding& b : m_boxes)
        b.box->setColor(m_g.*b.field);
}

void TSetConf1::SetTextColors()
{
    for (const Binding& b : m_boxes)
        m_g.*b.field = b.box->color();
}

void TSetConf1::GetOptions()
{
    // Format 'g' with 15 digits shows 2.5 as "2.5", without trailing zeros.
    THeight1->setText(QString::number(m_g.ThumbnailHeightCm, 'g', 15));
    TWidth1->setText(QString::number(m_g.ThumbnailWidthCm, 'g', 15));
    const int row = resolutionRowForBits(m_g.ThumbnailBitsPerPixel, CMBTRESL->currentIndex());
    // The index is set only when the row differs or the edited text no longer matches that row's
    // item.
    if (row != CMBTRESL->currentIndex() || CMBTRESL->currentText() != CMBTRESL->itemText(row))
        CMBTRESL->setCurrentIndex(row);
    SCJPGQLTY->setValue(m_g.JpegQuality);
    // Reading the value back shows it after setValue has clamped it to 0–100, and it sets the
    // label even when setValue emitted no change.
    Label21->setNum(SCJPGQLTY->value());
    FREMail1->setText(m_g.FromEMailAddress);
    TOEMail1->setText(m_g.DefaultToEMailAddress1);
    TOEMail2->setText(m_g.DefaultToEMailAddress2);
    TOEMail3->setText(m_g.DefaultToEMailAddress3);
    CHKBOLD->setChecked(m_g.UseBoldText);
    CHKGRID->setChecked(m_g.UseGridLines);
    CHKHTML->setChecked(m_g.ShowDocumentSource);
}

void TSetConf1::OKBtn1Click()
{
    // Colours are taken before the checks, so they stay chosen while a field is corrected.
    SetTextColors();
    // Parses height, width and resolution text together and reports one fault, with the parsed
    // values when there is none.
    const ThumbnailOptions o = checkThumbnailOptions(THeight1->text(), TWidth1->text(), CMBTRESL->currentText());
    if (o.fault != OptionsFault::None) {
        m_prompter.inform(this, kCaption, faultMessage(o.fault));
        // A height fault focuses THeight1, a width fault TWidth1, and any other fault the
        // resolution box.
        QWidget* field = o.fault == OptionsFault::Height  ? static_cast<QWidget*>(THeight1)
                         : o.fault == OptionsFault::Width ? static_cast<QWidget*>(TWidth1)
                                                          : static_cast<QWidget*>(CMBTRESL);
        // The options tab is brought forward so that the focused field can be seen; the dialog
        // stays open for the correction.
        PageControl1->setCurrentWidget(TabSheet2);
        field->setFocus();
        return;
    }
    m_g.ThumbnailHeightCm = o.heightCm;
    m_g.ThumbnailWidthCm = o.widthCm;
    m_g.ThumbnailBitsPerPixel = o.bitsPerPixel;
    m_g.JpegQuality = SCJPGQLTY->value();
    m_g.FromEMailAddress = FREMail1->text();
    m_g.DefaultToEMailAddress1 = TOEMail1->text();
    m_g.DefaultToEMailAddress2 = TOEMail2->text();
    m_g.DefaultToEMailAddress3 = TOEMail3->text();
    m_g.UseBoldText = CHKBOLD->isChecked();
    m_g.UseGridLines = CHKGRID->isChecked();
    m_g.ShowDocumentSource = CHKHTML->isChecked();
    // Called after the globals are written, so the colour routines read the new values.
    if (m_host.applyColors)
        m_host.applyColors();
    // Asked at OK: the program folder is only settled after the dialogs are made.
    const QString colorsFile = m_host.colorsFile ? m_host.colorsFile() : QString();
    // An empty path skips saving; a failed save is warned about, but the dialog still accepts with
    // the new values in force.
    if (!colorsFile.isEmpty() && !core::SaveColors(colorsFile, m_g))
        m_prompter.warn(this, uikit::kAppTitle, QString("The colours could not be saved to %1.").arg(colorsFile));
    accept();
}

void TSetConf1::MailAcctBtnClick()
{
    if (!m_host.editMailAccount)
        return;
    // An empty result (Cancel) leaves the From address as typed.
    if (const auto address = m_host.editMailAccount(FREMail1->text()))
        FREMail1->setText(*address);
}

void TSetConf1::HelpBtnClick()
{
    // The help page follows the tab on show: colours for the first tab, options for the other.
    if (m_host.showHelp)
        m_host.showHelp(PageControl1->currentWidget() == TabSheet1 ? "set program colors.htm"
                                                                   : "setting Lumora options.htm");
}

} // namespace shell
