// Merging two pattern pieces along a common edge into a new piece: the moving piece is carried so
// that its edge lies on the staying piece's, the two outlines without the edge are joined into one
// closed outline, and the parts of both pieces are carried over: inner members (the edge itself
// among them), dart records, seam allowance, seam steps and corners, and marks. The two pieces are
// not changed (their members are renumbered); the moving piece's carried parts are taken from a
// moved copy of it.
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceMemberTools.h"

#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawButtons.h"
#include "marks/DrawDimension.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawDart.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using piece_member_tools::PointAt;
using piece_member_tools::RowRecord;
using piece_member_tools::StepType;

bool WithinUnitBox(FloatPoint a, FloatPoint b)
{
    return std::fabs(a.x - b.x) < 1.0f && std::fabs(a.y - b.y) < 1.0f;
}

// The anchor, chord and start element of an edge composite (see MergePiece).
struct Edge {
    FloatPoint anchor{};
    CDrawLine chord;
    const CDrawObj* start = nullptr;
    int count = 0;
};

bool EdgeOf(const CDrawComposite* edges, const CDrawPiece& piece, Edge* edge)
{
    if (!edges || edges->GetChildCount() == 0 || !piece.m_pOutline)
        return false;
    for (const CDrawObj* e : edges->GetChildren())
        if (!e || !piece.IsOutlineElement(e) || e->GetPointCount() < 2)
            return false;
    const CDrawObj* e0 = edges->GetChild(0);
    const CDrawObj* ek = edges->GetChild(edges->GetChildCount() - 1);
    const bool forward = e0->m_nTag == 0;
    edge->anchor = forward ? First(e0) : Last(e0);
    const FloatPoint end = forward ? Last(ek) : First(ek);
    edge->chord.SetLine(edge->anchor.x, edge->anchor.y, end.x, end.y);
    edge->start = forward ? e0 : ek;
    edge->count = edges->GetChildCount();
    return true;
}

// The rigid motion that lays the moving edge on the staying one.
struct MergeMotion {
    float dx = 0.0f, dy = 0.0f;
    FloatPoint centre{};
    float theta = 0.0f;
    void Apply(CDrawObj* e) const
    {
        e->Offset(dx, dy);
        e->Rotate(centre.x, centre.y, -theta);
    }
};

// Takes the first n children out of the fill (deleted).
void DropFirst(CDrawFill* fill, int n)
{
    for (int i = 0; i < n && fill->GetChildCount() > 0; ++i)
        fill->RemovePoints(0, 1);
}

// Whether e can be joined to an end of the chain (an empty chain takes anything).
bool Meets(const CDrawPoly& chain, const CDrawObj* e)
{
    if (chain.GetChildCount() == 0)
        return true;
    const int joints = chain.GetPointCount();
    const FloatPoint head{chain.GetPointX(0), chain.GetPointY(0)};
    const FloatPoint tail{chain.GetPointX(joints - 1), chain.GetPointY(joints - 1)};
    return WithinUnitBox(First(e), head) || WithinUnitBox(First(e), tail) || WithinUnitBox(Last(e), head) ||
           WithinUnitBox(Last(e), tail);
}

// The first outline element of the piece that is the same as e; null.
const CDrawObj* SameIn(const CDrawPiece& piece, const CDrawObj* e)
{
    for (int k = 0; k < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++k)
        if (piece.GetOutlineElement(k) && piece.GetOutlineElement(k)->IsSameAs(e))
            return piece.GetOutlineElement(k);
    return nullptr;
}

