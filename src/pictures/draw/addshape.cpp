/*
 * Runs the shape dialog: the user picks a shape from the catalogue list, types a height and width,
 * picks four colours and two band styles, and sees a preview. Every choice is written straight
 * into the shared TGlobals, then redraw() paints the shape from those globals and the dialog's
 * band and size members onto a fresh background. FormShow, run on each show, reloads the fields
 * from TGlobals before the first redraw. OK stores the list row, shape code and typed sizes into
 * TGlobals, then accepts; Cancel only rejects.
 */
#include "pictures/draw/addshape.h"

#include "imaging/draw/shapes.h"
#include "imaging/ops/context.h"
#include "pictures/draw/swatch.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pictures {

namespace {

// The radio captions in order and the band style each stands for.
struct BandChoice
{
    const char* caption;
    int style;
};
// The radio captions run None, Raised, Inset, but the style codes are 0, 2, 1, so a radio's place
// in the group is not its code; the code is kept as the button id instead.
constexpr BandChoice kBandChoices[] = {{"None", 0}, {"Raised", 2}, {"Inset", 1}};

constexpr int kPreviewSide = 160;

} // namespace

// Parses after trimming surrounding space, so " 40 " gives 40. "4O" or an empty field gives 0, and
// "-3" passes through as -3.
int shapeSizeFromText(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// m_shapeSize starts at 25 by 25, but FormShow replaces it from ShapeWidth and ShapeHeight before
// the dialog first shows.
TAddShape1::TAddShape1(core::TGlobals& g, QWidget* parent)
    : QDialog(parent)
    , programFolder(g.ProgramFolder)
    , m_g(g)
    , m_shapeSize(25, 25)
{
    setObjectName("AddShape1");
    setWindowTitle("Add Shapes to Picture or Image");
    // The default picker opens QColorDialog. A cancelled dialog returns an invalid colour, which
    // becomes nullopt, so pickInto leaves the field alone.
    pickColor = [this](QColor initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };

    Frame1 = uikit::addDialogFrame(this);
    auto* layout = new QGridLayout(Frame1);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setHorizontalSpacing(16);

    Label1 = smoothLabel("Select Shape, Enter Size, and Select Colors", Frame1);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1, 0, 0, 1, 2);

    ListBox1 = new QListWidget(Frame1);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setToolTip("Select Shape to Draw on Image");
    for (const imaging::draw::ShapeRow& row : imaging::draw::shapeCatalogue())
        ListBox1->addItem(row.name);
    // Widens the list to its longest shape name plus room for the scroll bar, so names are not cut
    // off.
    ListBox1->setMinimumWidth(ListBox1->sizeHintForColumn(0) + 30);
    layout->addWidget(ListBox1, 1, 0);

    auto* side = new QVBoxLayout;
    side->setSpacing(6);
    Image1 = new QLabel(Frame1);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(kPreviewSide, kPreviewSide);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setFrameShape(QFrame::Box);
    Image1->setLineWidth(1);
    Image1->setContentsMargins(0, 0, 0, 0);
    side->addWidget(Image1, 0, Qt::AlignHCenter);

    Label4 = new QLabel("Height      /      Width", Frame1);
    Label4->setObjectName("Label4");
    side->addWidget(Label4, 0, Qt::AlignHCenter);
    auto* sizes = new QHBoxLayout;
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName("Text1");
    Text1->setToolTip("Enter Shape Height");
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName("Text2");
    Text2->setToolTip("Enter Shape Width");
    for (QLineEdit* edit : {Text1, Text2}) {
        edit->setFixedWidth(70);
        edit->setAlignment(Qt::AlignRight);
        // The filter lets a focus change store the typed size as Enter does; see eventFilter.
        edit->installEventFilter(this);
    }
    sizes->addStretch();
    sizes->addWidget(Text1);
    sizes->addSpacing(14);
    sizes->addWidget(Text2);
    sizes->addStretch();
    side->addLayout(sizes);

    auto* colours = new QHBoxLayout;
    ShapeClrBtn = new QPushButton("Shape", Frame1);
    ShapeClrBtn->setObjectName("ShapeClrBtn");
    ShapeClrBtn->setToolTip("Select Shape Primary Color");
    ShapeBorderClrBtn = new QPushButton("Border", Frame1);
    ShapeBorderClrBtn->setObjectName("ShapeBorderClrBtn");
    ShapeBorderClrBtn->setToolTip("Select Shape Border Color");
    colours->addWidget(ShapeClrBtn);
    colours->addWidget(ShapeBorderClrBtn);
    side->addLayout(colours);

    // Builds one band section: a caption, the radio group writing through style, and a colour
    // button beside it. It is used once for the inner band (m_inner) and once for the outer band
    // (m_outer).
    auto bandRow = [&](QLabel*& label, const char* labelName, const char* caption, QGroupBox*& group,
                       const char* groupName, int* style, QPushButton*& button, const char* buttonName,
                       const char* hint) {
        label = new QLabel(caption, Frame1);
        label->setObjectName(labelName);
        side->addSpacing(4);
        side->addWidget(label);
        auto* row = new QHBoxLayout;
        group = bandGroup(groupName, style);
        button = new QPushButton(Frame1);
        button->setObjectName(buttonName);
        button->setToolTip(hint);
        button->setFixedWidth(44);
        row->addWidget(group, 1);
        row->addWidget(button);
        side->addLayout(row);
    };
    bandRow(Label2, "Label2", "Inner Band - Style and Color", RDINNER, "RDINNER", &m_inner, InnerClrBtn, "InnerClrBtn",
            "Select Inner Band Color");
    bandRow(Label3, "Label3", "Outer Band - Style and Color", RDOUTER, "RDOUTER", &m_outer, OuterClrBtn, "OuterClrBtn",
            "Select Outer Band Color");
    side->addStretch();
    layout->addLayout(side, 1, 1);

    auto* buttons = uikit::addButtonRow(Frame1,
                                        {{&OKBtn1, "OKBtn1", "OK", "Create Shape and Add to Picture"},
                                         {&CancelBtn, "CancelBtn", "Cancel", "Cancel Shape Added to Picture"},
                                         {&HelpBtn, "HelpBtn", "Help", "Help with Adding Shapes to Pictures"}},
                                        false);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        // Keyboard moves through the list redraw as clicks do.
        if (isVisible())
            ListBox1Click();
    });
    connect(Text1, &QLineEdit::returnPressed, this, &TAddShape1::Text1Exit);
    connect(Text2, &QLineEdit::returnPressed, this, &TAddShape1::Text2Exit);
    connect(ShapeClrBtn, &QPushButton::clicked, this, &TAddShape1::ShapeClrBtnClick);
    connect(ShapeBorderClrBtn, &QPushButton::clicked, this, &TAddShape1::ShapeBorderClrBtnClick);
    connect(InnerClrBtn, &QPushButton::clicked, this, &TAddShape1::InnerClrBtnClick);
    connect(OuterClrBtn, &QPushButton::clicked, this, &TAddShape1::OuterClrBtnClick);
    connect(OKBtn1, &QPushButton::clicked, this, &TAddShape1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TAddShape1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp("adding object shapes to an image.htm");
    });
}

