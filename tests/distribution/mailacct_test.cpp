// The account dialog through its controls, signing in to the loopback servers. This process
// has no keyring, as on a desktop without one.
#include "distribution/model/mailpasswords.h"
#include "distribution/ui/mailacct.h"
#include "platform/mailprocess/childmailclient.h"
#include "shell/scriptedprompter.h"
#include "shell/ui/setconf.h"
#include "support/mailservers.h"
#include "support/modaldriver.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace distribution;
using testsupport::MailServersEnvironment;

namespace {

// Registers the loopback mail servers once for the whole test process; gtest owns the environment
// and sets it up before the first test.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new MailServersEnvironment);

class MailAcctTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points D-Bus at a socket that does not exist, so MailPasswords finds no keyring, as the
        // notice checked below confirms.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumora-test-bus");
        // The program folder is the temporary one, so EMailAcct.Ini is written and read there and
        // is gone after each test.
        g.ProgramFolder = folder.path();
        dialog = std::make_unique<TMailAcct1>(g, prompter, passwords,
                                              std::make_unique<platform::ChildMailClient>(testsupport::mailProgram()),
                                              TMailAcct1::Host{});
    }

    // Types the loopback servers' details into the fields, as a user would.
    void fillIn(const QString& inPassword)
    {
        const auto& servers = MailServersEnvironment::servers();
        dialog->NameEdit->setText("Ann Example");
        dialog->AddressEdit->setText("ann@example.test");
        dialog->OutHostEdit->setText("127.0.0.1");
        // Combo indexes are set from the enum values, and security is chosen before its port is
        // typed, because changing the security presets the port and would overwrite a port typed
        // earlier.
        dialog->OutSecurityCombo->setCurrentIndex(int(platform::MailSecurity::StartTls));
        dialog->OutPortEdit->setText(QString::number(servers.port("smtp_starttls")));
        dialog->OutUserEdit->setText("ann");
        dialog->OutPasswordEdit->setText(servers.password("ann"));
        dialog->InProtocolCombo->setCurrentIndex(int(platform::IncomingProtocol::Imap));
        dialog->InHostEdit->setText("127.0.0.1");
        dialog->InSecurityCombo->setCurrentIndex(int(platform::MailSecurity::Tls));
        dialog->InPortEdit->setText(QString::number(servers.port("imaps")));
        dialog->InUserEdit->setText("ann");
        dialog->InPasswordEdit->setText(inPassword);
        dialog->CertEdit->setText(servers.authorityFile());
    }

    QString test()
    {
        // The button is disabled while the test runs; the helper waits up to 60 s for
        // testFinished, then returns what the label says for each server.
        dialog->TestBtn->click();
        EXPECT_FALSE(dialog->TestBtn->isEnabled());
        EXPECT_TRUE(testsupport::waitForSignal(dialog.get(), &TMailAcct1::testFinished, 1, 60000));
        return dialog->TestLabel->text();
    }

    testsupport::TempProgramFolder folder;
    core::TGlobals g;
    ScriptedPrompter prompter;
    MailPasswords passwords;
    std::unique_ptr<TMailAcct1> dialog;
};

TEST_F(MailAcctTest, TestSignsInToBothServersAndSaysHowEachWent)
{
    dialog->AddressEdit->setText("ann@example.test");
    dialog->FormShow();
    fillIn(MailServersEnvironment::servers().password("ann"));
    EXPECT_EQ(test(), "Outgoing (SMTP): signed in.\nIMAP: signed in.");

    // Only the IMAP password is wrong, so the SMTP sign-in still succeeds and the IMAP line
    // carries the server's refusal.
    fillIn("not-ann's");
    const QString failed = test();
    EXPECT_TRUE(failed.startsWith("Outgoing (SMTP): signed in.\nIMAP: The mail server 127.0.0.1:"))
        << failed.toStdString();
    EXPECT_TRUE(failed.contains("refused the user name or password") && failed.contains("AUTHENTICATIONFAILED"))
        << failed.toStdString();

    // The certificate check applies here too: without the test authority the servers are strangers.
    fillIn(MailServersEnvironment::servers().password("ann"));
    // With the certificate field empty, only the system's authorities are checked, so the loopback
    // servers' certificates fail.
    dialog->CertEdit->clear();
    const QString strangers = test();
    EXPECT_TRUE(strangers.contains("Outgoing (SMTP): The certificate of 127.0.0.1 is not trusted: "))
        << strangers.toStdString();
}

