#pragma once

#include "platform/api/mediaplayer.h"
#include "slideshow/model/slidepreparer.h"
#include "slideshow/model/slideshowsettings.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>

namespace slideshow {

// What a show plays.
struct Show
{
    SlideShowSettings settings;
    QStringList pictures;
    QStringList audio;
};

// The show of a folder: its pictures in the file list's order, its audio and video files as the
// music, every setting at the runner's defaults. `names` are the file list's entries in its order.
Show folderShow(const QString& folder, const QStringList& names);

// The running of a show, without a window: which picture is due when, the music, the keys. The
// window calls tick() from its timer; tests call it with a clock of their own. Pictures are
// prepared one ahead on a worker (SlidePreparer) and handed to the window through pictureShown.
//
// Timing: the first picture one second after start, then one every value 9 seconds; the tick after
// the last picture (or at an empty entry) ends the show. A picture that cannot be loaded is passed
// over in the same tick. A picture that is not prepared when due is shown the moment it is, and the
// next one a full hold after that. The music: at each tick, when the previous file has ended (or
// failed), the next audio file starts; after the last one the music stops.
class SlideShowRunner : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    explicit SlideShowRunner(Clock clock, QObject* parent = nullptr);
    ~SlideShowRunner() override;

    // The player for the music, not owned; null plays no music and says why (`whyNone`) when a
    // show has some.
    void setPlayer(platform::MediaPlayer* player, const QString& whyNone = {});
    platform::MediaPlayer* player() const { return m_player; }

    // Starts `show` for a window of `size`; colours of system colour values come from `palette`.
    void start(const Show& show, QSize size, const QPalette& palette = QPalette());
    // Does what is due at the clock's time.
    void tick();
    // Clock time of the next tick; -1 while nothing is due (paused, waiting for a picture, ended).
    qint64 nextTickAt() const { return m_next; }

    // Esc: the show ends now and the music stops.
    void escape();
    // P and Space: the show stands still (the picture keeps the rest of its time) and the music pauses.
    void pause();
    void resume();
    bool paused() const { return m_paused; }
    // The next picture now, or the one before the picture shown.
    void next();
    void previous();

    bool running() const { return m_running; }
    const Show& show() const { return m_show; }
    // The picture on screen (index into show().pictures), -1 before the first.
    int shownIndex() const { return m_shown; }
    // The next audio file to start (index into show().audio).
    int nextAudio() const { return m_audio; }
    int holdMs() const;
    SlidePreparer& preparer() { return m_preparer; }

    static QString musicNote(const QString& reason) { return QStringLiteral("Music cannot be played: ") + reason; }

Q_SIGNALS:
    void pictureShown(const slideshow::PreparedSlide& slide);
    void finished();
    // A note to show for three seconds.
    void noteChanged(const QString& text);
    // nextTickAt() changed.
    void scheduleChanged();

private:
    qint64 now() const { return m_clock(); }
    void loadMediaPlayer();
    void advance(int index);
    void present(const PreparedSlide& slide);
    void request(int index);
    void prepared(const PreparedSlide& slide);
    void end();
    void setNext(qint64 at);
    bool blank(int index) const;

    Clock m_clock;
    SlidePreparer m_preparer;
    QPointer<platform::MediaPlayer> m_player;
    QString m_whyNoPlayer;
    QList<QMetaObject::Connection> m_playerConnections;
    Show m_show;
    bool m_running = false;
    bool m_paused = false;
    int m_current = 0; // the next picture to show
    int m_shown = -1;
    int m_audio = 0;
    bool m_audioLoading = false; // a file given to the player has not yet loaded or failed
    bool m_pausedMusic = false;
    int m_waiting = -1; // a picture due but not yet prepared
    qint64 m_next = -1;
    qint64 m_remaining = -1; // of the hold, while paused
    std::map<int, PreparedSlide> m_ready;
    QSet<int> m_requested;
    QSet<int> m_failed;
};

} // namespace slideshow
