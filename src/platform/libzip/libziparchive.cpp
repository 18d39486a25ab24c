/*
 * Makes ZIP archives from a flat list of files and unpacks them into an existing folder, both
 * through libzip. create() names each entry by its file name alone and writes the whole archive in
 * one zip_close call. extractAll() works in three passes, so the destination changes only once
 * every entry has proved good. The first pass checks every entry: its path, symbolic links,
 * encryption, and linked folders already on disk. The second unpacks all entries into a hidden
 * staging folder inside the destination; the third asks before replacing files with different
 * contents, then renames the staged files into place.
 */
#include "platform/libzip/libziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace platform {

namespace {

// Gives the path in the byte form the C APIs here (libzip, std::filesystem) are handed: native
// separators first, then the platform's file name encoding.
QByteArray native(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path));
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// zip_open reports failure only through an integer code, with no archive handle for zip_strerror,
// so the code is turned into text through a temporary zip_error_t.
QString openErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// zip_discard closes without writing, so any early return abandons the archive being built; the
// success path calls zip_close itself and then releases the pointer.
struct ZipCloser
{
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser
{
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, FileCloser>;

// Builds a failure result that carries only the message.
ArchiveResult failed(const QString& error)
{
    ArchiveResult r;
    r.error = error;
    return r;
}

// True when both files hold the same bytes.
bool sameContents(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    // Different sizes settle the question without reading anything; a file that cannot be opened
    // also counts as different, so the user gets asked about it.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        const QByteArray chunk = fa.read(1 << 16);
        // Reading from b exactly as many bytes as a just gave keeps both files at the same offset
        // through every 64 KiB step.
        if (chunk != fb.read(chunk.size()))
            return false;
    }
    return true;
}

// True when `path` is `root` or lies below it (both canonical).
bool inside(const QString& root, const QString& path)
{
    // The added '/' keeps a sibling with a longer name out. For example, root /data and path
    // /database do not match, because the prefix tested is "/data/".
    return path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
}

// An entry that passed every check in extractAll's first pass, kept for the staging and moving
// passes.
struct Entry
{
    zip_uint64_t index = 0;
    QString relative; // cleaned, '/' separated; ends with '/' for a folder
    // Uncompressed size from the archive's directory, or 0 when the directory gives none; the
    // bytes actually unpacked must match it.
    zip_uint64_t size = 0;
    bool folder = false;
};

} // namespace

