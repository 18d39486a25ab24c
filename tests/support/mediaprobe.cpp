/*
 * Reads what the ffmpeg tools make of a media file, apart from the code under test: stream facts
 * from ffprobe's JSON, the centre colour of each decoded frame, the decoded audio length and the
 * per-packet MD5s. Each function runs one tool through runTool and parses its standard output.
 * When the tool fails, the function returns an empty result, or -1 from audioSeconds. audioSeconds
 * calls probe first, because it needs the sample rate to divide by.
 */
#include "support/mediaprobe.h"

#include "support/mediabuilders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testsupport::media {

Probe probe(const QString& path)
{
    Probe result;
    QByteArray out;
    // On failure runTool fills result.error, and every other field keeps its default.
    if (!runTool(QStringLiteral("ffprobe"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                  QStringLiteral("stream=codec_type,codec_name,codec_tag_string,width,height,avg_frame_rate,"
                                 "r_frame_rate,sample_rate:format=format_name"),
                  QStringLiteral("-of"), QStringLiteral("json"), path},
                 &out, &result.error))
        return result;
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    result.format = root.value("format").toObject().value("format_name").toString();
    for (const QJsonValue& value : root.value("streams").toArray()) {
        const QJsonObject s = value.toObject();
        const bool video = s.value("codec_type").toString() == QLatin1String("video");
        // Any stream that is not video is bound to result.audio. The check below then skips
        // non-audio streams, and any stream of a kind already filled, so only the first video and
        // first audio stream are recorded.
        ProbedStream& stream = video ? result.video : result.audio;
        if (stream.present || (!video && s.value("codec_type").toString() != QLatin1String("audio")))
            continue;
        stream.present = true;
        stream.codec = s.value("codec_name").toString();
        const QString tag = s.value("codec_tag_string").toString();
        // A tag string that begins with '[' is treated as no tag, which leaves tag empty.
        stream.tag = tag.startsWith(QLatin1String("[")) ? QString() : tag;
        stream.width = s.value("width").toInt();
        stream.height = s.value("height").toInt();
        // For example, "25/1" gives 25. "0/0" fails the denominator check and leaves frameRate at
        // 0.
        const QStringList rate = s.value("avg_frame_rate").toString().split('/');
        if (rate.size() == 2 && rate[1].toDouble() > 0)
            stream.frameRate = rate[0].toDouble() / rate[1].toDouble();
        // ffprobe writes sample_rate as a JSON string, so it is read as text and then converted.
        // For video it is absent and gives 0.
        stream.sampleRate = s.value("sample_rate").toString().toInt();
    }
    return result;
}

QList<QRgb> frameColours(const QString& path, QString* error)
{
    // Each frame shrunk to 8 x 6 (one colour anyway), every decoded frame kept.
    QByteArray out;
    if (!runTool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-map"),
                  QStringLiteral("0:v:0"), QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                  QStringLiteral("-s"), QStringLiteral("8x6"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")},
                 &out, error))
        return {};
    QList<QRgb> colours;
    // One 8 x 6 frame in rgb24 is 144 bytes. A trailing partial frame fails the loop test and is
    // dropped.
    constexpr int frameBytes = 8 * 6 * 3;
    for (qsizetype at = 0; at + frameBytes <= out.size(); at += frameBytes) {
        // The pixel at row 3, column 4 sits at offset (3 * 8 + 4) * 3 = 84 in its frame.
        const auto* p = reinterpret_cast<const uchar*>(out.constData() + at + (3 * 8 + 4) * 3);
        colours << qRgb(p[0], p[1], p[2]);
    }
    return colours;
}

double audioSeconds(const QString& path)
{
    const Probe p = probe(path);
    if (!p.audio.present || p.audio.sampleRate <= 0)
        return -1;
    QByteArray out;
    if (!runTool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-map"),
                  QStringLiteral("0:a:0"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-f"),
                  QStringLiteral("s16le"), QStringLiteral("-")},
                 &out, nullptr))
        return -1;
    // The audio is decoded to one channel of 16-bit samples, so each sample is 2 bytes. For
    // example, 88200 bytes at 44100 Hz gives 1 second.
    return double(out.size()) / 2 / p.audio.sampleRate;
}

QStringList packetHashes(const QString& path, bool video)
{
    QByteArray out;
    if (!runTool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-map"),
                  video ? QStringLiteral("0:v:0") : QStringLiteral("0:a:0"), QStringLiteral("-c"),
                  QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")},
                 &out, nullptr))
        return {};
    QStringList hashes;
    for (const QByteArray& line : out.split('\n')) {
        // In framemd5 output, lines starting with '#' are headers. The hash is the last
        // comma-separated field of each data line.
        if (line.startsWith('#') || line.trimmed().isEmpty())
            continue;
        hashes << QString::fromLatin1(line.split(',').last().trimmed());
    }
    return hashes;
}

} // namespace testsupport::media
