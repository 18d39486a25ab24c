#pragma once

#include <QString>
#include <QStringList>

namespace shell {

// What the program was started with. Options are taken out; every other argument names a
// file, and the last one wins as the file to open at start.
struct CommandLine
{
    QString programFolder;  // --program-folder DIR (else LUMORA_PROGRAM_FOLDER, else the executable's folder)
    QString screenshotPath; // --screenshot FILE: save a picture of the screen once the main window is up, then close
    QStringList files;
    QString error; // a malformed option

    QString CommandLineFile() const { return files.isEmpty() ? QString() : files.last(); }
};

// `args` without the program name.
CommandLine parseCommandLine(const QStringList& args);

// The program folder to use: the option, the environment variable, or the executable's folder.
QString chooseProgramFolder(const CommandLine& cl, const QString& environmentValue, const QString& executableFolder);

} // namespace shell
