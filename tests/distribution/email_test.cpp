// The e-mail window and the address book in the running program, wired by app::compose, against
// the loopback servers (started once for this executable: see mailacct_test.cpp). Ann sends and
// receives; Bob's in-box is read through the mail client to see what arrived.
#include "app/composition.h"
#include "distribution/model/mailaccountfile.h"
#include "distribution/ui/email.h"
#include "distribution/ui/mailacct.h"
#include "distribution/ui/mailaddr.h"
#include "platform/libzip/libziparchive.h"
#include "platform/mailprocess/childmailclient.h"
#include "shell/runningprogram.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/shellfilelist.h"
#include "support/imagebuilders.h"
#include "support/mailservers.h"
#include "support/modaldriver.h"
#include "support/signalwait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using distribution::TEMail1;
using distribution::TMailAddr1;
using testsupport::MailServersEnvironment;

namespace {

testsupport::MailServers& servers()
{
    // The loopback servers are shared by every test in this executable and started once by the
    // test environment.
    return MailServersEnvironment::servers();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // Returns the whole file, or an empty array if it cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Attachment
{
    QString name;
    QByteArray bytes;
};

// A message as a mail program would send it: multipart/mixed with base64 attachments.
QByteArray mimeMessage(const QByteArray& from, const QByteArray& subject, const QByteArray& date,
                       const QByteArray& text, const QList<Attachment>& attachments = {})
{
    // The Message-ID is a hash of subject and date, so the distinct messages a test delivers get
    // distinct IDs.
    QByteArray m = "From: " + from + "\r\nTo: Ann Example <ann@example.test>\r\nSubject: " + subject +
                   "\r\nDate: " + date + "\r\nMessage-ID: <" + QByteArray::number(qHash(subject + date)) +
                   "@example.test>\r\nMIME-Version: 1.0\r\n";
    // A message without attachments is a single text/plain body with no boundary.
    if (attachments.isEmpty())
        return m + "Content-Type: text/plain; charset=utf-8\r\n\r\n" + text;
    // The boundary is fixed, so no attachment or text may contain "--b0undary" on a line of its
    // own.
    m += "Content-Type: multipart/mixed; boundary=\"b0undary\"\r\n\r\n--b0undary\r\n"
         "Content-Type: text/plain; charset=utf-8\r\n\r\n" +
         text + "\r\n";
    for (const Attachment& a : attachments)
        m += "--b0undary\r\nContent-Type: application/octet-stream; name=\"" + a.name.toUtf8() +
             "\"\r\nContent-Disposition: attachment; filename=\"" + a.name.toUtf8() +
             "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + a.bytes.toBase64() + "\r\n";
    return m + "--b0undary--\r\n";
}

// The running program with the e-mail account of Ann set up through its dialog.
struct Program : RunningProgram
{
    // Found by object name once compose has built the windows; it stays null if no such child
    // exists.
    TEMail1* email = nullptr;
    TMailAddr1* book = nullptr;

    Program()
        : RunningProgram(
              {{}, 37, {}, [](RunningProgram& p) { app::compose(*p.w, p.g, p.prompter, testsupport::mailProgram()); }})
    {
        email = w->findChild<TEMail1*>("EMail1");
        book = w->findChild<TMailAddr1*>("MailAddr1");
    }

    // `outgoingPort`: another SMTP server than the loopback sink's TLS listener.
    void setUpAccount(int outgoingPort = 0)
    {
        auto* acct = w->findChild<distribution::TMailAcct1*>("MailAcct1");
        ASSERT_NE(acct, nullptr);
        // This handler fires when the account dialog opens modally: it fills every field and
        // clicks OK. It is registered first because the dialog only opens inside `edit` below,
        // which blocks until then.
        testsupport::whenModal([acct, outgoingPort](QWidget* modal) {
            const auto& s = servers();
            acct->NameEdit->setText("Ann Example");
            acct->OutHostEdit->setText("127.0.0.1");
            acct->OutSecurityCombo->setCurrentIndex(int(platform::MailSecurity::Tls));
            // A zero port means the loopback sink's own TLS listener.
            acct->OutPortEdit->setText(QString::number(outgoingPort ? outgoingPort : s.port("smtps")));
            acct->OutUserEdit->setText("ann");
            acct->OutPasswordEdit->setText(s.password("ann"));
            acct->InProtocolCombo->setCurrentIndex(int(platform::IncomingProtocol::Imap));
            acct->InHostEdit->setText("127.0.0.1");
            acct->InSecurityCombo->setCurrentIndex(int(platform::MailSecurity::Tls));
            acct->InPortEdit->setText(QString::number(s.port("imaps")));
            acct->InUserEdit->setText("ann");
            acct->InPasswordEdit->setText(s.password("ann"));
            // The test authority's certificate file, so TLS to the loopback servers can be
            // verified.
            acct->CertEdit->setText(s.authorityFile());
            testsupport::clickButton(modal, "OKBtn1");
        });
        ASSERT_EQ(acct->edit("ann@example.test"), "ann@example.test");
        // SetUp points the session bus at a path that does not exist, so saving the account raises
        // a keyring notice, which is cleared here to leave the later checks clean.
        prompter.notices.clear(); // "no keyring"
    }

    // Runs a menu item and waits for the listing (and, when receiving, the newest message).
    void menu(const char* item, bool waitForMessage)
    {
        // The spies are made before the trigger, so a signal emitted during the trigger itself
        // still counts; that is why each wait first checks `count()`.
        QSignalSpy loaded(email, &TEMail1::mailLoaded);
        QSignalSpy shown(email, &TEMail1::messageShown);
        w->action(item)->trigger();
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(60000));
        if (waitForMessage)
            ASSERT_TRUE(shown.count() > 0 || shown.wait(60000));
        // Any warning raised by the menu item fails the test.
        ASSERT_EQ(prompter.warnings, QStringList());
    }

    void send(QAction* button)
    {
        QSignalSpy done(email, &TEMail1::sendFinished);
        button->trigger();
        ASSERT_TRUE(done.wait(60000));
    }

    void showNode(QTreeWidgetItem* node)
    {
        QSignalSpy shown(email, &TEMail1::messageShown);
        // Making a node current is what loads and shows its message, so the spy waits for
        // `messageShown`.
        email->TreeView1->setCurrentItem(node);
        ASSERT_TRUE(shown.wait(60000));
    }

    QStringList logLines() const
    {
        // The log is split on CRLF with empty lines dropped, so a missing log gives an empty list.
        return QString::fromUtf8(program.readFile("EMail.Log")).split("\r\n", Qt::SkipEmptyParts);
    }
};

// Texts of a node's children in tree order, and, if asked, the int stored under each child's
// picture role.
QStringList childTexts(QTreeWidgetItem* root, QList<int>* pictures = nullptr)
{
    QStringList out;
    for (int i = 0; i < root->childCount(); ++i) {
        out << root->child(i)->text(0);
        if (pictures)
            *pictures << root->child(i)->data(0, TEMail1::kPictureRole).toInt();
    }
    return out;
}

// Bob's newest message, fetched with its attachments into `folder`.
platform::ReceivedMail bobsNewest(const QString& folder)
{
    // Reads the "bob" mailbox directly through the helper program, not through the window. It
    // takes the last listed message as the newest and saves its attachments into `folder`,
    // returning an empty mail if the listing is empty.
    platform::ChildMailClient bob(testsupport::mailProgram());
    const auto account = servers().account("bob");
    const auto listing = bob.list(account, servers().password("bob"), false);
    EXPECT_TRUE(listing.result.ok()) << listing.result.message.toStdString();
    if (listing.messages.isEmpty())
        return {};
    const auto fetched = bob.fetch(account, servers().password("bob"), listing.messages.last().id, folder);
    EXPECT_TRUE(fetched.result.ok()) << fetched.result.message.toStdString();
    return fetched.mail;
}

class EMailWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A session bus path that does not exist keeps the tests away from any real keyring.
        // Emptying both mailboxes gives each test a fresh start.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumora-test-bus");
        servers().emptyMailbox("ann");
        servers().emptyMailbox("bob");
    }
};

} // namespace

