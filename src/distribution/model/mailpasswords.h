#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace distribution {

// The mail passwords, kept in the desktop keyring (Secret Service or KWallet, through
// QtKeychain) under the service "Lumora 4" and keys such as "smtp:ann@mail.example.org:587".
// QtKeychain's plain-text fallback stays off: with no keyring running, passwords are kept in
// memory only, until the program closes.
//
// The calls wait for the keyring (a local event loop), so call them from the UI thread.
class MailPasswords
{
public:
    static inline const QString kService = QStringLiteral("Lumora 4");

    // The password of `key`: from memory when known this run, else from the keyring.
    std::optional<QString> password(const QString& key);
    // Keeps `password` for `key` in memory and in the keyring; false when the keyring could
    // not take it (then it lasts until the program closes).
    bool store(const QString& key, const QString& password);
    // Forgets `key`, in memory and in the keyring.
    void forget(const QString& key);

    // True once the keyring failed to answer (none running, locked and refused, ...).
    bool keyringMissing() const { return m_missing; }
    QString keyringError() const { return m_error; }

    // The notice for a missing keyring, to be shown once a run: true the first time it is
    // asked for after the keyring was found missing.
    bool takeMissingNotice();

private:
    QHash<QString, QString> m_memory;
    bool m_missing = false;
    bool m_noticeShown = false;
    QString m_error;
};

// What the user is told when there is no keyring.
inline const QString kNoKeyringText =
    QStringLiteral("No desktop keyring is running: the password is kept only until Lumora closes.");

} // namespace distribution
