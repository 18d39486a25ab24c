/*
 * Loads pictures from the loopback HttpServer into the picture tab through LoadInternetPicture,
 * which reads its address from g.CurrentFile and reports success through internetPictureFinished.
 * A successful load replaces the picture, takes its name from the address path and marks it
 * modified. A failed load shows exactly one warning that begins with the address and keeps the old
 * picture unmodified. A fetched picture also starts a fresh undo history.
 */
#include "imaging/codecs/codecs.h"
#include "pictureprogram.h"
#include "pictures/ui/pictureview.h"
#include "support/httpserver.h"
#include "support/imagebuilders.h"

#include <QBuffer>
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace pictures;
using testsupport::HttpAnswer;
using testsupport::HttpServer;

namespace {

// Encodes the image as PNG in memory so the server can send it as the answer body.
QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves `image` as a PNG at `path`; returns its address.
QString serve(const QString& path, const QImage& image)
{
    HttpServer& server = HttpServer::instance();
    HttpAnswer a;
    a.headers = {{"Content-Type", "image/png"}};
    a.body = pngBytes(image);
    server.answer(path, a);
    return server.url(path);
}

// Returns the boolean carried by internetPictureFinished, or false when no signal arrived.
bool fetch(Program& p, const QString& address)
{
    p.g.CurrentFile = address;
    QSignalSpy done(p.tab, &TTabPicture1::internetPictureFinished);
    p.tab->LoadInternetPicture();
    // An address that cannot be fetched at all is answered at once.
    EXPECT_TRUE(!done.isEmpty() || done.wait(10000));
    return !done.isEmpty() && done.first().first().toBool();
}

} // namespace

TEST(InternetPicture, LoadsFromALoopbackServer)
{
    Program p;
    HttpServer::instance().clear();
    const QImage remote = testsupport::photoLike(30, 20, QImage::Format_RGB32, 9);
    // The query is left out of the picture name: the test later expects "remote.png".
    p.g.CurrentFile = serve("pics/remote.png", remote) + "?size=large";
    QSignalSpy done(p.tab, &TTabPicture1::internetPictureFinished);
    p.tab->LoadInternetPicture();
    // ImgLabel1 shows while the fetch runs and must be hidden again once it finishes.
    EXPECT_TRUE(p.tab->ImgLabel1->isVisibleTo(p.tab));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(done.first().first().toBool());
    EXPECT_FALSE(p.tab->ImgLabel1->isVisibleTo(p.tab));
    // Zero tolerance: the decoded picture must match the served image pixel for pixel.
    EXPECT_EQ(testsupport::compareImages(remote, p.tab->currentPicture(), 0, "remote"), "");
    EXPECT_EQ(p.g.PictureFileName, "remote.png");
    EXPECT_TRUE(p.g.PictureModified);
    EXPECT_TRUE(p.prompter.warnings.isEmpty());
}

TEST(InternetPicture, AFailedFetchSaysWhyAndKeepsThePicture)
{
    Program p;
    HttpServer& server = HttpServer::instance();
    server.clear();
    HttpAnswer silent;
    silent.silent = true;
    server.answer("never.png", silent);
    HttpAnswer page;
    page.headers = {{"Content-Type", "text/html"}};
    page.body = "<html>not a picture</html>";
    server.answer("page.png", page);
    struct Case
    {
        QString address;
        const char* says;
    };
    // The HTML page row expects an empty string, which every warning contains, so for it only the
    // warning's opening is checked.
    const Case cases[] = {{server.url("never.png"), "did not answer within 0.5 seconds"},
                          {server.url("missing.png"), "answered \"404 Not Found\""},
                          {server.url("page.png"), ""},
                          {HttpServer::deadUrl("x.png"), "refused the connection"},
                          {"ftp://127.0.0.1/x.png", "http:// or https://"}};
    // A local picture is opened first so that every failed row can be compared against it.
    p.w->OpenFile(p.picture("keep.png", testsupport::photoLike(20, 10)));
    const QImage kept = p.tab->currentPicture();
    ASSERT_FALSE(p.g.PictureModified);
    // The idle limit drops to 500 ms so the silent server fails in half a second, which the first
    // row's message expects.
    auto limits = p.tab->internetFetch().limits();
    limits.idleMs = 500;
    p.tab->internetFetch().setLimits(limits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        p.prompter.warnings.clear();
        EXPECT_FALSE(fetch(p, c.address));
        ASSERT_EQ(p.prompter.warnings.size(), 1);
        EXPECT_TRUE(
            p.prompter.warnings[0].startsWith("Lumora|The picture could not be loaded from " + c.address + ".\n"));
        EXPECT_TRUE(p.prompter.warnings[0].contains(c.says)) << p.prompter.warnings[0].toStdString();
        EXPECT_FALSE(p.tab->ImgLabel1->isVisibleTo(p.tab));
        EXPECT_EQ(p.tab->currentPicture(), kept);
        EXPECT_FALSE(p.g.PictureModified);
    }
}

TEST(InternetPicture, AFetchedPictureStartsAHistoryOfItsOwn)
{
    Program p;
    HttpServer::instance().clear();
    p.w->OpenFile(p.picture("local.png", testsupport::photoLike(24, 16)));
    ASSERT_TRUE(p.tab->runEdit("flip", {}, "An error occured in application, \n"));
    // Opening plus one flip leaves UndoIndex at 2; the fetch must bring it back to 1, with the
    // fetched picture as version 1.
    ASSERT_EQ(p.tab->versions().UndoIndex(), 2);

    const QImage remote = testsupport::photoLike(30, 20, QImage::Format_RGB32, 4);
    ASSERT_TRUE(fetch(p, serve("remote.png", remote)));
    EXPECT_EQ(p.tab->versions().UndoIndex(), 1);
    EXPECT_EQ(testsupport::compareImages(remote, p.version(1), 0, "remote version"), "");

    // Undo right after the fetch has nothing to go back to; after an edit it goes back to the
    // fetched picture and no further.
    p.tab->UndoImageEdit1Click();
    EXPECT_EQ(testsupport::compareImages(remote, p.tab->currentPicture(), 0, "undo at once"), "");
    ASSERT_TRUE(p.tab->runEdit("flip", {}, "An error occured in application, \n"));
    p.tab->UndoImageEdit1Click();
    // The second undo has nothing older than the fetched picture to reach, so the local picture
    // never comes back.
    p.tab->UndoImageEdit1Click();
    EXPECT_EQ(testsupport::compareImages(remote, p.tab->currentPicture(), 0, "undo after an edit"), "");
    EXPECT_TRUE(p.prompter.warnings.isEmpty());
}
