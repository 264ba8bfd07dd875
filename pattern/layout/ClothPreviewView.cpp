#include "layout/ClothPreviewView.h"

#include "MessageBox.h"
#include "PrintDialog.h"
#include "PrinterDC.h"
#include "PlotterModel.h"
#include "PlotterDlg.h"
#include "PrintPresetDlg.h"
#include "VirtualKeys.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"
#include "fills/DrawFill.h"
#include "layout/ClothPreviewFrameWnd.h"
#include "layout/ClothPreviewPieceBar.h"
#include "layout/ClothPreviewThread.h"
#include "layout/LayoutResources.h"
#include "marks/DrawNotches.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int PlotPageLength = 0;
int PlotPageWidth = 0;

namespace {

// The scale choices of the layout: the percent of the real size a piece takes on the page.
constexpr const char* kLayoutScales[] = {"100%", "50.0%", "33.33%", "25.0%", "20.0%", "12.5%", "10%"};

// The print preset dialog as the layout asks it: the scale list holds the percent choices,
// 100 % chosen unless the scale text names another of them.
class CLayoutPresetDlg : public CPrintPresetDlg {
public:
    using CPrintPresetDlg::CPrintPresetDlg;
    void LoadValues() override
    {
        CPrintPresetDlg::LoadValues();
        m_pScale->clear();
        for (const char* text : kLayoutScales)
            m_pScale->addItem(QString::fromLatin1(text));
        const int index = m_pScale->findText(QString::fromStdString(m_strScale));
        m_pScale->setCurrentIndex(std::max(0, index));
    }
};

// The drag and grab moves are not entered again while one is handled.
bool g_bDragMoveBusy = false;
bool g_bGrabMoveBusy = false;

} // namespace

CClothPreviewView::CClothPreviewView(CClothPreviewFrameWnd* frame, QWidget* parent)
    : CDrawView(parent), m_pFrame(frame)
{
    BackgroundColor = RGB(128, 128, 128);
    for (bool& flag : DisplayFlags)
        flag = true;
}

CClothPreviewView::~CClothPreviewView()
{
    // The pieces on the pages go with the pages (CLayoutPages); the grabbed outline with its owner.
    m_pGrabbed = nullptr;
    m_pGrabbedPiece = nullptr;
}

// ---- Set-up ----

void CClothPreviewView::PostQuit()
{
    if (m_pFrame && m_pFrame->GetThread())
        m_pFrame->GetThread()->PostQuitMessage();
}

bool CClothPreviewView::RunPresetDialog(bool plotter)
{
    CLayoutPresetDlg dlg(true, plotter, PlotterErrorX, PlotterErrorY, this);
    const bool ok = dlg.DoModal() == IDOK;
    if (ok || !plotter) {
        // The pieces' output options.
        m_options.m_bShowSeamEdges = dlg.m_bSeamLines != 0;
        m_options.m_bShowNetEdges = dlg.m_bNetOutline != 0;
        m_options.m_bShowMarks = dlg.m_bAnnotations != 0;
        m_options.m_bShowStyleNo = dlg.m_bStyleNo != 0;
        m_options.m_bShowPieceName = dlg.m_bPieceName != 0;
        m_options.m_bShowMaterial = dlg.m_bMaterial != 0;
        m_options.m_bShowSizeName = dlg.m_bSizeName != 0;
        m_options.m_bShowSetCount = dlg.m_bSetCount != 0;
        DisplayFlags[FlagSeamAllowance] = m_options.m_bShowSeamEdges;
        DisplayFlags[FlagMarks] = m_options.m_bShowMarks;
        DisplayFlags[FlagDartCaps] = m_options.m_bShowMarks;
        DisplayFlags[FlagGrainText] = m_options.m_bShowMarks;
        ShowStyleNo = m_options.m_bShowStyleNo;
        ShowPieceName = m_options.m_bShowPieceName;
        ShowMaterial = m_options.m_bShowMaterial;
        ShowSizeName = m_options.m_bShowSizeName;
        ShowPiecesPerSet = m_options.m_bShowSetCount;
        const float scale = static_cast<float>(std::atof(dlg.m_strScale.c_str())) * 0.01f;
        m_pages.m_fLayoutScale = std::clamp(scale, 0.1f, 1.0f);
        m_pages.m_fShrinkX = 1.0f / (1.0f - dlg.m_fShrinkX);
        m_pages.m_fShrinkY = 1.0f / (1.0f - dlg.m_fShrinkY);
        if (ok && plotter) {
            PlotterErrorX = dlg.m_fPrintedX / dlg.m_fDrawnX;
            PlotterErrorY = dlg.m_fPrintedY / dlg.m_fDrawnY;
        }
    }
    return ok;
}

