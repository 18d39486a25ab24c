// The multimedia tab in the whole window: its controls, how the open routine hands it files,
// the toggles, the volume and the position bar, with real players on files made by ffmpeg.
#include "multimediaprogram.h"

#include "core/colorvalue.h"
#include "uikit/gradientpanel.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

using namespace multimediatest;
using namespace testsupport::media;

namespace {

// The sixteen control names in the reading order that the layout test checks, in a fresh copy for
// without() to change.
QStringList all16()
{
    return kControls;
}

// names is taken by value, so the caller's list is left as it was; removeAll drops every copy of
// each name in gone.
QStringList without(QStringList names, const QStringList& gone)
{
    for (const QString& n : gone)
        names.removeAll(n);
    return names;
}

// The eight that need the media player, and the position bar with them.
const QStringList kPlayerOnly = {"PrevBtn", "NextBtn",   "CaptureBtn", "MedMaxBtn", "MedBtnSave",
                                 "ReptBtn", "TrackBar1", "MuteBtn",    "TrackBar2"};

// Each of the sixteen controls must show its hint, be visible and follow the previous one in
// reading order without being cut off, at two widths. The test also checks the ranges and start
// values of the two bars, the View menu, the help topic, and that everything is enabled before any
// file is loaded.
TEST_F(MultimediaTab, SixteenControlsByNameHintAndOrder)
{
    MediaProgram p;
    ASSERT_NE(p.tab, nullptr);
    p.w->selectTab(shell::TabMultimedia);
    const QStringList hints = {"Play Media File",
                               "Pause Media File Play",
                               "Stop Media File Play",
                               "Go to the start of File", // not the selection's: it goes to the start
                               "Start Video Selection",
                               "End Video Selection",
                               "Go to the end of File",
                               "Capture Picture Frame",
                               "Repeat Video",
                               "Mute Sound",
                               "View Video at Maximum",
                               "Volume Control",
                               "Save Video File",
                               "Track Media File Playing",
                               "Click to View Menu Options",
                               "Help with Video/Music Player"};
    // Reading order, row by row, at the default size and in a wide window.
    for (int width : {711, 1400}) {
        // 711x561 is the default size the comment above speaks of; 1400 checks that a wide window
        // keeps the same order.
        p.w->resize(width, 561);
        QTest::qWait(20);
        QWidget* previous = nullptr;
        for (int i = 0; i < kControls.size(); ++i) {
            QWidget* c = p.control(kControls[i]);
            ASSERT_NE(c, nullptr) << kControls[i].toStdString();
            EXPECT_EQ(c->toolTip(), hints[i]);
            EXPECT_TRUE(c->isVisible()) << kControls[i].toStdString();
            if (previous) {
                const QPoint a = previous->mapTo(p.tab, QPoint(0, 0)), b = c->mapTo(p.tab, QPoint(0, 0));
                // Two controls count as on one row when their tops differ by at most 5 px, and the
                // later one must then be further right; otherwise it must be more than 5 px lower.
                EXPECT_TRUE(b.y() > a.y() + 5 || (qAbs(b.y() - a.y()) <= 5 && b.x() > a.x()))
                    << kControls[i].toStdString() << " comes before " << previous->objectName().toStdString();
            }
            previous = c;
            // The control's right edge, mapped into the tab, must not pass the tab's width.
            EXPECT_LE(c->mapTo(p.tab, QPoint(c->width(), 0)).x(), p.tab->width()) << "cut off at " << width;
        }
    }
    // TrackBar1 is the volume bar, running from -10000 to -1 and starting at -600; the volume test
    // below shows -2000 giving an output volume of 0.1.
    EXPECT_EQ(p.tab->TrackBar1->minimum(), -10000);
    EXPECT_EQ(p.tab->TrackBar1->maximum(), -1);
    EXPECT_EQ(p.tab->TrackBar1->value(), -600);
    // TrackBar2 is the position bar; 0 to 10000 is the whole length of the file.
    EXPECT_EQ(p.tab->TrackBar2->minimum(), 0);
    EXPECT_EQ(p.tab->TrackBar2->maximum(), 10000);
    EXPECT_GT(p.tab->TrackBar2->width(), p.tab->TrackBar1->width()) << "the position bar takes the free width";

    QStringList items;
    for (QAction* a : p.tab->ViewBtn->menu()->actions())
        items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, (QStringList{"Maximum Player Size", "Reduce Player Size", "-", "Continous Play", "-", "Pause",
                                  "Stop", "-", "Capture Current Frame as Picture"}));
    EXPECT_EQ(p.tab->ViewBtn->menu()->objectName(), "AdvPopupMenu1");

