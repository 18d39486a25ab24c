#pragma once

#include "core/globals.h"
#include "imaging/thumbs/thumbengine.h"
#include "slideshow/model/showvideo.h"
#include "slideshow/model/slideshoweditor.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace uikit {
class GradientPanel;
class Prompter;
} // namespace uikit

namespace slideshow {

class SlidePreview;
class TSLSRun1;

// A radio group of the classic kind: a captioned box of options in columns, one chosen, whose
// itemClicked comes only from the user (setting it from code changes no stored value).
class RadioGroup;

// "Slide Show" (tab 3): a person gathers pictures and music from the file list into a two-part
// list, chooses the paint effect, the transition, the frame and the timing, tries the effects on a
// preview picture, saves the show as a ".Sls" file, opens one and runs it. The rules live in
// SlideShowEditor; this form shows them and asks the main window through its Host.
class TTabSlideShow1 : public QWidget
{
    Q_OBJECT
public:
    // What the tab needs from the main window.
    struct Host
    {
        std::function<QString()> listFolder;        // the file list's folder
        std::function<QStringList()> listNames;     // its entries, in list order
        std::function<QStringList()> selectedPaths; // its selected entries, in list order
        std::function<int()> currentRow;            // its current row, -1 for none
        std::function<QString()> currentPath;       // the full path of that row
        std::function<int()> rowCount;
        std::function<void(int row)> selectRow;                    // makes `row` the one selected row
        std::function<QString()> treeFolder;                       // the folder tree's folder
        std::function<bool(const QObject* source)> isFileListDrag; // a drag comes from the file list
        std::function<void(bool on)> setMultiSelect;               // the file list's multiple selection
        std::function<bool(const QString&)> openFile;              // the main window's open routine
        std::function<void(const QString&)> showHelp;
        std::function<QImage()> currentPicture; // the picture tab's picture; null for none
        std::function<void()> showTab;          // brings this tab back to the front
    };

    TTabSlideShow1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent = nullptr);
    ~TTabSlideShow1() override;

    void setHost(Host host) { m_host = std::move(host); }
    // The runner window Run plays the saved show in.
    void setRunner(TSLSRun1* runner);
    // The thumbnail cache the list's picture icons come from; the desktop's shared one by default.
    void setThumbnailCache(const imaging::thumbs::ThumbnailCache& cache) { m_thumbCache = cache; }
    // Blocks until the icons asked for are made (tests).
    void waitForIcons() { m_thumbs.waitForIdle(); }
    // The icon the list shows for `path` once its thumbnail is made.
    QIcon iconFor(const QString& path) const { return m_icons.value(path); }

    // The Paint and Transition dialogs; nullopt when cancelled. The program's own by default.
    std::function<std::optional<PaintChoice>(const PaintChoice&, bool multiple, const QImage& preview)> askPaint;
    std::function<std::optional<TransitionChoice>(const TransitionChoice&, const QImage& preview)> askTransition;

    // --- Routines other forms and the tests call
    void AddSlideFile(const QString& path);
    void InitColors();
    void InitSSVariables();
    bool OpenImage5(const QString& path);
    bool SSInitImage();
    void ChkImage5();
    bool CheckMediaIndex();
    void MoveSlideShowWork() { m_editor.MoveSlideShowWork(); }
    bool WriteSlideShow();
    void SSViewBtn_Click();
    // Something was dropped on the list: the file list's selected files when it comes from there.
    void dropFrom(const QObject* source);
    // The slide show page became the active one, or a show ended.
    void clearPreviewSuppression();
    void setPreviewSuppressed(bool on) { PreviewEffectsSuppressed = on; }

    // "Export Video": the saved show as an MP4, made on a worker with progress and Cancel.
    void SlideVideoBtnClick();
    bool exporting() const { return m_exportThread.joinable(); }
    VideoOptions videoOptions;

    SlideShowEditor& editor() { return m_editor; }
    // The list position of the selected entry, -1 for none.
    int selectedPosition() const;
    void selectPosition(int position);

