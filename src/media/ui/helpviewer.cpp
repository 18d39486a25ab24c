/*
 * Runs the help window: a web view, or an error label when no engine can be made, with a find bar
 * below it and a tool bar and draggable topic panel laid over it. Topics come from
 * sortedHelpTopics. Typing in the combo box selects the first topic that begins with the text, and
 * Enter or activating a list row asks the owner through showHelpTopic to open a page, which comes
 * back through showTopic and loadFile. Window bounds and the open flag live in the shared globals:
 * read when the window is built, written on close. m_closed keeps the destructor from clearing the
 * flag of a newer window.
 */
#include "media/ui/helpviewer.h"

#include "core/colorscheme.h"
#include "core/programfolder.h"
#include "core/textfile.h"
#include "media/model/webdocument.h"
#include "media/web/webview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace media {

namespace {

// Key for telling whether two paths name the same file: the canonical path resolves links, "." and
// ".."; it is empty for a file that does not exist, so the absolute path is used then. An empty
// path stays empty.
QString sameFileKey(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

QIcon bmpIcon(const QString& path)
{
    // A picture that fails to load gives a null icon.
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return {};
    // The glyphs mark their background in magenta.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(255, 0, 255)));
    return QIcon(pixmap);
}

} // namespace

// A separate top-level window that the main window owns and that stays on top of other windows.
TMDIChild9::TMDIChild9(core::TGlobals& g, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_g(g)
    , m_topics(sortedHelpTopics())
{
    setObjectName("MDIChild9");
    // Deleted once closed; see closeEvent and the destructor for the open flag.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Help with Lumora");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QString error;
    WebBrowser1 = web::createWebView(this, &error);
    if (WebBrowser1) {
        WebBrowser1->setObjectName("WebBrowser1");
        layout->addWidget(WebBrowser1, 1);
        // The callbacks hold a QPointer, so one that arrives after the window is deleted does
        // nothing.
        QPointer<TMDIChild9> self(this);
        web::WebView::Host host;
        host.navigated = [self](const QUrl& url) {
            if (self)
                self->navigated(url);
        };
        host.loadFinished = [self](bool ok) {
            if (!self)
                return;
            // m_loads counts finished loads, failed ones included.
            ++self->m_loads;
            Q_EMIT self->pageLoaded(ok);
        };
        host.downloadPath = [](const QString&) { return QString(); }; // help offers no downloads
        WebBrowser1->setHost(std::move(host));
    } else {
        // Without an engine the window still opens and shows why; every later use of the view
        // first checks WebBrowser1 for null.
        EngineError = new QLabel("The help pages cannot be shown: " + error, this);
        EngineError->setObjectName("EngineError");
        EngineError->setWordWrap(true);
        EngineError->setAlignment(Qt::AlignCenter);
        layout->addWidget(EngineError, 1);
    }
    // Only the find bar joins the layout, below the view; the tool bar and topic panel are plain
    // children that placeOverlays positions over the view.
    buildFindBar();
    layout->addWidget(FindBar);
    buildToolBar();
    buildTopicPanel();

    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens << s->availableGeometry();
    // The saved bounds are fitted to the screens' available areas before use.
    const HelpBounds b =
        helpWindowBounds({m_g.HelpWindowLeft, m_g.HelpWindowTop, m_g.HelpWindowWidth, m_g.HelpWindowHeight}, screens);
    setGeometry(b.left, b.top, b.width, b.height);
    // Set here and cleared in closeEvent, so the owner can tell whether a help window exists.
    m_g.HelpWindowOpen = true;

    auto shortcut = [this](const QKeySequence& keys, auto run) {
        auto* s = new QShortcut(keys, this);
        // WindowShortcut makes the keys work anywhere in this window, the web view included.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, run);
    };
    shortcut(QKeySequence::Find, [this] {
        FindBar->show();
        FindText->setFocus();
        FindText->selectAll();
    });
    shortcut(QKeySequence(Qt::Key_F3), [this] { findNext(); });
    shortcut(QKeySequence::ZoomIn, [this] { zoomBy(1); });
    // Ctrl+= zooms in as well as the standard zoom-in keys.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomBy(1); });
    shortcut(QKeySequence::ZoomOut, [this] { zoomBy(-1); });
    // Step 0 resets the zoom to 100%.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { zoomBy(0); });
    InitColors();
}

TMDIChild9::~TMDIChild9()
{
    // A window closed already said so; by now a newer one may be open.
    if (!m_closed)
        m_g.HelpWindowOpen = false;
}

QString TMDIChild9::bmpPath(const QString& name) const
{
    return core::programPath(m_g.ProgramFolder, "Bmps/" + name);
}

void TMDIChild9::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setAutoFillBackground(true);
    // Makes an auto-raised tool button with the given hint and icon and connects its click to the
    // member function.
    auto button = [this](const char* name, const QString& hint, const QIcon& icon, void (TMDIChild9::*run)()) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(icon);
        b->setAutoRaise(true);
        ToolBar1->addWidget(b);
        connect(b, &QToolButton::clicked, this, run);
        return b;
    };
    TBackBtn =
        button("TBackBtn", "Go Back One Page", style()->standardIcon(QStyle::SP_ArrowBack), &TMDIChild9::TBackBtnClick);
    TFrwdBtn = button("TFrwdBtn", "Go Forward one Page", style()->standardIcon(QStyle::SP_ArrowForward),
                      &TMDIChild9::TFrwdBtnClick);
    THomeBtn = button("THomeBtn", "Go to Home Page", style()->standardIcon(QStyle::SP_DirHomeIcon),
                      &TMDIChild9::THomeBtnClick);
    TFindBtn =
        button("TFindBtn", "Search for Help Topic", bmpIcon(bmpPath("search16_h.bmp")), &TMDIChild9::TFindBtnClick);
    // Sized to its buttons and raised, since it sits outside the layout and would otherwise be
    // hidden under the view.
    ToolBar1->adjustSize();
    ToolBar1->raise();
}

