// The File menu's operations (new folder, copy, rename, delete, convert, properties, unzip)
// and finding files, wired into the main window.
#include "shell/ui/fileoperations.h"

#include "core/filekinds.h"
#include "core/globals.h"
#include "shell/model/fileoperations.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/findfile.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/properties.h"
#include "uikit/colorroutine.h"
#include "uikit/prompter.h"
#include "uikit/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPainter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>

namespace shell {

namespace {

// The find button's picture when no search runs: a magnifying glass.
QIcon magnifierIcon()
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 140), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(200, 225, 255, 180));
    p.drawEllipse(QRectF(5, 5, 20, 20));
    p.setPen(QPen(QColor(90, 60, 30), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 24), QPointF(35, 35));
    return QIcon(pm);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Passing the window as the QObject parent makes the window own the operations object, so the raw
// pointer captured by the unzip hook stays valid as long as the window does.
void TLumora1::CreateFileOperations()
{
    auto* ops = new FileOperations(*this, m_g, m_prompter);
    ops->setObjectName("FileOperations1");
    m_hooks.unzipFile = [ops](const QString& path) { ops->UnZipFile(path); };
}

FileOperations::FileOperations(TLumora1& window, core::TGlobals& g, uikit::Prompter& prompter)
    : QObject(&window)
    , m_w(window)
    , m_g(g)
    , m_prompter(prompter)
{
    // The find dialog gets the window's services as callbacks. topFolder resolves the mount root
    // that holds the file list's folder, and falls back to "/" when the storage info is invalid or
    // reports no root path.
    TFindFile1::Host findHost;
    findHost.applyColors = [this](QWidget* form) { uikit::applyDialogColors(form, m_g); };
    findHost.showHelp = [this](const QString& topic) { m_w.ShowHelpTopic(topic); };
    findHost.browseFolder = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, "Set Starting Point for Search", start);
    };
    findHost.topFolder = [this] {
        const QStorageInfo storage(QDir::fromNativeSeparators(m_w.currentFolder()));
        return storage.isValid() && !storage.rootPath().isEmpty() ? storage.rootPath() : QString("/");
    };
    FindFile1 = new TFindFile1(findHost, &m_w);

    // The properties dialog reuses the find dialog's color and help callbacks. It reads
    // m_g.CurrentFile whenever its callback is called, not once here.
    TProperties1::Host propertiesHost;
    propertiesHost.applyColors = findHost.applyColors;
    propertiesHost.showHelp = findHost.showHelp;
    propertiesHost.currentFile = [this] { return m_g.CurrentFile; };
    Properties1 = new TProperties1(propertiesHost, &m_w);

    // The tree makes the new folder and edits its name in place; it never starts an edit by itself.
    if (auto* model = qobject_cast<QFileSystemModel*>(m_w.Pane->PTxShTree1->model()))
        model->setReadOnly(false);
    // Setting the model writable lets an in-place rename reach the disk. Without edit triggers,
    // the only edit that happens is the explicit tree->edit() in CreateNewFolder1Click.
    m_w.Pane->PTxShTree1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // This table maps menu action names to handlers. A name the window has no action for is
    // skipped, and every other entry is still wired.
    const struct
    {
        const char* name;
        std::function<void()> handler;
    } items[] = {
        {"mnuCreateNewFolder", [this] { CreateNewFolder1Click(); }},
        {"mnuCopyFile", [this] { CopyRenameFile('C'); }},
        {"mnuRenameFile", [this] { CopyRenameFile('R'); }},
        {"mnuDeleteFile", [this] { DeleteFile1Click(); }},
        {"mnuConvertFile", [this] { ConvertFile1Click(); }},
        {"mnuFileProperties", [this] { FileProperties1Click(); }},
        {"mnuFind", [this] { TFindBtn2Click(); }},
        {"mnuFindNext", [this] { TFindNextBtn2Click(); }},
    };
    // Each found action is enabled and has its tool and status tips cleared before it is
    // connected.
    for (const auto& item : items) {
        if (QAction* a = m_w.action(item.name)) {
            a->setEnabled(true);
            a->setToolTip(QString());
            a->setStatusTip(QString());
            connect(a, &QAction::triggered, this, item.handler);
        }
    }
    // Unlike the menu entries, the toolbar buttons are looked up on the advanced toolbar and get a
    // hint as their tooltip.
    const struct
    {
        const char* name;
        const char* hint;
        std::function<void()> handler;
    } buttons[] = {
        {"TFindBtn", "Find Files", [this] { TFindBtn2Click(); }},
        {"TFindNextBtn", "Find Next Location of File Type being Searched", [this] { TFindNextBtn2Click(); }},
    };
    for (const auto& b : buttons) {
        if (QAction* a = findAction(b.name)) {
            a->setEnabled(true);
            a->setToolTip(b.hint);
            a->setStatusTip(QString());
            connect(a, &QAction::triggered, this, b.handler);
        }
    }
    // The button starts with the magnifier. Escape in the file list stops a running search and
    // does nothing otherwise.
    setFindGlyph(false);
    connect(m_w.Pane->PTxShList1, &ShellFileList::escapePressed, this, [this] {
        if (m_running)
            requestStop();
    });
}

