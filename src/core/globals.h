#pragma once

#include "core/colorvalue.h"

#include <QString>
#include <QtGlobal>

namespace core {

// The one process-wide state object. Forms hand each other folders, colours, options, the
// current file and the flags below through it. The fields keep the order in which the
// settings dialog and the rest of the program were designed around; every field starts
// zeroed and takes its working value from SetDefaultColors, SetDefaultOptions and the main
// window's start-up. Code below the widgets takes a reference, so tests build their own.
struct TGlobals
{
    TColor MainWindowColorStart = 0;
    TColor MainWindowTextColor = 0;
    TColor MainWindowColorEnd = 0;
    TColor ToolbarColorStart = 0;
    TColor ToolbarColorEnd = 0;
    TColor ToolbarTextColor = 0;
    TColor EntryFieldColor = 0;
    TColor EntryFieldTextColor = 0;
    TColor DisplayFieldColor = 0;
    TColor DisplayFieldTextColor = 0;
    TColor ThumbnailColor = 0;
    TColor ThumbnailTextColor = 0;
    TColor ThumbnailSelectedColor = 0;
    TColor ThumbnailSelectedTextColor = 0;
    TColor ListBoxColor = 0;
    TColor ListBoxTextColor = 0;
    TColor SelectionWindowColorStart = 0;
    TColor SelectionWindowColorEnd = 0;
    TColor SelectionWindowTextColor = 0;
    TColor QuickTipsColorStart = 0;
    TColor QuickTipsColorEnd = 0;
    TColor QuickTipsTextColor = 0;
    TColor ButtonColorStart = 0;
    TColor ButtonColorEnd = 0;
    TColor ButtonTextColor = 0;
    TColor PictureBackgroundColor = 0;
    // Hot-state button colours: fixed, never saved.
    TColor ButtonHotColorStart = 0;
    TColor ButtonHotColorEnd = 0;
    TColor ButtonHotBorderColor = 0;

    double ThumbnailHeightCm = 0;
    double ThumbnailWidthCm = 0;
    qint32 ThumbnailBitsPerPixel = 0;
    bool UseGridLines = false;
    bool PictureModified = false;
    bool UseBoldText = false;
    bool ShowDocumentSource = false;
    bool CancelRequested = false;
    bool ValueDialogCancelled = false;
    bool OpenAcquiredImages = false;
    QString ProgramFolder;
    QString SettingsPage;
    QString PictureFileName;
    QString CurrentFile;
    QString LastOpenedFile;
    bool FolderChanged = false;
    QString LastAutoAddedFile;
    QString TempFolder;
    QString EffectName;
    QString FilterName;
    qint32 NoiseRange = 0;
    qint32 NoiseChannel = 0;
    qint32 MedianSize = 0;
    qint32 SharpenAmount = 0;
    qint32 AverageSize = 0;
    qint32 MosaicSize = 0;
    qint32 PosterizeLevels = 0;
    qint32 OilifySize = 0;
    qint32 EmbossDepth = 0;
    qint32 EmbossDirection = 0;
    qint32 FilterKernel = 0;
    qint32 LastFilterIndex = 0;
    QString FindPattern;
    QString FindTextString;
    bool FindInProgress = false;
    qint32 MediaVolume = 0;
    bool UseMciPlayer = false;
    QString TextToDraw;
    qint32 TextFontSize = 0;
    TColor TextColor = 0;
    TColor TextShadowColor = 0;
    TColor TextHighlightColor = 0;
    bool TextRectangle = false;
    TColor TextRectangleColor = 0;
    qint32 TextStyleIndex = 0;
    qint32 ShapeKind = 0;
    qint32 ShapeWidth = 0;
    qint32 ShapeHeight = 0;
    qint32 ShapeListIndex = 0;
    TColor ShapeColor = 0;
    TColor ShapeBorderColor = 0;
    TColor ShapeInnerBandColor = 0;
    TColor ShapeOuterBandColor = 0;
    qint32 SlideShowWindowMode = 0;
    QString SlideShowFile;
    QString SlideShowToRun;
    bool SlideShowRunRequest = false;
    bool SlideShowOnFolder = false;
    bool InternetFormOpen = false;
    bool ResizeDialogOpen = false;
    bool SlideShowCentered = false;
    bool SlideShowAutoAdd = false;
    bool SuppressPictureStatus = false;
    QString EMailMode;
    QString FromEMailAddress;
    QString DefaultToEMailAddress1;
    QString DefaultToEMailAddress2;
    QString DefaultToEMailAddress3;
    bool OrganizerAutoAdd = false;
    bool OrganizerModified = false;
    qint32 JpegQuality = 0;
    QString DistributeOperation;
    bool DistributeAutoAdd = false;
    QString PrintFileName;
    QString HelpTopicFile;
    qint32 HelpWindowLeft = 0;
    qint32 HelpWindowTop = 0;
    qint32 HelpWindowHeight = 0;
    qint32 HelpWindowWidth = 0;
    bool HelpWindowOpen = false;
};

// Colour defaults of the settings dialog's scheme, including the three fixed hot colours.
void SetDefaultColors(TGlobals& g);
// Option defaults (thumbnails, help window, JPEG quality, e-mail addresses, flags).
void SetDefaultOptions(TGlobals& g);
// The shared flags' start values that the main window sets once its tables are built.
void InitSharedFlags(TGlobals& g);

} // namespace core
