#pragma once

#include "platform/api/mciplayer.h"
#include "platform/mci/cdrules.h"

#include <QPointer>
#include <memory>
#include <thread>

namespace platform {

class QtMediaPlayer;

namespace mci {
class CdDisc;
class CdPlayback;
} // namespace mci

// The MCI player: a ".DAT" through the Qt Multimedia player, CD audio through libcdio on the
// default drive (or on `cdDevice`: another drive, or a BIN/CUE image).
class SystemMciPlayer final : public MciPlayer
{
    Q_OBJECT

public:
    explicit SystemMciPlayer(QObject* parent = nullptr, const QString& cdDevice = {});
    ~SystemMciPlayer() override;

    // For CD audio, false at once only when there is no drive; the disc's table of contents is
    // read on a worker thread (a drive may take seconds to spin up), after which the state turns
    // 1, or Failed says "No audio CD is in the drive." or that the track is not on it. Play
    // asked for meanwhile starts once the disc is read.
    bool Open(const QString& path, Device device, int listPosition, QString* error) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void ToStart() override;
    void ToEnd() override;
    int State() const override;
    int track() const override;
    double position() const override;
    void setVideoOutput(QObject* output) override;

    // The CD's tracks while one is open.
    mci::CdToc toc() const;
    // The sector the CD is at.
    int sector() const;

private:
    void setCdState(int state);
    void startCd(int from);
    void stopCd(int at);
    void cdFinished(const QString& error);
    struct Opened;
    void discOpened(quint64 generation, const std::shared_ptr<Opened>& opened);
    void joinOpener();

    QString m_cdDevice;
    QPointer<QObject> m_videoOutput;
    QtMediaPlayer* m_dat = nullptr;
    Device m_device = Device::DigitalAudioTape;
    bool m_open = false;

    std::shared_ptr<mci::CdDisc> m_disc;
    mci::CdPlayback* m_playback = nullptr;
    int m_sector = 0; // where the CD is while nothing plays
    int m_cdState = NotReady;
    int m_track = 0; // the track asked for
    std::thread m_opener;
    quint64 m_openGeneration = 0;
    bool m_playWhenOpen = false;
};

} // namespace platform
