#include "app/composition.h"

#include "media/ui/printimg.h"
#include "media/ui/tabthumb.h"
#include "pictures/ui/tabpicture.h"
#include "shell/ui/mainwindow.h"
#include "uikit/prompter.h"

#include <QDir>
#include <QPointer>

namespace app {

void compose(shell::TLumora1& mainWindow, core::TGlobals& g, uikit::Prompter& prompter)
{
    shell::TLumora1* w = &mainWindow;
    w->setTabFormFactory(shell::TabPicture, [w, &g, &prompter](QWidget* parent) -> QWidget* {
        return new pictures::TTabPicture1(g, *w, prompter, parent);
    });
    w->setTabFormFactory(shell::TabThumbnails, [w, &g, &prompter](QWidget* parent) -> QWidget* {
        auto* tab = new media::TTabThumb1(g, prompter, parent);
        tab->setHost({[w] { return w->FilterPattern; }, [w](const QString& p) { w->OpenFile(p); },
                      [w](bool loading) {
                          w->ThumbnailsLoading = loading;
                          if (loading)
                              w->ThumbnailsStopRequest = false;
                      }});
        return tab;
    });
    auto thumbTab = [w] { return qobject_cast<media::TTabThumb1*>(w->tabForm(shell::TabThumbnails)); };
    w->hooks().fillThumbnails = [thumbTab](const QString& folder) {
        if (auto* tab = thumbTab())
            tab->LoadThumbnails(folder);
    };
    w->hooks().stopThumbnails = [thumbTab] {
        if (auto* tab = thumbTab())
            tab->stopBrowsing();
    };

    auto* printImg = new media::TPrintImg1(g, w);
    printImg->printerSource = [w] { return w->printer(); };
    printImg->showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    printImg->choosePdfFile = [printImg, &prompter] {
        const auto choice = prompter.saveFileName(printImg, "Print to a PDF File", QDir::homePath() + "/Picture.pdf",
                                                  {"PDF Files (*.pdf)"}, 0);
        return choice ? choice->path : QString();
    };
    printImg->attachCommands(w);
}

} // namespace app
