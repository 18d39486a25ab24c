#pragma once

#include "platform/api/archive.h"
#include "platform/api/mail.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

namespace distribution {

// The mail work of the e-mail window, run on a worker thread: plain functions over the mail
// client and the archive, so tests drive them without a window.

// One send: the same message to each recipient in turn.
struct SendRequest
{
    platform::MailAccount account;
    QString password;
    QStringList recipients;
    QString subject;
    QString text;      // as sent (lines ended by CR LF)
    QStringList files; // the attachment list
    bool zip = false;  // pack the files into `archivePath` and attach that instead
    QString archivePath;
};

struct RecipientResult
{
    QString recipient;
    platform::MailResult result;
};

struct SendOutcome
{
    QList<RecipientResult> results; // one per recipient, in order
    QString archiveError;           // the archive could not be made: nothing was sent
    QStringList skipped;            // files left out of the archive (a file of that name came first)

    // The recipients the server accepted, in order.
    QStringList sent() const;
    // "Sent to N of M recipients."
    QString summary() const;
    // One line per recipient that did not get the message, with the server's words.
    QStringList failures() const;
};

// Makes the archive when asked, then sends to every recipient in turn; a failed recipient is
// noted and the next one is tried. Once `cancel` is set, the recipients not reached yet are
// noted as not sent.
SendOutcome sendToEach(const SendRequest& request, platform::MailClient& client, platform::Archive& archive,
                       const std::atomic<bool>& cancel);

// Received files are kept in the program folder's "Received" folder, a folder per message.
inline const QString kReceivedFolder = QStringLiteral("Received");

// The folder name of a message: its date, subject and id, made safe as a file name.
QString messageFolderName(const platform::MailSummary& message);

struct FetchOutcome
{
    platform::MailFetchResult fetch; // attachment paths point into `folder`
    QString folder;
    QStringList problems; // attachments that could not be kept
};

// Fetches `message` with its attachments into its own folder below `receivedRoot` (made when
// missing). Opening a message again leaves one copy of each attachment: a file there already
// with the same contents is kept as it is; one of that name with other contents stays too and
// the new one gets a new name.
FetchOutcome fetchToFolder(platform::MailClient& client, const platform::MailAccount& account, const QString& password,
                           const platform::MailSummary& message, const QString& receivedRoot);

// An entry of the received attachment list: the name shown (relative to the message's folder)
// and the file.
struct ReceivedFile
{
    QString shown;
    QString path;
};

struct UnpackOutcome
{
    QList<ReceivedFile> files;
    QStringList problems; // archives that could not be unpacked (they are listed themselves)
};

// The attachment list of a received message: every attachment in order, each ZIP unpacked into
// the folder named after it (platform::unzipTargetFolder) and listed by its files. Files already
// there with other contents are replaced only when `confirmReplace` agrees; when it does not,
// the folder's files are listed as they are.
UnpackOutcome unpackReceived(const QList<platform::ReceivedAttachment>& attachments, const QString& messageFolder,
                             platform::Archive& archive, const platform::ReplaceQuestion& confirmReplace);

} // namespace distribution
