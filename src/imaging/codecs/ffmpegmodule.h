#pragma once

// The interface between the imaging library and its FFmpeg module (lumora_ffmpeg.so). FFmpeg's
// libraries take a twentieth of a second to load, so they live in a module that is loaded on the
// first FLC or IFF picture instead of at every start of every program that links the library.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace imaging::ffmpegmodule {

struct Request
{
    const QByteArray* data = nullptr;
    bool flic = true;   // else Amiga IFF
    int firstFrame = 0; // frames before it are decoded (flic frames are deltas) but not returned
    int maxFrames = 1;  // frames to return from firstFrame on
    bool countFrames = false;
    qint64 maxPixels = 0; // larger pictures are refused
};

struct Result
{
    QList<QImage> frames;
    int delayMs = 0;    // between frames
    int frameCount = 0; // when counted
    bool tooLarge = false;
    QString error; // empty on success
};

using DecodeFn = void (*)(const Request&, Result&);

} // namespace imaging::ffmpegmodule

// The one symbol the module exports.
extern "C" imaging::ffmpegmodule::DecodeFn lumora_ffmpeg_decoder();
