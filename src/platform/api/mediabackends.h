#pragma once

#include <functional>

class QObject;

namespace platform {

class MediaPlayer;
class MediaConverter;
class MciPlayer;

// How the multimedia tab and the slide show runner get their players: the program hands them
// the system's backends, tests may hand them others. Each call makes a new object owned by
// `parent`; making one is cheap, the media libraries load when it is first used.
struct MediaBackends
{
    std::function<MediaPlayer*(QObject* parent)> makePlayer;
    std::function<MediaConverter*(QObject* parent)> makeConverter;
    std::function<MciPlayer*(QObject* parent)> makeMciPlayer;
};

} // namespace platform
