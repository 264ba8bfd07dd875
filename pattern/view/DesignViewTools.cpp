// The tools of the pattern view: the five range tables, activation, EndTool and RestartTool, the
// command state of the tool commands and the right mouse button.
#include "view/DesignView.h"

#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "base/DrawObj.h"
#include "document/CmdUI.h"

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The tables of the five ranges: id, step function, preview function, cursor, box. A null step
// function is a tool not built yet; its command stays disabled. Ids of a range without a row have
// no tool: choosing one shows its prompt only.
const CDesignView::ToolRow kDrawTools[] = {
    {32772, &CDesignView::ToolAnyPoint, nullptr, 2, false, 0x2}, // the projection distance
    {32773, &CDesignView::ToolRelativePoint, nullptr, 2, false},
    {32774, &CDesignView::ToolEqualDivisionPoint, nullptr, 1, false, 0x10}, // the count
    {32775, &CDesignView::ToolFixedLengthPoint, nullptr, 1, false, 0x1}, // the length
    {32776, &CDesignView::ToolStraightLine, &CDesignView::PreviewStraightLine, 2, false},
    {32777, &CDesignView::ToolParallelLine, &CDesignView::PreviewParallelLine, 1, false, 0x2}, // the offset
    {32778, &CDesignView::ToolPerpendicularLine, &CDesignView::PreviewPerpendicularLine, 1, false, 0x4}, // the length
    {32779, &CDesignView::ToolRectangle, &CDesignView::PreviewRectangle, 2, false},
    {32780, &CDesignView::ToolRegularPolygon, &CDesignView::PreviewRegularPolygon, 2, false, 0xD}, // sides, mode, size
    {32781, &CDesignView::ToolArc3Point, &CDesignView::PreviewArc3Point, 2, false},
    {32782, &CDesignView::ToolArcCompass, &CDesignView::PreviewArcCompass, 2, false, 0xE}, // radius, angles
    {32783, &CDesignView::ToolCurve, &CDesignView::PreviewCurve, 2, false},
    {32784, &CDesignView::ToolCircle, &CDesignView::PreviewCircle, 2, false, 0x2}, // radius
    {32785, &CDesignView::ToolCurveAttached, &CDesignView::PreviewCurveAttached, 1, false},
    {32786, &CDesignView::ToolCurveFree, &CDesignView::PreviewCurveFree, 1, false},
    {32787, &CDesignView::ToolTangentLine, &CDesignView::PreviewTangentLine, 1, false, 0x4}, // the length
    {32788, &CDesignView::ToolCommonTangent, nullptr, 1, false},
    {32789, &CDesignView::ToolExtendLine, &CDesignView::PreviewExtendLine, 1, false, 0x2}, // the extension or total
    {32790, &CDesignView::ToolAngleLine, &CDesignView::PreviewAngleLine, 1, false, 0xC}, // the angle, the length
    {32791, &CDesignView::ToolBisector, &CDesignView::PreviewBisector, 1, false, 0x4}, // the length
    {32792, &CDesignView::ToolMultiLine, &CDesignView::PreviewMultiLine, 2, false, 0x3}, // count, spacing
    {32793, &CDesignView::ToolDivisionLines, nullptr, 1, false, 0x10}, // the count
    {32794, &CDesignView::ToolBlockInsert, &CDesignView::PreviewBlockInsert, 2, false},
    {32795, &CDesignView::ToolBlockSave, nullptr, 1, false},
    {32796, &CDesignView::ToolBlockDefine, nullptr, 1, true},
    {32797, &CDesignView::ToolBlockUndefine, nullptr, 1, false},
    {32798, &CDesignView::ToolCurveTemplateCall, nullptr, 2, false}, // the curve-template choice dialog first
    {32799, &CDesignView::ToolCurveTemplateRegister, nullptr, 1, false},
    {32800, &CDesignView::ToolFixedLengthLine, &CDesignView::PreviewFixedLengthLine, 2, false, 0x2}, // the length
    {32801, &CDesignView::ToolPolyline, &CDesignView::PreviewPolyline, 2, false},
};

