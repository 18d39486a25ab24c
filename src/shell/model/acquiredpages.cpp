/*
 * Names, saves and words the user messages for scanned pages. Free helpers handle the Scanner.Ini
 * choice, the file name built from a time stamp and a counter, and the message texts.
 * AcquiredPages hands out one path and caption per page from its clock and a session counter.
 * save() writes a page as JPEG to a temporary file beside the target and renames it over the
 * target. Each call to next() raises the counter, so it must be called exactly once per page.
 */
#include "shell/model/acquiredpages.h"

#include "core/textfile.h"
#include "imaging/codecs/codecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <filesystem>
#include <system_error>

namespace shell {

QString scannerIniPath(const QString& programFolder)
{
    return QDir(programFolder).filePath("Scanner.Ini");
}

QString readScannerChoice(const QString& programFolder)
{
    const auto lines = core::readTextLines(scannerIniPath(programFolder));
    // Only the first line counts, trimmed; a missing, unreadable or empty file gives an empty
    // string.
    return lines && !lines->isEmpty() ? lines->first().trimmed() : QString();
}

bool writeScannerChoice(const QString& programFolder, const QString& device)
{
    return core::writeTextLines(scannerIniPath(programFolder), {device});
}

QString acquireStamp(const QDateTime& localTime)
{
    // The C locale keeps the fourteen digits ASCII whatever the user's language settings say.
    return QLocale::c().toString(localTime, QStringLiteral("yyyyMMddHHmmss"));
}

QString acquiredFileName(const QString& stamp, int counter)
{
    // A stamp S with counter 3 gives "TwnS.3.JPG".
    return "Twn" + stamp + "." + QString::number(counter) + ".JPG";
}

QString replaceQuestion(const QString& path)
{
    return "File - " + path + " - Already Exists. Do you want to Replace";
}

QString scanErrorMessage(const QString& scannerText)
{
    return "An error occured in your application ...,\nError: " + scannerText;
}

QString pageNotSavedMessage(const QString& path, const QString& reason)
{
    return "The scanned page could not be saved as " + QDir::toNativeSeparators(path) + ".\n" + reason +
           "\nThe page stays on show in the picture tab, not yet saved; scanning has stopped.";
}

AcquiredPages::AcquiredPages(Clock clock)
    : m_clock(std::move(clock))
{}

AcquiredPages::Page AcquiredPages::next(const QString& picturesFolder)
{
    Page page;
    // The file name takes the counter before it is raised, and the caption takes it after: the
    // first page is saved as "….0.JPG" with the caption "Twain Acquired Image1".
    page.path = QDir(picturesFolder).filePath(acquiredFileName(acquireStamp(m_clock()), m_counter));
    ++m_counter;
    page.caption = "Twain Acquired Image" + QString::number(m_counter);
    return page;
}

AcquiredPages::SaveResult AcquiredPages::save(const QImage& page, const QString& path, int jpegQualityFactor,
                                              const std::function<bool(const QString&)>& confirmReplace)
{
    SaveResult result;
    const QFileInfo target(path);
    // With no confirmReplace callback, an existing file is replaced without asking.
    if (target.exists() && confirmReplace && !confirmReplace(path)) {
        result.saved = Saved::Declined;
        return result;
    }
    const QString folder = target.absolutePath();
    // A folder that already exists is used as it is; mkpath runs only when the folder is missing.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        result.error = "The folder " + QDir::toNativeSeparators(folder) + " cannot be made.";
        return result;
    }
    // Written beside the target and renamed over it once complete: a full disk leaves neither a
    // broken page nor a damaged earlier file under the name.
    const QString partial = QDir(folder).filePath(".~" + target.fileName());
    imaging::SaveOptions options;
    options.formatCode = imaging::FormatCode::Jpeg;
    options.bitsPerPixel = 24;
    options.qualityFactor = jpegQualityFactor;
    QString error;
    if (!imaging::saveImage(page, partial, options, &error)) {
        // A half-written temporary file is removed so it does not linger next to the pages.
        QFile::remove(partial);
        result.error = error.isEmpty() ? QStringLiteral("The file could not be written.") : error;
        return result;
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing target in one step.
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(path).toStdString(), ec);
    if (ec) {
        QFile::remove(partial);
        result.error = QString::fromStdString(ec.message());
        return result;
    }
    result.saved = Saved::Yes;
    return result;
}

} // namespace shell
