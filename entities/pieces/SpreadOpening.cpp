#include "pieces/SpreadOpening.h"

#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"

#include <cmath>

namespace {

FloatPoint At(const CDrawObj& e, int i) { return {e.GetPointX(i), e.GetPointY(i)}; }
FloatPoint FrontPoint(const CDrawObj& e)
{
    return At(e, 0);
}
FloatPoint BackPoint(const CDrawObj& e)
{
    return At(e, e.GetPointCount() - 1);
}

CDrawPoint AsDrawPoint(FloatPoint p)
{
    return CDrawPoint(p.x, p.y);
}

// The first or last leaf of an element, descending through nested chains and composites.
const CDrawObj* EndLeafOf(const CDrawObj* e, bool first)
{
    while (e != nullptr && (e->m_dwType & DOT_COMPOSITE)) {
        const auto* group = dynamic_cast<const CDrawComposite*>(e);
        if (group == nullptr || group->GetChildCount() == 0)
            return nullptr;
        e = group->GetChild(first ? 0 : group->GetChildCount() - 1);
    }
    return e;
}

// Whether an end of the element lies closer than 1.0 to p.
bool Touches(const CDrawObj* e, FloatPoint p)
{
    if (e == nullptr || e->GetPointCount() < 2)
        return false;
    return PointDistance(FrontPoint(*e), p) < 1.0 || PointDistance(BackPoint(*e), p) < 1.0;
}

// The leaf element of a part of the outline that touches p: the first leaf of its first element
// or the last leaf of its last element; null when neither does.
const CDrawObj* LeafAt(const CDrawObj* part, FloatPoint p)
{
    const CDrawObj* first = EndLeafOf(part, true);
    if (Touches(first, p))
        return first;
    const CDrawObj* last = EndLeafOf(part, false);
    return Touches(last, p) ? last : nullptr;
}

// Turns the element so that it runs from its end nearer p.
void StartAt(CDrawObj& e, FloatPoint p)
{
    if (PointDistance(BackPoint(e), p) < PointDistance(FrontPoint(e), p))
        e.ReversePoints();
}

// The fold line made long: 10000.0 from its first point, then 20000.0 back the other way.
void MakeLong(CDrawLine& fold)
{
    fold.SetLength(CSpreadOpening::kFoldLength);
    fold.ReversePoints();
    fold.SetLength(CSpreadOpening::kFoldLengthBoth);
}

// A copy of the element reflected about the mirror line, running from start, cut where it meets
// the fold line (or extended along its end tangent up to it) and reduced to the straight piece
// between its first and last points. False when the copy never reaches the fold line.
bool StraightPieceTo(const CDrawObj& element, const CDrawLine& mirror, FloatPoint start, const CDrawLine& fold,
                     FloatPoint* from, FloatPoint* to)
{
    std::unique_ptr<CDrawObj> copy(CloneObject(&element));
    auto* line = dynamic_cast<CDrawLineBase*>(copy.get());
    if (line == nullptr || !copy->MirrorAboutLineObj(&mirror))
        return false;
    StartAt(*copy, start);
    std::unique_ptr<CDrawObj> cut(line->MakeCopyEndingAt(&fold));
    if (cut == nullptr || cut->GetPointCount() < 2)
        return false;
    *from = FrontPoint(*cut);
    *to = BackPoint(*cut);
    return true;
}

// The reflection of p about the line.
FloatPoint Reflect(FloatPoint p, const CDrawLine& line)
{
    CDrawPoint q = AsDrawPoint(p);
    q.MirrorAboutLineObj(&line);
    return FrontPoint(q);
}

// A chain of straight pieces through the points in order. The pieces are appended as they come:
// the chain's own joining would refuse a piece once its ends lie within a millimetre of each
// other, as they do for a small opening.
std::unique_ptr<CDrawPoly> ChainThrough(std::initializer_list<FloatPoint> points)
{
    auto chain = std::make_unique<CDrawPoly>();
    const FloatPoint* prev = nullptr;
    for (const FloatPoint& p : points) {
        if (prev != nullptr)
            chain->CDrawComposite::AddChild(new CDrawLine(prev->x, prev->y, p.x, p.y));
        prev = &p;
    }
    return chain;
}

// The first crossing of a line with another, this line extended (mode 1: on the other only).
bool CrossingOn(const CDrawLine& extended, const CDrawLine& segment, FloatPoint* at)
{
    CPointList crossings;
    if (!extended.GetIntersections(&segment, &crossings, 1) || crossings.IsEmpty())
        return false;
    *at = crossings[0];
    return true;
}

// The hint point of one end: the first crossing of its circle with the moving part (or the cut),
// reflected through the end when asked. False when they do not meet; *none when the crossing lies
// on the centre, which counts as no opening.
bool HintPoint(const CDrawArc& circle, const CDrawObj& with, FloatPoint end, bool reflect, FloatPoint* hint,
               bool* none)
{
    CPointList crossings;
    if (!circle.GetIntersections(&with, &crossings, 0) || crossings.IsEmpty())
        return false;
    FloatPoint p = crossings[0];
    *none = PointDistance(p, end) < CSpreadOpening::kMinHintDistance;
    if (reflect)
        p = {2.0f * end.x - p.x, 2.0f * end.y - p.y};
    *hint = p;
    return true;
}

} // namespace

