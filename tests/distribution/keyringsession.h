#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// A private D-Bus session bus with gnome-keyring's secret service on it, unlocked with a
// password of the test's, for this test process only; stopped by process id. The keyring's
// files go to $XDG_DATA_HOME/keyrings (the test's own folder).
class KeyringSession
{
public:
    KeyringSession();
    ~KeyringSession();

    // Empty when the keyring runs; otherwise why not (a missing package is named).
    QString error() const { return m_error; }
    // Stops the keyring daemon and starts it again on the same files.
    bool restartKeyring();

    static inline const QByteArray kUnlockPassword = "keyring-unlock-1";

private:
    bool startKeyring();
    void stopKeyring();

    QProcess m_bus;
    QProcess m_keyring;
    QString m_error;
};