TEST_F(EMailWindowTest, SendsTheSelectedPicturesZippedThenOneByOneAndLogsOnlyWhatWasAccepted)
{
    Program p;
    ASSERT_NE(p.email, nullptr);
    for (const char* item : {"mnuSendPicturesetc", "mnuReceiveEMail", "mnuEMailAddressBook"}) {
        EXPECT_TRUE(p.w->action(item)->isEnabled()) << item;
        // Each of the three menu items is enabled and has a tooltip equal to its text.
        EXPECT_EQ(p.w->action(item)->toolTip(), p.w->action(item)->text()) << item;
    }
    p.setUpAccount();
    const QString beach = p.picture("beach.jpg", testsupport::photoLike(320, 240));
    const QString sea = p.picture("sea.png", testsupport::photoLike(200, 160));
    p.files.writeFile("notes.txt", "Three pictures from the beach.\r\n");
    p.files.writeFile("other.txt", "not chosen");
    const QString notes = p.files.filePath("notes.txt");

    // Two pictures selected in the file list come along on the first showing.
    shell::ShellFileList* list = p.w->Pane->PTxShList1;
    p.w->showFolder(p.files.path());
    // The model sorts a moment after it filled.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const QStringList names = list->entryNames();
        return names.contains("sea.png") && names.indexOf("beach.jpg") < names.indexOf("sea.png");
    }));
    // Multi-select mode lets the second selection add to the first instead of replacing it.
    list->setMultiSelect(true);
    for (const QString& path : {beach, sea})
        list->view()->selectionModel()->select(list->model()->index(path),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Send mode lists no messages, so there is no shown message to wait for.
    p.menu("mnuSendPicturesetc", false);
    ASSERT_TRUE(p.email->isVisible());
    EXPECT_EQ(p.email->windowTitle(), "Send and Receive EMail with Pictures");
    EXPECT_TRUE(p.email->SRModeBtn->isChecked());
    EXPECT_EQ(p.email->SRModeBtn->text(), "Send Mode");
    EXPECT_EQ(p.email->attachmentPaths(), QStringList({beach, sea}));
    EXPECT_EQ(p.email->Text2->text(), "ann@example.test");

    // The third through "OpenAttBtn": notes.txt brings notes.* only.
    p.prompter.nextFile = uikit::FileChoice{notes, 0};
    p.email->OpenAttBtn->click();
    const QStringList three = {beach, sea, notes};
    ASSERT_EQ(p.email->attachmentPaths(), three);

    // Two recipients separated by ';'. The sink rejects the second address, so the send partly
    // succeeds.
    p.email->CMBTOADR->setEditText("bob@example.test;reject@example.test");
    p.email->Text3->setText("The beach");
    p.email->Text4->setPlainText("Hello Bob,\nthree of them.");
    p.send(p.email->SendBtn);
    EXPECT_EQ(p.email->Label7->text(), "Sent to 1 of 2 recipients.");
    ASSERT_EQ(p.prompter.warnings.size(), 1);
    EXPECT_TRUE(p.prompter.warnings[0].startsWith("Lumora|Sent to 1 of 2 recipients.\n\nNot sent to "
                                                  "reject@example.test: The mail server 127.0.0.1:"))
        << p.prompter.warnings[0].toStdString();
    EXPECT_TRUE(p.prompter.warnings[0].contains("Recipient address rejected")) << p.prompter.warnings[0].toStdString();
    // On disk the moment the send ends, attachment by attachment, bob only.
    QStringList log = p.logLines();
    // One log line per attachment, in attachment order, for the accepted recipient only.
    ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(log[i].startsWith(three[i] + " - bob@example.test - ")) << log[i].toStdString();
    EXPECT_EQ(p.email->ListBox2->count(), 3);

    // Bob's zip holds the three files byte for byte; it was made beside the first picture.
    EXPECT_TRUE(QFileInfo::exists(p.files.filePath("beach.Zip")));
    QTemporaryDir bobs;
    platform::ReceivedMail mail = bobsNewest(bobs.path());
    EXPECT_EQ(mail.summary.subject, "The beach");
    EXPECT_TRUE(mail.text.contains("Hello Bob,\r\nthree of them.")) << mail.text.toStdString();
    ASSERT_EQ(mail.attachments.size(), 1);
    EXPECT_EQ(mail.attachments[0].name, "beach.Zip");
    ASSERT_TRUE(QDir().mkpath(bobs.path() + "/unpacked"));
    ASSERT_TRUE(platform::LibzipArchive().extractAll(mail.attachments[0].path, bobs.path() + "/unpacked").ok);
    for (const QString& file : three)
        EXPECT_EQ(readAll(bobs.path() + "/unpacked/" + QFileInfo(file).fileName()), readAll(file))
            << file.toStdString();

    // One by one, from the address in the From field.
    p.prompter.warnings.clear();
    // With CHKOMITZIP checked, the attachments go out one by one instead of zipped.
    p.email->CHKOMITZIP->setChecked(true);
    p.email->Text2->setText("ann.photos@example.test");
    // Sink events before this point are skipped, so only this send's envelope senders are checked.
    const qsizetype before = servers().sinkEvents().size();
    p.send(p.email->SendBtn);
    for (const QJsonObject& e : servers().sinkEvents(before))
        if (e["event"].toString() == "message")
            EXPECT_EQ(e["mail_from"].toString(), "ann.photos@example.test");
    EXPECT_EQ(p.email->Label7->text(), "Sent to 1 of 2 recipients.");
    // Three more log lines for the one accepted recipient, six in all.
    EXPECT_EQ(p.logLines().size(), 6);
    QTemporaryDir bobs2;
    mail = bobsNewest(bobs2.path());
    ASSERT_EQ(mail.attachments.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mail.attachments[i].name, QFileInfo(three[i]).fileName());
        EXPECT_EQ(readAll(mail.attachments[i].path), readAll(three[i])) << three[i].toStdString();
    }

    // Nobody accepted it: nothing is logged, and the failure is shown.
    p.prompter.warnings.clear();
    p.email->CMBTOADR->setEditText("reject@example.test");
    p.send(p.email->SendBtn);
    EXPECT_EQ(p.email->Label7->text(), "Sent to 0 of 1 recipients.");
    // With no recipient accepting, the log stays at six lines.
    EXPECT_EQ(p.logLines().size(), 6);
    ASSERT_EQ(p.prompter.warnings.size(), 1);
    EXPECT_TRUE(p.prompter.warnings[0].contains("Not sent to reject@example.test"))
        << p.prompter.warnings[0].toStdString();
}

