/*
 * Turns and slants pictures. rotate reduces the angle, kept in hundredths of a degree, to
 * 0..35999. It sends whole quarter turns to exact pixel moves (a copy, a half turn made of reverse
 * and flip, or quarterTurn) and every other angle to rotateFree. rotateFree is a bilinear
 * resampler in 16.16 fixed point that can grow the canvas and paints uncovered pixels with the
 * fill colour. shear moves each row or column by a shift that grows linearly across the picture,
 * widening the canvas to fit; rotateDescriptors declares both as operations.
 */
#include "imaging/ops/bandpool.h"
#include "imaging/ops/descriptors.h"
#include "imaging/ops/geometry.h"
#include "imaging/ops/pixels.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace imaging::ops {

namespace {

bool isMono(const QImage& image)
{
    return image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
}

// Turns by 90 (clockwise) or 270 degrees; pure pixel moves, any byte-sized format.
QImage quarterTurn(const QImage& src, bool clockwise, const Context& ctx)
{
    const int w = src.width(), h = src.height(), bytes = src.depth() / 8;
    // The output swaps width and height.
    QImage out = newLike(src, h, w);
    // Output row Y reads source column x = Y (clockwise: from the bottom up).
    forEachBand(w, ctx, [&](int y0, int y1) {
        for (int Y = y0; Y < y1; ++Y) {
            uint8_t* d = out.scanLine(Y);
            // Clockwise, output (X, Y) reads source (Y, h - 1 - X), so the source's top-left pixel
            // lands top-right; the other way reads (w - 1 - Y, X).
            const int sx = clockwise ? Y : w - 1 - Y;
            for (int X = 0; X < h; ++X) {
                const int sy = clockwise ? h - 1 - X : X;
                const uint8_t* s = src.constScanLine(sy) + sx * bytes;
                // Single bytes are assigned directly and 4-byte pixels use a fixed-size copy;
                // other widths copy their byte count.
                switch (bytes) {
                case 1:
                    d[X] = *s;
                    break;
                case 4:
                    std::memcpy(d + X * 4, s, 4);
                    break;
                default:
                    std::memcpy(d + X * bytes, s, size_t(bytes));
                    break;
                }
            }
        }
    });
    return out;
}

// Bilinear sample with `fill` where a tap falls outside; weights in 1/256.
inline void blend4(const uint8_t* p00, const uint8_t* p01, const uint8_t* p10, const uint8_t* p11, int fx, int fy,
                   int bytes, uint8_t* d)
{
    // Blends across, then down. top and bottom reach 255 * 256, and times 256 that is at most 255
    // << 16, so the sum fits int; 32768 rounds before the 16-bit shift.
    for (int c = 0; c < bytes; ++c) {
        const int top = p00[c] * (256 - fx) + p01[c] * fx;
        const int bottom = p10[c] * (256 - fx) + p11[c] * fx;
        d[c] = uint8_t((top * (256 - fy) + bottom * fy + 32768) >> 16);
    }
}

// The four taps weighted at once, two channels per 32-bit lane pair; the weights sum to 256.
inline uint32_t bilinear32(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy)
{
    // Each weight is truncated, and w11 takes what the other three leave, so the four always sum
    // to 256. fx = fy = 128 gives 64 each; fx = fy = 0 gives w00 = 256 and returns p00 unchanged.
    const uint32_t w00 = ((256 - fx) * (256 - fy)) >> 8, w01 = (fx * (256 - fy)) >> 8, w10 = ((256 - fx) * fy) >> 8;
    const uint32_t w11 = 256 - w00 - w01 - w10;
    // m moves bytes 0 and 2 into separate 16-bit lanes. Each lane's sum is at most 255 * 256 +
    // 0x80, so it never carries into the next lane.
    constexpr uint32_t m = 0xff00ffu;
    const uint32_t rb = ((p00 & m) * w00 + (p01 & m) * w01 + (p10 & m) * w10 + (p11 & m) * w11 + 0x800080u) >> 8;
    const uint32_t ag =
        ((p00 >> 8) & m) * w00 + ((p01 >> 8) & m) * w01 + ((p10 >> 8) & m) * w10 + ((p11 >> 8) & m) * w11 + 0x800080u;
    // ag is not shifted, because masking with ~m already keeps the high byte of each lane, which
    // is the result for bytes 1 and 3.
    return (rb & m) | (ag & ~m);
}

// Maps each output pixel centre back into the source by the inverse rotation about both centres,
// then blends the four source pixels around that point.
QImage rotateFree(const QImage& src, double degrees, bool grow, QRgb fill, const Context& ctx)
{
    const int w = src.width(), h = src.height();
    const Layout l = layoutOf(src.format());
    const double rad = degrees * M_PI / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    int W = w, H = h;
    // Example: 100 x 50 at 30 degrees needs 111.6 x 93.3. The excess per side rounds up to 6 and
    // 22, giving 112 x 94. Without grow the size stays w x h.
    if (grow) {
        // Even growth keeps the centre pixel on a pixel.
        const double needW = w * std::fabs(c) + h * std::fabs(s), needH = w * std::fabs(s) + h * std::fabs(c);
        // The 1e-9 stops float noise at an exact fit from adding two pixels, and max(0, ...) keeps
        // the canvas from getting smaller than the source.
        W = w + 2 * std::max(0, int(std::ceil((needW - w) / 2 - 1e-9)));
        H = h + 2 * std::max(0, int(std::ceil((needH - h) / 2 - 1e-9)));
    }
    QImage out = newLike(src, W, H);
    uint8_t fillBytes[4] = {0, 0, 0, 0};
    // The fill colour in the picture's byte layout, used for every tap off the picture.
    colourBytes(fill, l, fillBytes);
    const int bytes = l.bytes;
    constexpr double one = 65536.0;
    // One output column to the right moves the source position by (cos, -sin), in 1/65536 of a
    // pixel.
    const auto stepX = int64_t(std::llround(c * one)), stepY = int64_t(std::llround(-s * one));
    const uint8_t* base = src.constBits();
    const qsizetype stride = src.bytesPerLine();
    // One output row from X0 to X1.
    auto span = [&](int Y, int X0, int X1) {
        uint8_t* d = out.scanLine(Y);
        // Source coordinates of output pixel centres, pixel centres of the source at integers.
        const double dx = X0 + 0.5 - W / 2.0, dy = Y + 0.5 - H / 2.0;
        // The positions extrapolated back to X = 0, so column X reads sx + X * stepX. They are
        // computed afresh for each span, so rounding in the steps adds up over at most Tile
        // columns.
        const int64_t sx = std::llround((c * dx + s * dy + w / 2.0 - 0.5) * one) - X0 * stepX;
        const int64_t sy = std::llround((-s * dx + c * dy + h / 2.0 - 0.5) * one) - X0 * stepY;
        // Output pixels whose four taps all lie inside the source form one run [a, b); a pixel
        // of margin either side keeps fixed-point rounding out of the test.
        auto within = [&](double& lo, double& hi, double start, double step, double first, double limit) {
            // start + X * step in [first, limit)
            if (std::fabs(step) < 1e-12) {
                // A position that does not move is in range for the whole span or for none of it;
                // in the second case the run becomes empty.
                if (start < first || start >= limit)
                    hi = lo;
                return;
            }
            // Solves for X at both ends; a negative step reverses them.
            double from = (first - start) / step, to = (limit - start) / step;
            if (from > to)
                std::swap(from, to);
            lo = std::max(lo, from);
            hi = std::min(hi, to);
        };
        // px and py include the same +128 rounding the fixed-point loops use, so the run bounds
        // match what those loops read.
        const double px = double(sx + 128) / one, py = double(sy + 128) / one;
        const double qx = double(stepX) / one, qy = double(stepY) / one;
        double lo = X0, hi = X1, near = X0, far = X1;
        // In the inner run both x0 and x0 + 1 must be real pixels, so the position stays in [0, w
        // - 1).
        within(lo, hi, px, qx, 0, w - 1);
        within(lo, hi, py, qy, 0, h - 1);
        within(near, far, px, qx, -1, w); // some tap inside
        within(near, far, py, qy, -1, h);
        // The one-pixel margins move pixels from the inner run to the edge runs. The clamps keep
        // X0 <= a2 <= a <= b <= b2 <= X1.
        const int a = std::clamp(int(std::ceil(lo)) + 1, X0, X1);
        const int b = std::clamp(int(std::floor(hi)) - 1, a, X1);
        // Outside [a2, b2) no tap lands on the picture: plain fill.
        const int a2 = std::clamp(int(std::floor(near)) - 1, X0, a);
        const int b2 = std::clamp(int(std::ceil(far)) + 1, b, X1);
        // Samples like the inner loop but tests each of the four taps and swaps in the fill colour
        // off the picture, so the border blends into the fill. Below -1 or past the last pixel, no
        // tap can reach the picture.
        auto edgePixel = [&](int64_t px, int64_t py, uint8_t* to) {
            const int64_t rx = px + 128, ry = py + 128;
            const int x0 = int(rx >> 16), yy0 = int(ry >> 16);
            const int fx = int((rx >> 8) & 0xff), fy = int((ry >> 8) & 0xff);
            if (x0 < -1 || yy0 < -1 || x0 >= w || yy0 >= h) {
                std::memcpy(to, fillBytes, size_t(bytes));
                return;
            }
            auto tap = [&](int x, int y) -> const uint8_t* {
                if (x < 0 || y < 0 || x >= w || y >= h)
                    return fillBytes;
                return base + qsizetype(y) * stride + x * bytes;
            };
            blend4(tap(x0, yy0), tap(x0 + 1, yy0), tap(x0, yy0 + 1), tap(x0 + 1, yy0 + 1), fx, fy, bytes, to);
        };
        for (int X = X0; X < a2; ++X)
            std::memcpy(d + X * bytes, fillBytes, size_t(bytes));
        for (int X = a2; X < a; ++X)
            edgePixel(sx + X * stepX, sy + X * stepY, d + X * bytes);
        for (int X = b; X < b2; ++X)
            edgePixel(sx + X * stepX, sy + X * stepY, d + X * bytes);
        for (int X = b2; X < X1; ++X)
            std::memcpy(d + X * bytes, fillBytes, size_t(bytes));
        // Rounded to the nearest 1/256 so that a position a hair below a pixel centre does not
        // blend in its neighbour.
        int64_t rx = sx + a * stepX + 128, ry = sy + a * stepY + 128;
        // A 4-byte pixel blends all its channels in one word. Taps are read unchecked because [a,
        // b) keeps them on the picture.
        if (bytes == 4) {
            auto* o = reinterpret_cast<uint32_t*>(d);
            for (int X = a; X < b; ++X, rx += stepX, ry += stepY) {
                const int x0 = int(rx >> 16), yy0 = int(ry >> 16);
                const auto fx = uint32_t((rx >> 8) & 0xff), fy = uint32_t((ry >> 8) & 0xff);
                const auto* r0 = reinterpret_cast<const uint32_t*>(base + qsizetype(yy0) * stride) + x0;
                const auto* r1 = reinterpret_cast<const uint32_t*>(base + qsizetype(yy0 + 1) * stride) + x0;
                o[X] = bilinear32(r0[0], r0[1], r1[0], r1[1], fx, fy);
            }
        } else {
            for (int X = a; X < b; ++X, rx += stepX, ry += stepY) {
                const int x0 = int(rx >> 16), yy0 = int(ry >> 16);
                const int fx = int((rx >> 8) & 0xff), fy = int((ry >> 8) & 0xff);
                const uint8_t* r0 = base + qsizetype(yy0) * stride + x0 * bytes;
                const uint8_t* r1 = r0 + stride;
                blend4(r0, r0 + bytes, r1, r1 + bytes, fx, fy, bytes, d + X * bytes);
            }
        }
    };
    // Tiles of the output keep the source rows a turned run of pixels reads within the cache.
    constexpr int Tile = 64;
    forEachBand(
        H, ctx,
        [&](int y0, int y1) {
            // Inside a band, walks blocks of 64 rows by 64 columns, calling span once per row of
            // each block.
            for (int t = y0; t < y1; t += Tile)
                for (int X0 = 0; X0 < W; X0 += Tile)
                    for (int Y = t; Y < std::min(y1, t + Tile); ++Y)
                        span(Y, X0, std::min(W, X0 + Tile));
        },
        Tile);
    return out;
}

} // namespace

