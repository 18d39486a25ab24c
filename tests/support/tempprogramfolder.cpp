/*
 * Wraps a QTemporaryDir under the system temp folder, named from a template whose XXXXXX part
 * QTemporaryDir fills in. Every helper resolves its relative path through filePath.
 */
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

TempProgramFolder::TempProgramFolder()
    : m_dir(QDir::tempPath() + "/lumora-test-XXXXXX")
{}

QString TempProgramFolder::filePath(const QString& relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

bool TempProgramFolder::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString full = filePath(relative);
    // Missing parent folders are created first, so a nested path can be written in one call.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure.
    return f.write(bytes) == bytes.size();
}

QByteArray TempProgramFolder::readFile(const QString& relative) const
{
    QFile f(filePath(relative));
    // A missing file returns empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempProgramFolder::exists(const QString& relative) const
{
    return QFileInfo::exists(filePath(relative));
}

bool TempProgramFolder::makeDir(const QString& relative) const
{
    return QDir().mkpath(filePath(relative));
}

} // namespace testsupport
