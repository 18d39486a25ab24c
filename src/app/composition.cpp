#include "app/composition.h"

#include "distribution/model/mailpasswords.h"
#include "distribution/ui/mailacct.h"
#include "media/ui/printimg.h"
#include "media/ui/tabmultimedia.h"
#include "media/ui/tabthumb.h"
#include "pictures/newimage/newimage.h"
#include "pictures/ui/tabpicture.h"
#include "platform/mailprocess/childmailclient.h"
#include "platform/mci/systemmediabackends.h"
#include "shell/ui/mainwindow.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace app {

namespace {

// Adds `routine` to what the colours dialog reruns, after the routines already there.
void chainTabColors(shell::TLumora1* w, std::function<void()> routine)
{
    auto& hook = w->hooks().applyTabColors;
    hook = [earlier = std::move(hook), routine = std::move(routine)] {
        if (earlier)
            earlier();
        routine();
    };
}

} // namespace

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
    w->setTabFormFactory(shell::TabMultimedia, [w, &g, &prompter](QWidget* parent) -> QWidget* {
        auto* tab = new media::TTabMultiMedia1(g, prompter, mediaBackends(), parent);
        tab->setHost({[w](const QString& p) { return w->OpenFile(p); }, [w] { w->AskSavePicture(); },
                      [w](const QString& page) { w->ShowHelpTopic(page); },
                      [w](const QString& text) { w->setStatusPanel(3, text); }});
        return tab;
    });
    auto pictureTab = [w] { return qobject_cast<pictures::TTabPicture1*>(w->tabForm(shell::TabPicture)); };
    auto thumbTab = [w] { return qobject_cast<media::TTabThumb1*>(w->tabForm(shell::TabThumbnails)); };
    chainTabColors(w, [pictureTab] {
        if (auto* tab = pictureTab())
            tab->InitColors();
    });
    chainTabColors(w, [thumbTab] {
        if (auto* tab = thumbTab())
            tab->InitColors();
    });
    chainTabColors(w, [w] {
        if (auto* tab = qobject_cast<media::TTabMultiMedia1*>(w->tabForm(shell::TabMultimedia)))
            tab->InitColors();
    });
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
        // The question comes while the edited picture is still there to be saved: asked after
        // the replacement, a Yes would save the new picture and the edits would be gone.
        if (g.PictureModified)
            w->AskSavePicture();
        if (auto* tab = qobject_cast<pictures::TTabPicture1*>(w->tabForm(shell::TabPicture)))
            tab->installNewPicture(picture);
        g.CurrentFile = name;
        g.PictureFileName = name;
        g.PictureModified = true;
        w->pictureChanged();
    };
    if (auto* item = w->findChild<QAction*>("mnuCreateNewImageBackground")) {
        item->setEnabled(true);
        item->setToolTip(QString());
        item->setStatusTip(QString());
        // The save question waits for OK: the window may be closed without making a picture.
        QObject::connect(item, &QAction::triggered, newImage, [newImage] { newImage->showNew(); });
    }

    // The e-mail account dialog: from the options page now, from the e-mail window later
    // (findChild<distribution::TMailAcct1*>("MailAcct1")). The mail work runs in lumora-mail
    // beside the program.
    auto* passwords = new distribution::MailPasswords;
    distribution::TMailAcct1::Host mailHost;
    mailHost.showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    auto* mailAcct = new distribution::TMailAcct1(
        g, prompter, *passwords,
        std::make_unique<platform::ChildMailClient>(QCoreApplication::applicationDirPath() + "/lumora-mail"), mailHost,
        w);
    QObject::connect(mailAcct, &QObject::destroyed, [passwords] { delete passwords; });
    w->hooks().editMailAccount = [mailAcct](const QString& address) { return mailAcct->edit(address); };
}

} // namespace app
