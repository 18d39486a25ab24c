#include "media/ui/tabmultimedia.h"

#include "core/colorvalue.h"
#include "media/model/mediasession.h"
#include "media/model/mediatexts.h"
#include "media/ui/markedslider.h"
#include "platform/api/mciplayer.h"
#include "platform/api/mediabackends.h"
#include "platform/api/mediaconverter.h"
#include "platform/api/mediaplayer.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QVideoWidget>

namespace media {

namespace {

// A bracket drawn as the glyph of a selection mark: "[" for the start, "]" for the end.
QIcon bracketIcon(bool start)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    const int x = start ? 5 : 10;
    const int tip = start ? 9 : 6;
    p.drawLine(x, 2, x, 13);
    p.drawLine(x, 2, tip, 2);
    p.drawLine(x, 13, tip, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QPoint(start ? 12 : 3, 8), 2, 2);
    return QIcon(pixmap);
}

} // namespace

TTabMultiMedia1::TTabMultiMedia1(core::TGlobals& g, uikit::Prompter& prompter, const platform::MediaBackends& backends,
                                 QWidget* parent)
    : QWidget(parent)
    , m_g(g)
    , m_prompter(prompter)
{
    setObjectName("TabMultiMedia1");
    setWindowTitle("Multimedia Files");
    // Keys go to the tab itself: its buttons and bars take no focus.
    setFocusPolicy(Qt::StrongFocus);
    m_player = backends.makePlayer(this);
    m_player->setObjectName("MediaPlayerControl");
    m_mci = backends.makeMciPlayer(this);
    m_mci->setObjectName("MMControl1");
    m_converter = backends.makeConverter(this);
    m_converter->setObjectName("MMConvert1");
    m_session = new MediaSession(g, *m_player, *m_mci, *m_converter, this);

    Frame1 = new uikit::GradientPanel(this);
    Frame1->setObjectName("Frame1");
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setContentsMargins(0, 0, 0, 0);

    buildControls();
    buildPopupMenu();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Frame1, 1);
    layout->addWidget(AdvDockPanel1);

    connect(m_session, &MediaSession::togglesChanged, this, &TTabMultiMedia1::showToggles);
    connect(m_session, &MediaSession::positionChanged, this, &TTabMultiMedia1::showPosition);
    connect(m_session, &MediaSession::playerStateChanged, this,
            [this] { TimeLabel->setText(timeText(m_player->position(), m_player->duration())); });
    connect(m_session, &MediaSession::loadFailed, this,
            [this](const QString& message) { m_prompter.inform(this, uikit::kAppTitle, message); });
    connect(m_session, &MediaSession::saveProgress, this, &TTabMultiMedia1::saveProgressed);
    connect(m_session, &MediaSession::saveComplete, this,
            [this](const QString& target) { showStatus("Saved " + QFileInfo(target).fileName()); });
    connect(m_session, &MediaSession::saveFailed, this, [this](const QString& message) {
        showStatus(QString());
        m_prompter.inform(this, uikit::kAppTitle, message);
    });
    m_surfaceWait.setInterval(15);
    connect(&m_surfaceWait, &QTimer::timeout, this, &TTabMultiMedia1::startVideoWhenReady);
    showToggles();
    InitColors();
}

TTabMultiMedia1::~TTabMultiMedia1()
{
    // The program is ending: an unfinished save is stopped and its temporary file removed.
    m_session->stopSave();
}

