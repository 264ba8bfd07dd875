// Splitting a pattern piece along a cutting line into new pieces: the outline is cut into closed
// outlines, each becomes a new piece named after the old one with a numbered suffix, with a grain
// line, the seam allowance re-made edge by edge (widths, steps, corners; new cut edges 10.0), the
// inner entities and dart records of its side and the marks of the edges it keeps whole. The old
// piece is not changed (its members are renumbered).
#include "lines/LineHelpers.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceMemberTools.h"

#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawDart.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using piece_member_tools::PointAt;
using piece_member_tools::RowRecord;
using piece_member_tools::StepType;

constexpr float kNewEdgeWidth = 10.0f;

// Whether p lies on e (within 1.0).
bool LiesOn(const CDrawObj* e, FloatPoint p)
{
    const CDrawPoint at(p.x, p.y);
    return e && const_cast<CDrawObj*>(e)->HitTestPointObj(&at, 1.0f, 0) != nullptr;
}

// Whether old contains e: both ends of e lie on old.
bool Contains(const CDrawObj* old, const CDrawObj* e)
{
    return LiesOn(old, First(e)) && LiesOn(old, Last(e));
}

bool FindMidPoint(const CDrawObj* e, CDrawPoint* mid)
{
    const CDrawLineBase* line = AsLine(e);
    if (!line || e->GetPointCount() < 2)
        return false;
    line->GetMidPoint(mid);
    return true;
}

struct WidthNote {
    CDrawObj* element;
    float width;
};
struct StepNote {
    CDrawObj* element;
    int type;
    float first, rest, distance, angle;
    int fromEnd;
};
struct CornerNote {
    CDrawObj* element;
    int kind, side;
    float a, b;
};

// A corner of a kind other than extended stored at o, noted for e.
void NoteCorner(const CDrawPiece& old, const CDrawObj* o, CDrawObj* e, std::vector<CornerNote>& corners)
{
    bool found = false;
    const CRelationInfo* corner = RowRecord(old, o, PRT_SEAM_CORNER, &found);
    if (corner && corner->m_values[0] != SCK_EXTENDED)
        corners.push_back({e, corner->m_values[0], corner->m_values[1], corner->GetFloat(2), corner->GetFloat(3)});
}

} // namespace

