#pragma once

#include "core/colorvalue.h"

#include <QString>
#include <QStringView>
#include <limits>
#include <optional>

namespace slideshow {

using core::TColor;

// The 34 values of a slide show file's settings line, numbered 0 to 33 in the file. Values are
// kept as read (a file read and written again is the same file); whoever uses a value brings it
// into its range there.
struct SlideShowSettings
{
    static constexpr int kCount = 34;
    // Value 13 when the line does not say where the audio files start: every path is a picture.
    static constexpr qint32 kAllPictures = std::numeric_limits<qint32>::max();

    qint32 passes = 1;                     // 0: paint passes, used when multipleEffects
    qint32 paintEffect = 1000;             // 1
    qint32 paintGrain = 10;                // 2
    qint32 paintWandWidth = 10;            // 3
    qint32 transitionEffect = 1000;        // 4: 1000 no transition
    qint32 transitionDelay = 5;            // 5: ms a step
    qint32 transitionGrain = 10;           // 6
    qint32 transitionWandWidth = 10;       // 7
    qint32 transitionStyle = 0;            // 8: 0 none (black), 1 gradient, 2 pattern
    qint32 seconds = 2;                    // 9: each picture stays this long
    qint32 patternStyle = 1;               // 10: 0 to 7
    qint32 gradientStyle = 1000;           // 11
    qint32 gradientSteps = 256;            // 12
    qint32 audioHeading = kAllPictures;    // 13: number of picture lines + 1
    TColor paintWandColor = 32768;         // 14
    TColor paintTransparentColor = 32768;  // 15
    TColor transitionWandColor = 0;        // 16
    TColor gradientStartColor = 255;       // 17
    TColor gradientEndColor = 16711680;    // 18
    TColor patternForeColor = 255;         // 19
    TColor patternBackColor = 16711680;    // 20
    TColor frameColor = 255;               // 21
    TColor innerHighlightColor = 16777215; // 22
    TColor outerHighlightColor = 16711680; // 23
    TColor innerShadowColor = 8421504;     // 24
    TColor outerShadowColor = 0;           // 25
    qint32 innerFrameWidth = 2;            // 26
    qint32 outerFrameWidth = 1;            // 27
    qint32 frameWidth = 3;                 // 28
    qint32 screenShare = 1;                // 29: 0 all, 1 three quarters, 2 half, 3 a quarter
    bool omitFrame = false;                // 30
    bool paintTransparency = false;        // 31
    bool multipleEffects = false;          // 32: paint `passes` passes
    bool centred = false;                  // 33

    // The runner's defaults: a folder show, and every value a file's line lacks. These are the
    // member initialisers above.
    static SlideShowSettings runnerDefaults() { return {}; }
    // The editor's values for a new show; share and centring come from the program's settings.
    static SlideShowSettings newShow(qint32 screenShare, bool centred);

    // Value `index` (0 to 33) as the file writes it: signed decimal, or "TRUE" / "FALSE".
    QString valueText(int index) const;
    // Sets value `index` from its text as a reader takes it (see parseWholeInt, readsAsTrue).
    void setValueText(int index, QStringView text);

    bool operator==(const SlideShowSettings&) const = default;
};

// A number only when the whole text is a signed 32-bit decimal ("-12", "+7"); else nullopt
// ("12abc", " 12", "", "99999999999").
std::optional<qint32> parseWholeInt(QStringView text);
// True exactly when the text, upper-cased, is "TRUE".
bool readsAsTrue(QStringView text);

// Values brought into their ranges where they are used.
namespace usable {
int seconds(const SlideShowSettings& s);     // below 1 count as 1 (a day at most)
int screenShare(const SlideShowSettings& s); // outside 0 to 3: 1
int passes(const SlideShowSettings& s);      // 1 to 25; 1 unless multiple effects
int frameWidth(qint32 value);                // 0 to 20
} // namespace usable

} // namespace slideshow
