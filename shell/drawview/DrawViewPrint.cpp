// The drawing view's print job and print preview: the framework's page loop over the view's
// printing hooks, on a printer device context or on the pages of the preview.
#include "drawview/DrawView.h"

#include "Deliverable.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "PrinterDC.h"
#include "document/Document.h"
#include "document/FrameworkResources.h"
#include "store/PatternData.h"
#include "PrintInfo.h"
#include "windows/MyPreviewView.h"

#include <QFileInfo>
#include <QPrinter>
#include <QStatusBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace {

// The PDF file a print to a file offers: print.pdf in the folder of the document printed, else in
// the folder the program's file dialogs used last; empty (the toolkit's own choice) without either.
std::string OfferedPrintFile(const CPatternData* data)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder;
    if (const auto* doc = dynamic_cast<const CDocument*>(data); doc && !doc->GetPathName().empty())
        folder = fs::absolute(fs::path(doc->GetPathName()), ec).parent_path();
    if (ec || folder.empty() || !fs::is_directory(folder, ec))
        folder = LastFileDialogFolder();
    return folder.empty() ? std::string() : (folder / "print.pdf").string();
}

} // namespace

bool CDrawView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CDrawView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CDrawView::OnPrepareDC(CDC* dc, CPrintInfo*)
{
    if (!dc)
        return;
    if (!dc->IsPrinting()) {
        OnPrepareDC(dc);
        return;
    }
    dc->SetMapMode(m_nMapMode ? m_nMapMode : MM_LOMETRIC);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
}

void CDrawView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CDrawView::OnEndPrinting(CDC*, CPrintInfo*) {}

bool CDrawView::DoPreparePrinting(CPrintInfo* info)
{
    if (!info)
        return false;
    if (info->m_bPreview)
        return true;
    PrintDialogRequest request;
    request.minPage = static_cast<int>(info->GetMinPage());
    request.maxPage = static_cast<int>(info->GetMaxPage());
    request.outputFile = OfferedPrintFile(m_pData);
    std::optional<PrintDialogReply> reply = ShowPrintDialog(ApplicationPrinter(), request);
    if (!reply)
        return false;
    info->SetFromTo(static_cast<unsigned>(std::max(0, reply->fromPage)), static_cast<unsigned>(std::max(0, reply->toPage)));
    return true;
}

void CDrawView::OnFilePrint() { OnFilePrint(nullptr); }

void CDrawView::OnFilePrint(std::unique_ptr<CPrintJobData> shown)
{
    CPrintInfo info;
    info.m_pJobData = std::move(shown);
    if (!OnPreparePrinting(&info))
        return;
    QPrinter& printer = ApplicationPrinter();
    // The pages are counted on the printer's page before the document begins: a job without a
    // page to print makes no file and no blank sheet.
    auto pagesToPrint = [&info](unsigned* from, unsigned* to) {
        *from = info.GetMinPage();
        *to = info.GetMaxPage();
        if (info.GetFromPage() > 0) {
            *from = std::max(*from, info.GetFromPage());
            *to = std::min(*to, info.GetToPage());
        }
        return *from <= *to;
    };
    // The job begins again on the printer's own device context below, with the same pages.
    unsigned from = 0, to = 0;
    if (std::unique_ptr<CDC> probe = CreatePrinterInfoDC(printer)) {
        OnBeginPrinting(probe.get(), &info);
        if (!pagesToPrint(&from, &to)) {
            OnEndPrinting(probe.get(), &info);
            return;
        }
    }
    CPrinterDC dc(&printer);
    if (!dc.IsValid()) {
        ShowMessageBox("打印机无法打开：" + printer.outputFileName().toStdString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OnBeginPrinting(&dc, &info);
    pagesToPrint(&from, &to);
    bool ok = true;
    for (unsigned page = from; page <= to && ok; ++page) {
        info.m_nCurPage = page;
        ok = dc.StartPage();
        if (!ok)
            break;
        const int saved = dc.SaveDC();
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) {
            dc.RestoreDC(saved);
            break;
        }
        OnPrint(&dc, &info);
        dc.RestoreDC(saved);
        ok = dc.EndPage();
    }
    OnEndPrinting(&dc, &info);
    if (!dc.EndDoc() || !ok) {
        ShowMessageBox("打印失败：" + printer.outputFileName().toStdString(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A print into a file says where the file went.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        ShowPrintedFile("已打印到文件：" + QFileInfo(printer.outputFileName()).absoluteFilePath().toStdString());
}

void CDrawView::ShowPrintedFile(const std::string& text)
{
    // A message on the status bar hides its panes while it shows: it goes after a while.
    constexpr int kPrintedFileShownMs = 10000;
    if (QWidget* top = window())
        if (auto* bar = top->findChild<QStatusBar*>())
            bar->showMessage(QString::fromStdString(text), kPrintedFileShownMs);
}

void CDrawView::OnFilePrintPreview()
{
    // The three programs have a print preview; the grading library has none.
    if (CurrentDeliverable() != Deliverable::Velmora && CurrentDeliverable() != Deliverable::Gradora &&
        CurrentDeliverable() != Deliverable::Layora)
        return;
    ClosePrintPreview();
    auto* preview = new CMyPreviewView(this);
    if (!preview->Begin()) {
        delete preview;
        ShowMessageBox(FrameworkString(IDS_COMMAND_FAILURE), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_preview.view = preview;
    preview->OnInitialUpdate();
    preview->show();
}

void CDrawView::ClosePrintPreview()
{
    if (m_preview.view)
        m_preview.view->OnPreviewClose();
}

CDrawView::PreviewSlot::~PreviewSlot()
{
    // The view goes: its preview goes first, without calling back into the view.
    if (CMyPreviewView* preview = view) {
        view = nullptr;
        preview->DetachView();
        delete preview;
    }
}
