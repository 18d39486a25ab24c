#pragma once

#include "core/globals.h"
#include "platform/api/mail.h"

#include <QDialog>
#include <QFutureWatcher>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace uikit {
class Prompter;
}

namespace distribution {

class MailPasswords;

// "EMail Account": the sender's name and address, the outgoing (SMTP) and incoming (IMAP or
// POP3) servers with their security, users and passwords, and an extra trusted certificate.
// "Test" signs in to both servers and says how each went. OK writes "EMailAcct.Ini" (in the
// program folder), keeps
// the address as FromEMailAddress and the passwords in the desktop keyring.
class TMailAcct1 : public QDialog
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<void(const QString&)> showHelp; // help page by file name
        // Asks for a password the keyring does not have; nullopt when the user declines.
        std::function<std::optional<QString>(QWidget* parent, const QString& prompt)> askPassword;
    };

    TMailAcct1(core::TGlobals& g, uikit::Prompter& prompter, MailPasswords& passwords,
               std::unique_ptr<platform::MailClient> client, Host host, QWidget* parent = nullptr);
    ~TMailAcct1() override;

    // Shows the dialog with `address` in the address field; the address accepted by OK, or
    // nullopt on Cancel.
    std::optional<QString> edit(const QString& address);
    // The account as saved, its address FromEMailAddress; nullopt when none is set up.
    std::optional<platform::MailAccount> account() const;
    // For Send and Receive: the account; when there is none, "Set up your e-mail account
    // first." and the dialog, then the account if one was set up.
    std::optional<platform::MailAccount> requireAccount();
    // A server's password: from this run's memory or the keyring, else asked for (once a run).
    std::optional<QString> passwordFor(const platform::MailAccount& account, bool outgoing);

    // Fills the fields from the file, FromEMailAddress and the keyring.
    void FormShow();
    void TestBtnClick();
    void OKBtn1Click();
    void HelpBtnClick();

    QLineEdit* NameEdit = nullptr;
    QLineEdit* AddressEdit = nullptr;
    QLineEdit* OutHostEdit = nullptr;
    QLineEdit* OutPortEdit = nullptr;
    QComboBox* OutSecurityCombo = nullptr;
    QLineEdit* OutUserEdit = nullptr;
    QLineEdit* OutPasswordEdit = nullptr;
    QComboBox* InProtocolCombo = nullptr;
    QLineEdit* InHostEdit = nullptr;
    QLineEdit* InPortEdit = nullptr;
    QComboBox* InSecurityCombo = nullptr;
    QLineEdit* InUserEdit = nullptr;
    QLineEdit* InPasswordEdit = nullptr;
    QLineEdit* CertEdit = nullptr;
    QPushButton* CertBtn = nullptr;
    QLabel* TestLabel = nullptr;
    QPushButton* TestBtn = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

Q_SIGNALS:
    // "Test" has finished and TestLabel says how it went.
    void testFinished();

protected:
    void done(int result) override;

private:
    struct TestOutcome
    {
        platform::MailResult outgoing;
        platform::MailResult incoming;
    };
    QString accountFile() const;
    platform::MailAccount fieldsAccount() const;
    void showAccount(const platform::MailAccount& account);
    void presetPort(QLineEdit* port, bool outgoing);
    void noticeMissingKeyring();
    void CertBtnClick();

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    MailPasswords& m_passwords;
    std::unique_ptr<platform::MailClient> m_client;
    Host m_host;
    QFutureWatcher<TestOutcome> m_test;
};

} // namespace distribution
