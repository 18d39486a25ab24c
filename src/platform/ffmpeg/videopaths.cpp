/*
 * Carries a video stream to the output in one of two ways. VideoCopy passes the source's packets
 * through with their timestamps shifted. VideoEncode decodes, converts and re-encodes the pictures
 * at a fixed output frame rate. Both are driven the same way: addStream once before the header,
 * handle for each source packet in file order, then finish. Each sets m_done once later packets
 * can no longer matter. Times are compared in seconds on the source clock, taking the piece's
 * start as output time 0. FFmpeg results go to check, and a missing codec or memory goes to fail.
 */
#include "platform/ffmpeg/convertplan.h"
#include "platform/ffmpeg/streampaths.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cmath>
#include <cstring>
#include <vector>

namespace platform::ffmpegconvert {

namespace {

// Copies packets from the first key frame at or after the piece's start until the end, shifting
// each timestamp so that the start becomes 0.
class VideoCopy final : public StreamPath
{
public:
    VideoCopy(AVStream* in, const Piece& piece, AVRational rate, bool aviTiming)
        : m_in(in)
        , m_piece(piece)
        , m_rate(rate)
        , m_aviTiming(aviTiming)
    {}

    void addStream(AVFormatContext* out) override
    {
        m_container = out;
        m_out = avformat_new_stream(out, nullptr);
        if (!m_out)
            fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
        check(avcodec_parameters_copy(m_out->codecpar, m_in->codecpar));
        // Keep the source's fourcc only where the container knows it for this codec.
        const unsigned tag = m_out->codecpar->codec_tag;
        // The source's tag is dropped in two cases: the container's table maps it to another codec
        // or to none, or the container has no table at all. Otherwise (no tag, or a tag the table
        // agrees with) it is kept.
        if (tag && out->oformat->codec_tag &&
            av_codec_get_id(out->oformat->codec_tag, tag) != m_out->codecpar->codec_id)
            m_out->codecpar->codec_tag = 0;
        else if (!out->oformat->codec_tag)
            m_out->codecpar->codec_tag = 0;
        // AVI counts frames: its time base must be one frame, or every tick becomes a frame.
        m_out->time_base = m_aviTiming ? av_inv_q(m_rate) : m_in->time_base;
        m_out->avg_frame_rate = m_rate;
        m_out->sample_aspect_ratio = m_in->sample_aspect_ratio;
        // The start in source ticks; for example, 12.5 s in a 1/90000 time base is 1125000.
        // Subtracting it from each timestamp puts the start at output time 0.
        m_startTs = int64_t(std::llround(m_piece.start / av_q2d(m_in->time_base)));
    }

    void handle(const AVPacket* packet) override
    {
        if (m_done)
            return;
        // A packet without a pts is placed by its dts, and a packet without a dts is ordered by
        // its pts time.
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const double t = seconds(pts, m_in->time_base);
        const double dts = packet->dts != AV_NOPTS_VALUE ? seconds(packet->dts, m_in->time_base) : t;
        if (!m_started) {
            // The job found the key frame at the start; anything the seek delivered before it goes.
            if (!(packet->flags & AV_PKT_FLAG_KEY) || t < m_piece.start - 1e-6)
                return;
            m_started = true;
        }
        if (dts >= m_piece.end) {
            // No later packet can show a frame before the end.
            m_done = true;
            return;
        }
        PacketPtr copy = newPacket();
        check(av_packet_ref(copy.get(), packet));
        if (t >= m_piece.end) {
            // Shown after the end, but frames before it may refer to it: hold it until one does.
            m_held.push_back(std::move(copy));
            return;
        }
        // A packet shown before the end first releases every held packet ahead of it, which keeps
        // file order.
        for (PacketPtr& held : m_held)
            send(held.get());
        m_held.clear();
        send(copy.get());
        // Only shown time counts, so held packets past the end add nothing.
        m_written = std::max(m_written, t - m_piece.start);
    }

