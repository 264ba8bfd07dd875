// The pattern view's scale tool, 放缩 (32838): the chosen entities enlarged or shrunk about a base
// point by one factor in x and y.
//
// It runs on the machinery of the transform tools (TransformTools.cpp): step 0 chooses entities
// (clicks, a box; a right click ends the choice) into the working block of copies, step 1 takes
// the base point and step 2 the factor. The index array holds the factor reached, 1 at the base
// point. Each mouse move at step 2 sets it to the length of the base line as the move before left
// it, over 300 (300 model units make the factor 1), unless that is below 0.02: then the factor
// stays. A click keeps the factor reached; a typed ratio, greater than 0, is the factor. The copies
// are scaled once, by the whole factor, and replace the chosen entities (or, in copy mode, are
// added beside them) as one undo step; the tool starts again at step 0.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "lines/DrawLine.h"
#include "tools/ToolHelpers.h"

#include <cmath>

namespace scaletools {
namespace {

// Model units of base line per unit of factor, and the smallest factor a move sets.
constexpr float kUnitsPerFactor = 300.0f;
constexpr float kSmallestPointerFactor = 0.02f;
constexpr unsigned kTypedValueBit = 0x800000;

} // namespace
} // namespace scaletools

namespace scl = scaletools;

void CDesignView::OnEditScale()
{
    ActivateTool(kScaleCommand);
}

void CDesignView::ToolScale(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kScaleCommand);
    const bool point = (kind & TOOL_LCLICK) != 0;
    if (step == 1 && point && std::isfinite(x) && std::isfinite(y)) {
        // The factor starts at 1 with the base point.
        if (!doc->AllocIndexArray(1))
            return;
        toolhelpers::StoreFloat(doc->GetIndexArray(), 0, 1.0f);
    }
    if (step == 2 && point) {
        float factor;
        if (kind & scl::kTypedValueBit) {
            // The ratio as typed; one that is not greater than 0 would collapse or mirror the
            // entities: it is refused and the step stays.
            factor = TypedNumber(x);
            if (!std::isfinite(factor) || !(factor > 0.0f))
                return;
        } else {
            const int* entries = doc->GetIndexArray();
            factor = entries && doc->GetIndexCount() >= 1 ? toolhelpers::LoadFloat(entries, 0) : 1.0f;
        }
        TransformEntitiesStep(kScaleCommand, kind, factor, factor);
        return;
    }
    TransformEntitiesStep(kScaleCommand, kind, x, y);
}

void CDesignView::PreviewScale(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    int* entries = doc->GetIndexArray();
    auto* line = dynamic_cast<CDrawLine*>(doc->TopPicked(kScaleCommand));
    if (doc->GetStep(kScaleCommand) < 2 || !entries || doc->GetIndexCount() < 1 || !line || !std::isfinite(x) ||
        !std::isfinite(y))
        return;
    // The base line as the move before left it gives the factor of this move.
    const float length = std::hypot(line->GetPointX(1) - line->GetPointX(0), line->GetPointY(1) - line->GetPointY(0));
    const float factor = length / scl::kUnitsPerFactor;
    const bool changes = std::isfinite(factor) && factor >= scl::kSmallestPointerFactor;
    if (changes)
        toolhelpers::StoreFloat(entries, 0, factor);
    PreviewTransform(kScaleCommand, x, y);
    if (changes)
        PostShownValue(factor, false);
}
