/*
 * Small helpers for mail accounts: usual ports, keyring keys for server passwords, the name table
 * of failure steps, and checks that clean addresses, header text and attachment names before they
 * are used.
 */
#include "platform/api/mail.h"

#include <array>
#include <utility>

namespace platform {

int usualPort(bool outgoing, IncomingProtocol protocol, MailSecurity security)
{
    // StartTls and None both get the plain-connect ports and only Tls gets the TLS ones, so IMAP
    // with StartTls gives 143.
    const bool tls = security == MailSecurity::Tls;
    if (outgoing)
        return tls ? 465 : 587;
    if (protocol == IncomingProtocol::Imap)
        return tls ? 993 : 143;
    return tls ? 995 : 110;
}

namespace {

QString passwordKey(const char* scheme, const MailServer& server)
{
    // The three strings fill %1 to %3 in one pass, then the port fills %4.
    return QString("%1:%2@%3:%4").arg(QLatin1String(scheme), server.user, server.host).arg(server.port);
}

const std::array<std::pair<MailStep, const char*>, 8> kStepNames = {{
    {MailStep::None, "none"},
    {MailStep::Connect, "connect"},
    {MailStep::Certificate, "certificate"},
    {MailStep::Login, "login"},
    {MailStep::Recipient, "recipient"},
    {MailStep::Message, "message"},
    {MailStep::Timeout, "timeout"},
    {MailStep::Cancelled, "cancelled"},
}};

} // namespace

QString outgoingPasswordKey(const MailAccount& account)
{
    return passwordKey("smtp", account.outgoing);
}

QString incomingPasswordKey(const MailAccount& account)
{
    return passwordKey(account.incomingProtocol == IncomingProtocol::Imap ? "imap" : "pop3", account.incoming);
}

QString mailStepName(MailStep step)
{
    for (const auto& [value, name] : kStepNames)
        if (value == step)
            return QLatin1String(name);
    // A value not in the table, which lists all eight steps, is named "message", and
    // mailStepFromName maps any unknown name back to MailStep::Message, so both directions fall
    // back to the same step.
    return QStringLiteral("message");
}

MailStep mailStepFromName(const QString& name)
{
    for (const auto& [value, text] : kStepNames)
        if (name == QLatin1String(text))
            return value;
    return MailStep::Message;
}

QString mailAddressFault(const QString& address)
{
    const QString bad = QStringLiteral("The e-mail address \"%1\" cannot be used: %2.");
    const QString shown = oneLine(address);
    if (address.isEmpty())
        return QStringLiteral("No e-mail address was given.");
    for (const QChar c : address) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return bad.arg(shown, "it holds a line break or another control character");
        if (c.isSpace())
            return bad.arg(shown, "it holds a blank");
        if (QStringLiteral("<>,;\"()[]\\").contains(c))
            return bad.arg(shown, QString("it holds \"%1\"").arg(c));
    }
    const qsizetype at = address.indexOf('@');
    // at <= 0 covers both no "@" (-1) and a leading one; the other tests refuse a trailing "@" and
    // a second one, so "a@b@c" and "a@" both fail.
    if (at <= 0 || at == address.size() - 1 || address.indexOf('@', at + 1) >= 0)
        return bad.arg(shown, "it needs one \"@\" with a name before it and a domain after it");
    return {};
}

QString oneLine(const QString& text)
{
    QString out = text;
    // Unlike mailAddressFault, format characters are kept here; only control characters and line
    // or paragraph separators become blanks.
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out;
}

QString safeAttachmentName(const QString& name)
{
    QString base = oneLine(name);
    // Both separators count, whichever comes last: "..\docs/a.txt" keeps "a.txt", while "x/.."
    // leaves "..", which falls back to "attachment".
    const qsizetype cut = std::max(base.lastIndexOf('/'), base.lastIndexOf('\\'));
    if (cut >= 0)
        base = base.mid(cut + 1);
    base = base.trimmed();
    if (base.isEmpty() || base == "." || base == "..")
        return QStringLiteral("attachment");
    return base;
}

} // namespace platform
