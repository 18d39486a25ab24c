// The slide show tab: its controls, colours and list display. The buttons' work is in
// tabslideshowactions.cpp.
#include "slideshow/ui/tabslideshow.h"

#include "core/colorscheme.h"
#include "core/colorvalue.h"
#include "slideshow/ui/effectdialogs.h"
#include "slideshow/ui/radiogroup.h"
#include "slideshow/ui/slidepreview.h"
#include "slideshow/ui/slsrun.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"
#include "uikit/toolbuttons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace slideshow {

namespace {

using uikit::makeButton;

constexpr int kPositionRole = Qt::UserRole;

} // namespace

// The constructor builds the panels first, because wire(), refreshList(), showValues() and
// InitColors() reach into the widgets that buildLeft() and buildRight() create. It then fills the
// list, sets the boxes from the editor's values and styles the tab.
TTabSlideShow1::TTabSlideShow1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_g(g)
    , m_prompter(prompter)
{
    setObjectName("TabSlideShow1");
    setWindowTitle("Slide Show");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    layout->addWidget(Splitter1);
    buildLeft();
    buildRight();
    // The panels hold many controls side by side; in scroll areas they no longer make the main
    // window wider than its default size (every tab form is made at start-up).
    uikit::addScrolledPanel(Splitter1, Frame1);
    uikit::addScrolledPanel(Splitter1, Frame2);
    // With equal stretch factors, the two panels share any extra width evenly.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);
    // By default, each call builds a modal dialog on the stack and returns its answer as an
    // optional. Tests can put another function in askPaint or askTransition.
    askPaint = [this](const PaintChoice& choice, bool multiple, const QImage& preview) {
        TSlidePaint1 dialog(m_g, m_prompter, this);
        return dialog.ask(choice, multiple, preview);
    };
    askTransition = [this](const TransitionChoice& choice, const QImage& preview) {
        TSlideTransition1 dialog(m_g, m_prompter, this);
        return dialog.ask(choice, preview);
    };
    // A thumbnail that came back null is ignored. The placeholder that requestIcons() stored
    // stays, so that picture is never asked for again. A good icon is cached by path and set on
    // every picture entry with that text, so duplicate entries all get it.
    connect(&m_thumbs, &imaging::thumbs::ThumbnailEngine::thumbnailReady, this,
            [this](int, int, const QString& path, const QImage& image, const QString&) {
                if (image.isNull())
                    return;
                const QIcon icon(QPixmap::fromImage(image));
                m_icons.insert(path, icon);
                for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
                    if ((*it)->parent() == m_picturesItem && (*it)->text(0) == path)
                        (*it)->setIcon(0, icon);
            });
    // Pictures added while a run was going are asked for when it ends.
    connect(
        &m_thumbs, &imaging::thumbs::ThumbnailEngine::finished, this, [this] { requestIcons(); }, Qt::QueuedConnection);
    wire();
    refreshList(-1);
    showValues();
    InitColors();
}

// Thumbnail work is stopped and waited for while the engine and the icon table still exist.
TTabSlideShow1::~TTabSlideShow1()
{
    m_thumbs.stop();
    m_thumbs.waitForIdle();
    // A video still being made is given up: its partial file is removed by the export.
    if (m_exportCancel)
        m_exportCancel->store(true);
    // A std::thread that is still joinable when destroyed calls std::terminate, so a running
    // export must be joined here.
    if (m_exportThread.joinable())
        m_exportThread.join();
}