ArchiveResult LibzipArchive::create(const QString& archivePath, const QStringList& files)
{
    if (files.isEmpty())
        return failed("There are no files to put into the archive " + shown(archivePath) + ".");
    ArchiveResult result;
    QStringList sources;
    QSet<QString> names;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // An unreadable file stops everything before the archive is even opened, so no partial
        // archive is made.
        if (!info.isFile() || !info.isReadable())
            return failed("The file " + shown(file) + " cannot be read; the archive " + shown(archivePath) +
                          " was not made.");
        // Entries are named by file name only, so the first file of each name wins and later ones
        // are skipped. For example, a/x.txt and b/x.txt give one entry x.txt, and b/x.txt lands in
        // skipped.
        if (names.contains(info.fileName())) {
            result.skipped << file;
            continue;
        }
        names.insert(info.fileName());
        sources << file;
        // sources and result.entries grow together, so index i names the same file in both; the
        // adding loop depends on that.
        result.entries << info.fileName();
    }

    // libzip writes into a temporary file and renames it over the old archive on close, so an
    // existing archive is replaced only by a complete new one.
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the file exists, so no old entries
    // survive into the new one.
    ZipHandle zip(zip_open(native(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip)
        return failed("The archive " + shown(archivePath) + " could not be made: " + openErrorText(code) + ".");
    for (int i = 0; i < sources.size(); ++i) {
        zip_source_t* source = zip_source_file(zip.get(), native(sources[i]).constData(), 0, -1);
        if (!source)
            return failed("The file " + shown(sources[i]) +
                          " cannot be read: " + QString::fromUtf8(zip_strerror(zip.get())) + ".");
        const QByteArray name = result.entries[i].toUtf8();
        // When zip_file_add fails, the source still belongs to the caller and must be freed; on
        // success the archive owns it.
        if (zip_file_add(zip.get(), name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            return failed("The file " + shown(sources[i]) +
                          " could not be added to the archive: " + QString::fromUtf8(zip_strerror(zip.get())) + ".");
        }
    }
    // If zip_close fails, the handle stays open, so the deleter still discards it on return.
    if (zip_close(zip.get()) < 0)
        return failed("The archive " + shown(archivePath) +
                      " could not be written: " + QString::fromUtf8(zip_strerror(zip.get())) + ".");
    // A successful zip_close has already freed the handle, so the deleter must not touch it again.
    zip.release();
    result.ok = true;
    return result;
}

ArchiveResult LibzipArchive::extractAll(const QString& archivePath, const QString& destination,
                                        const ReplaceQuestion& confirmReplace)
{
    const QFileInfo destInfo(destination);
    if (!destInfo.isDir())
        return failed("The folder " + shown(destination) + " does not exist; nothing was extracted.");
    // Resolving links up front lets inside() compare the destination with other canonical paths
    // like for like.
    const QString root = destInfo.canonicalFilePath();

    int code = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on open, so some damaged files
    // are refused here instead of partway through.
    ZipHandle zip(zip_open(native(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip)
        return failed("The archive " + shown(archivePath) + " could not be opened: " + openErrorText(code) +
                      ". It may be damaged or not be a zip file; nothing was extracted.");

    // Check every entry before anything is written.
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry without a name cannot be placed anywhere, so the whole archive counts as
        // damaged.
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) < 0 || !(st.valid & ZIP_STAT_NAME))
            return failed("The archive " + shown(archivePath) + " is damaged; nothing was extracted.");
        const QString name = QString::fromUtf8(st.name);
        const auto relative = safeEntryPath(name);
        const QString refused = "The archive " + shown(archivePath) + " holds an entry, \"" + name +
                                "\", that would be written outside the folder " + shown(destination) +
                                "; nothing was extracted.";
        // safeEntryPath gives no value for a name it refuses; the whole archive is then refused.
        if (!relative)
            return failed(refused);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Unix archivers keep the file mode in the upper 16 bits of the external attributes; an
        // S_IFLNK type there marks a symbolic link.
        if (zip_file_get_external_attributes(zip.get(), zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK)
            return failed("The archive " + shown(archivePath) + " holds a symbolic link, \"" + name +
                          "\"; links are not extracted, so nothing was extracted.");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return failed("The archive " + shown(archivePath) + " is protected by a password; nothing was extracted.");
        // A folder already in the destination may be a link to somewhere else.
        QString walk = root;
        const QStringList parts = relative->split('/', Qt::SkipEmptyParts);
        // Checks each folder in the entry's path under the destination; for a file, the last part
        // is the file itself and is skipped. For example, a/b/c.txt checks root/a and root/a/b,
        // while a/b/ checks both of its parts.
        for (int p = 0; p + (relative->endsWith('/') ? 0 : 1) < parts.size(); ++p) {
            walk += '/' + parts[p];
            const QFileInfo there(walk);
            // A folder that is a link resolving outside root would make the move pass write
            // through it to another place.
            if (there.isSymLink() && !inside(root, there.canonicalFilePath()))
                return failed(refused);
        }
        entries.push_back(
            {zip_uint64_t(i), *relative, (st.valid & ZIP_STAT_SIZE) ? st.size : 0, relative->endsWith('/')});
    }

    // Unpack into a staging folder beside the final places (same file system, so the moves
    // below are renames); it disappears with everything in it if anything fails.
    QTemporaryDir staging(root + "/.lumora-unzip-XXXXXX");
    // Nothing has been written yet when this fails.
    if (!staging.isValid())
        return failed("The folder " + shown(destination) + " cannot be written; nothing was extracted.");
    const QString stage = staging.path();
    ArchiveResult result;
    std::vector<char> buffer(1 << 16);
    for (const Entry& e : entries) {
        const QString staged = stage + '/' + e.relative;
        if (e.folder) {
            // A folder entry only has to exist; files make their own parents below, since an
            // archive need not list its folders.
            QDir().mkpath(staged);
            continue;
        }
        QDir().mkpath(QFileInfo(staged).absolutePath());
        QFile out(staged);
        if (!out.open(QIODevice::WriteOnly))
            return failed("The file " + shown(destination + '/' + e.relative) +
                          " cannot be written; nothing was extracted.");
        ZipFileHandle in(zip_fopen_index(zip.get(), e.index, 0));
        if (!in)
            return failed("The archive " + shown(archivePath) + " is damaged: \"" + e.relative + "\" cannot be read (" +
                          QString::fromUtf8(zip_strerror(zip.get())) + "); nothing was extracted.");
        zip_uint64_t total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0)
                return failed("The archive " + shown(archivePath) + " is damaged: \"" + e.relative +
                              "\" cannot be read (" + QString::fromUtf8(zip_file_strerror(in.get())) +
                              "); nothing was extracted.");
            if (n == 0)
                break;
            if (out.write(buffer.data(), n) != n)
                return failed("The file " + shown(destination + '/' + e.relative) + " could not be written (" +
                              out.errorString() + "); nothing was extracted.");
            total += zip_uint64_t(n);
        }
        // A stream that ends early without a read error is caught only by comparing with the
        // directory's size.
        if (total != e.size)
            return failed("The archive " + shown(archivePath) + " is damaged: \"" + e.relative +
                          "\" is shorter than it should be; nothing was extracted.");
        if (!out.flush())
            return failed("The file " + shown(destination + '/' + e.relative) + " could not be written (" +
                          out.errorString() + "); nothing was extracted.");
        out.close();
    }

    // Every entry was read and checked. Files already there with other contents are the
    // user's: they are replaced only when the user agrees.
    QStringList differing;
    for (const Entry& e : entries) {
        const QString target = root + '/' + e.relative;
        // Only files already present with different bytes count. Identical files are replaced
        // silently, and folders never cause a question.
        if (!e.folder && QFileInfo(target).isFile() && !sameContents(stage + '/' + e.relative, target))
            differing << e.relative;
    }
    // With no callback, differing files are replaced without asking. Declining returns a result
    // marked declined with no error, and the staging folder goes away on return.
    if (!differing.isEmpty() && confirmReplace && !confirmReplace(differing)) {
        ArchiveResult declined;
        declined.declined = true;
        return declined;
    }

    // Move them into place.
    for (const Entry& e : entries) {
        const QString target = root + '/' + e.relative;
        if (e.folder) {
            if (!QDir().mkpath(target))
                return failed("The folder " + shown(target) + " could not be made.");
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return failed("The folder " + shown(QFileInfo(target).absolutePath()) + " could not be made.");
        // Checked before the rename, which cannot put a file where a folder stands.
        if (QFileInfo(target).isDir())
            return failed("The file " + shown(target) + " was not extracted: a folder of that name is in the way.");
        std::error_code ec;
        // Staged files are on the same file system, so each move is a rename that replaces any
        // existing file in one step.
        std::filesystem::rename(std::filesystem::path(native(stage + '/' + e.relative).toStdString()),
                                std::filesystem::path(native(target).toStdString()), ec);
        if (ec)
            return failed("The file " + shown(target) +
                          " could not be written: " + QString::fromLocal8Bit(ec.message().c_str()) + ".");
        // Only files are reported, by their path relative to the destination.
        result.entries << e.relative;
    }
    result.ok = true;
    return result;
}

} // namespace platform