TEST_F(EMailWindowTest, ReceiveListsReadsUnpacksAndDeletesTheMessageOfTheNode)
{
    Program p;
    p.setUpAccount();
    const QByteArray beach = readAll(p.picture("beach.jpg", testsupport::photoLike(120, 90)));
    const QByteArray sea = "sea picture bytes";
    p.files.writeFile("zip/beach.jpg", beach);
    p.files.writeFile("zip/sea.png", sea);
    ASSERT_TRUE(platform::LibzipArchive()
                    .create(p.files.filePath("photos.zip"),
                            {p.files.filePath("zip/beach.jpg"), p.files.filePath("zip/sea.png")})
                    .ok);
    // The first message is delivered with the flag set, and it does not appear under the UnRead
    // node below.
    servers().deliver("ann",
                      mimeMessage("Carol Example <carol@example.test>", "Old news", "Mon, 2 Mar 2026 10:00:00 +0000",
                                  "Seen already."),
                      true);
    servers().deliver("ann", mimeMessage("dave@example.test", "Photos", "Tue, 3 Mar 2026 10:00:00 +0000", "Two files.",
                                         {{"photos.zip", p.files.readFile("photos.zip")}, {"notes.txt", "the notes"}}));
    servers().deliver("ann", mimeMessage("Bob Example <bob@example.test>", "Newest", "Wed, 4 Mar 2026 10:00:00 +0000",
                                         "Hello Ann,\r\nsee you."));

    p.menu("mnuReceiveEMail", true);
    QTreeWidget* tree = p.email->TreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QList<int> pictures;
    for (int i = 0; i < 3; ++i) {
        pictures << tree->topLevelItem(i)->data(0, TEMail1::kPictureRole).toInt();
        EXPECT_EQ(tree->topLevelItem(i)->text(0), QStringList({"InBox", "UnRead", "Sent Messages"})[i]);
    }
    // The picture role of each top node: InBox 0, UnRead 1 and Sent Messages 3.
    EXPECT_EQ(pictures, QList<int>({0, 1, 3}));
    pictures.clear();
    EXPECT_EQ(childTexts(tree->topLevelItem(0), &pictures),
              QStringList({"Carol Example | Old news", "dave@example.test | Photos", "Bob Example | Newest"}));
    EXPECT_EQ(pictures, QList<int>({3, 3, 3}));
    pictures.clear();
    EXPECT_EQ(childTexts(tree->topLevelItem(1), &pictures),
              QStringList({"dave@example.test | Photos", "Bob Example | Newest"}));
    EXPECT_EQ(pictures, QList<int>({2, 2}));
    // Gives -1 if a third node is missing, so a missing Sent Messages node fails on its own value
    // instead of crashing.
    EXPECT_EQ(tree->topLevelItemCount() > 2 ? tree->topLevelItem(2)->childCount() : -1, 0);
    // The newest is shown.
    EXPECT_EQ(p.email->Text3->text(), "Newest");
    // The sender appears as the bare address, while the To field holds the account's own address.
    EXPECT_EQ(p.email->Text2->text(), "bob@example.test");
    EXPECT_EQ(p.email->Text4->toPlainText(), "Hello Ann,\nsee you.");
    EXPECT_EQ(p.email->CMBTOADR->currentText(), "ann@example.test");
    EXPECT_TRUE(p.email->Label7->isVisible());

    // Unread until opened: only the opened one left "UnRead".
    {
        QSignalSpy loaded(p.email, &TEMail1::mailLoaded);
        QSignalSpy shown(p.email, &TEMail1::messageShown);
        // Receiving again after the newest was shown leaves it off the UnRead node.
        p.email->RecvBtn->trigger();
        ASSERT_TRUE(loaded.wait(60000));
        ASSERT_TRUE(shown.count() > 0 || shown.wait(60000));
    }
    EXPECT_EQ(childTexts(tree->topLevelItem(1)), QStringList({"dave@example.test | Photos"}));

    // photos.zip is unpacked into "photos" in the message's folder, and notes.txt is listed too.
    p.showNode(p.email->messageNode(1, tree->topLevelItem(1)->child(0)->data(0, TEMail1::kIdRole).toString()));
    EXPECT_EQ(p.prompter.warnings, QStringList());
    EXPECT_EQ(p.email->Text3->text(), "Photos");
    EXPECT_TRUE(p.email->Label7->text().endsWith(" - Attachments - ")) << p.email->Label7->text().toStdString();
    QStringList listed;
    for (int i = 0; i < p.email->ListBox1->count(); ++i)
        listed << p.email->ListBox1->item(i)->text();
    // The zip's entries are listed with their folder prefix, ahead of the plain attachment.
    EXPECT_EQ(listed, QStringList({"photos/beach.jpg", "photos/sea.png", "notes.txt"}));
    const QStringList paths = p.email->attachmentPaths();
    ASSERT_EQ(paths.size(), 3);
    const QString received = p.program.filePath("Received");
    EXPECT_TRUE(paths[0].startsWith(received + "/")) << paths[0].toStdString();
    EXPECT_EQ(readAll(paths[0]), beach);
    EXPECT_EQ(readAll(paths[1]), sea);
    EXPECT_EQ(readAll(paths[2]), "the notes");
    EXPECT_EQ(QFileInfo(paths[0]).dir().dirName(), "photos");
    // Text5 shows the path of the received zip itself.
    EXPECT_TRUE(p.email->Text5->text().endsWith("/photos.zip")) << p.email->Text5->text().toStdString();
    // Never the temporary folder, which is emptied at exit.
    EXPECT_FALSE(paths[0].startsWith(p.program.filePath("Temp")));

    // Opened again: one copy of each, nothing asked.
    p.showNode(tree->topLevelItem(0)->child(0));
    p.showNode(p.email->messageNode(0, tree->topLevelItem(1)->child(0)->data(0, TEMail1::kIdRole).toString()));
    EXPECT_EQ(p.email->attachmentPaths(), paths);
    EXPECT_EQ(p.prompter.questions, QStringList());
    // The Files filter leaves out the unpacked "photos" folder, so exactly two names means nothing
    // was saved a second time.
    EXPECT_EQ(QDir(QFileInfo(paths[2]).absolutePath()).entryList(QDir::Files),
              QStringList({"notes.txt", "photos.zip"}));

    // "Add" hands the sender to the address book.
    p.email->AddrAddBtn->trigger();
    ASSERT_TRUE(p.book->isVisible());
    EXPECT_EQ(p.book->Text2->text(), "dave@example.test");
    p.book->close();

    // Delete on the "UnRead" node deletes that message on the server, not the one at its position.
    QTreeWidgetItem* photos = tree->topLevelItem(1)->child(0);
    tree->setCurrentItem(photos);
    p.prompter.answers = {true};
    QSignalSpy deleted(p.email, &TEMail1::messageDeleted);
    p.email->deleteMessage(photos);
    ASSERT_TRUE(deleted.wait(60000));
    EXPECT_EQ(p.prompter.questions, QStringList{"Lumora|Do You want to Delete the Message - dave@example.testPhotos?"});
    EXPECT_EQ(p.prompter.warnings, QStringList());
    QStringList subjects;
    for (const QString& file : servers().storedMessages("ann"))
        subjects << QString::fromUtf8(readAll(file)).section("Subject: ", 1).section("\r\n", 0, 0);
    subjects.sort();
    EXPECT_EQ(subjects, QStringList({"Newest", "Old news"}));
    // Both nodes drop the deleted message without receiving again.
    EXPECT_EQ(childTexts(tree->topLevelItem(0)), QStringList({"Carol Example | Old news", "Bob Example | Newest"}));
    EXPECT_EQ(childTexts(tree->topLevelItem(1)), QStringList());
}

