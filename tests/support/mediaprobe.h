#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

namespace testsupport::media {

// What a media file holds, as the ffmpeg command reads it (independent of the code under test).
struct ProbedStream
{
    bool present = false;
    QString codec; // "mpeg4", "mp2", ...
    QString tag;   // the container's codec tag ("DIVX"), when it has one
    int width = 0;
    int height = 0;
    double frameRate = 0;
    int sampleRate = 0;
};

struct Probe
{
    QString error; // empty when the file could be read
    QString format;
    ProbedStream video;
    ProbedStream audio;
};
Probe probe(const QString& path);

// Every decoded video frame, in presentation order, by the colour at its centre.
QList<QRgb> frameColours(const QString& path, QString* error = nullptr);

// The length of the first audio stream, from its decoded samples; negative when there is none.
double audioSeconds(const QString& path);

// MD5 of every packet of the first video (or audio) stream as stored: a stream copied into
// another file keeps them.
QStringList packetHashes(const QString& path, bool video = true);

} // namespace testsupport::media
