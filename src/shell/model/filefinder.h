#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <atomic>
#include <string>
#include <vector>

namespace shell {

// The masks of a search pattern: pieces between ";" (a pattern without one is one mask),
// "*.*" meaning every file; matched against file names ignoring case.
class FindMasks
{
public:
    explicit FindMasks(const QString& pattern);
    bool isEmpty() const { return m_masks.isEmpty(); }
    QStringList masks() const { return m_masks; }
    bool matches(const QString& fileName) const;

private:
    QStringList m_masks;
    std::vector<QRegularExpression> m_res;
};

// Walks the folders below a start folder depth first, each folder's sub-folders in name order
// (ignoring case), and stops at each folder that holds a matching file. The walk keeps its
// place between calls, so the next call goes on with the following folders; restart() begins
// again. It stays on the start folder's file system, does not follow links to folders and
// passes over hidden (dot) folders below the start. One thread at a time may use a finder.
class FileFinder
{
public:
    enum class Outcome { Found, Exhausted, Cancelled };

    struct Hit
    {
        QString folder;     // native separators
        QString firstMatch; // the first matching file name in that folder, in name order
    };

    void restart(const QString& startFolder);
    QString startFolder() const { return m_start; }
    bool started() const { return m_started; }

    // The next folder holding a match. Cancelled leaves the folder it was about to look into
    // for the next call; Exhausted means the walk is over until restart().
    Outcome next(const FindMasks& masks, const std::atomic<bool>& cancel, Hit* hit);

private:
    QString m_start;
    bool m_started = false;
    unsigned long long m_device = 0;
    std::vector<std::string> m_pending; // folders still to visit; the next one at the back
};

} // namespace shell
