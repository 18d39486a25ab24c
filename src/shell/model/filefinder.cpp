/*
 * Walks a folder tree depth first, reporting one folder at a time that holds files matching the
 * wildcard masks. restart() puts the start folder on a stack and records its device. Each next()
 * call then pops folders until one has a match, pushing that folder's subfolders before it
 * returns, so the following call carries on from there. FindMasks turns the pattern's masks into
 * case-insensitive regular expressions.
 */
#include "shell/model/filefinder.h"

#include "core/filekinds.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace shell {

FindMasks::FindMasks(const QString& pattern)
    : m_masks(core::nameFiltersForPattern(pattern.trimmed()))
{
    // Each wildcard becomes an expression anchored to the whole name, so "*.jpg" matches "A.JPG"
    // but not "A.JPG.BAK".
    for (const QString& mask : m_masks)
        m_res.emplace_back(QRegularExpression::wildcardToRegularExpression(mask),
                           QRegularExpression::CaseInsensitiveOption);
}

// With no masks, nothing matches.
bool FindMasks::matches(const QString& fileName) const
{
    for (const QRegularExpression& re : m_res)
        if (re.match(fileName).hasMatch())
            return true;
    return false;
}

namespace {

bool nameLess(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names are compared case-insensitively first, with a case-sensitive tie-break so the order is
    // total; "A" sorts before "a".
    return c != 0 ? c < 0 : a < b;
}

QString qName(const fs::path& p)
{
    return QFile::decodeName(QByteArray::fromStdString(p.filename().string()));
}

} // namespace

void FileFinder::restart(const QString& startFolder)
{
    m_start = QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(startFolder)));
    m_pending.clear();
    const std::string native = QFile::encodeName(QDir::fromNativeSeparators(m_start)).toStdString();
    struct stat st
    {
    };
    // When stat fails the device is 0, and only subfolders that also report device 0 are then
    // entered.
    m_device = ::stat(native.c_str(), &st) == 0 ? (unsigned long long)st.st_dev : 0;
    m_pending.push_back(native);
    m_started = true;
}

FileFinder::Outcome FileFinder::next(const FindMasks& masks, const std::atomic<bool>& cancel, Hit* hit)
{
    while (!m_pending.empty()) {
        if (cancel.load())
            return Outcome::Cancelled;
        // The stack is LIFO, which gives the depth-first order.
        const std::string folder = m_pending.back();
        m_pending.pop_back();

        std::vector<QString> subfolders;
        std::vector<QString> matches;
        std::error_code ec;
        int seen = 0;
        // An error opening or reading a folder ends that folder's listing, and the walk goes on
        // with the rest; entries denied by permissions are skipped.
        for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            // A folder of many thousands of files must not hold up a stop request.
            if ((++seen & 1023) == 0 && cancel.load()) {
                m_pending.push_back(folder);
                return Outcome::Cancelled;
            }
            const fs::directory_entry& entry = *it;
            const QString name = qName(entry.path());
            std::error_code kind;
            if (entry.is_symlink(kind)) {
                // A link to a file counts as a file; links to folders are not followed.
                if (entry.is_regular_file(kind) && masks.matches(name))
                    matches.push_back(name);
                continue;
            }
            if (entry.is_directory(kind)) {
                // Folders whose names begin with a dot are not entered.
                if (name.startsWith('.'))
                    continue;
                struct stat st
                {
                };
                // Only folders on the start folder's device are entered, so the walk never crosses
                // into another mounted file system.
                if (::stat(entry.path().c_str(), &st) == 0 && (unsigned long long)st.st_dev == m_device)
                    subfolders.push_back(name);
            } else if (masks.matches(name)) {
                matches.push_back(name);
            }
        }
        // Depth first: the first sub-folder by name is visited next.
        std::sort(subfolders.begin(), subfolders.end(),
                  [](const QString& a, const QString& b) { return nameLess(b, a); });
        for (const QString& sub : subfolders)
            m_pending.push_back((fs::path(folder) / QFile::encodeName(sub).toStdString()).string());
        // The subfolders are already on the stack, so returning here loses nothing.
        if (!matches.empty()) {
            if (hit) {
                hit->folder = QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(folder)));
                // Only the smallest matching name is reported, not how many names matched.
                hit->firstMatch = *std::min_element(matches.begin(), matches.end(), nameLess);
            }
            return Outcome::Found;
        }
    }
    // This is also the result when restart() was never called, since the stack is then empty.
    return Outcome::Exhausted;
}

} // namespace shell
