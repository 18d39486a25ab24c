/*
 * Builds and drives the picture-printing dialog: a left column of fields and buttons, and a page
 * preview (Panel1) whose picture box and title and description labels follow two scroll bars. Each
 * show reloads the file named in TGlobals::PrintFileName and resets the box to kDefaultBox. It
 * then fits the box to the picture with boxForPicture and sets the bars to match. Bar moves resize
 * or move the box through printlayout, depending on the radio choice. OK gathers the preview into
 * a PrintJob and paints it with paintPage onto the chosen printer, or onto a PDF file the user
 * names.
 */
#include "media/ui/printimg.h"

#include "core/colorvalue.h"
#include "imaging/codecs/codecs.h"
#include "uikit/colorroutine.h"
#include "uikit/printerchoice.h"

#include <QAction>
#include <QColorDialog>
#include <QEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace media {

using namespace printlayout;

namespace {
// The title is capped by QLineEdit's maxLength. The description box has no such limit, so its
// textChanged handler cuts the text back to kDescriptionMax.
constexpr int kTitleMax = 250;
constexpr int kDescriptionMax = 300;
// Top-left corner of the page preview inside the dialog; both scroll bars are placed from it.
constexpr QPoint kPanelAt{330, 16};
} // namespace

TPrintImg1::TPrintImg1(core::TGlobals& g, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
{
    setObjectName("PrintImg1");
    setWindowTitle("Print Pictures and Images");
    setModal(false);
    setFixedSize(640, 420);

    // The left column fills a fixed 300x400 area. The dialog is fixed at 640x420, so nothing
    // reflows.
    auto* left = new QWidget(this);
    left->setGeometry(10, 10, 300, 400);
    auto* col = new QVBoxLayout(left);
    col->setContentsMargins(0, 0, 0, 0);
    Label3 = new QLabel("Enter Title for Picture", left);
    Text1 = new QLineEdit(left);
    Text1->setObjectName("Text1");
    Text1->setToolTip("Enter Title Here");
    Text1->setMaxLength(kTitleMax);
    Label4 = new QLabel("Enter Description for Picture", left);
    Memo1 = new QPlainTextEdit(left);
    Memo1->setObjectName("Memo1");
    Memo1->setToolTip("Enter Description");
    Memo1->setFixedHeight(80);
    // Shared maker for the column's push buttons, giving each its object name and tooltip.
    auto button = [&](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(caption, left);
        b->setObjectName(name);
        b->setToolTip(hint);
        return b;
    };
    TFontBtn = button("TFontBtn", "Title Font", "Select Font for Title");
    TextClrBtn = button("TextClrBtn", "Title Color", "Select Text Color for Title");
    DFontBtn = button("DFontBtn", "Description Font", "Select Font for Description");
    DClrBtn = button("DClrBtn", "Description Color", "Select Text Color for Description");
    RDSIZEPOS = new QGroupBox(" Use Scrollbars to Size or Position Picture ", left);
    RDSIZEPOS->setObjectName("RDSIZEPOS");
    auto* radios = new QVBoxLayout(RDSIZEPOS);
    SizeRadio = new QRadioButton("Use Scrollbars to Size Picture", RDSIZEPOS);
    PositionRadio = new QRadioButton("Use Scrollbars to Position Picture", RDSIZEPOS);
    // Size is the starting mode; showEvent checks it again each time the dialog opens.
    SizeRadio->setChecked(true);
    radios->addWidget(SizeRadio);
    radios->addWidget(PositionRadio);
    OKBtn1 = button("OKBtn1", "OK", "Print Picture");
    CancelBtn = button("CancelBtn", "Cancel", "Close Print Picture Window");
    HelpBtn = button("HelpBtn", "Help", "Help with Print Picture Window");
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Text1, Label4, Memo1, TFontBtn, TextClrBtn, DFontBtn,
                                                      DClrBtn, RDSIZEPOS, OKBtn1, CancelBtn, HelpBtn})
        col->addWidget(w);
    col->addStretch();

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(QRect(kPanelAt, kPanelSize));
    // The page stands out from a dialog background that may be white too.
    Panel1->setStyleSheet("QFrame#Panel1 { background: white; border: 1px solid #808080; }");
    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    // The picture box starts at kDefaultBox, centred across the panel at kHomeTop.
    Image1->setGeometry(centredLeft(kPanelSize.width(), kDefaultBox.width()), kHomeTop, kDefaultBox.width(),
                        kDefaultBox.height());
    Label1 = new QLabel(Panel1);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // One inch down the page, as the title prints.
    Label1->setGeometry(0, int(kPanelSize.height() / kPageHeightInches), kPanelSize.width(), 14);
    Label2 = new QLabel(Panel1);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The description starts at kDescriptionHomeTop; placeDescription later moves it to follow the
    // box.
    Label2->setGeometry(0, kDescriptionHomeTop, kPanelSize.width(), 40);

    HScrollBar = new QScrollBar(Qt::Horizontal, this);
    HScrollBar->setObjectName("HScrollBar");
    // Bars as long as the panel plus their offsets, so that 100 is the panel's full size.
    HScrollBar->setGeometry(kPanelAt.x(), kPanelAt.y() + kPanelSize.height() + 8,
                            kPanelSize.width() + kHorizontalOffset, 16);
    VScrollBar = new QScrollBar(Qt::Vertical, this);
    VScrollBar->setObjectName("VScrollBar");
    VScrollBar->setGeometry(kPanelAt.x() + kPanelSize.width() + 46, kPanelAt.y(), 16,
                            kPanelSize.height() + kVerticalOffset);
    // Both bars run from 0 to 100, read as percentages of the bar lengths recorded in showEvent.
    for (QScrollBar* bar : {HScrollBar, VScrollBar}) {
        bar->setRange(0, 100);
        bar->setPageStep(10);
    }

    // The title preview follows the entry field on every keystroke.
    connect(Text1, &QLineEdit::textChanged, Label1, &QLabel::setText);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        QString text = Memo1->toPlainText();
        if (text.size() > kDescriptionMax) {
            // The blocker stops setPlainText from re-entering this handler. The cursor is then
            // moved to the end, so typing carries on after the cut text.
            const QSignalBlocker block(Memo1);
            text.truncate(kDescriptionMax);
            Memo1->setPlainText(text);
            Memo1->moveCursor(QTextCursor::End);
        }
        // Each line gets a trailing newline and the whole is trimmed, so whitespace and blank
        // lines at either end do not show. For example, "\nA\nB\n" appears as "A\nB".
        QString shown;
        for (const QString& line : text.split('\n'))
            shown += line + '\n';
        Label2->setText(shown.trimmed());
    });
    connect(HScrollBar, &QScrollBar::valueChanged, this, &TPrintImg1::HScrollBarChange);
    connect(VScrollBar, &QScrollBar::valueChanged, this, &TPrintImg1::VScrollBarChange);
    connect(TFontBtn, &QPushButton::clicked, this, [this] { chooseFont(true); });
    connect(DFontBtn, &QPushButton::clicked, this, [this] { chooseFont(false); });
    connect(TextClrBtn, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(DClrBtn, &QPushButton::clicked, this, [this] { chooseColour(false); });
    connect(OKBtn1, &QPushButton::clicked, this, &TPrintImg1::PrintPicture);
    // Cancel only hides the dialog, so its fields, fonts and colours remain for the next show.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::hide);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        // Without a showHelp function, Help does nothing.
        if (showHelp)
            showHelp("printing picture files.htm");
    });
}

