#pragma once

#include "core/globals.h"
#include "imaging/ops/registry.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace pictures {

// "ReSize Picture or Image": new width and height for the picture or its selected area, kept
// in proportion while the aspect box is checked.
class TReSize1 : public QDialog
{
    Q_OBJECT
public:
    TReSize1(core::TGlobals& g, QWidget* parent = nullptr);
    // The picture to resize (the selected area's work copy or the whole picture). The spin
    // edits start at its height and width, and the aspect rule uses its size.
    void setPicture(const QImage& picture);
    // After exec(): the "size" operation's values chosen (width, height, resample) and
    // whether OK gave a size the operation takes.
    imaging::ops::ParamValues values() const;
    bool resized() const { return m_resized; }
    // The resized picture when OK succeeded, else the picture unchanged.
    QImage result() const;
    std::function<void()> pictureResized; // called on OK (the main window's PictureResized)
    std::function<void(const QString&)> showHelp;

    void SpinHeight1Change();
    void SpinWidth1Change();
    void OKBtn1Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* SpinHeight1 = nullptr;
    QSpinBox* SpinWidth1 = nullptr;
    QCheckBox* CHKASPECT = nullptr;
    QCheckBox* CHKRESAMPLE = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Keeps the other spin edit in proportion when the aspect box is checked.
    void keepAspect(QSpinBox* changed, QSpinBox* other, int from, int to);

    core::TGlobals& m_g;
    QImage m_picture;
    bool m_resized = false;
    // Set while one spin edit writes the other, so that the other's change does not answer.
    bool m_changing = false;
};

} // namespace pictures