// Copies the marks of the codes that the old piece keeps on line o onto e of the new piece.
void CopyMarks(const CDrawPiece& from, const CDrawObj* o, CDrawPiece* to, CDrawObj* e, std::initializer_list<int> codes)
{
    for (int i = 0; from.m_pRelations && i < from.m_pRelations->GetCount(); ++i) {
        CDrawObj *a = nullptr, *b = nullptr;
        int code = -1;
        from.m_pRelations->GetAt(i, &a, &b, &code, nullptr);
        if ((a != o && b != o) || std::find(codes.begin(), codes.end(), code) == codes.end())
            continue;
        const CDrawObj* mark = a == o ? b : a;
        std::unique_ptr<CDrawObj> copy(mark ? CloneObject(mark) : nullptr);
        if (!copy)
            continue;
        PointAt(copy.get(), e);
        if (auto* notches = dynamic_cast<CDrawNotches*>(copy.get())) {
            notches->m_pPiece = to;
            notches->m_pCutEdge = to->m_pSeamOutline ? to->GetSeamLine(e) : nullptr;
        }
        if (to->AddMark(copy.get()))
            copy.release();
    }
}

} // namespace

bool CDrawPiece::MergePiece(const CDrawComposite* stayingEdges, const CDrawPiece* staying,
                            const CDrawComposite* movingEdges, const CDrawPiece* moving)
{
    Edge es, et;
    if (!staying || !moving || staying == moving || !EdgeOf(stayingEdges, *staying, &es) ||
        !EdgeOf(movingEdges, *moving, &et))
        return false;
    if (std::fabs(et.chord.GetLength(nullptr, false) - es.chord.GetLength(nullptr, false)) > 1.0f)
        return false;
    staying->NumberParts();
    moving->NumberParts();

    MergeMotion motion;
    motion.dx = es.anchor.x - et.anchor.x;
    motion.dy = es.anchor.y - et.anchor.y;
    motion.centre = es.anchor;
    motion.theta = et.chord.GetAngle(&es.chord, nullptr);
    if (!std::isfinite(motion.theta) || motion.theta == -10.0f)
        motion.theta = static_cast<float>(
            std::atan2(Last(&et.chord).y - First(&et.chord).y, Last(&et.chord).x - First(&et.chord).x) -
            std::atan2(Last(&es.chord).y - First(&es.chord).y, Last(&es.chord).x - First(&es.chord).x));

    // The outline: both outlines without the edge, the moving one carried, joined into one chain.
    std::unique_ptr<CDrawFill> a(staying->m_pOutline->CopyStartingAt(es.start));
    std::unique_ptr<CDrawFill> b(moving->m_pOutline->CopyStartingAt(et.start));
    if (!a || !b)
        return false;
    DropFirst(a.get(), es.count);
    DropFirst(b.get(), et.count);
    motion.Apply(b.get());
    b->SetOwnsChildren(false);
    std::vector<CDrawObj*> rest(b->GetChildren().begin(), b->GetChildren().end());
    b->RemoveAllPoints();
    bool joined = true;
    for (CDrawObj* e : rest) {
        if (!e)
            continue;
        // An element that meets neither end of the chain would leave the outline open.
        if (!joined || !Meets(*a, e) || a->AddChild(e) < 0) {
            joined = false;
            delete e;
        }
    }
    if (!joined || a->GetChildCount() < 2 || !a->IsClosed())
        return false;

    // The moving piece as it lies once carried; the parts it gives come from this copy.
    CDrawPiece carried(*moving);
    carried.Offset(motion.dx, motion.dy);
    carried.Rotate(motion.centre.x, motion.centre.y, -motion.theta);

    delete m_pOutline;
    m_pOutline = a.release();
    m_pOutline->m_dwState |= DOS_VALID;
    m_pOutline->DeleteRegion();
    MarkMembers();

    // Inner members, all plain: the moving piece's, the staying piece's, then the common edge.
    for (const CDrawObj* e : carried.m_pInner ? carried.m_pInner->m_children : std::vector<CDrawObj*>{})
        if (e)
            AddInnerEntityCopy(e, PER_PLAIN);
    for (const CDrawObj* e : staying->m_pInner ? staying->m_pInner->m_children : std::vector<CDrawObj*>{})
        if (e)
            AddInnerEntityCopy(e, PER_PLAIN);
    for (const CDrawObj* e : stayingEdges->GetChildren())
        AddInnerEntityCopy(e, PER_PLAIN);

    // Feature records: uncapped darts whose legs are found again by their chord; no pleat.
    auto carryFeatures = [&](const CDrawPiece& from, float tol) {
        for (const CDrawObj* r : from.m_pFeatures ? from.m_pFeatures->m_children : std::vector<CDrawObj*>{}) {
            if (!r || (r->m_dwType & DOT_CHAINMEMBER)) // a member of an outline chain held by reference
                continue;
            if (r->m_dwType & DOT_PLEAT)
                continue;
            const auto* dart = dynamic_cast<const CDrawDart*>(r);
            if (!dart) {
                AddFeatureRecord(CloneObject(r), PER_PLAIN);
                continue;
            }
            const CDrawObj* legs = from.GetDartSidePartner(r);
            if (!legs || from.GetDartCapPartner(r))
                continue;
            const float vx = Last(legs).x - First(legs).x, vy = Last(legs).y - First(legs).y;
            bool added = false;
            for (int i = 0; i < GetEntityCount(PART_OUTLINE) && !added; ++i) {
                auto* c = dynamic_cast<CDrawPoly*>(GetOutlineElement(i));
                for (CDrawObj* e : c && (c->m_dwType & DOT_POLY) ? c->GetChildren() : std::vector<CDrawObj*>{}) {
                    if (!e || !(e->m_dwType & DOT_POLY))
                        continue;
                    const float ex = Last(e).x - First(e).x, ey = Last(e).y - First(e).y;
                    if (std::fabs(ex - vx) < tol && std::fabs(ey - vy) < tol) {
                        auto* copy = new CDrawDart(*dart);
                        AddFeatureRecord(copy, PER_PLAIN);
                        AddEntityRelation(c, copy, PRT_DART_EDGE);
                        AddEntityRelation(copy, e, PRT_DART_SIDE);
                        added = true;
                        break;
                    }
                }
            }
        }
    };
    carryFeatures(carried, 1.0f);
    carryFeatures(*staying, 0.1f);

    CarrySeamToMergedPiece(staying, &carried);
    CarryMarksToMergedPiece(staying, &carried);
    CenterReferencePoint();

    // Grain line: the staying piece's, centred on the new reference point.
    if (staying->m_pGrainLine && staying->m_pGrainLine->GetPointCount() >= 2) {
        const float hx = std::trunc((staying->m_pGrainLine->GetPointX(1) - staying->m_pGrainLine->GetPointX(0)) / 2.0f);
        const float hy = std::trunc((staying->m_pGrainLine->GetPointY(1) - staying->m_pGrainLine->GetPointY(0)) / 2.0f);
        const float rx = m_ptReference.GetPointX(0), ry = m_ptReference.GetPointY(0);
        SetGrainLine(new CDrawGrainLine(rx - hx, ry - hy, rx + hx, ry + hy));
    }
    m_strName = staying->m_strName;
    m_strMaterial = staying->m_strMaterial;
    m_strSize = staying->m_strSize;
    MarkMembers();
    NumberParts();
    return true;
}

