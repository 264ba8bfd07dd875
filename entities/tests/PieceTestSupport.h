// Helpers of the pattern piece tests, meant for every test that changes a piece: the piece
// invariant checker and a small piece with every part.
#pragma once

#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace piece_test {

inline void CollectDescendants(const CDrawObj* e, std::vector<const CDrawObj*>& out)
{
    const auto* group = dynamic_cast<const CDrawComposite*>(e);
    if (!group)
        return;
    for (const CDrawObj* child : group->GetChildren())
        if (child) {
            out.push_back(child);
            CollectDescendants(child, out);
        }
}

// Empty when the piece holds together, else what does not:
// - every relation row names live members only (an outline, seam, inner, feature or mark member,
//   or an element nested in one of them), never one entity twice, at most one row per pair, and a
//   row with a null end keeps it as end A;
// - no entity is held by two parts, except a feature record that is a member of an outline chain;
// - a mark tied to an element (dimension, wave pleat, notch group) points at a live member or at
//   none, and a notch group at no other piece;
// - every dart record has at most one edge row and one legs row, and while the dart has no cap its
//   legs chain stands inside its edge (an outline element, or the axis of a piece shown unfolded);
// - every outline, seam, inner and feature member carries the member bit (when memberBits);
// - the outline is one continuous closed chain: each element ends within tol of where the next
//   begins, the last where the first begins.
inline std::string CheckPieceInvariants(const CDrawPiece& piece, float tol = 1.0f, bool memberBits = true)
{
    std::ostringstream faults;
    std::map<const CDrawObj*, int> holders; // entity -> number of part slots holding it
    std::set<const CDrawObj*> live;
    std::vector<const CDrawObj*> outlineHeld;
    auto part = [&](const std::vector<CDrawObj*>& children, const char* name, bool bits, bool outline) {
        for (const CDrawObj* e : children) {
            if (!e)
                continue;
            ++holders[e];
            live.insert(e);
            if (bits && memberBits && !(e->m_dwType & DOT_PIECE))
                faults << name << " member without the member bit; ";
            std::vector<const CDrawObj*> nested;
            CollectDescendants(e, nested);
            for (const CDrawObj* n : nested) {
                live.insert(n);
                if (outline)
                    outlineHeld.push_back(n);
            }
            if (outline)
                outlineHeld.push_back(e);
        }
    };
    if (piece.m_pOutline)
        part(piece.m_pOutline->GetChildren(), "outline", true, true);
    if (piece.m_pSeamOutline)
        part(piece.m_pSeamOutline->GetChildren(), "seam", true, false);
    if (piece.m_pInner)
        part(piece.m_pInner->m_children, "inner", true, false);
    if (piece.m_pMarks)
        part(piece.m_pMarks->m_children, "marks", false, false);
    if (piece.m_pFeatures)
        for (const CDrawObj* e : piece.m_pFeatures->m_children) {
            if (!e)
                continue;
            const bool shared = std::find(outlineHeld.begin(), outlineHeld.end(), e) != outlineHeld.end();
            if (!shared) {
                part({const_cast<CDrawObj*>(e)}, "feature", false, false);
            }
        }
    for (const auto& [e, n] : holders)
        if (n > 1)
            faults << "an entity is held " << n << " times; ";

    if (piece.m_pMarks)
        for (const CDrawObj* mark : piece.m_pMarks->m_children) {
            const CDrawObj* element = nullptr;
            const CDrawObj* cutEdge = nullptr;
            if (const auto* dim = dynamic_cast<const CDrawDimension*>(mark))
                element = dim->m_pElement;
            else if (const auto* wave = dynamic_cast<const CDrawWavePleat*>(mark))
                element = wave->m_pElement;
            else if (const auto* notches = dynamic_cast<const CDrawNotches*>(mark)) {
                element = notches->m_pElement;
                cutEdge = notches->m_pCutEdge;
                if (notches->m_pPiece && notches->m_pPiece != &piece)
                    faults << "a notch group names another piece; ";
            }
            if ((element && !live.count(element)) || (cutEdge && !live.count(cutEdge)))
                faults << "a mark points at an entity that is no member; ";
        }

    if (piece.m_pRelations) {
        std::set<std::pair<const CDrawObj*, const CDrawObj*>> pairs;
        for (int i = 0; i < piece.m_pRelations->GetCount(); ++i) {
            CDrawObj *a = nullptr, *b = nullptr;
            int type = 0;
            piece.m_pRelations->GetAt(i, &a, &b, &type, nullptr);
            if (a == b)
                faults << "row " << i << " relates an entity to itself; ";
            if ((a && !live.count(a)) || (b && !live.count(b)))
                faults << "row " << i << " (type " << type << ") names an entity that is no member; ";
            if (b == nullptr && a != nullptr)
                faults << "row " << i << " keeps its null end as end B; ";
            const std::pair<const CDrawObj*, const CDrawObj*> key =
                std::less<const CDrawObj*>()(a, b) ? std::pair<const CDrawObj*, const CDrawObj*>(a, b)
                                                   : std::pair<const CDrawObj*, const CDrawObj*>(b, a);
            if (!pairs.insert(key).second)
                faults << "row " << i << " repeats a pair; ";
        }
    }

    if (piece.m_pFeatures && piece.m_pRelations)
        for (const CDrawObj* f : piece.m_pFeatures->m_children) {
            const auto* dart = dynamic_cast<const CDrawDart*>(f);
            if (!dart)
                continue;
            const CDrawObj* edge = nullptr;
            const CDrawObj* legs = nullptr;
            int edges = 0, sides = 0;
            for (int i = 0; i < piece.m_pRelations->GetCount(); ++i) {
                CDrawObj *a = nullptr, *b = nullptr;
                int type = 0;
                piece.m_pRelations->GetAt(i, &a, &b, &type, nullptr);
                if (a != dart && b != dart)
                    continue;
                const CDrawObj* other = a == dart ? b : a;
                if (type == PRT_DART_EDGE) {
                    ++edges;
                    edge = other;
                } else if (type == PRT_DART_SIDE) {
                    ++sides;
                    legs = other;
                }
            }
            if (edges > 1 || sides > 1)
                faults << "a dart has more than one edge or legs row; ";
            if (edge && legs && !dart->m_bCapped) {
                std::vector<const CDrawObj*> inEdge;
                CollectDescendants(edge, inEdge);
                if (std::find(inEdge.begin(), inEdge.end(), legs) == inEdge.end())
                    faults << "an open dart's legs are not in its edge; ";
            }
        }

    if (piece.m_pOutline) {
        const int n = piece.m_pOutline->GetChildCount();
        for (int i = 0; i < n; ++i) {
            const CDrawObj* e = piece.m_pOutline->GetChild(i);
            const CDrawObj* next = piece.m_pOutline->GetChild((i + 1) % n);
            if (!e || !next || e->GetPointCount() < 1 || next->GetPointCount() < 1) {
                faults << "outline element " << i << " is empty; ";
                continue;
            }
            const int last = e->GetPointCount() - 1;
            if (std::fabs(e->GetPointX(last) - next->GetPointX(0)) > tol ||
                std::fabs(e->GetPointY(last) - next->GetPointY(0)) > tol)
                faults << "outline breaks after element " << i << "; ";
        }
    }
    return faults.str();
}

