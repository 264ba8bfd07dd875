// The pattern view's figure tools: 矩形 (32779), 正多边形 (32780) and 多重线 (32792). Each figure
// ends up as plain straight lines, all lines of one figure added to the document in one undo step.
//
// The rubber objects live on the pick stack and are on the screen, drawn once in XOR; a change
// erases one, changes it and draws it again. The rectangle's pick stack holds the rectangle; the
// polygon's, bottom first, the radius segment from the centre and the polygon; the multi-line's
// the multi-line, then its points A (start of the pending segment) and B (its end, at the
// cursor). The index array holds floats: the polygon's number of sides and size mode, the
// multi-line's number of lines and spacing.
//
// The multi-line is drawn element by element: its chain, the inner elements of its offset lines,
// and what the pending segment changes or brings (the offset lines' first and last elements, the
// segment and its offset copies, as CDrawMultiLine::CopyTailWith makes them). A move redraws only
// the last group, so that it costs the same after a hundred segments as after one.
//
// Typed counts are the numbers as typed made whole; a count that is not a finite number, or above
// the tool's largest, is refused and the step stays, as is a spacing that would put the last line
// at no finite distance.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawMultiLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "lines/DrawRegularPolygon.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <memory>
#include <vector>

namespace figuretools {
namespace {

using toolhelpers::LoadFloat;
using toolhelpers::StoreFloat;

constexpr unsigned kRectangle = 32779;
constexpr unsigned kRegularPolygon = 32780;
constexpr unsigned kMultiLine = 32792;

// The kinds' bits: a point is given; a number was typed.
constexpr unsigned kGivesPoint = 0x1;
constexpr unsigned kTyped = 0x800000;


// A typed count or mode as the number typed, made whole: truncated in millimetres; in the other
// units rounded up when its fraction is above one half (a typed 3 in inches comes back as
// 2.99999…). False for a number that is not finite.
bool WholeTyped(double typed, bool millimetres, double& whole)
{
    if (!std::isfinite(typed))
        return false;
    whole = std::trunc(typed);
    if (!millimetres && typed - whole > 0.5)
        whole += 1.0;
    return true;
}

// The document's entities out of a composite's children: added as one undo step when there are
// any; the composite stops owning them once the document holds them. False when nothing was added.
bool AddChildrenToDocument(CDesignDoc* doc, CDrawComposite& lines)
{
    std::vector<CDrawObj*> list;
    for (int i = 0; i < lines.GetChildCount(); ++i)
        if (CDrawObj* e = lines.GetChild(i))
            list.push_back(e);
    if (list.empty() || !doc->AddObjects(list.data(), static_cast<int>(list.size())))
        return false;
    lines.SetOwnsChildren(false);
    return true;
}

// The direction from (cx, cy) to (x, y).
float Direction(float cx, float cy, float x, float y)
{
    return static_cast<float>(std::atan2(static_cast<double>(y) - cy, static_cast<double>(x) - cx));
}
float Distance(float cx, float cy, float x, float y)
{
    return static_cast<float>(std::hypot(static_cast<double>(x) - cx, static_cast<double>(y) - cy));
}

// What a move of the multi-line's pending segment redraws: the offset lines' first and last
// elements and, when the segment from a to b would be added, the segment and its offset copies.
void DrawMultiLineTail(CDesignView::CXorDrawing& xorDrawing, const CDrawMultiLine& multi, const CDrawObj& a,
                       const CDrawObj& b)
{
    CDrawLine segment(a.GetPointX(0), a.GetPointY(0), b.GetPointX(0), b.GetPointY(0));
    CDrawComposite tail;
    multi.CopyTailWith(&segment, &tail);
    for (int i = 0; i < tail.GetChildCount(); ++i)
        xorDrawing.Draw(tail.GetChild(i));
}

// The whole multi-line with its pending segment from a to b: its chain, the inner elements of
// its offset lines, then the tail.
void DrawMultiLineWhole(CDesignView::CXorDrawing& xorDrawing, const CDrawMultiLine& multi, const CDrawObj& a,
                        const CDrawObj& b)
{
    for (int i = 0; i < multi.GetChildCount(); ++i)
        xorDrawing.Draw(multi.GetChild(i));
    for (const auto& line : multi.m_pOffsetLines)
        for (int i = 1; i + 1 < line->GetChildCount(); ++i)
            xorDrawing.Draw(line->GetChild(i));
    DrawMultiLineTail(xorDrawing, multi, a, b);
}

} // namespace
} // namespace figuretools

