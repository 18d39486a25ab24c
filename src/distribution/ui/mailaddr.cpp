/*
 * Keeps a book of named e-mail addresses in a non-modal dialog that stays on top. showBook loads
 * the book file into the AddressBook on first showing and fills the list from it. Clicking an
 * entry copies it into the name and address fields, OK adds the fields as an entry and saves, and
 * the Delete key removes the selected entry after asking. Select and a double click append an
 * address to the host's To combo. Key and mouse events from the list and the address field come in
 * through eventFilter, and changes of window activation go out as activeChanged.
 */
#include "distribution/ui/mailaddr.h"

#include "core/programfolder.h"
#include "distribution/model/recipients.h"
#include "distribution/ui/formhelpers.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace distribution {

TMailAddr1::TMailAddr1(core::TGlobals& g, uikit::Prompter& prompter, Host host, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
    , m_host(std::move(host))
{
    setObjectName("MailAddr1");
    setWindowTitle("EMail Address Book");
    // The book stays above other windows and has no context-help button.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    auto* frame = uikit::addDialogFrame(this);
    auto* layout = new QVBoxLayout(frame);
    auto* fields = new QGridLayout;
    auto edit = [&](const char* name, const char* hint) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(name);
        e->setToolTip(hint);
        e->setMaxLength(kAddressFieldLength);
        return e;
    };
    Text1 = edit("Text1", "Enter EMail Address Name");
    Text2 = edit("Text2", "Enter EMail Address");
    fields->addWidget(new QLabel("EMail Address Name", frame), 0, 0);
    fields->addWidget(Text1, 0, 1);
    fields->addWidget(new QLabel("EMail Address", frame), 1, 0);
    fields->addWidget(Text2, 1, 1);
    layout->addLayout(fields);
    ListBox1 = new QListWidget(frame);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setToolTip("EMail Addresses - Double Click to Select");
    ListBox1->setMinimumSize(420, 220);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(uikit::addButtonRow(frame,
                                          {{&OKBtn1, "OKBtn1", "OK", "Add to EMail Address Book"},
                                           {&SelectBtn, "SelectBtn", "Select", "Select EMail Address"},
                                           {&CancelBtn, "CancelBtn", "Cancel", "Close EMail Address Book"},
                                           {&HelpBtn, "HelpBtn", "Help", "Help with EMail Address Book"}},
                                          false));
    // Both fields share the clipboard menu, and its shortcuts work anywhere in the dialog.
    PopupMenu1 = makeClipboardMenu(this, {Text1, Text2});

    connect(OKBtn1, &QPushButton::clicked, this, &TMailAddr1::OKBtn1Click);
    connect(SelectBtn, &QPushButton::clicked, this, &TMailAddr1::SelectBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(HelpBtn, &QPushButton::clicked, this, &TMailAddr1::HelpBtnClick);
    connect(ListBox1, &QListWidget::itemClicked, this, &TMailAddr1::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TMailAddr1::ListBox1DblClick);
    // The filter catches the Delete key on the list and mouse presses in the address field.
    ListBox1->installEventFilter(this);
    Text2->installEventFilter(this);
}

QString TMailAddr1::bookFile() const
{
    return core::programPath(m_g.ProgramFolder, kAddressBookFile);
}

// The current row is kept by its index. For example, after the last of 6 entries is deleted, row 5
// no longer exists and nothing is selected.
void TMailAddr1::refreshList()
{
    const int row = ListBox1->currentRow();
    ListBox1->clear();
    ListBox1->addItems(m_book.entries());
    if (row >= 0 && row < ListBox1->count())
        ListBox1->setCurrentRow(row);
}

void TMailAddr1::showBook(const QString& name, const QString& address)
{
    // Only the first showing loads the book. Later calls just raise the window, so the list is not
    // reloaded and typed text stays.
    if (!isVisible()) {
        FormShow();
        show();
    }
    // When both values are empty, the fields keep whatever they hold.
    if (!name.isEmpty() || !address.isEmpty()) {
        Text1->setText(name);
        Text2->setText(address);
    }
    raise();
    activateWindow();
}

void TMailAddr1::FormShow()
{
    uikit::applyDialogColors(this, m_g);
    LoadEMailList();
}

bool TMailAddr1::LoadEMailList()
{
    // A missing file returns false without a message, so the book simply starts empty. An
    // unreadable file gets a warning. The return after the switch covers any other value.
    switch (m_book.load(bookFile())) {
    case AddressBook::Load::Read:
        refreshList();
        return true;
    case AddressBook::Load::Missing:
        return false;
    case AddressBook::Load::Unreadable:
        m_prompter.warn(this, uikit::kAppTitle,
                        "The address book " + QDir::toNativeSeparators(bookFile()) +
                            " cannot be read. It is left as it is, and nothing is saved over it.");
        return false;
    }
    return false;
}

bool TMailAddr1::SaveEMailList()
{
    QString error;
    if (m_book.save(bookFile(), &error))
        return true;
    m_prompter.warn(this, uikit::kAppTitle, error);
    return false;
}

void TMailAddr1::OKBtn1Click()
{
    if (const QString fault = addressEntryFault(Text1->text(), Text2->text()); !fault.isEmpty()) {
        m_prompter.warn(this, uikit::kAppTitle, fault);
        return;
    }
    // When add reports no change, the list is not rebuilt, but the book is saved either way.
    if (m_book.add(addressEntry(Text1->text(), Text2->text())))
        refreshList();
    SaveEMailList();
}

void TMailAddr1::ListBox1Click()
{
    QListWidgetItem* item = ListBox1->currentItem();
    // This method also runs on a press in the address field, when the current item may not be
    // selected. Only a selected item fills the fields.
    if (!item || !item->isSelected())
        return;
    const AddressEntry e = splitAddressEntry(item->text());
    Text1->setText(e.name);
    Text2->setText(e.address);
}

void TMailAddr1::ListBox1DblClick()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !m_host.toField)
        return;
    const QString address = splitAddressEntry(item->text()).address;
    if (!address.isEmpty())
        m_host.toField->setEditText(appendRecipient(m_host.toField->currentText(), address));
}

