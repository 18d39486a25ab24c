// Flic animations and Amiga IFF pictures: the registry's side of the FFmpeg module, which is
// loaded on first use (ffmpegmodule.h says why).
#include "base/programmodule.h"
#include "imaging/codecs/codec.h"
#include "imaging/codecs/ffmpegmodule.h"

#include <QFileInfo>

namespace imaging::detail {

namespace {

// Looks up the module's exported function by name and calls it to get the decode function. If the
// lookup fails, it writes an explanation into why when one is given and returns null.
ffmpegmodule::DecodeFn loadModule(QString* why)
{
    const auto entry = reinterpret_cast<ffmpegmodule::DecodeFn (*)()>(
        base::resolveProgramModule(QStringLiteral("lumora_ffmpeg.so"), "lumora_ffmpeg_decoder", nullptr));
    if (!entry && why)
        *why = QStringLiteral("Flic and IFF pictures need the program's FFmpeg module (lumora_ffmpeg.so), which "
                              "was not found beside the program.");
    return entry ? entry() : nullptr;
}

// The shared path of the three entry points. The request is taken by value, so the caller's fields
// stay while data, flic and maxPixels are filled in here. It returns false when the module cannot
// be loaded, the picture is refused for size or the module reported an error.
bool run(const Source& source, ffmpegmodule::Request request, ffmpegmodule::Result& result, QString* error)
{
    const ffmpegmodule::DecodeFn decode = loadModule(error);
    if (!decode)
        return false;
    request.data = &source.data;
    request.flic = source.kind == Kind::Flic;
    // The same memory rule as every other picture: ask for the frame size that checkDimensions allows.
    request.maxPixels = std::numeric_limits<qint64>::max() / 8;
    decode(request, result);
    // The size test runs before the module's error text is looked at. A refused size is therefore
    // reported as a memory problem and never as the module's short "too large".
    if (result.tooLarge || (!result.frames.isEmpty() &&
                            !checkDimensions(result.frames.first().width(), result.frames.first().height(), error))) {
        if (result.tooLarge)
            setError(error, QStringLiteral("The picture is too large for the memory of this computer."));
        return false;
    }
    if (!result.error.isEmpty())
        return setError(error, corruptText(source, result.error));
    return true;
}

} // namespace

bool ffmpegInfo(const Source& source, FileInfo& info, QString* error)
{
    ffmpegmodule::Request request;
    request.countFrames = true;
    ffmpegmodule::Result result;
    if (!run(source, request, result, error))
        return false;
    const QImage& image = result.frames.first();
    info.width = image.width();
    info.height = image.height();
    info.bitsPerPixel = bitsPerPixelOf(image);
    info.colorCount = image.colorCount();
    // At least one page even when the counting pass fails and reports 0. Only a Flic with more
    // than one frame is marked animated, so an IFF picture never is.
    info.pageCount = qMax(1, result.frameCount);
    info.animated = source.kind == Kind::Flic && result.frameCount > 1;
    return true;
}

QImage ffmpegLoad(const Source& source, const LoadOptions& options, QString* error)
{
    ffmpegmodule::Request request;
    request.firstFrame = options.page;
    ffmpegmodule::Result result;
    if (!run(source, request, result, error))
        return {};
    if (result.frames.isEmpty()) {
        // When a later page lies past the end, the module returns no frames and no error, so the
        // message is made here. The page number is shown one-based: page 2 reads as "Page 3".
        setError(error, QStringLiteral("Page %1 does not exist in \"%2\".")
                            .arg(options.page + 1)
                            .arg(QFileInfo(source.path).fileName()));
        return {};
    }
    return result.frames.first();
}

QList<AnimationFrame> ffmpegFrames(const Source& source, QString* error)
{
    ffmpegmodule::Request request;
    // Half the int range keeps firstFrame + maxFrames in the module's loop from overflowing, and
    // the module still stops at its own frame bound. Every frame gets the same delay.
    request.maxFrames = std::numeric_limits<int>::max() / 2;
    ffmpegmodule::Result result;
    if (!run(source, request, result, error))
        return {};
    QList<AnimationFrame> frames;
    for (const QImage& image : result.frames)
        frames.append({image, result.delayMs});
    return frames;
}

} // namespace imaging::detail
