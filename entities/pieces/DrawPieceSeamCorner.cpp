// The shapes of one seam corner of a pattern piece: where the seam line of the corner element e
// (the outline element ending at the corner) meets the seam line of the next element n, they are
// extended to their meeting point, folded back about the picked element's net line, closed at an
// angle, rounded or bevelled. Each shape puts new seam lines in the places of the old ones and
// leaves its marks (guide ticks, the round or bevel mark on the outline) in the marks block.
#include "pieces/DrawPiece.h"

#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/MarkHelpers.h"
#include "pieces/SeamTools.h"

#include <cmath>

using namespace seam_tools;

namespace {

// The largest round-corner radius and the most centre-search steps tried: beyond them the
// construction rays no longer reach and the search would run for minutes.
constexpr float kMaxRadius = CDrawPiece::kMaxCornerRadius;
constexpr int kMaxCentreSteps = 500;

// The turn from e's end to n's start, in [-pi, pi]; false when a direction is missing.
bool Turn(const CDrawObj* e, const CDrawObj* n, float* turn)
{
    float de = 0.0f, dn = 0.0f;
    if (!Direction(e, true, &de) || !Direction(n, false, &dn))
        return false;
    float t = dn - de;
    while (t > kPi)
        t -= 2.0f * kPi;
    while (t < -kPi)
        t += 2.0f * kPi;
    *turn = t;
    return true;
}

// The point of the lists nearest to p, searched in order (a later one wins only when strictly
// nearer); answers the index of its list, -1 when all are empty.
int NearestOf(const CPointList* lists, int count, FloatPoint p, FloatPoint* best)
{
    int from = -1;
    float bestDistance = 0.0f;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < lists[k].GetSize(); ++i) {
            const float d = Distance(lists[k][i], p);
            if (from < 0 || d < bestDistance) {
                from = k;
                bestDistance = d;
                *best = lists[k][i];
            }
        }
    return from;
}

// A guide tick: the ray's end moved to the crossing, the ray reversed and cut to the tick length.
std::unique_ptr<CDrawLine> TickFrom(CDrawLine& ray, FloatPoint crossing)
{
    auto tick = std::make_unique<CDrawLine>(crossing.x, crossing.y, ray.GetPointX(0), ray.GetPointY(0));
    tick->SetLength(kTickLength);
    tick->m_nRole = PER_CORNER_PIECE;
    return tick;
}

void SetMirrorBit(CDrawObj* target, const CDrawObj* from)
{
    if (target && from)
        target->m_dwType = (target->m_dwType & ~static_cast<uint32_t>(DOT_MIRRORED)) | (from->m_dwType & DOT_MIRRORED);
}

// A straight piece from a seam line's corner end to p, attached there: a member of a chain, or a
// new chain with a copy of a single line, arc or curve; a piece shorter than 1.0 only moves the
// end.
std::unique_ptr<CDrawObj> AttachSegment(const CDrawObj* seam, bool atEnd, FloatPoint p)
{
    const FloatPoint end = EndPoint(seam, atEnd);
    if (Distance(end, p) < 1.0f || dynamic_cast<const CDrawComposite*>(seam))
        return ExtendTo(seam, atEnd, p, true);
    auto chain = std::make_unique<CDrawPoly>();
    if (atEnd) {
        chain->CDrawComposite::AddChild(CloneObject(seam));
        chain->CDrawComposite::AddChild(new CDrawLine(end.x, end.y, p.x, p.y));
    } else {
        chain->CDrawComposite::AddChild(new CDrawLine(p.x, p.y, end.x, end.y));
        chain->CDrawComposite::AddChild(CloneObject(seam));
    }
    return chain;
}

// The seam line cut back to p at its corner end (keepFirst: its last point is the corner end, and
// the piece before p stays). Where the split gives no two pieces, p lies at or just past that end
// (a crossing found within the tolerance of the line's end): the end is brought to p, so that the
// seam line still reaches the corner's meeting point.
std::unique_ptr<CDrawObj> CutOrReach(const CDrawObj* seam, FloatPoint p, bool keepFirst)
{
    if (auto piece = CutAt(seam, p, keepFirst))
        return piece;
    return ExtendTo(seam, keepFirst, p);
}

