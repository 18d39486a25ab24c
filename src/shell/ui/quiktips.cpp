/*
 * Shows a modeless "Getting Started" tips window. Its tips are read from StartTip.Txt in the
 * program folder into m_tips, and the reader pages through them with Next. A combo chooses which
 * topic to page through. mnuQuickTipsClick is the way in: it loads the tips file, and on failure
 * it closes the window and shows the loader's message. Otherwise it applies colours, restarts the
 * topic chosen in the combo and brings the window to the front. startTopic and SetTips both work
 * on the tips m_tips loaded.
 */
#include "shell/ui/quiktips.h"

#include "core/colorvalue.h"
#include "core/programfolder.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"
#include "uikit/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace shell {

TQuikTips1::TQuikTips1(core::TGlobals& g, uikit::Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
    , m_prompter(prompter)
{
    setObjectName("QuikTips1");
    setWindowTitle("Getting Started with Lumora");
    // Modeless, so the main window stays usable while the reader pages through tips.
    setModal(false);
    Frame1 = uikit::addDialogFrame(this);
    // This line needs the dialog to already have a layout from addDialogFrame. From the next line
    // on, the local `layout` hides the member function.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    auto* layout = new QVBoxLayout(Frame1);

    auto* head = new QHBoxLayout;
    Image1 = new QLabel(Frame1);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    head->addWidget(Image1, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    Label1 = new QLabel("Getting Started with ....", Frame1);
    Label1->setObjectName("Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    Label1->setFont(bold);
    Label1->setWordWrap(true);
    titles->addWidget(Label1);
    // Nothing else chooses a topic: the combo lets the reader page through one area only.
    CMBTOPIC = new QComboBox(Frame1);
    CMBTOPIC->setObjectName("CMBTOPIC");
    CMBTOPIC->setToolTip("Select the Tips to Page Through");
    // The combo index goes to m_tips.start unchanged, so the item order matters: "All Tips" is
    // first, then the tipTopics captions in their order.
    CMBTOPIC->addItem("All Tips");
    for (const TipTopic& t : tipTopics())
        CMBTOPIC->addItem(t.caption);
    titles->addWidget(CMBTOPIC);
    head->addLayout(titles, 1);
    layout->addLayout(head);

    Memo1 = new QPlainTextEdit(Frame1);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fixed size keeps the window from growing or shrinking with each tip's length; the scroll
    // bar handles long tips.
    Memo1->setFixedSize(460, 150);
    layout->addWidget(Memo1);

    auto* foot = new QHBoxLayout;
    CHKSTART = new QCheckBox("Do Not Show on Start Up", Frame1);
    CHKSTART->setObjectName("CHKSTART");
    CHKSTART->setToolTip("Do Not Show on Start Up");
    foot->addWidget(CHKSTART);
    foot->addStretch();
    OKBtn1 = new QPushButton("  Next", Frame1);
    OKBtn1->setObjectName("OKBtn1");
    OKBtn1->setToolTip("Go to the Next Tip");
    OKBtn1->setDefault(true);
    CancelBtn = new QPushButton("Cancel", Frame1);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setToolTip("Close Quick Tip Window");
    HelpBtn = new QPushButton("Help", Frame1);
    HelpBtn->setObjectName("HelpBtn");
    HelpBtn->setToolTip("Help with Quick Tips");
    for (QPushButton* b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setMinimumWidth(80);
        foot->addWidget(b);
    }
    layout->addLayout(foot);

    connect(OKBtn1, &QPushButton::clicked, this, &TQuikTips1::OKBtn1Click);
    // Cancel only closes the window. The next mnuQuickTipsClick reads the tips again and shows it.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp("Index.htm");
    });
    // activated fires only when the reader picks an item, not when code changes the index, so only
    // a real choice restarts a topic.
    connect(CMBTOPIC, &QComboBox::activated, this, [this](int index) { startTopic(index); });
}

QString TQuikTips1::tipsPath() const
{
    return core::programPath(m_g.ProgramFolder, "StartTip.Txt");
}

void TQuikTips1::mnuQuickTipsClick()
{
    QString message;
    // The file is read again on every open. The warning goes to the parent widget because this
    // window has just been closed.
    if (!m_tips.GetTips(tipsPath(), &message)) {
        close();
        m_prompter.warn(parentWidget(), uikit::kAppTitle, message);
        return;
    }
    InitColors();
    // The topic still selected in the combo starts again, so the window opens on that topic.
    startTopic(CMBTOPIC->currentIndex());
    show();
    raise();
    activateWindow();
}

void TQuikTips1::startTopic(int topic)
{
    m_tips.start(topic);
    // With no topic caption, the title falls back to the general heading.
    Label1->setText(m_tips.caption().isEmpty() ? QString("Getting Started with Lumora") : m_tips.caption());
    SetTips();
}

void TQuikTips1::OKBtn1Click()
{
    // Next only refreshes the text; which tips come next is decided by m_tips, not kept in this
    // window.
    SetTips();
}

void TQuikTips1::SetTips()
{
    Memo1->setPlainText(m_tips.SetTips().join('\n'));
}

void TQuikTips1::InitColors()
{
    uikit::applyDialogColors(this, m_g);
    uikit::applyQuickTipsColors(Frame1, m_g);
    const QPalette pal = QApplication::palette();
    // Colours are resolved against the application palette. These style sheets are set after the
    // frame's colours, so the title and the text area get their own colours.
    Label1->setStyleSheet(QString("color: %1;").arg(core::resolveColor(m_g.QuickTipsTextColor, pal).name()));
    Memo1->setStyleSheet(QString("QPlainTextEdit { background: %1; color: %2; }")
                             .arg(core::resolveColor(m_g.ListBoxColor, pal).name(),
                                  core::resolveColor(m_g.ListBoxTextColor, pal).name()));
}

} // namespace shell
