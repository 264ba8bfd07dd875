// The pattern view's output commands: the print job with the options as they stand, and the DXF
// export of the loose drawing.
#include "view/DesignView.h"

#include "DxfExport.h"
#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "app/DesignDoc.h"

#include <string>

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
