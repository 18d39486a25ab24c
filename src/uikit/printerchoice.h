#pragma once

// The printer print commands print on: the one "Printer Setup" set up, else the system's
// default; and a PDF file the user names when there is no printer at all.

#include <QString>
#include <memory>

class QPrinter;

namespace uikit {

// Without any printer Qt falls back to PDF output with nowhere to write it, and the pages
// would vanish without a word: true when the user must name a file first.
bool printsToUnnamedPdf(const QPrinter& printer);

// A printer of its own with the settings of `setup` (null: the system's default printer), for
// a job that prints on another thread while `setup` stays with the window.
std::unique_ptr<QPrinter> printerLike(const QPrinter* setup);

} // namespace uikit
