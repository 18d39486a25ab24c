/*
 * Builds what the properties window shows for one file. A file whose extension classifies as a
 * picture gets its header values from the imaging codecs, plus a few photo metadata rows. Any
 * other file, and a picture whose header cannot be read, falls back to its disk size in the sixth
 * value.
 */
#include "shell/model/fileproperties.h"

#include "core/filekinds.h"
#include "imaging/codecs/codecs.h"
#include "imaging/codecs/metadata.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

FileProperties describeFile(const QString& path)
{
    FileProperties p;
    p.title = QDir::toNativeSeparators(path);
    const QString ext = core::upperExtension(path);
    if (!ext.isEmpty() && core::ClassifyExtension(ext).IsPicture) {
        imaging::FileInfo info;
        QString error;
        if (imaging::getFileInfo(path, info, &error)) {
            // Each row is rounded up to whole 32-bit words. Width 10 at 24 bits is 240 bits;
            // (240+31)/32 gives 8 words, so 32 bytes per row. qint64 keeps width times bits from
            // overflowing int.
            const qint64 rowBytes = (qint64(info.width) * info.bitsPerPixel + 31) / 32 * 4;
            p.picture = true;
            p.sizeCaption = "Minimum Image Bitmap Size:";
            p.values = {QString::number(info.bitsPerPixel),
                        QString::number(info.colorCount),
                        QString::number(info.orientation),
                        QString::number(info.height),
                        QString::number(info.width),
                        QString::number(rowBytes * info.height),
                        QString::number(info.formatCode) +
                            (info.formatName.isEmpty() ? QString() : " (" + info.formatName + ")"),
                        QString::number(info.xResolution),
                        QString::number(info.yResolution)};
            const imaging::PhotoDetails photo = imaging::photoDetails(path);
            // Only the four labels tested here are kept, in the order photoDetailRows returns
            // them; every other row is dropped.
            for (const auto& row : imaging::photoDetailRows(photo, true))
                if (row.first == "Date taken" || row.first == "Camera" || row.first == "Dimensions" ||
                    row.first == "Color profile")
                    p.photo.append(row);
            // Dimensions alone repeat the width and height above: shown only with the rest.
            if (p.photo.size() == 1 && p.photo.first().first == "Dimensions")
                p.photo.clear();
            return p;
        }
        // A failed read leaves `picture` false and falls through to the disk size below, with this
        // note telling why the header values are missing.
        p.note = error.isEmpty() ? QString("The picture's information cannot be read.") : error;
    }
    // A file that cannot be read shows a size of 0.
    const QFileInfo fi(path);
    p.sizeCaption = "File Disk Size:";
    // Only values[5] is filled on this path; the other eight stay empty. A folder also shows 0,
    // because isFile is false for it.
    p.values[5] = QString::number(fi.isFile() && fi.isReadable() ? fi.size() : 0);
    return p;
}

} // namespace shell
