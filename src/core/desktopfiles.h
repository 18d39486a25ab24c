#pragma once

#include <QString>
#include <QStringList>

namespace core {

// What the desktop learns about the program when it is installed: which files it opens.

// Every extension the program opens in a tab (pictures, media, documents), upper case
// without the dot, in the order of the file-kind tables.
QStringList openedExtensions();

// The MIME types of those extensions as the shared MIME database names them, sorted and
// without repeats, for the desktop entry's MimeType key: pictures, sounds, videos and the few
// documents the program shows, never a type that only shares an extension with one of ours.
// Extensions left without a type go to `unknown` (upper case, no dot).
QStringList openedMimeTypes(QStringList* unknown = nullptr);

// A program folder that an install put in place holds this file: the folder belongs to the
// system and is never written, whoever runs the program (root included).
inline const QString kInstalledMarker = QStringLiteral("Installed.Txt");

} // namespace core