TAddShape1::~TAddShape1()
{
    // The size fields lose the focus while the children are torn down; nothing to store then.
    Text1->removeEventFilter(this);
    Text2->removeEventFilter(this);
}

// Each radio's object name is the group name plus its caption, e.g. "RDINNERRaised"; showBandStyle
// finds radios by that name.
QGroupBox* TAddShape1::bandGroup(const char* name, int* style)
{
    auto* group = new QGroupBox(Frame1);
    group->setObjectName(name);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(8, 4, 8, 4);
    auto* buttons = new QButtonGroup(group);
    for (const BandChoice& choice : kBandChoices) {
        auto* radio = new QRadioButton(choice.caption, group);
        radio->setObjectName(QString(name) + choice.caption);
        buttons->addButton(radio, choice.style);
        row->addWidget(radio);
    }
    // The button id is the style code, so a click on "Inset" stores 1 into m_inner or m_outer
    // through the captured pointer and redraws at once.
    connect(buttons, &QButtonGroup::idClicked, this, [this, style](int id) {
        *style = id;
        redraw();
    });
    return group;
}

// Checks the radio whose code matches style. A style with no matching choice checks nothing and
// leaves the previous radio checked.
void TAddShape1::showBandStyle(QGroupBox* group, int style)
{
    for (const BandChoice& choice : kBandChoices)
        if (choice.style == style)
            if (auto* radio = group->findChild<QRadioButton*>(group->objectName() + choice.caption))
                radio->setChecked(true);
}

void TAddShape1::setInnerBandStyle(int style)
{
    // Out-of-range styles are pinned to the known codes: 5 becomes 2 (raised), -1 becomes 0
    // (none).
    m_inner = std::clamp(style, 0, 2);
    showBandStyle(RDINNER, m_inner);
}

void TAddShape1::setOuterBandStyle(int style)
{
    m_outer = std::clamp(style, 0, 2);
    showBandStyle(RDOUTER, m_outer);
}

void TAddShape1::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so the fields are refreshed from TGlobals as the dialog
    // appears.
    FormShow();
    QDialog::showEvent(event);
}

bool TAddShape1::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving either size field stores and redraws its value, the same as pressing Enter there.
    // The event is still passed on, so the edit handles its own focus change.
    if (event->type() == QEvent::FocusOut) {
        if (watched == Text1)
            Text1Exit();
        else if (watched == Text2)
            Text2Exit();
    }
    return QDialog::eventFilter(watched, event);
}