// Builds the left panel: the heading, a row of nine list buttons, the hidden label for the show
// file, and the list tree, which fills the rest of the height.
void TTabSlideShow1::buildLeft()
{
    Frame1 = new uikit::GradientPanel(Splitter1);
    Frame1->setObjectName("Frame1");
    auto* col = new QVBoxLayout(Frame1);
    Label1 = new QLabel("1. Create or Open Slide Show", Frame1);
    Label1->setObjectName("Label1");
    // The heading font is 1.2 times the label's size and bold. buildRight() copies it onto Label2.
    QFont heading = Label1->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    heading.setBold(true);
    Label1->setFont(heading);
    col->addWidget(Label1);
    auto* row = new QHBoxLayout;
    SlideAutoBtn = makeButton(Frame1, "SlideAutoBtn", {}, "Toggle between automatic and manual Selection");
    SlideAutoBtn->setIconSize(QSize(24, 24));
    SSAddFileBtn =
        makeButton(Frame1, "SSAddFileBtn", {}, "Select Highlighted File for Slide Show", QStyle::SP_ArrowRight);
    SSAddAllBtn =
        makeButton(Frame1, "SSAddAllBtn", {}, "Select all Pictures and Audio Files for Slide Show in Open Folder",
                   QStyle::SP_MediaSeekForward);
    SSDelFileBtn =
        makeButton(Frame1, "SSDelFileBtn", {}, "Delete Selected File from Slide Show", QStyle::SP_DialogDiscardButton);
    SSDelAllBtn =
        makeButton(Frame1, "SSDelAllBtn", {}, "Delete All Selected Files from the Slide Show", QStyle::SP_TrashIcon);
    SSUpBtn =
        makeButton(Frame1, "SSUpBtn", {}, "Move Selected or Highlighted File Up one Position", QStyle::SP_ArrowUp);
    SSDownBtn = makeButton(Frame1, "SSDownBtn", {}, "Move Selected or Highlighted File Down one Position",
                           QStyle::SP_ArrowDown);
    SlideNewBtn = makeButton(Frame1, "SlideNewBtn", "New", "Create New Slide Show", QStyle::SP_FileIcon);
    SlideOpenBtn =
        makeButton(Frame1, "SlideOpenBtn", "Open", "Open Previously Saved Slide Show", QStyle::SP_DialogOpenButton);
    for (QPushButton* b : {SlideAutoBtn, SSAddFileBtn, SSAddAllBtn, SSDelFileBtn, SSDelAllBtn, SSUpBtn, SSDownBtn,
                           SlideNewBtn, SlideOpenBtn})
        row->addWidget(b);
    row->addStretch();
    col->addLayout(row);
    Label3 = new QLabel(Frame1);
    Label3->setObjectName("Label3");
    Label3->setWordWrap(true);
    // Stays hidden until showLabel() finds a show file in the globals.
    Label3->hide();
    col->addWidget(Label3);
    TreeView1 = new QTreeWidget(Frame1);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setProperty("lumoraRole", "list");
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    // Single selection lets selectedPosition() read the first selected item as the only one.
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Drops are accepted by both the tree and its viewport. The drop itself is taken in
    // eventFilter() on the viewport and goes to dropFrom().
    TreeView1->setAcceptDrops(true);
    TreeView1->viewport()->setAcceptDrops(true);
    TreeView1->setDragDropMode(QAbstractItemView::DropOnly);
    TreeView1->setIconSize(QSize(32, 32));
    // The viewport filter catches drops and double clicks. The tree filter catches the Delete and
    // Ctrl+arrow keys.
    TreeView1->viewport()->installEventFilter(this);
    TreeView1->installEventFilter(this);
    col->addWidget(TreeView1, 1);
}

