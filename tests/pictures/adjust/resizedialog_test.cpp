/*
 * Tests the picture resize dialog by running it modally. Each test builds a Resize fixture that
 * gives the dialog a picture and replaces its pictureResized and showHelp callbacks with
 * recorders. It then queues a whenModal lambda that runs while exec() blocks: the lambda types
 * into the width and height spin boxes and closes the dialog with OK or Cancel. After exec
 * returns, the test checks resized(), the callback count, the shared ResizeDialogOpen flag and
 * result() against imaging::ops::resize. The cases pin down aspect-ratio rounding: the other side
 * is the typed value times the picture's ratio, rounded half away from zero.
 */
#include "imaging/ops/geometry.h"
#include "pictures/adjust/resizedialog.h"
#include "support/imagebuilders.h"
#include "support/modaldriver.h"
#include "uikit/gradientpanel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::whenModal;

using namespace pictures;
namespace ops = imaging::ops;

namespace {

struct Resize
{
    core::TGlobals g;
    // dialog is constructed from g, so g has to stay declared above it, because members are
    // initialised in declaration order.
    TReSize1 dialog{g};
    int resizedCalls = 0;
    QStringList help;

    explicit Resize(const QImage& picture)
    {
        core::SetDefaultColors(g);
        dialog.setPicture(picture);
        // The callbacks count resizes and collect help page names instead of acting, so tests can
        // check how often and with what they were called.
        dialog.pictureResized = [this] { ++resizedCalls; };
        dialog.showHelp = [this](const QString& page) { help << page; };
    }
};

// Replaces the spin edit's text as a user typing a number does.
void typeInto(QSpinBox* spin, int value)
{
    // selectAll makes the typed digits replace the whole value instead of being inserted into it.
    // keyClicks sends one key per digit, so 320 passes through 3 and 32 on the way, as it does
    // when a user types it.
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(value));
}

} // namespace

