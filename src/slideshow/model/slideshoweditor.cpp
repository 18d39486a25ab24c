/*
 * Holds a show's settings twice: `saved`, what the file gets, and `working`, the effects being
 * edited in the dialogs, together with values the settings do not carry (paint delay, transition
 * transparency, the effect of each pass). Dialogs read through paintChoice and transitionChoice
 * and write back through applyPaint and applyTransition; MoveSlideShowWork commits working effects
 * into saved. fileToWrite merges saved with the working effects, and modified compares its lines
 * with those last written or opened. A new show is set up by InitSSVariables followed by
 * SSInitImage.
 */
#include "slideshow/model/slideshoweditor.h"

#include <algorithm>

namespace slideshow {

namespace {

// The dialog tells a gradient from a pattern style by this.
constexpr qint32 kLastPatternCode = 231;

} // namespace

void SlideShowEditor::InitSSVariables(qint32 screenShare, bool centred)
{
    // A new show resets both copies to the same settings.
    saved = SlideShowSettings::newShow(screenShare, centred);
    savedPaintDelay = 0;
    working = saved;
    paintDelay = savedPaintDelay;
    transitionTransparency = false;
    transitionTransparentColor = saved.paintTransparentColor;
    // Every pass starts out with the transition effect.
    perPass.fill(saved.transitionEffect);
}

void SlideShowEditor::copyEffects(const SlideShowSettings& from, SlideShowSettings& to) const
{
    to.paintEffect = from.paintEffect;
    to.paintGrain = from.paintGrain;
    to.paintWandWidth = from.paintWandWidth;
    to.paintWandColor = from.paintWandColor;
    to.paintTransparency = from.paintTransparency;
    to.paintTransparentColor = from.paintTransparentColor;
    to.transitionEffect = from.transitionEffect;
    to.transitionDelay = from.transitionDelay;
    to.transitionGrain = from.transitionGrain;
    to.transitionWandWidth = from.transitionWandWidth;
    to.transitionWandColor = from.transitionWandColor;
    to.transitionStyle = from.transitionStyle;
    to.patternStyle = from.patternStyle;
    to.gradientStyle = from.gradientStyle;
    to.gradientSteps = from.gradientSteps;
    to.patternForeColor = from.patternForeColor;
    to.patternBackColor = from.patternBackColor;
    to.gradientStartColor = from.gradientStartColor;
    to.gradientEndColor = from.gradientEndColor;
}

void SlideShowEditor::SSInitImage()
{
    // Only a value of exactly 0 is replaced; any other value, negative included, stays.
    auto mend = [](qint32& value, qint32 usable) {
        if (value == 0)
            value = usable;
    };
    mend(saved.paintEffect, 13001);
    mend(saved.transitionEffect, 4000);
    mend(saved.transitionStyle, 1);
    mend(savedPaintDelay, 10);
    mend(saved.paintGrain, 5);
    mend(saved.paintWandWidth, 5);
    mend(saved.paintWandColor, 255);
    if (saved.passes < 0)
        saved.passes = 0;

    // Saved values are mended before they are copied, so the transition fallbacks below see the
    // mended paint values.
    copyEffects(saved, working);
    paintDelay = savedPaintDelay;
    // A transition step of 0 would never move: it takes the paint effect's.
    mend(working.transitionDelay, paintDelay);
    mend(working.transitionGrain, working.paintGrain);
    mend(working.transitionWandWidth, working.paintWandWidth);
    mend(working.transitionWandColor, working.paintWandColor);
    transitionTransparency = false;
    transitionTransparentColor = saved.paintTransparentColor;
    // Slot 0 holds the single paint effect used when passes are not multiple.
    perPass[0] = working.paintEffect;
}

void SlideShowEditor::MoveSlideShowWork()
{
    copyEffects(working, saved);
    savedPaintDelay = paintDelay;
}

int SlideShowEditor::passBoxIndex() const
{
    // Passes of 2 give index 0; passes below 2 also give 0, and the top is kMaxPasses - 2.
    return std::clamp(saved.passes - 2, 0, kMaxPasses - 2);
}

int SlideShowEditor::secondsBoxIndex() const
{
    // Seconds 1 to 30 map to indexes 0 to 29: 5 seconds is index 4.
    return std::clamp(saved.seconds - 1, 0, 29);
}

void SlideShowEditor::setPassesFromBox(int index)
{
    saved.passes = std::clamp(index, 0, kMaxPasses - 2) + 2;
}

void SlideShowEditor::setSecondsFromBox(int index)
{
    saved.seconds = std::clamp(index, 0, 29) + 1;
}

PaintChoice SlideShowEditor::paintChoice(bool multiple) const
{
    PaintChoice c;
    // With multiple effects the dialog starts on the first pass's effect.
    c.effect = multiple ? perPass[1] : working.paintEffect;
    c.grain = working.paintGrain;
    c.delay = paintDelay;
    c.wandWidth = working.paintWandWidth;
    c.wandColor = working.paintWandColor;
    c.transparency = working.paintTransparency;
    c.transparentColor = working.paintTransparentColor;
    c.passes = passBoxIndex() + 2;
    c.perPass = perPass;
    return c;
}

void SlideShowEditor::applyPaint(const PaintChoice& c, bool multiple)
{
    working.paintEffect = c.effect;
    working.paintGrain = c.grain;
    paintDelay = c.delay;
    working.paintWandWidth = c.wandWidth;
    working.paintWandColor = c.wandColor;
    working.paintTransparency = c.transparency;
    working.paintTransparentColor = c.transparentColor;
    saved.multipleEffects = multiple;
    if (multiple) {
        // setPassesFromBox takes a box index, so passes of 3 become index 1 and are stored as 3
        // again.
        setPassesFromBox(c.passes - 2);
        perPass = c.perPass;
        // The file keeps one paint effect: the last pass's.
        working.paintEffect = perPass[size_t(std::clamp(c.passes, 1, kMaxPasses))];
    }
}

TransitionChoice SlideShowEditor::transitionChoice() const
{
    TransitionChoice c;
    c.effect = working.transitionEffect;
    c.grain = working.transitionGrain;
    c.delay = working.transitionDelay;
    c.wandWidth = working.transitionWandWidth;
    c.wandColor = working.transitionWandColor;
    c.transparency = transitionTransparency;
    c.style = working.transitionStyle;
    // Style 1 shows the gradient style's code, any other style the pattern style's.
    c.styleCode = working.transitionStyle == 1 ? working.gradientStyle : working.patternStyle;
    c.patternFore = working.patternForeColor;
    c.patternBack = working.patternBackColor;
    c.gradientStart = working.gradientStartColor;
    c.gradientEnd = working.gradientEndColor;
    return c;
}

void SlideShowEditor::applyTransition(const TransitionChoice& c, bool confirmed)
{
    // The code starts from the current style, so even an unconfirmed dialog re-sorts the codes
    // below.
    qint32 code = working.transitionStyle == 1 ? working.gradientStyle : working.patternStyle;
    if (confirmed) {
        working.transitionEffect = c.effect;
        working.transitionGrain = c.grain;
        working.transitionDelay = c.delay;
        working.transitionWandWidth = c.wandWidth;
        working.transitionWandColor = c.wandColor;
        transitionTransparency = c.transparency;
        working.transitionStyle = std::clamp(c.style, 0, 2);
        code = c.styleCode;
        working.patternForeColor = c.patternFore;
        working.patternBackColor = c.patternBack;
        working.gradientStartColor = c.gradientStart;
        working.gradientEndColor = c.gradientEnd;
    }
    // A code above kLastPatternCode is stored as the gradient style with the pattern style set to
    // 1; a lower one replaces only the pattern style and leaves the gradient style as it was.
    if (code > kLastPatternCode) {
        working.patternStyle = 1;
        working.gradientStyle = code;
    } else {
        working.patternStyle = code;
    }
    // Checked last, so it overrides a confirmed style.
    if (working.transitionEffect == 1000)
        working.transitionStyle = 0;
}

SlideShowSettings SlideShowEditor::previewSettings(bool multiple, int boxIndex) const
{
    SlideShowSettings s = saved;
    copyEffects(working, s);
    s.multipleEffects = multiple;
    // Without multiple effects the preview plays one pass; otherwise the box index is turned into
    // passes as in setPassesFromBox.
    s.passes = multiple ? std::clamp(boxIndex, 0, kMaxPasses - 2) + 2 : 1;
    return s;
}

SlideShowFile SlideShowEditor::fileToWrite(qint32 screenShare, bool centred) const
{
    SlideShowFile file;
    file.settings = saved;
    copyEffects(working, file.settings);
    // Share and centring come from the caller, not from `saved`.
    file.settings.screenShare = screenShare;
    file.settings.centred = centred;
    file.pictures = list.pictures();
    file.audio = list.audio();
    return file;
}

bool SlideShowEditor::save(const QString& path, qint32 screenShare, bool centred, QString* error)
{
    const SlideShowFile file = fileToWrite(screenShare, centred);
    // On a failed write nothing is committed and the show still counts as modified.
    if (!file.write(path, error))
        return false;
    MoveSlideShowWork();
    saved.screenShare = screenShare;
    saved.centred = centred;
    // Recording the written lines makes modified() false until something changes.
    m_lastWritten = file.lines();
    return true;
}

bool SlideShowEditor::open(const QString& path, QString* error)
{
    const auto file = SlideShowFile::read(path, saved, error);
    if (!file)
        return false;
    saved = file->settings;
    // The working values follow at once: a show whose first entry cannot be previewed would
    // otherwise be saved again with the effects held before it was opened.
    copyEffects(saved, working);
    paintDelay = savedPaintDelay;
    list.setEntries(file->pictures, file->audio);
    // The baseline is what this editor would write, not the file's raw lines, so a file that is
    // only rewritten in normal form does not count as modified.
    m_lastWritten = fileToWrite(saved.screenShare, saved.centred).lines();
    return true;
}

bool SlideShowEditor::modified(qint32 screenShare, bool centred) const
{
    // Any difference in the written lines counts, including a changed order of entries.
    return fileToWrite(screenShare, centred).lines() != m_lastWritten;
}

void SlideShowEditor::markUnmodified(qint32 screenShare, bool centred)
{
    m_lastWritten = fileToWrite(screenShare, centred).lines();
}

} // namespace slideshow
