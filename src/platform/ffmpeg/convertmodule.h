#pragma once

// The interface between the converter (ffmpegconverter.cpp) and its FFmpeg module
// (lumora_media_ffmpeg.so). FFmpeg's libraries take a twentieth of a second to load, so they are
// loaded on the first save of a video, not at every start of the program.

#include <QString>
#include <atomic>
#include <functional>

namespace platform::ffmpegconvert {

struct Request
{
    QString source;
    QString output;     // the file to write: a temporary name beside the target
    QString targetName; // the target's name, whose extension chooses the container
    double start = -1;  // seconds from the start of the media; negative: the start
    double end = -1;    // negative: the end
    const std::atomic<bool>* cancel = nullptr;
    // 0 to 100, from the worker thread, never going back.
    std::function<void(int percent)> progress;
};

struct Result
{
    int code = 0; // 0, or FFmpeg's error code (negative)
    QString reason;
    // What was written, for the caller's records and the tests.
    bool videoCopied = false;
    bool audioCopied = false;
    QString videoCodec; // empty when the output has no picture
    QString audioCodec;
};

using ConvertFn = void (*)(const Request&, Result&);

// The conversion itself (inside the module); returns when the output is written or has failed.
void convert(const Request& request, Result& result);

} // namespace platform::ffmpegconvert

// The one symbol the module exports.
extern "C" platform::ffmpegconvert::ConvertFn lumora_media_converter();
