// The FFmpeg side of a slide show's video: the frames to H.264, the show's music to AAC, in MP4.
#include "platform/ffmpeg/avsupport.h"
#include "slideshow/video/videomodule.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QFile>
#include <algorithm>

namespace slideshow::video {

using namespace platform::ffmpegconvert;

namespace {

// Every audio file is resampled to this rate, and it is also the AAC time base's denominator, so
// audio pts count samples.
constexpr int kSampleRate = 48000;

// Writes every packet the encoder has ready.
void drain(AVCodecContext* encoder, AVFormatContext* out, AVStream* stream)
{
    // One packet is used for the whole loop: each write hands its data to the muxer and leaves the
    // packet blank for the next receive.
    PacketPtr packet = newPacket();
    for (;;) {
        const int r = avcodec_receive_packet(encoder, packet.get());
        // EAGAIN means the encoder wants more input, and EOF comes after a flush; either one ends
        // this drain, and any other error goes to check.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return;
        check(r);
        packet->stream_index = stream->index;
        // Converts from the encoder's ticks (1/fps or 1/48000) to the stream's time base, which
        // the muxer may have changed at avformat_write_header.
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        check(av_interleaved_write_frame(out, packet.get()));
    }
}

// The show's audio files decoded one after the other into planar float stereo at 48 kHz.
class AudioChain
{
public:
    // The FIFO starts with room for one second of stereo; av_audio_fifo_write grows it when more
    // is needed.
    AudioChain(const QStringList& files, Result& result)
        : m_files(files)
        , m_result(result)
        , m_fifo(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, kSampleRate))
    {
        if (!m_fifo)
            fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
    }

    AVAudioFifo* fifo() const { return m_fifo.get(); }
    // While the last file is still open, m_input is set and this stays false, so that file's
    // remaining samples are still decoded.
    bool exhausted() const { return m_next >= m_files.size() && !m_input; }

    // Decodes until `samples` are held or every file has ended.
    void fill(int samples)
    {
        // Example: fill(1024) with an empty FIFO opens the first file; a file that fails to open
        // is skipped, and the loop moves on to the next one.
        while (av_audio_fifo_size(m_fifo.get()) < samples && !exhausted()) {
            // m_next advances even when open fails, so each file is tried exactly once.
            if (!m_input && !open(m_files[m_next++]))
                continue;
            step();
        }
    }

private:
    bool open(const QString& path)
    {
        AVFormatContext* raw = nullptr;
        const QByteArray name = QFile::encodeName(path);
        if (avformat_open_input(&raw, name.constData(), nullptr, nullptr) < 0)
            return skip(path);
        // Ownership is taken only after a successful open; on failure avformat_open_input frees
        // the context itself.
        InputPtr input(raw);
        const AVCodec* codec = nullptr;
        if (avformat_find_stream_info(input.get(), nullptr) < 0)
            return skip(path);
        const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream < 0 || !codec)
            return skip(path);
        CodecPtr decoder(avcodec_alloc_context3(codec));
        if (!decoder || avcodec_parameters_to_context(decoder.get(), input->streams[stream]->codecpar) < 0 ||
            avcodec_open2(decoder.get(), codec, nullptr) < 0)
            return skip(path);
        SwrContext* swr = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO; // FFmpeg 5.1 takes it without const
        AVChannelLayout inLayout{};
        // When the layout is unknown or empty, FFmpeg's default layout for the channel count is
        // assumed, with at least one channel.
        if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || decoder->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&inLayout, std::max(1, decoder->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&inLayout, &decoder->ch_layout);
        // Whatever the input is, the output is fixed at planar float stereo at 48 kHz, the format
        // the FIFO and the AAC encoder use.
        const int made = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLTP, kSampleRate, &inLayout,
                                             decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
        // inLayout is released whether or not the allocation succeeded, before the result is
        // checked.
        av_channel_layout_uninit(&inLayout);
        SwrPtr resampler(swr);
        if (made < 0 || swr_init(resampler.get()) < 0)
            return skip(path);
        // The members change only after every step has succeeded; on any skip, the local owners
        // release what was built.
        m_input = std::move(input);
        m_decoder = std::move(decoder);
        m_swr = std::move(resampler);
        m_stream = stream;
        // m_any records whether this file gave any sample, and m_path names it for step at the
        // file's end.
        m_any = false;
        m_path = path;
        return true;
    }

    // Returns false so that fill's loop moves on to the next file.
    bool skip(const QString& path)
    {
        m_result.skippedAudio << path;
        return false;
    }

