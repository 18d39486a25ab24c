#pragma once

#include <QString>

namespace core {
struct TGlobals;
}
namespace uikit {
class Prompter;
}
namespace shell {
class TLumora1;
}
namespace platform {
struct MediaBackends;
}

namespace app {

// Puts the built areas into the main window as the program runs them: the tab forms that
// exist take their places (the rest stay plain pages) and the windows around them are
// wired. Call once, before the main window is first shown. Tests call it too, so they run
// the program's own wiring. `mailProgram` is the mail process to run; empty means lumora-mail
// beside the program.
void compose(shell::TLumora1& mainWindow, core::TGlobals& g, uikit::Prompter& prompter,
             const QString& mailProgram = {});

// The players and the converter the multimedia tab and the slide show runner make theirs from:
// Qt Multimedia, the FFmpeg module and libcdio. Nothing of them loads before first use.
const platform::MediaBackends& mediaBackends();

} // namespace app