// The width word (1 start, 2 end) of e's seam-line record; 0 without one.
float SeamWidth(const CEntityRelationTable* table, int row, int word)
{
    if (!table || row < 0)
        return 0.0f;
    CRelationInfo* info = nullptr;
    table->GetAt(row, nullptr, nullptr, nullptr, &info);
    const float w = info ? info->GetFloat(word) : 0.0f;
    return std::isfinite(w) ? w : 0.0f;
}

// Whether the corner from e to n is convex: the outline turns away from the side its seam lines
// lie on (whichever way round the outline runs, mirrored or not).
bool ConvexCorner(const CDrawObj* e, const CDrawObj* n, const CDrawObj* sE)
{
    float turn = 0.0f, de = 0.0f;
    if (!Turn(e, n, &turn) || !Direction(e, true, &de) || std::fabs(turn) < 1e-4f)
        return false;
    const FloatPoint corner = LastPoint(e), end = LastPoint(sE);
    const float side = std::cos(de) * (end.y - corner.y) - std::sin(de) * (end.x - corner.x);
    return side != 0.0f && (side > 0.0f) != (turn > 0.0f);
}

// How far behind a seam line's corner end a meeting point may lie and still count as its end.
constexpr float kMeetingSlack = 0.05f;

} // namespace

void CDrawPiece::AddCornerMark(CDrawObj* mark)
{
    if (mark && !AddMark(mark))
        delete mark;
}

bool CDrawPiece::MakeExtendedCorner(CDrawObj* e, CDrawObj* n, bool noTicks)
{
    const ShapeEditScope edited{*this};
    CDrawObj* sE = GetSeamLine(e);
    CDrawObj* sN = GetSeamLine(n);
    if (!sE || !sN || sE == sN)
        return false;
    const FloatPoint corner = LastPoint(e);
    const FloatPoint endE = LastPoint(sE), startN = FirstPoint(sN);
    std::unique_ptr<CDrawObj> newE, newN;
    if (Distance(endE, startN) < 1.0f) {
        newN = ExtendTo(sN, false, endE);
    } else {
        CDrawLine tE, tN;
        if (!ForwardRay(sE, true, &tE) || !BackwardRay(sN, false, &tN))
            return false;
        const CPointList lists[4] = {Crossings(&tE, &tN), Crossings(sE, &tN), Crossings(sN, &tE), Crossings(sE, sN)};
        FloatPoint X{};
        const int from = NearestOf(lists, 4, corner, &X);
        // At a convex corner the seam lines meet behind the end of one of them only where the
        // corner turns less than a right angle and that one is the wider: wide * cos(turn) >
        // narrow (or, the wide seam line being short, they do not meet at all). Meeting there
        // would cut the wide allowance short along its edge; it is kept whole instead, ended where
        // it is, and the narrow seam line is joined to its end.
        // Behind an end: against the seam line's own direction there (a crossing found within
        // the crossings' end tolerance counts too).
        float dE = 0.0f, dN = 0.0f;
        const bool directions = Direction(sE, true, &dE) && Direction(sN, false, &dN);
        const bool behindE = from >= 0 && directions &&
                             (X.x - endE.x) * std::cos(dE) + (X.y - endE.y) * std::sin(dE) < -kMeetingSlack;
        const bool behindN = from >= 0 && directions &&
                             (X.x - startN.x) * std::cos(dN) + (X.y - startN.y) * std::sin(dN) > kMeetingSlack;
        if ((from < 0 || behindE != behindN) && ConvexCorner(e, n, sE)) {
            // The wide one is the one farther from the corner.
            if (from < 0 ? Distance(endE, corner) >= Distance(startN, corner) : behindE)
                newN = AttachSegment(sN, false, endE);
            else
                newE = AttachSegment(sE, true, startN);
        } else if (from < 0) {
            return false;
        } else {
            switch (from) {
            case 0:
                newE = ExtendTo(sE, true, X);
                newN = ExtendTo(sN, false, X);
                break;
            case 1:
                newE = CutOrReach(sE, X, true);
                newN = ExtendTo(sN, false, X);
                break;
            case 2:
                newE = ExtendTo(sE, true, X);
                newN = CutOrReach(sN, X, false);
                break;
            default:
                newE = CutOrReach(sE, X, true);
                newN = CutOrReach(sN, X, false);
                break;
            }
        }
    }
    if (newE) {
        PlaceSeamLine(sE, newE.get(), true);
        sE = newE.release();
    }
    if (newN) {
        PlaceSeamLine(sN, newN.get(), true);
        sN = newN.release();
    }
    SetMirrorBit(sE, e);
    SetMirrorBit(sN, n);

    float turn = 0.0f;
    if (!noTicks && Turn(e, n, &turn) && turn > 0.0f) {
        CDrawLine back;
        if (BackwardRay(n, false, &back)) {
            const CPointList c = Crossings(&back, sE, 2);
            if (c.GetSize() > 0) {
                auto tick = TickFrom(back, c[c.GetSize() - 1]);
                SetMirrorBit(tick.get(), e);
                AddCornerMark(tick.release());
            }
        }
        CDrawLine forward;
        if (ForwardRay(e, true, &forward)) {
            const CPointList c = Crossings(&forward, sN, 2);
            if (c.GetSize() > 0) {
                auto tick = TickFrom(forward, c[0]);
                SetMirrorBit(tick.get(), e);
                AddCornerMark(tick.release());
            }
        }
    }
    return true;
}

