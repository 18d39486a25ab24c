/*
 * Provides the help index as a fixed table of topic titles and the page files they open (several
 * titles share one page), plus the helpers a help window needs. These give the table in its own
 * order or sorted by title, run a type-ahead search over a list, correct a saved window rectangle
 * against the screens, find a page file in the help folder whatever its case, build HTML for a
 * page that is absent, and derive a caption from a page's title. Apart from the constant table,
 * the functions share no state.
 */
#include "media/model/helptopics.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <algorithm>
#include <array>

namespace media {

namespace {

// clang-format off
constexpr std::array<HelpTopic, 131> kTopics = {{
    {"About Lumora", "About Lumora.HTM"},
    {"Adding Geometric Shapes to a Picture", "adding object shapes to an image.htm"},
    {"Adding Text to Pictures", "Adding Text to Pictures and Images.htm"},
    {"Altering a Picture or Image", "Altering a Picture or Image.htm"},
    {"Altering Picture or Image Colors", "Altering Picture and Image Colors.htm"},
    {"Apply Effects to an Image", "Altering a Picture or Image.htm"},
    {"Apply Spacial Filters to an Image", "Altering a Picture or Image.htm"},
    {"AVI Files", "Playing Multimedia Files.htm"},
    {"Batch Conversion of Files", "Converting a Batch of Files.htm"},
    {"Brightness", "Altering Picture and Image Colors.htm"},
    {"Changing Picture Areas", "Copying Pictures and Selecting Areas.htm"},
    {"Collapse Folders Expansion", "Collapse Folders.htm"},
    {"Color Changes", "Altering Picture and Image Colors.htm"},
    {"Color Saturation", "Altering Picture and Image Colors.htm"},
    {"Computer Networks", "finding multimedia files.htm"},
    {"Contents", "Index.htm"},
    {"Contrast", "Altering Picture and Image Colors.htm"},
    {"Converting to another File Format", "Converting to another Format.htm"},
    {"Copying a batch of Files", "Copying a Batch of Files.htm"},
    {"Copying Picture Areas", "Copying Pictures and Selecting Areas.htm"},
    {"Copying Pictures and Multimedia Files", "Copying Picture and MultimediaFiles.htm"},
    {"Copying Pictures and Selected Picture Areas", "Copying Pictures and Selecting Areas.htm"},
    {"Create a Blank Picture Frame", "Create a Blank Picture Frame.htm"},
    {"Create a New Picture Frame", "Create a Blank Picture Frame.htm"},
    {"Create a New Bitmap", "Create a Blank Picture Frame.htm"},
    {"Create a New Folder", "Creating a New Folder.htm"},
    {"Creating a Picture from other Pictures", "Creating a Picture from many Pictures.htm"},
    {"Createing and Running Slide Shows", "Creating and Running Slide Shows.htm"},
    {"Creating and Unzipping Zip Files", "Creating and Unzipping Zip Files.htm"},
    {"Creating HTML Pages from Pictures", "Creating HTML Pages from Pictures.htm"},
    {"Displaying Pictures and Images", "displaying pictures and multimedia files.htm"},
    {"Distributing Files", "distributing files.htm"},
    {"Drawing on Pictures and Images", "drawing on pictures and images.htm"},
    {"Editing and Viewing Files with other Programs", "loading another program for a file.htm"},
    {"Editing Pictures and Images", "editing pictures and images.htm"},
    {"E-Mail Address Book", "e-mail address list.htm"},
    {"E-Mail Address List", "e-mail address list.htm"},
    {"E-Mail Files over the Internet", "sending files over the internet.htm"},
    {"File Format Conversion", "converting to another format.htm"},
    {"File Properties", "file properties.htm"},
    {"Finding Multimedia Files", "finding multimedia files.htm"},
    {"Finding Pictures and Images", "finding multimedia files.htm"},
    {"Flip an Images", "altering a picture or image.htm"},
    {"Fonts", "adding text to pictures and images.htm"},
    {"Gamma Correct", "altering picture and image colors.htm"},
    {"HTML Pages from Pictures", "creating html pages from pictures.htm"},
    {"Hue", "Altering Picture and Image Colors.htm"},
    {"Image Grey Scale", "Altering Picture and Image Colors.htm"},
    {"Image Half Tone", "Altering Picture and Image Colors.htm"},
    {"Image Hue", "Altering Picture and Image Colors.htm"},
    {"Image/Picture File Print", "printing picture files.htm"},
    {"Installation", "installation of Lumora.htm"},
    {"Intensity Correct", "Altering Picture and Image Colors.htm"},
    {"Internet Files", "viewing pictures and multimedia on the internet.htm"},
    {"Internet Multimedia", "viewing pictures and multimedia on the internet.htm"},
    {"Internet Pictures", "viewing pictures and multimedia on the internet.htm"},
    {"Internet Videos", "viewing pictures and multimedia on the internet.htm"},
    {"Introduction", "Welcome.htm"},
    {"Invert Color", "Altering Picture and Image Colors.htm"},
    {"LAN", "Select Computer from Network.htm"},
    {"Loading another Program for a File", "Loading another Program for a File.htm"},
    {"M3U Files", "Playing Multimedia Files.htm"},
    {"MAPI Send  File  Function", "Sending Files over the Internet.htm"},
    {"MID Files", "Playing Multimedia Files.htm"},
    {"MP3 Files", "Playing Multimedia Files.htm"},
    {"MPG Files", "Playing Multimedia Files.htm"},
    {"Multiple Sector Window", "Selecting Files for Lumora.htm"},
    {"Multimedia File Player", "Playing Multimedia Files.htm"},
    {"MultiPicture Viewer Window", "the multipicture viewer window.htm"},
    {"Network of Computers", "Select Computer from Network.htm"},
    {"New Picture Frame", "Create a Blank Picture Frame.htm"},
    {"OLE with Mutimedia Files", "loading another program for a file.htm"},
    {"Pan an Image", "viewing images and pictures.htm"},
    {"Picture and Image Editing", "editing pictures and images.htm"},
    {"Picture File Properties", "file properties.htm"},
    {"Lumora Options", "setting Lumora options.htm"},
    {"Picture/Image Viewer Window", "the multipicture viewer window.htm"},
    {"Playing AVI, MID, MPG or MP3 Files", "playing multimedia files.htm"},
    {"Playing Multimedia Files", "playing multimedia files.htm"},
    {"Print Picture/Image Files", "printing picture files.htm"},
    {"Program Options", "setting Lumora options.htm"},
    {"Properties", "file properties.htm"},
    {"Quick Folder List", "selecting folders fo a quick list.htm"},
    {"Quick View of Pictures in a Folder", "quick view of pictures in a folder.htm"},
    {"Receiving Picture and Files", "receiving pictures.htm"},
    {"Refreshing the File Selection List", "refreshing the file list selection.htm"},
    {"Removing Lumora from your System", "installation of Lumora.htm"},
    {"Rename Files", "rename multimedia files.htm"},
    {"Rename Multimedia Files", "rename multimedia files.htm"},
    {"Renaming a Batch of Files", "renaming a batch of files.htm"},
    {"Resize an Image", "Altering a Picture or Image.htm"},
    {"Reverse an Image", "Altering Picture and Image Colors.htm"},
    {"RMI Files", "playing multimedia files.htm"},
    {"Rotate an Image", "Altering a Picture or Image.htm"},
    {"Run the Slide Show Presentation", "run the slide show.htm"},
    {"Saving Multimedia Files", "saving multimedia files.htm"},
    {"Screen Capture", "capture screen.htm"},
    {"Selecting Files for Lumora", "selecting files for Lumora.htm"},
    {"Selecting Picture Areas for Editing", "copying pictures and selecting areas.htm"},
    {"Selecting Pictures and Music for the Slide Show", "selecting picture files for the slide show.htm"},
    {"Sending Files over the Internet", "sending files over the internet.htm"},
    {"Set Image Back to Normal", "viewing images and pictures.htm"},
    {"Set Program Colors", "set program colors.htm"},
    {"Set up Folder Quick List", "selecting folders fo a quick list.htm"},
    {"Set Window Colors", "set program colors.htm"},
    {"Setting Program Options", "setting Lumora options.htm"},
    {"Setting Slide Show Features", "setting slide show transitional features.htm"},
    {"Shapes on a picture", "adding object shapes to an image.htm"},
    {"Shear an Image", "altering a picture or image.htm"},
    {"Slide Show Creation", "creating and running slide shows.htm"},
    {"Slide Show Effects", "setting slide show transitional features.htm"},
    {"Slide Show File", "selecting picture files for the slide show.htm"},
    {"Slide Show Images and Music", "selecting picture files for the slide show.htm"},
    {"Slide Show Picture Timing", "setting slide show transitional features.htm"},
    {"Slide Show Transitional Features", "setting slide show transitional features.htm"},
    {"Slide Shows", "setting slide show transitional features.htm"},
    {"Snap an Image", "viewing images and pictures.htm"},
    {"Stretch an Image", "viewing images and pictures.htm"},
    {"Table of Contents", "index.htm"},
    {"Text on Pictures", "adding text to pictures and images.htm"},
    {"ThumbNails", "quick view of pictures in a folder.htm"},
    {"Transitional Effects", "setting slide show transitional features.htm"},
    {"Twain Select and Acquire Files", "twain select and acquire.htm"},
    {"UnInstall Program", "installation of Lumora.htm"},
    {"Viewer Window", "the multipicture viewer window.htm"},
    {"Viewing Images and Pictures", "viewing images and pictures.htm"},
    {"Viewing Multimedia Files", "playing multimedia files.htm"},
    {"WAV Files", "playing multimedia files.htm"},
    {"Welcome to Lumora", "welcome.htm"},
    {"Working Folder List", "selecting folders fo a quick list.htm"},
    {"Zoom Image View", "viewing images and pictures.htm"},
}};
// clang-format on

// Space enough on a screen to reach the window's title bar with the mouse.
constexpr int kMinVisible = 50;

} // namespace

std::span<const HelpTopic> helpTopics()
{
    // The span views the static array, so it stays valid for the whole program; its entries are in
    // table order, not sorted.
    return kTopics;
}

QList<HelpTopic> sortedHelpTopics()
{
    // Sorting a copy leaves the table's order for helpTopics intact.
    QList<HelpTopic> list(kTopics.begin(), kTopics.end());
    // The comparison ignores case, so "Multimedia File Player" sorts before "MultiPicture Viewer
    // Window" ('m' < 'p'); a plain byte compare would put the capital P first. The stable sort
    // keeps table order for titles that are equal apart from case.
    std::stable_sort(list.begin(), list.end(), [](const HelpTopic& a, const HelpTopic& b) {
        return QLatin1String(a.title).compare(QLatin1String(b.title), Qt::CaseInsensitive) < 0;
    });
    return list;
}

// Linear scan returning the first title that begins with the typed text, ignoring case, or -1 for
// empty text or no match. On the sorted list, for example, "sl" finds "Slide Show Creation",
// because the space in "Slide Show " sorts before the s of "Slide Shows".
int firstTopicStarting(const QList<HelpTopic>& topics, const QString& typed)
{
    if (typed.isEmpty())
        return -1;
    for (int i = 0; i < topics.size(); ++i)
        if (QLatin1String(topics[i].title).startsWith(typed, Qt::CaseInsensitive))
            return i;
    return -1;
}

HelpBounds helpWindowBounds(HelpBounds b, const QList<QRect>& screens)
{
    // Each field is corrected on its own: a left or top above 1000 becomes 100, and a width or
    // height above 2000 becomes 250; negative positions are left for the screen test below.
    if (b.left > 1000)
        b.left = 100;
    if (b.top > 1000)
        b.top = 100;
    if (b.width > 2000)
        b.width = 250;
    if (b.height > 2000)
        b.height = 250;
    // The size test runs after those caps. Example: a saved 3000 x 50 becomes 250 x 50, which is
    // still under 100 high, so both sides become 600 x 400.
    if (b.width < 150 || b.height < 100) {
        b.width = 600;
        b.height = 400;
    }
    const QRect window(b.left, b.top, b.width, b.height);
    // A window counts as reachable when at least one screen shows a piece of it at least 50 by 50.
    // Example: on a 0,0,1920x1080 screen, a 600-wide window at left -580 shows only 20 columns and
    // fails.
    const bool reachable = std::any_of(screens.begin(), screens.end(), [&](const QRect& s) {
        const QRect seen = s.intersected(window);
        return seen.width() >= kMinVisible && seen.height() >= kMinVisible;
    });
    // Only the position is reset, to 500,100, and the size is kept; with no screens given, the
    // bounds are returned as corrected above.
    if (!reachable && !screens.isEmpty()) {
        b.left = 500;
        b.top = 100;
    }
    return b;
}

QString findHelpPage(const QString& helpFolder, const QString& page)
{
    // Rejecting separators and the dot names means only a direct entry of helpFolder can be named.
    if (page.isEmpty() || page == "." || page == ".." || page.contains('/') || page.contains('\\'))
        return {};
    const QDir dir(helpFolder);
    // The exact name is tried first; on a file system that ignores case, this already matches any
    // spelling.
    const QString exact = dir.filePath(page);
    if (QFileInfo(exact).isFile())
        return exact;
    // Sorted, so that two names differing only in case always give the same one.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // Falls back to the first case-insensitive match in the listing; for example, the table's
    // "index.htm" finds a file "Index.htm" on a case-sensitive file system. Returns empty when
    // nothing matches.
    for (const QString& name : names)
        if (name.compare(page, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

QString missingHelpPageHtml(const QString& page, const QString& indexUrl)
{
    // Both the page name and the link are HTML-escaped, so a name such as "a<b>.htm" shows
    // literally and cannot break the markup.
    const QString name = page.toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Help page not found</title>"
                          "</head><body><h1>Help page not found</h1>"
                          "<p>The help page <b>%1</b> is not in the program's Help folder.</p>"
                          "<p>Open the <a href=\"%2\">help contents</a> to find the topic.</p>"
                          "</body></html>\n")
        .arg(name, indexUrl.toHtmlEscaped());
}

QString pageTitle(const QByteArray& html)
{
    // Built once and reused by every call. The lazy group takes the text up to the first closing
    // tag, the dot option lets a title span lines, and the closing tag may have spaces before '>'.
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // The bytes are read as UTF-8 whatever charset the page declares.
    const QRegularExpressionMatch m = title.match(QString::fromUtf8(html));
    if (!m.hasMatch())
        return {};
    // The captured text is parsed as HTML so that entities and inner tags come out as plain text,
    // then runs of whitespace collapse; for example, "  Fonts &amp;\n Colors " gives "Fonts &
    // Colors".
    return QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText().simplified();
}

QString helpCaption(const QString& pageTitle, const QString& pagePath)
{
    const QString title = pageTitle.trimmed();
    // With an empty title, the file name without its last suffix is used; for example, "file
    // properties.htm" gives "Help with file properties".
    return "Help with " + (title.isEmpty() ? QFileInfo(pagePath).completeBaseName() : title);
}

} // namespace media
