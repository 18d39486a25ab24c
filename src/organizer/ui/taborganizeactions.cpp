// The organizer tab's handlers: the entry panel, adding files, deleting, moving, View and Print.
#include "core/filekinds.h"
#include "organizer/ui/taborganize.h"
#include "uikit/prompter.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

namespace organizer {

namespace {
// Messages shared by AddFileToList and addMany, so that a single add and a batch add refuse with
// the same words.
const QString kKindRule = QStringLiteral("Cannot Add Picture to a PlayList or Media File to a Photo Album.");
const QString kSelectList = QStringLiteral("Please Select Photo Album or Play List, then Click Add to List button");
const QString kSelectFile = QStringLiteral("Please Select File to Add to Organizer");
} // namespace

// If the index is already current, setting it again would not change the current index, so the
// panel is refreshed by calling TreeView2Click directly; otherwise only the current index is
// moved.
void TTabOrganize1::selectNode(const QModelIndex& index)
{
    if (TreeView2->currentIndex() == index)
        TreeView2Click(index);
    else
        TreeView2->setCurrentIndex(index);
    TreeView2->scrollTo(index);
}

// Fills the entry panel from the clicked node and sets EditMode to the node's level, which
// ORSaveBtnClick branches on: 0 for a root, 1 for a list, 2 for an entry. A root stops after the
// caption; a list or entry also makes its list the current one, which tryAdd, Delete All and View
// work on.
void TTabOrganize1::TreeView2Click(const QModelIndex& index)
{
    const OrgNode* n = m_model.nodeAt(index);
    if (!n)
        return;
    Label10->setText(n->displayText());
    EditMode = n->level;
    if (n->level == 0)
        return;
    // A level 1 node is the list itself; a level 2 entry's list is its parent.
    const OrgNode* list = n->level == 1 ? n : n->parent;
    m_currentList = m_model.indexOf(list);
    TreeView2->expand(m_currentList);
    CurrentListName = list->rec.Name;
    CurrentRootText = rootText(list->rootIndex());
    // Only a list's icon path can be edited; an entry's file path is shown with the field
    // disabled.
    ORText2->setEnabled(n->level == 1);
    ORLabel2->setText(n->level == 1 ? "Icon Path:" : "File Path:");
    if (n->level == 2)
        m_g.PrintFileName = n->rec.Path;
    setField(ORText1, n->rec.Name, 35);
    setField(ORText2, n->rec.Path, 250);
    setField(ORText3, n->rec.Description, 250);
    // The kind selector follows the record's stored kind when that maps to a root, and otherwise
    // falls back to the root the node sits under.
    const int kind = rootOfKind(n->rec.Kind);
    setKindIndex(kind >= 0 ? kind : n->rootIndex());
}

// Only entries open; roots and lists ignore a double click. CurrentFile is recorded even when the
// host has no openFile callback.
void TTabOrganize1::TreeView2DblClick(const QModelIndex& index)
{
    const OrgNode* n = m_model.nodeAt(index);
    if (!n || n->level != 2)
        return;
    m_g.CurrentFile = n->rec.Path;
    if (m_host.openFile)
        m_host.openFile(n->rec.Path);
}

// Unlike the Delete button, the key asks before removing anything, entries included.
void TTabOrganize1::TreeView2KeyDelete()
{
    const QModelIndex index = TreeView2->currentIndex();
    const OrgNode* n = m_model.nodeAt(index);
    if (!n || n->level == 0) // the roots stay
        return;
    if (m_prompter.askYesNo(this, uikit::kAppTitle,
                            "Do You want to Delete the File from the Organizer Play Lists - " + n->displayText() + "?"))
        m_model.removeNode(index);
}

// Puts the panel into new-list mode: with EditMode 0, Save creates a list under the root chosen by
// the kind selector instead of editing the selected node.
void TTabOrganize1::ORAddClick()
{
    EditMode = 0;
    setField(ORText1, {}, 35);
    setField(ORText2, {}, 250);
    setField(ORText3, {}, 250);
    ORText2->setEnabled(true);
    ORLabel2->setText("Icon Path:");
    ORText1->setFocus(Qt::ShortcutFocusReason);
}

// Saves the panel in one of three ways chosen by EditMode: 2 renames and re-describes the selected
// entry, 0 adds a list, 1 updates the selected list. Checks run in order (icon file exists, field
// problems, duplicate name) and the first failure is the only message shown.
void TTabOrganize1::ORSaveBtnClick()
{
    const QString name = ORText1->text();
    const QString path = ORText2->text();
    const QString description = ORText3->text();
    const QModelIndex selected = TreeView2->currentIndex();
    const OrgNode* node = m_model.nodeAt(selected);
    // The handler returns straight after calling this, so each refusal ends the save.
    auto refuse = [this](const QString& problem) {
        m_prompter.inform(this, uikit::kAppTitle, problem);
        return;
    };
    if (EditMode == 2) {
        // The selected entry, not the first of its name; its path never changes here.
        if (!node || node->level != 2)
            return;
        for (const QString& problem : {fieldProblem("Name", name), fieldProblem("Description", description)})
            if (!problem.isEmpty())
                return refuse(problem);
        m_model.updateEntry(selected, name, description);
        Label10->setText(node->displayText());
        return;
    }
    // A blank icon path is allowed; a non-blank one must name an existing file.
    if (!path.trimmed().isEmpty() && !QFileInfo::exists(path.trimmed())) {
        m_prompter.inform(this, "Error! ", "File does not Exist - Double Click Space to find File.");
        return;
    }
    for (const QString& problem :
         {listNameProblem(name), fieldProblem("Icon Path", path), fieldProblem("Description", description)})
        if (!problem.isEmpty())
            return refuse(problem);
    // In new-list mode the root comes from the kind selector; in list mode it is the selected
    // list's root. An entry or no selection gives -1, and nothing is saved.
    const int root = EditMode == 0 ? kindIndex() : (node && node->level == 1 ? node->rootIndex() : -1);
    if (root < 0)
        return; // no list to update
    // When editing, the selected list is passed as the one to skip, so keeping a list's own name
    // is not counted as a duplicate; a new list is checked against every list under the root.
    const QModelIndex same = m_model.findList(root, name, EditMode == 1 ? selected : QModelIndex());
    if (same.isValid())
        return refuse("There is already a list named \"" + m_model.nodeAt(same)->rec.Name + "\" under \"" +
                      rootText(root) + "\".");
    // A blank path or a failed icon lookup falls back to the root's index as the picture, e.g. a
    // list under root 1 without an icon gets picture 1.
    int picture = path.trimmed().isEmpty() ? -1 : m_model.IconIndexFor(path);
    if (picture < 0)
        picture = root;
    const QString iconPath = path.isEmpty() ? QString(" ") : path;
    if (EditMode == 0) {
        // The list stores its root's kind letter, which tryAdd later gives to every file added to
        // it.
        const QModelIndex added = m_model.addList({name, iconPath, description, kindOfRoot(root), {}}, picture);
        // The new list is the one that receives files from now on.
        TreeView2->expand(m_model.rootIndex(root));
        selectNode(added);
        return;
    }
    m_model.updateList(selected, name, iconPath, description, picture);
    // Reloads the panel from the model so it shows what was stored.
    TreeView2Click(selected);
}

void TTabOrganize1::ORBackRestBtnClick()
{
    // Unsaved changes are saved first; if that save fails the backup dialog is not opened.
    if (m_model.isModified() && !SaveOrganizer())
        return;
    if (m_backupOpener)
        m_backupOpener();
}

// Classifies one path without showing anything, so AddFileToList and addMany can report
// differently. A file whose extension is blank is passed over quietly; otherwise it needs a
// current list, a path that passes fieldProblem and a kind the list accepts. The entry is named
// after the file, described as that name plus " Description Entry", and takes the list's kind and
// picture.
TTabOrganize1::AddResult TTabOrganize1::tryAdd(const QString& path, QString* problem)
{
    if (core::upperExtension(fileNameOf(path)).trimmed().isEmpty())
        return AddResult::Passed;
    const OrgNode* list = m_model.nodeAt(m_currentList);
    // A missing node, or a current index that is not a list, means there is nowhere to add.
    if (!list || list->level != 1)
        return AddResult::NoList;
    *problem = fieldProblem("File Path", path);
    if (!problem->isEmpty())
        return AddResult::Unsafe;
    // The receiving list decides: an entry stored under another kind's letter would not find
    // its list at the next load.
    const QString kind = kindOfRoot(list->rootIndex());
    if (!kindAccepts(kind, path))
        return AddResult::WrongKind;
    const QString name = fileNameOf(path);
    m_model.addEntry(m_currentList, {name, path, name + " Description Entry", kind, {}}, list->picture);
    TreeView2->expand(m_currentList);
    return AddResult::Added;
}

// Single-file add: true only when the file was added; each refusal is shown at once.
bool TTabOrganize1::AddFileToList(const QString& path)
{
    QString problem;
    switch (tryAdd(path, &problem)) {
    case AddResult::Added:
        return true;
    case AddResult::Passed:
        return false;
    case AddResult::NoList:
        m_prompter.inform(this, uikit::kAppTitle, kSelectList);
        return false;
    case AddResult::WrongKind:
        m_prompter.inform(this, uikit::kAppTitle, kKindRule);
        return false;
    case AddResult::Unsafe:
        m_prompter.inform(this, uikit::kAppTitle, problem);
        return false;
    }
    return false;
}

// Adds several paths and reports once at the end. Folders are skipped; NoList stops the whole
// batch, since the current list does not change inside the loop and no later file could be added
// either. Each distinct reason is listed once, e.g. 3 added and 2 of the wrong kind give "3 Files
// added to the Organizer, 2 Files refused." followed by kKindRule.
void TTabOrganize1::addMany(const QStringList& paths)
{
    int added = 0;
    int refused = 0;
    QStringList reasons;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir())
            continue;
        QString problem;
        switch (tryAdd(path, &problem)) {
        case AddResult::Added:
            ++added;
            break;
        case AddResult::Passed:
            break;
        case AddResult::NoList:
            m_prompter.inform(this, uikit::kAppTitle, kSelectList);
            return;
        case AddResult::WrongKind:
            // tryAdd leaves no text for a wrong kind, so the fixed rule becomes the reason.
            problem = kKindRule;
            [[fallthrough]];
        case AddResult::Unsafe:
            ++refused;
            if (!reasons.contains(problem))
                reasons << problem;
            break;
        }
    }
    // Nothing is shown when every file was added or passed over.
    if (refused > 0)
        m_prompter.inform(this, uikit::kAppTitle,
                          QString("%1 Files added to the Organizer, %2 Files refused.\n").arg(added).arg(refused) +
                              reasons.join("\n"));
}

