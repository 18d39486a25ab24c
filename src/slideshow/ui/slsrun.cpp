/*
 * Runs a slide show in a frameless black dialog: begin() loads a show from a file or the current
 * folder, sizes the window and starts a SlideShowRunner. The runner reports its next due time
 * through nextTickAt, which a single-shot timer schedules against the shared elapsed clock. Each
 * pictureShown builds an effect player from the previous image to the new slide, and a 16 ms frame
 * timer advances it, repainting only the changed parts of the canvas. Pausing shifts the effect's
 * start time, notes hide after three seconds, and the runner's finished signal closes the dialog.
 */
#include "slideshow/ui/slsrun.h"

#include "platform/api/mediaplayer.h"
#include "slideshow/model/slideshowfile.h"
#include "slideshow/ui/slidecanvas.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace slideshow {

namespace {

constexpr int kFrameMs = 16;
constexpr int kLateMs = 25;
constexpr int kNoteMs = 3000;
constexpr int kMaxRects = 64;
const QString kErrorCaption = QStringLiteral("Error! ");

} // namespace

TSLSRun1::TSLSRun1(core::TGlobals& g, uikit::Prompter& prompter, const platform::MediaBackends& backends,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_g(g)
    , m_prompter(prompter)
    , m_backends(backends)
{
    setObjectName("SLSRun1");
    setWindowTitle("Run Slide Show");
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    Image1 = new SlideCanvas(this);
    Image1->setObjectName("Image1");
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName("NoteLabel");
    NoteLabel->setStyleSheet("QLabel { color: white; background: rgba(0, 0, 0, 170); padding: 6px 10px; }");
    NoteLabel->hide();

    // The clock starts before the runner is made, because the runner reads the time through this
    // lambda.
    m_clock.start();
    m_runner = std::make_unique<SlideShowRunner>([this] { return m_clock.elapsed(); });
    connect(m_runner.get(), &SlideShowRunner::pictureShown, this, &TSLSRun1::pictureShown);
    connect(m_runner.get(), &SlideShowRunner::finished, this, &TSLSRun1::ended);
    connect(m_runner.get(), &SlideShowRunner::noteChanged, this, &TSLSRun1::showNote);
    connect(m_runner.get(), &SlideShowRunner::scheduleChanged, this, &TSLSRun1::scheduleTick);

    m_tickTimer.setSingleShot(true);
    m_tickTimer.setTimerType(Qt::PreciseTimer);
    // Single-shot: after each tick the next due time is asked for again, since a tick can change
    // the schedule.
    connect(&m_tickTimer, &QTimer::timeout, this, [this] {
        m_runner->tick();
        scheduleTick();
    });
    m_frameTimer.setInterval(kFrameMs);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &TSLSRun1::frame);
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(kNoteMs);
    connect(&m_noteTimer, &QTimer::timeout, NoteLabel, &QLabel::hide);
}

TSLSRun1::~TSLSRun1()
{
    // The runner's player connection and its worker go before the widgets they report to.
    m_runner.reset();
}

void TSLSRun1::attachCommands(QObject* mainWindow)
{
    // Every action with that object name in the main window is enabled, stripped of its tips and
    // connected; if none is found, nothing is wired.
    auto wire = [&](const char* name, std::function<void()> run) {
        for (QAction* a : mainWindow->findChildren<QAction*>(name)) {
            a->setEnabled(true);
            a->setToolTip(QString());
            a->setStatusTip(QString());
            connect(a, &QAction::triggered, this, run);
        }
    };
    wire("mnuRunSlideShow", [this] {
        // The flags tell begin() which source to use, and they are reset once the modal run
        // returns, whatever its result.
        m_g.SlideShowRunRequest = true;
        runModal();
        m_g.SlideShowRunRequest = false;
        if (host.afterRun)
            host.afterRun();
    });
    wire("mnuRunSlideShowonCurrentFolder", [this] {
        m_g.SlideShowRunRequest = false;
        m_g.SlideShowOnFolder = true;
        runModal();
        m_g.SlideShowOnFolder = false;
        if (host.afterRun)
            host.afterRun();
    });
}

bool TSLSRun1::OpenSLSFile()
{
    const auto choice = m_prompter.openFileName(this, dialogs::kOpenTitle, dialogs::startFolder(m_g.ProgramFolder),
                                                dialogs::filters(), 0);
    if (!choice || choice->path.isEmpty())
        return false;
    ShowFile = choice->path;
    return true;
}

