// Encapsulated PostScript. Reading runs Ghostscript directly: Debian's ImageMagick policy forbids
// its PostScript coders (they call Ghostscript without its safe mode), so we call it ourselves
// with -dSAFER and a time limit. Writing is our own: the picture as one PostScript image operator.
#include "imaging/codecs/codec.h"

#include <QBuffer>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

namespace imaging::detail {

namespace {
// This applies to the whole Ghostscript run after the input is sent.
constexpr int kGhostscriptTimeoutMs = 60000;
}

// The zero-based page becomes Ghostscript's one-based first and last page. Ghostscript writes
// 24-bit PNG at 72 dpi to standard output, and Qt decodes it. Standard input is closed before
// waiting because gs reads until end of input.
QImage epsLoad(const Source& source, const LoadOptions& options, QString* error)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) {
        setError(error,
                 QStringLiteral("Reading PostScript needs Ghostscript (the program gs), which is not installed."));
        return {};
    }
    QProcess process;
    // The file goes in on standard input: a name starting with '-' or holding '%' cannot confuse gs.
    const QStringList args = {QStringLiteral("-q"),
                              QStringLiteral("-dSAFER"),
                              QStringLiteral("-dBATCH"),
                              QStringLiteral("-dNOPAUSE"),
                              QStringLiteral("-dEPSCrop"),
                              QStringLiteral("-sDEVICE=png16m"),
                              QStringLiteral("-r72"),
                              QStringLiteral("-dTextAlphaBits=4"),
                              QStringLiteral("-dGraphicsAlphaBits=4"),
                              QStringLiteral("-dFirstPage=%1").arg(options.page + 1),
                              QStringLiteral("-dLastPage=%1").arg(options.page + 1),
                              QStringLiteral("-sOutputFile=%stdout"),
                              QStringLiteral("-_")};
    process.start(gs, args);
    if (!process.waitForStarted(10000)) {
        setError(error, QStringLiteral("Ghostscript could not be started: %1").arg(process.errorString()));
        return {};
    }
    QByteArray data = source.data;
    // DOS EPS binaries wrap the PostScript section; hand over only that part.
    if (data.startsWith("\xC5\xD0\xD3\xC6") && data.size() >= 12) {
        // Reads a little-endian 32-bit value; offset 4 holds the section's start and offset 8 its
        // length.
        const auto u32 = [&](int at) {
            return quint32(uchar(data[at])) | uchar(data[at + 1]) << 8 | uchar(data[at + 2]) << 16 |
                   quint32(uchar(data[at + 3])) << 24;
        };
        const quint32 start = u32(4), length = u32(8);
        // Comparing the length with size minus start avoids the unsigned wrap that start + length
        // could cause. The running gs is killed and waited for before returning.
        if (start >= quint32(data.size()) || length > quint32(data.size()) - start) {
            process.kill();
            process.waitForFinished();
            setError(error, corruptText(source, QStringLiteral("the PostScript section lies outside the file")));
            return {};
        }
        data = data.mid(int(start), int(length));
    }
    process.write(data);
    process.closeWriteChannel();
    QByteArray png;
    // Killing and then waiting means the QProcess is not destroyed while gs still runs.
    if (!process.waitForFinished(kGhostscriptTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        setError(error, corruptText(source, QStringLiteral("Ghostscript did not finish")));
        return {};
    }
    png = process.readAllStandardOutput();
    // Several pages would follow each other on standard output; the first is the one asked for.
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image = png.isEmpty() ? QImage() : reader.read();
    if (image.isNull()) {
        // The first line of Ghostscript's error output becomes the reason. A later page asked for
        // that yields no image while gs exits with 0 is reported as missing.
        const QString why = QString::fromLocal8Bit(process.readAllStandardError()).trimmed().section('\n', 0, 0);
        setError(error, options.page > 0 && process.exitCode() == 0
                            ? QStringLiteral("Page %1 does not exist.").arg(options.page + 1)
                            : corruptText(source, why.isEmpty() ? QStringLiteral("nothing was drawn") : why));
        return {};
    }
    // The png16m output carries no alpha.
    return image.convertToFormat(QImage::Format_RGB32);
}

bool epsSave(const QImage& picture, const QString& path, Kind, const SaveOptions&, QString* error)
{
    // Grayscale8, Mono and grey-palette Indexed8 pictures are written with one grey sample per
    // pixel; everything else as RGB.
    const bool grey = picture.format() == QImage::Format_Grayscale8 || picture.format() == QImage::Format_Mono ||
                      ((picture.format() == QImage::Format_Indexed8) && isGreyPalette(picture.colorTable()));
    const QImage image = picture.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    QByteArray out;
    // This is an estimate: two hex digits per byte, with one byte per grey pixel and three per RGB
    // pixel.
    out.reserve(512 + qsizetype(w) * h * (grey ? 2 : 6) + h * 2);
    out += "%!PS-Adobe-3.0 EPSF-3.0\n";
    out += "%%Creator: Lumora 4\n";
    out += QStringLiteral("%%BoundingBox: 0 0 %1 %2\n").arg(w).arg(h).toLatin1();
    out += "%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n";
    out += "save\n";
    out += grey ? "/DeviceGray setcolorspace\n" : "/DeviceRGB setcolorspace\n";
    // The image operator paints into a unit square; scaling by w and h makes each pixel one point,
    // matching the bounding box and the reader's -r72.
    out += QStringLiteral("%1 %2 scale\n").arg(w).arg(h).toLatin1();
    // The matrix [w 0 0 -h 0 h] maps rows top-first onto PostScript's upward y axis.
    // ASCIIHexDecode stops at the '>' written at the end.
    out += QStringLiteral("<< /ImageType 1 /Width %1 /Height %2 /BitsPerComponent 8 /Decode [%3] "
                          "/ImageMatrix [%1 0 0 -%2 0 %2] /DataSource currentfile /ASCIIHexDecode filter >> image\n")
               .arg(w)
               .arg(h)
               .arg(grey ? QStringLiteral("0 1") : QStringLiteral("0 1 0 1 0 1"))
               .toLatin1();
    static const char hex[] = "0123456789abcdef";
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        int column = 0;
        // A line break after every 39 bytes keeps hex lines at 78 characters; ASCIIHexDecode
        // ignores whitespace, so breaks anywhere are harmless.
        const auto byte = [&](uchar v) {
            out += hex[v >> 4];
            out += hex[v & 15];
            if (++column == 39) {
                out += '\n';
                column = 0;
            }
        };
        for (int x = 0; x < w; ++x) {
            if (grey) {
                byte(line[x]);
            } else {
                // The alpha byte of RGB32 is ignored; only red, green and blue are written.
                const QRgb c = reinterpret_cast<const QRgb*>(line)[x];
                byte(uchar(qRed(c)));
                byte(uchar(qGreen(c)));
                byte(uchar(qBlue(c)));
            }
        }
        out += '\n';
    }
    // restore matches the save before the image, and showpage ends the single page.
    out += ">\nrestore\nshowpage\n%%Trailer\n%%EOF\n";
    return writeFileBytes(path, out, error);
}

} // namespace imaging::detail
