// Frames a device might send that the test backend never does: padded rows, cut-short frames,
// bands that do not fit, sizes beyond memory.
#include "platform/sane/pageassembler.h"

#include <QByteArray>
#include <gtest/gtest.h>

using platform::sane::PageAssembler;

namespace {

// Sets the frame fields that these tests vary and value-initialises the rest. last defaults to a
// final frame, so single-frame cases need not pass it. A lines value of -1 is how the cases below
// mark an unknown height.
SANE_Parameters frame(SANE_Frame format, int ppl, int bpl, int lines, int depth, bool last = true)
{
    SANE_Parameters p{};
    p.format = format;
    p.last_frame = last ? SANE_TRUE : SANE_FALSE;
    p.pixels_per_line = ppl;
    p.bytes_per_line = bpl;
    p.lines = lines;
    p.depth = depth;
    return p;
}

TEST(PageAssembler, PaddedRowsAreReadAtTheDevicesStride)
{
    // 3 grey pixels in rows of 5 bytes: the two padding bytes never reach the picture.
    PageAssembler a;
    ASSERT_TRUE(a.startFrame(frame(SANE_FRAME_GRAY, 3, 5, 2, 8), nullptr));
    const QByteArray data("\x10\x20\x30\xee\xee\x40\x50\x60\xee\xee", 10);
    // The data arrives as 4 bytes and then 6 bytes. The first piece ends inside the 5-byte first
    // row, and the second piece carries that row's last byte plus all of row two, so the assembler
    // must keep a partial row across append calls.
    ASSERT_TRUE(a.append(data.constData(), 4, nullptr)); // in pieces that split rows
    ASSERT_TRUE(a.append(data.constData() + 4, 6, nullptr));
    QString error;
    const QImage image = a.finish(&error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    // The width comes from pixels_per_line (3), not from bytes_per_line (5). The two padding bytes
    // of each row are skipped by stepping 5 bytes per row.
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(qGray(image.pixel(0, 0)), 0x10);
    EXPECT_EQ(qGray(image.pixel(2, 0)), 0x30);
    EXPECT_EQ(qGray(image.pixel(0, 1)), 0x40);
    EXPECT_EQ(qGray(image.pixel(2, 1)), 0x60);
}

TEST(PageAssembler, UnknownHeightEndsWithTheLastWholeRow)
{
    PageAssembler a;
    // Each RGB row at 8 bits holds 2 pixels × 3 bytes = 6 bytes. lines = -1 leaves the height
    // open.
    ASSERT_TRUE(a.startFrame(frame(SANE_FRAME_RGB, 2, 6, -1, 8), nullptr));
    // Without a line count there is no total to expect, and the assembler reports this as -1.
    EXPECT_EQ(a.expectedBytes(), -1);
    const QByteArray data(6 * 3 + 4, '\x80'); // three rows and a piece of a fourth
    // The 22 bytes hold three whole rows of 6 bytes plus 4 left over.
    ASSERT_TRUE(a.append(data.constData(), int(data.size()), nullptr));
    const QImage image = a.finish(nullptr);
    // The 4 leftover bytes make no whole row and are dropped, so the height is 3.
    EXPECT_EQ(image.size(), QSize(2, 3));
}

TEST(PageAssembler, FramesThatCannotMakeAPictureAreRefusedWithAReason)
{
    const struct
    {
        const char* name;
        std::vector<SANE_Parameters> frames;
        const char* reason;
    } cases[] = {
        {"depth 4", {frame(SANE_FRAME_GRAY, 8, 4, 1, 4)}, "4 bits per sample"},
        {"row shorter than its pixels", {frame(SANE_FRAME_RGB, 10, 20, 1, 8)}, "20 bytes for a line of 10 pixels"},
        {"no pixels", {frame(SANE_FRAME_GRAY, 0, 0, 1, 8)}, "bytes for a line of 0 pixels"},
        {"beyond memory", {frame(SANE_FRAME_GRAY, 400000, 400000, 400000, 8)}, "too large"},
        {"bands of two sizes",
         {frame(SANE_FRAME_RED, 4, 4, 1, 8, false), frame(SANE_FRAME_GREEN, 5, 5, 1, 8, false)},
         "do not fit together"},
        {"a grey frame after a band",
         {frame(SANE_FRAME_RED, 4, 4, 1, 8, false), frame(SANE_FRAME_GRAY, 4, 4, 1, 8)},
         "do not fit together"},
    };
    // Frames are started in order, and && stops calling startFrame after the first refusal, so the
    // error text belongs to the refusing frame. As an example of the size check, the beyond-memory
    // case asks for 400000 rows of 400000 bytes, which is 1.6e11 bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageAssembler a;
        QString error;
        bool ok = true;
        for (const SANE_Parameters& p : c.frames)
            ok = ok && a.startFrame(p, &error);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
}

TEST(PageAssembler, AMissingBandOrNoDataGivesNoPicture)
{
    PageAssembler bands;
    ASSERT_TRUE(bands.startFrame(frame(SANE_FRAME_RED, 2, 2, 1, 8, false), nullptr));
    ASSERT_TRUE(bands.append("\x01\x02", 2, nullptr));
    // This frame is flagged as the last one although no green band came before it. finish must
    // therefore notice the missing colour instead of trusting last_frame.
    ASSERT_TRUE(bands.startFrame(frame(SANE_FRAME_BLUE, 2, 2, 1, 8, true), nullptr));
    ASSERT_TRUE(bands.append("\x01\x02", 2, nullptr));
    QString error;
    EXPECT_TRUE(bands.finish(&error).isNull());
    EXPECT_TRUE(error.contains("all three colours")) << error.toStdString();

    PageAssembler empty;
    // A frame of unknown height that receives no data has no whole row, so finish gives a null
    // image and states the reason.
    ASSERT_TRUE(empty.startFrame(frame(SANE_FRAME_GRAY, 4, 4, -1, 8), nullptr));
    EXPECT_TRUE(empty.finish(&error).isNull());
    EXPECT_TRUE(error.contains("no pixels")) << error.toStdString();
}

} // namespace