QImage rotate(const QImage& image, const RotateParams& params, const Context& ctx)
{
    if (image.isNull())
        return image;
    // Any angle reduces to 0..35999: -9000 becomes 27000, which is three clockwise quarter turns.
    const int angle = ((params.angle % 36000) + 36000) % 36000;
    if (angle % 9000 == 0) {
        const int turns = angle / 9000;
        // Returns a separate copy, not the input.
        if (turns == 0)
            return image.copy();
        if (isMono(image))
            return packMono(rotate(unpackMono(image), params, ctx), image.format());
        const QImage src = image.depth() % 8 == 0 ? image : toWorkFormat(image);
        if (turns == 2)
            return flip(reverse(src, ctx), ctx);
        // A quarter turn of a non-square picture that must keep its size is a free rotation.
        if (params.resize || src.width() == src.height())
            return quarterTurn(src, turns == 1, ctx);
    }
    // Every other angle resamples, including quarter turns of non-square pictures that keep their
    // size. params.resize decides whether the canvas grows.
    return rotateFree(toWorkFormat(image), angle / 100.0, params.resize, params.fill, ctx);
}

QImage shear(const QImage& image, const ShearParams& params, const Context& ctx)
{
    if (image.isNull())
        return image;
    // Within +-45 degrees |tan| <= 1, so the canvas grows by at most along - 1 pixels.
    if (params.angle < -4500 || params.angle > 4500)
        throw BadParameter("shear angle must be -4500..4500 hundredths of a degree");
    // A zero angle returns a copy.
    if (params.angle == 0)
        return image.copy();
    const QImage src = toWorkFormat(image);
    const Layout l = layoutOf(src.format());
    const int w = src.width(), h = src.height(), bytes = l.bytes;
    const double t = std::tan(params.angle / 100.0 * M_PI / 180.0);
    const int along = params.horizontal ? h : w; // the lines that shift
    const int grow = int(std::ceil(std::fabs(t) * (along - 1) - 1e-9));
    // Shift of line i in 1/256 pixel; the smallest shift is zero.
    std::vector<int> shift(static_cast<size_t>(along));
    // Example: 5 rows at 4500 give t = 1, grow 4 and shifts 0, 256, 512, 768, 1024 in 1/256 pixel,
    // so the output is w + 4 wide. A negative angle reverses the list, so the first line moves
    // most.
    for (int i = 0; i < along; ++i)
        shift[size_t(i)] = int(std::lround((t > 0 ? t * i : -t * (along - 1 - i)) * 256.0));
    uint8_t fillBytes[4] = {0, 0, 0, 0};
    colourBytes(params.fill, l, fillBytes);
    // Weights are in 1/256 and adding 128 rounds; f = 0 takes a alone.
    auto blend = [bytes](const uint8_t* a, const uint8_t* b, int f, uint8_t* d) {
        for (int c = 0; c < bytes; ++c)
            d[c] = uint8_t((a[c] * (256 - f) + b[c] * f + 128) >> 8);
    };

    if (params.horizontal) {
        QImage out = newLike(src, w + grow, h);
        const int W = out.width();
        forEachBand(h, ctx, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const uint8_t* s = src.constScanLine(y);
                uint8_t* d = out.scanLine(y);
                // The whole pixels and the 1/256 remainder of this row's shift.
                const int whole = shift[size_t(y)] >> 8, f = shift[size_t(y)] & 0xff;
                // Output X blends source X - whole (weight 256 - f) and X - whole - 1 (weight f).
                for (int X = 0; X < W; ++X) {
                    const int a = X - whole, b = a - 1;
                    // Taps off the row read the fill colour, which also paints the widened margin.
                    const uint8_t* pa = (a >= 0 && a < w) ? s + a * bytes : fillBytes;
                    const uint8_t* pb = (b >= 0 && b < w) ? s + b * bytes : fillBytes;
                    blend(pa, pb, f, d + X * bytes);
                }
            }
        });
        return out;
    }
    QImage out = newLike(src, w, h + grow);
    const int H = out.height();
    // Vertical shear runs bands over output rows. Column x moves down by shift[x] with the same
    // blend along y.
    forEachBand(H, ctx, [&](int y0, int y1) {
        for (int Y = y0; Y < y1; ++Y) {
            uint8_t* d = out.scanLine(Y);
            for (int x = 0; x < w; ++x) {
                const int whole = shift[size_t(x)] >> 8, f = shift[size_t(x)] & 0xff;
                const int a = Y - whole, b = a - 1;
                const uint8_t* pa = (a >= 0 && a < h) ? src.constScanLine(a) + x * bytes : fillBytes;
                const uint8_t* pb = (b >= 0 && b < h) ? src.constScanLine(b) + x * bytes : fillBytes;
                blend(pa, pb, f, d + x * bytes);
            }
        }
    });
    return out;
}

