/*
 * Fills a tab's Host with callbacks that read and drive the main window's browser pane: the shell
 * file list supplies names, rows, selection and drag checks, and the folder tree supplies the
 * current folder. Every callback captures only raw pointers to the window or the list and uses
 * them each time it is called, so the Host works only while that window lives.
 */
#pragma once

// What a tab that gathers files from the file browser (slide show, organizer) needs of it: the
// same functions for every such tab, whatever its own Host adds.

#include "shell/ui/browserpane.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/shellfilelist.h"

#include <QDir>
#include <QFileSystemModel>
#include <QString>
#include <QTreeView>

namespace app {

template <class Host> void fillFileListHost(Host& host, shell::TLumora1* w)
{
    // The list is looked up once here; every later call goes to this same list object.
    shell::ShellFileList* list = w->Pane->PTxShList1;
    host.listFolder = [list] { return list->folder(); };
    host.listNames = [list] { return list->entryNames(); };
    host.selectedPaths = [list] { return list->selectedPaths(); };
    host.currentRow = [list] { return list->selectedRow(); };
    host.currentPath = [list] { return list->selectedPath(); };
    host.rowCount = [list] { return int(list->entryNames().size()); };
    host.selectRow = [list](int row) { list->selectRow(row); };
    // Uses the tree's current folder, converted to native separators, when the tree has a file
    // system model and a valid current index; otherwise falls back to the pane's own folder.
    host.treeFolder = [w] {
        QTreeView* tree = w->Pane->PTxShTree1;
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        return model && tree->currentIndex().isValid() ? QDir::toNativeSeparators(model->filePath(tree->currentIndex()))
                                                       : w->Pane->folder();
    };
    // True for a drag started in the list or any widget inside it; a null or non-widget source
    // gives false.
    host.isFileListDrag = [list](const QObject* source) {
        const auto* widget = qobject_cast<const QWidget*>(source);
        return widget && (widget == list || list->isAncestorOf(widget));
    };
    host.setMultiSelect = [list](bool on) { list->setMultiSelect(on); };
    host.openFile = [w](const QString& path) { return w->OpenFile(path); };
    host.showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
}

} // namespace app
