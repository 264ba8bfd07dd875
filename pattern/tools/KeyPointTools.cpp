// The pattern view's key point tools: 点增加 (32830), 点删除 (32831) and 点移动 (32832).
//
// 点增加 and 点删除 change the nodes of free curves: a copy of the curve takes the change, its
// node tangents are derived from the points again, and the copy replaces the curve as one undo
// step. The curve waits in the selection list, marked picked, between the steps.
//
// 点移动 drags one point shared by several entities. Its pick stack holds a copy of each dragged
// entity in the order they were gathered, with the base line on top: from the dragged point (the
// point of the first entity gathered) to the pointer. Entry 0 of the index array is the number of
// copies, entries 1 to n the index of the dragged point in each. The copies are only shown: the
// target step moves the point in fresh copies of the entities by the base line's travel, so that
// an entity the drag squeezed on the way (a line whose ends met for a moment) is judged by where
// it ends. Free entities wait in the selection list, marked picked and hidden; the members of a
// pattern piece are edited in a copy of the piece (KeyPointPiece), which then replaces it.
#include "tools/ToolHelpers.h"
#include "view/DesignView.h"

#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace keypointtools {
namespace {

constexpr unsigned kAddKeyPoint = 32830;
constexpr unsigned kDeleteKeyPoint = 32831;
constexpr unsigned kMoveKeyPoint = 32832;

// The index array of 点移动: the count and one point index per dragged entity.
constexpr int kMoveIndexEntries = 20;
constexpr int kMaxDragged = kMoveIndexEntries - 1;
// The most members of a piece looked at under the click.
constexpr int kMaxExaminedMembers = 20;
// A point entity is taken within this model distance, whatever the zoom.
constexpr float kPointPickDistance = 5.0f;
// The dot shape of points that are not shown (the marks of piece operations): never dragged.
constexpr int32_t kHiddenDotShape = 4;

// A left click or a typed point; anything else (a right click) ends the tools.
bool GivesPoint(unsigned kind)
{
    return (kind & 0x1u) != 0;
}

// A point of a typed kind (bit 0x800000, a relative one) put exactly where typed; every other
// point, an absolute one too, moves the dragged points by the travel as a click there does.
bool IsTyped(unsigned kind)
{
    return (kind & 0x800000u) != 0;
}

using toolhelpers::Finite;

bool CtrlHeld()
{
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// A free curve of the document; null for anything else.
CDrawCurve* AsFreeCurve(CDrawObj* e)
{
    if (!e || !(e->m_dwType & DOT_CURVE) || (e->m_dwType & DOT_PIECE))
        return nullptr;
    return dynamic_cast<CDrawCurve*>(e);
}

using toolhelpers::AsPiece;

// Whether obj is one of the document's entities (compared as addresses only).
bool DocumentHolds(const CDesignDoc* doc, const CDrawObj* obj)
{
    if (!obj)
        return false;
    for (int i = 0; i < doc->GetObjectCount(); ++i)
        if (doc->GetObjectAt(i) == obj)
            return true;
    return false;
}

// The node tangents derived from the points again and the spline rebuilt.
void RederiveSpline(CDrawCurve& curve)
{
    curve.m_bComputed = 0;
    curve.m_bTangentsFixed = 0;
    curve.RecomputeSpline();
}

// The inner node of the curve nearest (x, y), the earlier on equal distances, and its distance;
// -1 when the curve has no inner node.
int NearestInnerNode(const CDrawCurve& curve, float x, float y, double* distance)
{
    int best = -1;
    double bestDistance = DBL_MAX;
    for (int i = 1; i + 1 < curve.GetPointCount(); ++i) {
        const double d =
            std::hypot(static_cast<double>(curve.GetPointX(i)) - x, static_cast<double>(curve.GetPointY(i)) - y);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (distance)
        *distance = bestDistance;
    return best;
}

// Whether the piece holds a pleat: a relation of one of the pleat types.
bool HoldsPleat(const CDrawPiece& piece)
{
    const CEntityRelationTable* relations = piece.m_pRelations;
    if (!relations)
        return false;
    for (int i = 0; i < relations->GetCount(); ++i) {
        int type = -1;
        relations->GetAt(i, nullptr, nullptr, &type, nullptr);
        if (type >= PRT_PLEAT_SIDE1 && type <= PRT_PLEAT_MARK)
            return true;
    }
    return false;
}

// The first point of e lying within tol of (x, y) on both axes; -1 when none does.
int PointNear(const CDrawObj& e, float x, float y, float tol)
{
    for (int i = 0; i < e.GetPointCount(); ++i)
        if (std::fabs(e.GetPointX(i) - x) < tol && std::fabs(e.GetPointY(i) - y) < tol)
            return i;
    return -1;
}

bool PassesThrough(CDrawObj& e, float x, float y, float tol)
{
    float hx = x, hy = y;
    return e.HitTest(&hx, &hy, tol, 0xFFFFFFFFu) != nullptr;
}

// The first point entity of the document, from the first slot, lying within the pick distance of
// (x, y); points that are not shown are passed over.
CDrawPoint* PointEntityAt(CDesignDoc* doc, float x, float y)
{
    for (int i = 0; i < doc->GetObjectCount(); ++i) {
        CDrawObj* e = doc->GetObjectAt(i);
        if (!e || !(e->m_dwType & DOT_POINT) || (e->m_dwType & DOT_PIECE))
            continue;
        auto* point = dynamic_cast<CDrawPoint*>(e);
        if (!point || point->m_nDotShape == kHiddenDotShape)
            continue;
        float hx = x, hy = y;
        if (point->HitTest(&hx, &hy, kPointPickDistance, 0xFFFFFFFFu))
            return point;
    }
    return nullptr;
}

// The entity's point index moved to the target: set there for a typed point, else moved by the
// travel (dx, dy) of the base line.
void MoveDraggedPoint(CDrawObj& e, int index, bool typed, float x, float y, float dx, float dy)
{
    if (typed)
        e.SetPoint(index, x, y);
    else
        e.MovePoint(index, dx, dy);
}

constexpr uint32_t kToolMarks = DOS_PICKED | DOS_HIDDEN;

} // namespace
} // namespace keypointtools

namespace kpt = keypointtools;

// ---- 点增加 ----

void CDesignView::ToolAddKeyPoint(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kpt::kAddKeyPoint;
    CDesignDoc* doc = m_pDocument;
    if (!kpt::GivesPoint(kind)) {
        EndTool();
        return;
    }
    if (!kpt::Finite(x, y))
        return;
    const float tol = 5.0f / Scale;
    const int step = doc->GetStep(cmd);

    if (step == 0) {
        CDrawCurve* curve = kpt::AsFreeCurve(doc->HitTest(x, y, DOT_CURVE, 0, tol));
        if (!curve)
            return;
        const int segment = curve->FindSegmentAtPoint(x, y, tol);
        std::unique_ptr<CDrawCurve> copy(dynamic_cast<CDrawCurve*>(CloneObject(curve)));
        if (!copy || !doc->AllocIndexArray(1))
            return;
        doc->GetIndexArray()[0] = segment;
        CDrawObj* picked = curve;
        doc->AddToSelection(&picked, 1, true, false);
        // No segment under the point: the new point goes in front of the first.
        copy->InsertNode(segment + 1, x, y);
        kpt::RederiveSpline(*copy);
        CDrawCurve* shown = copy.get();
        doc->PushPicked(copy.release(), cmd);
        CXorDrawing(*this).Draw(shown);
        SetToolStep(cmd, 1);
        SetToolCursor(2, 0);
        return;
    }
    if (step != 1)
        return;

    auto* copy = dynamic_cast<CDrawCurve*>(doc->TopPicked(cmd));
    CDrawObj* curve = doc->GetSelectionCount() > 0 ? doc->GetSelectedAt(0) : nullptr;
    const int* entries = doc->GetIndexArray();
    if (!copy || !entries || doc->GetIndexCount() < 1 || !kpt::DocumentHolds(doc, curve)) {
        RestartTool();
        return;
    }
    std::unique_ptr<CDrawObj> owned(doc->PopPicked(cmd));
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(copy);
        copy->CDrawObj::SetPoint(entries[0] + 1, x, y);
        kpt::RederiveSpline(*copy);
        xorDrawing.Draw(copy);
    }
    copy->m_dwState &= ~kpt::kToolMarks;
    // The curve's mark goes before the step records it, so that undo brings it back as it was.
    doc->EmptySelection();
    if (doc->ReplaceObject(curve, copy))
        (void)owned.release();
    RestartTool();
}

