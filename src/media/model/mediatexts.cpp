/*
 * Builds the multimedia tab's fixed messages and the values behind them: save filter rows, the
 * extension a saved video gets, the converter and load error texts, the progress bar position and
 * the time display.
 */
#include "media/model/mediatexts.h"

#include <QFileInfo>
#include <cmath>

namespace media {

namespace {

// The order matches the first three rows of videoSaveFilters, so a filter index picks its
// extension.
const char* const kExtensions[] = {"AVI", "MPG", "WMV"};

} // namespace

QStringList videoSaveFilters()
{
    return {QStringLiteral("AVI File (*.AVI *.avi)"), QStringLiteral("MPG File (*.MPG *.mpg)"),
            QStringLiteral("WMV File (*.WMV *.wmv)"),
            QStringLiteral("Video Files (*.AVI *.MPG *.WMV *.avi *.mpg *.wmv)")};
}

QString videoSaveName(const QString& typed, int filterIndex)
{
    // An empty name comes back empty, with no extension added.
    if (typed.isEmpty())
        return typed;
    const QString suffix = QFileInfo(typed).suffix();
    for (const char* ext : kExtensions)
        if (suffix.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0)
            return typed;
    // "holiday.2024" has a dot but no video extension: the converter would not know the format.
    const int row = filterIndex >= 0 && filterIndex < 3 ? filterIndex : 0;
    return typed + '.' + QLatin1String(kExtensions[row]);
}

QString conversionErrorText(int code, const QString& reason)
{
    const QString text =
        QStringLiteral(" Error ") + QString::number(code) + QStringLiteral(" occurred in your Application.");
    return reason.isEmpty() ? text : text + '\n' + reason;
}

int progressBarPosition(int percent)
{
    // 37 percent gives 3700; 150 is bounded to 100, giving 10000.
    return int(std::lround(qBound(0, percent, 100) / 100.0 * 10000));
}

QString timeText(double positionSeconds, double lengthSeconds)
{
    auto one = [](double seconds) {
        // Negative times count as zero. 3725.36 s gives 37254 tenths and 62 minutes, so 62 / 60
        // hours, then 02 minutes, then 3725 % 60 = 05 seconds and 4 tenths: "1:02:05.4".
        const qint64 tenths = std::llround(qMax(0.0, seconds) * 10);
        const qint64 minutes = tenths / 600;
        const QString secs = QStringLiteral("%1.%2").arg((tenths / 10) % 60, 2, 10, QChar('0')).arg(tenths % 10);
        if (minutes >= 60)
            return QStringLiteral("%1:%2:%3").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0')).arg(secs);
        return QStringLiteral("%1:%2").arg(minutes).arg(secs);
    };
    return one(positionSeconds) + QStringLiteral(" / ") + one(lengthSeconds);
}

QString loadFailedText(const QString& reason)
{
    const QString text = QStringLiteral("    Error - Could not Load File.");
    return reason.isEmpty() ? text : text + '\n' + reason;
}

} // namespace media
