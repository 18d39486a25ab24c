// The organizer tab: its controls, colours and events. The buttons' work is in
// taborganizeactions.cpp.
#include "organizer/ui/taborganize.h"

#include "core/colorscheme.h"
#include "core/colorvalue.h"
#include "core/filekinds.h"
#include "core/programfolder.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"
#include "uikit/toolbuttons.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace organizer {

namespace {

using uikit::makeButton;

// Every label gets an object name, so the #name rules in InitColors can match it.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// Only a list directly under a kind's root (level 1) gives items; null or any other level gives an
// empty list. Children are taken in tree order, and each kept item pairs the stored Path with the
// entry's Name.
QList<AlbumItem> albumItems(const OrgNode* list)
{
    QList<AlbumItem> items;
    if (!list || list->level != 1)
        return items;
    for (const auto& entry : list->children) {
        const QString ext = core::upperExtension(fileNameOf(entry->rec.Path)).trimmed();
        if (ext.isEmpty() || !core::ClassifyExtension(ext).IsPicture)
            continue;
        items.push_back({entry->rec.Path, entry->rec.Name});
    }
    return items;
}

TTabOrganize1::TTabOrganize1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_g(g)
    , m_prompter(prompter)
    , m_model(g.ProgramFolder)
{
    setObjectName("TabOrganize1");
    setWindowTitle("Organize Files");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    layout->addWidget(Splitter1);
    // Both panels must exist before addScrolledPanel wraps them, and TreeView2 is made in
    // buildLeft, so these two calls come first.
    buildLeft();
    buildRight();
    // In scroll areas the panels no longer make the main window wider than its default size
    // (every tab form is made at start-up).
    uikit::addScrolledPanel(Splitter1, Panel1);
    m_frame2Scroll = uikit::addScrolledPanel(Splitter1, Frame2);
    // Extra width goes about 3 to 2 between the tree side and the entry panel: for 500 extra
    // pixels, roughly 300 and 200.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    // The program folder's pictures of the kinds; the style's where they are missing.
    auto kindIcon = [this](const char* file, QStyle::StandardPixmap fallback) {
        const QPixmap picture(core::programPath(m_g.ProgramFolder, file));
        return picture.isNull() ? style()->standardIcon(fallback) : QIcon(picture);
    };
    m_model.setStandardIcons({style()->standardIcon(QStyle::SP_DirOpenIcon),
                              kindIcon("Bmps/Video.BMP", QStyle::SP_MediaPlay),
                              kindIcon("Bmps/Sound.Bmp", QStyle::SP_MediaVolume)});
    // setModel gives the view a new selection model, so the currentChanged connection in wire()
    // has to be made after this line.
    TreeView2->setModel(&m_model);
    wire();
    setAutoGlyph();
    // setAutoGlyph and InitColors run here and again in FormShow on every show.
    InitColors();
}

TTabOrganize1::~TTabOrganize1()
{
    // A running existence check reports to the m_fileCheck member; the destructor waits for it
    // before the watcher is destroyed.
    m_fileCheck.waitForFinished();
}

void TTabOrganize1::buildLeft()
{
    Panel1 = new uikit::GradientPanel(this);
    Panel1->setObjectName("Panel1");
    auto* col = new QVBoxLayout(Panel1);
    auto* row1 = new QHBoxLayout;
    auto* step1 = makeLabel(Panel1, "Label1", "1. New Album / Play List");
    // The same bold font is used for the step 2 label below.
    QFont heading = step1->font();
    heading.setBold(true);
    step1->setFont(heading);
    NewListBtn = makeButton(Panel1, "NewListBtn", {}, "Create New Photo Album, Video PlayList or Music PlayList",
                            QStyle::SP_FileDialogNewFolder);
    ORViewBtn =
        makeButton(Panel1, "ORViewBtn", {}, "View Photo Albums as ThumbNails", QStyle::SP_FileDialogContentsView);
    ORPrintBtn = makeButton(Panel1, "ORPrintBtn", {}, "Print All Photo Albums and Lists", QStyle::SP_FileIcon);
    ORBackRestBtn = makeButton(Panel1, "ORBackRestBtn", {}, "Save Lists and Show Backup or Restore File Organizer.",
                               QStyle::SP_DialogSaveButton);
    row1->addWidget(step1);
    for (QPushButton* b : {NewListBtn, ORViewBtn, ORPrintBtn, ORBackRestBtn})
        row1->addWidget(b);
    row1->addStretch();
    col->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    auto* step2 = makeLabel(Panel1, "Label2", "2. Select Files");
    step2->setFont(heading);
    ORAutoBtn = makeButton(Panel1, "ORAutoBtn", {}, "Toggle between automatic and manual Selection");
    // This button has no style icon here; setAutoGlyph gives it the bulb that matches
    // OrganizerAutoAdd.
    ORAutoBtn->setIconSize(QSize(24, 24));
    ORAddBtn = makeButton(Panel1, "ORAddBtn", {}, "Select Highlighted File for Organizer", QStyle::SP_ArrowRight);
    ORAddAll = makeButton(Panel1, "ORAddAll", {}, "Select all Pictures and Audio Files for Organizer in Open Folder",
                          QStyle::SP_MediaSeekForward);
    ORDelFileBtn =
        makeButton(Panel1, "ORDelFileBtn", {}, "Delete Selected File from Organizer", QStyle::SP_DialogDiscardButton);
    ORDelAllBtn =
        makeButton(Panel1, "ORDelAllBtn", {}, "Delete All Selected Files from the Organizer", QStyle::SP_TrashIcon);
    ORUpBtn =
        makeButton(Panel1, "ORUpBtn", {}, "Move Selected or Highlighted File Up one Position", QStyle::SP_ArrowUp);
    ORDownBtn = makeButton(Panel1, "ORDownBtn", {}, "Move Selected or Highlighted File Down one Position",
                           QStyle::SP_ArrowDown);
    row2->addWidget(step2);
    for (QPushButton* b : {ORAutoBtn, ORAddBtn, ORAddAll, ORDelFileBtn, ORDelAllBtn, ORUpBtn, ORDownBtn})
        row2->addWidget(b);
    row2->addStretch();
    col->addLayout(row2);

    Label10 = makeLabel(Panel1, "Label10", {});
    Label10->setTextInteractionFlags(Qt::NoTextInteraction);
    col->addWidget(Label10);
    TreeView2 = new QTreeView(Panel1);
    TreeView2->setObjectName("TreeView2");
    TreeView2->setHeaderHidden(true);
    TreeView2->setSelectionMode(QAbstractItemView::SingleSelection);
    // Moves inside the tree are handled by the view and the model with MoveAction. Drops from
    // outside reach eventFilter through the viewport, which is why the viewport accepts drops and
    // is filtered in wire().
    TreeView2->setDragEnabled(true);
    TreeView2->setAcceptDrops(true);
    TreeView2->viewport()->setAcceptDrops(true);
    TreeView2->setDropIndicatorShown(true);
    TreeView2->setDragDropMode(QAbstractItemView::DragDrop);
    TreeView2->setDefaultDropAction(Qt::MoveAction);
    TreeView2->setUniformRowHeights(true);
    // With a custom policy the view emits customContextMenuRequested, and wire() connects that to
    // PopupMenu1.
    TreeView2->setContextMenuPolicy(Qt::CustomContextMenu);
    col->addWidget(TreeView2, 1);
    PopupMenu1 = new QMenu(TreeView2);
    PopupMenu1->setObjectName("PopupMenu1");
    PopupMenu1->addAction("Expand Tree View", TreeView2, &QTreeView::expandAll)->setObjectName("mnuExpandTreeView");
    PopupMenu1->addAction("Collapse Tree View", TreeView2, &QTreeView::collapseAll)
        ->setObjectName("mnuCollapseTreeView");
}

void TTabOrganize1::buildRight()
{
    Frame2 = new QWidget(this);
    Frame2->setObjectName("Frame2");
    Frame2->setAttribute(Qt::WA_StyledBackground);
    auto* col = new QVBoxLayout(Frame2);
    auto* caption =
        makeLabel(Frame2, "Frame2Caption",
                  " Create Photo Album or Media Play List - Click New Button, Enter Information, Click Save Button. ");
    caption->setWordWrap(true);
    col->addWidget(caption);
    auto* grid = new QGridLayout;
    ORLabel1 = makeLabel(Frame2, "ORLabel1", "Name:");
    ORLabel2 = makeLabel(Frame2, "ORLabel2", "Icon Path:");
    ORLabel3 = makeLabel(Frame2, "ORLabel3", "Description:");
    ORText1 = new QLineEdit(Frame2);
    ORText1->setObjectName("ORText1");
    // These maximum lengths limit typing only; setField widens them when a longer stored value is
    // shown.
    ORText1->setMaxLength(35);
    ORText1->setToolTip("Enter Name of Album or Play List");
    ORText2 = new QLineEdit(Frame2);
    ORText2->setObjectName("ORText2");
    ORText2->setMaxLength(250);
    ORText2->setToolTip("Double Click to Find Icon Path or Location");
    ORText3 = new QLineEdit(Frame2);
    ORText3->setObjectName("ORText3");
    ORText3->setMaxLength(250);
    grid->addWidget(ORLabel1, 0, 0);
    grid->addWidget(ORText1, 0, 1);
    grid->addWidget(ORLabel2, 1, 0);
    grid->addWidget(ORText2, 1, 1);
    grid->addWidget(ORLabel3, 2, 0);
    grid->addWidget(ORText3, 2, 1);
    col->addLayout(grid);

    RDORGN = new QGroupBox(" Organize Pictures, Videos, and Music ", Frame2);
    RDORGN->setObjectName("RDORGN");
    auto* kinds = new QVBoxLayout(RDORGN);
    m_kinds = new QButtonGroup(RDORGN);
    const char* items[] = {"Photo Albums", "Video Play Lists", "Music Play Lists"};
    // Each radio button's id in m_kinds equals its index i, the number kindIndex returns and
    // setKindIndex takes. The event filter lets focus on a kind set EditMode to 0.
    for (int i = 0; i < kRootCount; ++i) {
        auto* b = new QRadioButton(items[i], RDORGN);
        b->setObjectName(QString("RDORGN_%1").arg(i));
        m_kinds->addButton(b, i);
        kinds->addWidget(b);
        b->installEventFilter(this);
    }
    // Photo Albums is checked at start, so checkedId is not -1 after construction.
    m_kinds->button(0)->setChecked(true);
    col->addWidget(RDORGN);

    auto* buttons = new QHBoxLayout;
    ORAdd = makeButton(Frame2, "ORAdd", "New", "");
    ORSaveBtn = makeButton(Frame2, "ORSaveBtn", "Save", "");
    ORHelpBtn = makeButton(Frame2, "ORHelpBtn", "Help", "");
    ORExitBtn = makeButton(Frame2, "ORExitBtn", {}, "", QStyle::SP_DialogCloseButton);
    for (QPushButton* b : {ORAdd, ORSaveBtn, ORHelpBtn, ORExitBtn})
        buttons->addWidget(b);
    col->addLayout(buttons);
    col->addStretch();
}

void TTabOrganize1::wire()
{
    // Both signals call TreeView2Click. Arrow keys change only the current item, and a click on
    // the item that is already current reports only clicked. A click that moves the current item
    // therefore calls it twice.
    connect(TreeView2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { TreeView2Click(index); });
    connect(TreeView2, &QTreeView::clicked, this, [this](const QModelIndex& index) { TreeView2Click(index); });
    connect(TreeView2, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) { TreeView2DblClick(i); });
    // The position comes in viewport coordinates, so it is mapped to global through the viewport.
    connect(TreeView2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(TreeView2->viewport()->mapToGlobal(at)); });
    // The tree is filtered for the Delete key, its viewport for drags and drops, ORText1 for focus
    // and ORText2 for double-clicks.
    TreeView2->installEventFilter(this);
    TreeView2->viewport()->installEventFilter(this);
    ORText1->installEventFilter(this);
    ORText2->installEventFilter(this);
    // The global flag follows the model's modified state whenever it changes.
    connect(&m_model, &OrganizerModel::modifiedChanged, this, [this](bool on) { m_g.OrganizerModified = on; });
    // A file dropped or moved into a list may be one that is gone.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this] { checkFiles(); });
    // The missing set replaces the model's set. If changes came in while this check ran, one more
    // check runs with the current paths. Pending clears only when neither a rerun nor a scheduled
    // check is waiting, which is the state waitForFileCheck loops on.
    connect(&m_fileCheck, &QFutureWatcher<QSet<QString>>::finished, this, [this] {
        m_model.setMissingPaths(m_fileCheck.result());
        if (m_checkAgain) {
            m_checkAgain = false;
            runFileCheck();
        } else if (!m_checkScheduled) {
            m_checkPending = false;
        }
    });
    // NewListBtn only moves focus to the Name field with ShortcutFocusReason, which eventFilter
    // counts as starting a new list and so sets EditMode to 0.
    connect(NewListBtn, &QPushButton::clicked, this, [this] { ORText1->setFocus(Qt::ShortcutFocusReason); });
    connect(ORAdd, &QPushButton::clicked, this, [this] { ORAddClick(); });
    connect(ORSaveBtn, &QPushButton::clicked, this, [this] { ORSaveBtnClick(); });
    connect(ORBackRestBtn, &QPushButton::clicked, this, [this] { ORBackRestBtnClick(); });
    connect(ORAddBtn, &QPushButton::clicked, this, [this] { ORAddBtnClick(); });
    connect(ORAddAll, &QPushButton::clicked, this, [this] { ORAddAllClick(); });
    connect(ORAutoBtn, &QPushButton::clicked, this, [this] { ORAutoBtnClick(); });
    connect(ORDelFileBtn, &QPushButton::clicked, this, [this] { ORDelFileBtnClick(); });
    connect(ORDelAllBtn, &QPushButton::clicked, this, [this] { ORDelAllBtnClick(); });
    connect(ORUpBtn, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(ORDownBtn, &QPushButton::clicked, this, [this] { moveSelected(+1); });
    connect(ORViewBtn, &QPushButton::clicked, this, [this] { ORViewBtnClick(); });
    connect(ORPrintBtn, &QPushButton::clicked, this, [this] { ORPrintBtnClick(); });
    connect(ORExitBtn, &QPushButton::clicked, this, [this] { ORExitBtnClick(); });
    connect(ORHelpBtn, &QPushButton::clicked, this, [this] {
        if (m_host.showHelp)
            m_host.showHelp("organizing files in Lumora.htm");
    });
}