    p.tab->MedHelpBtn->click();
    // The help topic lies under the program's own folder, not the current directory.
    EXPECT_EQ(p.g.HelpTopicFile, QDir(p.program.path()).filePath("Help/playing multimedia files.htm"));
    // With no file loaded every control is enabled, including the player-only ones.
    EXPECT_EQ(p.enabledControls(), all16());
    EXPECT_TRUE(p.w->action("mnuCaptureCurrentFrameasPicture")->isEnabled());
}

// Bold text, button text colour and the window gradient come from the options once applyTabColors
// runs; the panel's mirrored gradient starts with the end colour. Glyphs are read from the
// program's Bmps folder, with a standard icon when a file is missing.
TEST_F(MultimediaTab, ColoursFollowTheOptionsAndAMissingGlyphFallsBack)
{
    MediaProgram p;
    p.w->selectTab(shell::TabMultimedia);
    p.g.UseBoldText = true;
    p.g.ButtonTextColor = core::colors::fromRgb(200, 10, 20);
    p.g.MainWindowColorStart = core::colors::fromRgb(1, 2, 3);
    p.g.MainWindowColorEnd = core::colors::fromRgb(4, 5, 6);
    // The hook has to be set before it is called, or the call below would throw.
    ASSERT_TRUE(p.w->hooks().applyTabColors);
    p.w->hooks().applyTabColors();
    const QString css = p.tab->AdvDockPanel1->styleSheet();
    EXPECT_TRUE(css.contains("font-weight: bold")) << css.toStdString();
    EXPECT_TRUE(css.contains(QColor(200, 10, 20).name())) << css.toStdString();
    EXPECT_EQ(p.tab->Frame1->from(), QColor(1, 2, 3));
    EXPECT_EQ(p.tab->Frame1->to(), QColor(4, 5, 6));
    EXPECT_EQ(p.tab->Frame1->mirrorFrom(), QColor(4, 5, 6)) << "mirrored";

    // The program's own glyphs, their corner colour see-through; a missing one is a standard icon.
    const QString shipped = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../assets/Bmps");
    const QDir bmps(p.program.filePath("Bmps"));
    ASSERT_TRUE(QDir().mkpath(bmps.path()));
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(shipped).filePath(name), bmps.filePath(name))) << name.toStdString();
    ASSERT_TRUE(bmps.exists("Sound.Bmp") && bmps.exists("Undo.Bmp"));
    // Two clicks leave the sound on and set the button's glyph again now that the files exist in
    // Bmps.
    p.tab->MuteBtn->click();
    p.tab->MuteBtn->click();
    const QImage own = p.button("MuteBtn")->icon().pixmap(16, 16).toImage();
    ASSERT_FALSE(own.isNull());
    // The bottom-left corner pixel of the loaded glyph is fully transparent.
    EXPECT_EQ(qAlpha(own.pixel(0, own.height() - 1)), 0);
    EXPECT_NE(own, p.tab->style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16).toImage());
    ASSERT_TRUE(QFile::remove(bmps.filePath("Sound.Bmp")));
    p.tab->MuteBtn->click();
    p.tab->MuteBtn->click();
    // With Sound.Bmp gone the glyph name stays the same, but the icon drawn is the style's
    // standard volume icon.
    EXPECT_EQ(p.glyph("MuteBtn"), "Sound.Bmp");
    EXPECT_EQ(p.button("MuteBtn")->icon().pixmap(16, 16).toImage(),
              p.tab->style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16).toImage());
}

