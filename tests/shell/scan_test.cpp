// Scanning in the running program with its own wiring (app::compose) and the SANE test backend
// as the scanner; a scripted prompter answers the questions.
#include "app/composition.h"
#include "core/filekinds.h"
#include "imaging/codecs/codecs.h"
#include "pictures/ui/tabpicture.h"
#include "platform/sane/sanescanner.h"
#include "shell/runningprogram.h"
#include "shell/ui/acquire.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/scancommands.h"
#include "shell/ui/selectsource.h"
#include "shell/ui/shellfilelist.h"
#include "support/sanetest.h"
#include "support/signalwait.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using platform::ScanOutcome;

namespace {

// A running program wired with app::compose so that its scan commands exist, using the SANE test
// backend as the scanner. Its page clock is fixed so that saved file names can be predicted.
struct ScanProgram : RunningProgram
{
    shell::ScanCommands* scan = nullptr;
    // The clock the page names come from: 2026-12-13 10:20:30 gives names starting
    // "Twn20261213102030". Moving it forward changes the names of later pages.
    QDateTime now{QDate(2026, 12, 13), QTime(10, 20, 30)};

    // Setup: an empty start folder (so the program folder is used), filter row 37, no folder list,
    // and composition before the window is shown.
    ScanProgram()
        : RunningProgram({{}, 37, {}, [](RunningProgram& p) { app::compose(*p.w, p.g, p.prompter); }})
    {
        // The test scanner is chosen after the window is built. The first case checks that SANE is
        // not started until a scan command runs.
        testsupport::useSaneTestScanner();
        scan = w->findChild<shell::ScanCommands*>("ScanCommands1");
        // scan stays null if composition added no ScanCommands, so each case asserts it before
        // use. The clock lambda reads `now` on every call, so a change to `now` is picked up by
        // the next page.
        if (scan)
            scan->pages().setClock([this] { return now; });
    }
    QString pictures() const { return QDir(g.ProgramFolder).filePath("Pictures"); }
    // Only files starting with "Twn" are listed, sorted by name.
    QStringList scans() const { return QDir(pictures()).entryList({"Twn*"}, QDir::Files, QDir::Name); }
    // The cast gives null if the picture tab is not a TTabPicture1.
    pictures::TTabPicture1* tab() const { return qobject_cast<pictures::TTabPicture1*>(w->tabForm(shell::TabPicture)); }