void CSpreadOpening::ClearResults()
{
    m_ptA2 = m_ptA;
    m_ptB2 = m_ptB;
    m_fTheta = 0.0f;
    m_ptApexA = m_ptA;
    m_ptApexB = m_ptB;
    m_pOpeningA.reset();
    m_pOpeningB.reset();
}

bool CSpreadOpening::OpenByWidths(float a, float b)
{
    ClearResults();
    if (m_pCut == nullptr || m_pFixed == nullptr || m_pMoving == nullptr)
        return false;
    const FloatPoint A = FrontPoint(m_ptA), B = FrontPoint(m_ptB);

    // Openings below the least count as none, negative ones included.
    bool openA = a >= kMinOpening;
    bool openB = b >= kMinOpening;
    if (!openA && !openB)
        return false; // nothing to open: there is no circle to fold against

    CDrawArc circleA, circleB;
    if (openA)
        circleA.SetArcAroundPoint(m_ptA, a / 2.0f, 0.0f, kFullTurn);
    if (openB)
        circleB.SetArcAroundPoint(m_ptB, b / 2.0f, 0.0f, kFullTurn);

    // Hints: on which side of the moving part the fold line touches each circle. When both ends
    // lie on one straight outline element the moving part does not tell the side near the ends,
    // so the hint is taken on the cut, turned towards the moving side.
    const bool sameStraight = m_pElementA != nullptr && m_pElementA == m_pElementB &&
                              (m_pElementA->m_dwType & DOT_LINE) != 0;
    const CDrawObj& hintedOn = sameStraight ? static_cast<const CDrawObj&>(*m_pCut) : *m_pMoving;
    const bool reflect = sameStraight && (m_bFixedIsPart1 != m_bPartsExchanged);
    FloatPoint hintA = A, hintB = B;
    bool none = false;
    if (openA) {
        if (!HintPoint(circleA, hintedOn, A, reflect, &hintA, &none))
            return false;
        if (none) {
            openA = false;
            hintA = A;
        }
    }
    if (openB) {
        if (!HintPoint(circleB, hintedOn, B, reflect, &hintB, &none))
            return false;
        if (none) {
            openB = false;
            hintB = B;
        }
    }
    if (!openA && !openB)
        return false;

    // The fold line: touching both circles, or from the closed end touching the other circle.
    CDrawLine fold;
    const CDrawPoint pickA = AsDrawPoint(hintA), pickB = AsDrawPoint(hintB);
    bool found;
    if (openA && openB)
        found = circleA.GetCommonTangents(&pickA, &circleB, &pickB, &fold);
    else if (openB)
        found = circleB.GetTangentFrom(A.x, A.y, hintB.x, hintB.y, &fold);
    else
        found = circleA.GetTangentFrom(B.x, B.y, hintA.x, hintA.y, &fold);
    if (!found)
        return false; // no such tangent: the fold line is undefined

    // The moved ends are the reflections of the ends about the fold line; a closed end stays.
    const FloatPoint A2 = openA ? Reflect(A, fold) : A;
    const FloatPoint B2 = openB ? Reflect(B, fold) : B;
    m_ptA2.SetXY(A2.x, A2.y);
    m_ptB2.SetXY(B2.x, B2.y);
    const CDrawLine cutLine(A.x, A.y, B.x, B.y);
    const CDrawLine movedLine(A2.x, A2.y, B2.x, B2.y);
    m_fTheta = cutLine.GetAngle(&movedLine, nullptr);

    bool done;
    // A turn this small is rounding of a parallel move: its pivot lies so far off that the fold
    // lines turned about it would be lost to float precision.
    if (m_bReferenceOnCut && std::fabs(m_fTheta) >= kMinTurn) {
        CPointList crossings;
        if (cutLine.GetIntersections(&movedLine, &crossings, 3) && !crossings.IsEmpty())
            done = FoldTwice(openA, openB, crossings[0]);
        else
            done = FoldOnce(openA, openB, fold);
    } else {
        // Without a turn the two positions of the cut are parallel and have no pivot for the
        // double fold: the single fold gives the opening its shape.
        done = FoldOnce(openA, openB, fold);
    }
    if (!done) {
        ClearResults();
        return false;
    }
    return true;
}

