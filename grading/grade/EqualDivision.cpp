#include "grade/EqualDivision.h"

#include "GradingSpace.h"
#include "LineGrade.h"
#include "marks/DrawNotches.h"

#include <algorithm>

std::vector<EqualDivisionStep> PlanEqualDivision(const std::vector<bool>& reference, const std::vector<bool>& equal,
                                                 int baseSize)
{
    std::vector<EqualDivisionStep> steps;
    const int n = static_cast<int>(std::min(reference.size(), equal.size()));
    std::vector<int> refs;
    for (int i = 0; i < n; ++i)
        if (reference[static_cast<size_t>(i)])
            refs.push_back(i);
    const int R = static_cast<int>(refs.size());
    if (R < 2)
        return steps;
    auto marked = [&](int i) { return reference[static_cast<size_t>(i)] || equal[static_cast<size_t>(i)]; };
    auto markedBetween = [&](int lo, int hi) {
        int count = 0;
        for (int i = lo + 1; i < hi; ++i)
            count += marked(i) ? 1 : 0;
        return count;
    };
    for (int p = 0; p + 1 < R; ++p) {
        const int a = refs[static_cast<size_t>(p)], b = refs[static_cast<size_t>(p + 1)];
        const int N = 1 + markedBetween(a, b);
        int from = a + 1, to = b;
        if (R == 2) {
            from = 0;
            to = n - 1;
        } else if (p == 0) {
            from = 0;
        } else if (p == R - 2) {
            to = n - 1;
        }
        for (int i = from; i <= to; ++i) {
            if (!equal[static_cast<size_t>(i)] || reference[static_cast<size_t>(i)] || i == a || i == b ||
                i == baseSize)
                continue;
            const int k = i > a ? 1 + markedBetween(a, i) : -(1 + markedBetween(i, a));
            steps.push_back({i, a, b, static_cast<double>(k) / N, p});
        }
    }
    return steps;
}

void ApplyEqualDivisionStep(const EqualDivisionStep& step, const std::string& name, const std::string& material,
                            GradingSpace* space)
{
    space = ResolveSpace(space);
    CDrawCutPiece* P = GetGroupPieceAt(name, material, step.size, space);
    const CDrawCutPiece* A = GetGroupPieceAt(name, material, step.a, space);
    const CDrawCutPiece* B = GetGroupPieceAt(name, material, step.b, space);
    const CDrawCutPiece* base = FindBaseSizePiece(name, material, space);
    if (!P || !A || !B || P == A || P == B || P == base)
        return;
    const std::vector<GradedPart> ps = GradedParts(P), as = GradedParts(A), bs = GradedParts(B);
    for (size_t i = 0; i < ps.size() && i < as.size() && i < bs.size(); ++i) {
        CDrawObj* p = ps[i].part;
        const CDrawObj* a = as[i].part;
        const CDrawObj* b = bs[i].part;
        if (as[i].number != ps[i].number || bs[i].number != ps[i].number)
            continue;
        const int n = p->GetPointCount();
        // Pieces whose parts do not correspond keep what they have.
        if (a->GetPointCount() != n || b->GetPointCount() != n)
            continue;
        for (int j = 0; j < n; ++j) {
            const double x = a->GetPointX(j) + (b->GetPointX(j) - a->GetPointX(j)) * step.t;
            const double y = a->GetPointY(j) + (b->GetPointY(j) - a->GetPointY(j)) * step.t;
            p->MovePoint(j, static_cast<float>(x - p->GetPointX(j)), static_cast<float>(y - p->GetPointY(j)));
        }
    }
    if (base)
        ReattachFreeEnds(P, base, space);
    RebuildOnOutline(*P);
}
