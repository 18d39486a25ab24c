/*
 * Collects one \pict group. Control words set its kind, goal size and scale. Text and \bin data
 * are appended as bytes. take decodes the bytes with Qt's image reader and works out the size the
 * picture is placed at. Only PNG and JPEG data are decoded. The byte and pixel caps bound the
 * memory that damaged input can ask for.
 */
#include "media/model/rtfpicture.h"

#include <QBuffer>
#include <QImageReader>

namespace media::rtf {

namespace {

// Pictures larger than this are not decoded: a damaged header must not claim gigabytes.
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
constexpr qsizetype kMaxBytes = 256LL * 1024 * 1024;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void PictureReader::word(QByteArrayView w, int param)
{
    // Later words override earlier ones. Unlisted words are ignored, so the kind stays None until
    // a blip or metafile word arrives.
    if (w == "pngblip")
        m_kind = Png;
    else if (w == "jpegblip")
        m_kind = Jpeg;
    else if (w == "emfblip" || w == "wmetafile" || w == "dibitmap" || w == "wbitmap" || w == "macpict" ||
             w == "pmmetafile")
        m_kind = Other;
    else if (w == "picwgoal")
        m_goalWidth = param;
    else if (w == "pichgoal")
        m_goalHeight = param;
    else if (w == "picscalex")
        m_scaleX = param;
    else if (w == "picscaley")
        m_scaleY = param;
}

void PictureReader::bytes(QByteArrayView data, bool hex)
{
    // Data for Other pictures is never kept, and once the cap is reached later bytes are dropped.
    if (m_kind == Other || m_data.size() >= kMaxBytes)
        return;
    if (!hex) {
        // Raw bytes are cut so the total stays under the cap.
        m_data.append(data.first(qMin<qsizetype>(data.size(), kMaxBytes - m_data.size())));
        return;
    }
    // Characters that are not hex digits, such as spaces, are skipped. An unpaired digit waits in
    // m_pendingNibble across calls, so hex split over several runs still pairs up. For example,
    // '8' followed by '9 5' gives 0x89 and leaves 5 pending.
    for (const char c : data) {
        const int v = hexDigit(c);
        if (v < 0)
            continue;
        if (m_pendingNibble >= 0) {
            m_data.append(char(m_pendingNibble * 16 + v));
            m_pendingNibble = -1;
        } else {
            m_pendingNibble = v;
        }
    }
}

QImage PictureReader::take(QSizeF* size)
{
    if ((m_kind != Png && m_kind != Jpeg) || m_data.isEmpty())
        return {};
    QBuffer buffer(&m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_kind == Png ? "png" : "jpeg");
    // The size comes from the header before decoding. An image that claims more than 64M pixels,
    // such as 10000 × 10000 = 100M, is refused without its pixels being allocated.
    const QSize pixels = reader.size();
    if (!pixels.isValid() || qint64(pixels.width()) * pixels.height() > kMaxPixels)
        return {};
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    // Placed at its goal size in twips, scaled; without one at its own pixels.
    qreal w = m_goalWidth > 0 ? m_goalWidth / 15.0 : image.width();
    qreal h = m_goalHeight > 0 ? m_goalHeight / 15.0 : image.height();
    // Scale percentages are clamped to 1..1000. For example, picwgoal 1440 with picscalex 50 gives
    // 96 × 0.5 = 48 pixels. Each side is then capped at 10000 pixels.
    w *= qBound(1, m_scaleX, 1000) / 100.0;
    h *= qBound(1, m_scaleY, 1000) / 100.0;
    *size = QSizeF(qMin(w, 10000.0), qMin(h, 10000.0));
    return image;
}

} // namespace media::rtf
