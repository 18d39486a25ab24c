#pragma once

#include "core/globals.h"
#include "distribution/model/emaillog.h"
#include "distribution/model/mailjobs.h"
#include "platform/api/archive.h"
#include "platform/api/mail.h"

#include <QDateTime>
#include <QDialog>
#include <QFutureWatcher>
#include <QLocale>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace uikit {
class Prompter;
}

namespace distribution {

// "Send and Receive EMail with Pictures": sends files, one by one or packed into one ZIP, to
// each recipient of the To field, and lists, reads, unpacks and deletes received mail. What
// was sent to whom goes into "EMail.Log". Made once at start-up, shown without blocking and
// kept on top. The mail work runs on a worker: the window answers meanwhile, Esc stops it.
class TEMail1 : public QDialog
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<void(const QString&)> showHelp;                         // help page by file name
        std::function<bool(const QString&)> openFile;                         // the main window's open routine
        std::function<QStringList()> selectedFiles;                           // what is selected in the file list
        std::function<std::optional<platform::MailAccount>()> requireAccount; // set up when missing
        std::function<std::optional<QString>(const platform::MailAccount&, bool outgoing)> password;
        std::function<void()> showAddressBook;
        std::function<void(const QString& name, const QString& address)> addToAddressBook;
        std::function<QDateTime()> now; // the log's clock; the current time when empty
        QLocale locale;                 // the log's date and time formats
    };

    TEMail1(core::TGlobals& g, uikit::Prompter& prompter, std::unique_ptr<platform::MailClient> client,
            std::unique_ptr<platform::Archive> archive, Host host, QWidget* parent = nullptr);
    ~TEMail1() override;

    // The main window's "Send Pictures, etc." ("S") and "Receive EMail" ("R"): EMailMode := mode,
    // then the window is shown (or, when it is open, switched to that mode and raised).
    void showMode(const QString& mode);
    // Mail work is running (Send, Reply, Forward, the in-box, a message, a deletion).
    bool busy() const { return m_job.isRunning(); }
    bool sendMode() const;

    // Handlers, public so that the main window and tests run them as the controls do.
    void FormShow();
    void setSendMode(bool send); // SRModeBtn down (send) or up (receive), the mode applied
    void PreparetoSend();
    void LoadMail();
    void ShowMessage();
    void GetMessage();
    void SendBtnClick();
    void ReplyBtnClick();
    void ForwardBtnClick();
    void RecvBtnClick();
    void AllToBtnClick();
    void CMBTOADRKeyDown(); // Enter in the To field
    void GoBtnClick();
    void OpenAttBtnClick();
    void OpnMsgBtnClick();
    void Text5DblClick();
    void EMLogBtnClick();
    void HelpBtnClick();
    void AddrBtnClick();
    void AddrAddBtnClick();
    void ListBox1DblClick(QListWidgetItem* item);
    void GetEMailLog();
    // The Delete key on a message node, an attachment and a log line: each asks first.
    void deleteMessage(QTreeWidgetItem* node);
    void deleteAttachment(QListWidgetItem* item);
    void deleteLogLine(QListWidgetItem* item);
    // Esc while mail work runs: it stops soon.
    void cancelMail();
    // The popup's Copy, Cut and Paste (off while the address book is the active window).
    void setClipboardItemsEnabled(bool enabled);

    // The attachment list's files, in order.
    QStringList attachmentPaths() const;
    // The message node standing for message `id` under root `root` (0 "InBox", 1 "UnRead").
    QTreeWidgetItem* messageNode(int root, const QString& id) const;

    // The archive the user chose for the next sends (Text5), empty for a name made per send.
    QString ZipName;

    QToolBar* ToolBar1 = nullptr;
    QAction* RecvBtn = nullptr;
    QAction* SendBtn = nullptr;
    QAction* ForwardBtn = nullptr;
    QAction* ReplyBtn = nullptr;
    QAction* AddrBtn = nullptr;
    QAction* AddrAddBtn = nullptr;
    QAction* GoBtn = nullptr;
    QAction* AllToBtn = nullptr;
    QAction* SRModeBtn = nullptr;
    QAction* HelpBtn = nullptr;
    QComboBox* CMBTOADR = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QTextEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QCheckBox* CHKOMITZIP = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QToolButton* OpnMsgBtn = nullptr;
    QToolButton* OpenAttBtn = nullptr;
    QToolButton* EMLogBtn = nullptr;
    QLabel* Label7 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // Item data of the tree's message nodes and the lists' entries.
    static constexpr int kIdRole = Qt::UserRole;          // message node: the message id
    static constexpr int kIndexRole = Qt::UserRole + 1;   // message node: its place in the listing
    static constexpr int kPictureRole = Qt::UserRole + 2; // node: its picture (0 to 3)
    static constexpr int kPathRole = Qt::UserRole;        // attachment: the file

Q_SIGNALS:
    void mailLoaded();     // the message tree was rebuilt (or the listing failed and said so)
    void messageShown();   // a message was read into the fields (or the failure was shown)
    void sendFinished();   // Send, Reply or Forward ended and Label7 says how
    void messageDeleted(); // a deletion ended

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Finish = std::function<void()>;
    void buildControls();
    void connectControls();
    // Runs `work` on the worker; what it returns runs on the UI thread when it is done.
    bool runMail(std::function<Finish()> work);
    void setBusy(bool on);
    void addAttachment(const QString& path);
    // `from`: the sender address typed in the From field; empty for the account's own.
    void startSend(const QString& from, const QStringList& recipients, const QStringList& files, bool zip,
                   const QString& archivePath);
    void sendDone(const SendOutcome& outcome, const QStringList& logLines, const QString& logError);
    void fillTree(const platform::MailListResult& listing);
    void messageFetched(const platform::MailSummary& message, const FetchOutcome& outcome);
    void messageRemoved(const QString& id, const platform::MailResult& result);
    QString receivedRoot() const;
    QDateTime now() const;

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    std::unique_ptr<platform::MailClient> m_client;
    std::unique_ptr<platform::Archive> m_archive;
    Host m_host;
    EMailLog m_log;
    QFutureWatcher<Finish> m_job;
    std::atomic<bool> m_cancel{false};

    bool m_firstShow = true;
    bool m_loading = false;
    bool m_logVisible = true;
    bool m_pendingShow = false;                     // a message was chosen while other mail work ran
    std::optional<platform::MailAccount> m_account; // of the last listing
    QString m_inPassword;
    QList<platform::MailSummary> m_messages; // the last listing, oldest first
    std::optional<platform::MailSummary> m_shown;
};

} // namespace distribution
