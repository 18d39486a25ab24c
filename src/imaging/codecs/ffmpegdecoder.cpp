// FFmpeg's decoders for Autodesk Flic (FLC, FLI) and Amiga IFF (ILBM, PBM) pictures, built as the
// module lumora_ffmpeg.so (see ffmpegmodule.h for why it is a module).
#include "imaging/codecs/ffmpegmodule.h"

#include <algorithm>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

namespace {

// Frames are decoded one after another (flic frames are deltas); a damaged file could
// claim any count, so stop at a generous bound.
constexpr int kMaxFrames = 20000;

// The file as the AVIO callbacks see it. data points into the caller's QByteArray, which must
// outlive the Decoder, and pos is the read position shared by readPacket and seekInput.
struct MemoryInput
{
    const uint8_t* data;
    int64_t size;
    int64_t pos = 0;
};

// Copies up to size bytes from pos and advances it. Once pos reaches the end it reports
// AVERROR_EOF.
int readPacket(void* opaque, uint8_t* buf, int size)
{
    auto* in = static_cast<MemoryInput*>(opaque);
    const int64_t left = in->size - in->pos;
    if (left <= 0)
        return AVERROR_EOF;
    const int n = int(qMin<int64_t>(left, size));
    memcpy(buf, in->data + in->pos, size_t(n));
    in->pos += n;
    return n;
}

// Answers AVSEEK_SIZE with the total size and masks AVSEEK_FORCE off before telling SEEK_SET,
// SEEK_CUR and SEEK_END apart. A target outside 0..size is refused with EINVAL and leaves pos
// alone. A target equal to size is accepted and then reads as end of file.
int64_t seekInput(void* opaque, int64_t offset, int whence)
{
    auto* in = static_cast<MemoryInput*>(opaque);
    if (whence == AVSEEK_SIZE)
        return in->size;
    int64_t target = offset;
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR)
        target = in->pos + offset;
    else if ((whence & ~AVSEEK_FORCE) == SEEK_END)
        target = in->size + offset;
    if (target < 0 || target > in->size)
        return AVERROR(EINVAL);
    in->pos = target;
    return target;
}

// One decoding session over a file held in memory. Frames come out in order.
class Decoder
{
public:
    explicit Decoder(const QByteArray& data)
        : m_input{reinterpret_cast<const uint8_t*>(data.constData()), data.size()}
    {
        // Silences FFmpeg's logging once per process; call_once keeps Decoders created at the same
        // time from racing on it.
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    }
    // The I/O buffer is freed through m_io because FFmpeg may replace the buffer handed to
    // avio_alloc_context. The AVIO context is freed separately because a format context given its
    // own pb does not free it.
    ~Decoder()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
        if (m_io) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
        sws_freeContext(m_sws);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Must succeed before width, height, isPaletted, countFrames or next are used, as they rely on
    // the contexts created here. The demuxer is named, not probed. A picture over maxPixels sets
    // tooLarge, which decode copies into the result.
    bool open(bool flic, qint64 maxPixels, QString* error)
    {
        auto* buffer = static_cast<unsigned char*>(av_malloc(65536));
        m_io = avio_alloc_context(buffer, 65536, 0, &m_input, readPacket, nullptr, seekInput);
        m_format = avformat_alloc_context();
        if (!buffer || !m_io || !m_format)
            return setError(error, QStringLiteral("out of memory"));
        m_format->pb = m_io;
        const AVInputFormat* demuxer = av_find_input_format(flic ? "flic" : "iff");
        if (avformat_open_input(&m_format, nullptr, demuxer, nullptr) < 0) {
            m_format = nullptr; // freed by avformat_open_input on failure
            return setError(error, QStringLiteral("not a readable file"));
        }
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_stream < 0)
            return setError(error, QStringLiteral("no picture in the file"));
        const AVStream* stream = m_format->streams[m_stream];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        m_codec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0 ||
            avcodec_open2(m_codec, codec, nullptr) < 0)
            return setError(error, QStringLiteral("no decoder for this variant"));
        if (m_codec->width <= 0 || m_codec->height <= 0)
            return setError(error, QStringLiteral("no picture size"));
        if (qint64(m_codec->width) * m_codec->height > maxPixels) {
            tooLarge = true;
            return setError(error, QStringLiteral("too large"));
        }
        // Flic frames advance the time stamp by one tick of the stream's time base (the file's speed).
        const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            m_delayMs = int(std::clamp<qint64>(qint64(1000) * rate.den / rate.num, 1, 60000));
        else if (stream->time_base.num > 0 && stream->time_base.den > 0)
            m_delayMs = int(std::clamp<qint64>(qint64(1000) * stream->time_base.num / stream->time_base.den, 1, 60000));
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        return m_packet && m_frame;
    }

    bool tooLarge = false;

    int width() const { return m_codec->width; }
    int height() const { return m_codec->height; }
    int delayMs() const { return m_delayMs; }
    bool isPaletted() const { return m_codec->pix_fmt == AV_PIX_FMT_PAL8; }

    // Counts the picture packets without decoding them.
    int countFrames()
    {
        int count = 0;
        // Reading packets through the demuxer uses up the input, which is why decode counts with a
        // Decoder of its own. Only packets of the picture stream are counted.
        while (count < kMaxFrames && av_read_frame(m_format, m_packet) >= 0) {
            if (m_packet->stream_index == m_stream)
                ++count;
            av_packet_unref(m_packet);
        }
        return count;
    }

    // The next decoded frame as a QImage; null at the end or on an error.
    QImage next()
    {
        // Receives first. EAGAIN means the codec wants input, so one packet is read and sent. At
        // the end of input a null packet starts draining; after that, any result but a frame ends
        // the sequence. The guard limits one call to kMaxFrames rounds.
        for (int guard = 0; guard < kMaxFrames; ++guard) {
            const int got = avcodec_receive_frame(m_codec, m_frame);
            if (got == 0)
                return convert();
            if (got != AVERROR(EAGAIN))
                return {};
            if (m_drained)
                return {};
            if (av_read_frame(m_format, m_packet) < 0) {
                avcodec_send_packet(m_codec, nullptr);
                m_drained = true;
                continue;
            }
            if (m_packet->stream_index == m_stream)
                avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
        }
        return {};
    }

