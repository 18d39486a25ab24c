#pragma once

#include "core/settingsfiles.h"

#include <QRect>
#include <QString>

namespace shell {

// The start file the installer wrote into fresh options files; it stands for the welcome
// page of whatever folder the program now lives in.
inline const QString kInstallerStartFile = QStringLiteral("C:\\Program Files\\Lumora4\\Help\\Welcome.htm");

// The file to open at start: the command line's file overrides the stored one, and the
// installer's default becomes the program folder's own welcome page.
QString resolveStartFile(const QString& storedStartFile, const QString& commandLineFile, const QString& programFolder);

// Window bounds from the options: a negative left or top becomes 0 (a window that was
// dragged off screen must come back); width and height are applied as stored.
QRect startupBounds(const core::MainFormSettings& m);

// Status panel 4: nine blanks and the date and time.
QString clockText(const QDateTime& now);

} // namespace shell
