/*
 * Asks what to search for and where to start, and leaves the answer in public fields that the
 * caller reads after exec(). The option radios come from the findOptions() table, and the last one
 * stands for the typed name: editing the text checks it, and checking it focuses the text. The
 * start folder is held with native separators and echoed in a label. The check box and browse
 * button set it and raise a flag that takeStartChanged() reports once. Colors, help, folder
 * browsing and the disk root come from optional Host callbacks, and each use checks that the
 * callback is set.
 */
#include "shell/ui/findfile.h"

#include "uikit/gradientpanel.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

TFindFile1::TFindFile1(Host host, QWidget* parent)
    : QDialog(parent)
    , m_host(std::move(host))
{
    setObjectName("FindFile1");
    setWindowTitle("Find Files or File Types");
    auto* frame = new uikit::GradientPanel(this);
    frame->setObjectName("Frame1");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);

    auto* options = new QGridLayout;
    options->setVerticalSpacing(1);
    // The options fill two columns top to bottom. With 7 options, perColumn is 4, so options 0–3
    // go in column 0 and options 4–6 in rows 0–2 of column 1.
    const int perColumn = (kFindOptionCount + 1) / 2;
    for (int i = 0; i < kFindOptionCount; ++i) {
        const FindOption& o = findOptions()[size_t(i)];
        auto* radio = new QRadioButton(o.caption, frame);
        radio->setObjectName(o.name);
        RDFIND[size_t(i)] = radio;
        options->addWidget(radio, i % perColumn, i / perColumn);
    }
    RDFIND[0]->setChecked(true);
    layout->addLayout(options);

    Text1 = new QLineEdit(frame);
    Text1->setObjectName("Text1");
    Text1->setToolTip("Enter File Name or Global Search Name");
    Text1->setProperty("lumoraRole", "entry");
    // With an odd option count, the text field takes the free last cell of the second column,
    // which is row 3 when there are 7 options.
    options->addWidget(Text1, perColumn - 1, 1);
    connect(RDFIND[kFindOptionCount - 1], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Text1->setFocus();
    });
    // Typing a name means searching for it.
    connect(Text1, &QLineEdit::textEdited, this, [this] { RDFIND[kFindOptionCount - 1]->setChecked(true); });
    connect(Text1, &QLineEdit::returnPressed, this, &TFindFile1::OKBtn1Click);

    auto* start = new QHBoxLayout;
    CHKBEGINFOLDER = new QCheckBox("Start from the Begining of Disk", frame);
    CHKBEGINFOLDER->setObjectName("CHKBEGINFOLDER");
    CHKBEGINFOLDER->setToolTip("Start Searching from the Begining of Disk");
    StrtSrchBtn = new QToolButton(frame);
    StrtSrchBtn->setObjectName("StrtSrchBtn");
    StrtSrchBtn->setToolTip("Set Starting Point for Search");
    StrtSrchBtn->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    StartLabel = new QLabel(frame);
    StartLabel->setObjectName("StartLabel");
    StartLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    start->addWidget(CHKBEGINFOLDER);
    start->addWidget(StrtSrchBtn);
    start->addWidget(StartLabel, 1);
    layout->addLayout(start);
    connect(CHKBEGINFOLDER, &QCheckBox::clicked, this, &TFindFile1::CHKBEGINFOLDERClick);
    connect(StrtSrchBtn, &QToolButton::clicked, this, &TFindFile1::StrtSrchBtnClick);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    OKBtn1 = new QPushButton("OK", frame);
    OKBtn1->setObjectName("OKBtn1");
    OKBtn1->setDefault(true);
    CancelBtn = new QPushButton("Cancel", frame);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setToolTip("Return to Main Window");
    HelpBtn = new QPushButton("Help", frame);
    HelpBtn->setObjectName("HelpBtn");
    bottom->addWidget(OKBtn1);
    bottom->addWidget(CancelBtn);
    bottom->addWidget(HelpBtn);
    layout->addLayout(bottom);
    connect(OKBtn1, &QPushButton::clicked, this, &TFindFile1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TFindFile1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (m_host.showHelp)
            m_host.showHelp("finding multimedia files.htm");
    });
}

void TFindFile1::showEvent(QShowEvent* event)
{
    if (m_host.applyColors)
        m_host.applyColors(this);
    // Colors are reapplied and the cancelled state is cleared each time the dialog opens.
    m_cancelled = false;
    QDialog::showEvent(event);
}

void TFindFile1::setStartFolder(const QString& folder)
{
    m_startFolder = QDir::toNativeSeparators(folder);
    StartLabel->setText("Search starts in " + m_startFolder);
}

bool TFindFile1::takeStartChanged()
{
    // Reading the flag also clears it, so each re-chosen start is reported to FindFile only once
    // and forces one restart.
    const bool changed = m_startChanged;
    m_startChanged = false;
    return changed;
}

int TFindFile1::checkedOption() const
{
    for (int i = 0; i < kFindOptionCount; ++i)
        if (RDFIND[size_t(i)]->isChecked())
            return i;
    // If no radio is checked, the first option is returned.
    return 0;
}

void TFindFile1::CHKBEGINFOLDERClick()
{
    // Unticking changes nothing, and the root stays the start until the browse button picks
    // another folder.
    if (CHKBEGINFOLDER->isChecked() && m_host.topFolder) {
        setStartFolder(m_host.topFolder());
        m_startChanged = true;
    }
}

void TFindFile1::StrtSrchBtnClick()
{
    if (!m_host.browseFolder)
        return;
    const QString folder = m_host.browseFolder(this, m_startFolder);
    if (folder.isEmpty())
        return;
    setStartFolder(folder);
    CHKBEGINFOLDER->setChecked(false);
    m_startChanged = true;
}

void TFindFile1::OKBtn1Click()
{
    const FindChoice choice = findChoice(checkedOption(), Text1->text());
    FindDialogPattern = choice.pattern;
    FindRow = choice.row;
    // Confirming reapplies a ticked box, so the search starts at the root of the disk holding the
    // current folder at that moment. It also marks the start as changed again.
    CHKBEGINFOLDERClick();
    m_cancelled = false;
    accept();
}

void TFindFile1::CancelBtnClick()
{
    reject();
}

void TFindFile1::reject()
{
    // Esc and the window's close box cancel too.
    m_cancelled = true;
    QDialog::reject();
}

} // namespace shell
