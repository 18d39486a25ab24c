// The shipped help pages in assets/Help, read as files (no browser).
#include "media/model/helptopics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Built from the test's source folder when compiling, so the pages checked are those in the source
// tree.
const QString kHelp = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../assets/Help");

// The pages the windows' Help buttons name, beside those of the topic list.
const char* const kButtonPages[] = {"Index.htm",
                                    "finding multimedia files.htm",
                                    "editing pictures and images.htm",
                                    "adding text to pictures and images.htm",
                                    "adding object shapes to an image.htm",
                                    "Viewing Pictures and Images.htm",
                                    "create a blank picture frame.htm",
                                    "viewing pictures and multimedia on the internet.htm",
                                    "printing picture files.htm",
                                    "e-mail address list.htm",
                                    "receiving files by e-mail.htm",
                                    "sending files over the internet.htm",
                                    "file properties.htm",
                                    "about Lumora.htm",
                                    "backup and restore organizer.htm",
                                    "organizing files in Lumora.htm",
                                    "printing photo albums and play lists.htm",
                                    "searching_for_specific_text_in_files.htm",
                                    "playing multimedia files.htm",
                                    "selecting picture files for the slide show.htm",
                                    "set program colors.htm",
                                    "setting Lumora options.htm",
                                    "selecting folders fo a quick list.htm",
                                    "distributing files.htm",
                                    "e-mail account.htm",
                                    "displaying text and documents.htm",
                                    "Welcome.htm"};

// The topic table repeats pages under several titles, so the list holds duplicates; each is only
// looked up.
QStringList namedPages()
{
    QStringList pages;
    for (const media::HelpTopic& t : media::helpTopics())
        pages << t.page;
    for (const char* page : kButtonPages)
        pages << page;
    return pages;
}

// A file that cannot be opened fails the check but still gives an empty string, so the test goes
// on.
QString read(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// The local targets of a page's href and src attributes, decoded, without fragments.
QStringList targets(const QString& html)
{
    // Only double-quoted attribute values are captured; single-quoted or unquoted ones are not
    // seen.
    static const QRegularExpression attr(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = attr.globalMatch(html); it.hasNext();) {
        const QUrl url(it.next().captured(1));
        // Addresses with a scheme are skipped, as are fragment-only links, whose path is empty;
        // decoding turns %20 back into the spaces of the file names.
        if (url.scheme().isEmpty() && !url.path().isEmpty())
            out << url.path(QUrl::FullyDecoded);
    }
    return out;
}

QStringList pageFiles()
{
    // Only .htm files, sorted by name, are checked as pages; other files in the folder are left
    // out.
    return QDir(kHelp).entryList({"*.htm"}, QDir::Files, QDir::Name);
}

} // namespace

// Every page the program can ask for resolves, ignoring case, to exactly one file: two files
// that differ only in case would each be shown for the other's name.
TEST(HelpFolder, EveryNamedPageResolvesToOneFile)
{
    QSet<QString> folded;
    for (const QString& name : QDir(kHelp).entryList(QDir::Files)) {
        // Names are folded to lower case into a set, so a second name with the same folding is
        // reported.
        EXPECT_FALSE(folded.contains(name.toLower())) << name.toStdString() << " twice, in other cases";
        folded.insert(name.toLower());
    }
    for (const QString& page : namedPages()) {
        const QString file = media::findHelpPage(kHelp, page);
        // If no file is found the file name is empty and fails the check, since no page name is
        // empty.
        EXPECT_EQ(QFileInfo(file).fileName().toLower(), page.toLower()) << page.toStdString();
    }
}

TEST(HelpFolder, EveryPageIsCompleteAndLinked)
{
    const QStringList files = pageFiles();
    // Index.htm must exist, as it is the contents and the start of the walk below.
    ASSERT_TRUE(files.contains("Index.htm"));
    static const QRegularExpression title(QStringLiteral("<title>[^<]+</title>"));
    static const QRegularExpression h1(QStringLiteral("<h1[ >]"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression drive(QStringLiteral(R"(\b[A-Za-z]:[\\/])"));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString html = read(kHelp + "/" + file);
        EXPECT_TRUE(title.match(html).hasMatch());
        // "<h1[ >]" matches <h1> and <h1 with attributes, but not other tags whose names begin
        // with h1.
        EXPECT_EQ(html.count(h1), 1);
        EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
        const QString text = QString(html).remove(tags);
        // At least 150 words of visible text, counted after removing every tag, so near-empty
        // pages fail.
        EXPECT_GE(text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).size(), 150);
        // Visible text must not show paths with a drive letter, .exe names or Program Files.
        EXPECT_FALSE(drive.match(text).hasMatch());
        EXPECT_FALSE(text.contains(".exe", Qt::CaseInsensitive));
        EXPECT_FALSE(text.contains("Program Files", Qt::CaseInsensitive));
        const QStringList links = targets(html);
        if (file != "Index.htm")
            EXPECT_TRUE(links.contains("Index.htm"));
        // file: addresses are case-sensitive on Linux: every target exactly as spelled.
        for (const QString& target : links)
            EXPECT_TRUE(QFile::exists(kHelp + "/" + target)) << target.toStdString();
    }

    // Every page can be reached from the contents.
    QSet<QString> reached{"Index.htm"};
    // Breadth-first walk from Index.htm over links to .htm files that exist; the reached set puts
    // each page in the queue once.
    QStringList queue{"Index.htm"};
    while (!queue.isEmpty()) {
        const QString file = queue.takeFirst();
        for (const QString& target : targets(read(kHelp + "/" + file)))
            if (target.endsWith(".htm") && !reached.contains(target) && QFile::exists(kHelp + "/" + target)) {
                reached.insert(target);
                queue << target;
            }
    }
    for (const QString& file : files)
        EXPECT_TRUE(reached.contains(file)) << file.toStdString() << " cannot be reached from Index.htm";
}
