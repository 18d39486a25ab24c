// Sending: Send, Reply, Forward, the attachment and message pickers, the zip file name.
#include "core/filekinds.h"
#include "core/programfolder.h"
#include "core/textfile.h"
#include "distribution/model/attachments.h"
#include "distribution/model/recipients.h"
#include "distribution/ui/email.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

namespace distribution {

// Checks the To addresses, their count and, when zipping, the archive path, then hands everything
// to startSend. Any failed check shows a message and sends nothing.
void TEMail1::SendBtnClick()
{
    // The attach button is enabled even when the click sends nothing.
    OpenAttBtn->setEnabled(true);
    if (busy())
        return;
    const QStringList recipients = splitRecipients(CMBTOADR->currentText());
    if (recipients.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, "Please enter the EMail Address to send to in the To Address field.");
        return;
    }
    // A non-empty text means the number of recipients is refused.
    if (const QString fault = recipientCountFault(recipients); !fault.isEmpty()) {
        m_prompter.warn(this, uikit::kAppTitle, fault);
        return;
    }
    const QStringList files = attachmentPaths();
    // Zipping needs at least one attachment and an unticked CHKOMITZIP. With the box ticked, the
    // files go out separately.
    const bool zip = !files.isEmpty() && !CHKOMITZIP->isChecked();
    QString archivePath;
    if (zip) {
        // A typed archive name is checked against the files again on every send and stored in
        // ZipName. With Text5 empty, a default path in TempFolder is used and ZipName is left
        // unchanged.
        if (!Text5->text().trimmed().isEmpty())
            ZipName = chosenArchivePath(Text5->text(), files);
        archivePath = !Text5->text().trimmed().isEmpty() ? ZipName : defaultArchivePath(files, m_g.TempFolder);
        if (const QString fault = archivePathFault(archivePath, files); !fault.isEmpty()) {
            m_prompter.warn(this, uikit::kAppTitle, fault);
            return;
        }
    }
    startSend(Text2->text().trimmed(), recipients, files, zip, archivePath);
}

// Replies to the From field, which messageFetched fills with the sender. Nothing is attached, and
// there is no count check.
void TEMail1::ReplyBtnClick()
{
    if (busy())
        return;
    if (m_messages.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, "There is no received message to reply to.");
        return;
    }
    const QStringList recipients = splitRecipients(Text2->text());
    if (recipients.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, "The message has no sender address to reply to.");
        return;
    }
    // An empty from sends with the account's own address and name.
    startSend({}, recipients, {}, false, {});
}

void TEMail1::ForwardBtnClick()
{
    if (busy())
        return;
    if (m_messages.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, "There is no received message to forward.");
        return;
    }
    const QStringList recipients = splitRecipients(CMBTOADR->currentText());
    if (recipients.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle,
                          "Please enter the EMail Address to forward to in the To Address field.");
        return;
    }
    if (const QString fault = recipientCountFault(recipients); !fault.isEmpty()) {
        m_prompter.warn(this, uikit::kAppTitle, fault);
        return;
    }
    // Forward attaches nothing, not even the received files listed in ListBox1.
    startSend({}, recipients, {}, false, {});
}

// Builds the request from the fields and runs sendToEach on the worker, writing the log there. A
// missing account or outgoing password ends it silently, with Label7 untouched.
void TEMail1::startSend(const QString& from, const QStringList& recipients, const QStringList& files, bool zip,
                        const QString& archivePath)
{
    const std::optional<platform::MailAccount> account = m_host.requireAccount ? m_host.requireAccount() : std::nullopt;
    if (!account)
        return;
    const std::optional<QString> password = m_host.password ? m_host.password(*account, true) : std::nullopt;
    if (!password)
        return;
    // The log path is set again from ProgramFolder before each send.
    m_log.setPath(core::programPath(m_g.ProgramFolder, kEMailLogFile));
    SendRequest request;
    request.account = *account;
    // The From field is the sender; the account's name goes with the account's own address only.
    if (!from.isEmpty() && from.compare(account->address, Qt::CaseInsensitive) != 0) {
        request.account.address = from;
        request.account.name.clear();
    }
    request.password = *password;
    request.recipients = recipients;
    request.subject = Text3->text();
    request.text = messageText(Text4->toPlainText());
    request.files = files;
    request.zip = zip;
    request.archivePath = archivePath;
    Label7->setText(QString("Sending to %1 recipients ... (Esc stops)").arg(recipients.size()));
    Label7->setVisible(true);
    platform::MailClient* client = m_client.get();
    platform::Archive* archive = m_archive.get();
    EMailLog* log = &m_log;
    // The worker reads m_cancel through this pointer, so setting it on the UI thread reaches a
    // send that is running.
    const std::atomic<bool>* cancel = &m_cancel;
    // Taken on the UI thread when sending starts, so every log line carries the start time.
    const QDateTime at = now();
    const QLocale locale = m_host.locale;
    runMail([=, this]() -> Finish {
        const SendOutcome outcome = sendToEach(request, *client, *archive, *cancel);
        // Written here, before the window hears of it: what was sent is on disk even when the
        // program ends right after.
        QStringList lines;
        QString logError;
        // Only sends with files are logged; Reply and Forward never write to the log.
        if (!files.isEmpty()) {
            lines = emailLogLines(files, outcome.sent(), at, locale);
            // If writing the log fails, no lines are shown in ListBox2, and the error is passed on
            // for the report.
            if (!log->append(lines, &logError))
                lines.clear();
        }
        return [this, outcome, lines, logError] { sendDone(outcome, lines, logError); };
    });
}

