// The pattern view's dart shaping tools: 省道曲线化 (32852) turns the straight legs of an edge dart
// into a symmetric pair of curves shaped by dragging, 省圆顺 (32846) makes an edge run smoothly
// across its darts as they are sewn (closed), and 省转分割线 (32876) moves the volume of a dart of
// the structure drawing into a split line.
//
// The two piece tools leave the document's piece untouched while the user picks and drags: the
// pick stack holds only the tool's own entities (the control point and the axis, the smoothed
// curve and its groups), and the edit is made on a copy of the piece, laid again (seam allowance,
// corners, marks) and put in the piece's place as one undo step. The transfer works on copies of
// the picked lines and replaces them in one step; the legs' orientation is kept in the index
// array, never by turning the document's lines round.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceWorkCopy.h"
#include "tools/ToolHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr unsigned kDsCurveCmd = CDesignView::kDartCurveCommand;
constexpr unsigned kDsSmoothCmd = CDesignView::kDartSmoothCommand;
constexpr unsigned kDsSplitCmd = CDesignView::kDartToSplitLineCommand;
constexpr uint32_t kDsAnyType = 0xFFFFFFFFu;
constexpr int kDsMaxDarts = 20;
constexpr int kDsIndexCount = 50;

bool DsFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// Point i of the entity; (0, 0) for an index that names no point.
FloatPoint DsPointOf(const CDrawObj* e, int i)
{
    if (i < 0 || i >= e->GetPointCount())
        return {0.0f, 0.0f};
    return {e->GetPointX(i), e->GetPointY(i)};
}
FloatPoint DsFirst(const CDrawObj* e)
{
    return DsPointOf(e, 0);
}
FloatPoint DsLast(const CDrawObj* e)
{
    return DsPointOf(e, e->GetPointCount() - 1);
}
float DsDistance(FloatPoint a, FloatPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
float DsWholeLength(const CDrawObj* e)
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(e);
    return line ? line->GetLength(nullptr, false) : -1.0f;
}

// (x, y) turned about (cx, cy) by angle radians, as CDrawObj::Rotate turns a point.
FloatPoint DsTurned(FloatPoint p, FloatPoint c, float angle)
{
    const double co = std::cos(static_cast<double>(angle)), si = std::sin(static_cast<double>(angle));
    const double dx = p.x - c.x, dy = p.y - c.y;
    return {static_cast<float>(c.x + dx * co - dy * si), static_cast<float>(c.y + dx * si + dy * co)};
}
FloatPoint DsTurnedVector(FloatPoint v, float angle)
{
    return DsTurned(v, {0.0f, 0.0f}, angle);
}

// The pattern piece itself under a model point; null when there is none.
CDrawPiece* DsPieceAt(CDesignDoc* doc, float x, float y, float tol)
{
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
    return hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
}

// The dart record of the piece under the click (or its hit member when it is none: null then).
CDrawObj* DsDartHitAt(CDrawPiece* piece, float x, float y, float tol)
{
    float hx = x, hy = y;
    return piece->HitTest(&hx, &hy, tol, DOT_DART);
}

// The outline index of e in the piece; -1 when e is no outline element.
int DsOutlineIndexOf(const CDrawPiece* piece, const CDrawObj* e)
{
    for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
        if (piece->GetOutlineElement(i) == e)
            return i;
    return -1;
}

// The edited copy laid again (seam allowance, corners, marks) and put in the piece's place as one
// undo step; the cut-piece bar follows. False, the copy still the caller's, when the document
// refused the replacement.
[[nodiscard]] bool DsCommitPieceCopy(CDesignDoc* doc, CDrawPiece* piece, std::unique_ptr<CDrawPiece>& copy)
{
    copy->MarkMembers();
    copy->NumberParts();
    toolhelpers::RunPostEditPasses(*copy);
    if (!doc->ReplaceObject(piece, copy.get()))
        return false;
    toolhelpers::UpdateCutPieceOf(copy.release());
    return true;
}

// ---- 省道曲线化 ----

// The side value of q against the axis from its point 0 (the apex) to its point 1 (the middle of
// the opening): the normalised line equation.
float DsAxisSide(const CDrawObj* axis, FloatPoint q)
{
    const float x0 = axis->GetPointX(0), y0 = axis->GetPointY(0);
    const float x1 = axis->GetPointX(1), y1 = axis->GetPointY(1);
    const float len = std::hypot(x1 - x0, y1 - y0);
    if (!(len > 0.0f))
        return 0.0f;
    return ((y1 - y0) * q.x + (x0 - x1) * q.y + x1 * y0 - x0 * y1) / len;
}

// The curve on the working leg for q and its mirror image about the axis; false when the leg
// refuses the point. *onFirst tells the working leg.
bool DsBuildCurvePair(const CDrawObj* legs, const CDrawObj* axis, FloatPoint q, CDrawCurve* built, CDrawCurve* mirror,
                    bool* onFirst)
{
    const auto* chain = dynamic_cast<const CDrawComposite*>(legs);
    if (!chain || chain->GetChildCount() != 2)
        return false;
    const bool first = DsAxisSide(axis, q) > 0.0f;
    const auto* leg = dynamic_cast<const CDrawLine*>(chain->GetChild(first ? 0 : 1));
    if (!leg)
        return false;
    CDrawPoint pull(q.x, q.y);
    if (!leg->BuildCurveWith(&pull, built, 2))
        return false;
    built->m_crColor = leg->m_crColor;
    built->m_nLineStyle = leg->m_nLineStyle;
    built->m_nLineWeight = leg->m_nLineWeight;
    *mirror = *built;
    if (!mirror->MirrorAboutLine(axis->GetPointX(0), axis->GetPointY(0), axis->GetPointX(1), axis->GetPointY(1)))
        return false;
    if (onFirst)
        *onFirst = first;
    return true;
}

// ---- 省圆顺 ----

