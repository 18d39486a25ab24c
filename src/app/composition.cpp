#include "app/composition.h"
#include "app/filelisthost.h"
#include "app/organizerwiring.h"

#include "distribution/model/mailpasswords.h"
#include "distribution/ui/email.h"
#include "distribution/ui/mailacct.h"
#include "distribution/ui/mailaddr.h"
#include "distribution/ui/tabdistribute.h"
#include "distribution/ui/tgeturl.h"
#include "media/ui/findtext.h"
#include "media/ui/helpviewer.h"
#include "media/ui/printimg.h"
#include "media/ui/tabdocument.h"
#include "media/ui/tabmultimedia.h"
#include "media/ui/tabthumb.h"
#include "organizer/ui/bkuprest.h"
#include "organizer/ui/orprint.h"
#include "organizer/ui/taborganize.h"
#include "pictures/newimage/newimage.h"
#include "pictures/ui/tabpicture.h"
#include "platform/libzip/libziparchive.h"
#include "platform/mailprocess/childmailclient.h"
#include "platform/mci/systemmediabackends.h"
#include "platform/sane/sanescanner.h"
#include "shell/ui/browserpane.h"
#include "shell/ui/fileoperations.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/scancommands.h"
#include "slideshow/ui/slsrun.h"
#include "slideshow/ui/tabslideshow.h"
#include "uikit/prompter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QPointer>
#include <QToolBar>
#include <QTreeView>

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

