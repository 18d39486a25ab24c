#pragma once

#include "core/filekinds.h"

#include <QString>
#include <functional>

namespace shell {

// Where the open routine sends a file, decided from its name alone.
enum class OpenRoute {
    Nothing,         // no extension: nothing happens
    Picture,         // the picture tab
    Media,           // the multimedia tab's player
    MciDat,          // the MCI player, digital audio tape
    MciCda,          // the MCI player, CD audio track
    WebDocument,     // the document tab's browser
    TextDocument,    // the document tab's rich edit (and its history list)
    InternetAddress, // the document tab's browser, no local file behind it
    Zip,             // the unzip question
    Other,           // no known kind: only the current file changes
};

struct OpenDecision
{
    OpenRoute route = OpenRoute::Nothing;
    QString ext; // upper-cased extension with its dot
    core::FileClass kind;
};

// True when `text` names an internet address rather than a local file: a URL scheme
// (http, https, ftp, file), a leading "www.", or ".com" in a name that is no existing local
// file or folder. `existsLocally` answers the last question.
bool isInternetAddress(const QString& text, const std::function<bool(const QString&)>& existsLocally);

// The routing of OpenFile: extension classification plus the special cases (".COM", ".DAT",
// ".CDA", ".ZIP") and whether web documents show as source.
OpenDecision decideOpen(const QString& path, bool showDocumentSource,
                        const std::function<bool(const QString&)>& existsLocally);

// "%d Bytes" and "###,###,###,###" + " Bytes" of the status bar.
QString bytesText(qint64 size);
QString groupedBytesText(qint64 size);

} // namespace shell
