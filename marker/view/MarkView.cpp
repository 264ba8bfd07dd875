#include "view/MarkView.h"

#include "Rgn.h"
#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "app/Resource.h"
#include "app/SizeWay.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// The switch each command toggles.
struct SwitchCommand {
    unsigned id;
    CMarkView::Switch which;
};
constexpr SwitchCommand kSwitchCommands[] = {
    {ID_SHOW_INNER_LINES, CMarkView::ShowInnerLines},  {ID_SHOW_SEAM_ALLOWANCE, CMarkView::ShowSeamAllowance},
    {ID_SHOW_NET_EDGE, CMarkView::ShowNetEdge},        {ID_SHOW_STYLE_NUMBER, CMarkView::ShowStyleNumber},
    {ID_SHOW_PIECE_NAME, CMarkView::ShowPieceName},    {ID_SHOW_MATERIAL_NAME, CMarkView::ShowMaterialName},
    {ID_SHOW_SIZE_NAME, CMarkView::ShowSizeName},      {ID_SHOW_PIECES_PER_SET, CMarkView::ShowPiecesPerSet},
    {ID_SHOW_ANNOTATIONS, CMarkView::ShowAnnotations},
};

// The commands that go to the frame: the message and whether it is sent (else posted).
struct FrameCommand {
    unsigned id;
    unsigned message;
    bool sent;
};
constexpr FrameCommand kFrameCommands[] = {
    {ID_MAKE_FABRICS, WM_MAKE_MATERIAL_FABRICS, false}, {ID_LOAD_PIECES, WM_LOAD_PIECE_FILE, false},
    {ID_ADD_PIECES, WM_ADD_PIECE_FILE, false},          {ID_TAKE_DOWN_ALL, WM_TAKE_DOWN_ALL_PIECES, true},
    {ID_CLEAR_PIECES, WM_CLEAR_PIECE_BAR, false},       {ID_DELETE_PIECE, WM_DELETE_BAR_PIECE, false},
    {ID_PIECE_INFO, WM_SHOW_PIECE_INFO, false},         {ID_FABRIC_INFO, WM_SHOW_FABRIC_INFO, false},
    {ID_CONFIRM_FABRIC, WM_CONFIRM_FABRIC, false},
};

// A model coordinate as whole millimetres for the status pane; one past what an int holds (far out
// of the fabric at the smallest zoom) is held at the int's limit.
int WholeMillimetres(float v)
{
    if (!(v > -2147483520.0f))
        return std::numeric_limits<int>::min();
    if (!(v < 2147483520.0f))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

} // namespace

CMarkView::CMarkView(CMarkDoc* doc, QWidget* parent) : CDrawView(parent), m_pDoc(doc)
{
    for (bool& s : m_switches)
        s = true;
    m_switches[ShowNetEdge] = false;
    m_switches[ShowInnerLines] = false;
    SetDocumentData(doc);
    if (doc)
        doc->SetView(this);
    InstallGridKeyTarget();
}

CMarkView::~CMarkView()
{
    StopAutoLay();
    if (m_pDoc)
        m_pDoc->SetView(nullptr);
}

void CMarkView::SetFabric(const CClothInfo* fabric)
{
    if (!fabric || !m_pDoc)
        return;
    *m_pDoc->GetFabric() = *fabric;
    const ClothBlock& b = m_pDoc->GetFabric()->m_block;
    // Millimetres, within what the view's integers hold whatever the record says.
    auto millimetres = [](int32_t cm) {
        return static_cast<int>(std::clamp<int64_t>(int64_t{cm} * 10, 0, std::numeric_limits<int32_t>::max()));
    };
    const int length = millimetres(b.length), width = millimetres(b.width);
    m_fabricStartAnchor.reset();
    SetWorldSize(length, width);
    // The marker's world is the fabric itself: its start corner, the model origin, at the world's
    // lower left (the shared view's setting puts the origin at the centre, which would leave the
    // fabric's far half outside what the scroll bars reach). The window shows that corner at its
    // lower left.
    Origin = {0, -width};
    ShowFabricStart();
    Invalidate();
}

void CMarkView::ShowFabricStart()
{
    const CRect client = GetLogicalClientRect();
    const float scale = Scale > 0.0f ? Scale : 1.0f;
    FloatPoint corner{static_cast<float>(std::abs(client.Width())) / 2.0f / scale,
                      static_cast<float>(std::abs(client.Height())) / 2.0f / scale};
    ModelToView(&corner, 1);
    m_bShowingFabricStart = true;
    ScrollToLogical(static_cast<int>(corner.x), static_cast<int>(corner.y));
    m_bShowingFabricStart = false;
    m_fabricStartAnchor = ScrollAnchor;
}