void TTabOrganize1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TTabOrganize1::FormShow()
{
    Label10->clear();
    // Each show resets EditMode to 1. LoadOrganizer lowers it to 0 when there is no list to show;
    // when the model is still modified, no load happens and it stays 1.
    EditMode = 1;
    // Changes a failed save kept are not read over: they would be gone.
    if (!m_model.isModified())
        LoadOrganizer();
    // Auto-add is switched off each time the tab shows, together with the file list's multiple
    // selection; setAutoGlyph then shows the off bulb.
    if (m_g.OrganizerAutoAdd) {
        m_g.OrganizerAutoAdd = false;
        if (m_host.setMultiSelect)
            m_host.setMultiSelect(false);
    }
    setAutoGlyph();
    InitColors();
}

bool TTabOrganize1::LoadOrganizer()
{
    m_model.setProgramFolder(m_g.ProgramFolder);
    // The tree is set up even when the load fails; ok is only passed back to the caller.
    const bool ok = m_model.LoadOrganizer();
    m_g.OrganizerModified = m_model.isModified();
    const LoadReport& report = m_model.lastLoad();
    // The lists show; their entries open with a click (the current list's open at once), so
    // a big organizer is not laid out entry by entry.
    for (int r = 0; r < kRootCount; ++r)
        TreeView2->expand(m_model.rootIndex(r));
    // The current list is cleared, so no index from before the load survives it.
    m_currentList = QPersistentModelIndex();
    const QModelIndex first = m_model.indexAtPosition(1);
    // When the node at position 1 is a list (level 1), it becomes current. Otherwise the first
    // kind's root is selected and EditMode drops to 0, so the panel starts a new list.
    if (first.isValid() && m_model.nodeAt(first)->level == 1) {
        // The panel shows the current list, so a Save on the untouched panel changes nothing.
        selectNode(first);
    } else {
        selectNode(m_model.rootIndex(0));
        EditMode = 0;
    }
    // With a relocated count of 3, for example, the message opens "3 File Entries of".
    if (report.relocated > 0)
        m_prompter.inform(this, uikit::kAppTitle,
                          QString("%1 File Entries of \"OrganizerD.Ini\" did not stand under the root of their kind. "
                                  "They were put into the lists of their names and are saved there.")
                              .arg(report.relocated));
    // Every load queues an existence check of all entry paths.
    checkFiles();
    return ok;
}

