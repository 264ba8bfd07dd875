// The equal-division dart move: a dart is closed and its angle opened again, in equal shares, as
// new darts where chosen move lines (drawn from a leg of the dart out to the outline) meet the
// outline. Everything from each line's start on the leg forwards along the outline up to its
// crossing turns about the line's start by the share.
//
// The move runs on a copy of the piece, which takes the piece's place only when the whole move
// has succeeded: a move that cannot be done leaves the piece and its move lines as they were.
#include "lines/LineHelpers.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceMemberTools.h"
#include "pieces/PieceWorkCopy.h"

#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawDart.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using piece_member_tools::AppendFlattened;

using piece_work_copy::AllEntities;
using piece_work_copy::CollectAll;
using piece_work_copy::Counterpart;
using piece_work_copy::SwapParts;

FloatPoint Turned(FloatPoint p, FloatPoint c, double angle)
{
    CDrawPoint pt(p.x, p.y);
    pt.Rotate(c.x, c.y, static_cast<float>(angle));
    return {pt.GetPointX(0), pt.GetPointY(0)};
}

// 100 times a length, truncated: the whole-number positions the lines are ordered by.
long Position(float length) { return static_cast<long>(100.0f * length); }

struct MoveLine {
    std::unique_ptr<CDrawObj> line;
    FloatPoint s{}; // start on the dart's leg
    FloatPoint w{}; // crossing with the outline
};