void CMarkView::OnSize(unsigned type, int cx, int cy)
{
    // The shared view keeps its centre where it was; a view showing the fabric's start would
    // leave the start under the window's left or lower edge as the window narrows or shortens.
    const auto same = [](const ScrollAnchorRecord& a, const ScrollAnchorRecord& b) {
        return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
    };
    const bool showsStart = m_fabricStartAnchor && !m_bShowingFabricStart && same(*m_fabricStartAnchor, ScrollAnchor);
    CDrawView::OnSize(type, cx, cy);
    if (showsStart && isVisible())
        ShowFabricStart();
}

int CMarkView::BeginPlacePiece(CDrawCutPiece* piece)
{
    if (!piece || !m_pDoc || piece->m_info.GetInt(CutPieceInfo::kToLay) <= 0)
        return 0;
    // A copy still being placed goes back to the bar before the next one is taken.
    if (m_bPlacingCopy)
        CancelPlacing();
    if (m_bPlacingCopy)
        return 0; // the bar could not take it back: it stays in hand
    CancelSplit();
    m_pDoc->SetPlacingPiece(piece);
    if (!FacesItsSize(*m_pDoc->GetPlacingPiece())) {
        // Nothing was taken: the bar keeps its count.
        m_pDoc->m_pPlacingPiece.reset();
        Prompt(kAgainstItsSizeText);
        return 0;
    }
    m_bPlacingCopy = true;
    Invalidate();
    return 1;
}

bool CMarkView::FacesItsSize(const CDrawCutPiece& copy) const
{
    if (!m_pDoc || !sizeway::Applies(*m_pDoc->GetFabric()))
        return true;
    const CDrawCutPiece* way = sizeway::WayOf(m_pDoc->LaidPieces(), copy);
    return !way || !sizeway::Against(copy, *way);
}

// The piece bar sees that nothing is being placed any more, and the property grid the counts of
// the piece it shows without the copy that was in hand.
static void MarkViewPlacingEnded()
{
    if (CMainFrame* frame = GetMainFrame()) {
        if (frame->m_wndPieceBar)
            frame->m_wndPieceBar->m_bPlacing = 0;
        frame->FollowShownCounts();
    }
}

const CDrawCutPiece* CMarkView::CopyInHand() const
{
    return m_bPlacingCopy && m_pDoc ? m_pDoc->GetPlacingPiece() : nullptr;
}

void CMarkView::EndOperations()
{
    ForgetOperations(); // selection, blocks, locks and a drag of laid pieces
    CancelSplit();
    AbandonAutoLay(true);
    CancelPlacing();
}

void CMarkView::CancelPlacing()
{
    if (!m_bPlacingCopy)
        return;
    if (!m_pDoc) {
        m_bPlacingCopy = false;
        MarkViewPlacingEnded();
        return;
    }
    if (CDrawCutPiece* copy = m_pDoc->GetPlacingPiece())
        if (CMessageTarget* frame = GetMainWnd())
            if (frame->SendMessage(WM_UPDATE_BAR_PIECE, reinterpret_cast<uintptr_t>(copy), 0) == 0) {
                // Its bar entry is full: the copy stays in hand, to be laid.
                const CMainFrame* main = GetMainFrame();
                const std::string name = main && main->m_wndPieceBar ? main->m_wndPieceBar->ShownName(*copy) : "";
                Prompt(("裁片栏中" + name + "已有" + std::to_string(CPieceBar::kMaxCount) +
                        "片，此裁片不能放回：请把它排在布料上")
                           .c_str());
                return;
            }
    m_bPlacingCopy = false;
    MarkViewPlacingEnded();
    m_pDoc->m_pPlacingPiece.reset();
    Invalidate();
}