bool TTabOrganize1::SaveOrganizer()
{
    // A success shows no message. After a failure the model stays modified, and FormShow relies on
    // that to skip a reload that would drop the changes.
    if (m_model.SaveOrganizer())
        return true;
    m_prompter.warn(this, uikit::kAppTitle,
                    "The Photo Albums and Play Lists could not be saved.\n" + m_model.lastError() +
                        "\nYour changes are kept until they can be saved.");
    return false;
}

QFont TTabOrganize1::label10Font() const
{
    return Label10->font();
}

void TTabOrganize1::waitForFileCheck()
{
    // This loops because a finished check may start another one, or a scheduled one may still be
    // queued. Each pass waits for the running future, then processes events for up to 50 ms so the
    // watcher's finished signal and the zero timer are delivered.
    while (m_checkPending) {
        m_fileCheck.waitForFinished();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

void TTabOrganize1::checkFiles()
{
    // Pending is set at once, so waitForFileCheck blocks even before the timer fires.
    m_checkPending = true;
    // While a timer is queued, further calls only keep pending set: two thousand rowsInserted
    // signals from one Add All give a single check.
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    // Add All puts in thousands of entries one by one: they are checked together afterwards.
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the run, so a change made during the check schedules another
        // one.
        m_checkScheduled = false;
        runFileCheck();
    });
}

