// CPrinterDC: the device context of a print job, drawing page by page on a printer or into a PDF
// file (a QPrinter). It is a printing device context (IsPrinting) in MM_LOMETRIC at the printer's
// resolution, the viewport origin at the top left corner of the printable area, so that a page
// lies at negative y; GetDeviceCaps answers the printable area in whole millimetres (HORZSIZE,
// VERTSIZE), as the page layouts of the print jobs count it.
#pragma once

#include "PainterDC.h"

#include <memory>

class QPrinter;

// Whether the printer can take a job: a PDF file named, or a printer of the system.
bool IsPrinterSetUp(const QPrinter& printer);
// A device context that only tells about the printer (printing, MM_LOMETRIC, GetDeviceCaps with
// the printable area in whole millimetres) without beginning a job; null when no printer is set
// up.
std::unique_ptr<CDC> CreatePrinterInfoDC(const QPrinter& printer);

class CPrinterDC : public CPainterDC {
public:
    // Begins the job on the printer (its output file, when it has one, is made now). The printer
    // must outlive the device context.
    explicit CPrinterDC(QPrinter* printer);
    ~CPrinterDC() override;

    // Whether the job could begin (a file that cannot be made, a printer that refuses).
    bool IsValid() const;
    // Each page between StartPage and EndPage; the first page needs no new sheet.
    bool StartPage();
    bool EndPage();
    // Ends the job: the last page goes out and the file is complete. False when the printer
    // reported an error.
    bool EndDoc();
    // Stops the job where it is.
    void AbortDoc();
    // Pages started so far.
    int GetPageCount() const { return m_nPages; }

private:
    QPrinter* m_pPrinter;
    int m_nPages = 0;
    bool m_bEnded = false;
};
