#include "tools/CheckPicking.h"

#include "base/DrawObj.h"
#include "fills/DrawFill.h"
#include "lines/DrawLineBase.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"
#include "tools/ToolHelpers.h"

namespace checkpicking {

using toolhelpers::AsPiece;

int OutlineCount(const CDrawPiece* piece)
{
    return piece && piece->m_pOutline ? piece->m_pOutline->GetChildCount() : 0;
}

CDrawObj* OutlineElementAt(CDrawPiece* piece, float x, float y, float tol)
{
    if (!piece || !piece->m_pOutline)
        return nullptr;
    float hx = x, hy = y;
    return piece->m_pOutline->HitTest(&hx, &hy, tol, DOT_LINEBASE);
}

bool Follows(int j, int b, int n)
{
    return j == b + 1 || (j == 0 && b == n - 1);
}

bool Precedes(int j, int b, int n)
{
    return j == b - 1 || (j == n - 1 && b == 0);
}

BasePick PickBaseLine(CPatternData* doc, float x, float y, float tol, const CDrawObj* other)
{
    CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece || (other && piece == other))
        return {};
    CDrawObj* base = OutlineElementAt(piece, x, y, tol);
    if (!base)
        return {};
    piece->NumberParts();
    return {piece, base};
}

BasePick PickSecondBaseLine(CPatternData* doc, const int* record, float x, float y, float tol)
{
    return record ? PickBaseLine(doc, x, y, tol, doc->GetObjectAt(record[0])) : BasePick{};
}

int* StartCheckRecord(CPatternData* doc, int count, const BasePick& first)
{
    doc->AllocIndexArray(count);
    int* record = doc->GetIndexArray();
    if (!record)
        return nullptr;
    for (int i = 0; i < count; ++i)
        record[i] = 0;
    record[0] = first.piece->m_nIndex;
    record[1] = first.base->m_nIndex;
    return record;
}

void KeepSecondBase(int* record, const BasePick& second)
{
    record[2] = second.piece->m_nIndex;
    record[3] = second.base->m_nIndex;
}

CDrawObj* PickJoiningLine(CDrawPiece* piece, int base, float x, float y, float tol)
{
    CDrawObj* joining = OutlineElementAt(piece, x, y, tol);
    if (!joining)
        return nullptr;
    piece->NumberParts();
    const int n = OutlineCount(piece), j = joining->m_nIndex;
    return Follows(j, base, n) || Precedes(j, base, n) ? joining : nullptr;
}

CDrawObj* PickFirstJoiningLine(CPatternData* doc, const int* record, float x, float y, float tol)
{
    return record ? PickJoiningLine(AsPiece(doc->GetObjectAt(record[0])), record[1], x, y, tol) : nullptr;
}

CDrawObj* PickSecondJoiningLine(CPatternData* doc, const int* record, float x, float y, float tol)
{
    if (!record)
        return nullptr;
    CDrawPiece* first = AsPiece(doc->GetObjectAt(record[0]));
    CDrawPiece* second = AsPiece(doc->GetObjectAt(record[2]));
    CDrawObj* joining = OutlineElementAt(second, x, y, tol);
    if (!first || !joining)
        return nullptr;
    second->NumberParts();
    return JoinOnOppositeSides(first, record[1], record[4], second, record[3], joining->m_nIndex) ? joining : nullptr;
}

bool JoinOnOppositeSides(const CDrawPiece* first, int b1, int j1, const CDrawPiece* second, int b2, int j2)
{
    const int n1 = OutlineCount(first), n2 = OutlineCount(second);
    return (Follows(j1, b1, n1) && Precedes(j2, b2, n2)) || (Precedes(j1, b1, n1) && Follows(j2, b2, n2));
}

} // namespace checkpicking
