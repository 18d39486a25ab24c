// An in-box of hostile messages, put straight into the Maildir: listing and fetching them
// must finish, mark the ones that take the reader down as damaged, keep every attachment
// inside the fetch folder, and leave this process alive (also under AddressSanitizer).
#include "platform/mailprocess/childmailclient.h"
#include "support/mailservers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::MailServers;
using testsupport::MailServersEnvironment;

namespace {

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new MailServersEnvironment);

MailServers& servers()
{
    return MailServersEnvironment::servers();
}

QByteArray head(const QByteArray& subject, const QByteArray& more = {})
{
    return "From: Mallory <mallory@example.test>\r\nTo: ann@example.test\r\nSubject: " + subject +
           "\r\nDate: Mon, 7 Dec 2026 09:05:03 +0100\r\n" + more;
}

QByteArray colonHeader()
{
    return "From: Mallory <mallory@example.test>\r\nTo: " + QByteArray(":,").repeated(16384) +
           "\r\nSubject: colons\r\n\r\nhi\r\n";
}

QByteArray nested(int depth)
{
    QByteArray m = head("nested", "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n");
    for (int i = 1; i < depth; ++i)
        m += "--b" + QByteArray::number(i - 1) + "\r\nContent-Type: multipart/mixed; boundary=\"b" +
             QByteArray::number(i) + "\"\r\n\r\n";
    m += "--b" + QByteArray::number(depth - 1) + "\r\nContent-Type: text/plain\r\n\r\ndeep\r\n--b" +
         QByteArray::number(depth - 1) + "--\r\n";
    for (int i = depth - 2; i >= 0; --i)
        m += "--b" + QByteArray::number(i) + "--\r\n";
    return m;
}

QByteArray withAttachments(const QByteArray& subject, const QList<QPair<QByteArray, QByteArray>>& files,
                           bool truncateLast = false)
{
    QByteArray m = head(subject, "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"cut\"\r\n\r\n");
    m += "--cut\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nsee attached\r\n";
    for (qsizetype i = 0; i < files.size(); ++i) {
        QByteArray data = files[i].second.toBase64();
        const bool cut = truncateLast && i == files.size() - 1;
        if (cut)
            data = data.left(data.size() / 2 + 1); // not a multiple of four, and no end
        m += "--cut\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
             "Content-Disposition: attachment; filename=\"" +
             files[i].first + "\"\r\n\r\n" + data + "\r\n";
        if (cut)
            return m;
    }
    return m + "--cut--\r\n";
}

// Every file below `root`, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

TEST(MailHostileTest, HostileInboxIsListedAndFetchedWithoutHarm)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(QDir(scratch.path()).mkpath("outside/one/fetch"));
    ASSERT_TRUE(QDir(scratch.path()).mkpath("elsewhere"));
    const QByteArray absolute = QFile::encodeName(scratch.path()) + "/elsewhere/evil.sh";
    const QByteArray picture1(3000, 'a'), picture2(2000, 'b');

    servers().emptyMailbox("ann");
    const QList<QPair<QString, QByteArray>> inbox = {
        {"colons", colonHeader()},
        {"nested", nested(5000)},
        {"slow", nested(20000)},
        {"climbing", withAttachments("climbing", {{"../../x.sh", "echo owned\n"}, {absolute, "echo owned\n"}})},
        {"truncated", withAttachments("truncated", {{"half.jpg", QByteArray(5000, 'z')}}, true)},
        {"twins", withAttachments("twins", {{"image001.jpg", picture1}, {"image001.jpg", picture2}})},
        {"plain", head("plain") + "\r\nnothing special\r\n"},
    };
    for (const auto& [name, raw] : inbox)
        ASSERT_FALSE(servers().deliver("ann", raw).isEmpty()) << name.toStdString();

    ChildMailClient client(testsupport::mailProgram());
    // A message that keeps the reader busy this long counts as damaged; short, for the test.
    client.setStallLimit(4000);

    MailListResult listing;
    for (const char* incoming : {"pop3s", "imaps"}) {
        SCOPED_TRACE(incoming);
        const MailAccount ann = servers().account("ann", "smtps", incoming);
        listing = client.list(ann, servers().password("ann"), false);
        ASSERT_TRUE(listing.result.ok()) << listing.result.message.toStdString();
        // Every message is listed, readable or not, and the good ones keep their subjects.
        ASSERT_EQ(listing.messages.size(), inbox.size());
        QStringList subjects;
        for (const MailSummary& s : listing.messages) {
            subjects << s.subject;
            EXPECT_EQ(s.damaged, s.subject == kDamagedMessage);
        }
        for (const char* good : {"climbing", "truncated", "twins", "plain"})
            EXPECT_TRUE(subjects.contains(good)) << good;
    }

    // Fetch every message over IMAP (listed last): the ones that crash or stall the reader
    // come back damaged, the others whole.
    const MailAccount ann = servers().account("ann", "smtps", "imaps");
    const QString fetchFolder = scratch.path() + "/outside/one/fetch";
    QMap<QString, MailFetchResult> fetched;
    for (const MailSummary& s : listing.messages) {
        const MailFetchResult r = client.fetch(ann, servers().password("ann"), s.id, fetchFolder);
        fetched.insert(r.result.ok() ? r.mail.summary.subject : "damaged " + s.id, r);
        if (!r.result.ok()) {
            EXPECT_EQ(r.result.failedStep, MailStep::Message);
            EXPECT_TRUE(r.mail.summary.damaged);
            EXPECT_EQ(r.mail.summary.subject, kDamagedMessage);
        }
    }
    for (const char* good : {"climbing", "truncated", "twins", "plain"})
        EXPECT_TRUE(fetched.contains(good)) << good;
    // The colon header, the stack-deep nesting and the slow nesting each take the reader
    // down or stall it.
    EXPECT_EQ(fetched.size() - 4, 3);

    ASSERT_EQ(fetched["twins"].mail.attachments.size(), 2);
    EXPECT_EQ(fetched["twins"].mail.attachments[0].name, "image001.jpg");
    EXPECT_EQ(fetched["twins"].mail.attachments[1].name, "image001 (2).jpg");
    QFile first(fetchFolder + "/image001.jpg"), second(fetchFolder + "/image001 (2).jpg");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), picture1);
    EXPECT_EQ(second.readAll(), picture2);

    const QStringList climbed = {fetched["climbing"].mail.attachments.value(0).name,
                                 fetched["climbing"].mail.attachments.value(1).name};
    EXPECT_EQ(climbed, QStringList({"x.sh", "evil.sh"}));

    // Nothing was written anywhere but the fetch folder, and no half-written file is left.
    EXPECT_EQ(filesBelow(scratch.path()), QStringList({"outside/one/fetch/evil.sh", "outside/one/fetch/half.jpg",
                                                       "outside/one/fetch/image001 (2).jpg",
                                                       "outside/one/fetch/image001.jpg", "outside/one/fetch/x.sh"}));

    // Still here, and the mail still works.
    EXPECT_TRUE(client.signIn(ann, false, servers().password("ann")).ok());
}

} // namespace
