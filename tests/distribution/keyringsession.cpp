/*
 * Starts a private D-Bus session bus, then gnome-keyring's secret service on it, and records in
 * m_error the first reason either step fails. The address that dbus-daemon prints is put into
 * DBUS_SESSION_BUS_ADDRESS before the keyring starts, so the daemon and this process's session-bus
 * connection use that bus. restartKeyring stops the daemon, waits for its service name to leave
 * the bus, then starts it again on the same files. The destructor stops the keyring before it
 * kills the bus.
 */
#include "keyringsession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

KeyringSession::KeyringSession()
{
    // Both programs are looked up before either is started, so a missing package is reported by
    // name and nothing is left running.
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
        m_error = "dbus-daemon is missing: install the Debian package dbus";
        return;
    }
    if (QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty()) {
        m_error = "gnome-keyring-daemon is missing: install the Debian package gnome-keyring";
        return;
    }
    // --print-address=1 writes the bus address to standard output, and readLine takes it from
    // there once waitForReadyRead sees data.
    m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(10000)) {
        m_error = "the D-Bus session bus did not start";
        return;
    }
    const QByteArray address = m_bus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    startKeyring();
}

KeyringSession::~KeyringSession()
{
    stopKeyring();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished();
    }
}

bool KeyringSession::startKeyring()
{
    m_keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!m_keyring.waitForStarted()) {
        m_error = "gnome-keyring-daemon could not be started";
        return false;
    }
    // It unlocks with what it reads up to the end of its input.
    m_keyring.write(kUnlockPassword);
    m_keyring.waitForBytesWritten(5000);
    m_keyring.closeWriteChannel();
    // Ready once the secret service is on the bus.
    const QDeadlineTimer deadline(15000);
    // Polls the bus every 20 ms for up to 15 s; on timeout the daemon's standard error is added to
    // the message.
    while (!deadline.hasExpired()) {
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.secrets"))
            return true;
        QThread::msleep(20);
    }
    m_error = "gnome-keyring-daemon did not offer the secret service: " +
              QString::fromLocal8Bit(m_keyring.readAllStandardError());
    return false;
}

void KeyringSession::stopKeyring()
{
    if (m_keyring.state() == QProcess::NotRunning)
        return;
    // Asks the daemon to quit first; after 5 s without an exit it is killed.
    m_keyring.terminate();
    if (!m_keyring.waitForFinished(5000))
        m_keyring.kill();
    m_keyring.waitForFinished();
}

bool KeyringSession::restartKeyring()
{
    stopKeyring();
    const QDeadlineTimer deadline(5000);
    // Waits up to 5 s for the old daemon's name to leave the bus, so the poll in startKeyring
    // cannot succeed on the stopped daemon's registration.
    while (!deadline.hasExpired() &&
           QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.secrets"))
        QThread::msleep(20);
    return startKeyring();
}
