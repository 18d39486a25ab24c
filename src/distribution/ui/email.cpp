// The e-mail window: its controls, modes, showing, and the handlers that need no mail server.
// Sending is in emailsend.cpp, receiving in emailreceive.cpp.
#include "distribution/ui/email.h"

#include "core/programfolder.h"
#include "distribution/model/recipients.h"
#include "distribution/ui/formhelpers.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace distribution {

// Takes ownership of the mail client and the archive. Every host callback is checked before each
// use in the handlers here.
TEMail1::TEMail1(core::TGlobals& g, uikit::Prompter& prompter, std::unique_ptr<platform::MailClient> client,
                 std::unique_ptr<platform::Archive> archive, Host host, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
    , m_client(std::move(client))
    , m_archive(std::move(archive))
    , m_host(std::move(host))
{
    setObjectName("EMail1");
    setWindowTitle("Send and Receive EMail with Pictures");
    // Stays on top but is not modal, so the main window remains usable beside it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    buildControls();
    connectControls();
    // One watcher serves every mail job. When a job ends, the busy state is cleared before the
    // returned Finish runs, so that callback can start another job through runMail. An empty
    // Finish is skipped.
    connect(&m_job, &QFutureWatcher<Finish>::finished, this, [this] {
        setBusy(false);
        const Finish finish = m_job.result();
        if (finish)
            finish();
        if (m_pendingShow) {
            // The flag is cleared before GetMessage runs, so each put-off showing triggers one
            // call.
            m_pendingShow = false;
            GetMessage();
        }
    });
}

TEMail1::~TEMail1()
{
    // A send that is running is stopped, not waited for: what it sent is in the log already.
    if (m_job.isRunning()) {
        // Cancelling first lets the wait end sooner, and the wait keeps the worker from running
        // past the window's destruction.
        cancelMail();
        m_job.waitForFinished();
    }
}

void TEMail1::buildControls()
{
    auto* frame = uikit::addDialogFrame(this);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(6, 4, 6, 6);

    ToolBar1 = new QToolBar(frame);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The mode button is pressed in send mode: its caption must stay readable on the lit face.
    ToolBar1->setStyleSheet("QToolButton:checked { color: black; }");
    // The object name goes on both the action and its tool button, so either can be found by name.
    auto button = [this](const char* name, const char* caption, const char* hint, QStyle::StandardPixmap icon) {
        QAction* a = ToolBar1->addAction(style()->standardIcon(icon), caption);
        a->setObjectName(name);
        a->setToolTip(hint);
        if (QWidget* w = ToolBar1->widgetForAction(a))
            w->setObjectName(name);
        return a;
    };
    RecvBtn = button("RecvBtn", "Receive", "Receive EMail", QStyle::SP_ArrowDown);
    SendBtn = button("SendBtn", "Send", "Send EMail", QStyle::SP_ArrowUp);
    ForwardBtn = button("ForwardBtn", "Forward", "Forward EMail", QStyle::SP_ArrowForward);
    ReplyBtn = button("ReplyBtn", "Reply", "Reply to EMail", QStyle::SP_ArrowBack);
    ToolBar1->addSeparator();
    AddrBtn = button("AddrBtn", "Contacts", "EMail Address Book", QStyle::SP_FileDialogListView);
    AddrAddBtn = button("AddrAddBtn", "Add", "Add this Address to EMail Address Book", QStyle::SP_FileDialogNewFolder);
    GoBtn = button("GoBtn", "Go", "Go To Selected URL", QStyle::SP_DriveNetIcon);
    AllToBtn =
        button("AllToBtn", "Add All", "Select All EMail Addresses on the To EMail List", QStyle::SP_DialogApplyButton);
    ToolBar1->addSeparator();
    SRModeBtn = button("SRModeBtn", "Receive Mode", "Send or Receive EMail", QStyle::SP_ArrowDown);
    // Checked means send mode; sendMode() reads this state.
    SRModeBtn->setCheckable(true);
    HelpBtn = button("HelpBtn", "Help", "Help with EMail Window", QStyle::SP_DialogHelpButton);
    outer->addWidget(ToolBar1);

    auto* body = new QHBoxLayout;
    TreeView1 = new QTreeWidget(frame);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setMouseTracking(true); // hot tracking
    // The tree's width is held between 240 and 320 pixels.
    TreeView1->setMinimumWidth(240);
    TreeView1->setMaximumWidth(320);
    body->addWidget(TreeView1, 2);

    auto* grid = new QGridLayout;
    auto label = [&](const char* text, int row, QWidget* buddy) {
        auto* l = new QLabel(text, frame);
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0, Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    auto lineEdit = [&](const char* name) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(name);
        return e;
    };
    auto smallButton = [&](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(frame);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        return b;
    };
    CMBTOADR = new QComboBox(frame);
    CMBTOADR->setObjectName("CMBTOADR");
    CMBTOADR->setEditable(true);
    // With NoInsert, Enter adds no drop-down entries by itself; CMBTOADRKeyDown decides what is
    // added.
    CMBTOADR->setInsertPolicy(QComboBox::NoInsert);
    Text2 = lineEdit("Text2");
    Text3 = lineEdit("Text3");
    Text4 = new QTextEdit(frame);
    Text4->setObjectName("Text4");
    Text4->setAcceptRichText(false);
    Text4->setLineWrapMode(QTextEdit::NoWrap); // both scroll bars
    Text5 = lineEdit("Text5");
    // The zip path field accepts at most 255 characters.
    Text5->setMaxLength(255);
    Text5->setToolTip("Attachment Path - Double Click to Locate Files");
    CHKOMITZIP = new QCheckBox("Omit Zip File", frame);
    CHKOMITZIP->setObjectName("CHKOMITZIP");
    CHKOMITZIP->setToolTip("Omit Zip File and Send Files Individually");
    OpnMsgBtn = smallButton("OpnMsgBtn", "Find Text File to Send as Message", QStyle::SP_DialogOpenButton);
    OpenAttBtn = smallButton("OpenAttBtn", "Find Files and Add to Attachment List", QStyle::SP_FileIcon);
    EMLogBtn = smallButton("EMLogBtn", "Toggle between EMail Log and Message", QStyle::SP_FileDialogDetailedView);
    ListBox1 = new QListWidget(frame);
    ListBox1->setObjectName("ListBox1");
    ListBox2 = new QListWidget(frame);
    ListBox2->setObjectName("ListBox2");
    // The log list starts hidden; EMLogBtn swaps it with the attachment list.
    ListBox2->setVisible(false);
    Label7 = new QLabel(frame);
    Label7->setObjectName("Label7");
    Label7->setWordWrap(true);
    Label7->setVisible(false);

    label("To Address:", 0, CMBTOADR);
    grid->addWidget(CMBTOADR, 0, 1, 1, 2);
    label("From Address:", 1, Text2);
    grid->addWidget(Text2, 1, 1, 1, 2);
    label("Subject:", 2, Text3);
    grid->addWidget(Text3, 2, 1, 1, 2);
    auto* messageLabel = new QVBoxLayout;
    auto* l4 = new QLabel("Message:", frame);
    l4->setBuddy(Text4);
    messageLabel->addWidget(l4);
    messageLabel->addWidget(OpnMsgBtn);
    messageLabel->addStretch();
    grid->addLayout(messageLabel, 3, 0);
    grid->addWidget(Text4, 3, 1, 1, 2);
    label("Zip File:", 4, Text5);
    grid->addWidget(Text5, 4, 1);
    grid->addWidget(CHKOMITZIP, 4, 2);
    auto* listLabel = new QVBoxLayout;
    listLabel->addWidget(new QLabel("Attachments:", frame));
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(OpenAttBtn);
    listButtons->addWidget(EMLogBtn);
    listButtons->addStretch();
    listLabel->addLayout(listButtons);
    listLabel->addStretch();
    grid->addLayout(listLabel, 5, 0);
    auto* lists = new QVBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->addWidget(ListBox1);
    lists->addWidget(ListBox2);
    grid->addLayout(lists, 5, 1, 1, 2);
    grid->addWidget(Label7, 6, 1, 1, 2);
    // The message row gets three parts of the spare height and the attachment row two.
    grid->setRowStretch(3, 3);
    grid->setRowStretch(5, 2);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid, 5);
    outer->addLayout(body, 1);

    // setClipboardItemsEnabled finds this menu's actions by the names Copy1, Cut1 and Paste1.
    PopupMenu1 = makeClipboardMenu(this, {Text2, Text3, Text4, Text5});
    resize(920, 620);
}

