// The pattern view's own commands: the zoom commands and display switches of the 视区 menu, the
// switch of all point snaps, the two commands that move all pattern pieces between the view and
// the cut-piece bar, and the settings commands (notch, size table, autosave, unit, point shape,
// monitor, plotter calibration, colour, line weight and line style).
#include "view/DesignView.h"

#include "CommonDialogs.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/LineStylePopup.h"
#include "bars/LineWeightPopup.h"
#include "base/DrawObj.h"
#include "base/PointDefaults.h"
#include "dialogs/AutoSaveDlg.h"
#include "dialogs/NotchSettingDlg.h"
#include "dialogs/SettingsDialogs.h"
#include "dialogs/SizeTableDlg.h"
#include "dialogs/UnitsDlg.h"
#include "document/CmdUI.h"
#include "factory/EntityFactory.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"
#include "view/NewPieceNames.h"

#include <cstdio>
#include <memory>
#include <vector>

bool CDesignView::OnViewCmdMsg(unsigned id, CCmdUI* ui)
{
    // Handler and update handler (null: the command is enabled because it has a handler).
    struct Entry {
        unsigned id;
        void (CDesignView::*run)();
        void (CDesignView::*update)(CCmdUI*);
    };
    static const Entry kEntries[] = {
        {ID_VIEW_ZOOM_OUT, &CDesignView::OnZoomOut, nullptr},
        {ID_VIEW_ZOOM_IN, &CDesignView::OnZoomIn, &CDesignView::OnUpdateZoomIn},
        {ID_VIEW_ZOOM_RESTORE, &CDesignView::OnZoomRestore, nullptr},
        {ID_VIEW_ZOOM_ALL, &CDesignView::OnZoomAll, nullptr},
        {ID_VIEW_ZOOM_PREVIOUS, &CDesignView::OnZoomPrevious, nullptr},
        {ID_VIEW_REFRESH, &CDesignView::OnRefresh, nullptr},
        {ID_VIEW_SEAM_ALLOWANCE, &CDesignView::OnToggleSeamAllowance, &CDesignView::OnUpdateToggleSeamAllowance},
        {ID_VIEW_ANNOTATIONS, &CDesignView::OnToggleAnnotations, &CDesignView::OnUpdateToggleAnnotations},
        {ID_VIEW_ALL_SNAPS, &CDesignView::OnToggleAllSnaps, nullptr},
        {ID_PIECES_TO_VIEW, &CDesignView::OnAllPiecesToView, nullptr},
        {ID_PIECES_TO_PIECE_BAR, &CDesignView::OnAllPiecesToPieceBar, nullptr},
        {ID_SETTINGS_NOTCH, &CDesignView::OnNotchSettings, &CDesignView::OnUpdateSettingsCommand},
        {ID_VIEW_SIZE_TABLE, &CDesignView::OnSizeTable, &CDesignView::OnUpdateSettingsCommand},
        {ID_SETTINGS_AUTOSAVE, &CDesignView::OnAutoSaveSettings, &CDesignView::OnUpdateSettingsCommand},
        {ID_SETTINGS_UNITS, &CDesignView::OnUnits, &CDesignView::OnUpdateSettingsCommand},
        {ID_SETTINGS_PLOTTER, &CDesignView::OnPlotterCalibration, nullptr},
        {ID_SETTINGS_COLOR, &CDesignView::OnSetColor, &CDesignView::OnUpdateSettingsCommand},
        {ID_SETTINGS_LINE_WEIGHT, &CDesignView::OnSetLineWeight, &CDesignView::OnUpdateSettingsCommand},
        {ID_SETTINGS_LINE_STYLE, &CDesignView::OnSetLineStyle, &CDesignView::OnUpdateSettingsCommand},
        {ID_SETTINGS_DOT_SHAPE, &CDesignView::OnSetDotShape, nullptr},
        {ID_SETTINGS_MONITOR, &CDesignView::OnMonitorInfo, nullptr},
        {ID_VIEW_ACTUAL_SIZE, &CDesignView::OnActualSizeZoom, nullptr},
    };
    for (const Entry& e : kEntries) {
        if (e.id != id)
            continue;
        if (!ui)
            (this->*e.run)();
        else if (e.update)
            (this->*e.update)(ui);
        return true;
    }
    return false;
}

