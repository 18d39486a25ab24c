#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace uikit {
class Prompter;
}

namespace shell {

class ShellFileList;

// "Select List of Folders for Quick Viewing": builds the quick folder list, each entry a
// folder with the filter to show it with.
class TSetFolder1 : public QDialog
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<int()> mainFilterIndex;
        std::function<QString()> mainFilterPattern;
        std::function<QString()> mainFolder;
        std::function<QStringList()> quickList;
        std::function<QString()> folderListFile;
        std::function<void(const QStringList&)> replaceQuickList;
        std::function<void(const QString&)> showHelp;
        std::function<void(QWidget*)> applyColors;
    };

    TSetFolder1(uikit::Prompter& prompter, Host host, QWidget* parent = nullptr);

    void FormShow();
    void SSAddFileBtnClick();
    void SSDelFileBtnClick();
    void SSDelAllBtnClick();
    void SSUpBtnClick();
    void SSDownBtnClick();
    // Writes "FldrList.Ini" and replaces the main window's list; false when it could not be written.
    bool SaveFolderList();
    QStringList entries() const;
    void setTreeFolder(const QString& folder);
    enum class Focus { Tree, List };
    Focus focusMarker() const { return m_focus; }

    QTreeView* PTxShTree1 = nullptr;
    ShellFileList* PTxShList1 = nullptr;
    QComboBox* CMBFILTER = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* SSAddFileBtn = nullptr;
    QPushButton* SSDelFileBtn = nullptr;
    QPushButton* SSDelAllBtn = nullptr;
    QPushButton* SSUpBtn = nullptr;
    QPushButton* SSDownBtn = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString treeFolder() const;

    uikit::Prompter& m_prompter;
    Host m_host;
    QFileSystemModel* m_treeModel = nullptr;
    Focus m_focus = Focus::Tree;
};

} // namespace shell
