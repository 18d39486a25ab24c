#pragma once

#include "platform/api/mail.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace distribution {

// "EMailAcct.Ini" in the program folder: the e-mail account, one value a line in the order of
// the account dialog, CR LF:
//   1 the sender's name          7 incoming server
//   2 outgoing (SMTP) server     8 incoming port
//   3 outgoing port              9 incoming security: "None", "STARTTLS" or "TLS"
//   4 outgoing security         10 incoming user name
//   5 outgoing user name        11 an extra trusted certificate file (PEM), or blank
//   6 incoming protocol: "IMAP" or "POP3"
// The sender's address is FromEMailAddress of "Options.INI"; passwords live in the desktop
// keyring, never here.
inline const QString kMailAccountFile = QStringLiteral("EMailAcct.Ini");
inline constexpr int kMailAccountLineCount = 11;

QStringList mailAccountLines(const platform::MailAccount& account);

// The account in `lines`; a missing or unreadable value keeps the default (STARTTLS for
// sending, IMAP over TLS for receiving, the usual ports).
platform::MailAccount mailAccountFromLines(const QStringList& lines);

// Reads the file; nullopt when there is none or it cannot be read. `address` becomes the
// account's address.
std::optional<platform::MailAccount> loadMailAccount(const QString& path, const QString& address);

// Replaces the file at once (never half-written); false when it could not be written.
bool saveMailAccount(const QString& path, const platform::MailAccount& account);

// A new account's values: sending with STARTTLS on 587, receiving IMAP over TLS on 993.
platform::MailAccount defaultMailAccount();

// Whether an account can be used: both servers named and the address usable.
bool mailAccountIsSet(const platform::MailAccount& account);

// Why the account cannot be saved, in words for the user; empty when it can.
QString mailAccountFault(const platform::MailAccount& account);

// The port field after the security or protocol changed: a blank field or one of the usual
// ports (25, 587, 465, 143, 993, 110, 995) becomes the usual port of the new choice; a port the
// user typed stays.
QString presetPort(const QString& portText, bool outgoing, platform::IncomingProtocol protocol,
                   platform::MailSecurity security);

} // namespace distribution
