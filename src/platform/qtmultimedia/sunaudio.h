#pragma once

#include <QString>

namespace platform::sunaudio {

// True when the file holds Sun/NeXT sound (".AU", ".SND"), told by its first four bytes.
bool isSunAudio(const QString& path);

// Writes the sound of the Sun/NeXT file `path` to `wavPath` as a WAV file with the same
// samples. False, with the reason, for a damaged file or an encoding WAV cannot hold as it is.
bool rewrapAsWav(const QString& path, const QString& wavPath, QString* reason);

} // namespace platform::sunaudio