// The direction of an element at its start (atEnd false) or its end, a chain taken by its first
// or last element: a unit vector for a line or an arc, the node tangent for a curve.
FloatPoint DsElementDirection(const CDrawObj* e, bool atEnd)
{
    while (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        if (group->GetChildCount() == 0)
            return {0.0f, 0.0f};
        e = group->GetChild(atEnd ? group->GetChildCount() - 1 : 0);
    }
    if (const auto* curve = dynamic_cast<const CDrawCurve*>(e)) {
        if (curve->m_tangents.empty())
            return {0.0f, 0.0f};
        return atEnd ? curve->m_tangents.back() : curve->m_tangents.front();
    }
    const auto* line = dynamic_cast<const CDrawLineBase*>(e);
    if (!line || e->GetPointCount() == 0)
        return {0.0f, 0.0f};
    const CDrawPoint at = e->GetPointEntity(atEnd ? e->GetPointCount() - 1 : 0);
    const float angle = line->GetAngle(nullptr, &at);
    if (angle == CDrawLineBase::kNoAngle)
        return {0.0f, 0.0f};
    return {std::cos(angle), std::sin(angle)};
}

// A dart of the smoothed run: its apex, its edge points' directions from the apex and its legs.
struct DsSmoothDart {
    FloatPoint t;
    float thetaA = 0.0f, thetaB = 0.0f;
    const CDrawObj* firstLeg = nullptr;
    const CDrawObj* secondLeg = nullptr;
};

bool DsReadSmoothDart(const CDrawObj* legsChain, DsSmoothDart* out)
{
    const auto* legs = dynamic_cast<const CDrawComposite*>(legsChain);
    if (!legs || legs->GetChildCount() != 2 || !legs->GetChild(0) || !legs->GetChild(1))
        return false;
    out->firstLeg = legs->GetChild(0);
    out->secondLeg = legs->GetChild(1);
    out->t = DsFirst(out->secondLeg);
    const FloatPoint a = DsFirst(out->firstLeg), b = DsLast(out->secondLeg);
    out->thetaA = std::atan2(a.y - out->t.y, a.x - out->t.x);
    out->thetaB = std::atan2(b.y - out->t.y, b.x - out->t.x);
    return true;
}

// True when e is the legs chain of one of the piece's darts.
bool DsIsDartLegs(CDrawPiece* piece, const CDrawObj* e)
{
    for (int i = 0; CDrawObj* record = piece->GetFeatureRecord(i); ++i)
        if ((record->m_dwType & DOT_DART) && piece->GetDartSidePartner(record) == e)
            return true;
    return false;
}

// The index array of the smoothing tool.
struct DsSmoothIndex {
    int* v;
    int n() const { return v[2]; }
    int& legs(int k) { return v[3 + k]; }
    int& cut(int k) { return v[3 + n() + k]; }
    int& dragged() { return v[3 + 2 * n()]; }
    int& fixedEnd() { return v[4 + 2 * n()]; }
};

} // namespace

void CDesignView::DrawShapingWithRop(CDrawObj* e, int rop)
{
    if (!e)
        return;
    CDC* dc = GetDC();
    dc->SetROP2(rop);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    DrawObject(e, dc, PaintNormal);
    dc->SelectObject(oldBrush);
    SnapMarkerShown = 0;
    ReleaseDC(dc);
}

// ---- 省道曲线化 (32852) ----

void CDesignView::DrawDartCurvePair(CDC* dc, CDrawObj* legs, const CDrawObj* axis, FloatPoint q)
{
    CDrawCurve built, mirror;
    if (!DsBuildCurvePair(legs, axis, q, &built, &mirror, nullptr))
        return;
    DrawObject(&built, dc, PaintNormal);
    DrawObject(&mirror, dc, PaintNormal);
}

