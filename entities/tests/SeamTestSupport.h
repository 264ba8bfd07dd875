// Helpers of the seam-allowance and seam-corner tests: polygon pieces with seam lines, records set
// per element, and the seam outline read back as a path of points.
#pragma once

#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace seam_test {

inline FloatPoint FirstPointOf(const CDrawObj* e)
{
    return {e->GetPointX(0), e->GetPointY(0)};
}

inline FloatPoint LastPointOf(const CDrawObj* e)
{
    const int last = e->GetPointCount() - 1;
    return {e->GetPointX(last), e->GetPointY(last)};
}

inline void ExpectNear(FloatPoint got, FloatPoint want, float tol = 0.01f)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// Gives every outline element a placeholder seam line (a copy of itself) with plain widths w.
inline void AddSeamLines(CDrawPiece& piece, float w)
{
    if (!piece.m_pSeamOutline)
        piece.m_pSeamOutline = new CDrawComposite;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        CDrawObj* element = piece.GetOutlineElement(i);
        CDrawObj* seam = CloneObject(element);
        piece.m_pSeamOutline->AddChild(seam);
        piece.AddEntityRelation(element, seam, PRT_SEAM_LINE, CDrawPiece::NewSeamLineRecord(SLK_PLAIN, w, w));
    }
    piece.MarkMembers();
}

// A piece whose outline is the closed polygon through the points (straight edges), each edge with
// a seam line of width w.
inline std::unique_ptr<CDrawPiece> MakePolygonPiece(const std::vector<FloatPoint>& points, float w)
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    for (size_t i = 0; i < points.size(); ++i) {
        const FloatPoint a = points[i], b = points[(i + 1) % points.size()];
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    piece->MarkMembers();
    AddSeamLines(*piece, w);
    return piece;
}

// The 100 x 80 rectangle whose bottom edge is a chain of two lines.
inline std::unique_ptr<CDrawPiece> MakeChainPiece()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    auto* edge = new CDrawPoly;
    edge->CDrawComposite::AddChild(new CDrawLine(0, 0, 50, 0));
    edge->CDrawComposite::AddChild(new CDrawLine(50, 0, 100, 0));
    piece->m_pOutline->CDrawComposite::AddChild(edge);
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 80));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 80, 0, 80));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 80, 0, 0));
    piece->MarkMembers();
    AddSeamLines(*piece, 10.0f);
    return piece;
}

inline CRelationInfo* SeamRecord(CDrawPiece& piece, int element)
{
    CRelationInfo* info = nullptr;
    const int row = piece.FindRelation(piece.GetOutlineElement(element), PRT_SEAM_LINE);
    if (row >= 0)
        piece.m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
    return info;
}

inline void SetWidths(CDrawPiece& piece, int element, float start, float end)
{
    CRelationInfo* info = SeamRecord(piece, element);
    ASSERT_NE(info, nullptr);
    info->m_values[0] = SLK_PLAIN;
    info->SetFloat(1, start);
    info->SetFloat(2, end);
}

inline void SetStep(CDrawPiece& piece, int element, uint32_t kind, float w1, float w2, float distance, float angle,
                    int fromEnd)
{
    CRelationInfo* info = SeamRecord(piece, element);
    ASSERT_NE(info, nullptr);
    info->m_values[0] = static_cast<int32_t>(kind);
    info->SetFloat(1, w1);
    info->SetFloat(2, w2);
    info->SetFloat(3, distance);
    info->SetFloat(4, angle);
    info->m_values[5] = fromEnd;
}

inline void CollectLeaves(const CDrawObj* e, std::vector<const CDrawObj*>& out)
{
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        for (const CDrawObj* child : group->GetChildren())
            if (child)
                CollectLeaves(child, out);
        return;
    }
    out.push_back(e);
}

// The ends of the leaf elements in order, points closer than 0.5 to the previous one dropped.
inline std::vector<FloatPoint> LeafPath(const CDrawObj* e, std::vector<FloatPoint> path = {})
{
    std::vector<const CDrawObj*> leaves;
    CollectLeaves(e, leaves);
    auto add = [&path](FloatPoint p) {
        if (path.empty() || std::hypot(path.back().x - p.x, path.back().y - p.y) >= 0.5f)
            path.push_back(p);
    };
    for (const CDrawObj* leaf : leaves) {
        add(FirstPointOf(leaf));
        add(LastPointOf(leaf));
    }
    return path;
}

// The seam outline of the piece as one path, the seam lines taken in outline order; points
// where a straight path runs straight on are dropped.
inline std::vector<FloatPoint> SeamOutlinePath(const CDrawPiece& piece)
{
    std::vector<FloatPoint> path;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        if (const CDrawObj* seam = piece.GetSeamLine(piece.GetOutlineElement(i)))
            path = LeafPath(seam, path);
    std::vector<FloatPoint> corners;
    for (size_t i = 0; i < path.size(); ++i) {
        if (corners.size() >= 2 && i + 0 < path.size()) {
            const FloatPoint a = corners[corners.size() - 2], b = corners.back(), c = path[i];
            const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            if (std::fabs(cross) < 0.01f * (std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y)))
                corners.pop_back();
        }
        corners.push_back(path[i]);
    }
    return corners;
}

// A closed path as its corners only (the closing point, repeats and points where it runs straight
// on dropped), starting at its lowest, then leftmost corner: two paths round the same polygon
// from different starts compare equal.
inline std::vector<FloatPoint> ClosedOutline(std::vector<FloatPoint> path)
{
    auto same = [](FloatPoint a, FloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y) < 0.05f; };
    while (path.size() > 1 && same(path.front(), path.back()))
        path.pop_back();
    bool changed = true;
    while (changed && path.size() > 2) {
        changed = false;
        for (size_t i = 0; i < path.size(); ++i) {
            const FloatPoint a = path[(i + path.size() - 1) % path.size()], b = path[i], c = path[(i + 1) % path.size()];
            const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            const float dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
            if (same(a, b) || (std::fabs(cross) < 0.01f * (std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y)) && dot > 0)) {
                path.erase(path.begin() + static_cast<long>(i));
                changed = true;
                break;
            }
        }
    }
    size_t first = 0;
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i].y < path[first].y - 0.05f || (std::fabs(path[i].y - path[first].y) <= 0.05f && path[i].x < path[first].x))
            first = i;
    std::rotate(path.begin(), path.begin() + static_cast<long>(first), path.end());
    return path;
}

inline void ExpectPath(const std::vector<FloatPoint>& got, const std::vector<FloatPoint>& want, float tol = 0.05f)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(got[i], want[i], tol);
    }
}

// The marks of the piece with the role.
inline int CountMarks(const CDrawPiece& piece, int role)
{
    int n = 0;
    if (piece.m_pMarks)
        for (const CDrawObj* m : piece.m_pMarks->m_children)
            if (m && m->m_nRole == role)
                ++n;
    return n;
}

} // namespace seam_test
