/*
 * Builds the two audio paths of a conversion. AudioCopy passes the source's packets through
 * unchanged except for a timestamp shift; AudioEncode decodes, cuts the sound to the sample,
 * resamples and encodes again. Both set up their output stream in addStream, which must run on the
 * output context before any packet reaches handle. They take packets through handle, flush in
 * finish and use the StreamPath members m_container, m_out, m_done and m_written. In AudioEncode
 * the data runs decoder, frameDecoded, resampler, FIFO, encoder frames of a fixed size, then
 * write.
 */
#include "platform/ffmpeg/convertplan.h"
#include "platform/ffmpeg/streampaths.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <cmath>
#include <vector>

namespace platform::ffmpegconvert {

namespace {

// Passes the piece's whole packets on without decoding, so the cut falls on packet edges rather
// than on the exact sample.
class AudioCopy final : public StreamPath
{
public:
    AudioCopy(AVStream* in, const Piece& piece)
        : m_in(in)
        , m_piece(piece)
    {}

    void addStream(AVFormatContext* out) override
    {
        m_container = out;
        // The new stream takes the source's codec parameters as they are.
        m_out = avformat_new_stream(out, nullptr);
        if (!m_out)
            fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
        check(avcodec_parameters_copy(m_out->codecpar, m_in->codecpar));
        const unsigned tag = m_out->codecpar->codec_tag;
        // The source's codec tag is kept only when the container has a tag table and the tag means
        // the same codec there; otherwise it is set to 0 and the muxer picks its own.
        if (!out->oformat->codec_tag ||
            (tag && av_codec_get_id(out->oformat->codec_tag, tag) != m_out->codecpar->codec_id))
            m_out->codecpar->codec_tag = 0;
        m_out->time_base = m_in->time_base;
        // The piece's start in input ticks, taken from every timestamp so the piece begins near
        // zero; for example, 2.5 s at time base 1/1000 gives 2500.
        m_startTs = int64_t(std::llround(m_piece.start / av_q2d(m_in->time_base)));
    }

    void handle(const AVPacket* packet) override
    {
        if (m_done)
            return;
        // A packet's time comes from pts, or from dts when pts is missing; a packet with neither
        // gives NaN and is dropped.
        const double t = seconds(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, m_in->time_base);
        if (std::isnan(t) || t < m_piece.start - 1e-3)
            return; // a packet cannot be cut: one that starts before the piece stays out
        // The first packet at or after the piece's end marks the path done, and handle ignores
        // every packet after it.
        if (t >= m_piece.end) {
            m_done = true;
            return;
        }
        PacketPtr copy = newPacket();
        check(av_packet_ref(copy.get(), packet));
        if (copy->pts != AV_NOPTS_VALUE)
            copy->pts -= m_startTs;
        if (copy->dts != AV_NOPTS_VALUE)
            copy->dts -= m_startTs;
        write(copy.get(), m_in->time_base);
        // The furthest point written, in seconds from the piece's start; the job's progress report
        // reads it.
        m_written = std::max(m_written, t - m_piece.start);
    }

    void finish() override { m_done = true; }
    QString codecName() const override { return QString::fromLatin1(avcodec_get_name(m_in->codecpar->codec_id)); }

private:
    AVStream* m_in;
    Piece m_piece;
    int64_t m_startTs = 0;
};

// Decodes the source's sound, keeps exactly the piece's samples and encodes them as mono or stereo
// with the given encoder.
class AudioEncode final : public StreamPath
{
public:
    AudioEncode(AVStream* in, const Piece& piece, AVCodecID encoder, bool globalHeader)
        : m_in(in)
        , m_piece(piece)
        , m_encoderId(encoder)
        , m_globalHeader(globalHeader)
    {}

    void addStream(AVFormatContext* out) override
    {
        m_container = out;
        // The decoder's rate, format and layout are what the resampler converts from, so it is
        // opened first.
        m_decoder = openDecoder(m_in);
        const AVCodec* codec = avcodec_find_encoder(m_encoderId);
        if (!codec)
            fail(AVERROR_ENCODER_NOT_FOUND, errorText(AVERROR_ENCODER_NOT_FOUND));
        m_encoder.reset(avcodec_alloc_context3(codec));
        if (!m_encoder)
            fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
        AVCodecContext* e = m_encoder.get();
        // The encoder takes its codec's first listed sample format, or S16 when the codec lists
        // none; the FIFO and the resampler's output use the same format.
        e->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        e->sample_rate = outputSampleRate(m_encoderId, codec->supported_samplerates, m_decoder->sample_rate);
        // The program's targets hold mono or stereo sound.
        const int channels = m_decoder->ch_layout.nb_channels >= 2 ? 2 : 1;
        av_channel_layout_uninit(&e->ch_layout);
        av_channel_layout_default(&e->ch_layout, channels);
        // 192 kbit/s for stereo and 96 kbit/s for mono.
        e->bit_rate = channels == 2 ? 192000 : 96000;
        // A time base of one sample, so each pts counts samples; encodeFifo relies on this when it
        // advances m_nextPts by nb_samples.
        e->time_base = {1, e->sample_rate};
        // The global header flag has to be set before avcodec_open2, because the encoder decides
        // at open where its headers go.
        if (m_globalHeader)
            e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(e, codec, nullptr));
        m_out = avformat_new_stream(out, nullptr);
        if (!m_out)
            fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
        check(avcodec_parameters_from_context(m_out->codecpar, e));
        m_out->time_base = e->time_base;