// ---- 矩形 (32779) ----

void CDesignView::ToolRectangle(unsigned kind, float x, float y)
{
    using namespace figuretools;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kRectangle);
    if (kind == TOOL_RCLICK) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!(kind & kGivesPoint) || !std::isfinite(x) || !std::isfinite(y))
        return;
    if (step == 0) {
        auto* rect = new CDrawRect(x, y, x, y);
        doc->PushPicked(rect, kRectangle);
        CXorDrawing(*this).Draw(rect);
        SetToolStep(kRectangle, 1);
        return;
    }
    std::unique_ptr<CDrawObj> rect(doc->PopPicked(kRectangle));
    auto* r = dynamic_cast<CDrawRect*>(rect.get());
    if (!r)
        return;
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(r);
    r->SetPoint(1, x, y);
    xorDrawing.Draw(r);
    CDrawComposite edges;
    if (r->AddEdgeLines(&edges))
        AddChildrenToDocument(doc, edges);
    RestartTool();
}

void CDesignView::PreviewRectangle(unsigned, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDrawObj* rect = GetDocument()->TopPicked(figuretools::kRectangle);
    if (!dynamic_cast<CDrawRect*>(rect))
        return;
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(rect);
    rect->SetPoint(1, x, y);
    xorDrawing.Draw(rect);
}

// ---- 正多边形 (32780) ----

void CDesignView::ToolRegularPolygon(unsigned kind, float x, float y)
{
    using namespace figuretools;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kRegularPolygon);
    if (kind == TOOL_RCLICK) {
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!(kind & kGivesPoint))
        return;
    const bool typed = (kind & kTyped) != 0;
    const bool millimetres = doc->m_nUnit == 0;
    switch (step) {
    case 0: {
        double sides = 0.0;
        if (!typed || !WholeTyped(TypedNumber(x), millimetres, sides) || sides > kMaxPolygonSides)
            return;
        if (!doc->AllocIndexArray(3))
            return;
        int* index = doc->GetIndexArray();
        // Fewer than three sides make no polygon; the count is kept as -1 then.
        StoreFloat(index, static_cast<float>(sides < 0.0 ? -1.0 : sides));
        StoreFloat(index + 1, 0.0f);
        StoreFloat(index + 2, 0.0f);
        SetToolStep(kRegularPolygon, 1);
        return;
    }
    case 1: {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        auto* radius = new CDrawLine(x, y, x, y);
        auto* polygon = new CDrawRegularPolygon(x, y, 0.0f, 0, 0, 0.0f);
        doc->PushPicked(radius, kRegularPolygon);
        doc->PushPicked(polygon, kRegularPolygon);
        CXorDrawing(*this).Draw(radius);
        SetToolStep(kRegularPolygon, 2);
        return;
    }
    case 2:
    case 3:
        break;
    default:
        return;
    }
    int* index = doc->GetIndexArray();
    if (!index || doc->GetIndexCount() < 3)
        return;
    if (step == 2 && typed) {
        double mode = 0.0;
        if (!WholeTyped(TypedNumber(x), millimetres, mode))
            return;
        StoreFloat(index + 1, static_cast<float>(mode == 1.0 || mode == 2.0 ? mode : 0.0));
        SetToolStep(kRegularPolygon, 3);
        return;
    }
    // A typed size that is not a number is refused; the step stays.
    if (!std::isfinite(x) || (!typed && !std::isfinite(y)))
        return;
    std::unique_ptr<CDrawObj> polygonObj(doc->PopPicked(kRegularPolygon));
    std::unique_ptr<CDrawObj> radius(doc->PopPicked(kRegularPolygon));
    auto* polygon = dynamic_cast<CDrawRegularPolygon*>(polygonObj.get());
    if (!polygon || !radius) {
        RestartTool();
        return;
    }
    CXorDrawing xorDrawing(*this);
    if (polygon->m_dwState & DOS_VALID)
        xorDrawing.Draw(polygon);
    xorDrawing.Draw(radius.get());
    const float cx = radius->GetPointX(0), cy = radius->GetPointY(0);
    const int sides = static_cast<int>(LoadFloat(index));
    const int mode = step == 3 ? static_cast<int>(LoadFloat(index + 1)) : 0;
    if (step == 3 && typed)
        polygon->Rebuild(cx, cy, x, mode, sides, 0.0f);
    else
        polygon->Rebuild(cx, cy, Distance(cx, cy, x, y), mode, sides, Direction(cx, cy, x, y));
    if (polygon->m_dwState & DOS_VALID) {
        xorDrawing.Draw(polygon);
        AddChildrenToDocument(doc, *polygon);
    }
    RestartTool();
}

