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
        const QByteArray given = ranks;
        auto rank = [&ranks, &given](const QByteArray& feature, const QByteArray& value) {
            if (given.contains(feature))
                return; // the user's choice
            if (!ranks.isEmpty())
                ranks += ',';
            ranks += feature + ':' + value;
        };
        rank("fluiddec", "primary");
        // GStreamer's AIFF parser pushes sound before Qt 6.4 has linked its output, and the
        // file then never finishes loading (more often than not after the first file); FFmpeg's
        // AIFF demultiplexer, which gstreamer1.0-libav brings, does not.
        rank("aiffparse", "none");
        qputenv("GST_PLUGIN_FEATURE_RANK", ranks);
    });
}

// GStreamer reads these variables once, when Qt Multimedia first starts it, and that is not
// necessarily a player: a QVideoSink or QVideoWidget made earlier starts it too. Setting them
// before main() makes the choice hold whatever the program makes first.
Q_CONSTRUCTOR_FUNCTION(prepareQtMultimedia)

} // namespace platform::qtmm
