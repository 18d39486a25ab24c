/*
 * Reads, writes and swaps organizer backup pairs so that a pair on disk changes as a unit.
 * copyPair and restoreOrganizer first read both sources into memory. placePair then writes each
 * one to a ".lumora-new" sibling, moves any existing target aside to ".lumora-old" and renames the
 * new file in. On a failure it undoes exactly the steps it recorded. restoreOrganizer first saves
 * the current pair as the "Before Restore" pair, then places the chosen one. Every error comes
 * back as an Outcome naming the file and the system's reason.
 */
#include "organizer/model/bkuprestfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <filesystem>
#include <system_error>

namespace organizer::backup {

namespace {

const QString kFirstSuffix = QStringLiteral(".Luz");
const QString kCompanionSuffix = QStringLiteral("D.Lug");
const QString kNewSuffix = QStringLiteral(".lumora-new");
const QString kOldSuffix = QStringLiteral(".lumora-old");

QString withoutFirstSuffix(const QString& first)
{
    // The comparison ignores case: "Mine.LUZ" gives "Mine". A name without the suffix comes back
    // unchanged.
    return first.endsWith(kFirstSuffix, Qt::CaseInsensitive) ? first.chopped(kFirstSuffix.size()) : first;
}

std::filesystem::path fsPath(const QString& path)
{
    // QFile::encodeName gives the same bytes QFile would use, so std::filesystem works on the same
    // files.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString reasonOf(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}

Outcome failed(const QString& file, const QString& reason)
{
    return {false, QDir::toNativeSeparators(file), reason};
}

Outcome readWhole(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    // A folder is refused up front with its own message. An empty file succeeds with empty bytes.
    // The error check after readAll catches a read that fails partway.
    if (QFileInfo(path).isDir())
        return failed(path, QStringLiteral("It is a folder, not a file."));
    if (!file.open(QIODevice::ReadOnly))
        return failed(path, file.errorString());
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(path, file.errorString());
    return {};
}

Outcome writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write or a failed flush fails at once. The close is checked too, because a write
    // error can surface only when the file is closed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return failed(path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failed(path, file.errorString());
    return {};
}

// Puts both contents at their targets, or neither.
Outcome placePair(const std::array<QByteArray, 2>& contents, const Pair& to)
{
    // A folder at either target fails before anything is written.
    const std::array<QString, 2> targets{to.first, to.companion};
    for (const QString& target : targets)
        if (QFileInfo(target).isDir())
            return failed(target, QStringLiteral("A folder of that name is in the way."));
    // These flags record, per target, each step done so far. rollBack undoes them: it removes a
    // placed file, renames ".lumora-old" back and removes a leftover ".lumora-new".
    std::array<bool, 2> written{false, false}, kept{false, false}, placed{false, false};
    Outcome outcome;
    // Undoes whatever was done so far; the targets are as they were.
    auto rollBack = [&] {
        std::error_code ignored;
        for (int i = 0; i < 2; ++i) {
            if (placed[i])
                std::filesystem::remove(fsPath(targets[i]), ignored);
            if (kept[i])
                std::filesystem::rename(fsPath(targets[i] + kOldSuffix), fsPath(targets[i]), ignored);
            if (written[i])
                std::filesystem::remove(fsPath(targets[i] + kNewSuffix), ignored);
        }
    };
    for (int i = 0; i < 2 && outcome.ok; ++i) {
        outcome = writeWhole(targets[i] + kNewSuffix, contents[i]);
        // Marked even when the write fails, so that a partly written ".lumora-new" is removed by
        // rollBack. The loop stops at the first failure.
        written[i] = true;
    }
    for (int i = 0; i < 2 && outcome.ok; ++i) {
        std::error_code error;
        // isSymLink also catches a link to nothing, which exists() reports as absent, so it too is
        // moved aside instead of renamed over.
        if (QFileInfo::exists(targets[i]) || QFileInfo(targets[i]).isSymLink()) {
            std::filesystem::rename(fsPath(targets[i]), fsPath(targets[i] + kOldSuffix), error);
            if (error) {
                outcome = failed(targets[i], reasonOf(error));
                break;
            }
            kept[i] = true;
        }
        std::filesystem::rename(fsPath(targets[i] + kNewSuffix), fsPath(targets[i]), error);
        if (error) {
            outcome = failed(targets[i], reasonOf(error));
            break;
        }
        // The new file now lives at the target name, tracked by placed. Example: if the second
        // target's rename fails, rollBack removes the first target, renames its ".lumora-old" back
        // and removes the second ".lumora-new".
        written[i] = false;
        placed[i] = true;
    }
    if (!outcome.ok) {
        rollBack();
        return outcome;
    }
    // Old copies are removed only once both targets are placed. A failed removal here is ignored
    // and leaves a ".lumora-old" file behind.
    std::error_code ignored;
    for (int i = 0; i < 2; ++i)
        if (kept[i])
            std::filesystem::remove(fsPath(targets[i] + kOldSuffix), ignored);
    return outcome;
}

} // namespace

Pair backupPair(const QString& chosen)
{
    // "Mine" gives "Mine.Luz" and "MineD.Lug"; "Mine.LUZ" is kept as given, with the companion
    // "MineD.Lug".
    const QString first = chosen.endsWith(kFirstSuffix, Qt::CaseInsensitive) ? chosen : chosen + kFirstSuffix;
    return {first, withoutFirstSuffix(first) + kCompanionSuffix};
}

QString findCompanion(const QString& first)
{
    const QString exact = withoutFirstSuffix(first) + kCompanionSuffix;
    if (QFileInfo(exact).isFile())
        return exact;
    const QFileInfo wanted(exact);
    const QDir folder = wanted.absoluteDir();
    // Hidden and system files are included. When several names differ only in case, the first in
    // name order wins.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        if (name.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

QStringList existingFiles(const Pair& pair)
{
    QStringList found;
    for (const QString& file : {pair.first, pair.companion})
        if (QFileInfo::exists(file) || QFileInfo(file).isSymLink())
            found << file;
    return found;
}

Pair organizerFiles(const QString& programFolder)
{
    const QDir dir(programFolder);
    return {dir.filePath(kListsFile), dir.filePath(kDetailsFile)};
}

Pair beforeRestorePair(const QString& programFolder)
{
    // For a program folder P this gives "P/BackUpOrganizer/Before Restore.Luz" and
    // "P/BackUpOrganizer/Before RestoreD.Lug".
    return backupPair(QDir(programFolder).filePath(kFolder + QLatin1Char('/') + kBeforeRestore));
}

Outcome copyPair(const Pair& from, const Pair& to)
{
    std::array<QByteArray, 2> contents;
    // Both sources are read before anything is written, so an unreadable source leaves the target
    // untouched.
    Outcome outcome = readWhole(from.first, contents[0]);
    if (outcome.ok)
        outcome = readWhole(from.companion, contents[1]);
    if (!outcome.ok)
        return outcome;
    return placePair(contents, to);
}

Outcome backupOrganizer(const QString& programFolder, const Pair& target)
{
    return copyPair(organizerFiles(programFolder), target);
}

Outcome restoreOrganizer(const QString& programFolder, const QString& first)
{
    const QString companion = findCompanion(first);
    // A missing companion fails before any file is read or touched. The file reported is the exact
    // name that was looked for.
    if (companion.isEmpty())
        return failed(withoutFirstSuffix(first) + kCompanionSuffix, QStringLiteral("The file does not exist."));
    std::array<QByteArray, 2> chosen;
    Outcome outcome = readWhole(first, chosen[0]);
    if (outcome.ok)
        outcome = readWhole(companion, chosen[1]);
    if (!outcome.ok)
        return outcome;
    // The pair being replaced stays at hand, so that a wrong restore can be undone; an
    // organizer without files yet is kept as an empty one.
    const Pair current = organizerFiles(programFolder);
    std::array<QByteArray, 2> before;
    for (int i = 0; i < 2; ++i) {
        const QString& file = i == 0 ? current.first : current.companion;
        // A current file that does not exist leaves its slot empty, so the kept pair gets an empty
        // file in its place.
        if (QFileInfo::exists(file)) {
            outcome = readWhole(file, before[i]);
            if (!outcome.ok)
                return outcome;
        }
    }
    const Pair keep = beforeRestorePair(programFolder);
    if (!QDir().mkpath(QFileInfo(keep.first).absolutePath()))
        return failed(QFileInfo(keep.first).absolutePath(), QStringLiteral("The folder could not be made."));
    // If the kept pair cannot be placed, the current pair is unchanged. If the final placement
    // fails, "Before Restore" has already been replaced, while the current pair stays as it was.
    outcome = placePair(before, keep);
    if (!outcome.ok)
        return outcome;
    return placePair(chosen, current);
}

} // namespace organizer::backup
