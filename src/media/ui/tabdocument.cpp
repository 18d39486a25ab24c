// The document tab: its form, menus, the main window's commands and colours. Text loading and
// search are in tabdocumenttext.cpp, the browser in tabdocumentweb.cpp.
#include "media/ui/tabdocument.h"

#include "core/colorscheme.h"
#include "core/colorvalue.h"
#include "media/model/webdocument.h"
#include "media/ui/findtext.h"
#include "media/web/webview.h"
#include "uikit/gradientpanel.h"
#include "uikit/toolbuttons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace media {

// buildMenus must run before buildToolBar, whose buttons take PopupMenu1 and PopupMenu2. The
// layout must exist first too, because buildToolBar adds its bar through layout(), which puts the
// bar above Frame1 and RichEdit1.
TTabDocument1::TTabDocument1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent)
    : QWidget(parent)
    , m_g(g)
    , m_prompter(prompter)
{
    setObjectName("TabDocument1");
    setWindowTitle("Text / Documents");
    setAttribute(Qt::WA_StyledBackground);
    // By default a file goes to the desktop's associated application; the member can be replaced.
    openInDesktop = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    buildToolBar();

    Frame1 = new uikit::GradientPanel(this);
    Frame1->setObjectName("Frame1");
    layout->addWidget(Frame1, 1);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setProperty("lumoraRole", "display");
    RichEdit1->setReadOnly(true);
    RichEdit1->setUndoRedoEnabled(false);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The viewport filter lets eventFilter catch Ctrl+wheel over the text view.
    RichEdit1->viewport()->installEventFilter(this);
    // The text view starts hidden, with only Frame1 showing below the bar.
    RichEdit1->hide();
    layout->addWidget(RichEdit1, 1);

    // Zoom for both views; the keys reach the tab from whichever view has the focus.
    auto zoomKey = [this](const QKeySequence& keys, std::function<void()> run) {
        auto* shortcut = new QShortcut(keys, this);
        // WidgetWithChildrenShortcut fires the keys while focus is anywhere inside this tab, and
        // never from another tab.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(run));
    };
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomBy(1); });
    // Ctrl+= is bound as well, since on many keyboards plus is a shifted equals key.
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomBy(1); });
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomBy(-1); });
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { zoomReset(); });
    InitColors();
}

TTabDocument1::~TTabDocument1()
{
    // Qt ignores this call if the tab was never installed as an application-wide filter.
    qApp->removeEventFilter(this);
}

void TTabDocument1::buildMenus()
{
    // One row of a menu table: object name, caption, shortcut text and the slot to run.
    struct Item
    {
        const char* name;
        const char* caption; // nullptr: a separator
        const char* shortcut;
        void (TTabDocument1::*run)();
    };
    auto fill = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& it : items) {
            // A null caption marks a separator; the row's other fields are not read.
            if (!it.caption) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(it.caption);
            a->setObjectName(it.name);
            // Shown in the menu; the main window's items own the keys.
            if (*it.shortcut) {
                a->setShortcut(QKeySequence(it.shortcut));
                // WidgetShortcut scopes the key to the menu itself, so it does not clash with the
                // main window's actions on the same keys. An empty shortcut string sets no key.
                a->setShortcutContext(Qt::WidgetShortcut);
            }
            // The member pointer is connected directly, so each item calls its own slot on this
            // tab.
            connect(a, &QAction::triggered, this, it.run);
        }
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    fill(PopupMenu1, {{"Cut1", "Cu&t", "Ctrl+X", &TTabDocument1::Cut1Click},
                      {"Copy1", "&Copy", "Ctrl+C", &TTabDocument1::Copy1Click},
                      {"Paste1", "&Paste", "Ctrl+V", &TTabDocument1::Paste1Click}});
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    fill(PopupMenu2,
         {{"TogglebetweenDocumentandSource1", "Toggle between Document and Text", "",
           &TTabDocument1::TogglebetweenDocumentandSource1Click},
          {nullptr, nullptr, "", nullptr},
          {"GoBack1", "Previous Web Page", "", &TTabDocument1::GoBack1Click},
          {"WebPageNext1", "Next Web Page", "", &TTabDocument1::WebPageNext1Click},
          {"WebPageHome1", "Home Web Page", "", &TTabDocument1::WebPageHome1Click},
          {"WebSearch1", "Web Page Search", "", &TTabDocument1::WebSearch1Click},
          {nullptr, nullptr, "", nullptr},
          {"TextSearch1", "Text File Find First", "Shift+F3", &TTabDocument1::TextSearch1Click},
          {"TextFileFindNext1", "Text File Find Next", "Shift+F4", &TTabDocument1::TextFileFindNext1Click}});
}

