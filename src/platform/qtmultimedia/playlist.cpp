/*
 * Turns M3U and ASX play list files into lists of absolute paths or URLs, then keeps for each
 * entry the first candidate that can be found. parse decodes the bytes and hands the text to
 * parseM3u or parseAsx, which both pass each raw entry through resolve against the list's folder.
 * playableEntries reads the file, calls parse and checks each local candidate with findFile, which
 * also accepts a path that differs only in letter case.
 */
#include "platform/qtmultimedia/playlist.h"

#include "core/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace platform::playlist {

namespace {

// The scheme needs at least two characters before "://", so a single drive letter never counts.
bool hasScheme(const QString& text)
{
    // "C:\Music" is a Windows path, not a URL with the scheme "c".
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    return scheme.match(text).hasMatch();
}

QString resolve(QString entry, const QString& folder)
{
    entry = entry.trimmed();
    // A quoted entry loses its quotes and the spaces just inside them; a lone '"' is left as it
    // is.
    if (entry.size() >= 2 && entry.startsWith('"') && entry.endsWith('"'))
        entry = entry.mid(1, entry.size() - 2).trimmed();
    if (entry.isEmpty())
        return {};
    if (hasScheme(entry)) {
        const QUrl url(entry);
        return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : entry;
    }
    entry.replace('\\', '/');
    if (QDir::isAbsolutePath(entry))
        return QDir::cleanPath(entry);
    // For example "..\Music\a.mp3" in the folder "/home/u/lists" becomes "/home/u/Music/a.mp3".
    return QDir::cleanPath(QDir(folder).filePath(entry));
}

QString decodeEntities(QString text)
{
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|[A-Za-z]+);"));
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between matches is copied unchanged and each reference is replaced. A numeric one
        // outside 1 to 0x10FFFF, or an unknown name, is kept as written, so "&#38;" becomes "&"
        // but "&nbsp;" stays.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        QString replacement = m.captured(0);
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) || name.startsWith('#')) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                        : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else {
            const QString lower = name.toLower();
            if (lower == QLatin1String("amp"))
                replacement = QStringLiteral("&");
            else if (lower == QLatin1String("lt"))
                replacement = QStringLiteral("<");
            else if (lower == QLatin1String("gt"))
                replacement = QStringLiteral(">");
            else if (lower == QLatin1String("quot"))
                replacement = QStringLiteral("\"");
            else if (lower == QLatin1String("apos"))
                replacement = QStringLiteral("'");
        }
        out += replacement;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QList<Entry> parseM3u(const QString& text, const QString& folder)
{
    QList<Entry> entries;
    for (QString line : text.split('\n')) {
        line = line.trimmed(); // also drops the CR of CR LF
        // Blank lines and every '#' line, #EXTM3U and #EXTINF included, are skipped.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString path = resolve(line, folder);
        if (!path.isEmpty())
            entries.append(Entry{{path}});
    }
    return entries;
}

QList<Entry> parseAsx(QString text, const QString& folder)
{
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // Removing comments first keeps a commented-out ref from being read as an entry.
    text.remove(comment);
    static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*([A-Za-z]+)\\b([^>]*)>"));
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>/]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    QList<Entry> entries;
    bool inEntry = false;
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (name == QLatin1String("entry")) {
            // An entry that was never closed ends where the next one starts.
            inEntry = !closing;
            if (!closing)
                entries.append(Entry{});
        } else if (name == QLatin1String("ref") && inEntry && !closing) {
            const auto h = href.match(m.captured(3));
            if (!h.hasMatch())
                continue;
            // Only one of the three groups (double-quoted, single-quoted, bare) matched, so
            // joining them gives that value.
            const QString value = h.captured(1) + h.captured(2) + h.captured(3);
            const QString path = resolve(decodeEntities(value), folder);
            if (!path.isEmpty())
                entries.last().candidates.append(path);
        }
    }
    // Entries with no ref, or whose refs all resolved to nothing, are dropped.
    entries.removeIf([](const Entry& e) { return e.candidates.isEmpty(); });
    return entries;
}

// `path` itself, or the file whose folders and name differ from it only in letter case.
QString findFile(const QString& path)
{
    if (QFileInfo(path).isFile())
        return path;
    // The walk starts at "/", so only absolute paths can be found this way.
    const QStringList parts = QDir::cleanPath(path).split('/', Qt::SkipEmptyParts);
    QString found = QStringLiteral("/");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QDir dir(found);
        const QString exact = dir.filePath(parts[i]);
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        // Every part but the last is matched against folders, and the last against files; the
        // first name in the listing that equals the part ignoring case wins.
        const bool last = i == parts.size() - 1;
        QString match;
        for (const QString& name :
             dir.entryList((last ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::NoDotAndDotDot))
            if (name.compare(parts[i], Qt::CaseInsensitive) == 0) {
                match = dir.filePath(name);
                break;
            }
        if (match.isEmpty())
            return {};
        found = match;
    }
    // The exact-match shortcut may have accepted a folder for the last part, so the result is
    // checked once more.
    return QFileInfo(found).isFile() ? found : QString();
}

} // namespace

std::optional<Kind> kindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("m3u"))
        return Kind::M3u;
    if (suffix == QLatin1String("asx"))
        return Kind::Asx;
    return std::nullopt;
}

QList<Entry> parse(const QByteArray& bytes, Kind kind, const QString& folder)
{
    QString text = core::decodeText(bytes);
    // A leading byte order mark is removed so it does not become part of the first M3U line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Any kind other than M3u is read as ASX.
    return kind == Kind::M3u ? parseM3u(text, folder) : parseAsx(text, folder);
}

QStringList playableEntries(const QString& listPath)
{
    const auto kind = kindOf(listPath);
    QFile file(listPath);
    if (!kind || !file.open(QIODevice::ReadOnly))
        return {};
    // A play list is text of a few kilobytes; anything huge is not one.
    const QByteArray bytes = file.read(4 << 20);
    QStringList playable;
    // Each entry gives at most one path: a URL is taken without any check, a local path only when
    // findFile finds it.
    for (const Entry& entry : parse(bytes, *kind, QFileInfo(listPath).absolutePath())) {
        for (const QString& candidate : entry.candidates) {
            const QString found = hasScheme(candidate) ? candidate : findFile(candidate);
            if (!found.isEmpty()) {
                playable << found;
                break;
            }
        }
    }
    return playable;
}

} // namespace platform::playlist