namespace {

// What the angle and reversed corners share: the fold line T1 from the net corner to X, the
// other seam line's continuation T2, and the other seam line brought to X.
struct FoldSetup {
    bool side1 = true;       // the picked element is e
    CDrawObj* picked = nullptr; // the picked element's seam line
    CDrawObj* other = nullptr;  // the other seam line
    CDrawLine T1, T2;
    FloatPoint X{};
    bool xOnT2 = false;
    std::unique_ptr<CDrawObj> newOther; // the other seam line brought to X (null: unchanged)
};

// Steps 3 and 4 of both constructions; false when T1 meets neither T2 nor the other seam line.
bool SetUpFold(const CDrawObj* e, const CDrawObj* n, CDrawObj* sE, CDrawObj* sN, int side, FoldSetup* f)
{
    f->side1 = side == 1;
    f->picked = f->side1 ? sE : sN;
    f->other = f->side1 ? sN : sE;
    const FloatPoint corner = LastPoint(e);
    const bool ok1 = f->side1 ? ForwardRay(e, true, &f->T1) : BackwardRay(n, false, &f->T1);
    const bool ok2 = f->side1 ? BackwardRay(sN, false, &f->T2) : ForwardRay(sE, true, &f->T2);
    if (!ok1 || !ok2)
        return false;
    // Of equally near candidates the one on the other seam line is taken: search it first.
    const CPointList lists[2] = {Crossings(&f->T1, f->other), Crossings(&f->T1, &f->T2)};
    const int from = NearestOf(lists, 2, corner, &f->X);
    if (from < 0)
        return false;
    f->xOnT2 = from == 1;
    f->T1.SetLine(corner.x, corner.y, f->X.x, f->X.y);
    // The other seam line's corner end: its start for side 1 (sN), its end for side 0 (sE).
    const bool otherAtEnd = !f->side1;
    if (f->xOnT2) {
        f->newOther = ExtendTo(f->other, otherAtEnd, f->X, true);
    } else {
        // A split that does not give two pieces: the corner end point is moved to X instead.
        f->newOther = CutAt(f->other, f->X, otherAtEnd);
        if (!f->newOther)
            f->newOther = MovedEnd(f->other, otherAtEnd, f->X);
    }
    return true;
}

// The start both folded corners share: an inward turn extends the corner instead, two distinct
// seam lines are needed, and a fold that cannot be set up extends the corner. False when the
// folded corner is not to be built (the corner is then extended, or left as it is).
bool StartFold(CDrawPiece& piece, CDrawObj* e, CDrawObj* n, int side, bool noTicks, CDrawObj** sE, CDrawObj** sN,
               FoldSetup* f)
{
    float turn = 0.0f;
    if (!Turn(e, n, &turn) || turn <= 0.0f) {
        piece.MakeExtendedCorner(e, n, noTicks);
        return false;
    }
    *sE = piece.GetSeamLine(e);
    *sN = piece.GetSeamLine(n);
    if (!*sE || !*sN || *sE == *sN)
        return false;
    if (!SetUpFold(e, n, *sE, *sN, side, f)) {
        piece.MakeExtendedCorner(e, n, false);
        return false;
    }
    return true;
}

} // namespace

