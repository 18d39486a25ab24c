// Receiving: the message tree, reading a message with its attachments, deleting one.
#include "distribution/ui/email.h"
#include "uikit/prompter.h"
#include "uikit/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <limits>

namespace distribution {

namespace {

// Indexes of the tree's top-level nodes, in the order LoadMail creates them: InBox 0, UnRead 1,
// Sent Messages 2.
enum Root { InBox = 0, UnRead = 1, SentMessages = 2 };

// Appends the server's reply in brackets only when there is one: message "Login failed" with reply
// "bad password" gives "Login failed (bad password)".
QString failureText(const platform::MailResult& r)
{
    return r.serverReply.isEmpty() ? r.message : r.message + " (" + r.serverReply + ")";
}

QIcon picture(const QStyle* style, int index)
{
    // Picture indexes 0 to 3 pick from these four icons with no range check. Callers pass 0 and 1
    // for the InBox and UnRead roots, 2 for unread message nodes under UnRead, and 3 for messages
    // under InBox and the Sent Messages root.
    static constexpr QStyle::StandardPixmap kPictures[] = {QStyle::SP_DirOpenIcon, QStyle::SP_DirIcon,
                                                           QStyle::SP_MessageBoxInformation, QStyle::SP_FileIcon};
    return style->standardIcon(kPictures[index]);
}

} // namespace

// Scans the root's children in order and returns the first whose kIdRole matches. It returns
// nullptr when the root index names no top-level node or no child matches.
QTreeWidgetItem* TEMail1::messageNode(int root, const QString& id) const
{
    QTreeWidgetItem* parent = TreeView1->topLevelItem(root);
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->data(0, kIdRole).toString() == id)
            return parent->child(i);
    return nullptr;
}

// Rebuilds the three roots at once. It then asks the host for the account and the incoming
// password, and if both are given, lists the server's mail on the worker. fillTree later runs on
// the UI thread with the result. A call while other mail work runs does nothing.
void TEMail1::LoadMail()
{
    if (busy())
        return;
    const bool receiving = !sendMode();
    // In send mode the attachment list holds what is to be sent: it stays.
    if (receiving)
        ListBox1->clear();
    // m_loading is true only while the tree is being changed here, not while the listing runs.
    m_loading = true;
    TreeView1->clear();
    m_messages.clear();
    // Forgetting the shown message lets ShowMessage read a message again after a reload, even one
    // with the same id.
    m_shown.reset();
    const struct
    {
        const char* text;
        int picture;
    } roots[] = {{"InBox", 0}, {"UnRead", 1}, {"Sent Messages", 3}};
    // Sent Messages takes picture 3, the same picture as an in-box message node.
    for (const auto& r : roots) {
        auto* node = new QTreeWidgetItem(TreeView1, {r.text});
        node->setIcon(0, picture(style(), r.picture));
        node->setData(0, kPictureRole, r.picture);
    }
    m_loading = false;
    // An empty requireAccount counts as no account.
    const auto account = m_host.requireAccount ? m_host.requireAccount() : std::nullopt;
    // An account set up just now brings the sender's address.
    if (account && Text2->text().trimmed().isEmpty() && sendMode())
        Text2->setText(account->address);
    // Asks for the incoming password (outgoing = false).
    const auto password = account && m_host.password ? m_host.password(*account, false) : std::nullopt;
    // Without an account or password, the tree keeps only its three roots, but mailLoaded is still
    // emitted so anyone waiting on it goes on.
    if (!account || !password) {
        Q_EMIT mailLoaded();
        return;
    }
    // Kept for GetMessage and deleteMessage, which use them without asking again.
    m_account = account;
    m_inPassword = *password;
    m_loading = true;
    // The worker gets copies of the account and password and only the client pointer, so it
    // touches no dialog state.
    platform::MailClient* client = m_client.get();
    const platform::MailAccount a = *account;
    const QString pw = *password;
    runMail([client, a, pw, this]() -> Finish {
        const platform::MailListResult listing = client->list(a, pw, false);
        return [this, listing] { fillTree(listing); };
    });
}

