#include "app/composition.h"
#include "imaging/codecs/codecs.h"
#include "imaging/ops/geometry.h"
#include "pictureprogram.h"
#include "pictures/ui/copyimage.h"
#include "pictures/ui/pictureview.h"
#include "pictures/ui/tabpicture.h"
#include "shell/ui/mainwindow.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"
#include "support/tempprogramfolder.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace pictures;
using testsupport::TempProgramFolder;

namespace {

// Returns void because `ASSERT_TRUE` returns from the enclosing function, so a failed flip stops
// this helper and not the calling test.
void flip(TTabPicture1* tab)
{
    // An empty argument list is passed with the error text that `runEdit` is given for this
    // operation.
    ASSERT_TRUE(tab->runEdit("flip", {}, "An error occured in application, \n"));
}

} // namespace

TEST(PictureTab, OpeningWritesVersionOneAndRefreshesTheMainWindow)
{
    // Each test builds its own `Program`, so globals, temp folder and windows start fresh.
    Program p;
    ASSERT_NE(p.tab, nullptr);
    const QImage source = testsupport::photoLike(160, 120);
    const QString path = p.picture("IMG_0001.JPG", source);
    // Marks a picture as already modified, so the open must settle it first; the prompter gets
    // exactly one scripted answer for that.
    p.g.PictureModified = true;
    p.prompter.answers = {false};
    p.w->OpenFile(path);
    EXPECT_EQ(p.w->activeTab(), shell::TabPicture);
    // After a successful open the flag is clear again, whatever it was before.
    EXPECT_FALSE(p.g.PictureModified);
    EXPECT_EQ(p.g.PictureFileName, path);
    EXPECT_EQ(p.w->settings().StartFile, path);
    EXPECT_EQ(p.w->PictureHistory, QStringList{path});
    // The version file keeps the base name and extension of the opened file and inserts `@1`
    // before the extension.
    EXPECT_EQ(p.tab->versions().UndoFile(1), "IMG_0001@1.JPG");
    EXPECT_EQ(testsupport::compareImages(p.tab->currentPicture(), p.version(1), 0, "version1"), "");
    EXPECT_TRUE(QFileInfo::exists(p.g.TempFolder + "IMG_0001@1.JPG"));
    // A JPEG load is lossy, so the picture is compared with the source only by PSNR (at least 35
    // dB), not pixel for pixel.
    EXPECT_GE(testsupport::psnr(source, p.tab->currentPicture()), 35.0);
    EXPECT_EQ(p.w->statusPanel(0)->text(), "IMG_0001.JPG");
    // The size panel lists height before width: a 160 x 120 source shows as "120 x 160".
    EXPECT_EQ(p.w->statusPanel(1)->text(), "120 x 160");
    EXPECT_EQ(p.tab->Image1->paintSizeMode(), PaintSizeMode::Zoom);
    // A freshly opened picture is shown in `Zoom` mode at 100 percent.
    EXPECT_EQ(p.tab->Image1->zoomFactor(), 100);
}

