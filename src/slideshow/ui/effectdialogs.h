#pragma once

#include "core/globals.h"
#include "slideshow/model/slideshoweditor.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace uikit {
class Prompter;
}

namespace slideshow {

class RadioGroup;
class SlidePreview;

// What both effect dialogs share: the catalogue's effects by class and name, the step values
// (grain, delay, wand width and colour, transparency) and a small copy of the tab's preview
// picture on which the choice plays as it is made.
class EffectDialogBase : public QDialog
{
    Q_OBJECT
public:
    EffectDialogBase(core::TGlobals& g, uikit::Prompter& prompter, const QString& title, QWidget* parent);

    // The effect code chosen in the list (1000 for "No effect").
    int effectCode() const;
    void setEffectCode(int code);

    QComboBox* CMBCLASS = nullptr;    // the effect classes
    QListWidget* LSTEFFECT = nullptr; // the effects of the class
    QSpinBox* SPNGRAIN = nullptr;
    QSpinBox* SPNDELAY = nullptr;
    QSpinBox* SPNWAND = nullptr;
    QPushButton* WandColorBtn = nullptr;
    QCheckBox* CHKTRANSP = nullptr;
    SlidePreview* Image1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    // Plays the dialog's choice on the small preview (after every change).
    virtual void replay() = 0;
    void setPreviewPicture(const QImage& picture);
    void showClass(int code);
    // A colour button showing `colour`; a click asks for another.
    QPushButton* colourButton(const char* name, const QString& caption, TColor* colour);
    void paintColourButton(QPushButton* button, TColor colour);
    void scheduleReplay();

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    QGridLayout* m_grid = nullptr;
    TColor m_wandColor = 0;
    bool m_loading = false;
};

// "Paint": the paint effect of a show. In "Multiple Effects" mode, the number of passes and an
// effect for each pass.
class TSlidePaint1 : public EffectDialogBase
{
    Q_OBJECT
public:
    TSlidePaint1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent = nullptr);

    void load(const PaintChoice& choice, bool multiple, const QImage& preview);
    PaintChoice choice() const;
    // Shows the dialog modally; nullopt when cancelled.
    std::optional<PaintChoice> ask(const PaintChoice& choice, bool multiple, const QImage& preview);

    QSpinBox* SPNPASSES = nullptr; // 2 to 25
    QSpinBox* SPNPASS = nullptr;   // the pass whose effect the list shows
    QPushButton* TranspColorBtn = nullptr;

protected:
    void replay() override;

private:
    void passChanged(int pass);
    bool m_multiple = false;
    PaintChoice m_choice;
    int m_pass = 1;
};

// "Transition": the transition of a show and what it turns the old picture into (black, the
// gradient, the pattern).
class TSlideTransition1 : public EffectDialogBase
{
    Q_OBJECT
public:
    TSlideTransition1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent = nullptr);

    void load(const TransitionChoice& choice, const QImage& preview);
    TransitionChoice choice() const;
    std::optional<TransitionChoice> ask(const TransitionChoice& choice, const QImage& preview);

    RadioGroup* RDSTYLE = nullptr; // "None", "Gradient", "Pattern"
    QListWidget* LSTGRADIENT = nullptr;
    QListWidget* LSTPATTERN = nullptr;
    QPushButton* PatternForeBtn = nullptr;
    QPushButton* PatternBackBtn = nullptr;

protected:
    void replay() override;

private:
    void showStyle();
    TransitionChoice m_choice;
};

} // namespace slideshow
