/*
 * Keeps pictures and audio in two lists and presents them as one column: 0 is the Pictures
 * heading, 1 to n the pictures, n + 1 the Audio heading, then the audio files. Every method turns
 * a position into a list index through AudioHeadingPosition, which moves as pictures come and go.
 * With 3 pictures and 2 audio files, count is 7, the Audio heading sits at 4 and the audio files
 * at 5 and 6.
 */
#include "slideshow/model/slidelist.h"

#include "core/filekinds.h"

namespace slideshow {

const QString SlideList::kPicturesHeading = QStringLiteral("Pictures");
const QString SlideList::kAudioHeading = QStringLiteral("Audio");

SlideList::Added SlideList::AddSlideFile(const QString& path)
{
    // Line breaks are refused before the extension is looked at.
    if (path.contains(u'\r') || path.contains(u'\n'))
        return Added::Refused;
    const QString ext = core::upperExtension(path.trimmed()).trimmed();
    // An extension of fewer than two characters, as upperExtension gives it, is ignored.
    if (ext.size() < 2)
        return Added::Ignored;
    const core::FileClass kind = core::ClassifyExtension(ext);
    // The picture test comes first, so a kind counted as both goes under Pictures.
    if (kind.IsPicture) {
        m_pictures << path;
        return Added::Picture;
    }
    if (kind.IsMedia) {
        m_audio << path;
        return Added::Audio;
    }
    return Added::Ignored;
}

SlideList::Kind SlideList::kind(int position) const
{
    // Negative positions also count as the Pictures heading; text() guards them with valid().
    if (position <= 0)
        return Kind::PicturesHeading;
    const int heading = AudioHeadingPosition();
    if (position < heading)
        return Kind::Picture;
    return position == heading ? Kind::AudioHeading : Kind::Audio;
}

bool SlideList::isHeading(int position) const
{
    const Kind k = kind(position);
    return k == Kind::PicturesHeading || k == Kind::AudioHeading;
}

QString SlideList::text(int position) const
{
    if (!valid(position))
        return {};
    switch (kind(position)) {
    case Kind::PicturesHeading:
        return kPicturesHeading;
    case Kind::Picture:
        return m_pictures.at(position - 1);
    case Kind::AudioHeading:
        return kAudioHeading;
    case Kind::Audio:
        return m_audio.at(position - AudioHeadingPosition() - 1);
    }
    return {};
}

int SlideList::FindSSNodeIndex(const QString& wanted) const
{
    // The search starts at 1 so the Pictures heading is never matched.
    for (int p = 1; p < count(); ++p)
        if (text(p).compare(wanted, Qt::CaseInsensitive) == 0)
            return p;
    return -1;
}

int SlideList::moveUp(int position)
{
    if (!valid(position) || isHeading(position))
        return -1;
    if (kind(position) == Kind::Picture) {
        const int i = position - 1;
        // The first entry of each group cannot move up, so it never crosses its heading into the
        // other group.
        if (i == 0)
            return -1;
        m_pictures.swapItemsAt(i, i - 1);
        return position - 1;
    }
    const int i = position - AudioHeadingPosition() - 1;
    if (i == 0)
        return -1;
    m_audio.swapItemsAt(i, i - 1);
    return position - 1;
}

int SlideList::moveDown(int position)
{
    if (!valid(position) || isHeading(position))
        return -1;
    QStringList& group = kind(position) == Kind::Picture ? m_pictures : m_audio;
    const int i = kind(position) == Kind::Picture ? position - 1 : position - AudioHeadingPosition() - 1;
    // The last entry of its group cannot move down.
    if (i + 1 >= group.size())
        return -1;
    group.swapItemsAt(i, i + 1);
    return position + 1;
}

int SlideList::remove(int position)
{
    if (!valid(position) || isHeading(position))
        return -1;
    if (kind(position) == Kind::Picture) {
        m_pictures.removeAt(position - 1);
        if (m_pictures.isEmpty())
            return -1;
        // With pictures a, b, c at 1 to 3: removing 3 selects 2 (b); removing 1 selects 1, now b.
        // An emptied group gives -1.
        return position - 1 < m_pictures.size() ? position : position - 1;
    }
    const int i = position - AudioHeadingPosition() - 1;
    m_audio.removeAt(i);
    if (m_audio.isEmpty())
        return -1;
    return i < m_audio.size() ? position : position - 1;
}

void SlideList::clear()
{
    m_pictures.clear();
    m_audio.clear();
}

void SlideList::setEntries(const QStringList& pictures, const QStringList& audio)
{
    m_pictures = pictures;
    m_audio = audio;
}

int rowAfterAdd(int addedRow, int rowCount)
{
    if (addedRow < 0)
        return -1;
    // Adding row 2 of 5 selects 3; adding row 4, the last, selects 4 again; a negative row gives
    // -1.
    return addedRow + 1 < rowCount ? addedRow + 1 : addedRow;
}

} // namespace slideshow
