#pragma once

#include <QObject>
#include <QString>

namespace platform {

// The player for what the media player control does not take: a Video CD's ".DAT" stream
// and the tracks of an audio CD.
class MciPlayer : public QObject
{
    Q_OBJECT

public:
    enum class Device { DigitalAudioTape, CdAudio };
    // What State() returns; the same numbers as MediaPlayer's.
    enum : int { NotReady = 0, Stopped = 1, Paused = 2, Playing = 3 };

    using QObject::QObject;

    // Opens `path`; it is ready, stopped at its start, when the state turns 1. For CD audio the
    // track is the one a ".CDA" record names; when `path` is no such record, track
    // `listPosition` + 1 (the file's place in the file list). False with `error` at once when
    // the file or the drive is missing; what is known only once the file or the disc has been
    // read (a ".DAT" that cannot play, no audio CD, no such track) comes as Failed. Play asked
    // for before it is ready starts as soon as it is.
    virtual bool Open(const QString& path, Device device, int listPosition, QString* error) = 0;
    virtual void Close() = 0;

    virtual void Play() = 0;
    // Pauses while playing, plays on while paused.
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // CD: the start of this track, or of the previous one within the first second of a track.
    // DAT: the start. A playing CD goes on playing from there.
    virtual void ToStart() = 0;
    // CD: the next track, or stop after the last. DAT: the end.
    virtual void ToEnd() = 0;
    virtual int State() const = 0;

    // CD: the track at the current position (0 when none is open).
    virtual int track() const = 0;
    // Seconds from the start of the media (DAT) or of the current track (CD).
    virtual double position() const = 0;
    // Where a ".DAT" shows its picture (see MediaPlayer::setVideoOutput).
    virtual void setVideoOutput(QObject* output) = 0;

Q_SIGNALS:
    void StateChanged(int lastState, int state);
    // Playing stopped on an error (a ".DAT" that cannot play, a CD that cannot be read).
    void Failed(const QString& reason);
};

} // namespace platform
