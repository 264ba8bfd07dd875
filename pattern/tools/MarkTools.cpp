// The pattern view's wave pleat and hole tools: 波浪褶 (32908) lays a wave pleat along a stretch
// of a line-like member of a pattern piece, 打孔 (32923) punches a round hole into a piece.
//
// Both keep the document's piece as it is while the user picks: the piece (kept by the view,
// found again at each step: its slot in the index array goes stale when the slots close up) and
// the member's place in the piece wait in the index array, the picked position as a point of the
// tool's own on the pick stack. A piece that left the document ends the tool unchanged. At the last step the piece is copied, the copy given the mark
// and put in the piece's place, one undo step; a cancel, another command or a hole too small
// changes nothing.
#include "view/DesignView.h"

#include "MessageBox.h"
#include "app/DesignDoc.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceWorkCopy.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace marktools {
namespace {

constexpr unsigned kMarkWavePleat = CDesignView::kWavePleatCommand;
constexpr unsigned kMarkHole = CDesignView::kHoleCommand;
// The smallest hole: a radius must lie above it.
constexpr float kMarkHoleMinRadius = 1.0f;

bool MarkFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

CDrawPiece* MarkPieceAt(CDesignDoc* doc, float x, float y, float tol)
{
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
    return hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
}

// The member at a place of the piece's entity order with the members nested in it (see
// piece_work_copy::AllEntities); null when there is none.
CDrawObj* MarkMemberAt(const CDrawPiece& piece, int place)
{
    const std::vector<const CDrawObj*> all = piece_work_copy::AllEntities(piece);
    if (place < 0 || static_cast<size_t>(place) >= all.size())
        return nullptr;
    return const_cast<CDrawObj*>(all[static_cast<size_t>(place)]);
}

int MarkPlaceOf(const CDrawPiece& piece, const CDrawObj* member)
{
    const std::vector<const CDrawObj*> all = piece_work_copy::AllEntities(piece);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == member)
            return static_cast<int>(i);
    return -1;
}

} // namespace
} // namespace marktools

// ---- 波浪褶 ----

void CDesignView::ToolWavePleat(unsigned kind, float x, float y)
{
    using namespace marktools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!MarkFinite(x, y))
        return;
    const int step = doc->GetStep(kMarkWavePleat);
    const float tol = 5.0f / Scale;

    if (step == 0) {
        CDrawPiece* piece = MarkPieceAt(doc, x, y, tol);
        if (!piece)
            return;
        piece->NumberParts();
        float hx = x, hy = y;
        CDrawObj* element = piece->HitTest(&hx, &hy, tol, DOT_LINEBASE);
        if (!element || element == piece || !(element->m_dwType & DOT_LINEBASE) ||
            !dynamic_cast<CDrawLineBase*>(element))
            return;
        const int place = MarkPlaceOf(*piece, element);
        if (place < 0 || !doc->AllocIndexArray(2))
            return;
        KeepPiece(&doc->GetIndexArray()[0], piece);
        doc->GetIndexArray()[1] = place;
        MarkPickedEntity(element);
        SetToolStep(kMarkWavePleat, 1);
        SetToolCursor(2, 0);
        return;
    }
    if (step != 1 && step != 2)
        return;

    // The member picked at step 0, and the position on it.
    int* entries = doc->GetIndexArray();
    if (!entries || doc->GetIndexCount() < 2)
        return;
    CDrawPiece* piece = KeptPiece(&entries[0]);
    if (!piece) {
        EndTool();
        return;
    }
    CDrawObj* element = MarkMemberAt(*piece, entries[1]);
    auto* line = dynamic_cast<CDrawLineBase*>(element);
    if (!line || line->GetPointCount() < 1)
        return;
    float hx = x, hy = y;
    if (!element->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
        return;
    float px = x, py = y;
    if (!line->PlacePointOn(&px, &py) || !MarkFinite(px, py))
        return;
    const int last = line->GetPointCount() - 1;
    const bool atFirst = px == line->GetPointX(0) && py == line->GetPointY(0);
    const bool atLast = px == line->GetPointX(last) && py == line->GetPointY(last);
    if (atFirst || atLast) {
        ShowMessageBox(step == 1 ? "两个端点不能够做波浪褶,请重新选择" : "两个端点不能够做波浪褶，请重新选择", MB_OK);
        return;
    }

    if (step == 1) {
        if (doc->PushPicked(new CDrawPoint(px, py), kMarkWavePleat))
            SetToolStep(kMarkWavePleat, 2);
        return;
    }

    const CDrawObj* first = doc->TopPicked(kMarkWavePleat);
    if (!first)
        return;
    const float d1 = line->LengthToXY(first->GetPointX(0), first->GetPointY(0), 1);
    const float d2 = line->LengthToXY(px, py, 1);
    if (!(d1 >= 0.0f) || !(d2 >= 0.0f))
        return; // a position the member cannot measure: the step stays
    delete doc->PopPicked(kMarkWavePleat);

    std::unique_ptr<CDrawObj> cloned(CloneObject(piece));
    auto* copy = dynamic_cast<CDrawPiece*>(cloned.get());
    CDrawObj* copyElement = copy ? MarkMemberAt(*copy, entries[1]) : nullptr;
    if (copyElement) {
        auto pleat = std::make_unique<CDrawWavePleat>(copyElement, d1, d2);
        CXorDrawing(*this).Draw(pleat.get());
        if (copy->AddMark(pleat.get())) {
            (void)pleat.release();
            copy->NumberParts();
            if (doc->ReplaceObject(piece, copy))
                (void)cloned.release();
        }
    }
    EndTool();
}