// On success, fills InBox and UnRead from the listing and reads the newest message when receiving.
// On failure, warns and leaves only the roots.
void TEMail1::fillTree(const platform::MailListResult& listing)
{
    m_loading = true;
    if (!listing.result.ok()) {
        m_loading = false;
        m_prompter.warn(this, uikit::kAppTitle, "The mail could not be fetched: " + failureText(listing.result));
        Q_EMIT mailLoaded();
        return;
    }
    // Oldest first by the date the messages carry, so the last is the newest; the server's
    // order (which follows delivery only roughly) decides between equal dates.
    m_messages = listing.messages;
    // Messages with no valid date get the smallest key, so they sort first. Dates 10:00, invalid,
    // 09:00 end up as invalid, 09:00, 10:00.
    std::stable_sort(m_messages.begin(), m_messages.end(),
                     [](const platform::MailSummary& a, const platform::MailSummary& b) {
                         auto key = [](const platform::MailSummary& s) {
                             return s.date.isValid() ? s.date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
                         };
                         return key(a) < key(b);
                     });
    QTreeWidgetItem* inbox = TreeView1->topLevelItem(InBox);
    QTreeWidgetItem* unread = TreeView1->topLevelItem(UnRead);
    // Each node's kIndexRole is its position in the sorted m_messages. GetMessage and
    // deleteMessage look the message up through it, so m_messages must not be reordered while the
    // nodes exist.
    for (int i = 0; i < m_messages.size(); ++i) {
        const platform::MailSummary& s = m_messages[i];
        // The sender's name, or the address when there is no name, then the subject, as in "Ann |
        // Photos".
        const QString text = (s.senderName.isEmpty() ? s.senderAddress : s.senderName) + " | " + s.subject;
        auto add = [&](QTreeWidgetItem* root, int pictureIndex) {
            auto* node = new QTreeWidgetItem(root, {platform::oneLine(text)});
            node->setIcon(0, picture(style(), pictureIndex));
            node->setData(0, kPictureRole, pictureIndex);
            node->setData(0, kIdRole, s.id);
            node->setData(0, kIndexRole, i);
            QFont font = node->font(0);
            font.setBold(s.unread);
            node->setFont(0, font);
        };
        // An unread message gets two nodes with the same id, one under UnRead and one under InBox,
        // and both are bold.
        if (s.unread)
            add(unread, 2);
        add(inbox, 3);
    }
    inbox->setExpanded(true);
    unread->setExpanded(true);
    // The newest message is the last one listed; it is shown when receiving.
    QTreeWidgetItem* newest = inbox->childCount() > 0 ? inbox->child(inbox->childCount() - 1) : nullptr;
    // In send mode nothing is selected or read, so the attachment list stays as it is.
    const bool show = newest && !sendMode();
    if (show)
        TreeView1->setCurrentItem(newest);
    // m_loading is cleared and mailLoaded is emitted before the newest message is read.
    m_loading = false;
    Q_EMIT mailLoaded();
    if (show)
        GetMessage();
}

void TEMail1::ShowMessage()
{
    // Root nodes carry no id, so clicking them reads nothing.
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || node->data(0, kIdRole).isNull())
        return;
    // A click on the message shown (or being read) reads nothing again.
    if (m_shown && m_shown->id == node->data(0, kIdRole).toString())
        return;
    GetMessage();
}

// Reads the current node's message on the worker into receivedRoot(); messageFetched shows it
// afterwards. While other mail work runs, it only sets m_pendingShow.
void TEMail1::GetMessage()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || node->data(0, kIdRole).isNull() || !m_account)
        return;
    if (busy()) {
        m_pendingShow = true;
        return;
    }
    const int index = node->data(0, kIndexRole).toInt();
    // An index outside the current listing, for example from a stale node, reads nothing.
    if (index < 0 || index >= m_messages.size())
        return;
    const platform::MailSummary message = m_messages[index];
    // Set before the fetch, so ShowMessage ignores further clicks on this message while it is
    // being read.
    m_shown = message;
    platform::MailClient* client = m_client.get();
    const platform::MailAccount account = *m_account;
    const QString password = m_inPassword;
    const QString root = receivedRoot();
    runMail([=, this]() -> Finish {
        const FetchOutcome outcome = fetchToFolder(*client, account, password, message, root);
        return [this, message, outcome] { messageFetched(message, outcome); };
    });
}

