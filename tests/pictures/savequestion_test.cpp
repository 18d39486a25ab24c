// The save question keeps a person's edits whatever tab is showing when it is asked.
#include "imaging/codecs/codecs.h"
#include "imaging/ops/geometry.h"
#include "media/ui/tabthumb.h"
#include "pictureprogram.h"
#include "pictures/newimage/newimage.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pictures;

namespace {

// Saves wherever the dialog is preset to, in the format its extension names.
std::optional<SaveRequest> acceptPreset(const SaveRequest& preset)
{
    // Accepts the preset path as it is and takes the format from its upper-cased extension minus
    // the leading character, so no dialog is shown.
    SaveRequest r = preset;
    r.extension = core::upperExtension(preset.path).mid(1);
    r.formatRow = saveFormatRowForExtension(r.extension);
    r.formatCode = saveFormats()[r.formatRow].formatCode;
    return r;
}

// Opens first.png and flips it so the picture counts as edited. It replaces the save chooser with
// acceptPreset, then switches to the Thumbnails tab, so each question is asked while another tab
// shows.
struct EditedPicture : Program
{
    QString first;
    QImage flipped;

    EditedPicture()
    {
        first = picture("first.png", testsupport::photoLike(60, 40));
        w->OpenFile(first);
        EXPECT_TRUE(tab->runEdit("flip", {}, "Error \n"));
        flipped = tab->currentPicture();
        tab->saveChooser = acceptPreset;
        w->selectTab(shell::TabThumbnails);
    }
    // The file on disk holds the edited picture.
    void expectSaved() { EXPECT_EQ(testsupport::compareImages(flipped, imaging::loadImage(first), 0, "saved"), ""); }
};

} // namespace

TEST(SaveQuestion, YesSavesThePictureWhenAThumbnailIsOpenedFromTheThumbnailsTab)
{
    EditedPicture p;
    p.picture("second.png", testsupport::photoLike(30, 20));
    auto* thumbs = qobject_cast<media::TTabThumb1*>(p.w->tabForm(shell::TabThumbnails));
    ASSERT_NE(thumbs, nullptr);
    // Browsing starts only after the tab's own loading ends; browseFinished may fire before wait
    // is reached, hence the count check first.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !thumbs->loading(); }));
    p.w->CMBFILTERKeyDown("*.PNG");
    p.w->showFolder(p.files.path());
    QSignalSpy done(thumbs, &media::TTabThumb1::browseFinished);
    p.w->ThumbBtnClick();
    ASSERT_TRUE(done.count() > 0 || done.wait(20000));
    const auto found = thumbs->ImagList1->findItems("second.png", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);

    p.prompter.answers = {true}; // saved over the file it came from, without a second question
    const QPoint at = thumbs->ImagList1->visualItemRect(found[0]).center();
    QTest::mouseClick(thumbs->ImagList1->viewport(), Qt::LeftButton, {}, at);
    // Clicking and then double clicking second.png opens it, which must first ask about the edited
    // first picture.
    QTest::mouseDClick(thumbs->ImagList1->viewport(), Qt::LeftButton, {}, at);

    ASSERT_EQ(p.prompter.questions.size(), 1);
    EXPECT_EQ(p.prompter.questions[0], "Lumora|Do You want to Save the Picture - " + p.first + "?");
    p.expectSaved();
    // After saving, the newly opened picture's path becomes the current name.
    EXPECT_EQ(p.g.PictureFileName, p.files.filePath("second.png"));
}

TEST(SaveQuestion, YesSavesThePictureWhenTheProgramClosesOnAnotherTab)
{
    EditedPicture p;
    p.prompter.answers = {true};
    // Closing the window while the Thumbnails tab shows must still ask once and save.
    p.w->close();
    ASSERT_EQ(p.prompter.questions.size(), 1);
    p.expectSaved();
}

TEST(SaveQuestion, NoKeepsTheFileAsItWas)
{
    EditedPicture p;
    const QImage before = imaging::loadImage(p.first);
    p.prompter.answers = {false};
    p.w->close();
    EXPECT_EQ(testsupport::compareImages(before, imaging::loadImage(p.first), 0, "unchanged"), "");
}

TEST(SaveQuestion, ANewImageNamedWithoutExtensionSavesAsJpeg)
{
    Program p;
    auto* newImage = p.w->findChild<TNewImage1*>();
    ASSERT_NE(newImage, nullptr);
    newImage->showNew();
    newImage->Text3->setText("Dawn");
    // Text1 and Text2 give the size; the saved 64 by 48 image shows Text2 as width and Text1 as
    // height.
    newImage->Text1->setText("48");
    newImage->Text2->setText("64");
    newImage->OKBtn1->click();
    newImage->hide();
    // A name typed without extension goes into the program folder's Pictures folder with .JPG
    // appended.
    const QString expected = p.g.ProgramFolder + "/Pictures/Dawn.JPG";
    EXPECT_EQ(p.g.PictureFileName, expected);
    p.tab->saveChooser = acceptPreset;
    p.prompter.answers = {true};
    p.w->AskSavePicture();
    const QImage saved = imaging::loadImage(expected);
    EXPECT_EQ(saved.size(), QSize(64, 48));
}