    // Ctrl+T, then waits until the device's settings are on show.
    shell::TAcquire1* openAcquire()
    {
        // The menu item must exist, be enabled, and be bound to Ctrl+T.
        QAction* item = w->action("mnuTwainAcquireFilesfromCameraorScanner");
        EXPECT_TRUE(item && item->isEnabled());
        EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+T"));
        // As a person does it: the key on the main window.
        w->activateWindow();
        // The window must be active for its Ctrl+T shortcut to fire, so the wait confirms that
        // before the key is sent.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_T, Qt::ControlModifier);
        shell::TAcquire1* dialog = scan->Acquire1();
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        EXPECT_TRUE(dialog->isVisible());
        // The Scan button is enabled once the device's settings have been read, which happens
        // later, so the loop polls until then.
        EXPECT_TRUE(testsupport::waitUntil([dialog] { return dialog->ScanBtn->isEnabled(); }));
        return dialog;
    }
    // Picks `text` in a combo and waits for the device's answer.
    void choose(shell::TAcquire1* dialog, QComboBox* combo, const QString& text)
    {
        const int row = combo->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        // If the text is already selected, setting the same index emits no change, `ready` would
        // never come, and the wait would time out.
        if (row == combo->currentIndex())
            return;
        // The spy is attached before the index changes so that an early `ready` is not missed.
        QSignalSpy ready(dialog, &shell::TAcquire1::ready);
        combo->setCurrentIndex(row);
        ASSERT_TRUE(ready.wait(10000));
    }
    // Presses Scan and waits for the run to end.
    ScanOutcome scanWith(const QString& source = "Flatbed", const QString& mode = "Color", const QString& dpi = "75")
    {
        shell::TAcquire1* dialog = openAcquire();
        if (!dialog)
            return {ScanOutcome::Failed, 0, "no dialog"};
        choose(dialog, dialog->CMBSOURCE, source);
        choose(dialog, dialog->CMBMODE, mode);
        // The resolution is set without waiting for `ready`, unlike source and mode.
        dialog->CMBRESOLUTION->setCurrentIndex(dialog->CMBRESOLUTION->findText(dpi));
        // The spy is attached before the click so that a quick finish is still caught.
        QSignalSpy finished(scan, &shell::ScanCommands::runFinished);
        dialog->ScanBtn->click();
        EXPECT_TRUE(finished.wait(30000));
        EXPECT_FALSE(dialog->isVisible());
        // The first argument of runFinished is the ScanOutcome. With no signal, a Failed outcome
        // with "no end" makes the callers' checks show why.
        return finished.isEmpty() ? ScanOutcome{ScanOutcome::Failed, 0, "no end"}
                                  : finished.at(0).at(0).value<ScanOutcome>();
    }
};

TEST(Scanning, CtrlTAndScanSaveThePageInPicturesAndOpenIt)
{
    ScanProgram p;
    ASSERT_NE(p.scan, nullptr);
    // Nothing of SANE runs before the first scan command.
    EXPECT_FALSE(p.scan->scannerStarted());
    p.g.JpegQuality = 9;

    // The first page takes counter 0 at the fixed time, giving Twn20261213102030.0.JPG.
    const ScanOutcome first = p.scanWith("Flatbed", "Color", "75");
    EXPECT_EQ(first.end, ScanOutcome::Done) << first.error.toStdString();
    ASSERT_EQ(p.scans(), QStringList{"Twn20261213102030.0.JPG"});
    EXPECT_TRUE(QRegularExpression("^Twn\\d{14}\\.0\\.JPG$").match(p.scans()[0]).hasMatch());
    const QString path = QDir(p.pictures()).filePath("Twn20261213102030.0.JPG");
    EXPECT_EQ(p.w->windowTitle(), "Twain Acquired Image1");
    EXPECT_EQ(p.g.PictureFileName, path);
    EXPECT_EQ(p.g.CurrentFile, path);
    EXPECT_TRUE(p.g.FolderChanged);
    EXPECT_FALSE(p.g.PictureModified);
    EXPECT_EQ(p.w->PictureHistory, QStringList{path});
    EXPECT_EQ(p.w->activeTab(), shell::TabPicture);
    // 80 x 100 mm at 75 dpi, stored at the scan's resolution in 24 bits.
    imaging::FileInfo info;
    ASSERT_TRUE(imaging::getFileInfo(path, info));
    // 80 mm at 75 dpi is 80 / 25.4 × 75 ≈ 236.2, stored as 236 pixels; 100 mm gives ≈ 295.3,
    // stored as 295.
    EXPECT_EQ(QSize(info.width, info.height), QSize(236, 295));
    EXPECT_EQ(info.xResolution, 75);
    EXPECT_EQ(info.bitsPerPixel, 24);
    EXPECT_EQ(p.tab()->currentPicture().size(), QSize(236, 295));
    // The file list moved to Pictures with row 0 applied, not only selected.
    EXPECT_EQ(QDir(p.w->currentFolder()), QDir(p.pictures()));
    // Row 0 must be applied to the list as its filter, not just shown as selected in the combo.
    EXPECT_EQ(p.w->Pane->CMBFILTER->currentIndex(), 0);
    EXPECT_EQ(p.w->Pane->PTxShList1->filter(), core::FilterPatterns()[0]);

    // The next page in the same second: the counter tells it apart.
    EXPECT_EQ(p.scanWith("Flatbed", "Gray", "50").end, ScanOutcome::Done);
    // The clock has not moved, so the page counter alone separates the second file (.1) from the
    // first (.0).
    EXPECT_EQ(p.scans(), QStringList({"Twn20261213102030.0.JPG", "Twn20261213102030.1.JPG"}));
    // The title counts the images acquired in this session: 2.
    EXPECT_EQ(p.w->windowTitle(), "Twain Acquired Image2");
    EXPECT_TRUE(p.prompter.questions.isEmpty());
    EXPECT_TRUE(p.prompter.warnings.isEmpty());
}

TEST(Scanning, ANameThatExistsAsksAndNoKeepsTheOldFileAndOpensNothing)
{
    ScanProgram p;
    ASSERT_NE(p.scan, nullptr);
    // A page of an earlier session under the name the first page will get.
    const QString old = QDir(p.pictures()).filePath("Twn20261213102030.0.JPG");
    ASSERT_TRUE(p.program.writeFile("Pictures/Twn20261213102030.0.JPG", "earlier page"));
    // One queued No answers the replace question. The old file is kept, and no picture is opened
    // or recorded in the history.
    p.prompter.answers = {false};
    EXPECT_EQ(p.scanWith().end, ScanOutcome::Done);
    EXPECT_EQ(p.prompter.questions, QStringList{"Error|File - " + old + " - Already Exists. Do you want to Replace"});
    EXPECT_EQ(p.program.readFile("Pictures/Twn20261213102030.0.JPG"), "earlier page");
    EXPECT_TRUE(p.w->PictureHistory.isEmpty());
    EXPECT_TRUE(p.g.PictureFileName.isEmpty());

    // Yes replaces it.
    p.prompter.answers = {true};
    // The clock stays on the same second, and a file is placed under the next counter's name (.1),
    // so the question is asked again.
    p.scan->pages().setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30)); });
    ASSERT_TRUE(p.program.writeFile("Pictures/Twn20261213102030.1.JPG", "earlier page"));
    EXPECT_EQ(p.scanWith().end, ScanOutcome::Done);
    EXPECT_EQ(p.prompter.questions.size(), 2);
    // A width of 236 shows that the earlier text file was replaced by the 75 dpi scan.
    EXPECT_EQ(imaging::loadImage(QDir(p.pictures()).filePath("Twn20261213102030.1.JPG")).width(), 236);
}

