// Microsoft Paint (.MSP) files of Windows 1 and 2: black-and-white pictures, either plain bit
// rows (version 1, "DanM") or run-length lines listed in a line map (version 2, "LinS").
#include "imaging/codecs/bytereader.h"
#include "imaging/codecs/codec.h"

namespace imaging::detail {

// Loads the one picture a Paint file holds; version 1 rows are copied as stored, while version 2
// rows are expanded from their runs one line-map entry at a time.
QImage mspLoad(const Source& source, const LoadOptions& options, QString* error)
{
    if (options.page > 0) {
        setError(error,
                 QStringLiteral("Page %1 does not exist: a Paint file holds one picture.").arg(options.page + 1));
        return {};
    }
    ByteReader r(source.data);
    const bool version2 = source.data.startsWith("LinS");
    // Width and height are little-endian 16-bit values at offsets 4 and 6; a header too short for
    // them is caught by the r.ok() test below.
    const int width = r.le16(4), height = r.le16(6);
    if (!r.ok() || !checkDimensions(width, height, error)) {
        if (!r.ok())
            setError(error, corruptText(source, QStringLiteral("the header ends early")));
        return {};
    }
    // Eight pixels per byte, rounded up: a width of 10 gives 2 bytes per row.
    const int lineBytes = (width + 7) / 8;
    QImage image(width, height, QImage::Format_Mono);
    // Set bits are white in Paint's files.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Pixel data and the line map both start after a 32-byte header.
    qint64 pos = 32;
    if (!version2) {
        const uchar* bits = r.at(pos, qint64(lineBytes) * height);
        if (!bits) {
            setError(error, corruptText(source, QStringLiteral("the data ends early")));
            return {};
        }
        for (int y = 0; y < height; ++y)
            memcpy(image.scanLine(y), bits + qint64(y) * lineBytes, size_t(lineBytes));
        return image;
    }
    // The line map holds one 16-bit byte length per row; each row's encoded bytes start where the
    // previous row's declared length ended.
    qint64 data = pos + qint64(height) * 2; // after the line map
    for (int y = 0; y < height; ++y) {
        const int length = r.le16(pos + qint64(y) * 2);
        uchar* out = image.scanLine(y);
        // Rows start all white, so runs that cover less than the row leave the rest of it white.
        memset(out, 0xFF, size_t(lineBytes));
        qint64 p = data, end = data + length;
        int x = 0;
        while (p < end && x < lineBytes && r.ok()) {
            const int type = r.u8(p++);
            // A type byte of 0 starts a run (a count, then the byte to repeat); any other type is
            // the number of literal bytes that follow.
            if (type == 0) {
                const int count = r.u8(p++), value = r.u8(p++);
                for (int i = 0; i < count && x < lineBytes; ++i)
                    out[x++] = uchar(value);
            } else {
                const uchar* bytes = r.at(p, type);
                p += type;
                for (int i = 0; bytes && i < type && x < lineBytes; ++i)
                    out[x++] = bytes[i];
            }
        }
        if (!r.ok()) {
            setError(error, corruptText(source, QStringLiteral("the data ends early")));
            return {};
        }
        // The next row starts at this row's declared end, however many bytes the runs actually
        // consumed.
        data = end;
    }
    return image;
}

} // namespace imaging::detail
