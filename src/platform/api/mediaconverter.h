#pragma once

#include <QObject>
#include <QString>

namespace platform {

// Saves a piece of a media file as a new file. StartConversion returns at once; the work runs
// on a worker thread and reports through the signals, which arrive on the converter's thread.
//
// The piece is [SelectionStart, SelectionEnd) in seconds from the start of the media (negative:
// unmarked, meaning the start or the end). The container follows the target's extension. The
// target is written under a temporary name beside it and takes its name only when complete, so
// a failed or stopped conversion never leaves a partial file and never harms a file that was
// there before.
class MediaConverter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString sourcefile() const = 0;
    virtual void setSourcefile(const QString& path) = 0;
    virtual QString TargetFile() const = 0;
    virtual void setTargetFile(const QString& path) = 0;
    virtual double SelectionStart() const = 0;
    virtual void setSelectionStart(double seconds) = 0;
    virtual double SelectionEnd() const = 0;
    virtual void setSelectionEnd(double seconds) = 0;

    virtual void StartConversion() = 0;
    // Stops a running conversion and returns once its temporary file is gone; no signal
    // follows. After Complete (or with nothing running) it does nothing.
    virtual void StopConversion() = 0;
    virtual bool isConverting() const = 0;

Q_SIGNALS:
    // 0 to 100, never going back.
    void Progress(int percent);
    // Once, when the target is complete under its name.
    void Complete();
    // `code` is FFmpeg's (a negative error number); `reason` says it in words.
    void ErrorAbort(int code, const QString& reason);
};

} // namespace platform
