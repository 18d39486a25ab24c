#pragma once

#include "core/globals.h"
#include "distribution/model/addressbook.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace uikit {
class Prompter;
}

namespace distribution {

// "EMail Address Book": named addresses kept in "MailAddr.MLS", handed to the e-mail window's
// To field. Made once at start-up, shown without blocking and kept on top.
class TMailAddr1 : public QDialog
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<void(const QString&)> showHelp; // help page by file name
        QComboBox* toField = nullptr;                 // the e-mail window's To field (CMBTOADR)
    };

    TMailAddr1(core::TGlobals& g, uikit::Prompter& prompter, Host host, QWidget* parent = nullptr);

    // Shows the book (or raises it); with a name or an address, those go into the fields.
    void showBook(const QString& name = {}, const QString& address = {});

    void FormShow();
    bool LoadEMailList();
    bool SaveEMailList();
    void OKBtn1Click();
    void SelectBtnClick();
    void ListBox1Click();
    void ListBox1DblClick();
    // The Delete key on an entry: asks, removes and saves.
    void ListBox1Delete();
    void HelpBtnClick();

    const AddressBook& book() const { return m_book; }

    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* SelectBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QMenu* PopupMenu1 = nullptr;

Q_SIGNALS:
    // The book became the active window (true) or stopped being it (false).
    void activeChanged(bool active);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString bookFile() const;
    void refreshList();

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    Host m_host;
    AddressBook m_book;
};

} // namespace distribution
