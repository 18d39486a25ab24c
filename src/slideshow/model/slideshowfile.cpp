/*
 * Reads and writes a slide show file as text lines. The first line holds the settings as
 * comma-separated values, and each later line is one path. Value 13 of that line splits the paths
 * into pictures and audio. Reading starts from a base set of settings, so any value the line lacks
 * keeps the base's. Writing recomputes value 13 from the picture count and rejects any path
 * holding a line break before core::writeTextLines touches the disk.
 */
#include "slideshow/model/slideshowfile.h"

#include "core/programfolder.h"
#include "core/textfile.h"

#include <QDir>
#include <QFileInfo>

namespace slideshow {

namespace {

// Far beyond any show (a million paths); a larger file is not a slide show and would only fill memory.
constexpr qint64 kMaxFileBytes = 256ll * 1024 * 1024;

} // namespace

void readSettingsLine(QStringView line, SlideShowSettings& settings)
{
    int index = 0;
    qsizetype start = 0;
    // Each comma ends one value and the line's end ends the last one. "3,1001" sets value 0 to 3
    // and value 1 to 1001 and leaves the rest alone. An empty field reads as 0, or as FALSE for a
    // flag.
    while (index < SlideShowSettings::kCount) {
        const qsizetype comma = line.indexOf(u',', start);
        // With no comma left, the rest of the line is the value.
        settings.setValueText(index++, line.mid(start, comma < 0 ? line.size() - start : comma - start));
        if (comma < 0)
            break;
        start = comma + 1;
    }
}

QString settingsLine(const SlideShowSettings& settings)
{
    QStringList values;
    for (int i = 0; i < SlideShowSettings::kCount; ++i)
        values << settings.valueText(i);
    return values.join(u',');
}

std::optional<SlideShowFile> SlideShowFile::read(const QString& path, const SlideShowSettings& base, QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<SlideShowFile> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    // A path that does not exist gets through here, and readTextLines supplies the reason it
    // cannot be read.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("\"%1\" is a folder, not a slide show file.").arg(QDir::toNativeSeparators(path)));
    if (info.size() > kMaxFileBytes)
        return fail(QStringLiteral("\"%1\" is too large to be a slide show file.").arg(QDir::toNativeSeparators(path)));
    QString why;
    const std::optional<QStringList> lines = core::readTextLines(path, &why);
    if (!lines)
        return fail(why);
    SlideShowFile file;
    file.settings = base;
    // An empty file yields the base settings with no pictures and no audio.
    if (lines->isEmpty())
        return file;
    readSettingsLine(lines->first(), file.settings);
    const qint64 heading = file.settings.audioHeading;
    for (qsizetype i = 1; i < lines->size(); ++i)
        (i < heading ? file.pictures : file.audio) << lines->at(i);
    return file;
}

QStringList SlideShowFile::lines() const
{
    SlideShowSettings s = settings;
    // Two pictures give 3. The cap keeps a list longer than the qint32 range from overflowing.
    s.audioHeading = qint32(std::min<qsizetype>(pictures.size() + 1, SlideShowSettings::kAllPictures));
    QStringList out;
    out.reserve(1 + pictures.size() + audio.size());
    out << settingsLine(s) << pictures << audio;
    return out;
}

bool SlideShowFile::write(const QString& path, QString* error) const
{
    // The whole check runs before anything is written, so a refused write leaves the file on disk
    // untouched.
    for (const QStringList* list : {&pictures, &audio})
        for (const QString& entry : *list)
            if (entry.contains(u'\r') || entry.contains(u'\n')) {
                if (error)
                    *error = QStringLiteral("The path \"%1\" holds a line break, which a slide show file cannot keep: "
                                            "each path is one line. Rename the file first.")
                                 .arg(QString(entry).replace(u'\r', u' ').replace(u'\n', u' '));
                return false;
            }
    return core::writeTextLines(path, lines(), error);
}

namespace dialogs {

QStringList filters()
{
    return {QStringLiteral("Slide Show File (*.Sls *.sls *.SLS)")};
}

QString startFolder(const QString& programFolder)
{
    return core::programPath(programFolder, QStringLiteral("SlideShow"));
}

QString withDefaultExtension(const QString& path)
{
    // An empty name comes back unchanged. "show.sls" is kept, while "show.txt" becomes
    // "show.txt.SLS".
    if (path.isEmpty() || QFileInfo(path).suffix().compare(kDefaultExtension, Qt::CaseInsensitive) == 0)
        return path;
    return path + u'.' + kDefaultExtension;
}

} // namespace dialogs

} // namespace slideshow
