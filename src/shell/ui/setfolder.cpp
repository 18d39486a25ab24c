/*
 * Dialog for building the quick folder list. The folder tree on the left drives the file list
 * beside it, and the filter combo sets which files that list shows. Add turns the chosen folder
 * and the combo's filter into a line in the list box below. Every outside value and action comes
 * through the Host callbacks, and any callback left empty is skipped. Each showing reloads the
 * list box from the host. OK writes the lines to the host's file first and hands them back only
 * after that, so Cancel or a failed write leaves the host's list as it was.
 */
#include "shell/ui/setfolder.h"

#include "core/filekinds.h"
#include "core/textfile.h"
#include "shell/model/folderlists.h"
#include "shell/ui/shellfilelist.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace shell {

TSetFolder1::TSetFolder1(uikit::Prompter& prompter, Host host, QWidget* parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_host(std::move(host))
{
    setObjectName("SetFolder1");
    setWindowTitle("Select List of Folders for Quick Viewing");
    auto* frame = new uikit::GradientPanel(this);
    frame->setObjectName("Frame1");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QGridLayout(frame);

    auto* title = new QLabel("Select Folders and Filter Settings for Folder List", frame);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 2);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title, 0, 0, 1, 3);

    m_treeModel = new QFileSystemModel(this);
    // Folders only, hidden ones included and without the . and .. entries, so the tree never lists
    // files.
    m_treeModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_treeModel->setRootPath("/");
    PTxShTree1 = new QTreeView(frame);
    PTxShTree1->setObjectName("PTxShTree1");
    PTxShTree1->setModel(m_treeModel);
    PTxShTree1->setHeaderHidden(true);
    // Only the name column stays; the size, type and date columns of the file system model are
    // hidden.
    for (int c = 1; c < m_treeModel->columnCount(); ++c)
        PTxShTree1->hideColumn(c);
    // Focus changes on the tree and on the list's view are watched so that Add knows which of the
    // two the user last worked in.
    PTxShTree1->installEventFilter(this);
    layout->addWidget(PTxShTree1, 1, 0);

    PTxShList1 = new ShellFileList(frame);
    PTxShList1->setObjectName("PTxShList1");
    PTxShList1->setViewStyle(ShellFileList::ViewStyle::Details);
    PTxShList1->view()->installEventFilter(this);
    layout->addWidget(PTxShList1, 1, 1);

    CMBFILTER = new QComboBox(frame);
    CMBFILTER->setObjectName("CMBFILTER");
    CMBFILTER->setToolTip("Select Filter for Selected Folder");
    // The combo rows follow FilterDescriptions in order, so a row number also indexes
    // FilterPatterns and is what Add stores as the filter index.
    for (const QString& d : core::FilterDescriptions())
        CMBFILTER->addItem(d);
    layout->addWidget(CMBFILTER, 2, 0, 1, 2);

    ListBox1 = new QListWidget(frame);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setToolTip("List of Folders and File Filters for Folder");
    layout->addWidget(ListBox1, 3, 0, 1, 2);

    auto* side = new QVBoxLayout;
    struct Button
    {
        QPushButton** slot;
        const char *name, *caption, *hint;
    };
    // Each entry holds the address of the member pointer to fill, so the loop below both creates
    // the buttons and sets SSAddFileBtn through SSDownBtn.
    const Button defs[] = {
        {&SSAddFileBtn, "SSAddFileBtn", "Add", "Select Folder with Filter Settings below for Folder List"},
        {&SSDelFileBtn, "SSDelFileBtn", "Delete", "Delete Selected Folder From Folder List"},
        {&SSDelAllBtn, "SSDelAllBtn", "Clear", "Clear all Folders in List"},
        {&SSUpBtn, "SSUpBtn", "Up", "Move Selected or Highlighted Folder Up one Position"},
        {&SSDownBtn, "SSDownBtn", "Down", "Move Selected or Highlighted Folder Down one Position"},
    };
    for (const Button& b : defs) {
        auto* button = new QPushButton(b.caption, frame);
        button->setObjectName(b.name);
        button->setToolTip(b.hint);
        *b.slot = button;
        side->addWidget(button);
    }
    side->addStretch();
    layout->addLayout(side, 1, 2, 3, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    OKBtn1 = new QPushButton("OK", frame);
    OKBtn1->setObjectName("OKBtn1");
    OKBtn1->setToolTip("Set Folder and Filter  List for File Explorer on main window");
    CancelBtn = new QPushButton("Cancel", frame);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setToolTip("Close Folder and Filter Setting Window");
    HelpBtn = new QPushButton("Help", frame);
    HelpBtn->setObjectName("HelpBtn");
    HelpBtn->setToolTip("Help with Folder and Filter Setting Window");
    bottom->addWidget(OKBtn1);
    bottom->addWidget(CancelBtn);
    bottom->addWidget(HelpBtn);
    layout->addLayout(bottom, 4, 0, 1, 3);
    resize(720, 520);

    // Moving the tree's current folder shows that folder in the list; an invalid index, as when
    // the current item is cleared, is ignored.
    connect(PTxShTree1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (index.isValid())
            PTxShList1->setFolder(m_treeModel->filePath(index));
    });
    // activated fires only for a user's choice, not for setCurrentIndex in FormShow, which is why
    // FormShow sets the list's filter itself.
    connect(CMBFILTER, &QComboBox::activated, this,
            [this](int row) { PTxShList1->setFilter(core::FilterPatterns()[size_t(row)]); });
    connect(SSAddFileBtn, &QPushButton::clicked, this, &TSetFolder1::SSAddFileBtnClick);
    connect(SSDelFileBtn, &QPushButton::clicked, this, &TSetFolder1::SSDelFileBtnClick);
    connect(SSDelAllBtn, &QPushButton::clicked, this, &TSetFolder1::SSDelAllBtnClick);
    connect(SSUpBtn, &QPushButton::clicked, this, &TSetFolder1::SSUpBtnClick);
    connect(SSDownBtn, &QPushButton::clicked, this, &TSetFolder1::SSDownBtnClick);
    // A failed save keeps the dialog open, so the user can still cancel or try again.
    connect(OKBtn1, &QPushButton::clicked, this, [this] {
        if (SaveFolderList())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (m_host.showHelp)
            m_host.showHelp("selecting folders fo a quick list.htm");
    });
}