        // An unspecified channel order is replaced by the default layout for the same channel
        // count, so the resampler has a known layout to map from.
        if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            const int channels = m_decoder->ch_layout.nb_channels;
            av_channel_layout_uninit(&m_decoder->ch_layout);
            av_channel_layout_default(&m_decoder->ch_layout, channels);
        }
        SwrContext* swr = nullptr;
        check(swr_alloc_set_opts2(&swr, &e->ch_layout, e->sample_fmt, e->sample_rate, &m_decoder->ch_layout,
                                  m_decoder->sample_fmt, m_decoder->sample_rate, 0, nullptr));
        m_resampler.reset(swr);
        check(swr_init(swr));
        // 4096 samples is only the FIFO's starting size; av_audio_fifo_write makes room for more.
        m_fifo.reset(av_audio_fifo_alloc(e->sample_fmt, e->ch_layout.nb_channels, 4096));
        if (!m_fifo)
            fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
        // Encoders that take any frame size report 0; such encoders are fed frames of 1152
        // samples.
        m_frameSize = e->frame_size > 0 ? e->frame_size : 1152;
        m_decoded = newFrame();
        m_packet = newPacket();
    }

    void handle(const AVPacket* packet) override
    {
        if (m_done)
            return;
        // EAGAIN means the decoder must hand out frames before it takes more input, so it is
        // drained once and the same packet is sent again.
        int r = avcodec_send_packet(m_decoder.get(), packet);
        if (r == AVERROR(EAGAIN)) {
            receiveFrames();
            r = avcodec_send_packet(m_decoder.get(), packet);
        }
        // A damaged packet (AVERROR_INVALIDDATA) is passed over; any other failure ends the
        // conversion.
        if (r != AVERROR_INVALIDDATA)
            check(r);
        receiveFrames();
    }

    // Runs only once, guarded by m_finished. Flushes in order: the decoder (only if the piece's
    // end was not reached), then the resampler's buffered samples, then the FIFO's remainder, then
    // the encoder.
    void finish() override
    {
        if (m_finished)
            return;
        m_finished = true;
        if (!m_done) {
            avcodec_send_packet(m_decoder.get(), nullptr);
            receiveFrames();
        }
        m_done = true;
        resample(nullptr, 0); // what the resampler holds back
        encodeFifo(true);
        check(avcodec_send_frame(m_encoder.get(), nullptr));
        drainEncoder();
    }

