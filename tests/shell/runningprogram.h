#pragma once

#include "imaging/codecs/codecs.h"
#include "shell/scriptedprompter.h"
#include "shell/ui/mainwindow.h"
#include "support/tempprogramfolder.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The main window started on a temporary program folder, as a person would see it, for tests
// that drive the whole window. `compose` puts the built areas in before the window is shown.
struct RunningProgram
{
    struct Setup
    {
        QString startFolder; // the file list's folder; the program folder when empty
        int filterRow = 37;
        QByteArray folderList; // "FldrList.Ini"
        std::function<void(RunningProgram&)> compose;
    };

    testsupport::TempProgramFolder program;
    testsupport::TempProgramFolder files; // pictures and documents a test makes
    core::TGlobals g;
    ScriptedPrompter prompter;
    std::unique_ptr<shell::TLumora1> w;

    explicit RunningProgram(const Setup& setup)
    {
        const QString folder = setup.startFolder.isEmpty() ? program.path() : setup.startFolder;
        program.writeFile(
            "Options.INI",
            (folder + "\r\n\r\n85\r\n8\r\n561\r\n711\r\n" + QString::number(setup.filterRow) + "\r\n").toUtf8());
        if (!setup.folderList.isEmpty())
            program.writeFile("FldrList.Ini", setup.folderList);
        shell::CommandLine cl;
        cl.programFolder = program.path();
        w = std::make_unique<shell::TLumora1>(g, cl, prompter);
        if (setup.compose)
            setup.compose(*this);
        w->show();
        w->FirstActivation = false;
    }

    // Writes `image` into `files` under `name` through the imaging engine; its path.
    QString picture(const QString& name, const QImage& image)
    {
        const QString path = files.filePath(name);
        QString error;
        EXPECT_TRUE(imaging::saveImage(image, path, {}, &error)) << error.toStdString();
        return path;
    }
};