void TEMail1::connectControls()
{
    connect(RecvBtn, &QAction::triggered, this, &TEMail1::RecvBtnClick);
    connect(SendBtn, &QAction::triggered, this, &TEMail1::SendBtnClick);
    connect(ForwardBtn, &QAction::triggered, this, &TEMail1::ForwardBtnClick);
    connect(ReplyBtn, &QAction::triggered, this, &TEMail1::ReplyBtnClick);
    connect(AddrBtn, &QAction::triggered, this, &TEMail1::AddrBtnClick);
    connect(AddrAddBtn, &QAction::triggered, this, &TEMail1::AddrAddBtnClick);
    connect(GoBtn, &QAction::triggered, this, &TEMail1::GoBtnClick);
    connect(AllToBtn, &QAction::triggered, this, &TEMail1::AllToBtnClick);
    // `triggered` carries the checked state after the toggle, so a press switches between modes.
    connect(SRModeBtn, &QAction::triggered, this, [this](bool down) { setSendMode(down); });
    connect(HelpBtn, &QAction::triggered, this, &TEMail1::HelpBtnClick);
    connect(OpnMsgBtn, &QToolButton::clicked, this, &TEMail1::OpnMsgBtnClick);
    connect(OpenAttBtn, &QToolButton::clicked, this, &TEMail1::OpenAttBtnClick);
    connect(EMLogBtn, &QToolButton::clicked, this, &TEMail1::EMLogBtnClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TEMail1::ListBox1DblClick);
    // A click shows the message even when its item was already current.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { ShowMessage(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        // While m_loading is set, moving the current item while the tree is filled does not show
        // each message.
        if (!m_loading)
            ShowMessage();
    });
    connect(CMBTOADR->lineEdit(), &QLineEdit::returnPressed, this, &TEMail1::CMBTOADRKeyDown);
    // The event filters handle the Delete key in the tree and both lists, and double-clicks on the
    // zip field.
    Text5->installEventFilter(this);
    TreeView1->installEventFilter(this);
    ListBox1->installEventFilter(this);
    ListBox2->installEventFilter(this);
}

