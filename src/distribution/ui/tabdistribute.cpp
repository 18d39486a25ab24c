// The distribution tab: its controls and the dry run in the list's second column. The buttons'
// work is in tabdistributeactions.cpp.
#include "distribution/ui/tabdistribute.h"

#include "core/filekinds.h"
#include "core/programfolder.h"
#include "platform/api/archive.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"
#include "uikit/toolbuttons.h"

#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace distribution {

namespace {

using uikit::makeButton;

} // namespace

// m_worker receives m_archive.get(), so m_archive must be initialised first. Members are
// initialised in the order they are declared.
TTabDistribute1::TTabDistribute1(core::TGlobals& g, uikit::Prompter& prompter,
                                 std::unique_ptr<platform::Archive> archive, QWidget* parent)
    : QWidget(parent)
    , m_g(g)
    , m_prompter(prompter)
    , m_archive(std::move(archive))
    , m_worker(m_archive.get())
{
    setObjectName("TabDistribute1");
    setWindowTitle("Distribute Files");
    build();
    wire();
    // A single-shot 120 ms timer delays planning. Several changes within 120 ms lead to one
    // startPlan.
    m_planTimer.setSingleShot(true);
    m_planTimer.setInterval(120);
    connect(&m_planTimer, &QTimer::timeout, this, &TTabDistribute1::startPlan);
    // A result is shown only when no newer plan was asked for and no run is active. Older results
    // are dropped.
    connect(&m_planWatcher, &QFutureWatcher<Plan>::finished, this, [this] {
        if (m_watchedGeneration == m_planGeneration && !m_runActive) {
            m_shownGeneration = m_watchedGeneration;
            showPlan(m_planWatcher.result());
        }
    });
    // Starts in Copy, which also schedules the first plan.
    chooseOperation(Operation::Copy);
}

// Stops and waits for the worker, then waits for any plan job, so neither is still running when
// the members are destroyed.
TTabDistribute1::~TTabDistribute1()
{
    m_worker.cancel();
    m_worker.wait();
    m_planWatcher.waitForFinished();
}

