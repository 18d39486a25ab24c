#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace testsupport::media {

// Media files for tests, made by the ffmpeg command. Each video frame is one solid colour
// chosen by its index, so a frame seen anywhere (a capture, a converted file) tells which
// frame it was. Files are made once per build, in the build folder, and shared by every test
// program; a changed description makes a new file.

// Call before the first player is made (every media test's SetUpTestSuite): points GStreamer
// at one plug-in registry in the build folder (each test has its own cache folder, so it would
// rescan its plug-ins in every test).
void prepareMediaTests();

// The colour of frame `index`, and the frame index a seen colour stands for (nearest palette
// colour; `distance` is the largest channel difference to it).
QRgb frameColour(int index);
int frameIndexOf(QRgb seen, int* distance = nullptr);

struct Clip
{
    int frames = 10;
    int fps = 10;
    QSize size{160, 120};
    bool video = true;
    // The palette index of each frame; empty: frame i has colour i.
    QList<int> colours;
    int sampleRate = 0; // 0: no audio
    int channels = 1;
    int frequency = 440; // of the sine tone
    // ffmpeg output options (codecs, container); the target's extension chooses the container
    // when none is given.
    QStringList outputArgs;
};

// The path of `fileName` made from `clip`. Fails the calling test (returns empty) when ffmpeg fails.
QString makeClip(const QString& fileName, const Clip& clip);

// A file holding `bytes`, named `fileName`, in the shared media folder.
QString makeFile(const QString& fileName, const QByteArray& bytes);

// A one-track Standard MIDI File playing one note for `seconds`, and the same wrapped as RIFF
// "RMID" (.RMI).
QByteArray midiBytes(double seconds);
QByteArray rmiBytes(double seconds);

// Runs ffmpeg (or ffprobe) with `args`; false with `error` when it fails.
bool runTool(const QString& tool, const QStringList& args, QByteArray* out, QString* error);

} // namespace testsupport::media
