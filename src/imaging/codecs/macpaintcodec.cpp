// MacPaint pictures: 576 x 720 black-and-white, rows packed with PackBits after a 512-byte header
// (preceded by a 128-byte MacBinary header when the file came off a Macintosh that way).
#include "imaging/codecs/bytereader.h"
#include "imaging/codecs/codec.h"

namespace imaging::detail {

namespace {
// 576 one-bit pixels make 72 bytes per row.
constexpr int kWidth = 576, kHeight = 720, kRowBytes = kWidth / 8;
}

QImage macPaintLoad(const Source& source, const LoadOptions& options, QString* error)
{
    if (options.page > 0) {
        setError(error,
                 QStringLiteral("Page %1 does not exist: a MacPaint file holds one picture.").arg(options.page + 1));
        return {};
    }
    ByteReader r(source.data);
    // A MacBinary copy is recognised by a zero first byte and the file type at offset 65.
    const bool macBinary = r.has(65, 4) && r.u8(0) == 0 && memcmp(r.at(65, 4), "PNTG", 4) == 0;
    // Pixel data follows the 512-byte header, shifted by another 128 bytes for MacBinary.
    qint64 pos = macBinary ? 128 + 512 : 512;
    QImage image(kWidth, kHeight, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // set bits are black
    image.fill(0);
    for (int y = 0; y < kHeight; ++y) {
        uchar* out = image.scanLine(y);
        int x = 0;
        while (x < kRowBytes) {
            if (!r.has(pos, 1)) {
                setError(error, corruptText(source, QStringLiteral("the data ends early")));
                return {};
            }
            // PackBits: 0 to 127 copies n + 1 literal bytes; -1 to -127 repeats the next byte 1 -
            // n times (-2 gives 3 copies); -128 does nothing.
            const int n = qint8(r.u8(pos++));
            if (n >= 0) {
                const uchar* bytes = r.at(pos, n + 1);
                pos += n + 1;
                if (!bytes) {
                    setError(error, corruptText(source, QStringLiteral("the data ends early")));
                    return {};
                }
                // Runs crossing the row end are clipped; the surplus bytes are dropped, not
                // carried into the next row.
                for (int i = 0; i <= n && x < kRowBytes; ++i)
                    out[x++] = bytes[i];
            } else if (n != -128) {
                const uchar value = r.u8(pos++);
                for (int i = 0; i < 1 - n && x < kRowBytes; ++i)
                    out[x++] = value;
            }
        }
    }
    // The repeat byte is read without a prior bounds check, so the reader's state is tested once
    // after all rows are done.
    if (!r.ok()) {
        setError(error, corruptText(source, QStringLiteral("the data ends early")));
        return {};
    }
    return image;
}

} // namespace imaging::detail
