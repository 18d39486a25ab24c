/*
 * Copies a printer's settings into a new high-resolution printer, and detects PDF output that has
 * no file name yet.
 */
#include "uikit/printerchoice.h"

#include <QPrinter>

namespace uikit {

bool printsToUnnamedPdf(const QPrinter& printer)
{
    // True only for PDF output with an empty file name, the case where the user must first choose
    // a file.
    return printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
}

std::unique_ptr<QPrinter> printerLike(const QPrinter* setup)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!setup)
        return printer;
    // A native printer with a name is chosen by that name; any other case copies only the output
    // format, such as PDF with its file name below.
    if (setup->outputFormat() == QPrinter::NativeFormat && !setup->printerName().isEmpty())
        printer->setPrinterName(setup->printerName());
    else
        printer->setOutputFormat(setup->outputFormat());
    printer->setOutputFileName(setup->outputFileName());
    printer->setPageLayout(setup->pageLayout());
    printer->setFullPage(setup->fullPage());
    printer->setCopyCount(setup->copyCount());
    printer->setCollateCopies(setup->collateCopies());
    printer->setColorMode(setup->colorMode());
    printer->setDuplex(setup->duplex());
    printer->setPageOrder(setup->pageOrder());
    // This overrides the resolution set by HighResolution with the one from setup.
    printer->setResolution(setup->resolution());
    return printer;
}

} // namespace uikit