    // Packets still held at this point are never written.
    void finish() override { m_done = true; }
    QString codecName() const override { return QString::fromLatin1(avcodec_get_name(m_in->codecpar->codec_id)); }

private:
    void send(AVPacket* p)
    {
        // pts and dts shift by the same amount, so the gap between them is kept; a missing
        // timestamp stays missing.
        if (p->pts != AV_NOPTS_VALUE)
            p->pts -= m_startTs;
        if (p->dts != AV_NOPTS_VALUE)
            p->dts -= m_startTs;
        write(p, m_in->time_base);
    }

    AVStream* m_in;
    Piece m_piece;
    AVRational m_rate;
    bool m_aviTiming;
    int64_t m_startTs = 0;
    bool m_started = false;
    std::vector<PacketPtr> m_held;
};

// Decodes the source and encodes a new stream at outputFrameRate, whose frame n is shown at slot n
// (one slot is one output frame). Each slot shows the newest decoded frame at or before it, within
// half a slot, so frames are repeated or dropped to fit the new rate.
class VideoEncode final : public StreamPath
{
public:
    VideoEncode(AVStream* in, const Piece& piece, AVCodecID encoder, unsigned tag, AVRational sourceRate,
                bool globalHeader)
        : m_in(in)
        , m_piece(piece)
        , m_encoderId(encoder)
        , m_tag(tag)
        , m_sourceRate(sourceRate)
        , m_globalHeader(globalHeader)
    {}

    void addStream(AVFormatContext* out) override
    {
        m_container = out;
        m_decoder = openDecoder(m_in);
        const AVCodec* codec = avcodec_find_encoder(m_encoderId);
        if (!codec)
            fail(AVERROR_ENCODER_NOT_FOUND, errorText(AVERROR_ENCODER_NOT_FOUND));
        m_encoder.reset(avcodec_alloc_context3(codec));
        if (!m_encoder)
            fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
        const QSize size = paddedSize(m_in->codecpar->width, m_in->codecpar->height);
        m_rate = outputFrameRate(m_encoderId, m_sourceRate);
        AVCodecContext* e = m_encoder.get();
        e->width = size.width();
        e->height = size.height();
        // The encoder's first listed pixel format, or YUV420P when it lists none; the scaler
        // converts each decoded frame to it.
        e->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
        // One tick per output frame, so a picture's pts is simply its slot number.
        e->time_base = av_inv_q(m_rate);
        e->framerate = m_rate;
        e->sample_aspect_ratio = m_in->codecpar->sample_aspect_ratio;
        e->gop_size = 12;
        e->thread_count = 0;
        // A fixed quantiser: good pictures without guessing a bit rate for every size.
        e->flags |= AV_CODEC_FLAG_QSCALE;
        // Quantiser 3, expressed in lambda units as global_quality expects with QSCALE.
        e->global_quality = FF_QP2LAMBDA * 3;
        if (m_tag)
            e->codec_tag = m_tag;
        // Must be set before avcodec_open2, which then puts the codec headers in extradata instead
        // of the stream.
        if (m_globalHeader)
            e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(e, codec, nullptr));
        m_out = avformat_new_stream(out, nullptr);
        if (!m_out)
            fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
        // Copied after avcodec_open2, when the encoder's extradata exists.
        check(avcodec_parameters_from_context(m_out->codecpar, e));
        if (m_tag)
            m_out->codecpar->codec_tag = m_tag;
        m_out->time_base = e->time_base;
        m_out->avg_frame_rate = m_rate;
        m_slot = av_q2d(e->time_base);
        // One source frame in seconds, e.g. 0.04 at 25 fps; finish uses it to let the last frame
        // last one frame.
        m_sourceFrame = 1 / av_q2d(m_sourceRate);
        // The end relative to the start; infinite when the piece has no end.
        m_relEnd = m_piece.end - m_piece.start;
        // One output picture, reused for every frame; encode makes it writable before each use.
        m_picture = newFrame();
        m_picture->format = e->pix_fmt;
        m_picture->width = e->width;
        m_picture->height = e->height;
        check(av_frame_get_buffer(m_picture.get(), 0));
        m_decoded = newFrame();
        m_packet = newPacket();
    }

