// The main frame's part in taking laid pieces back: a copy going back to the piece bar counts one
// more to lay in its bar entry (its name, size and material) where the entry stays within the
// bar's bound (CPieceBar::kMaxCount; else the copy is refused), or, when that entry was deleted
// meanwhile (裁片删除, 清除), comes back into the bar as an entry of its own so that no piece is
// lost. A laid copy is of the lay in memory, whose bar is the one shown; the copy in hand never
// comes here without its entry: every command that replaces the bar gives it back first
// (CMainFrame::GiveCopyInHandBack).
#include "app/MainFrame.h"

#include "app/ClothInfo.h"
#include "app/MarkDoc.h"
#include "app/MarkerHelpers.h"
#include "app/MarkerParts.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "marks/DrawGrainLine.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// The grain-line label without the ordinal that laying added after the size ("M(2)" back to
// "M"); the label as it is when it carries none.
std::string LabelWithoutLayOrdinal(const std::string& label, const std::string& sizeName)
{
    if (sizeName.empty())
        return label;
    const size_t feed = label.find('\n');
    const size_t start = feed == std::string::npos ? 0 : feed + 1;
    if (label.compare(start, sizeName.size(), sizeName) != 0)
        return label;
    const size_t open = start + sizeName.size();
    if (open >= label.size() || label[open] != '(')
        return label;
    size_t close = open + 1;
    while (close < label.size() && std::isdigit(static_cast<unsigned char>(label[close])))
        ++close;
    if (close == open + 1 || close >= label.size() || label[close] != ')')
        return label;
    return label.substr(0, open) + label.substr(close + 1);
}

} // namespace

intptr_t CMainFrame::OnUpdateBarPiece(CDrawCutPiece* piece)
{
    if (!piece || !m_pPieceBarPart)
        return 1;
    const std::string name = PieceName(*piece);
    const std::string size = PieceSize(*piece);
    const std::string material = PieceMaterial(*piece);
    const int orientation = piece->m_info.GetInt(CutPieceInfo::kOrientation);
    const int flipAllowed = piece->m_info.GetInt(CutPieceInfo::kFlipAllowed);
    const std::vector<CDrawCutPiece*> bar = m_pPieceBarPart->GetPieces();
    const auto entry = std::find_if(bar.begin(), bar.end(), [&](const CDrawCutPiece* p) {
        return PieceName(*p) == name && PieceSize(*p) == size && PieceMaterial(*p) == material;
    });
    const bool hasEntry = entry != bar.end();
    // A count past the bar's bound would make a file no reader takes: the copy is refused (0).
    if (hasEntry && !CPieceBar::CountWithinBound(int64_t{(*entry)->m_info.GetInt(CutPieceInfo::kToLay)} + 1))
        return 0;
    m_pPieceBarPart->UpdatePieceEntry(name, size, material, orientation, flipAllowed);
    if (hasEntry)
        return 1;
    // The entry is gone: the copy comes back as a bar piece of one copy to lay, plain as the bar
    // keeps its pieces; a mirrored copy without flip permission counts as the flipped one (one
    // flipped on the marker with permission comes back plain and counts as plain).
    const bool flipped = orientation >= 1 && flipAllowed == 0;
    piece->NumberParts();
    auto back = std::make_unique<CDrawCutPiece>(*piece);
    if (orientation >= 1) {
        const CClothInfo* fabric = m_pDocPart ? m_pDocPart->GetFabric() : nullptr;
        back->m_info.SetInt(CutPieceInfo::kFlipAllowed, 1);
        back->Mirror(fabric ? FabricRepeatX(*fabric) : 0.0f, fabric ? FabricRepeatY(*fabric) : 0.0f);
        back->m_info.SetInt(CutPieceInfo::kFlipAllowed, flipAllowed);
    }
    // Laying turned the copy by the fabric's grain direction where its rule let it; the bar keeps
    // the piece unturned, as placing turns each copy once.
    const int grain = m_pDocPart && m_pDocPart->GetFabric() ? m_pDocPart->GetFabric()->m_block.grainAngle : 0;
    if (grain != 0) {
        const float angle = static_cast<float>(grain) * 3.1415927f * 0.0055555557f;
        const int rule = back->m_info.GetInt(CutPieceInfo::kRotationRule);
        if (rule != 1 && (rule != -1 || angle == 3.1415927f)) {
            const float cx = (back->m_bounds.GetPointX(0) + back->m_bounds.GetPointX(1)) * 0.5f;
            const float cy = (back->m_bounds.GetPointY(0) + back->m_bounds.GetPointY(1)) * 0.5f;
            back->RotateIfAllowed(cx, cy, -angle, true);
        }
    }
    back->m_info.SetInt(CutPieceInfo::kToLay, 1);
    back->m_info.SetInt(CutPieceInfo::kFlippedToLay, flipped ? 1 : 0);
    if (CDrawGrainLine* grain = back->m_pGrainLine)
        grain->m_strText = LabelWithoutLayOrdinal(grain->m_strText, size);
    back->DeleteRegion();
    if (m_pPieceBarPart->AddPiece(back.get()))
        back.release(); // the bar keeps it
    return 1;
}
