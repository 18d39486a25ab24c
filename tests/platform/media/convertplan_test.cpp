// The rules a conversion follows before it reads a packet.
#include "platform/ffmpeg/convertplan.h"

#include <gtest/gtest.h>

using namespace platform::ffmpegconvert;

namespace {

// The extension is matched without regard to case ("B.AVI", "d.MPEG"). Only avi, mpg/mpeg and wmv
// get a family of their own. Any other extension falls to Other and gets whatever container
// libavformat knows for it, or nullptr for an unknown extension or none at all.
TEST(ConvertPlan, TheTargetNameChoosesTheContainer)
{
    const struct
    {
        const char* name;
        Family family;
        const char* container; // libavformat's name; nullptr when none is known
    } rows[] = {
        {"a.avi", Family::Avi, "avi"},
        {"B.AVI", Family::Avi, "avi"},
        {"c.mpg", Family::Mpeg, "mpeg"},
        {"d.MPEG", Family::Mpeg, "mpeg"},
        {"e.wmv", Family::Asf, "asf"},
        {"f.mkv", Family::Other, "matroska"},
        {"g.mp4", Family::Other, "mp4"},
        {"h.mp3", Family::Other, "mp3"},
        {"i.vob", Family::Other, "vob"},
        {"j.xyz", Family::Other, nullptr},
        {"no-extension", Family::Other, nullptr},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(familyFor(row.name), row.family) << row.name;
        const AVOutputFormat* format = containerFor(row.name);
        // The null check and the name check share one assert, so the message can print "nothing"
        // instead of reading a null format's name.
        if (row.container)
            ASSERT_TRUE(format && QByteArray(format->name) == row.container)
                << row.name << " gave " << (format ? format->name : "nothing");
        else
            EXPECT_EQ(format, nullptr) << row.name;
    }
}

// The three named families ask for no container (nullptr) because each has fixed encoders: MPEG-4
// tagged DIVX with MP3 for AVI, MPEG-2 with MP2 for MPEG, and WMV2 with WMAV2 for ASF.
TEST(ConvertPlan, ReencodedStreamsOfTheThreeTargets)
{
    EXPECT_EQ(videoEncoderFor(Family::Avi, nullptr), AV_CODEC_ID_MPEG4);
    EXPECT_EQ(videoTagFor(Family::Avi), unsigned(MKTAG('D', 'I', 'V', 'X')));
    EXPECT_EQ(audioEncoderFor(Family::Avi, nullptr), AV_CODEC_ID_MP3);
    EXPECT_EQ(videoEncoderFor(Family::Mpeg, nullptr), AV_CODEC_ID_MPEG2VIDEO);
    EXPECT_EQ(audioEncoderFor(Family::Mpeg, nullptr), AV_CODEC_ID_MP2);
    EXPECT_EQ(videoEncoderFor(Family::Asf, nullptr), AV_CODEC_ID_WMV2);
    EXPECT_EQ(audioEncoderFor(Family::Asf, nullptr), AV_CODEC_ID_WMAV2);
    // A sound container takes no picture.
    EXPECT_EQ(videoEncoderFor(Family::Other, containerFor("x.mp3")), AV_CODEC_ID_NONE);
}

// The rows pin down what copying accepts. AVI takes MJPEG, MPEG-4, H.264, MP3 and PCM, but not
// AAC. MPEG takes MPEG-1 video and MP2 only. WMV takes only WMV2 and WMAV2. Matroska takes H.264.
TEST(ConvertPlan, WhichStreamsAreCopied)
{
    const struct
    {
        const char* target;
        AVCodecID codec;
        bool video;
        bool fits;
    } rows[] = {
        {"a.avi", AV_CODEC_ID_MJPEG, true, true},       {"a.avi", AV_CODEC_ID_MPEG4, true, true},
        {"a.avi", AV_CODEC_ID_H264, true, true},        {"a.avi", AV_CODEC_ID_MP3, false, true},
        {"a.avi", AV_CODEC_ID_AAC, false, false},       {"a.avi", AV_CODEC_ID_PCM_S16LE, false, true},
        {"a.mpg", AV_CODEC_ID_MPEG1VIDEO, true, true},  {"a.mpg", AV_CODEC_ID_MPEG4, true, false},
        {"a.mpg", AV_CODEC_ID_H264, true, false},       {"a.mpg", AV_CODEC_ID_MP2, false, true},
        {"a.mpg", AV_CODEC_ID_PCM_S16LE, false, false}, {"a.wmv", AV_CODEC_ID_WMV2, true, true},
        {"a.wmv", AV_CODEC_ID_H264, true, false},       {"a.wmv", AV_CODEC_ID_MP3, false, false},
        {"a.wmv", AV_CODEC_ID_WMAV2, false, true},      {"a.mkv", AV_CODEC_ID_H264, true, true},
    };
    for (const auto& row : rows) {
        const Family family = familyFor(row.target);
        const AVOutputFormat* format = containerFor(row.target);
        // The row's video flag chooses which check applies to the codec.
        const bool fits =
            row.video ? videoCopyFits(family, format, row.codec) : audioCopyFits(family, format, row.codec);
        EXPECT_EQ(fits, row.fits) << row.target << " " << avcodec_get_name(row.codec);
    }
}

TEST(ConvertPlan, KeyFrameWithinHalfAFrame)
{
    EXPECT_TRUE(startsOnKeyFrame(0.5, 0.5, 0.1));
    EXPECT_TRUE(startsOnKeyFrame(0.5, 0.549, 0.1));
    EXPECT_TRUE(startsOnKeyFrame(0.5, 0.451, 0.1));
    EXPECT_FALSE(startsOnKeyFrame(0.5, 0.56, 0.1));
    EXPECT_FALSE(startsOnKeyFrame(0.0, 0.3, 0.1));
}

// Standard rates pass unchanged. Other rates are expected to move: 10 and 15 to 30, 12 and 8 to
// 24, 20 and 120 to 60, 25/2 to 25. 7 goes to 24000/1001, 27 to 30000/1001, and an unknown 0/0
// falls back to 25.
TEST(ConvertPlan, MpegTakesOnlyStandardFrameRates)
{
    const struct
    {
        AVRational source;
        AVRational expected;
    } rows[] = {
        {{25, 1}, {25, 1}},      {{30000, 1001}, {30000, 1001}},
        {{10, 1}, {30, 1}},      {{12, 1}, {24, 1}},
        {{15, 1}, {30, 1}},      {{20, 1}, {60, 1}},
        {{8, 1}, {24, 1}},       {{25, 2}, {25, 1}},
        {{7, 1}, {24000, 1001}}, {{27, 1}, {30000, 1001}},
        {{120, 1}, {60, 1}},     {{0, 0}, {25, 1}},
    };
    for (const auto& row : rows) {
        // av_cmp_q compares the rationals by value and returns 0 when they are equal, so 60/2
        // would match 30/1.
        const AVRational got = outputFrameRate(AV_CODEC_ID_MPEG2VIDEO, row.source);
        EXPECT_EQ(av_cmp_q(got, row.expected), 0)
            << row.source.num << "/" << row.source.den << " gave " << got.num << "/" << got.den;
    }
    // Other encoders keep the source's rate.
    EXPECT_EQ(av_cmp_q(outputFrameRate(AV_CODEC_ID_MPEG4, {10, 1}), AVRational{10, 1}), 0);
    EXPECT_EQ(av_cmp_q(outputFrameRate(AV_CODEC_ID_WMV2, {15, 1}), AVRational{15, 1}), 0);
}

// For MP2 without a list, 8000 and 22050 rise to 32000, 96000 drops to 48000, and 44100 stays.
// With the MP3 list, 10000 rises to the next listed rate, 11025, and 192000 drops to the highest,
// 48000. WMAV2 keeps its rate.
TEST(ConvertPlan, SampleRates)
{
    EXPECT_EQ(outputSampleRate(AV_CODEC_ID_MP2, nullptr, 8000), 32000);
    EXPECT_EQ(outputSampleRate(AV_CODEC_ID_MP2, nullptr, 22050), 32000);
    EXPECT_EQ(outputSampleRate(AV_CODEC_ID_MP2, nullptr, 44100), 44100);
    EXPECT_EQ(outputSampleRate(AV_CODEC_ID_MP2, nullptr, 96000), 48000);
    // The list ends with 0, in the form of libavcodec's supported_samplerates arrays.
    const int mp3[] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000, 0};
    EXPECT_EQ(outputSampleRate(AV_CODEC_ID_MP3, mp3, 8000), 8000);
    EXPECT_EQ(outputSampleRate(AV_CODEC_ID_MP3, mp3, 10000), 11025);
    EXPECT_EQ(outputSampleRate(AV_CODEC_ID_MP3, mp3, 192000), 48000);
    EXPECT_EQ(outputSampleRate(AV_CODEC_ID_WMAV2, nullptr, 22050), 22050);
}

// An odd width or height grows by one to the next even number: 161×121 becomes 162×122 and 1×1
// becomes 2×2.
TEST(ConvertPlan, OddSizesArePadded)
{
    EXPECT_EQ(paddedSize(160, 120), QSize(160, 120));
    EXPECT_EQ(paddedSize(161, 121), QSize(162, 122));
    EXPECT_EQ(paddedSize(1, 1), QSize(2, 2));
}

} // namespace