void TAddShape1::FormShow()
{
    uikit::applyDialogColors(this, m_g);
    // QSize takes width first, while Text1 holds the height and Text2 the width.
    m_shapeSize = QSize(m_g.ShapeWidth, m_g.ShapeHeight);
    Text1->setText(QString::number(m_g.ShapeHeight));
    Text2->setText(QString::number(m_g.ShapeWidth));
    showBandStyle(RDINNER, m_inner);
    showBandStyle(RDOUTER, m_outer);
    repaintSwatches();
    {
        // The blocker keeps currentRowChanged from redrawing while the row is restored;
        // ListBox1Click below redraws once after everything is set. The clamp keeps a stored index
        // in range: with 12 rows, 15 selects row 11.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->setCurrentRow(std::clamp(m_g.ShapeListIndex, 0, ListBox1->count() - 1));
    }
    ListBox1->scrollToItem(ListBox1->currentItem(), QAbstractItemView::PositionAtCenter);
    ListBox1Click();
}

void TAddShape1::ListBox1Click()
{
    // Row -1 means no selection: ShapeKind and the preview are left as they were.
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    m_g.ShapeKind = imaging::draw::shapeCatalogue()[size_t(row)].code;
    redraw();
}

void TAddShape1::redraw()
{
    // A fresh copy of the background every time, so earlier shapes never show through.
    const QString folder = programFolder.isEmpty() ? m_g.ProgramFolder : programFolder;
    QImage picture(QDir(folder).filePath("a.jpg"));
    if (picture.isNull()) {
        picture = QImage(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
        picture.fill(Qt::white);
    } else {
        picture.convertTo(QImage::Format_RGB32);
    }
    imaging::draw::ShapeSpec spec;
    spec.code = m_g.ShapeKind;
    // The shape is drawn from the image's top-left corner at the typed size.
    spec.box = QRect(QPoint(0, 0), m_shapeSize);
    spec.fill = colourOf(m_g.ShapeColor).rgb();
    spec.border = colourOf(m_g.ShapeBorderColor).rgb();
    spec.borderThickness = 2;
    spec.inner = imaging::draw::BandStyle(m_inner);
    spec.innerHighlight = colourOf(m_g.ShapeInnerBandColor).rgb();
    spec.outer = imaging::draw::BandStyle(m_outer);
    spec.outerHighlight = colourOf(m_g.ShapeOuterBandColor).rgb();
    spec.opaqueBackground = true;
    spec.filled = true;
    spec.shadowX = spec.shadowY = 1;
    try {
        imaging::draw::drawShape(picture, spec);
    } catch (const imaging::ops::BadParameter&) {
        // A code the list does not hold (a stale ShapeKind): the plain background shows.
    }
    m_preview = picture;
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void TAddShape1::Text1Exit()
{
    // The typed text is stored into TGlobals at once, so a value of 0 from unreadable text is also
    // kept.
    m_g.ShapeHeight = shapeSizeFromText(Text1->text());
    m_shapeSize.setHeight(m_g.ShapeHeight);
    redraw();
}

void TAddShape1::Text2Exit()
{
    m_g.ShapeWidth = shapeSizeFromText(Text2->text());
    m_shapeSize.setWidth(m_g.ShapeWidth);
    redraw();
}

void TAddShape1::repaintSwatches()
{
    setSwatch(ShapeClrBtn, colourOf(m_g.ShapeColor));
    setSwatch(ShapeBorderClrBtn, colourOf(m_g.ShapeBorderColor));
    setSwatch(InnerClrBtn, colourOf(m_g.ShapeInnerBandColor));
    setSwatch(OuterClrBtn, colourOf(m_g.ShapeOuterBandColor));
}

// Shared by the four colour buttons. It returns false, changing nothing, when there is no picker
// or the picker is cancelled. On a pick it writes the TGlobals field, then repaints all swatches
// and the preview.
bool TAddShape1::pickInto(core::TColor& field)
{
    if (!pickColor)
        return false;
    const std::optional<QColor> colour = pickColor(colourOf(field));
    if (!colour)
        return false;
    field = core::toTColor(*colour);
    repaintSwatches();
    redraw();
    return true;
}

void TAddShape1::ShapeClrBtnClick()
{
    pickInto(m_g.ShapeColor);
}

void TAddShape1::ShapeBorderClrBtnClick()
{
    pickInto(m_g.ShapeBorderColor);
}

void TAddShape1::InnerClrBtnClick()
{
    pickInto(m_g.ShapeInnerBandColor);
}

void TAddShape1::OuterClrBtnClick()
{
    pickInto(m_g.ShapeOuterBandColor);
}

void TAddShape1::OKBtn1Click()
{
    // The row and both sizes are read again here so the stored values match what the fields show
    // when OK is clicked.
    const int row = ListBox1->currentRow();
    if (row >= 0) {
        m_g.ShapeListIndex = row;
        m_g.ShapeKind = imaging::draw::shapeCatalogue()[size_t(row)].code;
    }
    m_g.ShapeHeight = shapeSizeFromText(Text1->text());
    m_g.ShapeWidth = shapeSizeFromText(Text2->text());
    accept();
}

void TAddShape1::CancelBtnClick()
{
    // The picture tab switches draw mode off when the dialog is rejected.
    reject();
}

} // namespace pictures
