#include "app/composition.h"

#include "media/ui/printimg.h"
#include "media/ui/tabthumb.h"
#include "pictures/newimage/newimage.h"
#include "pictures/ui/tabpicture.h"
#include "platform/mci/systemmediabackends.h"
#include "shell/ui/mainwindow.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QDir>
#include <QPointer>

namespace app {

const platform::MediaBackends& mediaBackends()
{
    static const platform::MediaBackends backends = platform::systemMediaBackends();
    return backends;
}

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

    // The new-image window lives for the whole run and stays open between pictures.
    auto* newImage = new pictures::TNewImage1(g, prompter, w);
    newImage->showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    newImage->installPicture = [w, &g](const QImage& picture, const QString& name) {
        if (auto* tab = qobject_cast<pictures::TTabPicture1*>(w->tabForm(shell::TabPicture)))
            tab->installNewPicture(picture);
        g.CurrentFile = name;
        g.PictureFileName = name;
        // The question names the new picture: it has already replaced the old one.
        if (g.PictureModified)
            w->AskSavePicture();
        g.PictureModified = true;
        w->pictureChanged();
    };
    if (auto* item = w->findChild<QAction*>("mnuCreateNewImageBackground")) {
        item->setEnabled(true);
        item->setToolTip(QString());
        item->setStatusTip(QString());
        QObject::connect(item, &QAction::triggered, newImage, [w, newImage] {
            if (w->PictureResized)
                w->AskSavePicture();
            newImage->showNew();
        });
    }
}

} // namespace app