void TTabMultiMedia1::buildControls()
{
    AdvDockPanel1 = new QWidget(this);
    AdvDockPanel1->setObjectName("AdvDockPanel1");
    AdvDockPanel1->setAttribute(Qt::WA_StyledBackground);
    auto makeButton = [this](const char* name, const char* hint, const QIcon& icon) {
        auto* b = new QToolButton(AdvDockPanel1);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(icon);
        b->setIconSize(QSize(16, 16));
        b->setFocusPolicy(Qt::NoFocus);
        m_controls << b;
        return b;
    };
    QStyle* s = style();
    PlayBtn = makeButton("PlayBtn", "Play Media File", s->standardIcon(QStyle::SP_MediaPlay));
    PauseBtn = makeButton("PauseBtn", "Pause Media File Play", s->standardIcon(QStyle::SP_MediaPause));
    StopBtn = makeButton("StopBtn", "Stop Media File Play", s->standardIcon(QStyle::SP_MediaStop));
    MedStrtBtn = makeButton("MedStrtBtn", "Go to the start of File", s->standardIcon(QStyle::SP_MediaSkipBackward));
    PrevBtn = makeButton("PrevBtn", "Start Video Selection", bracketIcon(true));
    NextBtn = makeButton("NextBtn", "End Video Selection", bracketIcon(false));
    MedLastBtn = makeButton("MedLastBtn", "Go to the end of File", s->standardIcon(QStyle::SP_MediaSkipForward));
    CaptureBtn = makeButton("CaptureBtn", "Capture Picture Frame", s->standardIcon(QStyle::SP_DesktopIcon));
    ReptBtn = makeButton("ReptBtn", "Repeat Video", {});
    MuteBtn = makeButton("MuteBtn", "Mute Sound", {});
    MedMaxBtn = makeButton("MedMaxBtn", "View Video at Maximum", {});
    ReptBtn->setCheckable(true);
    MuteBtn->setCheckable(true);

    TrackBar1 = new QSlider(Qt::Horizontal, AdvDockPanel1);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setToolTip("Volume Control");
    TrackBar1->setRange(-10000, -1);
    TrackBar1->setValue(-600);
    TrackBar1->setPageStep(500);
    TrackBar1->setFixedWidth(80);
    TrackBar1->setFocusPolicy(Qt::NoFocus);
    m_controls << TrackBar1;

    MedBtnSave = makeButton("MedBtnSave", "Save Video File", s->standardIcon(QStyle::SP_DialogSaveButton));

    TrackBar2 = new MarkedSlider(AdvDockPanel1);
    TrackBar2->setObjectName("TrackBar2");
    TrackBar2->setToolTip("Track Media File Playing");
    TrackBar2->setRange(0, 10000);
    TrackBar2->setPageStep(500);
    TrackBar2->setMinimumWidth(100);
    TrackBar2->setFocusPolicy(Qt::NoFocus);
    m_controls << TrackBar2;
    TimeLabel = new QLabel(timeText(0, 0), AdvDockPanel1);
    TimeLabel->setObjectName("TimeLabel");
    TimeLabel->setMinimumWidth(TimeLabel->fontMetrics().horizontalAdvance("00:00.0 / 00:00.0") + 6);
    m_controls << TimeLabel;

    ViewBtn = makeButton("ViewBtn", "Click to View Menu Options", s->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    ViewBtn->setPopupMode(QToolButton::InstantPopup);
    MedHelpBtn = makeButton("MedHelpBtn", "Help with Video/Music Player", s->standardIcon(QStyle::SP_DialogHelpButton));

    auto* rows = new QVBoxLayout(AdvDockPanel1);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    m_row1 = new QHBoxLayout;
    m_row2 = new QHBoxLayout;
    m_row1->setSpacing(1);
    m_row2->setSpacing(1);
    rows->addLayout(m_row1);
    rows->addLayout(m_row2);
    arrangeControls();

    connect(PlayBtn, &QToolButton::clicked, this, &TTabMultiMedia1::PlayBtnClick);
    connect(PauseBtn, &QToolButton::clicked, this, &TTabMultiMedia1::PauseBtnClick);
    connect(StopBtn, &QToolButton::clicked, this, &TTabMultiMedia1::StopBtnClick);
    connect(MedStrtBtn, &QToolButton::clicked, this, &TTabMultiMedia1::MedStrtBtnClick);
    connect(PrevBtn, &QToolButton::clicked, this, &TTabMultiMedia1::PrevBtnClick);
    connect(NextBtn, &QToolButton::clicked, this, &TTabMultiMedia1::NextBtnClick);
    connect(MedLastBtn, &QToolButton::clicked, this, &TTabMultiMedia1::MedLastBtnClick);
    connect(CaptureBtn, &QToolButton::clicked, this, &TTabMultiMedia1::CaptureBtnClick);
    connect(ReptBtn, &QToolButton::clicked, this, &TTabMultiMedia1::ReptBtnClick);
    connect(MuteBtn, &QToolButton::clicked, this, &TTabMultiMedia1::MuteBtnClick);
    connect(MedMaxBtn, &QToolButton::clicked, this, &TTabMultiMedia1::MedMaxBtnClick);
    connect(MedBtnSave, &QToolButton::clicked, this, &TTabMultiMedia1::MedBtnSaveClick);
    connect(MedHelpBtn, &QToolButton::clicked, this, &TTabMultiMedia1::MedHelpBtnClick);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int value) { m_session->setVolume(value); });
    connect(TrackBar2, &QSlider::valueChanged, this, [this](int value) {
        if (!m_movingBar)
            m_session->userSeek(value);
    });
}

