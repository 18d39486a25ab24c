#pragma once

#include "core/globals.h"
#include "imaging/ops/colorres.h"
#include "imaging/ops/colour.h"
#include "imaging/ops/registry.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace pictures {

// Result codes of the adjustment dialogs.
constexpr int kDlgOk = 100, kDlgCancel = 101, kDlgNotCreated = -150;
// Option values: 12 for the colour dialogs, 28 for rotate, shear and colour resolution; adding
// kDlgApplyItself makes the dialog change the attached picture itself on OK.
constexpr int kDlgColourOptions = 12, kDlgImageOptions = 28, kDlgApplyItself = 1;

// Bits of ColorDialogs::ColorResOptionsMask: the bits-per-pixel choices, the palettes and
// dithering the colour resolution dialog offers.
constexpr int kColorResBits1 = 1 << 0, kColorResBits2 = 1 << 1, kColorResBits4 = 1 << 2, kColorResBits8 = 1 << 3,
              kColorResBits16 = 1 << 4, kColorResBits24 = 1 << 5, kColorResBits32 = 1 << 6;
constexpr int kColorResOptimized = 1 << 8, kColorResFixed = 1 << 9, kColorResGrey = 1 << 10, kColorResUser = 1 << 11;
constexpr int kColorResDither = 1 << 12;

// The picture a dialog previews and, with kDlgApplyItself, changes on OK (full resolution).
struct AttachedPicture
{
    std::function<QImage()> get;
    std::function<void(const QImage&)> set;
};

// Stands in for the colour dialog component: brightness, contrast, hue, saturation, gamma,
// intensity detect, colour resolution. Keeps its values between uses (the caller resets the
// ones it wants reset before each showing). Each Show* runs a modal dialog owned by `owner`
// and returns kDlgOk or kDlgCancel, also kept in LastResult; kDlgNotCreated when no picture
// is attached (nothing to preview or change), without showing anything.
// With kDlgApplyItself in Options, OK runs the operation on the attached picture at full
// resolution after the dialog has closed; an error of the operation propagates out of Show*.
class ColorDialogs : public QObject
{
    Q_OBJECT
public:
    ColorDialogs(core::TGlobals& g, QWidget* owner);
    void SetImage(AttachedPicture picture);
    int Options = kDlgColourOptions;
    // The ranges are the catalogue operations' ("intensity", "hue", "gamma", ...).
    int Change = 0;                                        // brightness, contrast, saturation
    int Angle = 0;                                         // hue, degrees
    int GammaRed = 150, GammaGreen = 150, GammaBlue = 150; // hundredths
    imaging::ops::IntensityDetectParams Detect;            // low, high, in/out colour, channel
    imaging::ops::ColorResParams ColorRes;                 // bits, palette, dither, colours built
    int ColorResOptionsMask = 0x3FFFFFFF;                  // which choices the dialog offers (kColorRes*)
    int LastResult = 0;
    int ShowBrightnessDlg();
    int ShowContrastDlg();
    int ShowHueDlg();
    int ShowSaturationDlg();
    int ShowGammaAdjustmentDlg();
    int ShowIntensityDetectDlg();
    int ShowColorResDlg();
    // The editing commands by catalogue operation ("intensity", "contrast", "hue",
    // "saturation", "gamma", "intensitydetect"): the values a command starts the dialog with,
    // the dialog that edits them, and the values as the operation takes them.
    void startValues(const QString& op, bool selection);
    int show(const QString& op);
    imaging::ops::ParamValues values(const QString& op) const;
    std::function<void(const QString& page)> showHelp;
    // The colour picker of the intensity detect colours; the system colour dialog by default.
    std::function<std::optional<QColor>(QColor)> pickColor;

private:
    core::TGlobals& m_g;
    QPointer<QWidget> m_owner;
    AttachedPicture m_picture;
};

struct GeometryForm;

// Stands in for the image dialog component: rotate and shear.
class ImageDialogs : public QObject
{
    Q_OBJECT
public:
    ImageDialogs(core::TGlobals& g, QWidget* owner);
    void SetImage(AttachedPicture picture);
    int Options = kDlgImageOptions;
    int Angle = 0;          // hundredths of a degree, within the "rotate" or "shear" operation's range
    bool Resize = true;     // rotate
    bool Horizontal = true; // shear
    QRgb Fill = 0xffffffff;
    int LastResult = 0;
    int ShowRotateDlg();
    int ShowShearDlg();
    // The editing commands by catalogue operation ("rotate", "shear"), as ColorDialogs.
    void startValues(const QString& op);
    int show(const QString& op);
    imaging::ops::ParamValues values(const QString& op) const;
    std::function<void(const QString& page)> showHelp;
    // The colour picker of the fill colour; the system colour dialog by default.
    std::function<std::optional<QColor>(QColor)> pickColor;

private:
    int showGeometry(const GeometryForm& form, bool& option);

    core::TGlobals& m_g;
    QPointer<QWidget> m_owner;
    AttachedPicture m_picture;
};

} // namespace pictures
