/*
 * Resets the fields of a TGlobals in three groups: colours, user options and the state shared at
 * run time. Each function writes only the fields it names, so they can be called separately and
 * any field left out keeps its value.
 */
#include "core/globals.h"

namespace core {

using namespace colors;

// Entries such as clWindow and cl3DLight are negative system colours resolved through the palette
// when painted, so they follow the desktop theme; the others are fixed RGB stored as 0x00BBGGRR,
// which is why clBlue reads 0xFF0000.
void SetDefaultColors(TGlobals& g)
{
    g.MainWindowColorStart = clWindow;
    g.MainWindowTextColor = clWindowText;
    g.MainWindowColorEnd = clGray;
    g.ToolbarColorStart = cl3DLight;
    g.ToolbarTextColor = clWindowText;
    g.SelectionWindowColorStart = clWindow;
    g.SelectionWindowColorEnd = clGray;
    g.SelectionWindowTextColor = clWindowText;
    g.ListBoxColor = clSilver;
    g.ListBoxTextColor = clBlack;
    g.EntryFieldColor = clWhite;
    g.EntryFieldTextColor = clBlack;
    g.DisplayFieldColor = clWhite;
    g.DisplayFieldTextColor = clBlack;
    g.ThumbnailColor = clAqua;
    g.ThumbnailTextColor = clBlack;
    g.ThumbnailSelectedColor = clBlue;
    g.ThumbnailSelectedTextColor = clWhite;
    g.QuickTipsColorStart = clOlive;
    g.QuickTipsColorEnd = clGray;
    g.QuickTipsTextColor = clNavy;
    g.PictureBackgroundColor = clBlue;
    g.ButtonColorStart = clSilver;
    g.ButtonColorEnd = clGray;
    g.ButtonTextColor = clBlue;
    g.ButtonHotColorStart = clYellow;
    g.ButtonHotColorEnd = clRed;
    g.ButtonHotBorderColor = clNavy;
    // ToolbarColorEnd stays black on purpose: the toolbar fades into it.
}

// The sender and three default recipient addresses are emptied rather than given values.
void SetDefaultOptions(TGlobals& g)
{
    g.UseBoldText = false;
    g.UseGridLines = false;
    g.ShowDocumentSource = false;
    g.ThumbnailHeightCm = 2.2;
    g.ThumbnailWidthCm = 2.2;
    g.ThumbnailBitsPerPixel = 8;
    g.HelpWindowLeft = 500;
    g.HelpWindowTop = 100;
    g.HelpWindowHeight = 400;
    g.HelpWindowWidth = 600;
    g.JpegQuality = 9;
    g.FromEMailAddress.clear();
    g.DefaultToEMailAddress1.clear();
    g.DefaultToEMailAddress2.clear();
    g.DefaultToEMailAddress3.clear();
}

// Sets the run-time state to its starting values: FolderChanged starts true, the find pattern and
// effect name are emptied, every auto-add flag is off, and any pending cancel request is dropped.
void InitSharedFlags(TGlobals& g)
{
    g.FolderChanged = true;
    g.SettingsPage = "C";
    g.OpenAcquiredImages = true;
    g.MediaVolume = -600;
    g.SlideShowAutoAdd = false;
    g.OrganizerAutoAdd = false;
    g.DistributeAutoAdd = false;
    g.OrganizerModified = false;
    g.FindInProgress = false;
    g.FindPattern.clear();
    g.FilterName = "E";
    g.EffectName.clear();
    g.ShapeWidth = 30;
    g.ShapeHeight = 30;
    g.ShapeColor = clWhite;
    g.ShapeBorderColor = clBlack;
    g.SlideShowWindowMode = 1;
    g.CancelRequested = false;
    g.HelpWindowOpen = false;
}

} // namespace core
