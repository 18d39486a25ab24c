/*
 * Gives FFmpeg's objects unique_ptr owners whose deleters call the matching FFmpeg free function,
 * and turns FFmpeg failures into a thrown ConvertError carrying the code and av_strerror's text.
 * check passes results that are not negative through, so it can wrap calls whose value is used.
 * newFrame and newPacket throw on allocation failure instead of returning null.
 */
#pragma once

// Ownership of FFmpeg's objects, and its errors as one exception inside the module.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>
#include <memory>

namespace platform::ffmpegconvert {

// A negative FFmpeg error code and the words for it; convert catches it and copies both into the
// Result.
struct ConvertError
{
    int code;
    QString reason;
};

// The text av_strerror gives for `code`, read as UTF-8 from a zero-filled buffer.
inline QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Throws FFmpeg's own code and words for a negative result.
inline int check(int result)
{
    if (result < 0)
        throw ConvertError{result, errorText(result)};
    return result;
}

// Throws with any code and text, for failures that are not the result of an FFmpeg call.
[[noreturn]] inline void fail(int code, const QString& reason)
{
    throw ConvertError{code, reason};
}

struct InputCloser
{
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct OutputCloser
{
    void operator()(AVFormatContext* f) const
    {
        // Closes the I/O context only when the muxer writes through a file of its own and the
        // context is still open; after avio_closep has set pb to null this step is skipped.
        if (f->pb && !(f->oformat->flags & AVFMT_NOFILE))
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
struct CodecCloser
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree
{
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree
{
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree
{
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFree>;

inline FramePtr newFrame()
{
    FramePtr f(av_frame_alloc());
    if (!f)
        fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
    return f;
}

inline PacketPtr newPacket()
{
    PacketPtr p(av_packet_alloc());
    if (!p)
        fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
    return p;
}

// A decoder for a stream, threads chosen by FFmpeg as its command does.
CodecPtr openDecoder(const AVStream* stream);

} // namespace platform::ffmpegconvert