TEST(PictureTab, EditsAndUndoStepBackToVersionOne)
{
    Program p;
    const QString path = p.picture("Beach.jpg", testsupport::photoLike(64, 48));
    p.w->OpenFile(path);
    const QImage opened = p.tab->currentPicture();
    flip(p.tab);
    const QImage afterOne = p.tab->currentPicture();
    flip(p.tab);
    EXPECT_TRUE(p.g.PictureModified);
    // Opening is version 1 and the two flips are versions 2 and 3.
    EXPECT_EQ(p.tab->versions().UndoIndex(), 3);
    // Version files are written in the background, so the test waits before looking on disk.
    p.tab->versions().waitForWrites();
    EXPECT_TRUE(QFileInfo::exists(p.g.TempFolder + "Beach@3.jpg"));

    EXPECT_EQ(testsupport::compareImages(afterOne, p.version(2), 0, "v2-file"), "");
    EXPECT_EQ(testsupport::compareImages(opened, p.version(1), 0, "v1-file"), "");
    p.tab->UndoImageEdit1Click();
    // Undo leaves the newer version file in place, so redo can read it back.
    EXPECT_TRUE(QFileInfo::exists(p.g.TempFolder + "Beach@3.jpg")); // kept for redo
    EXPECT_EQ(testsupport::compareImages(afterOne, p.tab->currentPicture(), 0, "undo-one"), "");
    // Only two steps are left below the current one, so of these three extra undos the last finds
    // nothing lower and the index stays at 1.
    for (int i = 0; i < 3; ++i)
        p.tab->UndoImageEdit1Click();
    EXPECT_EQ(testsupport::compareImages(opened, p.tab->currentPicture(), 0, "undo-opened"), "");
    EXPECT_TRUE(QFileInfo::exists(p.g.TempFolder + "Beach@1.jpg"));
    EXPECT_EQ(p.tab->versions().UndoIndex(), 1);
    // Undo changes the picture but leaves the modified flag set, since the shown picture still
    // differs from the file.
    EXPECT_TRUE(p.g.PictureModified); // undo does not clear it
}

TEST(PictureTab, RedoStepsForwardThroughUndoneEditsUntilANewEdit)
{
    Program p;
    p.w->OpenFile(p.picture("Beach.png", testsupport::photoLike(64, 48)));
    QAction* redo = p.action("mnuRedoEdit");
    ASSERT_NE(redo, nullptr);
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence("Ctrl+Y")));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));
    // Three edits: versions 2, 3 and 4.
    QList<QImage> shown{p.tab->currentPicture()};
    // Three different operations, so that `shown[i]` holds the picture of version i + 1.
    for (const char* op : {"flip", "reverse", "invert"}) {
        ASSERT_TRUE(p.tab->runEdit(op, {}, "Error \n"));
        shown << p.tab->currentPicture();
    }
    auto exists = [&](int n) { return QFileInfo::exists(p.g.TempFolder + QString("Beach@%1.png").arg(n)); };
    p.action("mnuUndoImageEdit")->trigger();
    p.action("mnuUndoImageEdit")->trigger();
    // Two undos from version 4 land on version 2, which is `shown[1]`.
    EXPECT_EQ(testsupport::compareImages(shown[1], p.tab->currentPicture(), 0, "two-undos"), "");
    EXPECT_TRUE(exists(3));
    EXPECT_TRUE(exists(4));
    // One redo reads version 3 back from disk.
    redo->trigger();
    EXPECT_EQ(testsupport::compareImages(shown[2], p.tab->currentPicture(), 0, "redo"), "");
    EXPECT_EQ(p.tab->versions().UndoIndex(), 3);
    // A new edit drops version 4 and takes its number.
    ASSERT_TRUE(p.tab->runEdit("flip", {}, "Error \n"));
    const QImage edited = p.tab->currentPicture();
    EXPECT_EQ(p.tab->versions().UndoIndex(), 4);
    EXPECT_EQ(testsupport::compareImages(edited, p.version(4), 0, "new-v4"), "");
    // The new edit overwrote version 4, and no version 5 was ever written.
    EXPECT_FALSE(exists(5));
    redo->trigger(); // nothing above
    // With nothing above the current version, redo leaves the picture unchanged.
    EXPECT_EQ(testsupport::compareImages(edited, p.tab->currentPicture(), 0, "nothing-to-redo"), "");
}

TEST(PictureTab, ClosingTheProgramLeavesNoVersionBehind)
{
    Program p;
    // A large noise picture makes each version write slow, so writes are still pending when the
    // window closes.
    p.w->OpenFile(p.picture("big.png", testsupport::noise(1500, 1000)));
    for (int i = 0; i < 3; ++i)
        flip(p.tab); // versions still being written when the close starts
    const QString temp = p.g.TempFolder;
    p.w->close();
    // Closing the main window removes every version file from the temp folder, including ones
    // whose writes had not finished.
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
}