bool TEMail1::sendMode() const
{
    return SRModeBtn->isChecked();
}

void TEMail1::showMode(const QString& mode)
{
    // The mode is kept in the globals before anything else, so FormShow reads it when the window
    // is hidden.
    m_g.EMailMode = mode;
    if (isVisible()) {
        // Switching to send mode clears the form through PreparetoSend; receive mode reloads the
        // mail.
        setSendMode(mode == "S");
        if (mode != "S")
            LoadMail();
    } else {
        FormShow();
        show();
    }
    raise();
    activateWindow();
}

void TEMail1::FormShow()
{
    uikit::applyDialogColors(this, m_g);
    if (m_firstShow) {
        // Only on the first showing, and only in send mode, the host's selected files that are
        // regular files become attachments.
        if (m_g.EMailMode == "S" && m_host.selectedFiles)
            for (const QString& path : m_host.selectedFiles())
                if (QFileInfo(path).isFile())
                    addAttachment(path);
        m_firstShow = false;
    }
    setSendMode(m_g.EMailMode == "S");
    // The attachment list is shown again, and the next EMLogBtn press shows the log.
    m_logVisible = true;
    ListBox1->setVisible(true);
    ListBox2->setVisible(false);
    if (!m_g.FromEMailAddress.trimmed().isEmpty())
        Text2->setText(m_g.FromEMailAddress);
    // Shown again and again, the window must not list the default addresses again each time.
    for (const QString& address : {m_g.DefaultToEMailAddress1, m_g.DefaultToEMailAddress2, m_g.DefaultToEMailAddress3})
        if (!address.trimmed().isEmpty() && !ChkListEMailAddr(dropDownItems(CMBTOADR), address))
            addDropDownItem(CMBTOADR, address);
    // Mail is loaded before the log is read.
    LoadMail();
    GetEMailLog();
}