void TTabMultiMedia1::arrangeControls()
{
    // One row when the tab is wide enough; otherwise the position bar and what follows it go
    // to a second row, so no control is ever cut off.
    int needed = 4 + TrackBar2->minimumWidth();
    for (QWidget* c : m_controls)
        if (c != TrackBar2)
            needed += qMax(c->sizeHint().width(), c->minimumWidth()) + 1;
    const bool oneRow = width() >= needed;
    if (oneRow == m_oneRow && m_row1->count() > 0)
        return;
    m_oneRow = oneRow;
    for (QHBoxLayout* row : {m_row1, m_row2})
        while (QLayoutItem* item = row->takeAt(0))
            delete item; // the layout's hold on the control, not the control
    QHBoxLayout* row = m_row1;
    for (QWidget* c : m_controls) {
        if (c == TrackBar2 && !oneRow) {
            m_row1->addStretch(1);
            row = m_row2;
        }
        row->addWidget(c, c == TrackBar2 ? 1 : 0);
    }
}

void TTabMultiMedia1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeControls();
}

void TTabMultiMedia1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show and a show after the tab was closed start afresh: a tab switch
    // must not stop the music while pictures are viewed.
    if (m_needsShowReset) {
        m_needsShowReset = false;
        FormShow();
    }
}

void TTabMultiMedia1::FormShow()
{
    m_session->reset();
    InitColors();
    applyPlayerSize();
    setPlayerControlsEnabled(true);
    TrackBar1->blockSignals(true);
    TrackBar1->setValue(m_session->volume());
    TrackBar1->blockSignals(false);
}

void TTabMultiMedia1::closeEvent(QCloseEvent* event)
{
    // A closed tab has no controls in sight: nothing may sound on.
    m_pendingSource.clear();
    m_session->stopAll();
    if (MediaPlayer1 && MediaPlayer1->isFullScreen())
        MediaPlayer1->setFullScreen(false);
    m_needsShowReset = true;
    QWidget::closeEvent(event);
}

void TTabMultiMedia1::InitColors()
{
    const QPalette pal = QApplication::palette();
    auto colour = [&](core::TColor c) { return core::resolveColor(c, pal); };
    auto css = [&](core::TColor c) { return colour(c).name(); };
    const QColor start = colour(m_g.MainWindowColorStart);
    const QColor end = colour(m_g.MainWindowColorEnd);
    QPalette own = palette();
    own.setColor(QPalette::Window, start);
    own.setColor(QPalette::WindowText, colour(m_g.MainWindowTextColor));
    setPalette(own);
    Frame1->setColors(start, end, end, start);
    Frame1->setCaptionColor(colour(m_g.MainWindowTextColor));
    QFont captionFont = Frame1->font();
    captionFont.setBold(m_g.UseBoldText);
    Frame1->setFont(captionFont);
    AdvDockPanel1->setStyleSheet(
        QString("#AdvDockPanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %8); }"
                "QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3);"
                " color: %4; border: 1px solid %3; border-radius: 3px; padding: 2px; font-weight: %7; }"
                "QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %6); }"
                "QToolButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %6, stop:1 %5);"
                " border: 1px solid %4; }"
                "QToolButton:disabled { color: #707070; background: %1; }"
                "QLabel { color: %9; font-weight: %7; }")
            .arg(css(m_g.ToolbarColorStart), css(m_g.ButtonColorStart), css(m_g.ButtonColorEnd),
                 css(m_g.ButtonTextColor), css(m_g.ButtonHotColorStart), css(m_g.ButtonHotColorEnd),
                 m_g.UseBoldText ? "bold" : "normal", css(m_g.ToolbarColorEnd), css(m_g.ToolbarTextColor)));
}

void TTabMultiMedia1::setGlyph(QToolButton* button, const QString& file, QStyle::StandardPixmap fallback)
{
    const QString path = QDir(m_g.ProgramFolder).filePath("Bmps/" + file);
    const QImage glyph = QFile::exists(path) ? QImage(path) : QImage();
    if (glyph.isNull()) {
        button->setIcon(style()->standardIcon(fallback));
    } else {
        // A glyph's bottom-left pixel holds the colour that is see-through, as glyph bitmaps do.
        QPixmap pixmap = QPixmap::fromImage(glyph);
        pixmap.setMask(pixmap.createMaskFromColor(glyph.pixel(0, glyph.height() - 1), Qt::MaskInColor));
        button->setIcon(QIcon(pixmap));
    }
    button->setProperty("glyph", file);
}

