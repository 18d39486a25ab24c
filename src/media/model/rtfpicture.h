#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSizeF>

namespace media::rtf {

// One \pict group: its kind, the size it is placed at and its data, in hex or after \binN.
// Only PNG and JPEG pictures are kept; metafiles and device bitmaps are left out.
class PictureReader
{
public:
    void word(QByteArrayView word, int param);
    // `hex`: text of the group (hex digits, anything else skipped); otherwise raw bytes.
    void bytes(QByteArrayView data, bool hex);
    // The decoded picture (null when there is none or it cannot be read) and its placed size
    // in the document's pixels.
    QImage take(QSizeF* size);

private:
    enum Kind { None, Png, Jpeg, Other };
    Kind m_kind = None;
    QByteArray m_data;
    int m_pendingNibble = -1;              // a hex digit waiting for its partner
    int m_goalWidth = 0, m_goalHeight = 0; // twips
    int m_scaleX = 100, m_scaleY = 100;    // percent
};

} // namespace media::rtf
