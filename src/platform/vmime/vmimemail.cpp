/*
 * Implements VmimeMail on vmime's net services. `send` builds a message, spools it to an anonymous
 * temporary file and hands it to a transport; `signIn` only connects and disconnects. The incoming
 * methods share one store connection held in `m_store`, `m_folder`, `m_messages` and `m_index`.
 * `open` reuses that connection while the account and password stay the same, and `scan` lists the
 * folder and maps each UID to its position for `find`. An exception in any incoming method calls
 * `close`, so the next call starts a fresh connection.
 */
#include "platform/vmime/vmimemail.h"

#include "platform/vmime/messagebuilder.h"
#include "platform/vmime/messagereader.h"
#include "platform/vmime/vmimeservice.h"

#include <chrono>
#include <cstdio>
#include <vmime/mailboxList.hpp>
#include <vmime/net/messageSet.hpp>
#include <vmime/utility/inputStream.hpp>
#include <vmime/utility/outputStream.hpp>
#include <vmime/utility/outputStreamStringAdapter.hpp>
#include <vmime/utility/progressListener.hpp>

namespace platform::vmimemail {

namespace {

namespace net = vmime::net;

// Passes progress on at most twice a second.
class ThrottledProgress : public vmime::utility::progressListener
{
public:
    // Keeps a reference to the caller's callback; the listener lives only inside `send` or
    // `fetch`, within the callback's lifetime.
    explicit ThrottledProgress(const VmimeMail::Progress& report)
        : m_report(report)
    {}
    void start(const size_t) override {}
    void progress(const size_t, const size_t) override
    {
        const auto now = std::chrono::steady_clock::now();
        // Because `m_last` starts at construction, the first report comes at least 500 ms after
        // the transfer begins. An empty callback is never called.
        if (m_report && now - m_last > std::chrono::milliseconds(500)) {
            m_last = now;
            m_report();
        }
    }
    void stop(const size_t) override {}

private:
    const VmimeMail::Progress& m_report;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

// Recurses into multiparts. A multipart/mixed with more than one part counts, and any non-text
// leaf counts, such as an image inside multipart/related. A multipart/alternative holding only
// text/plain and text/html gives false.
bool structureHasAttachments(const net::messageStructure& structure)
{
    for (size_t i = 0; i < structure.getPartCount(); ++i) {
        auto part = structure.getPartAt(i);
        const vmime::mediaType& type = part->getType();
        if (type.getType() == vmime::mediaTypes::MULTIPART) {
            const auto& inner = *part->getStructure();
            if (type.getSubType() == vmime::mediaTypes::MULTIPART_MIXED && inner.getPartCount() > 1)
                return true;
            if (structureHasAttachments(inner))
                return true;
        } else if (type.getType() != vmime::mediaTypes::TEXT) {
            return true;
        }
    }
    return false;
}

// A temporary file with no name (gone even when the process is killed), written once and read
// back by vmime.
class Spool : public vmime::utility::outputStream, public vmime::utility::inputStream
{
public:
    Spool()
        : m_file(std::tmpfile())
    {
        // `tmpfile` can fail and leave `m_file` null; `ok()` then reports false, and `send` checks
        // it before use. The stream gets a 1 MiB buffer.
        if (m_file)
            std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
    }
    ~Spool() override
    {
        if (m_file)
            std::fclose(m_file);
    }
    bool ok() const { return m_file && !std::ferror(m_file); }
    // Flushes first so `ftell` counts every byte written. A failed flush returns 0, which `send`
    // treats as failure.
    size_t size() { return std::fflush(m_file) == 0 ? size_t(std::ftell(m_file)) : 0; }

