/*
 * Builds the non-modal "Create New Image" window from absolutely placed widgets on Frame1 and
 * wires its controls to handlers that restyle the sample panel Frame2. Frame2 takes the two chosen
 * colours, the bevel lists and the border box. OK checks the name and size fields, completes the
 * name and checks that it can be saved. It then renders the window, cuts out the rectangle offset
 * by the two scroll bars, resizes it, converts it to the chosen format and hands it to
 * installPicture. The window is reused between pictures: m_image1 holds the last picture, which
 * also serves as the preview for the name dialog, and m_nameFormatRow holds the last format chosen
 * in the save dialog. The chooseName, pickColor, showHelp and installPicture hooks let the main
 * window or tests replace each outside step.
 */
#include "pictures/newimage/newimage.h"

#include "core/filekinds.h"
#include "core/textnumbers.h"
#include "imaging/ops/context.h"
#include "imaging/ops/geometry.h"
#include "pictures/model/newimagerules.h"
#include "uikit/colorroutine.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <exception>

namespace pictures {

namespace {

using Bevel = uikit::GradientPanel::Bevel;
using BevelKind = uikit::GradientPanel::BevelKind;

// This caption is used for every message box that OK shows.
const QString kCaption = QStringLiteral(" Lumora 4 ");
const QString kHelpPage = QStringLiteral("create a blank picture frame.htm");
// Row of "16M color" in the format list (the fifth of its six items). It is the default at build
// time and again on each FormShow.
constexpr int kFormat16M = 4;
// Row of the JPEG formats in the save dialog's list (the first row of the file filters).
constexpr int kJpegFormatRow = 0;
// The picture formats of the file filter table offered by the save-name dialog.
constexpr int kLastPictureFilterRow = 25;

// Frame2's starting gradient. m_startColor and m_endColor start black, so the first colour picked
// replaces both of these.
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);

// Items of the style list and the bevel lists with the values they set, in list order.
const std::pair<const char*, BevelKind> kStyleItems[] = {
    {"Flat", BevelKind::Flat}, {"None", BevelKind::None}, {"Soft", BevelKind::Soft}, {"Tile", BevelKind::Tile}};
// The inner and outer lists share this table, so a row means the same bevel in both.
const std::pair<const char*, Bevel> kBevelItems[] = {
    {"Lowered", Bevel::Lowered}, {"None", Bevel::None}, {"Raised", Bevel::Raised}, {"Space", Bevel::Space}};

// The widget helpers give each control its parent, name and fixed geometry. The parent owns each
// child and deletes it with itself.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QLineEdit* addEdit(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    return edit;
}

QComboBox* addList(QWidget* parent, const char* name, const QStringList& items, int shown, const QRect& geometry)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setProperty("lumoraRole", "list");
    list->addItems(items);
    // The current index is set before the constructor connects its handlers, so these defaults
    // never reach Frame2.
    list->setCurrentIndex(shown);
    list->setGeometry(geometry);
    return list;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                       const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Turning off auto-default keeps a focused button from taking Enter; Enter stays with OK, the
    // only default button.
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

// The frame the sample starts with, and gets back when "Omit Border" is cleared.
void setStartFrame(uikit::GradientPanel* panel)
{
    // This frame does not match the lists' first rows (Flat, Lowered, Raised), because the lists
    // are never applied at start.
    panel->setInnerBevel(Bevel::Raised);
    panel->setOuterBevel(Bevel::Lowered);
    panel->setBevelKind(BevelKind::Tile);
}

} // namespace