// ---- 打孔 ----

void CDesignView::ToolHole(unsigned kind, float x, float y)
{
    using namespace marktools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        if (kind & 0x2u)
            EndTool();
        return;
    }
    const int step = doc->GetStep(kMarkHole);

    if (step == 0) {
        if (!MarkFinite(x, y))
            return;
        CDrawPiece* piece = MarkPieceAt(doc, x, y, 20.0f / Scale);
        if (!piece || !doc->AllocIndexArray(1))
            return;
        KeepPiece(&doc->GetIndexArray()[0], piece);
        CDC* dc = GetDC();
        DrawVertexMarks(dc, piece, 1);
        ReleaseDC(dc);
        SetToolStep(kMarkHole, 1);
        SetToolCursor(11, 0);
        return;
    }

    if (step == 1) {
        if (!MarkFinite(x, y))
            return;
        auto centre = std::make_unique<CDrawPoint>(x, y);
        CDrawObj* shown = centre.get();
        if (!doc->PushPicked(centre.release(), kMarkHole))
            return;
        CXorDrawing(*this).Draw(shown);
        SetToolStep(kMarkHole, 2);
        return;
    }

    // Step 2 reads the radius, a typed number only; a click there does nothing.
    if (step != 2 || !(kind & 0x800000u) || !std::isfinite(x))
        return;
    std::unique_ptr<CDrawObj> centre(doc->PopPicked(kMarkHole));
    int* entries = doc->GetIndexArray();
    CDrawPiece* piece = entries && doc->GetIndexCount() >= 1 ? KeptPiece(&entries[0]) : nullptr;
    if (centre && piece && x > kMarkHoleMinRadius) {
        std::unique_ptr<CDrawObj> cloned(CloneObject(piece));
        auto* copy = dynamic_cast<CDrawPiece*>(cloned.get());
        auto circle = std::make_unique<CDrawArc>(centre->GetPointX(0), centre->GetPointY(0), x, 0.0f,
                                                 2.0f * std::numbers::pi_v<float>);
        if (copy && (circle->m_dwState & DOS_VALID)) {
            copy->NumberParts();
            copy->AddInnerEntity(circle.release(), PER_PUNCH_HOLE);
            copy->NumberParts();
            if (doc->ReplaceObject(piece, copy))
                (void)cloned.release();
        }
    }
    EndTool();
}
