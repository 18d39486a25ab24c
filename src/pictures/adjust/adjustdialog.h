#pragma once

#include "core/globals.h"
#include "imaging/ops/registry.h"
#include "pictures/model/previewrunner.h"

#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <functional>
#include <optional>

class QDoubleSpinBox;
class QGridLayout;
class QSpinBox;

namespace uikit {
class GradientPanel;
}

namespace pictures {

// Picks a colour starting at the given one; nullopt when the user cancels.
using ColourPicker = std::function<std::optional<QColor>(QColor)>;

// A picture scaled to fit and centred; the before and after panes of the adjustment dialogs.
// While a newer preview is on its way it says so in a corner.
class PreviewPane : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPane(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // Text shown instead of the picture (no picture, or the preview failed).
    void setMessage(const QString& message);
    const QString& message() const { return m_message; }
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QString m_message;
    bool m_busy = false;
};

// A button that shows its colour and asks the picker for a new one when clicked.
class ColourButton : public QPushButton
{
    Q_OBJECT
public:
    ColourButton(const QString& caption, QRgb colour, ColourPicker picker, QWidget* parent = nullptr);
    QRgb colour() const { return m_colour; }
    void setColour(QRgb colour);

Q_SIGNALS:
    void colourChanged(QRgb colour);

private:
    void pick();

    QRgb m_colour;
    ColourPicker m_picker;
};

// The frame every adjustment dialog shares: the original and the adjusted preview side by
// side over the dialog's value controls, and OK, Cancel and Help. The preview runs on a
// reduced copy of the picture on a worker thread, so the controls stay responsive however
// large the picture is; each change of a control asks for a new preview and only the newest
// one is shown.
class AdjustDialog : public QDialog
{
    Q_OBJECT
public:
    // Longest side of the copy the previews are computed on.
    static constexpr int kPreviewSide = 400;
    // Makes the preview job for the values the controls hold now.
    using JobMaker = std::function<PreviewRunner::Job()>;

    AdjustDialog(core::TGlobals& g, const QString& name, const QString& caption, const QImage& picture,
                 QWidget* parent = nullptr);

    // A labelled slider with a spin box kept in step; changes refresh the preview.
    QSpinBox* addValue(const QString& label, const QString& sliderName, const QString& spinName, int min, int max,
                       int value, const QString& hint = {});
    // The same for an operation's integer parameter: its range and page step.
    QSpinBox* addValue(const QString& label, const QString& sliderName, const QString& spinName,
                       const imaging::ops::ParamSpec& spec, int value, const QString& hint = {});
    // An angle parameter kept in hundredths and shown in degrees with two decimals ("AngleSpin",
    // "AngleSlider"); the slider counts the parameter's own units. The spin box's value goes
    // through imaging::ops::fromDialog.
    QDoubleSpinBox* addAngle(const QString& label, const imaging::ops::ParamSpec& spec, int value,
                             const QString& hint = {});
    ColourButton* addColour(const QString& label, const QString& name, QRgb colour, ColourPicker picker,
                            const QString& hint = {});
    // Any other control, with a label in the left column when `label` is not empty; the
    // caller connects its change signal to refresh().
    void addRow(const QString& label, QWidget* control);
    // A line of explanation under the controls.
    void addNote(const QString& text);
    // The panel the controls belong to ("Frame1").
    QWidget* panel() const;

    void setPreviewJob(JobMaker maker);
    // Asks for a preview of the current values.
    void refresh();

    PreviewRunner* runner() const { return m_runner; }
    PreviewPane* beforePane() const { return m_before; }
    PreviewPane* afterPane() const { return m_after; }

    std::function<void(const QString& page)> showHelp;

    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    core::TGlobals& m_g;
    uikit::GradientPanel* m_frame = nullptr;
    QGridLayout* m_controls = nullptr;
    PreviewRunner* m_runner = nullptr;
    PreviewPane* m_before = nullptr;
    PreviewPane* m_after = nullptr;
    JobMaker m_makeJob;
};

} // namespace pictures
