/*
 * Holds the organizer tree (three fixed roots, their lists, the lists' entries) and serves it to
 * views as a one-column Qt item model whose indexes carry OrgNode pointers. Every edit wraps its
 * change in the model's insert, remove, move or dataChanged signals and then raises the modified
 * flag, which emits modifiedChanged only when it flips. Drag and drop carries a node as its
 * display-order position in the model's own MIME type; decodeDrag finds the node again, dropTarget
 * and mayHold decide where it may land, and moveNode does the move. The free helpers check names
 * and fields against the stored line format.
 */
#include "organizer/model/organizermodel.h"

#include "core/filekinds.h"

#include <QBrush>
#include <QMimeData>
#include <QPixmap>

namespace organizer {

bool kindAccepts(const QString& kind, const QString& path)
{
    // The extension is taken from the file name after the last slash or backslash, upper-cased and
    // trimmed.
    const core::FileClass c = core::ClassifyExtension(core::upperExtension(fileNameOf(path)).trimmed());
    // Only "A" asks for a picture; every other kind, "V" and "M" alike, asks for a media file.
    return kind == "A" ? c.IsPicture : c.IsMedia;
}

// Checked in this order: blank (spaces only counts as blank), then " - ", then the field rules. "
// - " is refused because display texts are cut at it to get a list's name back, as FindNode does.
QString listNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return "Please Enter a Name for the Photo Album or Play List.";
    if (name.contains(" - "))
        return "A Name may not contain \" - \".";
    return fieldProblem("Name", name);
}

QString fieldProblem(const QString& label, const QString& text)
{
    // "|@|" is the separator of stored lines, so it inside a field would split it into extra
    // pieces on the next load.
    if (text.contains("|@|"))
        return "The " + label + " may not contain \"|@|\".";
    // Each record is one line of its file, so a line break would break the record in two.
    if (text.contains('\n') || text.contains('\r'))
        return "The " + label + " may not contain a line break.";
    return {};
}

OrganizerModel::OrganizerModel(QString programFolder, QObject* parent)
    : QAbstractItemModel(parent)
    , m_folder(std::move(programFolder))
{
    // The three roots exist from construction, so root(i) and rootIndex(i) work before any load.
    clearTree();
}

OrganizerModel::~OrganizerModel() = default;

void OrganizerModel::setModified(bool on)
{
    // Emitting only on a real change keeps listeners from reacting to every edit.
    if (m_modified == on)
        return;
    m_modified = on;
    Q_EMIT modifiedChanged(on);
}

void OrganizerModel::clearTree()
{
    m_root.children.clear();
    for (int r = 0; r < kRootCount; ++r) {
        auto root = std::make_unique<OrgNode>();
        // The root's position r is also its Kind's position and its standard picture's index.
        root->rootLabel = rootText(r);
        root->picture = r;
        // Roots point at the invisible m_root so that parent() can tell a root by its parent and
        // return an invalid index for it.
        root->parent = &m_root;
        m_root.children.push_back(std::move(root));
    }
}

OrgNode* OrganizerModel::appendChild(OrgNode* parent, std::unique_ptr<OrgNode> child)
{
    // The node lives in a unique_ptr, so the returned pointer stays valid when the vector grows;
    // it is lost only when the node is removed.
    child->parent = parent;
    parent->children.push_back(std::move(child));
    return parent->children.back().get();
}

OrgNode* OrganizerModel::node(const QModelIndex& index) const
{
    // internalPointer is the OrgNode that index() and indexOf() put into createIndex.
    return index.isValid() ? static_cast<OrgNode*>(index.internalPointer()) : nullptr;
}

const OrgNode* OrganizerModel::nodeAt(const QModelIndex& index) const
{
    return node(index);
}

QModelIndex OrganizerModel::indexOf(const OrgNode* n) const
{
    if (!n || n == &m_root)
        return {};
    // row() scans the parent's children, so this costs one pass over the siblings.
    return createIndex(n->row(), 0, const_cast<OrgNode*>(n));
}

QIcon OrganizerModel::pictureIcon(int index) const
{
    // Indexes 0 to 2 use the icons the form gave; anything else, -1 included, is looked up in the
    // icon table and gives an empty icon when it has no picture.
    if (index >= 0 && index < kRootCount)
        return m_standard[size_t(index)];
    const QImage custom = m_icons.picture(index);
    return custom.isNull() ? QIcon() : QIcon(QPixmap::fromImage(custom));
}

QModelIndex OrganizerModel::addList(const TORRec& rec, int picture)
{
    // A Kind of no known letter gives -1 and so goes under the first root, while the record keeps
    // its own Kind.
    const int root = std::max(0, rootOfKind(rec.Kind));
    OrgNode* parent = m_root.children[size_t(root)].get();
    // Appending: the new row is the current child count, announced before the node is added.
    const int row = int(parent->children.size());
    beginInsertRows(indexOf(parent), row, row);
    auto list = std::make_unique<OrgNode>();
    list->level = 1;
    list->rec = rec;
    list->picture = picture;
    OrgNode* added = appendChild(parent, std::move(list));
    endInsertRows();
    setModified(true);
    return indexOf(added);
}

