/*
 * Fixture for the running program with its composed main window, giving direct access to the
 * picture tab, its stored versions and named actions.
 */
#pragma once

#include "app/composition.h"
#include "imaging/codecs/codecs.h"
#include "pictures/ui/tabpicture.h"
#include "shell/runningprogram.h"
#include "shell/ui/mainwindow.h"

#include <QAction>

// The program's main window with its real tabs, on a temporary program folder.
struct Program : RunningProgram
{
    pictures::TTabPicture1* tab = nullptr;

    Program()
        : RunningProgram({{}, 37, {}, [](RunningProgram& p) { app::compose(*p.w, p.g, p.prompter); }})
    {
        tab = qobject_cast<pictures::TTabPicture1*>(w->tabForm(shell::TabPicture));
    }
    QImage version(int n)
    {
        // Waits for pending version writes so the file loaded next is complete.
        tab->versions().waitForWrites();
        return imaging::loadImage(tab->versions().versionPath(n));
    }
    QAction* action(const char* name) { return w->action(name); }
};