int CMarkView::PiecesOverlap(CDrawCutPiece* a, CDrawCutPiece* b)
{
    if (!a || !b)
        return 0;
    // Bounds first: pieces whose rectangles do not share an area cannot share a cell.
    auto lo = [](const CDrawRect& r, int axis) {
        return axis == 0 ? std::min(r.GetPointX(0), r.GetPointX(1)) : std::min(r.GetPointY(0), r.GetPointY(1));
    };
    auto hi = [](const CDrawRect& r, int axis) {
        return axis == 0 ? std::max(r.GetPointX(0), r.GetPointX(1)) : std::max(r.GetPointY(0), r.GetPointY(1));
    };
    for (int axis = 0; axis < 2; ++axis)
        if (hi(a->m_bounds, axis) <= lo(b->m_bounds, axis) || hi(b->m_bounds, axis) <= lo(a->m_bounds, axis))
            return 0;
    if (!a->MakeRegion(true) || !b->MakeRegion(true) || !a->GetRegion())
        return -1;
    // B's cells (its outline's and its spikes') moved into A's region frame, both on the 0.1 mm grid.
    const FloatPoint ao = a->GetRegionOrigin(), bo = b->GetRegionOrigin();
    const double dx = std::round(10.0 * (static_cast<double>(bo.x) - ao.x));
    const double dy = std::round(10.0 * (static_cast<double>(bo.y) - ao.y));
    if (std::fabs(dx) > CRgn::kMaxCoord || std::fabs(dy) > CRgn::kMaxCoord)
        return 0;
    CRgn other;
    if (!b->MakeMovedRegion(other, static_cast<int>(dx), static_cast<int>(dy), false))
        return -1;
    CRgn common;
    const int kind = common.CombineRgn(a->GetRegion(), &other, RGN_AND);
    if (kind == RGN_ERROR)
        return -1;
    return kind == NULLREGION ? 0 : 1;
}

CMarkView::DropCheck CMarkView::CheckDrop(CDrawCutPiece* piece, const CDrawCutPiece* skip)
{
    if (!piece || !m_pDoc)
        return DropOutsideBand;
    if (!m_pDoc->GetFabric()->HoldsPiece(*piece))
        return DropOutsideBand;
    for (int i = 0; i < m_pDoc->GetObjectCount(); ++i) {
        CDrawCutPiece* other = m_pDoc->GetPieceAt(i);
        if (!other || other == skip || other == piece)
            continue;
        int overlap = PiecesOverlap(piece, other);
        if (overlap < 0) {
            // Out of region memory: every region is freed and the test made once more.
            if (CMessageTarget* frame = GetMainWnd())
                frame->SendMessage(WM_FREE_REGIONS, 0, 0);
            else
                m_pDoc->FreeRegions();
            overlap = PiecesOverlap(piece, other);
            if (overlap < 0)
                return DropNoRegion;
        }
        if (overlap > 0)
            return DropOverlaps;
    }
    // The band may have been left by the snap to the grid that the regions made.
    return m_pDoc->GetFabric()->HoldsPiece(*piece) ? DropFits : DropOutsideBand;
}

void CMarkView::OnLButtonDown(unsigned flags, CPoint point)
{
    if (OnPlaidMouseDown(flags, point))
        return;
    if (OnSplitLButtonDown(flags, point))
        return;
    if (OnOperationMouseDown(flags, point))
        return;
    // Laid pieces are selected and dragged by the operations above; what is left here is the
    // drop of the copy being placed, or the drawing view's own press (a zoom window).
    if (!m_bPlacingCopy || !m_pDoc || !m_pDoc->GetPlacingPiece()) {
        CDrawView::OnLButtonDown(flags, point);
        return;
    }
    CDrawCutPiece* copy = m_pDoc->GetPlacingPiece();
    // Dropped, the copy is tested and laid with its cutting line traced where it lies; refused, it
    // follows the pointer again.
    copy->EndCarryingCuttingLine();
    AlignToPlaid(copy);
    const DropCheck check = CheckDrop(copy);
    if (check != DropFits) {
        copy->BeginCarryingCuttingLine();
        const char* why = check == DropOutsideBand ? "裁片超出布料可用范围，不能放下"
                          : check == DropOverlaps  ? "裁片与其他裁片重叠，不能放下"
                                                   : "裁片区域不能建立，不能放下";
        if (CMainFrame* frame = GetMainFrame())
            frame->SetPromptF("%s", why);
        return;
    }
    copy->DeleteRegion();
    m_pDoc->AddPiece(copy);
    m_pDoc->m_pPlacingPiece.reset();
    m_bPlacingCopy = false;
    MarkViewPlacingEnded();
    m_pDoc->SetModifiedFlag(true);
    Invalidate();
}

void CMarkView::OnLButtonUp(unsigned flags, CPoint point)
{
    if (OnOperationMouseUp(flags, point))
        return;
    QueueLayFiguresCheck();
    CDrawView::OnLButtonUp(flags, point);
}

void CMarkView::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys' nudges are the operations' (OnOperationKey).
    if (OnOperationKey(event))
        return;
    QueueLayFiguresCheck();
    CDrawView::keyPressEvent(event);
}