void TMDIChild9::buildTopicPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Panel1->setCursor(Qt::SizeAllCursor);
    Panel1->setToolTip("Drag to Move the Help Topics");
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(8, 6, 8, 8);
    auto* heading = new QLabel("Help Topics", Panel1);
    heading->setObjectName("Label1");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    CMBINDEX = new QComboBox(Panel1);
    CMBINDEX->setObjectName("CMBINDEX");
    // With NoInsert, Enter does not add the typed text by itself; CMBINDEXEnter adds it
    // explicitly.
    CMBINDEX->setEditable(true);
    CMBINDEX->setInsertPolicy(QComboBox::NoInsert);
    CMBINDEX->setToolTip("Type the Beginning of a Topic, then Press Enter");
    CMBINDEX->setCursor(Qt::IBeamCursor);
    layout->addWidget(CMBINDEX);
    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setCursor(Qt::ArrowCursor);
    for (const HelpTopic& t : m_topics)
        ListBox1->addItem(QString::fromLatin1(t.title));
    layout->addWidget(ListBox1, 1);
    Panel1->resize(280, 340);
    // Hidden until the find button shows it.
    Panel1->hide();
    // Filters on the panel and its heading let eventFilter drag the panel by either one.
    Panel1->installEventFilter(this);
    heading->installEventFilter(this);

    // textEdited fires only on typing, so setEditText in CMBINDEXEnter does not run this twice.
    connect(CMBINDEX->lineEdit(), &QLineEdit::textEdited, this, &TMDIChild9::CMBINDEXChange);
    connect(CMBINDEX->lineEdit(), &QLineEdit::returnPressed, this, &TMDIChild9::CMBINDEXEnter);
    connect(ListBox1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ListBox1DblClick(ListBox1->row(item)); });
}

void TMDIChild9::buildFindBar()
{
    FindBar = new QFrame(this);
    FindBar->setObjectName("FindBar");
    auto* row = new QHBoxLayout(FindBar);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(new QLabel("Find on this Page:", FindBar));
    FindText = new QLineEdit(FindBar);
    FindText->setObjectName("FindText");
    FindText->setToolTip("Enter or F3 finds the next, Esc closes");
    row->addWidget(FindText, 1);
    FindBar->hide();
    connect(FindText, &QLineEdit::returnPressed, this, &TMDIChild9::findNext);
    // Filtered so Esc in the field closes the find bar.
    FindText->installEventFilter(this);
}

void TMDIChild9::showTopic()
{
    // The asked file is split into folder and name for findHelpPage; when it finds nothing, a
    // generated missing-page file is shown instead.
    const QFileInfo asked(m_g.HelpTopicFile);
    QString file = findHelpPage(asked.absolutePath(), asked.fileName());
    if (file.isEmpty())
        file = missingPageFile(asked.fileName());
    // Coming back to the window never reloads: only a page other than the one on show is loaded,
    // so a reader who followed links keeps the page reached.
    if (sameFileKey(file) != sameFileKey(CurrentHelpPage))
        loadFile(file);
    show();
    raise();
    activateWindow();
}

