#pragma once

namespace core {
struct TGlobals;
}
namespace uikit {
class Prompter;
}
namespace shell {
class TLumora1;
}
namespace media {
class TPrintImg1;
}

namespace app {

// The organizer tab in tab 4: files from the file list, View on the thumbnails tab, Print in
// the picture print window, and its files saved when the main window asks.
void composeOrganizer(shell::TLumora1& mainWindow, core::TGlobals& g, uikit::Prompter& prompter,
                      media::TPrintImg1* printWindow);

} // namespace app
