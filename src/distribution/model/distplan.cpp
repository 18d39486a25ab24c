/*
 * Turns a distribution request into a Plan before any file is touched. makePlan gives each listed
 * file a row, marks missing or unreadable files, then hands the rows to one planner per operation,
 * which fills in targets and actions. Copy, move and rename share a planner that blocks clashes
 * between listed files and decides whether a taken name is replaced, refused or freed through
 * temporary names. Convert picks targets that do not clash, in the chosen format, and zip names
 * the archive and leaves out repeated entry names. Rows left Blocked or Skip never run, and
 * blockAll turns a problem with the whole run into Plan::error plus a reason on each row.
 */
#include "distribution/model/distplan.h"

#include "core/filekinds.h"
#include "core/fileops.h"
#include "imaging/codecs/codecs.h"
#include "imaging/codecs/metadata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

namespace distribution {

namespace {

const QString kInvalidLocation =
    "Invalid Location to Copy, Move, Rename or Zip Files - Double Click Location Entry Field to Find Location";

QString fileNameOf(const QString& path)
{
    // Expects '/' separators. A path without one is its own file name, since lastIndexOf gives -1
    // and mid starts at 0.
    return path.mid(path.lastIndexOf('/') + 1);
}

QString baseOf(const QString& name)
{
    // Splits at the first '.', so "IMG.001.jpg" has base "IMG" and extension ".001.jpg". A name
    // starting with '.' has an empty base.
    const int dot = name.indexOf('.');
    return dot < 0 ? name : name.left(dot);
}

QString extensionOf(const QString& name)
{
    const int dot = name.indexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}

// A token's value as part of a file name: no folder separator, no control character.
QString nameSafe(QString value)
{
    // Characters are replaced in place, so the length is unchanged: "a/b" becomes "a_b".
    for (QChar& c : value)
        if (c == '/' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = '_';
    return value;
}

QString padded(int number, int width)
{
    return QString::number(number).rightJustified(width, '0');
}

bool isZipFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    // Accepts a file whose first four bytes are the zip local-file-header signature or the
    // end-of-archive signature that an empty zip starts with. A shorter or unreadable file fails.
    return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
}

QString withoutTrailingSlash(QString path)
{
    // The size > 1 test keeps the root "/" whole; "/photos//" becomes "/photos".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// The same file, by the file's identity where both exist, else by the cleaned absolute path.
QString identity(const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath resolves links and is empty for a path that does not exist, so a target
    // not yet created falls back to its cleaned absolute path.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void blockAll(Plan& plan, const QString& why)
{
    plan.error = why;
    for (PlanRow& row : plan.rows) {
        // Rows already Skip or Blocked keep their own reason; plan.error is set in every case.
        if (row.action != RowAction::Blocked && row.action != RowAction::Skip) {
            row.action = RowAction::Blocked;
            row.reason = why;
        }
    }
}

void planCopyMove(Plan& plan, const PlanInput& in);
void planConvert(Plan& plan, const PlanInput& in);
void planZip(Plan& plan, const PlanInput& in);

} // namespace

const QList<ConvertFormat>& convertFormats()
{
    // formatRow indexes this list, so its order is the order of the format choices.
    static const QList<ConvertFormat> formats = {
        {"JPEG Format(JPG)", "JPG"},
        {"LEAD Compressed(CMP)", "CMP"},
        {"TIFF Formats(TIF)", "TIF"},
        {"BMP Formats(BMP)", "BMP"},
        {"Icons (ICO)", "ICO"},
        {"Cursors (CUR)", "CUR"},
        {"PCX Formats(PCX)", "PCX"},
        {"Kodak Format(PCD)", "PCD"},
        {"Kodak Format(FPX)", "FPX"},
        {"Windows MetaFile Format (WMF)", "WMF"},
        {"Windows MetaFile Format (EMF)", "EMF"},
        {"Raw Fax Format (FAX)", "FAX"},
        {"XPicMap (XPM)", "XPM"},
        {"Interchange Format(IFF)", "IFF"},
        {"Portable Bitmap Utilities (PBM)", "PBM"},
        {"Dr.Halo (Cut)", "CUT"},
        {"Photoshop 3.0 Format (PSD)", "PSD"},
        {"Portable Network Graphics Format (PNG)", "PNG"},
        {"Truevision TARGA Format (TGA)", "TGA"},
        {"Encapsulated PostScript(EPS)", "EPS"},
        {"SUN Raster Format (RAS)", "RAS"},
        {"WorkPerfect Format(WPG)", "WPG"},
        {"Macintosh Pict Format (PCT)", "PCT"},
        {"Microsoft Windows Clipboard (CLP)", "CLP"},
        {"X Window Dump (XWD)", "XWD"},
        {"Silicon Graphics Image (SGI)", "SGI"},
    };
    return formats;
}

const QStringList& convertDepthItems()
{
    static const QStringList items = {"32 Bits", "24 Bits", "16 Bits", "8 Bits", "7 Bits", "6 Bits",
                                      "5 Bits",  "4 Bits",  "3 Bits",  "2 Bits", "1 Bit"};
    return items;
}

int convertDepth(int item)
{
    static const int depths[] = {32, 24, 16, 8, 7, 6, 5, 4, 3, 2, 1};
    // Any item outside the list, such as -1 for no selection, gives 0.
    return item >= 0 && item < 11 ? depths[item] : 0;
}

int Plan::runnable() const
{
    int n = 0;
    for (const PlanRow& row : rows)
        n += row.action != RowAction::Skip && row.action != RowAction::Blocked;
    return n;
}

int Plan::replacing() const
{
    int n = 0;
    for (const PlanRow& row : rows)
        n += row.action == RowAction::Convert && row.replaces;
    return n;
}

QList<int> renameNumbers(const QStringList& fileNames)
{
    QList<int> numbers;
    QString previous;
    int number = 0;
    for (int i = 0; i < fileNames.size(); ++i) {
        const QString base = baseOf(fileNames[i]);
        // The number is the position, not a running count: a.jpg, a.txt, b.jpg give 1, 1, 3.
        if (i == 0 || base != previous)
            number = i + 1;
        previous = base;
        numbers << number;
    }
    return numbers;
}

QString renamedName(const QString& pattern, const QString& fileName, int number, int width, const QDateTime& taken)
{
    QString p = pattern;
    // Only the first '*' is removed; any later one stays in the name.
    const int star = p.indexOf('*');
    if (star >= 0)
        p.remove(star, 1);
    // Matches {date}, {time}, {name}, {n} and {n:W}, where W is one or two digits of padding
    // width. Other braces pass through as literal text.
    static const QRegularExpression token(R"(\{(date|time|name|n(?::(\d{1,2}))?)\})");
    bool numberPlaced = false;
    QString out;
    qsizetype at = 0;
    for (auto it = token.globalMatch(p); it.hasNext();) {
        const auto m = it.next();
        // Copies the literal text between the previous token and this one.
        out += p.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        const QString key = m.captured(1);
        if (key == "date")
            out += nameSafe(taken.toString("yyyy-MM-dd"));
        else if (key == "time")
            out += nameSafe(taken.toString("HH-mm-ss"));
        else if (key == "name")
            out += nameSafe(baseOf(fileName));
        else {
            // {n:3} with number 7 gives "007", and a plain {n} uses the run's width.
            // rightJustified does not cut, so a number wider than the width keeps every digit.
            out += padded(number, m.captured(2).isEmpty() ? width : m.captured(2).toInt());
            numberPlaced = true;
        }
    }
    out += p.mid(at);
    // Without {n} the number goes at the end: pattern "Trip" for file 3 of 12 (width 2) gives
    // "Trip03" plus the extension.
    if (!numberPlaced)
        out += padded(number, width);
    // The extension is taken from the first '.', so "a.tar.gz" keeps ".tar.gz".
    return out + extensionOf(fileName);
}

Plan makePlan(const PlanInput& in)
{
    Plan plan;
    plan.op = in.op;
    for (const QString& file : in.files) {
        PlanRow row;
        row.source = file;
        const QFileInfo info(file);
        // A failing row keeps PlanRow's default Blocked action with a reason, and every planner
        // passes over it.
        if (!info.isFile()) {
            row.reason = info.exists() ? "Not a regular file" : "The file no longer exists";
        } else if (!info.isReadable()) {
            row.reason = "The file cannot be read";
        } else {
            row.bytes = info.size();
            row.action = RowAction::Copy; // a placeholder the operation's planner replaces
        }
        plan.rows << row;
    }
    // Each Operation value has a case, so every plan goes through exactly one planner.
    switch (in.op) {
    case Operation::Copy:
    case Operation::Move:
    case Operation::Rename:
        planCopyMove(plan, in);
        break;
    case Operation::Convert:
        planConvert(plan, in);
        break;
    case Operation::Zip:
        planZip(plan, in);
        break;
    }
    return plan;
}

namespace {

void planCopyMove(Plan& plan, const PlanInput& in)
{
    const RowAction action = in.op == Operation::Copy   ? RowAction::Copy
                             : in.op == Operation::Move ? RowAction::Move
                                                        : RowAction::Rename;
    QString folder = in.location;
    QString pattern;
    if (in.op == Operation::Rename) {
        // For Rename the location holds both folder and pattern: "/pics/Trip{n}" gives folder
        // "/pics/" and pattern "Trip{n}". With no slash the folder is empty, and the run is
        // blocked below.
        const int slash = folder.lastIndexOf('/');
        pattern = slash < 0 ? folder : folder.mid(slash + 1);
        folder = slash < 0 ? QString() : folder.left(slash + 1);
    }
    folder = withoutTrailingSlash(folder);
    plan.targetFolder = folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        blockAll(plan, kInvalidLocation);
        return;
    }
    QStringList names;
    for (const QString& f : in.files)
        names << fileNameOf(f);
    const QList<int> numbers = renameNumbers(names);
    // The width is the digit count of the file count: 12 files give 2, 100 give 3.
    const int width = int(QString::number(in.files.size()).size());

    QHash<QString, QList<int>> byTarget;
    for (int i = 0; i < plan.rows.size(); ++i) {
        PlanRow& row = plan.rows[i];
        QString name = names[i];
        if (in.op == Operation::Rename) {
            // takenAt may be unset or may return an invalid time; either way the modification time
            // is used.
            QDateTime taken = in.takenAt ? in.takenAt(row.source) : QDateTime();
            if (!taken.isValid())
                taken = QFileInfo(row.source).lastModified();
            name = renamedName(pattern, names[i], numbers[i], width, taken);
        }
        // The target is filled in before the Blocked check, so blocked rows still show where they
        // would have gone.
        row.target = folder + "/" + name;
        if (row.action == RowAction::Blocked)
            continue;
        // A file whose target is itself needs no work and is marked Skip.
        if (core::sameFile(row.source, row.target)) {
            row.action = RowAction::Skip;
            row.reason = "Already there";
        } else {
            row.action = action;
        }
        // Keyed by identity, so two spellings of one target collide. Skip rows are included, so a
        // file already at a name clashes with others aimed at it.
        byTarget[identity(row.target)] << i;
    }
    // Two files given one name: neither runs, whatever the order.
    for (const QList<int>& rows : std::as_const(byTarget)) {
        if (rows.size() < 2)
            continue;
        for (int i : rows) {
            // The Skip row is the file already holding the name, so only the rows aimed at it are
            // blocked.
            if (plan.rows[i].action == RowAction::Skip)
                continue;
            plan.rows[i].action = RowAction::Blocked;
            plan.rows[i].reason = "Another listed file gets the same name";
        }
    }
    // A taken target: copied over, never moved over, unless a listed file leaves that name in this
    // run (renumbering, swapping), which the worker does through temporary names.
    QHash<QString, int> bySource;
    // Maps the identity of each listed file still in play to its row, so a target that is another
    // listed file's present name can be found.
    for (int i = 0; i < plan.rows.size(); ++i)
        if (plan.rows[i].action != RowAction::Blocked)
            bySource.insert(identity(plan.rows[i].source), i);
    for (PlanRow& row : plan.rows) {
        if (row.action == RowAction::Blocked || row.action == RowAction::Skip)
            continue;
        const QFileInfo target(row.target);
        // isSymLink also catches a dangling link, for which exists() is false.
        if (!target.exists() && !target.isSymLink())
            continue;
        if (target.isDir()) {
            row.action = RowAction::Blocked;
            row.reason = "A folder has this name";
        } else if (action == RowAction::Copy) {
            row.replaces = true;
        } else if (bySource.contains(identity(row.target))) {
            row.viaTemporary = true;
        } else {
            row.action = RowAction::Blocked;
            row.reason = "A file of this name exists and is not replaced";
        }
    }
    // A name freed only by a row that does not run stays taken.
    for (bool changed = true; changed;) {
        changed = false;
        for (PlanRow& row : plan.rows) {
            if (!row.viaTemporary || row.action == RowAction::Blocked)
                continue;
            // viaTemporary was set only for targets found in bySource, so this lookup always finds
            // an owner.
            const PlanRow& owner = plan.rows[bySource.value(identity(row.target))];
            if (owner.action == RowAction::Blocked || owner.action == RowAction::Skip) {
                row.action = RowAction::Blocked;
                row.viaTemporary = false;
                row.reason = "A file of this name exists and is not replaced";
                changed = true;
            }
        }
    }
}

void planConvert(Plan& plan, const PlanInput& in)
{
    const QString folder = withoutTrailingSlash(in.location);
    plan.targetFolder = folder;
    // The format is checked before the location, so an unchosen type is what the user is told
    // first.
    if (in.formatRow < 0 || in.formatRow >= convertFormats().size()) {
        blockAll(plan, "Choose the type to convert to");
        return;
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        blockAll(plan, kInvalidLocation);
        return;
    }
    const ConvertFormat& format = convertFormats()[in.formatRow];
    const bool writable = imaging::canSaveExtension(format.ext);
    // Names a row may not take: the listed files themselves and the targets given so far.
    QSet<QString> taken;
    // Seeded with every listed file, so no conversion target can be one of the sources.
    for (const PlanRow& row : plan.rows)
        taken.insert(identity(row.source));
    for (PlanRow& row : plan.rows) {
        const QString name = fileNameOf(row.source);
        const int dot = name.indexOf('.');
        // A name starting with '.' keeps its whole name as the stem: ".x.png" gives ".x.png.JPG".
        const QString stem = dot > 0 ? name.left(dot) : name;
        // The stem ends at the first '.': "beach.raw.tif" to JPG gives "beach.JPG".
        row.target = folder + "/" + stem + "." + format.ext;
        if (row.action == RowAction::Blocked)
            continue;
        if (!writable) {
            row.action = RowAction::Blocked;
            row.reason = "This program cannot write " + format.ext + " files";
            row.unwritable = true;
            continue;
        }
        if (!core::ClassifyExtension(core::upperExtension(name)).IsPicture) {
            row.action = RowAction::Blocked;
            row.reason = "Not a picture";
            continue;
        }
        if (core::sameFile(row.source, row.target)) {
            row.action = RowAction::Skip;
            row.reason = "Already this type";
            continue;
        }
        // a.png and a.tif both converted to JPG: the second gets "a (2).JPG". A listed a.JPG also
        // pushes the numbering on.
        for (int n = 2; taken.contains(identity(row.target)); ++n)
            row.target = folder + "/" + stem + QString(" (%1).").arg(n) + format.ext;
        taken.insert(identity(row.target));
        row.action = RowAction::Convert;
        // Set when a file is there at plan time; Plan::replacing counts these rows for one
        // question covering all of them.
        row.replaces = QFileInfo::exists(row.target);
        if (row.replaces && QFileInfo(row.target).isDir()) {
            row.action = RowAction::Blocked;
            row.reason = "A folder has this name";
        }
    }
}

void planZip(Plan& plan, const PlanInput& in)
{
    QString archive = withoutTrailingSlash(in.location);
    // The location may be a folder or the archive's own path. Only a folder has the archive name
    // made up.
    if (QFileInfo(archive).isDir() && !in.files.isEmpty()) {
        const QString first = fileNameOf(in.files.first());
        const int dot = first.lastIndexOf('.');
        // The name runs to the last '.': "beach.jpg" gives "<folder>/beach.ZIP". A leading-dot
        // name keeps its whole name.
        archive += "/" + (dot > 0 ? first.left(dot) : first) + ".ZIP";
    }
    plan.archive = archive;
    plan.targetFolder = QFileInfo(archive).absolutePath();
    QSet<QString> names;
    for (PlanRow& row : plan.rows) {
        // In a zip the target is only the entry name, so files of one name from different folders
        // clash. The comparison is case-sensitive, and the later file is left out.
        row.target = fileNameOf(row.source);
        if (row.action == RowAction::Blocked)
            continue;
        if (names.contains(row.target)) {
            row.action = RowAction::Skip;
            row.reason = "Left out: an earlier file has this name";
            continue;
        }
        names.insert(row.target);
        row.action = RowAction::Zip;
    }
    const QFileInfo info(archive);
    // Checked after the rows are set, so blockAll can override Zip rows. An empty location or a
    // missing parent folder blocks the whole run.
    if (archive.isEmpty() || !QFileInfo(plan.targetFolder).isDir()) {
        blockAll(plan, kInvalidLocation);
    } else if (info.exists()) {
        bool listed = false;
        for (const QString& f : in.files)
            listed = listed || core::sameFile(f, archive);
        if (info.isDir())
            blockAll(plan, "A folder has the archive's name");
        else if (listed)
            blockAll(plan, "The archive would replace a listed file");
        else if (!isZipFile(archive))
            blockAll(plan, QDir::toNativeSeparators(archive) + " is not a zip file and is not replaced");
    }
}

} // namespace

QString rowText(const PlanRow& row)
{
    switch (row.action) {
    case RowAction::Skip:
        return "Skipped: " + row.reason;
    case RowAction::Blocked:
        return "Not run: " + row.reason;
    case RowAction::Zip:
        // A Zip row shows the entry name as stored, with no separator conversion.
        return "→ " + row.target;
    default:
        break;
    }
    QString text = "→ " + QDir::toNativeSeparators(row.target);
    if (row.replaces)
        text += " (replaces the file there)";
    return text;
}

qint64 bytesToWrite(const Plan& plan)
{
    qint64 total = 0;
    for (const PlanRow& row : plan.rows) {
        if (row.action == RowAction::Skip || row.action == RowAction::Blocked)
            continue;
        // A move or rename within one filesystem writes no data, so its bytes are not counted.
        if ((row.action == RowAction::Move || row.action == RowAction::Rename) &&
            core::sameFilesystem(row.source, plan.targetFolder))
            continue;
        total += row.bytes;
    }
    return total;
}

QDateTime CaptureTimes::operator()(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    {
        QMutexLocker lock(&m_mutex);
        const auto known = m_entries.constFind(path);
        // A cached time is used only while both the modification time and the size are unchanged.
        if (known != m_entries.constEnd() && known->modified == modified && known->size == size)
            return known->taken;
    }
    const QDateTime taken = imaging::captureTime(path);
    QMutexLocker lock(&m_mutex);
    m_entries.insert(path, {modified, size, taken});
    return taken;
}

} // namespace distribution
