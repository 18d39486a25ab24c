#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

// Points SANE at the test backend's folder (link lumora_test_sane). SANE reads it once, at its
// first start in the process: call this before anything scans.
inline void useSaneTestScanner()
{
    qputenv("SANE_CONFIG_DIR", QByteArray(LUMORA_SANE_TEST_CONFIG));
}

} // namespace testsupport
