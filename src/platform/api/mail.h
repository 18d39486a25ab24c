#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// How a mail server's connection is protected.
enum class MailSecurity {
    None,     // plain text all the way (only for servers on this machine)
    StartTls, // plain connect, then STARTTLS; a server that does not offer it is refused
    Tls,      // TLS from the first byte (SMTPS, IMAPS, POP3S)
};

enum class IncomingProtocol {
    Imap,
    Pop3,
};

struct MailServer
{
    QString host;
    int port = 0;
    MailSecurity security = MailSecurity::StartTls;
    QString user;
    bool operator==(const MailServer&) const = default;
};

// One person's mail account: SMTP to send, IMAP or POP3 to receive.
struct MailAccount
{
    QString name;    // the sender's name recipients see
    QString address; // the sender's address
    MailServer outgoing;
    IncomingProtocol incomingProtocol = IncomingProtocol::Imap;
    MailServer incoming;
    // A PEM file of one more certificate authority to trust beside the system's (a company
    // or home server's own); empty for none.
    QString extraCertificateFile;
    bool operator==(const MailAccount&) const = default;
};

// The usual port for a server: 587/465 for SMTP, 143/993 for IMAP, 110/995 for POP3.
int usualPort(bool outgoing, IncomingProtocol protocol, MailSecurity security);

// The desktop keyring's key for a server's password: "smtp:USER@HOST:PORT",
// "imap:USER@HOST:PORT" or "pop3:USER@HOST:PORT".
QString outgoingPasswordKey(const MailAccount& account);
QString incomingPasswordKey(const MailAccount& account);

// A message to send: one recipient, the files attached under their own names.
struct OutgoingMail
{
    QString senderName;
    QString senderAddress;
    QString recipient;
    QString subject;
    QString text;
    QStringList files;
};

// The step an action failed at.
enum class MailStep {
    None,        // it did not fail
    Connect,     // no connection (server down, wrong host or port, no STARTTLS offered)
    Certificate, // the server's certificate is not trusted
    Login,       // the server refused the user name or password
    Recipient,   // the server (or our own check) refused a recipient
    Message,     // the message could not be made, sent, read or found
    Timeout,     // the server went silent
    Cancelled,   // the user stopped it
};

// "connect", "certificate", ... as used in messages and the mail program's replies.
QString mailStepName(MailStep step);
MailStep mailStepFromName(const QString& name);

// How an action went. A failure names its step and says what happened in words for the user,
// with the server's own words where it gave any.
struct MailResult
{
    MailStep failedStep = MailStep::None;
    QString message;     // for the user; empty on success
    QString serverReply; // what the server answered, when the failure came from it
    bool ok() const { return failedStep == MailStep::None; }
    static MailResult success() { return {}; }
    static MailResult failure(MailStep step, const QString& message, const QString& serverReply = {})
    {
        return {step, message, serverReply};
    }
};

// The subject shown for a message that could not be read.
inline const QString kDamagedMessage = QStringLiteral("(damaged message)");

// One message of an in-box listing.
struct MailSummary
{
    QString id; // IMAP UID or POP3 UIDL: stays the message's name while it is on the server
    QString senderName;
    QString senderAddress;
    QString subject;
    QDateTime date;
    bool unread = true; // IMAP: no \Seen flag; POP3: not fetched before in this run
    bool hasAttachments = false;
    bool damaged = false; // it crashed or stalled the reader: subject is kDamagedMessage
};

struct ReceivedAttachment
{
    QString name; // the name the file was saved under (no folders, control characters as blanks)
    QString path; // where it was saved, inside the fetch folder
    QString mimeType;
    qint64 size = 0;
};

struct ReceivedMail
{
    MailSummary summary;
    QStringList recipients; // the To addresses
    QString text;           // the plain text (HTML reduced to its text when there is no plain part)
    QList<ReceivedAttachment> attachments;
};

struct MailListResult
{
    MailResult result;
    QList<MailSummary> messages; // in the server's order, oldest first
};

struct MailFetchResult
{
    MailResult result;
    ReceivedMail mail;
};

// Connection limits.
struct MailTimeouts
{
    int connectSeconds = 15; // to reach the server
    int silenceSeconds = 60; // the longest the server (or a message's reading) may stay silent
};

// Sends and receives mail. Every call blocks until it is done, so callers run it on a worker
// thread; calls are not made concurrently. Servers are signed in to for each call.
class MailClient
{
public:
    virtual ~MailClient() = default;

    // Sends one message. The addresses are checked before anything is sent: CR, LF, blanks,
    // "<", ">" or a missing "@" refuse it with MailStep::Recipient (the recipient) or
    // MailStep::Message (the sender).
    virtual MailResult send(const MailAccount& account, const QString& password, const OutgoingMail& mail) = 0;

    // The in-box, oldest first; only unread messages when `unreadOnly`. Listing marks nothing
    // as read. A message that cannot be read is listed as damaged.
    virtual MailListResult list(const MailAccount& account, const QString& password, bool unreadOnly) = 0;

    // The whole message `id`: its text, and its attachments saved into `folder` (which must
    // exist). Nothing is written outside `folder`; two attachments of one name both stay.
    // The message counts as read from then on.
    virtual MailFetchResult fetch(const MailAccount& account, const QString& password, const QString& id,
                                  const QString& folder) = 0;

    // Deletes message `id` from the server.
    virtual MailResult remove(const MailAccount& account, const QString& password, const QString& id) = 0;

    // Signs in to the outgoing or the incoming server and out again.
    virtual MailResult signIn(const MailAccount& account, bool outgoing, const QString& password) = 0;

    // From any thread: the call running now stops soon with MailStep::Cancelled. A cancel
    // with no call running is forgotten.
    virtual void cancel() = 0;
};

// Why an address cannot be used, or an empty string when it can. Refused: empty, CR, LF and
// other control characters, blanks, "<", ">", ",", ";", quotes, brackets, and anything but one
// "@" with text on both sides.
QString mailAddressFault(const QString& address);

// One line of header text: control characters (CR, LF, tabs, ...) become blanks.
QString oneLine(const QString& text);

// The bare file name an attachment is saved under: the last part of `name` after any '/' or
// '\', control characters as blanks, trimmed; "attachment" when nothing usable is left
// ("", ".", "..").
QString safeAttachmentName(const QString& name);

} // namespace platform
