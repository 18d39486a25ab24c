/*
 * Keeps the browser pane's folder navigation: a visited list without repeats, a history with Back
 * and Forward, and a cycling quick folder list stored as text lines. Callers report each folder
 * they show to folderChanged. They wrap each history step in beginNavigation and endNavigation.
 * During such a step only the history index moves, while an unseen folder still joins the visited
 * list.
 */
#include "shell/model/folderlists.h"

#include "core/textfile.h"

namespace shell {

void FolderLists::folderChanged(const QString& folder)
{
    // A repeat visit leaves the visited list and its current index unchanged.
    if (!ChkFldrPath(folder)) {
        m_visited.items << folder;
        m_visited.current = int(m_visited.items.size()) - 1;
    }
    if (!m_navigating) {
        // Appending after a Back step keeps the entries ahead of the old position. With A,B,C and
        // current at A, showing D gives A,B,C,D with current at D, so Forward then has nothing.
        m_history.items << folder;
        m_history.current = int(m_history.items.size()) - 1;
    }
}

std::optional<QString> FolderLists::back()
{
    if (m_history.items.isEmpty() || m_history.current <= 0)
        return std::nullopt;
    return m_history.items[--m_history.current];
}

std::optional<QString> FolderLists::forward()
{
    // On an empty history current is -1, so 0 >= 0 holds and Forward returns nothing.
    if (m_history.current + 1 >= m_history.items.size())
        return std::nullopt;
    return m_history.items[++m_history.current];
}

std::optional<QString> FolderLists::scrollBack()
{
    if (m_visited.items.isEmpty() || m_visited.current <= 0)
        return std::nullopt;
    const QString folder = m_visited.items[--m_visited.current];
    // Landing on index 0 returns that folder but moves current to the last index, so the next
    // press starts again from the end.
    if (m_visited.current == 0)
        m_visited.current = int(m_visited.items.size()) - 1;
    return folder;
}

QString quickFolderLine(const QString& folder, const QString& filterText, int filterRow)
{
    return folder + " - " + filterText + " - " + QString::number(filterRow);
}

std::optional<QuickFolderEntry> parseQuickFolderLine(const QString& line, int lastFilterIndex)
{
    const qsizetype cut = line.indexOf(" - ");
    if (cut < 0)
        return std::nullopt;
    QuickFolderEntry e;
    e.folder = line.left(cut);
    bool ok = false;
    // Only the last two characters are read as the row: "C:\Pics - JPEG - 7" yields " 7", which
    // trims to 7. A row that is not a number, or is out of range, leaves filterRow empty, but the
    // folder is still returned.
    const int row = line.right(2).trimmed().toInt(&ok);
    if (ok && row >= 0 && row <= lastFilterIndex)
        e.filterRow = row;
    return e;
}

void QuickFolderList::setLines(const QStringList& lines)
{
    m_list.items = lines;
    m_list.current = -1;
}

std::optional<QuickFolderEntry> QuickFolderList::next(int lastFilterIndex)
{
    if (m_list.items.isEmpty())
        return std::nullopt;
    if (m_list.current < 0 || m_list.current >= m_list.items.size())
        m_list.current = 0;
    const auto entry = parseQuickFolderLine(m_list.items[m_list.current], lastFilterIndex);
    // With three lines the turns go 0, 1, 2, 0, ...
    m_list.current = (m_list.current + 1) % int(m_list.items.size());
    return entry;
}

bool QuickFolderList::load(const QString& path)
{
    const auto lines = core::readTextLines(path);
    if (!lines)
        return false;
    // A failed read returns false and keeps the existing lines and turn.
    setLines(*lines);
    return true;
}

bool QuickFolderList::save(const QString& path) const
{
    return core::writeTextLines(path, m_list.items);
}

} // namespace shell
