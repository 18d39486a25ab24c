#pragma once

#include <QString>
#include <QtGlobal>

namespace base {

// Resolves `symbol` in a module of the program (a shared object built into the program folder
// and loaded on first use, so its libraries cost nothing at start-up). Looked for in
// LUMORA_CODEC_DIR, beside the running program, then where the build put it. A module stays
// loaded once found. Null when it is missing; `error` then says which file.
QFunctionPointer resolveProgramModule(const QString& fileName, const char* symbol, QString* error);

} // namespace base
