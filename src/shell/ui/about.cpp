/*
 * Builds the modeless About dialog: an icon and a clickable notice label, a fixed-width
 * description, a calendar with a today label, and OK, Cancel and Help buttons. The date parts and
 * the colours are refreshed on each show, so a dialog kept alive across days still shows the
 * current day. A click on the notice is caught by an event filter and goes out through openFile,
 * and Help goes out through showHelp; either callback does nothing when unset.
 */
#include "shell/ui/about.h"

#include "core/programfolder.h"
#include "uikit/colorroutine.h"
#include "uikit/dialogframe.h"
#include "uikit/gradientpanel.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace shell {

TAbout1::TAbout1(core::TGlobals& g, QWidget* parent)
    : QDialog(parent)
    , m_g(g)
{
    setObjectName("About1");
    setWindowTitle("About Lumora");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Frame1 = uikit::addDialogFrame(this);
    // SetFixedSize makes the dialog follow its layout's size hint, so it cannot be resized and
    // grows to fit the larger notice font.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    auto* layout = new QVBoxLayout(Frame1);

    auto* head = new QHBoxLayout;
    Image1 = new QLabel(Frame1);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(48, 48));
    head->addWidget(Image1, 0, Qt::AlignTop);
    Label2 = new QLabel(noticeText(), Frame1);
    Label2->setObjectName("Label2");
    Label2->setToolTip("Open the Lumora Welcome Page");
    Label2->setCursor(Qt::PointingHandCursor);
    QFont big = Label2->font();
    big.setBold(true);
    // Scales the current point size, e.g. 9 pt becomes 12.6 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    Label2->setFont(big);
    // A label has no click signal, so the dialog filters its events; see eventFilter.
    Label2->installEventFilter(this);
    head->addWidget(Label2, 1);
    layout->addLayout(head);

    Label1 = new QLabel("Lumora finds many types of Images, Pictures, Sounds, Videos, and Music Files on your "
                        "system, and displays them for you. You can change pictures adding Text and Shapes, and send "
                        "them over the Internet. Videos and MP3 Music files can be Played.",
                        Frame1);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    // A fixed width lets word wrap choose the line breaks instead of the text widening the
    // fixed-size dialog.
    Label1->setFixedWidth(380);
    layout->addWidget(Label1);

    MonthCalendar1 = new QCalendarWidget(Frame1);
    MonthCalendar1->setObjectName("MonthCalendar1");
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthCalendar1->setGridVisible(false);
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    MonthCalendar1->setWeekdayTextFormat(Qt::Saturday, weekend);
    MonthCalendar1->setWeekdayTextFormat(Qt::Sunday, weekend);
    layout->addWidget(MonthCalendar1, 0, Qt::AlignHCenter);
    TodayLabel = new QLabel(Frame1);
    TodayLabel->setObjectName("TodayLabel");
    layout->addWidget(TodayLabel, 0, Qt::AlignHCenter);

    auto* foot = new QHBoxLayout;
    foot->addStretch();
    OKBtn1 = new QPushButton("OK", Frame1);
    OKBtn1->setObjectName("OKBtn1");
    CancelBtn = new QPushButton("Cancel", Frame1);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("Help", Frame1);
    HelpBtn->setObjectName("HelpBtn");
    HelpBtn->setToolTip("Help with About Window");
    // OK and Cancel behave the same: both close the dialog with no result.
    for (QPushButton* b : {OKBtn1, CancelBtn}) {
        b->setToolTip("Close About Window");
        connect(b, &QPushButton::clicked, this, &QDialog::close);
    }
    for (QPushButton* b : {OKBtn1, CancelBtn, HelpBtn}) {
        b->setMinimumWidth(80);
        foot->addWidget(b);
    }
    layout->addLayout(foot);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp("about Lumora.htm");
    });
}

QString TAbout1::noticeText()
{
    return QStringLiteral("Lumora 4\nVersion " LUMORA_VERSION "\n2024 - 2026");
}

// Together these bring an open but buried window to the front and give it focus.
void TAbout1::mnuAboutLumoraClick()
{
    show();
    raise();
    activateWindow();
}

// Runs on every show so the calendar page and today label follow the clock; focus goes to OK so
// Enter closes the window.
void TAbout1::showEvent(QShowEvent* event)
{
    const QDate today = QDate::currentDate();
    MonthCalendar1->setSelectedDate(today);
    MonthCalendar1->setCurrentPage(today.year(), today.month());
    TodayLabel->setText("Today " + QLocale().toString(today, QLocale::ShortFormat));
    InitColors();
    OKBtn1->setFocus();
    QDialog::showEvent(event);
}

// Only a left-button release on the notice counts as a click; returning true keeps the label from
// handling it too. All other events pass on.
bool TAbout1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label2Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The path is built from the program folder in the shared globals; openFile's bool result is
// ignored.
void TAbout1::Label2Click()
{
    if (openFile)
        openFile(core::programPath(m_g.ProgramFolder, kProductPage));
}

void TAbout1::InitColors()
{
    uikit::applyDialogColors(this, m_g);
}

} // namespace shell