void TMDIChild9::loadFile(const QString& path)
{
    // Recorded before loading, so showTopic can compare with it even before the view reports the
    // navigation.
    CurrentHelpPage = path;
    if (WebBrowser1)
        WebBrowser1->load(localFileUrl(path));
}

QString TMDIChild9::missingPageFile(const QString& asked)
{
    const QString helpFolder = QFileInfo(m_g.HelpTopicFile).absolutePath();
    // The missing page links to the index; if no index is found, the path where it would be is
    // used.
    QString index = findHelpPage(helpFolder, "Index.htm");
    if (index.isEmpty())
        index = QDir(helpFolder).filePath("Index.htm");
    QString folder = m_g.TempFolder;
    // Falls back to the system's temporary folder when TempFolder is unset or not a folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    // The name carries the asked name's hash as 8 hex digits, so each missing page gets its own
    // file and asking again rewrites the same one.
    const QString path =
        QDir(folder).filePath(QString("Help page missing %1.htm").arg(qHash(asked), 8, 16, QChar('0')));
    // QSaveFile replaces the target only on commit; if opening fails nothing is written, yet the
    // path is still returned and loaded.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(missingHelpPageHtml(asked, localFileUrl(index).toString()).toUtf8());
        f.commit();
    }
    return path;
}

QString TMDIChild9::shownFile() const
{
    return WebBrowser1 ? localPathOf(WebBrowser1->url()) : QString();
}

void TMDIChild9::navigated(const QUrl& url)
{
    const QString path = localPathOf(url);
    // Addresses that are not local are kept whole, so the next showTopic compares against them.
    CurrentHelpPage = path.isEmpty() ? url.toString() : path;
    QString title;
    if (!path.isEmpty()) {
        QFile f(path);
        // The title is looked for only in the first 64 KiB of the page.
        if (f.open(QIODevice::ReadOnly))
            title = pageTitle(f.read(64 * 1024));
    }
    setWindowTitle(helpCaption(title, path.isEmpty() ? url.path() : path));
}

void TMDIChild9::TBackBtnClick()
{
    if (WebBrowser1)
        WebBrowser1->back();
}

void TMDIChild9::TFrwdBtnClick()
{
    if (WebBrowser1)
        WebBrowser1->forward();
}

void TMDIChild9::THomeBtnClick()
{
    // Home asks for Index.htm through the owner, the same way as a topic chosen from the list.
    if (showHelpTopic)
        showHelpTopic("Index.htm");
}

void TMDIChild9::TFindBtnClick()
{
    setTopicPanelVisible(!topicPanelVisible());
}

bool TMDIChild9::topicPanelVisible() const
{
    return !Panel1->isHidden();
}

void TMDIChild9::setTopicPanelVisible(bool visible)
{
    Panel1->setVisible(visible);
    // The button's icon shows what the next click does: close the panel or open it.
    TFindBtn->setIcon(bmpIcon(bmpPath(visible ? "Undo.bmp" : "search16_h.bmp")));
    if (visible) {
        // Positioned before raising, so the panel lands inside the window on its first showing.
        placeOverlays();
        Panel1->raise();
        ToolBar1->raise();
        CMBINDEX->setFocus();
        CMBINDEX->lineEdit()->selectAll();
    }
}

void TMDIChild9::CMBINDEXChange(const QString& typed)
{
    // firstTopicStarting returns a negative row when no topic begins with the text; the selection
    // then stays where it was.
    const int row = firstTopicStarting(m_topics, typed);
    if (row >= 0) {
        ListBox1->setCurrentRow(row);
        ListBox1->scrollToItem(ListBox1->item(row), QAbstractItemView::PositionAtTop);
    }
}

void TMDIChild9::CMBINDEXEnter()
{
    const QString typed = CMBINDEX->currentText().trimmed();
    // MatchFixedString compares without regard to case, so the same text typed in other case is
    // not added twice.
    if (!typed.isEmpty() && CMBINDEX->findText(typed, Qt::MatchFixedString) < 0)
        CMBINDEX->addItem(typed);
    CMBINDEX->setEditText(typed);
    CMBINDEXChange(typed);
    // Opens the selected topic only when the typed text itself begins a topic, so an unmatched
    // entry does not open an earlier selection.
    if (ListBox1->currentRow() >= 0 && firstTopicStarting(m_topics, typed) >= 0)
        ListBox1DblClick(ListBox1->currentRow());
}

