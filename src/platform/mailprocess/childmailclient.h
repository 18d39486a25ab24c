#pragma once

#include "platform/api/mail.h"
#include "platform/mailprocess/mailprocess.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <functional>

namespace platform {

// The program's MailClient: the mail work runs in the process lumora-mail, so that a message
// that crashes or stalls the mail library costs only that process. A message that does so
// while being listed is listed as damaged and the listing goes on; while being fetched, the
// fetch says so. cancel() ends the process. Passwords reach it on its standard input only.
class ChildMailClient : public MailClient
{
public:
    // `program`: the path of lumora-mail.
    explicit ChildMailClient(QString program);

    void setTimeouts(const MailTimeouts& timeouts) { m_timeouts = timeouts; }
    // How long the process may stay silent before it counts as stalled; by default the
    // connect and silence limits together and five seconds more, so that the server's own
    // slowness is reported by the process (as a timeout) before it is ever stopped.
    void setStallLimit(int milliseconds) { m_stallMs = milliseconds; }

    MailResult send(const MailAccount& account, const QString& password, const OutgoingMail& mail) override;
    MailListResult list(const MailAccount& account, const QString& password, bool unreadOnly) override;
    MailFetchResult fetch(const MailAccount& account, const QString& password, const QString& id,
                          const QString& folder) override;
    MailResult remove(const MailAccount& account, const QString& password, const QString& id) override;
    MailResult signIn(const MailAccount& account, bool outgoing, const QString& password) override;
    void cancel() override { m_process.cancel(); }

private:
    enum class Exchange {
        Reply,     // `reply` holds the final line
        Crashed,   // the process ended before replying
        Stalled,   // it stayed silent too long and was stopped
        Cancelled, // the user stopped it
        Broken     // it could not be started, or said something unreadable
    };
    // Sends one request and reads lines up to the reply; `onLine` sees every line before it.
    Exchange exchange(QJsonObject request, const MailAccount& account, const QString& password, QJsonObject* reply,
                      const std::function<void(const QJsonObject&)>& onLine = {});
    MailResult trouble(Exchange what) const;
    void closeSession();
    int stallMs() const;

    MailProcess m_process;
    MailTimeouts m_timeouts;
    int m_stallMs = 0;
    QString m_startError;
    // POP3 has no read flag: the ids fetched in this run, per account and server.
    QHash<QString, QSet<QString>> m_fetched;
};

} // namespace platform