void CDrawPiece::CarrySeamToSplitPiece(CDrawPiece* piece) const
{
    if (!piece || !m_pRelations || !m_pOutline || !piece->m_pOutline)
        return;
    piece->NumberParts();
    std::vector<WidthNote> widths;
    std::vector<StepNote> steps;
    std::vector<CornerNote> corners;
    const int n = piece->GetEntityCount(PART_OUTLINE);
    const int m = GetEntityCount(PART_OUTLINE);
    for (int i = n - 1; i >= 0; --i) {
        CDrawObj* e = piece->GetOutlineElement(i);
        if (!e)
            continue;
        bool noted = false, ended = false;
        // The same element in the old outline.
        for (int k = 0; k < m && !ended; ++k) {
            const CDrawObj* o = GetOutlineElement(k);
            if (!o || !o->IsSameAs(e))
                continue;
            NoteCorner(*this, o, e, corners);
            bool hasRow = false;
            const CRelationInfo* seam = RowRecord(*this, o, PRT_SEAM_LINE, &hasRow);
            if (!hasRow)
                continue;
            ended = true;
            if (!seam)
                break;
            widths.push_back({e, seam->GetFloat(1)});
            noted = true;
            const uint32_t kind = static_cast<uint32_t>(seam->m_values[0]);
            if (kind & SLK_STEP)
                steps.push_back({e, StepType(kind), seam->GetFloat(1), seam->GetFloat(2), seam->GetFloat(3),
                                 seam->GetFloat(4), seam->m_values[5]});
        }
        // An old element that holds it: a piece of a cut element, or a new edge on the cut.
        const CDrawLineBase* line = AsLine(e);
        for (int k = 0; k < m && !ended && line; ++k) {
            const CDrawObj* o = GetOutlineElement(k);
            const CDrawLineBase* oldLine = AsLine(o);
            if (!oldLine || !Contains(o, e))
                continue;
            const float d = std::fabs(std::trunc(oldLine->LengthToXY(First(e).x, First(e).y, 1) -
                                                 oldLine->LengthToXY(Last(e).x, Last(e).y, 1)));
            if (std::fabs(std::trunc(line->GetLength(nullptr, false) - d)) > 1.0f) {
                widths.push_back({e, kNewEdgeWidth}); // lies across o: a new edge on the cut
                noted = true;
                break;
            }
            if (LiesOn(e, Last(o)))
                NoteCorner(*this, o, e, corners);
            bool hasRow = false;
            const CRelationInfo* seam = RowRecord(*this, o, PRT_SEAM_LINE, &hasRow);
            if (!hasRow)
                continue;
            if (!seam)
                break;
            const uint32_t kind = static_cast<uint32_t>(seam->m_values[0]);
            if (!(kind & SLK_STEP)) {
                widths.push_back({e, seam->GetFloat(1)});
                noted = true;
                break;
            }
            // A step: on this piece of o, or before or after it.
            CPointList at;
            const float distance = seam->GetFloat(3);
            if (!oldLine->PointsAtDistance(distance, &at, nullptr) || at.IsEmpty())
                continue;
            const FloatPoint p = at[0];
            float width = seam->GetFloat(1);
            if (LiesOn(e, p)) {
                steps.push_back({e, StepType(kind), seam->GetFloat(1), seam->GetFloat(2), line->LengthToXY(p.x, p.y, 1),
                                 seam->GetFloat(4), seam->m_values[5]});
            } else if (oldLine->LengthToXY(Last(e).x, Last(e).y, 1) > distance) {
                width = seam->GetFloat(2);
            }
            widths.push_back({e, width});
            noted = true;
            break;
        }
        if (!noted)
            widths.push_back({e, kNewEdgeWidth});
    }

    if (!widths.empty()) {
        std::vector<CDrawObj*> elements;
        std::vector<int> atEnd;
        std::vector<float> values;
        for (const WidthNote& w : widths) {
            elements.push_back(w.element);
            atEnd.push_back(0);
            values.push_back(w.width);
        }
        piece->SetSeamAllowance(elements.data(), atEnd.data(), values.data(), static_cast<int>(elements.size()));
        std::vector<CDrawObj*> all;
        for (int i = 0; i < n; ++i)
            all.push_back(piece->GetOutlineElement(i));
        const std::vector<int> sides(all.size(), 0);
        piece->SetExtendedCorners(all.data(), sides.data(), n);
        piece->BuildDartCapsOnSeam(all.data(), n);
    }
    for (const StepNote& s : steps)
        piece->AddSeamStep(s.element, s.first, s.rest, s.distance, s.type, s.angle, s.fromEnd);
    for (const CornerNote& c : corners) {
        CDrawObj* target = c.element;
        if (c.side == 0) {
            const int i = piece->m_pOutline->FindChild(c.element);
            target = piece->GetOutlineElement((i + 1) % n);
        }
        piece->SetSeamCorner(target, c.kind, c.side, 0, c.b, c.a, c.a, c.b);
    }
    piece->RebuildSeamCorners(false);
}