void CMarkView::OnRButtonUp(unsigned flags, CPoint point)
{
    if (OnFiguresRButtonUp(flags, point))
        return;
    if (OnOperationRButtonUp(flags, point))
        return;
    if (m_bPlacingCopy) {
        CancelPlacing();
        return;
    }
    CDrawView::OnRButtonUp(flags, point);
}

void CMarkView::ResetLayState()
{
    ForgetOperations(); // selection, blocks, locks and a drag of laid pieces
    AbandonAutoLay(false);
    // The copy of the document that was is gone with it: nothing goes back to a bar.
    m_bPlacingCopy = false;
    CancelSplit();
    MarkViewPlacingEnded();
    m_bKeyPointDisplay = false;
    m_bPlaidState = false;
    m_bPlaidCheck = true;
    m_bPiecesAdded = false;
    m_nMainMatchId = -1;
    // As at start: no figures shown until a piece is laid.
    m_shownFigures = FiguresKey{};
    // The lay shown goes with the document.
    Invalidate();
}

bool CMarkView::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    if (OnOperationCommand(id, ui))
        return true;
    if (OnTakeBackSplitCommand(id, ui))
        return true;
    if (OnAutoLayCommand(id, ui))
        return true;
    if (OnOutputCommand(id, ui))
        return true;
    for (const SwitchCommand& c : kSwitchCommands) {
        if (c.id != id)
            continue;
        if (ui)
            ui->SetCheck(m_switches[c.which]);
        else {
            m_switches[c.which] = !m_switches[c.which];
            if (c.which == ShowSeamAllowance)
                m_switches[ShowSeamMarks] = m_switches[ShowSeamAllowance];
            Invalidate();
        }
        return true;
    }
    CMessageTarget* frame = GetMainWnd();
    for (const FrameCommand& c : kFrameCommands) {
        if (c.id != id)
            continue;
        if (ui)
            ui->Enable(frame != nullptr);
        else if (frame) {
            const uintptr_t w = id == ID_MAKE_FABRICS && m_pDoc ? reinterpret_cast<uintptr_t>(m_pDoc->GetFabric()) : 0;
            const intptr_t l = id == ID_MAKE_FABRICS ? reinterpret_cast<intptr_t>(this) : 0;
            if (c.sent)
                frame->SendMessage(c.message, w, l);
            else
                frame->PostMessage(c.message, w, l);
        }
        return true;
    }
    switch (id) {
    case ID_ZOOM_FULL_SCREEN:
        if (ui)
            ui->SetCheck(m_bFullScreen);
        else if (frame) {
            m_bFullScreen = !m_bFullScreen;
            frame->SendMessage(WM_FULL_SCREEN, m_bFullScreen ? 1 : 0, 0);
        }
        return true;
    case ID_KEY_POINTS:
        if (ui)
            ui->SetCheck(m_bKeyPointDisplay);
        else
            OnKeyPointCommand();
        return true;
    case ID_PLAID_STATE:
        if (ui)
            ui->SetCheck(m_bPlaidState);
        else {
            m_bPlaidState = !m_bPlaidState;
            // The pieces laid before plaid state go to their places on the stripes.
            if (AlignLaidPiecesToPlaid() > 0)
                Prompt("有裁片与其他裁片重叠或超出布料可用范围，不能对格");
            Invalidate();
        }
        return true;
    default:
        return false;
    }
}

void CMarkView::OnMouseMove(unsigned flags, CPoint point)
{
    CDrawView::OnMouseMove(flags, point);
    OnOperationMouseMove(flags, point);
    OnSplitMouseMove(flags, point);
    // The copy being placed and the dragged copies follow the pointer in OnOperationMouseMove.
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    if (CMessageTarget* frame = GetMainWnd())
        frame->PostMessage(WM_SHOW_MOUSE_POS, static_cast<uintptr_t>(static_cast<intptr_t>(WholeMillimetres(model.x))),
                           static_cast<intptr_t>(WholeMillimetres(model.y)));
}

void CMarkView::OnLButtonDblClk(unsigned flags, CPoint point)
{
    if (OnSplitLButtonDown(flags, point))
        return;
    CDrawView::OnLButtonDblClk(flags, point);
    if (!m_pDoc)
        return;
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    for (int i = m_pDoc->GetObjectCount() - 1; i >= 0; --i) {
        CDrawCutPiece* piece = m_pDoc->GetPieceAt(i);
        if (piece && piece->ContainsModelPoint(model.x, model.y)) {
            if (CMessageTarget* frame = GetMainWnd())
                frame->SendMessage(WM_SHOW_PIECE_PROPERTIES, reinterpret_cast<uintptr_t>(piece), 0);
            return;
        }
    }
}
