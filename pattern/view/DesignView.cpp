#include "view/DesignView.h"

#include "windows/DataTipWnd.h"

#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "document/CmdUI.h"

#include <cstdio>

CDesignView::CDesignView(CDesignDoc* doc, QWidget* parent) : CDrawView(parent), m_pDocument(doc)
{
    SetDocumentData(doc);
    DataTip = std::make_unique<CDataTipWnd>();
    DataTip->Create(viewport());
    DataTip->m_bOn = true;
    CreateLabelFont();
    // The view starts with no tool, where a left-button drag selects with a box.
    EnableBoxSelect(true);
}

CDesignView::~CDesignView()
{
    // An open preview's job ends while the view is whole.
    ClosePrintPreview();
    OnDestroy();
}

void CDesignView::OnInitialUpdate()
{
    CDrawView::OnInitialUpdate();
    SetWorldSize(100000, 60000);
}

void CDesignView::OnEditUndo()
{
    // A running tool (or a piece drag) keeps entities of the document between its steps; the
    // undo may take them out, so the tool ends first.
    if (CurrentCommand || ToolClickHandler || ToolMoveHandler || PieceDragActive)
        EndTool();
    m_pDocument->Undo();
    m_pDocument->UpdateAllViews();
}

void CDesignView::OnEditRedo()
{
    if (CurrentCommand || ToolClickHandler || ToolMoveHandler || PieceDragActive)
        EndTool();
    m_pDocument->Redo();
    m_pDocument->UpdateAllViews();
}

bool CDesignView::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    if (id >= kFirstSnapCommand && id <= kLastSnapCommand) {
        if (ui)
            OnUpdateSnapCommand(ui);
        else
            OnSnapCommand(id);
        return true;
    }
    // The edit commands (DesignViewEdit.cpp).
    if (OnEditCmdMsg(id, ui))
        return true;
    // The commands of the tools' pop-up menus (DesignViewMenus.cpp).
    if (OnMenuCmdMsg(id, ui))
        return true;
    // The commands of the linked matching check's walk (tools/LinkedCheckTools.cpp).
    if (OnLinkedMatchCmdMsg(id, ui))
        return true;
    // The view and settings commands (DesignViewCommands.cpp).
    if (OnViewCmdMsg(id, ui))
        return true;
    if (IsToolCommand(id)) {
        if (ui)
            OnUpdateToolCommand(ui);
        else if (id >= kDrawFirst && id <= kDrawLast)
            OnDrawCommand(id);
        else if (id >= kEditFirst && id <= kEditLast)
            OnEditCommand(id);
        else if (id >= kMarkFirst && id <= kMarkLast)
            OnMarkCommand(id);
        else if (id >= kCheckFirst && id <= kCheckLast)
            OnCheckCommand(id);
        else
            OnPieceCommand(id);
        return true;
    }
    switch (id) {
    case kFillCommand:
        if (ui)
            OnUpdateToolCommand(ui);
        else
            OnEditFill();
        return true;
    case kPieceFillCommand:
        if (ui)
            OnUpdateToolCommand(ui);
        else
            OnPieceFill();
        return true;
    case kFillEditCommand:
        if (!ui)
            OnFillChangeStyle();
        return true;
    case kFillDeleteCommand:
        if (!ui)
            OnFillDelete();
        return true;
    case ID_VIEW_SKETCH:
        if (ui)
            OnUpdateFashionSketch(ui);
        else
            OnFashionSketch();
        return true;
    case kFilletCommand:
        if (ui)
            OnUpdateToolCommand(ui);
        else
            OnEditFillet();
        return true;
    case kBlockReplace:
        if (ui)
            OnUpdateToolCommand(ui);
        else
            OnBlockReplace();
        return true;
    case ID_FILE_DIGITIZER_INPUT:
        if (ui)
            OnUpdateDigitizerInput(ui);
        else
            OnDigitizerInput();
        return true;
    case ID_FILE_PRINT:
        if (!ui)
            OnFilePrintCommand();
        return true;
    case ID_FILE_PRINT_PREVIEW:
        if (!ui)
            OnFilePrintPreviewCommand();
        return true;
    case ID_FILE_PRINT_DIRECT:
    case ID_PRINT_AFTER_PREVIEW:
        if (!ui)
            OnFilePrintDirect();
        return true;
    case ID_FILE_EXPORT_DXF:
        if (!ui)
            ExportDxf();
        return true;
    case ID_FILE_PLOT:
        if (!ui)
            OnPrintToPlotter();
        return true;
    case kLengthDisplayCommand:
        if (ui)
            ui->SetCheck(ShowLengths != 0);
        else
            OnToggleLengthDisplay();
        return true;
    default: return false;
    }
}