TEST(SaveAs, TheTypedExtensionDecidesTheFormatAndUnknownOnesAreRefused)
{
    const int png = saveFormatRowForExtension("PNG");
    const int jpg = saveFormatRowForExtension("JPG");
    SaveRequest chosen;
    chosen.formatRow = png;
    chosen.formatCode = saveFormats()[png].formatCode;
    chosen.extension = "PNG";
    // bitsPerPixel is set for PNG; the table expects it kept only when the result stays PNG and
    // reset to 0 otherwise.
    chosen.bitsPerPixel = 8;
    struct Case
    {
        const char* typed;
        const char* path; // empty: refused
        int formatRow;
    } const cases[] = {
        {"/p/q60", "/p/q60.png", png},     {"/p/q60.jpg", "/p/q60.jpg", jpg}, {"/p/q60.JPEG", "/p/q60.JPEG", jpg},
        {"/p/q60.png", "/p/q60.png", png}, {"/p/notes.txt", "", -1},          {"/p/my.holiday.xyz", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        chosen.path = c.typed;
        QString error;
        const auto settled = settleSaveRequest(chosen, &error);
        if (!*c.path) {
            EXPECT_FALSE(settled.has_value());
            EXPECT_TRUE(error.contains("is not a Picture Format")) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(settled.has_value());
        EXPECT_EQ(settled->path, c.path);
        EXPECT_EQ(settled->formatRow, c.formatRow);
        EXPECT_EQ(settled->formatCode, saveFormats()[c.formatRow].formatCode);
        EXPECT_EQ(settled->bitsPerPixel, c.formatRow == png ? 8 : 0);
    }
}

TEST(SaveAs, AnExistingFileIsReplacedOnlyAfterAYesAndEverythingFollowsTheNewName)
{
    EditedPicture p;
    p.w->selectTab(shell::TabPicture);
    const QString other = p.picture("other.png", testsupport::photoLike(10, 10));
    const QImage otherBefore = imaging::loadImage(other);
    p.tab->saveChooser = [&](const SaveRequest& preset) {
        SaveRequest r = *acceptPreset(preset);
        r.path = other;
        return std::optional<SaveRequest>(r);
    };
    // The chooser points at an existing file; answering no to the replace question makes
    // SaveFileAs return false and leaves other.png and the current name as they were.
    p.prompter.answers = {false};
    EXPECT_FALSE(p.w->SaveFileAs());
    EXPECT_EQ(p.prompter.questions,
              QStringList{"Lumora|File - " + other + " - Already Exists. Do you want to Replace it?"});
    EXPECT_EQ(testsupport::compareImages(otherBefore, imaging::loadImage(other), 0, "kept"), "");
    EXPECT_EQ(p.g.PictureFileName, p.first);

    p.prompter.answers = {true};
    // After yes, the file holds the flipped picture and the name, status panel and window title
    // all follow other.png.
    EXPECT_TRUE(p.w->SaveFileAs());
    EXPECT_EQ(testsupport::compareImages(p.flipped, imaging::loadImage(other), 0, "replaced"), "");
    EXPECT_EQ(p.g.PictureFileName, other);
    EXPECT_EQ(p.w->statusPanel(0)->text(), "other.png");
    EXPECT_EQ(p.tab->parentWidget()->windowTitle(), "other.png");
}

TEST(SaveQuestion, EveryRouteThatReplacesAnEditedPictureAsksFirst)
{
    struct Case
    {
        const char* route;
        std::function<void(EditedPicture&, const QString&)> run;
    } const cases[] = {
        {"File > Open",
         [](EditedPicture& p, const QString& second) {
             // The open routes take their file from the prompter's nextFile.
             p.prompter.nextFile = uikit::FileChoice{second, 0};
             p.w->action("mnuOpen")->trigger();
         }},
        {"Open button",
         [](EditedPicture& p, const QString& second) {
             p.prompter.nextFile = uikit::FileChoice{second, 0};
             p.w->toolButton("TOpenBtn")->click();
         }},
        {"Back", [](EditedPicture& p, const QString&) { p.w->TBackBtnClick(); }},
        {"Forward", [](EditedPicture& p, const QString&) { p.w->TFwdBtnClick(); }},
        {"Close", [](EditedPicture& p, const QString&) { p.w->TCloseBtn2Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        // A fresh EditedPicture per route, so each starts with one unsaved edit and an empty
        // question list.
        EditedPicture p;
        const QString second = p.picture("second.png", testsupport::photoLike(30, 20));
        p.w->selectTab(shell::TabPicture);
        p.prompter.answers = {true};
        c.run(p, second);
        // Each route asks exactly once about the first picture, and the save happens before that
        // picture is replaced.
        ASSERT_EQ(p.prompter.questions.size(), 1);
        EXPECT_EQ(p.prompter.questions[0], "Lumora|Do You want to Save the Picture - " + p.first + "?");
        p.expectSaved();
    }
}

TEST(SaveQuestion, ACancelledOpenDialogLeavesThePictureItsName)
{
    EditedPicture p;
    // With nullopt the open dialog counts as cancelled: no question is asked and the picture keeps
    // its name and its edited state.
    p.prompter.nextFile = std::nullopt;
    p.w->action("mnuOpen")->trigger();
    EXPECT_EQ(p.g.PictureFileName, p.first);
    EXPECT_TRUE(p.g.PictureModified);
    EXPECT_TRUE(p.prompter.questions.isEmpty());
}
