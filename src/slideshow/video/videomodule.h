#pragma once

// The interface between a slide show's video export (slideshow/model/showvideo) and its FFmpeg
// module (lumora_slideshow_video.so). FFmpeg's libraries take a twentieth of a second to load, so
// they are loaded on the first export, as the other FFmpeg modules are.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace slideshow::video {

struct Request
{
    QString output; // written as MP4 whatever its name
    int width = 0;  // even
    int height = 0; // even
    int fps = 25;
    // Frame `index` (0, 1, 2, ... in order) as a Format_RGB32 picture of the size; false after the
    // last frame.
    std::function<bool(int index, QImage* frame)> frame;
    // Played one after the other from time 0, cut at the video's end, never repeated; a file that
    // cannot be decoded is passed over (and named in Result::skippedAudio).
    QStringList audio;
};

struct Result
{
    int code = 0; // 0, or FFmpeg's error code (negative)
    QString reason;
    QStringList skippedAudio;
    bool hasAudio = false;
};

using EncodeFn = void (*)(const Request&, Result&);

// Inside the module: H.264 (libx264 when FFmpeg has it) in yuv420p, AAC at 48 kHz stereo.
void encode(const Request& request, Result& result);

} // namespace slideshow::video

// The one symbol the module exports.
extern "C" slideshow::video::EncodeFn lumora_slideshow_encoder();
