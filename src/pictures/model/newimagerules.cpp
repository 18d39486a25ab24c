/*
 * Pure helpers behind the new-image window with no shared state. They turn bar positions into a
 * capture rectangle, complete a typed name into a full path, ask the codecs whether the extension
 * can be saved, and map a format row to colour-reduction parameters for imaging::ops::colorRes.
 */
#include "pictures/model/newimagerules.h"

#include "imaging/codecs/codecs.h"
#include "imaging/ops/colorres.h"

#include <QFileInfo>

namespace pictures {

QRect sampleCaptureRect(int hPosition, int vPosition)
{
    // Example: bars at (10, 30) are (7, 7) from rest, so the panel moves to (19, 153) with its
    // 145x129 size; at rest (3, 23) the result is kSampleRect itself.
    return kSampleRect.translated(hPosition - kHOffsetRest, vPosition - kVOffsetRest);
}

QString completeNewImageName(const QString& typed, const QString& programFolder)
{
    QString name = typed;
    // A name with any slash is kept as a path; "cat" becomes the folder plus "/Pictures/cat", then
    // "cat.JPG" below.
    if (!name.contains('/'))
        name = programFolder + "/Pictures/" + name;
    // Only the file's own name counts: the program folder itself often sits below a dotted
    // folder ($XDG_DATA_HOME is under ~/.local).
    if (!name.mid(name.lastIndexOf('/') + 1).contains('.'))
        name += ".JPG";
    return name;
}

bool canSaveNewImageAs(const QString& name)
{
    return imaging::canSaveExtension(QFileInfo(name).suffix());
}

QImage convertToNewImageFormat(const QImage& picture, int formatRow)
{
    using imaging::ops::ColorResParams;
    ColorResParams params;
    // The middle rows set only the bit depth; their palette and dithering stay as ColorResParams
    // starts them.
    switch (NewImageFormat(formatRow)) {
    case NewImageFormat::Monochrome:
        params.bits = 1;
        params.palette = ColorResParams::Palette::Fixed;
        params.dither = true;
        break;
    case NewImageFormat::Colors16:
        params.bits = 4;
        break;
    case NewImageFormat::Colors256:
        params.bits = 8;
        break;
    case NewImageFormat::Colors32K:
        params.bits = 16;
        break;
    case NewImageFormat::Colors16M:
        params.bits = 24;
        break;
    case NewImageFormat::Grayscale:
        params.bits = 8;
        params.palette = ColorResParams::Palette::Grey;
        break;
    default:
        return picture;
    }
    return imaging::ops::colorRes(picture, params);
}

} // namespace pictures
