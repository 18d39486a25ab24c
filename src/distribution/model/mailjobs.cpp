/*
 * Does the mail work of sending and receiving without a window. It builds one outgoing mail and
 * sends it to each recipient in turn. It fetches a message into a staging folder and moves its
 * attachments into a folder for that message. It then turns the received attachments into the list
 * that is shown, unpacking ZIP files on the way. sendToEach fills a SendOutcome, and sent, summary
 * and failures all read its per-recipient results. fetchToFolder names the message folder through
 * messageFolderName and returns attachment paths inside it, which unpackReceived takes with that
 * folder to build names relative to it.
 */
#include "distribution/model/mailjobs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace distribution {

using platform::MailResult;
using platform::MailStep;

namespace {

// Paths in user-facing messages use the platform's separators, so "a/b" shows as "a\b" on Windows.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Characters no file name on any system the folder may be copied to takes, and control
// characters, become "_"; leading dots go so the folder is never hidden, "." or "..".
QString safeName(const QString& text, int maxLength)
{
    QString out;
    for (const QChar c : text) {
        // Any code point in the Other_Control category, or any of the nine listed characters,
        // becomes one underscore each, so "a:b?" gives "a_b_".
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
            out += '_';
        else
            out += c;
    }
    // simplified() collapses runs of whitespace to one space and trims both ends before the dots
    // are stripped, so " .x" ends as "x".
    out = out.simplified();
    while (out.startsWith('.'))
        out.remove(0, 1);
    // The cut keeps the first maxLength characters and trims again, so the result can be shorter
    // than maxLength; an empty result is left for the caller to handle.
    if (out.size() > maxLength)
        out = out.left(maxLength).trimmed();
    return out;
}

bool sameContents(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // Files of different size count as different without being read, and a file that cannot be
    // opened also counts as different.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    // Reads and compares blocks of 64 KiB. Because the sizes already match, both files reach their
    // end together.
    while (!fa.atEnd())
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    return true;
}

// "name (2).ext", "name (3).ext", ... the first that is free in `folder`.
QString freeName(const QString& folder, const QString& name)
{
    const QFileInfo info(name);
    // A name with nothing before its first dot, such as ".profile", is taken whole as the base
    // with no suffix, giving ".profile (2)". Otherwise only the last suffix moves, so "a.tar.gz"
    // gives "a.tar (2).gz".
    const QString base = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty() ? "" : "." + info.suffix();
    // Counts up from 2 with no bound. exists() follows links, so a dangling link is checked
    // separately and also counts as taken.
    for (int n = 2;; ++n) {
        const QString candidate = QString("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        if (!QFileInfo::exists(folder + '/' + candidate) && !QFileInfo(folder + '/' + candidate).isSymLink())
            return candidate;
    }
}

bool isZip(const QString& path)
{
    // Only the last suffix counts, in any case: "a.ZIP" is a ZIP, "a.zip.txt" is not.
    return QFileInfo(path).suffix().compare("zip", Qt::CaseInsensitive) == 0;
}

QString relativeTo(const QString& folder, const QString& path)
{
    // Gives the path relative to `folder` in native separators, e.g. "sub/a.jpg" for a file in the
    // folder's subfolder "sub".
    return shown(QDir(folder).relativeFilePath(path));
}

} // namespace

QStringList SendOutcome::sent() const
{
    QStringList out;
    // Keeps the order of `results`, which is the order of the request's recipients.
    for (const RecipientResult& r : results)
        if (r.result.ok())
            out << r.recipient;
    return out;
}

QString SendOutcome::summary() const
{
    // M counts every result, including recipients marked as cancelled or failed because the
    // archive could not be made.
    return QString("Sent to %1 of %2 recipients.").arg(sent().size()).arg(results.size());
}

QStringList SendOutcome::failures() const
{
    QStringList out;
    for (const RecipientResult& r : results) {
        if (r.result.ok())
            continue;
        QString line = "Not sent to " + r.recipient + ": " + r.result.message;
        // The server's reply is added in parentheses only when it is non-empty.
        if (!r.result.serverReply.isEmpty())
            line += " (" + r.result.serverReply + ")";
        out << line;
    }
    return out;
}

SendOutcome sendToEach(const SendRequest& request, platform::MailClient& client, platform::Archive& archive,
                       const std::atomic<bool>& cancel)
{
    SendOutcome outcome;
    // One mail is filled once and reused; only its recipient changes from one send to the next.
    platform::OutgoingMail mail;
    mail.senderName = request.account.name;
    mail.senderAddress = request.account.address;
    mail.subject = request.subject;
    mail.text = request.text;
    mail.files = request.files;
    // Zipping happens only when there are files. With zip set and no files, the mail goes with no
    // attachments.
    if (request.zip && !request.files.isEmpty()) {
        const platform::ArchiveResult made = archive.create(request.archivePath, request.files);
        if (!made.ok) {
            outcome.archiveError = made.error;
            // When the archive fails nothing is sent, and every recipient gets the same failure,
            // so `results` still holds one entry per recipient.
            for (const QString& recipient : request.recipients)
                outcome.results << RecipientResult{
                    recipient, MailResult::failure(MailStep::Message, "Not sent: the zip file could not be made.")};
            return outcome;
        }
        outcome.skipped = made.skipped;
        // The archive replaces the whole attachment list.
        mail.files = {request.archivePath};
    }
    for (const QString& recipient : request.recipients) {
        // `cancel` is read before each recipient. A send already under way is not stopped here,
        // and each recipient not reached yet gets a Cancelled result, so the count of results
        // still matches the recipients.
        if (cancel) {
            outcome.results << RecipientResult{recipient,
                                               MailResult::failure(MailStep::Cancelled, "Sending was stopped.")};
            continue;
        }
        mail.recipient = recipient;
        outcome.results << RecipientResult{recipient, client.send(request.account, request.password, mail)};
    }
    return outcome;
}

QString messageFolderName(const platform::MailSummary& message)
{
    QStringList parts;
    // An invalid date leaves the date part out. The time uses dots rather than colons, since
    // colons would be replaced in a file name.
    if (message.date.isValid())
        parts << message.date.toLocalTime().toString("yyyy-MM-dd hh.mm.ss");
    const QString subject = safeName(message.subject, 60);
    // The subject is cut to 60 characters after making it safe; one that ends up empty becomes "No
    // Subject".
    parts << (subject.isEmpty() ? QString("No Subject") : subject);
    const QString id = safeName(message.id, 40);
    if (!id.isEmpty())
        parts << id;
    // The parts are joined by " - ", so a message with no valid date, an empty subject and id
    // "abc" becomes "No Subject - abc".
    return parts.join(" - ");
}

FetchOutcome fetchToFolder(platform::MailClient& client, const platform::MailAccount& account, const QString& password,
                           const platform::MailSummary& message, const QString& receivedRoot)
{
    FetchOutcome out;
    // `folder` is set before any check, so it is filled in even when an early return follows.
    out.folder = QDir::cleanPath(receivedRoot + '/' + messageFolderName(message));
    // The root must exist first because the staging folder is made inside it.
    if (!QDir().mkpath(receivedRoot)) {
        out.fetch.result = MailResult::failure(MailStep::Message, "The folder " + shown(receivedRoot) +
                                                                      " cannot be made; the message was not fetched.");
        return out;
    }
    // Fetched beside the message's folder first, so that a second opening can be told apart
    // from files already there.
    QTemporaryDir staging(receivedRoot + "/.fetch-XXXXXX");
    // The staging folder's name starts with a dot. When `staging` goes out of scope it is removed
    // with anything still in it, which is how staged copies that were not moved get discarded.
    if (!staging.isValid()) {
        out.fetch.result =
            MailResult::failure(MailStep::Message, "The folder " + shown(receivedRoot) +
                                                       " cannot be written; the message was not fetched.");
        return out;
    }
    // A failed fetch is returned as it is; the message folder has not been made at that point.
    out.fetch = client.fetch(account, password, message.id, staging.path());
    if (!out.fetch.result.ok())
        return out;
    // The message folder is made only when there are attachments, so a message without any leaves
    // no folder behind.
    if (!out.fetch.mail.attachments.isEmpty() && !QDir().mkpath(out.folder)) {
        out.problems << "The folder " + shown(out.folder) + " cannot be made; the attachments were not kept.";
        // Clearing the attachments means callers never see paths into the staging folder, which is
        // about to be removed.
        out.fetch.mail.attachments.clear();
        return out;
    }
    QList<platform::ReceivedAttachment> kept;
    // `a` is a copy, so the changes to its name and path go into `kept` and not into the fetched
    // list.
    for (platform::ReceivedAttachment a : out.fetch.mail.attachments) {
        QString target = out.folder + '/' + a.name;
        const QFileInfo there(target);
        // A regular file (not a link) with the same contents is reused. The staged copy stays
        // behind and is dropped with the staging folder.
        if (there.isFile() && !there.isSymLink() && sameContents(a.path, target)) {
            a.path = target;
            kept << a;
            continue;
        }
        // Anything else of that name, including a link or a folder, is left alone, and the new
        // file takes the first free "name (n)".
        if (there.exists() || there.isSymLink()) {
            a.name = freeName(out.folder, a.name);
            target = out.folder + '/' + a.name;
        }
        // A failed move leaves this attachment out of `kept` and records a problem; the other
        // attachments still go ahead.
        if (!QFile::rename(a.path, target)) {
            out.problems << "The attachment " + a.name + " could not be kept in " + shown(out.folder) + ".";
            continue;
        }
        a.path = target;
        kept << a;
    }
    out.fetch.mail.attachments = kept;
    return out;
}

UnpackOutcome unpackReceived(const QList<platform::ReceivedAttachment>& attachments, const QString& messageFolder,
                             platform::Archive& archive, const platform::ReplaceQuestion& confirmReplace)
{
    UnpackOutcome out;
    for (const platform::ReceivedAttachment& a : attachments) {
        if (!isZip(a.path)) {
            out.files << ReceivedFile{relativeTo(messageFolder, a.path), a.path};
            continue;
        }
        // The target is converted to '/' separators so that joining entries with '/' below gives
        // consistent paths.
        const QString target = QDir::fromNativeSeparators(platform::unzipTargetFolder(a.path));
        const QFileInfo there(target);
        // A plain file where the folder should be blocks unpacking, and the ZIP itself is listed
        // instead.
        if (there.exists() && !there.isDir()) {
            out.problems << "The zip file " + a.name + " was not unpacked: " + shown(target) + " is a file.";
            out.files << ReceivedFile{relativeTo(messageFolder, a.path), a.path};
            continue;
        }
        // `made` records whether this call created the folder, so that a failure later removes
        // only a folder made here.
        const bool made = !there.exists();
        if (made && !QDir().mkpath(target)) {
            out.problems << "The zip file " + a.name + " was not unpacked: the folder " + shown(target) +
                                " cannot be made.";
            out.files << ReceivedFile{relativeTo(messageFolder, a.path), a.path};
            continue;
        }
        const platform::ArchiveResult r = archive.extractAll(a.path, target, confirmReplace);
        if (r.ok) {
            // Entries are relative to `target`, so each is joined to it to get the full path and
            // the shown name.
            for (const QString& entry : r.entries)
                out.files << ReceivedFile{relativeTo(messageFolder, target + '/' + entry), target + '/' + entry};
            continue;
        }
        if (r.declined) {
            // The files there are the user's own versions: show those.
            QDirIterator it(target, QDir::Files, QDirIterator::Subdirectories);
            QStringList found;
            while (it.hasNext())
                found << it.next();
            // Sorting by full path makes the listing independent of the order the directory is
            // iterated in.
            found.sort();
            for (const QString& file : found)
                out.files << ReceivedFile{relativeTo(messageFolder, file), file};
            continue;
        }
        // rmdir removes only an empty folder, so anything extracted before the failure stays in
        // place.
        if (made)
            QDir().rmdir(target);
        out.problems << "The zip file " + a.name + " was not unpacked: " + r.error;
        // After a failure the ZIP itself is listed, so every attachment still appears once in
        // `files`.
        out.files << ReceivedFile{relativeTo(messageFolder, a.path), a.path};
    }
    return out;
}

} // namespace distribution