void TSetFolder1::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

bool TSetFolder1::eventFilter(QObject* watched, QEvent* event)
{
    // Only the tree and the list's view are filtered, so any FocusIn that is not the tree's means
    // the list.
    if (event->type() == QEvent::FocusIn)
        m_focus = watched == PTxShTree1 ? Focus::Tree : Focus::List;
    return QDialog::eventFilter(watched, event);
}

void TSetFolder1::FormShow()
{
    // Each showing starts with the tree counted as last used, whatever had focus when the dialog
    // closed.
    m_focus = Focus::Tree;
    if (m_host.applyColors)
        m_host.applyColors(this);
    CMBFILTER->setCurrentIndex(m_host.mainFilterIndex ? m_host.mainFilterIndex() : 0);
    // Cleared first so that entries left from a cancelled session do not stay and get saved later.
    ListBox1->clear();
    if (m_host.quickList)
        ListBox1->addItems(m_host.quickList());
    if (m_host.mainFilterPattern)
        PTxShList1->setFilter(m_host.mainFilterPattern());
    // The tree has no current folder only the first time, so later showings keep the folder the
    // user last browsed instead of jumping back to the main window's.
    if (m_host.mainFolder && treeFolder().isEmpty())
        setTreeFolder(m_host.mainFolder());
}

void TSetFolder1::setTreeFolder(const QString& folder)
{
    // The file system model indexes paths with forward slashes, so a native path such as C:\Pics
    // is converted first; an unknown path gives an invalid index and leaves the tree with no
    // current item.
    const QModelIndex index = m_treeModel->index(QDir::fromNativeSeparators(folder));
    PTxShTree1->setCurrentIndex(index);
    PTxShTree1->scrollTo(index);
    // The list is set directly as well, since the tree's currentChanged handler ignores an invalid
    // index.
    PTxShList1->setFolder(folder);
}

QString TSetFolder1::treeFolder() const
{
    const QModelIndex index = PTxShTree1->currentIndex();
    // Native form, matching what the list's selectedPath gives, so Add builds the same kind of
    // line whichever side the folder came from.
    return index.isValid() ? QDir::toNativeSeparators(m_treeModel->filePath(index)) : QString();
}

void TSetFolder1::SSAddFileBtnClick()
{
    QString folder;
    if (m_focus == Focus::Tree) {
        folder = treeFolder();
    } else {
        // A sub-folder picked in the list is the folder the user means.
        const QString picked = PTxShList1->selectedPath();
        // A file, or no selection, leaves folder empty and Add does nothing.
        if (!picked.isEmpty() && QFileInfo(picked).isDir())
            folder = picked;
    }
    if (folder.isEmpty())
        return;
    // The line records the combo's text and row as they are at the click, which need not be the
    // filter the list is showing.
    ListBox1->addItem(quickFolderLine(folder, CMBFILTER->currentText(), CMBFILTER->currentIndex()));
}

void TSetFolder1::SSDelFileBtnClick()
{
    // With no current row takeItem gives null, and deleting null does nothing.
    delete ListBox1->takeItem(ListBox1->currentRow());
}

void TSetFolder1::SSDelAllBtnClick()
{
    ListBox1->clear();
}

void TSetFolder1::SSUpBtnClick()
{
    const int row = ListBox1->currentRow();
    // Row 0 cannot rise and -1 means no current row. For row 2 the item is taken out, put back at
    // 1 and made current again, so repeated clicks keep moving it.
    if (row <= 0)
        return;
    ListBox1->insertItem(row - 1, ListBox1->takeItem(row));
    ListBox1->setCurrentRow(row - 1);
}

void TSetFolder1::SSDownBtnClick()
{
    const int row = ListBox1->currentRow();
    // The last row cannot sink: with 3 entries, row 2 returns here.
    if (row < 0 || row >= ListBox1->count() - 1)
        return;
    ListBox1->insertItem(row + 1, ListBox1->takeItem(row));
    ListBox1->setCurrentRow(row + 1);
}

QStringList TSetFolder1::entries() const
{
    QStringList lines;
    // Display order, which Up and Down set, is the order that gets saved.
    for (int i = 0; i < ListBox1->count(); ++i)
        lines << ListBox1->item(i)->text();
    return lines;
}

bool TSetFolder1::SaveFolderList()
{
    const QString file = m_host.folderListFile ? m_host.folderListFile() : QString();
    const QStringList lines = entries();
    if (!core::writeTextLines(file, lines)) {
        m_prompter.warn(this, uikit::kAppTitle, "The folder list could not be saved to " + file + ".");
        return false;
    }
    // The host's list is replaced only after a successful write, so the file and the main window
    // stay in step.
    if (m_host.replaceQuickList)
        m_host.replaceQuickList(lines);
    return true;
}

} // namespace shell
