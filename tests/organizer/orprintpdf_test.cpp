// Both printouts into PDF files on A4 and Letter, read back with poppler-utils: where the
// words stand, how many pages, and the pictures as placed.
#include "../imaging/codecs/fixtures.h"
#include "imaging/codecs/codecs.h"
#include "organizer/model/orprintjobs.h"
#include "pdfwords.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace organizer;
using pdfwords::Word;

namespace {

// The same quarter inch is given to the writer as page margins and added back by px, so positions
// measured from the top left of the printable area match the boxes pdftotext reports from the page
// edge.
constexpr double kMargin = 0.25; // inches around the printable area
// Every position check compares an absolute difference in inches against this.
constexpr double kNear = 0.05;   // what glyph boxes and rounding allow

// A fixed moment keeps the printed date and time the same on every run; the report test builds its
// expected date from it with the system locale.
const QDateTime kWhen(QDate(2026, 12, 13), QTime(14, 5, 9));

// Opens a 600 dpi PDF writer with the page size and quarter-inch margins, and hands the painter
// and the writer to the callback. It then ends the painter and returns the path it was given.
template <typename Paint> QString printPdf(const QString& file, QPageSize::PageSizeId size, Paint paint)
{
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(size));
    writer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Inch);
    QPainter painter(&writer);
    paint(painter, writer);
    // Ending the painter finishes the document before any pdftotext or pdfinfo call reads the file
    // back.
    painter.end();
    return file;
}

// The top left of the printable area in page inches, as the layout places it.
double px(double x)
{
    // For example, px(0.9) is 1.15 inches from the page edge.
    return x + kMargin;
}

// Returns the first word equal to text on that page. When there is none, it adds a failure that
// does not stop the test and returns a default Word with every box edge at 0, so later checks on
// it fail too.
Word only(const QList<Word>& all, const QString& text, int page = 1)
{
    for (const Word& w : all)
        if (w.text == text && w.page == page)
            return w;
    ADD_FAILURE() << "no word " << text.toStdString() << " on page " << page;
    return {};
}

PrintEntry entry(const QString& path, const QString& description = {})
{
    return {QFileInfo(path).fileName(), path,
            description.isNull() ? QFileInfo(path).fileName() + " Description Entry" : description, "A"};
}

} // namespace

// An empty snapshot printed on A4 gives a single page: the header, the column titles and the three
// roots, each with its rule.
TEST(OrganizerReportPdf, ThreeEmptyRootsPrintOnePageWithHeaderAndUnderlinedRoots)
{
    testsupport::TempProgramFolder dir;
    const QString pdf = printPdf(dir.filePath("report.pdf"), QPageSize::A4, [](QPainter& p, QPagedPaintDevice& d) {
        EXPECT_TRUE(paintReport(p, d, emptySnapshot(), kWhen));
    });
    EXPECT_EQ(pdfwords::pageCount(pdf), 1);
    const auto all = pdfwords::words(pdf);
    const struct
    {
        QString word;
        double x, y;
    } places[] = {
        {"Date:", 0.3, 0.2},
        {"Time:", 0.3, 0.32},
        {"Page", 7.0, 0.2},
        {"1", 7.8, 0.2},
        {"Photo", 0.4, 1.1},
        {"Description", 2.8, 1.1},
        {"File", 5.3, 1.1},
        {QString(154, '-'), 0.4, 1.25},
        {"Photo", 0.5, 1.47},
        {"Albums", -1, 1.47},
        {QString(17, '-'), 0.5, 1.62},
        {"Video", 0.5, 1.84},
        {"Music", 0.5, 2.21},
    };
    // any_of is used because a word such as "Photo" appears more than once, in the column title
    // and in the root name. At least one copy must stand at the expected place.
    for (const auto& place : places) {
        SCOPED_TRACE(place.word.left(20).toStdString());
        const QList<Word> found = pdfwords::find(all, place.word);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const Word& w) {
            return std::abs(w.top - px(place.y)) < kNear && (place.x < 0 || std::abs(w.left - px(place.x)) < kNear);
        }));
    }
    // Both play list roots are 19 characters long, so each gets one 19-dash rule under it.
    EXPECT_EQ(pdfwords::find(all, QString(19, '-')).size(), 2); // under both play list roots
    // Every text within the page.
    for (const Word& w : all)
        EXPECT_LE(w.right, 8.27) << w.text.left(20).toStdString();
    // The date in the system's short format beside "Date:".
    const QString date = QLocale::system().toString(kWhen.date(), QLocale::ShortFormat);
    // Only the first blank-separated part of the date is looked up, because pdftotext splits the
    // date into words at its blanks.
    EXPECT_NEAR(only(all, date.split(' ').first()).left, px(0.9), kNear);
    // The title centred on the 8.3-inch page.
    const Word first = only(all, "Organizer"), last = only(all, "Lists");
    // The title's centre is the midpoint between the left edge of its first word and the right
    // edge of its last word: 8.3 / 2 = 4.15, which px turns into 4.4 inches from the page edge.
    EXPECT_NEAR((first.left + last.right) / 2, px(8.3 / 2), kNear);
    EXPECT_NEAR(first.top, px(0.6), kNear);
}

