/*
 * Runs each mail operation by sending one JSON request line to the mail child process and reading
 * JSON lines back until one holds an "ok" key. exchange() adds the account, password and timeouts
 * to every request. It counts silence longer than stallMs() as a stall and sorts every way a round
 * trip can end into an Exchange value, which trouble() turns into a MailResult. list() asks for
 * all ids first, then for summaries in batches. When the child crashes or stalls, the messages
 * after the last summary received are retried one per request, and the one that fails again is
 * marked damaged. Ids fetched in this run are kept per account key to stand in for POP3's missing
 * read flag.
 */
#include "platform/mailprocess/childmailclient.h"

#include "platform/api/mailjson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace platform {

namespace {

// Messages asked for in one listing request; after a crash, one at a time until the culprit
// is found.
constexpr int kChunk = 250;

// Listing entry for a message that took the child down; it holds only the id, the read state and
// the damaged mark.
MailSummary damagedSummary(const QString& id, bool unread)
{
    MailSummary s;
    s.id = id;
    s.subject = kDamagedMessage;
    s.unread = unread;
    s.damaged = true;
    return s;
}

} // namespace

ChildMailClient::ChildMailClient(QString program)
    : m_process(std::move(program))
{}

int ChildMailClient::stallMs() const
{
    // For example, with connect 30 s and silence 60 s, the default is (30 + 60 + 5) * 1000 = 95000
    // ms; any positive value from setStallLimit replaces it.
    return m_stallMs > 0 ? m_stallMs : (m_timeouts.connectSeconds + m_timeouts.silenceSeconds + 5) * 1000;
}

