#pragma once

#include "app/composition.h"
#include "media/ui/findtext.h"
#include "media/ui/tabdocument.h"
#include "shell/runningprogram.h"
#include "shell/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTextEdit>

// The program's main window with its real tabs, wired as the program wires them, for tests of
// the document tab.
struct DocumentProgram : RunningProgram
{
    media::TTabDocument1* tab = nullptr;
    media::TFindText1* findText = nullptr;
    QStringList openedInDesktop;

    DocumentProgram()
        : RunningProgram({{}, 37, {}, [](RunningProgram& p) { app::compose(*p.w, p.g, p.prompter); }})
    {
        tab = qobject_cast<media::TTabDocument1*>(w->tabForm(shell::TabDocument));
        findText = w->findChild<media::TFindText1*>("FindText1");
        if (tab)
            tab->openInDesktop = [this](const QString& path) { openedInDesktop << path; };
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        EXPECT_TRUE(files.writeFile(name, bytes));
        return files.filePath(name);
    }
    QString shownText() const { return tab->RichEdit1->toPlainText(); }
    QString selection() const { return tab->RichEdit1->textCursor().selectedText(); }
    QStringList history() const
    {
        QStringList entries;
        for (int i = 0; i < tab->CMBLIST->count(); ++i)
            entries << tab->CMBLIST->itemText(i);
        return entries;
    }
    QAction* action(const char* name) const { return w->action(name); }
    // The document tab showing in the active window, as when a person works in it (keys and
    // the focus need an active window).
    void activate()
    {
        w->selectTab(shell::TabDocument);
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
};
