/*
 * Builds the media backends from factories: each call makes a new Qt Multimedia player, FFmpeg
 * converter or MCI player owned by the given parent. The MCI player uses the default CD drive.
 */
#include "platform/mci/systemmediabackends.h"

#include "platform/ffmpeg/ffmpegconverter.h"
#include "platform/mci/systemmciplayer.h"
#include "platform/qtmultimedia/qtmediaplayer.h"

namespace platform {

MediaBackends systemMediaBackends()
{
    MediaBackends backends;
    backends.makePlayer = [](QObject* parent) -> MediaPlayer* { return new QtMediaPlayer(parent); };
    backends.makeConverter = [](QObject* parent) -> MediaConverter* { return new FfmpegConverter(parent); };
    backends.makeMciPlayer = [](QObject* parent) -> MciPlayer* { return new SystemMciPlayer(parent); };
    return backends;
}

} // namespace platform
