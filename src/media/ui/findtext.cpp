/*
 * Builds and drives the modeless Find Text window. Opening it puts the shared FindTextString into
 * the field. OK or Enter stores the typed text back into FindTextString, emits findRequested and
 * hides the window, while Cancel clears the string. Colours come from the globals each time the
 * window is shown, and Help does nothing unless showHelp has been set.
 */
#include "media/ui/findtext.h"

#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace media {

TFindText1::TFindText1(core::TGlobals& g, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
{
    setObjectName("FindText1");
    setWindowTitle("Find Text");
    // Modeless, so the document stays usable while the window is open.
    setModal(false);
    // A fixed single border: the window keeps its size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    uikit::GradientPanel* frame = uikit::addDialogFrame(this);
    auto* layout = new QVBoxLayout(frame);
    Label1 = new QLabel("Enter Text below to Find in Text File.", frame);
    Label1->setObjectName("Label1");
    Text1 = new QLineEdit(frame);
    Text1->setObjectName("Text1");
    Text1->setToolTip("Enter letters and/or numbers to match");
    Text1->setMinimumWidth(320);
    layout->addWidget(Label1);
    layout->addWidget(Text1);
    layout->addLayout(uikit::addButtonRow(frame, {{&OKBtn1, "OKBtn1", "OK", "Perform Search"},
                                                  {&CancelBtn, "CancelBtn", "Cancel", "Close Search Window"},
                                                  {&HelpBtn, "HelpBtn", "Help", "Help with Search"}}));
    // The fixed size constraint sizes the window to its contents and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(OKBtn1, &QPushButton::clicked, this, &TFindText1::OKBtn1Click);
    // Enter in the field acts like OK.
    connect(Text1, &QLineEdit::returnPressed, this, &TFindText1::OKBtn1Click);
    connect(CancelBtn, &QPushButton::clicked, this, &TFindText1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp("searching_for_specific_text_in_files.htm");
    });
}

void TFindText1::showFind()
{
    // The old text is selected, so typing replaces it while Enter repeats the last search.
    Text1->setText(m_g.FindTextString);
    Text1->selectAll();
    show();
    raise();
    activateWindow();
    Text1->setFocus();
}

void TFindText1::showEvent(QShowEvent* event)
{
    // Applied on every show, so colour changes made in the globals since the last showing are
    // picked up.
    InitColors();
    QDialog::showEvent(event);
}

void TFindText1::InitColors()
{
    uikit::applyDialogColors(this, m_g);
}

void TFindText1::OKBtn1Click()
{
    // Stored before the signal, so receivers of findRequested read the new text from the globals.
    m_g.FindTextString = Text1->text();
    Q_EMIT findRequested();
    hide();
}

void TFindText1::CancelBtnClick()
{
    // Cleared, so the next showFind opens with an empty field.
    m_g.FindTextString.clear();
    hide();
}

} // namespace media
