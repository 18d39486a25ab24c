#pragma once

// Small files of formats that no encoder on this system writes, built byte by byte, and the
// pictures they hold. Also the source pictures the round-trip tests save.

#include <QByteArray>
#include <QImage>
#include <QList>

namespace codectest {

// A picture at a given depth (1..8, 16, 24, 32) with as many colours as the depth holds.
// Depth 32 has varying (never fully transparent) alpha.
QImage pictureAtDepth(int bitsPerPixel, int width = 37, int height = 23);

// GEM raster: 16 x 4, one plane, using every opcode (solid run, literal string, pattern run and
// vertical replication). gemExpected() is what it holds.
QByteArray gemImgFile();
QImage gemExpected();

// Microsoft Paint version 1 (plain rows) and version 2 (run-length lines) of mspExpected().
QByteArray mspV1File();
QByteArray mspV2File();
QImage mspExpected();

// An Autodesk FLC animation whose frames are the given 8-bit pictures (each with its palette),
// every frame a full byte-run frame, `speedMs` apart.
QByteArray flcFile(const QList<QImage>& frames, int speedMs);

// A Windows animated cursor of the given frames (each stored as an icon), `jiffies` per step.
QByteArray aniFile(const QList<QImage>& frames, int jiffies);

// MacPaint: 576 x 720, every other row starting with eight black pixels; macPaintExpected() shows it.
QByteArray macPaintFile();
QImage macPaintExpected();

// Scitex continuous tone, three separations (red, green, blue) of the picture.
QByteArray sctFile(const QImage& picture);

// A PNG file's bytes with the IHDR chunk's size replaced (CRC fixed up), for size limits.
QByteArray pngWithClaimedSize(const QByteArray& png, quint32 width, quint32 height);

// A PNG file's bytes with the given chunks (type, data) inserted right after IHDR.
QByteArray pngWithChunks(const QByteArray& png, const QList<std::pair<QByteArray, QByteArray>>& chunks);

// Inserts an EXIF block with the given orientation after the SOI marker of a JPEG file.
QByteArray jpegWithOrientation(const QByteArray& jpeg, int orientation);

} // namespace codectest
