#pragma once

#include "platform/api/mediaplayer.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVideoFrame>
#include <memory>

class QAudioOutput;
class QTemporaryDir;
class QVideoSink;

namespace platform {

// MediaPlayer over Qt Multimedia's QMediaPlayer and QAudioOutput. They are made on first use
// (the first source), not with this object, so a program that never plays anything never
// loads the media framework. Settings made before then are kept and applied.
class QtMediaPlayer final : public MediaPlayer
{
    Q_OBJECT

public:
    explicit QtMediaPlayer(QObject* parent = nullptr);
    ~QtMediaPlayer() override;

    QString sourcefile() const override { return m_source; }
    void setSourcefile(const QString& path) override;
    int Volume() const override { return m_volume; }
    void setVolume(int hundredthsOfDb) override;
    bool Mute() const override { return m_mute; }
    void setMute(bool on) override;
    int PlayCount() const override { return m_playCount; }
    void setPlayCount(int count) override;
    int CurrentTrackingPosition() const override { return m_trackingPosition; }
    void setCurrentTrackingPosition(int position) override;
    int VideoWindowSizeMode() const override { return m_sizeMode; }
    void setVideoWindowSizeMode(int mode) override { m_sizeMode = mode; }
    double SelectionStart() const override { return m_selectionStart; }
    void setSelectionStart(double seconds) override { m_selectionStart = seconds; }
    double SelectionEnd() const override { return m_selectionEnd; }
    void setSelectionEnd(double seconds) override { m_selectionEnd = seconds; }
    bool Enabled() const override { return m_enabled; }
    void setEnabled(bool on) override { m_enabled = on; }
    int State() const override { return m_state; }

    bool hasVideo() const override;
    QSize videoSize() const override;
    double duration() const override;
    double position() const override;
    void setVideoOutput(QObject* output) override;

    void Play() override;
    void Pause() override;
    void Stop() override;
    void SeekToStart() override;
    void SeekToEnd() override;
    void MarkSelectionStart() override;
    void MarkSelectionEnd() override;
    bool SaveFrameBitmap(const QString& path, int flags = -1, QString* reason = nullptr) override;

    // The Qt objects behind the player; null until the first source.
    QMediaPlayer* mediaPlayer() const { return m_player; }
    QAudioOutput* audioOutput() const { return m_audio; }
    // What is being played: the file itself, or the playable entries of a play list.
    QStringList entries() const { return m_entries; }
    int currentEntry() const { return m_entry; }

Q_SIGNALS:
    // A play list moved on to entry `index` of entries().
    void EntryStarted(int index);

private:
    void ensurePlayer();
    void connectSink();
    void loadEntry(int index, bool play);
    void setPlayerSource(const QString& entry);
    void entryFailed(const QString& reason);
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void updateState();
    void updateTrackingPosition(qint64 positionMs);
    void failLoad(const QString& reason);
    void loadTimedOut();
    // The frame the output shows, or the one it showed before it went blank.
    QVideoFrame shownFrame() const;
    bool isList() const { return m_isList; }

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QPointer<QObject> m_output;
    QPointer<QVideoSink> m_sink;
    QMetaObject::Connection m_sinkConnection;
    QVideoFrame m_lastFrame;
    std::unique_ptr<QTemporaryDir> m_scratch; // Sun sound rewrapped as WAV (setPlayerSource)
    QString m_rewrapped;
    int m_rewraps = 0;

    QString m_source;
    QStringList m_entries;
    int m_entry = -1;
    bool m_isList = false;
    bool m_entryLoaded = false; // some entry of the source loaded
    bool m_failed = false;      // the source cannot be played
    bool m_advancing = false;   // a play list moves to its next entry
    int m_passesDone = 0;       // complete passes through a play list
    quint64 m_generation = 0;   // counts sources, so late reports of an old one are dropped
    QTimer m_loadWatch;         // a load that never ends is tried again
    int m_loadTries = 0;
    QTimer m_durationWatch; // a loaded file waits this long for its length
    bool m_durationWaitOver = false;
    bool m_playWhenLoaded = false;

    int m_volume = -600;
    bool m_mute = false;
    int m_playCount = 1;
    int m_sizeMode = 0;
    double m_selectionStart = Unmarked;
    double m_selectionEnd = Unmarked;
    bool m_enabled = true;
    int m_state = NoMedia;
    int m_trackingPosition = 0;
};

} // namespace platform
