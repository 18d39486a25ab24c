#pragma once

#include "platform/api/mail.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// The loopback mail servers of tests/support/mailservers.py: dovecot (IMAP, IMAPS, POP3,
// POP3S) and the SMTP sink, with users ann and bob and a test certificate authority. Started
// once per test executable (see MailServersEnvironment) and stopped by process id at the end.
class MailServers
{
public:
    MailServers();
    ~MailServers();

    // Empty when the servers run; otherwise why not (a missing package is named).
    QString error() const { return m_error; }

    // Port of a listener: "imap", "imaps", "pop3", "pop3s", "smtp_starttls", "smtps",
    // "smtp_plain", "smtps_forged", "smtps_selfsigned", "smtps_wronghost".
    int port(const QString& listener) const;
    QString authorityFile() const;
    QString password(const QString& user) const;
    QString maildir(const QString& user) const;

    // An account of `user` on these servers: outgoing as given, incoming IMAPS.
    platform::MailAccount account(const QString& user, const QString& outgoingListener = "smtps",
                                  const QString& incomingListener = "imaps") const;

    // Puts `raw` into `user`'s Maildir as if delivered; `seen` files it as read. The file name.
    QString deliver(const QString& user, const QByteArray& raw, bool seen = false) const;
    // The messages in `user`'s Maildir (new and cur), file paths.
    QStringList storedMessages(const QString& user) const;
    // Removes every message of `user`.
    void emptyMailbox(const QString& user) const;
    // The sink's log, one event a line; events since `from` (a count of earlier events).
    QList<QJsonObject> sinkEvents(qsizetype from = 0) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QJsonObject m_info;
    QString m_error;
};

// Starts one server set for the whole executable: AddGlobalTestEnvironment(new
// MailServersEnvironment) in the test file, then MailServersEnvironment::servers().
class MailServersEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
    static MailServers& servers();
};

// The mail process next to the program.
QString mailProgram();

} // namespace testsupport
