#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace core {

// Data and settings files are plain text with CR LF line ends, so files from the Windows
// program still read. They are written as UTF-8; a line that is not valid UTF-8 is read as
// Windows-1252. LF alone is accepted too.

// UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString decodeText(const QByteArray& bytes);

// The lines of a text file, without their line ends; nullopt when it cannot be read, with the
// system's reason in `error` when given.
std::optional<QStringList> readTextLines(const QString& path, QString* error = nullptr);

// Writes each line followed by CR LF. The file is replaced only once everything was
// written, so a full disk or a crash never leaves a truncated settings file behind. On failure
// `error`, when given, holds the system's reason.
bool writeTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace core