// ---- Zoom ----

void CDesignView::OnZoomOut()
{
    // One click, one step out: a zoom window (放大) waiting for its band ends with it, as a band
    // ends it, so that no zoom stays pressed.
    if (MouseMode == MouseZoomWindow) {
        MouseMode = MouseBoxSelect;
        SetToolCursor(ToolCursor, 0);
    }
    ZoomOut();
}

void CDesignView::OnZoomIn()
{
    ZoomWindow();
}

void CDesignView::OnUpdateZoomIn(CCmdUI* ui)
{
    ui->SetCheck(MouseMode == MouseZoomWindow);
}

void CDesignView::OnZoomRestore()
{
    ZoomRestore();
}

void CDesignView::OnZoomAll()
{
    // The drawing view's fit: 5 mm about every entity's box, and a band of a few pixels along
    // the window's edges so that pens and point marks at the edge stay whole.
    ZoomAll();
}

void CDesignView::OnZoomPrevious()
{
    ZoomPrevious();
}

void CDesignView::OnRefresh()
{
    Invalidate(true);
}

// ---- Display switches ----

void CDesignView::OnToggleSeamAllowance()
{
    bool& shown = DisplayFlags[FlagSeamAllowance];
    shown = !shown;
    for (CDrawPiece* piece : PatternPieces()) {
        for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
            CDrawObj* element = piece->GetOutlineElement(i);
            auto* notches = dynamic_cast<CDrawNotches*>(piece->GetRelationPartner(element, PRT_NOTCH));
            CDrawObj* seam = element ? piece->GetSeamLine(element) : nullptr;
            if (!notches || !seam)
                continue;
            if (shown) {
                notches->BuildMarks(element, seam);
            } else {
                notches->m_pCutEdge = nullptr;
                notches->BuildMarks(element, nullptr);
            }
        }
    }
    // The notch shapes changed in place.
    InvalidateSnapIndex();
    Invalidate(true);
}

void CDesignView::OnUpdateToggleSeamAllowance(CCmdUI* ui)
{
    ui->SetCheck(DisplayFlags[FlagSeamAllowance]);
}

void CDesignView::OnToggleAnnotations()
{
    bool& shown = DisplayFlags[FlagMarks];
    shown = !shown;
    Invalidate(true);
}

void CDesignView::OnUpdateToggleAnnotations(CCmdUI* ui)
{
    ui->SetCheck(DisplayFlags[FlagMarks]);
}

void CDesignView::OnToggleAllSnaps()
{
    constexpr uint32_t kPointSnaps = SNAP_ENDPOINT | SNAP_MIDPOINT | SNAP_POINT | SNAP_INTERSECTION |
                                     SNAP_PERPENDICULAR | SNAP_TANGENT | SNAP_ATTACH;
    SnapModes ^= kPointSnaps;
}

// ---- Pattern pieces and the cut-piece bar ----

std::vector<CDrawPiece*> CDesignView::PatternPieces() const
{
    std::vector<CDrawPiece*> pieces;
    for (int i = 0; i < m_pDocument->GetObjectCount(); ++i) {
        CDrawObj* obj = m_pDocument->GetObjectAt(i);
        if (obj && obj->m_dwType == DOT_PIECE)
            if (auto* piece = dynamic_cast<CDrawPiece*>(obj))
                pieces.push_back(piece);
    }
    return pieces;
}

