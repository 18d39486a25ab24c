/*
 * Turns the mail types into JSON objects and back, one compact object per line as line() produces.
 * Each reader accepts missing or mistyped fields: strings come back empty, most numbers and flags
 * fall back to zero or false, and enum names it does not know fall back to a fixed value. Step
 * names go through mailStepName and mailStepFromName, so both sides share one vocabulary.
 */
#include "platform/api/mailjson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace platform::mailjson {

namespace {

QString securityName(MailSecurity s)
{
    switch (s) {
    case MailSecurity::None:
        return "none";
    case MailSecurity::StartTls:
        return "starttls";
    case MailSecurity::Tls:
        return "tls";
    }
    // Reached only when s holds a value outside the enum; it is written as "tls".
    return "tls";
}

MailSecurity securityFromName(const QString& s)
{
    if (s == "none")
        return MailSecurity::None;
    if (s == "starttls")
        return MailSecurity::StartTls;
    // Any other name, a missing field included, reads as Tls, so securityName and this agree on
    // all three values.
    return MailSecurity::Tls;
}

QJsonArray toArray(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

QStringList toList(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& item : v.toArray())
        out << item.toString();
    return out;
}

} // namespace

QJsonObject toJson(const MailServer& server)
{
    return {{"host", server.host},
            {"port", server.port},
            {"security", securityName(server.security)},
            {"user", server.user}};
}

MailServer serverFromJson(const QJsonObject& o)
{
    MailServer s;
    s.host = o["host"].toString();
    // A missing or non-numeric port reads as 0.
    s.port = o["port"].toInt();
    s.security = securityFromName(o["security"].toString());
    s.user = o["user"].toString();
    return s;
}

QJsonObject toJson(const MailAccount& account)
{
    return {{"name", account.name},
            {"address", account.address},
            {"outgoing", toJson(account.outgoing)},
            {"protocol", account.incomingProtocol == IncomingProtocol::Imap ? "imap" : "pop3"},
            {"incoming", toJson(account.incoming)},
            {"extraCertificate", account.extraCertificateFile}};
}

MailAccount accountFromJson(const QJsonObject& o)
{
    MailAccount a;
    a.name = o["name"].toString();
    a.address = o["address"].toString();
    a.outgoing = serverFromJson(o["outgoing"].toObject());
    // Only "pop3" selects POP3; anything else, a missing field included, is IMAP, matching the
    // struct's default.
    a.incomingProtocol = o["protocol"].toString() == "pop3" ? IncomingProtocol::Pop3 : IncomingProtocol::Imap;
    a.incoming = serverFromJson(o["incoming"].toObject());
    a.extraCertificateFile = o["extraCertificate"].toString();
    return a;
}

QJsonObject toJson(const OutgoingMail& mail)
{
    return {{"senderName", mail.senderName},
            {"senderAddress", mail.senderAddress},
            {"recipient", mail.recipient},
            {"subject", mail.subject},
            {"text", mail.text},
            {"files", toArray(mail.files)}};
}

OutgoingMail outgoingFromJson(const QJsonObject& o)
{
    OutgoingMail m;
    m.senderName = o["senderName"].toString();
    m.senderAddress = o["senderAddress"].toString();
    m.recipient = o["recipient"].toString();
    m.subject = o["subject"].toString();
    m.text = o["text"].toString();
    m.files = toList(o["files"]);
    return m;
}

QJsonObject toJson(const MailTimeouts& timeouts)
{
    return {{"connect", timeouts.connectSeconds}, {"silence", timeouts.silenceSeconds}};
}

MailTimeouts timeoutsFromJson(const QJsonObject& o)
{
    MailTimeouts t;
    // toInt with the current value as its default keeps 15 and 60 seconds when a field is missing
    // or not a number.
    t.connectSeconds = o["connect"].toInt(t.connectSeconds);
    t.silenceSeconds = o["silence"].toInt(t.silenceSeconds);
    return t;
}

QJsonObject toJson(const MailSummary& s)
{
    return {{"id", s.id},
            {"senderName", s.senderName},
            {"senderAddress", s.senderAddress},
            {"subject", s.subject},
            {"date", s.date.isValid() ? s.date.toString(Qt::ISODate) : QString()},
            {"unread", s.unread},
            {"attachments", s.hasAttachments},
            {"damaged", s.damaged}};
}

MailSummary summaryFromJson(const QJsonObject& o)
{
    MailSummary s;
    s.id = o["id"].toString();
    s.senderName = o["senderName"].toString();
    s.senderAddress = o["senderAddress"].toString();
    s.subject = o["subject"].toString();
    s.date = QDateTime::fromString(o["date"].toString(), Qt::ISODate);
    // A missing flag reads as unread, the same as MailSummary's default.
    s.unread = o["unread"].toBool(true);
    s.hasAttachments = o["attachments"].toBool();
    s.damaged = o["damaged"].toBool();
    return s;
}

QJsonObject toJson(const ReceivedMail& mail)
{
    QJsonArray files;
    for (const ReceivedAttachment& a : mail.attachments)
        files.append(QJsonObject{{"name", a.name}, {"path", a.path}, {"type", a.mimeType}, {"size", a.size}});
    return {{"summary", toJson(mail.summary)},
            {"recipients", toArray(mail.recipients)},
            {"text", mail.text},
            {"attachments", files}};
}

ReceivedMail receivedFromJson(const QJsonObject& o)
{
    ReceivedMail m;
    m.summary = summaryFromJson(o["summary"].toObject());
    m.recipients = toList(o["recipients"]);
    m.text = o["text"].toString();
    for (const QJsonValue& v : o["attachments"].toArray()) {
        const QJsonObject a = v.toObject();
        m.attachments.append(
            {a["name"].toString(), a["path"].toString(), a["type"].toString(), qint64(a["size"].toDouble())});
    }
    return m;
}

QJsonObject toJson(const MailResult& result)
{
    // A success writes only "ok"; the step, message and server reply are written only for
    // failures.
    if (result.ok())
        return {{"ok", true}};
    return {{"ok", false},
            {"step", mailStepName(result.failedStep)},
            {"message", result.message},
            {"server", result.serverReply}};
}

MailResult resultFromJson(const QJsonObject& o)
{
    // A missing or false "ok" counts as a failure; with no "step" field the step becomes
    // MailStep::Message.
    if (o["ok"].toBool())
        return MailResult::success();
    return MailResult::failure(mailStepFromName(o["step"].toString()), o["message"].toString(), o["server"].toString());
}

QByteArray line(const QJsonObject& o)
{
    // Compact JSON escapes line breaks inside strings, so the added newline is the only one and
    // each object fills exactly one line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace platform::mailjson
