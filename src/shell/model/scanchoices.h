#pragma once

#include "platform/api/scanner.h"

#include <QList>

namespace shell {

// The resolutions the Acquire window offers: the device's own list when it gives one, else the
// usual steps that fall in its range (and on its step), with the current value always among them.
QList<int> resolutionChoices(const platform::ScannerOptions& options);

// "No Scanner or Camera was found." with what to check on this system.
QString noScannerMessage();

} // namespace shell