void TEMail1::setSendMode(bool send)
{
    SRModeBtn->setChecked(send);
    if (send) {
        SRModeBtn->setText("Send Mode");
        SRModeBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
        OpenAttBtn->setEnabled(true);
        // Entering send mode clears the subject, message, zip path and To text.
        PreparetoSend();
    } else {
        // Leaving send mode drops the attachment list.
        ListBox1->clear();
        SRModeBtn->setText("Receive Mode");
        SRModeBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
        OpenAttBtn->setEnabled(false);
    }
}

void TEMail1::RecvBtnClick()
{
    setSendMode(false);
    LoadMail();
}

void TEMail1::PreparetoSend()
{
    if (!m_g.FromEMailAddress.trimmed().isEmpty())
        Text2->setText(m_g.FromEMailAddress);
    Text3->clear();
    Text4->clear();
    Text5->clear();
    // setEditText clears only the edit text; the drop-down entries stay.
    CMBTOADR->setEditText(QString());
    CMBTOADR->setFocus();
}

void TEMail1::AllToBtnClick()
{
    // Every drop-down entry not already among the To recipients is appended.
    CMBTOADR->setEditText(addAllRecipients(CMBTOADR->currentText(), dropDownItems(CMBTOADR)));
}

void TEMail1::CMBTOADRKeyDown()
{
    const QString text = CMBTOADR->currentText();
    // An empty text counts as present, so Enter in an empty field adds nothing.
    if (!ChkListEMailAddr(dropDownItems(CMBTOADR), text))
        addDropDownItem(CMBTOADR, text);
}

void TEMail1::GoBtnClick()
{
    // Only selected text is passed on; it is trimmed and handed to the host as a file or URL to
    // open.
    const QString selected = Text4->textCursor().selectedText().trimmed();
    if (selected.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle,
                          "Selection Empty - Please Select a URL on the Message Text to View Web Page.");
        return;
    }
    if (m_host.openFile)
        m_host.openFile(selected);
}

void TEMail1::EMLogBtnClick()
{
    // The first press after showing shows the log, the next the attachments again.
    ListBox2->setVisible(m_logVisible);
    ListBox1->setVisible(!m_logVisible);
    // Flipped after use, and FormShow sets it back to true, so the first press after showing
    // always shows the log.
    m_logVisible = !m_logVisible;
}

void TEMail1::HelpBtnClick()
{
    if (m_host.showHelp)
        m_host.showHelp(sendMode() ? "sending files over the internet.htm" : "receiving files by e-mail.htm");
}

void TEMail1::AddrBtnClick()
{
    if (m_host.showAddressBook)
        m_host.showAddressBook();
}

void TEMail1::AddrAddBtnClick()
{
    // Nothing happens unless a message list is loaded, the From field is filled and the host takes
    // addresses. The name comes from the shown message, or stays empty.
    if (m_messages.isEmpty() || Text2->text().trimmed().isEmpty() || !m_host.addToAddressBook)
        return;
    m_host.addToAddressBook(m_shown ? m_shown->senderName : QString(), Text2->text().trimmed());
}

void TEMail1::ListBox1DblClick(QListWidgetItem* item)
{
    if (!item)
        return;
    // Opens the path kept in kPathRole, not the shown text.
    item->setToolTip(item->text());
    if (m_host.openFile)
        m_host.openFile(item->data(kPathRole).toString());
}

void TEMail1::deleteAttachment(QListWidgetItem* item)
{
    // The attachment is removed only after the user answers yes.
    if (item &&
        m_prompter.askYesNo(this, uikit::kAppTitle, "Do You want to Delete the Attachment - " + item->text() + "?"))
        delete item;
}

