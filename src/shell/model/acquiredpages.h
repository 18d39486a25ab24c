#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>

namespace shell {

// "Scanner.Ini" in the program folder: the device chosen in Select Source, one line.
QString scannerIniPath(const QString& programFolder);
// The device kept there; empty when none was chosen or the file cannot be read.
QString readScannerChoice(const QString& programFolder);
bool writeScannerChoice(const QString& programFolder, const QString& device);

// The local time as yyyyMMddHHmmss, in plain digits whatever the language settings say.
QString acquireStamp(const QDateTime& localTime);
// "Twn" + stamp + "." + counter + ".JPG".
QString acquiredFileName(const QString& stamp, int counter);
// "File - " + path + " - Already Exists. Do you want to Replace" (caption "Error").
QString replaceQuestion(const QString& path);
// The scanner's failure: "An error occured in your application ...," + line break + "Error: " +
// the scanner's text (caption "Error").
QString scanErrorMessage(const QString& scannerText);
// A page that could not be written: which file, why, and that the page stays on show.
QString pageNotSavedMessage(const QString& path, const QString& reason);

// Names and saves the acquired pages. Every page, from a flatbed or a feeder, is named by the
// time it arrived and a counter that runs for the whole session, so no two pages of a session
// share a name however fast they come.
class AcquiredPages
{
public:
    using Clock = std::function<QDateTime()>;
    explicit AcquiredPages(Clock clock = &QDateTime::currentDateTime);

    // The counter before the next page (0 at start).
    int counter() const { return m_counter; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    struct Page
    {
        QString path;    // picturesFolder + "/" + acquiredFileName(stamp, counter)
        QString caption; // "Twain Acquired Image" + the raised counter
    };
    // The next page's file and the window caption; raises the counter.
    Page next(const QString& picturesFolder);

    enum class Saved { Yes, Declined, Failed };
    struct SaveResult
    {
        Saved saved = Saved::Failed;
        QString error; // Failed: why, meant for the user
    };
    // Writes `page` to `path` as JPEG, 24 bits per pixel, at the program's quality factor, with
    // its resolution. An existing file is replaced only when `confirmReplace(path)` says so.
    // The folder is made when it is missing; a failure leaves no file behind under `path`.
    static SaveResult save(const QImage& page, const QString& path, int jpegQualityFactor,
                           const std::function<bool(const QString&)>& confirmReplace);

private:
    Clock m_clock;
    int m_counter = 0;
};

} // namespace shell