namespace {

// The mark of the code on line o of the old piece, found as the first row's other end.
CDrawObj* MarkOf(const CDrawPiece& old, const CDrawObj* o, int code)
{
    return old.GetRelationPartner(o, code);
}

// The old line that gives e its mark of the code: the first identical one with such a row, or,
// when containing, the first one holding e with such a row (*whole tells which).
const CDrawObj* SourceOf(const CDrawPiece& old, const std::vector<CDrawObj*>& olds, const CDrawObj* e, int code,
                         bool containing, bool* whole)
{
    for (const CDrawObj* o : olds)
        if (o && o->IsSameAs(e) && old.FindRelation(o, code, 0) >= 0) {
            *whole = true;
            return o;
        }
    if (!containing)
        return nullptr;
    for (const CDrawObj* o : olds)
        if (o && AsLine(o) && Contains(o, e) && old.FindRelation(o, code, 0) >= 0) {
            *whole = false;
            return o;
        }
    return nullptr;
}

std::vector<CDrawObj*> OutlineOf(const CDrawPiece& piece)
{
    std::vector<CDrawObj*> out;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        out.push_back(piece.GetOutlineElement(i));
    return out;
}

std::vector<CDrawObj*> InnerLinesOf(const CDrawPiece& piece)
{
    std::vector<CDrawObj*> out;
    for (CDrawObj* e : piece.m_pInner ? piece.m_pInner->m_children : std::vector<CDrawObj*>{})
        if (e && (e->m_dwType & DOT_LINEBASE))
            out.push_back(e);
    return out;
}

// The length along line from its start to p; the whole length less it when fromEnd.
float Along(const CDrawLineBase& line, FloatPoint p, bool fromEnd)
{
    const float s = line.LengthToXY(p.x, p.y, 1);
    return fromEnd ? line.GetLength(nullptr, false) - s : s;
}

// A copy of the button row of o fitted to e (a piece of o): the buttons that lie on e, from the
// first of them. Null when none does.
CDrawObj* FitButtons(CDrawButtons& row, const CDrawObj* o, CDrawObj* e)
{
    CFloatPointArray points;
    row.m_pElement = const_cast<CDrawObj*>(o);
    row.GetButtonPoints(points);
    row.m_pElement = nullptr;
    const CDrawLineBase* line = AsLine(e);
    std::vector<FloatPoint> on;
    for (int i = 0; line && i < points.GetSize(); ++i)
        if (LiesOn(e, points[i]))
            on.push_back(points[i]);
    if (on.empty())
        return nullptr;
    auto* copy = new CDrawButtons(row);
    copy->m_nCount = static_cast<int32_t>(on.size());
    copy->m_fFirst = Along(*line, on.front(), copy->m_bFromEnd != 0);
    copy->m_pElement = e;
    copy->Layout(e);
    return copy;
}

// A copy of the notch group of o fitted to e: the notches that lie on e, their spacings measured
// again along e. Null when none does.
CDrawNotches* FitNotches(CDrawNotches& group, const CDrawObj* o, CDrawObj* e)
{
    CFloatPointArray points;
    group.m_pElement = const_cast<CDrawObj*>(o);
    group.GetNotchPoints(points);
    group.m_pElement = nullptr;
    const CDrawLineBase* line = AsLine(e);
    if (!line)
        return nullptr;
    auto copy = std::make_unique<CDrawNotches>(group);
    copy->m_afSpacing.fill(0.0f);
    copy->m_afPosition.fill(0.0f);
    const float length = line->GetLength(nullptr, false);
    int next = 0;
    float stored = 0.0f;
    for (int i = 0; i < points.GetSize() && i < CDrawNotches::kMaxNotches; ++i) {
        if (!LiesOn(e, points[i]))
            continue;
        float p = Along(*line, points[i], copy->IsFromEnd());
        if (copy->IsRatioMode() && length > 0.0f)
            p /= length;
        copy->m_afAngle[next] = group.m_afAngle[i];
        copy->m_afRelAngle[next] = group.m_afRelAngle[i];
        copy->m_afNetSpacing[next] = group.m_afNetSpacing[i];
        copy->m_afSpacing[next] = p - stored;
        stored = p;
        ++next;
    }
    if (next == 0)
        return nullptr;
    return copy.release();
}

// The stretch of a dimension or wave pleat on o laid again on e (a piece of o): false when the
// stretch does not lie whole on e.
bool FitStretch(CDrawObj* mark, const CDrawObj* o, CDrawObj* e)
{
    const CDrawLineBase* oldLine = AsLine(o);
    const CDrawLineBase* line = AsLine(e);
    if (!oldLine || !line)
        return false;
    const float L = oldLine->GetLength(nullptr, false);
    float s1 = 0.0f, s2 = 0.0f;
    auto* dim = dynamic_cast<CDrawDimension*>(mark);
    auto* wave = dynamic_cast<CDrawWavePleat*>(mark);
    if (dim) {
        s1 = dim->m_fStartLength;
        s2 = dim->m_fEndLength;
    } else if (wave) {
        s1 = wave->m_fStartFraction * L;
        s2 = L - wave->m_fEndFraction * L;
    } else {
        return false;
    }
    FloatPoint p1{}, p2{};
    if (!oldLine->FirstPointAtLength(std::max(0.0f, s1), &p1) ||
        !oldLine->FirstPointAtLength(std::max(0.0f, s2), &p2) || !LiesOn(e, p1) || !LiesOn(e, p2))
        return false;
    const float l1 = line->LengthToXY(p1.x, p1.y, 1), l2 = line->LengthToXY(p2.x, p2.y, 1);
    if (dim) {
        dim->m_nStartVertex = dim->m_nEndVertex = -1;
        dim->Update(e, std::min(l1, l2), std::max(l1, l2), 0.0f);
        return (dim->m_dwState & DOS_VALID) != 0;
    }
    wave->m_nStartVertex = wave->m_nEndVertex = -1;
    wave->Update(e, l1, l2);
    return wave->GetPointCount() > 0;
}

} // namespace

