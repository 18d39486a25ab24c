// The mail client against real servers on loopback (dovecot, the SMTP sink), through the
// mail process as the program uses it.
#include "platform/mailprocess/childmailclient.h"
#include "platform/vmime/certverifier.h"
#include "support/mailservers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <vmime/net/session.hpp>
#include <vmime/net/transport.hpp>
#include <vmime/security/cert/X509Certificate.hpp>
#include <vmime/security/cert/defaultCertificateVerifier.hpp>
#include <vmime/utility/inputStreamAdapter.hpp>
#include <vmime/utility/url.hpp>

using namespace platform;
using testsupport::MailServers;
using testsupport::MailServersEnvironment;

namespace {

// Registering the environment during static initialisation makes gtest start the mail servers
// before any test in this binary. gtest owns the object, and the variable exists only to run the
// registration.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new MailServersEnvironment);

MailServers& servers()
{
    return MailServersEnvironment::servers();
}

// Returns the file's hex SHA-256, or an empty array if the file cannot be opened.
QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a mail with a fixed sender and a two-line text that uses CRLF line endings; only the
// recipient, the subject and the attachments vary.
OutgoingMail mailTo(const QString& recipient, const QString& subject, const QStringList& files = {})
{
    OutgoingMail m;
    m.senderName = "Ann Example";
    m.senderAddress = "ann@example.test";
    m.recipient = recipient;
    m.subject = subject;
    m.text = "Hello Bob,\r\nhere they are.\r\n";
    m.files = files;
    return m;
}

// The message with `subject` in the listing, or an empty summary.
MailSummary findSubject(const MailListResult& listing, const QString& subject)
{
    // The first match wins. The empty summary returned when there is no match has an empty id,
    // which the tests check with isEmpty.
    for (const MailSummary& s : listing.messages)
        if (s.subject == subject)
            return s;
    return {};
}

// Attachment files are created once per suite in a shared temporary folder. Each test gets its own
// ChildMailClient and an emptied mailbox for the recipient.
class MailTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder is static because the suite hooks are static functions. It is allocated here
        // and deleted in TearDownTestSuite.
        s_files = new QTemporaryDir;
        const QString folder = s_files->path();
        // A photo-sized JPEG of noise: about 5 MB that no encoding step can shrink.
        const QString big = folder + "/holiday.jpg";
        QProcess ffmpeg;
        // Every pixel gets independent random values in each channel, and -q:v 1 asks for the
        // highest JPEG quality, so the file stays large.
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                "nullsrc=s=2600x2000,geq=lum='random(1)*255':cb='random(2)*255':cr='random(3)*255'",
                                "-frames:v", "1", "-q:v", "1", big});
        // waitForFinished returns false both when ffmpeg cannot start and when it runs past 60
        // seconds.
        ASSERT_TRUE(ffmpeg.waitForFinished(60000)) << "ffmpeg is missing: install the Debian package ffmpeg";
        ASSERT_GT(QFileInfo(big).size(), 5'000'000);
        // The same large picture is also saved under a name with non-ASCII letters and a space.
        QFile::copy(big, folder + "/Straße 1.jpg");
        // This file name contains a newline and double quotes, which must survive being sent as an
        // attachment name.
        const QString odd = folder + "/line\nbreak \"quoted\".jpg";
        QFile small(odd);
        ASSERT_TRUE(small.open(QIODevice::WriteOnly));
        // The length is given explicitly, so all 24 bytes are written even though the literal
        // contains non-text bytes. The file closes when `small` goes out of scope.
        small.write(QByteArray("\xFF\xD8\xFF\xE0 not much of a picture", 24));
    }
    static void TearDownTestSuite()
    {
        delete s_files;
        s_files = nullptr;
    }
    void SetUp() override
    {
        servers().emptyMailbox("bob");
        // Every test starts with these timeouts; a test that needs different ones sets its own.
        client.setTimeouts({5, 10});
    }

    static QString file(const QString& name) { return s_files->path() + "/" + name; }

    // Each test gets a new client built from the mail program's path.
    ChildMailClient client{testsupport::mailProgram()};
    static QTemporaryDir* s_files;
};

