// The document's part in taking laid pieces back and in splitting them: the lay's slots and the
// split records that name them are kept in step.
#include "app/MarkDoc.h"

#include "cutpieces/DrawCutPiece.h"

#include <algorithm>

namespace {

// The state bits a part loses when it joins the lay: selected, picked, hidden.
constexpr uint32_t kSplitPartClearedState = 0x1 | 0x2 | 0x8;

// Drops the slot from every record; a record that names no slot any more goes.
void ForgetSplitSlot(std::vector<std::unique_ptr<PieceSplitRecord>>& records, int slot)
{
    for (auto& r : records) {
        int32_t kept = 0;
        for (int32_t i = 0; i < r->n && i < PieceSplitRecord::kMaxParts; ++i)
            if (r->indices[i] != slot)
                r->indices[kept++] = r->indices[i];
        for (int32_t i = kept; i < PieceSplitRecord::kMaxParts; ++i)
            r->indices[i] = 0;
        r->n = kept;
    }
    std::erase_if(records, [](const auto& r) { return r->n <= 0; });
}

} // namespace

bool CMarkDoc::IsLaid(const CDrawCutPiece* piece) const
{
    return piece && IsAtItsSlot(piece);
}

bool CMarkDoc::IsSplitPart(const CDrawCutPiece* piece) const
{
    if (!IsLaid(piece))
        return false;
    for (const auto& r : m_splitRecords)
        for (int32_t i = 0; i < r->n && i < PieceSplitRecord::kMaxParts; ++i)
            if (r->indices[i] == piece->m_nIndex)
                return true;
    return false;
}

std::unique_ptr<CDrawCutPiece> CMarkDoc::TakeOutPiece(CDrawCutPiece* piece)
{
    if (!IsLaid(piece))
        return nullptr;
    const int slot = piece->m_nIndex;
    CDrawObj* obj = piece;
    RemoveFromSelection(&obj);
    FreeSlot(piece);
    ForgetSplitSlot(m_splitRecords, slot);
    piece->m_dwState &= ~kSplitPartClearedState;
    return std::unique_ptr<CDrawCutPiece>(piece);
}

bool CMarkDoc::SplitLaidPiece(CDrawCutPiece* piece, std::vector<std::unique_ptr<CDrawCutPiece>>& parts)
{
    const int n = static_cast<int>(parts.size());
    if (!IsLaid(piece) || n < 2 || n > PieceSplitRecord::kMaxParts)
        return false;
    for (const auto& p : parts)
        if (!p)
            return false;
    CDrawObj* obj = piece;
    RemoveFromSelection(&obj);
    // Room first: closing the null slots may move the piece itself.
    PrepareRoomKeepingSplits(n - 1);
    const int slot = piece->m_nIndex;
    auto record = std::make_unique<PieceSplitRecord>();
    record->piece.reset(piece);
    piece->m_dwState &= ~kSplitPartClearedState;
    record->n = n;
    CDrawCutPiece* first = parts[0].release();
    first->m_dwState &= ~kSplitPartClearedState;
    first->m_nIndex = slot;
    Objects[static_cast<size_t>(slot)] = first;
    record->indices[0] = slot;
    NoteChange();
    for (int i = 1; i < n; ++i) {
        CDrawCutPiece* part = parts[static_cast<size_t>(i)].release();
        part->m_dwState &= ~kSplitPartClearedState;
        Append(part);
        record->indices[i] = part->m_nIndex;
    }
    parts.clear();
    m_splitRecords.push_back(std::move(record));
    return true;
}

void CMarkDoc::PrepareRoomKeepingSplits(int k)
{
    std::vector<std::vector<const CDrawObj*>> held;
    held.reserve(m_splitRecords.size());
    for (const auto& r : m_splitRecords) {
        std::vector<const CDrawObj*> pieces;
        for (int32_t i = 0; i < r->n && i < PieceSplitRecord::kMaxParts; ++i)
            pieces.push_back(GetObjectAt(r->indices[i]));
        held.push_back(std::move(pieces));
    }
    PrepareRoom(k);
    for (size_t j = 0; j < m_splitRecords.size(); ++j) {
        PieceSplitRecord& r = *m_splitRecords[j];
        int32_t kept = 0;
        for (const CDrawObj* p : held[j])
            if (p)
                r.indices[kept++] = p->m_nIndex;
        for (int32_t i = kept; i < PieceSplitRecord::kMaxParts; ++i)
            r.indices[i] = 0;
        r.n = kept;
    }
    std::erase_if(m_splitRecords, [](const auto& r) { return r->n <= 0; });
}
