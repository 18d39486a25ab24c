/*
 * Builds the browser pane: an editable folder combo, a folder-only tree, a file list, a filter
 * combo and a grid of filter and navigation buttons. Combo, tree and list all choose a folder
 * through setFolder, which updates combo and tree under m_syncing and then hands the folder to the
 * list, so the tree's own selection change does not start a second round. Filter choices are not
 * applied here but re-emitted as filterRowPicked and filterTyped. m_scrollPending ties setFolder
 * to the tree's background loading, so the chosen folder is scrolled into view once its parents
 * have loaded.
 */
#include "shell/ui/browserpane.h"

#include "core/filekinds.h"
#include "uikit/gradientpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace shell {

BrowserPane::BrowserPane(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("BrowserPane");
    setMinimumWidth(160);
    Frame1 = new uikit::GradientPanel(this);
    Frame1->setObjectName("Frame1");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame1);
    auto* layout = new QVBoxLayout(Frame1);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);

    PTxShCombo1 = new QComboBox(Frame1);
    PTxShCombo1->setObjectName("PTxShCombo1");
    PTxShCombo1->setEditable(true);
    PTxShCombo1->setInsertPolicy(QComboBox::NoInsert);
    PTxShCombo1->setProperty("lumoraRole", "list");
    // The width follows a minimum of 12 characters rather than the longest folder path.
    PTxShCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    PTxShCombo1->setMinimumContentsLength(12);
    layout->addWidget(PTxShCombo1);

    m_treeModel = new QFileSystemModel(this);
    // Folders only, hidden ones included, without the . and .. entries.
    m_treeModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_treeModel->setReadOnly(true);
    // Loading from the root lets any folder below it be indexed and shown.
    m_treeModel->setRootPath("/");
    PTxShTree1 = new QTreeView(Frame1);
    PTxShTree1->setObjectName("PTxShTree1");
    PTxShTree1->setModel(m_treeModel);
    PTxShTree1->setIndentation(19);
    PTxShTree1->setHeaderHidden(true);
    // Only the name column stays; size, type and date are hidden.
    for (int c = 1; c < m_treeModel->columnCount(); ++c)
        PTxShTree1->hideColumn(c);
    // Stretch factors 2 and 3 share the spare height between tree and list, the list getting three
    // fifths.
    layout->addWidget(PTxShTree1, 2);

    PTxShList1 = new ShellFileList(Frame1);
    PTxShList1->setObjectName("PTxShList1");
    layout->addWidget(PTxShList1, 3);

    CMBFILTER = new QComboBox(Frame1);
    CMBFILTER->setObjectName("CMBFILTER");
    CMBFILTER->setEditable(true);
    CMBFILTER->setInsertPolicy(QComboBox::NoInsert);
    CMBFILTER->lineEdit()->setMaxLength(30);
    CMBFILTER->setToolTip("Filter Files by Items Selected or Entered");
    CMBFILTER->setProperty("lumoraRole", "list");
    // The longest filter descriptions must not dictate the pane's width.
    CMBFILTER->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CMBFILTER->setMinimumContentsLength(12);
    for (const QString& d : core::FilterDescriptions())
        CMBFILTER->addItem(d);
    layout->addWidget(CMBFILTER);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(2);
    struct Button
    {
        QPushButton** slot;
        const char* name;
        const char* caption;
        const char* hint;
    };
    const Button defs[] = {
        {&FPictBtn, "FPictBtn", "Pict", "Filter Pictures"},
        {&FVideoBtn, "FVideoBtn", "Video", "Filter Videos"},
        {&FMusicBtn, "FMusicBtn", "Music", "Filter Music"},
        {&FSoundBtn, "FSoundBtn", "Sound", "Filter Sounds"},
        {&FTextBtn, "FTextBtn", "Text", "Filter Text and Documents"},
        {&FZipBtn, "FZipBtn", "Zip", "Filter Zip Files"},
        {&FAllBtn, "FAllBtn", "All", "Display All File Types"},
        {&ScrollBtn, "ScrollBtn", "", "Scroll Back Folder"},
        {&FldrBtn, "FldrBtn", "", "Go to Next Folder/Filter on the List"},
    };
    // Nine buttons in rows of five: i / 5 and i % 5 place the first five in row 0 and the rest in
    // row 1; e.g. ScrollBtn (i = 7) lands at row 1, column 2.
    int i = 0;
    for (const Button& b : defs) {
        auto* button = new QPushButton(b.caption, Frame1);
        button->setObjectName(b.name);
        button->setToolTip(b.hint);
        button->setStyleSheet("padding: 2px 2px;");
        button->setMinimumWidth(24);
        // An ignored horizontal size lets the buttons shrink to the pane's width instead of
        // widening it.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        *b.slot = button;
        buttons->addWidget(button, i / 5, i % 5);
        ++i;
    }
    ScrollBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    FldrBtn->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
    layout->addLayout(buttons);

    // Combo drives tree, tree drives list; the list reports back so all three agree.
    connect(PTxShCombo1, &QComboBox::activated, this, [this](int index) {
        // Items built by fillFolderCombo carry the plain path as data, while their text is
        // indented and uses native separators; the text is used only for an item without data.
        setFolder(PTxShCombo1->itemData(index).toString().isEmpty() ? PTxShCombo1->itemText(index)
                                                                    : PTxShCombo1->itemData(index).toString());
    });
    connect(PTxShCombo1->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { setFolder(PTxShCombo1->lineEdit()->text()); });
    // m_syncing stops setFolder's own tree update from coming back through this handler.
    connect(PTxShTree1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (!m_syncing && index.isValid())
            setFolder(m_treeModel->filePath(index));
    });
    connect(PTxShList1, &ShellFileList::folderChanged, this, [this](const QString& f) { setFolder(f); });
    // The tree fills in the background; bring a newly chosen folder into view once the folders
    // above it are there. Later loads (a file saved into the folder, say) leave the view where
    // the user scrolled it.
    connect(m_treeModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        if (m_scrollPending.isEmpty())
            return;
        const QModelIndex index = PTxShTree1->currentIndex();
        if (index.isValid())
            PTxShTree1->scrollTo(index, QAbstractItemView::PositionAtCenter);
        const QString clean = QDir::cleanPath(loaded);
        // The pending folder is cleared once it or its parent has loaded, e.g. pending
        // /home/u/pics clears when /home/u/pics or /home/u loads; until then every load recentres
        // the current index.
        if (clean == m_scrollPending || clean == QFileInfo(m_scrollPending).absolutePath())
            m_scrollPending.clear();
    });
    connect(CMBFILTER, &QComboBox::activated, this, [this](int row) { Q_EMIT filterRowPicked(row); });
    // The combo takes the keys and hands them to its line edit directly, so Enter is seen as
    // the line edit's returnPressed, never by a filter on it.
    connect(CMBFILTER->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { Q_EMIT filterTyped(CMBFILTER->currentText()); });
}

