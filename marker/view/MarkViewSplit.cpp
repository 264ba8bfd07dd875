// The marker view's taking back and splitting of laid pieces.
//
// 取回裁片: every selected laid piece goes back to the piece bar (WM_UPDATE_BAR_PIECE; the frame
// gives it an entry of its own when the bar has none for it any more) and leaves the lay.
// 分割裁片: with one laid piece selected, a left press takes the start of the cutting line, the
// line follows the pointer (drawn twice in not-XOR, to take it away and to draw it anew), and the
// next left press takes its end and cuts the piece along it. The parts, named after the piece with
// "-1", "-2" …, become marker pieces where they lie, in place of the piece, and a split record
// keeps the piece as it was. A piece is cut into at most its 可分割片数 and at most 10 parts;
// more is refused, the piece unchanged. A right click ends the line without a cut.
#include "view/MarkView.h"

#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkDoc.h"
#include "app/MarkerHelpers.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "chains/DrawPoly.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The most parts one split may give: what a split record holds.
constexpr int kMostSplitParts = PieceSplitRecord::kMaxParts;

void SplitPrompt(const char* text)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetPromptF("%s", text);
}

// The parts a piece may be cut into: its 可分割片数, at most what a split record holds.
int SplitAllowance(const CDrawCutPiece& piece)
{
    return std::min(piece.m_info.GetInt(CutPieceInfo::kSplitCount), kMostSplitParts);
}

// The selected pieces that lie in the lay, in the selection's order.
std::vector<CDrawCutPiece*> TakeBackSplitSelection(CMarkDoc* doc)
{
    std::vector<CDrawCutPiece*> out;
    if (!doc)
        return out;
    for (int i = 0; i < doc->GetSelectionCount(); ++i)
        if (auto* p = dynamic_cast<CDrawCutPiece*>(doc->GetSelectedAt(i)); p && doc->IsLaid(p))
            if (std::find(out.begin(), out.end(), p) == out.end())
                out.push_back(p);
    return out;
}

