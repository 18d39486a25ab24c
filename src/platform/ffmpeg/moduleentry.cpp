// The module's one exported symbol.
#include "platform/ffmpeg/convertmodule.h"

extern "C" __attribute__((visibility("default"))) platform::ffmpegconvert::ConvertFn lumora_media_converter()
{
    return &platform::ffmpegconvert::convert;
}