bool CSpreadOpening::FoldOnce(bool openA, bool openB, const CDrawLine& fold)
{
    const FloatPoint A = FrontPoint(m_ptA), B = FrontPoint(m_ptB);
    const FloatPoint A2 = FrontPoint(m_ptA2), B2 = FrontPoint(m_ptB2);

    // Apexes: where the fold line crosses the straight way from each end to its moved place.
    FloatPoint apexA = A, apexB = B;
    if (openA && !CrossingOn(fold, CDrawLine(A.x, A.y, A2.x, A2.y), &apexA))
        return false;
    if (openB && !CrossingOn(fold, CDrawLine(B.x, B.y, B2.x, B2.y), &apexB))
        return false;
    m_ptApexA.SetXY(apexA.x, apexA.y);
    m_ptApexB.SetXY(apexB.x, apexB.y);

    // The fold line at each end, and the line the fixed side's element is reflected about.
    const bool curved = (m_pCut->m_dwType & (DOT_CURVE | DOT_ARC)) != 0;
    CDrawLine foldA, foldB, mirrorA, mirrorB;
    if (!curved) {
        foldA.SetLine(apexA.x, apexA.y, apexB.x, apexB.y);
        foldB = foldA;
        mirrorA.SetLine(A.x, A.y, B.x, B.y);
        mirrorB = mirrorA;
    } else {
        // The cut half way between its two positions: its end tangents are the fold lines.
        std::unique_ptr<CDrawObj> middle(CloneObject(m_pCut));
        auto* mid = dynamic_cast<CDrawLineBase*>(middle.get());
        if (mid == nullptr || mid->GetPointCount() < 2)
            return false;
        mid->Offset((A2.x - A.x) / 2.0f, (A2.y - A.y) / 2.0f);
        if (m_fTheta != 0.0f)
            mid->Rotate((A.x + A2.x) / 2.0f, (A.y + A2.y) / 2.0f, -m_fTheta / 2.0f);
        const FloatPoint midA = m_pCut->m_nTag == 0 ? FrontPoint(*mid) : BackPoint(*mid);
        const FloatPoint midB = m_pCut->m_nTag == 0 ? BackPoint(*mid) : FrontPoint(*mid);
        if (!mid->GetTangentLineAt(midA.x, midA.y, &foldA) || !mid->GetTangentLineAt(midB.x, midB.y, &foldB))
            return false;
        if (!m_pCut->GetTangentLineAt(A.x, A.y, &mirrorA) || !m_pCut->GetTangentLineAt(B.x, B.y, &mirrorB))
            return false;
    }
    MakeLong(foldA);
    MakeLong(foldB);

    // Each opening: the fixed side's element reflected about the cut up to the fold line, then
    // folded back over it, like the cap of a closed dart.
    auto opening = [&](FloatPoint end, FloatPoint moved, const CDrawLine& foldLine, const CDrawLine& mirror,
                       std::unique_ptr<CDrawPoly>* out) {
        const CDrawObj* element = LeafAt(m_pFixed, end);
        FloatPoint from, corner;
        if (element == nullptr || !StraightPieceTo(*element, mirror, end, foldLine, &from, &corner))
            return false;
        // The folded piece ends where the end landed. On a straight cut that is the reflection of
        // the end about the fold line; on a curved cut the reflection misses the moved end unless
        // the cut meets the gap squarely, and the outline must not be left open there.
        *out = ChainThrough({from, corner, moved});
        return true;
    };
    if (openA && !opening(A, A2, foldA, mirrorA, &m_pOpeningA))
        return false;
    if (openB && !opening(B, B2, foldB, mirrorB, &m_pOpeningB))
        return false;
    return true;
}

