/*
 * Runs the text dialog: the user types text, picks a font, four colours, an optional rectangle and
 * a 3-D style from a fixed list. Colour picks go straight into TGlobals and repaint the sample
 * labels and swatches. The font is kept in the dialog, and only its size goes into TGlobals.
 * FormShow restores the style row and rectangle box from TGlobals on each show. OK copies the
 * text, style row and rectangle flag into TGlobals and keeps the row's style code for
 * textStyleCode(). Showing and hiding emit activeChanged so the owner can track when the dialog is
 * open.
 */
#include "pictures/draw/addtext.h"

#include "pictures/draw/swatch.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace pictures {

// Built once on first call and shared after that. The list is in caption order, not code order, so
// a row index is turned into a style code through this table: row 1, "TEXTSTYLE_DROPSHADOW", gives
// 7. Two rows, MAX and NORMAL, both give 0.
const std::vector<TextStyleRow>& textStyleRows()
{
    // "TEXTSTYLE_MAX" closes the component's style range and draws plain text.
    static const std::vector<TextStyleRow> rows{
        {"TEXTSTYLE_BLOCKSHADOW", 8},
        {"TEXTSTYLE_DROPSHADOW", 7},
        {"TEXTSTYLE_INSETEXTRAHEAVY", 4},
        {"TEXTSTYLE_INSETEXTRALIGHT", 2},
        {"TEXTSTYLE_INSETHEAVY", 3},
        {"TEXTSTYLE_INSETLIGHT", 1},
        {"TEXTSTYLE_MAX", 0},
        {"TEXTSTYLE_NORMAL", 0},
        {"TEXTSTYLE_OUTLINEBLOCK", 9},
        {"TEXTSTYLE_RAISEDEXTRAHEAVY", 10},
        {"TEXTSTYLE_RAISEDEXTRALIGHT", 11},
        {"TEXTSTYLE_RAISEDHEAVY", 6},
        {"TEXTSTYLE_RAISEDLIGHT", 5},
    };
    return rows;
}

namespace {} // namespace

