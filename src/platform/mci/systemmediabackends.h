#pragma once

#include "platform/api/mediabackends.h"

namespace platform {

// The program's own players and converter: Qt Multimedia, the FFmpeg module, libcdio.
MediaBackends systemMediaBackends();

} // namespace platform