void TTabDocument1::buildToolBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName("ToolBar1");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 3, 4, 3);
    auto button = [bar](const char* name, const char* caption, const char* hint) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setToolTip(hint);
        // Without auto-default, Enter in the combo box never presses one of these buttons.
        b->setAutoDefault(false);
        // Tab focus only, so clicking a button leaves the focus where it was.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    TEditBtn = button("TEditBtn", "Edit", "");
    TEditBtn->setMenu(PopupMenu1);
    TViewBtn = button("TViewBtn", "View", "");
    TViewBtn->setMenu(PopupMenu2);
    for (QPushButton* b : {TEditBtn, TViewBtn})
        uikit::dimWhenMenuCloses(b, b->menu());
    CMBLIST = new QComboBox(bar);
    CMBLIST->setObjectName("CMBLIST");
    CMBLIST->setProperty("lumoraRole", "list");
    CMBLIST->setEditable(true);
    // Enter opens what was typed; the list only takes what was opened.
    CMBLIST->setInsertPolicy(QComboBox::NoInsert);
    CMBLIST->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CMBLIST->setMinimumContentsLength(12); // it stretches; a small minimum keeps the default window
    // Filters go on both the combo box and its field; eventFilter explains why Enter needs both.
    CMBLIST->installEventFilter(this);
    CMBLIST->lineEdit()->installEventFilter(this);
    THelpBtn = button("THelpBtn", "Help", "Help with Displaying Text and Documents");
    connect(THelpBtn, &QPushButton::clicked, this, &TTabDocument1::THelpBtnClick);
    row->addWidget(TEditBtn);
    row->addWidget(TViewBtn);
    row->addWidget(CMBLIST, 1);
    row->addWidget(THelpBtn);
    // The bar is added to the constructor's layout before Frame1, so it sits at the top.
    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void TTabDocument1::setFindDialog(TFindText1* dialog)
{
    m_findDialog = dialog;
    // A find request searches from the tab's saved search position for the global find string.
    if (dialog)
        connect(dialog, &TFindText1::findRequested, this,
                [this] { FindInText(m_find.SearchPosition, m_g.FindTextString); });
}

void TTabDocument1::attachCommands(QObject* mainWindow)
{
    // Finds the main window's action by name and skips it if absent. Otherwise it enables the
    // action, clears its tips, and connects it. With onlyHere set, the slot runs only while this
    // tab is active.
    auto on = [&](const char* name, void (TTabDocument1::*run)(), bool onlyHere) {
        auto* a = mainWindow->findChild<QAction*>(name);
        if (!a)
            return;
        a->setEnabled(true);
        a->setToolTip(QString());
        a->setStatusTip(QString());
        connect(a, &QAction::triggered, this, [this, run, onlyHere] {
            if (!onlyHere || isActiveTab())
                (this->*run)();
        });
    };
    on("mnuTogglebetweenDocumentandText", &TTabDocument1::TogglebetweenDocumentandSource1Click, false);
    on("mnuPreviousWebPage", &TTabDocument1::GoBack1Click, false);
    on("mnuNextWebPage", &TTabDocument1::WebPageNext1Click, false);
    on("mnuHomeWebPage", &TTabDocument1::WebPageHome1Click, false);
    on("mnuWebPageSearch", &TTabDocument1::WebSearch1Click, false);
    on("mnuTextFileFindFirst", &TTabDocument1::TextSearch1Click, false);
    on("mnuTextFileFindNext", &TTabDocument1::TextFileFindNext1Click, false);
    // Shared with the picture tab: they act here only while this tab shows.
    on("mnuCopy", &TTabDocument1::Copy1Click, true);
    on("mnuCut", &TTabDocument1::Cut1Click, true);
    on("mnuPaste", &TTabDocument1::Paste1Click, true);
}