// Three albums of 20 entries each fill more than one page. A music list with an over-long icon
// path, description, file name and path then tests the page break and the wrapping in each column.
TEST(OrganizerReportPdf, LongListsBreakPagesAndWrapTextsWithinTheirColumns)
{
    testsupport::TempProgramFolder dir;
    PrintSnapshot s = emptySnapshot();
    for (int i = 0; i < 3; ++i) {
        PrintList list{QString("Album%1").arg(i), " ", "Described", "A", {}};
        for (int j = 0; j < 20; ++j)
            list.entries << PrintEntry{QString("pic%1_%2.jpg").arg(i).arg(j), QString("/p/pic%1_%2.jpg").arg(i).arg(j),
                                       "short", "A"};
        s.roots[0].lists << list;
    }
    const QString longDescription = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron";
    const QString longPath = "/home/someone/Pictures/Travel/2024/Summer/Coast/the_lighthouse_at_dawn.jpg";
    // The second field holds a long icon path, which is expected back in the path column; the
    // entry's file name has no blank, so it cannot be wrapped at a blank.
    s.roots[2].lists << PrintList{
        "Tunes",
        "/usr/share/icons/a_rather_long_icon_name_for_a_list.ico",
        longDescription,
        "M",
        {{"averyveryverylongmusicfilenamethatcannotfit.mp3", longPath, longDescription, "M"}}};
    for (auto size : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(int(size));
        // The page size id is part of the file name, so the A4 and Letter printouts are written to
        // separate files.
        const QString pdf =
            printPdf(dir.filePath(QString("r%1.pdf").arg(int(size))), size,
                     [&](QPainter& p, QPagedPaintDevice& d) { EXPECT_TRUE(paintReport(p, d, s, kWhen)); });
        const auto all = pdfwords::words(pdf);
        const int pages = pdfwords::pageCount(pdf);
        // 3 roots, 3 lists, 60 entries at 0.22 inches from 1.25 to 9.3: two pages.
        EXPECT_EQ(pages, 2);
        // Each page must carry its own number in the top right, at 7.8 inches across and 0.2
        // inches down.
        for (int page = 1; page <= pages; ++page) {
            const auto numbers = pdfwords::find(all, QString::number(page));
            EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(),
                                    [&](const Word& w) {
                                        return w.page == page && std::abs(w.left - px(7.8)) < kNear &&
                                               std::abs(w.top - px(0.2)) < kNear;
                                    }))
                << "page number " << page;
            // One 154-dash header rule is printed on each page, so the count of rules equals the
            // page count.
            EXPECT_EQ(pdfwords::find(all, QString(154, '-')).size(), pages);
        }
        // No word on page 1 may start lower than one 0.22-inch line below the 9.3-inch break line,
        // because a line that starts on the break line is still printed on that page.
        double lowest = 0;
        for (const Word& w : all)
            if (w.page == 1)
                lowest = std::max(lowest, w.top);
        EXPECT_LE(lowest, px(9.3 + 0.22) + kNear);
        // Page 2 starts its body right below the header.
        double firstBody = 99;
        // Words whose top is less than 1.3 inches below the printable top belong to the header, so
        // they are skipped. If no body word is found, the value stays at 99 and the check fails.
        for (const Word& w : all)
            if (w.page == 2 && w.top > px(1.3))
                firstBody = std::min(firstBody, w.top);
        EXPECT_NEAR(firstBody, px(1.47), kNear);
        // Every word of the long texts printed, each within its column and the page.
        QString pathColumn;
        // Each word of the long description must appear exactly twice: once in the music list's
        // line and once in its entry's line.
        for (const QString& word : longDescription.split(' '))
            EXPECT_EQ(pdfwords::find(all, word).size(), 2) << word.toStdString();
        for (const Word& w : all) {
            if (w.page != 2 || w.top < px(1.3))
                continue;
            // The column edges at 2.8 and 5.3 inches are widened by kNear, so a word that starts
            // right at an edge is counted in the column to its right.
            if (w.left < px(2.8) - kNear)
                EXPECT_LE(w.right, px(2.8)) << w.text.toStdString();
            else if (w.left < px(5.3) - kNear)
                EXPECT_LE(w.right, px(5.3)) << w.text.toStdString();
            else {
                // The last column may reach the right edge of the printable area, which is the
                // page width less the margin.
                EXPECT_LE(w.right, QPageSize(size).size(QPageSize::Inch).width() - kMargin) << w.text.toStdString();
                pathColumn += w.text;
            }
        }
        // The path-column words are joined without blanks, so a path wrapped after its separators
        // reads back whole.
        EXPECT_TRUE(pathColumn.contains(longPath)) << pathColumn.toStdString();
        EXPECT_TRUE(pathColumn.contains("/usr/share/icons/a_rather_long_icon_name_for_a_list.ico"));
    }
}

