#pragma once

#include "core/globals.h"
#include "core/tabports.h"
#include "pictures/model/picturedocument.h"
#include "pictures/model/versionhistory.h"
#include "pictures/ui/savepicturedialog.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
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
    void attachCommands(QWidget* mainWindow) override;

    // Fetches the picture at the address in CurrentFile in the background.
    void LoadInternetPicture();
    // How long a fetch may take before it is given up.
    void setInternetTimeout(int ms) { m_internetTimeoutMs = ms; }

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

    // Undo.
    void SaveSnapshot();
    void UndoImageEdit1Click();

    // Selection and clipboard.
    void selectArea(PictureDocument::MarkMode mode);
    void CancelSelectedArea1Click();
    void CropImage1Click();
    void CopyPicture();
    void PastePicture();

    // Runs an editing operation on the selection or the whole picture, records a version
    // and marks the picture modified. False (with the error shown) when it failed.
    bool runEdit(const std::function<QImage(const QImage&)>& operation, const QString& errorPrefix);

    // Geometry and colour commands.
    void FlipImage1Click();
    void ReverseImage1Click();
    void InvertColor1Click();
    void StretchIntensity1Click();
    void TBrightBtn2Click();
    void Contrast1Click();
    void Hue1Click();
    void Saturation1Click();
    void GammaCorrect1Click();
    void IntensityDetect1Click();
    void Resolution1Click();
    void Rotate1Click();
    void ShearImage1Click();
    void ResizeImage1Click();
    void CountNumberofUniqueColors1Click();
    void FillAreawithSelectedColor1Click();
    void RemoveRedEye1Click();
    // Effects ("P", "C", "A", "M", "S", "N", "O") and filters ("E", "G", "L", "S", "P", "D", "I"),
    // each through its dialog.
    void runEffect(const QString& code);
    void runFilter(const QString& code);

    // Drawing.
    void EnableDraw1Click();
    void DisableDraw1Click();
    void TDrawBtn2Click();
    void SetObjecttoLine1Click();
    void SetObjecttoEllipse1Click();
    void SetObjecttoRectangle1Click();
    void SetObjecttoDrawColor1Click();
    void SetObjecttoDrawThickness1Click();
    void AddTexttoPicture1Click();
    void AddShape1Click();
    // A picture made by the new-image window: shown as the current picture, versions and
    // view settings untouched.
    void installNewPicture(const QImage& picture);

    bool DrawEnabled = false;
    QString DrawKind = "Object";
    int DrawObject = 1; // 0 ellipse, 1 line, 2 rectangle
    QColor DrawColor{Qt::black};
    int PenWidth = 1;
    bool DrawGestureActive = false;
    bool FirstDrawMove = true;
    QPoint DrawStart, DrawEnd;
    Qt::MouseButton LastButton = Qt::RightButton;
    bool MenuSyncGuard = false;
    QFont TextFont;
    int TextStyleCode = 0;
    int InnerBandStyle = 0, OuterBandStyle = 0;
    TAddText1* AddText1 = nullptr;
    TAddShape1* AddShape1 = nullptr;
    TNewValue1* NewValue1 = nullptr;

    ColorDialogs* DlgColor1 = nullptr;
    ImageDialogs* DlgImage1 = nullptr;
    TReSize1* ReSize1 = nullptr;
    // The fill colour dialog's colour: it opens at the colour it last held.
    QColor FillColor{Qt::black};
    // Red-eye removal waits for the user's circle.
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
    void internetFinished(QNetworkReply* reply);
    void pictureEdited();
    void buildEditing();
    void attachEditing(const std::function<void(const char*, std::function<void()>)>& on);
    // Runs `edit` on the selected area's work copy or on the whole picture and shows the
    // result; exceptions pass through with the picture unchanged.
    void editArea(const std::function<QImage(const QImage&)>& edit,
                  const std::function<QImage(const QImage&)>& shapeEdit = {});
    // Version, modified flag, status texts.
    void recordEdit();
    // The whole picture as a dialog sees it when it applies its change itself.
    AttachedPicture wholePicture();
    enum class Recording { Always, OnOk, OnOkWithSelection };
    void runColorDialog(int (ColorDialogs::*show)(), const std::function<QImage(const QImage&)>& operation,
                        Recording recording, const QString& errorPrefix,
                        const std::function<void()>& beforeShowWithSelection = {});
    // `operation` turns a picture with a fill colour for what the turn uncovers; with a
    // selection it turns the selection's shape too.
    void runImageDialog(int (ImageDialogs::*show)(), const std::function<QImage(const QImage&, QRgb fill)>& operation);
    void buildDrawing();
    void attachDrawing(const std::function<void(const char*, std::function<void()>)>& on);
    void setDrawMode(bool on, bool backToObjects);
    void Draw_MouseDown(QPoint bitmap);
    void Draw_MouseMove(QPoint bitmap);
    void Draw_MouseUp(QPoint bitmap);
    void drawInto(const std::function<void(QImage&)>& draw);

    core::TGlobals& m_g;
    core::PictureTabHost& m_host;
    uikit::Prompter& m_prompter;
    PictureDocument m_doc;
    std::unique_ptr<VersionHistory> m_versions;
    QPointer<QWidget> m_main;
    QNetworkAccessManager* m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    QString m_internetAddress;
    int m_internetTimeoutMs = 20000;
};

} // namespace pictures