TEST(Scanning, TwoFeederBatchesOnOneDayGiveTwentyFiles)
{
    ScanProgram p;
    ASSERT_NE(p.scan, nullptr);
    const ScanOutcome first = p.scanWith("Automatic Document Feeder", "Gray", "50");
    EXPECT_EQ(first.end, ScanOutcome::Done) << first.error.toStdString();
    // The test backend's feeder gives 10 pages per batch.
    EXPECT_EQ(first.pages, 10);
    // The second batch starts a minute later, but the counter carries on from 10. Its last page is
    // therefore .19 under 10:21:30, and the first batch ended at .9.
    p.now = p.now.addSecs(60);
    EXPECT_EQ(p.scanWith("Automatic Document Feeder", "Gray", "50").end, ScanOutcome::Done);
    const QStringList files = p.scans();
    EXPECT_EQ(files.size(), 20);
    EXPECT_TRUE(files.contains("Twn20261213102030.9.JPG"));
    EXPECT_TRUE(files.contains("Twn20261213102130.19.JPG"));
    // Each file holds its own page, and the last one is on show.
    EXPECT_EQ(p.w->windowTitle(), "Twain Acquired Image20");
    EXPECT_EQ(p.g.CurrentFile, QDir(p.pictures()).filePath("Twn20261213102130.19.JPG"));
    EXPECT_TRUE(p.prompter.warnings.isEmpty());
}

TEST(Scanning, APageThatCannotBeSavedIsReportedKeptOnShowAndStopsTheRun)
{
    ScanProgram p;
    ASSERT_NE(p.scan, nullptr);
    // A file where the Pictures folder should be: root ignores permission bits, this fails for all.
    ASSERT_TRUE(QDir(p.pictures()).removeRecursively());
    // A plain file named Pictures makes saving impossible whatever the user's permissions.
    ASSERT_TRUE(p.program.writeFile("Pictures", "in the way"));
    const ScanOutcome outcome = p.scanWith("Automatic Document Feeder", "Color", "75");
    // The first page failed: the feeder was stopped there, and that is not a scanner error.
    EXPECT_EQ(outcome.end, ScanOutcome::Stopped);
    // The counter moved past the first page only, so no later page was tried.
    EXPECT_EQ(p.scan->pages().counter(), 1);
    ASSERT_EQ(p.prompter.warnings.size(), 1);
    const QString path = QDir(p.pictures()).filePath("Twn20261213102030.0.JPG");
    // The path in the warning uses the platform's native separators.
    EXPECT_TRUE(p.prompter.warnings[0].startsWith("Error|The scanned page could not be saved as " +
                                                  QDir::toNativeSeparators(path)))
        << p.prompter.warnings[0].toStdString();
    // The blocking file is left as it was.
    EXPECT_EQ(p.program.readFile("Pictures"), "in the way");
    // The page is on show, unsaved, to be saved elsewhere.
    EXPECT_TRUE(p.g.PictureModified);
    EXPECT_EQ(p.w->activeTab(), shell::TabPicture);
    EXPECT_EQ(p.tab()->currentPicture().size(), QSize(236, 295));
}

