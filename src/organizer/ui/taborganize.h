#pragma once

#include "core/globals.h"
#include "organizer/model/organizermodel.h"

#include <QFutureWatcher>
#include <QPersistentModelIndex>
#include <QSet>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeView;

namespace uikit {
class GradientPanel;
class Prompter;
} // namespace uikit

namespace organizer {

// A picture entry of an album as the thumbnails tab shows it: the file and the entry's Name.
struct AlbumItem
{
    QString path;
    QString name;
};

// "Organize Files" (tab 4): photo albums and video and music play lists filled from the main
// window's file list. The tree and its files are the OrganizerModel; this form edits it through
// the entry panel and the buttons, and asks the main window through its Host.
class TTabOrganize1 : public QWidget
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<QString()> listFolder;                       // the file list's folder
        std::function<QStringList()> listNames;                    // its entries, in list order
        std::function<QStringList()> selectedPaths;                // its selected entries, in list order
        std::function<int()> currentRow;                           // its highlighted row, -1 for none
        std::function<QString()> currentPath;                      // the full path of that row
        std::function<int()> rowCount;                             // rows of the file list
        std::function<void(int row)> selectRow;                    // highlights `row` alone
        std::function<QString()> treeFolder;                       // the folder tree's folder
        std::function<bool(const QObject* source)> isFileListDrag; // a drag comes from the file list
        std::function<void(bool on)> setMultiSelect;               // the file list's multiple selection
        std::function<bool(const QString&)> openFile;              // the main window's open routine
        std::function<void(const QString&)> showHelp;
        // Shows the album on the thumbnails tab, in album order with the entries' names.
        std::function<void(const QList<AlbumItem>&)> viewAlbum;
        // The picture print window for `path` with its title and first description line.
        std::function<void(const QString& title, const QString& description, const QString& path)> printPicture;
    };

    TTabOrganize1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent = nullptr);
    ~TTabOrganize1() override;

    void setHost(Host host) { m_host = std::move(host); }
    // Opens the backup and restore window; ORBackRestBtn saves the lists first.
    void setBackupRestoreOpener(std::function<void()> opener) { m_backupOpener = std::move(opener); }

    // --- Routines the main window and other forms call
    bool AddFileToList(const QString& path);
    // Writes both files; a failure is shown with the file and the reason and keeps the changes.
    bool SaveOrganizer();
    bool LoadOrganizer();
    bool isModified() const { return m_model.isModified(); }
    OrganizerModel& model() { return m_model; }
    const OrganizerModel& model() const { return m_model; }
    QFont label10Font() const;
    void InitColors();
    // Blocks until the check for missing files has ended (tests).
    void waitForFileCheck();

    int EditMode = 1;
    QString CurrentListName;
    QString CurrentRootText;
    int NextListItem = 0;

    // Controls under their designer names.
    uikit::GradientPanel* Panel1 = nullptr;
    QWidget* Frame2 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTreeView* TreeView2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QLabel* Label10 = nullptr;
    QPushButton* NewListBtn = nullptr;
    QPushButton* ORViewBtn = nullptr;
    QPushButton* ORPrintBtn = nullptr;
    QPushButton* ORBackRestBtn = nullptr;
    QPushButton* ORAutoBtn = nullptr;
    QPushButton* ORAddBtn = nullptr;
    QPushButton* ORAddAll = nullptr;
    QPushButton* ORDelFileBtn = nullptr;
    QPushButton* ORDelAllBtn = nullptr;
    QPushButton* ORUpBtn = nullptr;
    QPushButton* ORDownBtn = nullptr;
    QLineEdit* ORText1 = nullptr;
    QLineEdit* ORText2 = nullptr;
    QLineEdit* ORText3 = nullptr;
    QLabel* ORLabel1 = nullptr;
    QLabel* ORLabel2 = nullptr;
    QLabel* ORLabel3 = nullptr;
    QGroupBox* RDORGN = nullptr;
    QPushButton* ORAdd = nullptr;
    QPushButton* ORSaveBtn = nullptr;
    QPushButton* ORHelpBtn = nullptr;
    QPushButton* ORExitBtn = nullptr;

    int kindIndex() const; // the RDORGN item chosen
    void setKindIndex(int index);
    // The list that receives added files; invalid for none.
    QModelIndex currentList() const { return m_currentList; }
    // Something was dropped on the tree: the file list's selected files, or files by their paths.
    void dropFiles(const QObject* source, const QStringList& paths);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLeft();
    void buildRight();
    void wire();
    void FormShow();
    void TreeView2Click(const QModelIndex& index);
    void TreeView2DblClick(const QModelIndex& index);
    void TreeView2KeyDelete();
    void ORSaveBtnClick();
    void ORBackRestBtnClick();
    void ORAddClick();
    void ORAddBtnClick();
    void ORAddAllClick();
    void ORAutoBtnClick();
    void ORDelFileBtnClick();
    void ORDelAllBtnClick();
    void moveSelected(int delta);
    void ORViewBtnClick();
    void ORPrintBtnClick();
    void ORText2DblClick();
    void ORExitBtnClick();
    void setAutoGlyph();
    void selectNode(const QModelIndex& index);
    bool askDeleteList(const QModelIndex& list);
    // Adds many files; one message at the end tells how many were added and refused.
    void addMany(const QStringList& paths);
    enum class AddResult { Added, Passed, WrongKind, NoList, Unsafe };
    AddResult tryAdd(const QString& path, QString* problem);
    void checkFiles(); // soon, once for a burst of changes
    void runFileCheck();
    void setField(QLineEdit* edit, const QString& text, int limit);

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    Host m_host;
    OrganizerModel m_model;
    QButtonGroup* m_kinds = nullptr;
    QPersistentModelIndex m_currentList;
    QWidget* m_frame2Scroll = nullptr;
    std::function<void()> m_backupOpener;
    QFutureWatcher<QSet<QString>> m_fileCheck;
    bool m_checkAgain = false;
    bool m_checkPending = false; // a check's result is still to be shown
    bool m_checkScheduled = false;
};

// The picture entries of `list` that the thumbnails tab shows: entries without an extension and
// other files than pictures are passed over.
QList<AlbumItem> albumItems(const OrgNode* list);

} // namespace organizer
