#pragma once

// How one stream of the source reaches the output: copied packet by packet, or decoded and
// encoded again. The job reads the source once and hands each path its packets.

#include "platform/ffmpeg/avsupport.h"

#include <limits>
#include <memory>

namespace platform::ffmpegconvert {

// The piece of the source in seconds on the source's own clock.
struct Piece
{
    double start = 0; // where the output's time 0 lies
    double end = std::numeric_limits<double>::infinity();
};

class StreamPath
{
public:
    virtual ~StreamPath() = default;
    // Adds the output stream; called before the container's header is written.
    virtual void addStream(AVFormatContext* out) = 0;
    // Every packet of the source stream, in file order.
    virtual void handle(const AVPacket* packet) = 0;
    // The source has ended (or the piece is complete): write what is held back.
    virtual void finish() = 0;

    bool done() const { return m_done; }
    // Output time written so far, in seconds.
    double written() const { return m_written; }
    virtual QString codecName() const = 0;

protected:
    // Writes a packet whose timestamps are in `from`, rescaled to the output stream's time base.
    void write(AVPacket* packet, AVRational from)
    {
        packet->stream_index = m_out->index;
        av_packet_rescale_ts(packet, from, m_out->time_base);
        packet->pos = -1;
        check(av_interleaved_write_frame(m_container, packet));
    }

    AVFormatContext* m_container = nullptr;
    AVStream* m_out = nullptr;
    bool m_done = false;
    double m_written = 0;
};

// Copies the packets of `in` from the key frame at `piece.start` on.
std::unique_ptr<StreamPath> makeVideoCopy(AVStream* in, const Piece& piece, AVRational frameRate, bool aviTiming);
std::unique_ptr<StreamPath> makeAudioCopy(AVStream* in, const Piece& piece);
// Decodes `in` and encodes it with `encoder`; the first frame is the one showing at
// `piece.start`.
std::unique_ptr<StreamPath> makeVideoEncode(AVStream* in, const Piece& piece, AVCodecID encoder, unsigned tag,
                                            AVRational sourceRate, bool globalHeader);
std::unique_ptr<StreamPath> makeAudioEncode(AVStream* in, const Piece& piece, AVCodecID encoder, bool globalHeader);

inline double seconds(int64_t ts, AVRational tb)
{
    return ts == AV_NOPTS_VALUE ? std::numeric_limits<double>::quiet_NaN() : ts * av_q2d(tb);
}

} // namespace platform::ffmpegconvert