void CDrawPiece::CarrySeamToMergedPiece(const CDrawPiece* staying, const CDrawPiece* moving)
{
    if (!m_pOutline)
        return;
    NumberParts();
    struct Width {
        CDrawObj* e;
        float w;
    };
    struct Step {
        CDrawObj* e;
        int type;
        float first, rest, distance, angle;
        int fromEnd;
    };
    struct Corner {
        CDrawObj* e;
        int kind, side;
        float a, b;
    };
    std::vector<Width> widths;
    std::vector<Step> steps;
    std::vector<Corner> corners;
    const int n = GetEntityCount(PART_OUTLINE);
    for (const CDrawPiece* x : {staying, moving}) {
        if (!x || !x->m_pSeamOutline)
            continue;
        for (int i = n - 1; i >= 0; --i) {
            CDrawObj* e = GetOutlineElement(i);
            for (int k = 0; e && k < x->GetEntityCount(PART_OUTLINE); ++k) {
                const CDrawObj* o = x->GetOutlineElement(k);
                if (!o || !o->IsSameAs(e))
                    continue;
                bool found = false;
                const CRelationInfo* corner = RowRecord(*x, o, PRT_SEAM_CORNER, &found);
                // A corner where the two pieces meet does not come over.
                if (corner && corner->m_values[0] != SCK_EXTENDED && SameIn(*x, GetOutlineElement((i + 1) % n)))
                    corners.push_back(
                        {e, corner->m_values[0], corner->m_values[1], corner->GetFloat(2), corner->GetFloat(3)});
                const CRelationInfo* seam = RowRecord(*x, o, PRT_SEAM_LINE, &found);
                if (!found)
                    continue;
                if (seam) {
                    widths.push_back({e, seam->GetFloat(1)});
                    const uint32_t kind = static_cast<uint32_t>(seam->m_values[0]);
                    if (kind & SLK_STEP)
                        steps.push_back({e, StepType(kind), seam->GetFloat(1), seam->GetFloat(2), seam->GetFloat(3),
                                         seam->GetFloat(4), seam->m_values[5]});
                }
                break;
            }
        }
    }
    std::vector<CDrawObj*> all;
    for (int i = 0; i < n; ++i)
        all.push_back(GetOutlineElement(i));
    if (!widths.empty()) {
        std::vector<CDrawObj*> elements;
        std::vector<int> atEnd;
        std::vector<float> values;
        for (const Width& w : widths) {
            elements.push_back(w.e);
            atEnd.push_back(0);
            values.push_back(w.w);
        }
        SetSeamAllowance(elements.data(), atEnd.data(), values.data(), static_cast<int>(elements.size()));
        const std::vector<int> sides(all.size(), 0);
        SetExtendedCorners(all.data(), sides.data(), n);
        BuildDartCapsOnSeam(all.data(), n);
    }
    for (const Step& s : steps)
        AddSeamStep(s.e, s.first, s.rest, s.distance, s.type, s.angle, s.fromEnd);
    for (const Corner& c : corners) {
        CDrawObj* target = c.e;
        if (c.side == 0)
            target = GetOutlineElement((m_pOutline->FindChild(c.e) + 1) % n);
        SetSeamCorner(target, c.kind, c.side, 0, c.b, c.a, c.a, c.b);
    }
    RebuildSeamCorners(false);
}

