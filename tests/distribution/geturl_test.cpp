// The internet form in the running program, wired by app::compose, against the loopback web
// server.
#include "app/composition.h"
#include "distribution/ui/tgeturl.h"
#include "pictures/ui/tabpicture.h"
#include "shell/runningprogram.h"
#include "support/httpserver.h"
#include "support/imagebuilders.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using distribution::TGetURL1;
using testsupport::HttpAnswer;
using testsupport::HttpServer;

namespace {

// Starts the whole program through app::compose and keeps pointers to the internet form and the
// picture tab. Each test builds its own instance, so no program state carries over between tests.
struct Program : RunningProgram
{
    TGetURL1* form = nullptr;
    pictures::TTabPicture1* pictureTab = nullptr;

    explicit Program(const QByteArray& listFile = {}, bool writeList = false)
        : RunningProgram({{}, 37, {}, [listFile, writeList](RunningProgram& p) {
                              // The separate flag lets a test write a list file, even an empty
                              // one, while the default leaves no file at all.
                              if (writeList)
                                  p.program.writeFile("PictList.Ini", listFile);
                              // The list file is written before composition, so it is in place
                              // before the form can read it.
                              app::compose(*p.w, p.g, p.prompter);
                          }})
    {
        form = w->findChild<TGetURL1*>("GetURL1");
        pictureTab = qobject_cast<pictures::TTabPicture1*>(w->tabForm(shell::TabPicture));
        // The loopback server is one instance for the whole process, so it is cleared for each
        // program started; paths served by an earlier test do not answer here.
        HttpServer::instance().clear();
    }
    ~Program() { form->hide(); }

