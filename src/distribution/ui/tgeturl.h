#pragma once

#include "core/globals.h"
#include "distribution/model/internetlist.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace uikit {
class Prompter;
}

namespace distribution {

// "Get Pictures and Multimedia Files on the Internet": opens a picture or another file by its
// internet address or path and keeps the addresses used in "PictList.Ini". Made once at
// start-up, shown without blocking.
class TGetURL1 : public QDialog
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<void(const QString&)> showHelp; // help page by file name
        std::function<bool(const QString&)> openFile; // the main window's open routine
        std::function<void()> askSavePicture;         // the picture on show has unsaved changes
        std::function<void()> fetchPicture;           // the picture tab fetches CurrentFile, brought forward
    };

    TGetURL1(core::TGlobals& g, uikit::Prompter& prompter, Host host, QWidget* parent = nullptr);

    // Shows the form (or raises it).
    void showForm();

    void FormShow();
    bool LoadList();
    void FormActivate();
    void FormClose();
    // Writes the list when it changed; false (with the reason shown) when it could not.
    bool SaveList();
    void ListBox1Click();
    // Opens the address in Text1 (also OK, and Enter in Text1 or the list).
    void ListBox1DblClick();
    // The Delete key on an entry: asks, then removes it.
    void ListBox1Delete();
    void CancelBtnClick();
    void HelpBtnClick();
    void Copy1Click();
    void Paste1Click();

    const InternetList& list() const { return m_list; }
    QString listFile() const;

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshList();
    void setTop(int top);

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    Host m_host;
    InternetList m_list;
};

} // namespace distribution
