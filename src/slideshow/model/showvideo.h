#pragma once

#include "imaging/effects/player.h"
#include "slideshow/model/runner.h"

#include <QPalette>
#include <QSize>
#include <functional>
#include <memory>

namespace slideshow {

// A show's frames as the runner plays them, for a video: black for the first second, then each
// picture for the show's hold time, brought in by its effects; pictures that cannot be loaded are
// passed over, an empty entry or the last picture's hold ends the show. The video is the show's
// window, so the share of the screen (value 29) does not apply.
class ShowTimeline
{
public:
    ShowTimeline(const Show& show, QSize size, const QPalette& palette = QPalette());
    ~ShowTimeline();

    // The frame at `ms` from the start; times must not go back. False once the show has ended.
    bool frameAt(qint64 ms, QImage* frame);
    // Pictures shown so far, and those passed over (with why).
    int shown() const { return m_shownCount; }
    const QStringList& skipped() const { return m_skipped; }

private:
    Show m_show;
    QSize m_size;
    FrameSpec m_frame;
    std::shared_ptr<const imaging::effects::Prepared> m_effect;
    std::unique_ptr<imaging::effects::Player> m_player;
    QImage m_black;
    int m_next = 0;
    qint64 m_due;
    qint64 m_effectStart = 0;
    int m_shownCount = 0;
    QStringList m_skipped;
};

struct VideoOptions
{
    QSize size{1920, 1080}; // brought down to even sides
    int fps = 30;
};

// Called before each frame with the show time reached and the show's length as far as it is known
// (pictures passed over make it shorter); false stops the export, which then fails with kCancelled
// and leaves no file. Called on the exporting thread.
using ExportProgress = std::function<bool(qint64 doneMs, qint64 totalMs)>;
inline const QString kCancelled = QStringLiteral("The video was not made: cancelled.");

// Writes the ".Sls" show `showPath` as an MP4 video (H.264, and AAC from the show's audio files
// played one after the other) at `output`, replacing it only when the whole video was written.
// False with the reason; `notes` gets the pictures and audio files that were passed over.
bool exportShowVideo(const QString& showPath, const QString& output, const VideoOptions& options, QString* error,
                     QStringList* notes = nullptr, const ExportProgress& progress = {});

} // namespace slideshow