// Whether two pieces have the same shape: every member (and every element nested in one) with the
// same points within tol, the same reference point, and the same relation rows between the same
// positions. For transforms whose floating-point results may differ in the last bit (or in the
// sign of a zero) from what they started from.
inline std::string CompareShapes(const CDrawPiece& a, const CDrawPiece& b, float tol = 0.001f)
{
    std::ostringstream faults;
    std::vector<const CDrawObj*> ea, eb;
    for (int k = 0; a.GetEntity(k); ++k) {
        ea.push_back(a.GetEntity(k));
        CollectDescendants(a.GetEntity(k), ea);
    }
    for (int k = 0; b.GetEntity(k); ++k) {
        eb.push_back(b.GetEntity(k));
        CollectDescendants(b.GetEntity(k), eb);
    }
    ea.push_back(&a.m_ptReference);
    eb.push_back(&b.m_ptReference);
    if (ea.size() != eb.size())
        return "different member counts";
    for (size_t i = 0; i < ea.size(); ++i) {
        if (ea[i]->GetPointCount() != eb[i]->GetPointCount()) {
            faults << "member " << i << " has another point count; ";
            continue;
        }
        for (int k = 0; k < ea[i]->GetPointCount(); ++k)
            if (std::fabs(ea[i]->GetPointX(k) - eb[i]->GetPointX(k)) > tol ||
                std::fabs(ea[i]->GetPointY(k) - eb[i]->GetPointY(k)) > tol)
                faults << "member " << i << " point " << k << " moved; ";
    }
    const int rows = a.GetEntityCount(CDrawPiece::PART_RELATIONS);
    if (rows != b.GetEntityCount(CDrawPiece::PART_RELATIONS))
        return faults.str() + "different row counts";
    auto index = [](const std::vector<const CDrawObj*>& list, const CDrawObj* e) {
        return e ? static_cast<long>(std::find(list.begin(), list.end(), e) - list.begin()) : -1L;
    };
    for (int i = 0; i < rows; ++i) {
        CDrawObj *a0 = nullptr, *a1 = nullptr, *b0 = nullptr, *b1 = nullptr;
        int ta = 0, tb = 0;
        CRelationInfo *xa = nullptr, *xb = nullptr;
        a.m_pRelations->GetAt(i, &a0, &a1, &ta, &xa);
        b.m_pRelations->GetAt(i, &b0, &b1, &tb, &xb);
        const long pa0 = index(ea, a0), pa1 = index(ea, a1), pb0 = index(eb, b0), pb1 = index(eb, b1);
        if (ta != tb || !((pa0 == pb0 && pa1 == pb1) || (pa0 == pb1 && pa1 == pb0)))
            faults << "row " << i << " differs; ";
        if ((xa == nullptr) != (xb == nullptr) || (xa && xa->m_values != xb->m_values))
            faults << "row " << i << " has another record; ";
    }
    return faults.str();
}

