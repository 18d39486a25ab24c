#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace shell {

// A list of strings with a current entry (-1: none), as the browser pane keeps its folder lists.
struct IndexedList
{
    QStringList items;
    int current = -1;
};

// The browser pane's three folder lists: visited folders (each once, in order of first
// visit), the history of folder changes (repeats included) and the quick folder list.
class FolderLists
{
public:
    // The file list now shows `folder`: record it in the visited list and, unless the change
    // is a Back or Forward step, at the end of the history.
    void folderChanged(const QString& folder);

    // Back and Forward through the history; the folder to show, if any. The caller shows it
    // between beginNavigation() and endNavigation() so the step is not recorded again.
    std::optional<QString> back();
    std::optional<QString> forward();
    void beginNavigation() { m_navigating = true; }
    void endNavigation() { m_navigating = false; }
    bool navigatingHistory() const { return m_navigating; }

    // "Scroll Back Folder": one step back through the visited folders; from the first entry
    // it wraps to the last so the next press continues from the end.
    std::optional<QString> scrollBack();

    // True when `folder` is already in the visited list (exact text comparison).
    bool ChkFldrPath(const QString& folder) const { return m_visited.items.contains(folder); }

    const IndexedList& visited() const { return m_visited; }
    const IndexedList& history() const { return m_history; }

private:
    IndexedList m_visited; // ListBox3
    IndexedList m_history; // ListBox4
    bool m_navigating = false;
};

// One entry of the quick folder list: folder + " - " + filter text + " - " + filter row.
struct QuickFolderEntry
{
    QString folder;
    std::optional<int> filterRow; // only when it is a row of the filter table
};

QString quickFolderLine(const QString& folder, const QString& filterText, int filterRow);
// nullopt for a line without " - " (nothing happens when its turn comes).
std::optional<QuickFolderEntry> parseQuickFolderLine(const QString& line, int lastFilterIndex);

// The quick folder list ("FldrList.Ini") and its cycling button.
class QuickFolderList
{
public:
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return m_list.items; }
    int current() const { return m_list.current; }
    bool isEmpty() const { return m_list.items.isEmpty(); }

    // The entry whose turn it is, then the turn moves on (wrapping after the last). nullopt
    // for an empty list or a line without " - " (the turn still moves on past it).
    std::optional<QuickFolderEntry> next(int lastFilterIndex);

    // "FldrList.Ini": one entry per line. load keeps the lines read before a fault.
    bool load(const QString& path);
    bool save(const QString& path) const;

private:
    IndexedList m_list; // ListBox2
};

} // namespace shell
