#include "grade/OutlineKeeper.h"

#include "MessageBox.h"
#include "TextCodec.h"

#include <algorithm>

OutlineKeeper::OutlineKeeper(GradingSpace* space, bool copiedOnly)
    : m_space(ResolveSpace(space)), m_copiedOnly(copiedOnly)
{
}

OutlineKeeper::~OutlineKeeper() = default;

bool OutlineKeeper::Holds(const CDrawCutPiece* piece) const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(), [piece](const Kept& k) { return k.piece == piece; });
}

void OutlineKeeper::Keep(CDrawCutPiece* piece, bool copy)
{
    if (!piece || Holds(piece))
        return;
    if (!m_recordsKept && (copy || !m_copiedOnly)) {
        m_recordsKept = true;
        for (auto pos = m_space->points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
            m_records.push_back(*CGradePointList::GetRecord(pos));
    }
    m_pieces.push_back({piece, copy ? std::make_unique<CDrawCutPiece>(*piece) : nullptr, OutlineJointGaps(piece)});
}

const CDrawCutPiece* OutlineKeeper::Opened() const
{
    for (const Kept& k : m_pieces) {
        const std::vector<float> after = OutlineJointGaps(k.piece);
        bool opened = after.size() != k.gaps.size();
        for (size_t i = 0; i < after.size() && !opened; ++i)
            opened = !(after[i] <= k.gaps[i] + 0.01f);
        if (opened)
            return k.piece;
    }
    return nullptr;
}

void OutlineKeeper::GiveBack()
{
    for (const Kept& k : m_pieces)
        if (k.before)
            *k.piece = *k.before;
    size_t i = 0;
    for (auto pos = m_space->points.GetHeadPosition(); pos && i < m_records.size(); pos = CGradePointList::GetNext(pos))
        *CGradePointList::GetRecord(pos) = m_records[i++];
}

std::string OutlineWouldOpenText(const CDrawCutPiece* piece)
{
    return "放码会使裁片“" + GbToUtf8(PieceName(piece)) + "”号型“" + GbToUtf8(PieceSizeName(piece)) +
           "”的轮廓断开，未放码。";
}

void TellOutlineWouldOpen(const CDrawCutPiece* piece)
{
    ShowMessageBox(OutlineWouldOpenText(piece), MB_OK | MB_ICONEXCLAMATION);
}
