// The pattern view's tangent tools: 切线 (32787), a straight line tangent to a picked curve, arc or
// circle, either at a point of the entity (to a clicked or typed end) or from a point off it
// (touching it on the clicked side); and 公切线 (32788), the line touching two picked circles, arcs
// or curves, chosen by the sides on which the two were clicked.
//
// The rubber line of 切线 lives on the pick stack and is drawn in XOR. A line is added with one
// undo record only when the entity's tangent operation answers it and its ends lie apart; both
// tools then start again at step 0.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <memory>

namespace tangenttools {
namespace {

using toolhelpers::FootOn;
using toolhelpers::LoadFloat;
using toolhelpers::StoreFloat;

constexpr unsigned kTangentLine = 32787;
constexpr unsigned kCommonTangent = 32788;

// The kinds' bits: a point is given; the point or number was typed.
constexpr unsigned kGivesPoint = 0x1;
constexpr unsigned kTyped = 0x800000;

// What the tools pick: line-like entities, those of pattern pieces too. The document's own
// straight lines are not offered (the exclusion does not reach a piece's members).
constexpr uint32_t kPickMask = DOT_PIECE | DOT_LINEBASE;
constexpr uint32_t kPickExclude = DOT_LINE;
// Whether a point lies on the picked entity: its own hit test, of any type.
constexpr uint32_t kAnyType = 0xFFFFFFFFu;


using toolhelpers::Finite;


// The entity the running tool picked at step 0: the first entry of the selection.
CDrawLineBase* PickedLine(CDesignDoc* doc)
{
    return doc->GetSelectionCount() > 0 ? dynamic_cast<CDrawLineBase*>(doc->GetSelectedAt(0)) : nullptr;
}

// The line-like entity at (x, y) that the tools pick; null when there is none (a piece answered
// whole is none).
CDrawLineBase* HitTangentEntity(CDesignDoc* doc, float x, float y, float tol)
{
    if (!Finite(x, y))
        return nullptr;
    return dynamic_cast<CDrawLineBase*>(doc->HitTest(x, y, kPickMask, kPickExclude, tol));
}

// Whether (x, y) lies on the entity within tol (the entity's own hit test).
bool LiesOn(CDrawObj* entity, float x, float y, float tol)
{
    float hx = x, hy = y;
    return entity->HitTest(&hx, &hy, tol, kAnyType) != nullptr;
}

} // namespace
} // namespace tangenttools

// ---- 切线 (32787) ----

void CDesignView::ToolTangentLine(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(tangenttools::kTangentLine);
    if (kind == TOOL_RCLICK) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!(kind & tangenttools::kGivesPoint) || !tangenttools::Finite(x, y))
        return;
    if (step == 0) {
        CDrawObj* hit = tangenttools::HitTangentEntity(doc, x, y, 5.0f / Scale);
        if (!hit)
            return;
        MarkPickedEntity(hit);
        doc->AddToSelection(&hit, 1, false, false);
        SetToolStep(tangenttools::kTangentLine, 1);
        SetToolCursor(2, 0);
        return;
    }
    CDrawLineBase* entity = tangenttools::PickedLine(doc);
    if (!entity)
        return;
    if (step == 1)
        StartTangentLine(entity, x, y);
    else if (step == 2)
        EndTangentAtPoint(kind, x, y);
    else if (step == 3)
        EndTangentFromPoint(entity, x, y);
}

void CDesignView::StartTangentLine(CDrawObj* entity, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    auto* line = dynamic_cast<CDrawLineBase*>(entity);
    if (!line)
        return;
    if (!tangenttools::LiesOn(entity, x, y, 5.0f / Scale)) {
        // From a point off the entity: the entity is clicked next, on the side to touch.
        doc->PushPicked(new CDrawLine(x, y, x, y), tangenttools::kTangentLine);
        SetToolStep(tangenttools::kTangentLine, 3);
        return;
    }
    // At a point of the entity: the start moves to the nearest foot of the normals from it (the
    // first of equally near ones).
    FloatPoint touch{x, y};
    CPointList feet;
    if (line->GetFootOfPerpendicular(x, y, &feet) && !feet.IsEmpty()) {
        touch = feet[0];
        float best = std::hypot(feet[0].x - x, feet[0].y - y);
        for (int i = 1; i < feet.GetSize(); ++i) {
            const float d = std::hypot(feet[i].x - x, feet[i].y - y);
            if (d < best) {
                best = d;
                touch = feet[i];
            }
        }
    }
    auto band = std::make_unique<CDrawLine>();
    float a, b, c;
    // No tangent there: the click is ignored and the step stays.
    if (!line->GetTangentLineAt(touch.x, touch.y, band.get()) || !band->GetLineEquation(&a, &b, &c))
        return;
    if (!doc->AllocIndexArray(4))
        return;
    int* index = doc->GetIndexArray();
    tangenttools::StoreFloat(index, a);
    tangenttools::StoreFloat(index + 1, b);
    tangenttools::StoreFloat(index + 2, c);
    tangenttools::StoreFloat(index + 3, 0.0f);
    band->SetPoint(1, touch.x, touch.y);
    doc->PushPicked(band.release(), tangenttools::kTangentLine);
    SetToolStep(tangenttools::kTangentLine, 2);
}

