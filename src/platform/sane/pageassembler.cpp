/*
 * Collects the raw bytes a SANE device sends for one page, frame by frame, and turns them into a
 * QImage. startFrame checks each frame's parameters and points m_current at the buffer that the
 * following append calls fill: slot 0 for a grey or interleaved colour frame, or slots 0 to 2 for
 * the red, green and blue bands. append stops at the announced height, or checks the height as it
 * grows when the height is unknown. finish, called after the last frame, keeps the rows that every
 * band holds complete and converts them by depth into a mono, grey or RGB image.
 */
#include "platform/sane/pageassembler.h"

#include "imaging/codecs/codecs.h"

#include <QRgba64>
#include <algorithm>
#include <cstring>

namespace platform::sane {

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// startFrame calls this only for the three band formats; the default keeps any other format on
// slot 0.
int bandIndex(SANE_Frame format)
{
    switch (format) {
    case SANE_FRAME_RED:
        return 0;
    case SANE_FRAME_GREEN:
        return 1;
    case SANE_FRAME_BLUE:
        return 2;
    default:
        return 0;
    }
}

// Sample `index` of a row at `depth` bits, 0..255 for 1 and 8 bits, 0..65535 for 16 bits.
// A 1-bit sample is full intensity when set; the grey case inverts it itself.
inline int sample(const uchar* row, qint64 index, int depth)
{
    if (depth == 8)
        return row[index];
    if (depth == 16) {
        quint16 v;
        std::memcpy(&v, row + index * 2, 2); // the device's samples are in this machine's order
        return v;
    }
    // Bit 7 of each byte is the leftmost sample: index 10 reads byte 1 and shifts by 7 - 2 = 5.
    return (row[index >> 3] >> (7 - (index & 7))) & 1 ? 255 : 0;
}

} // namespace

bool PageAssembler::startFrame(const SANE_Parameters& p, QString* error)
{
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return fail(
            error,
            QStringLiteral("The scanner sends %1 bits per sample, which this program cannot read.").arg(p.depth));
    const bool band = p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
    if (!band && p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB)
        return fail(error, QStringLiteral("The scanner sends its picture in a form this program cannot read (frame "
                                          "type %1).")
                               .arg(int(p.format)));
    const int channels = p.format == SANE_FRAME_RGB ? 3 : 1;
    // For example, a 1-bit grey line of 100 pixels needs (100 + 7) / 8 = 13 bytes at least; more
    // is padding and is allowed.
    const qint64 rowBits = qint64(p.pixels_per_line) * channels * p.depth;
    if (p.pixels_per_line <= 0 || p.bytes_per_line < (rowBits + 7) / 8)
        return fail(error, QStringLiteral("The scanner reports %1 bytes for a line of %2 pixels.")
                               .arg(p.bytes_per_line)
                               .arg(p.pixels_per_line));
    // A height of -1 is unknown and is checked later by append as the rows arrive.
    if (p.lines >= 0 && !imaging::checkDimensions(p.pixels_per_line, p.lines, error))
        return false;
    // A refused later frame leaves all state unchanged, so the bands already read remain.
    if (m_framesStarted > 0) {
        // Only the bands of a three-pass scan follow a first frame, all of the same geometry.
        if (!band || !m_threePass || p.pixels_per_line != m_params.pixels_per_line || p.depth != m_params.depth ||
            p.bytes_per_line != m_params.bytes_per_line)
            return fail(error, QStringLiteral("The scanner's colour frames do not fit together."));
    }
    // After a first band frame, only band frames pass the check above, so this stays true for the
    // whole page.
    m_threePass = band;
    m_params = p;
    const int i = band ? bandIndex(p.format) : 0;
    // A band that is sent again replaces its earlier data.
    m_bands[size_t(i)].clear();
    m_haveBand[size_t(i)] = true;
    m_current = &m_bands[size_t(i)];
    ++m_framesStarted;
    return true;
}

qint64 PageAssembler::expectedBytes() const
{
    return m_params.lines < 0 ? -1 : qint64(m_params.lines) * m_params.bytes_per_line;
}