void CDesignView::ToolDartCurve(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kDsCurveCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!DsFinite(x, y))
        return;
    const float tol = 5.0f / Scale;

    if (step == 0) {
        CDrawPiece* piece = DsPieceAt(doc, x, y, tol);
        if (!piece)
            return;
        CDrawObj* hit = DsDartHitAt(piece, x, y, tol);
        if (!hit)
            return;
        auto* dart = (hit->m_dwType & DOT_DART) ? dynamic_cast<CDrawDart*>(hit) : nullptr;
        if (dart && dart->m_bCapped) {
            ShowMessageBox("已加入省山的省,不能曲线化", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!dart)
            return;
        auto* legs = dynamic_cast<CDrawComposite*>(piece->GetDartSidePartner(dart));
        if (!legs || legs->GetChildCount() != 2 || !legs->GetChild(0) || !legs->GetChild(1))
            return;
        // A dart already curved has no straight first leg.
        if (!(legs->GetChild(0)->m_dwType & DOT_LINE) || !(legs->GetChild(1)->m_dwType & DOT_LINE))
            return;
        const float len0 = DsWholeLength(legs->GetChild(0)), len1 = DsWholeLength(legs->GetChild(1));
        if (!(std::fabs(len0 - len1) <= 1.0f))
            return;
        const FloatPoint t = DsLast(legs->GetChild(0));
        const FloatPoint a = DsFirst(legs->GetChild(0)), b = DsLast(legs->GetChild(1));
        const FloatPoint m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        if (DsDistance(t, m) < 0.001f || !doc->AllocIndexArray(1))
            return;
        KeepPiece(&doc->GetIndexArray()[0], piece);
        auto axis = std::make_unique<CDrawLine>(t.x, t.y, m.x, m.y);
        axis->SetHidden(true);

        CDC* dc = GetDC();
        dc->SetROP2(R2_NOTXORPEN);
        CBrush* oldBrush = dc->SelectObject(&HollowBrush);
        DrawDartCurvePair(dc, legs, axis.get(), {x, y});
        DrawObject(legs, dc, PaintNormal);
        dc->SelectObject(oldBrush);
        ReleaseDC(dc);
        SnapMarkerShown = 0;

        piece->NumberParts();
        doc->PushPicked(new CDrawPoint(x, y), cmd);
        doc->PushPicked(axis.release(), cmd);
        CDrawObj* legsObj = legs;
        doc->AddToSelection(&legsObj, 1, false, true);
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        SetToolCursor(2, 0);
        return;
    }

    // Step 1: the confirming click.
    if (doc->GetPickedCount() < 2 || doc->GetSelectionCount() < 1 || doc->GetIndexCount() < 1) {
        EndTool();
        return;
    }
    std::unique_ptr<CDrawObj> axis(doc->PopPicked(cmd));
    std::unique_ptr<CDrawObj> control(doc->PopPicked(cmd));
    CDrawObj* legs = doc->GetSelectedAt(0);
    const FloatPoint shown = DsFirst(control.get());
    CDC* dc = GetDC();
    dc->SetROP2(R2_NOTXORPEN);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    DrawDartCurvePair(dc, legs, axis.get(), shown);
    CDrawCurve built, mirror;
    bool onFirst = false;
    const bool made = DsBuildCurvePair(legs, axis.get(), {x, y}, &built, &mirror, &onFirst);
    if (made) {
        DrawObject(&built, dc, PaintNormal);
        DrawObject(&mirror, dc, PaintNormal);
    }
    dc->SelectObject(oldBrush);
    ReleaseDC(dc);
    SnapMarkerShown = 0;
    // Found again by the view's key: the slot names another piece once the slots close up.
    CDrawPiece* piece = KeptPiece(&doc->GetIndexArray()[0]);
    if (!made || !piece) {
        EndTool();
        return;
    }

    // The new legs: the curve on the first leg's side, then the one on the second's.
    auto chain = std::make_unique<CDrawPoly>();
    auto curveA = std::make_unique<CDrawCurve>(built);
    auto curveB = std::make_unique<CDrawCurve>(mirror);
    if (onFirst) {
        chain->AddChild(curveA.release());
        chain->AddChild(curveB.release());
    } else {
        chain->AddChild(curveB.release());
        chain->AddChild(curveA.release());
        chain->ReversePoints();
    }
    chain->m_dwType |= DOT_CHAINMEMBER;
    chain->m_crColor = legs->m_crColor;
    chain->m_nLineStyle = legs->m_nLineStyle;
    chain->m_nLineWeight = legs->m_nLineWeight;

    // The edit is made on a copy; the document's legs lose their excluded mark first, so that the
    // copy does not carry it.
    doc->EmptySelection();
    std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
    CDrawObj* oldLegs = copy ? piece_work_copy::Counterpart(*piece, *copy, legs) : nullptr;
    CDrawObj* dart = nullptr;
    if (oldLegs) {
        const int row = copy->FindRelation(oldLegs, PRT_DART_SIDE);
        if (row >= 0) {
            for (int i = 0; copy->GetFeatureRecord(i); ++i)
                if (copy->GetFeatureRecord(i)->m_dwType & DOT_DART)
                    if (copy->GetDartSidePartner(copy->GetFeatureRecord(i)) == oldLegs)
                        dart = copy->GetFeatureRecord(i);
        }
    }
    auto* edge = dart ? dynamic_cast<CDrawComposite*>(copy->GetDartEdgePartner(dart)) : nullptr;
    const int slot = edge && (edge->m_dwType & DOT_POLY) ? edge->FindChild(oldLegs) : -1;
    if (slot < 0) {
        EndTool();
        return;
    }
    CDrawObj* newLegs = chain.release();
    edge->SetChild(slot, newLegs);
    copy->ReplaceEntity(oldLegs, newLegs, true);
    delete oldLegs;
    if (auto* record = dynamic_cast<CDrawDart*>(dart))
        record->m_bCurvedLegs = 1;
    if (!DsCommitPieceCopy(doc, piece, copy))
        copy.reset(); // refused: nothing is recorded and the edited copy goes
    EndTool();
}

void CDesignView::PreviewDartCurve(unsigned, float x, float y)
{
    constexpr unsigned cmd = kDsCurveCmd;
    CDesignDoc* doc = m_pDocument;
    if (doc->GetStep(cmd) != 1 || doc->GetPickedCount() < 2 || doc->GetSelectionCount() < 1 || !DsFinite(x, y))
        return;
    CDrawObj* control = doc->GetPickedAt(doc->GetPickedCount() - 2);
    CDrawObj* axis = doc->GetPickedAt(doc->GetPickedCount() - 1);
    CDrawObj* legs = doc->GetSelectedAt(0);
    CDC* dc = GetDC();
    dc->SetROP2(R2_NOTXORPEN);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    DrawDartCurvePair(dc, legs, axis, DsFirst(control));
    control->SetPoint(0, x, y);
    DrawDartCurvePair(dc, legs, axis, {x, y});
    dc->SelectObject(oldBrush);
    ReleaseDC(dc);
    SnapMarkerShown = 0;
}

// ---- 省圆顺 (32846) ----