// Builds the right panel: the timing and pass boxes, the effect choice, the frame widths and
// colours, the preview, the eight action buttons and the window options.
void TTabSlideShow1::buildRight()
{
    Frame2 = new uikit::GradientPanel(Splitter1);
    Frame2->setObjectName("Frame2");
    auto* col = new QVBoxLayout(Frame2);
    Frame2Caption = new QLabel("Slide Show Effects", Frame2);
    Frame2Caption->setObjectName("Frame2Caption");
    Frame2Caption->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel("2. Create Transitional Effects", Frame2);
    Label2->setObjectName("Label2");
    Label2->setFont(Label1->font());
    col->addWidget(Frame2Caption);
    col->addWidget(Label2);

    auto* boxes = new QHBoxLayout;
    CMBSSTIME = new QComboBox(Frame2);
    CMBSSTIME->setObjectName("CMBSSTIME");
    CMBSSTIME->setToolTip("Select Seconds to Hold a single Picture in Slide Show");
    // Item index i reads i+1 seconds: index 0 is "1 Second" and index 29 is "30 Seconds". The
    // editor converts between index and value.
    CMBSSTIME->addItem("1 Second");
    for (int s = 2; s <= 30; ++s)
        CMBSSTIME->addItem(QString("%1 Seconds").arg(s));
    CMBSSPASS = new QComboBox(Frame2);
    CMBSSPASS->setObjectName("CMBSSPASS");
    CMBSSPASS->setToolTip("Select Number of Transitional Passes for Slide Show");
    // Item index i reads i+2 passes, so index 0 is "2 Passes".
    for (int p = 2; p <= SlideShowEditor::kMaxPasses; ++p)
        CMBSSPASS->addItem(QString("%1 Passes").arg(p));
    // Index 0 is a single effect and 1 is multiple effects. Paint and View treat itemIndex() == 1
    // as multiple.
    RDEFFECT = new RadioGroup(" Select Effect ", {"Single Effect", "Multiple Effects"}, 2, Frame2);
    RDEFFECT->setObjectName("RDEFFECT");
    RDEFFECT->setItemIndex(0);
    boxes->addWidget(CMBSSTIME);
    boxes->addWidget(CMBSSPASS);
    boxes->addWidget(RDEFFECT);
    col->addLayout(boxes);

    auto* frame = new QGridLayout;
    // Each width bar runs from 0 to 20, moving 1 per arrow step and 2 per page step.
    auto scroll = [&](const char* name, const char* hint) {
        auto* bar = new QScrollBar(Qt::Horizontal, Frame2);
        bar->setObjectName(name);
        bar->setToolTip(hint);
        bar->setRange(0, 20);
        bar->setPageStep(2);
        bar->setSingleStep(1);
        return bar;
    };
    SSFrameScroll = scroll("SSFrameScroll", "Select Frame Width - 0 - 20");
    SSInnerScroll = scroll("SSInnerScroll", "Select Inner Frame Width - 0 - 20");
    SSOuterScroll = scroll("SSOuterScroll", "Select Outer Frame Width - 0 - 20");
    // The hints follow the order colourOf() uses: frame, inner highlight, outer highlight, inner
    // shadow, outer shadow.
    const char* hints[5] = {"Select Frame Color - Double Click to Select Color", "Select Inner HighLight Colot",
                            "Select Outer HighLight Colot", "Select Inner Shadow Color", "Select Outer Shadow Color"};
    // The boxes are read-only. A mouse press on one, caught in eventFilter(), opens the colour
    // picker through SSTextClick(i).
    for (int i = 0; i < 5; ++i) {
        SSText[i] = new QLineEdit(Frame2);
        SSText[i]->setObjectName(QString("SSText%1").arg(i));
        SSText[i]->setToolTip(hints[i]);
        SSText[i]->setReadOnly(true);
        SSText[i]->setAlignment(Qt::AlignCenter);
        SSText[i]->setMaximumWidth(60);
        SSText[i]->installEventFilter(this);
    }
    // Row 0 holds the frame width, frame colour and Omit Frame. Row 1 holds the inner width, inner
    // highlight and inner shadow. Row 2 holds the outer width, outer highlight and outer shadow.
    frame->addWidget(SSFrameScroll, 0, 0);
    frame->addWidget(SSText[0], 0, 1);
    frame->addWidget(SSInnerScroll, 1, 0);
    frame->addWidget(SSText[1], 1, 1);
    frame->addWidget(SSText[3], 1, 2);
    frame->addWidget(SSOuterScroll, 2, 0);
    frame->addWidget(SSText[2], 2, 1);
    frame->addWidget(SSText[4], 2, 2);
    CHKOMIT = new QCheckBox("Omit Frame", Frame2);
    CHKOMIT->setObjectName("CHKOMIT");
    frame->addWidget(CHKOMIT, 0, 2);
    col->addLayout(frame);

    Image5 = new SlidePreview(Frame2);
    Image5->setObjectName("Image5");
    col->addWidget(Image5, 1);

    auto* buttons = new QHBoxLayout;
    SlidePaintBtn = makeButton(Frame2, "SlidePaintBtn", "Paint", "Create New Slide Show", QStyle::SP_DesktopIcon);
    SlideTranBtn =
        makeButton(Frame2, "SlideTranBtn", "Transition", "Open Previously Saved Slide Show", QStyle::SP_BrowserReload);
    SlideViewBtn = makeButton(Frame2, "SlideViewBtn", {}, "Test Paint and Transition Effects", QStyle::SP_MediaPlay);
    SlideVwOpenBtn = makeButton(Frame2, "SlideVwOpenBtn", {}, "Load Picture to Test Effects", QStyle::SP_DirOpenIcon);
    SlideSaveBtn = makeButton(Frame2, "SlideSaveBtn", "Save", "Save Slide Show to File", QStyle::SP_DialogSaveButton);
    SlideRunBtn = makeButton(Frame2, "SlideRunBtn", "Run", "Run Slide Show File", QStyle::SP_ComputerIcon);
    SlideHelpBtn =
        makeButton(Frame2, "SlideHelpBtn", "Help", "Help with Setting Up Slide Show", QStyle::SP_DialogHelpButton);
    SlideVideoBtn = makeButton(Frame2, "SlideVideoBtn", "Export Video", "Save the Saved Slide Show as a Video",
                               QStyle::SP_DriveDVDIcon);
    // Two rows, so the panel stays narrow enough for the main window on a small screen.
    auto* grid = new QGridLayout;
    // Buttons go four to a row: at / 4 gives the row and at % 4 the column. For example, at = 5
    // (Run) lands in row 1, column 1, and Help, the eighth, ends at row 1, column 3.
    int at = 0;
    for (QPushButton* b : {SlidePaintBtn, SlideTranBtn, SlideViewBtn, SlideVwOpenBtn, SlideSaveBtn, SlideRunBtn,
                           SlideVideoBtn, SlideHelpBtn}) {
        grid->addWidget(b, at / 4, at % 4);
        ++at;
    }
    buttons->addLayout(grid, 1);
    col->addLayout(buttons);

    auto* window = new QHBoxLayout;
    CHKSIZE = new QCheckBox("Center Frame in Window", Frame2);
    CHKSIZE->setObjectName("CHKSIZE");
    CHKSIZE->setToolTip("Center Picture in Window");
    // Checked at first; showValues() then sets it from SlideShowCentered.
    CHKSIZE->setChecked(true);
    // Indexes 0 to 3 stand for 100, 75, 50 and 25 percent. wire() stores a click in
    // SlideShowWindowMode.
    RDWINDOW = new RadioGroup(" Percent of Screen ", {"100", "75", "50", "25"}, 4, Frame2);
    RDWINDOW->setObjectName("RDWINDOW");
    window->addWidget(CHKSIZE);
    window->addWidget(RDWINDOW, 1);
    col->addLayout(window);
}

