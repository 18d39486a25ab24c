/*
 * Paints both organizer printouts through Sheet, which turns layout inches into device pixels with
 * the device's logical DPI, numbers the pages and holds the current font metrics. paintReport
 * flattens the snapshot into root, list and entry rows, wraps each row's three columns, and starts
 * a new page with a fresh header whenever startsNewPage says so. paintAlbum takes one album's
 * entries from albumEntries, loads each picture, and sets the picture column beside the name and
 * description text. Both check the cancel flag before every row. Widths and line heights always
 * come from the font last given to Sheet::setFont.
 */
#include "organizer/model/orprintjobs.h"
#include "organizer/model/orprintlayout.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace organizer {

using namespace orprint;

namespace {

// One job's pages: texts placed by their top left in inches, page numbers from 1.
class Sheet
{
public:
    // The DPI is read once here, so the whole job converts with the resolution the device had at
    // the start.
    Sheet(QPainter& painter, QPagedPaintDevice& device, const PrintControl& control)
        : m_painter(painter)
        , m_device(device)
        , m_control(control)
        , m_dpiX(device.logicalDpiX())
        , m_dpiY(device.logicalDpiY())
    {}

    // When no cancel flag is given, the job never stops early.
    bool cancelled() const { return m_control.cancel && m_control.cancel->load(); }
    int page() const { return m_page; }
    double printableHeight() const { return m_device.height() / m_dpiY; }
    // Texts end a little inside the narrower of the layout's page and the printable area.
    double rightEdge() const { return std::min(kPageWidth, m_device.width() / m_dpiX) - 0.2; }

    void startPage()
    {
        // The first page is the device's current one, so newPage is called only from the second
        // page on, and numbering starts at 1.
        if (m_page > 0)
            m_device.newPage();
        ++m_page;
        if (m_control.pageStarted)
            m_control.pageStarted(m_page);
    }

    void setFont(const QFont& font, double points)
    {
        QFont f = font;
        f.setPointSizeF(points);
        m_painter.setFont(f);
        // The metrics are built for the device, so measured widths match the printed pixels;
        // width, lineHeight and text all depend on the font last set here.
        m_metrics = QFontMetricsF(m_painter.font(), &m_device);
    }
    double width(const QString& text) const { return m_metrics.horizontalAdvance(text) / m_dpiX; }
    double lineHeight() const { return m_metrics.lineSpacing() / m_dpiY; }
    std::function<double(const QString&)> measure() const
    {
        return [this](const QString& s) { return width(s); };
    }