// Adds the host list's current file to the current list. EditMode 0 means a root or new-list mode,
// where no list is chosen. After a successful add the selection moves down one row: row 3 of 10
// goes to 4, while row 9 of 10 stays and selectRow is not called.
void TTabOrganize1::ORAddBtnClick()
{
    // Missing host callbacks count as no row and no path.
    const int row = m_host.currentRow ? m_host.currentRow() : -1;
    const QString path = row >= 0 && m_host.currentPath ? m_host.currentPath() : QString();
    if (path.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, kSelectFile);
        return;
    }
    if (EditMode == 0) {
        m_prompter.inform(this, uikit::kAppTitle, kSelectList);
        return;
    }
    if (!AddFileToList(path))
        return;
    // The next file, so that Add can be pressed down a folder; the last one stays.
    const int rows = m_host.rowCount ? m_host.rowCount() : 0;
    NextListItem = row + 1 < rows ? row + 1 : row;
    if (m_host.selectRow && NextListItem != row)
        m_host.selectRow(NextListItem);
}

// Adds every file the host lists, but only when the folder tree shows the same folder as the file
// list; both are normalised first, so "a/b/" and "a/b" compare equal.
void TTabOrganize1::ORAddAllClick()
{
    const QString folder = m_host.listFolder ? m_host.listFolder() : QString();
    // Without a treeFolder callback the tree is taken to show the list's folder, so the check
    // passes.
    const QString tree = m_host.treeFolder ? m_host.treeFolder() : folder;
    if (folder.isEmpty() || !m_host.listNames ||
        QDir::cleanPath(QDir::fromNativeSeparators(tree)) != QDir::cleanPath(QDir::fromNativeSeparators(folder))) {
        m_prompter.inform(this, uikit::kAppTitle, "Could not Add Files to Organizer");
        return;
    }
    QStringList paths;
    for (const QString& name : m_host.listNames())
        paths << QDir::toNativeSeparators(QDir(folder).filePath(name));
    addMany(paths);
}