// InitColors() runs on every show, so colour settings changed elsewhere reach the tab the next
// time it appears.
void TTabSlideShow1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once: a second InitSSVariables would wipe what the user set.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
    InitColors();
}

// Resets the show's values, then puts the picture tab's picture into the preview, stretched. With
// no Host function or a null picture, the preview keeps what it had.
void TTabSlideShow1::FormShow()
{
    Label3->hide();
    InitSSVariables();
    const QImage picture = m_host.currentPicture ? m_host.currentPicture() : QImage();
    if (!picture.isNull()) {
        Image5->setStretched(true);
        Image5->setPicture(picture);
    }
}

// Builds the tab's style sheet from the colour globals, resolved against the application palette.
// It then recolours both gradient panels and the five colour boxes.
void TTabSlideShow1::InitColors()
{
    const QPalette pal = QApplication::palette();
    const QColor start = core::resolveColor(m_g.MainWindowColorStart, pal);
    const QColor end = core::resolveColor(m_g.MainWindowColorEnd, pal);
    auto css = [&](core::TColor c) { return core::cssColor(c, pal); };
    const QString weight = m_g.UseBoldText ? "bold" : "normal";
    // The arguments fill %1 with the main text colour, %2 with the list background, %3 with the
    // list text, %4 with the font weight and %5 with the entry field text.
    const QString rules = QString("QLabel, QGroupBox { color: %1; background: transparent; font-weight: %4; }\n"
                                  "QRadioButton, QCheckBox { color: %1; font-weight: %4; }\n"
                                  "QTreeWidget#TreeView1 { background-color: %2; color: %3; }\n"
                                  "QComboBox#CMBSSTIME, QComboBox#CMBSSPASS { color: %5; font-weight: %4; }\n"
                                  "QPushButton { font-weight: %4; }\n")
                              .arg(css(m_g.MainWindowTextColor), css(m_g.ListBoxColor), css(m_g.ListBoxTextColor),
                                   weight, css(m_g.EntryFieldTextColor));
    const QString sheet = core::mainWindowStyleSheet(m_g, pal) + rules + indicatorRules();
    // Setting a style sheet restyles every child widget. The sheet is rebuilt on each show, so it
    // is only applied when it differs from the current one.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    Frame1->setColors(start, end, end, start);
    // Frame2 gets Frame1's colours in reverse order.
    Frame2->setColors(end, start, start, end);
    // The colour boxes carry their own style sheets, which showColours() sets again.
    showColours();
}