TEST_F(EMailWindowTest, ReplyAndForwardSendAllTheTextToEachAddressAndNoSmuggledHeader)
{
    Program p;
    p.setUpAccount();
    // The subject decodes to a line break and a Bcc header.
    servers().deliver("ann", mimeMessage("Bob Example <bob@example.test>",
                                         "=?UTF-8?B?" + QByteArray("Hi\r\nBcc: eve@example.test").toBase64() + "?=",
                                         "Wed, 4 Mar 2026 10:00:00 +0000", "First line.\r\nSecond line."));
    p.menu("mnuReceiveEMail", true);
    // The window shows the CR and the LF each as a space.
    EXPECT_EQ(p.email->Text3->text(), "Hi  Bcc: eve@example.test");
    p.email->Text4->setPlainText("Thanks!\nSee you soon.\n\nAnn");
    const qsizetype before = servers().sinkEvents().size();
    p.send(p.email->ReplyBtn);
    EXPECT_EQ(p.email->Label7->text(), "Sent to 1 of 1 recipients.");
    EXPECT_EQ(p.prompter.warnings, QStringList());
    QList<QJsonObject> events = servers().sinkEvents(before);
    QStringList recipients;
    // Collects the envelope recipients of the messages sent after `before`.
    for (const QJsonObject& e : events)
        if (e["event"].toString() == "message")
            for (const auto& r : e["rcpt_tos"].toArray())
                recipients << r.toString();
    EXPECT_EQ(recipients, QStringList{"bob@example.test"});
    const QStringList stored = servers().storedMessages("bob");
    ASSERT_EQ(stored.size(), 1);
    const QByteArray raw = readAll(stored[0]);
    // Headers run up to the first blank line. No header line may begin with Bcc, so the decoded
    // subject did not become a header.
    const QByteArray headers = raw.left(raw.indexOf("\r\n\r\n"));
    EXPECT_FALSE(headers.contains("\nBcc:")) << headers.toStdString();
    QTemporaryDir bobs;
    // The reply text's line breaks arrive as CRLF.
    EXPECT_TRUE(bobsNewest(bobs.path()).text.contains("Thanks!\r\nSee you soon.\r\n\r\nAnn"));

    // Forward: the To field split as Send splits it; the refused address is named.
    p.email->CMBTOADR->setEditText("bob@example.test; ;reject@example.test");
    p.send(p.email->ForwardBtn);
    EXPECT_EQ(p.email->Label7->text(), "Sent to 1 of 2 recipients.");
    ASSERT_EQ(p.prompter.warnings.size(), 1);
    EXPECT_TRUE(p.prompter.warnings[0].contains("Not sent to reject@example.test"))
        << p.prompter.warnings[0].toStdString();
    EXPECT_EQ(servers().storedMessages("bob").size(), 2);
    // Neither wrote to the log: they carry no attachments.
    EXPECT_FALSE(p.program.exists("EMail.Log"));
}