namespace {

// Pictures written for an album, each of a known printed size.
struct AlbumFiles
{
    // The folder holds the pictures and the PDFs, and it lives as long as the AlbumFiles object.
    testsupport::TempProgramFolder dir;

    // Saves a photo-like picture with its resolution stored in dots per metre. For example, 100
    // dpi / 0.0254 rounds to 3937. A dpi of 0 clears both values, and the layout then prints the
    // picture at 96 dpi.
    QString picture(const QString& name, QSize pixels, int dpi)
    {
        QImage image = testsupport::photoLike(pixels.width(), pixels.height());
        if (dpi > 0) {
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
        } else {
            image.setDotsPerMeterX(0);
            image.setDotsPerMeterY(0);
        }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(imaging::saveImage(image, path));
        return path;
    }
    // A JPEG stored `stored` pixels large with an EXIF orientation.
    QString turned(const QString& name, QSize stored, int dpi, int orientation)
    {
        // The plain picture is saved first under a "plain_" name. Its bytes are rewritten with the
        // orientation tag under the requested name, so the stored pixels stay the same and only
        // the tag differs.
        const QString plain = picture("plain_" + name, stored, dpi);
        QFile in(plain);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = codectest::jpegWithOrientation(in.readAll(), orientation);
        EXPECT_TRUE(dir.writeFile(name, bytes));
        return dir.filePath(name);
    }
};

// The album is placed between two other albums whose entries point to files that do not exist.
// This lets the tests show that only the named album is printed.
PrintSnapshot albumSnapshot(const QString& album, const QList<PrintEntry>& entries)
{
    PrintSnapshot s = emptySnapshot();
    s.roots[0].lists << PrintList{"Other", " ", "", "A", {entry("/nowhere/other.jpg")}};
    s.roots[0].lists << PrintList{album, " ", "the album", "A", entries};
    s.roots[0].lists << PrintList{"Later", " ", "", "A", {entry("/nowhere/later.jpg")}};
    return s;
}

} // namespace