// Rebuilds the whole tree from the editor's list: the pictures heading at position 0 with its
// pictures, then the audio heading with its sounds. Each item stores the list position the editor
// uses, so selection works by position, not by tree row.
void TTabSlideShow1::refreshList(int select)
{
    const SlideList& list = m_editor.list;
    const QIcon pictureIcon = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    const QIcon soundIcon = style()->standardIcon(QStyle::SP_MediaVolume);
    // clear() deletes every item, including the old heading items, which is why both heading
    // pointers are replaced right after.
    TreeView1->clear();
    m_picturesItem = new QTreeWidgetItem(TreeView1, {SlideList::kPicturesHeading});
    m_picturesItem->setData(0, kPositionRole, 0);
    m_picturesItem->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    for (int i = 0; i < list.pictures().size(); ++i) {
        auto* item = new QTreeWidgetItem(m_picturesItem, {list.pictures()[i]});
        const QIcon thumb = m_icons.value(list.pictures()[i]);
        // An icon still missing, or stored null because it was asked for or could not be made,
        // falls back to the generic picture icon.
        item->setIcon(0, thumb.isNull() ? pictureIcon : thumb);
        item->setData(0, kPositionRole, list.picturePosition(i));
    }
    m_audioItem = new QTreeWidgetItem(TreeView1, {SlideList::kAudioHeading});
    m_audioItem->setData(0, kPositionRole, list.AudioHeadingPosition());
    m_audioItem->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    for (int i = 0; i < list.audio().size(); ++i) {
        auto* item = new QTreeWidgetItem(m_audioItem, {list.audio()[i]});
        item->setIcon(0, soundIcon);
        item->setData(0, kPositionRole, list.audioPosition(i));
    }
    m_picturesItem->setExpanded(true);
    m_audioItem->setExpanded(true);
    // A negative `select` clears the selection. The position number is reselected, not the entry
    // that held it before.
    selectPosition(select);
    showLabel();
    requestIcons();
}

// Gathers each picture path that has no icon entry yet, once, and hands them to the engine in one
// batch. While the engine runs, nothing is started. The queued finished() signal calls this again,
// which picks up pictures added meanwhile.
void TTabSlideShow1::requestIcons()
{
    // Small thumbnails from the cache the desktop shares, made there when missing; each picture
    // is asked for once.
    QStringList wanted;
    for (const QString& path : m_editor.list.pictures())
        if (!m_icons.contains(path) && !wanted.contains(path))
            wanted << path;
    if (wanted.isEmpty() || m_thumbs.running())
        return;
    // Null placeholders mark these paths as asked for, so later calls skip them even if no
    // thumbnail comes back.
    for (const QString& path : wanted)
        m_icons.insert(path, QIcon());
    imaging::thumbs::ThumbOptions options;
    options.size = 64;
    m_thumbs.start(wanted, options, m_thumbCache);
}

// Returns the position stored in the selected item, headings included, or -1 when nothing is
// selected.
int TTabSlideShow1::selectedPosition() const
{
    const QList<QTreeWidgetItem*> items = TreeView1->selectedItems();
    if (items.isEmpty())
        return -1;
    return items.first()->data(0, kPositionRole).toInt();
}

// Makes the first item holding `position` current and scrolls to it. When no item matches, the
// selection is left as it was.
void TTabSlideShow1::selectPosition(int position)
{
    if (position < 0) {
        TreeView1->clearSelection();
        return;
    }
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->data(0, kPositionRole).toInt() == position) {
            TreeView1->setCurrentItem(*it);
            TreeView1->scrollToItem(*it);
            return;
        }
}

bool TTabSlideShow1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView1->viewport()) {
        // takeFileListDrop() returns true when it consumed the event. That is the drop itself,
        // handed on to dropFrom().
        if (uikit::takeFileListDrop(event, m_host.isFileListDrag, [this](const QObject* source) { dropFrom(source); }))
            return true;
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // Queued, so the double-click handler runs after the tree has finished processing the
            // event. The event itself still goes on to the tree.
            QMetaObject::invokeMethod(
                this, [this] { TreeView1DblClick(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    // Delete removes the selected entry, and Ctrl+Up or Ctrl+Down moves it. These keys are
    // consumed, so the tree does not also act on them.
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            SSDelFileBtnClick();
            return true;
        }
        if (key->modifiers() & Qt::ControlModifier) {
            if (key->key() == Qt::Key_Up) {
                SSUpBtnClick();
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                SSDownBtnClick();
                return true;
            }
        }
    }
    // Consuming the press keeps the read-only box from taking focus. The picker opens instead.
    for (int i = 0; i < 5; ++i)
        if (watched == SSText[i] && event->type() == QEvent::MouseButtonPress) {
            SSTextClick(i);
            return true;
        }
    // Every event not handled above continues to its widget.
    return QWidget::eventFilter(watched, event);
}

} // namespace slideshow
