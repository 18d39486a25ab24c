#pragma once

namespace platform::qtmm {

// Chooses Qt Multimedia's backend before its first object is made: GStreamer, Qt 6.4's own
// default (the FFmpeg backend Debian also ships is a preview and plays no MIDI), unless the
// user chose one with QT_MEDIA_BACKEND. MIDI goes to fluidsynth's decoder, which brings its
// sound font, rather than WildMIDI, which needs a patch set that is seldom installed; AIFF goes
// to FFmpeg's demultiplexer (multimediasetup.cpp says why).
// Safe to call any number of times; only the first call does anything.
void prepareQtMultimedia();

} // namespace platform::qtmm