// The dialog is sized to match Frame1, which fills it at 400 x 356. Handlers are connected only
// after buildControls, so the initial list and scroll bar values fire none of them.
TNewImage1::TNewImage1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
{
    setObjectName("NewImage1");
    setWindowTitle("Create New Image");
    setModal(false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(400, 356);
    buildControls();

    // The default name chooser ignores the preview. It opens on the last format row, or row 0
    // while m_nameFormatRow is still -1.
    chooseName = [this](const QString& preset, const QImage&) -> std::optional<QString> {
        const auto choice =
            m_prompter.saveFileName(this, "Save New Image File", preset,
                                    core::qtDialogFilters(0, kLastPictureFilterRow), qMax(0, m_nameFormatRow));
        if (!choice)
            return std::nullopt;
        // Remembering the chosen row also keeps OK from resetting the next dialog to JPEG.
        m_nameFormatRow = choice->filterIndex;
        return choice->path;
    };
    pickColor = [this](QColor initial) { return m_prompter.pickColor(this, initial); };

    connect(OKBtn1, &QPushButton::clicked, this, &TNewImage1::OKBtn1Click);
    // Cancel only hides the window, so the same object, with its colours, bevels and sizes, is
    // reused by showNew.
    connect(CancelBtn, &QPushButton::clicked, this, &QWidget::hide);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp(kHelpPage);
    });
    connect(StartBtn, &QPushButton::clicked, this, &TNewImage1::StartBtnClick);
    connect(EndBtn, &QPushButton::clicked, this, &TNewImage1::EndBtnClick);
    connect(CMBSTYLE, &QComboBox::currentIndexChanged, this, &TNewImage1::CMBSTYLEChange);
    connect(CMBINNER, &QComboBox::currentIndexChanged, this, &TNewImage1::CMBINNERChange);
    connect(CMBOUTER, &QComboBox::currentIndexChanged, this, &TNewImage1::CMBOUTERChange);
    connect(CHKBORDER, &QCheckBox::toggled, this, &TNewImage1::CHKBORDERClick);
    connect(HScrollbar1, &QScrollBar::valueChanged, this, &TNewImage1::HScrollbar1Change);
    connect(VScrollbar1, &QScrollBar::valueChanged, this, &TNewImage1::VScrollbar1Change);
    // The filter routes double clicks on the name field to Text3DblClick.
    Text3->installEventFilter(this);
}