TEST(OrganizerAlbumPdf, PicturesPrintAtTheirSizeWithTheTextBesideThem)
{
    AlbumFiles files;
    const struct
    {
        const char* what;
        QString path;
        QSizeF inches;
        double textX;
        QSize embedded;
    } rows[] = {
        {"4 by 6 in", files.picture("tall.jpg", {400, 600}, 100), {2, 3}, 4.35, {400, 600}},
        {"5 by 2 in", files.picture("wide.png", {500, 200}, 100), {5, 2}, 5.3, {500, 200}},
        {"panorama", files.picture("pano.jpg", {1200, 200}, 100), {5, 5.0 / 6}, 5.3, {1200, 200}},
        {"portrait turned by EXIF", files.turned("turned.jpg", {600, 400}, 100, 6), {2, 3}, 4.35, {400, 600}},
        {"no resolution", files.picture("nores.jpg", {192, 96}, 0), {2, 1}, 4.35, {192, 96}},
        {"fine scan", files.picture("scan.jpg", {3000, 2000}, 1000), {3, 2}, 4.35, {900, 600}},
    };
    QList<PrintEntry> entries;
    for (const auto& row : rows)
        entries << entry(row.path);
    const PrintSnapshot s = albumSnapshot("Trip", entries);
    const QString pdf =
        printPdf(files.dir.filePath("album.pdf"), QPageSize::A4,
                 [&](QPainter& p, QPagedPaintDevice& d) { EXPECT_TRUE(paintAlbum(p, d, s, "Trip", kWhen)); });
    const auto placed = pdfwords::images(pdf);
    // ASSERT stops the test here, so the loop below never indexes past the list of images found.
    ASSERT_EQ(placed.size(), qsizetype(std::size(rows)));
    const auto all = pdfwords::words(pdf);
    // The images are expected in the order of the rows. Each picture's file name is looked up on
    // the same page as its image, and its left edge must be at the text column that belongs to
    // that picture's width.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_NEAR(placed[i].widthInches(), rows[i].inches.width(), 0.02);
        EXPECT_NEAR(placed[i].heightInches(), rows[i].inches.height(), 0.02);
        EXPECT_EQ(QSize(placed[i].width, placed[i].height), rows[i].embedded);
        // The extra half ppi allows for rounding above the 300 ppi cap.
        EXPECT_LE(placed[i].xPpi, 300.5);
        const Word name = only(all, QFileInfo(rows[i].path).fileName(), placed[i].page);
        EXPECT_NEAR(name.left, px(rows[i].textX), kNear);
    }
    // Three rows of 3.3 inches a page from 1.25, on A4: two pages, other albums left out.
    EXPECT_EQ(pdfwords::pageCount(pdf), 2);
    EXPECT_TRUE(pdfwords::find(all, "other.jpg").isEmpty());
    EXPECT_TRUE(pdfwords::find(all, "later.jpg").isEmpty());
    const Word second = only(all, "wide.png");
    // The second picture's row starts one 3.3-inch row below the first row's top at 1.25.
    EXPECT_NEAR(second.top, px(1.25 + 3.3), kNear);
    // The album header places "Date:" at 0.2 inches and the rule at 0.9 inches, which differs from
    // the report's header.
    EXPECT_NEAR(only(all, "Date:").left, px(0.2), kNear);
    EXPECT_NEAR(only(all, "Time:").top, px(0.3), kNear);
    EXPECT_NEAR(only(all, QString(182, '-')).top, px(0.9), kNear);
    const Word first = only(all, "Pictures"), last = only(all, "Trip");
    EXPECT_NEAR((first.left + last.right) / 2, px(8.3 / 2), kNear);
    EXPECT_NEAR(only(all, "2", 2).left, px(7.8), kNear);
}

// Three 3-inch square pictures put the third row at 1.25 + 2 × 3.3 = 7.85 inches. There it
// overruns Letter's printable height but fits A4's, giving 1 page on A4 and 2 on Letter.
TEST(OrganizerAlbumPdf, AThirdRowMovesToTheNextPageWhenItWouldLeaveTheLetterPage)
{
    AlbumFiles files;
    QList<PrintEntry> entries;
    for (int i = 0; i < 3; ++i)
        entries << entry(files.picture(QString("p%1.jpg").arg(i), {300, 300}, 100));
    const PrintSnapshot s = albumSnapshot("Three", entries);
    const struct
    {
        QPageSize::PageSizeId size;
        int pages;
    } rows[] = {{QPageSize::A4, 1}, {QPageSize::Letter, 2}};
    for (const auto& row : rows) {
        const QString pdf = printPdf(files.dir.filePath(QString("t%1.pdf").arg(int(row.size))), row.size,
                                     [&](QPainter& p, QPagedPaintDevice& d) { paintAlbum(p, d, s, "Three", kWhen); });
        EXPECT_EQ(pdfwords::pageCount(pdf), row.pages) << int(row.size);
        // Every picture within its page.
        const double height = QPageSize(row.size).size(QPageSize::Inch).height();
        // The bottom edge of every printed word must stay above the bottom margin.
        for (const Word& w : pdfwords::words(pdf))
            EXPECT_LE(w.bottom, height - kMargin) << w.text.toStdString();
    }
}

