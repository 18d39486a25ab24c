// The organizer print window: the album list, the job on its worker thread into PDF files,
// the PDF file asked for without a printer, and Cancel part-way.
#include "../shell/scriptedprompter.h"
#include "imaging/codecs/codecs.h"
#include "organizer/ui/orprint.h"
#include "organizerfixture.h"
#include "pdfwords.h"
#include "support/imagebuilders.h"
#include "support/signalwait.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using organizer::TORPrint1;

namespace {

struct Window
{
    TestOrganizer organizer;
    core::TGlobals g;
    ScriptedPrompter prompter;
    // The printer prints to a PDF file, so the job runs without a printer installed.
    QPrinter printer{QPrinter::HighResolution};
    // Declared after organizer, g and prompter, which are therefore built before the window that
    // takes them.
    TORPrint1 w{g, prompter, organizer.access()};
    QStringList pdfQuestions;

    // The number of copies of one picture in the Holidays album. A large number makes the job long
    // enough to cancel.
    explicit Window(int pictures = 2)
    {
        const QString picture = organizer.dir.filePath("photo.jpg");
        QImage image = testsupport::photoLike(600, 400);
        // 200 dots per inch stored as dots per meter, 200 / 0.0254, about 7874.
        image.setDotsPerMeterX(qRound(200 / 0.0254));
        image.setDotsPerMeterY(qRound(200 / 0.0254));
        EXPECT_TRUE(imaging::saveImage(image, picture));
        organizer::PrintList album{"Holidays", " ", "Sea", "A", {}};
        for (int i = 0; i < pictures; ++i)
            album.entries << organizer::PrintEntry{QString("photo%1.jpg").arg(i), picture, "A day at the sea", "A"};
        // Two photo albums, one of them empty, and one video list, so the full report has more to
        // name than the album print.
        organizer.tree.roots[0].lists = {album, {"Garden", " ", "", "A", {}}};
        organizer.tree.roots[1].lists = {{"Clips", " ", "", "V", {}}};
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(organizer.dir.filePath("printed.pdf"));
        // Both hooks are replaced so that the test chooses the printer and records every question
        // about a PDF file.
        w.printerSource = [this] { return &printer; };
        w.choosePdfFile = [this] {
            pdfQuestions << "asked";
            return organizer.dir.filePath("chosen.pdf");
        };
    }
    bool printAndWait()
    {
        // Connected before the click, so a job that ends at once is still caught.
        QSignalSpy ended(&w, &TORPrint1::jobEnded);
        w.OKBtn1->click();
        // The first argument of jobEnded is true when the job completed.
        return ended.wait(30000) && ended.first().first().toBool();
    }
};

} // namespace

TEST(OrganizerPrintWindow, ShowingListsThePhotoAlbumsAndTheOptionsSwitchTheList)
{
    Window win;
    // Marks the organizer modified, so showPrint saves once before it fills the list.
    win.organizer.edit("changed");
    win.w.showPrint();
    EXPECT_EQ(win.organizer.saves, 1); // a modified organizer is saved first
    EXPECT_EQ(win.w.windowTitle(), "Print Photo Albums and Play Lists");
    ASSERT_EQ(win.w.CMBALBUMS->count(), 2);
    EXPECT_EQ(win.w.CMBALBUMS->itemText(0), "Holidays");
    EXPECT_EQ(win.w.CMBALBUMS->currentIndex(), 0);
    EXPECT_TRUE(win.w.RDOPTION2->isChecked());
    // The first option prints everything, so the album choice is disabled until the second option
    // is chosen again.
    win.w.RDOPTION1->click();
    EXPECT_FALSE(win.w.CMBALBUMS->isEnabled());
    win.w.RDOPTION2->click();
    EXPECT_TRUE(win.w.CMBALBUMS->isEnabled());
    // Shown again: the list is made anew from the tree.
    win.w.hide();
    // The list is rebuilt from the tree on each showing. The second showing finds nothing to save,
    // so the save count stays 1.
    win.organizer.tree.roots[0].lists.removeFirst();
    win.w.showPrint();
    EXPECT_EQ(win.w.CMBALBUMS->count(), 1);
    EXPECT_EQ(win.organizer.saves, 1);
}