// m_cancel is set before the join so the finder, which polls that flag, can return early. The
// override cursor that FindFile pushed is popped here only when searchEnded never ran, since
// m_running is still true in that case.
FileOperations::~FileOperations()
{
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
    if (m_running)
        QApplication::restoreOverrideCursor();
}

// This returns null when the window has no advanced toolbar, so every caller checks the result.
QAction* FileOperations::findAction(const char* name) const
{
    return m_w.AdvToolBar1 ? m_w.AdvToolBar1->findChild<QAction*>(name) : nullptr;
}

// ---------------------------------------------------------------- File menu

void FileOperations::CreateNewFolder1Click()
{
    // The folder is made through the tree's own model, so it appears in the tree at once. A model
    // of another type, a folder the model cannot index, or a failed mkdir all end in the single
    // warning below.
    QTreeView* tree = m_w.Pane->PTxShTree1;
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    const QString parent = QDir::fromNativeSeparators(m_w.currentFolder());
    const QModelIndex parentIndex = model ? model->index(parent) : QModelIndex();
    const QModelIndex made = parentIndex.isValid() ? model->mkdir(parentIndex, newFolderName(parent)) : QModelIndex();
    if (!made.isValid()) {
        m_prompter.warn(&m_w, uikit::kAppTitle, "A new folder could not be created in " + shown(parent) + ".");
        return;
    }
    tree->expand(parentIndex);
    tree->scrollTo(made);
    tree->setFocus();
    tree->edit(made);
}

void FileOperations::CopyRenameFile(char mode)
{
    // The dialog is preset with the current file when it is a regular file, otherwise with the
    // file list's folder.
    const bool copy = mode == 'C';
    const QString preset = QFileInfo(m_g.CurrentFile).isFile() ? m_g.CurrentFile : m_w.currentFolder();
    // The open dialog starts on the first row that lists the current file.
    int row = 0;
    // This finds the first filter row whose pattern matches the preset's file name. For example,
    // if "a.png" first matches row 2, the dialog opens on row 2. The row stays 0 when the preset
    // is a folder or nothing matches.
    for (int r = 0; r < core::kLastFilterIndex; ++r)
        if (QFileInfo(preset).isFile() &&
            core::matchesPattern(QFileInfo(preset).fileName(), core::FilterPatterns()[size_t(r)])) {
            row = r;
            break;
        }
    const auto open = m_prompter.openFileName(&m_w, copy ? "Select the File to Copy" : "Select the File to Rename",
                                              preset, core::qtDialogFilters(0, core::kLastFilterIndex - 1), row);
    if (!open || open->path.isEmpty())
        return;
    const QString source = open->path;
    const QString suffix = QFileInfo(source).suffix();
    // The file's own spelling of its extension first: the dialog gives a typed name that one.
    QString masks = suffix.isEmpty() ? QString("*") : "*." + suffix;
    // For suffix "jpg" the masks become "*.jpg *.JPG", for "Png" they become "*.Png *.PNG", and
    // for "JPG" they become "*.JPG *.jpg". With no suffix the mask is just "*".
    if (!suffix.isEmpty() && suffix.toUpper() != suffix)
        masks += " *." + suffix.toUpper();
    else if (!suffix.isEmpty() && suffix.toLower() != suffix)
        masks += " *." + suffix.toLower();
    // A typical result is "JPG Files (*.jpg *.JPG)".
    const QString filter = (suffix.isEmpty() ? QString("Files") : suffix.toUpper() + " Files") + " (" + masks + ")";
    const auto save = m_prompter.saveFileName(&m_w, "Save File As . . .", source, {filter}, 0);
    if (!save || save->path.isEmpty())
        return;
    // A typed name without an extension takes the source's extension, so "holiday" saved from
    // "a.jpg" becomes "holiday.jpg". A different extension that the user typed is kept as it is.
    QString target = save->path;
    if (QFileInfo(target).suffix().isEmpty() && !suffix.isEmpty())
        target += "." + suffix;

    // On failure the message appends the helper's error text after a blank line, and nothing else
    // is changed.
    const FileOpResult r = copy ? copyFileReplacing(source, target) : renameFileNoReplace(source, target);
    if (!r.ok) {
        m_prompter.inform(
            &m_w, uikit::kAppTitle,
            QString(copy ? "Error Copying File - File not Copied." : "Error Renaming File - File not Renamed.") +
                "\n\n" + r.error);
        return;
    }
    // A renamed current file carries m_g.CurrentFile along with it. A copy leaves CurrentFile on
    // the source.
    if (!copy && m_g.CurrentFile == source)
        m_g.CurrentFile = target;
}

