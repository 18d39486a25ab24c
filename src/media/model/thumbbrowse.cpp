/*
 * Lists a folder's files in the order a thumbnail browse shows them, and gives the pixel size and
 * record counter used for thumbnails. browseOrder reads the folder once, then walks the pattern's
 * masks in turn. Each mask's new matches are sorted with naturalLess and recorded in a set, so a
 * file already listed by an earlier mask is skipped by later ones. thumbnailItemSize and
 * nextThumbCounter are plain arithmetic with no shared state.
 */
#include "media/model/thumbbrowse.h"

#include "core/filekinds.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace media {

namespace {

// Names compare without regard to case, with runs of digits compared as numbers ("IMG_9"
// before "IMG_10"), the same in every locale.
bool naturalLess(const QString& a, const QString& b)
{
    // i walks a and j walks b separately, because a run of digits in one name may be longer than
    // the matching run in the other.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Both names start a digit run here, so the runs are compared as whole numbers: for
        // "IMG_9" against "IMG_10", the runs "9" and "10" have lengths 1 and 2, so IMG_9 sorts
        // first.
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Without leading zeros the longer run is the larger number.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            // At least one digit is kept, so a run of zeros still compares as the number 0.
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size();
            // With equal lengths, comparing digit by digit gives numeric order; equal runs such as
            // "007" and "7" let the scan continue after them.
            if (const int c = da.compare(db); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        // Case folding makes "a" and "A" compare equal at this step.
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // One name is a prefix of the other, apart from case and leading zeros; the one with less text
    // left over sorts first.
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    // Also settles names equal except for leading zeros: "a007" sorts before "a7" because '0' is
    // less than '7'.
    return a < b; // names that differ only in case keep a fixed order
}

} // namespace

bool browseOrder(const QString& folder, const QString& patternText, QStringList* files, QString* error)
{
    // The list is emptied even when the call fails, so a failed browse never shows the previous
    // folder's files.
    files->clear();
    const QFileInfo fi(folder);
    // Listing a directory's entries needs both read and execute (search) permission on it.
    if (folder.isEmpty() || !fi.isDir() || !fi.isReadable() || !fi.isExecutable()) {
        // The error pointer may be null. An empty or missing path is reported as not existing;
        // anything else as unreadable.
        if (error)
            *error = folder.isEmpty() || !fi.exists() ? QStringLiteral("The folder does not exist.")
                                                      : QStringLiteral("The folder cannot be read.");
        return false;
    }
    QDir dir(folder);
    // Hidden and system files are included, and QDir::Files leaves out sub-folders; the listing is
    // left unsorted because each mask sorts its own matches below.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    QStringList masks = core::patternMasks(patternText);
    // A pattern that yields no masks acts as "*", so every file is shown.
    if (masks.isEmpty())
        masks << QStringLiteral("*");

    // Names listed by an earlier mask; later masks skip them, so each file appears once, at the
    // first mask it matches.
    QSet<QString> taken;
    for (const QString& mask : masks) {
        // One expression per mask, not per file: folders of thousands of pictures are normal.
        QList<QRegularExpression> expressions;
        // Each filter of the mask becomes a case-insensitive wildcard expression; a name matches
        // the mask when any one of them matches.
        for (const QString& filter : core::nameFiltersForPattern(mask))
            expressions << QRegularExpression(QRegularExpression::wildcardToRegularExpression(filter),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto matches = [&](const QString& name) {
            // A mask that yields no filters matches every name.
            return expressions.isEmpty() || std::any_of(expressions.begin(), expressions.end(),
                                                        [&](const auto& re) { return re.match(name).hasMatch(); });
        };
        QStringList matching;
        for (const QString& name : names)
            if (!taken.contains(name) && matches(name))
                matching << name;
        // Sorting per mask rather than once keeps the masks' order: all of the first mask's files,
        // then the second's.
        std::sort(matching.begin(), matching.end(),
                  [](const QString& a, const QString& b) { return naturalLess(a, b); });
        for (const QString& name : matching) {
            taken.insert(name);
            files->append(dir.absoluteFilePath(name));
        }
    }
    return true;
}

QSize thumbnailItemSize(double heightCm, double widthCm)
{
    // Example: 2.5 cm high and 3.2 cm wide give 100 and 128 pixels. QSize takes width first,
    // although height is the first parameter here.
    return {int(std::lround(widthCm * 40)), int(std::lround(heightCm * 40))};
}

int nextThumbCounter(const QString& previousPath, int previousCounter, const QString& path)
{
    // Paths compare exactly, case included. After counter 1 for a path, the next thumbnail from it
    // gets 2; any other path restarts at 1.
    return path == previousPath ? previousCounter + 1 : 1;
}

} // namespace media