void TTabOrganize1::dropFiles(const QObject* source, const QStringList& paths)
{
    // The file list's selection goes in list order, as the list shows it, not in the order it
    // was clicked (which is the order its drag carries).
    const QStringList selected = m_host.selectedPaths ? m_host.selectedPaths() : QStringList();
    const bool fromList = m_host.isFileListDrag && m_host.isFileListDrag(source);
    auto normal = [](QStringList list) {
        for (QString& p : list)
            p = QDir::cleanPath(QDir::fromNativeSeparators(p));
        list.sort();
        return list;
    };
    // Dropped paths equal to the selection as sorted, normalised lists are treated as the file
    // list's own drag, so the selection's order is used.
    if (fromList || (!paths.isEmpty() && normal(paths) == normal(selected))) {
        addMany(selected);
        return;
    }
    addMany(paths);
}

// Toggles auto-add, and the host's multi-selection follows the new setting.
void TTabOrganize1::ORAutoBtnClick()
{
    m_g.OrganizerAutoAdd = !m_g.OrganizerAutoAdd;
    setAutoGlyph();
    if (m_host.setMultiSelect)
        m_host.setMultiSelect(m_g.OrganizerAutoAdd);
}

// Root 0 is called a Photo Album and any other root a Play List. Callers pass an index that holds
// a node.
bool TTabOrganize1::askDeleteList(const QModelIndex& list)
{
    const OrgNode* n = m_model.nodeAt(list);
    const QString noun = n->rootIndex() == 0 ? "Photo Album" : "Play List";
    return m_prompter.askYesNo(this, uikit::kAppTitle, "Do You want to Delete the " + noun + " - " + n->rec.Name + "?");
}

