// Pictures whose rows are stored bottom-up (or top-down) come out upright, whatever reads them:
// files written by netpbm's converters, compared with the pixels they were made from.
#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using testsupport::TempProgramFolder;

// A binary PPM (or PGM for a grey picture) of the picture; netpbm's converters read it on their
// standard input.
QByteArray netpbmOf(const QImage& picture)
{
    const bool grey = picture.format() == QImage::Format_Grayscale8;
    const QImage rgb = grey ? picture : picture.convertToFormat(QImage::Format_RGB888);
    const int channels = grey ? 1 : 3;
    QByteArray out =
        QStringLiteral("P%1\n%2 %3\n255\n").arg(grey ? 5 : 6).arg(rgb.width()).arg(rgb.height()).toLatin1();
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * channels);
    return out;
}

QByteArray runFilter(const QString& program, const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

// The same TGA with its rows in the other order and the descriptor's top-to-bottom bit flipped.
// Only for uncompressed true-colour files without an image id or colour map.
QByteArray otherOrigin(const QByteArray& tga, int width, int height)
{
    const int bytesPerPixel = uchar(tga[16]) / 8;
    const int header = 18 + uchar(tga[0]);
    const qsizetype row = qsizetype(width) * bytesPerPixel;
    QByteArray out = tga.left(header);
    out[17] = char(uchar(out[17]) ^ 0x20);
    for (int y = height - 1; y >= 0; --y)
        out.append(tga.mid(header + y * row, row));
    out.append(tga.mid(header + height * row));
    return out;
}

TEST(StoredOrigin, NetpbmFilesComeOutUpright)
{
    // Uneven sizes, so that a flip or a transpose can never match. FITS is a format of grey
    // pictures (a colour one is three planes), so it gets a grey source.
    const QImage colour = testsupport::photoLike(23, 17);
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    const QByteArray tga = runFilter("pamtotga", {"-norle", "-rgb"}, netpbmOf(colour));
    const QByteArray tgaRle = runFilter("pamtotga", {"-rgb"}, netpbmOf(colour));
    const QByteArray fits = runFilter("pnmtofits", {}, netpbmOf(grey));
    ASSERT_FALSE(tga.isEmpty()) << "netpbm's pamtotga is missing";
    ASSERT_FALSE(fits.isEmpty()) << "netpbm's pnmtofits is missing";
    ASSERT_EQ(uchar(tga[2]), 2) << "expected an uncompressed true-colour TGA";
    ASSERT_EQ(uchar(tga[17]) & 0x20, 0) << "pamtotga is expected to store the bottom row first";

    struct Case
    {
        const char* name;
        QByteArray bytes;
        QImage expected;
    };
    const Case cases[] = {
        {"bottom-up.tga", tga, colour},
        {"bottom-up-rle.tga", tgaRle, colour},
        {"top-down.tga", otherOrigin(tga, colour.width(), colour.height()), colour},
        {"bottom-up.fits", fits, grey},
    };
    TempProgramFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.writeFile(c.name, c.bytes));
        imaging::FileInfo info;
        QString error;
        ASSERT_TRUE(imaging::getFileInfo(dir.filePath(c.name), info, &error)) << error.toStdString();
        EXPECT_EQ(QSize(info.width, info.height), c.expected.size());
        const QImage loaded = imaging::loadImage(dir.filePath(c.name), {}, &error);
        ASSERT_FALSE(loaded.isNull()) << error.toStdString();
        EXPECT_EQ(testsupport::compareImages(c.expected.convertToFormat(QImage::Format_RGB32),
                                             loaded.convertToFormat(QImage::Format_RGB32), 0,
                                             QStringLiteral("origin-%1").arg(QString::fromLatin1(c.name))),
                  QString());
    }
}

// The files we write must read upright in other programs too: netpbm's readers are the referee.
TEST(StoredOrigin, NetpbmReadsOurFilesUpright)
{
    const QImage colour = testsupport::photoLike(23, 17);
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    struct Case
    {
        const char* name;
        const char* reader;
        QImage picture;
    };
    const Case cases[] = {{"ours.tga", "tgatoppm", colour}, {"ours.fits", "fitstopnm", grey}};
    TempProgramFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        ASSERT_TRUE(imaging::saveImage(c.picture, dir.filePath(c.name), {}, &error)) << error.toStdString();
        const QByteArray pnm = runFilter(c.reader, {}, dir.readFile(c.name));
        ASSERT_FALSE(pnm.isEmpty()) << c.reader << " could not read the file";
        EXPECT_EQ(pnm, netpbmOf(c.picture));
    }
}

} // namespace