void TTabOrganize1::runFileCheck()
{
    // Only one check runs at a time. A request during a run is remembered, and the finished
    // handler serves it with fresh paths.
    if (m_fileCheck.isRunning()) {
        m_checkAgain = true;
        return;
    }
    // Files on slow or sleeping drives would hold the window up.
    m_fileCheck.setFuture(QtConcurrent::run([paths = m_model.entryPaths()] {
        QSet<QString> missing;
        for (const QString& path : paths)
            if (!QFileInfo::exists(path))
                missing.insert(path);
        return missing;
    }));
}

void TTabOrganize1::InitColors()
{
    const QPalette pal = QApplication::palette();
    auto css = [&](core::TColor c) { return core::cssColor(c, pal); };
    const QString weight = m_g.UseBoldText ? "bold" : "normal";
    // The arguments fill %1 to %7 in order: label text, Frame2 background, entry field background
    // and text, tree background and text, and the font weight. UseBoldText makes the line edits,
    // the three field labels and the named buttons bold.
    const QString rules =
        QString("QLabel, QGroupBox, QRadioButton { color: %1; background: transparent; }\n"
                "QWidget#Frame2 { background-color: %2; }\n"
                "QLineEdit { background-color: %3; color: %4; }\n"
                "QTreeView#TreeView2 { background-color: %5; color: %6; }\n"
                "QLineEdit, QLabel#ORLabel1, QLabel#ORLabel2, QLabel#ORLabel3, QPushButton#ORAddBtn,"
                " QPushButton#ORSaveBtn, QPushButton#ORHelpBtn { font-weight: %7; }\n")
            .arg(css(m_g.SelectionWindowTextColor), css(m_g.SelectionWindowColorStart), css(m_g.EntryFieldColor),
                 css(m_g.EntryFieldTextColor), css(m_g.ListBoxColor), css(m_g.ListBoxTextColor), weight);
    // Radio indicators drawn plainly: a style sheet that colours the buttons leaves the platform
    // style drawing them in the cleared colours, where the unchosen ones vanish.
    const QString indicators = QStringLiteral(
        "QRadioButton::indicator { width: 11px; height: 11px; border: 1px solid #404040; border-radius: 6px;"
        " background: white; }\n"
        "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,"
        " stop:0 #202020, stop:0.55 #202020, stop:0.65 white, stop:1 white); }\n");
    const QString sheet = core::mainWindowStyleSheet(m_g, pal) + rules + indicators;
    // The sheet is replaced only when it differs, because setting a style sheet polishes the whole
    // tab again and InitColors runs on every show.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    const QColor start = core::resolveColor(m_g.SelectionWindowColorStart, pal);
    const QColor end = core::resolveColor(m_g.SelectionWindowColorEnd, pal);
    // The left panel paints a gradient from the start to the end colour, while Frame2 gets only
    // the start colour as a flat background.
    Panel1->setColors(start, end);
}

