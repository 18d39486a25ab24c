#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <sane/sane.h>

namespace platform::sane {

// Builds one page from the frames a SANE device sends: a grey or an interleaved colour frame,
// or separate red, green and blue frames (three-pass scanners, in any order). Rows arrive with
// the device's bytes_per_line, which may include padding beyond the pixels. A frame whose
// height the device does not know (-1: hand scanners) ends where its data ends.
class PageAssembler
{
public:
    // Starts the next frame. False, with the reason, for a frame that cannot be taken (an
    // unknown format or depth, a size that does not fit beside the earlier frames, or a picture
    // too large for this computer).
    bool startFrame(const SANE_Parameters& parameters, QString* error);
    // Adds data of the current frame. False when an unknown-height frame grew beyond what fits.
    bool append(const char* data, int length, QString* error);
    // The frame's bytes expected in all, -1 when the height is unknown.
    qint64 expectedBytes() const;
    qint64 receivedBytes() const { return m_current ? m_current->size() : 0; }
    // Whether the page needs three frames and how many have been started.
    bool threePass() const { return m_threePass; }
    int framesStarted() const { return m_framesStarted; }

    // The page once its last frame was read; a null image with the reason when the data do not
    // make a picture (no rows, a colour band missing).
    QImage finish(QString* error) const;

private:
    SANE_Parameters m_params{};
    bool m_threePass = false;
    int m_framesStarted = 0;
    // Raw frame data: [0] grey or interleaved colour, or the red, green and blue bands.
    std::array<QByteArray, 3> m_bands;
    std::array<bool, 3> m_haveBand{};
    QByteArray* m_current = nullptr;
};

} // namespace platform::sane
