#pragma once

#include <QList>
#include <optional>

namespace platform::mci {

// Positions on an audio CD are sectors (75 a second) from the start of the disc.
inline constexpr int kSectorsPerSecond = 75;
inline constexpr int kSectorBytes = 2352; // 1/75 s of 44.1 kHz 16-bit stereo

struct CdTrack
{
    int number = 0;
    int start = 0; // first sector
    int end = 0;   // one past its last sector
    bool audio = true;
};

struct CdToc
{
    QList<CdTrack> tracks;

    // Index into `tracks` of the track holding `sector` (the last one past the end); -1 when empty.
    int indexAt(int sector) const;
    // Index of the track numbered `number`, or -1.
    int indexOf(int number) const;
    bool hasAudio() const;
};

// Go to start: the start of this track, or of the previous one within its first second.
int toStartTarget(const CdToc& toc, int sector);
// Go to end: the start of the next audio track; nullopt after the last (the CD stops).
std::optional<int> toEndTarget(const CdToc& toc, int sector);
// Where playing from `sector` ends: the end of the audio tracks that follow it without a data
// track between.
int playEnd(const CdToc& toc, int sector);

} // namespace platform::mci