void TMailAddr1::SelectBtnClick()
{
    const QString address = Text2->text().trimmed();
    if (address.isEmpty() || !m_host.toField)
        return;
    QComboBox* to = m_host.toField;
    // When FindRecipient returns a value above zero, the address counts as already in the To field
    // and nothing changes.
    if (FindRecipient(to->currentText(), address) > 0)
        return;
    to->setEditText(appendRecipient(to->currentText(), address));
    // Unless an exact, case-sensitive match is already there, the address is also added to the To
    // field's drop-down. addDropDownItem keeps the edited text.
    if (to->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        addDropDownItem(to, address);
}

void TMailAddr1::ListBox1Delete()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    if (!m_prompter.askYesNo(this, uikit::kAppTitle, "Do You want to Delete the EMail Address - " + item->text() + "?"))
        return;
    // List rows match book indexes, because refreshList fills the list from entries() in order.
    m_book.removeAt(ListBox1->row(item));
    refreshList();
    SaveEMailList();
}

void TMailAddr1::HelpBtnClick()
{
    if (m_host.showHelp)
        m_host.showHelp("e-mail address list.htm");
}

bool TMailAddr1::eventFilter(QObject* watched, QEvent* event)
{
    // The Delete key is consumed, so the list does not act on it as well.
    if (watched == ListBox1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        ListBox1Delete();
        return true;
    }
    // The press is not consumed, so the click still places the cursor after the fields are
    // refilled.
    if (watched == Text2 && event->type() == QEvent::MouseButtonPress)
        ListBox1Click();
    return QDialog::eventFilter(watched, event);
}

void TMailAddr1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        Q_EMIT activeChanged(isActiveWindow());
    QDialog::changeEvent(event);
}

} // namespace distribution
