#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <span>

namespace media {

// One entry of the help window's topic list: a title and the page file it leads to. Several
// titles share a page.
struct HelpTopic
{
    const char* title;
    const char* page;
};

// The topics in the order they were written down.
std::span<const HelpTopic> helpTopics();

// The topics as the list shows them: alphabetical, ignoring case.
QList<HelpTopic> sortedHelpTopics();

// The first topic whose title starts with `typed`, ignoring case; -1 when none does or when
// nothing is typed.
int firstTopicStarting(const QList<HelpTopic>& topics, const QString& typed);

// The help window's bounds as stored with the options.
struct HelpBounds
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where the help window opens: a stored left or top above 1000 becomes 100, a width or height
// above 2000 becomes 250. Stored values from elsewhere can still put the window out of reach,
// so a size under 150 x 100 becomes 600 x 400 and a window with too little of it on any of
// `screens` opens at 500, 100.
HelpBounds helpWindowBounds(HelpBounds stored, const QList<QRect>& screens);

// The file in `helpFolder` for a page name: the exact name first, else the one name that
// matches ignoring case (the Help buttons and topic tables spell pages with mixed case). Empty
// when there is none, and for a name that is not a plain file name (no folders, no "..").
QString findHelpPage(const QString& helpFolder, const QString& page);

// The page shown for a page file that does not exist: names it and links to the contents at
// `indexUrl`.
QString missingHelpPageHtml(const QString& page, const QString& indexUrl);

// The text of a page's <title>, entities and runs of white space resolved; empty without one.
QString pageTitle(const QByteArray& html);

// The window's caption for a page: "Help with " and the page's title, or its file name without
// the extension when the page has no title.
QString helpCaption(const QString& pageTitle, const QString& pagePath);

} // namespace media
