#pragma once

#include "slideshow/model/slideshowsettings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace slideshow {

// A ".Sls" file: the settings line, then the pictures in show order, then the audio files in play
// order, one full path a line. Written as UTF-8 with CR LF after every line; read as UTF-8 or
// Windows-1252, CR LF or LF alone. docs/FORMATS.md describes it.
struct SlideShowFile
{
    SlideShowSettings settings;
    QStringList pictures; // an empty entry ends the show where it stands
    QStringList audio;    // an empty entry ends the music

    // Reads `path`. Values the settings line does not hold keep those of `base` (the runner's
    // defaults, or what the editor held). Line i of the paths (from 1) is a picture when i is below
    // value 13, else an audio file. nullopt with the system's reason when the file cannot be read.
    static std::optional<SlideShowFile> read(const QString& path, const SlideShowSettings& base, QString* error);

    // The file's lines: the settings line (value 13 set to the pictures + 1), the pictures, the audio.
    QStringList lines() const;

    // Replaces `path` at once or not at all. False with the reason, the old file left as it was,
    // when it cannot be written or a path holds a line break (each entry must stay one line).
    bool write(const QString& path, QString* error) const;
};

// Reads a settings line into `settings`: values in order from value 0; values after 33 are ignored;
// values the line does not hold are left alone.
void readSettingsLine(QStringView line, SlideShowSettings& settings);
QString settingsLine(const SlideShowSettings& settings);

// What the file dialogs of the editor and the runner offer.
namespace dialogs {
inline const QString kOpenTitle = QStringLiteral("Open Current Slide Show");
inline const QString kSaveTitle = QStringLiteral("Save Current Slide Show");
// "Slide Show File |*.Sls", matching the extension in any case.
QStringList filters();
inline const QString kDefaultExtension = QStringLiteral("SLS");
// The folder the dialogs start in: the program folder's "SlideShow".
QString startFolder(const QString& programFolder);
// A chosen name without the extension (in any case) gets ".SLS".
QString withDefaultExtension(const QString& path);
} // namespace dialogs

} // namespace slideshow
