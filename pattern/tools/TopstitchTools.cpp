// The pattern view's topstitch tools: 单压线 (32912) and 双压线 (32913) mark one or two stitch
// lines along a net edge of a pattern piece, at typed distances from it.
//
// The tools keep the piece (the view keeps it as the key by which each step finds it again, its
// slot in the index array) and the edge's position in the outline and the first distance as float bits in the index array; nothing is on the pick stack.
// The last typed distance puts the topstitch into an edited copy of the piece, built on the
// copy's edge, and the copy replaces the piece as one undo step.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "marks/DrawTopstitch.h"
#include "pieces/DrawPiece.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <memory>

namespace topstitchtools {
namespace {

using toolhelpers::kTypedBit;
// The cursor of the steps that wait for a typed distance.
constexpr int kValueCursor = 16;

using toolhelpers::AsPiece;

} // namespace
} // namespace topstitchtools

void CDesignView::ToolTopstitchSingle(unsigned kind, float x, float y)
{
    ToolTopstitch(kTopstitchSingleCommand, 1, kind, x, y);
}

void CDesignView::ToolTopstitchDouble(unsigned kind, float x, float y)
{
    ToolTopstitch(kTopstitchDoubleCommand, 2, kind, x, y);
}

void CDesignView::ToolTopstitch(unsigned command, int lineCount, unsigned kind, float x, float y)
{
    using namespace topstitchtools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    const int step = doc->GetStep(command);

    if (step == 0) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        const float tol = 5.0f / Scale;
        CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol));
        if (!piece)
            return;
        piece->NumberParts();
        // Of the outline elements under the click, the later one in the outline.
        int found = -1;
        for (int i = piece->GetEntityCount(CDrawPiece::PART_OUTLINE) - 1; i >= 0 && found < 0; --i) {
            CDrawObj* element = piece->GetOutlineElement(i);
            float hx = x, hy = y;
            if (element && element->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
                found = i;
        }
        if (found < 0)
            return;
        doc->AllocIndexArray(lineCount + 1);
        int* entries = doc->GetIndexArray();
        KeepPiece(&entries[0], piece);
        entries[1] = found;
        if (lineCount > 1)
            toolhelpers::StoreFloat(entries, 2, 0.0f);
        MarkPickedEntity(piece->GetOutlineElement(found));
        SetToolStep(command, 1);
        SetToolCursor(kValueCursor, 0);
        return;
    }

    // From here on only a typed number is taken: a click or a typed point does nothing.
    if (!(kind & kTypedBit) || !std::isfinite(x) || doc->GetIndexCount() < lineCount + 1)
        return;
    int* entries = doc->GetIndexArray();
    if (step < lineCount) {
        toolhelpers::StoreFloat(entries, 2, x);
        SetToolStep(command, step + 1);
        return;
    }
    if (step != lineCount)
        return;

    float distances[2] = {x, x};
    if (lineCount > 1)
        distances[0] = toolhelpers::LoadFloat(entries, 2);
    // A piece that left the document ends the tool unchanged.
    CDrawPiece* piece = KeptPiece(&entries[0]);
    std::unique_ptr<CDrawObj> copied(piece ? CloneObject(piece) : nullptr);
    auto* copy = dynamic_cast<CDrawPiece*>(copied.get());
    CDrawObj* edge = copy ? copy->GetOutlineElement(entries[1]) : nullptr;
    if (edge) {
        auto stitch = std::make_unique<CDrawTopstitch>(edge, distances, copy, lineCount);
        if (copy->AddMark(stitch.get())) {
            (void)stitch.release();
            copy->NumberParts();
            if (doc->ReplaceObject(piece, copy))
                (void)copied.release();
        }
    }
    EndTool();
}