const CDesignView::ToolRow kEditTools[] = {
    {32820, &CDesignView::ToolMoveEntities, &CDesignView::PreviewMoveEntities, 1, true},
    {32821, &CDesignView::ToolRotateEntities, &CDesignView::PreviewRotateEntities, 1, true, 0x4}, // the angle
    {32822, &CDesignView::ToolMirrorEntities, &CDesignView::PreviewMirrorEntities, 1, true},
    {32823, &CDesignView::ToolStretch, &CDesignView::PreviewStretch, 2, true},
    {32824, &CDesignView::ToolTrim, nullptr, 1, true},
    {32825, &CDesignView::ToolBreak, nullptr, 1, false},
    {32826, &CDesignView::ToolExtendTo, nullptr, 1, false},
    {32827, &CDesignView::ToolMakeVertical, nullptr, 1, true},
    {32828, &CDesignView::ToolMakeHorizontal, nullptr, 1, true},
    {32829, &CDesignView::ToolAlign, &CDesignView::PreviewAlign, 1, true},
    {32830, &CDesignView::ToolAddKeyPoint, &CDesignView::PreviewAddKeyPoint, 1, false},
    {32831, &CDesignView::ToolDeleteKeyPoint, nullptr, 2, false},
    {32832, &CDesignView::ToolMoveKeyPoint, &CDesignView::PreviewMoveKeyPoint, 3, false},
    {32833, &CDesignView::ToolSimilar, &CDesignView::PreviewSimilar, 1, true},
    {32834, &CDesignView::ToolJoin, nullptr, 1, false},
    {32836, &CDesignView::ToolModifyLine, &CDesignView::PreviewModifyLine, 1, false}, // sets the modify-line state
};

const CDesignView::ToolRow kPieceTools[] = {
    {32840, &CDesignView::ToolPieceExtract, nullptr, 1, true},
    {32841, &CDesignView::ToolPleatCreate, nullptr, 1, false},
    {32842, &CDesignView::ToolPleatOpen, nullptr, 1, false},
    {32843, &CDesignView::ToolPleatClose, nullptr, 1, false},
    {32844, &CDesignView::ToolAutoEdgeDart, nullptr, 1, false, 0x4}, // the width
    {32846, &CDesignView::ToolDartSmooth, &CDesignView::PreviewDartSmooth, 1, false},
    {32847, &CDesignView::ToolSymmetryCancel, nullptr, 1, false},
    {32849, &CDesignView::ToolDartReadIn, nullptr, 1, false},
    {32851, &CDesignView::ToolDartCap, nullptr, 1, false},
    {32852, &CDesignView::ToolDartCurve, &CDesignView::PreviewDartCurve, 1, false},
    {32853, &CDesignView::ToolDartRatioSplit, nullptr, 2, false, 1u << 3},
    {32854, &CDesignView::ToolDartEqualMove, nullptr, 1, false},
    {32856, &CDesignView::ToolDartMerge, nullptr, 1, false},
    {32864, &CDesignView::ToolPieceEqualSplitMove, nullptr, 1, false, 1u << 4},
    {32866, &CDesignView::ToolPieceCutMove, nullptr, 1, false},
    {32867, &CDesignView::ToolPieceMerge, nullptr, 1, false},
    {32868, &CDesignView::ToolPieceSplit, nullptr, 1, false},
    {32869, &CDesignView::ToolSymmetryClose, nullptr, 1, false},
    {32870, &CDesignView::ToolSymmetryUnfold, nullptr, 1, false},
    {32871, &CDesignView::ToolDartCapDelete, nullptr, 1, false},
    {32872, &CDesignView::ToolReplaceNetEdge, nullptr, 1, false},
    {32873, &CDesignView::ToolCurvedDartToStraight, nullptr, 1, false},
    {32874, &CDesignView::ToolDartDissolve, nullptr, 1, false},
    {32875, &CDesignView::ToolDartModify, nullptr, 1, false},
    {32876, &CDesignView::ToolDartToSplitLine, nullptr, 1, false},
    {32877, &CDesignView::ToolPieceDissolve, nullptr, 1, false},
    {32878, &CDesignView::ToolPleatDelete, nullptr, 1, false},
    {32879, &CDesignView::ToolPleatModify, nullptr, 1, false}, // never offered
    {32941, &CDesignView::ToolAddSeamAllowance, nullptr, 1, true, 0x6}, // the widths
    {32942, &CDesignView::ToolCornerCut, nullptr, 1, true},
    {32943, &CDesignView::ToolDeleteSeamAllowance, nullptr, 1, true},
    {32944, &CDesignView::ToolSeamStep, nullptr, 1, false},
    {32945, &CDesignView::ToolMakeCutPiece, nullptr, 1, true},
    {32946, &CDesignView::ToolDeleteMark, nullptr, 1, false},
    {32947, &CDesignView::ToolRemoveElementFromPiece, nullptr, 1, false},
    {32948, &CDesignView::ToolAddElementToPiece, nullptr, 1, true},
};

