#include "view/DesignView.h"

#include "windows/DataTipWnd.h"

#include "MessageBox.h"
#include "SettingsStore.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "base/PointDefaults.h"
#include "dialogs/AutoSaveDlg.h"
#include "dialogs/SettingsDialogs.h"
#include "dialogs/SizeTableDlg.h"
#include "dialogs/UnitsDlg.h"
#include "document/CmdUI.h"
#include "process/Profile.h"

#include <cstdio>

CDesignView::CDesignView(CDesignDoc* doc, QWidget* parent) : CDrawView(parent), m_pDocument(doc)
{
    SetDocumentData(doc);
    DataTip = std::make_unique<CDataTipWnd>();
    DataTip->Create(viewport());
    DataTip->m_bOn = true;
    CreateLabelFont();
}

CDesignView::~CDesignView() { OnDestroy(); }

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

void CDesignView::OnAutoSaveSettings()
{
    // The document keeps its switch until the dialog is answered with OK.
    const bool on = GetProfileInt("AutoSave File Section", "Auto Save or Not", 1) != 0;
    CAutoSaveDlg dlg(this, on ? 1 : 0);
    if (dlg.DoModal() != IDOK)
        return;
    m_pDocument->RecordFileActive = dlg.m_bAutoSave != 0;
    WriteProfileInt("AutoSave File Section", "Auto Save or Not", dlg.m_bAutoSave);
}

void CDesignView::OnUnits()
{
    CUnitsDlg dlg(this, m_pDocument->m_nUnit);
    if (dlg.DoModal() != IDOK)
        return;
    m_pDocument->m_nUnit = g_nCurrentUnit = dlg.GetUnit();
    WriteProfileInt("Settings", "Scale Int Item", dlg.GetUnit());
}

void CDesignView::OnSetDotShape()
{
    CMainFrame* frame = GetMainFrame();
    CPointShapeDlg dlg(this, CPointShapeDlg::ShapeIndex(g_nDotShape), frame ? frame->m_fDotSize : g_fDotSize);
    dlg.DoModal();
}

void CDesignView::OnMonitorInfo()
{
    CMonitorDlg dlg(nullptr);
    dlg.DoModal();
}

void CDesignView::OnActualSizeZoom()
{
    const QRect rc = viewport()->rect();
    CPoint centre((rc.left() + rc.right() + 1) / 2, (rc.top() + rc.bottom() + 1) / 2);
    CMainFrame* frame = GetMainFrame();
    SetZoom(frame ? frame->m_fActualZoom : 1.0f);
    FloatPoint logical;
    ClientToLogical(&centre, 1, &logical);
    ScrollToLogical(static_cast<int>(logical.x), static_cast<int>(logical.y));
}

void CDesignView::OnPlotterCalibration()
{
    ReadPlotterErrors();
    CPlotterCalibrationDlg dlg(nullptr, PlotterErrorX, PlotterErrorY);
    if (dlg.DoModal() != IDOK)
        return;
    float fx, fy;
    // Lengths that are not positive give no factors: the stored ones stay.
    if (!CPlotterCalibrationDlg::Factors(dlg.m_fDrawnX, dlg.m_fPlottedX, dlg.m_fDrawnY, dlg.m_fPlottedY, PrintScale,
                                         fx, fy))
        return;
    PlotterErrorX = fx;
    PlotterErrorY = fy;
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(fx));
    WriteProfileString("Settings", "PlotterErrorX", text);
    std::snprintf(text, sizeof text, "%f", static_cast<double>(fy));
    WriteProfileString("Settings", "PlotterErrorY", text);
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
    case ID_SETTINGS_DOT_SHAPE:
        if (!ui)
            OnSetDotShape();
        return true;
    case ID_SETTINGS_MONITOR:
        if (!ui)
            OnMonitorInfo();
        return true;
    case ID_VIEW_ACTUAL_SIZE:
        if (!ui)
            OnActualSizeZoom();
        return true;
    case ID_SETTINGS_PLOTTER:
        if (!ui)
            OnPlotterCalibration();
        return true;
    case ID_VIEW_SKETCH:
        if (ui)
            OnUpdateFashionSketch(ui);
        else
            OnFashionSketch();
        return true;
    case ID_FILE_DIGITIZER_INPUT:
        if (ui)
            OnUpdateDigitizerInput(ui);
        else
            OnDigitizerInput();
        return true;
    case kLengthDisplayCommand:
        if (ui)
            ui->SetCheck(ShowLengths != 0);
        else
            OnToggleLengthDisplay();
        return true;
    case ID_VIEW_ZOOM_OUT:
        if (!ui)
            ZoomOut();
        return true;
    case ID_VIEW_ZOOM_IN:
        if (ui)
            ui->SetCheck(MouseMode == MouseZoomWindow);
        else
            ZoomWindow();
        return true;
    case ID_VIEW_ZOOM_PREVIOUS:
        if (!ui)
            ZoomPrevious();
        return true;
    case ID_VIEW_ZOOM_RESTORE:
        if (!ui)
            ZoomRestore();
        return true;
    case ID_VIEW_ZOOM_ALL:
        if (!ui)
            ZoomAll();
        return true;
    case ID_VIEW_REFRESH:
        if (!ui)
            Invalidate(true);
        return true;
    case ID_VIEW_SIZE_TABLE:
        if (!ui) {
            // The size table of this document, beside its pattern file or its autosave file.
            CDesignDoc* doc = GetDocument();
            CSizeTableDlg dlg(this, doc ? doc->m_nUnit : g_nCurrentUnit, false, std::string(),
                              {doc != nullptr, doc ? doc->GetPathName() : std::string(),
                               doc ? doc->RecordFilePath : std::string()});
            dlg.DoModal();
        }
        return true;
    case ID_VIEW_SEAM_ALLOWANCE:
    case ID_VIEW_ANNOTATIONS: {
        bool& flag = DisplayFlags[id == ID_VIEW_SEAM_ALLOWANCE ? FlagSeamAllowance : FlagMarks];
        if (ui)
            ui->SetCheck(flag);
        else {
            flag = !flag;
            Invalidate(true);
        }
        return true;
    }
    case ID_SETTINGS_AUTOSAVE:
        if (!ui)
            OnAutoSaveSettings();
        return true;
    case ID_SETTINGS_UNITS:
        if (!ui)
            OnUnits();
        return true;
    default: return false;
    }
}
