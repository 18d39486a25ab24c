#pragma once

#include "platform/api/mail.h"

#include <exception>
#include <vmime/net/session.hpp>
#include <vmime/net/store.hpp>
#include <vmime/net/transport.hpp>

namespace platform::vmimemail {

// The SMTP service of an account, not yet connected: our certificate check, STARTTLS
// required when chosen, SASL sign-in when a user is given, and the time limits (the connect
// limit until the connection stands, then the silence limit).
vmime::shared_ptr<vmime::net::transport> makeTransport(const vmime::shared_ptr<vmime::net::session>& session,
                                                       const MailAccount& account, const QString& password,
                                                       const MailTimeouts& timeouts);

// The IMAP or POP3 service of an account, set up the same way.
vmime::shared_ptr<vmime::net::store> makeStore(const vmime::shared_ptr<vmime::net::session>& session,
                                               const MailAccount& account, const QString& password,
                                               const MailTimeouts& timeouts);

// A failure thrown by vmime (or by us inside it) as a result for the user: the step, a
// sentence naming the server, and the server's own words when it gave any.
MailResult describeFailure(const std::exception& error, const MailServer& server);

// UTF-8 bridges.
inline std::string utf8(const QString& s)
{
    return s.toStdString();
}
inline QString fromUtf8(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace platform::vmimemail