void CDesignView::PreviewRegularPolygon(unsigned, float x, float y)
{
    using namespace figuretools;
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kRegularPolygon);
    const int* index = doc->GetIndexArray();
    if ((step != 2 && step != 3) || !index || doc->GetIndexCount() < 3)
        return;
    CDrawObj* polygonObj = doc->PopPicked(kRegularPolygon);
    auto* polygon = dynamic_cast<CDrawRegularPolygon*>(polygonObj);
    CDrawObj* radius = doc->TopPicked(kRegularPolygon);
    if (!polygon || !radius) {
        delete polygonObj;
        return;
    }
    CXorDrawing xorDrawing(*this);
    // The polygon is on the screen exactly while it is valid.
    if (polygon->m_dwState & DOS_VALID)
        xorDrawing.Draw(polygon);
    xorDrawing.Draw(radius);
    radius->SetPoint(1, x, y);
    const float cx = radius->GetPointX(0), cy = radius->GetPointY(0);
    polygon->Rebuild(cx, cy, Distance(cx, cy, x, y), 0, static_cast<int>(LoadFloat(index)), Direction(cx, cy, x, y));
    if (polygon->m_dwState & DOS_VALID)
        xorDrawing.Draw(polygon);
    xorDrawing.Draw(radius);
    doc->PushPicked(polygon, kRegularPolygon);
}

// ---- 多重线 (32792) ----

