#pragma once

#include <QString>
#include <QStringList>

namespace slideshow {

// The slide show tab's two-part list as one column of positions: "Pictures" at 0, the pictures,
// "Audio" after the last picture (AudioHeadingPosition), then the audio files. The tab's tree
// shows it; every rule of adding, moving and deleting lives here, so a picture can never slip
// into the audio part (it would be saved as an audio line and be gone from the show).
class SlideList
{
public:
    enum class Kind { PicturesHeading, Picture, AudioHeading, Audio };
    enum class Added {
        Picture, // appended under "Pictures"
        Audio,   // appended under "Audio" (audio and video files)
        Ignored, // no extension, or a kind a show does not play
        Refused, // the name holds a line break: it could not stay one line of the file
    };

    static const QString kPicturesHeading; // "Pictures"
    static const QString kAudioHeading;    // "Audio"

    // Appends a file by the kind of its extension (upper-cased and trimmed).
    Added AddSlideFile(const QString& path);

    int count() const { return int(m_pictures.size() + m_audio.size()) + 2; }
    int AudioHeadingPosition() const { return int(m_pictures.size()) + 1; }
    bool empty() const { return m_pictures.isEmpty() && m_audio.isEmpty(); }
    Kind kind(int position) const;
    bool isHeading(int position) const;
    QString text(int position) const;
    bool valid(int position) const { return position >= 0 && position < count(); }
    // Position of the `index`-th picture or audio file.
    int picturePosition(int index) const { return index + 1; }
    int audioPosition(int index) const { return AudioHeadingPosition() + 1 + index; }

    // The first position from 1 on whose text equals `text` ignoring case, or -1.
    int FindSSNodeIndex(const QString& text) const;

    // Each returns the position the entry holds afterwards (the one to select), or -1 when the
    // entry stays: headings never move, and an entry moves only within its own group.
    int moveUp(int position);
    int moveDown(int position);
    // Removes a file entry; headings and positions outside the list are left alone. The position
    // to select afterwards (the entry that took its place, else the one before), or -1.
    int remove(int position);
    void clear();

    const QStringList& pictures() const { return m_pictures; }
    const QStringList& audio() const { return m_audio; }
    void setEntries(const QStringList& pictures, const QStringList& audio);

private:
    QStringList m_pictures;
    QStringList m_audio;
};

// The file list's row to select after the file at `addedRow` was added: the next one, so a person
// can press Add again and again down a folder; the same row at the end of the list.
int rowAfterAdd(int addedRow, int rowCount);

} // namespace slideshow