void OrganizerModel::updateList(const QModelIndex& index, const QString& name, const QString& iconPath,
                                const QString& description, int picture)
{
    OrgNode* list = node(index);
    // Indexes that are not lists are ignored without a signal or a change to the flag.
    if (!list || list->level != 1)
        return;
    list->rec.Name = name;
    list->rec.Path = iconPath;
    list->rec.Description = description;
    list->picture = picture;
    Q_EMIT dataChanged(index, index);
    setModified(true);
}

QModelIndex OrganizerModel::addEntry(const QModelIndex& listIndex, const TORRec& rec, int picture, bool fresh)
{
    OrgNode* list = node(listIndex);
    if (!list || list->level != 1)
        return {};
    const int row = int(list->children.size());
    beginInsertRows(listIndex, row, row);
    auto entry = std::make_unique<OrgNode>();
    entry->level = 2;
    entry->rec = rec;
    entry->picture = picture;
    // A fresh entry shows its path in the tree until the next load, which reads it back as not
    // fresh.
    entry->fresh = fresh;
    OrgNode* added = appendChild(list, std::move(entry));
    endInsertRows();
    setModified(true);
    return indexOf(added);
}

void OrganizerModel::updateEntry(const QModelIndex& index, const QString& name, const QString& description)
{
    OrgNode* entry = node(index);
    if (!entry || entry->level != 2)
        return;
    entry->rec.Name = name;
    entry->rec.Description = description;
    Q_EMIT dataChanged(index, index);
    setModified(true);
}

bool OrganizerModel::removeNode(const QModelIndex& index)
{
    OrgNode* n = node(index);
    // Roots cannot be removed; erasing the unique_ptr destroys the node and its whole subtree.
    if (!n || n->level == 0)
        return false;
    const int row = n->row();
    beginRemoveRows(index.parent(), row, row);
    n->parent->children.erase(n->parent->children.begin() + row);
    endRemoveRows();
    setModified(true);
    return true;
}

bool OrganizerModel::moveSibling(const QModelIndex& index, int delta)
{
    const OrgNode* n = node(index);
    if (!n || n->level == 0)
        return false;
    const int row = n->row();
    // Example: row 2 with delta +1 gives target 3, and 4 is passed on, because a move's
    // destination row counts in the numbering before the node leaves; with delta -1 the target 1
    // is passed as it is.
    const int target = row + delta;
    if (target < 0 || target >= int(n->parent->children.size()))
        return false;
    return moveNode(index, index.parent(), delta < 0 ? target : target + 1);
}

bool OrganizerModel::mayHold(const OrgNode* list, const OrgNode* entry) const
{
    return list && list->level == 1 && kindAccepts(kindOfRoot(list->rootIndex()), entry->rec.Path);
}

bool OrganizerModel::moveNode(const QModelIndex& index, const QModelIndex& newParent, int row)
{
    OrgNode* n = node(index);
    OrgNode* target = node(newParent);
    // The new parent must be exactly one level above the moved node: a root for a list, a list for
    // an entry.
    if (!n || !target || n->level == 0 || target->level != n->level - 1)
        return false;
    if (n->level == 1 && target != n->parent) // a list stays under its root
        return false;
    if (n->level == 2 && target != n->parent && !mayHold(target, n))
        return false;
    const int count = int(target->children.size());
    // A row out of range, -1 included, means the end of the new parent.
    if (row < 0 || row > count)
        row = count;
    const int from = n->row();
    // Qt refuses a move that would leave the node where it is, as with row equal to from or from +
    // 1 under the same parent.
    if (!beginMoveRows(index.parent(), from, from, newParent, row))
        return false; // onto itself
    OrgNode* source = n->parent;
    std::unique_ptr<OrgNode> taken = std::move(source->children[size_t(from)]);
    source->children.erase(source->children.begin() + from);
    // After the erase, later rows of the same parent shift up by one: from 1 to row 4 inserts at
    // 3.
    const int at = (source == target && row > from) ? row - 1 : row;
    taken->parent = target;
    if (taken->level == 2 && source != target)
        taken->rec.Kind = kindOfRoot(target->rootIndex()); // found in its new list at the next load
    target->children.insert(target->children.begin() + at, std::move(taken));
    endMoveRows();
    setModified(true);
    return true;
}

QModelIndex OrganizerModel::findList(int root, const QString& name, const QModelIndex& except) const
{
    if (root < 0 || root >= kRootCount)
        return {};
    const QString wanted = foldName(name);
    for (const auto& list : m_root.children[size_t(root)]->children)
        if (list.get() != node(except) && foldName(list->rec.Name) == wanted)
            return indexOf(list.get());
    return {};
}

