#pragma once

#include <QString>
#include <QStringList>

namespace media {

// The texts and numbers of the multimedia tab that hold a rule: what the save dialog offers
// and does with a typed name, the converter's error message, the time beside the position bar.

// The glyphs of the three toggle buttons, by file name in the program's "Bmps" folder.
namespace glyphs {
inline const QString kRepeatOff = QStringLiteral("undo_square16_h.Bmp");
inline const QString kRepeatOn = QStringLiteral("Undo.Bmp");
inline const QString kSound = QStringLiteral("Sound.Bmp");
inline const QString kMuted = QStringLiteral("Undo.Bmp");
inline const QString kMaximum = QStringLiteral("ETIRER.BMP");
inline const QString kNormalSize = QStringLiteral("Video.BMP");
} // namespace glyphs

// "Save Video File": the four rows, each matching its extension in either letter case.
QStringList videoSaveFilters();
// The name a conversion writes: a typed name whose extension is none of AVI, MPG and WMV gets
// the extension of the filter row it was typed under ("Video Files" gives AVI).
QString videoSaveName(const QString& typed, int filterIndex);

// " Error -13 occurred in your Application." with the reason on a second line.
QString conversionErrorText(int code, const QString& reason);
// The position bar's place for a conversion's percent (0 to 100 of 0 to 10000).
int progressBarPosition(int percent);

// "0:12.3 / 1:05.0": position and length in minutes, seconds and tenths; hours when needed.
QString timeText(double positionSeconds, double lengthSeconds);
// "    Error - Could not Load File." with the reason on a second line when there is one.
QString loadFailedText(const QString& reason);

} // namespace media