void CDesignView::PreviewAddKeyPoint(unsigned, float x, float y)
{
    constexpr unsigned cmd = kpt::kAddKeyPoint;
    CDesignDoc* doc = m_pDocument;
    if (doc->GetStep(cmd) != 1 || !kpt::Finite(x, y))
        return;
    auto* copy = dynamic_cast<CDrawCurve*>(doc->TopPicked(cmd));
    const int* entries = doc->GetIndexArray();
    if (!copy || !entries || doc->GetIndexCount() < 1)
        return;
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(copy);
    copy->CDrawObj::SetPoint(entries[0] + 1, x, y);
    kpt::RederiveSpline(*copy);
    xorDrawing.Draw(copy);
}

// ---- 点删除 ----

void CDesignView::ToolDeleteKeyPoint(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kpt::kDeleteKeyPoint;
    CDesignDoc* doc = m_pDocument;
    if (!kpt::GivesPoint(kind)) {
        EndTool();
        return;
    }
    if (!kpt::Finite(x, y))
        return;
    const float tol = 5.0f / Scale;
    const int step = doc->GetStep(cmd);

    // The inner node goes from a copy of the curve, which replaces it (one undo step).
    auto deleteNode = [doc](CDrawCurve* curve, int node) {
        std::unique_ptr<CDrawCurve> copy(dynamic_cast<CDrawCurve*>(CloneObject(curve)));
        if (!copy)
            return;
        copy->RemoveNodes(node, 1);
        kpt::RederiveSpline(*copy);
        copy->m_dwState &= ~kpt::kToolMarks;
        doc->EmptySelection();
        if (doc->ReplaceObject(curve, copy.get()))
            (void)copy.release();
    };

    if (step == 0) {
        CDrawCurve* curve = kpt::AsFreeCurve(doc->HitTest(x, y, DOT_CURVE, 0, tol));
        if (!curve || curve->GetPointCount() <= 2)
            return;
        double distance = DBL_MAX;
        const int node = kpt::NearestInnerNode(*curve, x, y, &distance);
        if (node < 0)
            return;
        if (distance < tol) {
            deleteNode(curve, node);
            EndTool();
            return;
        }
        MarkPickedEntity(curve);
        CDrawObj* picked = curve;
        doc->AddToSelection(&picked, 1, true, false);
        SetToolStep(cmd, 1);
        return;
    }
    if (step != 1)
        return;
    CDrawObj* picked = doc->GetSelectionCount() > 0 ? doc->GetSelectedAt(0) : nullptr;
    CDrawCurve* curve = kpt::DocumentHolds(doc, picked) ? kpt::AsFreeCurve(picked) : nullptr;
    const int node = curve ? kpt::NearestInnerNode(*curve, x, y, nullptr) : -1;
    if (node >= 0)
        deleteNode(curve, node);
    RestartTool();
}

