#pragma once

// The decisions a conversion makes before it touches a packet: which container a target name
// asks for, whether a stream can be copied into it, and what a re-encoded stream becomes.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/rational.h>
}

#include <QSize>
#include <QString>

namespace platform::ffmpegconvert {

// The program's three save targets get fixed codecs; any other name is whatever libavformat
// makes of its extension.
enum class Family { Avi, Mpeg, Asf, Other };

Family familyFor(const QString& targetName);
// nullptr when libavformat knows no container for the name.
const AVOutputFormat* containerFor(const QString& targetName);

// What a re-encoded stream becomes: AVI MPEG-4 ("DIVX") and MP3, MPG MPEG-2 and MP2, WMV
// WMV2 and WMA2, others the container's own default. AV_CODEC_ID_NONE: the container takes no
// such stream.
AVCodecID videoEncoderFor(Family family, const AVOutputFormat* format);
AVCodecID audioEncoderFor(Family family, const AVOutputFormat* format);
// The fourcc written for a re-encoded video stream, 0 for the container's own choice.
unsigned videoTagFor(Family family);

// Whether a stream of this codec goes into the target as it is.
bool videoCopyFits(Family family, const AVOutputFormat* format, AVCodecID codec);
bool audioCopyFits(Family family, const AVOutputFormat* format, AVCodecID codec);

// A copied video starts at the key frame at or before the start; that is the marked frame
// when it lies within half a frame of the start.
bool startsOnKeyFrame(double keyFrameTime, double start, double frameDuration);

// The frame rate a re-encoded stream gets. MPEG-1 and MPEG-2 know only 23.976, 24, 25, 29.97,
// 30, 50, 59.94 and 60: the source's rate when it is one of them, else the lowest that repeats
// every frame the same number of times, else the lowest above it (frames repeat unevenly),
// else 60 (frames are dropped). Other encoders keep the source's rate.
AVRational outputFrameRate(AVCodecID encoder, AVRational source);

// The sample rate a re-encoded stream gets: the lowest rate the encoder takes that is not
// below the source's, else its highest. MP2 takes only 32, 44.1 and 48 kHz.
int outputSampleRate(AVCodecID encoder, const int* supported, int source);

// Frame sizes of 4:2:0 video are even; an odd size is padded by one row or column.
QSize paddedSize(int width, int height);

} // namespace platform::ffmpegconvert
