#pragma once

// The rules of the two organizer printouts: where every text stands, in inches from the top
// left of the printable area, when a page is full, how texts are broken into lines and how big
// an album picture prints.

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

namespace organizer::orprint {

// The page the layout is drawn for; a row below kBreakAt, or one that would not fit the
// printable height, starts a new page.
inline constexpr double kPageWidth = 8.3;
inline constexpr double kPageHeight = 10.8;
inline constexpr double kBreakAt = kPageHeight - 1.5;
inline constexpr double kBodyTop = 1.25;
inline constexpr double kTitleTop = 0.6;
inline constexpr double kReportLineStep = 0.22;
inline constexpr double kRootRuleStep = 0.15;
inline constexpr double kReportDescriptionX = 2.8;
inline constexpr double kReportPathX = 5.3;
inline constexpr double kColumnGap = 0.1;
inline constexpr double kAlbumPictureX = 0.3;
inline constexpr double kAlbumRowStep = 3.3;
inline constexpr double kMaxPictureHeight = 3.0;
inline constexpr double kMaxPictureWidth = 5.0;
inline constexpr double kMissingPictureSide = 3.0;
inline constexpr double kDefaultDpi = 96.0;
inline constexpr double kMaxEmbeddedPpi = 300.0;
inline constexpr int kDescriptionMark = 40;   // a description line ends near every 40 characters
inline constexpr int kDescriptionWindow = 20; // searched for a blank after each mark

QString reportTitle();
QString albumTitle(const QString& album);
inline const QString kMissingPicturePrefix = QStringLiteral("Cannot Print Image - ");

// The "-" rule under a root: one more than the text's length + 3, + 4 for the very first node.
QString rootRule(const QString& rootText, bool firstNode);
// The rules under the headers: 154 and 182 "-".
QString reportHeaderRule();
QString albumHeaderRule();

// Indent of a report line by tree level (0 root, 1 list, 2 entry).
double reportIndent(int level);

// True when a row starting at `y` and `rowHeight` high starts a new page: below the break
// line, or reaching past the printable height. A row at the body's top never moves, however
// tall, so that a row taller than a page still prints.
bool startsNewPage(double y, double rowHeight, double printableHeight);

// An album entry's description in lines: one line up to 40 characters; longer ones end before
// the first blank at or after each 40th character within the next 20 characters, else after
// those 20; the breaking blank is dropped and every word is kept.
QStringList descriptionLines(const QString& description);
// How far below the entry's top the first description line stands.
double descriptionOffset(const QString& description);

// A picture's printed size in inches: its upright pixels over its resolution (96 dpi when the
// file states none), brought down to 3 inches high and then 5 inches wide, proportions kept.
QSizeF printedSize(QSize uprightPixels, double xDpi, double yDpi);
// The text column beside an album picture, which starts 0.3 inches in: at its right edge, never
// left of 4.35, so that no picture is printed over.
double albumTextX(double pictureWidth);
// The pixels a picture is embedded with: no more than 300 per printed inch, never more than it has.
QSize embeddedPixels(QSizeF printedInches, QSize available);

// Lines of `text` no wider than `width` as `measure` gives widths: broken after blanks, and
// for paths also after "/" and "\"; a piece wider than a line is cut between characters.
QStringList wrapText(const QString& text, double width, const std::function<double(const QString&)>& measure,
                     bool isPath = false);

} // namespace organizer::orprint