TEST_F(MultimediaTab, OpenRoutineHandsEachKindToItsPlayer)
{
    const QString avi = makeClip("route.avi", videoClip());
    const QString mp3 = makeClip("route.mp3", soundClip({"-c:a", "libmp3lame"}));
    const QString wma = makeClip("route.wma", soundClip({"-c:a", "wmav2", "-f", "asf"}));
    Clip vcd = videoClip();
    // Setting frames and fps both to 25 gives one second at 25 frames a second; the pal-vcd target
    // then makes it an MPEG that can be copied as a VCD's AVSEQ01.DAT.
    vcd.frames = vcd.fps = 25;
    vcd.sampleRate = 44100;
    vcd.outputArgs = {"-target", "pal-vcd"};
    const QString mpg = makeClip("vcd.mpg", vcd);

    MediaProgram p;
    const QString dat = p.files.filePath("AVSEQ01.DAT");
    ASSERT_TRUE(QFile::copy(mpg, dat));
    // 44 zero bytes give a .cda file that opens with the MCI player and fails there.
    ASSERT_TRUE(p.files.writeFile("Track01.cda", QByteArray(44, '\0')));
    // A text file with an .MP3 name reaches the media player and fails to load, which gives a
    // notice with a reason from the player.
    ASSERT_TRUE(p.files.writeFile("words.MP3", "These are words, not sound.\n"));
    // Captions show native separators, so the expected text is converted the same way.
    const QString native = QDir::toNativeSeparators(p.files.filePath("words.MP3"));

    // One row per file, with what the tab must show after opening it.
    const struct
    {
        QString path;
        bool video; // the video widget shows
        QString caption;
        bool mci;
        QStringList enabled;
        QString notice; // what the user is told; empty: nothing
    } rows[] = {
        {avi, true, "", false, all16(), ""},
        {mp3, false, QDir::toNativeSeparators(mp3), false, all16(), ""},
        {wma, true, "", false, all16(), ""}, // ".WMA" counts as video
        {dat, false, "", true, without(all16(), kPlayerOnly), ""},
        // Without a CD drive the reason is said on the second line.
        {p.files.filePath("Track01.cda"), false, QDir::toNativeSeparators(p.files.filePath("Track01.cda")), true,
         without(all16(), kPlayerOnly), "Lumora|    Error - Could not Load File.\nNo CD drive was found."},
        {p.files.filePath("words.MP3"), false, native, false, all16(), "Lumora|    Error - Could not Load File.\n"},
    };
    // Each open starts from the thumbnails tab, so the switch to the multimedia tab must come from
    // the open itself.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        p.prompter.notices.clear();
        p.w->selectTab(shell::TabThumbnails);
        p.w->OpenFile(r.path);
        EXPECT_EQ(p.w->activeTab(), int(shell::TabMultimedia));
        EXPECT_EQ(p.enabledControls(), r.enabled);
        EXPECT_EQ(p.g.UseMciPlayer, r.mci);
        EXPECT_EQ(p.tab->Frame1->caption(), r.caption);
        // MediaPlayer1 may be null, so a null widget counts as "no video shown".
        EXPECT_EQ(p.tab->MediaPlayer1 && p.tab->MediaPlayer1->isVisible(), r.video);
        EXPECT_EQ(p.w->MediaFileName, r.path) << "Save File As copies what plays";
        EXPECT_EQ(p.w->statusPanel(0)->text(), QFileInfo(r.path).fileName());
        if (r.notice.isEmpty()) {
            // A loaded file starts playing, on its own player.
            if (r.mci)
                EXPECT_TRUE(
                    testsupport::waitUntil([&] { return p.tab->mciPlayer().State() == platform::MciPlayer::Playing; }));
            else
                EXPECT_TRUE(testsupport::waitUntil([&] { return p.player().State() == MediaPlayer::Playing; }));
            EXPECT_TRUE(p.prompter.notices.isEmpty()) << p.prompter.notices.join("\n").toStdString();
        } else {
            // A load failure comes after the open has returned; it names its reason too.
            ASSERT_TRUE(testsupport::waitUntil([&] { return !p.prompter.notices.isEmpty(); }));
            // The notice only has to start with the expected text, because a reason from the
            // player follows and its wording is not known here.
            EXPECT_TRUE(p.prompter.notices.first().startsWith(r.notice)) << p.prompter.notices.first().toStdString();
            // A notice ending in a newline expects a reason after it, so it must be longer; any
            // other notice must match exactly and be the only one.
            if (r.notice.endsWith('\n'))
                EXPECT_GT(p.prompter.notices.first().size(), r.notice.size()) << "no reason given";
            else
                EXPECT_EQ(p.prompter.notices, QStringList{r.notice});
        }
        // While the other player is on, this one is silent.
        if (r.mci)
            EXPECT_NE(p.player().State(), MediaPlayer::Playing);
        else
            EXPECT_EQ(p.tab->mciPlayer().State(), platform::MciPlayer::NotReady);
    }

    // An MP3 after a ".DAT": the controls are back and the MCI player has stopped.
    p.w->OpenFile(dat);
    // The MCI player has to be playing before the switch, so the MP3 afterwards really has to stop
    // it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return p.tab->mciPlayer().State() == platform::MciPlayer::Playing; }));
    // While the MCI player is on, capturing is off, so no frame left from an earlier video can be
    // captured.
    EXPECT_FALSE(p.w->action("mnuCaptureCurrentFrameasPicture")->isEnabled()) << "no old frame is captured";
    p.w->OpenFile(mp3);
    EXPECT_EQ(p.enabledControls(), all16());
    EXPECT_FALSE(p.g.UseMciPlayer);
    EXPECT_EQ(p.tab->mciPlayer().State(), platform::MciPlayer::NotReady);
    EXPECT_TRUE(p.w->action("mnuCaptureCurrentFrameasPicture")->isEnabled());
    EXPECT_TRUE(testsupport::waitUntil([&] { return p.player().State() == MediaPlayer::Playing; }));
}

