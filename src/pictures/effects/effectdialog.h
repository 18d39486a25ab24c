#pragma once

#include "core/globals.h"
#include "imaging/ops/context.h"
#include "pictures/model/effectcatalogue.h"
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
// side, a track bar for the strength, a list for the kind, OK, Cancel and Help. The code in
// g.EffectName (effects) or g.FilterName (filters) picks the catalogue entry: its title and
// list, the operation the preview runs, the track bar as the operation's parameter describes
// it, and the TGlobals fields OK stores the choice in.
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
    EffectDialogBase(core::TGlobals& g, EffectFamily family, QWidget* parent);

    void showEvent(QShowEvent* event) override;

    core::TGlobals& m_g;

private:
    // Reads the code and sets up title, list and track bar (signals blocked); returns the code.
    QString configure();
    // Writes the dialog's current choice into `values` (only the code's own fields).
    void storeValues(core::TGlobals& values) const;
    bool trackBarReacts() const { return m_entry && !m_entry->trackParam.isEmpty(); }
    void setTrackBar(const TrackBarSpec& spec);
    void setList(const QList<ListChoice>& items);
    // The value of the selected list item, or the first item's when nothing is selected.
    int selectedNumber() const;
    void FormShow();
    void requestPreview();
    void previewReady(const QImage& result);
    void previewFailed();
    void showPosition(int position);
    void afterModeChanged();

    EffectFamily m_family;
    const EffectEntry* m_entry = nullptr;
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