void TEMail1::sendDone(const SendOutcome& outcome, const QStringList& logLines, const QString& logError)
{
    Label7->setText(outcome.summary());
    Label7->setVisible(true);
    ListBox2->addItems(logLines);
    QStringList report;
    // When the archive could not be made, its error replaces the per-recipient failures, since
    // nothing was sent.
    if (!outcome.archiveError.isEmpty())
        report << "The zip file could not be made, so nothing was sent: " + outcome.archiveError;
    else
        report << outcome.failures();
    if (!outcome.skipped.isEmpty())
        report << "Left out of the zip file because an earlier attachment has the same name: " +
                      outcome.skipped.join(", ");
    if (!logError.isEmpty())
        report << logError;
    // The warning appears only when there is something to report, with the summary repeated at its
    // top.
    if (!report.isEmpty())
        m_prompter.warn(this, uikit::kAppTitle, outcome.summary() + "\n\n" + report.join("\n"));
    Q_EMIT sendFinished();
}

void TEMail1::OpenAttBtnClick()
{
    const QStringList current = attachmentPaths();
    // Starts in the folder of the last attachment, or in the home folder when there are none.
    const QString folder = current.isEmpty() ? QDir::homePath() : QFileInfo(current.last()).absolutePath();
    const auto choice = m_prompter.openFileName(this, "Find Files to Attach", folder,
                                                core::qtDialogFilters(0, core::kLastFilterIndex), 0);
    if (!choice)
        return;
    // Each file companionFiles returns for the chosen path is added in turn.
    for (const QString& path : companionFiles(choice->path))
        addAttachment(path);
}

void TEMail1::OpnMsgBtnClick()
{
    // The Text filter comes first and is preselected (index 0), then All.
    QStringList filters = core::qtDialogFilters(core::filterrow::Text, core::filterrow::Text);
    filters << core::qtDialogFilters(core::filterrow::All, core::filterrow::All);
    const auto choice =
        m_prompter.openFileName(this, "Find Text File to Send as Message", QDir::homePath(), filters, 0);
    if (!choice)
        return;
    QFile f(choice->path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_prompter.warn(this, uikit::kAppTitle,
                        "The file " + QDir::toNativeSeparators(choice->path) + " cannot be read: " + f.errorString());
        return;
    }
    QString text = core::decodeText(f.readAll());
    const QString suffix = QFileInfo(choice->path).suffix().toLower();
    // The test is on the lowercased suffix, so "page.HTML" and "a.shtml" are both converted from
    // HTML to plain text.
    if (suffix.startsWith("htm") || suffix.startsWith("shtm"))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    Text4->setPlainText(text);
}

void TEMail1::Text5DblClick()
{
    const QStringList files = attachmentPaths();
    QString preset = Text5->text().trimmed();
    // The dialog opens on the typed name, else on the default archive path for the attachments, or
    // in the home folder when there are none.
    if (preset.isEmpty())
        preset = files.isEmpty() ? QDir::homePath() : defaultArchivePath(files, m_g.TempFolder);
    const auto choice =
        m_prompter.saveFileName(this, "Zip File", preset, {"Zip Files (*.Zip *.zip *.ZIP)", "All Files (*)"}, 0);
    if (!choice)
        return;
    // The chosen path goes through chosenArchivePath before it is stored in ZipName and shown in
    // Text5.
    ZipName = chosenArchivePath(choice->path, files);
    Text5->setText(ZipName);
}

} // namespace distribution
