/*
 * Registers the factory the main window calls to build the organizer tab, and connects the new tab
 * to the file list, the thumbnails tab, the picture print window and the window's Organize menu.
 * Building the tab also points the window's save hook and its auto-add target at that tab, and
 * chains the tab's colour setup onto the existing colour hook. `g` and `prompter` are captured by
 * reference, so they must outlive the factory.
 */
#include "app/organizerwiring.h"
#include "app/filelisthost.h"

#include "media/ui/printimg.h"
#include "media/ui/tabthumb.h"
#include "organizer/ui/taborganize.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/shellfilelist.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeView>

namespace app {

void composeOrganizer(shell::TLumora1& mainWindow, core::TGlobals& g, uikit::Prompter& prompter,
                      media::TPrintImg1* printWindow)
{
    shell::TLumora1* w = &mainWindow;
    // A QPointer, so if the print window is deleted before the tab prints, Print does nothing.
    QPointer<media::TPrintImg1> print(printWindow);
    w->setTabFormFactory(shell::TabOrganize, [w, &g, &prompter, print](QWidget* parent) -> QWidget* {
        auto* tab = new organizer::TTabOrganize1(g, prompter, parent);
        organizer::TTabOrganize1::Host host;
        fillFileListHost(host, w);
        host.viewAlbum = [w, &g](const QList<organizer::AlbumItem>& items) {
            // Not the folder: the tab change must not start a browse of its own.
            g.FolderChanged = false;
            w->selectTab(shell::TabThumbnails);
            auto* thumbs = qobject_cast<media::TTabThumb1*>(w->tabForm(shell::TabThumbnails));
            // If the thumbnails tab has no form of that type, the album is dropped after the tab
            // switch.
            if (!thumbs)
                return;
            QList<QPair<QString, QString>> pictures;
            for (const organizer::AlbumItem& item : items)
                pictures.append({item.path, item.name});
            thumbs->LoadAlbum(pictures);
        };
        host.printPicture = [print, &g](const QString& title, const QString& description, const QString& path) {
            if (!print)
                return;
            g.PrintFileName = path;
            print->Text1->setText(title);
            QStringList lines = print->Memo1->toPlainText().split('\n');
            // split always returns at least one element, even for empty text, so index 0 exists.
            // Only the memo's first line is replaced by the description, and the other lines stay.
            lines[0] = description;
            print->Memo1->setPlainText(lines.join('\n'));
            print->show();
            print->raise();
            print->activateWindow();
        };
        tab->setHost(host);
        // The backup window is the Organize menu's; the tab's button opens it the same way.
        tab->setBackupRestoreOpener([w] {
            if (QAction* item = w->action("mnuSaveandRestorePhotoAlbumsandPlayLists"))
                item->trigger();
        });
        w->hooks().saveOrganizer = [tab] { tab->SaveOrganizer(); };
        w->autoAddTargets().organizer = [tab](const QString& path) { tab->AddFileToList(path); };
        auto& colours = w->hooks().applyTabColors;
        // Wraps whatever colour hook was set before instead of replacing it. For example, with an
        // earlier hook A set, applying colours runs A and then this tab's InitColors.
        colours = [earlier = std::move(colours), tab] {
            if (earlier)
                earlier();
            tab->InitColors();
        };
        return tab;
    });
}

} // namespace app
