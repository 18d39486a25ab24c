// The distribution tab's buttons: adding files, OK and Cancel, and the end of a run.
#include "core/filekinds.h"
#include "distribution/ui/tabdistribute.h"
#include "uikit/prompter.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>

namespace distribution {

namespace {

// The four fixed messages go to the prompter and the outcome label; OKBtn1Click also compares
// kInvalidLocation with the plan's error text, so a plan that reports a bad location must use
// exactly this string.
const QString kNoFiles = "You must Select Files to Copy, Move, Rename, Convert or Zip";
const QString kNoLocation = "You must Enter a Location to Copy, Move, Rename or Zip Files";
const QString kInvalidLocation =
    "Invalid Location to Copy, Move, Rename or Zip Files - Double Click Location Entry Field to Find Location";
const QString kNoSpace = "Not enough Disk Space to Copy, Move, Rename, or Zip Files";

// Gives the outcome-label text for a run that failed before it started; any value outside the five
// operations gets an empty string.
QString unsuccessful(Operation op)
{
    switch (op) {
    case Operation::Copy:
        return "Copy Unsuccessful";
    case Operation::Move:
        return "Move Unsuccessful";
    case Operation::Rename:
        return "Rename Unsuccessful";
    case Operation::Convert:
        return "Convert Unsuccessful";
    case Operation::Zip:
        return "Zip File not Created";
    }
    return {};
}

// Gives the verb shown in the outcome label while a run is going; OKBtn1Click adds " . . ." after
// it.
QString runningText(Operation op)
{
    switch (op) {
    case Operation::Copy:
        return "Copying";
    case Operation::Move:
        return "Moving";
    case Operation::Rename:
        return "Renaming";
    case Operation::Convert:
        return "Converting";
    case Operation::Zip:
        return "Creating the Zip File";
    }
    return {};
}

// Formats the worker's time estimate for the progress bar: 45 gives "45 s left", 125 gives "2 min
// 5 s left", and a negative value gives an empty string.
QString duration(int seconds)
{
    if (seconds < 0)
        return {};
    if (seconds < 60)
        return QString("%1 s left").arg(seconds);
    return QString("%1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

void TTabDistribute1::wire()
{
    // Qt sends mouse events to the tree's viewport and key events to the tree widget itself, so
    // this tab filters both.
    TreeView3->viewport()->installEventFilter(this);
    TreeView3->installEventFilter(this);
    DSText1->installEventFilter(this);
    connect(DSCopyBtn, &QPushButton::clicked, this, [this] { chooseOperation(Operation::Copy); });
    connect(DSMoveBtn, &QPushButton::clicked, this, [this] { chooseOperation(Operation::Move); });
    connect(DSRenameBtn, &QPushButton::clicked, this, [this] { chooseOperation(Operation::Rename); });
    connect(DSConvBtn, &QPushButton::clicked, this, [this] { chooseOperation(Operation::Convert); });
    connect(DSZipBtn, &QPushButton::clicked, this, [this] { chooseOperation(Operation::Zip); });
    // Editing the location or the conversion type makes the second column's plan out of date, so a
    // new plan is scheduled.
    connect(DSText1, &QLineEdit::textChanged, this, [this] { schedulePlan(); });
    connect(CMBCNVTYPE, &QComboBox::currentIndexChanged, this, [this] { schedulePlan(); });
    connect(DSAutoBtn, &QPushButton::clicked, this, &TTabDistribute1::DSAutoBtnClick);
    connect(DSAddBtn, &QPushButton::clicked, this, &TTabDistribute1::DSAddBtnClick);
    connect(ORAddAllBtn, &QPushButton::clicked, this, &TTabDistribute1::ORAddAllBtnClick);
    connect(DsDelFileBtn, &QPushButton::clicked, this, &TTabDistribute1::DsDelFileBtnClick);
    connect(DSDelAllBtn, &QPushButton::clicked, this, &TTabDistribute1::DSDelAllBtnClick);
    connect(OKBtn1, &QPushButton::clicked, this, &TTabDistribute1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TTabDistribute1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (m_host.showHelp)
            m_host.showHelp("distributing files.htm");
    });
    // The worker reports rows by their index in m_plan, so an index outside the plan is ignored.
    connect(&m_worker, &DistributeWorker::rowFinished, this, [this](int row, bool ok, const QString& message) {
        if (row < 0 || row >= m_plan.rows.size())
            return;
        // The row's list item is found by its source path, so a file taken off the list while the
        // run is going is skipped.
        if (QTreeWidgetItem* item = itemFor(m_plan.rows[row].source)) {
            // On success the planned row text is kept without its first two characters, after
            // "Done: "; on failure the worker's message is shown and also put in the tooltip.
            item->setText(1, ok ? "Done: " + rowText(m_plan.rows[row]).mid(2) : "Failed: " + message);
            item->setToolTip(1, ok ? QString() : message);
            item->setForeground(1, ok ? QBrush(Qt::darkGreen) : QBrush(Qt::darkRed));
        }
    });
    connect(&m_worker, &DistributeWorker::progressed, this, [this](const RunProgress& p) {
        DSProgress->setRange(0, 1000);
        // The bar runs from 0 to 1000 for finer steps than percent: 250 of 1000 bytes gives 250.
        // When the total is zero the bar stays at 0, so nothing is divided by zero.
        DSProgress->setValue(p.totalBytes > 0 ? int(p.bytes * 1000 / p.totalBytes) : 0);
        const QLocale locale;
        DSProgress->setFormat(QString("%1 of %2 Files, %3 of %4  %5")
                                  .arg(p.files)
                                  .arg(p.totalFiles)
                                  .arg(locale.formattedDataSize(p.bytes))
                                  .arg(locale.formattedDataSize(p.totalBytes))
                                  .arg(duration(p.secondsLeft)));
    });
    // runEnded is reached only through this signal, both for a cancelled run and for one that
    // completes.
    connect(&m_worker, &DistributeWorker::finished, this, &TTabDistribute1::runEnded);
}

// Files are keyed by path, so a path already on the list is not added twice.
void TTabDistribute1::AddFileToDistribution(const QString& path)
{
    if (itemFor(path))
        return;
    const QString ext = core::upperExtension(path).trimmed();
    // A name with no extension, or a path that is not an existing regular file, is dropped without
    // a message.
    if (ext.isEmpty() || !QFileInfo(path).isFile())
        return;
    const core::FileClass kind = core::ClassifyExtension(ext);
    // While Convert is chosen only pictures are accepted, because only pictures can be converted.
    if (m_op == Operation::Convert && !kind.IsPicture)
        return;
    auto* item = new QTreeWidgetItem(TreeView3, {path, QString()});
    const QStyle::StandardPixmap icon = kind.IsPicture ? QStyle::SP_FileIcon
                                        : kind.IsMedia ? QStyle::SP_MediaPlay
                                                       : QStyle::SP_FileIcon;
    item->setIcon(0, style()->standardIcon(icon));
    // Each added file reschedules the plan. The plan timer is shared, so adding many files in a
    // loop still leads to one plan.
    schedulePlan();
}

void TTabDistribute1::DSAddBtnClick()
{
    const QStringList selected = m_host.selectedPaths ? m_host.selectedPaths() : QStringList();
    if (selected.isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, "Please Select File to Add for Distribution");
        return;
    }
    for (const QString& path : selected)
        AddFileToDistribution(path);
    // The highlight moves on, so Add can be pressed down a folder.
    if (m_host.selectNext)
        m_host.selectNext();
}

// Adds every regular, non-zip file of the file list's folder, in list order.
void TTabDistribute1::ORAddAllBtnClick()
{
    const QString folder = m_host.listFolder ? m_host.listFolder() : QString();
    if (folder.isEmpty() || !m_host.listNames)
        return;
    // Add All only runs when the folder tree and the file list show the same folder. cleanPath
    // removes differences such as a trailing separator or "." parts.
    if (m_host.treeFolder && QDir::cleanPath(m_host.treeFolder()) != QDir::cleanPath(folder))
        return;
    const int before = TreeView3->topLevelItemCount();
    int candidates = 0;
    for (const QString& name : m_host.listNames()) {
        if (core::upperExtension(name) == ".ZIP")
            continue;
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo(path).isFile())
            continue;
        ++candidates;
        AddFileToDistribution(path);
    }
    // The message appears only when the list was empty, at least one file was a candidate, and
    // none of them got on. Convert is left out because rejecting files that are not pictures is
    // expected there.
    if (candidates > 0 && TreeView3->topLevelItemCount() == before && m_op != Operation::Convert && before == 0)
        m_prompter.inform(this, uikit::kAppTitle, "Could not Add Files to Distribution List");
}

void TTabDistribute1::dropFrom(const QObject* source)
{
    if (!m_host.isFileListDrag || !m_host.isFileListDrag(source) || !m_host.selectedPaths)
        return;
    for (const QString& path : m_host.selectedPaths())
        AddFileToDistribution(path);
}

void TTabDistribute1::DsDelFileBtnClick()
{
    // With no current item this deletes a null pointer, which does nothing. The plan is still
    // rescheduled.
    delete TreeView3->currentItem();
    schedulePlan();
}

void TTabDistribute1::DSDelAllBtnClick()
{
    TreeView3->clear();
    schedulePlan();
}

void TTabDistribute1::removeWithQuestion(QTreeWidgetItem* item)
{
    const QString path = item->text(0);
    if (!m_prompter.askYesNo(this, uikit::kAppTitle,
                             "Do You want to Delete the File from the Distribution List - " + path + "?"))
        return;
    // The item is looked up again by path after the question. If it has gone meanwhile, itemFor
    // returns null and the delete does nothing.
    delete itemFor(path);
    schedulePlan();
}

void TTabDistribute1::DSAutoBtnClick()
{
    // The auto-add setting lives in the shared globals. The file list is switched to multi-select
    // while auto-add is on.
    m_g.DistributeAutoAdd = !m_g.DistributeAutoAdd;
    setAutoGlyph();
    if (m_host.setMultiSelect)
        m_host.setMultiSelect(m_g.DistributeAutoAdd);
}

void TTabDistribute1::DSText1DblClick()
{
    const QString start = m_host.listFolder ? m_host.listFolder() : QString();
    // Rename asks for a path and file name instead of a folder. Confirming with an empty path puts
    // the file list's folder in the field.
    if (m_op == Operation::Rename) {
        const auto chosen =
            m_prompter.saveFileName(this, "Find Location and Enter Name of Files to be Renamed", start, {}, 0);
        if (chosen)
            DSText1->setText(chosen->path.isEmpty() ? start : chosen->path);
        return;
    }
    if (const auto folder = m_prompter.chooseFolder(this, "Select a Folder", start)) {
        m_lastChosenFolder = *folder;
        DSText1->setText(*folder);
    }
}

void TTabDistribute1::OKBtn1Click()
{
    // A second OK while a run is going is ignored.
    if (running())
        return;
    DSLabel4->setVisible(false);
    if (TreeView3->topLevelItemCount() == 0) {
        m_prompter.inform(this, uikit::kAppTitle, kNoFiles);
        TreeView3->setFocus();
        return;
    }
    if (DSText1->text().trimmed().isEmpty()) {
        m_prompter.inform(this, uikit::kAppTitle, kNoLocation);
        DSText1->setFocus();
        return;
    }
    // The chosen operation is stored in the globals as a one-character string.
    m_g.DistributeOperation = QString(QChar(char(m_op)));
    // The plan is made to match the present entries and location before it is copied, so the run
    // does exactly what the second column shows.
    waitForPlan();
    const Plan plan = m_plan;
    if (!plan.error.isEmpty()) {
        if (plan.error == kInvalidLocation) {
            m_prompter.inform(this, uikit::kAppTitle, kInvalidLocation);
            DSText1->setFocus();
        }
        // For Zip the plan's own error is added after the failure text; for the other operations
        // only the failure text is shown.
        DSLabel4->setText(m_op == Operation::Zip ? "Zip File not Created - " + plan.error : unsuccessful(m_op));
        DSLabel4->setVisible(true);
        return;
    }
    // Room on the target's filesystem for what is written there (a rename in place writes nothing).
    QStorageInfo storage(plan.targetFolder);
    // 50000 bytes are kept in reserve. With 1,000,000 bytes free and a plan that writes 960,000,
    // 950,000 < 960,000, so the run is refused. When no storage information is available the check
    // is skipped.
    if (storage.isValid() && storage.bytesAvailable() - 50000 < bytesToWrite(plan)) {
        m_prompter.inform(this, uikit::kAppTitle, kNoSpace);
        DSLabel4->setText(unsuccessful(m_op));
        DSLabel4->setVisible(true);
        return;
    }
    RunSnapshot snapshot;
    snapshot.plan = plan;
    // A JPEG quality of zero or less in the globals falls back to 75.
    snapshot.jpegQuality = m_g.JpegQuality > 0 ? m_g.JpegQuality : 75;
    snapshot.depth = m_op == Operation::Convert ? convertDepth(CMBCNVBIT->currentIndex()) : 0;
    // The replace question is asked only when the plan reports names that already exist. Otherwise
    // replaceConfirmed keeps its default value.
    if (plan.replacing() > 0)
        snapshot.replaceConfirmed =
            m_prompter.askYesNo(this, uikit::kAppTitle,
                                QString("%1 File(s) of these Names already exist in %2 - Replace them?")
                                    .arg(plan.replacing())
                                    .arg(QDir::toNativeSeparators(plan.targetFolder)));
    // For Zip the location field is set to the archive path the plan chose, shown with native
    // separators.
    if (m_op == Operation::Zip)
        DSText1->setText(QDir::toNativeSeparators(plan.archive));
    // m_runActive is set before start so that running() is already true before the worker reports
    // that it is running.
    m_runActive = true;
    OKBtn1->setEnabled(false);
    CancelBtn->setEnabled(true);
    // A range of 0 to 0 shows a busy bar until the first progress report sets the real range.
    DSProgress->setRange(0, 0);
    DSProgress->setFormat(QString());
    DSProgress->setVisible(true);
    DSLabel4->setText(runningText(m_op) + " . . .");
    DSLabel4->setVisible(true);
    m_worker.start(snapshot);
}

void TTabDistribute1::CancelBtnClick()
{
    // Only asks the worker to stop. The buttons and the outcome text are reset later, in runEnded.
    m_worker.cancel();
}

void TTabDistribute1::runEnded(const RunOutcome& outcome)
{
    // Undoes the running state that OKBtn1Click set up: OK is enabled again, Cancel is disabled
    // and the bar is hidden.
    m_runActive = false;
    OKBtn1->setEnabled(true);
    CancelBtn->setEnabled(false);
    DSProgress->setVisible(false);
    DSLabel4->setText(outcomeText(outcome));
    DSLabel4->setVisible(true);
    // Only what was moved leaves the list; what failed stays with its reason.
    if (outcome.op == Operation::Move || outcome.op == Operation::Rename)
        for (const QString& source : outcome.doneSources)
            delete itemFor(source);
    // The file list is reloaded after a run that was not cancelled, so that moved, renamed or new
    // files show up there.
    if (!outcome.cancelled && m_host.refreshFileList)
        m_host.refreshFileList();
    ++m_planGeneration; // the rows keep the outcome until something changes
    // Counting the outcome rows as the shown plan for a new generation means they are not treated
    // as out of date until something reschedules the plan.
    m_shownGeneration = m_planGeneration;
    emit runFinished();
}

} // namespace distribution