// A part of a split as a marker piece: the piece's information block but for what is the
// part's own (its name, extents, area, fold and plaid link), its spacing, its grain-line label.
// A part is not split again: its 可分割片数 is 1.
std::unique_ptr<CDrawCutPiece> MarkerPieceOfPart(CDrawPiece& part, const CDrawCutPiece& piece, int number)
{
    part.NumberParts();
    auto cut = std::make_unique<CDrawCutPiece>(part, 0);
    const CutPieceInfo own = cut->m_info;
    cut->m_info = piece.m_info;
    auto keep = [&](size_t offset, size_t n) {
        std::copy_n(own.bytes.begin() + static_cast<std::ptrdiff_t>(offset), n,
                    cut->m_info.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    keep(CutPieceInfo::kMainPiece, 4);
    keep(CutPieceInfo::kExtentY, 4);
    keep(CutPieceInfo::kExtentX, 4);
    keep(CutPieceInfo::kArea, 4);
    keep(CutPieceInfo::kSymmetric, 4);
    keep(CutPieceInfo::kPlaidX, 4);
    keep(CutPieceInfo::kPlaidY, 4);
    cut->m_info.SetText(CutPieceInfo::kName, piece.m_info.GetText(CutPieceInfo::kName) + "-" + std::to_string(number));
    cut->m_info.SetInt(CutPieceInfo::kSplitCount, 1);
    cut->m_strName = cut->m_info.GetText(CutPieceInfo::kName);
    if (cut->m_pGrainLine && piece.m_pGrainLine)
        cut->m_pGrainLine->m_strText = piece.m_pGrainLine->m_strText;
    cut->SetSpacing(piece.m_info.GetInt(CutPieceInfo::kSpacingX), piece.m_info.GetInt(CutPieceInfo::kSpacingY));
    return cut;
}

} // namespace

bool CMarkView::OnTakeBackSplitCommand(unsigned id, CCmdUI* ui)
{
    CMessageTarget* frame = GetMainWnd();
    if (!ui)
        QueueLayFiguresCheck(); // whatever command ran may have changed the lay
    switch (id) {
    case ID_LAY_TAKE_BACK:
        if (ui)
            ui->Enable(!m_bPlacingCopy && !m_drag.pressed && !TakeBackSplitSelection(m_pDoc).empty());
        else
            TakeBackSelected();
        return true;
    case ID_LAY_SPLIT:
        if (ui)
            ui->Enable(!m_bPlacingCopy && !m_drag.pressed && TakeBackSplitSelection(m_pDoc).size() == 1);
        else
            BeginSplit();
        return true;
    case ID_LAY_LENGTH_LINE:
        if (ui) {
            ui->SetCheck(m_bLengthLine);
            return true;
        }
        m_bLengthLine = !m_bLengthLine;
        // The figures come with the line, and their panes with them; without it they go.
        if (m_bLengthLine)
            ShowLayFigures();
        if (frame)
            frame->SendMessage(WM_SHOW_LAY_STATS, m_bLengthLine ? 1 : 0, 0);
        Invalidate();
        return true;
    case ID_LOAD_LAY_FILE: {
        // The whole-lay temporary file, when there is one.
        const CMainFrame* main = GetMainFrame();
        std::error_code ec;
        const bool present = main && m_pDoc && !main->GetLayTempPath().empty() &&
                             std::filesystem::is_regular_file(main->GetLayTempPath(), ec);
        if (ui)
            ui->Enable(present);
        else if (present)
            m_pDoc->OpenLayFile(main->GetLayTempPath());
        return true;
    }
    default:
        return false;
    }
}

int CMarkView::TakeBackSelected()
{
    if (!m_pDoc || m_bPlacingCopy || m_drag.pressed)
        return 0;
    CancelSplit();
    const std::vector<CDrawCutPiece*> pieces = TakeBackSplitSelection(m_pDoc);
    // A locked piece stays on the marker: the whole take back is refused, as a move would be.
    if (std::any_of(pieces.begin(), pieces.end(), [&](const CDrawCutPiece* p) { return IsLocked(p); })) {
        SplitPrompt("裁片已锁定，不能取回");
        return 0;
    }
    // Nor does the bar take more copies of a piece than it holds (CPieceBar::kMaxCount): the
    // whole take back is refused before any copy leaves the lay.
    if (const CMainFrame* main = GetMainFrame(); main && main->m_wndPieceBar) {
        const CPieceBar& bar = *main->m_wndPieceBar;
        std::map<std::string, int> going; // by name, size and material
        for (const CDrawCutPiece* p : pieces) {
            const std::string key = PieceName(*p) + '\0' + PieceSize(*p) + '\0' + PieceMaterial(*p);
            if (++going[key] > bar.RoomFor(*p)) {
                const int held = CPieceBar::kMaxCount - bar.RoomFor(*p);
                SplitPrompt(("裁片栏中" + bar.ShownName(*p) + "已有" + std::to_string(held) + "片，最多" +
                             std::to_string(CPieceBar::kMaxCount) + "片，不能取回")
                                .c_str());
                return 0;
            }
        }
    }
    CMessageTarget* frame = GetMainWnd();
    int taken = 0;
    for (CDrawCutPiece* piece : pieces) {
        std::unique_ptr<CDrawCutPiece> back = m_pDoc->TakeOutPiece(piece);
        if (!back)
            continue;
        if (frame)
            frame->SendMessage(WM_UPDATE_BAR_PIECE, reinterpret_cast<uintptr_t>(back.get()), 0);
        ++taken;
    }
    if (taken > 0) {
        PruneOperationState(); // the blocks and locks let go of the pieces taken back
        m_pDoc->EmptySelection();
        m_pDoc->SetModifiedFlag(true);
        ShowLayFigures();
        Invalidate();
    }
    return taken;
}

bool CMarkView::BeginSplit()
{
    CancelSplit();
    if (!m_pDoc || m_bPlacingCopy || m_drag.pressed)
        return false;
    const std::vector<CDrawCutPiece*> pieces = TakeBackSplitSelection(m_pDoc);
    if (pieces.size() != 1) {
        SplitPrompt("分割裁片：请先选择一片已排的裁片");
        return false;
    }
    CDrawCutPiece* piece = pieces.front();
    if (IsLocked(piece)) {
        SplitPrompt("裁片已锁定，不能分割");
        return false;
    }
    if (SplitAllowance(*piece) < 2) {
        SplitPrompt("分割裁片：此裁片不可分割");
        return false;
    }
    m_pSplitPiece = piece;
    m_nSplitChangeCount = m_pDoc->GetChangeCount();
    m_nSplitStep = 1;
    m_bSplitBandShown = false;
    SplitPrompt("分割裁片：点取分割线的起点（右键取消）");
    return true;
}

CDrawCutPiece* CMarkView::SplitPieceStillLaid() const
{
    // A lay that changed may have deleted the piece: it is asked for only while nothing changed.
    if (!m_pDoc || m_nSplitStep == 0 || m_pDoc->GetChangeCount() != m_nSplitChangeCount)
        return nullptr;
    return m_pDoc->IsLaid(m_pSplitPiece) ? m_pSplitPiece : nullptr;
}

void CMarkView::CancelSplit()
{
    if (m_nSplitStep == 0)
        return;
    if (m_bSplitBandShown) {
        if (CDC* dc = GetDC()) {
            DrawSplitBand(dc);
            ReleaseDC(dc);
        }
    }
    m_bSplitBandShown = false;
    m_nSplitStep = 0;
    m_pSplitPiece = nullptr;
}

void CMarkView::DrawSplitBand(CDC* dc)
{
    if (!dc)
        return;
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    CPen pen(PS_SOLID, 1, 0x000000);
    CPen* old = dc->SelectObject(&pen);
    DrawModelLine(dc, m_splitStart, m_splitEnd);
    dc->SelectObject(old);
    dc->SetROP2(rop);
}

bool CMarkView::OnSplitLButtonDown(unsigned, CPoint point)
{
    QueueLayFiguresCheck();
    if (m_nSplitStep == 0)
        return false;
    if (!SplitPieceStillLaid()) {
        CancelSplit();
        SplitPrompt("分割裁片：裁片已不在排料中");
        return true;
    }
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    if (!std::isfinite(model.x) || !std::isfinite(model.y))
        return true;
    if (m_nSplitStep == 1) {
        m_splitStart = model;
        m_splitEnd = model;
        m_nSplitStep = 2;
        SplitPrompt("分割裁片：点取分割线的终点（右键取消）");
        return true;
    }
    FinishSplit(model);
    return true;
}

void CMarkView::OnSplitMouseMove(unsigned, CPoint point)
{
    if (m_nSplitStep != 2)
        return;
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    if (!std::isfinite(model.x) || !std::isfinite(model.y))
        return;
    CDC* dc = GetDC();
    if (!dc)
        return;
    if (m_bSplitBandShown)
        DrawSplitBand(dc); // takes the old line away
    m_splitEnd = model;
    DrawSplitBand(dc);
    m_bSplitBandShown = true;
    ReleaseDC(dc);
}

void CMarkView::FinishSplit(FloatPoint end)
{
    CDrawCutPiece* piece = SplitPieceStillLaid();
    if (m_bSplitBandShown) {
        if (CDC* dc = GetDC()) {
            DrawSplitBand(dc);
            ReleaseDC(dc);
        }
        m_bSplitBandShown = false;
    }
    m_splitEnd = end;
    if (!piece) {
        CancelSplit();
        return;
    }
    if (IsLocked(piece)) {
        // Locked while the line was drawn: it stays as it is.
        CancelSplit();
        SplitPrompt("裁片已锁定，不能分割");
        return;
    }
    CDrawPoly cutter;
    cutter.CDrawComposite::AddChild(new CDrawLine(m_splitStart.x, m_splitStart.y, end.x, end.y));
    CDrawBlock out;
    out.m_bOwnsChildren = 0;
    const bool cut = piece->SplitPiece(&cutter, &out);
    std::vector<std::unique_ptr<CDrawPiece>> parts;
    for (int i = 0; i < out.GetChildCount(); ++i) {
        CDrawObj* child = out.GetChild(i);
        if (auto* p = dynamic_cast<CDrawPiece*>(child))
            parts.emplace_back(p);
        else
            delete child;
    }
    const int n = static_cast<int>(parts.size());
    if (!cut || n < 2) {
        // Another line may be drawn.
        m_nSplitStep = 1;
        SplitPrompt("分割裁片：分割线没有把裁片分开，请重新点取起点（右键取消）");
        return;
    }
    const int allowed = SplitAllowance(*piece);
    if (n > allowed) {
        CancelSplit();
        if (CMainFrame* frame = GetMainFrame())
            frame->SetPromptF("分割裁片：分割为%d片，超出此裁片最多可分的%d片，未分割", n, allowed);
        return;
    }
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    for (int i = 0; i < n; ++i)
        pieces.push_back(MarkerPieceOfPart(*parts[static_cast<size_t>(i)], *piece, i + 1));
    parts.clear();
    CancelSplit();
    if (!m_pDoc->SplitLaidPiece(piece, pieces))
        return;
    PruneOperationState(); // the blocks and locks let go of the piece split
    m_pDoc->EmptySelection();
    m_pDoc->SetModifiedFlag(true);
    if (CMainFrame* frame = GetMainFrame())
        frame->SetPromptF("分割裁片：已分割为%d片", n);
    ShowLayFigures();
    Invalidate();
}