void CDrawPiece::CarryMarksToMergedPiece(const CDrawPiece* staying, const CDrawPiece* moving)
{
    for (const CDrawPiece* x : {staying, moving}) {
        if (!x)
            continue;
        for (const CDrawObj* mark : x->m_pMarks ? x->m_pMarks->m_children : std::vector<CDrawObj*>{})
            if (mark && (mark->m_dwType & DOT_DIRECTIONLINE))
                AddMark(CloneObject(mark));
        if (!x->m_pRelations)
            continue;
        for (int i = 0; i < GetEntityCount(PART_OUTLINE); ++i) {
            CDrawObj* e = GetOutlineElement(i);
            if (const CDrawObj* o = SameIn(*x, e))
                CopyMarks(*x, o, this, e,
                          {int{PRT_NOTCH}, int{PRT_BUTTONS}, int{PRT_WAVE_PLEAT}, int{PRT_TOPSTITCH},
                           int{PRT_DIMENSION}, PRT_DIMENSION + 1, PRT_DIMENSION + 2, PRT_DIMENSION + 3});
        }
        if (!x->m_pInner || !m_pInner)
            continue;
        for (CDrawObj* m : std::vector<CDrawObj*>(m_pInner->m_children)) {
            if (!m)
                continue;
            for (const CDrawObj* i : x->m_pInner->m_children)
                if (i && (i->m_dwType & DOT_LINEBASE) && i->IsSameAs(m)) {
                    CopyMarks(*x, i, this, m,
                              {int{PRT_BUTTONS}, int{PRT_DIMENSION}, PRT_DIMENSION + 1, PRT_DIMENSION + 2,
                               PRT_DIMENSION + 3});
                    break;
                }
        }
    }
}