// ---- 点移动 ----

void CDesignView::ToolMoveKeyPoint(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kpt::kMoveKeyPoint;
    CDesignDoc* doc = m_pDocument;
    if (!kpt::GivesPoint(kind)) {
        EndTool();
        return;
    }
    if (!kpt::Finite(x, y))
        return;
    const int step = doc->GetStep(cmd);
    if (step == 1) {
        const bool ctrl = kpt::CtrlHeld();
        if (KeyPointDragKind == KeyPointDrag::PieceMembers)
            CommitKeyPointPieceMove(kind, x, y, ctrl);
        else
            CommitKeyPointFreeMove(kind, x, y, ctrl);
        return;
    }
    if (step != 0)
        return;

    const float tol = 5.0f / Scale;
    KeyPointPiece = nullptr;
    KeyPointDragKind = KeyPointDrag::FreeEntities;
    // The copies gathered, each with the index of its dragged point.
    std::vector<std::unique_ptr<CDrawObj>> copies;
    std::vector<int> indices;
    auto gather = [&](const CDrawObj& e, int index) {
        std::unique_ptr<CDrawObj> copy(CloneObject(&e));
        if (!copy)
            return false;
        copies.push_back(std::move(copy));
        indices.push_back(index);
        return true;
    };

    if (CDrawPoint* point = kpt::PointEntityAt(doc, x, y)) {
        if (!gather(*point, 0))
            return;
        KeyPointDragKind = KeyPointDrag::PointEntity;
    } else {
        CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE | DOT_LINEBASE, 0, tol);
        if (!hit || hit->m_dwType == DOT_PIECE)
            return;
        if (CDrawPiece* piece = kpt::AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol))) {
            if (kpt::HoldsPleat(*piece)) {
                EndTool();
                return;
            }
            piece->NumberParts();
            // The outline elements in outline order, then the inner lines.
            std::vector<CDrawObj*> members;
            for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
                if (CDrawObj* e = piece->GetOutlineElement(i))
                    members.push_back(e);
            for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_INNER); ++i)
                if (CDrawObj* e = piece->GetInnerEntity(i); e && (e->m_dwType & DOT_LINEBASE))
                    members.push_back(e);
            int examined = 0;
            for (CDrawObj* e : members) {
                if (examined == kpt::kMaxExaminedMembers || static_cast<int>(copies.size()) == kpt::kMaxDragged)
                    break;
                if (!kpt::PassesThrough(*e, x, y, tol))
                    continue;
                ++examined;
                if (const int index = kpt::PointNear(*e, x, y, tol); index >= 0)
                    gather(*e, index);
            }
            if (copies.empty())
                return;
            KeyPointDragKind = KeyPointDrag::PieceMembers;
            KeyPointPiece = piece;
        } else {
            // Free entities: each one found is marked picked, so that the next hit test passes it
            // over; those without a point under the click lose the mark again.
            std::vector<CDrawObj*> joined, passedOver;
            for (CDrawObj* e = hit;
                 e && !(e->m_dwType & DOT_PIECE) && static_cast<int>(joined.size()) < kpt::kMaxDragged;
                 e = doc->HitTest(x, y, DOT_LINEBASE, 0, tol)) {
                const int index = kpt::PointNear(*e, x, y, tol);
                if (index >= 0 && gather(*e, index)) {
                    joined.push_back(e);
                    doc->AddToSelection(&e, 1, true, true);
                } else {
                    e->m_dwState |= DOS_PICKED;
                    passedOver.push_back(e);
                }
            }
            for (CDrawObj* e : passedOver)
                e->m_dwState &= ~static_cast<uint32_t>(DOS_PICKED);
            if (joined.empty())
                return;
        }
    }

    const int n = static_cast<int>(copies.size());
    if (!doc->AllocIndexArray(kpt::kMoveIndexEntries)) {
        RestartTool();
        return;
    }
    int* entries = doc->GetIndexArray();
    entries[0] = n;
    for (int i = 0; i < n; ++i)
        entries[1 + i] = indices[static_cast<size_t>(i)];
    // The base line starts at the dragged point itself, so that the point lands on the target.
    const float kx = copies[0]->GetPointX(indices[0]), ky = copies[0]->GetPointY(indices[0]);
    CXorDrawing xorDrawing(*this);
    for (auto& copy : copies) {
        copy->m_dwState &= ~kpt::kToolMarks;
        xorDrawing.Draw(copy.get());
        doc->PushPicked(copy.release(), cmd);
    }
    auto* base = new CDrawLine(kx, ky, kx, ky);
    doc->PushPicked(base, cmd);
    xorDrawing.Draw(base);
    SetToolStep(cmd, 1);
}

