#pragma once

#include "core/globals.h"

#include <QString>

namespace core {

// The options the main window keeps itself but stores in "Options.INI" with the rest.
struct MainFormSettings
{
    QString CurrentFolder;
    QString StartFile;
    qint32 SavedLeft = 85;
    qint32 SavedTop = 8;
    qint32 SavedHeight = 561;
    qint32 SavedWidth = 711;
    qint32 FilterIndex = 0;
};

inline constexpr int kOptionsLineCount = 22;
inline constexpr int kColorsLineCount = 26;

// Reads "Options.INI" (22 lines in a fixed order). Each value is stored as soon as it is
// read, so a short or damaged file keeps what came before the fault and the defaults after
// it. Returns `path` when all 22 lines were read, else an empty string.
QString GetPath(const QString& path, TGlobals& g, MainFormSettings& m);

// Writes all 22 lines (CR LF); false when the file could not be written.
bool MakePath(const QString& path, const TGlobals& g, const MainFormSettings& m);

// The 22 lines as MakePath writes them.
QStringList optionsLines(const TGlobals& g, const MainFormSettings& m);

// "Colors.Ini": 26 signed decimal colour values. LoadColors keeps the colours read before a
// fault and returns whether all 26 were read; SaveColors returns whether the file was written.
bool LoadColors(const QString& path, TGlobals& g);
bool SaveColors(const QString& path, const TGlobals& g);

// The 26 saved colour fields in file order, for code that walks them (dialog, tests).
TColor TGlobals::*const* colorFileFields();

} // namespace core