void TTabOrganize1::setAutoGlyph()
{
    // The lit bulb is shown while OrganizerAutoAdd is on, the dark one otherwise.
    const QString glyph =
        core::programPath(m_g.ProgramFolder, m_g.OrganizerAutoAdd ? "Bmps/BulbOn.Bmp" : "Bmps/BulbOff.Bmp");
    const QPixmap bulb(glyph);
    // If the bitmap does not load, the style's yes or no icon takes its place.
    ORAutoBtn->setIcon(!bulb.isNull() ? QIcon(bulb)
                                      : style()->standardIcon(m_g.OrganizerAutoAdd ? QStyle::SP_DialogYesButton
                                                                                   : QStyle::SP_DialogNoButton));
    // The property holds the bare file name, for example "BulbOn.Bmp", without the program folder.
    ORAutoBtn->setProperty("glyph", QFileInfo(glyph).fileName());
}

int TTabOrganize1::kindIndex() const
{
    // checkedId is -1 when no button is checked; max maps that to 0, the photo albums.
    return std::max(0, m_kinds->checkedId());
}

void TTabOrganize1::setKindIndex(int index)
{
    // An index that has no button, such as 5, is ignored and the checked kind stays as it was.
    if (QAbstractButton* b = m_kinds->button(index))
        b->setChecked(true);
}