void CDrawPiece::CarryMarksToSplitPiece(CDrawPiece* piece) const
{
    if (!piece || !m_pMarks)
        return;
    const std::vector<CDrawObj*> olds = OutlineOf(*this);
    const std::vector<CDrawObj*> news = OutlineOf(*piece);
    const std::vector<CDrawObj*> oldInner = InnerLinesOf(*this);
    const std::vector<CDrawObj*> newInner = InnerLinesOf(*piece);

    // One mark of the code for each new line: copied whole from an identical old line, or fitted
    // to the piece of the old line the new one is.
    auto carry = [&](const std::vector<CDrawObj*>& from, const std::vector<CDrawObj*>& to, int code) {
        if (!m_pRelations)
            return;
        for (CDrawObj* e : to) {
            bool whole = false;
            const CDrawObj* o = e ? SourceOf(*this, from, e, code, true, &whole) : nullptr;
            CDrawObj* mark = o ? MarkOf(*this, o, code) : nullptr;
            if (!mark)
                continue;
            std::unique_ptr<CDrawObj> copy;
            if (whole) {
                copy.reset(CloneObject(mark));
            } else if (auto* row = dynamic_cast<CDrawButtons*>(mark)) {
                copy.reset(FitButtons(*row, o, e));
            } else if (auto* group = dynamic_cast<CDrawNotches*>(mark)) {
                copy.reset(FitNotches(*group, o, e));
            } else {
                copy.reset(CloneObject(mark));
                if (copy && (code == PRT_WAVE_PLEAT || code >= PRT_DIMENSION) && !FitStretch(copy.get(), o, e))
                    copy.reset();
            }
            if (!copy)
                continue;
            PointAt(copy.get(), e);
            if (auto* group = dynamic_cast<CDrawNotches*>(copy.get())) {
                group->m_pPiece = piece;
                group->m_pCutEdge = piece->m_pSeamOutline ? piece->GetSeamLine(e) : nullptr;
                if (!whole)
                    group->BuildMarks(e, group->m_pCutEdge);
            } else if (auto* stitch = dynamic_cast<CDrawTopstitch*>(copy.get()); stitch && !whole) {
                stitch->Rebuild(e, piece);
            }
            if (piece->AddMark(copy.get()))
                copy.release();
        }
    };
    carry(olds, news, PRT_BUTTONS);
    if (m_pInner && piece->m_pInner)
        carry(oldInner, newInner, PRT_BUTTONS);
    carry(olds, news, PRT_WAVE_PLEAT);
    carry(olds, news, PRT_TOPSTITCH);
    for (int code : {PRT_DIMENSION + 1, int{PRT_DIMENSION}, PRT_DIMENSION + 2, PRT_DIMENSION + 3})
        carry(olds, news, code);
    carry(olds, news, PRT_NOTCH);

    // An angle dimension whose two lines both reach the new piece whole.
    auto whole = [&](const CDrawObj* line) -> CDrawObj* {
        const std::vector<CDrawObj*>& from = IsOutlineElement(line) ? news : newInner;
        for (CDrawObj* e : from)
            if (e && line && e->IsSameAs(line))
                return e;
        return nullptr;
    };
    for (const CDrawObj* mark : m_pMarks->m_children) {
        const auto* angle = dynamic_cast<const CDrawAngleDimension*>(mark);
        if (!angle || !(mark->m_dwType & DOT_ANGLEDIMENSION))
            continue;
        CDrawObj* line1 = whole(angle->m_pLine1);
        CDrawObj* line2 = whole(angle->m_pLine2);
        if (!line1 || !line2)
            continue;
        auto copy = std::make_unique<CDrawAngleDimension>(*angle);
        copy->m_pLine1 = line1;
        copy->m_pLine2 = line2;
        copy->Refit(line1, line2);
        if (piece->AddMark(copy.get()))
            copy.release();
    }

    // Direction lines whose midpoint lies inside the new piece.
    for (const CDrawObj* mark : m_pMarks->m_children) {
        CDrawPoint mid;
        if (mark && (mark->m_dwType & DOT_DIRECTIONLINE) && FindMidPoint(mark, &mid) &&
            piece->IsInsideOutline(&mid, false))
            piece->AddMark(CloneObject(mark));
    }
}

