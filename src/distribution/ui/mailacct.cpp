/*
 * Edits the mail account in a modal dialog: the sender, an outgoing and an incoming server, and an
 * extra certificate. edit() puts an address in the field, calls FormShow to load the account file
 * and the keyring passwords, then runs exec. OKBtn1Click validates the fields, writes the file and
 * stores the passwords. TestBtnClick signs in to both servers on a QtConcurrent thread; a
 * QFutureWatcher brings the outcome back to the GUI thread. The dialog owns the MailClient, which
 * that thread shares with the cancel calls in done and the destructor. account, requireAccount and
 * passwordFor hand the saved account and its passwords to other code.
 */
#include "distribution/ui/mailacct.h"

#include "core/programfolder.h"
#include "distribution/model/mailaccountfile.h"
#include "distribution/model/mailpasswords.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace distribution {

using platform::IncomingProtocol;
using platform::MailAccount;
using platform::MailSecurity;

namespace {

// The order must match MailSecurity, because securityAt and showAccount convert between the combo
// index and the enum directly.
const QStringList kSecurityItems = {"None", "STARTTLS", "TLS"};

MailSecurity securityAt(const QComboBox* combo)
{
    return MailSecurity(combo->currentIndex());
}

// For example, server "IMAP", a failed result with message "Login failed" and reply "NO auth"
// gives "IMAP: Login failed (NO auth)". When the reply is empty, the part in brackets is left out.
QString outcomeText(const QString& server, const platform::MailResult& r)
{
    if (r.ok())
        return server + ": signed in.";
    QString text = server + ": " + r.message;
    if (!r.serverReply.isEmpty())
        text += " (" + r.serverReply + ")";
    return text;
}

std::optional<QString> askWithDialog(QWidget* parent, const QString& prompt)
{
    bool ok = false;
    // Returns nullopt only when the dialog is cancelled. An empty password that is confirmed still
    // comes back as a value.
    const QString text = QInputDialog::getText(parent, uikit::kAppTitle, prompt, QLineEdit::Password, {}, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

} // namespace

TMailAcct1::TMailAcct1(core::TGlobals& g, uikit::Prompter& prompter, MailPasswords& passwords,
                       std::unique_ptr<platform::MailClient> client, Host host, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
    , m_passwords(passwords)
    , m_client(std::move(client))
    , m_host(std::move(host))
{
    setObjectName("MailAcct1");
    setWindowTitle("EMail Account");
    // Falls back to a plain input dialog when the host supplies no asker.
    if (!m_host.askPassword)
        m_host.askPassword = askWithDialog;
    auto* frame = uikit::addDialogFrame(this);
    auto* layout = new QVBoxLayout(frame);
    // A width of 0 leaves the field's width to the layout.
    auto edit = [&](const char* name, const char* hint, int width = 0) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(name);
        e->setToolTip(hint);
        if (width)
            e->setFixedWidth(width);
        return e;
    };
    auto combo = [&](const char* name, const QStringList& items) {
        auto* c = new QComboBox(frame);
        c->setObjectName(name);
        c->addItems(items);
        return c;
    };

    auto* you = new QGridLayout;
    NameEdit = edit("NameEdit", "Your name as recipients see it");
    AddressEdit = edit("AddressEdit", "Your e-mail address (the From EMail Address of the options)");
    you->addWidget(new QLabel("Your Name:"), 0, 0);
    you->addWidget(NameEdit, 0, 1);
    you->addWidget(new QLabel("EMail Address:"), 1, 0);
    you->addWidget(AddressEdit, 1, 1);
    layout->addLayout(you);

    // Builds one server group and returns its widgets through the reference parameters. When a
    // protocol combo is given, it takes row 0 and the other rows move down by one. Object names
    // join the prefix and a suffix, so "Out" gives "OutHostEdit" and so on.
    auto server = [&](const QString& title, QLineEdit*& hostEdit, QLineEdit*& portEdit, QComboBox*& security,
                      QLineEdit*& user, QLineEdit*& password, const char* prefix, QComboBox* protocol) {
        auto* box = new QGroupBox(title, frame);
        auto* grid = new QGridLayout(box);
        int r = 0;
        if (protocol) {
            grid->addWidget(new QLabel("Protocol:"), r, 0);
            grid->addWidget(protocol, r++, 1);
        }
        // The temporary QByteArray lives until the end of the full expression, so constData stays
        // valid while edit sets the object name.
        hostEdit =
            edit(QByteArray(prefix).append("HostEdit").constData(), "The server's name, such as mail.example.org");
        portEdit = edit(QByteArray(prefix).append("PortEdit").constData(), "The server's port", 70);
        security = combo(QByteArray(prefix).append("SecurityCombo").constData(), kSecurityItems);
        user = edit(QByteArray(prefix).append("UserEdit").constData(), "The user name to sign in with");
        password = edit(QByteArray(prefix).append("PasswordEdit").constData(), "Kept in the desktop keyring");
        password->setEchoMode(QLineEdit::Password);
        grid->addWidget(new QLabel("Server:"), r, 0);
        grid->addWidget(hostEdit, r, 1);
        grid->addWidget(new QLabel("Port:"), r, 2);
        grid->addWidget(portEdit, r++, 3);
        grid->addWidget(new QLabel("Security:"), r, 0);
        grid->addWidget(security, r++, 1);
        grid->addWidget(new QLabel("User Name:"), r, 0);
        grid->addWidget(user, r++, 1, 1, 3);
        grid->addWidget(new QLabel("Password:"), r, 0);
        grid->addWidget(password, r++, 1, 1, 3);
        layout->addWidget(box);
    };
    server("Outgoing Mail (SMTP)", OutHostEdit, OutPortEdit, OutSecurityCombo, OutUserEdit, OutPasswordEdit, "Out",
           nullptr);
    // The combo is created before the incoming group so that server() can place it there. Its
    // order must match IncomingProtocol, because the code casts the index directly.
    InProtocolCombo = combo("InProtocolCombo", {"IMAP", "POP3"});
    server("Incoming Mail", InHostEdit, InPortEdit, InSecurityCombo, InUserEdit, InPasswordEdit, "In", InProtocolCombo);

    auto* cert = new QHBoxLayout;
    CertEdit = edit("CertEdit", "A certificate authority to trust beside the system's (PEM file); usually blank");
    CertBtn = new QPushButton("...", frame);
    CertBtn->setObjectName("CertBtn");
    CertBtn->setToolTip("Find the Certificate File");
    cert->addWidget(new QLabel("Extra Trusted Certificate:"));
    cert->addWidget(CertEdit, 1);
    cert->addWidget(CertBtn);
    layout->addLayout(cert);

    TestLabel = new QLabel(frame);
    TestLabel->setObjectName("TestLabel");
    TestLabel->setWordWrap(true);
    TestLabel->setMinimumWidth(460);
    // Room for both lines, so the buttons do not move when the result comes.
    TestLabel->setMinimumHeight(2 * TestLabel->fontMetrics().lineSpacing() + 4);
    layout->addWidget(TestLabel);
    layout->addLayout(uikit::addButtonRow(frame,
                                          {{&TestBtn, "TestBtn", "Test", "Sign in to both servers"},
                                           {&OKBtn1, "OKBtn1", "OK", "Save the EMail Account"},
                                           {&CancelBtn, "CancelBtn", "Cancel", "Close without Saving"},
                                           {&HelpBtn, "HelpBtn", "Help", "Help with the EMail Account"}},
                                          false));

    // A change of security or protocol presets the matching port field.
    connect(OutSecurityCombo, &QComboBox::currentIndexChanged, this, [this] { presetPort(OutPortEdit, true); });
    connect(InSecurityCombo, &QComboBox::currentIndexChanged, this, [this] { presetPort(InPortEdit, false); });
    connect(InProtocolCombo, &QComboBox::currentIndexChanged, this, [this] { presetPort(InPortEdit, false); });
    connect(TestBtn, &QPushButton::clicked, this, &TMailAcct1::TestBtnClick);
    connect(OKBtn1, &QPushButton::clicked, this, &TMailAcct1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TMailAcct1::HelpBtnClick);
    connect(CertBtn, &QPushButton::clicked, this, &TMailAcct1::CertBtnClick);
    // This slot runs on the GUI thread. It re-enables the buttons that TestBtnClick disabled. It
    // labels the incoming result with the protocol selected when the test finishes.
    connect(&m_test, &QFutureWatcher<TestOutcome>::finished, this, [this] {
        const TestOutcome o = m_test.result();
        TestLabel->setText(outcomeText("Outgoing (SMTP)", o.outgoing) + "\n" +
                           outcomeText(InProtocolCombo->currentText(), o.incoming));
        TestBtn->setEnabled(true);
        OKBtn1->setEnabled(true);
        unsetCursor();
        Q_EMIT testFinished();
    });
}

// The worker lambda holds a raw pointer to m_client. A running test is therefore cancelled and
// waited for before the client is destroyed.
TMailAcct1::~TMailAcct1()
{
    if (m_test.isRunning()) {
        m_client->cancel();
        m_test.waitForFinished();
    }
}

QString TMailAcct1::accountFile() const
{
    return core::programPath(m_g.ProgramFolder, kMailAccountFile);
}

// A port field that is not a number becomes 0 through toInt. The name and user names are taken as
// typed, without trimming.
MailAccount TMailAcct1::fieldsAccount() const
{
    MailAccount a;
    a.name = NameEdit->text();
    a.address = AddressEdit->text().trimmed();
    a.outgoing = {OutHostEdit->text().trimmed(), OutPortEdit->text().trimmed().toInt(), securityAt(OutSecurityCombo),
                  OutUserEdit->text()};
    a.incomingProtocol = IncomingProtocol(InProtocolCombo->currentIndex());
    a.incoming = {InHostEdit->text().trimmed(), InPortEdit->text().trimmed().toInt(), securityAt(InSecurityCombo),
                  InUserEdit->text()};
    a.extraCertificateFile = CertEdit->text().trimmed();
    return a;
}

void TMailAcct1::showAccount(const MailAccount& a)
{
    // The ports are set last: changing the combos presets them.
    NameEdit->setText(a.name);
    AddressEdit->setText(a.address);
    OutHostEdit->setText(a.outgoing.host);
    OutSecurityCombo->setCurrentIndex(int(a.outgoing.security));
    OutUserEdit->setText(a.outgoing.user);
    InProtocolCombo->setCurrentIndex(int(a.incomingProtocol));
    InHostEdit->setText(a.incoming.host);
    InSecurityCombo->setCurrentIndex(int(a.incoming.security));
    InUserEdit->setText(a.incoming.user);
    CertEdit->setText(a.extraCertificateFile);
    OutPortEdit->setText(QString::number(a.outgoing.port));
    InPortEdit->setText(QString::number(a.incoming.port));
}

// The namespace qualifier is needed because this member of the same name would otherwise hide the
// free function. The current port text is passed in as well.
void TMailAcct1::presetPort(QLineEdit* port, bool outgoing)
{
    port->setText(distribution::presetPort(port->text(), outgoing, IncomingProtocol(InProtocolCombo->currentIndex()),
                                           securityAt(outgoing ? OutSecurityCombo : InSecurityCombo)));
}

// Informs only when m_passwords reports a pending notice through takeMissingNotice.
void TMailAcct1::noticeMissingKeyring()
{
    if (m_passwords.takeMissingNotice())
        m_prompter.inform(this, uikit::kAppTitle, kNoKeyringText);
}

// Loads the account file with FromEMailAddress. It gives nullopt when loading fails or when
// mailAccountIsSet rejects the result.
std::optional<MailAccount> TMailAcct1::account() const
{
    const auto a = loadMailAccount(accountFile(), m_g.FromEMailAddress);
    return a && mailAccountIsSet(*a) ? a : std::nullopt;
}

void TMailAcct1::FormShow()
{
    uikit::applyDialogColors(this, m_g);
    // The caller has already put an address in AddressEdit. That address overrides the one read
    // from the file.
    MailAccount a = loadMailAccount(accountFile(), AddressEdit->text()).value_or(defaultMailAccount());
    a.address = AddressEdit->text();
    showAccount(a);
    // Clears the passwords first, so a password from an earlier showing does not remain when a
    // server has no host or the keyring has no entry.
    OutPasswordEdit->clear();
    InPasswordEdit->clear();
    if (!a.outgoing.host.isEmpty())
        OutPasswordEdit->setText(m_passwords.password(platform::outgoingPasswordKey(a)).value_or(QString()));
    if (!a.incoming.host.isEmpty())
        InPasswordEdit->setText(m_passwords.password(platform::incomingPasswordKey(a)).value_or(QString()));
    TestLabel->clear();
    noticeMissingKeyring();
}

std::optional<QString> TMailAcct1::edit(const QString& address)
{
    AddressEdit->setText(address);
    FormShow();
    // Returns the trimmed address only when OK accepted the dialog, after OKBtn1Click has saved
    // the file.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return AddressEdit->text().trimmed();
}

std::optional<MailAccount> TMailAcct1::requireAccount()
{
    if (auto a = account())
        return a;
    m_prompter.inform(parentWidget(), uikit::kAppTitle, "Set up your e-mail account first.");
    // When OK was pressed, the file has just been saved, so account() reads it again. The result
    // can still be nullopt if mailAccountIsSet rejects what was saved.
    if (!edit(m_g.FromEMailAddress))
        return std::nullopt;
    return account();
}

// Tries the keyring key first and only then asks the user. A typed password is returned even when
// storing it fails; in that case the user gets the missing-keyring notice.
std::optional<QString> TMailAcct1::passwordFor(const MailAccount& a, bool outgoing)
{
    const QString key = outgoing ? platform::outgoingPasswordKey(a) : platform::incomingPasswordKey(a);
    if (auto known = m_passwords.password(key))
        return known;
    const platform::MailServer& server = outgoing ? a.outgoing : a.incoming;
    const auto typed =
        m_host.askPassword(parentWidget(), QString("The password of %1 on %2:").arg(server.user, server.host));
    if (!typed)
        return std::nullopt;
    if (!m_passwords.store(key, *typed))
        noticeMissingKeyring();
    return typed;
}

void TMailAcct1::TestBtnClick()
{
    // A second click while a test is running is ignored.
    if (m_test.isRunning())
        return;
    const MailAccount a = fieldsAccount();
    if (const QString fault = mailAccountFault(a); !fault.isEmpty()) {
        m_prompter.warn(this, uikit::kAppTitle, fault);
        return;
    }
    TestBtn->setEnabled(false);
    OKBtn1->setEnabled(false);
    setCursor(Qt::BusyCursor);
    TestLabel->setText("Signing in ...");
    // The widgets are read here on the GUI thread. The worker gets copies of the account and
    // passwords and shares only the client pointer.
    const QString outPassword = OutPasswordEdit->text(), inPassword = InPasswordEdit->text();
    platform::MailClient* client = m_client.get();
    m_test.setFuture(QtConcurrent::run([client, a, outPassword, inPassword] {
        // The outgoing server is tried first, then the incoming one, one after the other on the
        // same worker thread.
        return TestOutcome{client->signIn(a, true, outPassword), client->signIn(a, false, inPassword)};
    }));
}

void TMailAcct1::OKBtn1Click()
{
    const MailAccount a = fieldsAccount();
    if (const QString fault = mailAccountFault(a); !fault.isEmpty()) {
        m_prompter.warn(this, uikit::kAppTitle, fault);
        return;
    }
    // Nothing else changes unless the file is written.
    if (!saveMailAccount(accountFile(), a)) {
        m_prompter.warn(this, uikit::kAppTitle,
                        QString("The e-mail account could not be saved to %1.").arg(accountFile()));
        return;
    }
    m_g.FromEMailAddress = a.address;
    bool kept = true;
    // Empty password fields leave the keyring entries as they are. store is written before `&&
    // kept`, so the second password is still stored after the first one fails.
    if (!OutPasswordEdit->text().isEmpty())
        kept = m_passwords.store(platform::outgoingPasswordKey(a), OutPasswordEdit->text()) && kept;
    if (!InPasswordEdit->text().isEmpty())
        kept = m_passwords.store(platform::incomingPasswordKey(a), InPasswordEdit->text()) && kept;
    if (!kept)
        noticeMissingKeyring();
    accept();
}

void TMailAcct1::HelpBtnClick()
{
    if (m_host.showHelp)
        m_host.showHelp("e-mail account.htm");
}

void TMailAcct1::CertBtnClick()
{
    // The dialog starts at the current certificate path. A cancelled choice leaves the field
    // unchanged.
    const auto choice = m_prompter.openFileName(this, "Extra Trusted Certificate", CertEdit->text(),
                                                {"Certificates (*.pem *.crt)", "All Files (*)"}, 0);
    if (choice)
        CertEdit->setText(choice->path);
}

void TMailAcct1::done(int result)
{
    // A test still signing in is stopped, not waited for.
    if (m_test.isRunning())
        m_client->cancel();
    // accept and reject both come through here. The test thread still ends later, and the
    // destructor waits for it.
    QDialog::done(result);
}

} // namespace distribution
