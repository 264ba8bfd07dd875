#include "PrintDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

PrintDialogHandler& InstalledPrintDialogHandler()
{
    static PrintDialogHandler handler;
    return handler;
}

// Whether a person can be asked: a widget application on its own thread, on a platform that
// shows windows.
bool CanShowDialogs()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ApplyReply(QPrinter& printer, const PrintDialogReply& reply, const PrintDialogRequest& request)
{
    if (!reply.outputFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(reply.outputFile));
    }
    if (reply.fromPage > 0 && reply.toPage >= reply.fromPage) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(reply.fromPage, reply.toPage);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
    }
    (void)request;
}

} // namespace

QPrinter& ApplicationPrinter()
{
    static std::unique_ptr<QPrinter> printer;
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

std::optional<PrintDialogReply> ShowPrintDialog(QPrinter& printer, const PrintDialogRequest& request)
{
    if (const PrintDialogHandler& handler = InstalledPrintDialogHandler()) {
        std::optional<PrintDialogReply> reply = handler(request);
        if (reply)
            ApplyReply(printer, *reply, request);
        return reply;
    }
    if (!CanShowDialogs()) {
        std::fprintf(stderr, "print dialog without a window system: cancelled\n");
        return std::nullopt;
    }
    printer.setFromTo(0, 0);
    // The file offered: set on a printer that prints to a file already (always so without a
    // printer of the system), else into the dialog's file box for when the user chooses a file.
    const QString offered = QString::fromStdString(request.outputFile);
    if (!offered.isEmpty() && printer.outputFormat() == QPrinter::PdfFormat)
        printer.setOutputFileName(offered);
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    if (!offered.isEmpty() && printer.outputFormat() != QPrinter::PdfFormat)
        if (auto* box = dlg.findChild<QLineEdit*>(QStringLiteral("filename")))
            box->setText(offered);
    dlg.setMinMax(request.minPage, std::max(request.minPage, request.maxPage));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange,
                  request.maxPage > request.minPage && !(request.flags & PD_NOPAGENUMS));
    if (request.flags & PD_NOSELECTION)
        dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Without a printer of the system, printing to a file is the only printer there is: hiding it
    // would leave the dialog nothing to print on.
    if ((request.flags & PD_HIDEPRINTTOFILE) && !QPrinterInfo::availablePrinterNames().isEmpty())
        dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintDialogReply reply;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        reply.outputFile = printer.outputFileName().toStdString();
    if (printer.printRange() == QPrinter::PageRange) {
        reply.fromPage = printer.fromPage();
        reply.toPage = printer.toPage();
    }
    return reply;
}

bool ShowPrintSetupDialog()
{
    QPrinter& printer = ApplicationPrinter();
    if (const PrintDialogHandler& handler = InstalledPrintDialogHandler()) {
        std::optional<PrintDialogReply> reply = handler(PrintDialogRequest{});
        if (reply && !reply->outputFile.empty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(reply->outputFile));
        }
        return reply.has_value();
    }
    if (!CanShowDialogs())
        return false;
    QPageSetupDialog dlg(&printer, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
}

PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler)
{
    PrintDialogHandler old = std::move(InstalledPrintDialogHandler());
    InstalledPrintDialogHandler() = std::move(handler);
    return old;
}

CPrintDialogCapture::CPrintDialogCapture(std::vector<std::optional<PrintDialogReply>> replies)
    : m_replies(std::move(replies))
{
    m_previous = SetPrintDialogHandler([this](const PrintDialogRequest& request) -> std::optional<PrintDialogReply> {
        m_requests.push_back(request);
        if (m_replies.empty())
            return std::nullopt;
        std::optional<PrintDialogReply> reply = m_replies.front();
        m_replies.erase(m_replies.begin());
        return reply;
    });
}

CPrintDialogCapture::~CPrintDialogCapture() { SetPrintDialogHandler(std::move(m_previous)); }
