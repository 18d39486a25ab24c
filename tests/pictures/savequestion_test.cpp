// The save question keeps a person's edits whatever tab is showing when it is asked.
#include "imaging/codecs/codecs.h"
#include "imaging/ops/geometry.h"
#include "media/ui/tabthumb.h"
#include "pictureprogram.h"
#include "pictures/newimage/newimage.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pictures;

namespace {

// Saves wherever the dialog is preset to, in the format its extension names.
std::optional<SaveRequest> acceptPreset(const SaveRequest& preset)
{
    SaveRequest r = preset;
    r.extension = core::upperExtension(preset.path).mid(1);
    r.formatRow = saveFormatRowForExtension(r.extension);
    r.formatCode = saveFormats()[r.formatRow].formatCode;
    return r;
}

struct EditedPicture : Program
{
    QString first;
    QImage flipped;

    EditedPicture()
    {
        first = picture("first.png", testsupport::photoLike(60, 40));
        w->OpenFile(first);
        EXPECT_TRUE(tab->runEdit([](const QImage& img) { return imaging::ops::flip(img); }, "Error \n"));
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
    EXPECT_TRUE(testsupport::waitUntil([&] { return !thumbs->loading(); }));
    p.w->CMBFILTERKeyDown("*.PNG");
    p.w->showFolder(p.files.path());
    QSignalSpy done(thumbs, &media::TTabThumb1::browseFinished);
    p.w->ThumbBtnClick();
    ASSERT_TRUE(done.count() > 0 || done.wait(20000));
    const auto found = thumbs->ImagList1->findItems("second.png", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);

    p.prompter.answers = {true};
    const QPoint at = thumbs->ImagList1->visualItemRect(found[0]).center();
    QTest::mouseClick(thumbs->ImagList1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(thumbs->ImagList1->viewport(), Qt::LeftButton, {}, at);

    ASSERT_EQ(p.prompter.questions.size(), 1);
    EXPECT_EQ(p.prompter.questions[0], "Lumora|Do You want to Save the Picture - " + p.first + "?");
    p.expectSaved();
    EXPECT_EQ(p.g.PictureFileName, p.files.filePath("second.png"));
}

TEST(SaveQuestion, YesSavesThePictureWhenTheProgramClosesOnAnotherTab)
{
    EditedPicture p;
    p.prompter.answers = {true};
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
    newImage->Text1->setText("48");
    newImage->Text2->setText("64");
    newImage->OKBtn1->click();
    newImage->hide();
    const QString expected = p.g.ProgramFolder + "/Pictures/Dawn.JPG";
    EXPECT_EQ(p.g.PictureFileName, expected);
    p.tab->saveChooser = acceptPreset;
    p.prompter.answers = {true};
    p.w->AskSavePicture();
    const QImage saved = imaging::loadImage(expected);
    EXPECT_EQ(saved.size(), QSize(64, 48));
}