void CDesignView::ToolMultiLine(unsigned kind, float x, float y)
{
    using namespace figuretools;
    CDesignDoc* doc = GetDocument();
    const int step = doc->GetStep(kMultiLine);
    const bool typed = (kind & kTyped) != 0;

    if (kind == TOOL_RCLICK) {
        if (step != 3) {
            EndTool();
            return;
        }
        std::unique_ptr<CDrawObj> b(doc->PopPicked(kMultiLine));
        std::unique_ptr<CDrawObj> a(doc->PopPicked(kMultiLine));
        std::unique_ptr<CDrawObj> multiObj(doc->PopPicked(kMultiLine));
        auto* multi = dynamic_cast<CDrawMultiLine*>(multiObj.get());
        if (multi && a && b && std::isfinite(x) && std::isfinite(y)) {
            CXorDrawing xorDrawing(*this);
            DrawMultiLineWhole(xorDrawing, *multi, *a, *b);
            b->SetPoint(0, x, y);
            CDrawLine last(a->GetPointX(0), a->GetPointY(0), x, y);
            multi->AddChildCopy(&last);
            DrawMultiLineWhole(xorDrawing, *multi, *b, *b);
            CDrawComposite lines;
            multi->TransferElementsTo(&lines);
            // Handed over, nobody owns the elements: the document takes them, or they go here.
            if (!AddChildrenToDocument(doc, lines))
                for (int i = 0; i < lines.GetChildCount(); ++i)
                    delete lines.GetChild(i);
        }
        RestartTool();
        return;
    }
    if (!(kind & kGivesPoint))
        return;

    switch (step) {
    case 0: {
        double count = 0.0;
        if (!typed || !WholeTyped(TypedNumber(x), doc->m_nUnit == 0, count) || count > kMaxMultiLineCount)
            return;
        if (!doc->AllocIndexArray(2))
            return;
        int* index = doc->GetIndexArray();
        StoreFloat(index, static_cast<float>(count < 1.0 ? 1.0 : count));
        StoreFloat(index + 1, 0.0f);
        SetToolStep(kMultiLine, 1);
        return;
    }
    case 1: {
        int* index = doc->GetIndexArray();
        if (!typed || !index || doc->GetIndexCount() < 2)
            return;
        // The farthest line must lie at a finite distance.
        const double farthest = static_cast<double>(x) * (LoadFloat(index) - 1.0f);
        if (!std::isfinite(x) || !std::isfinite(static_cast<float>(farthest)))
            return;
        StoreFloat(index + 1, x);
        SetToolStep(kMultiLine, 2);
        return;
    }
    case 2: {
        const int* index = doc->GetIndexArray();
        if (!index || doc->GetIndexCount() < 2 || !std::isfinite(x) || !std::isfinite(y))
            return;
        doc->PushPicked(new CDrawMultiLine(static_cast<int>(LoadFloat(index)), LoadFloat(index + 1)), kMultiLine);
        doc->PushPicked(new CDrawPoint(x, y), kMultiLine);
        doc->PushPicked(new CDrawPoint(x, y), kMultiLine);
        SetToolStep(kMultiLine, 3);
        return;
    }
    case 3: {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        CDrawObj* b = doc->PopPicked(kMultiLine);
        CDrawObj* a = doc->PopPicked(kMultiLine);
        auto* multi = dynamic_cast<CDrawMultiLine*>(doc->TopPicked(kMultiLine));
        if (!multi || !a || !b) {
            delete a;
            delete b;
            RestartTool();
            return;
        }
        {
            CXorDrawing xorDrawing(*this);
            DrawMultiLineWhole(xorDrawing, *multi, *a, *b);
            b->SetPoint(0, x, y);
            // A segment of zero length (a click on the last point) is refused by the multi-line.
            CDrawLine segment(a->GetPointX(0), a->GetPointY(0), x, y);
            multi->AddChildCopy(&segment);
            a->SetPoint(0, x, y);
            DrawMultiLineWhole(xorDrawing, *multi, *a, *b);
        }
        doc->PushPicked(a, kMultiLine);
        doc->PushPicked(b, kMultiLine);
        return;
    }
    default:
        return;
    }
}

void CDesignView::PreviewMultiLine(unsigned, float x, float y)
{
    using namespace figuretools;
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(kMultiLine) != 3)
        return;
    CDrawObj* b = doc->PopPicked(kMultiLine);
    CDrawObj* a = doc->PopPicked(kMultiLine);
    auto* multi = dynamic_cast<CDrawMultiLine*>(doc->TopPicked(kMultiLine));
    if (multi && a && b) {
        CXorDrawing xorDrawing(*this);
        DrawMultiLineTail(xorDrawing, *multi, *a, *b);
        b->SetPoint(0, x, y);
        DrawMultiLineTail(xorDrawing, *multi, *a, *b);
    }
    if (a)
        doc->PushPicked(a, kMultiLine);
    if (b)
        doc->PushPicked(b, kMultiLine);
}