    void handle(const AVPacket* packet) override
    {
        if (m_done)
            return;
        int r = avcodec_send_packet(m_decoder.get(), packet);
        // A full decoder has its frames taken before the same packet is sent again.
        if (r == AVERROR(EAGAIN)) {
            receiveFrames();
            r = avcodec_send_packet(m_decoder.get(), packet);
        }
        // A damaged packet is skipped, as a player would.
        if (r != AVERROR_INVALIDDATA)
            check(r);
        receiveFrames();
    }

    void finish() override
    {
        if (m_finished)
            return;
        m_finished = true;
        // When a frame past the end already stopped the path, the decoder is not flushed.
        if (!m_done) {
            // Decoders hold frames back; the end of the source lets them go.
            avcodec_send_packet(m_decoder.get(), nullptr);
            receiveFrames();
        }
        m_done = true;
        // The last frame lasts until the end of the piece, or one frame when the source ends first.
        const double until = std::min(m_relEnd, m_lastTime + m_sourceFrame);
        while (m_held && slotTime(m_next) < until - m_slot / 2)
            encode(m_held.get());
        // A null frame flushes the encoder, and drainEncoder writes the packets it held back.
        check(avcodec_send_frame(m_encoder.get(), nullptr));
        drainEncoder();
    }

    QString codecName() const override { return QString::fromLatin1(avcodec_get_name(m_encoderId)); }

private:
    double slotTime(int64_t n) const { return double(n) * m_slot; }