const CDesignView::ToolRow kMarkTools[] = {
    {32901, &CDesignView::ToolGrainFree, &CDesignView::PreviewGrainFree, 1, false},
    {32902, &CDesignView::ToolGrainVertical, &CDesignView::PreviewGrainVertical, 1, false, 0x4, 0x4}, // the length
    {32903, &CDesignView::ToolGrainParallel, &CDesignView::PreviewGrainParallel, 1, false, 0x4, 0x4}, // the length
    {32904, &CDesignView::ToolGrainBias, &CDesignView::PreviewGrainBias, 1, false},
    {32908, &CDesignView::ToolWavePleat, nullptr, 1, false},
    {32910, nullptr /* ToolInnerFill */, nullptr, 1, false}, // never offered
    {32912, &CDesignView::ToolTopstitchSingle, nullptr, 1, false, 0x2}, // the distance
    {32913, &CDesignView::ToolTopstitchDouble, nullptr, 1, false, 0x6}, // the two distances
    {32914, &CDesignView::ToolDirectionFree, &CDesignView::PreviewGrainFree, 1, false},
    {32915, &CDesignView::ToolDirectionVertical, &CDesignView::PreviewGrainVertical, 1, false, 0x4, 0x4}, // the length
    {32916, &CDesignView::ToolDirectionParallel, &CDesignView::PreviewGrainParallel, 1, false, 0x4, 0x4}, // the length
    {32917, &CDesignView::ToolDirectionBias, &CDesignView::PreviewGrainBias, 1, false},
    {32919, &CDesignView::ToolButton, nullptr, 1, false},
    {32923, &CDesignView::ToolHole, nullptr, 1, false, 0x4}, // the radius
    {32924, &CDesignView::ToolNotch, &CDesignView::PreviewNotch, 8, false, 0x4}, // the angle
    {32925, &CDesignView::ToolTextLabel, &CDesignView::PreviewTextLabel, 1, false},
    {32926, nullptr /* ToolRegion */, nullptr, 1, false}, // never offered
    {32927, &CDesignView::ToolDimensionElement, &CDesignView::PreviewDimensionElement, 1, false},
    {32928, &CDesignView::ToolDimensionPartial, &CDesignView::PreviewDimensionPartial, 1, false},
    {32929, &CDesignView::ToolDimensionAngle, &CDesignView::PreviewDimensionAngle, 1, false},
    {32930, &CDesignView::ToolNotchAngle, &CDesignView::PreviewNotchAngle, 1, false, 0x4}, // the angle
};

