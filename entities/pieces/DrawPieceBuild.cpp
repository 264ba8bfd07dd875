// Building a pattern piece from the entities the user picked: the loop their lines close becomes
// the outline, and what lies inside it becomes the piece's inner entities. All work is done on
// copies; the picked entities are never changed.
#include "pieces/DrawPiece.h"

#include "base/BaseHelpers.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawGrainLine.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

void NumberChildren(CDrawComposite& group)
{
    for (int i = 0; i < group.GetChildCount(); ++i)
        if (CDrawObj* e = group.GetChild(i))
            e->m_nIndex = i;
}

// The line's equation with its angle brought into [0, pi), c following the turns.
struct Reduced {
    float a, b, c, angle;
};

Reduced Reduce(const CDrawLine& line)
{
    Reduced r{0.0f, 0.0f, 0.0f, 0.0f};
    line.GetLineEquation(&r.a, &r.b, &r.c);
    float angle = std::atan2(line.GetPointY(1) - line.GetPointY(0), line.GetPointX(1) - line.GetPointX(0));
    while (angle >= kPi) {
        angle -= kPi;
        r.c = -r.c;
    }
    while (angle < 0.0f) {
        angle += kPi;
        r.c = -r.c;
    }
    r.angle = angle;
    return r;
}

// One merge of two overlapping collinear straight lines of work; false when no pair merges.
bool MergeOnePair(CDrawComposite& work)
{
    NumberChildren(work);
    std::vector<int> lines;
    for (int i = 0; i < work.GetChildCount(); ++i)
        if (CDrawObj* e = work.GetChild(i);
            e && (e->m_dwType & DOT_LINE) && dynamic_cast<CDrawLine*>(e) && e->GetPointCount() >= 2)
            lines.push_back(i);
    for (size_t p = 0; p < lines.size(); ++p) {
        const auto* li = static_cast<const CDrawLine*>(work.GetChild(lines[p]));
        const Reduced ri = Reduce(*li);
        for (size_t q = p + 1; q < lines.size(); ++q) {
            const auto* lj = static_cast<const CDrawLine*>(work.GetChild(lines[q]));
            const Reduced rj = Reduce(*lj);
            if (!(std::fabs(ri.angle - rj.angle) < 0.01f && std::fabs(ri.c - rj.c) < 0.01f))
                continue;
            // Steeper than 45 degrees: along y; else along x.
            const bool alongY = std::fabs(ri.a) > std::fabs(ri.b);
            auto coord = [alongY](const CDrawLine* l, int k) { return alongY ? l->GetPointY(k) : l->GetPointX(k); };
            const float imin = std::fmin(coord(li, 0), coord(li, 1)), imax = std::fmax(coord(li, 0), coord(li, 1));
            const float jmin = std::fmin(coord(lj, 0), coord(lj, 1)), jmax = std::fmax(coord(lj, 0), coord(lj, 1));
            if (!(imin < jmax && jmin < imax))
                continue; // apart, or only touching end to end
            const int i = lines[p], j = lines[q];
            if (imin >= jmin && imax <= jmax) {
                work.RemovePoints(i, 1);
            } else if (jmin >= imin && jmax <= imax) {
                work.RemovePoints(j, 1);
            } else {
                // From the end with the smallest coordinate to the end with the largest.
                auto end = [&](bool smallest, float* x, float* y) {
                    float best = smallest ? INFINITY : -INFINITY;
                    for (const CDrawLine* l : {li, lj})
                        for (int k = 0; k < 2; ++k) {
                            const float v = coord(l, k);
                            if (smallest ? v < best : v > best) {
                                best = v;
                                *x = l->GetPointX(k);
                                *y = l->GetPointY(k);
                            }
                        }
                };
                float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                end(true, &x0, &y0);
                end(false, &x1, &y1);
                work.CDrawComposite::AddChild(new CDrawLine(x0, y0, x1, y1));
                work.RemovePoints(j, 1); // the higher position first
                work.RemovePoints(i, 1);
            }
            return true;
        }
    }
    return false;
}

bool AllPointsInside(CDrawFill& fill, const CDrawObj* e)
{
    for (int k = 0; k < e->GetPointCount(); ++k) {
        const CDrawPoint at(e->GetPointX(k), e->GetPointY(k));
        if (!fill.ContainsPoint(&at))
            return false;
    }
    return true;
}

} // namespace