// The move on a piece of its own (the working copy); false at the first check that fails.
bool MoveOn(CDrawPiece& piece, CDrawDart* dart, const std::vector<CDrawObj*>& given)
{
    // 1. Working copies of the move lines; the lines themselves leave the piece.
    std::vector<MoveLine> lines;
    for (const CDrawObj* g : given) {
        MoveLine m;
        m.line.reset(CloneObject(g));
        if (!m.line || !AsLine(m.line.get()))
            return false;
        lines.push_back(std::move(m));
    }
    for (auto it = given.rbegin(); it != given.rend(); ++it)
        piece.RemoveEntity(*it, true);
    piece.NumberParts();

    // 2. The dart's outline chain and legs.
    auto* d = dynamic_cast<CDrawPoly*>(piece.GetDartEdgePartner(dart));
    auto* g = dynamic_cast<CDrawPoly*>(piece.GetDartSidePartner(dart));
    if (!d || !g || !piece.m_pOutline || g->GetChildCount() < 2 || !AsLine(g->GetChild(0)) || !AsLine(g->GetChild(1)))
        return false;
    g->m_dwType &= ~DOT_CHAINMEMBER;

    // 3, 4. Lines crossing the outline within 1.0 of a vertex are dropped.
    CPointList vertices;
    for (const CDrawObj* e : piece.m_pOutline->GetChildren()) {
        if (!e || e->GetPointCount() < 1)
            continue;
        vertices.AddPointIfApart(e->GetPointX(0), e->GetPointY(0), 1.0f);
        vertices.AddPointIfApart(Last(e).x, Last(e).y, 1.0f);
    }
    std::erase_if(lines, [&](const MoveLine& m) {
        CPointList pts;
        piece.GetIntersections(m.line.get(), &pts, 0);
        for (int i = 0; i < pts.GetSize(); ++i)
            for (int v = 0; v < vertices.GetSize(); ++v)
                if (Dist(pts[i], vertices[v]) < 1.0f)
                    return true;
        return false;
    });
    if (lines.empty())
        return false;

    // 5. The leg the lines start on, and their starts.
    auto startsOn = [&](CDrawObj* leg, std::vector<FloatPoint>& starts, bool* all) {
        starts.clear();
        *all = true;
        for (MoveLine& m : lines) {
            CPointList pts;
            AsLine(m.line.get())->GetIntersections(leg, &pts, 0);
            if (pts.GetSize() == 0) {
                *all = false;
                return true;
            }
            if (pts.GetSize() > 1)
                return false;
            starts.push_back(pts[0]);
        }
        return true;
    };
    std::vector<FloatPoint> starts;
    bool a0 = false, a1 = true;
    if (!startsOn(g->GetChild(0), starts, &a0))
        return false;
    if (!a0) {
        bool ignored = false;
        if (!startsOn(g->GetChild(1), starts, &ignored))
            return false;
    }
    for (MoveLine& m : lines) {
        CPointList pts;
        AsLine(m.line.get())->GetIntersections(g->GetChild(1), &pts, 0);
        if (pts.GetSize() == 0)
            a1 = false;
    }
    bool ap = false;
    {
        CPointList pts;
        AsLine(g->GetChild(1))->GetIntersections(g->GetChild(0), &pts, 0);
        if (pts.GetSize() > 0) {
            ap = true;
            for (FloatPoint s : starts)
                if (Dist(s, pts[0]) > 1.0f)
                    ap = false;
        }
    }
    if (!((a0 != a1) || (a0 && a1 && ap)))
        return false;
    if (starts.size() != lines.size())
        return false;
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].s = starts[i];
    const bool reversed = a0;
    if (reversed)
        piece.m_pOutline->ReversePoints();
    for (int i = 0; i < piece.m_pOutline->GetChildCount(); ++i)
        if (CDrawObj* e = piece.m_pOutline->GetChild(i))
            e->m_nIndex = i;

    // 6. The dart's angle.
    CDrawObj* leg0 = g->GetChild(0);
    CDrawObj* leg1 = g->GetChild(1);
    double theta = Direction(Last(leg0), Last(leg1)) - Direction(First(leg1), First(leg0));
    if (theta < -M_PI)
        theta += 2 * M_PI;
    else if (theta > M_PI)
        theta -= 2 * M_PI;

    // 7. Where each line crosses the outline.
    CPointList crossings;
    for (MoveLine& m : lines) {
        CDrawObj* taken = nullptr;
        CPointList kept;
        for (CDrawObj* e : piece.m_pOutline->GetChildren()) {
            CDrawLineBase* element = e ? AsLine(e) : nullptr;
            if (!element)
                continue;
            CPointList pts;
            element->GetIntersections(m.line.get(), &pts, 0);
            if (pts.GetSize() == 0)
                continue;
            if (e == d) {
                if (pts.GetSize() <= 1)
                    continue;
                for (int i = 0; i < pts.GetSize(); ++i)
                    if (Dist(pts[i], m.s) >= 1.0f)
                        kept.Add(pts[i]);
            } else {
                kept = pts;
            }
            taken = e;
            break;
        }
        if (!taken || kept.GetSize() != 1)
            return false;
        m.line->m_nIndex = taken->m_nIndex;
        m.w = kept[0];
        if (crossings.AddPointIfApart(kept[0].x, kept[0].y, 1.0f) < 0)
            return false; // two crossings closer than 1.0
    }

    // 8. Order: from the line starting nearest the apex to the one starting farthest out.
    const CDrawLineBase* outline = piece.m_pOutline;
    const long ref = Position(outline->LengthToXY(Last(leg1).x, Last(leg1).y, 1));
    const long total = Position(outline->GetLength(nullptr, false));
    auto posLeg = [&](FloatPoint p) { return Position(AsLine(leg1)->LengthToXY(p.x, p.y, 1)); };
    auto posOut = [&](FloatPoint p) {
        long v = Position(outline->LengthToXY(p.x, p.y, 1)) - ref;
        return v <= 0 ? v + total : v;
    };
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (posLeg(lines[i].s) >= posLeg(lines[j].s) && posOut(lines[j].w) >= posOut(lines[i].w))
                std::swap(lines[i], lines[j]);

    // 9. Each line from S to W.
    for (MoveLine& m : lines) {
        CPointList cut;
        cut.Add(m.s);
        cut.Add(m.w);
        CDrawComposite pieces;
        AsLine(m.line.get())->SplitAtPoints(&cut, &pieces);
        CDrawObj* found = nullptr;
        for (float tol : {0.01f, 1.0f}) {
            for (CDrawObj* p : pieces.GetChildren())
                if (!found && p && Dist(First(p), m.s) < tol && Dist(Last(p), m.w) < tol)
                    found = p;
                else if (!found && p && Dist(First(p), m.w) < tol && Dist(Last(p), m.s) < tol)
                    found = p;
            if (!found && pieces.GetChildCount() == 0 &&
                ((Dist(First(m.line.get()), m.s) < tol && Dist(Last(m.line.get()), m.w) < tol) ||
                 (Dist(First(m.line.get()), m.w) < tol && Dist(Last(m.line.get()), m.s) < tol)))
                found = m.line.get();
        }
        if (!found)
            return false;
        if (found != m.line.get()) {
            const int index = m.line->m_nIndex;
            m.line.reset(CloneObject(found));
            m.line->m_nIndex = index;
        }
        if (Dist(First(m.line.get()), m.w) < 1.0f)
            m.line->ReversePoints();
    }

    // 10. A line crossing a later line away from its own ends is dropped.
    for (size_t i = 0; i < lines.size();) {
        bool drop = false;
        for (size_t j = i + 1; j < lines.size() && !drop; ++j) {
            CPointList pts;
            AsLine(lines[i].line.get())->GetIntersections(lines[j].line.get(), &pts, 0);
            drop = pts.GetSize() > 0 && Dist(pts[0], First(lines[i].line.get())) >= 1.0f &&
                   Dist(pts[0], Last(lines[i].line.get())) >= 1.0f;
        }
        if (drop)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (lines.empty())
        return false;

    // 11. The old dart goes; its legs stay in the outline.
    piece.RemoveEntity(dart, true);
    const double step = theta / static_cast<double>(lines.size());
    const float turn = static_cast<float>(-step);

    // Turns e about c, the inner line ends on it following first.
    auto turnElement = [&](CDrawObj* e, FloatPoint c) {
        const CDrawPoint pivot(c.x, c.y);
        piece.RotateLineEndsOn(e, pivot, turn);
        e->RotateAboutPointObj(&pivot, turn);
    };
    auto findByIndex = [&](int index) -> CDrawObj* {
        for (CDrawObj* e : piece.m_pOutline->GetChildren())
            if (e && e->m_nIndex == index)
                return e;
        return nullptr;
    };
    // The legs of a new dart: from the turned crossing to c, and from c to w.
    auto makeLegs = [&](MoveLine& m, FloatPoint c) {
        auto* legs = new CDrawPoly;
        CDrawObj* fixed = CloneObject(m.line.get());
        CDrawObj* moved = CloneObject(m.line.get());
        const CDrawPoint pivot(c.x, c.y);
        moved->RotateAboutPointObj(&pivot, turn);
        moved->ReversePoints();
        legs->CDrawComposite::AddChild(moved);
        legs->CDrawComposite::AddChild(fixed);
        legs->m_dwType |= DOT_CHAINMEMBER;
        return legs;
    };
    auto addDart = [&](CDrawPoly* edge, CDrawPoly* legs) {
        auto* record = new CDrawDart;
        piece.AddFeatureRecord(record, 0);
        piece.AddEntityRelation(record, edge, PRT_DART_EDGE);
        piece.AddEntityRelation(record, legs, PRT_DART_SIDE);
        piece.CutLinesAtDart(legs);
    };
    // Moves the relations of old's members to nw's: members from `from` on one place later.
    auto shiftFrom = [&](const CDrawPoly* old, const CDrawPoly* nw, int from) {
        for (int i = 0; piece.m_pRelations && i < piece.m_pRelations->GetCount(); ++i)
            for (int end = 0; end < 2; ++end) {
                CDrawObj *a = nullptr, *b = nullptr;
                piece.m_pRelations->GetAt(i, &a, &b, nullptr, nullptr);
                CDrawObj* e = end == 0 ? a : b;
                const int j = e && (e->m_dwType & DOT_CHAINMEMBER) ? old->FindChild(e) : -1;
                const int k = j < from ? j : j + 1;
                if (j >= 0 && k < nw->GetChildCount())
                    piece.ReplaceEntity(e, nw->GetChild(k), false);
            }
    };
    // Puts chain nw in old's place (its members' relations having moved already).
    auto replaceChain = [&](CDrawObj* old, CDrawPoly* nw) {
        nw->m_nIndex = old->m_nIndex;
        nw->m_dwType |= DOT_PIECE;
        piece.ReplaceEntity(old, nw, false);
        delete old;
    };

    // 12. One new dart per line.
    for (size_t i = 0; i < lines.size(); ++i) {
        MoveLine& m = lines[i];
        const FloatPoint c = m.s;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            lines[j].line->Rotate(c.x, c.y, turn);
            lines[j].s = Turned(lines[j].s, c, turn);
            lines[j].w = Turned(lines[j].w, c, turn);
        }
        CDrawObj* e = findByIndex(m.line->m_nIndex);
        if (!e)
            return false;
        const int count = piece.m_pOutline->GetChildCount();
        if (e != d) {
            // The elements strictly between the dart chain and E, walked back from E.
            int at = piece.m_pOutline->FindChild(e);
            for (int k = 1; k < count; ++k) {
                CDrawObj* el = piece.m_pOutline->GetChild((at - k + count) % count);
                if (el == d)
                    break;
                if (el)
                    turnElement(el, c);
            }

            CPointList atW;
            atW.Add(m.w);
            auto* echain = (e->m_dwType & DOT_POLY) ? dynamic_cast<CDrawPoly*>(e) : nullptr;
            int mw = -1, unused = -1;
            if (echain)
                echain->FindElementRange(m.w.x, m.w.y, m.w.x, m.w.y, &mw, &unused);
            CDrawComposite pieces;
            AsLine(e)->SplitAtPoints(&atW, &pieces);
            if (pieces.GetChildCount() == 0)
                continue; // no dart at this line
            auto* n = new CDrawPoly;
            turnElement(pieces.GetChild(0), c);
            AppendFlattened(n, pieces.GetChild(0));
            n->CDrawComposite::AddChild(makeLegs(m, c));
            CDrawPoly* legs = static_cast<CDrawPoly*>(n->GetChild(n->GetChildCount() - 1));
            if (pieces.GetChildCount() > 1)
                AppendFlattened(n, pieces.GetChild(1));
            if (echain) {
                if (n->GetChildCount() == echain->GetChildCount() + 2)
                    piece.RemapChainRelationsAfterSplit(echain, n, mw, false);
                else
                    shiftFrom(echain, n, mw); // W at a joint: no member was cut
            }
            replaceChain(e, n);
            addDart(n, legs);

            // The dart chain is cut at C; the part from C on turns.
            CPointList atC;
            atC.Add(c);
            int mc = -1;
            d->FindElementRange(c.x, c.y, c.x, c.y, &mc, &unused);
            CDrawComposite parts;
            d->SplitAtPoints(&atC, &parts);
            if (parts.GetChildCount() < 2)
                return false;
            auto* nd = new CDrawPoly;
            turnElement(parts.GetChild(1), c);
            AppendFlattened(nd, parts.GetChild(0));
            AppendFlattened(nd, parts.GetChild(1));
            // C at a joint (the old apex) cuts no member: the members keep their places.
            const int kind = 0;
            piece.RemapChainRelations(d, nd, &mc, &kind, nd->GetChildCount() > d->GetChildCount() ? 1 : 0);
            replaceChain(d, nd);
            d = nd;
        } else {
            // The crossing lies in the dart chain itself, after C: only the stretch from C to W
            // turns.
            int mw = -1, mc = -1, unused = -1;
            d->FindElementRange(m.w.x, m.w.y, m.w.x, m.w.y, &mw, &unused);
            d->FindElementRange(c.x, c.y, c.x, c.y, &mc, &unused);
            CPointList at;
            at.Add(c);
            at.Add(m.w);
            CDrawComposite parts;
            d->SplitAtPoints(&at, &parts);
            if (parts.GetChildCount() != 3 || mc < 0 || mw <= mc)
                return false;
            turnElement(parts.GetChild(1), c);
            auto* n = new CDrawPoly;
            AppendFlattened(n, parts.GetChild(0));
            AppendFlattened(n, parts.GetChild(1));
            CDrawPoly* legs = makeLegs(m, c);
            n->CDrawComposite::AddChild(legs);
            AppendFlattened(n, parts.GetChild(2));
            // Members after C's move one on (when C cut one), those after W's two more.
            const bool cutAtC = n->GetChildCount() == d->GetChildCount() + 3;
            const int splits[] = {mc, mw};
            const int kinds[] = {0, 1};
            if (cutAtC)
                piece.RemapChainRelations(d, n, splits, kinds, 2);
            else
                piece.RemapChainRelations(d, n, splits + 1, kinds + 1, 1);
            replaceChain(d, n);
            d = n;
            addDart(n, legs);
        }
    }

    // 14. The outline keeps its direction.
    if (reversed)
        piece.m_pOutline->ReversePoints();
    piece.MarkMembers();
    piece.NumberParts();
    return true;
}

} // namespace

bool CDrawPiece::MoveDartEqualParts(CDrawDart* dart, CDrawComposite* moveLines)
{
    if (!dart || !moveLines || moveLines->GetChildCount() == 0 || !ContainsEntity(dart))
        return false;
    CDrawPiece work(*this);
    CDrawDart* workDart = dynamic_cast<CDrawDart*>(Counterpart(*this, work, dart));
    if (!workDart)
        return false;
    // Move lines that are members of the piece are taken out of the copy; free lines of the
    // drawing are only copied.
    std::vector<CDrawObj*> given;
    for (CDrawObj* line : moveLines->GetChildren()) {
        if (!line)
            continue;
        CDrawObj* member = ContainsEntity(line) ? Counterpart(*this, work, line) : nullptr;
        given.push_back(member ? member : line);
    }
    if (!MoveOn(work, workDart, given))
        return false;
    // The moved copy becomes the piece; the old parts (the dart record and the move lines among
    // them) go with the copy.
    SwapParts(*this, work);
    return true;
}