FloatPoint CDesignView::KeyPointSlideTarget(float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    FloatPoint target{x, y};
    double best = DBL_MAX;
    for (int i = 0; i < doc->GetSelectionCount(); ++i) {
        CDrawObj* e = doc->GetSelectedAt(i);
        auto* line = e && (e->m_dwType & DOT_LINEBASE) ? dynamic_cast<CDrawLineBase*>(e) : nullptr;
        CPointList feet;
        if (!line || !line->GetFootOfPerpendicular(x, y, &feet))
            continue;
        for (int k = 0; k < feet.GetSize(); ++k) {
            const double dx = static_cast<double>(feet[k].x) - x, dy = static_cast<double>(feet[k].y) - y;
            const double d = dx * dx + dy * dy;
            if (d < best && kpt::Finite(feet[k].x, feet[k].y)) {
                best = d;
                target = feet[k];
            }
        }
    }
    return target;
}

void CDesignView::PreviewMoveKeyPoint(unsigned, float x, float y)
{
    constexpr unsigned cmd = kpt::kMoveKeyPoint;
    CDesignDoc* doc = m_pDocument;
    if (doc->GetStep(cmd) != 1 || !kpt::Finite(x, y))
        return;
    const int* entries = doc->GetIndexArray();
    if (!entries || doc->GetIndexCount() < kpt::kMoveIndexEntries)
        return;
    const int n = entries[0];
    if (n < 1 || n > kpt::kMaxDragged || doc->GetPickedCount() != n + 1)
        return;
    CDrawObj* base = doc->TopPicked(cmd);
    if (!base)
        return;
    // With Ctrl the free entities' point slides along them, as the target step does.
    if (KeyPointDragKind == KeyPointDrag::FreeEntities && kpt::CtrlHeld()) {
        const FloatPoint foot = KeyPointSlideTarget(x, y);
        x = foot.x;
        y = foot.y;
    }
    const float dx = x - base->GetPointX(1), dy = y - base->GetPointY(1);
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(base);
    for (int i = n - 1; i >= 0; --i) {
        CDrawObj* copy = doc->GetPickedAt(i);
        xorDrawing.Draw(copy);
        copy->MovePoint(entries[1 + i], dx, dy);
        xorDrawing.Draw(copy);
    }
    base->SetPoint(1, x, y);
    xorDrawing.Draw(base);
}

