#pragma once

#include "platform/api/mediaconverter.h"

#include <atomic>
#include <memory>
#include <thread>

namespace platform {

// MediaConverter over FFmpeg's libraries, which live in a module (lumora_media_ffmpeg.so) that is
// loaded on the first save. The conversion runs on a worker thread into a temporary file beside
// the target, which takes the target's name only once it is complete.
class FfmpegConverter final : public MediaConverter
{
    Q_OBJECT

public:
    explicit FfmpegConverter(QObject* parent = nullptr);
    ~FfmpegConverter() override;

    QString sourcefile() const override { return m_source; }
    void setSourcefile(const QString& path) override { m_source = path; }
    QString TargetFile() const override { return m_target; }
    void setTargetFile(const QString& path) override { m_target = path; }
    double SelectionStart() const override { return m_start; }
    void setSelectionStart(double seconds) override { m_start = seconds; }
    double SelectionEnd() const override { return m_end; }
    void setSelectionEnd(double seconds) override { m_end = seconds; }

    void StartConversion() override;
    void StopConversion() override;
    bool isConverting() const override { return bool(m_worker); }

    // What the last completed conversion did with each stream.
    struct Outcome
    {
        bool videoCopied = false;
        bool audioCopied = false;
        QString videoCodec;
        QString audioCodec;
    };
    Outcome lastOutcome() const { return m_outcome; }

private:
    struct Run;
    void abortSoon(int code, const QString& reason);
    void finished(quint64 generation);
    void progressed(quint64 generation, int percent);

    QString m_source;
    QString m_target;
    double m_start = -1;
    double m_end = -1;
    Outcome m_outcome;
    std::shared_ptr<Run> m_run;
    std::unique_ptr<std::thread> m_worker;
    quint64 m_generation = 0;
    int m_lastPercent = -1;
};

} // namespace platform