TEST(ReSize, KeepsTheAspectRatioOfThePictureWhileTyping)
{
    // Worked values: typing height 100 on 640x480 gives 100 * 640 / 480 = 133.3, shown as 133.
    // Width 9999 gives 9999 * 480 / 640 = 7499.25, so 7499. Width 0 forces height 0. With aspect
    // off, the other side keeps the picture's value.
    struct Case
    {
        QSize picture;
        bool aspect;
        const char* typed; // "width" or "height"
        int value;
        QSize expected; // width x height shown afterwards
    } const cases[] = {
        {{640, 480}, true, "width", 320, {320, 240}},
        {{640, 480}, true, "height", 100, {133, 100}}, // 100 * 640 / 480 = 133.3
        {{640, 480}, true, "width", 2, {2, 2}},        // 1.5 rounds away from zero
        {{3, 2}, true, "height", 1, {2, 1}},           // 1.5 again, the other way round
        {{640, 480}, true, "width", 0, {0, 0}},
        {{640, 480}, true, "width", 9999, {9999, 7499}},
        {{480, 640}, true, "height", 9999, {7499, 9999}},
        {{640, 480}, false, "width", 320, {320, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 %3 %4")
                         .arg(c.picture.width())
                         .arg(c.picture.height())
                         .arg(c.typed)
                         .arg(c.value)
                         .toStdString());
        // A solid picture is enough here, because only the spin values are checked and the dialog
        // is always cancelled.
        Resize r(testsupport::solid(c.picture.width(), c.picture.height(), qRgb(1, 2, 3)));
        whenModal([&](QWidget* d) {
            ASSERT_EQ(d, &r.dialog);
            // The dialog opens with the spin boxes at the picture's own size, before anything is
            // typed.
            EXPECT_EQ(r.dialog.SpinWidth1->value(), c.picture.width());
            EXPECT_EQ(r.dialog.SpinHeight1->value(), c.picture.height());
            // The aspect box is set before typing so that the ratio rule applies to every
            // keystroke.
            r.dialog.CHKASPECT->setChecked(c.aspect);
            typeInto(std::string(c.typed) == "width" ? r.dialog.SpinWidth1 : r.dialog.SpinHeight1, c.value);
            EXPECT_EQ(QSize(r.dialog.SpinWidth1->value(), r.dialog.SpinHeight1->value()), c.expected);
            r.dialog.CancelBtn->click();
        });
        r.dialog.exec();
        // Cancel closes exec without resizing, so resized() stays false for every case.
        EXPECT_FALSE(r.dialog.resized());
    }
}

TEST(ReSize, OkResizesWithOrWithoutResamplingAndReportsIt)
{
    // A photo-like picture has varied pixels, so resampling and nearest-pixel resizing give
    // measurably different results (checked at the end of the loop).
    const QImage picture = testsupport::photoLike(120, 90);
    for (bool resample : {true, false}) {
        SCOPED_TRACE(resample ? "resample" : "nearest pixel");
        Resize r(picture);
        whenModal([&](QWidget* d) {
            EXPECT_EQ(d->objectName(), "ReSize1");
            EXPECT_EQ(d->windowTitle(), "ReSize Picture or Image");
            EXPECT_NE(d->findChild<uikit::GradientPanel*>("Frame1"), nullptr);
            // ResizeDialogOpen is true only while the dialog is showing; it is false again once
            // exec has returned.
            EXPECT_TRUE(r.g.ResizeDialogOpen);
            EXPECT_TRUE(r.dialog.CHKRESAMPLE->isChecked());
            r.dialog.CHKRESAMPLE->setChecked(resample);
            // 50 * 90 / 120 = 37.5, which rounds away from zero to 38.
            typeInto(r.dialog.SpinWidth1, 50); // height follows: 37.5 -> 38
            EXPECT_EQ(r.dialog.SpinHeight1->value(), 38);
            // Help records its page but leaves the dialog open, so OK can still be clicked
            // afterwards.
            r.dialog.HelpBtn->click();
            r.dialog.OKBtn1->click();
        });
        EXPECT_EQ(r.dialog.exec(), QDialog::Accepted);
        EXPECT_FALSE(r.g.ResizeDialogOpen);
        EXPECT_TRUE(r.dialog.resized());
        EXPECT_EQ(r.resizedCalls, 1);
        EXPECT_EQ(r.help, QStringList{"editing pictures and images.htm"});
        // The expected image comes from the same operation with the chosen flag; compareImages
        // returns an empty string when there is no difference.
        const QImage expected = ops::resize(picture, {50, 38, resample});
        EXPECT_EQ(testsupport::compareImages(expected, r.dialog.result(), 0, "resize-ok"), "");
        // The two ways of resizing must give different pictures, or the flag is not passed on.
        EXPECT_GT(testsupport::maxChannelDifference(r.dialog.result(), ops::resize(picture, {50, 38, !resample})), 0);
    }
}

TEST(ReSize, ASizeThePictureCannotTakeIsIgnoredSilently)
{
    const QImage picture = testsupport::photoLike(64, 48);
    const std::pair<const char*, QSize> sizes[] = {{"width 0", {0, 48}}, {"height 0", {64, 0}}, {"both 0", {0, 0}}};
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        Resize r(picture);
        whenModal([&](QWidget*) {
            // With aspect off, each spin keeps exactly the value set here, and setValue puts a
            // zero in without typing.
            r.dialog.CHKASPECT->setChecked(false);
            r.dialog.SpinWidth1->setValue(size.width());
            r.dialog.SpinHeight1->setValue(size.height());
            r.dialog.OKBtn1->click();
        });
        r.dialog.exec();
        EXPECT_FALSE(r.dialog.isVisible());
        EXPECT_FALSE(r.g.ResizeDialogOpen);
        EXPECT_FALSE(r.dialog.resized());
        EXPECT_EQ(r.resizedCalls, 0);
        // An equal cacheKey means result() still shares the original picture's data, so a rejected
        // size leaves the picture untouched.
        EXPECT_EQ(r.dialog.result().cacheKey(), picture.cacheKey());
    }
}

TEST(ReSize, EachShowingStartsAtThePictureSize)
{
    Resize r(testsupport::photoLike(64, 48));
    whenModal([&](QWidget*) {
        typeInto(r.dialog.SpinWidth1, 32);
        r.dialog.OKBtn1->click();
    });
    r.dialog.exec();
    ASSERT_TRUE(r.dialog.resized());
    // 32 * 48 / 64 = 24.
    EXPECT_EQ(r.dialog.result().size(), QSize(32, 24));

    // The next resize is of another picture (a selection's work copy, say).
    r.dialog.setPicture(testsupport::photoLike(30, 60));
    // Giving a new picture clears the resized state from the previous OK.
    EXPECT_FALSE(r.dialog.resized());
    whenModal([&](QWidget*) {
        EXPECT_EQ(r.dialog.SpinWidth1->value(), 30);
        EXPECT_EQ(r.dialog.SpinHeight1->value(), 60);
        // 20 * 30 / 60 = 10: the ratio now comes from the 30x60 picture, not the 64x48 one.
        typeInto(r.dialog.SpinHeight1, 20); // width follows the new picture's shape
        EXPECT_EQ(r.dialog.SpinWidth1->value(), 10);
        r.dialog.CancelBtn->click();
    });
    r.dialog.exec();
    EXPECT_FALSE(r.dialog.resized());
    EXPECT_EQ(r.dialog.result().size(), QSize(30, 60));
    // The count is still 1 from the first OK; the cancelled second showing adds nothing.
    EXPECT_EQ(r.resizedCalls, 1);
}
