#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A throw-away program folder (or any scratch folder) that disappears with the object.
class TempProgramFolder
{
public:
    TempProgramFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // Absolute path of a file or folder inside, using '/' in `relative`.
    QString filePath(const QString& relative) const;

    bool writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;
    bool exists(const QString& relative) const;
    bool makeDir(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