    QString PreviewFile;
    bool PreviewEffectsSuppressed = false;

    // Controls under their designer names.
    uikit::GradientPanel* Frame1 = nullptr;
    uikit::GradientPanel* Frame2 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QLabel* Label1 = nullptr; // "1. Create or Open Slide Show"
    QLabel* Label2 = nullptr; // "2. Create Transitional Effects"
    QLabel* Label3 = nullptr; // the open file
    QLabel* Frame2Caption = nullptr;
    QPushButton* SlideAutoBtn = nullptr;
    QPushButton* SSAddFileBtn = nullptr;
    QPushButton* SSAddAllBtn = nullptr;
    QPushButton* SSDelFileBtn = nullptr;
    QPushButton* SSDelAllBtn = nullptr;
    QPushButton* SSUpBtn = nullptr;
    QPushButton* SSDownBtn = nullptr;
    QPushButton* SlideNewBtn = nullptr;
    QPushButton* SlideOpenBtn = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QComboBox* CMBSSTIME = nullptr;
    QComboBox* CMBSSPASS = nullptr;
    RadioGroup* RDEFFECT = nullptr;
    QScrollBar* SSFrameScroll = nullptr;
    QScrollBar* SSInnerScroll = nullptr;
    QScrollBar* SSOuterScroll = nullptr;
    QLineEdit* SSText[5] = {};
    SlidePreview* Image5 = nullptr;
    QCheckBox* CHKOMIT = nullptr;
    QPushButton* SlidePaintBtn = nullptr;
    QPushButton* SlideTranBtn = nullptr;
    QPushButton* SlideViewBtn = nullptr;
    QPushButton* SlideVwOpenBtn = nullptr;
    QPushButton* SlideSaveBtn = nullptr;
    QPushButton* SlideRunBtn = nullptr;
    QPushButton* SlideHelpBtn = nullptr;
    QPushButton* SlideVideoBtn = nullptr;
    QProgressDialog* VideoProgress = nullptr; // while a video is made
    QCheckBox* CHKSIZE = nullptr;
    RadioGroup* RDWINDOW = nullptr;

Q_SIGNALS:
    // An export ended: the video was written, or why not (kCancelled when cancelled).
    void videoExported(bool ok, const QString& error);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLeft();
    void buildRight();
    void wire();
    void FormShow();
    void SlideAutoBtnClick();
    void SSAddFileBtnClick();
    void SSAddAllBtnClick();
    void SSDelFileBtnClick();
    void SSDelAllBtnClick();
    void SSUpBtnClick();
    void SSDownBtnClick();
    void SlideNewBtnClick();
    void SlideOpenBtnClick();
    void SlideSaveBtnClick();
    void SlideRunBtnClick();
    void SlidePaintBtnClick();
    void SlideTranBtnClick();
    void SlideVwOpenBtnClick();
    void TreeView1DblClick();
    void SSTextClick(int box);
    void scrollChanged(QScrollBar* bar, int value);
    bool addFile(const QString& path); // false: refused
    void refreshList(int select);
    void showValues();
    void showColours();
    void showLabel();
    void setAutoGlyph();
    bool dialogReady();
    QImage currentPreviewPicture() const;

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    Host m_host;
    TSLSRun1* m_runner = nullptr;
    SlideShowEditor m_editor;
    bool m_shownOnce = false;
    int m_pictureFilterIndex = 0;
    QTreeWidgetItem* m_picturesItem = nullptr;
    QTreeWidgetItem* m_audioItem = nullptr;
    void requestIcons();
    imaging::thumbs::ThumbnailEngine m_thumbs;
    imaging::thumbs::ThumbnailCache m_thumbCache;
    QHash<QString, QIcon> m_icons; // a null icon: asked for, or could not be made
    std::thread m_exportThread;
    std::shared_ptr<std::atomic<bool>> m_exportCancel;
};

} // namespace slideshow