void TNewImage1::buildControls()
{
    Frame1 = new uikit::GradientPanel(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(0, 0, 400, 356);

    Label10 = addLabel(Frame1, "Label10", "Enter the Height, Width, Image Format, and Image Name", {12, 6, 376, 34});
    Label10->setWordWrap(true);
    QFont heading = Label10->font();
    heading.setBold(true);
    Label10->setFont(heading);

    Label1 = addLabel(Frame1, "Label1", "Enter Image Name:", {12, 50, 136, 18});
    Text3 = addEdit(Frame1, "Text3", "NewImage", {150, 48, 238, 22});
    Label2 = addLabel(Frame1, "Label2", "Enter Image Height:", {12, 78, 136, 18});
    Text1 = addEdit(Frame1, "Text1", "480", {150, 76, 48, 22});
    Label3 = addLabel(Frame1, "Label3", "Enter Image Width:", {12, 106, 136, 18});
    Text2 = addEdit(Frame1, "Text2", "640", {150, 104, 48, 22});

    Label4 = addLabel(Frame1, "Label4", "Format:", {206, 78, 54, 18});
    CMBFORMAT =
        addList(Frame1, "CMBFORMAT",
                {"Monochrome", "16 color palettized", "256 color palettized", "32K color", "16M color", "Grayscale"},
                kFormat16M, {262, 76, 126, 22});
    StartBtn = addButton(Frame1, "StartBtn", "Start", QString(), {206, 103, 88, 26});
    EndBtn = addButton(Frame1, "EndBtn", "End", QString(), {300, 103, 88, 26});

    Frame2 = new uikit::GradientPanel(Frame1);
    Frame2->setObjectName("Frame2");
    // Frame2 is a child of Frame1, so it is drawn when samplePicture renders Frame1 with its
    // children.
    Frame2->setGeometry(kSampleRect);
    Frame2->setColors(kSilver, kGrey, kGrey, kSilver);
    setStartFrame(Frame2);
    Frame2->setBevelWidth(2);

    HScrollbar1 = new QScrollBar(Qt::Horizontal, Frame1);
    HScrollbar1->setObjectName("HScrollbar1");
    VScrollbar1 = new QScrollBar(Qt::Vertical, Frame1);
    VScrollbar1->setObjectName("VScrollbar1");
    for (QScrollBar* bar : {HScrollbar1, VScrollbar1}) {
        // Each bar spans -50 to 50, and its value shifts the captured rectangle in samplePicture.
        bar->setRange(-50, 50);
        bar->setPageStep(5);
        bar->setToolTip("Shift to Capture Picture");
    }
    // These values are set before valueChanged is connected, so Label9 and Label8 stay blank until
    // a bar first moves.
    HScrollbar1->setValue(kHOffsetRest);
    VScrollbar1->setValue(kVOffsetRest);
    HScrollbar1->setGeometry(12, 278, 145, 17);
    VScrollbar1->setGeometry(164, 146, 17, 145);
    Label9 = addLabel(Frame1, "Label9", QString(), {12, 298, 60, 18});
    Label8 = addLabel(Frame1, "Label8", QString(), {164, 294, 40, 18});

    QStringList styles, bevels;
    for (const auto& item : kStyleItems)
        styles << item.first;
    for (const auto& item : kBevelItems)
        bevels << item.first;
    Label5 = addLabel(Frame1, "Label5", "Style:", {200, 149, 50, 18});
    CMBSTYLE = addList(Frame1, "CMBSTYLE", styles, 0, {258, 146, 130, 22});
    Label6 = addLabel(Frame1, "Label6", "Inner:", {200, 177, 50, 18});
    CMBINNER = addList(Frame1, "CMBINNER", bevels, 0, {258, 174, 130, 22});
    Label7 = addLabel(Frame1, "Label7", "Outer:", {200, 205, 50, 18});
    CMBOUTER = addList(Frame1, "CMBOUTER", bevels, 2, {258, 202, 130, 22});
    CHKBORDER = new QCheckBox("Omit Border", Frame1);
    CHKBORDER->setObjectName("CHKBORDER");
    CHKBORDER->setToolTip("Do Not Display Border");
    CHKBORDER->setGeometry(258, 232, 130, 20);

    OKBtn1 = addButton(Frame1, "OKBtn1", "OK", "Create Image Shown Above. Adjust Position with Scrollbars.",
                       {128, 318, 80, 28});
    OKBtn1->setDefault(true);
    CancelBtn = addButton(Frame1, "CancelBtn", "Cancel", "Close New Image Window", {218, 318, 80, 28});
    HelpBtn = addButton(Frame1, "HelpBtn", "Help", "Help with New Image Window", {308, 318, 80, 28});
}

void TNewImage1::showNew()
{
    // A visible window is only raised; calling show() again would not send a new show event.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
}

void TNewImage1::showEvent(QShowEvent* event)
{
    // Restoring a minimised window is not a new use of it.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TNewImage1::FormShow()
{
    // Only the colours, format and name are reset; height, width, gradient, bevels and scroll
    // offsets keep their last values.
    uikit::applyDialogColors(this, m_g);
    CMBFORMAT->setCurrentIndex(kFormat16M);
    Text3->setText("NewImage");
}

bool TNewImage1::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the double click, so the line edit does not also act on it.
    if (watched == Text3 && event->type() == QEvent::MouseButtonDblClick) {
        Text3DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QColor> TNewImage1::askColor(const QColor& initial)
{
    // If the pickColor hook has been cleared, the prompter is asked directly.
    return pickColor ? pickColor(initial) : m_prompter.pickColor(this, initial);
}

void TNewImage1::applyGradient()
{
    // The start colour goes on the first and fourth slots and the end colour on the two middle
    // ones, matching the silver/grey/grey/silver order set in buildControls.
    Frame2->setColors(m_startColor, m_endColor, m_endColor, m_startColor);
}

void TNewImage1::StartBtnClick()
{
    if (const auto colour = askColor(m_startColor)) {
        m_startColor = *colour;
        applyGradient();
    }
}

void TNewImage1::EndBtnClick()
{
    if (const auto colour = askColor(m_endColor)) {
        m_endColor = *colour;
        applyGradient();
    }
}

void TNewImage1::CMBSTYLEChange()
{
    const int row = CMBSTYLE->currentIndex();
    // The range check skips the -1 index a combo box reports when it has no current item.
    if (row >= 0 && row < int(std::size(kStyleItems)))
        Frame2->setBevelKind(kStyleItems[row].second);
}

void TNewImage1::CMBINNERChange()
{
    const int row = CMBINNER->currentIndex();
    if (row >= 0 && row < int(std::size(kBevelItems)))
        Frame2->setInnerBevel(kBevelItems[row].second);
}

void TNewImage1::CMBOUTERChange()
{
    const int row = CMBOUTER->currentIndex();
    if (row >= 0 && row < int(std::size(kBevelItems)))
        Frame2->setOuterBevel(kBevelItems[row].second);
}

void TNewImage1::CHKBORDERClick()
{
    // Checking the box removes all three parts of the frame; clearing it restores the start frame
    // rather than the list selections.
    if (CHKBORDER->isChecked()) {
        Frame2->setInnerBevel(Bevel::None);
        Frame2->setOuterBevel(Bevel::None);
        Frame2->setBevelKind(BevelKind::None);
    } else {
        // Back to the sample's own frame, whatever the lists show.
        setStartFrame(Frame2);
    }
}

void TNewImage1::HScrollbar1Change()
{
    Label9->setText(QString::number(HScrollbar1->value()));
}

void TNewImage1::VScrollbar1Change()
{
    Label8->setText(QString::number(VScrollbar1->value()));
}

void TNewImage1::Text3DblClick()
{
    if (!chooseName)
        return;
    // The last picture made is passed as the preview. A cancelled choice leaves the typed name as
    // it was.
    if (const auto name = chooseName(Text3->text(), m_image1))
        Text3->setText(*name);
}

QImage TNewImage1::samplePicture() const
{
    // The window draws itself into a picture instead of reading the screen: nothing that
    // covers the window can end up in the new picture, and it works where reading the
    // screen is not allowed. Parts of the rectangle moved off the window get the window's
    // own background colour, as its frame would show.
    const QRect wanted = sampleCaptureRect(HScrollbar1->value(), VScrollbar1->value());
    // The capture is RGB32, so it has no alpha. The window colour fill covers anything render
    // leaves unpainted.
    QImage window(Frame1->size(), QImage::Format_RGB32);
    window.fill(palette().color(QPalette::Window));
    Frame1->render(&window, QPoint(), QRegion(), QWidget::DrawChildren);

    QImage picture(wanted.size(), QImage::Format_RGB32);
    picture.fill(palette().color(QPalette::Window));
    // Only the part of `wanted` that lies inside the rendered window is copied; the rest keeps the
    // fill.
    QPainter p(&picture);
    p.drawImage(QPoint(0, 0), window, wanted);
    // Painting is ended before the image is returned, so the returned copy holds the finished
    // drawing.
    p.end();
    return picture;
}

void TNewImage1::OKBtn1Click()
{
    // Each check stops at its first empty field, so only one message shows per click. The size
    // fields are only checked for emptiness here, not for being numbers.
    if (Text3->text().trimmed().isEmpty()) {
        m_prompter.inform(this, kCaption, "You must Enter a File Name - Double Click to Find File Location and Type.");
        return;
    }
    if (Text1->text().trimmed().isEmpty()) {
        m_prompter.inform(this, kCaption, "You must a Enter Number for the Image Height.");
        return;
    }
    if (Text2->text().trimmed().isEmpty()) {
        m_prompter.inform(this, kCaption, "You must a Enter Number for the Image Width.");
        return;
    }
    Text3->setText(completeNewImageName(Text3->text(), m_g.ProgramFolder));
    // A picture under a name no format is written for could never be saved: every later save
    // question would come to nothing.
    if (!canSaveNewImageAs(Text3->text())) {
        m_prompter.inform(this, kCaption,
                          "Pictures cannot be saved as \"" + QFileInfo(Text3->text()).suffix() +
                              "\" Files - Double Click to Find File Location and Type.");
        return;
    }

    // From here a failure (a size of 0, a picture too large to hold) ends the command
    // silently: the completed name stays, the picture tab keeps its picture.
    const int height = core::parseLeadingInt(Text1->text()).value_or(0);
    const int width = core::parseLeadingInt(Text2->text()).value_or(0);
    QImage picture;
    try {
        // m_image1 takes the raw capture before scaling, so a failed resize or conversion leaves
        // the capture there.
        m_image1 = samplePicture();
        // The format list's row is passed to the conversion as it stands.
        picture =
            convertToNewImageFormat(imaging::ops::resize(m_image1, {width, height, true}), CMBFORMAT->currentIndex());
    } catch (const std::exception&) {
        return;
    }
    if (picture.isNull())
        return;
    m_image1 = picture;
    // Without an installPicture hook, the picture is kept only in m_image1.
    if (installPicture)
        installPicture(picture, Text3->text());
    // The next save-name dialog starts on JPEG unless a format was chosen there before.
    if (m_nameFormatRow < 0)
        m_nameFormatRow = kJpegFormatRow;
}

} // namespace pictures
