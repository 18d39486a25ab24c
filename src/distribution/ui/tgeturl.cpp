/*
 * Runs a non-modal dialog that keeps a list of internet addresses for pictures and media files,
 * stored in a file in the program folder. The list is loaded when the dialog is shown and saved
 * when it is hidden, and InternetFormOpen in the shared globals records which of the two happened
 * last. OK, a double-click or Enter passes the typed text to planInternetRequest, which decides
 * whether to do nothing, refuse, report a missing extension, fetch a picture or open the file.
 * Fetching and opening go through the Host callbacks, and each address that was fetched or opened
 * is added to the list.
 */
#include "distribution/ui/tgeturl.h"

#include "core/programfolder.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace distribution {

TGetURL1::TGetURL1(core::TGlobals& g, uikit::Prompter& prompter, Host host, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
    , m_host(std::move(host))
{
    setObjectName("GetURL1");
    setWindowTitle("Get Pictures and Multimedia Files on the Internet");
    // Non-modal, so the main window can still be used while the dialog is open.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    auto* frame = uikit::addDialogFrame(this);
    auto* layout = new QVBoxLayout(frame);
    Label1 = new QLabel("File to Display on the Internet - Double Click on List to Select", frame);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1);
    Text1 = new QLineEdit(frame);
    Text1->setObjectName("Text1");
    Text1->setMinimumWidth(480);
    layout->addWidget(Text1);
    ListBox1 = new QListWidget(frame);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setMinimumHeight(200);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(
        uikit::addButtonRow(frame, {{&OKBtn1, "OKBtn1", "OK", ""},
                                    {&CancelBtn, "CancelBtn", "Cancel", "Cancel Displaying Files on the Internet"},
                                    {&HelpBtn, "HelpBtn", "Help", ""}}));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Copy1 = PopupMenu1->addAction("&Copy");
    Copy1->setObjectName("Copy1");
    Paste1 = PopupMenu1->addAction("&Paste");
    Paste1->setObjectName("Paste1");
    connect(Copy1, &QAction::triggered, this, &TGetURL1::Copy1Click);
    connect(Paste1, &QAction::triggered, this, &TGetURL1::Paste1Click);
    // The custom policy replaces the line edit's built-in menu with the Copy and Paste menu.
    Text1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Text1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Text1->mapToGlobal(at)); });

    // OK does the same as a double-click on the list, and works on whatever is in Text1.
    connect(OKBtn1, &QPushButton::clicked, this, &TGetURL1::ListBox1DblClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TGetURL1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TGetURL1::HelpBtnClick);
    connect(ListBox1, &QListWidget::itemClicked, this, &TGetURL1::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TGetURL1::ListBox1DblClick);
    // The filter turns Delete and Enter on the list into removing and opening the current entry.
    ListBox1->installEventFilter(this);
}

QString TGetURL1::listFile() const
{
    return core::programPath(m_g.ProgramFolder, kInternetListFile);
}

void TGetURL1::refreshList()
{
    // The current row is kept and clamped to the new length. Row 5 in a list now holding 3 entries
    // becomes row 2, and no current row (-1) becomes 0. NoUpdate makes the row current without
    // selecting it.
    const int row = ListBox1->currentRow();
    ListBox1->clear();
    ListBox1->addItems(m_list.entries());
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(qBound(0, row, ListBox1->count() - 1), QItemSelectionModel::NoUpdate);
}

void TGetURL1::setTop(int top)
{
    // The top offset is measured from the top of the screen's available area. The primary screen
    // is used when the dialog has no screen yet.
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const int screenTop = screen ? screen->availableGeometry().top() : 0;
    move(pos().x(), screenTop + top);
}

void TGetURL1::showForm()
{
    // FormShow runs only when the dialog is being shown, so showing it again while it is already
    // visible neither reloads nor recolours it.
    if (!isVisible()) {
        FormShow();
        show();
    }
    raise();
    activateWindow();
}

void TGetURL1::FormShow()
{
    LoadList();
    m_g.InternetFormOpen = true;
    uikit::applyDialogColors(this, m_g);
}