// Whether a direct inner member runs from `from` to `to` (its first and last points). Asks what
// the piece holds, so it serves for a line the piece may already have deleted.
inline bool HoldsInnerRunning(const CDrawPiece& piece, FloatPoint from, FloatPoint to, float tol = 1e-3f)
{
    if (!piece.m_pInner)
        return false;
    auto at = [tol](const CDrawObj* e, int i, FloatPoint p) {
        return std::fabs(e->GetPointX(i) - p.x) <= tol && std::fabs(e->GetPointY(i) - p.y) <= tol;
    };
    for (const CDrawObj* e : piece.m_pInner->m_children) {
        const int last = e ? e->GetPointCount() - 1 : -1;
        if (last >= 1 && ((at(e, 0, from) && at(e, last, to)) || (at(e, 0, to) && at(e, last, from))))
            return true;
    }
    return false;
}

// A seam width record: start and end width.
inline std::unique_ptr<CRelationInfo> Widths(float start, float end, int kind = 0)
{
    auto info = std::make_unique<CRelationInfo>();
    info->m_values[0] = kind;
    info->SetFloat(1, start);
    info->SetFloat(2, end);
    return info;
}

// A rectangle piece 100 x 80 with a dart in its bottom edge, two inner entities, a seam line on
// every edge, a seam corner, a dimension measuring the width of the top edge, a grain line and
// its texts.
//   outline 0: chain [ (0,0)-(40,0), legs [ (40,0)-(50,30), (50,30)-(60,0) ], (60,0)-(100,0) ]
//   outline 1..3: (100,0)-(100,80), (100,80)-(0,80), (0,80)-(0,0)
struct PieceParts {
    CDrawPoly* edge;    // outline element 0
    CDrawPoly* legs;    // the dart's legs, a member of edge
    CDrawObj* sides[3]; // outline elements 1 to 3
    CDrawDart* dart;
    CDrawLine* innerLine;
    CDrawPoint* innerPoint;
    CDrawLine* seams[4];
    CDrawDimension* mark; // a width dimension of the top edge (row code 22 + DIM_WIDTH)
};

