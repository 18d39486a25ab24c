#pragma once

#include <QString>
#include <functional>

namespace core {
struct TGlobals;
}

namespace shell {

// The three auto-add targets a selected file can go to instead of becoming the current file.
// Each tab registers its add routine when it exists; until then the mode's file is only
// remembered as the last one added.
struct AutoAddTargets
{
    std::function<void(const QString&)> organizer;
    std::function<void(const QString&)> distribution;
    std::function<void(const QString&)> slideShow;
};

// A file was selected in the file list. With an auto-add mode on, the file goes to that
// tab unless it equals the last file added; with none on, it becomes the current file.
// Returns true when the current file changed.
bool routeSelectedFile(core::TGlobals& g, const QString& path, const AutoAddTargets& targets);

} // namespace shell
