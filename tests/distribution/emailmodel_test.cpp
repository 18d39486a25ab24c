// The e-mail window's rules on their own: the To field, archive names, the log and the address
// book, on real files.
#include "distribution/model/addressbook.h"
#include "distribution/model/attachments.h"
#include "distribution/model/emaillog.h"
#include "distribution/model/recipients.h"
#include "support/asnobody.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace distribution;
using testsupport::TempProgramFolder;

namespace {

// Turns a path into the platform's native separators, since every path the model returns is
// compared in that form.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Each case gives a raw To field and the list splitRecipients should return: pieces are cut at
// every ";", trimmed, and blank pieces are dropped, so an empty or all-blank field gives an empty
// list.
TEST(ToField, SplitsAtSemicolonsSkippingBlankPiecesAndTrimming)
{
    const struct
    {
        const char* field;
        QStringList recipients;
    } cases[] = {
        {"a@x.test;b@x.test", {"a@x.test", "b@x.test"}},
        {"a@x.test;b@x.test;", {"a@x.test", "b@x.test"}},
        // A blank piece used to end the split: b was silently not sent to.
        {"a@x.test;;b@x.test", {"a@x.test", "b@x.test"}},
        {" a@x.test ;  ; b@x.test ", {"a@x.test", "b@x.test"}},
        {"", {}},
        {" ; ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitRecipients(c.field), c.recipients) << c.field;

    // The list is filled to exactly kMaxRecipients, which must raise no fault; one more address
    // must raise one. The expected message matches only while kMaxRecipients is 100.
    QStringList many;
    for (int i = 0; i < kMaxRecipients; ++i)
        many << QString("p%1@x.test").arg(i);
    EXPECT_EQ(recipientCountFault(many), QString());
    many << "one.more@x.test";
    EXPECT_EQ(recipientCountFault(many),
              "The To field holds 101 addresses; one send goes to at most 100. Please send in smaller groups.");
}

TEST(ToField, FindsAndAddsRecipientsWithAToZFolded)
{
    EXPECT_EQ(FindRecipient("Ann@X.test; bob@x.test", "BOB@x.TEST"), 2);
    EXPECT_EQ(FindRecipient("Ann@X.test;bob@x.test", "carol@x.test"), -1);
    // Only a to z fold: other letters compare as they are.
    EXPECT_EQ(FindRecipient("zoë@x.test", "ZOË@X.TEST"), -1);
    // Only Z and O differ in case here and the ë bytes are identical, so the first piece matches.
    EXPECT_EQ(FindRecipient("zoë@x.test", "ZOë@X.TEST"), 1);

    // Each case gives a field, the known addresses, and the expected field. A known address
    // already present in any a-to-z case is skipped, as are later case-duplicates and blank
    // entries. A trailing ";" is not doubled.
    const struct
    {
        const char* field;
        QStringList known;
        const char* result;
    } addAll[] = {
        {"", {"ann@x.test", "bob@x.test"}, "ann@x.test;bob@x.test"},
        {"Ann@X.test", {"ann@x.test", "bob@x.test", "BOB@x.test"}, "Ann@X.test;bob@x.test"},
        {"ann@x.test;", {"bob@x.test"}, "ann@x.test;bob@x.test"},
        {"ann@x.test", {"", "  "}, "ann@x.test"},
    };
    for (const auto& c : addAll)
        EXPECT_EQ(addAllRecipients(c.field, c.known), c.result) << c.field;

    // The test expects a blank address to report true even against an empty list.
    EXPECT_TRUE(ChkListEMailAddr({"Ann@x.test"}, "ANN@X.TEST"));
    EXPECT_FALSE(ChkListEMailAddr({"Ann@x.test"}, "bob@x.test"));
    EXPECT_TRUE(ChkListEMailAddr({}, " "));

    // Lone LF line ends become CR LF, existing CR LF pairs are not doubled, and a final CR LF is
    // added unless the text is empty.
    EXPECT_EQ(messageText("Hello\nthe pictures\n\nAnn"), "Hello\r\nthe pictures\r\n\r\nAnn\r\n");
    EXPECT_EQ(messageText("one\r\ntwo"), "one\r\ntwo\r\n");
    EXPECT_EQ(messageText(""), "");
}

// The files are written so that the folder exists and an attachment named like the default archive
// is present. The Temp folder is passed, but every case here expects the writable attachment
// folder.
TEST(ArchiveName, FirstAttachmentsFolderAndNameUpToItsFirstDot)
{
    TempProgramFolder dir;
    const QString temp = dir.filePath("Temp");
    dir.makeDir("Temp");
    dir.writeFile("my.photos/beach.jpg", "b");
    dir.writeFile("my.photos/beach.Zip", "an archive that is also an attachment");
    dir.writeFile("my.photos/sea.tar.gz", "s");
    dir.writeFile("my.photos/notes", "n");
    dir.writeFile("my.photos/.hidden.png", "h");
    const QString f = dir.filePath("my.photos");
    // Worked names: beach.jpg gives beach.Zip and sea.tar.gz gives sea.Zip, cut at the name's
    // first dot. notes has no dot and gives notes.Zip. .hidden.png keeps its leading dot and gives
    // .hidden.Zip. A clash with a listed file, compared without case, gets " (2)". No attachments
    // give an empty path.
    const struct
    {
        QStringList attachments;
        QString archive;
    } cases[] = {
        // The whole path used to be cut at its first ".": /.../my.Zip, outside the folder.
        {{f + "/beach.jpg"}, f + "/beach.Zip"},
        {{f + "/sea.tar.gz"}, f + "/sea.Zip"},
        {{f + "/notes"}, f + "/notes.Zip"},
        {{f + "/.hidden.png"}, f + "/.hidden.Zip"},
        // Never one of the listed files, in any case.
        {{f + "/beach.jpg", f + "/beach.Zip"}, f + "/beach (2).Zip"},
        {{f + "/beach.jpg", f + "/BEACH.zip"}, f + "/beach (2).Zip"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultArchivePath(c.attachments, temp), native(c.archive)) << c.attachments.join(",").toStdString();

    // A bare name goes into the first attachment's folder with .Zip added. A name already ending
    // in zip, in any case, is kept as given. holiday.2026 gets .Zip appended because its suffix is
    // not zip.
    EXPECT_EQ(chosenArchivePath("archive", {f + "/beach.jpg"}), native(f + "/archive.Zip"));
    EXPECT_EQ(chosenArchivePath(f + "/archive.ZIP", {}), native(f + "/archive.ZIP"));
    EXPECT_EQ(chosenArchivePath(dir.filePath("out/holiday.2026"), {}), native(dir.filePath("out/holiday.2026.Zip")));
    // Choosing a path that equals one of the attachments is refused with a message naming the
    // native path. Any other path gives an empty fault.
    EXPECT_EQ(archivePathFault(f + "/beach.Zip", {f + "/beach.jpg", f + "/beach.Zip"}),
              "The zip file " + native(f + "/beach.Zip") +
                  " is one of the attachments and would be written over. Please choose another name.");
    EXPECT_EQ(archivePathFault(f + "/other.Zip", {f + "/beach.jpg"}), QString());
}

TEST(ArchiveName, ReadOnlyFolderMeansTheTemporaryFolder)
{
    // When rerunAsNobody returns true, this run ends at once without checking anything.
    if (testsupport::rerunAsNobody())
        return;
    TempProgramFolder dir;
    dir.makeDir("Temp");
    dir.writeFile("cd/beach.jpg", "b");
    // With owner write taken away from cd, the default archive must move to the temporary folder
    // under the same name.
    QFile::setPermissions(dir.filePath("cd"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(defaultArchivePath({dir.filePath("cd/beach.jpg")}, dir.filePath("Temp")),
              native(dir.filePath("Temp/beach.Zip")));
    // Owner write is given back so that the folder is left writable.
    QFile::setPermissions(dir.filePath("cd"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ArchiveName, ChosenFileBringsEveryFileOfItsName)
{
    TempProgramFolder dir;
    for (const char* name : {"beach.jpg", "Beach.TXT", "beach.2.png", "beachball.jpg", "sea.jpg", "README"})
        dir.writeFile(QString("p/") + name, "x");
    dir.makeDir("p/beach.dir");
    // The lambda keeps only file names, so the expected lists do not depend on the temporary
    // folder's path.
    auto names = [](const QStringList& paths) {
        QStringList out;
        for (const QString& p : paths)
            out << QFileInfo(p).fileName();
        return out;
    };
    // Only files whose name up to the first dot equals beach, without case, are chosen.
    // beachball.jpg and the folder beach.dir are left out. Results come sorted without regard to
    // case.
    EXPECT_EQ(names(companionFiles(dir.filePath("p/beach.jpg"))),
              QStringList({"beach.2.png", "beach.jpg", "Beach.TXT"}));
    // README has no dot, and the test expects every file in the folder, but not the subfolder.
    EXPECT_EQ(names(companionFiles(dir.filePath("p/README"))),
              QStringList({"beach.2.png", "beach.jpg", "Beach.TXT", "beachball.jpg", "README", "sea.jpg"}));
}

TEST(EMailLogFile, LinesAreByteExactAttachmentByAttachment)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 3));
    // The US time format uses the locale's AM/PM marker. In the German line below, both the short
    // date and the time come out zero-padded.
    EXPECT_EQ(logTimeFormat(us), "h:mm:ss AP");
    EXPECT_EQ(emailLogLine("/home/ann/beach.jpg", "bob@x.test", at, us),
              "/home/ann/beach.jpg - bob@x.test - 3/7/26 9:05:03 AM");
    EXPECT_EQ(emailLogLine("a.jpg", "bob@x.test", at, QLocale(QLocale::German, QLocale::Germany)),
              "a.jpg - bob@x.test - 07.03.26 09:05:03");
    // A line break in a file name stays inside its line.
    EXPECT_EQ(emailLogLine("a\r\nb.jpg", "bob@x.test", at, us), "a  b.jpg - bob@x.test - 3/7/26 9:05:03 AM");

    TempProgramFolder dir;
    EMailLog log(dir.filePath("EMail.Log"));
    // A log file that does not exist yet reads as no lines and no error.
    EXPECT_EQ(log.read().lines, QStringList());
    EXPECT_EQ(log.read().error, QString());
    // Lines are ordered by attachment first, and each attachment appears once per recipient in the
    // order given. Every line ends with CR LF.
    ASSERT_TRUE(log.append(emailLogLines({"a.jpg", "b.jpg"}, {"bob@x.test", "carol@x.test"}, at, us)));
    EXPECT_EQ(dir.readFile("EMail.Log"), "a.jpg - bob@x.test - 3/7/26 9:05:03 AM\r\n"
                                         "a.jpg - carol@x.test - 3/7/26 9:05:03 AM\r\n"
                                         "b.jpg - bob@x.test - 3/7/26 9:05:03 AM\r\n"
                                         "b.jpg - carol@x.test - 3/7/26 9:05:03 AM\r\n");

    // Deleting reads the file again: a line appended meanwhile is kept.
    ASSERT_TRUE(log.append({"c.jpg - bob@x.test - 3/7/26 9:05:03 AM"}));
    // remove takes a zero-based index together with that line's expected text. Here index 1 is the
    // carol line for a.jpg.
    ASSERT_TRUE(log.remove(1, "a.jpg - carol@x.test - 3/7/26 9:05:03 AM"));
    EXPECT_EQ(log.read().lines,
              QStringList({"a.jpg - bob@x.test - 3/7/26 9:05:03 AM", "b.jpg - bob@x.test - 3/7/26 9:05:03 AM",
                           "b.jpg - carol@x.test - 3/7/26 9:05:03 AM", "c.jpg - bob@x.test - 3/7/26 9:05:03 AM"}));

    // A last line without its line end does not swallow the next one.
    dir.writeFile("Other.Log", "old line");
    EMailLog other(dir.filePath("Other.Log"));
    // The old last line gets its missing CR LF before the new line is written.
    ASSERT_TRUE(other.append({"new line"}));
    EXPECT_EQ(dir.readFile("Other.Log"), "old line\r\nnew line\r\n");
}

TEST(EMailLogFile, AnUnreadableLogIsNeverRewritten)
{
    if (testsupport::rerunAsNobody())
        return;
    TempProgramFolder dir;
    const QByteArray kept = "a.jpg - bob@x.test - 3/7/26 9:05:03 AM\r\nb.jpg - bob@x.test - 3/7/26 9:05:03 AM\r\n";
    dir.writeFile("EMail.Log", kept);
    // With every permission removed, the file cannot be read. The test expects remove to refuse
    // rather than write a file built from nothing.
    QFile::setPermissions(dir.filePath("EMail.Log"), QFile::Permissions());
    EMailLog log(dir.filePath("EMail.Log"));
    EXPECT_EQ(log.read().error, "The e-mail log " + native(dir.filePath("EMail.Log")) + " cannot be read.");
    QString error;
    EXPECT_FALSE(log.remove(0, "a.jpg - bob@x.test - 3/7/26 9:05:03 AM", &error));
    EXPECT_EQ(error, "The e-mail log " + native(dir.filePath("EMail.Log")) + " cannot be read, so it was not changed.");
    // Read and write are given back only so that the test can confirm the bytes are unchanged.
    QFile::setPermissions(dir.filePath("EMail.Log"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(dir.readFile("EMail.Log"), kept);
}

// Each case splits at the first "|" only, and both parts are trimmed. An entry with no bar has an
// empty name and is whole as its address.
TEST(AddressBookFile, EntriesSplitAtTheFirstBarAndStayOneLine)
{
    const struct
    {
        const char* entry;
        const char* name;
        const char* address;
    } cases[] = {
        {"Ann Example | ann@x.test", "Ann Example", "ann@x.test"},
        // A line without "|" used to lose the first letter of its address.
        {"bob@x.test", "", "bob@x.test"},
        {"  bob@x.test  ", "", "bob@x.test"},
        {"Odd|odd@x.test", "Odd", "odd@x.test"},
        {"Cut | name | long@x.test", "Cut", "name | long@x.test"},
    };
    for (const auto& c : cases) {
        const AddressEntry e = splitAddressEntry(c.entry);
        EXPECT_EQ(e.name, c.name) << c.entry;
        EXPECT_EQ(e.address, c.address) << c.entry;
    }
    // A sender's name with a line break would have split the file line.
    EXPECT_EQ(addressEntry("Ann\r\nBcc: eve@x.test", " ann@x.test "), "Ann  Bcc: eve@x.test | ann@x.test");
    // An empty name raises no fault, a name holding "|" does, and an address that is only blanks
    // counts as missing.
    EXPECT_EQ(addressEntryFault("Ann | Bob", "ann@x.test"),
              "The name cannot hold \"|\": in the address book it separates the name from the address.");
    EXPECT_EQ(addressEntryFault("Ann", " "), "Please enter the EMail Address.");
    EXPECT_EQ(addressEntryFault("", "ann@x.test"), QString());
}

TEST(AddressBookFile, OkRewritesTheWholeFileAndKeepsEachLinesEncoding)
{
    TempProgramFolder dir;
    const QString path = dir.filePath("MailAddr.MLS");
    // The old program's Windows-1252 line beside a UTF-8 one, LF only.
    dir.writeFile("MailAddr.MLS", "Jos\xE9 | jose@x.test\nZo\xC3\xAB | zoe@x.test\nbob@x.test\n");
    // load reports Read, and each line is decoded on its own, so the older single-byte line and
    // the UTF-8 line both come out as proper text.
    AddressBook book;
    ASSERT_EQ(book.load(path), AddressBook::Load::Read);
    EXPECT_EQ(book.entries(), QStringList({"José | jose@x.test", "Zoë | zoe@x.test", "bob@x.test"}));

    // A duplicate in other case adds nothing, but the file is still written (now CR LF).
    EXPECT_FALSE(book.add("zoë | ZOE@X.TEST"));
    ASSERT_TRUE(book.save(path));
    EXPECT_EQ(dir.readFile("MailAddr.MLS"), "Jos\xC3\xA9 | jose@x.test\r\nZo\xC3\xAB | zoe@x.test\r\nbob@x.test\r\n");

    // A lone LF in the name becomes one space, giving a single file line.
    EXPECT_TRUE(book.add(addressEntry("Ann\nExample", "ann@x.test")));
    ASSERT_TRUE(book.save(path));
    EXPECT_EQ(dir.readFile("MailAddr.MLS"),
              "Jos\xC3\xA9 | jose@x.test\r\nZo\xC3\xAB | zoe@x.test\r\nbob@x.test\r\nAnn Example | ann@x.test\r\n");

    // No file yet: a first entry makes one.
    AddressBook fresh;
    // A missing file loads as Missing rather than Unreadable, so a later save may create the file.
    EXPECT_EQ(fresh.load(dir.filePath("New.MLS")), AddressBook::Load::Missing);
    fresh.add("Ann | ann@x.test");
    ASSERT_TRUE(fresh.save(dir.filePath("New.MLS")));
    EXPECT_EQ(dir.readFile("New.MLS"), "Ann | ann@x.test\r\n");
}

TEST(AddressBookFile, AFileThatCouldNotBeReadIsNeverSavedOver)
{
    if (testsupport::rerunAsNobody())
        return;
    TempProgramFolder dir;
    const QString path = dir.filePath("MailAddr.MLS");
    const QByteArray kept = "Ann | ann@x.test\r\nBob | bob@x.test\r\n";
    dir.writeFile("MailAddr.MLS", kept);
    QFile::setPermissions(path, QFile::Permissions());
    AddressBook book;
    // After an Unreadable load, add still succeeds in memory, but save refuses. Writing the file
    // then would replace the addresses it holds with the in-memory list alone.
    ASSERT_EQ(book.load(path), AddressBook::Load::Unreadable);
    EXPECT_TRUE(book.add("Carol | carol@x.test"));
    QString error;
    EXPECT_FALSE(book.save(path, &error));
    EXPECT_EQ(error, "The address book " + native(path) +
                         " could not be read, so it was not saved: saving would lose the addresses in it. The list "
                         "keeps your change until Lumora closes.");
    // The check also confirms that save changed no permissions on the file.
    EXPECT_EQ(QFile::permissions(path), QFile::Permissions());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(dir.readFile("MailAddr.MLS"), kept);

    // Once it reads again, saving is allowed and keeps what it held.
    ASSERT_EQ(book.load(path), AddressBook::Load::Read);
    book.add("Carol | carol@x.test");
    ASSERT_TRUE(book.save(path));
    EXPECT_EQ(dir.readFile("MailAddr.MLS"), kept + "Carol | carol@x.test\r\n");

    // A folder that cannot be written is reported.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(book.save(dir.filePath("Other.MLS"), &error));
    EXPECT_EQ(error, "The address book " + native(dir.filePath("Other.MLS")) + " could not be saved.");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