// Declares "rotate" and "shear", each with an angle in hundredths of a degree shown as degrees, a
// switch that is on by default, and a fill colour that defaults to 0xffffffff. The kernels read
// the values in declared order.
std::vector<Descriptor> rotateDescriptors()
{
    using namespace declare;
    // Angles are kept in hundredths of a degree; dialogs show degrees.
    ParamSpec rotateAngle = integer("angle", "Angle (1/100 degree, clockwise)", -36000, 36000, 0, 0, 3000);
    rotateAngle.dialogScale = 100;
    ParamSpec shearAngle = integer("angle", "Angle (1/100 degree)", -4500, 4500, 0, 0, 375);
    shearAngle.dialogScale = 100;
    return {
        op("rotate", "Rotate Image", "geometry",
           {rotateAngle, boolean("resize", "Resize to fit", true), colour("fill", "Fill colour", 0xffffffff)}, true,
           [](const QImage& im, const ParamValues& v, const Context& c) {
               return rotate(im, {num(v, 0), flag(v, 1), rgb(v, 2)}, c);
           }),
        op("shear", "Shear Image", "geometry",
           {shearAngle, boolean("horizontal", "Horizontal", true), colour("fill", "Fill colour", 0xffffffff)}, true,
           [](const QImage& im, const ParamValues& v, const Context& c) {
               return shear(im, {num(v, 0), flag(v, 1), rgb(v, 2)}, c);
           }),
    };
}

} // namespace imaging::ops
