#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace media {

// The files a thumbnail browse shows, in the order it shows them: mask by mask in the order
// of the pattern text ("*.JPG;*.CMP": every JPG, then every CMP), by name within a mask
// (numbers in names compared as numbers), each file once, sub-folders not entered. An empty
// pattern shows every file. False, with the reason, when the folder cannot be read.
bool browseOrder(const QString& folder, const QString& patternText, QStringList* files, QString* error);

// Size of one thumbnail item in pixels: 40 per centimetre of the options, rounded.
QSize thumbnailItemSize(double heightCm, double widthCm);

// The counter of a thumbnail record: 1 for the first thumbnail of a path, one more for each
// following thumbnail from the same path (pages of a multi-page file).
int nextThumbCounter(const QString& previousPath, int previousCounter, const QString& path);

} // namespace media
