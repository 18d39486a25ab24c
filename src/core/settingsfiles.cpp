/*
 * Reads and writes the two fixed-order settings files: the options file of 22 lines and the
 * colours file of 26 lines. GetPath uses OptionsReader to take the options lines one at a time and
 * stores each value into TGlobals or MainFormSettings as soon as it is read. Its read order must
 * therefore match the line order of optionsLines. Colours go through kColorFields, an array of
 * member pointers whose index is the line number; LoadColors, SaveColors and colorFileFields all
 * share it.
 */
#include "core/settingsfiles.h"

#include "core/textfile.h"
#include "core/textnumbers.h"

namespace core {

namespace {

// File order of the colours file, which differs from the declaration order in TGlobals (the main
// window's end colour comes before its text colour). The three hot colours are absent, so they are
// never saved. Moving an entry would shift every saved colour after it.
constexpr TColor TGlobals::*kColorFields[kColorsLineCount] = {
    &TGlobals::MainWindowColorStart,
    &TGlobals::MainWindowColorEnd,
    &TGlobals::MainWindowTextColor,
    &TGlobals::ToolbarColorStart,
    &TGlobals::ToolbarColorEnd,
    &TGlobals::ToolbarTextColor,
    &TGlobals::ListBoxColor,
    &TGlobals::ListBoxTextColor,
    &TGlobals::EntryFieldColor,
    &TGlobals::EntryFieldTextColor,
    &TGlobals::DisplayFieldColor,
    &TGlobals::DisplayFieldTextColor,
    &TGlobals::ThumbnailColor,
    &TGlobals::ThumbnailTextColor,
    &TGlobals::ThumbnailSelectedColor,
    &TGlobals::ThumbnailSelectedTextColor,
    &TGlobals::SelectionWindowColorStart,
    &TGlobals::SelectionWindowColorEnd,
    &TGlobals::SelectionWindowTextColor,
    &TGlobals::QuickTipsColorStart,
    &TGlobals::QuickTipsColorEnd,
    &TGlobals::QuickTipsTextColor,
    &TGlobals::PictureBackgroundColor,
    &TGlobals::ButtonColorStart,
    &TGlobals::ButtonColorEnd,
    &TGlobals::ButtonTextColor,
};

QString boolText(bool b)
{
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool isTrue(const QString& line)
{
    // Case is ignored but blanks are not: "true" reads as true, " TRUE" as false, and any other
    // text as false.
    return line.toUpper() == QLatin1String("TRUE");
}

// Reads the options file line by line; every step stores its value before the next line is
// looked at, and returns false at the first fault.
class OptionsReader
{
public:
    explicit OptionsReader(const QStringList& lines)
        : m_lines(lines)
    {}

    bool string(QString& out)
    {
        if (m_next >= m_lines.size())
            return false;
        out = m_lines[m_next++];
        return true;
    }
    bool integer(qint32& out)
    {
        if (m_next >= m_lines.size())
            return false;
        // The line is used up before it is parsed. A failed parse still returns false, and GetPath
        // stops at the first false, so the position after a fault is never read from.
        const auto v = parseLeadingInt(m_lines[m_next++]);
        if (!v)
            return false;
        out = *v;
        return true;
    }
    bool real(double& out)
    {
        if (m_next >= m_lines.size())
            return false;
        const auto v = parseLeadingReal(m_lines[m_next++]);
        if (!v)
            return false;
        out = *v;
        return true;
    }
    bool line(QString& out) { return string(out); }

private:
    // Held by reference: the list must outlive the reader, as it does inside GetPath.
    const QStringList& m_lines;
    qsizetype m_next = 0;
};

} // namespace

TColor TGlobals::*const* colorFileFields()
{
    return kColorFields;
}

QString GetPath(const QString& path, TGlobals& g, MainFormSettings& m)
{
    // Cleared before anything is read, so a missing or unreadable file leaves no earlier start
    // file behind.
    m.StartFile.clear();
    const auto lines = readTextLines(path);
    if (!lines)
        return {};
    OptionsReader r(*lines);
    QString text;
    // The || chains stop at the first failing read, and every value read before it has already
    // been stored. Example: a file of 4 lines sets the folder, the start file and the saved left
    // and top. It then fails on the height and leaves the rest as they were.
    const bool complete = [&] {
        if (!r.string(m.CurrentFolder) || !r.string(m.StartFile))
            return false;
        if (!r.integer(m.SavedLeft) || !r.integer(m.SavedTop) || !r.integer(m.SavedHeight) ||
            !r.integer(m.SavedWidth) || !r.integer(m.FilterIndex))
            return false;
        if (!r.real(g.ThumbnailHeightCm) || !r.real(g.ThumbnailWidthCm) || !r.integer(g.ThumbnailBitsPerPixel))
            return false;
        if (!r.integer(g.HelpWindowLeft) || !r.integer(g.HelpWindowTop) || !r.integer(g.HelpWindowHeight) ||
            !r.integer(g.HelpWindowWidth) || !r.integer(g.JpegQuality))
            return false;
        if (!r.string(g.FromEMailAddress) || !r.string(g.DefaultToEMailAddress1) ||
            !r.string(g.DefaultToEMailAddress2) || !r.string(g.DefaultToEMailAddress3))
            return false;
        // Bold and source view are off unless their line says TRUE; grid lines keep their
        // value unless the line says TRUE.
        g.UseBoldText = false;
        g.ShowDocumentSource = false;
        if (!r.line(text))
            return false;
        g.UseBoldText = isTrue(text);
        if (!r.line(text))
            return false;
        // Grid lines are only ever switched on here; a FALSE line leaves the value that was set
        // before the call.
        if (isTrue(text))
            g.UseGridLines = true;
        if (!r.line(text))
            return false;
        g.ShowDocumentSource = isTrue(text);
        return true;
    }();
    // Lines after the 22nd are ignored; only a complete read returns the path.
    return complete ? path : QString();
}

QStringList optionsLines(const TGlobals& g, const MainFormSettings& m)
{
    // Must stay in the order GetPath reads. Reals use formatReal's form, and parseLeadingReal
    // skips its leading blank when reading them back.
    return {m.CurrentFolder,
            m.StartFile,
            QString::number(m.SavedLeft),
            QString::number(m.SavedTop),
            QString::number(m.SavedHeight),
            QString::number(m.SavedWidth),
            QString::number(m.FilterIndex),
            formatReal(g.ThumbnailHeightCm),
            formatReal(g.ThumbnailWidthCm),
            QString::number(g.ThumbnailBitsPerPixel),
            QString::number(g.HelpWindowLeft),
            QString::number(g.HelpWindowTop),
            QString::number(g.HelpWindowHeight),
            QString::number(g.HelpWindowWidth),
            QString::number(g.JpegQuality),
            g.FromEMailAddress,
            g.DefaultToEMailAddress1,
            g.DefaultToEMailAddress2,
            g.DefaultToEMailAddress3,
            boolText(g.UseBoldText),
            boolText(g.UseGridLines),
            boolText(g.ShowDocumentSource)};
}

bool MakePath(const QString& path, const TGlobals& g, const MainFormSettings& m)
{
    return writeTextLines(path, optionsLines(g, m));
}

bool LoadColors(const QString& path, TGlobals& g)
{
    const auto lines = readTextLines(path);
    if (!lines)
        return false;
    // Line i goes to kColorFields[i]. A short file or a non-numeric line stops the loop with
    // false, keeping colours 0 to i-1. Example: 20 valid lines set the first 20 colours and return
    // false.
    for (int i = 0; i < kColorsLineCount; ++i) {
        if (i >= lines->size())
            return false;
        const auto v = parseLeadingInt(lines->at(i));
        if (!v)
            return false;
        g.*kColorFields[i] = *v;
    }
    return true;
}

bool SaveColors(const QString& path, const TGlobals& g)
{
    QStringList lines;
    // Written as signed decimals in the same array order that LoadColors reads.
    for (const auto field : kColorFields)
        lines << QString::number(g.*field);
    return writeTextLines(path, lines);
}

} // namespace core
