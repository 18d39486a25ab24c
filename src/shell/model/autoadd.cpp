/*
 * Sends a selected file to the enabled auto-add targets, or makes it the current file when no mode
 * is on, and uses g.LastAutoAddedFile to skip repeats.
 */
#include "shell/model/autoadd.h"

#include "core/globals.h"

namespace shell {

bool routeSelectedFile(core::TGlobals& g, const QString& path, const AutoAddTargets& targets)
{
    auto add = [&](bool on, const std::function<void(const QString&)>& target) {
        // After the first enabled target records the path, later targets see it as the last added
        // file and skip it; the order of the calls below (organizer, distribution, slide show)
        // therefore decides which target receives the file.
        if (!on || path == g.LastAutoAddedFile)
            return;
        if (target)
            target(path);
        g.LastAutoAddedFile = path;
    };
    add(g.OrganizerAutoAdd, targets.organizer);
    add(g.DistributeAutoAdd, targets.distribution);
    add(g.SlideShowAutoAdd, targets.slideShow);
    if (g.OrganizerAutoAdd || g.DistributeAutoAdd || g.SlideShowAutoAdd)
        return false;
    g.CurrentFile = path;
    return true;
}

} // namespace shell
