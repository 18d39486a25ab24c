// One conversion: read the source once, hand each stream to its path (copy or re-encode), and
// write the target's container.
#include "platform/ffmpeg/convertmodule.h"
#include "platform/ffmpeg/convertplan.h"
#include "platform/ffmpeg/streampaths.h"

#include <QFile>
#include <cmath>

namespace platform::ffmpegconvert {

namespace {

// The reason given when the selection's end is not after its start.
const QString kEmptySelection = QStringLiteral("The selection is empty.");

// Runs one conversion through openSource, choosePiece, openTarget and copyOrEncode, in that order.
// Any step can throw ConvertError. It keeps references to the request and the result, so it must
// not outlive them.
class Job
{
public:
    Job(const Request& request, Result& result)
        : m_request(request)
        , m_result(result)
    {}

    void run()
    {
        openSource();
        choosePiece();
        openTarget();
        copyOrEncode();
        // The codec names are filled in only when every step has succeeded.
        m_result.videoCodec = m_video ? m_video->codecName() : QString();
        m_result.audioCodec = m_audio ? m_audio->codecName() : QString();
    }

private:
    void openSource()
    {
        AVFormatContext* in = nullptr;
        const QByteArray path = QFile::encodeName(m_request.source);
        check(avformat_open_input(&in, path.constData(), nullptr, nullptr));
        m_in.reset(in);
        check(avformat_find_stream_info(in, nullptr));
        // Cover pictures of sound files are not a video.
        for (unsigned i = 0; i < in->nb_streams; ++i)
            if (in->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)
                in->streams[i]->discard = AVDISCARD_ALL;
        // av_find_best_stream can still return a cover picture, so the video stream is checked
        // again on the next line.
        const int v = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const int a = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (v >= 0 && !(in->streams[v]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            m_vin = in->streams[v];
        if (a >= 0)
            m_ain = in->streams[a];
        if (!m_vin && !m_ain)
            fail(AVERROR_STREAM_NOT_FOUND, errorText(AVERROR_STREAM_NOT_FOUND));
    }

    void choosePiece()
    {
        // Times are moved by the container's start time. Example: start time 1.4 s, duration 10 s
        // and a request of 2 s with the end unmarked give a piece from 3.4 s to 11.4 s and
        // m_length 8; a requested end of 12 s is cut to 10 s, and a request of 5 s to 5 s fails as
        // empty.
        const double origin = m_in->start_time != AV_NOPTS_VALUE ? m_in->start_time / double(AV_TIME_BASE) : 0.0;
        const double length = m_in->duration > 0 ? m_in->duration / double(AV_TIME_BASE) : -1.0;
        const double start = std::max(0.0, m_request.start);
        double end = m_request.end >= 0 ? m_request.end : length;
        if (length > 0 && end > length)
            end = length;
        if (end >= 0 && end <= start)
            fail(AVERROR(EINVAL), kEmptySelection);
        m_piece.start = origin + start;
        // With neither a marked end nor a known length, the piece runs to the end of the file and
        // m_length is 0, so report sends no progress.
        m_piece.end = end >= 0 ? origin + end : std::numeric_limits<double>::infinity();
        m_length = end >= 0 ? end - start : (length > 0 ? length - start : 0);
    }

    void openTarget()
    {
        const Family family = familyFor(m_request.targetName);
        const AVOutputFormat* format = containerFor(m_request.targetName);
        if (!format)
            fail(AVERROR_MUXER_NOT_FOUND,
                 QStringLiteral("No container is known for files named like \"%1\".").arg(m_request.targetName));
        const bool globalHeader = format->flags & AVFMT_GLOBALHEADER;

        // A stream whose family gives no encoder (AV_CODEC_ID_NONE) is left out of the target.
        if (m_vin && videoEncoderFor(family, format) != AV_CODEC_ID_NONE) {
            AVRational rate = av_guess_frame_rate(m_in.get(), m_vin, nullptr);
            // 25 frames per second when FFmpeg cannot guess a rate.
            if (rate.num <= 0 || rate.den <= 0)
                rate = {25, 1};
            bool copy = videoCopyFits(family, format, m_vin->codecpar->codec_id);
            if (copy) {
                // A copied piece starts on a key frame; that must be the marked frame.
                const double key = keyFrameAtOrBefore(m_piece.start);
                // startsOnKeyFrame is given one frame's length, 1/rate, as the tolerance. On
                // success the piece's start moves to the key frame, and since the audio path is
                // made afterwards from the same m_piece, both streams share the moved start.
                copy = !std::isnan(key) && startsOnKeyFrame(key, m_piece.start, 1 / av_q2d(rate));
                if (copy)
                    m_piece.start = key;
            }
            m_result.videoCopied = copy;
            m_video = copy ? makeVideoCopy(m_vin, m_piece, rate, family == Family::Avi)
                           : makeVideoEncode(m_vin, m_piece, videoEncoderFor(family, format), videoTagFor(family), rate,
                                             globalHeader);
        }
        if (m_ain && audioEncoderFor(family, format) != AV_CODEC_ID_NONE) {
            const bool copy = audioCopyFits(family, format, m_ain->codecpar->codec_id);
            m_result.audioCopied = copy;
            m_audio = copy ? makeAudioCopy(m_ain, m_piece)
                           : makeAudioEncode(m_ain, m_piece, audioEncoderFor(family, format), globalHeader);
        }
        if (!m_video && !m_audio)
            fail(AVERROR(EINVAL), QStringLiteral("Files named like \"%1\" hold neither this picture nor this sound.")
                                      .arg(m_request.targetName));

        // The output context is made only after the paths are chosen. Video is added before audio,
        // which fixes the stream order. The header is written only after every addStream.
        AVFormatContext* out = nullptr;
        const QByteArray path = QFile::encodeName(m_request.output);
        check(avformat_alloc_output_context2(&out, format, nullptr, path.constData()));
        m_out.reset(out);
        if (m_video)
            m_video->addStream(out);
        if (m_audio)
            m_audio->addStream(out);
        check(avio_open(&out->pb, path.constData(), AVIO_FLAG_WRITE));
        check(avformat_write_header(out, nullptr));
    }

    // The time of the key frame at or before `t`, or NaN when there is none.
    double keyFrameAtOrBefore(double t)
    {
        const int64_t ts = int64_t(std::floor(t / av_q2d(m_vin->time_base)));
        if (av_seek_frame(m_in.get(), m_vin->index, ts, AVSEEK_FLAG_BACKWARD) < 0)
            return std::numeric_limits<double>::quiet_NaN();
        PacketPtr packet = newPacket();
        double key = std::numeric_limits<double>::quiet_NaN();
        while (av_read_frame(m_in.get(), packet.get()) >= 0) {
            const bool video = packet->stream_index == m_vin->index;
            const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            const bool isKey = packet->flags & AV_PKT_FLAG_KEY;
            const double when = seconds(pts, m_vin->time_base);
            av_packet_unref(packet.get());
            if (!video)
                continue;
            if (!isKey || std::isnan(when))
                break;
            // Some demultiplexers seek to the key frame before the one asked for: walk on.
            if (when > t + 1e-6 && !std::isnan(key))
                break;
            key = when;
            if (when >= t - 1e-6)
                break;
        }
        return key;
    }

    void copyOrEncode()
    {
        // Back to the first packet of the piece (the key frame, or the one before the start).
        const AVStream* seekStream = m_vin && m_video ? m_vin : m_ain;
        // Seeks on the video stream when a video path exists, otherwise on the audio stream. If
        // that seek fails, reading starts again from the file's start.
        const int64_t ts = int64_t(std::floor(m_piece.start / av_q2d(seekStream->time_base)));
        if (av_seek_frame(m_in.get(), seekStream->index, ts, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(m_in.get(), -1, 0, AVSEEK_FLAG_BACKWARD);

        PacketPtr packet = newPacket();
        int lastPercent = -1;
        for (;;) {
            // Cancellation is checked before each read and ends the job as AVERROR_EXIT; the
            // target is left unfinished.
            if (m_request.cancel && m_request.cancel->load())
                fail(AVERROR_EXIT, QStringLiteral("The conversion was stopped."));
            const int r = av_read_frame(m_in.get(), packet.get());
            if (r == AVERROR_EOF)
                break;
            if (r < 0) {
                // A file cut short ends where it breaks off; what came before is kept.
                if (r == AVERROR_INVALIDDATA || r == AVERROR(EIO))
                    break;
                check(r);
            }
            // Packets of streams that have no path are dropped.
            if (m_video && packet->stream_index == m_vin->index)
                m_video->handle(packet.get());
            else if (m_audio && packet->stream_index == m_ain->index)
                m_audio->handle(packet.get());
            av_packet_unref(packet.get());
            // Reading stops as soon as every path has passed the piece's end.
            if ((!m_video || m_video->done()) && (!m_audio || m_audio->done()))
                break;
            lastPercent = report(lastPercent);
        }
        // finish runs even after an early stop, so decoders and encoders are flushed before the
        // trailer is written.
        if (m_video)
            m_video->finish();
        if (m_audio)
            m_audio->finish();
        check(av_write_trailer(m_out.get()));
        // Closing here reports write failures and sets pb to null, so OutputCloser does not close
        // it a second time.
        check(avio_closep(&m_out->pb));
    }

    // Percent of the piece written, taken from the path furthest along and capped at 99; only
    // rising values are sent. For example, 4 s written of 8 s reports 50.
    int report(int lastPercent)
    {
        if (!m_request.progress || m_length <= 0)
            return lastPercent;
        const double written = std::max(m_video ? m_video->written() : 0.0, m_audio ? m_audio->written() : 0.0);
        const int percent = std::clamp(int(written / m_length * 100), 0, 99);
        if (percent > lastPercent)
            m_request.progress(percent);
        return std::max(percent, lastPercent);
    }

    const Request& m_request;
    Result& m_result;
    InputPtr m_in;
    OutputPtr m_out;
    AVStream* m_vin = nullptr;
    AVStream* m_ain = nullptr;
    Piece m_piece;
    double m_length = 0;
    std::unique_ptr<StreamPath> m_video;
    std::unique_ptr<StreamPath> m_audio;
};

} // namespace

// Sets FFmpeg's logging to errors only for the whole process, then runs the job. A ConvertError or
// a failed allocation becomes result.code and result.reason; success sets code 0 and leaves reason
// untouched. Any other exception is not caught here.
void convert(const Request& request, Result& result)
{
    av_log_set_level(AV_LOG_ERROR);
    try {
        Job(request, result).run();
        result.code = 0;
    } catch (const ConvertError& e) {
        result.code = e.code;
        result.reason = e.reason;
    } catch (const std::bad_alloc&) {
        result.code = AVERROR(ENOMEM);
        result.reason = errorText(result.code);
    }
}

} // namespace platform::ffmpegconvert
