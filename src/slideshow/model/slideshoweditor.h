#pragma once

#include "slideshow/model/slidelist.h"
#include "slideshow/model/slideshowfile.h"

#include <array>

namespace slideshow {

// What the Paint dialog returns.
struct PaintChoice
{
    qint32 effect = 1000;
    qint32 grain = 10;
    qint32 delay = 10;
    qint32 wandWidth = 10;
    TColor wandColor = 255;
    bool transparency = false;
    TColor transparentColor = 32768;
    // "Multiple Effects": the passes chosen (2 to 25) and an effect for each, from pass 1.
    int passes = 2;
    std::array<qint32, 26> perPass{}; // [1] to [passes]
};

// What the Transition dialog returns. `styleCode` is the gradient style (a code above 231) when
// the gradient was chosen, else the pattern style (0 to 7).
struct TransitionChoice
{
    qint32 effect = 1000;
    qint32 grain = 10;
    qint32 delay = 5;
    qint32 wandWidth = 10;
    TColor wandColor = 0;
    bool transparency = false;
    qint32 style = 0; // 0 none (black), 1 gradient, 2 pattern
    qint32 styleCode = 1;
    TColor patternFore = 255;
    TColor patternBack = 16711680;
    TColor gradientStart = 255;
    TColor gradientEnd = 16711680;
};

// The slide show tab without its window: the list, and every effect setting held twice, a
// working value (what the dialogs and the preview use) and a saved value (what Save writes and
// Open reads). Passes, seconds, the frame, the window and the multiple flag are held once, in
// `saved`. The tab's boxes write here; nothing here knows a widget.
class SlideShowEditor
{
public:
    static constexpr int kMaxPasses = 25;

    SlideList list;
    SlideShowSettings saved;
    SlideShowSettings working; // only the effect values count
    qint32 paintDelay = 0;     // working; not in the file
    qint32 savedPaintDelay = 0;
    bool transitionTransparency = false;   // working; not in the file
    TColor transitionTransparentColor = 0; // working; not in the file
    // The effect chosen for each pass in "Multiple Effects" mode, pass k at [k]; the show plays the
    // last pass's effect in every pass (the file holds one), so this only keeps the dialog's choices.
    std::array<qint32, kMaxPasses + 1> perPass{};

    SlideShowEditor() { InitSSVariables(0, false); }

    // A new show's values; the list is left alone.
    void InitSSVariables(qint32 screenShare, bool centred);
    // A preview picture was loaded: the saved values are mended (an effect, a style, a step or a
    // colour of 0 plays nothing and takes a usable value) and become the working ones.
    void SSInitImage();
    // Working effect values into the saved ones.
    void MoveSlideShowWork();

    // The pass box offers 2 to 25 passes (index + 2), the seconds box 1 to 30 (index + 1). Counts
    // outside those (from a file) show the nearest item.
    int passBoxIndex() const;
    int secondsBoxIndex() const;
    void setPassesFromBox(int index);
    void setSecondsFromBox(int index);

    // The Paint dialog confirmed; `multiple`: in "Multiple Effects" mode.
    void applyPaint(const PaintChoice& choice, bool multiple);
    PaintChoice paintChoice(bool multiple) const;
    // The Transition dialog returned; the style rules run whether it was confirmed or not.
    void applyTransition(const TransitionChoice& choice, bool confirmed);
    TransitionChoice transitionChoice() const;

    // The settings the preview plays: the saved ones with the working effect values and, with
    // `multiple`, the pass box's count; the runner's effectParams() turns them into the effect,
    // so the preview shows what the show plays.
    SlideShowSettings previewSettings(bool multiple, int passBoxIndex) const;

    // The file Save would write now, the window values taken from the program's settings.
    SlideShowFile fileToWrite(qint32 screenShare, bool centred) const;
    // Save: working values into saved, then the file; false with the reason, nothing changed in
    // the file on disk, when it cannot be written (a name holding a line break, a full disk).
    bool save(const QString& path, qint32 screenShare, bool centred, QString* error);
    // Open: the file's settings, pictures and audio replace the editor's; on a failed read the
    // editor keeps everything it held.
    bool open(const QString& path, QString* error);
    // The list or a setting differs from the file last saved or opened (or, before either, from
    // an empty new show).
    bool modified(qint32 screenShare, bool centred) const;
    // Call after InitSSVariables or New to take the present state as the unmodified one.
    void markUnmodified(qint32 screenShare, bool centred);

private:
    void copyEffects(const SlideShowSettings& from, SlideShowSettings& to) const;
    QStringList m_lastWritten;
};

} // namespace slideshow
