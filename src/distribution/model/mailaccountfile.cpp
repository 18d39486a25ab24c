/*
 * Maps a MailAccount to the eleven lines of its file and back. mailAccountLines writes the values
 * in file order. mailAccountFromLines starts from defaultMailAccount and replaces a value only
 * when its line is present and, for ports and security, valid. loadMailAccount and saveMailAccount
 * wrap these with the core text-file functions; the address is never stored and is supplied by the
 * caller on load. mailAccountFault and mailAccountIsSet judge a filled-in account, and presetPort
 * updates the port field when security or protocol changes.
 */
#include "distribution/model/mailaccountfile.h"

#include "core/textfile.h"

#include <QFileInfo>

namespace distribution {

using platform::IncomingProtocol;
using platform::MailAccount;
using platform::MailSecurity;

namespace {

QString securityText(MailSecurity s)
{
    switch (s) {
    case MailSecurity::None:
        return "None";
    case MailSecurity::StartTls:
        return "STARTTLS";
    case MailSecurity::Tls:
        return "TLS";
    }
    // Reached only for a value outside the three enumerators.
    return "TLS";
}

std::optional<MailSecurity> securityFromText(const QString& text)
{
    // Trimmed and upper-cased, so " starttls " matches; anything else gives nullopt, and the
    // caller keeps its value.
    const QString t = text.trimmed().toUpper();
    if (t == "NONE")
        return MailSecurity::None;
    if (t == "STARTTLS")
        return MailSecurity::StartTls;
    if (t == "TLS")
        return MailSecurity::Tls;
    return std::nullopt;
}

void readPort(const QString& text, int& port)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // "0", "70000" or "abc" leave the port as it was.
    if (ok && value > 0 && value < 65536)
        port = value;
}

} // namespace

MailAccount defaultMailAccount()
{
    MailAccount a;
    a.outgoing.security = MailSecurity::StartTls;
    a.outgoing.port = platform::usualPort(true, IncomingProtocol::Imap, a.outgoing.security);
    a.incomingProtocol = IncomingProtocol::Imap;
    a.incoming.security = MailSecurity::Tls;
    // The incoming protocol must be set before this line, since the port is derived from it.
    a.incoming.port = platform::usualPort(false, a.incomingProtocol, a.incoming.security);
    return a;
}

QStringList mailAccountLines(const MailAccount& a)
{
    // Values are single lines: a line break would shift every value after it.
    return {platform::oneLine(a.name),
            platform::oneLine(a.outgoing.host).trimmed(),
            QString::number(a.outgoing.port),
            securityText(a.outgoing.security),
            platform::oneLine(a.outgoing.user),
            a.incomingProtocol == IncomingProtocol::Imap ? "IMAP" : "POP3",
            platform::oneLine(a.incoming.host).trimmed(),
            QString::number(a.incoming.port),
            securityText(a.incoming.security),
            platform::oneLine(a.incoming.user),
            platform::oneLine(a.extraCertificateFile)};
}

MailAccount mailAccountFromLines(const QStringList& lines)
{
    MailAccount a = defaultMailAccount();
    // Lines are numbered from 1; a missing line reads as empty, so a three-line file keeps the
    // defaults for values 4 to 11.
    auto line = [&](int n) { return n <= lines.size() ? lines[n - 1] : QString(); };
    a.name = line(1);
    a.outgoing.host = line(2).trimmed();
    readPort(line(3), a.outgoing.port);
    a.outgoing.security = securityFromText(line(4)).value_or(a.outgoing.security);
    a.outgoing.user = line(5);
    if (line(6).trimmed().toUpper() == "POP3") {
        a.incomingProtocol = IncomingProtocol::Pop3;
        a.incoming.port = platform::usualPort(false, a.incomingProtocol, a.incoming.security);
    }
    a.incoming.host = line(7).trimmed();
    readPort(line(8), a.incoming.port);
    // Security is read after the port, so a changed security does not alter the port read from the
    // file.
    a.incoming.security = securityFromText(line(9)).value_or(a.incoming.security);
    a.incoming.user = line(10);
    // The certificate path and both host names are trimmed; the sender's name and the user names
    // are kept as written.
    a.extraCertificateFile = line(11).trimmed();
    return a;
}

std::optional<MailAccount> loadMailAccount(const QString& path, const QString& address)
{
    const std::optional<QStringList> lines = core::readTextLines(path);
    if (!lines)
        return std::nullopt;
    MailAccount a = mailAccountFromLines(*lines);
    // Set after parsing because the file holds no address.
    a.address = address.trimmed();
    return a;
}

bool saveMailAccount(const QString& path, const MailAccount& account)
{
    return core::writeTextLines(path, mailAccountLines(account));
}

bool mailAccountIsSet(const MailAccount& a)
{
    // Hosts and the address are checked as they stand, and the ports only for being positive.
    return !a.outgoing.host.isEmpty() && !a.incoming.host.isEmpty() && a.outgoing.port > 0 && a.incoming.port > 0 &&
           platform::mailAddressFault(a.address).isEmpty();
}

QString mailAccountFault(const MailAccount& a)
{
    // Checks run in dialog order and the first fault wins: with a blank address and a blank
    // server, only the address message is given.
    if (const QString fault = platform::mailAddressFault(a.address.trimmed()); !fault.isEmpty())
        return fault;
    if (a.outgoing.host.trimmed().isEmpty())
        return "Enter the name of the outgoing (SMTP) server.";
    if (a.outgoing.port <= 0 || a.outgoing.port > 65535)
        return "The port of the outgoing server must be a number from 1 to 65535.";
    if (a.incoming.host.trimmed().isEmpty())
        return "Enter the name of the incoming (IMAP or POP3) server.";
    if (a.incoming.port <= 0 || a.incoming.port > 65535)
        return "The port of the incoming server must be a number from 1 to 65535.";
    // A certificate is checked only when one is named.
    if (!a.extraCertificateFile.isEmpty() && !QFileInfo(a.extraCertificateFile).isReadable())
        return QString("The certificate file %1 cannot be read.").arg(a.extraCertificateFile);
    return {};
}

QString presetPort(const QString& portText, bool outgoing, IncomingProtocol protocol, MailSecurity security)
{
    // A port that is one of these counts as not typed by the user.
    static const QStringList usual = {"25", "587", "465", "143", "993", "110", "995"};
    const QString t = portText.trimmed();
    // "2525" is kept as typed, untrimmed; "587" or a blank field becomes the usual port of the new
    // choice.
    if (!t.isEmpty() && !usual.contains(t))
        return portText;
    return QString::number(platform::usualPort(outgoing, protocol, security));
}

} // namespace distribution
