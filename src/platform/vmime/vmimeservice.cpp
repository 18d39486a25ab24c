/*
 * Builds the vmime SMTP transport and the IMAP or POP3 store for an account, and turns vmime's
 * exceptions into results for the user. makeTransport and makeStore choose the URL scheme from the
 * server's security setting, then hand the service to configure(), which sets the address, port,
 * STARTTLS, SASL sign-in and certificate verifier. configure() also installs a timeout handler
 * factory and a socket factory. The socket factory wraps each platform socket so that, when vmime
 * passes it one of the limit handlers, that handler uses the connect limit during connect and the
 * silence limit afterwards. describeFailure tests the exception's dynamic type in a fixed order
 * and maps the first match to a step and a sentence.
 */
#include "platform/vmime/vmimeservice.h"

#include "platform/vmime/certverifier.h"

#include <chrono>
#include <vmime/exception.hpp>
#include <vmime/net/socket.hpp>
#include <vmime/net/timeoutHandler.hpp>
#include <vmime/platform.hpp>
#include <vmime/security/cert/certificateException.hpp>
#include <vmime/security/sasl/defaultSASLAuthenticator.hpp>
#include <vmime/utility/url.hpp>

namespace platform::vmimemail {

namespace {

using Clock = std::chrono::steady_clock;

// vmime asks its handler whether the time is up while it waits for a connection or for
// data, and resets it whenever data arrives. Ours has a limit that the socket below
// switches from the connect limit to the silence limit once connected.
class LimitTimeoutHandler : public vmime::net::timeoutHandler
{
public:
    // Starts on the silence limit, and m_last starts at construction, so a handler that never sees
    // connect() counts silence from the moment it was made.
    explicit LimitTimeoutHandler(MailTimeouts limits)
        : m_limits(limits)
        , m_limit(std::chrono::seconds(limits.silenceSeconds))
    {}
    // The time is up once more than m_limit has passed since the last reset; with silenceSeconds
    // 30, 31 seconds without data makes this true.
    bool isTimeOut() override { return Clock::now() - m_last > m_limit; }
    void resetTimeOut() override { m_last = Clock::now(); }
    // Returning false tells vmime not to go on waiting once the limit is reached, so the operation
    // is abandoned with operation_timed_out, which describeFailure reports as a Timeout.
    bool handleTimeOut() override { return false; }