bool PageAssembler::append(const char* data, int length, QString* error)
{
    if (!m_current || length <= 0)
        return true;
    const qint64 expected = expectedBytes();
    if (expected >= 0) {
        // Data beyond the announced height has no row to go to.
        const qint64 room = expected - m_current->size();
        m_current->append(data, int(std::clamp<qint64>(length, 0, room)));
        return true;
    }
    // Counts the complete rows after this append, so the height is checked before the buffer
    // grows; startFrame ensures bytes_per_line is at least 1.
    const qint64 rows = (m_current->size() + length) / m_params.bytes_per_line;
    if (rows > 0 && !imaging::checkDimensions(m_params.pixels_per_line, rows, error))
        return false;
    m_current->append(data, length);
    return true;
}

QImage PageAssembler::finish(QString* error) const
{
    if (m_framesStarted == 0) {
        fail(error, QStringLiteral("The scanner sent no picture."));
        return {};
    }
    const SANE_Parameters& p = m_params;
    const int bpl = p.bytes_per_line;
    // An unknown height starts unbounded, so the shortest band decides.
    qint64 rows = p.lines >= 0 ? p.lines : std::numeric_limits<qint64>::max();
    const int bands = m_threePass ? 3 : 1;
    for (int b = 0; b < bands; ++b) {
        if (!m_haveBand[size_t(b)]) {
            fail(error, QStringLiteral("The scanner did not send all three colours of the picture."));
            return {};
        }
        // With bytes_per_line 300 and bands of 3000, 2950 and 3000 bytes, rows becomes 2950 / 300
        // = 9.
        rows = std::min(rows, qint64(m_bands[size_t(b)].size()) / bpl);
    }
    // A page cut short keeps the rows that arrived complete.
    if (!imaging::checkDimensions(p.pixels_per_line, rows, error))
        return {};
    const int w = p.pixels_per_line, h = int(rows), d = p.depth;
    // Rows start bytes_per_line apart, so any padding at a row's end is skipped.
    auto row = [&](int band, int y) {
        return reinterpret_cast<const uchar*>(m_bands[size_t(band)].constData()) + qint64(y) * bpl;
    };

    QImage image;
    if (!m_threePass && p.format == SANE_FRAME_GRAY) {
        const QImage::Format format = d == 1   ? QImage::Format_Mono
                                      : d == 8 ? QImage::Format_Grayscale8
                                               : QImage::Format_Grayscale16;
        image = QImage(w, h, format);
        // Index 0 is white and index 1 is black, so the device's bits are copied unchanged and
        // sample's inversion is not needed here.
        if (d == 1)
            image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // a set bit is black
        // Only the pixel bytes are copied, not the device's padding: 100 pixels at 1 bit copy 13
        // bytes.
        const qsizetype used = (qint64(w) * d + 7) / 8;
        // The isNull test skips the copy when QImage could not be created; the failure is reported
        // below.
        for (int y = 0; y < h && !image.isNull(); ++y)
            std::memcpy(image.scanLine(y), row(0, y), size_t(used));
    } else {
        // 16-bit colour goes to 64-bit pixels; 8-bit and 1-bit colour both go to RGB888, where
        // sample turns a 1-bit value into 0 or 255.
        image = QImage(w, h, d == 16 ? QImage::Format_RGBX64 : QImage::Format_RGB888);
        for (int y = 0; y < h && !image.isNull(); ++y) {
            uchar* out = image.scanLine(y);
            for (int x = 0; x < w; ++x) {
                int c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = m_threePass ? sample(row(k, y), x, d) : sample(row(0, y), qint64(x) * 3 + k, d);
                if (d == 16) {
                    const QRgba64 px = QRgba64::fromRgba64(quint16(c[0]), quint16(c[1]), quint16(c[2]), 0xffff);
                    // Each RGBX64 pixel takes 8 bytes: four 16-bit channels, with alpha set to
                    // full.
                    std::memcpy(out + qint64(x) * 8, &px, 8);
                } else {
                    out[x * 3] = uchar(c[0]);
                    out[x * 3 + 1] = uchar(c[1]);
                    out[x * 3 + 2] = uchar(c[2]);
                }
            }
        }
    }
    // A null image at this point is reported with the size that was asked for.
    if (image.isNull())
        fail(error,
             QStringLiteral("There is not enough memory for the scanned picture (%1 x %2 pixels).").arg(w).arg(h));
    return image;
}

} // namespace platform::sane