void TTabOrganize1::setField(QLineEdit* edit, const QString& text, int limit)
{
    // The limit is for typing: a stored value longer than it is shown and kept whole.
    edit->setMaxLength(std::max<int>(limit, int(text.size())));
    edit->setText(text);
}

bool TTabOrganize1::eventFilter(QObject* watched, QEvent* event)
{
    // The person entering the name or the kind starts a new list; the focus put back there when
    // the window or the tab comes back to the front is no entering.
    if (event->type() == QEvent::FocusIn && (watched == ORText1 || qobject_cast<QRadioButton*>(watched) != nullptr)) {
        // Only mouse, Tab, Shift+Tab and shortcut focus set EditMode to 0; any other reason leaves
        // it. The event then falls through, so the widget still receives focus.
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            EditMode = 0;
            break;
        default:
            break;
        }
    }
    // The double-click is consumed, so the line edit does not also act on it.
    if (watched == ORText2 && event->type() == QEvent::MouseButtonDblClick && ORText2->isEnabled()) {
        ORText2DblClick();
        return true;
    }
    // Delete is consumed, so the view's own key handling never sees it.
    if (watched == TreeView2 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        TreeView2KeyDelete();
        return true;
    }
    if (watched == TreeView2->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->source() == TreeView2)
                return false; // moving inside the tree: the view and the model decide
            // A drag is accepted when it comes from the main window's file list, or from outside
            // the application (no source) carrying URLs. Any other source is refused. Returning
            // true keeps the view from deciding for itself.
            const bool fromList = m_host.isFileListDrag && m_host.isFileListDrag(drag->source());
            if (fromList || (!drag->source() && drag->mimeData()->hasUrls()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->source() == TreeView2)
                return false;
            // Only local-file URLs become paths. dropFiles also gets the source, so it can take
            // the file list's selection instead.
            QStringList paths;
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            // The drop is reported as a copy, not the view's default move, so the source keeps its
            // files and the tree only gains entries.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            dropFiles(drop->source(), paths);
            return true;
        }
        default:
            break;
        }
    }
    // Every event not handled above goes on to QWidget's own filter.
    return QWidget::eventFilter(watched, event);
}

} // namespace organizer
