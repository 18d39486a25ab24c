#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::mci {

// A ".CDA" file is what Windows shows for each track of an audio CD: a 44-byte RIFF "CDDA"
// record whose 16-bit track number sits at offset 22. The track number, or nullopt when the
// bytes are no such record (too short, another signature, a number outside 1 to 99).
std::optional<int> cdaTrackNumber(const QByteArray& bytes);

// The track to play for `path`: the one its record names; when the file is no such record
// (or cannot be read), the position of the file in the file list plus one.
int cdTrackFor(const QString& path, int listPosition);

} // namespace platform::mci
