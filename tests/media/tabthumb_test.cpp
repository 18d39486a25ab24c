/*
 * Drives the thumbnails tab inside a fully composed main window and checks what browsing a folder
 * produces. The Program fixture builds the window, waits until no browse is running and clears the
 * notices, so each test sees only its own prompts. Its browse() sets the filter pattern, shows a
 * folder, clicks the thumbnail button and blocks until browseFinished. Tests then inspect the list
 * widget's texts, icons and sizes, the thumbnail cache on disk, the notices and the window's
 * loading flag. Stopping, empty or vanished folders, double-click routing and reloading on tab
 * activation each have their own test.
 */
#include "app/composition.h"
#include "imaging/codecs/codecs.h"
#include "imaging/thumbs/thumbcache.h"
#include "media/ui/tabthumb.h"
#include "shell/runningprogram.h"
#include "shell/ui/mainwindow.h"
#include "support/imagebuilders.h"
#include "support/mediabuilders.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using media::TTabThumb1;
using testsupport::TempProgramFolder;

namespace {

// The program's main window with its real tabs, wired as the program wires them.
struct Program : RunningProgram
{
    // Null when the window's thumbnails form is not a TTabThumb1, which the first test asserts
    // against.
    TTabThumb1* tab = nullptr;

    Program()
        : RunningProgram({{}, 37, {}, [](RunningProgram& p) { app::compose(*p.w, p.g, p.prompter); }})
    {
        tab = qobject_cast<TTabThumb1*>(w->tabForm(shell::TabThumbnails));
        // Nothing may be browsing when a test starts its own.
        EXPECT_TRUE(testsupport::waitUntil([&] { return tab && !tab->loading(); }));
        // Cleared only after the wait, so notices raised while the window started never count
        // against a test's own checks.
        prompter.notices.clear();
    }
    // Browses `folder` with `pattern` through the thumbnail button and waits for the end.
    void browse(const QString& pattern, const QString& f = {})
    {
        // Pattern and folder are set before the click because the browse reads them when it
        // starts.
        w->CMBFILTERKeyDown(pattern);
        w->showFolder(f.isEmpty() ? files.path() : f);
        // The spy exists before the click, so a browse that already finishes inside ThumbBtnClick
        // is still counted.
        QSignalSpy done(tab, &TTabThumb1::browseFinished);
        w->ThumbBtnClick();
        // A signal caught during the click is enough; otherwise this waits up to 20000 ms. Being
        // inside a helper, a failed assert returns from browse only, and the calling test keeps
        // running.
        ASSERT_TRUE(done.count() > 0 || done.wait(20000));
    }
    // Item texts in list order, which is the display order the tests compare against.
    QStringList shown() const
    {
        QStringList n;
        for (int i = 0; i < tab->ImagList1->count(); ++i)
            n << tab->ImagList1->item(i)->text();
        return n;
    }
    // Null when no item has exactly this text, so callers can assert on absence.
    QListWidgetItem* item(const QString& text) const
    {
        const auto found = tab->ImagList1->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
};

// Samples the middle pixel of the item's icon rendered at 80 x 80, enough to tell a mostly blue
// thumbnail from a mostly red one.
QRgb iconCentre(QListWidgetItem* item)
{
    const QImage i = item->icon().pixmap(QSize(80, 80)).toImage();
    return i.pixel(i.width() / 2, i.height() / 2);
}

} // namespace

// Checks that PNG files come before BMP files, that broken.png and the directory sub.png are
// dropped without any notice, and that d.jpg, which no mask matches, is absent.
TEST(ThumbnailsTab, BrowseShowsMaskByMaskByNameAndSkipsWhatCannotBeRead)
{
    Program p;
    ASSERT_NE(p.tab, nullptr);
    // Both sides are 2.2 cm so that, at forty pixels per centimetre, every item should be 88 x 88.
    p.g.ThumbnailHeightCm = p.g.ThumbnailWidthCm = 2.2;
    p.picture("b.png", testsupport::photoLike(300, 200));
    p.picture("A.PNG", testsupport::photoLike(200, 300));
    p.picture("c.bmp", testsupport::photoLike(64, 64));
    p.picture("d.jpg", testsupport::photoLike(640, 480));
    ASSERT_TRUE(p.files.writeFile("broken.png", "not a picture"));
    ASSERT_TRUE(p.files.makeDir("sub.png"));
    p.picture("sub.png/inner.png", testsupport::photoLike(50, 50));

    p.browse("*.PNG;*.BMP");
    // A.PNG sorts before b.png, so name order ignores case; c.bmp comes last because its mask is
    // second.
    EXPECT_EQ(p.shown(), (QStringList{"A.PNG", "b.png", "c.bmp"}));
    EXPECT_EQ(p.tab->windowTitle(), "Browsing: " + p.files.path());
    EXPECT_EQ(p.w->activeTab(), int(shell::TabThumbnails));
    EXPECT_FALSE(p.g.FolderChanged);
    EXPECT_FALSE(p.w->ThumbnailsLoading);
    EXPECT_TRUE(p.prompter.notices.isEmpty()) << p.prompter.notices.join("\n").toStdString();
    EXPECT_FALSE(p.tab->EmptyLabel->isVisible());

    // 2.2 cm items are 88 x 88 pixels, and the thumbnails keep the pictures' proportions.
    for (int i = 0; i < p.tab->ImagList1->count(); ++i)
        EXPECT_EQ(p.tab->ImagList1->visualItemRect(p.tab->ImagList1->item(i)).size(), QSize(88, 88));
    // b.png is 300 x 200, so fitting width 88 gives a height of 88 * 200 / 300 = 58.67, accepted
    // as 59 plus or minus 1.
    const QSize wide = p.item("b.png")->icon().availableSizes().value(0);
    EXPECT_EQ(wide.width(), 88);
    EXPECT_NEAR(wide.height(), 59, 1);

    // Every thumbnail went into the shared cache, keyed by its file's URI and time.
    const imaging::thumbs::ThumbnailCache cache;
    const QString bPath = p.files.filePath("b.png");
    // A missing or unreadable file at the cache path yields a null QImage, so the assert catches a
    // thumbnail that was never stored.
    const QImage entry(cache.pathFor(bPath, imaging::thumbs::CacheFlavour::Normal));
    ASSERT_FALSE(entry.isNull());
    EXPECT_EQ(entry.text("Thumb::URI"), imaging::thumbs::ThumbnailCache::uriFor(bPath));
    // The stored time is whole seconds since the epoch of the file's modification time.
    EXPECT_EQ(entry.text("Thumb::MTime"), QString::number(QFileInfo(bPath).lastModified().toSecsSinceEpoch()));

    // Selecting sets the current file.
    p.tab->ImagList1->setCurrentItem(p.item("c.bmp"));
    EXPECT_EQ(p.g.CurrentFile, p.files.filePath("c.bmp"));
}

// A cached thumbnail must not be reused after its file changes: the picture is rewritten red and
// its modification time moved, so the stored time no longer matches.
TEST(ThumbnailsTab, ChangedPictureIsThumbnailedAgainOnTheNextVisit)
{
    Program p;
    const QString path = p.picture("one.png", testsupport::solid(400, 300, qRgb(20, 40, 220)));
    p.browse("*.PNG");
    ASSERT_NE(p.item("one.png"), nullptr);
    // A blue channel within 20 of 220 shows the first, blue thumbnail.
    EXPECT_LT(qAbs(qBlue(iconCentre(p.item("one.png"))) - 220), 20);

    p.picture("one.png", testsupport::solid(400, 300, qRgb(220, 30, 20)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pushed 5 seconds ahead because a rewrite within the same second could leave a
    // seconds-resolution time unchanged.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    p.browse("*.PNG");
    ASSERT_NE(p.item("one.png"), nullptr);
    EXPECT_LT(qAbs(qRed(iconCentre(p.item("one.png"))) - 220), 20);
}

// Each way of stopping runs against 40 large PNGs and one BMP. The stop fires on the first
// inserted row, so exactly one item should remain, and the BMP, matched only by the second mask,
// must never appear.
TEST(ThumbnailsTab, StoppingLeavesTheRemainingPatternsUnbrowsed)
{
    Program p;
    // Zero-padded names p00 to p39 keep the name order fixed.
    for (int i = 0; i < 40; ++i)
        p.picture(QString("p%1.png").arg(i, 2, 10, QChar('0')), testsupport::photoLike(900, 600));
    p.picture("z.bmp", testsupport::photoLike(64, 64));

    struct Case
    {
        const char* how;
        std::function<void(Program&)> stop;
    } cases[] = {
        {"Esc in the list", [](Program& q) { QTest::keyClick(q.tab->ImagList1, Qt::Key_Escape); }},
        {"the thumbnail button", [](Program& q) { q.w->ThumbBtnClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // p is shared by both cases, so its notices are reset each time round.
        p.prompter.notices.clear();
        p.w->CMBFILTERKeyDown("*.PNG;*.BMP");
        QSignalSpy done(p.tab, &TTabThumb1::browseFinished);
        // Stop as soon as the first thumbnail is in the list.
        QMetaObject::Connection once;
        // The handler disconnects itself on its first call so later inserts cannot stop again;
        // `once` is captured by reference, so the handler sees the handle assigned here.
        once = QObject::connect(p.tab->ImagList1->model(), &QAbstractItemModel::rowsInserted, p.tab, [&] {
            QObject::disconnect(once);
            EXPECT_TRUE(p.w->ThumbnailsLoading);
            c.stop(p);
        });
        p.w->showFolder(p.files.path());
        p.w->ThumbBtnClick();
        ASSERT_TRUE(done.count() > 0 || done.wait(20000));
        // The first argument of browseFinished is expected to be true when the browse was stopped.
        EXPECT_TRUE(done.first().first().toBool());
        EXPECT_EQ(p.prompter.notices, QStringList{"Lumora|Browsing aborted by the User."});
        EXPECT_FALSE(p.w->ThumbnailsLoading);
        // Nothing more arrives after the stop, least of all the second pattern.
        p.tab->waitForWorkers();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.tab->ImagList1->count(), 1);
        EXPECT_EQ(p.item("z.bmp"), nullptr);
    }
}

// An empty result shows EmptyLabel without a notice. A folder removed after showFolder instead
// raises exactly one error notice and leaves nothing loading.
TEST(ThumbnailsTab, EmptyAndUnreadableFoldersAreReported)
{
    Program p;
    ASSERT_TRUE(p.files.writeFile("readme.txt", "x"));
    p.browse("*.JPG");
    EXPECT_EQ(p.tab->ImagList1->count(), 0);
    EXPECT_TRUE(p.tab->EmptyLabel->isVisible());
    EXPECT_EQ(p.tab->EmptyLabel->text(), "No Images found.");
    EXPECT_TRUE(p.prompter.notices.isEmpty());

    // The folder vanished after it was chosen.
    const QString gone = p.files.filePath("gone");
    ASSERT_TRUE(p.files.makeDir("gone"));
    p.w->showFolder(gone);
    QDir(gone).removeRecursively();
    // No signal is awaited here: the checks that follow expect the error to be reported before
    // LoadThumbnails returns.
    p.tab->LoadThumbnails(gone);
    ASSERT_EQ(p.prompter.notices.size(), 1);
    EXPECT_TRUE(p.prompter.notices.first().startsWith("Lumora|Error Browsing " + gone + ".\n"));
    EXPECT_FALSE(p.tab->loading());
    EXPECT_FALSE(p.w->ThumbnailsLoading);
}

TEST(ThumbnailsTab, DoubleClickOpensThroughTheMainWindowAndVideosGoToTheMediaTab)
{
    Program p;
    const QString picture = p.picture("photo.png", testsupport::photoLike(300, 200));
    // 4096 bytes of 'v' are not a real video; the test only needs an .avi name that the mask
    // matches.
    ASSERT_TRUE(p.files.writeFile("clip.avi", QByteArray(4096, 'v')));
    ASSERT_TRUE(p.files.writeFile("notes.txt", "not shown"));
    p.browse("*.PNG;*.AVI");
    // photo.png comes first because *.PNG is the first mask.
    ASSERT_EQ(p.shown(), (QStringList{"photo.png", "clip.avi"}));

    auto doubleClick = [&](const QString& name) {
        QListWidgetItem* it = p.item(name);
        const QPoint at = p.tab->ImagList1->visualItemRect(it).center();
        // A single click selects the item before the double click, both at the item's centre
        // within the viewport.
        QTest::mouseClick(p.tab->ImagList1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(p.tab->ImagList1->viewport(), Qt::LeftButton, {}, at);
    };
    testsupport::media::prepareMediaTests(); // the multimedia tab's player starts GStreamer
    doubleClick("clip.avi");
    EXPECT_EQ(p.w->activeTab(), shell::TabMultimedia);
    EXPECT_EQ(p.w->MediaFileName, p.files.filePath("clip.avi"));
    doubleClick("photo.png");
    EXPECT_EQ(p.w->activeTab(), shell::TabPicture);
    EXPECT_EQ(p.g.PictureFileName, picture); // the picture tab opened it
}

// With FolderChanged set, selecting the thumbnails tab browses and clears the flag. With it clear,
// selecting the tab again starts nothing, so the spy's count stays at 1.
TEST(ThumbnailsTab, ActivatingTheTabReloadsWhileTheFolderChanged)
{
    Program p;
    p.picture("a.png", testsupport::photoLike(100, 100));
    p.w->CMBFILTERKeyDown("*.PNG");
    p.w->showFolder(p.files.path());
    p.w->selectTab(shell::TabPicture);
    p.g.FolderChanged = true;
    QSignalSpy done(p.tab, &TTabThumb1::browseFinished);
    p.w->selectTab(shell::TabThumbnails);
    ASSERT_TRUE(done.count() > 0 || done.wait(20000));
    EXPECT_EQ(p.shown(), QStringList{"a.png"});
    EXPECT_FALSE(p.g.FolderChanged);

    // Unchanged: coming back does not browse again.
    p.w->selectTab(shell::TabPicture);
    p.w->selectTab(shell::TabThumbnails);
    EXPECT_FALSE(p.tab->loading());
    EXPECT_EQ(done.count(), 1);
}
