// The main window's side of the browser pane: selection and auto-add, folder lists, filters,
// the quick folder list and the view buttons.
#include "shell/ui/browserpane.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/setfolder.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

namespace shell {

// Back2 and Forward2 are looked up by object name in the list's popup menu, so renaming those
// actions there would leave them unconnected.
void TLumora1::CreateBrowserPane()
{
    Pane = new BrowserPane(this);
    ShellFileList* list = Pane->PTxShList1;
    connect(list, &ShellFileList::itemSelected, this, &TLumora1::PTxShList1SelectItem);
    connect(list, &ShellFileList::currentItemChanged, this, &TLumora1::PTxShList1Change);
    connect(list, &ShellFileList::itemActivated, this, &TLumora1::PTxShList1DblClick);
    connect(list, &ShellFileList::folderChanged, this, &TLumora1::PTxShList1FolderChanged);
    connect(list->AdvPopupMenu1->findChild<QAction*>("Back2"), &QAction::triggered, this, &TLumora1::Back1Click);
    connect(list->AdvPopupMenu1->findChild<QAction*>("Forward2"), &QAction::triggered, this, &TLumora1::Forward1Click);
    // Escape in the file list only sets CancelRequested, and only while a find is in progress.
    connect(list, &ShellFileList::escapePressed, this, [this] {
        if (m_g.FindInProgress)
            m_g.CancelRequested = true;
    });
    connect(Pane, &BrowserPane::filterRowPicked, this, &TLumora1::CMBFILTERClick);
    connect(Pane, &BrowserPane::filterTyped, this, &TLumora1::CMBFILTERKeyDown);
    const std::pair<QPushButton*, int> buttons[] = {
        {Pane->FPictBtn, core::filterrow::Pictures}, {Pane->FVideoBtn, core::filterrow::Videos},
        {Pane->FMusicBtn, core::filterrow::Music},   {Pane->FSoundBtn, core::filterrow::Sounds},
        {Pane->FTextBtn, core::filterrow::Text},     {Pane->FZipBtn, core::filterrow::Zip},
        {Pane->FAllBtn, core::filterrow::All},
    };
    // Each button's row is captured by value into its own lambda.
    for (const auto& [button, row] : buttons)
        connect(button, &QPushButton::clicked, this, [this, r = row] { SelectFilter(r); });
    connect(Pane->ScrollBtn, &QPushButton::clicked, this, &TLumora1::ScrollBtnClick);
    connect(Pane->FldrBtn, &QPushButton::clicked, this, &TLumora1::FldrBtnClick);
}

QString TLumora1::currentFolder() const
{
    return Pane->folder();
}

void TLumora1::showFolder(const QString& folder)
{
    Pane->setFolder(folder);
}

void TLumora1::PTxShList1SelectItem(const QString& path)
{
    if (path.isEmpty())
        return;
    // The path becomes the document file name and is routed according to the auto-add flag.
    DocumentFileName = path;
    routeSelectedFile(m_g, path, m_autoAdd);
}

void TLumora1::PTxShList1Change(const QString& path)
{
    if (FirstActivation || path.isEmpty())
        return;
    // While a file goes to an auto-add target, the current file stays what it was.
    if (!m_g.OrganizerAutoAdd && !m_g.DistributeAutoAdd && !m_g.SlideShowAutoAdd)
        m_g.CurrentFile = path;
    // FolderChanged is raised on every change, even when CurrentFile was kept.
    m_g.FolderChanged = true;
}

void TLumora1::PTxShList1DblClick(const QString& path)
{
    m_g.CurrentFile = path;
    OpenFile(path);
}

void TLumora1::PTxShList1FolderChanged(const QString& folder)
{
    m_g.FolderChanged = true;
    // Hands the new folder to m_folderLists, which Back1Click, Forward1Click and ScrollBtnClick
    // later read from.
    m_folderLists.folderChanged(folder);
}

void TLumora1::Back1Click()
{
    if (const auto folder = m_folderLists.back()) {
        // The bracket surrounds the whole folder change, including any folderChanged report it
        // produces; an empty result from back means there is nowhere to go.
        m_folderLists.beginNavigation();
        showFolder(*folder);
        m_folderLists.endNavigation();
    }
}

void TLumora1::Forward1Click()
{
    if (const auto folder = m_folderLists.forward()) {
        m_folderLists.beginNavigation();
        showFolder(*folder);
        m_folderLists.endNavigation();
    }
}

void TLumora1::ScrollBtnClick()
{
    // Unlike Back and Forward, this step is not bracketed by beginNavigation and endNavigation.
    if (const auto folder = m_folderLists.scrollBack())
        showFolder(*folder);
}

void TLumora1::FldrBtnClick()
{
    if (m_quickFolders.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, "Folder List Empty - Use Set Folder List on the Utilities Menu.");
        return;
    }
    // next is given the last valid filter row. When an entry carries a filter row, the combo and
    // list filter are set before the folder is shown.
    const auto entry = m_quickFolders.next(core::kLastFilterIndex);
    if (!entry)
        return;
    if (entry->filterRow) {
        Pane->CMBFILTER->setCurrentIndex(*entry->filterRow);
        CMBFILTERClick(*entry->filterRow);
    }
    showFolder(entry->folder);
}