TEST(PictureTab, ZoomKeysAndDoubleClickModes)
{
    Program p;
    p.w->OpenFile(p.picture("z.png", testsupport::photoLike(50, 40)));
    QWidget* view = p.tab->Image1;
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view, '+');
    EXPECT_EQ(p.tab->ZoomPercent, 125);
    // The keypad plus counts twice: 125 + 10 = 135, and keypad minus undoes it the same way.
    QTest::keyClick(view, Qt::Key_Plus, Qt::KeypadModifier); // the numeric pad steps twice
    EXPECT_EQ(p.tab->ZoomPercent, 135);
    QTest::keyClick(view, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(p.tab->ZoomPercent, 125);
    // Past the top, '+' wraps back down: 600 becomes 590.
    p.tab->ZoomPercent = 600;
    QTest::keyClick(view, '+');
    EXPECT_EQ(p.tab->ZoomPercent, 590);
    // `ZoomImage1Click` applies `ZoomPercent` to the view, and here it shows 600 even though the
    // key left `ZoomPercent` at 590.
    p.tab->ZoomImage1Click();
    EXPECT_EQ(p.tab->Image1->zoomFactor(), 600);

    // Double-clicks step through the display modes: from `Zoom` to `Normal`, then to `Stretch`;
    // the checked menu item follows the mode and only one stays checked.
    p.tab->Image1DblClick();
    EXPECT_EQ(p.tab->Image1->paintSizeMode(), PaintSizeMode::Normal);
    EXPECT_TRUE(p.action("mnuNormal")->isChecked());
    QTest::mouseDClick(p.tab->Image1->viewport(), Qt::LeftButton);
    EXPECT_EQ(p.tab->Image1->paintSizeMode(), PaintSizeMode::Stretch);
    EXPECT_TRUE(p.action("mnuStretched")->isChecked());
    EXPECT_FALSE(p.action("mnuNormal")->isChecked());
}