void TTabDistribute1::build()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* left = new uikit::GradientPanel(this);
    left->setObjectName("Panel1");
    auto* col = new QVBoxLayout(left);

    auto* tools = new QHBoxLayout;
    DSAutoBtn = makeButton(left, "DSAutoBtn", {}, "Toggle between automatic and manual Selection");
    DSAutoBtn->setIconSize(QSize(24, 24));
    DSAddBtn = makeButton(left, "DSAddBtn", {}, "Add Selected File to List on Right", QStyle::SP_ArrowRight);
    ORAddAllBtn = makeButton(left, "ORAddAllBtn", {}, "Add All Files of the Folder", QStyle::SP_FileDialogListView);
    DsDelFileBtn = makeButton(left, "DsDelFileBtn", {}, "Delete Selected File from Distribution List",
                              QStyle::SP_DialogDiscardButton);
    DSDelAllBtn = makeButton(left, "DSDelAllBtn", {}, "Delete All Files from Distribution List", QStyle::SP_TrashIcon);
    for (QPushButton* b : {DSAutoBtn, DSAddBtn, ORAddAllBtn, DsDelFileBtn, DSDelAllBtn})
        tools->addWidget(b);
    tools->addStretch();
    DSLabel2 = new QLabel(" - Copy - ", left);
    DSLabel2->setObjectName("DSLabel2");
    QFont bold = DSLabel2->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    DSLabel2->setFont(bold);
    tools->addWidget(DSLabel2);
    col->addLayout(tools);

    TreeView3 = new QTreeWidget(left);
    TreeView3->setObjectName("TreeView3");
    TreeView3->setColumnCount(2);
    // Column 0 holds each file's path, and column 1 holds the planned result shown by showPlan.
    TreeView3->setHeaderLabels({"File", "Result"});
    TreeView3->setRootIsDecorated(false);
    TreeView3->setUniformRowHeights(true);
    TreeView3->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView3->setAcceptDrops(true);
    // Drops arrive on the viewport. eventFilter handles drops and double clicks there.
    TreeView3->viewport()->setAcceptDrops(true);
    TreeView3->setDropIndicatorShown(true);
    TreeView3->header()->setStretchLastSection(true);
    TreeView3->header()->resizeSection(0, 320);
    col->addWidget(TreeView3, 1);

    DSText1 = new QLineEdit(left);
    DSText1->setObjectName("DSText1");
    DSText1->setToolTip("Enter Name of File or Double Click to Select File or Files Location . Select Function "
                        "First: Copy, Move , Rename, etc.");
    DSText1->setPlaceholderText("Location (double click to choose)");
    col->addWidget(DSText1);

    auto* convertRow = new QHBoxLayout;
    CMBCNVTYPE = new QComboBox(left);
    CMBCNVTYPE->setObjectName("CMBCNVTYPE");
    CMBCNVTYPE->setToolTip("Select File Type to be resulting Type/Extension");
    for (const ConvertFormat& f : convertFormats())
        CMBCNVTYPE->addItem(f.item);
    CMBCNVBIT = new QComboBox(left);
    CMBCNVBIT->setObjectName("CMBCNVBIT");
    CMBCNVBIT->setToolTip("Select Image Resolution");
    CMBCNVBIT->addItems(convertDepthItems());
    convertRow->addWidget(CMBCNVTYPE, 2);
    convertRow->addWidget(CMBCNVBIT, 1);
    col->addLayout(convertRow);

    DSProgress = new QProgressBar(left);
    DSProgress->setObjectName("DSProgress");
    DSProgress->setVisible(false);
    col->addWidget(DSProgress);
    DSLabel4 = new QLabel(" Status ", left);
    DSLabel4->setObjectName("DSLabel4");
    DSLabel4->setWordWrap(true);
    DSLabel4->setVisible(false);
    col->addWidget(DSLabel4);

    auto* right = new uikit::GradientPanel(this);
    right->setObjectName("Panel2");
    auto* buttons = new QVBoxLayout(right);
    buttons->addStretch();
    DSCopyBtn = makeButton(right, "DSCopyBtn", "Copy", "Copy Selected Files to another Location");
    DSMoveBtn = makeButton(right, "DSMoveBtn", "Move", "Move Selected Files to another Location");
    DSRenameBtn = makeButton(right, "DSRenameBtn", "Rename", "Rename Selected Files");
    DSConvBtn = makeButton(right, "DSConvBtn", "Convert", "Convert Selected Pictures to another Type");
    DSZipBtn = makeButton(right, "DSZipBtn", "Zip", "Use Files Selected to create a Zip File");
    for (QPushButton* b : {DSCopyBtn, DSMoveBtn, DSRenameBtn, DSConvBtn, DSZipBtn}) {
        b->setCheckable(true);
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addSpacing(20);
    OKBtn1 = makeButton(right, "OKBtn1", "OK", "Run Selection", QStyle::SP_DialogOkButton);
    CancelBtn = makeButton(right, "CancelBtn", "Cancel", "Cancel Process Running", QStyle::SP_DialogCancelButton);
    HelpBtn = makeButton(right, "HelpBtn", "Help", "Help with Distributing Files", QStyle::SP_DialogHelpButton);
    for (QPushButton* b : {OKBtn1, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    // Cancel stays disabled while no run is going.
    CancelBtn->setEnabled(false);
    buttons->addStretch();

    layout->addWidget(left, 1);
    layout->addWidget(right);
    setAutoGlyph();
}

void TTabDistribute1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing resets the operation and the conversion choices. This is skipped during a run,
    // so the running state is not disturbed.
    if (!m_runActive) {
        chooseOperation(Operation::Copy);
        CMBCNVTYPE->setCurrentIndex(0);
        CMBCNVBIT->setCurrentIndex(0);
    }
}

void TTabDistribute1::closeEvent(QCloseEvent* event)
{
    // Closing never leaves a run working on files behind the person's back.
    m_worker.cancel();
    m_worker.wait();
    QWidget::closeEvent(event);
}

void TTabDistribute1::chooseOperation(Operation op)
{
    m_op = op;
    // Captions are keyed by char(op), so the Operation values are these letters. A value with no
    // caption gives an empty label.
    static const QHash<char, QString> captions = {{'C', " - Copy -"},
                                                  {'M', " - Move -"},
                                                  {'R', " - Rename / Move -"},
                                                  {'V', " - Convert -"},
                                                  {'Z', " - Create Zip File -"}};
    DSLabel2->setText(captions.value(char(op)));
    DSLabel4->setVisible(false);
    // The type and depth combos appear only for Convert.
    CMBCNVTYPE->setVisible(op == Operation::Convert);
    CMBCNVBIT->setVisible(op == Operation::Convert);
    DSCopyBtn->setChecked(op == Operation::Copy);
    DSMoveBtn->setChecked(op == Operation::Move);
    DSRenameBtn->setChecked(op == Operation::Rename);
    DSConvBtn->setChecked(op == Operation::Convert);
    DSZipBtn->setChecked(op == Operation::Zip);
    // Any change of operation plans the list again.
    schedulePlan();
}

QStringList TTabDistribute1::entries() const
{
    QStringList paths;
    for (int i = 0; i < TreeView3->topLevelItemCount(); ++i)
        paths << TreeView3->topLevelItem(i)->text(0);
    return paths;
}

// Linear search that returns the first row with the path. A repeated path gets no result on its
// later rows.
QTreeWidgetItem* TTabDistribute1::itemFor(const QString& path) const
{
    for (int i = 0; i < TreeView3->topLevelItemCount(); ++i)
        if (TreeView3->topLevelItem(i)->text(0) == path)
            return TreeView3->topLevelItem(i);
    return nullptr;
}

PlanInput TTabDistribute1::planInput() const
{
    PlanInput input;
    input.op = m_op;
    input.files = entries();
    input.location = DSText1->text().trimmed();
    input.formatRow = CMBCNVTYPE->currentIndex();
    // Capture times are looked up only when the Rename pattern uses {date} or {time}. The lambda
    // keeps its own copy of m_captureTimes and calls through it on the plan thread.
    if (m_op == Operation::Rename && (input.location.contains("{date}") || input.location.contains("{time}")))
        input.takenAt = [times = m_captureTimes](const QString& path) { return (*times)(path); };
    return input;
}

void TTabDistribute1::schedulePlan()
{
    // The generation rises even during a run, so the finished handler still knows the list has
    // changed. The timer starts only when no run is active.
    ++m_planGeneration;
    if (!m_runActive)
        m_planTimer.start();
}

void TTabDistribute1::startPlan()
{
    // Only one plan job runs at a time.
    if (m_planWatcher.isRunning()) {
        m_planTimer.start(); // the one on its way is out of date; ask again when it is back
        return;
    }
    // Records which generation this job reflects, so the finished handler can tell whether it is
    // still current.
    m_watchedGeneration = m_planGeneration;
    // Reading the photos' dates and looking at the files can take long: off this thread.
    m_planWatcher.setFuture(QtConcurrent::run([input = planInput()] { return makePlan(input); }));
}

// Blocks until the shown plan matches the latest generation, unless a run starts. For example,
// with generation 7 and a job for 6: waits for job 6, starts job 7 at once instead of waiting for
// the timer, waits again, then the delivered finished signal sets the shown generation to 7.
void TTabDistribute1::waitForPlan()
{
    while (m_shownGeneration != m_planGeneration && !m_runActive) {
        m_planWatcher.waitForFinished();
        if (m_watchedGeneration != m_planGeneration) {
            m_planTimer.stop();
            startPlan();
            m_planWatcher.waitForFinished();
        }
        // QFutureWatcher reports finished through a posted event. Sending it now runs the finished
        // handler, which moves m_shownGeneration forward.
        QCoreApplication::sendPostedEvents(&m_planWatcher);
        QCoreApplication::processEvents();
    }
}

void TTabDistribute1::showPlan(const Plan& plan)
{
    m_plan = plan;
    // With no location, the result column is left blank, but hints, colours and disabled states
    // are still applied.
    const bool noLocation = DSText1->text().trimmed().isEmpty();
    for (const PlanRow& row : plan.rows) {
        QTreeWidgetItem* item = itemFor(row.source);
        if (!item)
            continue;
        const bool bad = row.action == RowAction::Blocked;
        item->setText(1, noLocation ? QString() : rowText(row));
        item->setToolTip(1, row.reason);
        // Blocked rows are dark red, skipped rows grey, and the rest use the default colour.
        item->setForeground(1, bad ? QBrush(Qt::darkRed) : row.action == RowAction::Skip ? QBrush(Qt::gray) : QBrush());
        // A picture this build cannot write stays listed, greyed, with the reason as its hint.
        item->setDisabled(row.unwritable);
    }
}

bool TTabDistribute1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView3->viewport()) {
        // When takeFileListDrop handles a drop, it hands the drag's source to dropFrom.
        if (uikit::takeFileListDrop(event, m_host.isFileListDrag, [this](const QObject* source) { dropFrom(source); }))
            return true;
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // Queued so the file opens after the double-click event is finished. The current item
            // is read when the queued call runs.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (QTreeWidgetItem* item = TreeView3->currentItem()) {
                        m_g.CurrentFile = item->text(0);
                        if (m_host.openFile)
                            m_host.openFile(item->text(0));
                    }
                },
                Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    // The Delete key is consumed even when no row is current, so the tree never acts on it itself.
    if (watched == TreeView3 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (QTreeWidgetItem* item = TreeView3->currentItem())
            removeWithQuestion(item);
        return true;
    }
    // Queued, and the event consumed, so the line edit's own double-click handling does not run.
    if (watched == DSText1 && event->type() == QEvent::MouseButtonDblClick) {
        QMetaObject::invokeMethod(
            this, [this] { DSText1DblClick(); }, Qt::QueuedConnection);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TTabDistribute1::setAutoGlyph()
{
    // Uses a bulb bitmap from the program folder. If the file is missing or cannot be loaded, it
    // falls back to a standard style icon. The "glyph" property holds just the file name, such as
    // "BulbOn.Bmp".
    const QString glyph =
        core::programPath(m_g.ProgramFolder, m_g.DistributeAutoAdd ? "Bmps/BulbOn.Bmp" : "Bmps/BulbOff.Bmp");
    const QPixmap bulb(glyph);
    DSAutoBtn->setIcon(!bulb.isNull() ? QIcon(bulb)
                                      : style()->standardIcon(m_g.DistributeAutoAdd ? QStyle::SP_DialogYesButton
                                                                                    : QStyle::SP_DialogNoButton));
    DSAutoBtn->setProperty("glyph", QFileInfo(glyph).fileName());
}

} // namespace distribution
