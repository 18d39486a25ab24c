#pragma once

// An organizer for the print and backup windows: its lists in memory, saved to and loaded from
// the two files of a temporary program folder, as the organizer tab does.

#include "organizer/model/organizeraccess.h"
#include "support/tempprogramfolder.h"

#include <QDir>

struct TestOrganizer
{
    testsupport::TempProgramFolder dir;
    QByteArray lists = "Holidays|@| |@|Sea|@|A\r\n";
    QByteArray details = "Holidays|@|beach.jpg|@|/p/beach.jpg|@|beach.jpg Description Entry|@|A\r\n";
    bool modified = false;
    bool saveFails = false;
    int saves = 0, reloads = 0;
    organizer::PrintSnapshot tree = organizer::emptySnapshot();

    TestOrganizer() { dir.makeDir("BackUpOrganizer"); }

    bool save()
    {
        ++saves;
        if (saveFails)
            return false;
        dir.writeFile("Organizer.Ini", lists);
        dir.writeFile("OrganizerD.Ini", details);
        modified = false;
        return true;
    }
    // What the user changes on the tab, not yet in the files.
    void edit(const QByteArray& newLists)
    {
        lists = newLists;
        modified = true;
    }
    bool reload()
    {
        ++reloads;
        lists = dir.readFile("Organizer.Ini");
        details = dir.readFile("OrganizerD.Ini");
        modified = false;
        return true;
    }
    organizer::OrganizerAccess access()
    {
        organizer::OrganizerAccess a;
        a.isModified = [this] { return modified; };
        a.save = [this] { return save(); };
        a.reload = [this] { return reload(); };
        a.snapshot = [this] { return tree; };
        a.programFolder = [this] { return dir.path(); };
        return a;
    }
    QString backups(const QString& name) const { return dir.filePath("BackUpOrganizer/" + name); }
};