TEST(PictureTab, SnapOnTheMaximisedTabDoesNothingAndMagnifierTogglesItsCheck)
{
    Program p;
    p.w->OpenFile(p.picture("s.png", testsupport::photoLike(50, 40)));
    auto* sub = qobject_cast<QMdiSubWindow*>(p.tab->parentWidget());
    ASSERT_TRUE(sub && sub->isMaximized());
    const QSize before = sub->size();
    // A maximised subwindow keeps its size when asked to snap to the picture.
    p.tab->SnapImagetoWindow1Click();
    EXPECT_EQ(sub->size(), before);

    p.action("mnuMagnifyingGlass")->trigger();
    EXPECT_TRUE(p.tab->Image1->magnifierEnabled());
    EXPECT_TRUE(p.action("mnuMagnifyingGlass")->isChecked());
    // A right-click turns the magnifier off and clears its menu check as well.
    QTest::mouseClick(p.tab->Image1->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(p.tab->Image1->magnifierEnabled());
    EXPECT_FALSE(p.action("mnuMagnifyingGlass")->isChecked());

    // The pan window action toggles the overlay on each trigger.
    p.action("mnuPanWindow")->trigger();
    EXPECT_TRUE(p.tab->Image1->panWindowVisible());
    p.action("mnuPanWindow")->trigger();
    EXPECT_FALSE(p.tab->Image1->panWindowVisible());
}

TEST(PictureTab, SelectingAndDraggingWithTheMouseRecordsOneVersion)
{
    Program p;
    p.w->OpenFile(p.picture("d.png", testsupport::photoLike(200, 150)));
    // In `Normal` mode the view shows the bitmap at one to one, so `at` only adds the centring
    // offset.
    p.tab->Image1DblClick(); // normal mode: view and bitmap differ only by the centring offset
    QWidget* vp = p.tab->Image1->viewport();
    auto at = [&](int x, int y) { return p.tab->Image1->bitmapToView(QPointF(x, y)); };
    p.action("mnuSelectRectangularArea")->trigger();
    EXPECT_TRUE(p.action("mnuSelectRectangularArea")->isChecked());
    // Dragging from (20, 20) to (60, 50) with the rectangle tool selects a 40 × 30 area.
    QTest::mousePress(vp, Qt::LeftButton, {}, at(20, 20));
    QTest::mouseMove(vp, at(60, 50));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at(60, 50));
    ASSERT_TRUE(p.tab->document().hasRegion());
    EXPECT_EQ(p.tab->document().region().bounds(), QRect(20, 20, 40, 30));

    const QImage before = p.tab->currentPicture();
    // Pressing inside the selection moves it: the drag from (30, 30) to (130, 90) shifts it by
    // (100, 60), so (20, 20) ends at (120, 80).
    QTest::mousePress(vp, Qt::LeftButton, {}, at(30, 30));
    QTest::mouseMove(vp, at(130, 90));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at(130, 90));
    EXPECT_EQ(p.tab->document().region().bounds(), QRect(120, 80, 40, 30));
    // The pixels travel with the selection.
    EXPECT_EQ(p.tab->currentPicture().copy(120, 80, 40, 30), before.copy(20, 20, 40, 30));
    // The whole move, from press to release, adds exactly one version.
    EXPECT_EQ(p.tab->versions().UndoIndex(), 2);
    EXPECT_TRUE(p.g.PictureModified);
    // The version holds the picture after the drop.
    EXPECT_EQ(p.version(2), p.tab->currentPicture().convertToFormat(p.version(2).format()));

    p.action("mnuCancelSelectedArea")->trigger();
    EXPECT_FALSE(p.tab->document().hasRegion());
    // Cancelling the selection also unchecks the rectangle tool.
    EXPECT_FALSE(p.action("mnuSelectRectangularArea")->isChecked());
}

