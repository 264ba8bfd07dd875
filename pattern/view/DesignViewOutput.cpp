// The pattern view's output commands: print and print preview after the print preset, the print
// job with the options as they stand, and the DXF export of the loose drawing.
#include "view/DesignView.h"

#include "DxfExport.h"
#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "PrintPresetDlg.h"
#include "app/DesignDoc.h"

#include <string>

bool CDesignView::AskPrintPreset(PrintPresetChoice* choice)
{
    CPrintPresetDlg dlg(false, false, PlotterErrorX, PlotterErrorY, this);
    if (dlg.DoModal() != IDOK)
        return false;
    choice->scaleName = dlg.m_strScale;
    choice->oneSheet = dlg.m_bOneSheet != 0;
    choice->seamLines = dlg.m_bSeamLines != 0;
    choice->netOutline = dlg.m_bNetOutline != 0;
    choice->annotations = dlg.m_bAnnotations != 0;
    choice->styleNo = dlg.m_bStyleNo != 0;
    choice->pieceName = dlg.m_bPieceName != 0;
    choice->material = dlg.m_bMaterial != 0;
    choice->sizeName = dlg.m_bSizeName != 0;
    choice->piecesPerSet = dlg.m_bSetCount != 0;
    choice->xDrawn = dlg.m_fDrawnX;
    choice->yDrawn = dlg.m_fDrawnY;
    choice->xPrinted = dlg.m_fPrintedX;
    choice->yPrinted = dlg.m_fPrintedY;
    return true;
}

void CDesignView::OnFilePrintCommand()
{
    ReadPlotterErrors();
    PrintPresetChoice choice;
    if (!AskPrintPreset(&choice))
        return;
    TakePrintPreset(choice);
    // The preview stays open beside the job; each keeps its own pages.
    OnFilePrintPreview();
    OnFilePrint();
}

void CDesignView::OnFilePrintPreviewCommand()
{
    ReadPlotterErrors();
    PrintPresetChoice choice;
    if (!AskPrintPreset(&choice))
        return;
    // The calibration at the scale the view printed at so far; kept in the view only.
    if (choice.xDrawn > 0.0f && choice.yDrawn > 0.0f && PrintScale > 0.0f) {
        PlotterErrorX = choice.xPrinted / (choice.xDrawn * PrintScale);
        PlotterErrorY = choice.yPrinted / (choice.yDrawn * PrintScale);
    }
    TakePrintPreset(choice);
    OnFilePrintPreview();
}

void CDesignView::OnFilePrintDirect() { OnFilePrint(); }

void CDesignView::ExportDxf()
{
    FileDialogRequest request;
    request.open = false;
    request.flags = OFN_OVERWRITEPROMPT;
    request.filter = "Drawing Exchange Format(*.dxf) | *.dxf || ";
    const std::optional<std::string> path = ShowFileDialog(request);
    if (!path)
        return;
    try {
        WriteDxfFile(*path, *m_pDocument);
    } catch (const CFileException& e) {
        // Nothing of the old file is lost; the user hears why the new one is not there.
        ShowMessageBox("无法导出文件：" + *path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
    }
}