TPrintImg1::~TPrintImg1() = default;

void TPrintImg1::attachCommands(QObject* mainWindow)
{
    // Kept in a QPointer, so changeEvent stops touching the main window's actions once that window
    // is gone.
    m_main = mainWindow;
    // findChildren collects every action with each name, so all menu and toolbar copies open this
    // dialog; only the toolbar's copies keep a tooltip.
    for (const char* name : {"mnuPrintFile", "TPrintBtn"}) {
        const auto actions = mainWindow->findChildren<QAction*>(name);
        for (QAction* a : actions) {
            a->setEnabled(true);
            a->setToolTip(QString(name) == "TPrintBtn" ? "Print Current Picture" : QString());
            a->setStatusTip(QString());
            // Triggering only shows the dialog and brings it forward; showEvent does the loading.
            connect(a, &QAction::triggered, this, [this] {
                show();
                raise();
                activateWindow();
            });
        }
    }
}

void TPrintImg1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The bar lengths, taken once the dialog is laid out, are the 100% extents for SetupImage and
    // the bar handlers. They stay zero until the first show.
    m_h0 = HScrollBar->width();
    m_v0 = VScrollBar->height();
    // The box goes back to the default size before fitting, so every show starts from kDefaultBox
    // rather than the last size. SetupImage must run last, after the picture is loaded and
    // m_h0/m_v0 are set.
    Image1->resize(kDefaultBox);
    OpenImage1(m_g.PrintFileName);
    InitColors();
    SizeRadio->setChecked(true);
    SetupImage();
}