const CDesignView::ToolRow kCheckTools[] = {
    {32960, &CDesignView::ToolMeasureAngle, nullptr, 1, false},
    {32961, &CDesignView::ToolMeasureRadius, nullptr, 1, false},
    {32963, &CDesignView::ToolMeasurePerimeter, nullptr, 1, false},
    {32965, &CDesignView::ToolMeasureArea, nullptr, 1, false},
    {32967, &CDesignView::ToolCornerMatchCheck, &CDesignView::PreviewCornerMatchCheck, 1, false, 0x10}, // the length
    {32968, &CDesignView::ToolLinkedMatchCheck, nullptr, 1, false},
    {32969, &CDesignView::ToolMovingMatchCheck, nullptr, 1, false},
    {32970, &CDesignView::ToolMeasureDistance, &CDesignView::PreviewMeasureDistance, 9, false},
    {32971, &CDesignView::ToolMeasureLengthBetweenPoints, &CDesignView::PreviewMeasureLengthBetweenPoints, 1, false},
    {32972, &CDesignView::ToolPairingCheck, nullptr, 1, false},
    {32973, &CDesignView::ToolMeasureLineLength, nullptr, 1, false},
    {32974, &CDesignView::ToolTwoGroupCheck, nullptr, 1, false},
};

// Tools whose commands lie outside the five ranges: their own handlers start them (OnCmdMsg);
// the rows name their functions and the steps at which they read a typed number.
const CDesignView::ToolRow kOtherTools[] = {
    {CDesignView::kScaleCommand, &CDesignView::ToolScale, &CDesignView::PreviewScale, 1, true, 0x4}, // the ratio
    {CDesignView::kFilletCommand, &CDesignView::ToolFillet, &CDesignView::PreviewFillet, 1, false},
    {CDesignView::kFillCommand, &CDesignView::ToolFill, nullptr, 1, true},
    {CDesignView::kPieceFillCommand, &CDesignView::ToolPieceFill, nullptr, 1, true},
    {CDesignView::kBlockReplace, &CDesignView::ToolBlockReplace, nullptr, 1, false},
    {CDesignView::kPieceBlockMoveCommand, &CDesignView::ToolPieceBlockMove, &CDesignView::PreviewPieceBlockMove, 1, false},
    {CDesignView::kPieceBlockRotateCommand, &CDesignView::ToolPieceBlockRotate, &CDesignView::PreviewPieceBlockRotate, 1,
     false, 0x2}, // the angle
    {CDesignView::kPieceBlockScaleCommand, &CDesignView::ToolPieceBlockScale, &CDesignView::PreviewPieceBlockScale, 1,
     false, 0x2}, // the ratio
};

template <size_t N> const CDesignView::ToolRow* FindIn(const CDesignView::ToolRow (&table)[N], unsigned id)
{
    for (const CDesignView::ToolRow& row : table)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Tools that are never offered, whatever the state.
constexpr unsigned kNeverOffered[] = {32845, 32857, 32858, 32859, 32879, 32910, 32926};

} // namespace

bool CDesignView::IsToolCommand(unsigned id)
{
    return (id >= kDrawFirst && id <= kDrawLast) || (id >= kEditFirst && id <= kEditLast) ||
           (id >= kPieceFirst && id <= kPieceLast) || (id >= kSeamFirst && id <= kSeamLast) ||
           (id >= kMarkFirst && id <= kMarkLast) || (id >= kCheckFirst && id <= kCheckLast);
}

int CDesignView::RangeCursor(unsigned id) { return id >= kDrawFirst && id <= kDrawLast ? 2 : 1; }

const CDesignView::ToolRow* CDesignView::FindToolRow(unsigned id) const
{
    if (id >= kDrawFirst && id <= kDrawLast)
        return FindIn(kDrawTools, id);
    if (id >= kEditFirst && id <= kEditLast)
        return FindIn(kEditTools, id);
    if (id >= kMarkFirst && id <= kMarkLast)
        return FindIn(kMarkTools, id);
    if (id >= kCheckFirst && id <= kCheckLast)
        return FindIn(kCheckTools, id);
    if ((id >= kPieceFirst && id <= kPieceLast) || (id >= kSeamFirst && id <= kSeamLast))
        return FindIn(kPieceTools, id);
    return FindIn(kOtherTools, id);
}