bool CDrawPiece::MakeAngleCorner(CDrawObj* e, CDrawObj* n, int side, float angle, bool noTicks)
{
    CDrawObj* sE = nullptr;
    CDrawObj* sN = nullptr;
    FoldSetup f;
    if (!StartFold(*this, e, n, side, noTicks, &sE, &sN, &f))
        return false;
    // R: from X back along the fold line, turned by the angle, 1000 long.
    CDrawLine R(f.X.x, f.X.y, f.T1.GetPointX(0), f.T1.GetPointY(0));
    R.Rotate(f.X.x, f.X.y, f.side1 ? angle : -angle);
    R.SetLength(1000.0f);
    const bool pickedAtEnd = f.side1;
    CDrawLine U;
    if (!(f.side1 ? ForwardRay(sE, true, &U) : BackwardRay(sN, false, &U))) {
        MakeExtendedCorner(e, n, false);
        return false;
    }
    const CPointList lists[2] = {Crossings(&R, &U), Crossings(&R, f.picked)};
    FloatPoint Z{};
    const int from = NearestOf(lists, 2, f.X, &Z);
    if (from < 0) {
        MakeExtendedCorner(e, n, false);
        return false;
    }
    std::unique_ptr<CDrawObj> toZ;
    if (from == 0) {
        toZ = ExtendTo(f.picked, pickedAtEnd, Z, false, true);
    } else {
        toZ = CutAt(f.picked, Z, pickedAtEnd);
        if (!toZ)
            toZ = MovedEnd(f.picked, pickedAtEnd, Z);
    }
    if (!toZ)
        toZ = Clone(f.picked);
    std::unique_ptr<CDrawObj> newPicked = AttachSegment(toZ.get(), pickedAtEnd, f.X);

    // Place: sE first.
    CDrawObj* newE = f.side1 ? newPicked.release() : f.newOther.release();
    CDrawObj* newN = f.side1 ? f.newOther.release() : newPicked.release();
    if (newE) {
        PlaceSeamLine(sE, newE, true);
        sE = newE;
    }
    if (newN) {
        PlaceSeamLine(sN, newN, true);
        sN = newN;
    }
    SetMirrorBit(sE, e);
    SetMirrorBit(sN, n);
    if (!noTicks) {
        auto tick = std::make_unique<CDrawLine>(f.X.x, f.X.y, f.T1.GetPointX(0), f.T1.GetPointY(0));
        tick->SetLength(kTickLength);
        tick->m_nRole = PER_CORNER_PIECE;
        SetMirrorBit(tick.get(), n);
        AddCornerMark(tick.release());
    }
    return true;
}