TAddText1::TAddText1(core::TGlobals& g, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
{
    setObjectName("AddText1");
    setWindowTitle("Add Text to Image or Picture");

    pickColor = [this](QColor initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    // QFontDialog reports a cancel through ok rather than through the font, so ok decides nullopt.
    pickFont = [this](QFont initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, this);
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };

    Frame1 = uikit::addDialogFrame(this);
    // Single border: the dialog keeps the size its layout gives it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    auto* layout = new QGridLayout(Frame1);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setHorizontalSpacing(14);

    Label0 = smoothLabel("Enter Text, Select Font, Select Text Color, Click OK", Frame1);
    Label0->setObjectName("Label0");
    layout->addWidget(Label0, 0, 0, 1, 2);

    Text1 = new QTextEdit(Frame1);
    Text1->setObjectName("Text1");
    Text1->setAcceptRichText(false);
    Text1->setLineWrapMode(QTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setMinimumSize(440, 130);
    layout->addWidget(Text1, 1, 0, 1, 2);

    // The settings: a sample label beside each button.
    auto* settings = new QGridLayout;
    settings->setVerticalSpacing(6);
    settings->setHorizontalSpacing(10);
    // Each row fills one label and one button member through the pointers, so the loop creates all
    // five pairs. After the loop r is 5: the checkbox takes row 5, and row 6 soaks up spare
    // height.
    struct Row
    {
        QLabel** label;
        const char *labelName, *caption;
        QPushButton** button;
        const char *buttonName, *hint;
    } const rows[] = {
        {&Label1, "Label1", "Set Text Font", &FontBtn, "FontBtn", "Select Font"},
        {&Label2, "Label2", "Set Text Color", &TextClrBtn, "TextClrBtn", "Select Font Primary Color"},
        {&Label3, "Label3", "Set Shadow Color", &TexShwClrBtn, "TexShwClrBtn", "Select Font Shadow Color"},
        {&Label4, "Label4", "Set HiLite Color", &TextHLghtClrBtn, "TextHLghtClrBtn", "Select Font Highlight Color"},
        {&Label5, "Label5", "Set Rectangle and Color", &TextRectClrBtn, "TextRectClrBtn",
         "Select Font Rectangular Color"},
    };
    int r = 0;
    for (const Row& row : rows) {
        auto* button = new QPushButton(Frame1);
        button->setObjectName(row.buttonName);
        button->setToolTip(row.hint);
        button->setFixedWidth(52);
        *row.button = button;
        auto* label = new QLabel(row.caption, Frame1);
        label->setObjectName(row.labelName);
        *row.label = label;
        settings->addWidget(button, r, 0);
        settings->addWidget(label, r, 1);
        ++r;
    }
    FontBtn->setText("Aa");
    Label1->installEventFilter(this); // a double click on the label opens the font dialog too
    CHKRECTANGLE = new QCheckBox("Draw Rectangle around Text", Frame1);
    CHKRECTANGLE->setObjectName("CHKRECTANGLE");
    CHKRECTANGLE->setToolTip("Draw Rectangle around Text");
    settings->addWidget(CHKRECTANGLE, r, 0, 1, 2);
    settings->setRowStretch(r + 1, 1);
    layout->addLayout(settings, 2, 0);

    auto* styles = new QVBoxLayout;
    Label6 = new QLabel("Select Text Style", Frame1);
    Label6->setObjectName("Label6");
    ListBox1 = new QListWidget(Frame1);
    ListBox1->setObjectName("ListBox1");
    for (const TextStyleRow& row : textStyleRows())
        ListBox1->addItem(row.name);
    ListBox1->setMinimumWidth(ListBox1->sizeHintForColumn(0) + 30);
    ListBox1->setMinimumHeight(150);
    styles->addWidget(Label6);
    styles->addWidget(ListBox1, 1);
    layout->addLayout(styles, 2, 1);

    auto* buttons = uikit::addButtonRow(Frame1,
                                        {{&OKBtn1, "OKBtn1", "OK", "Create Text and Add to Picture"},
                                         {&CancelBtn, "CancelBtn", "Cancel", "Cancel Create Text and Add to Picture"},
                                         {&HelpBtn, "HelpBtn", "Help", "Help with Creating Text on Picture"}},
                                        false);
    layout->addLayout(buttons, 3, 0, 1, 2);

    // Text1's pop-up menu. The edit handles these keys itself while it has the focus; the
    // shortcuts here only label the items (and serve while the menu is open).
    PopupMenu1 = new QMenu(Text1);
    PopupMenu1->setObjectName("PopupMenu1");
    struct Item
    {
        const char *name, *caption;
        QKeySequence keys;
        void (QTextEdit::*op)();
    } const items[] = {
        {"Copy1", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &QTextEdit::copy},
        {"Cut1", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), &QTextEdit::cut},
        {"Paste1", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &QTextEdit::paste},
    };
    for (const Item& item : items) {
        QAction* action = PopupMenu1->addAction(item.caption);
        action->setObjectName(item.name);
        action->setShortcut(item.keys);
        // The member pointer is copied out so the lambda captures the operation itself rather than
        // a reference to the loop item.
        const auto op = item.op;
        connect(action, &QAction::triggered, this, [this, op] { (Text1->*op)(); });
    }
    Text1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a QTextEdit the requested position is in viewport coordinates, so it is mapped from the
    // viewport to place the menu under the pointer.
    connect(Text1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Text1->viewport()->mapToGlobal(at)); });

    connect(FontBtn, &QPushButton::clicked, this, &TAddText1::FontBtnClick);
    connect(TextClrBtn, &QPushButton::clicked, this, &TAddText1::TextClrBtnClick);
    connect(TexShwClrBtn, &QPushButton::clicked, this, &TAddText1::TexShwClrBtnClick);
    connect(TextHLghtClrBtn, &QPushButton::clicked, this, &TAddText1::TextHLghtClrBtnClick);
    connect(TextRectClrBtn, &QPushButton::clicked, this, &TAddText1::TextRectClrBtnClick);
    connect(OKBtn1, &QPushButton::clicked, this, &TAddText1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TAddText1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp("adding text to pictures and images.htm");
    });

    QFont font = QApplication::font();
    // A stored size of 0 or less falls back to 24 points.
    font.setPointSize(g.TextFontSize > 0 ? g.TextFontSize : 24);
    setTextFont(font);
}