bool TSLSRun1::GetSlideShowFile(QString* error)
{
    if (ShowFile.isEmpty())
        return false;
    SlideShowSettings base = SlideShowSettings::runnerDefaults();
    base.screenShare = m_g.SlideShowWindowMode;
    base.centred = m_g.SlideShowCentered;
    const auto file = SlideShowFile::read(ShowFile, base, error);
    if (!file)
        return false;
    m_show = {file->settings, file->pictures, file->audio};
    // The file's window settings become the program's.
    m_g.SlideShowWindowMode = file->settings.screenShare;
    m_g.SlideShowCentered = file->settings.centred;
    return true;
}

void TSLSRun1::RunSlideShowonFolder()
{
    const FolderListing list = host.fileList ? host.fileList() : FolderListing{};
    m_show = folderShow(list.folder, list.names);
    m_show.settings.screenShare = m_g.SlideShowWindowMode;
    m_show.settings.centred = m_g.SlideShowCentered;
}

bool TSLSRun1::begin()
{
    ShowFile.clear();
    m_show = {};
    // With a run request, the file named in the globals is used if there is one, otherwise the
    // user is asked. Without a request, the folder is used only when the folder flag is set, and
    // the user is asked for a file otherwise.
    if (m_g.SlideShowRunRequest || !m_g.SlideShowOnFolder) {
        if (m_g.SlideShowRunRequest && !m_g.SlideShowToRun.trimmed().isEmpty())
            ShowFile = m_g.SlideShowToRun;
        else if (!OpenSLSFile())
            return false; // cancelled: nothing to say
        QString error;
        if (!GetSlideShowFile(&error)) {
            m_prompter.warn(this, kErrorCaption,
                            "A Error Running Slide Show - be sure Slide Show Saved. \nCaused by: " + error);
            return false;
        }
    } else {
        RunSlideShowonFolder();
    }
    QRect screen;
    if (host.screenGeometry)
        screen = host.screenGeometry();
    else if (QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        screen = s->geometry();
    // The show's screen share and centring settings place the window within the screen, and the
    // canvas fills the window.
    setGeometry(showWindowRect(screen, m_show.settings));
    Image1->setGeometry(rect());
    Image1->show();
    startRunner(m_show);
    return true;
}

int TSLSRun1::runModal()
{
    // No modal loop is entered if begin() fails or the runner is not running after it starts.
    if (!begin() || !m_runner->running())
        return QDialog::Rejected;
    return exec();
}

int TSLSRun1::runFile(const QString& path)
{
    // Both globals are saved and restored around the run, so the request made here does not carry
    // over to later runs.
    const bool request = m_g.SlideShowRunRequest;
    const QString toRun = m_g.SlideShowToRun;
    m_g.SlideShowRunRequest = true;
    m_g.SlideShowToRun = path;
    const int result = runModal();
    m_g.SlideShowRunRequest = request;
    m_g.SlideShowToRun = toRun;
    return result;
}

platform::MediaPlayer* TSLSRun1::musicPlayer(QString* whyNone)
{
    // The player is created on first need and then kept; whyNone is written only when no player
    // can be had.
    if (!m_player && m_backends.makePlayer)
        m_player = m_backends.makePlayer(this);
    if (!m_player)
        *whyNone = m_backends.makePlayer ? QStringLiteral("the media player could not be started.")
                                         : QStringLiteral("this program was built without a media player.");
    return m_player;
}

void TSLSRun1::startRunner(const Show& show)
{
    m_tickTimer.stop();
    m_frameTimer.stop();
    m_effect.reset();
    m_pausedAt = -1;
    NoteLabel->hide();
    // A black picture of the window's size is shown until the first slide arrives, and it is the
    // starting picture of that slide's effect.
    m_black = QImage(size(), QImage::Format_RGB32);
    m_black.fill(Qt::black);
    Image1->setPicture(&m_black);
    QString whyNone;
    // A show without audio creates no player but passes on one made earlier, which may be null.
    platform::MediaPlayer* player = show.audio.isEmpty() ? m_player : musicPlayer(&whyNone);
    m_runner->setPlayer(player, whyNone);
    m_runner->start(show, size(), QGuiApplication::palette());
    scheduleTick();
}

void TSLSRun1::scheduleTick()
{
    const qint64 at = m_runner->nextTickAt();
    if (at < 0) {
        m_tickTimer.stop();
        return;
    }
    // nextTickAt is a time on m_clock: a time already past fires at once, and a negative one means
    // no tick is due.
    m_tickTimer.start(int(std::max<qint64>(0, at - m_clock.elapsed())));
}

void TSLSRun1::pictureShown(const PreparedSlide& slide)
{
    // The new effect starts from whatever the previous player last produced, so a slide that
    // arrives mid-effect continues from the half-done image.
    const QImage from = m_effect ? m_effect->image() : m_black;
    m_effect = std::make_unique<imaging::effects::Player>(
        slide.effect ? slide.effect : imaging::effects::Prepared::make({}, size()), from, slide.slide);
    m_effectStart = m_clock.elapsed();
    m_effectEnded = false;
    // The timer runs from the effect's start, so the time the first frame takes does not delay the
    // second.
    if (m_effect->durationMs() > 0 && !m_runner->paused())
        m_frameTimer.start();
    // Time 0 is the picture on screen: only a window resized since needs painting afresh.
    m_effect->frameAt(0);
    // The canvas now points into this player's image, which stays valid while m_effect holds the
    // player.
    Image1->setPicture(&m_effect->image(), from.size() != Image1->size());
    m_lastFrame = m_effectStart;
    ++m_stats.frames;
}

void TSLSRun1::frame()
{
    if (!m_effect) {
        m_frameTimer.stop();
        return;
    }
    const qint64 now = m_clock.elapsed();
    // m_lastFrame is -1 after an effect ends or after a resume, so the first gap after that is not
    // counted.
    if (m_lastFrame >= 0) {
        const double gap = double(now - m_lastFrame);
        m_stats.worstGapMs = std::max(m_stats.worstGapMs, gap);
        m_stats.effectMs += gap;
        ++m_stats.intervals;
        if (gap > kLateMs)
            ++m_stats.late;
    }
    m_lastFrame = now;
    const int ms = int(now - m_effectStart);
    const QRegion changed = m_effect->frameAt(ms);
    // Thousands of scattered cells (a dissolve) cost more to paint one by one than their bounds
    // at once.
    if (changed.rectCount() > kMaxRects)
        Image1->update(changed.boundingRect());
    else if (!changed.isEmpty())
        Image1->update(changed);
    ++m_stats.frames;
    // frameAt gets the real elapsed time, so late frames skip ahead instead of slowing the effect,
    // and once past the duration the last frame stays drawn.
    if (ms >= m_effect->durationMs()) {
        m_frameTimer.stop();
        m_effectEnded = true;
        m_lastFrame = -1;
    }
}

void TSLSRun1::showNote(const QString& text)
{
    NoteLabel->setText(text);
    NoteLabel->adjustSize();
    // The label sits 12 pixels from the left and bottom edges and is clamped to the top when it is
    // taller than the window.
    NoteLabel->move(12, std::max(0, height() - NoteLabel->height() - 12));
    NoteLabel->show();
    NoteLabel->raise();
    m_noteTimer.start();
}

void TSLSRun1::pauseFor(bool withBox)
{
    if (!m_runner->running())
        return;
    m_runner->pause();
    m_pausedAt = m_clock.elapsed();
    m_frameTimer.stop();
    auto resume = [this] {
        if (!m_runner->running())
            return;
        // The effect goes on where it stood; one that came in while paused starts now.
        const qint64 now = m_clock.elapsed();
        // Example: an effect started at 1000, paused at 1500 and resumed at 4000 gets a start of
        // 3500, so 500 ms have played, as at the pause. An effect that began at 2000, during the
        // pause, gets a start of 4000.
        m_effectStart += now - std::max(m_pausedAt, m_effectStart);
        m_pausedAt = -1;
        m_lastFrame = -1;
        m_runner->resume();
        if (m_effect && !m_effectEnded)
            m_frameTimer.start();
    };
    // Without a box, the resume waits for the next Space; with one, the modal message blocks until
    // OK is clicked and then resumes.
    if (!withBox) {
        m_resumeAfterSpace = resume;
        return;
    }
    m_prompter.inform(this, kErrorCaption, "Pausing . . . Click OK to Continue...");
    resume();
}

void TSLSRun1::KeyPressed(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        m_runner->escape();
        break;
    case Qt::Key_P:
        pauseFor(true);
        break;
    case Qt::Key_Space:
        // Space resumes only a pause that Space started; during any other pause it does nothing.
        if (m_runner->paused() && m_resumeAfterSpace) {
            auto resume = std::move(m_resumeAfterSpace);
            m_resumeAfterSpace = nullptr;
            resume();
        } else if (!m_runner->paused()) {
            pauseFor(false);
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        m_runner->next();
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        m_runner->previous();
        break;
    default:
        break;
    }
}

void TSLSRun1::keyPressEvent(QKeyEvent* event)
{
    KeyPressed(event->key());
    event->accept();
}

void TSLSRun1::closeEvent(QCloseEvent* event)
{
    // Closing the window escapes the show, as the Escape key does.
    m_runner->escape();
    QDialog::closeEvent(event);
}

void TSLSRun1::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Image1->setGeometry(rect());
}

void TSLSRun1::ended()
{
    m_tickTimer.stop();
    m_frameTimer.stop();
    m_noteTimer.stop();
    // Any pending Space resume is dropped when the show ends.
    m_resumeAfterSpace = nullptr;
    NoteLabel->hide();
    Image1->hide();
    done(QDialog::Accepted);
}

} // namespace slideshow
