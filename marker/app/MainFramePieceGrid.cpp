// The main frame's part in the property grid of a bar piece: the counts it shows and takes are
// those the piece has, the copy of it in hand (picked from the bar, following the pointer)
// included, as the 未排 pane counts it. The bar itself counts that copy off when it is picked, so
// a count typed while it is in hand reaches the bar without it, and the copy, dropped or given
// back, leaves the piece with the count typed.
#include "app/MainFrame.h"

#include "app/MarkerHelpers.h"
#include "app/MarkerParts.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"

#include <algorithm>

namespace {

bool SamePiece(const CutPieceInfo& a, const CutPieceInfo& b)
{
    return a.GetText(CutPieceInfo::kName) == b.GetText(CutPieceInfo::kName) &&
           a.GetText(CutPieceInfo::kSizeName) == b.GetText(CutPieceInfo::kSizeName) &&
           a.GetText(CutPieceInfo::kMaterial) == b.GetText(CutPieceInfo::kMaterial);
}

} // namespace

void CMainFrame::CopiesInHand(const CutPieceInfo& of, int* copies, int* flipped) const
{
    *copies = 0;
    *flipped = 0;
    const CDrawCutPiece* hand = m_pViewPart ? m_pViewPart->CopyInHand() : nullptr;
    if (!hand || !SamePiece(hand->m_info, of))
        return;
    *copies = 1;
    // Given back, a mirrored copy without flip permission counts as a flipped one.
    *flipped = hand->m_info.GetInt(CutPieceInfo::kOrientation) >= 1 &&
                       hand->m_info.GetInt(CutPieceInfo::kFlipAllowed) == 0
                   ? 1
                   : 0;
}

int CMainFrame::TakeBarPieceEdit(CDrawCutPiece* piece, const CutPieceInfo& shown)
{
    int copies = 0, flipped = 0;
    CopiesInHand(shown, &copies, &flipped);
    CutPieceInfo& typed = piece->m_info;
    const int typedPlain = typed.GetInt(CutPieceInfo::kToLay) - typed.GetInt(CutPieceInfo::kFlippedToLay);
    if (copies > 0 && (typed.GetInt(CutPieceInfo::kToLay) < copies ||
                       typed.GetInt(CutPieceInfo::kFlippedToLay) < flipped || typedPlain < copies - flipped)) {
        // Fewer copies, mirrored or plain, than the one in hand is: it goes back to the bar, which
        // then holds every copy the grid showed.
        m_bTakingEdit = true;
        m_pViewPart->GiveCopyBack();
        m_bTakingEdit = false;
        copies = 0;
        flipped = 0;
    }
    if (copies == 0)
        return m_pPieceBarPart->TakeEditedRows(piece, shown, true);
    auto withoutHand = [&](CutPieceInfo& info) {
        info.SetInt(CutPieceInfo::kToLay, std::max(0, info.GetInt(CutPieceInfo::kToLay) - copies));
        info.SetInt(CutPieceInfo::kFlippedToLay, std::max(0, info.GetInt(CutPieceInfo::kFlippedToLay) - flipped));
    };
    CutPieceInfo held = shown;
    const CutPieceInfo asTyped = typed;
    withoutHand(held);
    withoutHand(typed);
    const int taken = m_pPieceBarPart->TakeEditedRows(piece, held, true);
    typed = asTyped; // the grid keeps what the user typed: the piece's count
    return taken;
}

void CMainFrame::FollowShownCounts()
{
    if (m_bTakingEdit || !m_pGridPieceShown || m_bGridShowsLaidCopy || !m_pPieceBarPart || !m_pGridBarPart)
        return;
    CutPieceInfo& shown = *m_pGridPieceShown;
    const std::vector<CDrawCutPiece*> bar = m_pPieceBarPart->GetPieces();
    const auto own = std::find_if(bar.begin(), bar.end(), [&](const CDrawCutPiece* p) { return SamePiece(p->m_info, shown); });
    if (own == bar.end())
        return;
    int copies = 0, flipped = 0;
    CopiesInHand(shown, &copies, &flipped);
    const int toLay = (*own)->m_info.GetInt(CutPieceInfo::kToLay) + copies;
    const int flippedToLay = (*own)->m_info.GetInt(CutPieceInfo::kFlippedToLay) + flipped;
    if (toLay == shown.GetInt(CutPieceInfo::kToLay) && flippedToLay == shown.GetInt(CutPieceInfo::kFlippedToLay))
        return;
    shown.SetInt(CutPieceInfo::kToLay, toLay);
    shown.SetInt(CutPieceInfo::kFlippedToLay, flippedToLay);
    if (CDrawCutPiece* grid = m_pGridBarPart->ShownPiece()) {
        grid->m_info.SetInt(CutPieceInfo::kToLay, toLay);
        grid->m_info.SetInt(CutPieceInfo::kFlippedToLay, flippedToLay);
        m_pGridBarPart->ShowPieceValues();
    }
}