    QString codecName() const override { return QString::fromLatin1(avcodec_get_name(m_encoderId)); }

private:
    // Takes every frame the decoder has ready. Undecodable frames are skipped, and the loop stops
    // once the piece's end has been reached.
    void receiveFrames()
    {
        for (;;) {
            const int r = avcodec_receive_frame(m_decoder.get(), m_decoded.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return;
            if (r == AVERROR_INVALIDDATA)
                continue;
            check(r);
            frameDecoded(m_decoded.get());
            av_frame_unref(m_decoded.get());
            if (m_done)
                return;
        }
    }

    // Cuts the piece out of the decoded sound to the sample.
    void frameDecoded(AVFrame* frame)
    {
        // Worked example at 44100 Hz with the piece at 2.0 s to 3.0 s: a 1152-sample frame at 1.99
        // s skips 441 samples and keeps 711; a frame at 2.99 s has 441 samples before the end,
        // keeps those and marks the path done.
        const double t = seconds(frame->best_effort_timestamp, m_in->time_base);
        const int rate = frame->sample_rate > 0 ? frame->sample_rate : m_decoder->sample_rate;
        // A frame with no timestamp is placed where the previous frame ended, and m_expected
        // carries that estimate forward.
        const double start = std::isnan(t) ? m_expected : t;
        m_expected = start + double(frame->nb_samples) / rate;
        int skip = 0;
        if (start < m_piece.start)
            skip = int(std::llround((m_piece.start - start) * rate));
        // The whole frame lies before the piece (for example a frame at 1.9 s with the piece at
        // 2.0 s skips 4410 of 1152 samples) and is dropped.
        if (skip >= frame->nb_samples)
            return;
        int keep = frame->nb_samples - skip;
        if (std::isfinite(m_piece.end)) {
            const int64_t untilEnd = std::llround((m_piece.end - start) * rate) - skip;
            if (untilEnd <= 0) {
                m_done = true;
                return;
            }
            if (untilEnd < keep) {
                keep = int(untilEnd);
                m_done = true;
            }
        }
        // Only the first kept sample sets the starting pts. For example, sound first kept at 2.5 s
        // with the piece at 2.0 s and a 48000 Hz encoder starts at pts 24000; anything earlier is
        // clamped to 0.
        if (m_nextPts == AV_NOPTS_VALUE) {
            // Sound that starts after the picture keeps its distance from it.
            const double first = start + double(skip) / rate - m_piece.start;
            m_nextPts = std::max<int64_t>(0, std::llround(first * m_encoder->sample_rate));
        }
        const int bytesPerSample = av_get_bytes_per_sample(AVSampleFormat(frame->format));
        const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format));
        const int channels = frame->ch_layout.nb_channels;
        // Planar formats need one pointer per channel, each moved on by skip samples; packed
        // formats need one pointer moved on by skip times channels samples. For example, packed
        // S16 stereo with skip 441 moves on 1764 bytes.
        std::vector<const uint8_t*> in(size_t(planar ? channels : 1));
        for (size_t c = 0; c < in.size(); ++c)
            in[c] = frame->extended_data[c] + size_t(skip) * size_t(bytesPerSample) * size_t(planar ? 1 : channels);
        resample(in.data(), keep);
        encodeFifo(false);
    }

    // Converts `count` samples into a scratch buffer and appends what comes out to the FIFO; a
    // null `in` with count 0 drains what the resampler holds back. The buffer is freed before the
    // result is checked, so a failure does not keep it.
    void resample(const uint8_t** in, int count)
    {
        // swr_get_out_samples gives an upper bound on the output, including samples the resampler
        // still holds.
        const int room = swr_get_out_samples(m_resampler.get(), count);
        if (room <= 0)
            return;
        uint8_t** out = nullptr;
        int lineSize = 0;
        check(av_samples_alloc_array_and_samples(&out, &lineSize, m_encoder->ch_layout.nb_channels, room,
                                                 m_encoder->sample_fmt, 0));
        const int made = swr_convert(m_resampler.get(), out, room, in, count);
        const int written = made > 0 ? av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(out), made) : made;
        av_freep(&out[0]);
        av_freep(&out);
        check(written);
    }

    // Sends the FIFO's samples to the encoder in frames of m_frameSize. With `last`, a final
    // shorter remainder is sent as well.
    void encodeFifo(bool last)
    {
        const bool smallLast =
            m_encoder->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        while (av_audio_fifo_size(m_fifo.get()) >= m_frameSize || (last && av_audio_fifo_size(m_fifo.get()) > 0)) {
            const int available = std::min(av_audio_fifo_size(m_fifo.get()), m_frameSize);
            FramePtr frame = newFrame();
            // An encoder without the small-last-frame or variable-frame-size capability always
            // gets a full frame; for example, 300 samples left with a frame size of 1024 are
            // followed by 724 samples of silence.
            frame->nb_samples = smallLast ? available : m_frameSize;
            frame->format = m_encoder->sample_fmt;
            frame->sample_rate = m_encoder->sample_rate;
            check(av_channel_layout_copy(&frame->ch_layout, &m_encoder->ch_layout));
            check(av_frame_get_buffer(frame.get(), 0));
            if (available < frame->nb_samples)
                av_samples_set_silence(frame->extended_data, available, frame->nb_samples - available,
                                       m_encoder->ch_layout.nb_channels, m_encoder->sample_fmt);
            check(av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->extended_data), available));
            frame->pts = m_nextPts;
            m_nextPts += frame->nb_samples;
            check(avcodec_send_frame(m_encoder.get(), frame.get()));
            drainEncoder();
            // Seconds encoded so far, measured by pts, which may include the starting gap.
            m_written = double(m_nextPts) / m_encoder->sample_rate;
        }
    }

    // Writes every packet the encoder has ready; EOF after the final flush ends the loop like
    // EAGAIN.
    void drainEncoder()
    {
        for (;;) {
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
    bool m_globalHeader;
    // Set by the first finish, so a second call does nothing.
    bool m_finished = false;
    int m_frameSize = 1152;
    // AV_NOPTS_VALUE until frameDecoded keeps its first sample.
    int64_t m_nextPts = AV_NOPTS_VALUE;
    // Where the next frame is expected to start, in seconds; used only for frames without a
    // timestamp.
    double m_expected = 0;
    CodecPtr m_decoder;
    CodecPtr m_encoder;
    SwrPtr m_resampler;
    FifoPtr m_fifo;
    FramePtr m_decoded;
    PacketPtr m_packet;
};

} // namespace

std::unique_ptr<StreamPath> makeAudioCopy(AVStream* in, const Piece& piece)
{
    return std::make_unique<AudioCopy>(in, piece);
}

std::unique_ptr<StreamPath> makeAudioEncode(AVStream* in, const Piece& piece, AVCodecID encoder, bool globalHeader)
{
    return std::make_unique<AudioEncode>(in, piece, encoder, globalHeader);
}

} // namespace platform::ffmpegconvert
