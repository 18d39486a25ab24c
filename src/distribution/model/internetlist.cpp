/*
 * Keeps the internet form's list of addresses and turns a typed address into an action. load fills
 * the list from the file, skipping blank lines and lines contains already finds. add and removeAt
 * set the changed flag that saveIfChanged checks. A failed load sets m_unread, which blocks saving
 * until a later load succeeds. planInternetRequest uses isLocalPath, schemeOf and addressExtension
 * to choose between refusing, skipping, fetching a picture or opening.
 */
#include "distribution/model/internetlist.h"

#include "core/filekinds.h"
#include "core/textfile.h"
#include "distribution/model/recipients.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace distribution {

namespace {

// A local path rather than an address: absolute, in the home folder, or a file URL.
bool isLocalPath(const QString& text)
{
    return text.startsWith('/') || text.startsWith('~') || text.startsWith("file:", Qt::CaseInsensitive);
}

QString localPath(const QString& text)
{
    // A file URL becomes a local path through QUrl; "~/pics/a.jpg" becomes the home folder
    // followed by "/pics/a.jpg".
    if (text.startsWith("file:", Qt::CaseInsensitive))
        return QUrl(text).toLocalFile();
    if (text.startsWith('~'))
        return QDir::homePath() + text.mid(1);
    return text;
}

// The scheme a text names ("ftp" for "ftp://host/x", "mailto" for "mailto:a@b.test"); empty
// when it names none. A single letter before ":" is a drive, and digits after it a port
// ("example.test:8080/a.jpg").
QString schemeOf(const QString& text)
{
    static const QRegularExpression scheme(R"(^([A-Za-z][A-Za-z0-9+.-]+):(?!\d+(/|$)))");
    const QRegularExpressionMatch m = scheme.match(text);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

} // namespace

InternetList::Load InternetList::load(const QString& path, QString* error)
{
    // State is reset first, so Missing and Unreadable both leave an empty, unchanged list.
    m_entries.clear();
    m_changed = false;
    m_unread = false;
    if (!QFileInfo::exists(path))
        return Load::Missing;
    const std::optional<QStringList> lines = core::readTextLines(path, error);
    if (!lines) {
        // Stays set until the next load, making saveIfChanged refuse.
        m_unread = true;
        return Load::Unreadable;
    }
    // Entries are stored trimmed, and the first of two equal lines wins.
    for (const QString& line : *lines)
        if (!line.trimmed().isEmpty() && !contains(line.trimmed()))
            m_entries << line.trimmed();
    return Load::Read;
}

bool InternetList::contains(const QString& entry) const
{
    // The wanted entry is folded once, then every stored entry in a linear scan.
    const QString wanted = foldAtoZ(entry);
    for (const QString& e : m_entries)
        if (foldAtoZ(e) == wanted)
            return true;
    return false;
}

bool InternetList::add(const QString& entry)
{
    // Blank or already-listed text returns false and does not mark the list changed.
    if (entry.trimmed().isEmpty() || contains(entry))
        return false;
    m_entries << entry;
    m_changed = true;
    return true;
}

void InternetList::removeAt(int index)
{
    // An out-of-range index is ignored and the changed flag is kept.
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    m_changed = true;
}

bool InternetList::saveIfChanged(const QString& path, QString* error)
{
    // Nothing changed: true without touching the file, even after a failed load.
    if (!m_changed)
        return true;
    if (m_unread) {
        if (error)
            *error = "The list of internet addresses " + QDir::toNativeSeparators(path) +
                     " could not be read, so it was not saved: saving would lose the addresses in it.";
        return false;
    }
    QString reason;
    // On failure m_changed stays true, so a later call tries again.
    if (!core::writeTextLines(path, m_entries, &reason)) {
        if (error)
            *error = "The list of internet addresses could not be saved to " + QDir::toNativeSeparators(path) + ": " +
                     reason;
        return false;
    }
    m_changed = false;
    return true;
}

QString addressExtension(const QString& text)
{
    const QString trimmed = text.trimmed();
    QString name;
    if (isLocalPath(trimmed)) {
        name = QFileInfo(localPath(trimmed)).fileName();
    } else {
        // For text that is not a local path, fromUserInput supplies a scheme, and fileName ignores
        // the query: "example.test/pics/a.jpg?s=2" gives "a.jpg".
        const QUrl url = QUrl::fromUserInput(trimmed);
        name = url.fileName(QUrl::FullyDecoded);
    }
    // The last dot counts, so "a.tar.gz" gives ".GZ"; a name ending in a dot gives none.
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return {};
    const QString ext = name.mid(dot + 1).trimmed();
    return ext.isEmpty() ? QString() : "." + ext.toUpper();
}

InternetRequest planInternetRequest(const QString& text)
{
    InternetRequest r;
    r.text = text.trimmed();
    if (r.text.isEmpty())
        return r;
    const bool local = isLocalPath(r.text);
    // Only addresses are checked for a scheme; scheme-less text like "example.test/a.jpg" passes
    // because schemeOf returns empty.
    if (!local) {
        const QString scheme = schemeOf(r.text);
        if (!scheme.isEmpty() && scheme != "http" && scheme != "https") {
            r.action = InternetRequest::Action::Refused;
            r.problem = "Only internet addresses beginning with http:// or https:// can be opened here; \"" + r.text +
                        "\" is not one.";
            return r;
        }
    }
    r.extension = addressExtension(r.text);
    if (r.extension.isEmpty()) {
        r.action = InternetRequest::Action::NoExtension;
        return r;
    }
    // The web target is the fromUserInput form, so it carries a scheme even when none was typed.
    r.target = local ? localPath(r.text) : QUrl::fromUserInput(r.text).toString();
    // Only remote pictures are fetched; a local picture file goes to Open.
    r.action = !local && core::ClassifyExtension(r.extension).IsPicture ? InternetRequest::Action::FetchPicture
                                                                        : InternetRequest::Action::Open;
    return r;
}

} // namespace distribution