bool CDrawPiece::MakeReversedCorner(CDrawObj* e, CDrawObj* n, int side, bool noTicks)
{
    CDrawObj* sE = nullptr;
    CDrawObj* sN = nullptr;
    FoldSetup f;
    if (!StartFold(*this, e, n, side, noTicks, &sE, &sN, &f))
        return false;
    const bool pickedAtEnd = f.side1;
    const bool otherAtEnd = !f.side1;
    // The other seam line as it now runs from X.
    const CDrawObj* otherNow = f.newOther ? f.newOther.get() : f.other;

    // M: the picked seam line folded over; U its continuation at the corner end.
    auto M = Clone(f.picked);
    if (!M || !M->MirrorAboutLineObj(&f.T1)) {
        MakeExtendedCorner(e, n, false);
        return false;
    }
    CDrawLine U;
    if (!(pickedAtEnd ? ForwardRay(M.get(), true, &U) : BackwardRay(M.get(), false, &U))) {
        MakeExtendedCorner(e, n, false);
        return false;
    }
    const CPointList lists[4] = {Crossings(&U, &f.T2), Crossings(&f.T2, M.get()), Crossings(&U, otherNow),
                                 Crossings(otherNow, M.get())};
    FloatPoint Z{};
    const int from = NearestOf(lists, 4, f.X, &Z);
    if (from < 0) {
        MakeExtendedCorner(e, n, false);
        return false;
    }
    const bool zOnU = from == 0 || from == 2;
    const bool zOnT2 = from == 0 || from == 1;
    CDrawPoint zPoint(Z.x, Z.y);
    zPoint.MirrorAboutLineObj(&f.T1);
    const FloatPoint Zr{zPoint.GetPointX(0), zPoint.GetPointY(0)};

    // The picked seam line brought to Z'.
    std::unique_ptr<CDrawObj> newPicked;
    if (zOnU) {
        newPicked = ExtendTo(f.picked, pickedAtEnd, Zr, false, true);
    } else {
        newPicked = CutAt(f.picked, Zr, pickedAtEnd);
        if (!newPicked)
            newPicked = MovedEnd(f.picked, pickedAtEnd, Zr);
    }
    if (!newPicked)
        newPicked = Clone(f.picked);

    // The other seam's course from X to Z, as pieces running from X towards Z.
    std::vector<std::unique_ptr<CDrawObj>> course;
    if (zOnT2) {
        course.push_back(std::make_unique<CDrawLine>(f.X.x, f.X.y, Z.x, Z.y));
    } else {
        const FloatPoint otherCorner = EndPoint(otherNow, otherAtEnd);
        if (f.xOnT2 && Distance(f.X, otherCorner) >= 1.0f)
            course.push_back(std::make_unique<CDrawLine>(f.X.x, f.X.y, otherCorner.x, otherCorner.y));
        // The stretch of the other seam line from its corner end to Z.
        auto stretch = CutAt(otherNow, Z, otherAtEnd ? false : true);
        if (stretch) {
            if (otherAtEnd)
                stretch->ReversePoints();
            course.push_back(std::move(stretch));
        }
    }
    // Folded over and turned round: from Z' to X.
    std::vector<std::unique_ptr<CDrawObj>> folded;
    for (auto it = course.rbegin(); it != course.rend(); ++it) {
        (*it)->MirrorAboutLineObj(&f.T1);
        (*it)->ReversePoints();
        folded.push_back(std::move(*it));
    }
    // For side 0 the seam runs the other way: X to Z'.
    if (!f.side1) {
        std::vector<std::unique_ptr<CDrawObj>> turned;
        for (auto it = folded.rbegin(); it != folded.rend(); ++it) {
            (*it)->ReversePoints();
            turned.push_back(std::move(*it));
        }
        folded.swap(turned);
    }

    std::unique_ptr<CDrawObj> newOther;
    if (zOnT2) {
        // The folded piece ends the picked seam line; the other seam line runs back to X.
        for (auto& piece : folded)
            newPicked = pickedAtEnd ? AppendPiece(newPicked.get(), piece.get())
                                    : JoinCopies(piece.get(), newPicked.get());
        newOther = f.newOther ? std::move(f.newOther) : Clone(f.other);
    } else {
        auto chain = std::make_unique<CDrawPoly>();
        if (f.side1) {
            for (auto& piece : folded)
                chain->CDrawComposite::AddChild(piece.release());
            chain->CDrawComposite::AddChild(CloneObject(otherNow));
        } else {
            chain->CDrawComposite::AddChild(CloneObject(otherNow));
            for (auto& piece : folded)
                chain->CDrawComposite::AddChild(piece.release());
        }
        newOther = std::move(chain);
    }

    CDrawObj* newE = f.side1 ? newPicked.release() : newOther.release();
    CDrawObj* newN = f.side1 ? newOther.release() : newPicked.release();
    PlaceSeamLine(sE, newE, true);
    PlaceSeamLine(sN, newN, true);
    sE = newE;
    sN = newN;
    SetMirrorBit(sE, e);
    SetMirrorBit(sN, n);
    if (!noTicks) {
        auto tick = std::make_unique<CDrawLine>(f.X.x, f.X.y, f.T1.GetPointX(0), f.T1.GetPointY(0));
        tick->SetLength(kTickLength);
        tick->m_nRole = PER_CORNER_PIECE;
        SetMirrorBit(tick.get(), n);
        AddCornerMark(tick.release());
    }
    return true;
}

