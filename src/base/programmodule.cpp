/*
 * Finds an exported function in one of the program's shared libraries by trying a list of folders
 * in order. The first file that exists, loads and has the symbol wins, and its function pointer is
 * cached per file name and symbol. One static mutex serialises every lookup, including the
 * loading.
 */
#include "base/programmodule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <map>
#include <mutex>

namespace base {

QFunctionPointer resolveProgramModule(const QString& fileName, const char* symbol, QString* error)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, QByteArray>, QFunctionPointer> found;
    const std::lock_guard lock(mutex);
    const auto key = std::make_pair(fileName, QByteArray(symbol));
    if (auto it = found.find(key); it != found.end())
        return it->second;
    QStringList folders;
    if (!qEnvironmentVariableIsEmpty("LUMORA_CODEC_DIR"))
        folders << qEnvironmentVariable("LUMORA_CODEC_DIR");
    // The running program's folder: the resolved /proc/self/exe path without its last part, e.g.
    // /usr/bin/lumora gives /usr/bin.
    folders << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
#ifdef LUMORA_MODULE_DIR
    folders << QStringLiteral(LUMORA_MODULE_DIR);
#endif
    QString why;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path))
            continue;
        // The library stays loaded after this object goes out of scope, because QLibrary does not
        // unload on destruction.
        QLibrary library(path);
        if (!library.load()) {
            why = library.errorString();
            continue;
        }
        if (QFunctionPointer entry = library.resolve(symbol)) {
            found[key] = entry;
            return entry;
        }
    }
    // Misses are not cached, so a later call searches again. Only the last load error is reported;
    // a file that loads but lacks the symbol gives the plain message.
    if (error)
        *error = QStringLiteral("The program's module %1 was not found beside the program%2")
                     .arg(fileName, why.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (") + why + ").");
    return nullptr;
}

} // namespace base
