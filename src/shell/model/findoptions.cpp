/*
 * Holds the fixed table of the find dialog's thirty-five choices. It turns a chosen index plus the
 * typed name into a search pattern and a filter row. findOptions builds the table once and hands
 * out a reference to it. findChoice looks up an index in that table, and for the one option
 * without a pattern it uses the typed text instead.
 */
#include "shell/model/findoptions.h"

namespace shell {

// Array index i holds RDFINDnn with nn = i + 1, so findChoice's 0-based index matches the buttons'
// numbering. Patterns overlap: *.MID and *.RMI appear under both MIDI and Music, and the picture
// option repeats masks from the single-format options. Filter rows 32 and 33 are not used by any
// option.
const std::array<FindOption, kFindOptionCount>& findOptions()
{
    // Each option searches what its caption names and shows the result with the filter row of
    // that format (TGA is row 16, EPS row 17, PNG row 15). Database files search the database
    // row's pattern; a typed name filters the file list by itself, so the found file is seen.
    static const std::array<FindOption, kFindOptionCount> options = {{
        {"RDFIND01", "JPEG and LEAD Compressed Files", "*.JPG;*.CMP", 0},
        {"RDFIND02", "TIFF Formats (TIF and TIFF)", "*.TIF;*.TIFF", 1},
        {"RDFIND03", "BMP Formats", "*.BMP", 2},
        {"RDFIND04", "Icons and Cursors", "*.ICO;*.CUR", 3},
        {"RDFIND05", "PCX Formats", "*.PCX;*.DCX", 4},
        {"RDFIND06", "Kodak Formats (PCD and FPX)", "*.PCD;*.FPX", 5},
        {"RDFIND07", "Microsoft Fax Formats", "*.AWD", 6},
        {"RDFIND08", "Graphics Interchange Format (GIF)", "*.GIF", 7},
        {"RDFIND09", "Windows MetaFile Format (WMF, EMF)", "*.WMF;*.EMF", 8},
        {"RDFIND10", "Fax File Format (FAX)", "*.FAX", 9},
        {"RDFIND11", "XPICMap (XPM)", "*.XPM", 10},
        {"RDFIND12", "Interchange Format (IFF)", "*.IFF", 11},
        {"RDFIND13", "Portable Bitmap Utilities (PBM)", "*.PBM", 12},
        {"RDFIND14", "Dr. Halo (CUT)", "*.CUT", 13},
        {"RDFIND15", "PhotoShop 3.0 Format (PSD)", "*.PSD", 14},
        {"RDFIND16", "TrueVision TARGET Format (TGA)", "*.TGA", 16},
        {"RDFIND17", "Encapsulated PostScript Format (EPS)", "*.EPS", 17},
        {"RDFIND18", "Portable Graphics Format (PNG)", "*.PNG", 15},
        {"RDFIND19", "SUN Raster Format(RAS)", "*.RAS", 18},
        {"RDFIND20", "Word Perfect Format (WPG)", "*.WPG", 19},
        {"RDFIND21", "Macintosh Pict Format (PCT)", "*.PCT", 20},
        {"RDFIND22", "Microsoft Windows Clipboard Format (CLP)", "*.CLP", 21},
        {"RDFIND23", "XWindow Dump File (XWD)", "*.XWD", 22},
        {"RDFIND24", "Flic Animation Format (FLC)", "*.FLC", 23},
        {"RDFIND25", "Windows Animated Cursor Format (ANI)", "*.ANI", 24},
        {"RDFIND26", "Silicon Graphics Image Format (SGI)", "*.SGI", 25},
        {"RDFIND27", "Wave Files (WAV)", "*.SND;*.WAV", 26},
        {"RDFIND28", "MIDI Files (RMI, MID)", "*.MID;*.RMI", 27},
        {"RDFIND29", "Audio Video Format (AVI, MPG, MPEG, MOV)", "*.AVI;*.MPG;*.MPEG;*.MOV;*.ASF;*.ASX;*.WMV;*.MP2",
         28},
        {"RDFIND30", "Music Files (WMA, MP3)", "*.MID;*.RMI;*.MP3;*.M3U;*.WMA", 29},
        {"RDFIND31", "Miscellaneous (MAC, IMG, MSP, ICA, CAL)", "*.MAC;*.IMG;*.MSP;*.ICA;*.CAL", 30},
        {"RDFIND32", "Any or all Picture Files",
         "*.JPG;*.JPE;*.JPEG;*.CMP;*.TIFF;*.TIF;*.MPT;*.BMP;*.ICO;*.CUR;*.PCX;*.DCX;*.PCD;*.FPX;*.DIC;*.WMF;*.EMF;"
         "*.FAX;*.AWD;*.XPM;*.IFF;*.PBM;*.CUT;*.PSD;*.PNG;*.TGA;*.EPS;*.JBG;*.RAS;*.WPG;*.PCT;*.CLP;*.XWD;*.FLC;"
         "*.ANI;*.SGI;*.MAC;*.IMG;*.MSP;*.ICA;*.CAL;*.GIF",
         31},
        {"RDFIND33", "Text Files (TXT, HTML, etc.)",
         "*.TXT;*.RTF;*.INI;*.LOG;*.BAT;*.BAK;*.DOS;*.SYS;*.DOC;*.WPS;*.WDB;*.WRI;*.LST;*.HTM;*.HTML;*.SHTM;"
         "*.SHTML;*.ASP;*.URL;*.MSG;*.PDF;*.PHP",
         34},
        {"RDFIND34", "Database Files (DBF, DB, MDB)", "*.DBF;*.DB;*.MDB;*.XLS", 35},
        {"RDFIND35", "Enter File Name or letters to Locate", nullptr, -1},
    }};
    // The function-local static is built on the first call only; C++ runs that initialisation once
    // even with concurrent callers. The returned reference stays valid for the life of the
    // program.
    return options;
}

FindChoice findChoice(int index, const QString& typed)
{
    // An index outside 0..34 gives a FindChoice with an empty pattern, which means nothing is
    // searched.
    if (index < 0 || index >= kFindOptionCount)
        return {};
    const FindOption& o = findOptions()[size_t(index)];
    // Only the last option (index 34) has no pattern. Its row of -1 tells the caller that the
    // typed text also becomes the file list's filter. A blank entry trims to empty, so nothing is
    // searched.
    if (!o.pattern)
        return {typed.trimmed(), -1};
    // The table's patterns are plain ASCII, so converting them from Latin-1 keeps them exactly as
    // written.
    return {QString::fromLatin1(o.pattern), o.row};
}

} // namespace shell