private:
    QImage convert()
    {
        const int w = m_frame->width, h = m_frame->height;
        // A frame whose size differs from the stream's is refused. Every returned frame therefore
        // has the size that open checked against maxPixels.
        if (w != m_codec->width || h != m_codec->height || w <= 0 || h <= 0)
            return {};
        if (m_frame->format == AV_PIX_FMT_PAL8) {
            QImage out(w, h, QImage::Format_Indexed8);
            // data[1] of a PAL8 frame holds 256 native-endian ARGB words, the same layout as QRgb.
            // Alpha is forced to opaque below.
            const auto* palette = reinterpret_cast<const uint32_t*>(m_frame->data[1]);
            QList<QRgb> table(256);
            int used = 0;
            for (int y = 0; y < h; ++y) {
                const uint8_t* src = m_frame->data[0] + qptrdiff(y) * m_frame->linesize[0];
                memcpy(out.scanLine(y), src, size_t(w));
                // used ends one past the highest index found. A picture using indices 0..15 keeps
                // 16 entries, and a single-colour picture (used 1) keeps 2.
                for (int x = 0; x < w; ++x)
                    used = qMax(used, src[x] + 1);
            }
            for (int i = 0; i < 256; ++i)
                table[i] = palette[i] | 0xFF000000u;
            // Trim the palette to the entries in use so that the depth reflects the picture.
            table.resize(qMax(used, 2));
            out.setColorTable(table);
            return out;
        }
        QImage out(w, h, QImage::Format_ARGB32);
        // Equal source and target sizes with SWS_POINT make this a pure pixel-format conversion.
        // The cached context is reused while the frame format stays the same. BGRA bytes match
        // QImage's ARGB32 layout on little-endian machines.
        m_sws = sws_getCachedContext(m_sws, w, h, AVPixelFormat(m_frame->format), w, h, AV_PIX_FMT_BGRA, SWS_POINT,
                                     nullptr, nullptr, nullptr);
        if (!m_sws || out.isNull())
            return {};
        uint8_t* dst[4] = {out.bits(), nullptr, nullptr, nullptr};
        int dstStride[4] = {int(out.bytesPerLine()), 0, 0, 0};
        sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, h, dst, dstStride);
        // Sources without an alpha channel are relabelled RGB32, so the converted alpha is
        // ignored.
        const bool opaque =
            !(AVPixelFormat(m_frame->format) == AV_PIX_FMT_RGBA || AVPixelFormat(m_frame->format) == AV_PIX_FMT_BGRA ||
              AVPixelFormat(m_frame->format) == AV_PIX_FMT_ARGB || AVPixelFormat(m_frame->format) == AV_PIX_FMT_ABGR);
        return opaque ? out.convertToFormat(QImage::Format_RGB32) : out;
    }

    MemoryInput m_input;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_sws = nullptr;
    int m_stream = -1;
    int m_delayMs = 70;
    bool m_drained = false;
};

void decode(const imaging::ffmpegmodule::Request& request, imaging::ffmpegmodule::Result& result)
{
    Decoder decoder(*request.data);
    if (!decoder.open(request.flic, request.maxPixels, &result.error)) {
        result.tooLarge = decoder.tooLarge;
        return;
    }
    result.delayMs = decoder.delayMs();
    if (request.countFrames) {
        Decoder counter(*request.data);
        result.frameCount = counter.open(request.flic, request.maxPixels, nullptr) ? counter.countFrames() : 0;
    }
    // Frames before firstFrame are decoded and dropped because later Flic frames build on them.
    // With firstFrame 3 and maxFrames 1, frames 0..3 are decoded and only frame 3 is kept.
    for (int i = 0; i < request.firstFrame + request.maxFrames && i < kMaxFrames; ++i) {
        QImage image = decoder.next();
        if (image.isNull())
            break;
        if (i >= request.firstFrame)
            result.frames.append(image);
    }
    // Only a request from the start counts an empty result as an error. A page past the end
    // returns no frames and no error, and ffmpegLoad words the message.
    if (result.frames.isEmpty() && request.firstFrame == 0)
        result.error = QStringLiteral("no frame could be decoded");
}

} // namespace

// C linkage and default visibility let the program find this by its plain name. It hands out the
// file-local decode.
extern "C" __attribute__((visibility("default"))) imaging::ffmpegmodule::DecodeFn lumora_ffmpeg_decoder()
{
    return decode;
}