    // One packet read and decoded; at the file's end, what the decoder and resampler held.
    void step()
    {
        PacketPtr packet = newPacket();
        const int r = av_read_frame(m_input.get(), packet.get());
        // At end of file or on a read error, the decoder is flushed with a null packet and the
        // resampler with a null input, so their buffered samples are not lost; a file that opened
        // but gave no sample is still listed as skipped.
        if (r < 0) {
            avcodec_send_packet(m_decoder.get(), nullptr);
            receive();
            convert(nullptr, 0);
            if (!m_any)
                m_result.skippedAudio << m_path;
            // Clearing the input lets exhausted() turn true after the last file, or lets fill open
            // the next one.
            m_input.reset();
            m_decoder.reset();
            m_swr.reset();
            return;
        }
        // Packets from other streams, such as cover art or a second audio track, are dropped.
        if (packet->stream_index != m_stream)
            return;
        // A packet the decoder refuses is dropped, and decoding goes on with the next one.
        if (avcodec_send_packet(m_decoder.get(), packet.get()) >= 0)
            receive();
    }

    void receive()
    {
        FramePtr frame = newFrame();
        while (avcodec_receive_frame(m_decoder.get(), frame.get()) >= 0) {
            // extended_data holds the plane pointers for both planar and packed sample formats,
            // which is what swr_convert expects.
            convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
        }
    }

    void convert(const uint8_t** in, int count)
    {
        // This is an upper bound on the output for count new samples plus what the resampler has
        // buffered; at a flush, count is 0.
        const int room = swr_get_out_samples(m_swr.get(), count);
        if (room <= 0)
            return;
        FramePtr out = newFrame();
        out->format = AV_SAMPLE_FMT_FLTP;
        out->nb_samples = room;
        const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        check(av_channel_layout_copy(&out->ch_layout, &stereo));
        check(av_frame_get_buffer(out.get(), 0));
        // made can be less than room, so only made samples go into the FIFO.
        const int made = swr_convert(m_swr.get(), out->extended_data, room, in, count);
        if (made > 0) {
            check(av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(out->extended_data), made));
            m_any = true;
        }
    }

    QStringList m_files;
    Result& m_result;
    FifoPtr m_fifo;
    int m_next = 0;
    InputPtr m_input;
    CodecPtr m_decoder;
    SwrPtr m_swr;
    int m_stream = -1;
    bool m_any = false;
    QString m_path;
};

} // namespace