void TAddText1::setTextFont(const QFont& font)
{
    m_font = font;
    Text1->setFont(font);
}

int TAddText1::lineCount() const
{
    // A single trailing break is dropped before counting: "a\nb\n" counts 2 lines, "\n\n" counts
    // 2, and "" counts 1.
    QString text = Text1->toPlainText();
    if (text.endsWith('\n'))
        text.chop(1);
    return std::max<int>(1, int(text.count('\n')) + 1);
}

void TAddText1::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    // Emitted after the base show handler; hideEvent emits false likewise after the base hide
    // handler.
    Q_EMIT activeChanged(true);
}

void TAddText1::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    Q_EMIT activeChanged(false);
}

bool TAddText1::eventFilter(QObject* watched, QEvent* event)
{
    // Consumes the double click so the label does nothing else with it.
    if (watched == Label1 && event->type() == QEvent::MouseButtonDblClick) {
        FontBtnClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAddText1::FormShow()
{
    const int rows = ListBox1->count();
    // The text itself is not touched here, so the last text typed is still there on the next show.
    ListBox1->setCurrentRow(std::clamp(m_g.TextStyleIndex, 0, rows - 1));
    CHKRECTANGLE->setChecked(m_g.TextRectangle);
    uikit::applyDialogColors(this, m_g);
    repaintSamples();
}

void TAddText1::repaintSamples()
{
    // The selector names the widget's own class, e.g. "QLabel { color: #ff0000; }", so the rule
    // colours that widget's text.
    auto paint = [](QWidget* w, core::TColor colour) {
        w->setStyleSheet(QString("%1 { color: %2; }").arg(w->metaObject()->className(), colourOf(colour).name()));
    };
    paint(Text1, m_g.TextColor);
    paint(Label1, m_g.TextColor);
    paint(Label2, m_g.TextColor);
    paint(Label3, m_g.TextShadowColor);
    paint(Label4, m_g.TextHighlightColor);
    paint(Label5, m_g.TextRectangleColor);
    setSwatch(TextClrBtn, colourOf(m_g.TextColor));
    setSwatch(TexShwClrBtn, colourOf(m_g.TextShadowColor));
    setSwatch(TextHLghtClrBtn, colourOf(m_g.TextHighlightColor));
    setSwatch(TextRectClrBtn, colourOf(m_g.TextRectangleColor));
}

void TAddText1::FontBtnClick()
{
    if (!pickFont)
        return;
    const std::optional<QFont> font = pickFont(m_font);
    if (!font)
        return;
    // The font dialog carries no colour here; the text colour has its own button.
    setTextFont(*font);
    // pointSize() is -1 for a font sized in pixels, so a 30-pixel font stores 30 as TextFontSize.
    m_g.TextFontSize = font->pointSize() > 0 ? font->pointSize() : font->pixelSize();
}

// Unlike the shape dialog, a pick only repaints the samples; nothing is drawn until OK.
bool TAddText1::pickInto(core::TColor& field)
{
    if (!pickColor)
        return false;
    const std::optional<QColor> colour = pickColor(colourOf(field));
    if (!colour)
        return false;
    field = core::toTColor(*colour);
    repaintSamples();
    return true;
}

void TAddText1::TextClrBtnClick()
{
    pickInto(m_g.TextColor);
}

void TAddText1::TexShwClrBtnClick()
{
    pickInto(m_g.TextShadowColor);
}

void TAddText1::TextHLghtClrBtnClick()
{
    pickInto(m_g.TextHighlightColor);
}

void TAddText1::TextRectClrBtnClick()
{
    pickInto(m_g.TextRectangleColor);
}

void TAddText1::OKBtn1Click()
{
    m_g.TextToDraw = Text1->toPlainText();
    const int row = ListBox1->currentRow();
    // With no row selected, m_styleCode and TextStyleIndex keep their earlier values.
    if (row >= 0) {
        m_styleCode = textStyleRows()[size_t(row)].style;
        m_g.TextStyleIndex = row;
    }
    m_g.TextRectangle = CHKRECTANGLE->isChecked();
    accept();
}

void TAddText1::CancelBtnClick()
{
    // The picture tab switches draw mode off when the dialog is rejected.
    reject();
}

} // namespace pictures
