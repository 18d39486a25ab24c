/*
 * Mirrors a picture top to bottom (flip) or left to right (reverse) and registers both as
 * parameterless geometry operations. flip copies whole scan lines into the opposite row, while
 * reverse rewrites each row pixel by pixel at the pixel's byte width. Both split the rows into
 * bands through forEachBand, each band writing only its own destination rows, and return a null
 * picture unchanged.
 */
#include "imaging/ops/bandpool.h"
#include "imaging/ops/descriptors.h"
#include "imaging/ops/geometry.h"
#include "imaging/ops/pixels.h"

#include <cstring>

namespace imaging::ops {

namespace {

bool isMono(const QImage& image)
{
    return image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
}

// Writes pixel x of s to position w - 1 - x of d, B bytes each; for w = 3, pixels 0, 1, 2 land at
// 2, 1, 0.
template <int B> void reverseRow(const uint8_t* s, uint8_t* d, int w)
{
    for (int x = 0; x < w; ++x)
        std::memcpy(d + (w - 1 - x) * B, s + x * B, B);
}

// Four-byte pixels move as single 32-bit words rather than through memcpy.
template <> void reverseRow<4>(const uint8_t* s, uint8_t* d, int w)
{
    const auto* a = reinterpret_cast<const uint32_t*>(s);
    auto* b = reinterpret_cast<uint32_t*>(d);
    for (int x = 0; x < w; ++x)
        b[w - 1 - x] = a[x];
}

} // namespace

QImage flip(const QImage& image, const Context& ctx)
{
    if (image.isNull())
        return image;
    QImage out = newLike(image, image.width(), image.height());
    const int h = image.height();
    // Copies at most the shorter of the two line lengths, so neither row is overrun.
    const qsizetype bytes = std::min(image.bytesPerLine(), out.bytesPerLine());
    forEachBand(h, ctx, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            std::memcpy(out.scanLine(h - 1 - y), image.constScanLine(y), size_t(bytes));
    });
    return out;
}

QImage reverse(const QImage& image, const Context& ctx)
{
    if (image.isNull())
        return image;
    if (isMono(image))
        return packMono(reverse(unpackMono(image), ctx), image.format());
    // Other pixels that do not fill whole bytes go through the work format, so the result takes
    // that format.
    const QImage src = image.depth() % 8 == 0 ? image : toWorkFormat(image);
    QImage out = newLike(src, src.width(), src.height());
    const int w = src.width(), bytes = src.depth() / 8;
    forEachBand(src.height(), ctx, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = src.constScanLine(y);
            uint8_t* d = out.scanLine(y);
            switch (bytes) {
            case 1:
                reverseRow<1>(s, d, w);
                break;
            case 2:
                reverseRow<2>(s, d, w);
                break;
            case 3:
                reverseRow<3>(s, d, w);
                break;
            case 4:
                reverseRow<4>(s, d, w);
                break;
            // Any pixel width other than 1 to 4 bytes is taken as 8.
            default:
                reverseRow<8>(s, d, w);
                break;
            }
        }
    });
    return out;
}

std::vector<Descriptor> flipDescriptors()
{
    using namespace declare;
    return {
        op("flip", "Flip Image", "geometry", {}, true,
           [](const QImage& im, const ParamValues&, const Context& c) { return flip(im, c); }),
        op("reverse", "Reverse Image", "geometry", {}, true,
           [](const QImage& im, const ParamValues&, const Context& c) { return reverse(im, c); }),
    };
}

} // namespace imaging::ops
