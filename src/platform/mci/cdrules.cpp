/*
 * Pure rules over a table of contents: locating a sector's track and the targets for going to
 * start, going to end and where continuous play stops. Data tracks are skipped or end a play run.
 */
#include "platform/mci/cdrules.h"

namespace platform::mci {

int CdToc::indexAt(int sector) const
{
    // Scanning from the last track finds the last start at or before the sector. With starts 0 and
    // 15000, sector 16000 gives 1.
    for (int i = int(tracks.size()) - 1; i >= 0; --i)
        if (sector >= tracks[i].start)
            return i;
    // A sector before the first track's start counts as the first track.
    return tracks.isEmpty() ? -1 : 0;
}

int CdToc::indexOf(int number) const
{
    for (int i = 0; i < tracks.size(); ++i)
        if (tracks[i].number == number)
            return i;
    return -1;
}

bool CdToc::hasAudio() const
{
    for (const CdTrack& t : tracks)
        if (t.audio)
            return true;
    return false;
}

int toStartTarget(const CdToc& toc, int sector)
{
    const int i = toc.indexAt(sector);
    if (i < 0)
        return 0;
    // Within the first 75 sectors the previous audio track is chosen, skipping data tracks. With
    // track 2 at 15000, sector 15040 goes to track 1's start. If no audio track comes earlier, the
    // current track's start is used.
    if (sector - toc.tracks[i].start < kSectorsPerSecond)
        for (int p = i - 1; p >= 0; --p)
            if (toc.tracks[p].audio)
                return toc.tracks[p].start;
    return toc.tracks[i].start;
}

std::optional<int> toEndTarget(const CdToc& toc, int sector)
{
    const int i = toc.indexAt(sector);
    if (i < 0)
        return std::nullopt;
    for (int n = i + 1; n < toc.tracks.size(); ++n)
        if (toc.tracks[n].audio)
            return toc.tracks[n].start;
    return std::nullopt;
}

int playEnd(const CdToc& toc, int sector)
{
    int i = toc.indexAt(sector);
    if (i < 0)
        return sector;
    // On a data track the end equals the sector, so nothing is played.
    int end = toc.tracks[i].audio ? toc.tracks[i].end : sector;
    // Extends over consecutive audio tracks and stops before the first data track. For audio,
    // audio, data, it gives the end of track 2.
    while (++i < toc.tracks.size() && toc.tracks[i].audio && toc.tracks[i - 1].audio)
        end = toc.tracks[i].end;
    return end;
}

} // namespace platform::mci
