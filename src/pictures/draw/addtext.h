#pragma once

#include "core/globals.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTextEdit;

namespace uikit {
class GradientPanel;
}

namespace pictures {

// One row of the text dialog's style list: its caption and the 3-D text style code it selects
// (imaging::draw::TextStyle values).
struct TextStyleRow
{
    QString name;
    int style;
};

// The 13 rows of the style list in list order.
const std::vector<TextStyleRow>& textStyleRows();

// "Add Text to Image or Picture": the text, its font, colours and 3-D style for the picture
// tab's text mode. Created once; the text persists between uses.
class TAddText1 : public QDialog
{
    Q_OBJECT
public:
    explicit TAddText1(core::TGlobals& g, QWidget* parent = nullptr);

    // The font chosen in the font dialog.
    QFont textFont() const { return m_font; }
    void setTextFont(const QFont& font);
    // The style code of the row selected when OK was clicked.
    int textStyleCode() const { return m_styleCode; }
    // The lines of Text1, at least 1 (a final line break does not start a line).
    int lineCount() const;

    // Pickers; the defaults open QColorDialog and QFontDialog. nullopt means cancelled.
    std::function<std::optional<QColor>(QColor)> pickColor;
    std::function<std::optional<QFont>(QFont)> pickFont;
    std::function<void(const QString& page)> showHelp;

    void FormShow();
    void FontBtnClick();
    void TextClrBtnClick();
    void TexShwClrBtnClick();
    void TextHLghtClrBtnClick();
    void TextRectClrBtnClick();
    void OKBtn1Click();
    void CancelBtnClick();

    uikit::GradientPanel* Frame1 = nullptr;
    QLabel* Label0 = nullptr;
    QTextEdit* Text1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* FontBtn = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* TextClrBtn = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* TexShwClrBtn = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* TextHLghtClrBtn = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* TextRectClrBtn = nullptr;
    QLabel* Label6 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QCheckBox* CHKRECTANGLE = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QMenu* PopupMenu1 = nullptr;

Q_SIGNALS:
    // True while the dialog is shown, false once it is hidden: the main window disables its
    // Copy, Cut and Paste items meanwhile so their shortcuts reach the text.
    void activeChanged(bool active);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Picks a colour for one TGlobals field; true when it changed.
    bool pickInto(core::TColor& field);
    void repaintSamples();

    core::TGlobals& m_g;
    QFont m_font;
    int m_styleCode = 0;
};

} // namespace pictures
