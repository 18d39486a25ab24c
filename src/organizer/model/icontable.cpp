/*
 * Maps file paths to icon indexes, reading each BMP or ICO file at most once and caching every
 * answer, failures included. Loaded pictures take the indexes after the kStandardCount standard
 * icons, and picture() subtracts that offset.
 */
#include "organizer/model/icontable.h"

#include <QImageReader>

namespace organizer {

int IconTable::IconIndexFor(const QString& path)
{
    const QString key = path.trimmed();
    if (key.isEmpty())
        return -1;
    const auto hit = m_byPath.constFind(key);
    if (hit != m_byPath.constEnd())
        return *hit;
    int index = -1;
    // The extension is the text after the last dot, in upper case. The contains check is needed
    // because a path without a dot would otherwise be taken whole, so a file named "bmp" would
    // match.
    const QString ext = key.section('.', -1).toUpper();
    if (key.contains('.') && (ext == "BMP" || ext == "ICO")) {
        // Counts attempted reads, not successful ones.
        ++m_loads;
        QImageReader reader(key, ext == "BMP" ? "bmp" : "ico");
        const QImage image = reader.read();
        if (!image.isNull()) {
            m_pictures.push_back(image);
            // The first picture loaded gets kStandardCount, the next kStandardCount + 1.
            index = kStandardCount + int(m_pictures.size()) - 1;
        }
    }
    // A failure is cached as -1 too, so a bad path is never read again.
    m_byPath.insert(key, index);
    return index;
}

QImage IconTable::picture(int index) const
{
    const int i = index - kStandardCount;
    // A standard index or one out of range gives a null image.
    return i >= 0 && i < int(m_pictures.size()) ? m_pictures[size_t(i)] : QImage();
}

} // namespace organizer