    void text(double x, double y, const QString& s)
    {
        // drawText takes a baseline, so the ascent is added to make y the top of the text.
        m_painter.drawText(QPointF(x * m_dpiX, y * m_dpiY + m_metrics.ascent()), s);
    }
    // Lines one under the other; the height they took.
    double lines(double x, double y, const QStringList& lines)
    {
        for (int i = 0; i < lines.size(); ++i)
            text(x, y + i * lineHeight(), lines[i]);
        // The height counts every line, including the single empty line that wrapText returns for
        // empty text.
        return lines.size() * lineHeight();
    }
    // A text narrowed where it would pass `right`, every character kept: the rules of "-" are
    // as many characters as always, whatever the face's width of a "-".
    void fitted(double x, double y, const QString& s, double right)
    {
        const double w = width(s);
        if (w <= right - x) {
            text(x, y, s);
            return;
        }
        // The rule is squeezed horizontally: 8 inches of text from x 0.4 to a right edge of 7.9 is
        // scaled by 7.5 / 8 = 0.9375. Translating first makes the squeeze shrink toward the text's
        // own left edge, and restore keeps it off later drawing.
        m_painter.save();
        m_painter.translate(x * m_dpiX, 0);
        m_painter.scale((right - x) / w, 1);
        text(0, y, s);
        m_painter.restore();
    }
    // The text is centred on the layout's 8.3-inch page, not on the device's width.
    void centred(double y, const QString& s) { text((kPageWidth - width(s)) / 2, y, s); }
    void image(double x, double y, QSizeF inches, const QImage& picture)
    {
        // The picture is stretched into the rectangle of its printed inches, whatever its pixel
        // count.
        m_painter.drawImage(QRectF(x * m_dpiX, y * m_dpiY, inches.width() * m_dpiX, inches.height() * m_dpiY), picture);
    }

private:
    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    const PrintControl& m_control;
    double m_dpiX;
    double m_dpiY;
    int m_page = 0;
    // These are default-font metrics, not tied to the device, until setFont is first called.
    QFontMetricsF m_metrics{QFont()};
};

QString shortDate(const QDateTime& now)
{
    return QLocale::system().toString(now.date(), QLocale::ShortFormat);
}

QString longTime(const QDateTime& now)
{
    return QLocale::system().toString(now.time(), QLocale::LongFormat);
}

// The title label's style (bold, italic, underline, strike-out) on the printer's own face.
QFont styleOnly(const QFont& title)
{
    // A fresh QFont keeps the default family and size; only the weight and three style flags are
    // taken, and Sheet::setFont sets the size later.
    QFont f;
    f.setWeight(title.weight());
    f.setItalic(title.italic());
    f.setUnderline(title.underline());
    f.setStrikeOut(title.strikeOut());
    return f;
}

void reportHeader(Sheet& sheet, const QFont& font, const QDateTime& now)
{
    // Header texts use 8, 15 and 10 points, and the 10-point font is left set, so the rows below
    // are measured and drawn in it.
    sheet.setFont(font, 8);
    sheet.text(0.3, 0.2, "Date:");
    sheet.text(0.9, 0.2, shortDate(now));
    sheet.text(0.3, 0.32, "Time:");
    sheet.text(0.9, 0.32, longTime(now));
    sheet.text(7.0, 0.2, "Page No.:");
    sheet.text(7.8, 0.2, QString::number(sheet.page()));
    sheet.setFont(font, 15);
    sheet.centred(kTitleTop, reportTitle());
    sheet.setFont(font, 10);
    sheet.text(0.4, 1.1, "Photo Album / Play List");
    sheet.text(kReportDescriptionX, 1.1, "Description");
    sheet.text(kReportPathX, 1.1, "File or Icon Path");
    // The header rule keeps all of its dashes and is squeezed to end at the right edge.
    sheet.fitted(0.4, kBodyTop, reportHeaderRule(), sheet.rightEdge());
}

void albumHeader(Sheet& sheet, const QFont& font, const QDateTime& now, const QString& title)
{
    sheet.setFont(font, 8);
    sheet.text(0.2, 0.2, "Date:");
    sheet.text(0.9, 0.2, shortDate(now));
    sheet.text(0.2, 0.3, "Time:");
    sheet.text(0.9, 0.3, longTime(now));
    sheet.text(7.0, 0.2, "Page No.:");
    sheet.text(7.8, 0.2, QString::number(sheet.page()));
    sheet.setFont(font, 15);
    sheet.centred(kTitleTop, title);
    sheet.setFont(font, 10);
    sheet.fitted(0.25, 0.9, albumHeaderRule(), sheet.rightEdge());
}

// One line of the report: its three columns, each wrapped within its width.
struct ReportRow
{
    // Roots use level 0 and leave description and path empty.
    int level = 0;
    QString name, description, path;
};

} // namespace

bool paintReport(QPainter& painter, QPagedPaintDevice& device, const PrintSnapshot& snapshot, const QDateTime& now,
                 const PrintControl& control)
{
    Sheet sheet(painter, device, control);
    const QFont font = styleOnly(snapshot.titleFont);
    // Each page gets its number before the header is drawn, so the header shows the right page.
    auto newPage = [&] {
        sheet.startPage();
        reportHeader(sheet, font, now);
    };
    newPage();
    QList<ReportRow> rows;
    for (const PrintRoot& root : snapshot.roots) {
        rows.append({0, root.text, {}, {}});
        for (const PrintList& list : root.lists) {
            rows.append({1, list.name, list.description, list.iconPath});
            for (const PrintEntry& entry : list.entries)
                rows.append({2, entry.name, entry.description, entry.path});
        }
    }
    double y = kBodyTop;
    const double right = sheet.rightEdge();
    for (int i = 0; i < rows.size(); ++i) {
        if (sheet.cancelled())
            return false;
        const ReportRow& row = rows[i];
        const double x = reportIndent(row.level);
        // Root names are never wrapped. The name column is 2.8 - 0.1 - indent wide: 2.0 inches for
        // a list at 0.7, 1.7 for an entry at 1.0. The description column is 2.4 inches, and the
        // path column runs from 5.3 to the right edge.
        const QStringList name = row.level == 0
                                     ? QStringList{row.name}
                                     : wrapText(row.name, kReportDescriptionX - kColumnGap - x, sheet.measure());
        const QStringList description =
            wrapText(row.description, kReportPathX - kColumnGap - kReportDescriptionX, sheet.measure());
        const QStringList path = wrapText(row.path, right - kReportPathX, sheet.measure(), true);
        // A root always counts one line. Other rows take as many lines as their longest column.
        const int count = row.level == 0 ? 1 : int(std::max({name.size(), description.size(), path.size()}));
        // A root needs 0.22 + 0.15 + one line height. A list whose path wraps to three lines needs
        // 0.22 + three line heights.
        const double height = kReportLineStep + (row.level == 0 ? kRootRuleStep : 0) + count * sheet.lineHeight();
        if (startsNewPage(y, height, sheet.printableHeight())) {
            newPage();
            y = kBodyTop;
        }
        // y moves down before drawing, so the row's text top is y + 0.22.
        y += kReportLineStep;
        if (row.level == 0) {
            sheet.text(x, y, row.name);
            y += kRootRuleStep;
            // Only the report's very first row gets the longer rule; since rows start with the
            // first root, that row is a root whenever there are roots.
            sheet.text(x, y, rootRule(row.name, i == 0));
            continue;
        }
        sheet.lines(x, y, name);
        sheet.lines(kReportDescriptionX, y, description);
        sheet.lines(kReportPathX, y, path);
        // Only the extra lines move y here; the next row's 0.22 step gives the spacing after the
        // row.
        y += (count - 1) * sheet.lineHeight();
    }
    // A cancel that arrives after the last row still returns false.
    return !sheet.cancelled();
}

