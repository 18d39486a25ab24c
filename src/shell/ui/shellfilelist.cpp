/*
 * Folder browser widget in which one QFileSystemModel feeds two views on a stack: an icon and list
 * view, and a sortable details tree, with the view style picking which one shows. Both views use
 * the details view's selection model, so selection queries and selection signals read that one
 * model whatever is on screen. setFolder points both views at a new root and setFilter narrows the
 * names. Event filters on the views and their viewports turn Enter, Escape and double clicks into
 * signals or folder changes, and end the keep-in-view scrolling that selectName starts.
 */
#include "shell/ui/shellfilelist.h"

#include "core/filekinds.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace shell {

ShellFileList::ShellFileList(QWidget* parent)
    : QWidget(parent)
{
    m_model = new QFileSystemModel(this);
    // No QDir::CaseSensitive: name filters then match regardless of case, so "*.JPG" shows
    // beach.jpg on a case-sensitive file system.
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::AllDirs | QDir::System);
    // Entries that fail the name filters are removed instead of greyed out; with QDir::AllDirs,
    // folders are listed whatever the filters say, so sub-folders stay reachable.
    m_model->setNameFilterDisables(false);
    m_model->setReadOnly(true);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &ShellFileList::directoryLoaded);
    // Scrolls back to the current entry while selectName's flag is set, because rows that are
    // sorted or inserted later can push it out of sight.
    const auto keepInView = [this] {
        if (m_keepCurrentInView && view()->currentIndex().isValid())
            view()->scrollTo(view()->currentIndex());
    };
    // Queued: the views lay the new rows out first.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, keepInView, Qt::QueuedConnection);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, keepInView, Qt::QueuedConnection);

    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName("AdvPopupMenu1");
    AdvPopupMenu1->addAction("Back")->setObjectName("Back2");
    AdvPopupMenu1->addAction("Forward")->setObjectName("Forward2");

    m_stack = new QStackedWidget(this);
    m_icons = new QListView(m_stack);
    m_icons->setObjectName("PTxShList1Icons");
    m_icons->setModel(m_model);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setUniformItemSizes(true);
    m_details = new QTreeView(m_stack);
    m_details->setObjectName("PTxShList1Details");
    m_details->setModel(m_model);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    // Header clicks sort the model itself, which is why row numbers used elsewhere follow the
    // order the details view shows.
    m_details->setSortingEnabled(true);
    m_details->sortByColumn(0, Qt::AscendingOrder);
    // The name takes the room the other columns leave, but never less than kMinNameWidth: in a
    // narrow list the others scroll off to the right instead of squeezing the names away.
    m_details->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_details->header()->setStretchLastSection(false);
    // Both views share one selection, so switching the view style keeps what is selected.
    m_icons->setSelectionModel(m_details->selectionModel());
    m_stack->addWidget(m_icons);
    m_stack->addWidget(m_details);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    connectView(m_details);
    connectView(m_icons);
    // Connected once, on the details view's selection model that the icon view now shares, so it
    // fires for either view.
    connect(m_details->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    Q_EMIT currentItemChanged(pathOf(current));
            });
    connect(m_details->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A selection covers every column of a row; keeping only column 0 emits one signal
                // per row.
                for (const QModelIndex& index : selected.indexes())
                    if (index.column() == 0)
                        Q_EMIT itemSelected(pathOf(index));
            });
    setMultiSelect(false);
    setViewStyle(ViewStyle::Details);
}

void ShellFileList::connectView(QAbstractItemView* v)
{
    v->installEventFilter(this);
    // Mouse presses, the wheel and resizes reach the viewport, while key presses reach the view
    // itself.
    v->viewport()->installEventFilter(this); // clicks and the wheel arrive there
    v->setDragEnabled(true);
    connect(v, &QAbstractItemView::doubleClicked, this, &ShellFileList::activate);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, this,
            [this, v](const QPoint& at) { AdvPopupMenu1->popup(v->viewport()->mapToGlobal(at)); });
}

QString ShellFileList::pathOf(const QModelIndex& index) const
{
    // The model gives forward slashes; callers get native separators, so on Windows C:/a becomes
    // C:\a.
    return QDir::toNativeSeparators(m_model->filePath(index));
}

void ShellFileList::activate(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // A folder opens in place and emits nothing; only files raise itemActivated.
    if (m_model->isDir(index)) {
        setFolder(m_model->filePath(index));
        return;
    }
    Q_EMIT itemActivated(pathOf(index));
}