bool FileOperations::moveToDesktopTrash(const QString& path)
{
    // Qt looks elsewhere when the user's own trash folder is missing or cannot be made, and
    // may then take a shared sticky folder such as /tmp, or even the working folder, for a
    // trash. The freedesktop rules say to make the user's trash; when that fails there is no
    // trash, and the caller asks before deleting for good.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Both trash subfolders are made up front. If the data location is unknown or either mkpath
    // fails, QFile::moveToTrash is never called and false sends the caller to its permanent-delete
    // question.
    if (data.isEmpty() || !QDir().mkpath(data + "/Trash/files") || !QDir().mkpath(data + "/Trash/info"))
        return false;
    return QFile::moveToTrash(path);
}

void FileOperations::DeleteFile1Click()
{
    // Each selected row in column 0 gives one path. When none is selected, the list's single
    // selected path is used instead.
    ShellFileList* list = m_w.Pane->PTxShList1;
    QStringList paths;
    for (const QModelIndex& index : list->view()->selectionModel()->selectedRows(0))
        paths << shown(list->model()->filePath(index));
    if (paths.isEmpty() && !list->selectedPath().isEmpty())
        paths << list->selectedPath();
    if (paths.isEmpty()) {
        m_prompter.inform(&m_w, uikit::kAppTitle, "Select the File to Delete in the File List first.");
        return;
    }
    // One item names the item and whether it is a folder or a file. Three items give "Do You want
    // to Delete the 3 Selected Items?".
    const QString question = paths.size() == 1
                                 ? QString("Do You want to Delete the ") +
                                       (QFileInfo(paths[0]).isDir() ? "Folder" : "File") + " - " + paths[0] + "?"
                                 : QString("Do You want to Delete the %1 Selected Items?").arg(paths.size());
    if (!m_prompter.askYesNo(&m_w, uikit::kAppTitle, question))
        return;
    // Items go through the replaceable moveToTrash hook one at a time. Declining the
    // permanent-delete question skips only that item.
    for (const QString& path : paths) {
        if (moveToTrash(path))
            continue;
        // No trash on this file system (or it cannot be written): ask before deleting for good.
        if (!m_prompter.askYesNo(&m_w, uikit::kAppTitle,
                                 "The Item - " + path +
                                     " cannot be moved to the Trash. Do You want to Delete it Permanently?"))
            continue;
        // A real folder is removed with all its contents. A symbolic link, even one to a folder,
        // is removed as a link by QFile::remove, which leaves the target untouched.
        const bool removed = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? QDir(path).removeRecursively()
                                                                                     : QFile::remove(path);
        if (!removed)
            m_prompter.warn(&m_w, uikit::kAppTitle, "The Item - " + path + " could not be Deleted.");
    }
    // If the current file was among the deleted items, CurrentFile is cleared.
    if (!QFileInfo::exists(m_g.CurrentFile))
        m_g.CurrentFile.clear();
}

