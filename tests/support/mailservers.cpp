/*
 * Starts the Python mail-server script as a child process and reads one JSON line from its
 * standard output. That line gives ports, certificate authority file, user passwords, the Maildir
 * root and the sink log path; the accessors only look values up in this object. The Maildir
 * helpers read and write files directly in the folders the servers use. MailServersEnvironment
 * keeps a single instance in a file-level pointer from gtest's SetUp to TearDown, and servers() is
 * valid only between the two.
 */
#include "support/mailservers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <memory>
#include <unistd.h>

namespace testsupport {

namespace {
// Null outside SetUp and TearDown; servers() dereferences it without a check.
std::unique_ptr<MailServers> g_servers;
// Makes each delivered file name unique within this process.
int g_counter = 0;
} // namespace

MailServers::MailServers()
{
    const QString script = QStringLiteral(LUMORA_SOURCE_DIR "/tests/support/mailservers.py");
    // The script's standard error goes straight to the test output, and standard output stays free
    // for the JSON line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Dovecot serves mail as other users (as root: nobody); they must be able to enter.
    QFile::setPermissions(m_dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    // The servers go when our end of their standard input closes, also when this test crashes.
    m_process.start("/usr/bin/python3", {script, m_dir.path() + "/servers"});
    // On failure m_info stays empty, so every accessor returns empty values.
    if (!m_process.waitForStarted(10000)) {
        m_error = "/usr/bin/python3 cannot be started: install the Debian package python3";
        return;
    }
    QByteArray line;
    // The JSON line may arrive in several reads; each wait allows 30 seconds, and on a timeout the
    // partial text goes into the error.
    while (!line.endsWith('\n')) {
        if (!m_process.waitForReadyRead(30000)) {
            m_error = "the mail servers did not start: " + QString::fromUtf8(line) +
                      QString::fromUtf8(m_process.readAllStandardOutput());
            return;
        }
        line += m_process.readAllStandardOutput();
    }
    // Text that is not JSON yields an empty object, which has no "ports" and so sets an error
    // quoting the line.
    m_info = QJsonDocument::fromJson(line).object();
    if (m_info.contains("error"))
        m_error = m_info["error"].toString();
    else if (!m_info.contains("ports"))
        m_error = "the mail servers said: " + QString::fromUtf8(line);
}

MailServers::~MailServers()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing standard input is the stop signal; after 15 seconds without exit the process is
    // killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(15000))
        m_process.kill();
}

int MailServers::port(const QString& listener) const
{
    // An unknown listener name gives 0.
    return m_info["ports"][listener].toInt();
}

QString MailServers::authorityFile() const
{
    return m_info["ca"].toString();
}

QString MailServers::password(const QString& user) const
{
    return m_info["users"][user].toString();
}

QString MailServers::maildir(const QString& user) const
{
    return m_info["maildirs"].toString() + "/" + user + "/Maildir";
}

platform::MailAccount MailServers::account(const QString& user, const QString& outgoingListener,
                                           const QString& incomingListener) const
{
    using platform::MailSecurity;
    auto security = [](const QString& listener) {
        // The STARTTLS and plain ports upgrade the connection; every other name, the smtps
        // variants included, is TLS from the start.
        if (listener == "smtp_starttls" || listener == "smtp_plain" || listener == "imap" || listener == "pop3")
            return MailSecurity::StartTls;
        return MailSecurity::Tls;
    };
    platform::MailAccount a;
    // Any user other than "ann" gets the second name.
    a.name = user == "ann" ? "Ann Example" : "Bob Example";
    a.address = user + "@example.test";
    a.outgoing = {"127.0.0.1", port(outgoingListener), security(outgoingListener), user};
    a.incomingProtocol =
        incomingListener.startsWith("pop3") ? platform::IncomingProtocol::Pop3 : platform::IncomingProtocol::Imap;
    a.incoming = {"127.0.0.1", port(incomingListener), security(incomingListener), user};
    a.extraCertificateFile = authorityFile();
    return a;
}

QString MailServers::deliver(const QString& user, const QByteArray& raw, bool seen) const
{
    // A Maildir-style unique name: <seconds>.M<random>P<pid>Q<counter>.lumora-test.
    const QString base = QString("%1.M%2P%3Q%4.lumora-test")
                             .arg(QDateTime::currentSecsSinceEpoch())
                             .arg(QRandomGenerator::global()->bounded(1000000))
                             .arg(::getpid())
                             .arg(++g_counter);
    // Writing under tmp and then renaming into new or cur means the server never sees a
    // half-written message.
    const QString tmp = maildir(user) + "/tmp/" + base;
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly) || f.write(raw) != raw.size())
        return {};
    f.close();
    // Group and others may read, so a server running as another user can open the message.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // The ":2,S" suffix carries the seen flag; unseen mail goes to new without a suffix.
    const QString final = seen ? maildir(user) + "/cur/" + base + ":2,S" : maildir(user) + "/new/" + base;
    return QFile::rename(tmp, final) ? final : QString();
}

QStringList MailServers::storedMessages(const QString& user) const
{
    QStringList out;
    // Files still in tmp are neither listed nor removed.
    for (const char* sub : {"new", "cur"})
        for (const QString& name : QDir(maildir(user) + "/" + sub).entryList(QDir::Files))
            out << maildir(user) + "/" + sub + "/" + name;
    return out;
}

void MailServers::emptyMailbox(const QString& user) const
{
    for (const QString& file : storedMessages(user))
        QFile::remove(file);
}

QList<QJsonObject> MailServers::sinkEvents(qsizetype from) const
{
    QList<QJsonObject> out;
    QFile f(m_info["sink_log"].toString());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // The trailing newline leaves an empty last element, which is skipped; a `from` past the end
    // returns nothing.
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype i = from; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            out << QJsonDocument::fromJson(lines[i]).object();
    return out;
}

void MailServersEnvironment::SetUp()
{
    g_servers = std::make_unique<MailServers>();
    // No server, no test: a missing package fails loudly instead of skipping.
    ASSERT_EQ(g_servers->error(), QString());
}

void MailServersEnvironment::TearDown()
{
    // Destroying the instance stops the server process.
    g_servers.reset();
}

MailServers& MailServersEnvironment::servers()
{
    // Called outside SetUp and TearDown, this dereferences a null pointer.
    return *g_servers;
}

QString mailProgram()
{
    return QStringLiteral(LUMORA_MAIL_PROGRAM);
}

} // namespace testsupport
