#pragma once

#include "core/globals.h"
#include "imaging/ops/context.h"
#include "pictures/effects/effectops.h"
#include "pictures/model/previewrunner.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace uikit {
class GradientPanel;
}

namespace pictures {

class EffectView;

// The form the effect and the filter dialogs share: the picture before and after side by
// side, a track bar for the strength, a list for the kind, OK, Cancel and Help. The two
// dialogs differ only in their table of codes, in where OK stores the choice and in the
// operation the preview runs.
class EffectDialogBase : public QDialog
{
    Q_OBJECT
public:
    ~EffectDialogBase() override;

    // The before view; the after view starts blank at the same size.
    void setPicture(const QImage& source);
    QImage afterPicture() const;
    PreviewRunner& preview() { return *m_preview; }
    std::function<void(const QString& page)> showHelp;

    void TrackBar1Change();
    void CMBBOX1Click();
    void OKBtn1Click();
    void CancelBtnClick();
    void HelpBtnClick();

    // Escape and the window's close button cancel like the Cancel button: the handler must not
    // apply an effect the user walked away from.
    void reject() override;

    uikit::GradientPanel* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    EffectView* Image1 = nullptr;
    EffectView* Image2 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* TrackLabel1 = nullptr; // "Pos: %d" under the track bar's right end
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* CMBBOX1 = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    using Apply = QImage (*)(const QString& code, const core::TGlobals& g, const QImage& source,
                             const imaging::ops::Context& ctx);

    EffectDialogBase(core::TGlobals& g, Apply apply, QWidget* parent);

    void showEvent(QShowEvent* event) override;

    // Reads the code and sets up title, list and track bar (signals blocked); returns the code.
    virtual QString configure() = 0;
    // Writes the dialog's current choice into `values` (only the code's own fields).
    virtual void storeValues(core::TGlobals& values) const = 0;
    // The values a preview on a copy reduced by `factor` runs with.
    virtual core::TGlobals previewValuesFor(const core::TGlobals& values, double factor) const = 0;
    virtual bool trackBarReacts() const = 0;

    // Helpers for configure().
    void setTrackBar(bool shown, int minimum, int maximum, int tickInterval, int step, int start, const QString& low,
                     const QString& high);
    void setList(const QList<ListChoice>& items, bool shown);
    // The number of the selected list item, or `fallback` when nothing is selected.
    int selectedNumber(int fallback = 0) const;

    core::TGlobals& m_g;

private:
    void FormShow();
    void requestPreview();
    void previewReady(const QImage& result);
    void previewFailed();
    void showPosition(int position);
    void afterModeChanged();

    Apply m_apply;
    QString m_code;
    QImage m_before;
    QImage m_reduced; // the before picture as small as the stretched previews need it
    double m_factor = 1.0;
    bool m_hasPreview = false;    // the user changed a setting: the after view shows a result
    bool m_requestedFull = false; // the newest request runs on the full picture
    bool m_afterFull = false;     // the after view holds a full-size result
    PreviewRunner* m_preview = nullptr;
};

} // namespace pictures
