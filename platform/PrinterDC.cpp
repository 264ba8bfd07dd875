#include "PrinterDC.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>

bool IsPrinterSetUp(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() && !printer.printerName().isEmpty();
}

std::unique_ptr<CDC> CreatePrinterInfoDC(const QPrinter& printer)
{
    if (!IsPrinterSetUp(printer))
        return nullptr;
    auto dc = std::make_unique<CDC>();
    dc->SetPrinting(true);
    dc->SetMapMode(MM_LOMETRIC);
    dc->SetResolution(printer.resolution(), printer.resolution());
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    dc->SetPageSizeMM(static_cast<int>(std::floor(area.width())), static_cast<int>(std::floor(area.height())));
    return dc;
}

CPrinterDC::CPrinterDC(QPrinter* printer) : CPainterDC(static_cast<QPaintDevice*>(printer)), m_pPrinter(printer)
{
    SetPrinting(true);
    SetMapMode(MM_LOMETRIC);
    // The printable area in whole millimetres, cut down as the window system gives it.
    const QRectF area = printer->pageLayout().paintRect(QPageLayout::Millimeter);
    SetPageSizeMM(static_cast<int>(std::floor(area.width())), static_cast<int>(std::floor(area.height())));
}

CPrinterDC::~CPrinterDC()
{
    if (!m_bEnded && IsValid())
        EndDoc();
}

bool CPrinterDC::IsValid() const { return GetPainter()->isActive(); }

bool CPrinterDC::StartPage()
{
    if (!IsValid())
        return false;
    if (m_nPages > 0 && !m_pPrinter->newPage())
        return false;
    ++m_nPages;
    return true;
}

bool CPrinterDC::EndPage()
{
    // What is drawn reaches the page before the next one begins.
    GetPainter();
    return IsValid();
}

bool CPrinterDC::EndDoc()
{
    if (m_bEnded)
        return false;
    m_bEnded = true;
    QPainter* painter = GetPainter();
    if (!painter->isActive())
        return false;
    return painter->end() && m_pPrinter->printerState() != QPrinter::Error;
}

void CPrinterDC::AbortDoc()
{
    if (m_bEnded)
        return;
    m_pPrinter->abort();
    m_bEnded = true;
    QPainter* painter = GetPainter();
    if (painter->isActive())
        painter->end();
}