void CDesignView::ToolDartSmooth(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kDsSmoothCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    const float tol = 5.0f / Scale;

    if (!(kind & 0x1u)) {
        if (step == 1) {
            doc->SetStep(2, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
            SetToolCursor(2, 0);
            return;
        }
        if (step == 4 && doc->GetPickedCount() >= 4) {
            // The drag is taken back: the curve below shows again.
            std::unique_ptr<CDrawObj> dragged(doc->PopPicked(cmd));
            DrawShapingWithRop(dragged.get(), R2_NOTXORPEN);
            CDrawObj* curve = doc->TopPicked(cmd);
            curve->SetHidden(false);
            DrawShapingWithRop(curve, R2_NOTXORPEN);
            doc->SetStep(3, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
            return;
        }
        EndTool();
        return;
    }
    if (!DsFinite(x, y))
        return;

    auto flashLegs = [&](CDrawObj* legs) {
        legs->Select(true);
        DrawShapingWithRop(legs, R2_MASKNOTPEN);
        legs->Select(false);
    };

    if (step == 0) {
        CDrawPiece* piece = DsPieceAt(doc, x, y, tol);
        if (!piece)
            return;
        piece->NumberParts();
        CDrawObj* hit = DsDartHitAt(piece, x, y, tol);
        if (!hit)
            return;
        auto* dart = (hit->m_dwType & DOT_DART) ? dynamic_cast<CDrawDart*>(hit) : nullptr;
        if (dart && dart->m_bCapped) {
            ShowMessageBox("已加入省山的省,不能圆顺", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!dart)
            return;
        auto* edge = dynamic_cast<CDrawPoly*>(piece->GetDartEdgePartner(dart));
        CDrawObj* legs = piece->GetDartSidePartner(dart);
        if (!edge || !legs)
            return;
        flashLegs(legs);
        const int child = edge->FindChild(legs);
        const int outline = DsOutlineIndexOf(piece, edge);
        if (child < 0 || outline < 0 || !doc->AllocIndexArray(kDsIndexCount)) {
            EndTool();
            return;
        }
        int* v = doc->GetIndexArray();
        std::fill(v, v + kDsIndexCount, 0);
        KeepPiece(&v[0], piece);
        v[1] = outline;
        v[2] = 1;
        v[3] = child;
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        return;
    }

    if (doc->GetIndexCount() < kDsIndexCount) {
        EndTool();
        return;
    }
    int* v = doc->GetIndexArray();
    CDrawPiece* piece = KeptPiece(&v[0]);
    auto* edge = piece ? dynamic_cast<CDrawPoly*>(piece->GetOutlineElement(v[1])) : nullptr;
    if (!edge) {
        EndTool();
        return;
    }

    if (step == 1) {
        CDrawObj* hit = DsDartHitAt(piece, x, y, tol);
        auto* dart = hit && (hit->m_dwType & DOT_DART) ? dynamic_cast<CDrawDart*>(hit) : nullptr;
        if (dart && dart->m_bCapped) {
            ShowMessageBox("已加入省山的省,不能圆顺", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!dart || piece->GetDartEdgePartner(dart) != edge || v[2] >= kDsMaxDarts)
            return;
        CDrawObj* legs = piece->GetDartSidePartner(dart);
        const int child = legs ? edge->FindChild(legs) : -1;
        if (child < 0 || std::find(v + 3, v + 3 + v[2], child) != v + 3 + v[2])
            return;
        flashLegs(legs);
        v[3 + v[2]] = child;
        ++v[2];
        return;
    }
    if (step == 2) {
        BuildDartSmoothCurve(x, y);
        return;
    }

    DsSmoothIndex index{v};
    if (step == 3) {
        if (doc->GetPickedCount() < 3)
            return;
        auto* curve = dynamic_cast<CDrawCurve*>(doc->TopPicked(cmd));
        if (!curve)
            return;
        const int nodes = curve->GetPointCount();
        int nearest = -1;
        float best = 0.0f;
        for (int i = 0; i < nodes; ++i) {
            const float d = DsDistance(curve->GetShownNode(i), {x, y});
            if (nearest < 0 || d < best) {
                nearest = i;
                best = d;
            }
        }
        if (nearest >= 0 && best < tol && nearest > 0 && nearest < nodes - 1) {
            auto copy = std::make_unique<CDrawCurve>(*curve);
            DrawShapingWithRop(curve, R2_NOTXORPEN);
            curve->SetHidden(true);
            copy->SetHidden(false);
            copy->m_bShowPoints = 1;
            copy->SetPoint(nearest, x, y);
            DrawShapingWithRop(copy.get(), R2_NOTXORPEN);
            doc->PushPicked(copy.release(), cmd);
            index.dragged() = nearest;
            doc->SetStep(4, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 4);
            return;
        }
        float hx = x, hy = y;
        if (curve->HitTest(&hx, &hy, tol, kDsAnyType))
            return;
        ConfirmDartSmooth();
        return;
    }
    if (step == 4 && doc->GetPickedCount() >= 4) {
        std::unique_ptr<CDrawObj> dragged(doc->PopPicked(cmd));
        delete doc->PopPicked(cmd);
        DrawShapingWithRop(dragged.get(), R2_NOTXORPEN);
        dragged->SetPoint(index.dragged(), x, y);
        DrawShapingWithRop(dragged.get(), R2_NOTXORPEN);
        doc->PushPicked(dragged.release(), cmd);
        doc->SetStep(3, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
    }
}

void CDesignView::PreviewDartSmooth(unsigned, float x, float y)
{
    constexpr unsigned cmd = kDsSmoothCmd;
    CDesignDoc* doc = m_pDocument;
    if (doc->GetStep(cmd) != 4 || doc->GetPickedCount() < 4 || doc->GetIndexCount() < kDsIndexCount ||
        !DsFinite(x, y))
        return;
    DsSmoothIndex index{doc->GetIndexArray()};
    CDrawObj* dragged = doc->TopPicked(cmd);
    DrawShapingWithRop(dragged, R2_NOTXORPEN);
    dragged->SetPoint(index.dragged(), x, y);
    DrawShapingWithRop(dragged, R2_NOTXORPEN);
}

void CDesignView::BuildDartSmoothCurve(float x, float y)
{
    constexpr unsigned cmd = kDsSmoothCmd;
    CDesignDoc* doc = m_pDocument;
    int* v = doc->GetIndexArray();
    CDrawPiece* piece = KeptPiece(&v[0]);
    auto* edge = piece ? dynamic_cast<CDrawPoly*>(piece->GetOutlineElement(v[1])) : nullptr;
    if (!edge || edge->GetChildCount() < 3) {
        EndTool();
        return;
    }
    const FloatPoint f{x, y};
    const int fixedEnd = DsDistance(f, DsLast(edge)) < DsDistance(f, DsFirst(edge)) ? 1 : 0;

    // The first run of neighbours among the picked darts, none at an end of the chain.
    std::vector<int> picked(v + 3, v + 3 + v[2]);
    std::sort(picked.begin(), picked.end());
    const int count = edge->GetChildCount();
    std::erase_if(picked, [count](int i) { return i <= 0 || i >= count - 1; });
    // The element before and after a dart is melted into the curve: a dart whose neighbour is
    // another dart (picked or not) cannot be smoothed, or that dart would be lost.
    std::erase_if(picked, [piece, edge](int i) {
        return DsIsDartLegs(piece, edge->GetChild(i - 1)) || DsIsDartLegs(piece, edge->GetChild(i + 1));
    });
    if (picked.empty()) {
        EndTool();
        return;
    }
    std::vector<int> run{picked.front()};
    for (size_t i = 1; i < picked.size() && picked[i] == run.back() + 2; ++i)
        run.push_back(picked[i]);
    const int n = static_cast<int>(run.size());
    std::vector<DsSmoothDart> darts(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        if (!DsReadSmoothDart(edge->GetChild(run[static_cast<size_t>(k)]), &darts[static_cast<size_t>(k)])) {
            EndTool();
            return;
        }
    v[2] = n;
    DsSmoothIndex index{v};
    for (int k = 0; k < n; ++k)
        index.legs(k) = run[static_cast<size_t>(k)];

    auto edgePieces = std::make_unique<CDrawComposite>();
    auto remainingLegs = std::make_unique<CDrawComposite>();
    std::vector<FloatPoint> nodes;
    FloatPoint startTangent{0.0f, 0.0f}, endTangent{0.0f, 0.0f};
    auto turnAll = [&](FloatPoint t, float delta) {
        remainingLegs->Rotate(t.x, t.y, delta);
        for (FloatPoint& p : nodes)
            p = DsTurned(p, t, delta);
        startTangent = DsTurnedVector(startTangent, delta);
        edgePieces->Rotate(t.x, t.y, delta);
    };
    auto negate = [](FloatPoint p) { return FloatPoint{-p.x, -p.y}; };
    std::vector<int> cuts;
    if (fixedEnd == 0) {
        for (int k = n - 1; k >= 0; --k) {
            const DsSmoothDart& d = darts[static_cast<size_t>(k)];
            const CDrawObj* e = edge->GetChild(run[static_cast<size_t>(k)] + 1);
            for (int i = e->GetPointCount() - 1; i >= 1; --i)
                nodes.push_back(DsPointOf(e, i));
            edgePieces->AddChildCopy(e);
            if (k == n - 1)
                startTangent = negate(DsElementDirection(e, true));
            turnAll(d.t, d.thetaA - d.thetaB);
            remainingLegs->AddChildCopy(d.firstLeg);
            cuts.push_back(static_cast<int>(nodes.size()));
        }
        const CDrawObj* e = edge->GetChild(run.front() - 1);
        for (int i = e->GetPointCount() - 1; i >= 0; --i)
            nodes.push_back(DsPointOf(e, i));
        endTangent = negate(DsElementDirection(e, false));
    } else {
        for (int k = 0; k < n; ++k) {
            const DsSmoothDart& d = darts[static_cast<size_t>(k)];
            const CDrawObj* e = edge->GetChild(run[static_cast<size_t>(k)] - 1);
            for (int i = 0; i <= e->GetPointCount() - 2; ++i)
                nodes.push_back(DsPointOf(e, i));
            edgePieces->AddChildCopy(e);
            if (k == 0)
                startTangent = DsElementDirection(e, false);
            turnAll(d.t, d.thetaB - d.thetaA);
            remainingLegs->AddChildCopy(d.secondLeg);
            cuts.push_back(static_cast<int>(nodes.size()));
        }
        const CDrawObj* e = edge->GetChild(run.back() + 1);
        for (int i = 0; i < e->GetPointCount(); ++i)
            nodes.push_back(DsPointOf(e, i));
        endTangent = DsElementDirection(e, true);
    }

    auto curve = std::make_unique<CDrawCurve>();
    for (const FloatPoint& p : nodes)
        if (curve->AppendNode(p.x, p.y, 1.0f, false) < 0) {
            // Two nodes on one spot: the edge cannot be smoothed this way.
            EndTool();
            return;
        }
    if (curve->GetPointCount() < 2) {
        EndTool();
        return;
    }
    curve->m_tangents.resize(static_cast<size_t>(curve->GetPointCount()));
    curve->m_tangents.front() = startTangent;
    curve->m_tangents.back() = endTangent;
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    curve->m_crColor = edge->m_crColor;
    curve->m_bShowPoints = 1; // the nodes that can be dragged
    for (int k = 0; k < n; ++k)
        index.cut(k) = cuts[static_cast<size_t>(k)];
    index.dragged() = 0;
    index.fixedEnd() = fixedEnd;

    CDrawComposite* shownPieces = edgePieces.get();
    CDrawComposite* shownLegs = remainingLegs.get();
    CDrawCurve* shownCurve = curve.get();
    doc->PushPicked(edgePieces.release(), cmd);
    doc->PushPicked(remainingLegs.release(), cmd);
    doc->PushPicked(curve.release(), cmd);
    CDC* dc = GetDC();
    dc->SetROP2(R2_MERGEPEN);
    CBrush* oldBrush = dc->SelectObject(&HollowBrush);
    DrawObject(shownPieces, dc, PaintNormal);
    DrawObject(shownCurve, dc, PaintNormal);
    DrawObject(shownLegs, dc, PaintNormal);
    DrawObject(edge, dc, PaintNormal);
    dc->SelectObject(oldBrush);
    ReleaseDC(dc);
    CDrawObj* edgeObj = edge;
    doc->AddToSelection(&edgeObj, 1, false, true);
    SnapMarkerShown = 0;
    doc->SetStep(3, cmd);
    PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
    SetToolCursor(3, 0);
}

void CDesignView::ConfirmDartSmooth()
{
    constexpr unsigned cmd = kDsSmoothCmd;
    CDesignDoc* doc = m_pDocument;
    DsSmoothIndex index{doc->GetIndexArray()};
    const int n = index.n();
    std::unique_ptr<CDrawCurve> curve(dynamic_cast<CDrawCurve*>(doc->PopPicked(cmd)));
    std::unique_ptr<CDrawComposite> legsGroup(dynamic_cast<CDrawComposite*>(doc->PopPicked(cmd)));
    CDrawPiece* piece = KeptPiece(&index.v[0]);
    auto* docEdge = piece ? dynamic_cast<CDrawPoly*>(piece->GetOutlineElement(index.v[1])) : nullptr;
    if (!curve || !legsGroup || legsGroup->GetChildCount() != n || !docEdge) {
        EndTool();
        return;
    }
    const bool fixedStart = index.fixedEnd() == 0;

    // The cut points, and the remaining legs brought to them.
    CPointList cutPoints;
    for (int k = 0; k < n; ++k) {
        const int node = index.cut(k);
        if (node <= 0 || node >= curve->GetPointCount() - 1) {
            EndTool();
            return;
        }
        const FloatPoint p = curve->GetShownNode(node);
        cutPoints.AddPointIfApart(p.x, p.y, 0.0f);
        auto* leg = dynamic_cast<CDrawLineBase*>(legsGroup->GetChild(k));
        if (!leg) {
            EndTool();
            return;
        }
        leg->SetEndPoint(fixedStart ? 0 : 1, p.x, p.y);
    }
    if (fixedStart)
        curve->ReversePoints();
    // The node markers were the drag's: the pieces go into the piece's edge without them.
    curve->m_bShowPoints = 0;
    CDrawComposite split;
    curve->SplitAtPoints(&cutPoints, &split);
    curve.reset();
    std::vector<std::unique_ptr<CDrawObj>> pieces;
    for (CDrawObj* p : split.GetChildren())
        pieces.emplace_back(p);
    split.SetOwnsChildren(false);
    if (static_cast<int>(pieces.size()) != n + 1) {
        EndTool();
        return;
    }
    // The legs in chain order: the processing went from the fixed end.
    std::vector<std::unique_ptr<CDrawObj>> remaining;
    for (CDrawObj* leg : legsGroup->GetChildren())
        remaining.emplace_back(leg);
    legsGroup->SetOwnsChildren(false);
    if (fixedStart)
        std::reverse(remaining.begin(), remaining.end());

    // The edit goes into a copy of the piece; the document's edge loses its excluded mark first.
    doc->EmptySelection();
    std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
    auto* oldChain = copy ? dynamic_cast<CDrawPoly*>(copy->GetOutlineElement(index.v[1])) : nullptr;
    if (!oldChain) {
        EndTool();
        return;
    }
    std::vector<DsSmoothDart> darts(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const int child = index.legs(k);
        if (child <= 0 || child >= oldChain->GetChildCount() - 1 ||
            !DsReadSmoothDart(oldChain->GetChild(child), &darts[static_cast<size_t>(k)])) {
            EndTool();
            return;
        }
    }

    auto chain = std::make_unique<CDrawPoly>();
    chain->m_dwType = oldChain->m_dwType;
    chain->m_crColor = oldChain->m_crColor;
    chain->m_nLineStyle = oldChain->m_nLineStyle;
    chain->m_nLineWeight = oldChain->m_nLineWeight;
    for (int i = 0; i < index.legs(0) - 1; ++i)
        chain->AddChildCopy(oldChain->GetChild(i));
    auto makeLegs = [&](std::unique_ptr<CDrawObj> first, std::unique_ptr<CDrawObj> second, const CDrawObj* model) {
        auto legs = std::make_unique<CDrawPoly>();
        legs->CDrawComposite::AddChild(first.release());
        legs->CDrawComposite::AddChild(second.release());
        legs->m_dwType |= DOT_CHAINMEMBER;
        if (model) {
            legs->m_crColor = model->m_crColor;
            legs->m_nLineStyle = model->m_nLineStyle;
            legs->m_nLineWeight = model->m_nLineWeight;
        }
        return legs;
    };
    auto turnFrom = [&](size_t from, size_t to, std::vector<std::unique_ptr<CDrawObj>>& list, FloatPoint t,
                        float delta) {
        for (size_t i = from; i < to; ++i)
            list[i]->Rotate(t.x, t.y, delta);
    };
    if (fixedStart) {
        for (int k = 0; k < n; ++k) {
            const DsSmoothDart& d = darts[static_cast<size_t>(k)];
            const float open = d.thetaB - d.thetaA;
            chain->CDrawComposite::AddChild(pieces[static_cast<size_t>(k)].release());
            std::unique_ptr<CDrawObj> leg = std::move(remaining[static_cast<size_t>(k)]);
            std::unique_ptr<CDrawObj> other(CloneObject(leg.get()));
            other->Rotate(d.t.x, d.t.y, open);
            other->ReversePoints();
            const CDrawObj* model = oldChain->GetChild(index.legs(k));
            chain->CDrawComposite::AddChild(makeLegs(std::move(leg), std::move(other), model).release());
            turnFrom(static_cast<size_t>(k) + 1, remaining.size(), remaining, d.t, open);
            turnFrom(static_cast<size_t>(k) + 1, pieces.size(), pieces, d.t, open);
        }
        chain->CDrawComposite::AddChild(pieces.back().release());
    } else {
        std::vector<std::unique_ptr<CDrawObj>> aside; // in reverse chain order
        for (int k = n - 1; k >= 0; --k) {
            const DsSmoothDart& d = darts[static_cast<size_t>(k)];
            const float open = d.thetaA - d.thetaB;
            aside.push_back(std::move(pieces[static_cast<size_t>(k) + 1]));
            std::unique_ptr<CDrawObj> leg = std::move(remaining[static_cast<size_t>(k)]);
            std::unique_ptr<CDrawObj> other(CloneObject(leg.get()));
            other->Rotate(d.t.x, d.t.y, open);
            other->ReversePoints();
            const CDrawObj* model = oldChain->GetChild(index.legs(k));
            aside.push_back(makeLegs(std::move(other), std::move(leg), model));
            turnFrom(0, static_cast<size_t>(k), remaining, d.t, open);
            turnFrom(0, static_cast<size_t>(k) + 1, pieces, d.t, open);
        }
        chain->CDrawComposite::AddChild(pieces.front().release());
        for (auto it = aside.rbegin(); it != aside.rend(); ++it)
            chain->CDrawComposite::AddChild(it->release());
    }
    for (int i = index.legs(n - 1) + 2; i < oldChain->GetChildCount(); ++i)
        chain->AddChildCopy(oldChain->GetChild(i));
    if (chain->GetChildCount() != oldChain->GetChildCount()) {
        EndTool();
        return;
    }

    CDrawObj* newChain = chain.release();
    copy->ReplaceEntity(oldChain, newChain, true);
    delete oldChain;
    if (!DsCommitPieceCopy(doc, piece, copy))
        copy.reset(); // refused: nothing is recorded and the edited copy goes
    EndTool();
}

// ---- 省转分割线 (32876) ----

void CDesignView::ToolDartToSplitLine(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kDsSplitCmd;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (!(kind & 0x1u)) {
        if (!(kind & 0x2u))
            return;
        if (step == 2 && doc->GetSelectionCount() > 3)
            TransferDartToSplitLine();
        EndTool();
        return;
    }
    if (!DsFinite(x, y))
        return;
    const float tol = 5.0f / Scale;
    auto highlight = [&](CDrawObj* e) {
        e->Select(true);
        DrawShapingWithRop(e, R2_MASKNOTPEN);
    };
    auto alreadyPicked = [&](const CDrawObj* e) {
        for (int i = 0; i < doc->GetSelectionCount(); ++i)
            if (doc->GetSelectedAt(i) == e)
                return true;
        return false;
    };

    if (step == 0) {
        if (doc->HitTest(x, y, DOT_PIECE, 0, tol))
            return;
        CDrawObj* first = doc->HitTest(x, y, DOT_LINEBASE, 0, tol);
        if (!first || first->GetPointCount() < 2)
            return;
        CPointList dartPoints;
        for (int i = 0; i < doc->GetObjectCount(); ++i) {
            CDrawObj* e = doc->GetObjectAt(i);
            if (e && (e->m_dwType & DOT_POINT))
                if (const auto* point = dynamic_cast<const CDrawPoint*>(e); point && point->m_nDotShape == 4)
                    dartPoints.AddEntityPointIfApart(e, 1.0f);
        }
        bool found = false, firstReversed = false;
        FloatPoint d{};
        for (int i = 0; i < dartPoints.GetSize() && !found; ++i) {
            d = dartPoints[i];
            if (DsDistance(DsFirst(first), d) < 0.1f) {
                found = true;
            } else if (DsDistance(DsLast(first), d) < 0.1f) {
                found = true;
                firstReversed = true;
            }
        }
        if (!found)
            return;
        CDrawObj* second = nullptr;
        for (int i = 0; i < doc->GetObjectCount() && !second; ++i) {
            CDrawObj* e = doc->GetObjectAt(i);
            if (e && e != first && (e->m_dwType & DOT_LINEBASE) && e->GetPointCount() >= 2 &&
                (DsDistance(DsFirst(e), d) < 0.1f || DsDistance(DsLast(e), d) < 0.1f))
                second = e;
        }
        if (!second || !(std::fabs(DsWholeLength(first) - DsWholeLength(second)) <= 1.0f))
            return;
        const bool secondReversed = DsDistance(DsLast(second), d) < 0.1f;
        if (!doc->AllocIndexArray(2))
            return;
        doc->GetIndexArray()[0] = firstReversed ? 1 : 0;
        doc->GetIndexArray()[1] = secondReversed ? 1 : 0;
        highlight(first);
        highlight(second);
        CDrawObj* legs[2] = {first, second};
        doc->AddToSelection(legs, 2, false, false);
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        return;
    }

    // Steps 1 and 2: the split line, then the lines between it and the dart. A line already
    // picked is refused, so that no line is taken out of the document twice.
    CDrawObj* line = doc->HitTest(x, y, DOT_LINEBASE, 0, tol);
    if (!line || (line->m_dwType & DOT_PIECE) || line->GetPointCount() < 2 || alreadyPicked(line))
        return;
    highlight(line);
    doc->AddToSelection(&line, 1, false, false);
    if (step == 1) {
        doc->SetStep(2, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
    }
}

bool CDesignView::TransferDartToSplitLine()
{
    CDesignDoc* doc = m_pDocument;
    const int picks = doc->GetSelectionCount();
    if (picks < 4 || doc->GetIndexCount() < 2)
        return false;
    std::vector<CDrawObj*> picked;
    std::vector<std::unique_ptr<CDrawObj>> copies;
    for (int i = 0; i < picks; ++i) {
        CDrawObj* e = doc->GetSelectedAt(i);
        if (!e || std::find(picked.begin(), picked.end(), e) != picked.end())
            return false;
        std::unique_ptr<CDrawObj> c(CloneObject(e));
        if (!c || !dynamic_cast<CDrawLineBase*>(c.get()) || c->GetPointCount() < 2)
            return false;
        c->m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED | DOS_PICKED | DOS_HIDDEN);
        picked.push_back(e);
        copies.push_back(std::move(c));
    }
    // The legs start at the dart point: the copies are turned round as step 0 found them.
    if (doc->GetIndexArray()[0])
        copies[0]->ReversePoints();
    if (doc->GetIndexArray()[1])
        copies[1]->ReversePoints();
    auto lineOf = [](const std::unique_ptr<CDrawObj>& e) { return dynamic_cast<CDrawLineBase*>(e.get()); };
    CDrawObj* s = copies[2].get();

    // The crossing line M and its point P.
    CPointList crossings;
    size_t m = 0;
    for (size_t i = 3; i < copies.size() && m == 0; ++i) {
        lineOf(copies[i])->GetIntersections(s, &crossings, 0);
        if (crossings.GetSize() == 1)
            m = i;
    }
    if (m == 0)
        return false;
    const FloatPoint p = crossings[0];

    // M split at P: the near piece touches another picked line.
    std::unique_ptr<CDrawObj> nearPiece, farPiece;
    {
        CPointList at;
        at.AddPointIfApart(p.x, p.y, 0.0f);
        CDrawComposite pieces;
        lineOf(copies[m])->SplitAtPoints(&at, &pieces);
        if (pieces.GetChildCount() == 2) {
            int nearIndex = -1;
            for (int k = 0; k < 2 && nearIndex < 0; ++k) {
                CDrawObj* piece = pieces.GetChild(k);
                for (const FloatPoint end : {DsFirst(piece), DsLast(piece)}) {
                    for (size_t j = 0; j < copies.size() && nearIndex < 0; ++j) {
                        if (j == m || j == 2)
                            continue;
                        float hx = end.x, hy = end.y;
                        if (copies[j]->HitTest(&hx, &hy, 1.0f, kDsAnyType))
                            nearIndex = k;
                    }
                    if (nearIndex >= 0)
                        break;
                }
            }
            if (nearIndex < 0)
                return false;
            nearPiece.reset(CloneObject(pieces.GetChild(nearIndex)));
            farPiece.reset(CloneObject(pieces.GetChild(1 - nearIndex)));
            if (!nearPiece || !farPiece)
                return false;
        }
    }
    const bool mSplit = nearPiece != nullptr;

    // The roles of the legs: the picked lines reach the first leg.
    size_t firstLeg = 0, secondLeg = 1;
    for (size_t i = 3; i < copies.size(); ++i) {
        const CDrawObj* leg = copies[secondLeg].get();
        for (const FloatPoint end : {DsFirst(leg), DsLast(leg)}) {
            float hx = end.x, hy = end.y;
            if (copies[i]->HitTest(&hx, &hy, 1.0f, kDsAnyType)) {
                std::swap(firstLeg, secondLeg);
                break;
            }
        }
    }
    const CDrawObj* leg1 = copies[firstLeg].get();
    const CDrawObj* leg2 = copies[secondLeg].get();

    // The end line X and its end on the first leg.
    size_t xLine = 0;
    int xEnd = 0;
    for (size_t i = 3; i < copies.size() && xLine == 0; ++i) {
        const CDrawObj* e = copies[i].get();
        const int ends[2] = {0, e->GetPointCount() - 1};
        for (int end : ends) {
            float hx = e->GetPointX(end), hy = e->GetPointY(end);
            if (const_cast<CDrawObj*>(leg1)->HitTest(&hx, &hy, 1.0f, kDsAnyType)) {
                xLine = i;
                xEnd = end;
                break;
            }
        }
    }
    if (xLine == 0)
        return false;

    const FloatPoint t = DsFirst(leg1), e1 = DsLast(leg1), e2 = DsLast(leg2);
    const FloatPoint m1{(e1.x + e2.x) * 0.5f, (e1.y + e2.y) * 0.5f};
    CDrawLine axis(m1.x, m1.y, t.x, t.y);
    axis.SetLength(2000.0f);
    CPointList onAxis;
    lineOf(copies[2])->GetIntersections(&axis, &onAxis, 0);
    if (onAxis.GetSize() != 1)
        return false;
    const FloatPoint q = onAxis[0];

    CPointList cuts;
    float dx = 0.0f, dy = 0.0f;
    const bool crossesDart = DsDistance(m1, q) < DsDistance(m1, t);
    if (crossesDart) {
        CPointList i1, i2;
        dynamic_cast<const CDrawLineBase*>(leg1)->GetIntersections(s, &i1, 0);
        dynamic_cast<const CDrawLineBase*>(leg2)->GetIntersections(s, &i2, 0);
        if (i1.GetSize() != 1 || i2.GetSize() != 1)
            return false;
        dx = i2[0].x - i1[0].x;
        dy = i2[0].y - i1[0].y;
        cuts.AddPointIfApart(i1[0].x, i1[0].y, 1.0f);
        cuts.AddPointIfApart(i2[0].x, i2[0].y, 1.0f);
    } else {
        cuts.AddPointIfApart(q.x, q.y, 1.0f);
    }
    const FloatPoint pivot = cuts[0];
    FloatPoint from = pivot;

    CDrawComposite sPieces;
    lineOf(copies[2])->SplitAtPoints(&cuts, &sPieces);
    std::vector<CDrawObj*> kept(sPieces.GetChildren().begin(), sPieces.GetChildren().end());
    if (kept.size() == 3) {
        const CDrawPoint qPoint(q.x, q.y);
        auto through = std::find_if(kept.begin(), kept.end(),
                                    [&](CDrawObj* e) { return e->HitTestPointObj(&qPoint, 1.0f, 0) != nullptr; });
        if (through == kept.end())
            return false;
        kept.erase(through);
        from = t;
    } else if (kept.size() != 2) {
        return false;
    }
    auto normalised = [](float angle) { return angle < 0.0f ? angle + 6.283185307f : angle; };
    const CDrawLine b(from.x, from.y, e1.x, e1.y), c(from.x, from.y, e2.x, e2.y);
    const float theta = normalised(c.GetAngle(nullptr, nullptr)) - normalised(b.GetAngle(nullptr, nullptr));

    std::unique_ptr<CDrawObj> a(CloneObject(kept[0])), bPiece(CloneObject(kept[1]));
    if (!a || !bPiece)
        return false;
    if (DsDistance(DsFirst(a.get()), p) > 2.0f && DsDistance(DsLast(a.get()), p) > 2.0f)
        std::swap(a, bPiece);

    std::vector<CDrawObj*> turned;
    for (size_t i = 3; i < copies.size(); ++i)
        turned.push_back(copies[i].get());
    if (mSplit)
        turned.push_back(nearPiece.get());
    turned.push_back(a.get());
    for (CDrawObj* e : turned) {
        e->Rotate(pivot.x, pivot.y, theta);
        if (dx != 0.0f || dy != 0.0f)
            e->Offset(dx, dy);
    }
    copies[xLine]->SetPoint(xEnd, e2.x, e2.y);

    std::vector<CDrawObj*> added;
    for (size_t i = 3; i < copies.size(); ++i)
        if (i != m)
            added.push_back(copies[i].get());
    added.push_back(a.get());
    added.push_back(mSplit ? nearPiece.get() : copies[m].get());
    added.push_back(bPiece.get());
    if (mSplit)
        added.push_back(farPiece.get());
    for (CDrawObj* e : added)
        e->m_dwType &= ~static_cast<uint32_t>(DOT_PIECE);

    doc->EmptySelection();
    if (!doc->ReplaceObjects(picked.data(), static_cast<int>(picked.size()), added.data(),
                             static_cast<int>(added.size())))
        return false;
    // The document owns the new entities now.
    for (size_t i = 3; i < copies.size(); ++i)
        if (i != m || !mSplit)
            copies[i].release();
    a.release();
    bPiece.release();
    nearPiece.release();
    farPiece.release();
    return true;
}