void TMDIChild9::ListBox1DblClick(int row)
{
    // Rows outside m_topics, or no showHelpTopic, do nothing.
    if (row < 0 || row >= m_topics.size() || !showHelpTopic)
        return;
    ListBox1->setCurrentRow(row);
    showHelpTopic(QString::fromLatin1(m_topics[row].page).trimmed());
}

void TMDIChild9::findNext()
{
    const QString text = FindText->text();
    if (!WebBrowser1 || text.isEmpty())
        return;
    QPointer<TMDIChild9> self(this);
    // The result arrives later through the callback: the field turns pink when the text is not on
    // the page and back to normal when it is found.
    WebBrowser1->findText(text, [self](bool found) {
        if (self)
            self->FindText->setStyleSheet(found ? QString() : QString("background: #ffd0d0;"));
    });
}

void TMDIChild9::zoomBy(int step)
{
    // From step 3, +1 gives step 4 and zoom 1.4; steps stay between -5 and 20, that is 50% to
    // 300%.
    m_zoomStep = step == 0 ? 0 : std::clamp(m_zoomStep + step, -5, 20);
    if (WebBrowser1)
        WebBrowser1->setZoomFactor(1.0 + 0.1 * m_zoomStep);
}

void TMDIChild9::InitColors()
{
    const QPalette pal = QApplication::palette();
    const QString list = QString("background: %1; color: %2;")
                             .arg(core::cssColor(m_g.ListBoxColor, pal), core::cssColor(m_g.ListBoxTextColor, pal));
    ListBox1->setStyleSheet("QListWidget { " + list + " }");
    CMBINDEX->setStyleSheet("QComboBox { " + list + " }");
    // A vertical gradient from ButtonColorStart to ButtonColorEnd, with the end colour also used
    // for the border.
    ToolBar1->setStyleSheet(QString("QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                                    "stop:1 %2); border: 1px solid %2; } QToolButton { color: %3; }")
                                .arg(core::cssColor(m_g.ButtonColorStart, pal), core::cssColor(m_g.ButtonColorEnd, pal),
                                     core::cssColor(m_g.ButtonTextColor, pal)));
}

void TMDIChild9::placeOverlays()
{
    ToolBar1->adjustSize();
    // Pinned to the top-right corner, 10 pixels from the right edge.
    ToolBar1->move(width() - ToolBar1->width() - 10, 2);
    // The topic panel stays inside the window however it was dragged or the window resized.
    const int maxX = std::max(0, width() - Panel1->width());
    const int maxY = std::max(0, height() - Panel1->height());
    // First placement only: a panel still at the origin, not being dragged and never placed goes
    // to the right below the tool bar; the "placed" property stops this from happening again when
    // it is dragged back to 0,0.
    if (Panel1->pos() == QPoint(0, 0) && !m_dragging && Panel1->property("placed").isNull()) {
        Panel1->move(std::max(0, width() - Panel1->width() - 10), ToolBar1->geometry().bottom() + 4);
        Panel1->setProperty("placed", true);
    }
    // The panel is clamped into the window on every resize and drag.
    Panel1->move(std::clamp(Panel1->x(), 0, maxX), std::clamp(Panel1->y(), 0, maxY));
}

void TMDIChild9::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void TMDIChild9::closeEvent(QCloseEvent* event)
{
    // For a maximized or minimized window the normal geometry is saved, so the next window opens
    // at an ordinary size.
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    m_g.HelpWindowLeft = r.left();
    m_g.HelpWindowTop = r.top();
    m_g.HelpWindowWidth = r.width();
    m_g.HelpWindowHeight = r.height();
    // Deleted later: a request before then makes a new window.
    m_g.HelpWindowOpen = false;
    m_closed = true;
    QWidget::closeEvent(event);
}

bool TMDIChild9::eventFilter(QObject* watched, QEvent* event)
{
    // Esc in the find field closes the bar and returns focus to the page.
    if (watched == FindText && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        FindBar->hide();
        if (WebBrowser1)
            WebBrowser1->setFocus();
        return true;
    }
    // Only the panel and its heading have this filter, and FindText is handled above; m_dragFrom
    // holds the pointer's offset from the panel's corner for the whole drag.
    if (watched != FindText && (watched == Panel1 || watched->parent() == Panel1)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                m_dragFrom = mouse->globalPosition().toPoint() - Panel1->pos();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (m_dragging) {
                Panel1->move(mouse->globalPosition().toPoint() - m_dragFrom);
                // Clamped after each move, so the panel cannot be dragged out of the window.
                placeOverlays();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                m_dragging = false;
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace media