TEST(Scanning, SelectSourceKeepsTheChoiceForAcquire)
{
    ScanProgram p;
    ASSERT_NE(p.scan, nullptr);
    QAction* item = p.w->action("mnuTwainSelectSource");
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    shell::TSelectSource1* dialog = p.scan->SelectSource1();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The device list fills in later, so the test waits for its two rows.
    ASSERT_TRUE(testsupport::waitUntil([dialog] { return dialog->ListBox1->count() == 2; }));
    // Each row shows the device's description, then its name indented on a second line.
    EXPECT_EQ(dialog->ListBox1->item(1)->text(), "Noname frontend-tester\n    test:1");
    dialog->ListBox1->setCurrentRow(1);
    dialog->OKBtn1->click();
    EXPECT_FALSE(dialog->isVisible());
    // OK stores the chosen device name in Scanner.Ini with a CRLF.
    EXPECT_EQ(p.program.readFile("Scanner.Ini"), "test:1\r\n");

    shell::TAcquire1* acquire = p.openAcquire();
    ASSERT_NE(acquire, nullptr);
    EXPECT_EQ(acquire->CMBDEVICE->count(), 2);
    // Acquire preselects the device chosen in Select Source.
    EXPECT_EQ(acquire->CMBDEVICE->currentData().toString(), "test:1");
    EXPECT_EQ(acquire->CMBSOURCE->count(), 2);
    // Cancel before scanning is not an error: the file list still shows Pictures.
    QSignalSpy finished(p.scan, &shell::ScanCommands::runFinished);
    acquire->CancelBtn->click();
    // runFinished is checked without waiting, so Cancel must emit it before click returns.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(acquire->isVisible());
    // Even after a cancel, the file list has moved to Pictures.
    EXPECT_EQ(QDir(p.w->currentFolder()), QDir(p.pictures()));
    EXPECT_TRUE(p.prompter.warnings.isEmpty());
    EXPECT_TRUE(p.scans().isEmpty());
}

} // namespace

namespace {

// The real SANE scanner with the test backend's read status set: every page jams.
class JammingScanner : public platform::Scanner
{
public:
    JammingScanner()
    {
        // Every signal of the wrapped scanner is re-emitted as this object's own, so ScanCommands
        // sees a complete scanner.
        connect(&m_sane, &Scanner::devicesListed, this, &Scanner::devicesListed);
        connect(&m_sane, &Scanner::optionsRead, this, &Scanner::optionsRead);
        connect(&m_sane, &Scanner::pageStarted, this, &Scanner::pageStarted);
        connect(&m_sane, &Scanner::pageProgress, this, &Scanner::pageProgress);
        connect(&m_sane, &Scanner::pageScanned, this, &Scanner::pageScanned);
        connect(&m_sane, &Scanner::scanFinished, this, &Scanner::scanFinished);
    }
    void listDevices() override { m_sane.listDevices(); }
    void readOptions(const QString& device, const platform::ScanSettings& s) override { m_sane.readOptions(device, s); }
    void scan(const QString& device, const platform::ScanSettings& s) override
    {
        // A copy is changed, so the caller's settings keep no jam option.
        platform::ScanSettings jammed = s;
        // The test backend's read-return-value option makes each page read end with the jammed
        // status.
        jammed.extra.append({QStringLiteral("read-return-value"), QVariant(QStringLiteral("SANE_STATUS_JAMMED"))});
        m_sane.scan(device, jammed);
    }
    void cancel() override { m_sane.cancel(); }

private:
    platform::SaneScanner m_sane;
};

TEST(Scanning, AScannerErrorIsReportedWithItsTextAndTheListStillShowsPictures)
{
    ScanProgram p;
    ASSERT_NE(p.scan, nullptr);
    // A second ScanCommands over the same window, whose scanner factory returns a new
    // JammingScanner on each call.
    shell::ScanCommands jamming(*p.w, p.g, p.prompter, [] { return std::make_unique<JammingScanner>(); }, {});
    // The acquire command is called directly instead of through Ctrl+T.
    jamming.TwainAcquireFiles1Click();
    shell::TAcquire1* dialog = jamming.Acquire1();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([dialog] { return dialog->ScanBtn->isEnabled(); }));
    QSignalSpy finished(&jamming, &shell::ScanCommands::runFinished);
    dialog->ScanBtn->click();
    ASSERT_TRUE(finished.wait(30000));
    // A scanner error ends the run as Failed.
    EXPECT_EQ(finished.at(0).at(0).value<ScanOutcome>().end, ScanOutcome::Failed);
    EXPECT_EQ(p.prompter.warnings,
              QStringList{"Error|An error occured in your application ...,\nError: Document feeder jammed"});
    EXPECT_TRUE(p.scans().isEmpty());
    // Even after the error, no file was written and the list shows Pictures.
    EXPECT_EQ(QDir(p.w->currentFolder()), QDir(p.pictures()));
}

} // namespace
