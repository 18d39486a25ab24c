/*
 * Decides, from the target name and the source's stream parameters, the container, the codecs and
 * the timing of a conversion before any packet is read. familyFor sorts a name into one of the
 * three fixed save targets or Other. The container, encoder and copy checks switch on that family
 * first. For Other, they fall back to what libavformat says about the container, and AVI's video
 * copy check does the same. The rate and size helpers turn source values into ones the chosen
 * encoder takes. No function keeps state, so they can be called in any order.
 */
#include "platform/ffmpeg/convertplan.h"

#include <QFileInfo>
#include <array>
#include <cmath>

namespace platform::ffmpegconvert {

Family familyFor(const QString& targetName)
{
    // suffix() is the part after the last dot, so "clip.tar.avi" counts as AVI, and a name without
    // a dot has an empty suffix and is Other.
    const QString ext = QFileInfo(targetName).suffix().toUpper();
    if (ext == QLatin1String("AVI"))
        return Family::Avi;
    if (ext == QLatin1String("MPG") || ext == QLatin1String("MPEG") || ext == QLatin1String("MPE"))
        return Family::Mpeg;
    if (ext == QLatin1String("WMV"))
        return Family::Asf;
    return Family::Other;
}

const AVOutputFormat* containerFor(const QString& targetName)
{
    switch (familyFor(targetName)) {
    case Family::Avi:
        return av_guess_format("avi", nullptr, nullptr);
    case Family::Mpeg:
        return av_guess_format("mpeg", nullptr, nullptr); // MPEG program stream
    case Family::Asf:
        return av_guess_format("asf", nullptr, nullptr);
    case Family::Other:
        break;
    }
    // libavformat's first guess for ".vob" is the Super Video CD muxer.
    if (QFileInfo(targetName).suffix().compare(QLatin1String("vob"), Qt::CaseInsensitive) == 0)
        return av_guess_format("vob", nullptr, nullptr);
    // Other names go to libavformat as a lower-cased file name, matched against each muxer's
    // extensions; nullptr when none matches.
    const QByteArray name = QFileInfo(targetName).fileName().toLower().toUtf8();
    return av_guess_format(nullptr, name.constData(), nullptr);
}

AVCodecID videoEncoderFor(Family family, const AVOutputFormat* format)
{
    switch (family) {
    case Family::Avi:
        return AV_CODEC_ID_MPEG4;
    case Family::Mpeg:
        return AV_CODEC_ID_MPEG2VIDEO;
    case Family::Asf:
        return AV_CODEC_ID_WMV2;
    case Family::Other:
        break;
    }
    // Sound containers name a picture codec for cover art, which is no place for a video.
    if (!format || format->video_codec == AV_CODEC_ID_PNG)
        return AV_CODEC_ID_NONE;
    // The container's default video codec, which is AV_CODEC_ID_NONE for a container that takes no
    // video.
    return format->video_codec;
}

AVCodecID audioEncoderFor(Family family, const AVOutputFormat* format)
{
    switch (family) {
    case Family::Avi:
        return AV_CODEC_ID_MP3;
    case Family::Mpeg:
        return AV_CODEC_ID_MP2;
    case Family::Asf:
        return AV_CODEC_ID_WMAV2;
    case Family::Other:
        break;
    }
    // Without a container there is nothing to encode for; otherwise its default audio codec.
    return format ? format->audio_codec : AV_CODEC_ID_NONE;
}

unsigned videoTagFor(Family family)
{
    // Only AVI forces a fourcc; 0 leaves the tag to the muxer.
    return family == Family::Avi ? MKTAG('D', 'I', 'V', 'X') : 0;
}

bool videoCopyFits(Family family, const AVOutputFormat* format, AVCodecID codec)
{
    switch (family) {
    case Family::Mpeg:
        return codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO;
    case Family::Asf:
        // A ".WMV" is expected to hold Windows Media video.
        return codec == AV_CODEC_ID_WMV1 || codec == AV_CODEC_ID_WMV2 || codec == AV_CODEC_ID_WMV3 ||
               codec == AV_CODEC_ID_VC1;
    case Family::Avi:
    case Family::Other:
        break;
    }
    // For AVI and Other the container's codec table decides; avformat_query_codec answers 1 only
    // for a codec it can store, and 0 or a negative answer both count as no.
    return format && avformat_query_codec(format, codec, FF_COMPLIANCE_NORMAL) == 1;
}

bool audioCopyFits(Family family, const AVOutputFormat* format, AVCodecID codec)
{
    switch (family) {
    case Family::Mpeg:
        return codec == AV_CODEC_ID_MP1 || codec == AV_CODEC_ID_MP2 || codec == AV_CODEC_ID_MP3 ||
               codec == AV_CODEC_ID_AC3;
    case Family::Asf:
        return codec == AV_CODEC_ID_WMAV1 || codec == AV_CODEC_ID_WMAV2;
    case Family::Avi:
        // What players expect to find in an AVI; AAC or Opus would go in, but few would play it.
        switch (codec) {
        case AV_CODEC_ID_MP3:
        case AV_CODEC_ID_MP2:
        case AV_CODEC_ID_AC3:
        case AV_CODEC_ID_PCM_S16LE:
        case AV_CODEC_ID_PCM_U8:
        case AV_CODEC_ID_PCM_ALAW:
        case AV_CODEC_ID_PCM_MULAW:
        case AV_CODEC_ID_ADPCM_MS:
        case AV_CODEC_ID_ADPCM_IMA_WAV:
            return true;
        default:
            return false;
        }
    case Family::Other:
        break;
    }
    return format && avformat_query_codec(format, codec, FF_COMPLIANCE_NORMAL) == 1;
}

bool startsOnKeyFrame(double keyFrameTime, double start, double frameDuration)
{
    // Half a frame either way, plus a microsecond for rounding: at 25 fps (0.04 s frames) with the
    // start at 10.000 s, a key frame at 10.015 s counts as on the start, one at 10.021 s does not.
    return std::abs(keyFrameTime - start) <= frameDuration / 2 + 1e-6;
}

AVRational outputFrameRate(AVCodecID encoder, AVRational source)
{
    // A source rate with a zero or negative part is taken as 25 fps.
    if (source.num <= 0 || source.den <= 0)
        source = {25, 1};
    if (encoder != AV_CODEC_ID_MPEG1VIDEO && encoder != AV_CODEC_ID_MPEG2VIDEO) {
        // MPEG-4 part 2 time bases have 16-bit denominators.
        AVRational r;
        // av_reduce finds the nearest fraction whose terms are both at most 65535; 30000/1001
        // already fits and stays as it is.
        av_reduce(&r.num, &r.den, source.num, source.den, 65535);
        return r;
    }
    static constexpr std::array<AVRational, 8> standard = {
        {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1}}};
    const double rate = av_q2d(source);
    // Within 0.1% of the standard rate; for example, 23.98 matches 24000/1001.
    auto close = [](double a, double b) { return std::abs(a - b) <= b * 1e-3; };
    for (const AVRational& r : standard)
        if (close(rate, av_q2d(r)))
            return r;
    // A standard rate that is a whole multiple of the source: 12 fps gives 24/12 = 2, so 24 fps
    // shows each frame twice. Because of num > 1, a rate equal to the source does not count here.
    for (const AVRational& r : standard) {
        const AVRational ratio = av_div_q(r, source); // reduced
        if (ratio.den == 1 && ratio.num > 1)
            return r;
    }
    // The array is in ascending order, so this is the lowest rate above the source: 26 fps has no
    // whole multiple among the rates and gets 30000/1001.
    for (const AVRational& r : standard)
        if (av_q2d(r) > rate)
            return r;
    // Sources above 60 fps get 60, and frames are dropped.
    return standard.back();
}

int outputSampleRate(AVCodecID encoder, const int* supported, int source)
{
    // The list ends with 0, as the loop below expects of any supported list.
    static constexpr int mp2Rates[] = {32000, 44100, 48000, 0};
    if (encoder == AV_CODEC_ID_MP2)
        supported = mp2Rates;
    // With no rate list, the source's rate is kept, or 44100 when the source gives none.
    if (!supported || !supported[0])
        return source > 0 ? source : 44100;
    int best = 0;
    int highest = 0;
    for (const int* r = supported; *r; ++r) {
        highest = std::max(highest, *r);
        // With MP2, a 22050 Hz source gets 32000 and a 48000 source keeps 48000; a 96000 source
        // finds no rate at or above it and gets the highest, 48000.
        if (*r >= source && (best == 0 || *r < best))
            best = *r;
    }
    return best ? best : highest;
}

QSize paddedSize(int width, int height)
{
    // n & 1 is 1 only for odd n: 641x481 becomes 642x482, while even sizes stay as they are.
    return {width + (width & 1), height + (height & 1)};
}

} // namespace platform::ffmpegconvert