void CDesignView::CommitKeyPointFreeMove(unsigned kind, float x, float y, bool ctrl)
{
    constexpr unsigned cmd = kpt::kMoveKeyPoint;
    CDesignDoc* doc = m_pDocument;
    const int* entries = doc->GetIndexArray();
    const int n = entries && doc->GetIndexCount() >= kpt::kMoveIndexEntries ? entries[0] : 0;
    CDrawObj* base = doc->TopPicked(cmd);
    if (!base || n < 1 || n > kpt::kMaxDragged || doc->GetPickedCount() != n + 1) {
        RestartTool();
        return;
    }
    const bool pointEntity = KeyPointDragKind == KeyPointDrag::PointEntity;
    if (ctrl && !pointEntity) {
        const FloatPoint foot = KeyPointSlideTarget(x, y);
        x = foot.x;
        y = foot.y;
    }
    const bool typed = kpt::IsTyped(kind);
    const float dx = x - base->GetPointX(0), dy = y - base->GetPointY(0);

    // The entities the copies were made from: the point entity in its slot, or the free entities
    // in the selection list, in gathering order.
    std::vector<CDrawObj*> olds;
    if (pointEntity) {
        CDrawObj* shown = doc->GetPickedAt(0);
        CDrawObj* point = shown ? doc->GetObjectAt(shown->m_nIndex) : nullptr;
        if (point && (point->m_dwType & DOT_POINT))
            olds.push_back(point);
    } else {
        for (int i = 0; i < n && i < doc->GetSelectionCount(); ++i)
            if (CDrawObj* e = doc->GetSelectedAt(i); kpt::DocumentHolds(doc, e))
                olds.push_back(e);
    }
    std::vector<std::unique_ptr<CDrawObj>> moved;
    if (static_cast<int>(olds.size()) == n) {
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<CDrawObj> copy(CloneObject(olds[static_cast<size_t>(i)]));
            if (!copy) {
                moved.clear();
                break;
            }
            copy->m_dwState &= ~kpt::kToolMarks;
            kpt::MoveDraggedPoint(*copy, entries[1 + i], typed || pointEntity, x, y, dx, dy);
            moved.push_back(std::move(copy));
        }
    }
    // The marks go before the step records the entities, so that undo brings them back as they
    // were.
    doc->EmptySelection();
    if (!moved.empty()) {
        std::vector<CDrawObj*> news;
        for (auto& m : moved)
            news.push_back(m.get());
        if (doc->ReplaceObjectsPairwise(olds.data(), news.data(), n))
            for (auto& m : moved)
                if (doc->GetObjectAt(m->m_nIndex) == m.get())
                    (void)m.release();
    }
    // The copies and the base line go; the tool waits for the next point.
    doc->ClearSelection();
    SetToolStep(cmd, 0);
    Invalidate(true);
}