bool CDrawPiece::BuildFromEntities(const CDrawBlock* picked)
{
    // 1. Everything the piece held goes; the outline stays, empty.
    DeleteFeatures();
    if (m_pOutline)
        m_pOutline->RemoveAllPoints();
    else
        m_pOutline = new CDrawFill;
    delete m_pSeamOutline;
    m_pSeamOutline = nullptr;
    if (m_pRelations)
        m_pRelations->RemoveAll();
    delete m_pRelations;
    m_pRelations = nullptr;
    delete m_pInner;
    m_pInner = nullptr;
    delete m_pGrainLine;
    m_pGrainLine = nullptr;
    delete m_pMarks;
    m_pMarks = nullptr;
    if (!picked)
        return false;

    // 2. Copies: line-like entities to L, everything else to O.
    CDrawComposite lines;
    CDrawBlock others;
    for (const CDrawObj* e : picked->m_children) {
        if (!e)
            continue;
        std::unique_ptr<CDrawObj> copy(CloneObject(e));
        if (!copy)
            continue;
        if (copy->m_dwType & DOT_LINEBASE)
            lines.CDrawComposite::AddChild(copy.release());
        else
            others.AddChild(copy.release());
    }

    // 3. Overlapping collinear straight lines become one.
    while (MergeOnePair(lines)) {
    }

    // 4. The closed outline among them.
    NumberChildren(lines);
    auto fill = std::make_unique<CDrawFill>();
    if (!fill->BuildFillRegion(&lines))
        return false;

    // 5. The lines the outline did not use.
    std::set<int> used;
    for (const CDrawObj* e : fill->GetChildren())
        if (e)
            used.insert(e->m_nIndex);
    std::vector<CDrawObj*> rest;
    for (CDrawObj* e : lines.GetChildren())
        if (e && !used.count(e->m_nIndex))
            rest.push_back(e);

    // 6. The outline.
    delete m_pOutline;
    m_pOutline = fill.release();
    m_dwState |= DOS_VALID;

    // 7a. The point marks tools leave, wherever they lie: dot shape 3, the tick mark standing for
    // a notch position (left when a dart is dissolved, read by the notch tool), and dot shape 4,
    // the points of the automatic edge-dart and dart tools that must not show. The hollow and
    // filled circles (7 and 8) that a user sets are ordinary points, taken in by 7c when inside.
    for (CDrawObj* e : others.m_children) {
        auto* point = dynamic_cast<CDrawPoint*>(e);
        if (point && (point->m_dwType & DOT_POINT) && (point->m_nDotShape == 3 || point->m_nDotShape == 4)) {
            point->Select(false);
            AddInnerEntityCopy(point, PER_INNER);
        }
    }
    // 7b. Rest lines inside, and the inside pieces of those that cross the outline.
    for (CDrawObj* r : rest) {
        if (m_pOutline->ClassifyEntity(r) == 1) {
            r->Select(false);
            AddInnerEntityCopy(r, PER_INNER);
            continue;
        }
        const auto* line = dynamic_cast<const CDrawLineBase*>(r);
        if (!line)
            continue;
        CPointList crossings;
        m_pOutline->GetIntersections(r, &crossings, 0);
        CDrawComposite pieces;
        if (crossings.IsEmpty() || !line->SplitAtPoints(&crossings, &pieces) || pieces.GetChildCount() == 0)
            pieces.AddChildCopy(r); // not cut: the line is its one piece
        for (CDrawObj* piece : pieces.GetChildren()) {
            const auto* part = dynamic_cast<const CDrawLineBase*>(piece);
            if (!part)
                continue;
            CPointList middle;
            if (!part->PointsAtDistance(part->GetLength(nullptr, true) * 0.5f, &middle, nullptr) || middle.IsEmpty())
                continue;
            const CDrawPoint at(middle[0].x, middle[0].y);
            if (m_pOutline->ContainsPoint(&at))
                AddInnerEntityCopy(piece, PER_INNER);
        }
    }
    // 7c. Other entities whose points all lie inside (one without points counts as inside).
    for (CDrawObj* e : others.m_children)
        if (e && AllPointsInside(*m_pOutline, e))
            AddInnerEntityCopy(e, PER_INNER);
    // 7d. Mark regions, wherever they lie.
    for (CDrawObj* e : others.m_children)
        if (e && (e->m_dwType & DOT_MARKREGION))
            AddInnerEntityCopy(e, PER_INNER);

    // 8.
    CenterReferencePoint();
    m_dwFlags = 0;
    MarkMembers();
    return true;
}