TEST(OrganizerPrintWindow, BothJobsPrintOnTheirOwnThreadIntoTheChosenFile)
{
    Window win;
    win.w.showPrint();
    ASSERT_TRUE(win.printAndWait());
    // OK is enabled again once the job ends.
    EXPECT_TRUE(win.w.OKBtn1->isEnabled());
    const QString pdf = win.organizer.dir.filePath("printed.pdf");
    // Both copies of the picture are in the PDF.
    EXPECT_EQ(pdfwords::images(pdf).size(), 2);
    EXPECT_TRUE(pdfwords::pageText(pdfwords::words(pdf), 1).contains("Pictures in Photo Album - Holidays"));
    EXPECT_EQ(pdfcheck::run("pdfinfo", {pdf}).contains("Pictures in Photo Album - Holidays"), true);

    win.w.RDOPTION1->click();
    ASSERT_TRUE(win.printAndWait());
    const QString report = pdfwords::pageText(pdfwords::words(pdf), 1);
    EXPECT_TRUE(report.contains("Organizer Photo Albums and Media Play Lists"));
    EXPECT_TRUE(report.contains("Garden"));
    EXPECT_TRUE(report.contains("Clips"));
    // A printer was supplied, so no PDF file was asked for.
    EXPECT_TRUE(win.pdfQuestions.isEmpty());
}

TEST(OrganizerPrintWindow, WithoutAPrinterTheUserNamesAPdfFileOrPrintsNothing)
{
    Window win;
    win.w.printerSource = [] { return nullptr; }; // no "Printer Setup" yet
    QPrinter probe(QPrinter::HighResolution);
    // The test holds only where the default printer writes PDF, meaning no real printer is
    // installed.
    if (probe.outputFormat() != QPrinter::PdfFormat)
        GTEST_SKIP() << "a printer is installed here";
    win.w.showPrint();
    ASSERT_TRUE(win.printAndWait());
    EXPECT_EQ(win.pdfQuestions.size(), 1);
    EXPECT_EQ(pdfwords::images(win.organizer.dir.filePath("chosen.pdf")).size(), 2);
    // An empty answer means nothing is printed. OK stays enabled and no job starts.
    win.w.choosePdfFile = [] { return QString(); };
    QSignalSpy ended(&win.w, &TORPrint1::jobEnded);
    win.w.OKBtn1->click();
    EXPECT_TRUE(win.w.OKBtn1->isEnabled());
    EXPECT_FALSE(win.w.jobRunning());
}

TEST(OrganizerPrintWindow, OkWaitsWhileAJobRunsAndCancelStopsItPartWay)
{
    Window win(200);
    win.w.showPrint();
    QSignalSpy ended(&win.w, &TORPrint1::jobEnded);
    win.w.OKBtn1->click();
    // OK is disabled while the job runs, so it cannot start a second job.
    EXPECT_FALSE(win.w.OKBtn1->isEnabled());
    // The window answers while the job runs: its label shows the pages as they start.
    ASSERT_TRUE(testsupport::waitUntil([&] { return win.w.LabelPage->text() == "Printing Page 2"; }, 30000));
    win.w.OKBtn1->click(); // disabled: no second job
    win.w.CancelBtn->click();
    EXPECT_FALSE(win.w.isVisible());
    EXPECT_FALSE(win.w.jobRunning());
    // The job may have ended before the wait began, so a signal already received also counts.
    ASSERT_TRUE(ended.wait(5000) || ended.size() == 1);
    EXPECT_FALSE(ended.first().first().toBool());
    // A cancelled job reports false and leaves no PDF file behind.
    EXPECT_FALSE(QFileInfo::exists(win.organizer.dir.filePath("printed.pdf")));
    EXPECT_TRUE(win.w.OKBtn1->isEnabled());
}