void FileOperations::ConvertFile1Click()
{
    // Converting means opening a picture and saving it again in another format. This first check
    // gates on the current file, and the second check gates on the file actually chosen in the
    // open dialog.
    const QString ext = core::upperExtension(m_g.CurrentFile);
    if (ext.isEmpty() || !core::ClassifyExtension(ext).IsPicture) {
        m_prompter.inform(&m_w, uikit::kAppTitle, "Can Only Convert Image or Picture Files.");
        return;
    }
    const TLumora1::OpenChoice chosen = m_w.Open1Click();
    if (chosen.path.isEmpty())
        return;
    const QString chosenExt = core::upperExtension(chosen.path);
    if (chosenExt.isEmpty() || !core::ClassifyExtension(chosenExt).IsPicture) {
        m_prompter.inform(&m_w, uikit::kAppTitle, "Can Only Convert Image or Picture Files.");
        return;
    }
    // A picture that could not be read has been reported; there is nothing to convert.
    if (chosen.opened)
        m_w.SaveFileAs();
}

void FileOperations::FileProperties1Click()
{
    // The dialog runs modally and shows whatever the currentFile callback returns at that moment.
    Properties1->exec();
}

void FileOperations::UnZipFile(const QString& zipPath)
{
    // The archive backend comes only from setArchive. Without one, unzipping stops here with a
    // warning.
    if (!m_archive) {
        m_prompter.warn(&m_w, uikit::kAppTitle, "Zip archives cannot be opened: this program was built without them.");
        return;
    }
    // The wait cursor covers the whole extraction. The callback for differing files lifts the
    // cursor around its question and puts it back afterwards. The folder is worked out only to
    // word that question.
    uikit::WaitCursor wait;
    const QString folder = platform::unzipTargetFolder(zipPath);
    const FileOpResult r = shell::UnZipFile(zipPath, *m_archive, nullptr, [&](const QStringList& differing) {
        QApplication::restoreOverrideCursor(); // no hourglass over a question
        const bool yes =
            m_prompter.askYesNo(&m_w, uikit::kAppTitle, shell::unzipReplaceQuestion(folder, int(differing.size())));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return yes;
    });
    // A failure that carries no error text shows no message.
    if (!r.ok && !r.error.isEmpty())
        m_prompter.warn(&m_w, uikit::kAppTitle, r.error);
}

// ---------------------------------------------------------------- Find

void FileOperations::setFindGlyph(bool searching)
{
    // While searching, the button shows the style's stop icon with a matching tooltip. Otherwise
    // it shows the drawn magnifier.
    if (QAction* find = findAction("TFindBtn")) {
        find->setIcon(searching ? QApplication::style()->standardIcon(QStyle::SP_BrowserStop) : magnifierIcon());
        find->setToolTip(searching ? "Stop Searching" : "Find Files");
    }
}

void FileOperations::TFindBtn2Click()
{
    // While a search runs the button shows the stop picture and means just that.
    if (m_running) {
        requestStop();
        return;
    }
    // The first search starts in the file list's folder. After that, the start the dialog already
    // holds is kept.
    if (FindFile1->startFolder().isEmpty())
        FindFile1->setStartFolder(m_w.currentFolder());
    FindFile1->exec();
    // A cancelled dialog resets the global cancel flag and starts no search.
    if (FindFile1->cancelled()) {
        m_g.CancelRequested = false;
        return;
    }
    // The trimmed pattern and its filter row are stored so Find Next can reuse them. An empty
    // pattern runs no search.
    FindFileName = FindFile1->FindDialogPattern.trimmed();
    FindRow = FindFile1->FindRow;
    if (!FindFileName.isEmpty())
        FindFile(FindFileName);
}

void FileOperations::TFindNextBtn2Click()
{
    // Find Next skips the dialog and repeats the stored pattern, which is "*.JPG" until a search
    // is made. FindFile decides whether the finder goes on or starts over.
    if (FindFile1->startFolder().isEmpty())
        FindFile1->setStartFolder(m_w.currentFolder());
    FindFile(FindFileName);
}

// This only raises flags and resets the glyph; it does not join the worker. The worker sees
// m_cancel, and m_stopRequested makes searchEnded treat a late hit as not found. The cursor and
// m_running stay as they are until searchEnded runs.
void FileOperations::requestStop()
{
    m_cancel = true;
    m_stopRequested = true;
    m_g.CancelRequested = true;
    m_g.FindInProgress = false;
    setFindGlyph(false);
}

