#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform::playlist {

// M3U and ASX play lists. Qt Multimedia reads neither, so the player walks their entries itself.
enum class Kind { M3u, Asx };

// By the file's extension (".m3u", ".ASX", ...); nullopt for anything else.
std::optional<Kind> kindOf(const QString& path);

// One entry of a list: where it may be found, best first (an ASX entry may name alternatives).
// Local entries are absolute paths, resolved against the list's folder; URLs stay URLs.
struct Entry
{
    QStringList candidates;
};

// The entries as written, in order. M3U: one entry a line; lines starting with '#' are
// comments; '\' and '/' both separate folders; CR LF or LF. ASX: the `<ref href>` of each
// `<entry>`, tags and attributes in any letter case. Text is UTF-8, or Windows-1252 when it
// is not valid UTF-8.
QList<Entry> parse(const QByteArray& bytes, Kind kind, const QString& folder);

// The entries of the list file that can be found, in order: for each entry its first
// candidate that exists (a file whose folders or name differ only in letter case counts, as
// lists are often written on Windows). Entries that cannot be found are left out.
QStringList playableEntries(const QString& listPath);

} // namespace platform::playlist