void TTabMultiMedia1::showToggles()
{
    const MediaSession& s = *m_session;
    setGlyph(ReptBtn, s.ContinuousPlayOn ? glyphs::kRepeatOn : glyphs::kRepeatOff, QStyle::SP_BrowserReload);
    setGlyph(MuteBtn, s.SoundMuted ? glyphs::kMuted : glyphs::kSound,
             s.SoundMuted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume);
    setGlyph(MedMaxBtn, s.PlayerNormalSize ? glyphs::kNormalSize : glyphs::kMaximum,
             s.PlayerNormalSize ? QStyle::SP_TitleBarMaxButton : QStyle::SP_TitleBarNormalButton);
    ReptBtn->setChecked(s.ContinuousPlayOn);
    MuteBtn->setChecked(s.SoundMuted);
    applyPlayerSize();
    syncMenuItems();
}

void TTabMultiMedia1::applyPlayerSize()
{
    // Maximum size is the video over the whole screen; only a video that is showing goes there.
    const bool full = !m_session->PlayerNormalSize && m_showingVideo && isVisible();
    if (MediaPlayer1 && MediaPlayer1->isFullScreen() != full)
        MediaPlayer1->setFullScreen(full);
}

void TTabMultiMedia1::showPosition(int position)
{
    if (!TrackBar2->isSliderDown()) {
        m_movingBar = true;
        TrackBar2->setValue(position);
        m_movingBar = false;
    }
    TimeLabel->setText(timeText(m_player->position(), m_player->duration()));
}

void TTabMultiMedia1::showMarks()
{
    const double length = m_player->duration();
    auto at = [length](double seconds) { return seconds < 0 || length <= 0 ? -1 : int(seconds / length * 10000); };
    TrackBar2->setMarks(at(m_player->SelectionStart()), at(m_player->SelectionEnd()));
}

void TTabMultiMedia1::setPlayerControlsEnabled(bool on)
{
    for (QWidget* c :
         {static_cast<QWidget*>(PrevBtn), static_cast<QWidget*>(NextBtn), static_cast<QWidget*>(CaptureBtn),
          static_cast<QWidget*>(MedMaxBtn), static_cast<QWidget*>(MedBtnSave), static_cast<QWidget*>(ReptBtn),
          static_cast<QWidget*>(TrackBar1), static_cast<QWidget*>(MuteBtn), static_cast<QWidget*>(TrackBar2)})
        c->setEnabled(on);
    syncMenuItems();
}

void TTabMultiMedia1::stopPlayer()
{
    m_player->Stop();
}

bool TTabMultiMedia1::openMedia(const QString& path, bool video, QString* error)
{
    Q_UNUSED(error); // loading is asynchronous: a file that cannot be played is told by loadFailed
    if (m_mciVideo)
        m_mciVideo->hide();
    m_showingVideo = video;
    if (video)
        videoWidget()->show();
    else if (MediaPlayer1)
        MediaPlayer1->hide();
    Frame1->setCaption(video ? QString() : QDir::toNativeSeparators(path));
    TrackBar2->setMarks(-1, -1);
    m_pendingSource.clear();
    if (video && !videoSurfaceReady()) {
        // The file waits until the new video surface can draw (startVideoWhenReady).
        m_pendingSource = path;
        m_player->Stop();
        m_surfaceWait.start();
    } else {
        m_session->openMedia(path);
    }
    showPosition(0);
    applyPlayerSize();
    return true;
}

bool TTabMultiMedia1::openMci(const QString& path, core::MciDevice device, int trackSteps, QString* error)
{
    const bool dat = device == core::MciDevice::DigitalAudioTape;
    m_pendingSource.clear();
    m_showingVideo = false;
    applyPlayerSize();
    if (MediaPlayer1)
        MediaPlayer1->hide();
    if (dat)
        mciVideo()->show();
    else if (m_mciVideo)
        m_mciVideo->hide();
    Frame1->setCaption(dat ? QString() : QDir::toNativeSeparators(path));
    return m_session->openMci(path, device, trackSteps, error);
}

