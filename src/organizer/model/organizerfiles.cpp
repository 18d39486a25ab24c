// Reading and writing "Organizer.Ini" and "OrganizerD.Ini", and the name search over the tree.
#include "core/textfile.h"
#include "organizer/model/organizermodel.h"

#include <QDir>
#include <QHash>
#include <QSet>

namespace organizer {

QString OrganizerModel::listFilePath() const
{
    return QDir(m_folder).filePath(kListFile);
}

QString OrganizerModel::detailsFilePath() const
{
    return QDir(m_folder).filePath(kDetailsFile);
}

bool OrganizerModel::LoadOrganizer()
{
    beginResetModel();
    clearTree();
    m_report = {};
    // Lists by their folded name, per root: the first of a name wins, as it always did, and a
    // big organizer is not scanned once per details line.
    std::array<QHash<QString, OrgNode*>, kRootCount> lists;
    auto newList = [&](const TORRec& rec, int root, int picture) {
        auto list = std::make_unique<OrgNode>();
        list->level = 1;
        list->rec = rec;
        list->picture = picture;
        OrgNode* added = appendChild(m_root.children[size_t(root)].get(), std::move(list));
        auto& byName = lists[size_t(root)];
        if (!byName.contains(foldName(rec.Name)))
            byName.insert(foldName(rec.Name), added);
        return added;
    };

    const std::optional<QStringList> listLines = core::readTextLines(listFilePath());
    if (listLines) {
        m_report.listFileRead = true;
        int parentRoot = 0; // a line of no known Kind goes where the line before it went
        for (const QString& line : *listLines) {
            if (line.isEmpty())
                continue;
            const TORRec rec = recordFromPieces(splitOrganizerLine(line), 0);
            const int kindRoot = rootOfKind(rec.Kind);
            const int root = kindRoot >= 0 ? kindRoot : parentRoot;
            parentRoot = root;
            int picture = rec.Path.trimmed().isEmpty() ? -1 : m_icons.IconIndexFor(rec.Path);
            if (picture <= 0)
                picture = root;
            newList(rec, root, picture);
            m_report.listFileEmpty = false;
        }
    }

    // Read even when the list file is missing or empty: its lines are the person's files.
    const std::optional<QStringList> details = core::readTextLines(detailsFilePath());
    if (details) {
        m_report.detailsFileRead = true;
        QSet<const OrgNode*> remade;
        for (const QString& line : *details) {
            if (line.isEmpty())
                continue;
            const QStringList pieces = splitOrganizerLine(line);
            const QString listName = pieces.value(0);
            const QString key = foldName(listName);
            auto entry = std::make_unique<OrgNode>();
            entry->level = 2;
            entry->rec = recordFromPieces(pieces, 1);
            const int kindRoot = rootOfKind(entry->rec.Kind);
            OrgNode* list = kindRoot >= 0 ? lists[size_t(kindRoot)].value(key) : nullptr;
            if (list && remade.contains(list))
                ++m_report.relocated; // its list is there only because an earlier line made it
            if (!list) {
                ++m_report.relocated;
                for (int r = 0; r < kRootCount && !list; ++r)
                    list = lists[size_t(r)].value(key);
                if (!list) {
                    const int home = kindRoot >= 0 ? kindRoot : 0;
                    list = newList(TORRec{listName, " ", QString(), kindOfRoot(home), {}}, home, home);
                    remade.insert(list);
                }
                // Stored with its list's letter, the entry finds the list again on every load.
                entry->rec.Kind = kindOfRoot(list->rootIndex());
            }
            entry->picture = rootOfKind(entry->rec.Kind);
            appendChild(list, std::move(entry));
        }
    }
    endResetModel();
    // Entries moved into their lists are written so at the next save.
    setModified(m_report.relocated > 0);
    return listLines && !m_report.listFileEmpty && details;
}

bool OrganizerModel::SaveOrganizer()
{
    QStringList listLines;
    QStringList detailLines;
    for (const auto& root : m_root.children)
        for (const auto& list : root->children) {
            listLines << recordLine(list->rec);
            // The list's own name, not its display text cut at " - ": a name holding " - " from
            // an old file then still finds its list.
            for (const auto& entry : list->children)
                detailLines << list->rec.Name + "|@|" + recordLine(entry->rec);
        }
    // The list file first: when it cannot be written neither file changes. Should the details
    // then fail, the old entries still load (into lists made again under their own names), and
    // the tree stays modified for the next try.
    QString reason;
    if (!core::writeTextLines(listFilePath(), listLines, &reason)) {
        m_error = QDir::toNativeSeparators(listFilePath()) + ": " + reason;
        return false;
    }
    if (!core::writeTextLines(detailsFilePath(), detailLines, &reason)) {
        m_error = QDir::toNativeSeparators(detailsFilePath()) + ": " + reason;
        return false;
    }
    m_error.clear();
    setModified(false);
    return true;
}

int OrganizerModel::FindNode(const QString& name, const QString& parentName) const
{
    const QString wanted = foldName(name);
    const QString wantedParent = foldName(parentName);
    int position = 0;
    for (const auto& root : m_root.children) {
        if (foldName(root->rootLabel) == wanted)
            return position;
        ++position;
        const QString rootName = foldName(root->displayText().trimmed());
        for (const auto& list : root->children) {
            if (foldName(list->rec.Name) == wanted && rootName == wantedParent)
                return position;
            ++position;
            const QString listName = foldName(cutAtDash(list->displayText().trimmed()));
            for (const auto& entry : list->children) {
                if (foldName(entry->rec.Name) == wanted && listName == wantedParent)
                    return position;
                ++position;
            }
        }
    }
    return -1;
}

QModelIndex OrganizerModel::indexAtPosition(int position) const
{
    if (position < 0)
        return {};
    int p = 0;
    for (const auto& root : m_root.children) {
        if (p++ == position)
            return indexOf(root.get());
        for (const auto& list : root->children) {
            if (p++ == position)
                return indexOf(list.get());
            const int entries = int(list->children.size());
            if (position < p + entries)
                return indexOf(list->children[size_t(position - p)].get());
            p += entries;
        }
    }
    return {};
}

int OrganizerModel::positionOf(const OrgNode* target) const
{
    int p = 0;
    for (const auto& root : m_root.children) {
        if (root.get() == target)
            return p;
        ++p;
        for (const auto& list : root->children) {
            if (list.get() == target)
                return p;
            ++p;
            for (const auto& entry : list->children) {
                if (entry.get() == target)
                    return p;
                ++p;
            }
        }
    }
    return -1;
}

} // namespace organizer