void ShellFileList::fitNameColumn()
{
    QHeaderView* header = m_details->header();
    int others = 0;
    for (int c = 1; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            others += header->sectionSize(c);
    // Example: a 600 pixel viewport with shown columns of 100, 80 and 120 leaves 300 for the name;
    // at 400 pixels only 100 would be left, so the name keeps 180 and the header scrolls.
    header->resizeSection(0, qMax(kMinNameWidth, m_details->viewport()->width() - others));
}

bool ShellFileList::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // Any click, wheel turn or key hands scrolling back to the user and ends selectName's
        // keep-in-view.
        m_keepCurrentInView = false;
        break;
    default:
        break;
    }
    if (watched == m_details->viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Q_EMIT escapePressed();
            // Escape and Enter are consumed here, so the view does not act on them as well.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            activate(view()->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShellFileList::setFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (clean == QDir::cleanPath(QDir::fromNativeSeparators(m_folder)) && !m_folder.isEmpty())
        return;
    // A path that is not an existing folder is ignored and the old folder stays.
    if (!QFileInfo(clean).isDir())
        return;
    m_folder = QDir::toNativeSeparators(clean);
    m_keepCurrentInView = false;
    // The model loads the folder in the background, so rows arrive after this returns and
    // directoryLoaded fires when loading is done.
    const QModelIndex root = m_model->setRootPath(clean);
    m_icons->setRootIndex(root);
    m_details->setRootIndex(root);
    // Cleared so that no entry from the old folder stays current or selected.
    m_details->selectionModel()->clear();
    Q_EMIT folderChanged(m_folder);
}

void ShellFileList::setFilter(const QString& pattern)
{
    m_filter = pattern;
    m_model->setNameFilters(core::nameFiltersForPattern(pattern));
}

void ShellFileList::setViewStyle(ViewStyle style)
{
    m_style = style;
    switch (style) {
    case ViewStyle::LargeIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setIconSize(QSize(32, 32));
        m_icons->setGridSize(QSize(96, 64));
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setWrapping(true);
        m_stack->setCurrentWidget(m_icons);
        break;
    case ViewStyle::SmallIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(120, 22));
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setWrapping(true);
        m_stack->setCurrentWidget(m_icons);
        break;
    case ViewStyle::List:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setIconSize(QSize(16, 16));
        // An empty size turns off the fixed grid that the icon modes set.
        m_icons->setGridSize(QSize());
        m_icons->setFlow(QListView::TopToBottom);
        // Wrapping with a top-to-bottom flow fills columns and adds new ones to the right.
        m_icons->setWrapping(true);
        m_stack->setCurrentWidget(m_icons);
        break;
    case ViewStyle::Details:
        // The icon view keeps its settings for a later switch back.
        m_stack->setCurrentWidget(m_details);
        break;
    }
}

void ShellFileList::setMultiSelect(bool on)
{
    const auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    m_icons->setSelectionMode(mode);
    m_details->setSelectionMode(mode);
}

void ShellFileList::setGridLines(bool on)
{
    m_details->setAlternatingRowColors(on);
    // A style sheet that styles items takes over their selected look as well: without the
    // second rule a selected row is drawn white on the light row colour.
    m_details->setStyleSheet(
        on ? "QTreeView::item { border-bottom: 1px solid #c0c0c0; border-right: 1px solid #c0c0c0; }"
             "QTreeView::item:selected { background: palette(highlight);"
             " color: palette(highlighted-text); }"
           : QString());
}

QAbstractItemView* ShellFileList::view() const
{
    return m_style == ViewStyle::Details ? static_cast<QAbstractItemView*>(m_details)
                                         : static_cast<QAbstractItemView*>(m_icons);
}

QStringList ShellFileList::entryNames() const
{
    QStringList names;
    const QModelIndex root = m_details->rootIndex();
    auto* proxyView = m_details;
    // rowCount covers only the rows loaded so far, so a folder that is still filling gives a
    // partial list; rows the details view hides are skipped.
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex index = m_model->index(row, 0, root);
        if (!proxyView->isRowHidden(row, root))
            names << m_model->fileName(index);
    }
    return names;
}

bool ShellFileList::selectName(const QString& name)
{
    const QModelIndex root = m_details->rootIndex();
    for (int row = 0; row < m_model->rowCount(root); ++row) {
        const QModelIndex index = m_model->index(row, 0, root);
        // An exact, case-sensitive match on the file name alone.
        if (m_model->fileName(index) == name) {
            m_details->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
            // In a big folder the entry is far below the first screenful, and the model goes on
            // sorting and filling after this: keep it in view until the user takes over.
            view()->scrollTo(index);
            // Set after the scroll, so the queued layoutChanged and rowsInserted handlers keep the
            // entry in view until a click, wheel turn or key clears the flag.
            m_keepCurrentInView = true;
            return true;
        }
    }
    return false;
}

int ShellFileList::selectedRow() const
{
    const QModelIndex current = m_details->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool ShellFileList::selectRow(int row)
{
    const QModelIndex root = m_details->rootIndex();
    // Rows are counted under the current folder in model order; an out-of-range row, including -1
    // from selectedRow, fails without changing the selection.
    if (row < 0 || row >= m_model->rowCount(root))
        return false;
    const QModelIndex index = m_model->index(row, 0, root);
    m_details->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view()->scrollTo(index);
    return true;
}

QString ShellFileList::selectedPath() const
{
    const QModelIndex current = m_details->selectionModel()->currentIndex();
    return current.isValid() ? pathOf(current) : QString();
}

QStringList ShellFileList::selectedPaths() const
{
    // One index per fully selected row, in selection order rather than row order, hence the sort.
    QModelIndexList rows = m_details->selectionModel()->selectedRows(0);
    // The model is sorted as the view shows it, so row order is view order.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList paths;
    for (const QModelIndex& index : rows)
        paths << pathOf(index);
    return paths;
}

} // namespace shell