void CDesignView::CommitKeyPointPieceMove(unsigned kind, float x, float y, bool ctrl)
{
    constexpr unsigned cmd = kpt::kMoveKeyPoint;
    CDesignDoc* doc = m_pDocument;
    const int* entries = doc->GetIndexArray();
    const int n = entries && doc->GetIndexCount() >= kpt::kMoveIndexEntries ? entries[0] : 0;
    CDrawObj* base = doc->TopPicked(cmd);
    CDrawPiece* piece = kpt::DocumentHolds(doc, KeyPointPiece) ? kpt::AsPiece(KeyPointPiece) : nullptr;
    KeyPointPiece = nullptr;
    if (!base || !piece || n < 1 || n > kpt::kMaxDragged || doc->GetPickedCount() != n + 1) {
        RestartTool();
        return;
    }
    const bool typed = kpt::IsTyped(kind);
    const float bx = base->GetPointX(0), by = base->GetPointY(0);
    const float dx = x - bx, dy = y - by;

    std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
    bool edited = false;
    if (copy) {
        for (int i = 0; i < n; ++i) {
            const CDrawObj* shown = doc->GetPickedAt(i);
            CDrawObj* member = shown ? copy->GetEntity(shown->m_nIndex) : nullptr;
            std::unique_ptr<CDrawObj> moved(member ? CloneObject(member) : nullptr);
            if (!moved)
                continue;
            kpt::MoveDraggedPoint(*moved, entries[1 + i], typed, x, y, dx, dy);
            // Ctrl leaves the darts on the element unlinked from it.
            copy->ReplaceEntity(member, moved.release(), !ctrl);
            delete member;
            edited = true;
        }
    }
    doc->ClearSelection();
    if (edited) {
        copy->NumberParts();
        copy->RebuildSeamAllowance();
        copy->RebuildSeamCorners(false);
        copy->RefitMarks(true);
        if (doc->ReplaceObject(piece, copy.get())) {
            (void)copy.release();
            // The same point moves in the piece's other sizes.
            if (CMainFrame* frame = GetMainFrame(); frame && frame->m_wndPieceBar)
                frame->m_wndPieceBar->SyncPointMove(bx, by, x, y, piece);
        }
    }
    SetToolStep(cmd, 0);
    Invalidate(true);
}