TEST_F(EMailWindowTest, AddressBookThroughItsControls)
{
    Program p;
    // Each address book line is "name | address" ending in CRLF.
    p.program.writeFile("MailAddr.MLS", "Ann Example | ann@example.test\r\n");
    p.w->action("mnuEMailAddressBook")->trigger();
    TMailAddr1* book = p.book;
    ASSERT_TRUE(book->isVisible());
    EXPECT_EQ(book->windowTitle(), "EMail Address Book");
    ASSERT_EQ(book->ListBox1->count(), 1);
    QListWidgetItem* ann = book->ListBox1->item(0);
    const QPoint at = book->ListBox1->visualItemRect(ann).center();
    // A single click fills the name and address fields from the entry.
    QTest::mouseClick(book->ListBox1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(book->Text1->text(), "Ann Example");
    EXPECT_EQ(book->Text2->text(), "ann@example.test");

    QComboBox* to = p.email->CMBTOADR;
    // Double clicks do no duplicate check: the address goes in twice.
    QTest::mouseDClick(book->ListBox1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(book->ListBox1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(to->currentText(), "ann@example.test;ann@example.test");
    // Select puts it in once, and into the drop-down once.
    to->setEditText("bob@example.test");
    // Select appends the address once although clicked twice, and adds it to the drop-down's items
    // only once.
    book->SelectBtn->click();
    book->SelectBtn->click();
    EXPECT_EQ(to->currentText(), "bob@example.test;ann@example.test");
    EXPECT_EQ(to->findText("ann@example.test"), 0);
    EXPECT_EQ(to->count(), 1);

    // OK adds and saves at once; a case duplicate adds nothing; a "|" in the name is refused.
    book->Text1->setText("Bob Example");
    book->Text2->setText("bob@example.test");
    book->OKBtn1->click();
    book->Text1->setText("BOB EXAMPLE");
    book->Text2->setText("BOB@EXAMPLE.TEST");
    book->OKBtn1->click();
    EXPECT_EQ(p.program.readFile("MailAddr.MLS"),
              "Ann Example | ann@example.test\r\nBob Example | bob@example.test\r\n");
    book->Text1->setText("Carol | C");
    book->Text2->setText("carol@example.test");
    // The name holding "|" is refused with a warning, and the list keeps its two entries.
    book->OKBtn1->click();
    EXPECT_EQ(p.prompter.warnings,
              QStringList{"Lumora|The name cannot hold \"|\": in the address book it separates the "
                          "name from the address."});
    EXPECT_EQ(book->ListBox1->count(), 2);

    // The Delete key asks, then saves at once.
    book->ListBox1->setCurrentRow(0);
    book->ListBox1->setFocus();
    p.prompter.answers = {true};
    // The Delete key works on the focused list's current row after the queued yes answer.
    QTest::keyClick(book->ListBox1, Qt::Key_Delete);
    EXPECT_EQ(p.prompter.questions, QStringList{"Lumora|Do You want to Delete the EMail Address - Ann Example | "
                                                "ann@example.test?"});
    EXPECT_EQ(p.program.readFile("MailAddr.MLS"), "Bob Example | bob@example.test\r\n");

    // While the book is the active window the e-mail window's Copy, Cut and Paste are off.
    auto* copy = p.email->PopupMenu1->findChild<QAction*>("Copy1");
    ASSERT_NE(copy, nullptr);
    book->activateWindow();
    // The enabled state follows window activation, which arrives through events, so the test waits
    // for it.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !copy->isEnabled(); }));
    p.w->activateWindow();
    EXPECT_TRUE(testsupport::waitUntil([&] { return copy->isEnabled(); }));
}

TEST_F(EMailWindowTest, SendingRunsOnAWorkerAndEscStopsIt)
{
    // A server that takes the connection and then says nothing.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    // The accepted sockets are kept open, so the server never answers; they are deleted at the
    // end.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
    Program p;
    p.setUpAccount(silent.serverPort());
    p.menu("mnuSendPicturesetc", false);
    p.email->CMBTOADR->setEditText("bob@example.test;carol@example.test");
    p.email->Text3->setText("Waiting");
    QSignalSpy done(p.email, &TEMail1::sendFinished);
    p.email->SendBtn->trigger();
    // Right after the trigger the window is busy with Send disabled and a wait cursor, while the
    // event loop keeps running.
    ASSERT_TRUE(p.email->busy());
    EXPECT_FALSE(p.email->SendBtn->isEnabled());
    EXPECT_EQ(p.email->cursor().shape(), Qt::WaitCursor);
    // Esc is only sent once the connection has reached the silent server, so it stops a send that
    // is under way.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !held.isEmpty(); }, 30000));
    // The window answers meanwhile; Esc stops the send and leaves the window open.
    p.email->Text3->setText("Still typing");
    QTest::keyClick(p.email, Qt::Key_Escape);
    ASSERT_TRUE(done.count() > 0 || done.wait(30000));
    EXPECT_TRUE(p.email->isVisible());
    EXPECT_TRUE(p.email->SendBtn->isEnabled());
    EXPECT_EQ(p.email->Label7->text(), "Sent to 0 of 2 recipients.");
    ASSERT_EQ(p.prompter.warnings.size(), 1);
    // Each recipient gets its own reason. The first in the list reads "Stopped.", the one after it
    // "Sending was stopped.".
    EXPECT_TRUE(p.prompter.warnings[0].contains("Not sent to bob@example.test: Stopped."))
        << p.prompter.warnings[0].toStdString();
    EXPECT_TRUE(p.prompter.warnings[0].contains("Not sent to carol@example.test: Sending was stopped."))
        << p.prompter.warnings[0].toStdString();
    qDeleteAll(held);
}
