#pragma once

#include "platform/api/mail.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>
#include <vmime/net/folder.hpp>
#include <vmime/net/message.hpp>
#include <vmime/net/session.hpp>
#include <vmime/net/store.hpp>

namespace platform::vmimemail {

// An id on the server and whether it is unread (IMAP: no \Seen; POP3 cannot tell: true).
struct MessageId
{
    QString id;
    bool unread = true;
};

// The mail work itself, over vmime. It runs inside the mail process (lumora-mail), never in
// the program: a hostile message may crash or stall vmime, and only that process goes.
//
// The incoming server's connection is kept between calls for the same account and password
// (so a listing's steps share one sign-in) until close() or another account.
class VmimeMail
{
public:
    // Called now and then while bytes flow (sending, fetching), so the caller can tell a
    // slow transfer from a stalled one.
    using Progress = std::function<void()>;

    explicit VmimeMail(MailTimeouts timeouts = {});
    ~VmimeMail();
    void setTimeouts(const MailTimeouts& timeouts) { m_timeouts = timeouts; }

    MailResult send(const MailAccount& account, const QString& password, const OutgoingMail& mail,
                    const Progress& progress = {});
    MailResult signIn(const MailAccount& account, bool outgoing, const QString& password);

    // Every message's id, oldest first, with IMAP's unread flag.
    MailResult ids(const MailAccount& account, const QString& password, std::vector<MessageId>* out);
    // The listing fields of the messages `ids`, given to `each` one by one in that order,
    // fetched `chunk` messages per request to the server. Ids no longer on the server are
    // skipped.
    MailResult summaries(const MailAccount& account, const QString& password, const QStringList& ids, int chunk,
                         const std::function<void(const MailSummary&)>& each);
    MailResult fetch(const MailAccount& account, const QString& password, const QString& id, const QString& folder,
                     ReceivedMail* out, const Progress& progress = {});
    MailResult remove(const MailAccount& account, const QString& password, const QString& id);

    // Signs out of the incoming server.
    void close();

private:
    enum class Mode { ReadOnly, ReadWrite };
    MailResult open(const MailAccount& account, const QString& password, Mode mode);
    MailResult scan();
    vmime::shared_ptr<vmime::net::message> find(const QString& id) const;

    MailTimeouts m_timeouts;
    vmime::shared_ptr<vmime::net::session> m_session;
    vmime::shared_ptr<vmime::net::store> m_store;
    vmime::shared_ptr<vmime::net::folder> m_folder;
    MailAccount m_account;
    QString m_password;
    bool m_imap = true;
    Mode m_mode = Mode::ReadOnly;
    std::vector<vmime::shared_ptr<vmime::net::message>> m_messages; // from the last scan, oldest first
    QHash<QString, size_t> m_index;                                 // id -> position in m_messages
};

} // namespace platform::vmimemail
