// Seam steps and dart caps on the seam allowance of a pattern piece. A seam step is stored as the
// element's seam-line record (two widths that change at a point of the element and the shape of
// the joint); the seam-allowance pass builds the stepped seam line from it every time it runs.
// A capped dart shows its cap on the seam allowance as two short ticks where its legs, carried
// on, cross the seam line.
#include "pieces/DrawPiece.h"

#include "Deliverable.h"
#include "MessageBox.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "chains/DrawPoly.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"
#include "pieces/SeamTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace seam_tools;

namespace {

// The step types in the order of the step dialog, as the kind word stores them.
uint32_t StepKind(int stepType)
{
    switch (stepType) {
    case 0:
        return SLK_STEP | SLK_STEP_PERPENDICULAR;
    case 1:
        return SLK_STEP | SLK_STEP_VERTICAL;
    case 2:
        return SLK_STEP | SLK_STEP_HORIZONTAL;
    case 3:
        return SLK_STEP | SLK_STEP_ANGLE;
    default:
        return SLK_STEP; // no joint: the seam pass cannot build it
    }
}

// Takes the notch of the group that lies at distance `at` (along the group's own measuring
// direction) out of it: its spacing is merged into the next one, so the notches after it keep
// their places, and each later notch keeps its angles.
void RemoveNotchAt(CDrawNotches* notches, float at)
{
    constexpr int kCount = CDrawNotches::kMaxNotches;
    float sum = 0.0f;
    int hit = -1;
    for (int i = 0; i < kCount; ++i) {
        const float s = std::max(notches->m_afSpacing[static_cast<size_t>(i)], 0.0f);
        if (s <= 0.0f)
            break;
        sum += s;
        if (sum == at) {
            hit = i;
            break;
        }
    }
    if (hit < 0)
        return;
    auto& spacing = notches->m_afSpacing;
    const size_t h = static_cast<size_t>(hit);
    if (hit + 1 >= kCount || spacing[h + 1] <= 0.0f) {
        spacing[h] = 0.0f; // the last notch
        return;
    }
    spacing[h] += spacing[h + 1];
    for (size_t j = h + 1; j + 1 < static_cast<size_t>(kCount); ++j)
        spacing[j] = spacing[j + 1];
    spacing[static_cast<size_t>(kCount) - 1] = 0.0f;
    // The notch now at slot h is the one that was at h + 1: its angles move with it.
    for (auto* angles : {&notches->m_afAngle, &notches->m_afRelAngle}) {
        for (size_t j = h; j + 1 < static_cast<size_t>(kCount); ++j)
            (*angles)[j] = (*angles)[j + 1];
        (*angles)[static_cast<size_t>(kCount) - 1] = 0.0f;
    }
}

} // namespace

float CDrawPiece::GetMeasuredLength(const CDrawObj* e) const
{
    const auto* chain = dynamic_cast<const CDrawPoly*>(e);
    if (!chain)
        return Length(e);
    float length = 0.0f;
    for (const CDrawObj* member : chain->GetChildren()) {
        if (!member)
            continue;
        if (dynamic_cast<const CDrawPoly*>(member) &&
            (FindRelation(member, PRT_DART_CAP) >= 0 || FindRelation(member, PRT_DART_SIDE) >= 0 ||
             FindRelation(member, PRT_PLEAT_SEGMENT1) >= 0 || FindRelation(member, PRT_PLEAT_SEGMENT2) >= 0))
            continue;
        length += Length(member);
    }
    return length;
}

