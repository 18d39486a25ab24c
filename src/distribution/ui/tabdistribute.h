#pragma once

#include "core/globals.h"
#include "distribution/model/distplan.h"
#include "distribution/model/distworker.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class Archive;
}
namespace uikit {
class GradientPanel;
class Prompter;
} // namespace uikit

namespace distribution {

// "Distribute Files" (tab 6): a person gathers files from the file list and copies, moves,
// renames, converts or zips them all at once. The second column of the list shows what each
// file will become before anything is touched; OK does what it shows, on a worker thread.
class TTabDistribute1 : public QWidget
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<QString()> listFolder;        // the file list's folder
        std::function<QStringList()> listNames;     // its entries, in list order
        std::function<QStringList()> selectedPaths; // its selected entries, in list order
        std::function<void()> selectNext;           // the highlight moves to the file below
        std::function<QString()> treeFolder;        // the folder tree's folder
        std::function<bool(const QObject* source)> isFileListDrag;
        std::function<void(bool on)> setMultiSelect;
        std::function<bool(const QString&)> openFile;
        std::function<void(const QString&)> showHelp;
        std::function<void()> refreshFileList;
    };

    // `archive` makes the zip files.
    TTabDistribute1(core::TGlobals& g, uikit::Prompter& prompter, std::unique_ptr<platform::Archive> archive,
                    QWidget* parent = nullptr);
    ~TTabDistribute1() override; // a run still going is cancelled and waited for

    void setHost(Host host) { m_host = std::move(host); }

    // --- Routines the main window and the tests call
    void AddFileToDistribution(const QString& path);
    void chooseOperation(Operation op);
    Operation operation() const { return m_op; }
    QStringList entries() const;
    bool running() const { return m_worker.isRunning() || m_runActive; }
    // Blocks until the list's second column shows the plan for the present state (tests).
    void waitForPlan();
    const Plan& plan() const { return m_plan; }
    void dropFrom(const QObject* source);

    // Button handlers under their designer names.
    void OKBtn1Click();
    void CancelBtnClick();
    void DSAddBtnClick();
    void ORAddAllBtnClick();
    void DsDelFileBtnClick();
    void DSDelAllBtnClick();
    void DSAutoBtnClick();
    void DSText1DblClick();

    QPushButton* DSCopyBtn = nullptr;
    QPushButton* DSMoveBtn = nullptr;
    QPushButton* DSRenameBtn = nullptr;
    QPushButton* DSConvBtn = nullptr;
    QPushButton* DSZipBtn = nullptr;
    QLabel* DSLabel2 = nullptr; // the chosen operation
    QComboBox* CMBCNVTYPE = nullptr;
    QComboBox* CMBCNVBIT = nullptr;
    QTreeWidget* TreeView3 = nullptr;
    QLineEdit* DSText1 = nullptr;
    QLabel* DSLabel4 = nullptr; // the outcome
    QProgressBar* DSProgress = nullptr;
    QPushButton* DSAutoBtn = nullptr;
    QPushButton* DSAddBtn = nullptr;
    QPushButton* ORAddAllBtn = nullptr;
    QPushButton* DsDelFileBtn = nullptr;
    QPushButton* DSDelAllBtn = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

signals:
    // A run ended and its outcome is on show.
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wire();
    void schedulePlan();
    void startPlan();
    PlanInput planInput() const;
    void showPlan(const Plan& plan);
    void runEnded(const RunOutcome& outcome);
    QTreeWidgetItem* itemFor(const QString& path) const;
    void setAutoGlyph();
    void removeWithQuestion(QTreeWidgetItem* item);

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    Host m_host;
    Operation m_op = Operation::Copy;
    QString m_lastChosenFolder;
    std::unique_ptr<platform::Archive> m_archive; // outlives the worker that uses it
    DistributeWorker m_worker;
    bool m_runActive = false;
    Plan m_plan;
    int m_planGeneration = 0;
    int m_shownGeneration = -1;
    QTimer m_planTimer;
    QFutureWatcher<Plan> m_planWatcher;
    // Shared with the plans worked out off this thread.
    std::shared_ptr<CaptureTimes> m_captureTimes = std::make_shared<CaptureTimes>();
    int m_watchedGeneration = -1;
};

} // namespace distribution
