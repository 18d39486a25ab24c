#include "shell/ui/mainwindow.h"

#include <QAction>
#include <QMenuBar>

namespace shell {

namespace {

QAction* addItem(QMenu* menu, const char* objectName, const QString& caption, const QKeySequence& shortcut = {})
{
    auto* a = menu->addAction(caption);
    a->setObjectName(objectName);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

} // namespace

void TLumora1::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("AdvMainMenu1");

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("mnuFile");
    connect(addItem(file, "mnuExitProgram", "Exit Program", Qt::Key_F12), &QAction::triggered, this,
            &TLumora1::ExitProgram1Click);

    QMenu* utility = bar->addMenu("&Utility");
    utility->setObjectName("mnuUtility");
    // Ctrl+Z belongs to Close in the File menu; a second owner would make Qt fire neither.
    connect(addItem(utility, "mnuSetApplicationColors", "Set Application Colors"), &QAction::triggered, this,
            [this] { ShowSettings("C"); });
    connect(addItem(utility, "mnuSetApplicationOptions", "Set Application Options", QKeySequence("Ctrl+W")),
            &QAction::triggered, this, [this] { ShowSettings("O"); });
}

} // namespace shell