void CDesignView::OnDrawCommand(unsigned id) { ActivateTool(id); }
void CDesignView::OnEditCommand(unsigned id) { ActivateTool(id); }
void CDesignView::OnPieceCommand(unsigned id) { ActivateTool(id); }
void CDesignView::OnMarkCommand(unsigned id) { ActivateTool(id); }
void CDesignView::OnCheckCommand(unsigned id) { ActivateTool(id); }

void CDesignView::ActivateTool(unsigned id)
{
    // Choosing the active tool again keeps its step and its picks.
    if (id != CurrentCommand) {
        EndTool();
        EnableBoxSelect(false);
        CurrentCommand = id;
        m_pDocument->SetStep(0, id);
        PostToMainWindow(WM_SHOWPROMPT, id, 0);
        const int cursor = RangeCursor(id);
        SetToolCursor(cursor, 0);
        SavedToolCursor = cursor;
        if (const ToolRow* row = FindToolRow(id)) {
            ToolClickHandler = row->step;
            ToolMoveHandler = row->preview;
            if (row->cursor != cursor) {
                SetToolCursor(row->cursor, 0);
                SavedToolCursor = row->cursor;
            }
            if (row->box)
                EnableBoxSelect(true);
            // The curve template to fit is chosen before the first click.
            if (id == kCurveTemplateCallCommand) {
                BeginCurveTemplateCall();
                if (CurrentCommand != id)
                    return;
            }
            // The modify-line tool starts dragging points, with the element's own image shown.
            if (id == kModifyLineCommand) {
                ModifyLineState = 1;
                ModifyLineMode = 0;
                ModifyLinePiece = nullptr;
            }
        } else {
            // No tool for the id: its prompt shows, and the next tool or click replaces it.
            ToolClickHandler = nullptr;
            ToolMoveHandler = nullptr;
            EnableBoxSelect(true);
        }
    }
    SnapMarkerShown = 0;
}

void CDesignView::EndTool()
{
    // A piece drag of no tool ends with the tool state: its copy goes with the pick stack, and a
    // tool chosen while the button is held is not taken for the drag at the release.
    PieceDragActive = 0;
    DraggedPiece = nullptr;
    SetToolCursor(0, 0);
    m_pDocument->EndOperation();
    PreviousCommand = CurrentCommand;
    CurrentCommand = 0;
    ToolClickHandler = nullptr;
    ToolMoveHandler = nullptr;
    EnableBoxSelect(true);
    PostToMainWindow(WM_SHOWPROMPT, 0, 0);
    m_pDocument->ClearSelection();
    MouseMode = MouseBoxSelect;
    ManualScroll = 0;
    AlignPiece = nullptr;
    BreakPiece = nullptr;
    ModifyLinePiece = nullptr;
    FillPicks.clear();
    FillPicks.clear();
    // The curve saved for REDO belongs to the curve tool's run.
    DropCurveRedoCopy();
    Invalidate(true);
}

void CDesignView::RestartTool()
{
    SetToolCursor(SavedToolCursor, 0);
    m_pDocument->EndOperation();
    PreviousCommand = CurrentCommand;
    EnableBoxSelect(true);
    m_pDocument->SetStep(0, CurrentCommand);
    PostToMainWindow(WM_SHOWPROMPT, CurrentCommand, 0);
    m_pDocument->ClearSelection();
    ManualScroll = 0;
    // The curve saved for REDO belongs to the curve tool's run.
    DropCurveRedoCopy();
    Invalidate(true);
}

void CDesignView::OnUpdateToolCommand(CCmdUI* ui)
{
    const unsigned id = ui->m_nID;
    if (std::find(std::begin(kNeverOffered), std::end(kNeverOffered), id) != std::end(kNeverOffered)) {
        ui->Enable(false);
        return;
    }
    if (DigitizerDialog && DigitizerDialog->isVisible()) {
        ui->Enable(false);
        return;
    }
    // A tool that is not built yet is not offered.
    const ToolRow* row = FindToolRow(id);
    if (row && !row->step) {
        ui->Enable(false);
        return;
    }
    ui->Enable(true);
    ui->SetCheck(id == CurrentCommand ? 1 : 0);
}