ChildMailClient::Exchange ChildMailClient::exchange(QJsonObject request, const MailAccount& account,
                                                    const QString& password, QJsonObject* reply,
                                                    const std::function<void(const QJsonObject&)>& onLine)
{
    // The child starts on the first exchange and is reused until it is killed or ends.
    if (!m_process.ensureStarted(&m_startError))
        return Exchange::Broken;
    request["account"] = mailjson::toJson(account);
    request["password"] = password;
    request["timeouts"] = mailjson::toJson(m_timeouts);
    const QByteArray line = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // On cancel or stall the child is killed, so a half-finished exchange can never answer a later
    // request; every other outcome counts as a crash.
    switch (m_process.writeLine(line, stallMs())) {
    case MailProcess::Outcome::Line:
        break;
    case MailProcess::Outcome::Cancelled:
        m_process.kill();
        return Exchange::Cancelled;
    case MailProcess::Outcome::TimedOut:
        m_process.kill();
        return Exchange::Stalled;
    default:
        return Exchange::Crashed;
    }
    for (;;) {
        QByteArray text;
        // Each line gets a fresh stall limit, so a long operation that keeps sending progress
        // lines is never stopped.
        switch (m_process.readLine(&text, stallMs())) {
        case MailProcess::Outcome::Line:
            break;
        case MailProcess::Outcome::Cancelled:
            m_process.kill();
            return Exchange::Cancelled;
        case MailProcess::Outcome::TimedOut:
            m_process.kill();
            return Exchange::Stalled;
        // MailProcess has already reaped the child here, so there is nothing left to kill.
        case MailProcess::Outcome::Ended:
            return Exchange::Crashed;
        case MailProcess::Outcome::NotStarted:
            return Exchange::Broken;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        // After an unreadable line the stream may be out of step, so the child is killed and the
        // next exchange starts a new one.
        if (!doc.isObject()) {
            m_process.kill();
            m_startError = "The mail process gave an answer that could not be read.";
            return Exchange::Broken;
        }
        const QJsonObject o = doc.object();
        // Lines without "ok" are progress and go to onLine; the loop runs until the final reply.
        if (o.contains("ok")) {
            *reply = o;
            return Exchange::Reply;
        }
        if (onLine)
            onLine(o);
    }
}

MailResult ChildMailClient::trouble(Exchange what) const
{
    switch (what) {
    case Exchange::Cancelled:
        return MailResult::failure(MailStep::Cancelled, "Stopped.");
    case Exchange::Stalled:
        return MailResult::failure(MailStep::Timeout, "The mail work stopped answering and was ended.");
    case Exchange::Crashed:
        return MailResult::failure(MailStep::Message, QString("The mail process %1.").arg(m_process.endDescription()));
    case Exchange::Broken:
        return MailResult::failure(MailStep::Message, m_startError);
    case Exchange::Reply:
        break;
    }
    return MailResult::success();
}

void ChildMailClient::closeSession()
{
    QJsonObject reply;
    // Signs out; a process that cannot is not worth waiting for.
    if (exchange({{"op", "close"}}, {}, {}, &reply) != Exchange::Reply)
        m_process.kill();
}

MailResult ChildMailClient::send(const MailAccount& account, const QString& password, const OutgoingMail& mail)
{
    // Clears a cancel left from an earlier operation, which would otherwise stop this one at its
    // first wait.
    m_process.resetCancel();
    // Checked here as well, so nothing leaves the program with a bad address.
    if (const QString fault = mailAddressFault(mail.recipient); !fault.isEmpty())
        return MailResult::failure(MailStep::Recipient, fault);
    if (const QString fault = mailAddressFault(mail.senderAddress); !fault.isEmpty())
        return MailResult::failure(MailStep::Message, fault);
    QJsonObject reply;
    const Exchange e = exchange({{"op", "send"}, {"mail", mailjson::toJson(mail)}}, account, password, &reply);
    return e == Exchange::Reply ? mailjson::resultFromJson(reply) : trouble(e);
}

MailResult ChildMailClient::signIn(const MailAccount& account, bool outgoing, const QString& password)
{
    m_process.resetCancel();
    QJsonObject reply;
    const Exchange e = exchange({{"op", "signin"}, {"outgoing", outgoing}}, account, password, &reply);
    return e == Exchange::Reply ? mailjson::resultFromJson(reply) : trouble(e);
}

MailResult ChildMailClient::remove(const MailAccount& account, const QString& password, const QString& id)
{
    m_process.resetCancel();
    QJsonObject reply;
    const Exchange e = exchange({{"op", "remove"}, {"id", id}}, account, password, &reply);
    return e == Exchange::Reply ? mailjson::resultFromJson(reply) : trouble(e);
}

MailFetchResult ChildMailClient::fetch(const MailAccount& account, const QString& password, const QString& id,
                                       const QString& folder)
{
    m_process.resetCancel();
    MailFetchResult out;
    QJsonObject reply;
    const Exchange e = exchange({{"op", "fetch"}, {"id", id}, {"folder", folder}}, account, password, &reply);
    if (e == Exchange::Reply) {
        out.result = mailjson::resultFromJson(reply);
        out.mail = mailjson::receivedFromJson(reply["mail"].toObject());
        // The id is remembered when the fetch worked or the reply still carried a message, so a
        // later POP3 listing counts it as read.
        if (out.result.ok() || !out.mail.summary.id.isEmpty())
            m_fetched[incomingPasswordKey(account)].insert(id);
        closeSession();
        return out;
    }
    if (e == Exchange::Crashed || e == Exchange::Stalled) {
        // The message itself took the reader down: say so, and keep it from doing it again
        // unnoticed.
        out.mail.summary = damagedSummary(id, false);
        out.result = MailResult::failure(
            MailStep::Message, QString("The message could not be read: it %1 the mail reader. It is shown as %2.")
                                   .arg(e == Exchange::Crashed ? "crashed" : "stalled", kDamagedMessage));
        // Recorded as fetched, so a POP3 listing with unreadOnly leaves out the damaged message
        // instead of offering it again.
        m_fetched[incomingPasswordKey(account)].insert(id);
        return out;
    }
    out.result = trouble(e);
    return out;
}

MailListResult ChildMailClient::list(const MailAccount& account, const QString& password, bool unreadOnly)
{
    m_process.resetCancel();
    MailListResult out;
    const bool pop3 = account.incomingProtocol == IncomingProtocol::Pop3;
    const QSet<QString> fetched = m_fetched.value(incomingPasswordKey(account));

    QJsonObject reply;
    Exchange e = exchange({{"op", "ids"}}, account, password, &reply);
    if (e != Exchange::Reply) {
        out.result = trouble(e);
        return out;
    }
    out.result = mailjson::resultFromJson(reply);
    if (!out.result.ok())
        return out;
    QStringList wanted;
    QHash<QString, bool> unread;
    for (const QJsonValue& v : reply["ids"].toArray()) {
        const QString id = v["id"].toString();
        // POP3 takes the read state from this run's fetches; other protocols take it from the
        // server's flag.
        const bool isUnread = pop3 ? !fetched.contains(id) : v["unread"].toBool();
        if (unreadOnly && !isUnread)
            continue;
        wanted << id;
        unread.insert(id, isUnread);
    }

    QHash<QString, MailSummary> found;
    qsizetype pos = 0;
    qsizetype suspectEnd = 0; // [pos, suspectEnd) is read one message at a time
    while (pos < wanted.size()) {
        const bool careful = pos < suspectEnd;
        // Outside the suspect range, the whole remainder goes in one request that the child works
        // through kChunk at a time; inside it, only the suspect range goes, one message at a time.
        const QStringList batch = wanted.mid(pos, careful ? suspectEnd - pos : -1);
        // Index just after the last summary received in this request; the callback moves it
        // forward.
        qsizetype next = pos;
        e = exchange({{"op", "summaries"}, {"ids", QJsonArray::fromStringList(batch)}, {"chunk", careful ? 1 : kChunk}},
                     account, password, &reply, [&](const QJsonObject& line) {
                         if (!line.contains("summary"))
                             return;
                         MailSummary s = mailjson::summaryFromJson(line["summary"].toObject());
                         // Ids skipped before this one are gone from the server.
                         const qsizetype at = wanted.indexOf(s.id, next);
                         // A summary whose id does not appear at or after next is ignored, so next
                         // only ever moves forward.
                         if (at < 0)
                             return;
                         next = at + 1;
                         found.insert(s.id, s);
                     });
        if (e == Exchange::Reply) {
            out.result = mailjson::resultFromJson(reply);
            if (!out.result.ok())
                break;
            pos += batch.size();
            continue;
        }
        if (e == Exchange::Crashed || e == Exchange::Stalled) {
            // For example, with 1000 wanted and a crash after the summary at index 299, pos
            // becomes 300 and indices 300 to 549 are retried singly. If the child dies again with
            // next at 302, index 302 is marked damaged and the listing resumes at 303.
            pos = next;
            if (careful && pos < wanted.size()) {
                found.insert(wanted[pos], damagedSummary(wanted[pos], unread.value(wanted[pos])));
                ++pos;
            } else {
                suspectEnd = std::min<qsizetype>(wanted.size(), pos + kChunk);
            }
            continue;
        }
        out.result = trouble(e);
        break;
    }
    // Output follows the server's id order and keeps only the ids with a summary; the read state
    // worked out above replaces the one in the summary.
    for (const QString& id : wanted) {
        auto it = found.find(id);
        if (it == found.end())
            continue;
        it->unread = unread.value(id);
        out.messages.append(*it);
    }
    // A cancelled exchange has already killed the child, so there is no session to close.
    if (out.result.failedStep != MailStep::Cancelled)
        closeSession();
    return out;
}

} // namespace platform