bool CDrawPiece::MakeRoundCorner(CDrawObj* e, CDrawObj* n, float radius, bool)
{
    // A radius of no size, or one beyond the construction reach, rounds nothing.
    if (!std::isfinite(radius) || radius <= 0.0f || radius > kMaxRadius || e == n)
        return false;
    const CDrawLineBase* lineE = AsLine(e);
    const CDrawLineBase* lineN = AsLine(n);
    if (!lineE || !lineN)
        return false;
    const FloatPoint corner = LastPoint(e);

    // 1. The centre: offsets of e and n by the radius cross there; when the circle does not reach
    // both elements the offset is reduced in steps of 0.1 while below half the radius.
    CPointList onE, onN;
    FloatPoint C{};
    for (int k = 0; k < kMaxCentreSteps; ++k) {
        const float s = radius - 0.1f * static_cast<float>(k);
        CPointList centres;
        for (const float sign : {-1.0f, 1.0f}) {
            auto oe = Clone(e);
            auto on = Clone(n);
            auto* le = dynamic_cast<CDrawLineBase*>(oe.get());
            auto* ln = dynamic_cast<CDrawLineBase*>(on.get());
            if (!le || !ln)
                return false;
            le->OffsetParallel(sign * s, sign * s, 0, 0);
            ln->OffsetParallel(sign * s, sign * s, 0, 0);
            centres = Crossings(le, ln);
            if (!centres.IsEmpty())
                break;
        }
        if (centres.IsEmpty())
            return false;
        NearestOf(&centres, 1, corner, &C);
        CDrawArc circle(C.x, C.y, radius, 0.0f, 2.0f * kPi);
        lineE->GetIntersections(&circle, &onE, 0);
        lineN->GetIntersections(&circle, &onN, 0);
        if (!onE.IsEmpty() && !onN.IsEmpty())
            break;
        if (!(0.1f * static_cast<float>(k + 1) < radius * 0.5f))
            break;
    }
    if (onE.IsEmpty() || onN.IsEmpty())
        return false;

    // 2. The mark's ends and angles.
    const FloatPoint P1 = onE[onE.GetSize() - 1], P2 = onN[0];
    float a1 = std::atan2(P1.y - C.y, P1.x - C.x);
    const float a2 = std::atan2(P2.y - C.y, P2.x - C.x);
    while (a1 > a2)
        a1 -= 2.0f * kPi;
    // The short way round: at a concave corner the arc runs clockwise.
    if (a2 - a1 > kPi)
        a1 += 2.0f * kPi;

    // 3. The round-corner mark on the outline.
    CDrawPoint centre(C.x, C.y);
    auto* mark = new CDrawArc(centre, radius, a1, a2);
    mark->m_nRole = PER_ROUND_CORNER;
    SetMirrorBit(mark, e);
    AddCornerMark(mark);
    AddEntityRelation(e, mark, PRT_ROUND_CORNER);

    // 4. The seam lines and the seam arc's ends.
    CDrawObj* sE = GetSeamLine(e);
    CDrawObj* sN = GetSeamLine(n);
    if (!sE || !sN || sE == sN)
        return false;
    const float w1 = SeamWidth(m_pRelations, FindRelation(e, PRT_SEAM_LINE), 2);
    const float w2 = SeamWidth(m_pRelations, FindRelation(n, PRT_SEAM_LINE), 1);
    // A seam line whose width changes along its element does not pass through the point at the
    // corner width: it is met where the radius through the mark's end crosses it instead.
    auto seamPoint = [&C](const CDrawObj* seam, float angle, float R, FloatPoint* Q) {
        *Q = {C.x + R * std::cos(angle), C.y + R * std::sin(angle)};
        if (Lies(seam, *Q))
            return R;
        CDrawLine ray(C.x, C.y, C.x + kRayLength * std::cos(angle), C.y + kRayLength * std::sin(angle));
        const CPointList crossings = Crossings(&ray, seam);
        if (NearestOf(&crossings, 1, *Q, Q) < 0)
            return R;
        return Distance(C, *Q);
    };
    FloatPoint Q1{}, Q2{};
    const float R1 = seamPoint(sE, a1, radius + w1, &Q1);
    const float R2 = seamPoint(sN, a2, radius + w2, &Q2);
    // At a concave corner whose seam is at least as wide as the radius the seam lines cross
    // before any seam arc could join them: they are joined where they meet, as an extended
    // corner without ticks (the round mark stays on the outline).
    if (!Lies(sE, Q1) || !Lies(sN, Q2))
        return MakeExtendedCorner(e, n, true);

    // 5. The seam lines cut back to the arc.
    // A seam line that does not split (the point at its end) has its end brought to the point, so
    // that the seam arc joins it.
    auto copyE = Clone(sE);
    if (auto piece = CutAt(sE, Q1, true))
        copyE = ExtendTo(piece.get(), true, Q1);
    else if (auto reached = ExtendTo(sE, true, Q1))
        copyE = std::move(reached);
    auto copyN = Clone(sN);
    if (auto piece = CutAt(sN, Q2, false))
        copyN = ExtendTo(piece.get(), false, Q2);
    else if (auto reached = ExtendTo(sN, false, Q2))
        copyN = std::move(reached);

    // 6. The seam arc from Q1 to Q2: concentric with the mark for equal widths, else centred on
    // the radius through the narrower side's seam point.
    const float d = Distance(Q1, Q2);
    FloatPoint C2 = C;
    float r2 = R1;
    if (R1 > R2) {
        const float den = R2 * R2 + d * d - R1 * R1;
        const float t = den != 0.0f ? d * d / den : 0.0f;
        C2 = {t * C.x + (1.0f - t) * Q2.x, t * C.y + (1.0f - t) * Q2.y};
        r2 = t * R2;
    } else {
        const float den = R1 * R1 + d * d - R2 * R2;
        const float t = den != 0.0f ? d * d / den : 0.0f;
        C2 = {t * C.x + (1.0f - t) * Q1.x, t * C.y + (1.0f - t) * Q1.y};
        r2 = t * R1;
    }
    float b1 = std::atan2(Q1.y - C2.y, Q1.x - C2.x);
    const float b2 = std::atan2(Q2.y - C2.y, Q2.x - C2.x);
    while (b1 > b2)
        b1 -= 2.0f * kPi;
    if (b2 - b1 > kPi)
        b1 += 2.0f * kPi;
    CDrawArc seamArc(C2.x, C2.y, r2, b1, b2);

    // 7. The seam arc ends the seam line of e.
    auto newE = AppendPiece(copyE.get(), &seamArc);
    CDrawObj* placedE = newE.release();
    CDrawObj* placedN = copyN.release();
    PlaceSeamLine(sE, placedE, true);
    PlaceSeamLine(sN, placedN, true);
    SetMirrorBit(placedE, e);
    SetMirrorBit(placedN, n);
    return true;
}

