#pragma once

#include "core/globals.h"
#include "core/tabports.h"
#include "pictures/model/drawingsession.h"
#include "pictures/model/editcommands.h"
#include "pictures/model/internetfetch.h"
#include "pictures/model/picturedocument.h"
#include "pictures/model/versionhistory.h"
#include "pictures/ui/savepicturedialog.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QToolBar;
class QToolButton;

namespace uikit {
class Prompter;
}

namespace pictures {

struct AttachedPicture;
class ColorDialogs;
class ImageDialogs;
class TAddShape1;
class TAddText1;
class TNewValue1;
class PictureView;
class TCopyImg1;
class TReSize1;

// The "Edit Pictures" tab: shows one picture, keeps its undo versions, and is the canvas of
// every picture command (view modes, zoom, magnifier, pan window, selection, clipboard, crop).
class TTabPicture1 : public QWidget, public core::PictureTabPort, public core::CommandProvider
{
    Q_OBJECT
public:
    TTabPicture1(core::TGlobals& g, core::PictureTabHost& host, uikit::Prompter& prompter, QWidget* parent = nullptr);
    ~TTabPicture1() override;

    // core::PictureTabPort
    bool OpenPicture(const QString& path, QString* error) override;
    QImage currentPicture() const override;
    void closePicture() override;
    bool savePictureAs(int* filterIndex, int* quality) override;
    // core::CommandProvider
    void attachCommands(QObject* mainWindow) override;

    // Fetches the picture at the address in CurrentFile in the background.
    void LoadInternetPicture();
    // The fetch behind it (its limits, extra certificate authorities).
    InternetFetch& internetFetch();

    // Colour and state routines run when the tab is shown.
    void InitColors();
    void InitState();

    // View commands.
    void Image1DblClick();
    void TNormViewBtnClick();
    void ZoomImage1Click();
    void FitImagetoWindow1Click();
    void SnapImagetoWindow1Click();
    void MagnifyingGlass1Click();
    void PanWindow1Click();
    void zoomKey(int step);

    // Undo and redo.
    void SaveSnapshot();
    void UndoImageEdit1Click();
    void RedoImageEdit1Click();

    // Selection and clipboard.
    void selectArea(PictureDocument::MarkMode mode);
    void CancelSelectedArea1Click();
    void CropImage1Click();
    void CopyPicture();
    void PastePicture();

    // Runs the catalogue operation `op` with `values` on the selection or the whole picture,
    // records a version and marks the picture modified. False (with the error shown) when it
    // failed.
    bool runEdit(const QString& op, const imaging::ops::ParamValues& values, const QString& errorPrefix);
    // Runs one row of the editing command table: its dialog, its operation, its recording rule.
    void runCommand(const EditCommand& command);
    // Red-eye removal waits for the user's circle, then fills it.
    void RemoveRedEye1Click();

    // Drawing (the state is the drawing session's).
    void EnableDraw1Click();
    void DisableDraw1Click();
    void TDrawBtn2Click();
    void SetObjecttoDrawColor1Click();
    void SetObjecttoDrawThickness1Click();
    void AddTexttoPicture1Click();
    void AddShape1Click();
    // A picture made by the new-image window: shown as the current picture, versions and
    // view settings untouched.
    void installNewPicture(const QImage& picture);

    TAddText1* AddText1 = nullptr;
    TAddShape1* AddShape1 = nullptr;
    TNewValue1* NewValue1 = nullptr;
    ColorDialogs* DlgColor1 = nullptr;
    ImageDialogs* DlgImage1 = nullptr;
    TReSize1* ReSize1 = nullptr;
    // The fill colour dialog's colour: it opens at the colour it last held.
    QColor FillColor{Qt::black};
    bool RedEyePending = false;

    // The chooser behind "Save A File"; tests replace it.
    std::function<std::optional<SaveRequest>(const SaveRequest& preset)> saveChooser;

    PictureView* Image1 = nullptr;
    QLabel* ImgLabel1 = nullptr;
    QToolBar* AdvToolBar1 = nullptr;
    TCopyImg1* CopyImg1 = nullptr;

    // Tab state.
    int ZoomPercent = 100;
    bool IsAnimated = false;
    QString ShortFileName;
    PictureDocument& document() { return m_doc; }
    VersionHistory& versions() { return *m_versions; }
    DrawingSession& drawing() { return m_draw; }

Q_SIGNALS:
    // A fetch from the internet ended (successfully or not).
    void internetPictureFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void showError(const QString& caption, const QString& text);
    void refreshView();
    void refreshSelection();
    void updateViewChecks();
    void setCheck(const char* action, bool checked);
    bool isActiveTab() const;
    void onPress(Qt::MouseButton button, QPoint bitmap, QPoint view);
    void onMove(Qt::MouseButtons buttons, QPoint bitmap, QPoint view);
    void onRelease(Qt::MouseButton button, QPoint bitmap, QPoint view);
    void onRubberBand(int kind, QRect rect, QPolygon points);
    void internetFinished(const InternetFetch::Result& result);
    void showVersion(const std::optional<QImage>& picture, const QString& error);
    void pictureEdited();
    void buildEditing();
    void attachEditing(const std::function<void(const char*, std::function<void()>)>& on);
    // What a command's dialog gave: whether it was shown, confirmed, and the values.
    struct Asked
    {
        bool shown = false;
        bool confirmed = false;
        imaging::ops::ParamValues values;
    };
    Asked askValues(const EditCommand& command, const imaging::ops::Descriptor& op);
    Asked askColourResolution();
    // Applies the operation as the command asked; the colour count shows its number.
    void applyCommand(const EditCommand& command, const imaging::ops::Descriptor& op,
                      const imaging::ops::ParamValues& values);
    // Version, modified flag, status texts.
    void recordEdit();
    void buildDrawing();
    void attachDrawing(const std::function<void(const char*, std::function<void()>)>& on);
    void setDrawMode(bool on, bool backToObjects);
    void drawAt(QPoint bitmap);
    void drawInto(const std::function<void(QImage&)>& draw);

    core::TGlobals& m_g;
    core::PictureTabHost& m_host;
    uikit::Prompter& m_prompter;
    PictureDocument m_doc;
    DrawingSession m_draw;
    std::unique_ptr<VersionHistory> m_versions;
    QPointer<QObject> m_main;
    InternetFetch* m_fetch = nullptr;
    QString m_internetAddress;
};

} // namespace pictures