    // LimitSocket calls this just before the inner connect; the reset makes the connect clock
    // start now rather than when the handler was made.
    void connecting()
    {
        m_limit = std::chrono::seconds(m_limits.connectSeconds);
        resetTimeOut();
    }
    // LimitSocket calls this after connect returns; the reset keeps the time spent connecting out
    // of the first silence period.
    void connected()
    {
        m_limit = std::chrono::seconds(m_limits.silenceSeconds);
        resetTimeOut();
    }

private:
    // Both limits are kept so the handler can switch between them.
    MailTimeouts m_limits;
    Clock::duration m_limit;
    Clock::time_point m_last = Clock::now();
};

// vmime asks this factory for a handler for each connection; each handler gets its own copy of the
// limits and its own clock.
class LimitTimeoutHandlerFactory : public vmime::net::timeoutHandlerFactory
{
public:
    explicit LimitTimeoutHandlerFactory(MailTimeouts limits)
        : m_limits(limits)
    {}
    vmime::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        return vmime::make_shared<LimitTimeoutHandler>(m_limits);
    }

private:
    MailTimeouts m_limits;
};

// The platform's socket, with the connect limit in force while it connects.
class LimitSocket : public vmime::net::socket
{
public:
    // The handler is null when the socket was made without one, or when the handler vmime passed
    // is not a LimitTimeoutHandler; connect then only forwards.
    LimitSocket(vmime::shared_ptr<vmime::net::socket> inner, vmime::shared_ptr<LimitTimeoutHandler> handler)
        : m_inner(std::move(inner))
        , m_handler(std::move(handler))
    {}
    void connect(const vmime::string& address, const vmime::port_t port) override
    {
        if (m_handler)
            m_handler->connecting();
        // An exception from the inner connect passes straight to the caller, and connected() is
        // not called.
        m_inner->connect(address, port);
        if (m_handler)
            m_handler->connected();
    }
    // Everything but connect forwards unchanged; getTimeoutHandler returns the inner socket's
    // handler.
    void disconnect() override { m_inner->disconnect(); }
    bool isConnected() const override { return m_inner->isConnected(); }
    bool waitForRead(const int msecs) override { return m_inner->waitForRead(msecs); }
    bool waitForWrite(const int msecs) override { return m_inner->waitForWrite(msecs); }
    void receive(vmime::string& buffer) override { m_inner->receive(buffer); }
    size_t receiveRaw(vmime::byte_t* buffer, const size_t count) override { return m_inner->receiveRaw(buffer, count); }
    void send(const vmime::string& buffer) override { m_inner->send(buffer); }
    void send(const char* str) override { m_inner->send(str); }
    void sendRaw(const vmime::byte_t* buffer, const size_t count) override { m_inner->sendRaw(buffer, count); }
    size_t sendRawNonBlocking(const vmime::byte_t* buffer, const size_t count) override
    {
        return m_inner->sendRawNonBlocking(buffer, count);
    }
    size_t getBlockSize() const override { return m_inner->getBlockSize(); }
    unsigned int getStatus() const override { return m_inner->getStatus(); }
    const vmime::string getPeerName() const override { return m_inner->getPeerName(); }
    const vmime::string getPeerAddress() const override { return m_inner->getPeerAddress(); }
    vmime::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override { return m_inner->getTimeoutHandler(); }
    void setTracer(vmime::shared_ptr<vmime::net::tracer> tracer) override { m_inner->setTracer(tracer); }
    vmime::shared_ptr<vmime::net::tracer> getTracer() override { return m_inner->getTracer(); }

private:
    vmime::shared_ptr<vmime::net::socket> m_inner;
    vmime::shared_ptr<LimitTimeoutHandler> m_handler;
};

class LimitSocketFactory : public vmime::net::socketFactory
{
public:
    vmime::shared_ptr<vmime::net::socket> create() override
    {
        // Without a handler there is no limit to switch, so the wrapper only forwards.
        return vmime::make_shared<LimitSocket>(platformFactory()->create(), nullptr);
    }
    vmime::shared_ptr<vmime::net::socket> create(vmime::shared_ptr<vmime::net::timeoutHandler> th) override
    {
        // dynamicCast gives null for any other kind of handler, and the wrapper then acts as a
        // plain pass-through.
        return vmime::make_shared<LimitSocket>(platformFactory()->create(th),
                                               vmime::dynamicCast<LimitTimeoutHandler>(th));
    }

private:
    // Looked up on every create(), so the socket comes from whatever vmime platform handler is
    // installed at that moment.
    static vmime::shared_ptr<vmime::net::socketFactory> platformFactory()
    {
        return vmime::platform::getHandler()->getSocketFactory();
    }
};

// Shared by the store and the transport, so incoming and outgoing connections get the same
// security, sign-in and time-limit rules.
void configure(const vmime::shared_ptr<vmime::net::service>& service, const MailAccount& account,
               const MailServer& server, const QString& password, const MailTimeouts& timeouts)
{
    service->setProperty("server.address", utf8(server.host));
    service->setProperty("server.port", server.port);
    // STARTTLS when chosen, and never the fallback to plain text when the server lacks it:
    // the password would go out unencrypted.
    service->setProperty("connection.tls", server.security == MailSecurity::StartTls);
    service->setProperty("connection.tls.required", server.security == MailSecurity::StartTls);
    // Sign-in is requested only when a user name is set; an empty user connects without
    // authenticating.
    service->setProperty("options.need-authentication", !server.user.isEmpty());
    // SASL is tried first, and the fallback lets vmime use the protocol's plain login commands
    // when SASL does not succeed.
    service->setProperty("options.sasl", true);
    service->setProperty("options.sasl.fallback", true);
    service->setProperty("auth.username", utf8(server.user));
    service->setProperty("auth.password", utf8(password));
    // The verifier is given the account's extra certificate file as a UTF-8 path.
    service->setCertificateVerifier(vmime::make_shared<GnuTlsCertificateVerifier>(utf8(account.extraCertificateFile)));
    // From here on, each connection gets a fresh LimitTimeoutHandler and a LimitSocket around the
    // platform socket, and the two are tied together in LimitSocketFactory::create.
    service->setTimeoutHandlerFactory(vmime::make_shared<LimitTimeoutHandlerFactory>(timeouts));
    service->setSocketFactory(vmime::make_shared<LimitSocketFactory>());
}

// Only MailSecurity::Tls picks the secure scheme; StartTls and plain connections both use the
// plain scheme. For example, StartTls on port 587 gives an "smtp" URL with port 587, and
// configure's properties then require the upgrade.
vmime::utility::url serviceUrl(const char* plain, const char* secure, const MailServer& server)
{
    return vmime::utility::url(server.security == MailSecurity::Tls ? secure : plain, utf8(server.host),
                               static_cast<vmime::port_t>(server.port));
}

QString serverWords(const std::string& response)
{
    // The server's reply, with surrounding spaces and line breaks trimmed.
    return fromUtf8(response).trimmed();
}

} // namespace

vmime::shared_ptr<vmime::net::transport> makeTransport(const vmime::shared_ptr<vmime::net::session>& session,
                                                       const MailAccount& account, const QString& password,
                                                       const MailTimeouts& timeouts)
{
    // vmime's default SASL authenticator reads the user name and password from the auth properties
    // that configure sets.
    auto transport = session->getTransport(serviceUrl("smtp", "smtps", account.outgoing),
                                           vmime::make_shared<vmime::security::sasl::defaultSASLAuthenticator>());
    configure(transport, account, account.outgoing, password, timeouts);
    return transport;
}