TEST_F(MailAcctTest, OkKeepsTheAccountTheAddressAndThePasswordsForThisRun)
{
    // The callback runs once the dialog is shown modally inside edit() below; it fills the fields,
    // changes the address and presses OK.
    testsupport::whenModal([this](QWidget* modal) {
        ASSERT_EQ(modal, dialog.get());
        EXPECT_EQ(dialog->windowTitle(), "EMail Account");
        EXPECT_EQ(dialog->AddressEdit->text(), "old@example.test");
        fillIn("ann-imap");
        dialog->AddressEdit->setText("ann@example.test");
        testsupport::clickButton(modal, "OKBtn1");
    });
    // edit returns the address left in the field, which also becomes the program's From address.
    EXPECT_EQ(dialog->edit("old@example.test"), "ann@example.test");
    EXPECT_EQ(g.FromEMailAddress, "ann@example.test");
    const auto& servers = MailServersEnvironment::servers();
    const QStringList lines = QString::fromUtf8(folder.readFile("EMailAcct.Ini")).split("\r\n");
    // The first eleven lines follow the dialog's order; the passwords are not among them (checked
    // below).
    EXPECT_EQ(lines.mid(0, 11),
              QStringList({"Ann Example", "127.0.0.1", QString::number(servers.port("smtp_starttls")), "STARTTLS",
                           "ann", "IMAP", "127.0.0.1", QString::number(servers.port("imaps")), "TLS", "ann",
                           servers.authorityFile()}));
    // No keyring: said once, and the passwords last until the program closes.
    EXPECT_EQ(prompter.notices, QStringList{"Lumora|" + kNoKeyringText});
    const auto account = dialog->account();
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(dialog->passwordFor(*account, false), "ann-imap");
    EXPECT_EQ(dialog->passwordFor(*account, true), servers.password("ann"));
    EXPECT_FALSE(folder.readFile("EMailAcct.Ini").contains("ann-imap"));

    // Shown again: the fields come back from the file, the passwords from memory.
    dialog->AddressEdit->setText(g.FromEMailAddress);
    dialog->FormShow();
    EXPECT_EQ(dialog->InPasswordEdit->text(), "ann-imap");
    EXPECT_EQ(dialog->OutPortEdit->text(), QString::number(servers.port("smtp_starttls")));
    // Showing the form again brings back the passwords without a second notice.
    EXPECT_EQ(prompter.notices.size(), 1);
}

TEST_F(MailAcctTest, BadFieldsAreRefusedAndNothingIsSaved)
{
    testsupport::whenModal([this](QWidget* modal) {
        fillIn("x");
        dialog->InHostEdit->clear();
        testsupport::clickButton(modal, "OKBtn1");
        // A refused OK leaves the dialog open with a warning, so reject() is needed to end edit().
        EXPECT_TRUE(modal->isVisible());
        dialog->reject();
    });
    EXPECT_FALSE(dialog->edit("ann@example.test").has_value());
    EXPECT_EQ(prompter.warnings, QStringList{"Lumora|Enter the name of the incoming (IMAP or POP3) server."});
    EXPECT_FALSE(folder.exists("EMailAcct.Ini"));
    EXPECT_EQ(g.FromEMailAddress, QString());
}

TEST_F(MailAcctTest, UsualPortsArePresetWhenTheSecurityChanges)
{
    dialog->FormShow();
    // Sequence traced: the defaults are 587 and 993; TLS outgoing gives 465; POP3 (still TLS)
    // gives 995; STARTTLS then gives 110. The typed 10110 is not a usual port, so switching back
    // to TLS keeps it.
    EXPECT_EQ(dialog->OutPortEdit->text(), "587");
    EXPECT_EQ(dialog->InPortEdit->text(), "993");
    dialog->OutSecurityCombo->setCurrentIndex(int(platform::MailSecurity::Tls));
    EXPECT_EQ(dialog->OutPortEdit->text(), "465");
    dialog->InProtocolCombo->setCurrentIndex(int(platform::IncomingProtocol::Pop3));
    EXPECT_EQ(dialog->InPortEdit->text(), "995");
    dialog->InSecurityCombo->setCurrentIndex(int(platform::MailSecurity::StartTls));
    EXPECT_EQ(dialog->InPortEdit->text(), "110");
    dialog->InPortEdit->setText("10110");
    dialog->InSecurityCombo->setCurrentIndex(int(platform::MailSecurity::Tls));
    EXPECT_EQ(dialog->InPortEdit->text(), "10110");
}

TEST_F(MailAcctTest, SendOrReceiveWithoutAnAccountAsksToSetOneUp)
{
    // requireAccount tells the user to set up an account and opens the dialog; cancelling it
    // leaves no account.
    testsupport::whenModal([](QWidget* modal) { testsupport::clickButton(modal, "CancelBtn"); });
    EXPECT_FALSE(dialog->requireAccount().has_value());
    EXPECT_EQ(prompter.notices, QStringList{"Lumora|Set up your e-mail account first."});
}

TEST_F(MailAcctTest, OptionsPageOpensItBesideTheFromAddress)
{
    shell::TSetConf1::Host host;
    QString asked;
    // Stands in for the host: it records the address it was given and returns a new one, which the
    // options page must write back into its field.
    host.editMailAccount = [&](const QString& address) -> std::optional<QString> {
        asked = address;
        return QString("new@example.test");
    };
    g.FromEMailAddress = "old@example.test";
    shell::TSetConf1 options(g, prompter, host);
    options.FormShow();
    auto* button = testsupport::child<QPushButton>(&options, "MailAcctBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "EMail Account...");
    // The address typed on the page, not the stored one, is what gets passed to the account
    // dialog.
    options.FREMail1->setText("typed@example.test");
    button->click();
    EXPECT_EQ(asked, "typed@example.test");
    EXPECT_EQ(options.FREMail1->text(), "new@example.test");
}

} // namespace