namespace {

// The nested chain of P's outline whose joints match chain's, each within 1.0, and the outline
// element holding it; false when none does.
bool FindNestedChain(const CDrawPiece& piece, const CDrawObj* chain, CDrawObj** holder, CDrawObj** found)
{
    const CDrawLineBase* want = AsLine(chain);
    for (int i = 0; want && i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        auto* c = dynamic_cast<CDrawPoly*>(piece.GetOutlineElement(i));
        for (CDrawObj* e : c ? c->GetChildren() : std::vector<CDrawObj*>{})
            if (e && (e->m_dwType & DOT_POLY) && want->CoincidesWith(e)) {
                *holder = c;
                *found = e;
                return true;
            }
    }
    return false;
}

// Carries the old piece's dart records whose legs (and cap) lie whole in the new piece, related to
// the outline chain holding them (a dart the cutter crosses stays behind), and its other line-like
// records lying in it.
void CarryFeatures(const CDrawPiece& old, CDrawPiece* piece, const CDrawLineBase& cut)
{
    for (const CDrawObj* r : old.m_pFeatures ? old.m_pFeatures->m_children : std::vector<CDrawObj*>{}) {
        if (!r || (r->m_dwType & DOT_CHAINMEMBER)) // a member of an outline chain held by reference
            continue;
        const auto* dart = dynamic_cast<const CDrawDart*>(r);
        if (!dart || !(r->m_dwType & DOT_DART)) {
            // A pleat record is not carried: its lines and sides are not re-made on the new piece.
            // Any other line-like record goes where its midpoint lies.
            CDrawPoint mid;
            if (!(r->m_dwType & DOT_PLEAT) && (r->m_dwType & DOT_LINEBASE) && FindMidPoint(r, &mid) &&
                piece->IsInsideOutline(&mid, false))
                piece->AddFeatureRecord(CloneObject(r), PER_PLAIN);
            continue;
        }
        const CDrawObj* legs = old.GetDartSidePartner(r);
        const CDrawObj* cap = old.GetDartCapPartner(r);
        if (!legs)
            continue;
        CPointList at;
        cut.GetIntersections(legs, &at, 0);
        if (cap)
            cut.GetIntersections(cap, &at, 0);
        if (!at.IsEmpty())
            continue;
        // An open dart's legs stand in the outline; a capped dart's cap stands there in their place and
        // its legs are an inner member (role PER_DART_CAP), carried with the inner members.
        CDrawObj *holder = nullptr, *newLegs = nullptr, *newCap = nullptr;
        if (!cap) {
            if (!FindNestedChain(*piece, legs, &holder, &newLegs))
                continue;
        } else {
            if (!FindNestedChain(*piece, cap, &holder, &newCap))
                continue;
            const CDrawLineBase* want = AsLine(legs);
            for (CDrawObj* e : piece->m_pInner ? piece->m_pInner->m_children : std::vector<CDrawObj*>{})
                if (e && want && e->m_nRole == PER_DART_CAP && want->CoincidesWith(e)) {
                    newLegs = e;
                    break;
                }
            if (!newLegs)
                continue;
        }
        auto* copy = new CDrawDart(*dart);
        piece->AddFeatureRecord(copy, PER_PLAIN);
        piece->AddEntityRelation(holder, copy, PRT_DART_EDGE);
        piece->AddEntityRelation(copy, newLegs, PRT_DART_SIDE);
        if (newCap)
            piece->AddEntityRelation(copy, newCap, PRT_DART_CAP);
        // Its punch hole, when that came over whole.
        if (const CDrawObj* hole = old.GetRelationPartner(r, PRT_DART_PUNCH_HOLE))
            for (CDrawObj* e : piece->m_pInner ? piece->m_pInner->m_children : std::vector<CDrawObj*>{})
                if (e && e->IsSameAs(hole)) {
                    piece->AddEntityRelation(copy, e, PRT_DART_PUNCH_HOLE);
                    break;
                }
    }
}

// The inner members of the old piece that lie in the new piece: lines cut by the cutter shared
// by their pieces' midpoints (a cutting line itself goes to no piece), punch holes by their
// centres, points and texts by their positions, mark regions lying whole inside.
void CarryInner(const CDrawPiece& old, CDrawPiece* piece, const CDrawComposite& cutter, const CDrawLineBase& cut)
{
    for (const CDrawObj* e : old.m_pInner ? old.m_pInner->m_children : std::vector<CDrawObj*>{}) {
        if (!e)
            continue;
        if (e->m_dwType & DOT_MARKREGION) {
            if (piece->m_pOutline->ClassifyEntity(e) == 1)
                piece->AddInnerEntityCopy(e, e->m_nRole);
        } else if (e->m_dwType & DOT_LINEBASE) {
            if (cutter.FindChild(e) >= 0)
                continue;
            CPointList at;
            cut.GetIntersections(e, &at, 0);
            const bool punchHole = (e->m_dwType & DOT_ARC) && e->m_nRole == PER_PUNCH_HOLE;
            if (punchHole && at.IsEmpty()) {
                const CDrawPoint centre = static_cast<const CDrawArc*>(e)->GetCenter();
                if (piece->IsInsideOutline(&centre, false))
                    piece->AddInnerEntityCopy(e, e->m_nRole);
                continue;
            }
            CDrawComposite pieces;
            if (at.IsEmpty() || !AsLine(e)->SplitAtPoints(&at, &pieces) || pieces.GetChildCount() == 0) {
                pieces.RemoveAllPoints();
                pieces.AddChildCopy(e);
            }
            for (const CDrawObj* q : pieces.GetChildren()) {
                CDrawPoint mid;
                if (q && FindMidPoint(q, &mid) && piece->IsInsideOutline(&mid, false))
                    piece->AddInnerEntityCopy(q, e->m_nRole);
            }
        } else if (e->m_dwType & (DOT_POINT | DOT_TEXT)) {
            const CDrawPoint at(e->GetPointX(0), e->GetPointY(0));
            if (piece->IsInsideOutline(&at, false))
                piece->AddInnerEntityCopy(e, e->m_nRole);
        } else if ((e->m_dwType & DOT_ARC) && e->m_nRole == PER_PUNCH_HOLE) {
            const CDrawPoint centre = static_cast<const CDrawArc*>(e)->GetCenter();
            if (piece->IsInsideOutline(&centre, false))
                piece->AddInnerEntityCopy(e, e->m_nRole);
        }
    }
}

} // namespace