QTemporaryDir* MailTest::s_files = nullptr;

TEST_F(MailTest, RoundTripKeepsNamesBytesAndText)
{
    const QString odd = "line\nbreak \"quoted\".jpg";
    const QStringList files = {file("holiday.jpg"), file("Straße 1.jpg"), file(odd)};
    const struct
    {
        const char* outgoing;
        const char* incoming;
    } cases[] = {{"smtp_starttls", "imap"}, {"smtp_starttls", "imaps"}, {"smtp_starttls", "pop3s"},
                 {"smtps", "imap"},         {"smtps", "imaps"},         {"smtps", "pop3s"}};
    // The six cases cover every pairing of the two outgoing listeners with the three incoming
    // ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.outgoing) + " / " + c.incoming);
        // The mailbox is emptied for each case, so each round starts from nothing.
        servers().emptyMailbox("bob");
        const MailAccount ann = servers().account("ann", c.outgoing);
        const MailAccount bob = servers().account("bob", "smtps", c.incoming);
        // The UUID makes each subject unique, so findSubject can never pick up a message from an
        // earlier case.
        const QString subject = "Grüße aus Köln – " + QUuid::createUuid().toString(QUuid::WithoutBraces);
        OutgoingMail mail = mailTo("bob@example.test", subject, files);
        mail.text = "Liebe Grüße, schöne Straße: ½ € ✓\r\nZweite Zeile\r\n";
        // This records how many sink events exist before sending; sinkEvents(before) then returns
        // only the newer ones.
        const qsizetype before = servers().sinkEvents().size();

        const MailResult sent = client.send(ann, servers().password("ann"), mail);
        ASSERT_TRUE(sent.ok()) << sent.message.toStdString() << " " << sent.serverReply.toStdString();
        QList<QJsonObject> messages;
        for (const QJsonObject& e : servers().sinkEvents(before))
            if (e["event"] == "message")
                messages << e;
        // One send with one recipient must reach the sink as exactly one message event.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0]["rcpt_tos"].toArray(), QJsonArray{"bob@example.test"});

        const MailListResult listing = client.list(bob, servers().password("bob"), false);
        ASSERT_TRUE(listing.result.ok()) << listing.result.message.toStdString();
        const MailSummary summary = findSubject(listing, subject);
        ASSERT_FALSE(summary.id.isEmpty());
        EXPECT_EQ(summary.senderAddress, "ann@example.test");
        EXPECT_EQ(summary.senderName, "Ann Example");
        EXPECT_TRUE(summary.hasAttachments);
        EXPECT_TRUE(summary.unread);

        QTemporaryDir into;
        const MailFetchResult fetched = client.fetch(bob, servers().password("bob"), summary.id, into.path());
        ASSERT_TRUE(fetched.result.ok()) << fetched.result.message.toStdString();
        EXPECT_EQ(fetched.mail.summary.subject, subject);
        EXPECT_EQ(fetched.mail.text, mail.text);
        EXPECT_EQ(fetched.mail.recipients, QStringList{"bob@example.test"});
        ASSERT_EQ(fetched.mail.attachments.size(), 3);
        // The newline in the third name comes back as a space, and the quotes are kept.
        const QStringList expectedNames = {"holiday.jpg", "Straße 1.jpg", "line break \"quoted\".jpg"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fetched.mail.attachments[i].name, expectedNames[i]);
            // Each attachment is saved directly in the fetch folder under its own name.
            EXPECT_EQ(fetched.mail.attachments[i].path, into.path() + "/" + expectedNames[i]);
            EXPECT_EQ(sha256(fetched.mail.attachments[i].path), sha256(files[i]));
        }
        EXPECT_EQ(fetched.mail.attachments[0].mimeType, "image/jpeg");
        // Exactly three files are present, so nothing else was written to the folder.
        EXPECT_EQ(QDir(into.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
}

TEST_F(MailTest, RefusalsNameTheirStepAndStoreNothing)
{
    const QString annPassword = servers().password("ann");
    struct Case
    {
        const char* what;
        MailAccount account;
        QString password;
        QString recipient;
        MailStep step;
    };
    MailAccount down = servers().account("ann", "smtps");
    {
        QTcpServer probe; // a port that was free a moment ago is as good as a server that is down
        probe.listen(QHostAddress::LocalHost);
        // The probe closes at the end of this block, so the port is most likely free with no
        // listener when the send runs.
        down.outgoing.port = probe.serverPort();
    }
    MailAccount selfsigned = servers().account("ann", "smtps_selfsigned");
    MailAccount wrongHost = servers().account("ann", "smtps_wronghost");
    MailAccount forged = servers().account("ann", "smtps_forged");
    MailAccount noStartTls = servers().account("ann", "smtp_plain");
    // Each case expects the send to fail at one specific step.
    const Case cases[] = {
        {"wrong password", servers().account("ann", "smtp_starttls"), "not-the-password", "bob@example.test",
         MailStep::Login},
        {"rejected recipient", servers().account("ann", "smtps"), annPassword, "reject-me@example.test",
         MailStep::Recipient},
        {"server down", down, annPassword, "bob@example.test", MailStep::Connect},
        {"no STARTTLS offered", noStartTls, annPassword, "bob@example.test", MailStep::Connect},
        {"forged chain", forged, annPassword, "bob@example.test", MailStep::Certificate},
        {"unknown self-signed", selfsigned, annPassword, "bob@example.test", MailStep::Certificate},
        {"wrong host name", wrongHost, annPassword, "bob@example.test", MailStep::Certificate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = servers().sinkEvents().size();
        const MailResult r = client.send(c.account, c.password, mailTo(c.recipient, "refused"));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failedStep, c.step) << r.message.toStdString();
        EXPECT_FALSE(r.message.isEmpty());
        // SetUp emptied this mailbox, so any stored message would mean a refused send still got
        // through.
        EXPECT_TRUE(servers().storedMessages("bob").isEmpty());
        // Only events from this attempt are checked.
        for (const QJsonObject& e : servers().sinkEvents(before)) {
            EXPECT_NE(e["event"], "message");
            // The password never reaches a server that cannot prove who it is.
            if (c.step == MailStep::Certificate || c.step == MailStep::Connect)
                EXPECT_NE(e["event"].toString().left(4), "auth");
        }
    }
    // A refused login must carry the server's own reply text, not just the client's message.
    const MailResult wrongPassword =
        client.send(servers().account("ann", "smtps"), "nope", mailTo("bob@example.test", "refused"));
    EXPECT_FALSE(wrongPassword.serverReply.isEmpty());
    const MailResult rejected =
        client.send(servers().account("ann", "smtps"), annPassword, mailTo("reject@example.test", "refused"));
    // Either the reply code or the word is accepted, so the check does not depend on the sink's
    // exact wording.
    EXPECT_TRUE(rejected.serverReply.contains("550") || rejected.serverReply.contains("rejected"))
        << rejected.serverReply.toStdString();

    // The honest chain of the same authority passes, on both kinds of TLS.
    for (const char* listener : {"smtps", "smtp_starttls"})
        EXPECT_TRUE(client.send(servers().account("ann", listener), annPassword, mailTo("bob@example.test", "ok")).ok())
            << listener;

    // The incoming side checks certificates the same way: 127.0.0.2 is not a name the
    // server's certificate carries.
    MailAccount imapWrongHost = servers().account("bob", "smtps", "imaps");
    // The account is otherwise the working IMAPS one, so only the host name differs.
    imapWrongHost.incoming.host = "127.0.0.2";
    const MailListResult listing = client.list(imapWrongHost, servers().password("bob"), false);
    EXPECT_EQ(listing.result.failedStep, MailStep::Certificate) << listing.result.message.toStdString();
    EXPECT_TRUE(listing.result.message.startsWith("The certificate of 127.0.0.2 is not trusted: "))
        << listing.result.message.toStdString();
    // Without the account's extra authority, the test authority is a stranger.
    MailAccount noAuthority = servers().account("bob", "smtps", "pop3s");
    // With no extra authority file, only the trust the verifier has without it remains, and the
    // test authority is not part of that.
    noAuthority.extraCertificateFile.clear();
    EXPECT_EQ(client.list(noAuthority, servers().password("bob"), false).result.failedStep, MailStep::Certificate);
}

// What the forged chain is for: vmime's own check matches an issuer by its name and key
// identifier, which a forger copies, so it lets the chain through; ours checks signatures.
TEST_F(MailTest, ForgedChainFoolsVmimesOwnCheckButNotOurs)
{
    // Connects to the forged listener with the given verifier and returns "accepted" or the
    // exception's text. Connecting and then disconnecting is enough, because the certificate check
    // happens during connect.
    auto connectWith = [](vmime::shared_ptr<vmime::security::cert::certificateVerifier> verifier) -> std::string {
        auto transport = vmime::net::session::create()->getTransport(
            vmime::utility::url("smtps", "127.0.0.1", vmime::port_t(servers().port("smtps_forged"))));
        transport->setCertificateVerifier(verifier);
        // Turning authentication off makes the outcome depend on the certificate check alone.
        transport->setProperty("options.need-authentication", false);
        try {
            transport->connect();
            transport->disconnect();
            return "accepted";
        } catch (const std::exception& e) {
            return e.what();
        }
    };
    std::ifstream authority(servers().authorityFile().toStdString());
    vmime::utility::inputStreamAdapter stream(authority);
    auto vmimes = vmime::make_shared<vmime::security::cert::defaultCertificateVerifier>();
    // vmime's verifier is given the same test authority as our verifier gets below, so the only
    // difference is how each checks the chain.
    vmimes->setX509RootCAs({vmime::security::cert::X509Certificate::import(stream)});
    EXPECT_EQ(connectWith(vmimes), "accepted");
    // The exact message is compared, so any change to the verifier's wording must be reflected
    // here.
    EXPECT_EQ(
        connectWith(vmime::make_shared<vmimemail::GnuTlsCertificateVerifier>(servers().authorityFile().toStdString())),
        "The certificate of 127.0.0.1 is not trusted: a signature in its chain does not match the issuer it "
        "names.");
}

// CR and LF in the subject or sender name must not create extra header lines, and malformed
// addresses must be refused before any server is contacted.
TEST_F(MailTest, HeaderInjectionAndBadAddressesAreStopped)
{
    const MailAccount ann = servers().account("ann", "smtps");
    OutgoingMail mail = mailTo("bob@example.test", "Hi\r\nBcc: x@example.test");
    mail.senderName = "Ann\r\nBcc: y@example.test";
    const qsizetype before = servers().sinkEvents().size();
    // The send succeeds: text that would inject headers is neutralised, not rejected.
    ASSERT_TRUE(client.send(ann, servers().password("ann"), mail).ok());
    const QStringList stored = servers().storedMessages("bob");
    ASSERT_EQ(stored.size(), 1);
    const QByteArray raw = readAll(stored[0]);
    // This keeps everything up to the blank line, plus its first CRLF, so every header line ends
    // in CRLF.
    const QByteArray header = raw.left(raw.indexOf("\r\n\r\n") + 2);
    // Subject lines are counted both after a CRLF and at the very start of the header, and there
    // must be exactly one.
    EXPECT_EQ(header.count("\r\nSubject:") + int(header.startsWith("Subject:")), 1) << header.constData();
    EXPECT_FALSE(header.toLower().startsWith("bcc:"));
    // Lowercasing catches a Bcc header in any letter case.
    EXPECT_EQ(header.toLower().count("\nbcc:"), 0) << header.constData();
    // The sink must see only the real recipient, not any address smuggled in through Bcc.
    for (const QJsonObject& e : servers().sinkEvents(before))
        if (e["event"] == "message")
            EXPECT_EQ(e["rcpt_tos"].toArray(), QJsonArray{"bob@example.test"});

    const char* badAddresses[] = {"bob@example.test\r\nRCPT TO:<x@example.test>",
                                  "bob@example.test\n",
                                  "bob@exa\rmple.test",
                                  "bob @example.test",
                                  "<bob@example.test>",
                                  "Bob <bob@example.test>",
                                  "bob.example.test",
                                  "",
                                  "@example.test",
                                  "bob@"};
    for (const char* address : badAddresses) {
        SCOPED_TRACE(address);
        const qsizetype seen = servers().sinkEvents().size();
        const MailResult asRecipient = client.send(ann, servers().password("ann"), mailTo(address, "x"));
        // A bad recipient address fails at the Recipient step.
        EXPECT_EQ(asRecipient.failedStep, MailStep::Recipient);
        OutgoingMail fromBad = mailTo("bob@example.test", "x");
        fromBad.senderAddress = address;
        // The same address as the sender fails at the Message step.
        EXPECT_EQ(client.send(ann, servers().password("ann"), fromBad).failedStep, MailStep::Message);
        // An unchanged event count means neither send opened a connection.
        EXPECT_EQ(servers().sinkEvents().size(), seen) << "the server was contacted";
    }
    // Only the message from the first send of this test was stored.
    EXPECT_EQ(servers().storedMessages("bob").size(), 1);
}

TEST_F(MailTest, ImapListingLeavesSeenFetchSetsItRemoveTakesThatMessage)
{
    const MailAccount bob = servers().account("bob", "smtps", "imaps");
    const QString password = servers().password("bob");
    servers().deliver("bob", "From: Ann <ann@example.test>\r\nSubject: first\r\n\r\none\r\n");
    // The extra true argument to deliver makes this message arrive already read, which the listing
    // confirms.
    servers().deliver("bob", "From: Ann <ann@example.test>\r\nSubject: second\r\n\r\ntwo\r\n", true);
    servers().deliver("bob", "From: Ann <ann@example.test>\r\nSubject: third\r\n\r\nthree\r\n");

    const MailListResult all = client.list(bob, password, false);
    ASSERT_TRUE(all.result.ok()) << all.result.message.toStdString();
    ASSERT_EQ(all.messages.size(), 3);
    const MailSummary first = findSubject(all, "first"), second = findSubject(all, "second");
    EXPECT_TRUE(first.unread);
    EXPECT_FALSE(second.unread);
    EXPECT_TRUE(findSubject(all, "third").unread);
    EXPECT_FALSE(first.hasAttachments);
    EXPECT_EQ(first.senderName, "Ann");
    // Listed twice, still unread: the listing marked nothing.
    EXPECT_EQ(client.list(bob, password, true).messages.size(), 2);

    QTemporaryDir into;
    // Over IMAP, fetching a message marks it read on the server, so afterwards only "third" is
    // still unread.
    const MailFetchResult fetched = client.fetch(bob, password, first.id, into.path());
    ASSERT_TRUE(fetched.result.ok()) << fetched.result.message.toStdString();
    EXPECT_EQ(fetched.mail.text, "one\r\n");
    const MailListResult unread = client.list(bob, password, true);
    ASSERT_EQ(unread.messages.size(), 1);
    EXPECT_EQ(unread.messages[0].subject, "third");

    // The remove takes effect on the server: the stored count drops from three to two.
    ASSERT_TRUE(client.remove(bob, password, second.id).ok());
    const MailListResult left = client.list(bob, password, false);
    ASSERT_EQ(left.messages.size(), 2);
    EXPECT_FALSE(findSubject(left, "first").id.isEmpty());
    EXPECT_FALSE(findSubject(left, "third").id.isEmpty());
    EXPECT_EQ(servers().storedMessages("bob").size(), 2);
    // An id that does not exist fails at the Message step and deletes nothing.
    EXPECT_EQ(client.remove(bob, password, "999999").failedStep, MailStep::Message);
    EXPECT_EQ(servers().storedMessages("bob").size(), 2);
}

TEST_F(MailTest, Pop3UnreadMeansNotFetchedInThisRun)
{
    const MailAccount bob = servers().account("bob", "smtps", "pop3s");
    const QString password = servers().password("bob");
    servers().deliver("bob", "From: Ann <ann@example.test>\r\nSubject: one\r\n\r\n1\r\n");
    servers().deliver("bob", "From: Ann <ann@example.test>\r\nSubject: two\r\nMIME-Version: 1.0\r\n"
                             "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
                             "2\r\n--b\r\nContent-Type: image/png\r\nContent-Disposition: attachment; "
                             "filename=p.png\r\nContent-Transfer-Encoding: base64\r\n\r\niVBORw0K\r\n--b--\r\n");
    // Both messages start out unread; on POP3, read status only reflects what this client has
    // fetched.
    const MailListResult all = client.list(bob, password, true);
    ASSERT_TRUE(all.result.ok()) << all.result.message.toStdString();
    ASSERT_EQ(all.messages.size(), 2);
    const MailSummary one = findSubject(all, "one"), two = findSubject(all, "two");
    EXPECT_FALSE(one.hasAttachments);
    EXPECT_TRUE(two.hasAttachments);

    QTemporaryDir into;
    // After this fetch, only "one" is still listed as unread.
    const MailFetchResult fetched = client.fetch(bob, password, two.id, into.path());
    ASSERT_TRUE(fetched.result.ok()) << fetched.result.message.toStdString();
    ASSERT_EQ(fetched.mail.attachments.size(), 1);
    EXPECT_EQ(fetched.mail.attachments[0].name, "p.png");
    const MailListResult unread = client.list(bob, password, true);
    ASSERT_EQ(unread.messages.size(), 1);
    EXPECT_EQ(unread.messages[0].subject, "one");

    ASSERT_TRUE(client.remove(bob, password, one.id).ok());
    const MailListResult left = client.list(bob, password, false);
    ASSERT_EQ(left.messages.size(), 1);
    EXPECT_EQ(left.messages[0].subject, "two");
    // "two" is listed as read because this client fetched it earlier in the same run.
    EXPECT_FALSE(left.messages[0].unread);
}

TEST_F(MailTest, SilentServerTimesOutAndCancelStopsAtOnce)
{
    // A server that accepts and then says nothing.
    QTcpServer silent;
    // Any free port is used. The OS accepts the connection, but the server never sends a byte.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    MailAccount account = servers().account("bob", "smtps", "imaps");
    account.incoming.port = silent.serverPort();
    // Both ports point at the silent server, so list and send both hit it.
    account.outgoing.port = silent.serverPort();

    // Short timeouts make the silent server end the listing with a Timeout.
    client.setTimeouts({2, 1});
    const MailListResult timedOut = client.list(account, "x", false);
    EXPECT_EQ(timedOut.result.failedStep, MailStep::Timeout) << timedOut.result.message.toStdString();

    // Long timeouts make sure the cancel, not a timeout, ends the send.
    client.setTimeouts({15, 60});
    // The send blocks this thread, so cancel has to come from another thread; it fires after 300
    // ms.
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.cancel();
    });
    const MailResult cancelled = client.send(account, "x", mailTo("bob@example.test", "never"));
    // The stopper thread is joined before checking the result, so it has finished by the time the
    // test goes on.
    stopper.join();
    // Waiting it out would have ended in a timeout a minute later.
    EXPECT_EQ(cancelled.failedStep, MailStep::Cancelled);

    // The next call works as if nothing happened.
    const MailResult after = client.signIn(servers().account("bob"), false, servers().password("bob"));
    // A sign-in to the real server succeeds, so the cancel left no lasting state in the client.
    EXPECT_TRUE(after.ok()) << after.message.toStdString();
    // A wrong password now fails at Login, not at Cancelled or Timeout.
    EXPECT_EQ(client.signIn(servers().account("bob"), true, "wrong").failedStep, MailStep::Login);
}

} // namespace
