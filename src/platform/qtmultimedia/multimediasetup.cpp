#include "platform/qtmultimedia/multimediasetup.h"

#include <QByteArray>
#include <QtGlobal>
#include <mutex>

namespace platform::qtmm {

void prepareQtMultimedia()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
        if (!ranks.contains("fluiddec")) {
            if (!ranks.isEmpty())
                ranks += ',';
            ranks += "fluiddec:primary";
            qputenv("GST_PLUGIN_FEATURE_RANK", ranks);
        }
    });
}

} // namespace platform::qtmm