template <class Edit> bool CDesignView::ReplaceWithEditedCopies(const std::vector<CDrawObj*>& chosen, Edit edit)
{
    // An entity that is not shown (a piece handed to the cut-piece bar) is left as it is: the
    // replacement would show it again. A running tool keeps entities of the document between its
    // steps, which the replacement takes out: it ends first, as it does for delete and undo.
    std::vector<CDrawObj*> entities;
    for (CDrawObj* e : chosen)
        if (!(e->m_dwState & DOS_HIDDEN))
            entities.push_back(e);
    if (entities.empty())
        return false;
    if (CurrentCommand || ToolClickHandler || ToolMoveHandler || PieceDragActive)
        EndTool();
    std::vector<std::unique_ptr<CDrawObj>> copies;
    for (CDrawObj* e : entities) {
        std::unique_ptr<CDrawObj> copy(CloneObject(e));
        if (!copy)
            return false;
        edit(*copy);
        copies.push_back(std::move(copy));
    }
    std::vector<CDrawObj*> olds = entities;
    std::vector<CDrawObj*> news;
    for (auto& c : copies)
        news.push_back(c.get());
    if (!m_pDocument->ReplaceObjectsPairwise(olds.data(), news.data(), static_cast<int>(news.size())))
        return false;
    // The document holds the copies now (every old entity was one of its own).
    CDC* dc = GetDC();
    const int oldRop = dc->SetROP2(R2_COPYPEN);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    for (auto& c : copies)
        DrawObject(c.release(), dc, PaintNormal);
    dc->SelectObject(oldBrush);
    dc->SetROP2(oldRop);
    ReleaseDC(dc);
    SnapMarkerShown = 0;
    m_pDocument->UpdateAllViews();
    return true;
}

void CDesignView::OnAllPiecesToView()
{
    // The hidden bit is a mark of the entity, as the selection is: no edit of the document.
    CMainFrame* frame = GetMainFrame();
    for (CDrawPiece* piece : PatternPieces()) {
        piece->SetHidden(false);
        if (frame)
            frame->SendMessage(WM_SELECTCUTPIECE, reinterpret_cast<uintptr_t>(piece), 0);
    }
    Invalidate(true);
    viewport()->repaint();
}

void CDesignView::OnAllPiecesToPieceBar()
{
    // New names go on after the largest number of the document's 新建N names, read whole.
    RenumberNewPieces(*m_pDocument);
    static const std::string kDefaultSize = "3";
    static const std::string kDefaultMaterial = Utf8ToGb("面料1");
    CMainFrame* frame = GetMainFrame();
    const std::vector<CDrawPiece*> pieces = PatternPieces();
    for (CDrawPiece* piece : pieces) {
        if (piece->m_strName.empty()) {
            piece->m_strName = TakeNewPieceName();
            if (piece->m_strSize.empty())
                piece->m_strSize = kDefaultSize;
            if (piece->m_strMaterial.empty())
                piece->m_strMaterial = kDefaultMaterial;
        }
        if (frame)
            frame->SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(piece),
                               reinterpret_cast<intptr_t>(static_cast<QWidget*>(this)));
    }
    // The pieces leave the view and stay in the document.
    for (CDrawPiece* piece : pieces)
        piece->SetHidden(true);
    Invalidate(true);
    viewport()->repaint();
}

// ---- Settings ----

void CDesignView::OnUpdateSettingsCommand(CCmdUI* ui)
{
    ui->Enable(true);
}

void CDesignView::OnNotchSettings()
{
    CNotchSettingDlg dlg(nullptr);
    dlg.DoModal();
}

void CDesignView::OnSizeTable()
{
    // The size table of this document, beside its pattern file or its autosave file.
    CDesignDoc* doc = GetDocument();
    CSizeTableDlg dlg(
        this, doc ? doc->m_nUnit : g_nCurrentUnit, false, std::string(),
        {doc != nullptr, doc ? doc->GetPathName() : std::string(), doc ? doc->RecordFilePath : std::string()});
    if (dlg.DoModal() == IDOK && doc)
        doc->TakeSizeTableInUse();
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
    if (!CPlotterCalibrationDlg::Factors(dlg.m_fDrawnX, dlg.m_fPlottedX, dlg.m_fDrawnY, dlg.m_fPlottedY, PrintScale, fx,
                                         fy))
        return;
    PlotterErrorX = fx;
    PlotterErrorY = fy;
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(fx));
    WriteProfileString("Settings", "PlotterErrorX", text);
    std::snprintf(text, sizeof text, "%f", static_cast<double>(fy));
    WriteProfileString("Settings", "PlotterErrorY", text);
}

