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

#include <algorithm>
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

// Every set of overlapping collinear straight lines of work becomes one line: lines whose
// directions lie within 0.01 radian of each other and whose offsets from the origin lie within
// 0.01 are collinear; two of them overlap when they share more than an end point. A set whose
// lines all lie within one of them keeps that one in its place; otherwise the set becomes a new
// line from its end with the smallest coordinate along the line (y for lines steeper than 45
// degrees, else x) to the end with the largest, appended. One pass: the lines are sorted by
// direction, so each is compared only with those of nearly its direction (directions just below
// pi being those just below 0), and the sets are joined as they are found, as if each merged line
// were compared again with the others.
void MergeCollinearLines(CDrawComposite& work)
{
    struct Item {
        int slot;
        const CDrawLine* line;
        Reduced r;
    };
    std::vector<Item> items;
    for (int i = 0; i < work.GetChildCount(); ++i)
        if (CDrawObj* e = work.GetChild(i);
            e && (e->m_dwType & DOT_LINE) && dynamic_cast<CDrawLine*>(e) && e->GetPointCount() >= 2) {
            const auto* line = static_cast<const CDrawLine*>(e);
            items.push_back({i, line, Reduce(*line)});
        }
    const size_t n = items.size();
    if (n < 2)
        return;
    // Steeper than 45 degrees: along y; else along x.
    auto alongY = [](const Reduced& r) { return std::fabs(r.a) > std::fabs(r.b); };
    auto coord = [](const CDrawLine* l, int k, bool y) { return y ? l->GetPointY(k) : l->GetPointX(k); };

    std::vector<size_t> parent(n);
    for (size_t i = 0; i < n; ++i)
        parent[i] = i;
    auto find = [&parent](size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<size_t> byAngle(n);
    for (size_t i = 0; i < n; ++i)
        byAngle[i] = i;
    std::stable_sort(byAngle.begin(), byAngle.end(),
                     [&items](size_t a, size_t b) { return items[a].r.angle < items[b].r.angle; });
    bool any = false;
    // Compares i with j, whose offset is taken negated when its direction is compared across the
    // wrap from pi back to 0.
    auto compare = [&](size_t i, size_t j, bool acrossWrap) {
        const float cj = acrossWrap ? -items[j].r.c : items[j].r.c;
        if (!(std::fabs(items[i].r.c - cj) < 0.01f))
            return;
        const Item& first = items[std::min(i, j)];
        const Item& second = items[std::max(i, j)];
        const bool y = alongY(first.r);
        const float imin = std::fmin(coord(first.line, 0, y), coord(first.line, 1, y));
        const float imax = std::fmax(coord(first.line, 0, y), coord(first.line, 1, y));
        const float jmin = std::fmin(coord(second.line, 0, y), coord(second.line, 1, y));
        const float jmax = std::fmax(coord(second.line, 0, y), coord(second.line, 1, y));
        if (!(imin < jmax && jmin < imax))
            return; // apart, or only touching end to end
        const size_t a = find(i), b = find(j);
        if (a != b) {
            parent[std::max(a, b)] = std::min(a, b);
            any = true;
        }
    };
    for (size_t s = 0; s < n; ++s) {
        const size_t i = byAngle[s];
        for (size_t t = s + 1; t < n && items[byAngle[t]].r.angle - items[i].r.angle < 0.01f; ++t)
            compare(i, byAngle[t], false);
        // Directions just above 0 lie next to those just below pi: the nearly level lines drawn
        // slightly downward came to the end of the order.
        for (size_t t = n - 1; t > s && items[i].r.angle + kPi - items[byAngle[t]].r.angle < 0.01f; --t)
            compare(i, byAngle[t], true);
    }
    if (!any)
        return;

    // The sets, each in slot order.
    std::vector<std::vector<size_t>> sets(n);
    for (size_t i = 0; i < n; ++i)
        sets[find(i)].push_back(i);
    std::vector<bool> drop(static_cast<size_t>(work.GetChildCount()), false);
    std::vector<CDrawObj*> appended;
    for (const std::vector<size_t>& set : sets) {
        if (set.size() < 2)
            continue;
        const bool y = alongY(items[set.front()].r);
        float lo = INFINITY, hi = -INFINITY, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (size_t m : set)
            for (int k = 0; k < 2; ++k) {
                const float v = coord(items[m].line, k, y);
                if (v < lo) {
                    lo = v;
                    x0 = items[m].line->GetPointX(k);
                    y0 = items[m].line->GetPointY(k);
                }
                if (v > hi) {
                    hi = v;
                    x1 = items[m].line->GetPointX(k);
                    y1 = items[m].line->GetPointY(k);
                }
            }
        // A line that holds the whole set stays (the last such one); the others go.
        size_t keeper = n;
        for (size_t m : set) {
            const float mmin = std::fmin(coord(items[m].line, 0, y), coord(items[m].line, 1, y));
            const float mmax = std::fmax(coord(items[m].line, 0, y), coord(items[m].line, 1, y));
            if (mmin <= lo && mmax >= hi)
                keeper = m;
        }
        for (size_t m : set)
            if (m != keeper)
                drop[static_cast<size_t>(items[m].slot)] = true;
        if (keeper == n)
            appended.push_back(new CDrawLine(x0, y0, x1, y1));
    }
    std::vector<CDrawObj*> kept;
    for (int i = 0; i < work.GetChildCount(); ++i) {
        CDrawObj* e = work.GetChild(i);
        if (!drop[static_cast<size_t>(i)])
            kept.push_back(e);
        else if (work.OwnsChildren())
            delete e;
    }
    work.SetChildCount(0);
    for (CDrawObj* e : kept)
        work.CDrawComposite::AddChild(e);
    for (CDrawObj* e : appended)
        work.CDrawComposite::AddChild(e);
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
    MergeCollinearLines(lines);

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

    // 7. Each of the other entities is taken in at most once, by the first of 7a, 7c and 7d that
    // takes it.
    std::set<const CDrawObj*> taken;
    // 7a. The point marks tools leave, wherever they lie: dot shape 3, the tick mark standing for
    // a notch position (left when a dart is dissolved, read by the notch tool), and dot shape 4,
    // the points of the automatic edge-dart and dart tools that must not show. The hollow and
    // filled circles (7 and 8) that a user sets are ordinary points, taken in by 7c when inside.
    for (CDrawObj* e : others.m_children) {
        auto* point = dynamic_cast<CDrawPoint*>(e);
        if (point && (point->m_dwType & DOT_POINT) && (point->m_nDotShape == 3 || point->m_nDotShape == 4)) {
            point->Select(false);
            AddInnerEntityCopy(point, PER_INNER);
            taken.insert(point);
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
        if (e && !taken.count(e) && AllPointsInside(*m_pOutline, e)) {
            AddInnerEntityCopy(e, PER_INNER);
            taken.insert(e);
        }
    // 7d. Mark regions not yet taken, wherever they lie.
    for (CDrawObj* e : others.m_children)
        if (e && !taken.count(e) && (e->m_dwType & DOT_MARKREGION))
            AddInnerEntityCopy(e, PER_INNER);

    // 8.
    CenterReferencePoint();
    m_dwFlags = 0;
    MarkMembers();
    return true;
}