void OrganizerModel::setMissingPaths(const QSet<QString>& missing)
{
    for (const auto& root : m_root.children)
        for (const auto& list : root->children)
            for (const auto& entry : list->children) {
                // Paths are compared exactly as stored, case included.
                const bool gone = missing.contains(entry->rec.Path);
                // dataChanged goes out only for entries whose state flipped, so views repaint no
                // more than they need.
                if (entry->missing != gone) {
                    entry->missing = gone;
                    const QModelIndex i = indexOf(entry.get());
                    Q_EMIT dataChanged(i, i);
                }
            }
}

QStringList OrganizerModel::entryPaths() const
{
    // In display order, with duplicates kept.
    QStringList paths;
    for (const auto& root : m_root.children)
        for (const auto& list : root->children)
            for (const auto& entry : list->children)
                paths << entry->rec.Path;
    return paths;
}

QModelIndex OrganizerModel::index(int row, int column, const QModelIndex& parent) const
{
    // An invalid parent means the invisible top node, whose rows are the three roots.
    const OrgNode* p = parent.isValid() ? node(parent) : &m_root;
    if (column != 0 || row < 0 || row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex OrganizerModel::parent(const QModelIndex& child) const
{
    const OrgNode* n = node(child);
    // Roots, whose parent is the invisible top node, report no parent as Qt expects for top-level
    // items.
    if (!n || !n->parent || n->parent == &m_root)
        return {};
    return indexOf(n->parent);
}

int OrganizerModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as Qt's tree models require.
    if (parent.column() > 0)
        return 0;
    const OrgNode* p = parent.isValid() ? node(parent) : &m_root;
    return int(p->children.size());
}

int OrganizerModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant OrganizerModel::data(const QModelIndex& index, int role) const
{
    const OrgNode* n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return n->displayText();
    case Qt::DecorationRole:
        return pictureIcon(n->picture);
    case Qt::ForegroundRole:
        return n->missing ? QVariant(QBrush(Qt::gray)) : QVariant();
    case Qt::ToolTipRole:
        // A missing file's note takes the place of the path tooltip.
        if (n->missing)
            return QString("File not found");
        return n->level == 2 ? QVariant(n->rec.Path) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags OrganizerModel::flags(const QModelIndex& index) const
{
    const OrgNode* n = node(index);
    // Only a drop is allowed at an invalid index; dropTarget refuses it afterwards, since it has
    // no node.
    if (!n)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Roots and lists accept drops, entries do not; lists and entries can be dragged, roots
    // cannot.
    if (n->level < 2)
        f |= Qt::ItemIsDropEnabled;
    if (n->level > 0)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList OrganizerModel::mimeTypes() const
{
    return {kNodeMime};
}

QMimeData* OrganizerModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || !node(indexes.first()) || node(indexes.first())->level == 0)
        return nullptr;
    auto* data = new QMimeData;
    // Only the first index travels, as its display-order position, which stays right only while
    // the tree has not changed since.
    data->setData(kNodeMime, QByteArray::number(positionOf(node(indexes.first()))));
    return data;
}

const OrgNode* OrganizerModel::decodeDrag(const QMimeData* data) const
{
    if (!data || !data->hasFormat(kNodeMime))
        return nullptr;
    bool ok = false;
    const int position = data->data(kNodeMime).toInt(&ok);
    // A position past the end gives an invalid index and so a null node.
    return ok ? node(indexAtPosition(position)) : nullptr;
}

// Where a dragged node would land: dropped onto a sibling it goes before it.
static bool dropTarget(const OrgNode* dragged, const OrgNode* onto, int row, const OrgNode** parent, int* at)
{
    if (!dragged || !onto)
        return false;
    // Dropped onto a node of its own level, it goes to that node's parent at that node's row,
    // which is before it.
    if (onto->level == dragged->level) {
        *parent = onto->parent;
        *at = onto->row();
        return true;
    }
    // Otherwise the node dropped onto must be its parent's level; `row` is then what the view
    // gave, -1 when dropped right on the item, which moveNode turns into the end.
    if (onto->level != dragged->level - 1)
        return false;
    *parent = onto;
    *at = row;
    return true;
}

bool OrganizerModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                     const QModelIndex& parent) const
{
    const OrgNode* dragged = decodeDrag(data);
    const OrgNode* target = nullptr;
    int at = row;
    if (!dropTarget(dragged, node(parent), row, &target, &at))
        return false;
    // Lists only reorder within their own root.
    if (dragged->level == 1)
        return target == dragged->parent;
    // An entry may reorder within its list or go to any list whose kind accepts its file.
    return target == dragged->parent || mayHold(target, dragged);
}

bool OrganizerModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const OrgNode* dragged = decodeDrag(data);
    const OrgNode* target = nullptr;
    int at = row;
    // The same target as canDropMimeData found, so moveNode sees a move already checked.
    dropTarget(dragged, node(parent), row, &target, &at);
    // The move is whole here; the view's removal of a moved source row finds no removeRows.
    return moveNode(indexOf(dragged), indexOf(target), at);
}

} // namespace organizer