inline CDrawPiece* MakeDartPiece(PieceParts* parts = nullptr)
{
    PieceParts p{};
    auto* piece = new CDrawPiece;
    piece->m_strName = "\xc7\xb0\xc6\xac"; // 前片
    piece->m_strSize = "M";
    piece->m_pOutline = new CDrawFill;
    p.edge = new CDrawPoly;
    // Children are appended as they stand (the composite's AddChild), so no element is turned.
    p.edge->CDrawComposite::AddChild(new CDrawLine(0, 0, 40, 0));
    p.legs = new CDrawPoly;
    p.legs->CDrawComposite::AddChild(new CDrawLine(40, 0, 50, 30));
    p.legs->CDrawComposite::AddChild(new CDrawLine(50, 30, 60, 0));
    p.legs->m_dwType |= DOT_CHAINMEMBER;
    p.edge->CDrawComposite::AddChild(p.legs);
    p.edge->CDrawComposite::AddChild(new CDrawLine(60, 0, 100, 0));
    piece->m_pOutline->CDrawComposite::AddChild(p.edge);
    p.sides[0] = new CDrawLine(100, 0, 100, 80);
    p.sides[1] = new CDrawLine(100, 80, 0, 80);
    p.sides[2] = new CDrawLine(0, 80, 0, 0);
    for (CDrawObj* side : p.sides)
        piece->m_pOutline->CDrawComposite::AddChild(side);
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;

    p.innerLine = new CDrawLine(20, 40, 80, 40);
    p.innerPoint = new CDrawPoint(50, 60);
    piece->AddInnerEntity(p.innerLine, PER_INNER);
    piece->AddInnerEntity(p.innerPoint, PER_INNER);

    p.dart = new CDrawDart;
    piece->AddFeatureRecord(p.dart, 0);
    piece->AddEntityRelation(p.edge, p.dart, PRT_DART_EDGE);
    piece->AddEntityRelation(p.dart, p.legs, PRT_DART_SIDE);

    piece->m_pSeamOutline = new CDrawComposite;
    const float seam[4][4] = {{0, -10, 100, -10}, {110, 0, 110, 80}, {100, 90, 0, 90}, {-10, 80, -10, 0}};
    for (int i = 0; i < 4; ++i) {
        p.seams[i] = new CDrawLine(seam[i][0], seam[i][1], seam[i][2], seam[i][3]);
        piece->m_pSeamOutline->AddChild(p.seams[i]);
        CDrawObj* element = i == 0 ? static_cast<CDrawObj*>(p.edge) : p.sides[i - 1];
        piece->AddEntityRelation(element, p.seams[i], PRT_SEAM_LINE, Widths(10.0f, 10.0f + static_cast<float>(i)));
    }
    auto corner = std::make_unique<CRelationInfo>();
    corner->m_values[0] = 2; // corner kind
    corner->m_values[1] = 0; // side
    piece->AddEntityRelation(nullptr, p.sides[1], PRT_SEAM_CORNER, std::move(corner));

    piece->m_pMarks = new CDrawBlock;
    // Made without the type dialog, then given its kind and measured.
    p.mark = new CDrawDimension(nullptr, 0.0f, 100.0f, 5.0f);
    p.mark->m_nKind = DIM_WIDTH;
    p.mark->Update(p.sides[1], -1.0f, -1.0f, 0.0f);
    piece->m_pMarks->AddChild(p.mark);
    piece->AddEntityRelation(p.sides[1], p.mark, PRT_DIMENSION + int{DIM_WIDTH});

    auto* grain = new CDrawGrainLine(50, 10, 50, 70);
    grain->m_strText = "\xc7\xb0\xc6\xac\nM";
    piece->SetGrainLine(grain);
    piece->MarkMembers();
    if (parts)
        *parts = p;
    return piece;
}

// ---- Reading the parts of a piece back ---------------------------------------------------------

inline float Len(const CDrawObj* e)
{
    return dynamic_cast<const CDrawLineBase*>(e)->GetLength(nullptr, false);
}

inline FloatPoint First(const CDrawObj* e)
{
    return {e->GetPointX(0), e->GetPointY(0)};
}

inline FloatPoint Last(const CDrawObj* e)
{
    return {e->GetPointX(e->GetPointCount() - 1), e->GetPointY(e->GetPointCount() - 1)};
}

inline float Dist(FloatPoint a, FloatPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline void Leaves(const CDrawObj* e, std::vector<const CDrawObj*>& out)
{
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        for (const CDrawObj* child : group->GetChildren())
            if (child)
                Leaves(child, out);
        return;
    }
    out.push_back(e);
}

inline std::vector<std::pair<CDrawDart*, CDrawPoly*>> Darts(const CDrawPiece& piece)
{
    std::vector<std::pair<CDrawDart*, CDrawPoly*>> out;
    for (int i = 0; piece.GetFeatureRecord(i); ++i)
        if (auto* d = dynamic_cast<CDrawDart*>(piece.GetFeatureRecord(i)))
            out.emplace_back(d, dynamic_cast<CDrawPoly*>(piece.GetDartSidePartner(d)));
    return out;
}

inline bool HoldsMark(const CDrawPiece& piece, const CDrawObj* mark)
{
    for (const CDrawObj* m : piece.m_pMarks->m_children)
        if (m == mark)
            return true;
    return false;
}

// The passes of an edit: seam allowance, seam corners, marks.
inline void RunPasses(CDrawPiece& piece)
{
    piece.RebuildSeamAllowance();
    piece.RebuildSeamCorners(false);
    piece.RefitMarks(true);
}

// The right side (100,0)-(100,80) and the left side (0,80)-(0,0) of the dart piece as mirror twins
// about the axis x = 50, the piece shown unfolded.
inline void Unfold(CDrawPiece* piece, const PieceParts& p)
{
    piece->AddInnerEntity(new CDrawLine(50, -20, 50, 100), PER_SYMMETRY_AXIS);
    piece->AddEntityRelation(p.sides[0], p.sides[2], PRT_MIRROR_TWIN);
    p.sides[2]->m_dwType |= DOT_MIRRORED;
    piece->m_dwFlags |= 0x1;
}

} // namespace piece_test