void CClothPreviewView::OnInitialUpdate()
{
    CDrawView::OnInitialUpdate();
    if (g_nPieceOutputMode == 1) {
        CPlotterDlg plotter(this);
        if (plotter.DoModal() != IDOK) {
            PostQuit();
            return;
        }
        PlotPortName = PlotterPortName(plotter.m_strPort);
        m_strPlotterModel = plotter.m_strModel;
        SegmentedPlot = plotter.m_bSegPrint;
        SegmentLength = plotter.m_nSegLength;
        m_nPageWidth = plotter.m_nPaperLength;
        m_nPageHeight = plotter.m_nPaperWidth;
        const double factor = ::PlotterFactor(plotter.m_strResolution);
        PlotterFactor = static_cast<float>(factor);
        PlotPageLength = static_cast<int>(std::trunc(m_nPageWidth * 10.0 * factor));
        PlotPageWidth = static_cast<int>(std::trunc(m_nPageHeight * 10.0 * factor));
        SetWorldSize(m_nPageWidth, m_nPageHeight);
        SetZoom(1.0f);
        m_pages.m_fLayoutScale = m_pages.m_fShrinkX = m_pages.m_fShrinkY = 1.0f;
        ReadPlotterErrors();
        if (!RunPresetDialog(true)) {
            PostQuit();
            return;
        }
    } else {
        std::unique_ptr<CDC> printer = CreatePrinterInfoDC(ApplicationPrinter());
        if (!printer) {
            PostQuit();
            return;
        }
        m_nPageWidth = printer->GetDeviceCaps(HORZSIZE);
        m_nPageHeight = printer->GetDeviceCaps(VERTSIZE);
        printer.reset();
        SetWorldSize(m_nPageWidth, m_nPageHeight);
        SetZoom(5.0f);
        ReadPlotterErrors();
        if (!RunPresetDialog(false)) {
            PostQuit();
            return;
        }
    }
    SetToolCursor(0, 0);
}

void CClothPreviewView::OnPrepareDC(CDC* dc) { CDrawView::OnPrepareDC(dc); }

void CClothPreviewView::OnPrepareDC(CDC* dc, CPrintInfo* info) { CDrawView::OnPrepareDC(dc, info); }

void CClothPreviewView::OnBoxSelect(CRect) {}

bool CClothPreviewView::OnEraseBkgnd(CDC* dc)
{
    BackgroundColor = RGB(128, 128, 128);
    return CDrawView::OnEraseBkgnd(dc);
}

// ---- Drawing ----

void CClothPreviewView::RebuildNotches(CDrawPiece* piece, bool printing)
{
    if (!piece || !piece->m_pOutline)
        return;
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        CDrawObj* element = piece->GetOutlineElement(i);
        if (!element || piece->FindRelation(element, PRT_NOTCH) < 0)
            continue;
        auto* notches = dynamic_cast<CDrawNotches*>(piece->GetRelationPartner(element, PRT_NOTCH));
        if (!notches)
            continue;
        // The seam line the element is cut on (a loose one beside it included).
        CDrawObj* seam = piece->SewnOn(element);
        if (printing) {
            if (!seam)
                continue;
            notches->m_pCutEdge = nullptr;
            notches->BuildMarks(element, nullptr);
        } else if (seam) {
            notches->BuildMarks(element, seam);
        } else {
            notches->m_pCutEdge = nullptr;
            notches->BuildMarks(element, nullptr);
        }
    }
}