void compose(shell::TLumora1& mainWindow, core::TGlobals& g, uikit::Prompter& prompter, const QString& mailProgram)
{
    const QString mailProcess =
        mailProgram.isEmpty() ? QCoreApplication::applicationDirPath() + "/lumora-mail" : mailProgram;
    shell::TLumora1* w = &mainWindow;
    if (auto* files = w->findChild<shell::FileOperations*>("FileOperations1"))
        files->setArchive(std::make_shared<platform::LibzipArchive>());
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
    // The find window of the document tab lives with the dialogs, for the whole run.
    auto* findText = new media::TFindText1(g, w);
    findText->showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    w->setTabFormFactory(shell::TabDocument, [w, &g, &prompter, findText](QWidget* parent) -> QWidget* {
        auto* tab = new media::TTabDocument1(g, prompter, parent);
        tab->setHost({[w](const QString& p) { return w->OpenFile(p); },
                      [w](const QString& page) { w->ShowHelpTopic(page); }, [w] { return w->activeTab(); },
                      [w](const QString& note) { w->setStatusPanel(3, note); }});
        tab->setFindDialog(findText);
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
        if (auto* tab = qobject_cast<media::TTabDocument1*>(w->tabForm(shell::TabDocument)))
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
    // Without a printer, the pages go to a PDF file the user names.
    auto choosePdf = [&prompter](QWidget* parent, const QString& name) {
        return [parent, name, &prompter] {
            const auto choice = prompter.saveFileName(parent, "Print to a PDF File", QDir::homePath() + "/" + name,
                                                      {"PDF Files (*.pdf)"}, 0);
            return choice ? choice->path : QString();
        };
    };
    printImg->choosePdfFile = choosePdf(printImg, "Picture.pdf");
    printImg->attachCommands(w);
    composeOrganizer(*w, g, prompter, printImg);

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

    // The slide show runner lives for the whole run; the Slide Show menu runs it on a file or on
    // the folder of the file list. The slide show tab finds it as findChild<TSLSRun1*>("SLSRun1").
    auto* slsRun = new slideshow::TSLSRun1(g, prompter, mediaBackends(), w);
    slsRun->host.fileList = [w] {
        return slideshow::TSLSRun1::FolderListing{w->Pane->PTxShList1->folder(), w->Pane->PTxShList1->entryNames()};
    };
    slsRun->attachCommands(w);

    // The slide show tab: files from the file list, the runner above for Run.
    w->setTabFormFactory(shell::TabSlideShow, [w, &g, &prompter, slsRun](QWidget* parent) -> QWidget* {
        auto* tab = new slideshow::TTabSlideShow1(g, prompter, parent);
        slideshow::TTabSlideShow1::Host host;
        fillFileListHost(host, w);
        host.currentPicture = [w] {
            auto* pictures = qobject_cast<pictures::TTabPicture1*>(w->tabForm(shell::TabPicture));
            return pictures ? pictures->currentPicture() : QImage();
        };
        host.showTab = [w] { w->selectTab(shell::TabSlideShow); };
        tab->setHost(host);
        tab->setRunner(slsRun);
        w->autoAddTargets().slideShow = [tab](const QString& path) { tab->AddSlideFile(path); };
        return tab;
    });
    // The distribution tab: files from the file list, copied, moved, renamed, converted or zipped
    // on its worker.
    w->setTabFormFactory(shell::TabDistribute, [w, &g, &prompter](QWidget* parent) -> QWidget* {
        auto* tab = new distribution::TTabDistribute1(g, prompter, std::make_unique<platform::LibzipArchive>(), parent);
        shell::ShellFileList* list = w->Pane->PTxShList1;
        distribution::TTabDistribute1::Host host;
        host.listFolder = [list] { return list->folder(); };
        host.listNames = [list] { return list->entryNames(); };
        host.selectedPaths = [list] { return list->selectedPaths(); };
        host.selectNext = [list] {
            // The row below as shown (the list is sorted for display, not in the model).
            auto* view = qobject_cast<QTreeView*>(list->view());
            const QModelIndex below = view ? view->indexBelow(view->currentIndex()) : QModelIndex();
            if (below.isValid())
                view->selectionModel()->setCurrentIndex(below, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
            else if (!view)
                list->selectRow(list->selectedRow() + 1);
        };
        host.treeFolder = [w] {
            QTreeView* tree = w->Pane->PTxShTree1;
            auto* model = qobject_cast<QFileSystemModel*>(tree->model());
            return model && tree->currentIndex().isValid() ? model->filePath(tree->currentIndex()) : w->Pane->folder();
        };
        host.isFileListDrag = [list](const QObject* source) {
            const auto* widget = qobject_cast<const QWidget*>(source);
            return widget && (widget == list || list->isAncestorOf(widget));
        };
        host.setMultiSelect = [list](bool on) { list->setMultiSelect(on); };
        host.openFile = [w](const QString& path) { return w->OpenFile(path); };
        host.showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
        host.refreshFileList = [list] { list->setFolder(list->folder()); };
        tab->setHost(host);
        w->autoAddTargets().distribution = [tab = QPointer(tab)](const QString& path) {
            if (tab)
                tab->AddFileToDistribution(path);
        };
        return tab;
    });
    auto slideTab = [w] { return qobject_cast<slideshow::TTabSlideShow1*>(w->tabForm(shell::TabSlideShow)); };
    chainTabColors(w, [slideTab] {
        if (auto* tab = slideTab())
            tab->InitColors();
    });
    w->hooks().clearSlideShowPreviewSuppression = [slideTab] {
        if (auto* tab = slideTab())
            tab->clearPreviewSuppression();
    };
    // The main window coming back to the front on the slide show page counts as showing it again.
    struct ActivationWatch : QObject
    {
        std::function<void()> activated;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::WindowActivate && activated)
                activated();
            return QObject::eventFilter(watched, event);
        }
    };
    auto* watch = new ActivationWatch;
    watch->setParent(w);
    watch->activated = [w, slideTab] {
        if (w->activeTab() == shell::TabSlideShow)
            if (auto* tab = slideTab())
                tab->clearPreviewSuppression();
    };
    w->installEventFilter(watch);

    // Scanning through SANE, started on the first use of the File menu's scan commands. A page
    // that cannot be saved stays on show as an unsaved picture, like a new image.
    shell::ScanCommands::Host scanHost;
    scanHost.showUnsaved = [w, &g](const QImage& page, const QString& name) {
        if (g.PictureModified)
            w->AskSavePicture();
        if (auto* tab = qobject_cast<pictures::TTabPicture1*>(w->tabForm(shell::TabPicture)))
            tab->installNewPicture(page);
        g.CurrentFile = name;
        g.PictureFileName = name;
        g.PictureModified = true;
        w->pictureChanged();
        w->selectTab(shell::TabPicture);
    };
    new shell::ScanCommands(
        *w, g, prompter, [] { return std::make_unique<platform::SaneScanner>(); }, scanHost);

    // The e-mail account dialog: from the options page now, from the e-mail window later
    // (findChild<distribution::TMailAcct1*>("MailAcct1")). The mail work runs in lumora-mail
    // beside the program.
    auto* passwords = new distribution::MailPasswords;
    distribution::TMailAcct1::Host mailHost;
    mailHost.showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    auto* mailAcct = new distribution::TMailAcct1(
        g, prompter, *passwords, std::make_unique<platform::ChildMailClient>(mailProcess), mailHost, w);
    QObject::connect(mailAcct, &QObject::destroyed, [passwords] { delete passwords; });
    w->hooks().editMailAccount = [mailAcct](const QString& address) { return mailAcct->edit(address); };

    // The e-mail window and the address book live for the whole run; the E-Mail menu and the
    // toolbar's "E Mail" (as Receive) show them.
    auto addressBook = std::make_shared<QPointer<distribution::TMailAddr1>>();
    distribution::TEMail1::Host emailHost;
    emailHost.showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    emailHost.openFile = [w](const QString& path) { return w->OpenFile(path); };
    emailHost.selectedFiles = [w] { return w->Pane->PTxShList1->selectedPaths(); };
    emailHost.requireAccount = [mailAcct] { return mailAcct->requireAccount(); };
    emailHost.password = [mailAcct](const platform::MailAccount& a, bool outgoing) {
        return mailAcct->passwordFor(a, outgoing);
    };
    emailHost.showAddressBook = [addressBook] {
        if (*addressBook)
            (*addressBook)->showBook();
    };
    emailHost.addToAddressBook = [addressBook](const QString& name, const QString& address) {
        if (*addressBook)
            (*addressBook)->showBook(name, address);
    };
    auto* email = new distribution::TEMail1(g, prompter, std::make_unique<platform::ChildMailClient>(mailProcess),
                                            std::make_unique<platform::LibzipArchive>(), emailHost, w);
    distribution::TMailAddr1::Host addressHost;
    addressHost.showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    addressHost.toField = email->CMBTOADR;
    *addressBook = new distribution::TMailAddr1(g, prompter, addressHost, w);
    QObject::connect(*addressBook, &distribution::TMailAddr1::activeChanged, email,
                     [email](bool active) { email->setClipboardItemsEnabled(!active); });
    auto wire = [](QAction* item, QObject* receiver, std::function<void()> run) {
        if (!item)
            return;
        item->setEnabled(true);
        item->setStatusTip(QString());
        QObject::connect(item, &QAction::triggered, receiver, std::move(run));
    };
    auto clearHint = [](QAction* item) {
        if (item)
            item->setToolTip(QString());
    };
    for (const char* name : {"mnuSendPicturesetc", "mnuReceiveEMail", "mnuEMailAddressBook"})
        clearHint(w->action(name));
    wire(w->action("mnuSendPicturesetc"), email, [email] { email->showMode("S"); });
    wire(w->action("mnuReceiveEMail"), email, [email] { email->showMode("R"); });
    wire(w->action("mnuEMailAddressBook"), *addressBook, [book = addressBook->data()] { book->showBook(); });
    if (QAction* button = w->AdvToolBar1 ? w->AdvToolBar1->findChild<QAction*>("TEMailBtn") : nullptr) {
        button->setToolTip("Send and Receive EMail");
        wire(button, email, [email] { email->showMode("R"); });
    }

    // Pictures and files from the internet: the File menu's item shows the form; pictures are
    // fetched by the picture tab, everything else goes to the open routine. The list is written
    // when the form closes and when the program does.
    distribution::TGetURL1::Host urlHost;
    urlHost.showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    urlHost.openFile = [w](const QString& path) { return w->OpenFile(path); };
    urlHost.askSavePicture = [w] { w->AskSavePicture(); };
    urlHost.fetchPicture = [w, pictureTab] {
        if (auto* tab = pictureTab()) {
            w->selectTab(shell::TabPicture);
            tab->LoadInternetPicture();
        }
    };
    auto* getUrl = new distribution::TGetURL1(g, prompter, urlHost, w);
    w->hooks().saveInternetList = [getUrl] { getUrl->SaveList(); };
    if (QAction* item = w->action("mnuGetPicturesandMediaontheInternet")) {
        clearHint(item);
        wire(item, getUrl, [getUrl] { getUrl->showForm(); });
    }

    // Organizer printing and backup, over what the organizer offers through `organizerAccess`
    // (the organizer tab completes it: its tree, LoadOrganizer, the title label's font). The
    // windows live for the whole run: findChild<organizer::TORPrint1*>("ORPrint1") and
    // findChild<organizer::TBkUpRest1*>("BkUpRest1").
    auto organizerTab = [w] { return qobject_cast<organizer::TTabOrganize1*>(w->tabForm(shell::TabOrganize)); };
    organizer::OrganizerAccess organizerAccess;
    organizerAccess.isModified = [&g] { return g.OrganizerModified; };
    organizerAccess.save = [organizerTab] {
        auto* tab = organizerTab();
        return !tab || tab->SaveOrganizer();
    };
    organizerAccess.reload = [organizerTab] {
        auto* tab = organizerTab();
        return tab && tab->LoadOrganizer();
    };
    organizerAccess.snapshot = [organizerTab] {
        auto* tab = organizerTab();
        return tab ? organizer::snapshotOf(tab->model(), tab->label10Font()) : organizer::emptySnapshot();
    };
    organizerAccess.programFolder = [&g] { return g.ProgramFolder; };
    auto* orPrint = new organizer::TORPrint1(g, prompter, organizerAccess, w);
    orPrint->printerSource = [w] { return w->printer(); };
    orPrint->choosePdfFile = choosePdf(orPrint, "Organizer.pdf");
    orPrint->showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    auto* bkUpRest = new organizer::TBkUpRest1(g, prompter, organizerAccess, w);
    bkUpRest->showHelp = [w](const QString& page) { w->ShowHelpTopic(page); };
    for (const char* name : {"mnuPrintPhotoAlbumsorPlayLists", "mnuSaveandRestorePhotoAlbumsandPlayLists"})
        clearHint(w->action(name));
    wire(w->action("mnuPrintPhotoAlbumsorPlayLists"), orPrint, [orPrint] { orPrint->showPrint(); });
    wire(w->action("mnuSaveandRestorePhotoAlbumsandPlayLists"), bkUpRest, [bkUpRest] {
        bkUpRest->show();
        bkUpRest->raise();
        bkUpRest->activateWindow();
    });

    // The help window: made by the first help request, gone when closed (deleted a moment later).
    auto help = std::make_shared<QPointer<media::TMDIChild9>>();
    auto openHelp = [&g, help]() -> media::TMDIChild9* { return *help && g.HelpWindowOpen ? help->data() : nullptr; };
    w->hooks().showHelp = [w, &g, help, openHelp] {
        if (!openHelp()) {
            *help = new media::TMDIChild9(g, w);
            (*help)->showHelpTopic = [w](const QString& page) { w->ShowHelpTopic(page); };
        }
        (*help)->showTopic();
    };
    w->hooks().closeHelp = [openHelp] {
        if (auto* window = openHelp())
            window->close();
    };
    chainTabColors(w, [openHelp] {
        if (auto* window = openHelp())
            window->InitColors();
    });
    if (QAction* item = w->action("mnuSearchforHelpTopic")) {
        clearHint(item);
        wire(item, w, [w, openHelp] {
            // Over the page on show; the contents when no help is open yet.
            if (auto* window = openHelp())
                window->showTopic();
            else
                w->ShowHelpTopic("Index.htm");
            if (auto* window = openHelp())
                window->setTopicPanelVisible(true);
        });
    }
}

} // namespace app