TEST(PictureTab, CopyPasteAndCropThroughTheMenus)
{
    Program p;
    p.w->OpenFile(p.picture("c.png", testsupport::photoLike(100, 80)));
    // An ellipse whose bounds are 40 × 30, so the clipboard copy has the size of those bounds.
    p.tab->document().setRegion(Region::ellipse(QRect(10, 10, 40, 30)));
    p.action("mnuCopy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
    // The copy preview widget appears once something has been copied.
    EXPECT_TRUE(p.tab->CopyImg1->isVisible());
    p.action("mnuCut")->trigger(); // copies, changes nothing
    // Cut only copies here, so no version is added.
    EXPECT_EQ(p.tab->versions().UndoIndex(), 1);

    p.action("mnuCropImage")->trigger();
    // Cropping keeps the bounds of the selection and records version 2.
    EXPECT_EQ(p.tab->currentPicture().size(), QSize(40, 30));
    EXPECT_EQ(p.tab->versions().UndoIndex(), 2);

    QGuiApplication::clipboard()->setImage(testsupport::solid(7, 5, qRgb(0, 255, 0)));
    // The crop kept the selection, so this paste goes into it, leaves the size at 40 × 30 and adds
    // version 3.
    p.action("mnuPaste")->trigger(); // into the selection that the crop kept: a version
    EXPECT_EQ(p.tab->currentPicture().size(), QSize(40, 30));
    EXPECT_EQ(p.tab->versions().UndoIndex(), 3);
    p.action("mnuPaste")->trigger(); // no selection now: the whole picture, no version
    // With no selection the pasted 7 × 5 image replaces the whole picture, no version is added and
    // the copy preview hides.
    EXPECT_EQ(p.tab->currentPicture().size(), QSize(7, 5));
    EXPECT_EQ(p.tab->versions().UndoIndex(), 3);
    EXPECT_FALSE(p.tab->CopyImg1->isVisible());
}

TEST(PictureTab, SaveAsAnotherFormatWritesThePictureAsItStands)
{
    Program p;
    p.w->OpenFile(p.picture("e.png", testsupport::photoLike(40, 30)));
    flip(p.tab);
    const QString target = p.files.filePath("out.bmp");
    // Stands in for the save dialog: it checks that the preset names the open file and returns a
    // request for a BMP file in the test folder.
    p.tab->saveChooser = [&](const SaveRequest& preset) -> std::optional<SaveRequest> {
        EXPECT_EQ(preset.path, p.g.PictureFileName);
        SaveRequest r = preset;
        r.path = target;
        // The format row and the format code both come from the save format table, so they agree.
        r.formatRow = saveFormatRowForExtension("BMP");
        r.formatCode = saveFormats()[r.formatRow].formatCode;
        r.extension = "BMP";
        return r;
    };
    EXPECT_TRUE(p.w->SaveFileAs());
    // A successful save-as clears the modified flag.
    EXPECT_FALSE(p.g.PictureModified);
    // The written file holds the flipped picture as it is shown, not the file that was opened.
    EXPECT_EQ(testsupport::compareImages(p.tab->currentPicture(), imaging::loadImage(target), 0, "saveas"), "");
    // The chosen format row is remembered for the next save.
    EXPECT_EQ(p.w->SaveFilterIndex, saveFormatRowForExtension("BMP"));
}

TEST(PictureTab, AFileThatCannotBeReadShowsTheEngineErrorAndLeavesTheTabAsItWas)
{
    Program p;
    const QString good = p.picture("good.png", testsupport::photoLike(40, 30));
    QByteArray jpeg;
    {
        const QString path = p.picture("whole.jpg", testsupport::photoLike(200, 150));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes of a real JPEG, so the truncated case is a valid start that breaks off.
        jpeg = f.readAll();
    }
    struct Case
    {
        const char* name;
        QByteArray bytes;
    } const cases[] = {
        {"text.jpg", "this is not a jpeg"},
        {"empty.jpg", ""},
        {"truncated.jpg", jpeg.left(jpeg.size() / 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts from the good picture with one edit, so there is modified content that
        // a failed open must not lose.
        p.w->OpenFile(good);
        ASSERT_TRUE(p.tab->runEdit("flip", {}, "Error \n"));
        const QImage edited = p.tab->currentPicture();
        const QString status = p.w->statusPanel(0)->text();
        p.prompter.warnings.clear();
        p.prompter.answers = {false};
        p.files.writeFile(c.name, c.bytes);
        p.w->OpenFile(p.files.filePath(c.name));
        // A failed open reports exactly one warning carrying the engine's cause and posts no
        // notice.
        ASSERT_EQ(p.prompter.warnings.size(), 1);
        EXPECT_TRUE(p.prompter.warnings[0].startsWith("Error! |An error occured in application.\nCaused by:"));
        EXPECT_TRUE(p.prompter.notices.isEmpty());
        EXPECT_TRUE(p.tab->Image1->isVisible());
        // Picture, file name, status text and modified flag are all left as they were before the
        // failed open.
        EXPECT_EQ(testsupport::compareImages(edited, p.tab->currentPicture(), 0, "kept"), "");
        EXPECT_EQ(p.g.PictureFileName, good);
        EXPECT_EQ(p.w->statusPanel(0)->text(), status);
        EXPECT_TRUE(p.g.PictureModified); // the edits are still there to be saved

        // The port says so too.
        QString error;
        // Called directly, `OpenPicture` also returns false and fills in the error text.
        EXPECT_FALSE(p.tab->OpenPicture(p.files.filePath(c.name), &error));
        EXPECT_FALSE(error.isEmpty());
        // Cleared so the next pass reopens the good file from an unmodified picture, as the first
        // pass did.
        p.g.PictureModified = false;
    }
}