void CClothPreviewView::OnDraw(CDC* dc)
{
    if (!dc || dc->IsPrinting())
        return;
    const float halfW = m_nPageWidth / 2.0f, halfH = m_nPageHeight / 2.0f;
    FloatRect page{-halfW, halfH, halfW, -halfH};
    CRect sheet;
    ModelRectToLogical(&page, &sheet);
    dc->FillSolidRect(sheet, RGB(255, 255, 255));
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);

    for (PiecePlacement* p : m_pages.PlacementsOn(m_pages.GetCurrentPage())) {
        if (p->m_pPiece == m_pGrabbedPiece && m_pGrabbedPiece)
            continue;
        // The piece upright in its box: the box's larger y is the rectangle's top.
        FloatRect box{p->m_fLeft, p->m_fBottom, p->m_fRight, p->m_fTop};
        ModelRectToLogicalF(&box);
        const float rect[4] = {box.left, box.top, box.right, box.bottom};
        RebuildNotches(p->m_pPiece, false);
        const COLORREF own = p->m_pPiece->m_info.GetColour();
        const COLORREF colour = own == RGB(0, 0, 0) || own == RGB(255, 255, 255) ? RGB(0, 0, 0) : COLORREF(-1);
        p->m_pPiece->DrawCutPiece(rect, dc, 0x1B, true, colour, "", "", m_options);
    }

    if (m_pGrabOutline) {
        CPen pen(PS_DASH, 1, RGB(255, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        DrawOutlineInto(dc, m_pGrabOutline.get(), m_rcLastDrawn, true);
        dc->SelectObject(old);
    }

    // The page number.
    LOGFONT lf;
    lf.lfHeight = static_cast<int32_t>(-12.0f * Scale * 0.5f);
    if (std::abs(lf.lfHeight) > 4) {
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = 134;      // GB2312
        lf.lfOutPrecision = 3;   // stroke
        lf.lfClipPrecision = 2;  // stroke
        lf.lfQuality = 1;        // draft
        lf.lfPitchAndFamily = 2; // variable
        SetFaceName(lf, "\xCB\xCE\xCC\xE5"); // 宋体
        CFont font(lf);
        CFont* oldFont = dc->SelectObject(&font);
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkMode(TRANSPARENT);
        FloatPoint at{-10.0f, 10.0f - halfH};
        CPoint logical;
        ModelToLogical(&at, 1, &logical);
        char text[64];
        std::snprintf(text, sizeof text, "第 %d 页", m_pages.GetCurrentPage() + 1);
        dc->TextOut(logical.x, logical.y, text);
        dc->SelectObject(oldFont);
    }
    dc->SelectObject(oldBrush);
}

void CClothPreviewView::DrawOutlineInto(CDC* dc, CDrawFill* outline, const FloatRect& rect, bool keepShape)
{
    if (!dc || !outline)
        return;
    const CDrawRect b = outline->GetBounds();
    const float ow = b.GetPointX(1) - b.GetPointX(0), oh = b.GetPointY(1) - b.GetPointY(0);
    FloatRect logical{rect.left, std::max(rect.top, rect.bottom), rect.right, std::min(rect.top, rect.bottom)};
    ModelRectToLogicalF(&logical);
    const float lw = logical.right - logical.left, lh = logical.top - logical.bottom;
    if (!(ow > 0.0f) || !(oh > 0.0f))
        return;
    float sx = lw / ow, sy = lh / oh;
    if (keepShape)
        sx = sy = std::min(sx, sy);
    const float r[4] = {logical.left, logical.top, logical.right, logical.bottom};
    const FloatPoint origin{0.5f * (b.GetPointX(0) + b.GetPointX(1)), 0.5f * (b.GetPointY(0) + b.GetPointY(1))};
    outline->Draw(r, dc, sx, &origin, 1, sy, "", "");
}

// ---- Coordinates and rubber bands ----

FloatPoint CClothPreviewView::ToModel(CPoint point) const
{
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    return model;
}

CRect CClothPreviewView::DragRect(CDrawCutPiece* piece, CPoint point)
{
    const FloatPoint at = ToModel(point);
    float box[4];
    m_pages.BoxAt(piece, at.x, at.y, box);
    FloatRect model{box[0], box[3], box[2], box[1]};
    CRect client;
    ModelRectToClient(&model, &client);
    return client;
}

void CClothPreviewView::XorDraw(const std::function<void(CDC*)>& draw)
{
    CDC* dc = GetDC();
    if (!dc)
        return;
    const int saved = dc->SaveDC();
    CPen pen(PS_DASH, 1, RGB(255, 0, 0));
    dc->SelectObject(&pen);
    dc->SelectObject(&HollowBrush);
    dc->SetROP2(R2_XORPEN);
    draw(dc);
    dc->RestoreDC(saved);
    ReleaseDC(dc);
}

void CClothPreviewView::XorClientRect(const CRect& rect)
{
    XorDraw([&rect](CDC* dc) {
        CPoint corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        dc->DPtoLP(corners, 2);
        dc->Rectangle(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    });
}

void CClothPreviewView::XorOutline(const FloatRect& rect)
{
    XorDraw([this, &rect](CDC* dc) { DrawOutlineInto(dc, m_pGrabOutline.get(), rect, false); });
}

// ---- Drag from the bar ----

intptr_t CClothPreviewView::SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    auto* piece = reinterpret_cast<CDrawCutPiece*>(wParam);
    const CPoint point{PointParamX(lParam), PointParamY(lParam)};
    switch (message) {
    case WM_PIECEDRAG_BEGIN: OnPieceDragBegin(piece, point); break;
    case WM_PIECEDRAG_MOVE: OnPieceDragMove(piece, point); break;
    case WM_PIECEDRAG_DROP: OnPieceDrop(piece, point); break;
    default: return 0;
    }
    return -1;
}

void CClothPreviewView::OnPieceDragBegin(CDrawCutPiece* piece, CPoint point)
{
    if (!piece)
        return;
    m_nDragSavedCursor = ToolCursor;
    SetToolCursor(5, 0);
    m_rcDrag = DragRect(piece, point);
    XorClientRect(m_rcDrag);
    m_bDragShown = true;
}

void CClothPreviewView::OnPieceDragMove(CDrawCutPiece* piece, CPoint point)
{
    if (!piece || g_bDragMoveBusy)
        return;
    g_bDragMoveBusy = true;
    const CRect next = DragRect(piece, point);
    if (m_bDragShown)
        XorClientRect(m_rcDrag);
    XorClientRect(next);
    m_rcDrag = next;
    m_bDragShown = true;
    g_bDragMoveBusy = false;
}

void CClothPreviewView::OnPieceDrop(CDrawCutPiece* piece, CPoint point)
{
    if (!piece) {
        // A drag that places nothing: its box is taken off and the cursor comes back.
        if (m_bDragShown) {
            XorClientRect(m_rcDrag);
            m_bDragShown = false;
            SetToolCursor(m_nDragSavedCursor, 0);
        }
        return;
    }
    const FloatPoint at = ToModel(point);
    AddPieceAt(piece, at.x, at.y);
    m_bDragShown = false;
    SetToolCursor(m_nDragSavedCursor, 0);
    Invalidate(true);
}

PiecePlacement* CClothPreviewView::AddPieceAt(CDrawCutPiece* piece, float x, float y)
{
    return m_pages.AddPieceAt(piece, x, y);
}

// ---- Grab, move, rotate, send back ----

void CClothPreviewView::ReleaseGrab()
{
    m_pGrabbed = nullptr;
    m_pGrabbedPiece = nullptr;
    m_pGrabOutline.reset();
}

void CClothPreviewView::OnLButtonDown(unsigned, CPoint point)
{
    if (m_nEditMode != ModeMove && m_nEditMode != ModeRotate)
        return;
    const FloatPoint at = ToModel(point);
    PiecePlacement* p = m_pages.HitTest(at.x, at.y);
    if (!p || !p->m_pPiece || !p->m_pPiece->m_pOutline)
        return;
    m_pGrabbed = p;
    m_pGrabbedPiece = p->m_pPiece;
    m_pGrabOutline = std::make_unique<CDrawFill>(*p->m_pPiece->m_pOutline);
    m_ptPress = m_ptCurrent = at;
    const CDrawRect b = m_pGrabOutline->GetBounds();
    const float w = (b.GetPointX(1) - b.GetPointX(0)) * m_pages.m_fLayoutScale;
    const float h = (b.GetPointY(1) - b.GetPointY(0)) * m_pages.m_fLayoutScale;
    m_rcBand = {p->m_fCenterX - w / 2.0f, p->m_fCenterY - h / 2.0f, p->m_fCenterX + w / 2.0f,
                p->m_fCenterY + h / 2.0f};
    if (CDC* dc = GetDC()) {
        DrawOutlineInto(dc, m_pGrabOutline.get(), m_rcBand, false);
        ReleaseDC(dc);
    }
    m_rcLastDrawn = m_rcBand;
}

void CClothPreviewView::OnMouseMove(unsigned flags, CPoint point)
{
    if (!(flags & 0x1) || !m_pGrabOutline || !m_pGrabbed || g_bGrabMoveBusy)
        return;
    g_bGrabMoveBusy = true;
    XorOutline(m_rcLastDrawn);
    m_ptCurrent = ToModel(point);
    if (m_nEditMode == ModeMove) {
        const float dx = m_ptCurrent.x - m_ptPress.x, dy = m_ptCurrent.y - m_ptPress.y;
        const FloatRect next{m_rcBand.left + dx, m_rcBand.top + dy, m_rcBand.right + dx, m_rcBand.bottom + dy};
        XorOutline(next);
        m_rcLastDrawn = next;
    } else if (m_nEditMode == ModeRotate) {
        const float cx = m_pGrabbed->m_fCenterX, cy = m_pGrabbed->m_fCenterY;
        const float angle = std::atan2(m_ptCurrent.y - cy, m_ptCurrent.x - cx);
        m_pGrabOutline = std::make_unique<CDrawFill>(*m_pGrabbedPiece->m_pOutline);
        m_pGrabOutline->Rotate(cx, cy, angle);
        m_ptPress = m_ptCurrent;
        const CDrawRect b = m_pGrabOutline->GetBounds();
        const float w = (b.GetPointX(1) - b.GetPointX(0)) * m_pages.m_fShrinkX * m_pages.m_fLayoutScale;
        const float h = (b.GetPointY(1) - b.GetPointY(0)) * m_pages.m_fShrinkY * m_pages.m_fLayoutScale;
        const FloatRect next{cx - w / 2.0f, cy - h / 2.0f, cx + w / 2.0f, cy + h / 2.0f};
        XorOutline(next);
        m_rcBand = m_rcLastDrawn = next;
    }
    g_bGrabMoveBusy = false;
}

void CClothPreviewView::OnLButtonUp(unsigned, CPoint point)
{
    const FloatPoint at = ToModel(point);
    if (m_nEditMode == ModeDeletePiece) {
        if (PiecePlacement* p = m_pages.HitTest(at.x, at.y)) {
            SendBack(p);
            Invalidate(true);
        }
        return;
    }
    if (!m_pGrabOutline || !m_pGrabbed)
        return;
    m_pGrabOutline.reset();
    m_ptCurrent = at;
    if (m_nEditMode == ModeMove) {
        m_pages.MovePlacement(m_pGrabbed, m_ptCurrent.x - m_ptPress.x, m_ptCurrent.y - m_ptPress.y);
    } else if (m_nEditMode == ModeRotate) {
        const float angle = std::atan2(m_ptCurrent.y - m_pGrabbed->m_fCenterY, m_ptCurrent.x - m_pGrabbed->m_fCenterX);
        m_pages.RotatePlacement(m_pGrabbed, angle);
    }
    ReleaseGrab();
    Invalidate(true);
}

void CClothPreviewView::ReturnToBar(CDrawCutPiece* piece)
{
    if (!piece)
        return;
    CClothPreviewPieceBar* bar = m_pFrame ? m_pFrame->GetPieceBar() : nullptr;
    // A piece the bar does not take back goes.
    if (!bar || !bar->AddCutPiece(piece))
        delete piece;
    else
        bar->RebuildEntries();
}

void CClothPreviewView::SendBack(PiecePlacement* placement)
{
    if (placement == m_pGrabbed)
        ReleaseGrab();
    ReturnToBar(m_pages.TakeBack(placement));
}

void CClothPreviewView::OnRButtonUp(unsigned, CPoint)
{
    m_nEditMode = ModeNone;
    SetToolCursor(0, 0);
}

void CClothPreviewView::OnKeyUp(unsigned key, unsigned repeat, unsigned flags)
{
    if (key == VK_PRIOR && m_pages.CanGoPrevious())
        OnPreviousPage();
    else if (key == VK_NEXT && m_pages.CanGoNext())
        OnNextPage();
    CDrawView::OnKeyUp(key, repeat, flags);
}

// ---- Commands ----

void CClothPreviewView::OnPreviousPage()
{
    m_pages.PreviousPage();
    Invalidate(true);
}

void CClothPreviewView::OnNextPage()
{
    m_pages.NextPage();
    Invalidate(true);
}

void CClothPreviewView::OnNewPage()
{
    m_pages.NewPage();
    Invalidate(true);
}

void CClothPreviewView::OnDeletePage()
{
    ReleaseGrab();
    for (CDrawCutPiece* piece : m_pages.DeletePage())
        ReturnToBar(piece);
    Invalidate(true);
}

void CClothPreviewView::OnZoomIn()
{
    SetZoom(Scale * 2.0f);
    SetToolCursor(ToolCursor, 0);
}

void CClothPreviewView::OnZoomOut()
{
    SetZoom(Scale / 2.0f);
    SetToolCursor(ToolCursor, 0);
}

void CClothPreviewView::ToggleMode(int mode, int cursor)
{
    if (m_nEditMode == mode) {
        m_nEditMode = ModeNone;
        SetToolCursor(0, 0);
    } else {
        m_nEditMode = mode;
        SetToolCursor(cursor, 0);
    }
}

bool CClothPreviewView::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    const bool printer = g_nPieceOutputMode == 0;
    switch (id) {
    case ID_LAYOUT_PREVIOUS_PAGE:
        if (ui)
            ui->Enable(m_pages.CanGoPrevious());
        else
            OnPreviousPage();
        return true;
    case ID_LAYOUT_NEXT_PAGE:
        if (ui)
            ui->Enable(m_pages.CanGoNext());
        else
            OnNextPage();
        return true;
    case ID_LAYOUT_NEW_PAGE:
        if (!ui)
            OnNewPage();
        return true;
    case ID_LAYOUT_DELETE_PAGE:
        if (ui)
            ui->Enable(m_pages.CanDeletePage());
        else
            OnDeletePage();
        return true;
    case ID_LAYOUT_MOVE:
    case ID_LAYOUT_ROTATE:
    case ID_LAYOUT_DELETE_PIECE: {
        const int mode = id == ID_LAYOUT_MOVE ? ModeMove : id == ID_LAYOUT_ROTATE ? ModeRotate : ModeDeletePiece;
        if (ui)
            ui->SetCheck(m_nEditMode == mode);
        else
            ToggleMode(mode, id == ID_LAYOUT_MOVE ? 5 : id == ID_LAYOUT_ROTATE ? 6 : 17);
        return true;
    }
    case ID_VIEW_ZOOM_IN:
        if (!ui)
            OnZoomIn();
        return true;
    case ID_VIEW_ZOOM_OUT:
        if (!ui)
            OnZoomOut();
        return true;
    case ID_FILE_PRINT:
        if (ui)
            ui->Enable(printer);
        else
            OnFilePrint();
        return true;
    case ID_FILE_PRINT_SETUP:
        if (ui)
            ui->Enable(printer);
        else
            OnPrintSetup();
        return true;
    case ID_LAYOUT_PLOT:
        if (ui)
            ui->Enable(!printer);
        else
            OnPlot();
        return true;
    default: return false;
    }
}