    // Goes through the menu action as a user would. The ASSERTs check that the item exists and is
    // enabled, and they end this helper early when either fails.
    void showForm()
    {
        QAction* item = w->action("mnuGetPicturesandMediaontheInternet");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        ASSERT_TRUE(form->isVisible());
    }
    // Entries are read in display order, since the tests compare order as well as content.
    QStringList listed() const
    {
        QStringList items;
        for (int i = 0; i < form->ListBox1->count(); ++i)
            items << form->ListBox1->item(i)->text();
        return items;
    }
    // Types `text` and presses OK; for a picture address, waits for the fetch to end.
    bool open(const QString& text, bool fetches)
    {
        form->Text1->setText(text);
        // The spy is made before the click, so a fetch that ends inside click() is still caught.
        QSignalSpy done(pictureTab, &pictures::TTabPicture1::internetPictureFinished);
        form->OKBtn1->click();
        // For text that should not fetch, true means no fetch ended at all.
        if (!fetches)
            return done.isEmpty();
        // Waits only when the signal has not arrived yet, for up to 10 s.
        EXPECT_TRUE(!done.isEmpty() || done.wait(10000));
        // The signal's first argument is the success flag; a timeout also gives false.
        return !done.isEmpty() && done.first().first().toBool();
    }
    QByteArray listBytes() const
    {
        QFile f(program.filePath("PictList.Ini"));
        // "<missing>" tells an absent file apart from an empty one, whose contents would read as
        // an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// Encodes the image as PNG in memory, serves it under path with an image/png type, and returns the
// full address that the tests type into the form.
QString servePicture(const QString& path, const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    HttpAnswer a;
    a.headers = {{"Content-Type", "image/png"}};
    a.body = bytes;
    HttpServer::instance().answer(path, a);
    return HttpServer::instance().url(path);
}

} // namespace

TEST(InternetForm, CtrlIShowsItWithTheListAndAMissingListIsEmpty)
{
    {
        Program p;
        EXPECT_EQ(p.w->action("mnuGetPicturesandMediaontheInternet")->shortcut(), QKeySequence("Ctrl+I"));
        p.showForm();
        EXPECT_EQ(p.form->windowTitle(), "Get Pictures and Multimedia Files on the Internet");
        EXPECT_TRUE(p.listed().isEmpty());
        EXPECT_TRUE(p.prompter.warnings.isEmpty());
        EXPECT_TRUE(p.g.InternetFormOpen);
        p.form->CancelBtn->click();
        EXPECT_FALSE(p.form->isVisible());
        EXPECT_FALSE(p.g.InternetFormOpen);
        // Nothing changed: no file is made.
        EXPECT_EQ(p.listBytes(), "<missing>");
    }
    // Two entries with CR LF line ends, as the list file stores them.
    Program p("http://a.test/one.jpg\r\nhttp://b.test/two.png\r\n", true);
    p.showForm();
    EXPECT_EQ(p.listed(), QStringList({"http://a.test/one.jpg", "http://b.test/two.png"}));
    p.form->ListBox1->setCurrentRow(1);
    // setCurrentRow alone does not copy the entry, so the click handler is called directly to put
    // the selected address into Text1.
    p.form->ListBox1Click();
    EXPECT_EQ(p.form->Text1->text(), "http://b.test/two.png");
}

TEST(InternetForm, APictureAddressIsFetchedIntoThePictureTabAndListedOnce)
{
    Program p;
    const QImage remote = testsupport::photoLike(40, 30, QImage::Format_RGB32, 3);
    const QString address = servePicture("pics/remote.png", remote);
    p.showForm();
    // The thumbnails tab is selected first, so the check below proves that the fetch switched to
    // the picture tab.
    p.w->selectTab(shell::TabThumbnails);
    // The spaces around the address check that the text is trimmed before it is fetched and
    // listed.
    ASSERT_TRUE(p.open("  " + address + "  ", true));
    EXPECT_EQ(p.w->activeTab(), shell::TabPicture);
    EXPECT_EQ(testsupport::compareImages(remote, p.pictureTab->currentPicture(), 0, "fetched"), "");
    // The picture takes its name from the last part of the address path, here "remote.png".
    EXPECT_EQ(p.g.PictureFileName, "remote.png");
    EXPECT_EQ(p.listed(), QStringList{address});

    // The same address in other capitals is fetched again but listed once.
    QString shouted = address;
    shouted.replace("http://", "HTTP://");
    ASSERT_TRUE(p.open(shouted, true));
    EXPECT_EQ(p.listed(), QStringList{address});
    // Two hits show that the second address was fetched again even though the list kept only one
    // entry.
    EXPECT_EQ(HttpServer::instance().hits("pics/remote.png"), 2);

    // A dead address is reported by the picture tab and listed all the same; the picture stays.
    const QString dead = HttpServer::deadUrl("gone.jpg");
    // open returns false because the picture tab reports the failure through its finished signal.
    EXPECT_FALSE(p.open(dead, true));
    ASSERT_EQ(p.prompter.warnings.size(), 1);
    EXPECT_TRUE(p.prompter.warnings[0].contains("refused the connection")) << p.prompter.warnings[0].toStdString();
    EXPECT_EQ(p.listed(), QStringList({address, dead}));
    EXPECT_EQ(testsupport::compareImages(remote, p.pictureTab->currentPicture(), 0, "kept"), "");
}

TEST(InternetForm, AnUnsavedPictureIsOfferedForSavingBeforeAFetchReplacesIt)
{
    Program p;
    p.w->OpenFile(p.picture("edited.png", testsupport::photoLike(20, 20)));
    p.g.PictureModified = true;
    const QString address = servePicture("new.png", testsupport::photoLike(10, 10));
    p.showForm();
    // Declines the offer to save, so the fetch goes ahead without saving.
    p.prompter.answers = {false};
    ASSERT_TRUE(p.open(address, true));
    ASSERT_EQ(p.prompter.questions.size(), 1);
    EXPECT_TRUE(p.prompter.questions[0].contains("Do You want to Save the Picture - "))
        << p.prompter.questions[0].toStdString();
}

TEST(InternetForm, WhatIsNotAPictureAddressGoesToTheOpenRoutineOrNowhere)
{
    Program p;
    const QString text = p.files.filePath("notes.txt");
    p.files.writeFile("notes.txt", "some notes\r\n");
    const QString local = p.picture("local.png", testsupport::photoLike(12, 8));
    p.showForm();

    // A local text file, opened with Enter in the field.
    p.form->Text1->setText(text);
    // Return in the field acts like OK: the text file opens on the document tab.
    QTest::keyClick(p.form->Text1, Qt::Key_Return);
    EXPECT_EQ(p.w->activeTab(), shell::TabDocument);
    EXPECT_EQ(p.w->DocumentFileName, text);

    // A local picture opens as a file, not through a fetch.
    EXPECT_TRUE(p.open(local, false));
    EXPECT_EQ(p.w->activeTab(), shell::TabPicture);
    EXPECT_EQ(p.g.PictureFileName, local);
    EXPECT_EQ(p.listed(), QStringList({text, local}));

    // No extension, or not a web address: nothing opened, nothing listed, and a word why.
    const struct
    {
        const char* text;
        bool warning;
        const char* says;
    } refused[] = {{"http://example.com", false, "names no file with an extension"},
                   {"ftp://example.test/pic.jpg", true, "http:// or https://"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        p.prompter.notices.clear();
        p.prompter.warnings.clear();
        // CurrentFile is kept to show that a refused text opens nothing.
        const QString before = p.g.CurrentFile;
        EXPECT_TRUE(p.open(r.text, false));
        // The warning flag picks which prompter list should hold the single message.
        const QStringList& shown = r.warning ? p.prompter.warnings : p.prompter.notices;
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(r.says)) << shown[0].toStdString();
        EXPECT_EQ(p.g.CurrentFile, before);
        EXPECT_EQ(p.listed(), QStringList({text, local}));
    }
    // Text that is only spaces does nothing and lists nothing.
    EXPECT_TRUE(p.open("   ", false));
    EXPECT_EQ(p.listed(), QStringList({text, local}));
}

TEST(InternetForm, TheDeleteKeyAsksBeforeRemovingAnEntry)
{
    Program p("http://a.test/one.jpg\r\nhttp://b.test/two.png\r\n", true);
    p.showForm();
    p.form->ListBox1->setCurrentRow(0);
    // The first Delete is declined and the second accepted; each press asks once.
    p.prompter.answers = {false, true};
    QTest::keyClick(p.form->ListBox1, Qt::Key_Delete);
    ASSERT_EQ(p.prompter.questions.size(), 1);
    // Messages reach the prompter as "title|text".
    EXPECT_EQ(p.prompter.questions[0], "Lumora|Do You want to Delete the Internet Address - http://a.test/one.jpg?");
    EXPECT_EQ(p.listed().size(), 2);
    QTest::keyClick(p.form->ListBox1, Qt::Key_Delete);
    EXPECT_EQ(p.listed(), QStringList{"http://b.test/two.png"});
    // Written when the form closes.
    p.form->CancelBtn->click();
    // Closing the form writes the edited list, one entry per CR LF line.
    EXPECT_EQ(p.listBytes(), "http://b.test/two.png\r\n");
}

TEST(InternetForm, PopupCopyCopiesAndChangesNothing)
{
    Program p;
    p.showForm();
    const QString address = "http://example.test/pics/pic.jpg";
    p.form->Text1->setText(address);
    p.form->Text1->setSelection(7, 12);
    p.form->Copy1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "example.test");
    EXPECT_EQ(p.form->Text1->text(), address);
    p.form->Text1->deselect();
    // With nothing selected, Copy takes the whole field, and the field stays as it was.
    p.form->Copy1->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), address);
    EXPECT_EQ(p.form->Text1->text(), address);

    QApplication::clipboard()->setText("http://example.test/other.png");
    p.form->Text1->selectAll();
    // Paste replaces the selected text, here the whole field.
    p.form->Paste1->trigger();
    EXPECT_EQ(p.form->Text1->text(), "http://example.test/other.png");
}

TEST(InternetForm, TheListIsWrittenWhenTheFormClosesAndWhenTheProgramDoes)
{
    {
        // Unchanged: the file stays as it was, duplicates and all.
        Program p("http://a.test/x.jpg\r\nHTTP://A.TEST/X.JPG\r\n", true);
        p.showForm();
        // The second line differs only in letter case, so it is shown once.
        EXPECT_EQ(p.listed(), QStringList{"http://a.test/x.jpg"});
        p.form->CancelBtn->click();
        // The list was not changed, so the file keeps its duplicate and its bytes.
        EXPECT_EQ(p.listBytes(), "http://a.test/x.jpg\r\nHTTP://A.TEST/X.JPG\r\n");
    }
    {
        // Closing the program with the form open writes the list.
        Program p;
        p.showForm();
        const QString local = p.picture("here.png", testsupport::photoLike(8, 8));
        EXPECT_TRUE(p.open(local, false));
        // Closing the main window with the form still open also writes the list.
        p.w->close();
        EXPECT_EQ(p.listBytes(), (local + "\r\n").toUtf8());
    }
}