// Calling this while a search runs acts as a stop request, the same as pressing the button.
void FileOperations::FindFile(const QString& pattern)
{
    m_g.CancelRequested = false;
    if (m_running) {
        requestStop();
        return;
    }
    // A finished thread is joined before reuse, because assigning to a joinable std::thread calls
    // std::terminate.
    if (m_worker.joinable())
        m_worker.join();
    // This drops a pending select-on-load from the previous hit, so a late directoryLoaded signal
    // cannot select an old name.
    disconnect(m_selectOnLoad);
    const bool startChanged = FindFile1->takeStartChanged();
    // The walk restarts from the dialog's start folder when it never started, when the start was
    // re-chosen, or when the pattern or folder differ. Otherwise next() resumes the same finder,
    // which is what makes Find Next go on from the last folder.
    if (!m_finder.started() || startChanged || pattern != m_lastPattern ||
        m_finder.startFolder() != FindFile1->startFolder())
        m_finder.restart(FindFile1->startFolder());
    m_lastPattern = pattern;
    m_g.FindPattern = pattern;
    m_cancel = false;
    m_stopRequested = false;
    // All state is set before the thread starts. Both Find Next entries stay disabled until
    // searchEnded re-enables them.
    m_running = true;
    m_g.FindInProgress = true;
    setFindGlyph(true);
    if (QAction* next = findAction("TFindNextBtn"))
        next->setEnabled(false);
    if (QAction* next = m_w.action("mnuFindNext"))
        next->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_w.setWindowTitle(m_w.SearchCaption + "         - Searching - ");

    // The worker touches only m_finder and m_cancel, and takes the pattern by value. Empty masks
    // count as exhausted without calling the finder. The hit is copied into the queued call, which
    // runs searchEnded on this object's thread.
    m_worker = std::thread([this, pattern] {
        const FindMasks masks(pattern);
        FileFinder::Hit hit;
        const FileFinder::Outcome outcome =
            masks.isEmpty() ? FileFinder::Outcome::Exhausted : m_finder.next(masks, m_cancel, &hit);
        // Everything the interface shows happens on its own thread, in this one call.
        QMetaObject::invokeMethod(
            this, [this, outcome, hit] { searchEnded(int(outcome), hit.folder, hit.firstMatch); },
            Qt::QueuedConnection);
    });
}

void FileOperations::searchEnded(int outcome, const QString& folder, const QString& firstMatch)
{
    // The worker has already posted its last call, so this join returns promptly.
    if (m_worker.joinable())
        m_worker.join();
    // A hit counts only when no stop was requested after the search began.
    const bool found = outcome == int(FileFinder::Outcome::Found) && !m_stopRequested;
    if (found) {
        BrowserPane* pane = m_w.Pane;
        // With a valid row, SelectFilter applies that row. Any other row clears the combo's index
        // and applies the stored pattern as a typed filter.
        pane->CMBFILTER->setEditText(shown(folder + "/" + firstMatch));
        if (FindRow >= 0 && FindRow <= core::kLastFilterIndex) {
            m_w.SelectFilter(FindRow);
        } else {
            pane->CMBFILTER->setCurrentIndex(-1);
            pane->CMBFILTER->setEditText(FindFileName);
            m_w.CMBFILTERKeyDown(FindFileName);
        }
        m_w.showFolder(folder);
        // Point at the match once the file list has read the folder, unless a selection would
        // hand the file to an auto-add list.
        ShellFileList* list = pane->PTxShList1;
        // When the list has not read the folder yet, selectName fails, so a one-shot connection
        // selects the match on the next directoryLoaded and then disconnects itself. If any
        // auto-add flag is set, no selection is made at all.
        if (!m_g.SlideShowAutoAdd && !m_g.OrganizerAutoAdd && !m_g.DistributeAutoAdd && !list->selectName(firstMatch))
            m_selectOnLoad = connect(list, &ShellFileList::directoryLoaded, this, [this, list, firstMatch] {
                disconnect(m_selectOnLoad);
                list->selectName(firstMatch);
            });
    }
    // This closing sequence runs whether the search found a match or not. It saves the filter
    // index, pops FindFile's busy cursor, clears the running state, re-enables Find Next and
    // restores the title.
    m_w.settings().FilterIndex = m_w.Pane->CMBFILTER->currentIndex();
    QApplication::restoreOverrideCursor();
    m_running = false;
    m_g.FindInProgress = false;
    setFindGlyph(false);
    if (QAction* next = findAction("TFindNextBtn"))
        next->setEnabled(true);
    if (QAction* next = m_w.action("mnuFindNext"))
        next->setEnabled(true);
    m_w.setWindowTitle(m_w.SearchCaption + "  -  " + m_w.currentFolder());
    Q_EMIT searchFinished(found);
}

} // namespace shell
