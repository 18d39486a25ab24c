/*
 * Drives the print-picture window against a PDF printer. Each case saves a picture into a
 * temporary program folder, opens TPrintImg1 on it and reads the printed PDF back with pdfcheck.
 * The preview cases check the box size, the field limits and the scroll bars in panel pixels. The
 * printing cases check that the page keeps the preview's proportions, that the title and
 * description are centred, and that without an output file the user is asked for one.
 */
#include "imaging/codecs/codecs.h"
#include "media/ui/printimg.h"
#include "pdfcheck.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using media::TPrintImg1;
using testsupport::TempProgramFolder;

namespace {

// Members are built in order: the folder comes first, so the picture is saved before the window
// that reads PrintFileName is made.
struct PrintWindow
{
    TempProgramFolder dir;
    core::TGlobals g;
    std::unique_ptr<TPrintImg1> w;
    QPrinter printer{QPrinter::HighResolution};

    explicit PrintWindow(const QImage& picture)
    {
        g.PrintFileName = dir.filePath("picture.png");
        EXPECT_TRUE(imaging::saveImage(picture, g.PrintFileName));
        w = std::make_unique<TPrintImg1>(g);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("printed.pdf"));
        // The window gets its printer through printerSource. The lambda captures this, so a
        // PrintWindow must stay where it was built.
        w->printerSource = [this] { return &printer; };
        w->show();
    }
};

} // namespace

TEST(PrintPictureWindow, BoxShrinksToSmallPicturesAndIsCentred)
{
    struct Case
    {
        QSize picture;
        QRect box;
    } cases[] = {
        {{800, 600}, {24, 44, 193, 133}},
        {{100, 50}, {71, 44, 100, 50}},
        {{120, 900}, {61, 44, 120, 133}},
    };
    // A picture smaller than the 193×133 default box shrinks the box side by side, so a tall
    // 120×900 picture gives 120×133. The box is centred in the 241-pixel panel: (241 − 120) / 2 =
    // 60.5, which rounds to 61. The top stays at 44.
    for (const Case& c : cases) {
        PrintWindow p(testsupport::photoLike(c.picture.width(), c.picture.height()));
        EXPECT_EQ(p.w->Image1->geometry(), c.box) << c.picture.width();
        EXPECT_EQ(p.w->Panel1->size(), QSize(241, 316));
        EXPECT_TRUE(p.w->SizeRadio->isChecked());
    }
}

TEST(PrintPictureWindow, FieldsKeepTheirLimitsAndFeedThePreview)
{
    PrintWindow p(testsupport::photoLike(800, 600));
    // Of 251 typed characters, 250 are kept, and the title label mirrors the field.
    QTest::keyClicks(p.w->Text1, QString(251, 'T'));
    EXPECT_EQ(p.w->Text1->text().size(), 250);
    EXPECT_EQ(p.w->Label1->text(), QString(250, 'T'));
    p.w->Memo1->setPlainText(QString(301, 'd'));
    EXPECT_EQ(p.w->Memo1->toPlainText().size(), 300);
    p.w->Memo1->setPlainText("one\ntwo");
    EXPECT_EQ(p.w->Label2->text(), "one\ntwo");

    // Size mode: the bars set width and height; the description moves below a tall box.
    p.w->HScrollBar->setValue(100);
    EXPECT_EQ(p.w->Image1->width(), 241);
    p.w->VScrollBar->setValue(100);
    EXPECT_EQ(p.w->Image1->height(), 316);
    EXPECT_EQ(p.w->Label2->y(), 44 + 316 + 2);
    // Position mode: a box pushed off the panel comes home.
    p.w->PositionRadio->setChecked(true);
    // In position mode, bar value 0 maps to −42, left of the panel, so the box returns to x = 20.
    // Vertical value 50 maps to 175 − 35 = 140, which is inside the panel, so the box moves there.
    p.w->HScrollBar->setValue(0);
    EXPECT_EQ(p.w->Image1->x(), 20);
    p.w->VScrollBar->setValue(50);
    EXPECT_EQ(p.w->Image1->y(), 175 - 35);
}

TEST(PrintPictureWindow, OkPrintsThePageInThePreviewsProportions)
{
    PrintWindow p(testsupport::solid(800, 600, qRgb(230, 20, 20)));
    p.w->Text1->setText("Harbour at Dawn");
    p.w->Memo1->setPlainText("Taken from the pier\nearly in the morning");
    // The box covers 193 of the panel's 241 pixels, which on the 8-inch line is 193 / 241 × 8 ≈
    // 6.41 inches. The placed image's width over its ppi must match that.
    ASSERT_EQ(p.w->Image1->width(), 193);
    QTest::mouseClick(p.w->OKBtn1, Qt::LeftButton);
    const QString pdf = p.dir.filePath("printed.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));

    // The job carries the title.
    EXPECT_TRUE(pdfcheck::run("pdfinfo", {pdf}).contains(QRegularExpression("Title:\\s+Harbour at Dawn")));
    // A 193-pixel box in the 241-pixel panel prints 6.4 inches wide.
    const pdfcheck::PlacedImage placed = pdfcheck::firstImage(pdf);
    ASSERT_EQ(placed.width, 800);
    EXPECT_NEAR(placed.width / placed.xPpi, 6.4, 0.05);

    const int dpi = 72;
    const QImage page = pdfcheck::render(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    // Title and description are expected centred 4 inches in from the printable area's left edge,
    // with the title's top one inch below the area's top. Page positions are measured in 72-dpi
    // pixels.
    const QRectF area = p.printer.pageLayout().paintRect(QPageLayout::Inch);
    const QRect picture = pdfcheck::inkBox(page, page.rect(), pdfcheck::isRed);
    EXPECT_NEAR(picture.width() / double(dpi), 6.4, 0.05);
    // The title is searched for only above the picture and the description only below it, so the
    // red picture's edges never count as text.
    const QRect title = pdfcheck::inkBox(page, QRect(0, 0, page.width(), picture.top() - 2), pdfcheck::isDark);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_NEAR((title.left() + title.right() + 1) / 2.0 / dpi, area.left() + 4.0, 0.05);
    EXPECT_NEAR(title.top() / double(dpi), area.top() + 1.0, 0.1);
    // The description prints once, as one line.
    const QRect description =
        pdfcheck::inkBox(page, QRect(0, picture.bottom() + 2, page.width(), page.height()), pdfcheck::isDark);
    ASSERT_FALSE(description.isEmpty());
    // Staying under a quarter inch tall shows the two-line description printed as a single line.
    EXPECT_LT(description.height(), dpi / 4);
    EXPECT_NEAR((description.left() + description.right() + 1) / 2.0 / dpi, area.left() + 4.0, 0.05);
}

TEST(PrintPictureWindow, WithoutAPrinterThePageGoesToAPdfFileTheUserNames)
{
    PrintWindow p(testsupport::solid(800, 600, qRgb(230, 20, 20)));
    // An empty output file name makes PrintPicture ask choosePdfFile, and an empty answer writes
    // nothing.
    p.printer.setOutputFileName(QString()); // what Qt gives when no printer is installed
    QStringList asked;
    QString answer;
    p.w->choosePdfFile = [&] {
        asked << "asked";
        return answer;
    };
    p.w->PrintPicture(); // cancelled: nothing written
    EXPECT_EQ(asked.size(), 1);
    answer = p.dir.filePath("chosen.pdf");
    p.w->PrintPicture();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(pdfcheck::firstImage(answer).width, 800);
    // The next page asks again rather than overwriting the last file.
    EXPECT_TRUE(p.printer.outputFileName().isEmpty());
}
