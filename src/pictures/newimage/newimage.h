#pragma once

#include "core/globals.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace uikit {
class GradientPanel;
class Prompter;
} // namespace uikit

namespace pictures {

// "Create New Image": makes a blank picture from a sample panel with a two-colour gradient
// and a bevelled frame, scaled to the height and width typed in, under a chosen name. The
// window is created once, shown non-modally and stays open after OK so that several
// pictures can be made in a row.
class TNewImage1 : public QDialog
{
    Q_OBJECT
public:
    TNewImage1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent = nullptr);

    // Called with the new picture and the completed name; the main window puts it into the
    // picture tab, sets CurrentFile/PictureFileName, asks its save question when the previous
    // picture was modified, and sets PictureModified.
    std::function<void(const QImage& picture, const QString& name)> installPicture;
    // The save-name dialog behind a double click on the name: preset name, preview picture;
    // returns the chosen path (and remembers the format for next time), nullopt on cancel.
    // Default: prompter.saveFileName with title "Save New Image File".
    std::function<std::optional<QString>(const QString& preset, const QImage& preview)> chooseName;
    std::function<std::optional<QColor>(QColor)> pickColor; // default: prompter.pickColor
    std::function<void(const QString&)> showHelp;

    // Shows the window with a fresh name and format, or only raises it when it is already
    // visible (the name then keeps what the user typed).
    void showNew();

    // The 145 x 129 rectangle as OK would take it.
    QImage samplePicture() const;
    // The window's hidden picture: the last picture made (or the capture that failed to scale).
    QImage lastPicture() const { return m_image1; }
    QColor startColor() const { return m_startColor; }
    QColor endColor() const { return m_endColor; }

    // Handlers, public so that the main window and tests can run them as the buttons do.
    void FormShow();
    void OKBtn1Click();
    void StartBtnClick();
    void EndBtnClick();
    void CMBSTYLEChange();
    void CMBINNERChange();
    void CMBOUTERChange();
    void CHKBORDERClick();
    void Text3DblClick();
    void HScrollbar1Change();
    void VScrollbar1Change();

    uikit::GradientPanel* Frame1 = nullptr;
    uikit::GradientPanel* Frame2 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QComboBox* CMBFORMAT = nullptr;
    QComboBox* CMBSTYLE = nullptr;
    QComboBox* CMBINNER = nullptr;
    QComboBox* CMBOUTER = nullptr;
    QCheckBox* CHKBORDER = nullptr;
    QScrollBar* HScrollbar1 = nullptr;
    QScrollBar* VScrollbar1 = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* EndBtn = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void applyGradient();
    std::optional<QColor> askColor(const QColor& initial);

    core::TGlobals& m_g;
    uikit::Prompter& m_prompter;
    // Both gradient colours start black, so the first colour chosen is paired with black.
    QColor m_startColor{Qt::black};
    QColor m_endColor{Qt::black};
    QImage m_image1;
    // Row of the save dialog's format list; -1 until a format was chosen or OK made a picture.
    int m_nameFormatRow = -1;
};

} // namespace pictures