bool CDrawPiece::MakeBevelCorner(CDrawObj* e, CDrawObj* n, float cutE, float cutN, bool)
{
    const CDrawLineBase* lineE = AsLine(e);
    const CDrawLineBase* lineN = AsLine(n);
    if (!lineE || !lineN || e == n)
        return false;
    const float lengthE = lineE->GetLength(nullptr, true), lengthN = lineN->GetLength(nullptr, true);
    // A cut of no length, or longer than its element, leaves the corner as it is.
    if (!std::isfinite(cutE) || !std::isfinite(cutN) || cutE <= 0.0f || cutN <= 0.0f || cutE > lengthE ||
        cutN > lengthN)
        return false;

    // 1. and 2. The bevel mark on the outline.
    CPointList atE, atN;
    if (!lineE->PointsAtDistance(lengthE - cutE, &atE, nullptr) || atE.IsEmpty())
        return false;
    if (!lineN->PointsAtDistance(cutN, &atN, nullptr) || atN.IsEmpty())
        return false;
    const FloatPoint B1 = atE[0], B2 = atN[0];
    auto* mark = new CDrawLine(B1.x, B1.y, B2.x, B2.y);
    mark->m_nRole = PER_BEVEL_CORNER;
    SetMirrorBit(mark, e);
    AddCornerMark(mark);
    AddEntityRelation(e, mark, PRT_BEVEL_CORNER);

    // 3. The seam lines and the width of the seam's bevel: the larger of the two widths at the
    // corner.
    CDrawObj* sE = GetSeamLine(e);
    CDrawObj* sN = GetSeamLine(n);
    if (!sE || !sN || sE == sN)
        return false;
    const float width = std::fmax(SeamWidth(m_pRelations, FindRelation(e, PRT_SEAM_LINE), 2),
                                  SeamWidth(m_pRelations, FindRelation(n, PRT_SEAM_LINE), 1));

    // 4. S: the mark moved out by the width, from beside B2 past B1.
    CDrawLine S(B1.x, B1.y, B2.x, B2.y);
    S.OffsetParallel(width, width, 0, 0);
    S.ReversePoints();
    S.SetLength(kRayLength);
    auto refreshBits = [&] {
        SetMirrorBit(sE, e);
        SetMirrorBit(sN, n);
    };

    // 5. The seam end on e.
    auto copyE = Clone(sE);
    CDrawLine T;
    ForwardRay(copyE.get(), true, &T);
    const FloatPoint start{S.GetPointX(0), S.GetPointY(0)};
    auto pick = [&](const CPointList& onSeam, const CPointList& onRay, FloatPoint from, FloatPoint* out) {
        // 0: none, 1: on the seam line, 2: on the ray.
        int which = 0;
        float best = 0.0f;
        for (int i = onSeam.GetSize() - 1; i >= 0; --i) {
            const float dd = Distance(onSeam[i], from);
            if (which == 0 || dd < best) {
                which = 1;
                best = dd;
                *out = onSeam[i];
            }
        }
        if (which == 0 && onRay.GetSize() > 0) {
            *out = onRay[0];
            return 2;
        }
        for (int i = onRay.GetSize() - 1; i >= 0; --i) {
            const float dd = Distance(onRay[i], from);
            if (dd < best) {
                which = 2;
                best = dd;
                *out = onRay[i];
            }
        }
        return which;
    };
    FloatPoint X{};
    int onX = pick(Crossings(&S, copyE.get()), Crossings(&S, &T), start, &X);
    // Where n's seam is the wider one and the bevel steep, S starts already beyond e's seam line
    // and runs away from it: the seam end on e then lies on S's backward continuation (without
    // this the corner stayed open on one side of a piece and was shaped on its mirror image).
    const FloatPoint ahead{S.GetPointX(1), S.GetPointY(1)};
    bool behind = false;
    if (onX == 0) {
        CDrawLine back(start.x, start.y, 2.0f * start.x - ahead.x, 2.0f * start.y - ahead.y);
        onX = pick(Crossings(&back, copyE.get()), Crossings(&back, &T), start, &X);
        behind = onX != 0;
    }
    if (onX == 0) {
        refreshBits();
        return false;
    }
    if (onX == 1) {
        if (auto piece = CutOrReach(copyE.get(), X, true))
            copyE = std::move(piece);
    } else {
        copyE = ExtendTo(copyE.get(), true, X);
    }

    // 6. S turned into a ray from X towards n's side.
    if (behind) {
        S.SetLine(X.x, X.y, X.x + start.x - ahead.x, X.y + start.y - ahead.y);
    } else if (Distance(X, start) <= 10.0f) {
        S.SetLine(X.x, X.y, S.GetPointX(1), S.GetPointY(1));
        S.MirrorAboutPoint(X.x, X.y);
    } else {
        S.SetLine(S.GetPointX(0), S.GetPointY(0), X.x, X.y);
        S.ReversePoints();
        S.SetLength(kRayLength);
    }

    // 7. The seam start on n.
    auto copyN = Clone(sN);
    CDrawLine T2;
    BackwardRay(copyN.get(), false, &T2);
    FloatPoint Y{};
    const int onY = pick(Crossings(&S, copyN.get()), Crossings(&S, &T2), X, &Y);
    if (onY == 0) {
        refreshBits();
        return false;
    }
    if (onY == 1) {
        if (auto piece = CutOrReach(copyN.get(), Y, false))
            copyN = std::move(piece);
    } else {
        copyN = ExtendTo(copyN.get(), false, Y);
    }

    // 8. The seam's bevel from X to Y ends the seam line of e.
    S.SetLine(X.x, X.y, Y.x, Y.y);
    auto newE = AppendPiece(copyE.get(), &S);
    CDrawObj* placedE = newE.release();
    CDrawObj* placedN = copyN.release();
    PlaceSeamLine(sE, placedE, true);
    PlaceSeamLine(sN, placedN, true);
    sE = placedE;
    sN = placedN;
    refreshBits();
    return true;
}
