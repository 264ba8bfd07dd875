// The pattern piece's notch directions: the absolute direction of every notch of a notch group
// taken again from its line, with the line's darts and pleats counted as closed.
#include "pieces/DrawPiece.h"

#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "lines/DrawPoint.h"
#include "marks/DrawNotches.h"
#include "marks/MarkHelpers.h"

#include <algorithm>
#include <cmath>

void CDrawPiece::UpdateNotchAngles(CDrawNotches* notch)
{
    if (notch == nullptr || notch->m_pElement == nullptr || m_pRelations == nullptr)
        return;
    CDrawObj* element = notch->m_pElement;
    const int row = FindRelation(element, PRT_NOTCH, 0);
    if (row < 0)
        return;
    CDrawObj *a = nullptr, *b = nullptr;
    m_pRelations->GetAt(row, &a, &b, nullptr, nullptr);
    const auto* line = dynamic_cast<const CDrawLineBase*>(element);
    if ((a != notch && b != notch) || line == nullptr)
        return;

    const float L = line->GetLength(nullptr, true);
    const CDrawNotches::NotchArray spacings = notch->GetSpacingsInMm(L);
    const bool fromEnd = notch->IsFromEnd();
    const auto* chain = (element->m_dwType & DOT_POLY) ? dynamic_cast<const CDrawComposite*>(element) : nullptr;
    // One direction per notch shape, and never more than the lists hold.
    const int n = std::min(notch->GetChildCount(), CDrawNotches::kMaxNotches);
    for (int k = 1; k <= n; ++k) {
        const float rel = notch->m_afRelAngle[static_cast<size_t>(k - 1)];
        if (rel == 0.0f)
            continue;
        // The distance along the line as if its darts and pleats were closed; a notch without a
        // spacing of its own is left as it is.
        float d = 0.0f;
        bool spaced = true;
        for (int i = 0; i < k; ++i) {
            spaced = spaced && spacings[static_cast<size_t>(i)] > 0.0f;
            d += spacings[static_cast<size_t>(i)];
        }
        if (!spaced)
            continue;
        if (chain != nullptr) {
            const int m = chain->GetChildCount();
            for (int j = 0; j < m; ++j) {
                const CDrawObj* child = chain->GetChild(fromEnd ? m - 1 - j : j);
                const auto* part = dynamic_cast<const CDrawLineBase*>(child);
                if (part == nullptr || !(child->m_dwType & DOT_POLY) || child->GetPointCount() < 1)
                    continue;
                if (FindRelation(child, PRT_DART_CAP) < 0 && FindRelation(child, PRT_DART_SIDE) < 0 &&
                    FindRelation(child, PRT_PLEAT_SEGMENT1) < 0 && FindRelation(child, PRT_PLEAT_SEGMENT2) < 0)
                    continue;
                const int last = child->GetPointCount() - 1;
                float s = line->LengthToXY(child->GetPointX(0), child->GetPointY(0), 1);
                float e = line->LengthToXY(child->GetPointX(last), child->GetPointY(last), 1);
                if (fromEnd) {
                    s = L - s;
                    e = L - e;
                }
                if (d > std::fmin(s, e))
                    d += part->GetLength(nullptr, true);
            }
        }
        CPointList points;
        float& angle = notch->m_afAngle[static_cast<size_t>(k - 1)];
        if (line->PointsAtDistance(fromEnd ? L - d : d, &points, nullptr) && points.GetSize() == 1) {
            const CDrawPoint at(points[0].x, points[0].y);
            angle = IntoHalfTurns(line->GetAngle(nullptr, &at)) + rel;
        } else {
            angle = 0.0f;
        }
    }
}