    void receiveFrames()
    {
        for (;;) {
            const int r = avcodec_receive_frame(m_decoder.get(), m_decoded.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return;
            // A damaged frame is skipped; EOF comes only after the flush in finish.
            if (r == AVERROR_INVALIDDATA)
                continue;
            check(r);
            frameDecoded(m_decoded.get());
            av_frame_unref(m_decoded.get());
            // Once a frame past the end sets m_done, the rest stay in the decoder unread.
            if (m_done)
                return;
        }
    }

    void frameDecoded(AVFrame* frame)
    {
        // Time relative to the piece's start; a frame without a timestamp is NaN and skipped.
        const double t = seconds(frame->best_effort_timestamp, m_in->time_base) - m_piece.start;
        if (std::isnan(t))
            return;
        const double eps = m_slot / 2;
        // A frame at the end, or within half a slot of it, ends the path without being shown.
        if (t >= m_relEnd - eps) {
            m_done = true;
            return;
        }
        // Frames before the start are only held: the last of them is what slot 0 shows. For
        // example, at 25 fps, with a frame held at 0.00 and the next at 0.11, slots 0, 0.04 and
        // 0.08 get the held frame, while 0.12 waits (0.14 is not below 0.11).
        if (t >= -eps) {
            // Output slots before this frame show the frame before it.
            while (m_held && slotTime(m_next) + eps < t)
                encode(m_held.get());
        }
        if (!m_held)
            m_held = newFrame();
        av_frame_unref(m_held.get());
        check(av_frame_ref(m_held.get(), frame));
        // Clamped to 0, so when every frame lies before the start, the held one still lasts one
        // source frame.
        m_lastTime = std::max(0.0, t);
    }

    void encode(const AVFrame* source)
    {
        // Rebuilt only when the decoded format or size changes; it converts the pixel format at
        // the source's own size.
        if (!m_scaler || source->format != m_scaleFormat || source->width != m_scaleSize.width() ||
            source->height != m_scaleSize.height()) {
            m_scaler.reset(sws_getContext(source->width, source->height, AVPixelFormat(source->format), source->width,
                                          source->height, AVPixelFormat(m_picture->format), SWS_BICUBIC, nullptr,
                                          nullptr, nullptr));
            if (!m_scaler)
                fail(AVERROR(EINVAL), QStringLiteral("The video's picture format cannot be converted."));
            m_scaleFormat = source->format;
            m_scaleSize = {source->width, source->height};
        }
        check(av_frame_make_writable(m_picture.get()));
        sws_scale(m_scaler.get(), source->data, source->linesize, 0, source->height, m_picture->data,
                  m_picture->linesize);
        padEdges(source->width, source->height);
        // The slot number, in the encoder's 1/rate time base.
        m_picture->pts = m_next++;
        check(avcodec_send_frame(m_encoder.get(), m_picture.get()));
        drainEncoder();
        m_written = slotTime(m_next);
    }

    // An odd-sized picture in an even frame: repeat its last column and row.
    void padEdges(int width, int height)
    {
        // Only plane 0 is filled, byte by byte, with the last column copied right and the last row
        // copied down.
        AVFrame* f = m_picture.get();
        if (width < f->width)
            for (int y = 0; y < height; ++y)
                f->data[0][y * f->linesize[0] + width] = f->data[0][y * f->linesize[0] + width - 1];
        if (height < f->height)
            std::memcpy(f->data[0] + height * f->linesize[0], f->data[0] + (height - 1) * f->linesize[0],
                        size_t(f->width));
    }

    void drainEncoder()
    {
        for (;;) {
            // Packets are in the encoder's time base; write rescales them to the stream's.
            const int r = avcodec_receive_packet(m_encoder.get(), m_packet.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return;
            check(r);
            write(m_packet.get(), m_encoder->time_base);
            av_packet_unref(m_packet.get());
        }
    }

    AVStream* m_in;
    Piece m_piece;
    AVCodecID m_encoderId;
    unsigned m_tag;
    AVRational m_sourceRate;
    bool m_globalHeader;
    AVRational m_rate{25, 1};
    double m_slot = 0.04;
    double m_relEnd = 0;
    double m_sourceFrame = 0.04;
    double m_lastTime = 0;
    // The next output slot, which is also the number of frames encoded so far.
    int64_t m_next = 0;
    // Makes finish run only once.
    bool m_finished = false;
    CodecPtr m_decoder;
    CodecPtr m_encoder;
    FramePtr m_decoded;
    // The newest decoded frame not yet replaced; empty until the first frame.
    FramePtr m_held;
    FramePtr m_picture;
    PacketPtr m_packet;
    SwsPtr m_scaler;
    // -1 means no scaler has been made yet.
    int m_scaleFormat = -1;
    QSize m_scaleSize;
};

} // namespace

// Opens a decoder for the stream's codec with its parameters. pkt_timebase is set to the stream's
// time base, in which frameDecoded reads best_effort_timestamp.
CodecPtr openDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        fail(AVERROR_DECODER_NOT_FOUND, errorText(AVERROR_DECODER_NOT_FOUND));
    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
    check(avcodec_parameters_to_context(decoder.get(), stream->codecpar));
    decoder->pkt_timebase = stream->time_base;
    decoder->thread_count = 0;
    check(avcodec_open2(decoder.get(), codec, nullptr));
    return decoder;
}

std::unique_ptr<StreamPath> makeVideoCopy(AVStream* in, const Piece& piece, AVRational frameRate, bool aviTiming)
{
    return std::make_unique<VideoCopy>(in, piece, frameRate, aviTiming);
}

std::unique_ptr<StreamPath> makeVideoEncode(AVStream* in, const Piece& piece, AVCodecID encoder, unsigned tag,
                                            AVRational sourceRate, bool globalHeader)
{
    return std::make_unique<VideoEncode>(in, piece, encoder, tag, sourceRate, globalHeader);
}

} // namespace platform::ffmpegconvert