void TPrintImg1::InitColors()
{
    // The title field takes the entry-field colours and the description the list-box colours, each
    // resolved against the dialog's palette.
    uikit::applyDialogColors(this, m_g);
    const QPalette pal = palette();
    Text1->setStyleSheet(QString("QLineEdit { background: %1; color: %2; }")
                             .arg(core::resolveColor(m_g.EntryFieldColor, pal).name(),
                                  core::resolveColor(m_g.EntryFieldTextColor, pal).name()));
    Memo1->setStyleSheet(QString("QPlainTextEdit { background: %1; color: %2; }")
                             .arg(core::resolveColor(m_g.ListBoxColor, pal).name(),
                                  core::resolveColor(m_g.ListBoxTextColor, pal).name()));
}

void TPrintImg1::OpenImage1(const QString& path)
{
    Image1->setVisible(true);
    // A path with no suffix, an empty one included, loads nothing, and the box keeps its previous
    // picture.
    if (QFileInfo(path).suffix().isEmpty())
        return;
    // Animations show their first frame; a file that does not load leaves what was there.
    const QImage image = imaging::loadImage(path);
    if (image.isNull())
        return;
    m_picture = image;
    Image1->setPixmap(QPixmap::fromImage(image));
}

void TPrintImg1::SetupImage()
{
    // The box is fitted to the picture, centred across the panel, and keeps its current top.
    const QSize box = boxForPicture(Image1->size(), m_picture.size());
    Image1->setGeometry(centredLeft(Panel1->width(), box.width()), Image1->y(), box.width(), box.height());
    // The bars show where the box now stands.
    const QSignalBlocker h(HScrollBar), v(VScrollBar);
    if (m_h0 > 0)
        HScrollBar->setValue((box.width() + kHorizontalOffset) * 100 / m_h0);
    if (m_v0 > 0)
        VScrollBar->setValue((box.height() + kVerticalOffset) * 100 / m_v0);
    placeDescription();
}

ScrollMode TPrintImg1::mode() const
{
    return PositionRadio->isChecked() ? ScrollMode::Position : ScrollMode::Size;
}

void TPrintImg1::HScrollBarChange(int position)
{
    // Before the first show m_h0 is zero, so the bar's current width is used instead.
    const int extent = m_h0 > 0 ? m_h0 : HScrollBar->width();
    // scrollValue turns the 0–100 position into pixels from the extent and offset. applyHorizontal
    // then sizes or moves the box, depending on mode(), within the panel.
    Image1->setGeometry(
        applyHorizontal(Image1->geometry(), mode(), scrollValue(extent, position, kHorizontalOffset), Panel1->size()));
}

void TPrintImg1::VScrollBarChange(int position)
{
    const int extent = m_v0 > 0 ? m_v0 : VScrollBar->height();
    Image1->setGeometry(
        applyVertical(Image1->geometry(), mode(), scrollValue(extent, position, kVerticalOffset), Panel1->size()));
    // Only vertical changes move the description, because its top comes from the box's geometry
    // through descriptionTop.
    placeDescription();
}

void TPrintImg1::placeDescription()
{
    Label2->move(Label2->x(), descriptionTop(Image1->geometry()));
}