bool TTabDocument1::isActiveTab() const
{
    // Tab number 5 is this tab in the host's numbering. With no activeTab function the tab never
    // counts as active, so the shared Copy, Cut and Paste do nothing here.
    return m_host.activeTab && m_host.activeTab() == 5;
}

void TTabDocument1::showEvent(QShowEvent* event)
{
    // Colours are refreshed before every show, so colour settings changed while the tab was hidden
    // take effect.
    InitColors();
    QWidget::showEvent(event);
}

void TTabDocument1::InitColors()
{
    // Colours resolve against the application palette, not the tab's own, which its style sheet
    // changes.
    const QPalette pal = QApplication::palette();
    const QColor start = core::resolveColor(m_g.MainWindowColorStart, pal);
    const QColor end = core::resolveColor(m_g.MainWindowColorEnd, pal);
    auto css = [&](core::TColor c) { return core::cssColor(c, pal); };
    const QString sheet =
        core::mainWindowStyleSheet(m_g, pal) +
        QString("QWidget#TabDocument1, QWidget#ToolBar1 { background-color: %1; color: %2; }\n"
                "QTextEdit#RichEdit1 { background-color: %3; color: %4; }\n"
                "QComboBox#CMBLIST { background-color: %5; color: %6; }\n")
            .arg(css(m_g.MainWindowColorStart), css(m_g.MainWindowTextColor), css(m_g.DisplayFieldColor),
                 css(m_g.DisplayFieldTextColor), css(m_g.ListBoxColor), css(m_g.ListBoxTextColor));
    // A new style sheet polishes every child again, the text view's whole document with it.
    if (styleSheet() != sheet) {
        setStyleSheet(sheet);
        // The zoom is applied again after the repolish. An unchanged sheet skips both steps, so
        // repeated shows do not repolish the document.
        applyTextZoom();
    }
    // The gradient panel gets the start and end colours resolved above.
    Frame1->setColors(start, end, end, start);
}

void TTabDocument1::THelpBtnClick()
{
    if (m_host.showHelp)
        m_host.showHelp("displaying text and documents.htm");
}

void TTabDocument1::CMBLISTKeyEnter()
{
    // typedAddress decides what the typed text opens; an empty result, or having no openFile
    // function, opens nothing.
    const QString target = typedAddress(CMBLIST->currentText());
    if (!target.isEmpty() && m_host.openFile)
        m_host.openFile(target);
}

void TTabDocument1::CMBLISTDblClick()
{
    // Nothing opens with an empty list, no selection, or no openFile function.
    if (CMBLIST->count() == 0 || CMBLIST->currentIndex() < 0 || !m_host.openFile)
        return;
    m_host.openFile(CMBLIST->itemText(CMBLIST->currentIndex()));
}

bool TTabDocument1::eventFilter(QObject* watched, QEvent* event)
{
    // A double click in the field opens the selected entry and is consumed, so it does not select
    // a word.
    if (watched == CMBLIST->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        CMBLISTDblClick();
        return true;
    }
    // The keyboard's keys reach the combo box, which has the focus and hands them to its field
    // directly, past any filter there. Enter is taken here: the combo box would hand an
    // unhandled Enter back to its field, which would then report it a second time.
    if ((watched == CMBLIST || watched == CMBLIST->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CMBLISTKeyEnter();
            return true;
        }
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool ours =
            watched == RichEdit1->viewport() || (WebBrowser1 && widget && WebBrowser1->isAncestorOf(widget));
        // Ctrl+wheel over either view zooms one step per event whatever the delta, so a delta of
        // 120 or 15 both give +1. The event is consumed even when the vertical delta is zero, so
        // the view does not scroll.
        if (ours && (wheel->modifiers() & Qt::ControlModifier)) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                zoomBy(delta > 0 ? 1 : -1);
            return true;
        }
    }
    // Every other event goes on to its target unchanged.
    return QWidget::eventFilter(watched, event);
}

} // namespace media