bool CSpreadOpening::FoldTwice(bool openA, bool openB, const FloatPoint& pivot)
{
    const FloatPoint A = FrontPoint(m_ptA), B = FrontPoint(m_ptB);
    const FloatPoint A2 = FrontPoint(m_ptA2), B2 = FrontPoint(m_ptB2);
    const CDrawLine cutLine(A.x, A.y, B.x, B.y);
    const CDrawLine movedLine(A2.x, A2.y, B2.x, B2.y);
    const CDrawLine wayA(A.x, A.y, A2.x, A2.y), wayB(B.x, B.y, B2.x, B2.y);

    // Fold lines 1 and 3: the cut turned about the pivot by a quarter and by three quarters of the
    // turn, held through their crossings with the ways of the two ends.
    CDrawLine folds[2];
    CDrawLine turned = cutLine;
    for (int quarter = 1, k = 0; quarter <= 3; ++quarter) {
        turned.Rotate(pivot.x, pivot.y, -m_fTheta / 4.0f);
        if (quarter == 2)
            continue;
        FloatPoint atA = A, atB = B;
        if (openA && !CrossingOn(turned, wayA, &atA))
            return false;
        if (openB && !CrossingOn(turned, wayB, &atB))
            return false;
        folds[k].SetLine(atA.x, atA.y, atB.x, atB.y);
        MakeLong(folds[k]);
        ++k;
    }

    // At one end: the fixed side's piece folded over fold line 1 and the moving side's piece,
    // moved with the moving side, folded over fold line 3; the two folded ends meet.
    auto opening = [&](FloatPoint end, FloatPoint moved, std::unique_ptr<CDrawPoly>* out) {
        const CDrawObj* fixedElement = LeafAt(m_pFixed, end);
        const CDrawObj* movingElement = LeafAt(m_pMoving, end);
        if (fixedElement == nullptr || movingElement == nullptr)
            return false;
        FloatPoint from, c1;
        if (!StraightPieceTo(*fixedElement, cutLine, end, folds[0], &from, &c1))
            return false;
        const FloatPoint meet = Reflect(from, folds[0]);

        std::unique_ptr<CDrawObj> carried(CloneObject(movingElement));
        if (carried == nullptr)
            return false;
        carried->Offset(A2.x - A.x, A2.y - A.y);
        carried->Rotate(A2.x, A2.y, -m_fTheta);
        FloatPoint start, c3;
        if (!StraightPieceTo(*carried, movedLine, moved, folds[1], &start, &c3))
            return false;
        *out = ChainThrough({from, c1, meet, c3, start});
        return true;
    };
    if (openA && !opening(A, A2, &m_pOpeningA))
        return false;
    if (openB && !opening(B, B2, &m_pOpeningB))
        return false;
    return true;
}

bool CSpreadOpening::OpenByOffsets(float dxA, float dyA, float dxB, float dyB)
{
    ClearResults();
    const FloatPoint A = FrontPoint(m_ptA), B = FrontPoint(m_ptB);
    if (std::fabs(dxA) < kMinOpening && std::fabs(dyA) < kMinOpening)
        dxA = dyA = 0.0f;
    if (std::fabs(dxB) < kMinOpening && std::fabs(dyB) < kMinOpening)
        dxB = dyB = 0.0f;

    const FloatPoint A2{A.x + dxA, A.y + dyA};
    CDrawLine moved(A2.x, A2.y, B.x + dxB, B.y + dyB);
    const CDrawLine cutLine(A.x, A.y, B.x, B.y);
    const float length = cutLine.GetLength(nullptr, false);
    if (moved.GetLength(nullptr, false) != length) {
        if (PointDistance(FrontPoint(moved), BackPoint(moved)) == 0.0) {
            ClearResults();
            return false; // the moved cut has no direction to keep its length along
        }
        moved.SetLength(length);
    }
    const FloatPoint B2 = BackPoint(moved);
    m_ptA2.SetXY(A2.x, A2.y);
    m_ptB2.SetXY(B2.x, B2.y);
    m_fTheta = cutLine.GetAngle(&moved, nullptr);

    // Each end that moved is joined to its moved place by two straight halves. B2 may have left B
    // through the length correction alone, so the test is made on where it landed (a shift below
    // kSameEnd is rounding, not a gap).
    auto halves = [](FloatPoint from, FloatPoint to) {
        const FloatPoint mid{(from.x + to.x) / 2.0f, (from.y + to.y) / 2.0f};
        return ChainThrough({from, mid, to});
    };
    if (dxA != 0.0f || dyA != 0.0f)
        m_pOpeningA = halves(A, A2);
    if (dxB != 0.0f || dyB != 0.0f || PointDistance(B, B2) >= kSameEnd)
        m_pOpeningB = halves(B, B2);
    return true;
}