void TPrintImg1::chooseFont(bool title)
{
    // The font dialog starts from the entry field's font, and the field gets the chosen font at
    // full size.
    QWidget* edit = title ? static_cast<QWidget*>(Text1) : static_cast<QWidget*>(Memo1);
    QLabel* label = title ? Label1 : Label2;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, edit->font(), this, "Font");
    if (!ok)
        return;
    edit->setFont(font);
    // The preview label keeps its own size so that it fits the small page.
    QFont shown = font;
    // For example, a 24 pt title font shows in Label1 at the label's own size, while job() takes
    // the 24 pt size from the field for printing.
    shown.setPointSizeF(label->font().pointSizeF());
    label->setFont(shown);
}

void TPrintImg1::chooseColour(bool title)
{
    // A reference, so the choice is written back into the member that job() passes to the
    // printout.
    QColor& colour = title ? m_titleColour : m_descriptionColour;
    const QColor chosen = QColorDialog::getColor(colour, this, "Color");
    // Cancelling the colour dialog gives an invalid colour and leaves everything unchanged.
    if (!chosen.isValid())
        return;
    colour = chosen;
    // The same colour goes to the preview label and the entry field.
    const QString css = QString("color: %1;").arg(chosen.name());
    (title ? Label1 : Label2)->setStyleSheet(css);
    (title ? static_cast<QWidget*>(Text1) : static_cast<QWidget*>(Memo1))->setStyleSheet(css);
}

QPrinter* TPrintImg1::printer()
{
    // The source's printer wins when it returns one. Otherwise the dialog makes one
    // high-resolution printer once and reuses it, keeping its settings between prints.
    if (printerSource)
        if (QPrinter* p = printerSource())
            return p;
    if (!m_ownPrinter)
        m_ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_ownPrinter.get();
}

PrintJob TPrintImg1::job() const
{
    PrintJob job;
    // Panel size and box are in preview pixels; PrintPicture passes the printer's logical dpi
    // beside them to paintPage.
    job.picture = m_picture;
    job.panel = Panel1->size();
    job.box = Image1->geometry();
    job.title = Text1->text();
    // The label's face and style, the entry field's size.
    job.titleFont = Label1->font();
    // The face and style come from the label, which chooseFont gave the chosen face; the point
    // size comes from the field.
    job.titleFont.setPointSizeF(Text1->font().pointSizeF());
    job.titleColour = m_titleColour;
    // The description is taken from the label, so it is the trimmed text shown in the preview.
    job.description = Label2->text();
    job.descriptionFont = Label2->font();
    job.descriptionFont.setPointSizeF(Memo1->font().pointSizeF());
    job.descriptionColour = m_descriptionColour;
    // The description's top, as last set by placeDescription.
    job.descriptionLabelTop = Label2->y();
    return job;
}

void TPrintImg1::PrintPicture()
{
    QPrinter* p = printer();
    // Without a printer the user names a PDF file, for this page only.
    const bool toChosenFile = uikit::printsToUnnamedPdf(*p);
    if (toChosenFile) {
        const QString file = choosePdfFile ? choosePdfFile() : QString();
        // An empty name, or having no chooser at all, cancels printing.
        if (file.isEmpty())
            return;
        p->setOutputFileName(file);
    }
    // The document name is the picture's title.
    p->setDocName(Text1->text());
    QPainter painter;
    if (painter.begin(p)) { // on failure the platform has told the user what went wrong
        paintPage(painter, p->logicalDpiX(), p->logicalDpiY(), job());
        painter.end();
    }
    // The file name is cleared afterwards, so the next print asks for a file again.
    if (toChosenFile)
        p->setOutputFileName(QString());
}

void TPrintImg1::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only activation changes count, and only after attachCommands has given a main window.
    if (event->type() != QEvent::ActivationChange || !m_main)
        return;
    // Copy, Cut and Paste of the main menu belong to the picture and the documents, not to
    // this window's fields, which have their own.
    for (const char* name : {"mnuCopy", "mnuCut", "mnuPaste"})
        if (auto* a = m_main->findChild<QAction*>(name))
            a->setEnabled(!isActiveWindow());
}

} // namespace media
