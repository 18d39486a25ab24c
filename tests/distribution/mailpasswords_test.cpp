// The passwords in a real desktop keyring (gnome-keyring on a private session bus), and what
// happens with none.
#include "distribution/model/mailpasswords.h"
#include "keyringsession.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace distribution;

namespace {

const QString kKey = "smtp:ann@mail.example.test:587";
const QString kPassword = "Pässwörd-4-Ann!";

// The password of `key` as a fresh process reads it, or "(exit N)".
QString readInAnotherProcess(const QString& key)
{
    QProcess reader;
    reader.start(QStringLiteral(KEYRING_READER), {key});
    if (!reader.waitForFinished(20000))
        return "(stuck)";
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return QString("(exit %1)").arg(reader.exitCode());
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// Files below the user's folders of this test that hold `needle`.
QStringList filesHolding(const QByteArray& needle)
{
    QStringList out;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        QDirIterator it(qEnvironmentVariable(variable), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle))
                out << f.fileName();
        }
    }
    return out;
}

TEST(MailPasswordsTest, KeptInTheKeyringAndReadBackAfterARestart)
{
    KeyringSession session;
    ASSERT_EQ(session.error(), QString());
    {
        MailPasswords passwords;
        EXPECT_FALSE(passwords.password(kKey).has_value());
        EXPECT_TRUE(passwords.store(kKey, kPassword));
        EXPECT_FALSE(passwords.keyringMissing()) << passwords.keyringError().toStdString();
        EXPECT_FALSE(passwords.takeMissingNotice());
    }
    // A second start of the program reads it back; so does one after the keyring itself was
    // started again from its files.
    EXPECT_EQ(readInAnotherProcess(kKey), kPassword);
    ASSERT_TRUE(session.restartKeyring()) << session.error().toStdString();
    EXPECT_EQ(readInAnotherProcess(kKey), kPassword);
    EXPECT_EQ(readInAnotherProcess("imap:ann@mail.example.test:993"), "(exit 1)");
    // The keyring keeps it encrypted; no file of ours holds it.
    EXPECT_TRUE(QDir(qEnvironmentVariable("XDG_DATA_HOME") + "/keyrings").exists());
    EXPECT_EQ(filesHolding(kPassword.toUtf8()), QStringList());

    MailPasswords forgetting;
    forgetting.forget(kKey);
    EXPECT_EQ(readInAnotherProcess(kKey), "(exit 1)");
}

TEST(MailPasswordsTest, WithoutAKeyringPasswordsLastOnlyThisRun)
{
    // No session bus at all, and no display to start one from.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumora-test-bus");
    qunsetenv("DISPLAY");
    MailPasswords passwords;
    EXPECT_FALSE(passwords.store(kKey, kPassword));
    EXPECT_TRUE(passwords.keyringMissing());
    EXPECT_EQ(passwords.password(kKey), kPassword);
    // Told once a run.
    EXPECT_TRUE(passwords.takeMissingNotice());
    EXPECT_FALSE(passwords.takeMissingNotice());
    EXPECT_EQ(kNoKeyringText, "No desktop keyring is running: the password is kept only until Lumora closes.");
    // Nothing was written in its place.
    EXPECT_EQ(filesHolding(kPassword.toUtf8()), QStringList());
    EXPECT_EQ(readInAnotherProcess(kKey), "(exit 2)");
}

} // namespace