bool TTabMultiMedia1::videoSurfaceReady() const
{
    // A video widget draws through the GPU once its window is on the screen; until then it
    // takes frames in memory. Qt 6.4 swaps the pipeline's sink at that moment, and a swap while
    // a file plays can stall it for good: a file given to a new widget waits until it can draw
    // (or a second has gone by). Without windows on a screen (offscreen) there is no swap.
    if (m_surfaceSettled || !MediaPlayer1)
        return m_surfaceSettled;
    return MediaPlayer1->videoSink() && MediaPlayer1->videoSink()->rhi();
}

void TTabMultiMedia1::startVideoWhenReady()
{
    if (!videoSurfaceReady() && m_surfaceWaited.elapsed() < 1000)
        return;
    m_surfaceWait.stop();
    m_surfaceSettled = true;
    const QString path = std::exchange(m_pendingSource, QString());
    if (!path.isEmpty())
        m_session->openMedia(path);
}

QVideoWidget* TTabMultiMedia1::videoWidget()
{
    // Made for the first video: a video widget starts the media framework, which a session
    // that plays nothing never needs.
    if (!MediaPlayer1) {
        MediaPlayer1 = new QVideoWidget(Frame1);
        MediaPlayer1->setObjectName("MediaPlayer1");
        MediaPlayer1->installEventFilter(this);
        Frame1->layout()->addWidget(MediaPlayer1);
        m_player->setVideoOutput(MediaPlayer1);
        // The video's surface is a window of its own, which makes the tab pages beside this
        // one windows too, stacked in the order they were made, once it is first shown: the
        // page showing goes back on top then.
        QTimer::singleShot(0, this, [this] {
            // Qt skips raising a page it already has on top; going under first makes it real.
            if (QWidget* page = parentWidget(); page && isVisible()) {
                page->lower();
                page->raise();
            }
        });
        const QString platform = QGuiApplication::platformName();
        m_surfaceSettled = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
        m_surfaceWaited.start();
        connect(MediaPlayer1, &QVideoWidget::fullScreenChanged, this, [this](bool full) {
            // Esc leaves full screen inside the video widget: the flag and the glyph follow.
            if (!full)
                m_session->setNormalSize(true);
        });
    }
    return MediaPlayer1;
}

QVideoWidget* TTabMultiMedia1::mciVideo()
{
    // A ".DAT" of a Video CD has a picture too; it gets its own surface, made when first needed.
    if (!m_mciVideo) {
        m_mciVideo = new QVideoWidget(Frame1);
        m_mciVideo->setObjectName("MciVideo");
        Frame1->layout()->addWidget(m_mciVideo);
        m_mci->setVideoOutput(m_mciVideo);
    }
    return m_mciVideo;
}

bool TTabMultiMedia1::takeFirstMediaPending()
{
    const bool pending = m_session->FirstMediaPending;
    m_session->FirstMediaPending = false;
    return pending;
}

void TTabMultiMedia1::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event->key()))
        QWidget::keyPressEvent(event);
}

bool TTabMultiMedia1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MediaPlayer1 && MediaPlayer1) {
        if (event->type() == QEvent::MouseButtonDblClick && m_showingVideo) {
            MedMaxBtnClick();
            return true;
        }
        // Full screen, the video is a window of its own and the tab sees no keys.
        if (event->type() == QEvent::KeyPress && MediaPlayer1->isFullScreen()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                m_session->setNormalSize(true);
                return true;
            }
            if (handleKey(key))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TTabMultiMedia1::handleKey(int key)
{
    auto click = [](QToolButton* button) {
        if (button->isEnabled())
            button->click();
        return true;
    };
    switch (key) {
    case Qt::Key_Space:
        m_session->playOrPause();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_session->seekBy(key == Qt::Key_Left ? -5.0 : 5.0);
        return true;
    case Qt::Key_Home:
        return click(MedStrtBtn);
    case Qt::Key_End:
        return click(MedLastBtn);
    case Qt::Key_M:
        return click(MuteBtn);
    case Qt::Key_BracketLeft:
        return click(PrevBtn);
    case Qt::Key_BracketRight:
        return click(NextBtn);
    case Qt::Key_F:
        return click(MedMaxBtn);
    default:
        return false;
    }
}

void TTabMultiMedia1::showStatus(const QString& text)
{
    if (m_host.showStatus)
        m_host.showStatus(text);
}

} // namespace media
