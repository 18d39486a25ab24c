/*
 * Builds DNG test files with libtiff. writeDng opens the file and takes one of two layouts.
 * Without a preview it writes a single directory holding the camera tags and the sensor mosaic.
 * With a preview it first writes a JPEG preview directory that announces one sub-directory, then
 * writes the sensor mosaic as that sub-directory. setCameraTags must run before the first
 * TIFFWriteDirectory so its tags land in the file's first directory. writeSensor turns each RGB
 * pixel into one 16-bit linear sample of an RGGB mosaic and closes the directory it filled.
 */
#include "dngwriter.h"

#include "imaging/codecs/codecs.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <tiffio.h>
#include <vector>

namespace codectest {

namespace {

// Decodes an 8-bit sRGB value to linear light with the sRGB transfer curve and scales it to
// 0..65535, the white level the sensor directory declares. For example, 10 gives 10/255/12.92 ≈
// 0.00304, stored as 199, and 255 gives exactly 65535.
quint16 linear16(int srgb)
{
    const double v = srgb / 255.0;
    const double lin = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    return quint16(std::lround(lin * 65535.0));
}

void setCameraTags(TIFF* tif, int orientation)
{
    static const uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Lumora Test Camera");
    TIFFSetField(tif, TIFFTAG_MAKE, "Lumora");
    TIFFSetField(tif, TIFFTAG_MODEL, "Test Camera");
    TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(orientation));
    // XYZ (D65) to linear sRGB: the camera sees what sRGB describes.
    static const float matrix[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                                    0.0415f, 0.0557f,  -0.2040f, 1.0570f};
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, uint16_t(21)); // D65
    // A neutral of 1, 1, 1 declares equal gains for all three channels, so no white-balance
    // scaling is asked of a reader.
    static const float neutral[3] = {1.0f, 1.0f, 1.0f};
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
}

bool writeSensor(TIFF* tif, const QImage& picture, bool subImage)
{
    // Converting to RGB32 lets every scan line be read as QRgb values, whatever the input format.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One strip holds the whole picture, written uncompressed one scan line at a time below.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
    static const uint16_t dims[2] = {2, 2};
    TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, dims);
    static const uint8_t pattern[4] = {0, 1, 1, 2}; // R G / G B
    TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
    // 65535 matches the top of linear16's range, so sRGB 255 is full white.
    const uint32_t white = 65535;
    TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, &white);
    Q_UNUSED(subImage);
    std::vector<quint16> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Each pixel keeps only the channel its mosaic cell samples: even row and even column
            // give red, odd row and odd column give blue, the rest give green. So (0,0) is red,
            // (1,0) and (0,1) are green, and (1,1) is blue.
            const bool evenX = x % 2 == 0, evenY = y % 2 == 0;
            const int v = evenY && evenX ? qRed(px[x]) : !evenY && !evenX ? qBlue(px[x]) : qGreen(px[x]);
            row[size_t(x)] = linear16(v);
        }
        // Rows go out in order from 0; a negative result returns false before the directory is
        // written.
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    // Writing the directory ends this image; TIFFWriteDirectory returns 0 on failure.
    return TIFFWriteDirectory(tif) != 0;
}

} // namespace

bool writeDng(const QString& path, const QImage& picture, int orientation, const QImage& preview)
{
    // Opening in libtiff's write mode creates the file or replaces an existing one.
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    bool ok = true;
    if (preview.isNull()) {
        setCameraTags(tif, orientation);
        ok = writeSensor(tif, picture, false);
    } else {
        // The preview goes through the program's own JPEG writer into a temporary folder, removed
        // when dir leaves scope. Its bytes are then copied into the TIFF unchanged.
        QTemporaryDir dir;
        const QString jpegPath = dir.filePath("preview.jpg");
        ok = imaging::saveImage(preview, jpegPath);
        QFile jpegFile(jpegPath);
        ok = ok && jpegFile.open(QIODevice::ReadOnly);
        QByteArray jpeg = jpegFile.readAll();
        // The camera tags go on this first directory, the preview's, so in this layout the sensor
        // sub-directory carries none of them.
        setCameraTags(tif, orientation);
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(preview.width()));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(preview.height()));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        // Tables mode 0 stops libtiff from expecting separate JPEG tables; the stream written
        // below is a complete JPEG file.
        TIFFSetField(tif, TIFFTAG_JPEGTABLESMODE, 0);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(preview.height()));
        // One placeholder offset announces one sub-directory. libtiff fills in the real offset
        // when the next directory is written, which is why the sensor data must follow right after
        // this one.
        toff_t sub[1] = {0};
        TIFFSetField(tif, TIFFTAG_SUBIFD, 1, sub);
        // The whole JPEG file becomes strip 0 as raw bytes, bypassing libtiff's own compressor.
        ok = ok && TIFFWriteRawStrip(tif, 0, jpeg.data(), tmsize_t(jpeg.size())) >= 0;
        ok = ok && TIFFWriteDirectory(tif);
        ok = ok && writeSensor(tif, picture, true);
    }
    // The file is closed on every path; a failed write can leave a partial file at path.
    TIFFClose(tif);
    return ok;
}

} // namespace codectest