bool CDrawPiece::AddSeamStep(CDrawObj* element, float firstWidth, float restWidth, float distance, int stepType,
                             float angle, int fromEnd)
{
    if (!element || element->m_nRole == PER_SYMMETRY_AXIS || !IsOutlineElement(element))
        return false;
    // The grading and marker programs take a step where it is asked for and measure back from
    // the element's whole length; only a distance that is no number is refused.
    const Deliverable program = CurrentDeliverable();
    const bool unchecked = program == Deliverable::Gradora || program == Deliverable::Layora;
    if (unchecked && !std::isfinite(distance))
        return false;
    const auto* line = dynamic_cast<const CDrawLineBase*>(element);
    const float L = unchecked && line ? line->GetLength(nullptr, true) : GetMeasuredLength(element);
    const float D = std::fabs(distance);
    // The width next to the measuring end is the first width.
    const bool fromTheEnd = distance < 0.0f;
    const float position = fromTheEnd ? L + distance : distance;
    // A step at either end (or beyond) could never be built.
    if (!unchecked && !(position > 0.0f && position < L)) {
        ShowMessageBox(
            "\xe8\xbe\x93\xe5\x85\xa5\xe9\x95\xbf\xe5\xba\xa6\xe8\xb6\x85\xe5\x87\xba\xe7\xba\xbf\xe6\x9d\xa1"
            "\xe9\x95\xbf\xe5\xba\xa6", // 输入长度超出线条长度
            MB_OK | MB_ICONINFORMATION);
        return false;
    }

    auto record =
        NewSeamLineRecord(StepKind(stepType), fromTheEnd ? restWidth : firstWidth, fromTheEnd ? firstWidth : restWidth);
    record->SetFloat(3, position);
    record->SetFloat(4, stepType == 3 ? angle : 0.0f);
    record->m_values[5] = fromEnd;
    PutNewSeamLine(element, std::move(record));

    // A notch at the step point would sit on the joint: it goes.
    if (auto* notches = dynamic_cast<CDrawNotches*>(GetRelationPartner(element, PRT_NOTCH))) {
        notches->m_pElement = element;
        notches->m_pPiece = this;
        const float at = notches->IsFromEnd() != (fromEnd != 0) ? notches->GetMeasuredLength() - D : D;
        RemoveNotchAt(notches, at);
        notches->BuildMarks(element, GetSeamLine(element));
    }

    RebuildSeamAllowance();
    RebuildSeamCorners(false);
    RefitMarks(true);
    return true;
}

void CDrawPiece::BuildDartCapsOnSeam(CDrawObj* const* elements, int count)
{
    if (!elements || count < 1 || !m_pRelations)
        return;
    for (int i = 0; i < count; ++i) {
        CDrawObj* e = elements[i];
        CDrawObj* seam = e ? GetSeamLine(e) : nullptr;
        if (!seam)
            continue;
        // The capped darts this element carries, found before the table changes.
        std::vector<CDrawDart*> darts;
        for (int row = FindRelation(e, PRT_DART_EDGE); row >= 0; row = FindRelation(e, PRT_DART_EDGE, row + 1)) {
            CDrawObj *a = nullptr, *b = nullptr;
            m_pRelations->GetAt(row, &a, &b, nullptr, nullptr);
            auto* dart = dynamic_cast<CDrawDart*>(a == e ? b : a);
            if (dart && dart->m_bCapped && std::find(darts.begin(), darts.end(), dart) == darts.end())
                darts.push_back(dart);
        }
        for (CDrawDart* dart : darts) {
            // The old ticks go first, whether or not new ones can be made.
            for (int row = FindRelation(dart, PRT_SEAM_DART_CAP); row >= 0;
                 row = FindRelation(dart, PRT_SEAM_DART_CAP)) {
                CDrawObj *a = nullptr, *b = nullptr;
                m_pRelations->GetAt(row, &a, &b, nullptr, nullptr);
                CDrawObj* old = a == dart ? b : a;
                m_pRelations->RemoveAt(row);
                // Only a mark is deleted with its row.
                if (old && m_pMarks &&
                    std::find(m_pMarks->m_children.begin(), m_pMarks->m_children.end(), old) !=
                        m_pMarks->m_children.end())
                    RemoveEntity(old, true);
            }
            const auto* legs = dynamic_cast<const CDrawComposite*>(GetDartSidePartner(dart));
            if (!legs || legs->GetChildCount() < 2)
                continue;
            const CDrawLineBase* leg1 = AsLine(legs->GetChild(0));
            const CDrawLineBase* leg2 = AsLine(legs->GetChild(1));
            if (!leg1 || !leg2 || leg1->GetPointCount() < 1 || leg2->GetPointCount() < 1)
                continue;
            std::unique_ptr<CDrawLine> first = SeamCapTick(leg1, leg1->GetPointX(0), leg1->GetPointY(0), seam);
            if (!first)
                continue;
            const int last = leg2->GetPointCount() - 1;
            std::unique_ptr<CDrawLine> second = SeamCapTick(leg2, leg2->GetPointX(last), leg2->GetPointY(last), seam);
            if (!second)
                continue;
            auto cap = std::make_unique<CDrawComposite>();
            cap->m_nRole = PER_SEAM_DART_CAP;
            cap->AddChild(first.release());
            cap->AddChild(second.release());
            AddEntityRelation(dart, cap.get(), PRT_SEAM_DART_CAP);
            AddMark(cap.release());
        }
    }
}