void CDesignView::EndTangentAtPoint(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int* index = doc->GetIndexArray();
    if (!index || doc->GetIndexCount() < 4)
        return;
    CDrawObj* band = doc->PopPicked(tangenttools::kTangentLine);
    if (!band)
        return;
    {
        CXorDrawing xor_(*this);
        xor_.Draw(band);
        const float a = tangenttools::LoadFloat(index), b = tangenttools::LoadFloat(index + 1),
                    c = tangenttools::LoadFloat(index + 2);
        const float tx = band->GetPointX(0), ty = band->GetPointY(0);
        FloatPoint end;
        if (kind & tangenttools::kTyped) {
            // A typed length runs against the entity's direction of travel, (b, -a); a negative
            // one along it.
            const float norm = std::sqrt(a * a + b * b);
            end = {tx + x * b / norm, ty - x * a / norm};
        } else
            end = tangenttools::FootOn(a, b, c, x, y);
        // A line whose ends coincide (or an end beyond the float range) is not added.
        if (band->SetPoint(1, end.x, end.y) && (band->m_dwState & DOS_VALID) && doc->AddObject(band))
            xor_.Draw(band);
        else
            delete band;
    }
    RestartTool();
}

void CDesignView::EndTangentFromPoint(CDrawObj* entity, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    CDrawObj* band = doc->PopPicked(tangenttools::kTangentLine);
    if (band) {
        CXorDrawing xor_(*this);
        xor_.Draw(band);
        auto* line = dynamic_cast<CDrawLine*>(band);
        auto* target = dynamic_cast<CDrawLineBase*>(entity);
        const float sx = band->GetPointX(0), sy = band->GetPointY(0);
        // The tangent must be the entity's answer: from a start inside a circle there is none,
        // and the rubber line to the click is no tangent.
        if (line && target && tangenttools::LiesOn(entity, x, y, 5.0f / Scale) &&
            target->GetTangentFrom(sx, sy, x, y, line) && (line->m_dwState & DOS_VALID) &&
            tangenttools::Finite(line->GetPointX(0), line->GetPointY(0)) &&
            tangenttools::Finite(line->GetPointX(1), line->GetPointY(1)) && doc->AddObject(line))
            xor_.Draw(line);
        else
            delete band;
    }
    RestartTool();
}

void CDesignView::PreviewTangentLine(unsigned, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(tangenttools::kTangentLine);
    if (step != 2 && step != 3)
        return;
    auto* band = dynamic_cast<CDrawLine*>(doc->TopPicked(tangenttools::kTangentLine));
    if (!band || !tangenttools::Finite(x, y))
        return;
    if (step == 3) {
        CXorDrawing xor_(*this);
        xor_.Draw(band);
        band->SetPoint(1, x, y);
        xor_.Draw(band);
        return;
    }
    const int* index = doc->GetIndexArray();
    if (!index || doc->GetIndexCount() < 4)
        return;
    const float a = tangenttools::LoadFloat(index), b = tangenttools::LoadFloat(index + 1),
                c = tangenttools::LoadFloat(index + 2);
    const FloatPoint end = tangenttools::FootOn(a, b, c, x, y);
    {
        CXorDrawing xor_(*this);
        xor_.Draw(band);
        band->SetPoint(1, end.x, end.y);
        xor_.Draw(band);
    }
    // The length, negative when the end lies on the side of the direction of travel (-b, a) from
    // the touching point, so that typing the number shown gives the segment shown. The larger
    // component of the direction decides; at 45 degrees the x coordinates do.
    const float tx = band->GetPointX(0), ty = band->GetPointY(0);
    auto sign = [](float v) { return v > 0.0f ? 1 : -1; };
    bool along;
    if (std::fabs(a) > std::fabs(b))
        along = sign(end.y - ty) == sign(a);
    else
        along = sign(end.x - tx) == -sign(b);
    const float length = std::hypot(end.x - tx, end.y - ty);
    PostShownValue(along ? -length : length);
}

// ---- 公切线 (32788) ----

void CDesignView::ToolCommonTangent(unsigned kind, float x, float y)
{
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(tangenttools::kCommonTangent);
    if (kind == TOOL_RCLICK) {
        EndTool();
        return;
    }
    if (!(kind & tangenttools::kGivesPoint))
        return;
    // The first entity is marked picked, so the hit test of the second click skips it.
    CDrawObj* hit = tangenttools::HitTangentEntity(doc, x, y, 5.0f / Scale);
    if (!hit)
        return;
    MarkPickedEntity(hit);
    if (step == 0) {
        doc->AddToSelection(&hit, 1, true, false);
        doc->PushPicked(new CDrawPoint(x, y), tangenttools::kCommonTangent);
        SetToolStep(tangenttools::kCommonTangent, 1);
        return;
    }
    CDrawLineBase* first = tangenttools::PickedLine(doc);
    const std::unique_ptr<CDrawObj> firstPick(doc->PopPicked(tangenttools::kCommonTangent));
    if (first && firstPick) {
        const CDrawPoint secondPick(x, y);
        auto line = std::make_unique<CDrawLine>();
        if (first->GetCommonTangents(firstPick.get(), hit, &secondPick, line.get()) && (line->m_dwState & DOS_VALID) &&
            tangenttools::Finite(line->GetPointX(0), line->GetPointY(0)) &&
            tangenttools::Finite(line->GetPointX(1), line->GetPointY(1)) && doc->AddObject(line.get())) {
            CDrawLine* made = line.release();
            CXorDrawing xor_(*this);
            xor_.Draw(made);
        }
    }
    RestartTool();
}