TEST(OrganizerAlbumPdf, MissingPictureLongDescriptionAndAlbumNotFound)
{
    AlbumFiles files;
    QString description;
    // Words "word0 word1 ..." are appended until there are at least 250 characters. The text is
    // then cut to 250 and trimmed, so the last word may be cut short; the check below compares it
    // as it is.
    for (int i = 0; description.size() < 250; ++i)
        description += QString("word%1 ").arg(i);
    description = description.left(250).trimmed();
    // The path lies in a folder that is never created, so the picture cannot be loaded.
    const QString missing = files.dir.filePath("gone/away.jpg");
    const QString present = files.picture("here.jpg", {200, 200}, 100);
    const PrintSnapshot s = albumSnapshot("Mixed", {entry(missing), entry(present, description)});
    const QString pdf = printPdf(files.dir.filePath("m.pdf"), QPageSize::Letter,
                                 [&](QPainter& p, QPagedPaintDevice& d) { paintAlbum(p, d, s, "Mixed", kWhen); });
    const auto all = pdfwords::words(pdf);
    // The notice for the missing picture starts where the picture would stand, at the body's first
    // row.
    const Word cannot = only(all, "Cannot");
    EXPECT_NEAR(cannot.left, px(0.3), kNear);
    EXPECT_NEAR(cannot.top, px(1.25), kNear);
    QString missingText;
    // Words left of 4.3 inches and within the first row are joined without blanks, so the wrapped
    // notice can be compared with "CannotPrintImage-" followed by the path.
    for (const Word& w : all)
        if (w.left < px(4.3) && w.top >= cannot.top - 0.01 && w.top < px(4.5))
            missingText += w.text;
    EXPECT_TRUE(missingText.contains("CannotPrintImage-" + missing)) << missingText.toStdString();
    // The missing picture still takes its 3.3-inch row, its text clear of the 3-inch square.
    EXPECT_NEAR(pdfwords::find(all, "away.jpg").last().left, px(4.35), kNear);
    EXPECT_NEAR(only(all, "here.jpg").top, px(1.25 + 3.3), kNear);
    // Every word of the 250-character description, in order, in the text column.
    QStringList printed;
    // Only the description's words start with "w" on this page, so collecting those words in
    // reading order rebuilds the description.
    for (const Word& w : all)
        if (w.text.startsWith("w"))
            printed << w.text;
    EXPECT_EQ(printed.join(' '), description);
    // Only the picture that exists is embedded.
    EXPECT_EQ(pdfwords::images(pdf).size(), 1);

    // An album name not found in the snapshot still prints one page with the header and its title.
    // That page has no entries and no images, and paintAlbum still returns true.
    const QString none = printPdf(files.dir.filePath("n.pdf"), QPageSize::A4, [&](QPainter& p, QPagedPaintDevice& d) {
        EXPECT_TRUE(paintAlbum(p, d, s, "No Such Album", kWhen));
    });
    EXPECT_EQ(pdfwords::pageCount(none), 1);
    const QString header = pdfwords::pageText(pdfwords::words(none), 1);
    EXPECT_TRUE(header.contains("Pictures in Photo Album - No Such Album")) << header.toStdString();
    EXPECT_FALSE(header.contains(".jpg"));
    EXPECT_TRUE(pdfwords::images(none).isEmpty());
}

TEST(OrganizerPrintJobs, AJobStopsBetweenRowsWhenCancelled)
{
    AlbumFiles files;
    QList<PrintEntry> entries;
    const QString path = files.picture("p.jpg", {300, 300}, 100);
    // Twelve rows of one 3-inch picture each would fill several A4 pages at three rows a page.
    for (int i = 0; i < 12; ++i)
        entries << entry(path);
    const PrintSnapshot s = albumSnapshot("Many", entries);
    // PrintControl gets the flag's address and a callback that receives each page number as the
    // page starts. Setting the flag once page 2 has started must stop the job, and paintAlbum then
    // returns false.
    std::atomic<bool> cancel = false;
    QList<int> pages;
    PrintControl control{&cancel, [&](int page) {
                             pages << page;
                             if (page == 2)
                                 cancel = true;
                         }};
    const QString pdf = printPdf(files.dir.filePath("c.pdf"), QPageSize::A4, [&](QPainter& p, QPagedPaintDevice& d) {
        EXPECT_FALSE(paintAlbum(p, d, s, "Many", kWhen, control));
    });
    EXPECT_EQ(pages, QList<int>({1, 2}));
    // The bound allows the three rows of page 1 and one more row drawn before the flag is seen.
    EXPECT_LE(pdfwords::images(pdf).size(), 4);
}