void encode(const Request& rq, Result& result)
{
    // The log level is process-wide; from here on only FFmpeg errors are printed.
    av_log_set_level(AV_LOG_ERROR);
    try {
        // yuv420p halves the chroma both ways, so the sides must be even; fps becomes the video
        // time base's denominator, so it must be at least 1.
        if (rq.width < 2 || rq.height < 2 || rq.width % 2 || rq.height % 2 || rq.fps < 1 || !rq.frame)
            fail(AVERROR(EINVAL), QStringLiteral("The video's size or rate is not usable."));
        AVFormatContext* raw = nullptr;
        const QByteArray name = QFile::encodeName(rq.output);
        check(avformat_alloc_output_context2(&raw, nullptr, "mp4", name.constData()));
        OutputPtr out(raw);

        // libx264 is preferred by name, and any other H.264 encoder is used otherwise; options an
        // encoder does not know are left in the dictionary and freed below.
        const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
        if (!h264)
            h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!h264)
            fail(AVERROR_ENCODER_NOT_FOUND, QStringLiteral("This FFmpeg has no H.264 encoder."));
        AVStream* videoStream = avformat_new_stream(out.get(), nullptr);
        CodecPtr video(avcodec_alloc_context3(h264));
        if (!videoStream || !video)
            fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
        video->width = rq.width;
        video->height = rq.height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = {1, rq.fps};
        video->framerate = {rq.fps, 1};
        // A keyframe at least every two seconds: at 25 fps, the GOP is 50 frames.
        video->gop_size = rq.fps * 2;
        // MP4 keeps codec headers in the stream's extradata rather than in each keyframe.
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "20", 0);
        // The dictionary is freed before check, so nothing leaks if opening fails.
        const int opened = avcodec_open2(video.get(), h264, &options);
        av_dict_free(&options);
        check(opened);
        check(avcodec_parameters_from_context(videoStream->codecpar, video.get()));
        videoStream->time_base = video->time_base;

        // The music: AAC when at least one file decodes.
        AudioChain chain(rq.audio, result);
        CodecPtr audio;
        AVStream* audioStream = nullptr;
        // Decodes until the first sample arrives or every file has failed; all streams must exist
        // before the header is written, so this decides now whether there is an audio stream.
        chain.fill(1);
        if (av_audio_fifo_size(chain.fifo()) > 0) {
            const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
            if (!aac)
                fail(AVERROR_ENCODER_NOT_FOUND, QStringLiteral("This FFmpeg has no AAC encoder."));
            audio.reset(avcodec_alloc_context3(aac));
            audioStream = avformat_new_stream(out.get(), nullptr);
            if (!audio || !audioStream)
                fail(AVERROR(ENOMEM), errorText(AVERROR(ENOMEM)));
            audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
            audio->sample_rate = kSampleRate;
            audio->bit_rate = 160000;
            const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            check(av_channel_layout_copy(&audio->ch_layout, &stereo));
            audio->time_base = {1, kSampleRate};
            if (out->oformat->flags & AVFMT_GLOBALHEADER)
                audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            check(avcodec_open2(audio.get(), aac, nullptr));
            check(avcodec_parameters_from_context(audioStream->codecpar, audio.get()));
            audioStream->time_base = audio->time_base;
            result.hasAudio = true;
        }

        // The file is opened only after every stream is configured, and the header is written
        // once.
        check(avio_open(&out->pb, name.constData(), AVIO_FLAG_WRITE));
        check(avformat_write_header(out.get(), nullptr));

        // On little-endian hosts, Format_RGB32 pixels lie in memory as B, G, R, A, hence the BGRA
        // input.
        SwsPtr sws(sws_getContext(rq.width, rq.height, AV_PIX_FMT_BGRA, rq.width, rq.height, AV_PIX_FMT_YUV420P,
                                  SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!sws)
            fail(AVERROR(EINVAL), QStringLiteral("The frames cannot be converted for the encoder."));
        FramePtr picture = newFrame();
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = rq.width;
        picture->height = rq.height;
        // One picture buffer serves every frame; av_frame_make_writable below copies it first if
        // the encoder still holds a reference.
        check(av_frame_get_buffer(picture.get(), 0));

        int64_t audioPts = 0;
        // With no audio stream, audio is done from the start, and sendAudio does nothing.
        bool audioDone = !audio;
        FramePtr sound = newFrame();
        auto sendAudio = [&](int64_t until) {
            while (!audioDone && audioPts < until) {
                // A frame_size of 0 means the encoder takes frames of any size; 1024 samples are
                // used then.
                const int size = audio->frame_size > 0 ? audio->frame_size : 1024;
                chain.fill(size);
                const int held = av_audio_fifo_size(chain.fifo());
                // Whole frames while the video runs: the music ends within a frame of the picture.
                const int take = std::min(size, held);
                if (take <= 0) {
                    audioDone = true;
                    break;
                }
                av_frame_unref(sound.get());
                sound->format = AV_SAMPLE_FMT_FLTP;
                sound->nb_samples = take;
                sound->sample_rate = kSampleRate;
                // The frame was unreferenced above, so each send gets a new buffer rather than one
                // the encoder may still hold.
                check(av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout));
                check(av_frame_get_buffer(sound.get(), 0));
                check(av_audio_fifo_read(chain.fifo(), reinterpret_cast<void**>(sound->extended_data), take));
                sound->pts = audioPts;
                audioPts += take;
                check(avcodec_send_frame(audio.get(), sound.get()));
                drain(audio.get(), out.get(), audioStream);
                // fill only stops short of size when every file has ended, so a short frame means
                // the music is over.
                if (take < size)
                    audioDone = true; // only the last frame may be short
            }
        };

        QImage frame;
        int frames = 0;
        for (; rq.frame(frames, &frame); ++frames) {
            // The picture is stretched to the video's size, ignoring its aspect ratio.
            if (frame.size() != QSize(rq.width, rq.height))
                frame = frame.scaled(rq.width, rq.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (frame.format() != QImage::Format_RGB32)
                frame = frame.convertToFormat(QImage::Format_RGB32);
            check(av_frame_make_writable(picture.get()));
            const uint8_t* planes[] = {frame.constBits()};
            const int strides[] = {int(frame.bytesPerLine())};
            sws_scale(sws.get(), planes, strides, 0, rq.height, picture->data, picture->linesize);
            // pts counts frames, matching the 1/fps time base.
            picture->pts = frames;
            check(avcodec_send_frame(video.get(), picture.get()));
            // Audio is then brought up to the end of this frame: at 25 fps, frame 0 ends at
            // 1*48000/25 = 1920 samples, which two 1024-sample frames (2048 samples) cover.
            drain(video.get(), out.get(), videoStream);
            // The music stops with the last frame.
            sendAudio(av_rescale(frames + 1, kSampleRate, rq.fps));
        }
        // Zero frames is an error, even though the header has already been written.
        if (frames == 0)
            fail(AVERROR(EINVAL), QStringLiteral("The show has no picture to show."));
        // A null frame flushes the encoder, and drain writes the packets it held back for
        // lookahead.
        check(avcodec_send_frame(video.get(), nullptr));
        drain(video.get(), out.get(), videoStream);
        if (audio) {
            check(avcodec_send_frame(audio.get(), nullptr));
            drain(audio.get(), out.get(), audioStream);
        }
        check(av_write_trailer(out.get()));
    } catch (const ConvertError& e) {
        // Errors raised by check and fail arrive here; a zero code becomes AVERROR_UNKNOWN, so
        // Result::code is non-zero on every failure.
        result.code = e.code ? e.code : AVERROR_UNKNOWN;
        result.reason = e.reason;
    }
}

} // namespace slideshow::video

// Default visibility and C linkage keep this name unmangled and exported, so the module's loader
// can look it up by name.
extern "C" __attribute__((visibility("default"))) slideshow::video::EncodeFn lumora_slideshow_encoder()
{
    return &slideshow::video::encode;
}