void CDesignView::OnSetColor()
{
    // The dialog opens on green whatever the current colour.
    COLORREF colour = RGB(0, 255, 0);
    if (!ChooseColorDialog(&colour))
        return;
    if (!CSettingsStore::Instance().SetRawDword(ProfileKey("Settings"), "Color", colour))
        ShowMessageBox("写注册表出错!", MB_OK);
    std::vector<CDrawObj*> selected;
    for (int i = 0; i < m_pDocument->GetObjectCount(); ++i)
        if (CDrawObj* obj = m_pDocument->GetObjectAt(i); obj && (obj->m_dwState & DOS_SELECTED))
            selected.push_back(obj);
    ReplaceWithEditedCopies(selected, [colour](CDrawObj& copy) {
        copy.Select(false);
        copy.m_crColor = colour;
    });
}

void CDesignView::OnSetLineWeight()
{
    // The picker shows itself and deletes itself once it is done.
    new CLineWeightPopup(this);
}

void CDesignView::OnSetLineStyle()
{
    new CLineStylePopup(this);
}

intptr_t CDesignView::OnLineStyleChanged(uintptr_t, intptr_t)
{
    return OnLineSettingChanged(true, 1);
}

namespace {

bool TakesLineSetting(const CDrawObj* e)
{
    return e && (e->m_dwState & DOS_SELECTED) && !(e->m_dwType & DOT_POINT);
}

// Whether a member of the piece is selected: an inner one takes the setting, an outline one is
// only deselected.
bool HasSelectedMember(const CDrawPiece& piece)
{
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_INNER); ++i)
        if (TakesLineSetting(piece.GetInnerEntity(i)))
            return true;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        if (const CDrawObj* m = piece.GetOutlineElement(i); m && (m->m_dwState & DOS_SELECTED))
            return true;
    return false;
}

} // namespace

intptr_t CDesignView::OnLineSettingChanged(bool style, int fallback)
{
    uint32_t raw = 0;
    const int value = CSettingsStore::Instance().GetDword(ProfileKey("Settings"), style ? "Line Style" : "Line Weight", raw)
                          ? static_cast<int>(raw)
                          : fallback;
    auto restyle = [style, value](CDrawObj& e) {
        e.Select(false);
        if (style)
            e.m_nLineStyle = value;
        else
            e.m_nLineWeight = value;
    };
    // A pattern piece as a whole is not restyled: its selected inner members are, in a copy of
    // the piece; its selected outline members are only deselected.
    std::vector<CDrawObj*> chosen;
    for (int i = 0; i < m_pDocument->GetObjectCount(); ++i) {
        CDrawObj* obj = m_pDocument->GetObjectAt(i);
        if (!obj)
            continue;
        if (obj->m_dwType & DOT_PIECE) {
            if (const auto* piece = dynamic_cast<const CDrawPiece*>(obj); piece && HasSelectedMember(*piece))
                chosen.push_back(obj);
        } else if (TakesLineSetting(obj)) {
            chosen.push_back(obj);
        }
    }
    ReplaceWithEditedCopies(chosen, [&restyle](CDrawObj& copy) {
        auto* piece = (copy.m_dwType & DOT_PIECE) ? dynamic_cast<CDrawPiece*>(&copy) : nullptr;
        if (!piece) {
            restyle(copy);
            return;
        }
        for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_INNER); ++i)
            if (CDrawObj* m = piece->GetInnerEntity(i); TakesLineSetting(m))
                restyle(*m);
        for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
            if (CDrawObj* m = piece->GetOutlineElement(i); m && (m->m_dwState & DOS_SELECTED))
                m->Select(false);
    });
    return 1;
}