bool CDrawPiece::SplitPiece(const CDrawComposite* cutter, CDrawBlock* out)
{
    if (!cutter || !out || !m_pOutline)
        return false;
    NumberParts();
    std::unique_ptr<CDrawObj> clone(CloneObject(cutter));
    const CDrawLineBase* cut = AsLine(clone.get());
    if (!cut)
        return false;
    CDrawComposite outlines;
    if (m_pOutline->SplitByLine(cut, &outlines) < 2)
        return false; // the cutter does not divide the piece

    const bool hasSeam = m_pSeamOutline && m_pSeamOutline->GetChildCount() > 0;
    for (int k = 0; k < outlines.GetChildCount(); ++k) {
        const auto* fill = dynamic_cast<const CDrawFill*>(outlines.GetChild(k));
        if (!fill)
            continue;
        auto* piece = new CDrawPiece(*fill);

        // Name and texts; a grain line when the old piece has one.
        piece->m_strName = m_strName + "-" + std::to_string(k + 1);
        piece->m_strMaterial = m_strMaterial;
        piece->m_strSize = m_strSize;
        if (m_pGrainLine) {
            const float x = piece->GetReferencePoint().GetPointX(0), y = piece->GetReferencePoint().GetPointY(0);
            const float L = piece->m_pOutline->GetLength(nullptr, false);
            auto reach = [&](float dy) {
                const CDrawLine ray(x, y, x, y + dy);
                CPointList at;
                piece->m_pOutline->GetIntersections(&ray, &at, 0);
                return at.IsEmpty() ? 0.0f : std::hypot(at[0].x - x, at[0].y - y);
            };
            const float d1 = reach(-L), d2 = reach(L);
            const float h = d1 != 0.0f && d2 != 0.0f ? (d1 + d2) * 0.16666667f : L * 0.05f;
            piece->SetGrainLine(new CDrawGrainLine(x, y - h, x, y + h));
        }

        if (hasSeam)
            CarrySeamToSplitPiece(piece);
        CarryInner(*this, piece, *cutter, *cut);
        if (m_pMarks)
            CarryMarksToSplitPiece(piece);
        CarryFeatures(*this, piece, *cut);
        if (hasSeam && piece->GetEntityCount(PART_FEATURES) > 0) {
            // The caps of the darts just carried on the seam allowance.
            const std::vector<CDrawObj*> all = OutlineOf(*piece);
            piece->BuildDartCapsOnSeam(all.data(), static_cast<int>(all.size()));
        }
        piece->MarkMembers();
        piece->NumberParts();
        out->AddChild(piece);
    }
    return true;
}
