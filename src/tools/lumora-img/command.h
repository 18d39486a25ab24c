#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace lumoraimg {

// One sub-command of the lumora-img tool. Each cmd_*.cpp file registers its commands from a
// static initializer, so a new command is a new file and nothing else changes.
struct Command
{
    QString name;     // "info", "convert", "apply", ...
    QString synopsis; // one line for the usage text, e.g. "info FILE"
    QString help;     // a few lines shown by "lumora-img help NAME"
    // Arguments after the command name. Returns the process exit code: 0 success,
    // 1 failure of the operation, 2 bad usage. Messages go to `err`, results to `out`.
    std::function<int(const QStringList& args, QTextStream& out, QTextStream& err)> run;
};

bool registerCommand(Command command);
const std::vector<Command>& commands();
const Command* findCommand(const QString& name);

} // namespace lumoraimg
