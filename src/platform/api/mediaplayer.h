#pragma once

#include <QObject>
#include <QSize>
#include <QString>

namespace platform {

// Plays one audio or video file, or the entries of an M3U or ASX play list one after another.
// The multimedia tab and the slide show runner drive it through these calls; names follow the
// play control they stand for.
//
// Loading is asynchronous: assigning `sourcefile` returns at once; the file is ready when the
// state turns 1, and `LoadFailed` says why it never will. Play asked for while a file loads
// starts as soon as it is ready.
class MediaPlayer : public QObject
{
    Q_OBJECT

public:
    // What State() returns.
    enum : int {
        NoMedia = 0, // nothing loaded, still loading, or the file cannot be played
        Stopped = 1, // also once the media has played to its end
        Paused = 2,
        Playing = 3,
    };
    // A selection mark that was not set.
    static constexpr double Unmarked = -1.0;

    using QObject::QObject;

    virtual QString sourcefile() const = 0;
    // Loads `path`. A new source clears the selection marks and the captured frame; an empty
    // path unloads.
    virtual void setSourcefile(const QString& path) = 0;

    // Hundredths of a decibel, -10000 (silent) to 0 (full); the program starts at -600.
    virtual int Volume() const = 0;
    virtual void setVolume(int hundredthsOfDb) = 0;
    virtual bool Mute() const = 0;
    virtual void setMute(bool on) = 0;
    // 0 repeats for ever, 1 plays once, n plays n times.
    virtual int PlayCount() const = 0;
    virtual void setPlayCount(int count) = 0;
    // The position as 0 to 10000 of the length; assigning it seeks.
    virtual int CurrentTrackingPosition() const = 0;
    virtual void setCurrentTrackingPosition(int position) = 0;
    // 0 normal, 2 maximum: how the video output is sized is the caller's layout; the player
    // keeps the value for it.
    virtual int VideoWindowSizeMode() const = 0;
    virtual void setVideoWindowSizeMode(int mode) = 0;
    // Seconds from the start of the media; Unmarked (negative) when not set. An unmarked start
    // means the start of the media, an unmarked end its end.
    virtual double SelectionStart() const = 0;
    virtual void setSelectionStart(double seconds) = 0;
    virtual double SelectionEnd() const = 0;
    virtual void setSelectionEnd(double seconds) = 0;
    // A disabled player ignores Play, Pause, Stop and the seeks.
    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual int State() const = 0;

    virtual bool hasVideo() const = 0;
    // The video's own size; empty for audio, and until the first frame where the file does not say.
    virtual QSize videoSize() const = 0;
    // Length and position of what is playing (the current entry of a play list), in seconds.
    virtual double duration() const = 0;
    virtual double position() const = 0;
    // Where the picture goes: a QVideoWidget, a QGraphicsVideoItem or a QVideoSink. The player
    // does not own it.
    virtual void setVideoOutput(QObject* output) = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void SeekToStart() = 0;
    virtual void SeekToEnd() = 0;
    // The current position becomes the selection's start or end.
    virtual void MarkSelectionStart() = 0;
    virtual void MarkSelectionEnd() = 0;
    // Writes the last frame the video output received, at the video's own size, as a 24-bit
    // BMP. Returns only when the file is complete; false with `reason` (and no file) when there
    // is no frame or it cannot be written. `flags` is kept for callers that pass -1.
    virtual bool SaveFrameBitmap(const QString& path, int flags = -1, QString* reason = nullptr) = 0;

Q_SIGNALS:
    void StateChanged(int lastState, int state);
    // 0 to 10000, as CurrentTrackingPosition.
    void TrackingPositionChanged(int position);
    // The source cannot be played; the state stays 0.
    void LoadFailed(const QString& reason);
};

} // namespace platform