    size_t getBlockSize() override { return 1 << 16; }
    void flush() override { std::fflush(m_file); }
    bool eof() const override { return std::feof(m_file); }
    void reset() override { std::rewind(m_file); }
    size_t read(vmime::byte_t* const data, const size_t count) override { return std::fread(data, 1, count, m_file); }
    size_t skip(const size_t count) override { return std::fseek(m_file, long(count), SEEK_CUR) == 0 ? count : 0; }

protected:
    // Write errors are not returned here; they surface through `ferror` in `ok()`.
    void writeImpl(const vmime::byte_t* const data, const size_t count) override
    {
        std::fwrite(data, 1, count, m_file);
    }

private:
    std::FILE* m_file;
};

QString idOf(const vmime::shared_ptr<net::message>& message)
{
    // The UID as text serves both as the MessageId handed out and as the key of `m_index`.
    return fromUtf8(static_cast<std::string>(message->getUID()));
}

} // namespace

VmimeMail::VmimeMail(MailTimeouts timeouts)
    : m_timeouts(timeouts)
    , m_session(net::session::create())
{}

VmimeMail::~VmimeMail()
{
    close();
}

MailResult VmimeMail::send(const MailAccount& account, const QString& password, const OutgoingMail& mail,
                           const Progress& progress)
{
    MailResult failure;
    auto message = buildMessage(mail, &failure);
    // A failed check comes back unchanged, with the step that `buildMessage` chose.
    if (!message)
        return failure;
    try {
        // The message is written to disk first and sent from there, so attachments of any size
        // never sit in memory whole.
        Spool spool;
        if (spool.ok())
            message->generate(spool);
        const size_t size = spool.ok() ? spool.size() : 0;
        if (!spool.ok() || size == 0)
            return MailResult::failure(MailStep::Message,
                                       "The message could not be prepared: there is no room for it on the disk.");
        // Rewinds so the transport reads the spooled message from its first byte.
        spool.reset();

        auto transport = makeTransport(m_session, account, password, m_timeouts);
        transport->connect();
        vmime::mailboxList recipients;
        recipients.appendMailbox(vmime::make_shared<vmime::mailbox>(utf8(mail.recipient)));
        ThrottledProgress listener(progress);
        // The envelope carries only the sender and the single recipient. `size` lets vmime report
        // progress.
        transport->send(vmime::mailbox(utf8(mail.senderAddress)), recipients, spool, size, &listener);
        transport->disconnect();
        return MailResult::success();
    } catch (const std::exception& e) {
        return describeFailure(e, account.outgoing);
    }
}

MailResult VmimeMail::signIn(const MailAccount& account, bool outgoing, const QString& password)
{
    const MailServer& server = outgoing ? account.outgoing : account.incoming;
    try {
        vmime::shared_ptr<net::service> service;
        if (outgoing)
            service = makeTransport(m_session, account, password, m_timeouts);
        else
            service = makeStore(m_session, account, password, m_timeouts);
        service->connect();
        service->disconnect();
        return MailResult::success();
    } catch (const std::exception& e) {
        return describeFailure(e, server);
    }
}

MailResult VmimeMail::open(const MailAccount& account, const QString& password, Mode mode)
{
    // The connection is reused only while it is still up and the account and password are
    // unchanged.
    const bool same = m_store && m_store->isConnected() && account == m_account && password == m_password;
    if (!same) {
        close();
        m_account = account;
        m_password = password;
        m_imap = account.incomingProtocol == IncomingProtocol::Imap;
        m_store = makeStore(m_session, account, password, m_timeouts);
        m_store->connect();
        m_folder = m_store->getDefaultFolder();
    }
    // POP3 has no read-only mode; IMAP lists with EXAMINE, so nothing can get marked.
    if (!m_imap)
        mode = Mode::ReadWrite;
    // Reopening in another mode clears the cached list, because it belonged to the folder as it
    // was previously opened.
    if (!m_folder->isOpen() || m_mode != mode) {
        if (m_folder->isOpen())
            m_folder->close(false);
        m_folder->open(mode == Mode::ReadOnly ? net::folder::MODE_READ_ONLY : net::folder::MODE_READ_WRITE);
        m_mode = mode;
        m_messages.clear();
        m_index.clear();
    }
    return MailResult::success();
}

MailResult VmimeMail::scan()
{
    m_messages.clear();
    m_index.clear();
    // An empty folder returns with both lists empty.
    const size_t count = m_folder->getMessageCount();
    if (count == 0)
        return MailResult::success();
    m_messages = m_folder->getMessages(net::messageSet::byNumber(1, count));
    // IMAP also fetches flags for the unread state; POP3 fetches UIDs only.
    m_folder->fetchMessages(m_messages,
                            m_imap ? net::fetchAttributes(net::fetchAttributes::UID | net::fetchAttributes::FLAGS)
                                   : net::fetchAttributes(net::fetchAttributes::UID));
    for (size_t i = 0; i < m_messages.size(); ++i)
        m_index.insert(idOf(m_messages[i]), i);
    return MailResult::success();
}

vmime::shared_ptr<net::message> VmimeMail::find(const QString& id) const
{
    const auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : m_messages[*it];
}

MailResult VmimeMail::ids(const MailAccount& account, const QString& password, std::vector<MessageId>* out)
{
    try {
        open(account, password, Mode::ReadOnly);
        scan();
        out->clear();
        for (const auto& message : m_messages)
            out->push_back({idOf(message), !m_imap || !(message->getFlags() & net::message::FLAG_SEEN)});
        return MailResult::success();
    } catch (const std::exception& e) {
        close();
        return describeFailure(e, account.incoming);
    }
}

MailResult VmimeMail::summaries(const MailAccount& account, const QString& password, const QStringList& ids, int chunk,
                                const std::function<void(const MailSummary&)>& each)
{
    try {
        open(account, password, Mode::ReadOnly);
        // Reuses an earlier scan. Ids that are not found are skipped without notice.
        if (m_index.isEmpty())
            scan();
        std::vector<vmime::shared_ptr<net::message>> wanted;
        for (const QString& id : ids)
            if (auto message = find(id))
                wanted.push_back(message);
        const net::fetchAttributes attributes =
            m_imap ? net::fetchAttributes(net::fetchAttributes::ENVELOPE | net::fetchAttributes::STRUCTURE |
                                          net::fetchAttributes::FLAGS)
                   : net::fetchAttributes(net::fetchAttributes::ENVELOPE);
        // A chunk of 0 or less is treated as 1. For example, 120 ids with a chunk of 50 are
        // fetched as 50, 50 and 20.
        const size_t step = size_t(std::max(1, chunk));
        for (size_t first = 0; first < wanted.size(); first += step) {
            std::vector<vmime::shared_ptr<net::message>> part(
                wanted.begin() + long(first), wanted.begin() + long(std::min(wanted.size(), first + step)));
            m_folder->fetchMessages(part, attributes);
            for (const auto& message : part) {
                MailSummary summary = summaryFromHeader(*message->getHeader());
                summary.id = idOf(message);
                summary.unread = !m_imap || !(message->getFlags() & net::message::FLAG_SEEN);
                // IMAP judges from the fetched structure; POP3 can only guess from the header.
                summary.hasAttachments = m_imap ? structureHasAttachments(*message->getStructure())
                                                : headerSuggestsAttachments(*message->getHeader());
                each(summary);
            }
        }
        return MailResult::success();
    } catch (const std::exception& e) {
        close();
        return describeFailure(e, account.incoming);
    }
}

MailResult VmimeMail::fetch(const MailAccount& account, const QString& password, const QString& id,
                            const QString& folder, ReceivedMail* out, const Progress& progress)
{
    try {
        open(account, password, Mode::ReadWrite);
        // Rescans when the id is unknown, which covers mail that arrived after the last scan.
        if (m_index.isEmpty() || !find(id))
            scan();
        auto message = find(id);
        if (!message)
            return MailResult::failure(MailStep::Message, "The message is no longer on the server.");
        std::string raw;
        vmime::utility::outputStreamStringAdapter sink(raw);
        ThrottledProgress listener(progress);
        // Not a peek: fetching the whole message marks it read, as opening it in any mail program does.
        message->extract(sink, &listener, 0, size_t(-1), false);
        QString saveError;
        *out = readMessage(raw, folder, &saveError);
        out->summary.id = id;
        out->summary.unread = false;
        // `*out` is already filled when a save error is reported.
        if (!saveError.isEmpty())
            return MailResult::failure(MailStep::Message, saveError);
        return MailResult::success();
    } catch (const std::exception& e) {
        close();
        return describeFailure(e, account.incoming);
    }
}

MailResult VmimeMail::remove(const MailAccount& account, const QString& password, const QString& id)
{
    try {
        open(account, password, Mode::ReadWrite);
        // A fresh scan is needed because POP3 numbers shift once other messages are deleted.
        scan();
        auto message = find(id);
        if (!message)
            return MailResult::failure(MailStep::Message, "The message is no longer on the server.");
        if (m_imap) {
            m_folder->deleteMessages(net::messageSet::byUID(utf8(id)));
            m_folder->expunge();
        } else {
            m_folder->deleteMessages(net::messageSet::byNumber(message->getNumber()));
        }
        // POP3 deletes only when the session ends well.
        m_folder->close(true);
        // The session ends after each removal, so the next call connects again.
        m_store->disconnect();
        close();
        return MailResult::success();
    } catch (const std::exception& e) {
        close();
        return describeFailure(e, account.incoming);
    }
}

void VmimeMail::close()
{
    // Errors while closing are ignored, and the members below are reset in every case.
    try {
        if (m_folder && m_folder->isOpen())
            m_folder->close(false);
        if (m_store && m_store->isConnected())
            m_store->disconnect();
    } catch (const std::exception&) {
        // Going anyway.
    }
    m_folder.reset();
    m_store.reset();
    m_messages.clear();
    m_index.clear();
}

} // namespace platform::vmimemail
