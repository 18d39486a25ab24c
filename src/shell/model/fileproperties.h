#pragma once

#include <QList>
#include <QString>
#include <array>
#include <utility>

namespace shell {

// What the file properties window shows for one file: for a picture the nine values the
// imaging engine reads from the file's header, for any other file its size on disk.
struct FileProperties
{
    QString title;                 // the file's path
    bool picture = false;          // the nine values are shown
    QString sizeCaption;           // caption of the sixth line
    std::array<QString, 9> values; // in the window's order; only values[5] for a non-picture
    QString note;                  // why a picture's values could not be read, else empty
    // What a photo says of itself, shown below the nine values: date taken, camera, dimensions,
    // colour profile (label, value); empty for pictures that say nothing.
    QList<std::pair<QString, QString>> photo;
};

// Bits per pixel, colour count, orientation, height, width, minimum bitmap size (bytes of
// rows padded to 32 bits), design information (the detected format), X and Y resolution.
FileProperties describeFile(const QString& path);

} // namespace shell