void TTabOrganize1::ORDelFileBtnClick()
{
    const QModelIndex index = TreeView2->currentIndex();
    const OrgNode* n = m_model.nodeAt(index);
    if (!n || n->level == 0)
        return;
    // Lists are confirmed first; entries are removed without a question, and roots never.
    if (n->level == 1 && !askDeleteList(index))
        return;
    m_model.removeNode(index);
}

// Deletes the list last made current by a click, which may differ from the node now selected.
void TTabOrganize1::ORDelAllBtnClick()
{
    if (!m_currentList.isValid() || !askDeleteList(m_currentList))
        return;
    m_model.removeNode(m_currentList);
}

void TTabOrganize1::moveSelected(int delta)
{
    const QModelIndex index = TreeView2->currentIndex();
    // The view scrolls only when the model reports that the move happened.
    if (m_model.moveSibling(index, delta))
        TreeView2->scrollTo(TreeView2->currentIndex());
}

void TTabOrganize1::ORViewBtnClick()
{
    const OrgNode* list = m_model.nodeAt(m_currentList);
    if (!list || !m_host.viewAlbum)
        return;
    // The host's viewer gets the items of the current list.
    m_host.viewAlbum(albumItems(list));
}

void TTabOrganize1::ORPrintBtnClick()
{
    const OrgNode* n = m_model.nodeAt(TreeView2->currentIndex());
    // Printing needs entry mode with an entry selected.
    if (EditMode != 2 || !n || n->level != 2)
        return;
    const QString path = n->rec.Path;
    // Anything else would print the window's previous picture under this entry's title.
    if (!core::ClassifyExtension(core::upperExtension(fileNameOf(path)).trimmed()).IsPicture ||
        !QFileInfo(path).isFile()) {
        m_prompter.inform(this, uikit::kAppTitle, "Cannot Print Image - " + path);
        return;
    }
    // PrintFileName is set only once the checks pass; the title and description come from the
    // panel's fields, so unsaved edits in them are printed.
    m_g.PrintFileName = path;
    if (m_host.printPicture)
        m_host.printPicture(ORText1->text(), ORText3->text(), path);
}

void TTabOrganize1::ORText2DblClick()
{
    // The picker starts in the current icon path's folder, or in ProgramFolder when the field is
    // blank; cancelling leaves the field as it was.
    const QString start =
        ORText2->text().trimmed().isEmpty() ? m_g.ProgramFolder : QFileInfo(ORText2->text().trimmed()).absolutePath();
    const auto choice =
        m_prompter.openFileName(this, "Select Bitmap or Icon for Photo Album, Video Paly List or Music Play List",
                                start, {"Bitmaps or Icons (*.Bmp *.Ico *.bmp *.ico *.BMP *.ICO)"}, 0);
    if (choice)
        setField(ORText2, choice->path, 250);
}

void TTabOrganize1::ORExitBtnClick()
{
    // The panel's scroll area goes with it, and the tree takes the room.
    m_frame2Scroll->hide();
}

} // namespace organizer
