// The internet form's rules on their own: what a typed text leads to, and the address list
// with its file.
#include "distribution/model/internetlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace distribution;
using Action = InternetRequest::Action;

namespace {

// A file that cannot be read gives "<unreadable>", which can never equal an expected content, not
// even the empty file checked at the end.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // The ASSERT ends only this helper; the test goes on and fails later at its checks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(InternetRequest, TheAddressPathDecidesWhatHappens)
{
    const struct
    {
        const char* text;
        Action action;
        const char* extension;
        const char* target;
    } rows[] = {
        {"   ", Action::Nothing, "", ""},
        {"  http://example.test/pics/pic.jpg?s=2  ", Action::FetchPicture, ".JPG",
         "http://example.test/pics/pic.jpg?s=2"},
        {"https://example.test/a/photo.Png#top", Action::FetchPicture, ".PNG", "https://example.test/a/photo.Png#top"},
        {"www.example.test/a.gif", Action::FetchPicture, ".GIF", "http://www.example.test/a.gif"},
        {"example.test:8080/pic.tif", Action::FetchPicture, ".TIF", "http://example.test:8080/pic.tif"},
        {"http://example.com", Action::NoExtension, "", ""},
        {"http://example.test/", Action::NoExtension, "", ""},
        {"http://example.test/dir.v2/file", Action::NoExtension, "", ""},
        {"http://example.test/page.htm", Action::Open, ".HTM", "http://example.test/page.htm"},
        {"http://example.test/song.mp3", Action::Open, ".MP3", "http://example.test/song.mp3"},
        {"/home/someone/Pictures/beach.jpg", Action::Open, ".JPG", "/home/someone/Pictures/beach.jpg"},
        {"file:///tmp/a%20b.png", Action::Open, ".PNG", "/tmp/a b.png"},
        {"/home/someone/notes", Action::NoExtension, "", ""},
        {"ftp://example.test/pic.jpg", Action::Refused, "", ""},
        {"mailto:someone@example.test", Action::Refused, "", ""},
        {"javascript:alert(1).jpg", Action::Refused, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        const InternetRequest req = planInternetRequest(r.text);
        EXPECT_EQ(req.action, r.action);
        EXPECT_EQ(req.text, QString(r.text).trimmed());
        // For refused text only the problem message is checked; extension and target are not
        // compared.
        if (r.action == Action::Refused) {
            EXPECT_TRUE(req.problem.contains("http:// or https://")) << req.problem.toStdString();
            continue;
        }
        EXPECT_EQ(req.extension, r.extension);
        EXPECT_EQ(req.target, r.target);
    }
}

TEST(InternetList, AMissingFileIsAnEmptyListAndStaysUnwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PictList.Ini");
    InternetList list;
    EXPECT_EQ(list.load(path), InternetList::Load::Missing);
    EXPECT_TRUE(list.entries().isEmpty());
    // With nothing changed there is nothing to write, so saving succeeds without creating the
    // file.
    EXPECT_TRUE(list.saveIfChanged(path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(InternetList, KeepsOneEntryPerAddressWhateverItsCapitals)
{
    InternetList list;
    EXPECT_TRUE(list.add("http://example.test/Pic.jpg"));
    // Returns false: a duplicate in other letter case is not added.
    EXPECT_FALSE(list.add("HTTP://EXAMPLE.TEST/PIC.JPG"));
    // Only a to z are folded.
    EXPECT_TRUE(list.add("http://example.test/café.jpg"));
    // É and é are not folded together, so both entries are kept.
    EXPECT_TRUE(list.add("http://example.test/CAFÉ.jpg"));
    EXPECT_EQ(list.entries(), QStringList({"http://example.test/Pic.jpg", "http://example.test/café.jpg",
                                           "http://example.test/CAFÉ.jpg"}));
    EXPECT_TRUE(list.changed());
}

TEST(InternetList, RoundTripsThroughItsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PictList.Ini");
    // Written by the Windows program: Windows-1252, CR LF, a duplicate in other capitals.
    writeBytes(path, "http://a.test/caf\xe9.jpg\r\nhttp://b.test/x.png\r\nHTTP://B.TEST/X.PNG\r\n");
    InternetList list;
    ASSERT_EQ(list.load(path), InternetList::Load::Read);
    EXPECT_EQ(list.entries(), QStringList({"http://a.test/café.jpg", "http://b.test/x.png"}));

    // Unchanged: the file is left as it was.
    EXPECT_TRUE(list.saveIfChanged(path));
    EXPECT_EQ(bytesOf(path), QByteArray("http://a.test/caf\xe9.jpg\r\nhttp://b.test/x.png\r\nHTTP://B.TEST/X.PNG\r\n"));

    list.add("/home/someone/song.mp3");
    list.removeAt(1);
    ASSERT_TRUE(list.saveIfChanged(path));
    // Once changed, the whole file is rewritten in UTF-8, without the dropped entry or the
    // duplicate.
    EXPECT_EQ(bytesOf(path), QByteArray("http://a.test/caf\xc3\xa9.jpg\r\n/home/someone/song.mp3\r\n"));
    InternetList again;
    ASSERT_EQ(again.load(path), InternetList::Load::Read);
    EXPECT_EQ(again.entries(), list.entries());
    // A list that has just been loaded counts as unchanged.
    EXPECT_FALSE(again.changed());

    // Every entry deleted: the file says so.
    again.removeAt(0);
    // Index 0 again, because removing the first entry moves the next one up.
    again.removeAt(0);
    ASSERT_TRUE(again.saveIfChanged(path));
    // Deleting every entry writes an empty file rather than leaving the old one in place.
    EXPECT_EQ(bytesOf(path), QByteArray());
}

TEST(InternetList, AnUnreadableFileIsNeverSavedOver)
{
    QTemporaryDir dir;
    // A folder where the file should be cannot be read (even by root).
    const QString path = dir.filePath("PictList.Ini");
    // A folder with content stands where the file should be, so the load fails as Unreadable.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    InternetList list;
    QString error;
    EXPECT_EQ(list.load(path, &error), InternetList::Load::Unreadable);
    EXPECT_TRUE(list.entries().isEmpty());
    list.add("http://example.test/a.jpg");
    // After a failed load, the save refuses and gives a reason, so the unreadable path is left
    // untouched.
    EXPECT_FALSE(list.saveIfChanged(path, &error));
    EXPECT_TRUE(error.contains("could not be read")) << error.toStdString();
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
}
