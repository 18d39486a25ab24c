/*
 * Builds the "File Properties" dialog: a bold, selectable title line, nine caption and value rows
 * in a grid, a note line, a block of photo details, and OK, Cancel and Help buttons. The labels
 * are not filled when the dialog is built. Each time it is shown, showEvent applies the host's
 * colours and fills them from describeFile for the host's current file, so the window describes
 * whichever file is current when it opens. Every Host callback is optional, and an empty one is
 * skipped.
 */
#include "shell/ui/properties.h"

#include "uikit/gradientpanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// The order follows the index into FileProperties::values. Row 5 is the size row, whose caption
// SetupImageProperties replaces for each file.
const char* const kCaptions[9] = {"Number of Bits per Bitmap:",
                                  "Color Count:",
                                  "Image Orientation:",
                                  "Image Height:",
                                  "Image Width:",
                                  "Minimum Image Bitmap Size:",
                                  "Image Design Information:",
                                  "Image X Resolution (DPI):",
                                  "Image Y Resolution (DPI):"};

} // namespace

TProperties1::TProperties1(Host host, QWidget* parent)
    : QDialog(parent)
    , m_host(std::move(host))
{
    setObjectName("Properties1");
    setWindowTitle("File Properties");
    auto* frame = new uikit::GradientPanel(this);
    frame->setObjectName("Frame1");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window fits its content: nine lines for a picture, one for any other file.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(frame);
    auto* layout = new QGridLayout(frame);

    Label19 = new QLabel(frame);
    Label19->setObjectName("Label19");
    Label19->setWordWrap(true);
    Label19->setMinimumWidth(380);
    Label19->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = Label19->font();
    bold.setBold(true);
    Label19->setFont(bold);
    layout->addWidget(Label19, 0, 0, 1, 2);
    // Grid rows: the title is row 0, the nine pairs are rows 1 to 9, the note is row 10, the photo
    // block is row 11 and the buttons are row 12. Captions are named Label1 to Label9 and values
    // Label10 to Label18 (i + 10 for i = 0 gives Label10).
    for (int i = 0; i < 9; ++i) {
        Captions[size_t(i)] = new QLabel(kCaptions[i], frame);
        Captions[size_t(i)]->setObjectName(QString("Label%1").arg(i + 1));
        Values[size_t(i)] = new QLabel(frame);
        Values[size_t(i)]->setObjectName(QString("Label%1").arg(i + 10));
        Values[size_t(i)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(Captions[size_t(i)], i + 1, 0, Qt::AlignRight);
        layout->addWidget(Values[size_t(i)], i + 1, 1);
    }
    NoteLabel = new QLabel(frame);
    NoteLabel->setObjectName("NoteLabel");
    NoteLabel->setWordWrap(true);
    layout->addWidget(NoteLabel, 10, 0, 1, 2);
    PhotoLabel = new QLabel(frame);
    PhotoLabel->setObjectName("PhotoLabel");
    PhotoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(PhotoLabel, 11, 0, 1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    OKBtn1 = new QPushButton("OK", frame);
    OKBtn1->setObjectName("OKBtn1");
    CancelBtn = new QPushButton("Cancel", frame);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", frame);
    HelpBtn->setObjectName("HelpBtn");
    HelpBtn->setToolTip("Help with File Properties");
    // OK and Cancel both accept, because the window only shows information and has nothing to take
    // back.
    for (QPushButton* b : {OKBtn1, CancelBtn}) {
        b->setToolTip("Close File Properties Window");
        connect(b, &QPushButton::clicked, this, &QDialog::accept);
    }
    // With no showHelp callback in the Host, Help does nothing.
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (m_host.showHelp)
            m_host.showHelp("file properties.htm");
    });
    bottom->addWidget(OKBtn1);
    bottom->addWidget(CancelBtn);
    bottom->addWidget(HelpBtn);
    layout->addLayout(bottom, 12, 0, 1, 2);
    // Column 1 takes any spare width, so the right-aligned captions stay next to their values.
    layout->setColumnStretch(1, 1);
}

void TProperties1::showEvent(QShowEvent* event)
{
    // Colours are applied on every show, so a colour change appears the next time the window
    // opens. The labels are filled before the base showEvent, so the fixed-size layout already
    // fits the new text when the window appears.
    if (m_host.applyColors)
        m_host.applyColors(this);
    if (m_host.currentFile)
        SetupImageProperties(m_host.currentFile());
    QDialog::showEvent(event);
}

void TProperties1::SetupImageProperties(const QString& path)
{
    const FileProperties p = describeFile(path);
    Label19->setText(p.title);
    Captions[5]->setText(p.sizeCaption);
    for (int i = 0; i < 9; ++i) {
        Values[size_t(i)]->setText(p.values[size_t(i)]);
        // Row 5 stays visible for any file. For a non-picture file only the size caption and its
        // value remain; a picture shows all nine rows.
        Values[size_t(i)]->setVisible(p.picture || i == 5);
        Captions[size_t(i)]->setVisible(p.picture || i == 5);
    }
    NoteLabel->setText(p.note);
    // The note and photo lines are hidden when empty, so the fixed-size window shrinks instead of
    // keeping blank rows.
    NoteLabel->setVisible(!p.note.isEmpty());
    QStringList lines;
    for (const auto& [label, value] : p.photo)
        lines << label + ": " + value;
    PhotoLabel->setText(lines.join('\n'));
    PhotoLabel->setVisible(!lines.isEmpty());
}

} // namespace shell
