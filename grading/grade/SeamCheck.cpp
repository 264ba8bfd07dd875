#include "grade/SeamCheck.h"

#include "GradingSpace.h"
#include "base/DrawObj.h"
#include "cutpieces/DrawCutPiece.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawButtons.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>

float CheckWholeLength(const CDrawObj* line)
{
    const auto* base = line && (line->m_dwType & DOT_LINEBASE) ? dynamic_cast<const CDrawLineBase*>(line) : nullptr;
    if (!base)
        return 0.0f;
    const float len = base->GetLength(nullptr, true);
    return std::isfinite(len) ? len : 0.0f;
}

float CheckNetLength(const CDrawPiece* piece, const CDrawObj* line)
{
    if (!piece || !line || !(line->m_dwType & DOT_LINEBASE))
        return 0.0f;
    const float len = (line->m_dwType & DOT_POLY) ? piece->GetMeasuredLength(line) : CheckWholeLength(line);
    return std::isfinite(len) ? len : 0.0f;
}

CDrawNotches* CheckNotchGroupOf(const CDrawPiece* piece, const CDrawObj* line)
{
    CDrawObj* e = piece && line ? piece->GetRelationPartner(line, PRT_NOTCH) : nullptr;
    return e && (e->m_dwType & DOT_NOTCHES) ? dynamic_cast<CDrawNotches*>(e) : nullptr;
}

CDrawButtons* CheckButtonRowOf(const CDrawPiece* piece, const CDrawObj* line)
{
    CDrawObj* e = piece && line ? piece->GetRelationPartner(line, PRT_BUTTONS) : nullptr;
    auto* row = e && (e->m_dwType & DOT_BUTTONS) ? dynamic_cast<CDrawButtons*>(e) : nullptr;
    // A row of a count it cannot be laid out with (a damaged file's) is no row to check.
    return row && row->m_nCount >= 1 && row->m_nCount <= CDrawButtons::kMostButtons ? row : nullptr;
}

CDrawObj* PickCheckLine(CDrawPiece* piece, FloatPoint p, float tol, bool inner)
{
    if (!piece)
        return nullptr;
    const int outline = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < outline; ++i) {
        CDrawObj* e = piece->GetOutlineElement(i);
        float x = p.x, y = p.y;
        if (e && e->HitTest(&x, &y, tol, 0xFFFFFFFFu))
            return e;
    }
    if (!inner)
        return nullptr;
    const int count = piece->GetEntityCount(CDrawPiece::PART_INNER);
    for (int i = 0; i < count; ++i) {
        CDrawObj* e = piece->GetInnerEntity(i);
        float x = p.x, y = p.y;
        if (e && (e->m_dwType & DOT_LINEBASE) && e->HitTest(&x, &y, tol, 0xFFFFFFFFu))
            return e;
    }
    return nullptr;
}

int CheckPartNumber(const CDrawPiece* piece, const CDrawObj* member)
{
    if (!piece || !member)
        return -1;
    piece->NumberParts();
    const int part = member->m_nIndex;
    return piece->GetEntity(part) == member ? part : -1;
}

std::vector<CheckSizeLine> FindLineInSizes(const std::string& name, const std::string& material, int part,
                                           GradingSpace* space)
{
    GradingSpace* s = ResolveSpace(space);
    std::vector<CheckSizeLine> out(s->sizes.size());
    for (size_t i = 0; i < s->sizes.size(); ++i)
        out[i] = FindLineOfSize(name, material, part, s->sizes[i].Name(), s);
    return out;
}

CheckSizeLine FindLineOfSize(const std::string& name, const std::string& material, int part, const std::string& size,
                             GradingSpace* space)
{
    CheckSizeLine out;
    CDrawCutPiece* piece = FindPieceOfSize(name, material, size, ResolveSpace(space));
    if (!piece)
        return out;
    piece->NumberParts();
    out.piece = piece;
    out.line = part >= 0 ? piece->GetEntity(part) : nullptr;
    return out;
}

void AddSeamLine(std::vector<float>& totals, const std::vector<CheckSizeLine>& lines)
{
    for (size_t i = 0; i < totals.size() && i < lines.size(); ++i)
        totals[i] += CheckNetLength(lines[i].piece, lines[i].line);
}

int ReadCheckSpacings(const CDrawNotches* group, float len, float* out)
{
    if (!group)
        return 0;
    const CDrawNotches::NotchArray mm = group->GetSpacingsInMm(len);
    int n = 0;
    while (n < NotchCheckGroup::kSpacingsRead && mm[static_cast<size_t>(n)] > 0.0f &&
           std::isfinite(mm[static_cast<size_t>(n)])) {
        out[n] = mm[static_cast<size_t>(n)];
        ++n;
    }
    return n;
}

void NotchCheckGroup::Reset(int sizes)
{
    const size_t n = static_cast<size_t>(std::max(sizes, 0));
    values.assign(n, Values{});
    totals.assign(n, 0.0f);
    carries.assign(n, 0.0f);
    columns = 0;
    lines = 0;
}

void NotchCheckGroup::AddLine(const std::vector<CheckSizeLine>& sizeLines)
{
    int added = -1; // the count of the last size that had a notch group
    for (size_t i = 0; i < values.size(); ++i) {
        const CheckSizeLine at = i < sizeLines.size() ? sizeLines[i] : CheckSizeLine{};
        const float len = CheckNetLength(at.piece, at.line);
        totals[i] += len;
        const CDrawNotches* group = CheckNotchGroupOf(at.piece, at.line);
        if (!group) {
            // No notch on this line: the next notch lies this whole line further on.
            carries[i] += len;
            continue;
        }
        float read[kSpacingsRead];
        const int n = ReadCheckSpacings(group, len, read);
        float sum = 0.0f;
        for (int k = 0; k < n; ++k) {
            sum += read[k];
            // The first spacing runs on from the last notch of the line before.
            const float v = k == 0 ? read[k] + carries[i] : read[k];
            if (columns + k < kCapacity)
                values[i][static_cast<size_t>(columns + k)] = v;
        }
        carries[i] = n > 0 ? len - sum : carries[i] + len;
        added = n;
    }
    if (added > 0)
        columns = std::min(columns + added, static_cast<int>(kCapacity));
    ++lines;
}