void TEMail1::GetEMailLog()
{
    // The log path is set again each time, so a changed program folder is picked up.
    m_log.setPath(core::programPath(m_g.ProgramFolder, kEMailLogFile));
    ListBox2->clear();
    const EMailLog::Contents contents = m_log.read();
    // A read error is reported, but whatever lines were read are still listed.
    if (!contents.error.isEmpty())
        m_prompter.warn(this, uikit::kAppTitle, contents.error + " It is left as it is.");
    ListBox2->addItems(contents.lines);
}

void TEMail1::deleteLogLine(QListWidgetItem* item)
{
    if (!item ||
        !m_prompter.askYesNo(this, uikit::kAppTitle, "Do You want to Delete the EMail Log - " + item->text() + "?"))
        return;
    QString error;
    // The list item is removed only after the log accepts the removal of that row and text.
    if (!m_log.remove(ListBox2->row(item), item->text(), &error)) {
        m_prompter.warn(this, uikit::kAppTitle, error);
        return;
    }
    delete item;
}

void TEMail1::setClipboardItemsEnabled(bool enabled)
{
    for (const char* name : {"Copy1", "Cut1", "Paste1"})
        if (auto* a = PopupMenu1->findChild<QAction*>(name))
            a->setEnabled(enabled);
}

QStringList TEMail1::attachmentPaths() const
{
    QStringList out;
    // Paths come in list order, read from kPathRole.
    for (int i = 0; i < ListBox1->count(); ++i)
        out << ListBox1->item(i)->data(kPathRole).toString();
    return out;
}

void TEMail1::addAttachment(const QString& path)
{
    // The path is stored with native separators and duplicates are checked after conversion, so
    // "C:/a" and "C:\a" are one entry on Windows.
    const QString shown = QDir::toNativeSeparators(path);
    if (attachmentPaths().contains(shown))
        return;
    auto* item = new QListWidgetItem(shown, ListBox1);
    item->setData(kPathRole, shown);
}

QString TEMail1::receivedRoot() const
{
    return core::programPath(m_g.ProgramFolder, kReceivedFolder);
}

QDateTime TEMail1::now() const
{
    // The host clock, when given, takes the place of the system clock.
    return m_host.now ? m_host.now() : QDateTime::currentDateTime();
}

bool TEMail1::runMail(std::function<Finish()> work)
{
    // Only one job runs at a time; while one runs, `work` is not started and false is returned.
    if (m_job.isRunning())
        return false;
    // The flag is reset before the start, so an earlier cancel does not stop the new job.
    m_cancel = false;
    setBusy(true);
    // `work` runs on the global thread pool, and the Finish it returns runs later in the watcher's
    // `finished` handler.
    m_job.setFuture(QtConcurrent::run(std::move(work)));
    return true;
}

void TEMail1::setBusy(bool on)
{
    // Only these four actions are disabled while busy; the other controls stay usable.
    for (QAction* a : {SendBtn, RecvBtn, ReplyBtn, ForwardBtn})
        a->setEnabled(!on);
    if (on)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TEMail1::cancelMail()
{
    if (!m_job.isRunning())
        return;
    // The flag is set before the client is told, so the job's own checks see it too.
    m_cancel = true;
    m_client->cancel();
}

void TEMail1::reject()
{
    // Esc stops the mail work first; pressed again, it closes the window.
    if (busy()) {
        cancelMail();
        return;
    }
    QDialog::reject();
}

bool TEMail1::eventFilter(QObject* watched, QEvent* event)
{
    // The Delete key is consumed in the tree and both lists, each removing its current entry after
    // a question.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == TreeView1) {
            deleteMessage(TreeView1->currentItem());
            return true;
        }
        if (watched == ListBox1) {
            deleteAttachment(ListBox1->currentItem());
            return true;
        }
        if (watched == ListBox2) {
            deleteLogLine(ListBox2->currentItem());
            return true;
        }
    }
    // A double-click on the zip field goes to Text5DblClick instead of selecting a word.
    if (watched == Text5 && event->type() == QEvent::MouseButtonDblClick) {
        Text5DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace distribution