void BrowserPane::setFolder(const QString& folder)
{
    // Re-entry during an update is ignored; setting the tree's current index below would otherwise
    // call back here.
    if (m_syncing)
        return;
    // Example: "/home/u//pics/" becomes "/home/u/pics"; paths that do not exist or are not folders
    // are ignored.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!QFileInfo(clean).isDir())
        return;
    m_syncing = true;
    fillFolderCombo(clean);
    const QModelIndex index = m_treeModel->index(clean);
    // Every ancestor is expanded so the index can be shown; those folders may still be loading,
    // which m_scrollPending and directoryLoaded take care of.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        PTxShTree1->expand(up);
    PTxShTree1->setCurrentIndex(index);
    PTxShTree1->scrollTo(index);
    m_scrollPending = clean;
    m_syncing = false;
    PTxShList1->setFolder(clean);
}

void BrowserPane::fillFolderCombo(const QString& folder)
{
    // The combo offers the folder's ancestors (root first) and the home folder.
    PTxShCombo1->clear();
    // Walks up with cdUp to the root, prepending each step, so /home/u/pics yields /, /home,
    // /home/u, /home/u/pics.
    QStringList chain;
    for (QDir d(folder);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    const QString home = QDir::homePath();
    // The home folder goes first, with its own icon, only when it is not already one of the
    // ancestors.
    if (!chain.contains(home))
        PTxShCombo1->addItem(style()->standardIcon(QStyle::SP_DirHomeIcon), home, home);
    // Each level is indented two spaces per depth; e.g. /home/u at i = 2 gets four spaces.
    for (int i = 0; i < chain.size(); ++i)
        PTxShCombo1->addItem(style()->standardIcon(QStyle::SP_DirIcon),
                             QString(i * 2, ' ') + QDir::toNativeSeparators(chain[i]), chain[i]);
    // The last item is the folder itself; its text is indented, so the edit text is set to the
    // plain native path.
    PTxShCombo1->setCurrentIndex(PTxShCombo1->count() - 1);
    PTxShCombo1->setEditText(QDir::toNativeSeparators(folder));
}

bool BrowserPane::upOneLevel()
{
    // Moves only while the tree, the file list or the folder combo (or a child of list or combo)
    // has focus; returns whether it moved.
    const QWidget* f = QApplication::focusWidget();
    const bool focused =
        f && (f == PTxShTree1 || PTxShList1->isAncestorOf(f) || f == PTxShCombo1 || PTxShCombo1->isAncestorOf(f));
    if (!focused)
        return false;
    QDir d(QDir::fromNativeSeparators(folder()));
    // cdUp fails at the root, leaving the folder unchanged and returning false.
    if (!d.cdUp())
        return false;
    setFolder(d.absolutePath());
    return true;
}

} // namespace shell
