#pragma once

#include "core/globals.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QSize>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace uikit {
class GradientPanel;
}

namespace pictures {

// "Add Shapes to Picture or Image": the shape, its size, colours and bands for the picture
// tab's shape mode, with a preview of the shape drawn on the program folder's "a.jpg".
// Created once; the band styles persist in the dialog between uses.
class TAddShape1 : public QDialog
{
    Q_OBJECT
public:
    explicit TAddShape1(core::TGlobals& g, QWidget* parent = nullptr);
    ~TAddShape1() override;

    // Where a.jpg is read from; g.ProgramFolder when empty.
    QString programFolder;
    // The preview control's picture.
    QImage preview() const { return m_preview; }
    // Band styles: 0 none, 1 inset, 2 raised.
    int innerBandStyle() const { return m_inner; }
    int outerBandStyle() const { return m_outer; }
    void setInnerBandStyle(int style);
    void setOuterBandStyle(int style);

    std::function<std::optional<QColor>(QColor)> pickColor; // default QColorDialog; nullopt: cancelled
    std::function<void(const QString& page)> showHelp;

    void FormShow();
    void ListBox1Click();
    void Text1Exit();
    void Text2Exit();
    void ShapeClrBtnClick();
    void ShapeBorderClrBtnClick();
    void InnerClrBtnClick();
    void OuterClrBtnClick();
    void OKBtn1Click();
    void CancelBtnClick();

    uikit::GradientPanel* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text1 = nullptr; // height
    QLineEdit* Text2 = nullptr; // width
    QPushButton* ShapeClrBtn = nullptr;
    QPushButton* ShapeBorderClrBtn = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* RDINNER = nullptr;
    QPushButton* InnerClrBtn = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* RDOUTER = nullptr;
    QPushButton* OuterClrBtn = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The radio group's buttons in caption order: "None", "Raised", "Inset".
    QGroupBox* bandGroup(const char* name, int* style);
    void showBandStyle(QGroupBox* group, int style);
    bool pickInto(core::TColor& field);
    void repaintSwatches();
    // Draws the selected shape on a fresh copy of a.jpg into the preview.
    void redraw();

    core::TGlobals& m_g;
    int m_inner = 0, m_outer = 0;
    QSize m_shapeSize;
    QImage m_preview;
};

// The size the dialog's size fields stand for: the text read as a decimal integer, 0 when it
// is not one.
int shapeSizeFromText(const QString& text);

} // namespace pictures
