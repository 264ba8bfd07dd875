// The pattern view's dimension tools: 元素标注 (32927) dimensions a whole element of a pattern
// piece, 部分标注 (32928) the stretch between two points on it, 角度标注 (32929) the angle between
// two lines of a piece that meet. Each finished dimension becomes a mark of its piece.
//
// The document is not touched before the last click: the tools keep the piece and the element by
// index (the piece's slot, the element's part index) and hold only their own entities on the pick
// stack: the first point, the dimension being made (not drawn, linked to the document's element
// only to measure) and its rubber band. The last click puts the dimension into an edited copy of
// the piece, linked to the copy's lines, and the copy replaces the piece as one undo step.
#include "tools/ToolHelpers.h"
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawDimension.h"
#include "pieces/DrawPiece.h"

#include <cmath>
#include <limits>
#include <memory>

namespace dimensiontools {
namespace {

constexpr unsigned kElement = CDesignView::kDimensionElementCommand;
constexpr unsigned kPartial = CDesignView::kDimensionPartialCommand;
constexpr unsigned kAngle = CDesignView::kDimensionAngleCommand;
// The offset of a new dimension's line from the measured points.
constexpr float kNewOffset = 10.0f;
// The arc follows the pointer only beyond this distance from the vertex.
constexpr float kSmallestRadius = 10.0f;
// State bit of an entity that is not drawn.
constexpr uint32_t kNotDrawn = DOS_HIDDEN;

using toolhelpers::AsPiece;

using toolhelpers::AsLine;

using toolhelpers::Finite;

// The click moved onto the element when it hits the element; false otherwise.
bool PointOnElement(const CDrawObj* element, float tol, float* x, float* y)
{
    const CDrawLineBase* line = AsLine(element);
    if (!line)
        return false;
    float hx = *x, hy = *y;
    if (!const_cast<CDrawObj*>(element)->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
        return false;
    float px = *x, py = *y;
    if (!line->PlacePointOn(&px, &py) || !Finite(px, py))
        return false;
    *x = px;
    *y = py;
    return true;
}

// The line-like member as the piece's entity order reaches it (part index m_nIndex); a member of
// an outline chain, numbered inside its chain, stands for the chain, the net edge. Null when the
// member is not line-like or cannot be reached.
CDrawObj* NumberedElement(CDrawPiece& piece, CDrawObj* member)
{
    if (member == &piece || !AsLine(member))
        return nullptr;
    piece.NumberParts();
    if (piece.GetEntity(member->m_nIndex) == member)
        return member;
    int outlineIndex = -1, childIndex = -1;
    if (!piece.FindInOutline(member, &outlineIndex, &childIndex))
        return nullptr;
    CDrawObj* chain = piece.GetOutlineElement(outlineIndex);
    return AsLine(chain) && piece.GetEntity(chain->m_nIndex) == chain ? chain : nullptr;
}

// Where a member of a piece stands: its entity-order part index and, for a member of a chain
// (an outline chain or a chain of the inner block), its place among the chain's children; -1 for
// a member that is a part of its own.
struct MemberPlace {
    int part = -1;
    int child = -1;
};

// The chain's child at the place, skipping empty slots; null.
CDrawObj* ChainChild(CDrawObj* chain, int child)
{
    auto* composite = chain && (chain->m_dwType & DOT_POLY) ? dynamic_cast<CDrawComposite*>(chain) : nullptr;
    if (!composite || child < 0)
        return nullptr;
    int k = 0;
    for (CDrawObj* c : composite->GetChildren()) {
        if (!c)
            continue;
        if (k++ == child)
            return c;
    }
    return nullptr;
}

// The line-like member of the piece at the place; null when it is gone or not line-like.
CDrawObj* MemberAt(const CDrawPiece& piece, MemberPlace place)
{
    piece.NumberParts();
    CDrawObj* part = piece.GetEntity(place.part);
    CDrawObj* member = place.child < 0 ? part : ChainChild(part, place.child);
    return AsLine(member) ? member : nullptr;
}

// The line-like member of the piece under (x, y) for the angle tool: a chain hit by the click
// gives its child under the click, so that two members of one chain (the legs of a dart, two
// lines of one edge) can make an angle. Null when there is none.
CDrawObj* HitMember(CDrawPiece& piece, float x, float y, float tol, MemberPlace* place)
{
    float hx = x, hy = y;
    CDrawObj* hit = piece.HitTest(&hx, &hy, tol, DOT_LINEBASE);
    if (!hit || hit == &piece || !AsLine(hit))
        return nullptr;
    piece.NumberParts();
    if (piece.GetEntity(hit->m_nIndex) != hit)
        return nullptr;
    *place = MemberPlace{hit->m_nIndex, -1};
    auto* chain = (hit->m_dwType & DOT_POLY) ? dynamic_cast<CDrawComposite*>(hit) : nullptr;
    if (!chain)
        return hit;
    int k = 0;
    for (CDrawObj* child : chain->GetChildren()) {
        if (!child)
            continue;
        float cx = x, cy = y;
        if (AsLine(child) && child->HitTest(&cx, &cy, tol, 0xFFFFFFFFu)) {
            place->child = k;
            return child;
        }
        ++k;
    }
    return hit;
}

// The rubber band of a linear dimension: its line as a plain straight line.
std::unique_ptr<CDrawLine> BandOf(const CDrawDimension& dim)
{
    return std::make_unique<CDrawLine>(dim.GetPointX(0), dim.GetPointY(0), dim.GetPointX(1), dim.GetPointY(1));
}

// The signed distance of (x, y) from the line: its side (1, -1; 0 within 0.1 of it) times its
// perpendicular distance.
float SignedDistance(const CDrawLine& line, float x, float y)
{
    int side = line.GetSideOfPoint(x, y);
    if (side != 1 && side != -1)
        side = 0;
    return static_cast<float>(side) * line.LengthToXY(x, y, 0);
}

} // namespace
} // namespace dimensiontools

// ---- What the three tools share ----

bool CDesignView::PickDimensionElement(float x, float y)
{
    using namespace dimensiontools;
    CDesignDoc* doc = GetDocument();
    const float tol = 5.0f / Scale;
    CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
    if (!piece)
        return false;
    piece->NumberParts();
    float hx = x, hy = y;
    CDrawObj* member = NumberedElement(*piece, piece->HitTest(&hx, &hy, tol, DOT_LINEBASE));
    if (!member)
        return false;
    doc->AllocIndexArray(2);
    int* entries = doc->GetIndexArray();
    KeepPiece(&entries[0], piece);
    entries[1] = member->m_nIndex;
    return true;
}

CDrawPiece* CDesignView::DimensionPiece() const
{
    using namespace dimensiontools;
    CDesignDoc* doc = GetDocument();
    if (doc->GetIndexCount() < 2)
        return nullptr;
    // Found again by the view's key: the slot names another piece once the slots close up.
    return toolhelpers::FindKeptPiece(*doc, &doc->GetIndexArray()[0], KeptPieces[0]);
}

CDrawObj* CDesignView::DimensionElement() const
{
    using namespace dimensiontools;
    CDrawPiece* piece = DimensionPiece();
    if (!piece)
        return nullptr;
    piece->NumberParts();
    CDrawObj* element = piece->GetEntity(GetDocument()->GetIndexArray()[1]);
    return AsLine(element) ? element : nullptr;
}

void CDesignView::StartLinearDimension(unsigned command, CDrawObj* element, float from, float to, int step)
{
    using namespace dimensiontools;
    CDesignDoc* doc = GetDocument();
    // The constructor opens dialog 262 for the kind.
    auto dim = std::make_unique<CDrawDimension>(element, from, to, kNewOffset);
    dim->m_dwState |= kNotDrawn;
    std::unique_ptr<CDrawLine> band = BandOf(*dim);
    CDrawObj* shown = band.get();
    doc->PushPicked(dim.release(), command);
    doc->PushPicked(band.release(), command);
    CXorDrawing(*this).Draw(shown);
    SetToolStep(command, step);
}

void CDesignView::PreviewLinearDimension(unsigned, float x, float y)
{
    using namespace dimensiontools;
    CDesignDoc* doc = GetDocument();
    if (doc->GetPickedCount() < 2 || !Finite(x, y))
        return;
    auto* band = dynamic_cast<CDrawLine*>(doc->GetPickedAt(doc->GetPickedCount() - 1));
    auto* dim = dynamic_cast<CDrawDimension*>(doc->GetPickedAt(doc->GetPickedCount() - 2));
    if (!band || !dim)
        return;
    CDrawLine line(dim->GetPointX(0), dim->GetPointY(0), dim->GetPointX(1), dim->GetPointY(1));
    CDrawLine moved;
    if (!line.GetParallelLine(SignedDistance(line, x, y), &moved))
        return;
    CXorDrawing xor_(*this);
    xor_.Draw(band);
    band->SetEndPoints(moved.GetPointX(0), moved.GetPointY(0), moved.GetPointX(1), moved.GetPointY(1));
    xor_.Draw(band);
}

bool CDesignView::PlaceLinearDimension(unsigned command, float x, float y)
{
    using namespace dimensiontools;
    CDesignDoc* doc = GetDocument();
    if (doc->GetPickedCount() < 2 || doc->GetIndexCount() < 2)
        return false;
    std::unique_ptr<CDrawObj> band(doc->PopPicked(command));
    std::unique_ptr<CDrawObj> popped(doc->PopPicked(command));
    CXorDrawing(*this).Draw(band.get());
    auto* dim = dynamic_cast<CDrawDimension*>(popped.get());
    if (!dim)
        return false;
    CDrawLine line(dim->GetPointX(0), dim->GetPointY(0), dim->GetPointX(1), dim->GetPointY(1));
    // The offset that puts the dimension line through the click (the line was made at 10).
    dim->Update(nullptr, -1.0f, -1.0f, SignedDistance(line, x, y) + kNewOffset);
    dim->m_dwState &= ~kNotDrawn;
    // Only a dimension that measures something is kept.
    if (!(dim->m_dwState & DOS_VALID))
        return false;
    const int part = doc->GetIndexArray()[1];
    return CommitPieceMark(popped.release(), part, -1, -1, -1);
}

bool CDesignView::CommitPieceMark(CDrawObj* mark, int part1, int child1, int part2, int child2)
{
    using namespace dimensiontools;
    std::unique_ptr<CDrawObj> owned(mark);
    CDesignDoc* doc = GetDocument();
    if (!owned || doc->GetIndexCount() < 1)
        return false;
    CDrawPiece* piece = DimensionPiece();
    if (!piece)
        return false;
    std::unique_ptr<CDrawObj> copied(CloneObject(piece));
    auto* copy = dynamic_cast<CDrawPiece*>(copied.get());
    if (!copy)
        return false;
    CDrawObj* line1 = MemberAt(*copy, MemberPlace{part1, child1});
    CDrawObj* line2 = part2 >= 0 ? MemberAt(*copy, MemberPlace{part2, child2}) : nullptr;
    if (!line1 || (part2 >= 0 && !line2))
        return false;
    if (auto* dim = dynamic_cast<CDrawDimension*>(owned.get())) {
        dim->m_pElement = line1;
    } else if (auto* angle = dynamic_cast<CDrawAngleDimension*>(owned.get())) {
        angle->Refit(line1, line2);
    } else {
        return false;
    }
    if (!copy->AddMark(owned.get()))
        return false;
    (void)owned.release();
    copy->NumberParts();
    if (!doc->ReplaceObject(piece, copy))
        return false;
    (void)copied.release();
    return true;
}

// ---- 元素标注 (32927) ----

void CDesignView::ToolDimensionElement(unsigned kind, float x, float y)
{
    using namespace dimensiontools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    const int step = doc->GetStep(kElement);
    if (step > 0 && !DimensionPiece()) {
        EndTool(); // the piece left the document
        return;
    }
    if (!Finite(x, y))
        return;
    if (step == 0) {
        if (!PickDimensionElement(x, y))
            return;
        CDrawObj* element = DimensionElement();
        const CDrawLineBase* line = AsLine(element);
        if (!line)
            return;
        MarkPickedEntity(element);
        StartLinearDimension(kElement, element, 0.0f, line->GetLength(nullptr, true), 1);
        SetToolCursor(2, 0);
        return;
    }
    if (step != 1)
        return;
    PlaceLinearDimension(kElement, x, y);
    // Placed or not, the tool starts over for the next dimension, keeping its cursor.
    SavedToolCursor = ToolCursor;
    RestartTool();
}

void CDesignView::PreviewDimensionElement(unsigned, float x, float y)
{
    if (GetDocument()->GetStep(kDimensionElementCommand) == 1)
        PreviewLinearDimension(kDimensionElementCommand, x, y);
}

// ---- 部分标注 (32928) ----

void CDesignView::ToolDimensionPartial(unsigned kind, float x, float y)
{
    using namespace dimensiontools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    const int step = doc->GetStep(kPartial);
    const float tol = 5.0f / Scale;
    if (step > 0 && !DimensionPiece()) {
        EndTool(); // the piece left the document
        return;
    }
    if (!Finite(x, y))
        return;
    switch (step) {
    case 0:
        if (!PickDimensionElement(x, y))
            return;
        MarkPickedEntity(DimensionElement());
        SetToolStep(kPartial, 1);
        SetToolCursor(2, 0);
        return;
    case 1: {
        float px = x, py = y;
        if (!PointOnElement(DimensionElement(), tol, &px, &py))
            return;
        doc->PushPicked(new CDrawPoint(px, py), kPartial);
        SetToolStep(kPartial, 2);
        return;
    }
    case 2: {
        CDrawObj* element = DimensionElement();
        float px = x, py = y;
        if (!PointOnElement(element, tol, &px, &py))
            return;
        auto* first = dynamic_cast<CDrawPoint*>(doc->TopPicked(kPartial));
        if (!first)
            return;
        const CDrawLineBase* line = AsLine(element);
        const float from = line->GetLength(first, true);
        const float to = line->LengthToXY(px, py, 1);
        if (!(from >= 0.0f) || !(to >= 0.0f))
            return;
        delete doc->PopPicked(kPartial);
        StartLinearDimension(kPartial, element, from, to, 3);
        return;
    }
    case 3:
        PlaceLinearDimension(kPartial, x, y);
        EndTool();
        return;
    default:
        return;
    }
}

void CDesignView::PreviewDimensionPartial(unsigned, float x, float y)
{
    if (GetDocument()->GetStep(kDimensionPartialCommand) == 3)
        PreviewLinearDimension(kDimensionPartialCommand, x, y);
}

// ---- 角度标注 (32929) ----

void CDesignView::ToolDimensionAngle(unsigned kind, float x, float y)
{
    using namespace dimensiontools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    const int step = doc->GetStep(kAngle);
    const float tol = 5.0f / Scale;
    if (step > 0 && !DimensionPiece()) {
        EndTool(); // the piece left the document
        return;
    }
    if (!Finite(x, y))
        return;

    if (step == 0) {
        CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
        MemberPlace place;
        CDrawObj* element = piece ? HitMember(*piece, x, y, tol, &place) : nullptr;
        float px = x, py = y;
        if (!element || !AsLine(element)->PlacePointOn(&px, &py) || !Finite(px, py))
            return;
        // The index array: the piece's slot, then the first line's part and chain place.
        doc->AllocIndexArray(3);
        int* entries = doc->GetIndexArray();
        KeepPiece(&entries[0], piece);
        entries[1] = place.part;
        entries[2] = place.child;
        MarkPickedEntity(element);
        doc->PushPicked(new CDrawPoint(px, py), kAngle);
        SetToolStep(kAngle, 1);
        return;
    }

    if (step == 1) {
        CDrawPiece* piece = DimensionPiece();
        if (!piece || doc->GetIndexCount() < 3)
            return;
        const MemberPlace place1{doc->GetIndexArray()[1], doc->GetIndexArray()[2]};
        CDrawObj* first = MemberAt(*piece, place1);
        auto* near1 = dynamic_cast<CDrawPoint*>(doc->TopPicked(kAngle));
        if (!first || !near1)
            return;
        MemberPlace place2;
        CDrawObj* second = HitMember(*piece, x, y, tol, &place2);
        if (!second || second == first)
            return;
        const CDrawLineBase* line1 = AsLine(first);
        const CDrawLineBase* line2 = AsLine(second);
        CPointList crossings;
        line1->GetIntersections(second, &crossings, 0);
        if (crossings.GetSize() < 1)
            return; // the lines do not meet: the tool waits for another second line
        // The vertex: the crossing nearest the first point (the first of equal ones).
        const float nx = near1->GetPointX(0), ny = near1->GetPointY(0);
        FloatPoint vertex = crossings[0];
        float best = std::numeric_limits<float>::infinity();
        for (int i = 0; i < crossings.GetSize(); ++i) {
            const float d = std::hypot(crossings[i].x - nx, crossings[i].y - ny);
            if (d < best) {
                best = d;
                vertex = crossings[i];
            }
        }
        float cx = x, cy = y;
        if (!line2->PlacePointOn(&cx, &cy) || !Finite(cx, cy))
            return;
        const CDrawPoint vertexPoint(vertex.x, vertex.y);
        const int reverse1 = line1->GetLength(&vertexPoint, true) >= line1->GetLength(near1, true) ? 1 : 0;
        const int reverse2 = line2->LengthToXY(cx, cy, 1) <= line2->GetLength(&vertexPoint, true) ? 1 : 0;
        CDrawPoint vertexEntity(vertex.x, vertex.y);
        auto dim = std::make_unique<CDrawAngleDimension>(first, second, &vertexEntity, reverse1, reverse2);
        dim->m_dwState |= kNotDrawn;
        auto band = std::make_unique<CDrawArc>(static_cast<const CDrawArc&>(*dim));
        band->m_dwType &= ~static_cast<uint32_t>(DOT_ANGLEDIMENSION);
        band->m_dwState &= ~kNotDrawn;
        // The second line's part and chain place join the index array.
        const int slot = doc->GetIndexArray()[0];
        delete doc->PopPicked(kAngle);
        doc->AllocIndexArray(5);
        int* entries = doc->GetIndexArray();
        entries[0] = slot;
        entries[1] = place1.part;
        entries[2] = place1.child;
        entries[3] = place2.part;
        entries[4] = place2.child;
        CDrawObj* shown = band.get();
        doc->PushPicked(dim.release(), kAngle);
        doc->PushPicked(band.release(), kAngle);
        CXorDrawing(*this).Draw(shown);
        SetToolStep(kAngle, 2);
        SetToolCursor(2, 0);
        return;
    }

    if (step != 2 || doc->GetPickedCount() < 2 || doc->GetIndexCount() < 5)
        return;
    std::unique_ptr<CDrawObj> bandOwned(doc->PopPicked(kAngle));
    std::unique_ptr<CDrawObj> dimOwned(doc->PopPicked(kAngle));
    auto* band = dynamic_cast<CDrawArc*>(bandOwned.get());
    auto* dim = dynamic_cast<CDrawAngleDimension*>(dimOwned.get());
    CXorDrawing(*this).Draw(band);
    if (band && dim && band->HasCenter()) {
        const FloatPoint* c = band->GetCenterPoint();
        const float r = std::hypot(x - c->x, y - c->y);
        dim->SetRadius(r > kSmallestRadius ? r : band->GetRadius());
        dim->m_dwState &= ~kNotDrawn;
        const int* entries = doc->GetIndexArray();
        CommitPieceMark(dimOwned.release(), entries[1], entries[2], entries[3], entries[4]);
    }
    EndTool();
}

void CDesignView::PreviewDimensionAngle(unsigned, float x, float y)
{
    using namespace dimensiontools;
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(kAngle) != 2 || !Finite(x, y))
        return;
    auto* band = dynamic_cast<CDrawArc*>(doc->TopPicked(kAngle));
    if (!band || !band->HasCenter())
        return;
    const FloatPoint* c = band->GetCenterPoint();
    const float r = std::hypot(x - c->x, y - c->y);
    if (!(r > kSmallestRadius))
        return;
    CXorDrawing xor_(*this);
    xor_.Draw(band);
    band->SetRadius(r);
    xor_.Draw(band);
}