// Repeat, mute and maximum size must act the same from the buttons and from the menus or keys.
// Each run must leave the flags and glyphs where they started, which the first glyph check of the
// next run confirms.
TEST_F(MultimediaTab, TogglesByButtonAndMenuAlike)
{
    // Ten frames, about one second of video.
    const QString avi = makeClip("toggle.avi", videoClip({}, 10));
    MediaProgram p;
    ASSERT_TRUE(p.openAndWait(avi));
    QMediaPlayer* qt = p.player().mediaPlayer();
    QAudioOutput* out = p.player().audioOutput();
    QAction* menuRepeat = p.w->action("mnuContinousPlay");
    QAction* menuMax = p.w->action("mnuMazimumPlayerSize");
    QAction* menuReduce = p.w->action("mnuReducePlayerSize");
    ASSERT_TRUE(menuRepeat && menuMax && menuReduce);
    EXPECT_TRUE(menuRepeat->isEnabled());

    const struct
    {
        const char* how;
        std::function<void()> repeat, mute, size;
    } ways[] = {
        {"buttons", [&] { p.tab->ReptBtn->click(); }, [&] { p.tab->MuteBtn->click(); },
         [&] { p.tab->MedMaxBtn->click(); }},
        {"menus", [&] { menuRepeat->trigger(); }, [&] { QTest::keyClick(p.tab, Qt::Key_M); },
         [&] { menuMax->trigger(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        EXPECT_EQ(p.glyph("ReptBtn"), "undo_square16_h.Bmp");
        way.repeat();
        // Repeat on sets PlayCount to 0 and the Qt player to loop forever; off sets PlayCount back
        // to 1 and one loop.
        EXPECT_EQ(p.player().PlayCount(), 0);
        EXPECT_EQ(qt->loops(), int(QMediaPlayer::Infinite));
        EXPECT_EQ(p.glyph("ReptBtn"), "Undo.Bmp");
        EXPECT_TRUE(p.tab->ReptBtn->isChecked());
        EXPECT_TRUE(menuRepeat->isChecked());
        way.repeat();
        EXPECT_EQ(p.player().PlayCount(), 1);
        EXPECT_EQ(qt->loops(), 1);
        EXPECT_EQ(p.glyph("ReptBtn"), "undo_square16_h.Bmp");
        EXPECT_FALSE(menuRepeat->isChecked());

        EXPECT_EQ(p.glyph("MuteBtn"), "Sound.Bmp");
        way.mute();
        EXPECT_TRUE(out->isMuted());
        EXPECT_EQ(p.glyph("MuteBtn"), "Undo.Bmp");
        EXPECT_TRUE(p.tab->MuteBtn->isChecked());
        way.mute();
        EXPECT_FALSE(out->isMuted());
        EXPECT_EQ(p.glyph("MuteBtn"), "Sound.Bmp");

        // Maximum size is the video full screen; Esc comes back and resets the flag and glyph.
        way.size();
        EXPECT_TRUE(p.tab->MediaPlayer1->isFullScreen());
        // Maximum size means the video widget is full screen and VideoWindowSizeMode is 2; normal
        // size is mode 0.
        EXPECT_EQ(p.player().VideoWindowSizeMode(), 2);
        EXPECT_EQ(p.glyph("MedMaxBtn"), "ETIRER.BMP");
        // A second Maximum leaves it full screen; only Esc, Reduce or a double click bring it
        // back.
        menuMax->trigger(); // goes only one way
        EXPECT_TRUE(p.tab->MediaPlayer1->isFullScreen());
        QTest::keyClick(p.tab->MediaPlayer1, Qt::Key_Escape);
        EXPECT_FALSE(p.tab->MediaPlayer1->isFullScreen());
        // Esc also puts PlayerNormalSize back, so the next Maximum works again.
        EXPECT_TRUE(p.tab->session().PlayerNormalSize);
        EXPECT_EQ(p.player().VideoWindowSizeMode(), 0);
        EXPECT_EQ(p.glyph("MedMaxBtn"), "Video.BMP");
    }
    // Reduce at normal size changes nothing; from maximum it reduces, and so does a double click.
    menuReduce->trigger();
    // At normal size Reduce leaves both the widget and the glyph as they are.
    EXPECT_FALSE(p.tab->MediaPlayer1->isFullScreen());
    EXPECT_EQ(p.glyph("MedMaxBtn"), "Video.BMP");
    QTest::keyClick(p.tab, Qt::Key_F);
    EXPECT_TRUE(p.tab->MediaPlayer1->isFullScreen());
    menuReduce->trigger();
    EXPECT_FALSE(p.tab->MediaPlayer1->isFullScreen());
    p.tab->MedMaxBtn->click();
    QTest::mouseDClick(p.tab->MediaPlayer1, Qt::LeftButton);
    EXPECT_FALSE(p.tab->MediaPlayer1->isFullScreen());
    EXPECT_EQ(p.glyph("MedMaxBtn"), "Video.BMP");
}

// Switching tabs keeps the player and its flags. Closing the tab's window stops playback and
// leaves full screen, and showing the tab again resets repeat, mute and size together with the
// player itself.
TEST_F(MultimediaTab, ClosingTheTabStopsAndReshowingResetsFlagsWithThePlayer)
{
    const QString avi = makeClip("reshow.avi", videoClip({}, 10));
    MediaProgram p;
    ASSERT_TRUE(p.openAndWait(avi));
    p.tab->ReptBtn->click();
    p.tab->MuteBtn->click();
    p.tab->MedMaxBtn->click();

    // Music goes on while pictures are viewed: a tab switch resets nothing.
    p.w->selectTab(shell::TabPicture);
    p.w->selectTab(shell::TabMultimedia);
    EXPECT_TRUE(p.tab->session().SoundMuted);
    // The repeat, mute and maximum set above are still in force after the tab switch, and playback
    // goes on.
    EXPECT_EQ(p.player().State(), MediaPlayer::Playing);

    // The tab sits inside an MDI sub-window; closing that window is closing the tab.
    auto* sub = qobject_cast<QMdiSubWindow*>(p.tab->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    EXPECT_EQ(p.player().State(), MediaPlayer::Stopped) << "a closed tab sounds on";
    EXPECT_FALSE(p.tab->MediaPlayer1->isFullScreen());

    p.w->selectTab(shell::TabMultimedia);
    ASSERT_TRUE(p.tab->isVisible());
    const media::MediaSession& s = p.tab->session();
    EXPECT_FALSE(s.ContinuousPlayOn);
    EXPECT_FALSE(s.SoundMuted);
    EXPECT_TRUE(s.PlayerNormalSize);
    // PlayCount 1, sound on and size mode 0 show that the player was reset too, not just the
    // flags.
    EXPECT_EQ(p.player().PlayCount(), 1);
    EXPECT_FALSE(p.player().Mute());
    EXPECT_EQ(p.player().VideoWindowSizeMode(), 0);
    EXPECT_EQ(p.glyph("ReptBtn"), "undo_square16_h.Bmp");
    EXPECT_EQ(p.glyph("MuteBtn"), "Sound.Bmp");
    EXPECT_EQ(p.glyph("MedMaxBtn"), "Video.BMP");
    // The first Mute click after the reset mutes.
    p.tab->MuteBtn->click();
    EXPECT_TRUE(p.player().audioOutput()->isMuted());
    // takeFirstMediaPending clears what it reads: true once, then false.
    EXPECT_TRUE(p.tab->takeFirstMediaPending());
    EXPECT_FALSE(p.tab->takeFirstMediaPending());
}

// The volume bar sets the output volume (-2000 gives 0.1) and MediaVolume, and both survive a
// pause and the next file. The position bar seeks only while paused.
TEST_F(MultimediaTab, VolumeIsTheBarAndPositionBarSeeksOnlyWhenNotPlaying)
{
    const QString first = makeClip("volume1.avi", videoClip({}, 10));
    const QString second = makeClip("volume2.mp3", soundClip({"-c:a", "libmp3lame"}));
    MediaProgram p;
    ASSERT_TRUE(p.openAndWait(first));
    p.tab->TrackBar1->setValue(-2000);
    EXPECT_NEAR(p.player().audioOutput()->volume(), 0.1, 0.001);
    EXPECT_EQ(p.g.MediaVolume, -2000);
    p.tab->PauseBtnClick();
    ASSERT_TRUE(testsupport::waitUntil([&] { return p.player().State() == MediaPlayer::Paused; }));
    EXPECT_NEAR(p.player().audioOutput()->volume(), 0.1, 0.001) << "a pause changed the volume";
    EXPECT_EQ(p.tab->TrackBar1->value(), -2000);

    // Paused, the bar seeks.
    p.tab->TrackBar2->setValue(6000);
    // 6000 of 10000 is 0.6 s of the one-second clip; 0.06 allows for frame steps.
    EXPECT_TRUE(testsupport::waitUntil([&] { return qAbs(p.player().position() - 0.6) < 0.06; }));
    // Playing, it does not.
    p.tab->PlayBtnClick();
    ASSERT_TRUE(testsupport::waitUntil([&] { return p.player().State() == MediaPlayer::Playing; }));
    // While playing, setting the bar to 500 must not seek back, so the position stays past 0.55 s.
    p.tab->TrackBar2->setValue(500);
    QTest::qWait(100);
    EXPECT_GT(p.player().position(), 0.55);

    // An MP3 after the AVI keeps the volume that was set on the bar.
    p.w->OpenFile(second);
    ASSERT_TRUE(testsupport::waitUntil([&] { return p.player().State() == MediaPlayer::Playing; }));
    EXPECT_NEAR(p.player().audioOutput()->volume(), 0.1, 0.001);
    EXPECT_EQ(p.tab->TrackBar1->value(), -2000);
    // The time label reads position / length; a one-second sound gives "0:00.…" and "/ 0:01.…".
    EXPECT_TRUE(p.tab->TimeLabel->text().startsWith("0:00.")) << p.tab->TimeLabel->text().toStdString();
    EXPECT_TRUE(p.tab->TimeLabel->text().contains("/ 0:01.")) << p.tab->TimeLabel->text().toStdString();
}

// Space pauses and plays, End and Home go to the end and the start, Right and Left step by 5 s
// within the file, [ and ] set the selection's start and end at the current position, and M mutes.
TEST_F(MultimediaTab, KeysOnTheTab)
{
    const QString avi = makeClip("keys.avi", videoClip({}, 10));
    MediaProgram p;
    ASSERT_TRUE(p.openAndWait(avi));
    QTest::keyClick(p.tab, Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitUntil([&] { return p.player().State() == MediaPlayer::Paused; }));
    QTest::keyClick(p.tab, Qt::Key_End);
    EXPECT_TRUE(testsupport::waitUntil([&] { return p.player().position() > 0.9; }));
    QTest::keyClick(p.tab, Qt::Key_Home);
    EXPECT_TRUE(testsupport::waitUntil([&] { return p.player().position() < 0.05; }));
    QTest::keyClick(p.tab, Qt::Key_Right);
    // The clip is about one second long, so a 5 s step forward stops at the end.
    EXPECT_TRUE(testsupport::waitUntil([&] { return p.player().position() > 0.9; })) << "5 s on, within the end";
    QTest::keyClick(p.tab, Qt::Key_Left);
    EXPECT_TRUE(testsupport::waitUntil([&] { return p.player().position() < 0.05; }));
    QTest::keyClick(p.tab, Qt::Key_BracketLeft);
    EXPECT_NEAR(p.player().SelectionStart(), 0.0, 0.05);
    p.tab->TrackBar2->setValue(5000);
    ASSERT_TRUE(testsupport::waitUntil([&] { return qAbs(p.player().position() - 0.5) < 0.06; }));
    QTest::keyClick(p.tab, Qt::Key_BracketRight);
    EXPECT_NEAR(p.player().SelectionEnd(), 0.5, 0.06);
    // The bar's end mark follows ] at 5000, within 600 for the position reached.
    EXPECT_NEAR(p.tab->TrackBar2->markEnd(), 5000, 600);
    QTest::keyClick(p.tab, Qt::Key_M);
    EXPECT_TRUE(p.player().Mute());
    QTest::keyClick(p.tab, Qt::Key_Space);
    EXPECT_TRUE(testsupport::waitUntil([&] { return p.player().State() == MediaPlayer::Playing; }));
}

} // namespace