vmime::shared_ptr<vmime::net::store> makeStore(const vmime::shared_ptr<vmime::net::session>& session,
                                               const MailAccount& account, const QString& password,
                                               const MailTimeouts& timeouts)
{
    // Any incoming protocol other than Imap is treated as POP3.
    const bool imap = account.incomingProtocol == IncomingProtocol::Imap;
    auto store = session->getStore(imap ? serviceUrl("imap", "imaps", account.incoming)
                                        : serviceUrl("pop3", "pop3s", account.incoming),
                                   vmime::make_shared<vmime::security::sasl::defaultSASLAuthenticator>());
    configure(store, account, account.incoming, password, timeouts);
    if (!imap) {
        // APOP hashes the password with MD5; leave it to SASL or USER/PASS under TLS.
        store->setProperty("options.apop", false);
    }
    return store;
}

// The checks run in this order and the first match wins, so for an exception that fits several
// types the order decides the message.
MailResult describeFailure(const std::exception& error, const MailServer& server)
{
    namespace ex = vmime::exceptions;
    // The host and port joined with a colon, for example host:993, name the server in every
    // sentence.
    const QString where = QString("%1:%2").arg(server.host).arg(server.port);
    const QString what = fromUtf8(error.what());
    // Certificate failures keep vmime's own text and carry no server words.
    if (dynamic_cast<const vmime::security::cert::certificateException*>(&error))
        return MailResult::failure(MailStep::Certificate, what);
    if (dynamic_cast<const ex::operation_timed_out*>(&error))
        return MailResult::failure(MailStep::Timeout, QString("The mail server %1 did not answer in time.").arg(where));
    if (auto* e = dynamic_cast<const ex::authentication_error*>(&error))
        return MailResult::failure(MailStep::Login,
                                   QString("The mail server %1 refused the user name or password.").arg(where),
                                   serverWords(e->response()));
    if (dynamic_cast<const ex::authentication_exception*>(&error))
        return MailResult::failure(MailStep::Login, QString("Could not sign in to %1: %2").arg(where, what));
    if (auto* e = dynamic_cast<const ex::command_error*>(&error)) {
        // Trimmed and upper-cased so that prefixes match whatever case vmime used; for example
        // "rcpt to:" starts with RCPT and is reported as Recipient.
        const QString command = fromUtf8(e->command()).trimmed().toUpper();
        const QString words = serverWords(e->response());
        // A refused STARTTLS counts as a Connect failure, because with TLS required nothing is
        // sent over the unencrypted line.
        if (command.startsWith("STARTTLS"))
            return MailResult::failure(
                MailStep::Connect,
                QString("The mail server %1 does not offer STARTTLS, so the connection could not be encrypted; "
                        "nothing was sent.")
                    .arg(where),
                words);
        if (command.startsWith("RCPT"))
            return MailResult::failure(MailStep::Recipient,
                                       QString("The mail server %1 refused the recipient.").arg(where), words);
        // These are the SMTP, IMAP and POP3 sign-in commands, so any of them refused means the
        // credentials were refused.
        if (command.startsWith("AUTH") || command.startsWith("LOGIN") || command.startsWith("USER") ||
            command.startsWith("PASS"))
            return MailResult::failure(
                MailStep::Login, QString("The mail server %1 refused the user name or password.").arg(where), words);
        if (command.startsWith("MAIL"))
            return MailResult::failure(MailStep::Message,
                                       QString("The mail server %1 refused the sender address.").arg(where), words);
        // Any other command is named in the sentence in its upper-cased form.
        return MailResult::failure(MailStep::Message,
                                   QString("The mail server %1 refused the command %2.").arg(where, command), words);
    }
    if (auto* e = dynamic_cast<const ex::connection_greeting_error*>(&error))
        return MailResult::failure(MailStep::Connect, QString("The mail server %1 did not greet us.").arg(where),
                                   serverWords(e->response()));
    if (dynamic_cast<const ex::tls_exception*>(&error))
        return MailResult::failure(MailStep::Connect,
                                   QString("No secure connection could be made to %1: %2").arg(where, what));
    if (dynamic_cast<const ex::socket_exception*>(&error))
        return MailResult::failure(MailStep::Connect, QString("Could not connect to %1: %2").arg(where, what));
    if (auto* e = dynamic_cast<const ex::invalid_response*>(&error))
        return MailResult::failure(MailStep::Message,
                                   QString("The mail server %1 gave an answer that was not understood.").arg(where),
                                   serverWords(e->response()));
    // Anything not matched above, including exceptions that are not vmime's, becomes a Message
    // failure carrying its what() text.
    return MailResult::failure(MailStep::Message, QString("Mail with %1 failed: %2").arg(where, what));
}

} // namespace platform::vmimemail