void CDesignView::OnRButtonUp(unsigned flags, CPoint point)
{
    if (!ToolClickHandler && HighlightedPiece) {
        HighlightedPiece->Select(false);
        HighlightedPiece = nullptr;
        GrainDragActive = 0;
        Invalidate(true);
    }
    if (DigitizerActive)
        return;
    if (MouseMode == MouseZoomWindow) {
        MouseMode = MouseBoxSelect;
        SetToolCursor(ToolCursor, 0);
        return;
    }
    // The pop-up menus (DesignViewMenus.cpp): the modify-line tool's, the curve tool's with
    // precise drawing on, or with no tool the menu of a text, block or mark region under the
    // point. The right click goes on to its own work; a command chosen comes after it.
    if (const ToolRow* modifyLine = FindToolRow(32836); ToolClickHandler && modifyLine &&
                                                        ToolClickHandler == modifyLine->step)
        ShowModifyLineMenu(point);
    else if (PreciseDrawing && ToolClickHandler == &CDesignView::ToolCurve)
        ShowCurveMenu(point);
    else if (!ToolClickHandler) {
        ShowTextContextMenu(point);
        ShowBlockContextMenu(point);
        ShowFillContextMenu(point);
    }

    // The right button takes the marker's point, or the cursor's; it does not snap.
    FloatPoint p;
    if (SnapMarkerShown) {
        // The marker goes from the screen: drawn once more in XOR where it stands.
        p = SnapMarkerPoint;
        ToggleSnapMarker();
        SnapMarkerShown = 0;
    } else
        p = ModelPoint(point);
    if (flags & MK_SHIFT)
        p = Orthogonal(p);

    if (ToolClickHandler) {
        (this->*ToolClickHandler)(TOOL_RCLICK, p.x, p.y);
        if (CurrentCommand == 0)
            Invalidate(true);
    } else if (!PickEntity(p.x, p.y, false, 0xFFFFFFFFu, 0)) {
        // Empty space repeats the last tool; the check tools, the block replacement and the
        // piece location are not repeated.
        const unsigned previous = PreviousCommand;
        if (previous >= kDrawFirst && previous <= kDrawLast)
            OnDrawCommand(previous);
        else if (previous >= kEditFirst && previous <= kEditLast)
            OnEditCommand(previous);
        else if (previous >= kMarkFirst && previous <= kMarkLast)
            OnMarkCommand(previous);
        else if (previous >= kPieceFirst && previous <= kSeamLast && IsToolCommand(previous))
            OnPieceCommand(previous);
    }
    // The polyline tool keeps its own last point.
    if (CurrentCommand && CurrentCommand != kPolylineCommand && m_pDocument->GetStep(CurrentCommand) > 0)
        LastPoint = p;
}

// ---- What the drawing tools share ----

CDesignView::CXorDrawing::CXorDrawing(CDesignView& view) : m_view(view), m_dc(view.GetDC())
{
    m_dc->SetROP2(R2_NOTXORPEN);
    m_dc->SelectObject(&view.HollowBrush);
}

CDesignView::CXorDrawing::~CXorDrawing()
{
    m_view.SnapMarkerShown = 0;
    m_view.ReleaseDC(m_dc);
}

void CDesignView::CXorDrawing::Draw(CDrawObj* obj)
{
    if (obj)
        m_view.DrawObject(obj, m_dc, PaintNormal);
}

float CDesignView::DisplayFactor() const { return CCommandBar::UnitFactor(m_pDocument->m_nUnit); }

void CDesignView::PostShownValue(float value, bool asLength)
{
    const float shown = asLength ? value * DisplayFactor() : value;
    uint32_t bits;
    std::memcpy(&bits, &shown, sizeof bits);
    PostToMainWindow(WM_SHOWVALUE, bits, 0);
}