// On failure, m_shown is cleared, so choosing the message again retries it.
void TEMail1::messageFetched(const platform::MailSummary& message, const FetchOutcome& outcome)
{
    if (!outcome.fetch.result.ok()) {
        m_shown.reset();
        m_prompter.warn(this, uikit::kAppTitle, "The message could not be read: " + failureText(outcome.fetch.result));
        Q_EMIT messageShown();
        return;
    }
    const platform::ReceivedMail& mail = outcome.fetch.mail;
    const platform::MailSummary& s = mail.summary;
    // Keeps the listing's summary, but takes the sender's name from the fetched message when it
    // has one.
    m_shown = message;
    if (!s.senderName.isEmpty())
        m_shown->senderName = s.senderName;
    Label7->setVisible(true);
    CMBTOADR->setEditText(mail.recipients.join(';'));
    // The fetched values are preferred, with the listing's address and date as fallbacks. With
    // neither date valid, the received text is empty.
    Text2->setText(s.senderAddress.isEmpty() ? message.senderAddress : s.senderAddress);
    Text3->setText(platform::oneLine(s.subject));
    Text4->setPlainText(mail.text);
    const QDateTime date = s.date.isValid() ? s.date : message.date;
    const QString received = date.isValid() ? QLocale().toString(date.toLocalTime(), QLocale::ShortFormat) : "";
    Label7->setText(received);
    Text5->clear();
    ListBox1->clear();
    QStringList problems = outcome.problems;
    if (!mail.attachments.isEmpty()) {
        Label7->setText(received + " - Attachments - ");
        Text5->setText(QDir::toNativeSeparators(mail.attachments.first().path));
        // The wait cursor covers the unpacking. The callback lifts the override for its question
        // and sets it again, so the cursor stack is as WaitCursor left it.
        uikit::WaitCursor wait;
        const UnpackOutcome unpacked =
            unpackReceived(mail.attachments, outcome.folder, *m_archive, [this](const QStringList& differing) {
                QApplication::restoreOverrideCursor(); // no hourglass over a question
                const bool yes = m_prompter.askYesNo(
                    this, uikit::kAppTitle,
                    QString("The folder of the received zip file already holds %1 files that differ from the ones in "
                            "the archive. Do You want to Replace them?")
                        .arg(differing.size()));
                QApplication::setOverrideCursor(Qt::WaitCursor);
                return yes;
            });
        // Each unpacked file is listed by its shown text, with its full native path in kPathRole
        // for opening later.
        for (const ReceivedFile& file : unpacked.files) {
            auto* item = new QListWidgetItem(file.shown, ListBox1);
            item->setData(kPathRole, QDir::toNativeSeparators(file.path));
        }
        problems << unpacked.problems;
    }
    // Opened, the message counts as read.
    for (int root : {InBox, UnRead})
        if (QTreeWidgetItem* node = messageNode(root, message.id)) {
            QFont font = node->font(0);
            font.setBold(false);
            node->setFont(0, font);
        }
    // Fetch problems and unpack problems are shown together in one warning.
    if (!problems.isEmpty())
        m_prompter.warn(this, uikit::kAppTitle, problems.join("\n"));
    Q_EMIT messageShown();
}

void TEMail1::deleteMessage(QTreeWidgetItem* node)
{
    // Unlike GetMessage, a request made while mail work runs is simply dropped.
    if (!node || node->data(0, kIdRole).isNull() || !m_account || busy())
        return;
    const int index = node->data(0, kIndexRole).toInt();
    if (index < 0 || index >= m_messages.size())
        return;
    const platform::MailSummary message = m_messages[index];
    // The address and subject are joined with no separator.
    if (!m_prompter.askYesNo(this, uikit::kAppTitle,
                             "Do You want to Delete the Message - " + message.senderAddress + message.subject + "?"))
        return;
    platform::MailClient* client = m_client.get();
    const platform::MailAccount account = *m_account;
    const QString password = m_inPassword;
    runMail([=, this]() -> Finish {
        const platform::MailResult r = client->remove(account, password, message.id);
        return [this, id = message.id, r] { messageRemoved(id, r); };
    });
}

// On success, deletes the message's node under each root; deleting a null pointer is harmless when
// there is no UnRead node. m_messages is left as it is, so the remaining nodes' indexes stay
// valid.
void TEMail1::messageRemoved(const QString& id, const platform::MailResult& result)
{
    if (!result.ok()) {
        m_prompter.warn(this, uikit::kAppTitle, "The message could not be deleted: " + failureText(result));
        Q_EMIT messageDeleted();
        return;
    }
    m_loading = true;
    for (int root : {InBox, UnRead})
        delete messageNode(root, id);
    m_loading = false;
    if (m_shown && m_shown->id == id)
        m_shown.reset();
    Q_EMIT messageDeleted();
}

} // namespace distribution
