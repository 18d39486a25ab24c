#pragma once

#include "shell/ui/shellfilelist.h"

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace uikit {
class GradientPanel;
}

namespace shell {

// The left side of the main window: folder combo, folder tree and file list kept in step
// (combo drives tree, tree drives list), the filter combo with its seven buttons, and the
// two folder-stepping buttons. The pane shows; the main window decides.
class BrowserPane : public QWidget
{
    Q_OBJECT
public:
    explicit BrowserPane(QWidget* parent = nullptr);

    // Shows `folder` in the combo, the tree and the file list.
    void setFolder(const QString& folder);
    QString folder() const { return PTxShList1->folder(); }
    // Goes up one level in whichever of tree, list and combo has the keyboard focus; false
    // when none of them has it.
    bool upOneLevel();

    uikit::GradientPanel* Frame1 = nullptr;
    QComboBox* PTxShCombo1 = nullptr;
    QTreeView* PTxShTree1 = nullptr;
    ShellFileList* PTxShList1 = nullptr;
    QComboBox* CMBFILTER = nullptr;
    QPushButton* FPictBtn = nullptr;
    QPushButton* FVideoBtn = nullptr;
    QPushButton* FMusicBtn = nullptr;
    QPushButton* FSoundBtn = nullptr;
    QPushButton* FTextBtn = nullptr;
    QPushButton* FZipBtn = nullptr;
    QPushButton* FAllBtn = nullptr;
    QPushButton* ScrollBtn = nullptr;
    QPushButton* FldrBtn = nullptr;

Q_SIGNALS:
    // A row was picked in the filter combo, or a pattern typed and confirmed with Enter.
    void filterRowPicked(int row);
    void filterTyped(const QString& text);

private:
    void fillFolderCombo(const QString& folder);

    QFileSystemModel* m_treeModel = nullptr;
    bool m_syncing = false;
    QString m_scrollPending; // a folder chosen whose place in the tree is still loading
};

} // namespace shell
