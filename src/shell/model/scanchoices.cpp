/*
 * Works out the resolutions the Acquire window lists for a scanner, and the message shown when no
 * device is found.
 */
#include "shell/model/scanchoices.h"

#include <algorithm>

namespace shell {

QList<int> resolutionChoices(const platform::ScannerOptions& o)
{
    QList<int> choices = o.resolutions;
    // With no device list and a range of 100..600 at step 100, the kept values are 100, 200, 300,
    // 400 and 600; 150 fails because 50 % 100 != 0. A step of 0 or 1 keeps every value in range.
    if (choices.isEmpty() && o.maxResolution > 0) {
        for (const int dpi : {75, 100, 150, 200, 300, 400, 600, 1200, 2400, 4800})
            if (dpi >= o.minResolution && dpi <= o.maxResolution &&
                (o.resolutionStep <= 1 || (dpi - o.minResolution) % o.resolutionStep == 0))
                choices << dpi;
    }
    if (o.resolution > 0 && !choices.contains(o.resolution))
        choices << o.resolution;
    // Sorting places an appended current value in order. Repeats in a device's own list are kept.
    std::sort(choices.begin(), choices.end());
    return choices;
}

QString noScannerMessage()
{
    return QStringLiteral("No Scanner or Camera was found.\n\nIf one is connected and switched on, your user may "
                          "not be allowed to use it: on most systems that takes membership of the group "
                          "\"scanner\" (sometimes \"lp\"), and a new login after joining it. The command "
                          "scanimage -L lists the scanners this computer finds.");
}

} // namespace shell