bool TGetURL1::LoadList()
{
    // Entries not yet written (the last write failed) are kept rather than read over.
    if (m_list.changed())
        return true;
    QString error;
    switch (m_list.load(listFile(), &error)) {
    case InternetList::Load::Read:
    // A missing file counts as an empty list and is not reported.
    case InternetList::Load::Missing:
        refreshList();
        return true;
    case InternetList::Load::Unreadable:
        refreshList();
        m_prompter.warn(this, uikit::kAppTitle,
                        "The list of internet addresses " + QDir::toNativeSeparators(listFile()) + " cannot be read (" +
                            error + "). It is left as it is, and nothing is saved over it.");
        return false;
    }
    return false;
}

void TGetURL1::FormActivate()
{
    // Each activation moves the dialog to 150 pixels below the top of the available area, keeping
    // its x position.
    setTop(150);
}

void TGetURL1::FormClose()
{
    SaveList();
    m_g.InternetFormOpen = false;
}

bool TGetURL1::SaveList()
{
    QString error;
    // Returns true whenever saveIfChanged succeeds. Any failure is shown to the user with the
    // error text it reported.
    if (m_list.saveIfChanged(listFile(), &error))
        return true;
    m_prompter.warn(this, uikit::kAppTitle, error);
    return false;
}

void TGetURL1::ListBox1Click()
{
    if (QListWidgetItem* item = ListBox1->currentItem())
        Text1->setText(item->text());
}

void TGetURL1::ListBox1DblClick()
{
    // The whole decision about what the text names is made by planInternetRequest; this method
    // only acts on the action it returns.
    const InternetRequest request = planInternetRequest(Text1->text());
    switch (request.action) {
    case InternetRequest::Action::Nothing:
        return;
    case InternetRequest::Action::Refused:
        m_prompter.warn(this, uikit::kAppTitle, request.problem);
        return;
    case InternetRequest::Action::NoExtension:
        m_prompter.inform(this, uikit::kAppTitle,
                          "\"" + request.text +
                              "\" names no file with an extension (such as .jpg or .htm), so Lumora cannot tell what "
                              "to open it with. It was not opened and not added to the list.");
        return;
    case InternetRequest::Action::FetchPicture:
        // The fetched picture replaces the one on show.
        if (m_g.PictureModified && m_host.askSavePicture)
            m_host.askSavePicture();
        // Fetching or opening moves the dialog lower (400 rather than the 150 used on activation).
        // CurrentFile is set before the host callback is called.
        setTop(400);
        m_g.SuppressPictureStatus = true;
        m_g.CurrentFile = request.target;
        if (m_host.fetchPicture)
            m_host.fetchPicture();
        break;
    case InternetRequest::Action::Open:
        setTop(400);
        m_g.CurrentFile = request.target;
        if (m_host.openFile)
            m_host.openFile(request.target);
        break;
    }
    // Listed even when it fails to load: the failure is reported where it happened, and the
    // address may work another time.
    if (m_list.add(request.text))
        refreshList();
}

void TGetURL1::ListBox1Delete()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    if (!m_prompter.askYesNo(this, uikit::kAppTitle,
                             "Do You want to Delete the Internet Address - " + item->text() + "?"))
        return;
    // Widget rows and list indexes match, because refreshList fills the widget from
    // m_list.entries() in order.
    m_list.removeAt(ListBox1->row(item));
    refreshList();
}

void TGetURL1::CancelBtnClick()
{
    close();
}

void TGetURL1::HelpBtnClick()
{
    if (m_host.showHelp)
        m_host.showHelp("viewing pictures and multimedia on the internet.htm");
}

void TGetURL1::Copy1Click()
{
    // Copies the selection, or the whole text when nothing is selected. Empty text leaves the
    // clipboard as it was.
    const QString text = Text1->hasSelectedText() ? Text1->selectedText() : Text1->text();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TGetURL1::Paste1Click()
{
    Text1->paste();
}

bool TGetURL1::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the list are taken over here; all other events go on to QDialog.
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            ListBox1Delete();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListBox1DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TGetURL1::changeEvent(QEvent* event)
{
    // Handled on every activation, not only the first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QDialog::changeEvent(event);
}

void TGetURL1::hideEvent(QHideEvent* event)
{
    // The flag stops a hide that came without a matching FormShow from saving. FormClose clears
    // it, so a second hide saves nothing.
    if (m_g.InternetFormOpen)
        FormClose();
    QDialog::hideEvent(event);
}

} // namespace distribution