namespace {

// The entries printed for an album: those of the first album of that name (a to z in any
// case), and of lists after it that carry the same name, up to the first entry of another list.
QList<PrintEntry> albumEntries(const PrintSnapshot& snapshot, const QString& album)
{
    QList<const PrintList*> order; // every list in display order
    qsizetype found = -1;
    for (const PrintRoot& root : snapshot.roots)
        for (const PrintList& list : root.lists) {
            // Only a list under the root whose trimmed, folded text matches rootText(0) can start
            // the run, and its name is compared folded. Lists from any root may follow it.
            if (found < 0 && foldName(root.text.trimmed()) == foldName(rootText(0)) &&
                foldName(list.name) == foldName(album))
                found = order.size();
            order << &list;
        }
    QList<PrintEntry> entries;
    // When no album matched, found stays -1, the loop does not run, and the printout is the header
    // page alone.
    for (qsizetype i = found; found >= 0 && i < order.size(); ++i) {
        if (order[i]->entries.isEmpty())
            continue;
        // Lists without entries are skipped before this test. The first list with entries whose
        // cut display text is not exactly album ends the run.
        if (cutAtDash(order[i]->displayText()) != album)
            break;
        entries += order[i]->entries;
    }
    return entries;
}

} // namespace

bool paintAlbum(QPainter& painter, QPagedPaintDevice& device, const PrintSnapshot& snapshot, const QString& album,
                const QDateTime& now, const PrintControl& control)
{
    Sheet sheet(painter, device, control);
    const QString title = albumTitle(album);
    auto newPage = [&] {
        sheet.startPage();
        // The album printout uses the title label's font as it is, family included, where the
        // report keeps only its style.
        albumHeader(sheet, snapshot.titleFont, now, title);
    };
    newPage();
    const double right = sheet.rightEdge();
    double y = kBodyTop;
    for (const PrintEntry& entry : albumEntries(snapshot, album)) {
        if (sheet.cancelled())
            return false;
        // Each picture is loaded while painting, one entry at a time, so a cancel can stop the job
        // between slow loads.
        const AlbumPicture picture = loadAlbumPicture(entry.path);
        const double textX = albumTextX(picture.inches.width());
        const double lh = sheet.lineHeight();
        const QStringList name = wrapText(entry.name, right - textX, sheet.measure());
        QStringList description;
        // Each description line is wrapped again, so a line too wide for the text column breaks
        // further.
        for (const QString& line : descriptionLines(entry.description))
            description += wrapText(line, right - textX, sheet.measure());
        // The description starts below the last name line: the offset plus one line height for
        // each extra name line.
        const double descriptionTop = descriptionOffset(entry.description) + (name.size() - 1) * lh;
        // Description lines are 0.22 apart, not a line height apart. A multi-line name of one line
        // with three description lines gives 0.22 + 2 × 0.22 + one line height.
        const double textHeight = descriptionTop + (description.size() - 1) * kReportLineStep + lh;
        QStringList missing;
        // An unloaded picture keeps its default 3 x 3 inches, so the text starts at 4.35 and the
        // message wraps within 4.35 - 0.1 - 0.3 = 3.95 inches.
        if (!picture.loaded)
            missing = wrapText(kMissingPicturePrefix + entry.path, textX - kColumnGap - kAlbumPictureX, sheet.measure(),
                               true);
        const double height = std::max({picture.inches.height(), textHeight, missing.size() * lh});
        if (startsNewPage(y, height, sheet.printableHeight())) {
            newPage();
            y = kBodyTop;
        }
        if (picture.loaded)
            sheet.image(kAlbumPictureX, y, picture.inches, picture.image);
        else
            sheet.lines(kAlbumPictureX, y, missing);
        sheet.lines(textX, y, name);
        for (int i = 0; i < description.size(); ++i)
            sheet.text(textX, y + descriptionTop + i * kReportLineStep, description[i]);
        // Rows advance at least 3.3 inches; a 3-inch picture gives max(3.3, 3.0 + 0.3) = 3.3.
        y += std::max(kAlbumRowStep, height + 0.3);
    }
    return !sheet.cancelled();
}

} // namespace organizer