bool TLumora1::LoadFolderList()
{
    return m_quickFolders.load(programFile("FldrList.Ini"));
}

void TLumora1::CMBFILTERClick(int row)
{
    // Rows outside 0 to kLastFilterIndex are ignored.
    if (row < 0 || row > core::kLastFilterIndex)
        return;
    const QString pattern = core::FilterPatterns()[size_t(row)];
    Pane->PTxShList1->setFilter(pattern);
    m_g.FolderChanged = true;
    FilterPattern = pattern;
    // A picked row is stored; CMBFILTERKeyDown stores -1 instead to mark a typed pattern.
    m_settings.FilterIndex = row;
}

void TLumora1::CMBFILTERKeyDown(const QString& typed)
{
    // A blank entry leaves the list's filter as it was but is still stored as FilterPattern.
    if (!typed.trimmed().isEmpty())
        Pane->PTxShList1->setFilter(typed);
    m_g.FolderChanged = true;
    FilterPattern = typed;
    m_settings.FilterIndex = -1;
}

// Unlike CMBFILTERClick, the row is not range checked, so callers pass 0 to kLastFilterIndex.
void TLumora1::SelectFilter(int row)
{
    // A refilled file list must not feed the slide show.
    const bool slideShow = m_g.SlideShowAutoAdd;
    m_g.SlideShowAutoAdd = false;
    m_settings.FilterIndex = row;
    FilterPattern = core::FilterPatterns()[size_t(row)];
    Pane->CMBFILTER->setCurrentIndex(row);
    Pane->PTxShList1->setFilter(FilterPattern);
    m_g.SlideShowAutoAdd = slideShow;
}

void TLumora1::ThumbBtnClick()
{
    // The same button toggles: while thumbnails load it asks them to stop, otherwise it switches
    // to the thumbnail tab and fills it from the current folder; both hooks are optional.
    if (ThumbnailsLoading) {
        ThumbnailsStopRequest = true;
        if (m_hooks.stopThumbnails)
            m_hooks.stopThumbnails();
        return;
    }
    selectTab(TabThumbnails);
    if (m_hooks.fillThumbnails)
        m_hooks.fillThumbnails(currentFolder());
}

void TLumora1::TUpFolderBtn2Click()
{
    // The result is ignored; the pane moves only when its tree, list or folder combo has focus.
    Pane->upOneLevel();
}

void TLumora1::SetStartUpFolders1Click()
{
    // exec blocks until the dialog closes.
    SetFolder1->exec();
}

} // namespace shell
