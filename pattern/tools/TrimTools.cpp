// The pattern view's trim, break and extend-to tools: 修剪 (32824), 断开 (32825) and 延伸至 (32826).
// None has a preview. Each change of the document is one undo step through the store's replace
// operations; a line of a pattern piece is changed by replacing the whole piece with a copy.
//
// 修剪 keeps the lines that take part in the document's selection list. 断开 keeps the picked line
// there and the piece holding it in the view (BreakPiece), so that a break left half-way in one
// window never reaches into another window's document. 延伸至 keeps its walls marked picked in
// the selection list and collects copies of them, joined end to end, in a chain on the pick
// stack: turning a wall round to join the chain turns the chain's copy, never the document's
// wall.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kTrimCommand = 32824;
constexpr unsigned kBreakCommand = 32825;
constexpr unsigned kExtendToCommand = 32826;

// Any line-like entity; a pattern piece is looked into and its member under the point answered.
constexpr uint32_t kTrimLineOrPieceMember = DOT_PIECE | DOT_LINEBASE;

bool TrimGivesPoint(unsigned kind)
{
    return (kind & 0x1u) != 0;
}

bool TrimFinitePoint(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

CDrawLineBase* TrimAsLine(CDrawObj* e)
{
    return e && (e->m_dwType & DOT_LINEBASE) ? dynamic_cast<CDrawLineBase*>(e) : nullptr;
}

// Whether obj is one of the document's entities (compared by address only, so that an entity
// that has gone is never looked at).
bool TrimInDocument(CDesignDoc* doc, const CDrawObj* obj)
{
    if (!obj)
        return false;
    for (int i = 0; i < doc->GetObjectCount(); ++i)
        if (doc->GetObjectAt(i) == obj)
            return true;
    return false;
}

// The parts of an operation's composite, in order.
std::vector<CDrawObj*> TrimPartsOf(const CDrawComposite& c)
{
    std::vector<CDrawObj*> parts;
    for (int i = 0; i < c.GetChildCount(); ++i)
        if (CDrawObj* part = c.GetChild(i))
            parts.push_back(part);
    return parts;
}

} // namespace

// ---- 修剪 ----

void CDesignView::ToolTrim(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kTrimCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);

    if (kind == TOOL_RCLICK) {
        if (step == 0) {
            // The picking ends: the selected lines outside pattern pieces take part.
            CDrawComposite gathered;
            doc->CollectSelectedLines(&gathered);
            gathered.SetOwnsChildren(false);
            std::vector<CDrawObj*> lines;
            for (CDrawObj* e : TrimPartsOf(gathered))
                if (((e->m_dwType & DOT_PIECE) == 0 || e->m_dwType == DOT_PIECE) && TrimAsLine(e))
                    lines.push_back(e);
            if (lines.empty()) {
                EndTool();
                return;
            }
            doc->AddToSelection(lines.data(), static_cast<int>(lines.size()), false, false);
            doc->SetStep(1, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
            SetToolCursor(7, 0);
        } else {
            // Their highlight goes; the tool starts over.
            CXorDrawing xorDrawing(*this);
            for (int i = 0; i < doc->GetSelectionCount(); ++i)
                xorDrawing.Draw(doc->GetSelectedAt(i));
            RestartTool();
        }
        return;
    }
    if (!TrimGivesPoint(kind) || !TrimFinitePoint(x, y))
        return;

    if (step == 0) {
        PickEntity(x, y, true, 0xFFFFFFFFu, 0);
        return;
    }
    if (step != 1)
        return;

    // The line to trim: the first entry of the list under the click.
    const float tol = 5.0f / Scale;
    CDrawLineBase* line = nullptr;
    for (int i = 0; i < doc->GetSelectionCount() && !line; ++i) {
        CDrawObj* entry = doc->GetSelectedAt(i);
        float hx = x, hy = y;
        if (entry && entry->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
            line = TrimAsLine(entry);
    }
    if (!line)
        return;

    // The trim point: the foot of the normal nearest to the click (the first of equally near).
    CPointList feet;
    line->GetFootOfPerpendicular(x, y, &feet);
    int nearest = -1;
    double nearestDistance = 0.0;
    for (int i = 0; i < feet.GetSize(); ++i) {
        if (!TrimFinitePoint(feet[i].x, feet[i].y))
            continue;
        const double d = std::hypot(static_cast<double>(feet[i].x) - x, static_cast<double>(feet[i].y) - y);
        if (nearest < 0 || d < nearestDistance) {
            nearest = i;
            nearestDistance = d;
        }
    }
    // The cut points: the line's crossings with every other entry, as drawn.
    CPointList cuts;
    for (int i = 0; i < doc->GetSelectionCount(); ++i) {
        CDrawObj* other = doc->GetSelectedAt(i);
        if (other && other != line)
            line->GetIntersections(other, &cuts, 0);
    }
    if (nearest < 0 || cuts.IsEmpty())
        return;

    CDrawObj* trimmed = line;
    doc->RemoveFromSelection(&trimmed);
    const CDrawPoint trimPoint(feet[nearest].x, feet[nearest].y);
    CDrawComposite remaining;
    line->TrimAtPoint(&trimPoint, &cuts, &remaining);
    std::vector<CDrawObj*> parts = TrimPartsOf(remaining);
    for (CDrawObj* part : parts)
        part->Select(true);
    {
        // The line's highlighted image goes, the parts appear highlighted.
        CXorDrawing xorDrawing(*this);
        line->Select(true);
        xorDrawing.Draw(line);
        line->Select(false);
        for (CDrawObj* part : parts)
            xorDrawing.Draw(part);
    }
    CDrawObj* old = line;
    if (!doc->ReplaceObjects(&old, 1, parts.data(), static_cast<int>(parts.size()))) {
        // Nothing changed: the line takes part again, the parts go with the composite.
        line->Select(true);
        doc->AddToSelection(&old, 1, false, false);
        Invalidate(true);
        return;
    }
    remaining.SetOwnsChildren(false);
    // The parts take part as cutting lines after the remaining entries.
    if (!parts.empty())
        doc->AddToSelection(parts.data(), static_cast<int>(parts.size()), false, false);
    PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
}

// ---- 断开 ----

void CDesignView::ToolBreak(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kBreakCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);

    if (kind == TOOL_RCLICK) {
        EndTool();
        BreakPiece = nullptr;
        return;
    }
    if (!TrimGivesPoint(kind) || !TrimFinitePoint(x, y))
        return;
    const float tol = 5.0f / Scale;

    if (step == 0) {
        BreakPiece = nullptr;
        CDrawObj* line = TrimAsLine(doc->HitTest(x, y, DOT_LINEBASE, DOT_PIECE, tol));
        if (!line) {
            // Only an inner line of a pattern piece can be broken.
            CDrawObj* member = TrimAsLine(doc->HitTest(x, y, kTrimLineOrPieceMember, 0, tol));
            if (!member)
                return;
            CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
            auto* piece = hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
            if (!piece || !piece->IsInnerEntity(member))
                return;
            BreakPiece = piece;
            piece->NumberParts();
            line = member;
        }
        MarkPickedEntity(line);
        doc->AddToSelection(&line, 1, false, false);
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        SetToolCursor(2, 0);
        return;
    }
    if (step != 1)
        return;

    CDrawObj* picked = doc->GetSelectionCount() > 0 ? doc->GetSelectedAt(0) : nullptr;
    CDrawLineBase* line = TrimAsLine(picked);
    float hx = x, hy = y;
    if (!line || !line->HitTest(&hx, &hy, tol, 0xFFFFFFFFu)) {
        RestartTool();
        return;
    }
    float px = x, py = y;
    line->PlacePointOn(&px, &py);
    CPointList at;
    if (TrimFinitePoint(px, py))
        at.AddPointIfApart(px, py, 1.0f);
    CDrawComposite split;
    line->SplitAtPoints(&at, &split);
    std::vector<CDrawObj*> parts = TrimPartsOf(split);

    CDrawObj* pieceObj = BreakPiece;
    BreakPiece = nullptr;
    if (!parts.empty()) {
        if (!pieceObj) {
            CDrawObj* old = line;
            if (doc->ReplaceObjects(&old, 1, parts.data(), static_cast<int>(parts.size())))
                split.SetOwnsChildren(false);
        } else if (auto* piece = TrimInDocument(doc, pieceObj) ? dynamic_cast<CDrawPiece*>(pieceObj) : nullptr;
                   piece && piece->IsInnerEntity(line)) {
            // The piece's copy holds the parts in the place of the line.
            piece->NumberParts();
            std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
            CDrawObj* inCopy = copy ? copy->GetEntity(line->m_nIndex) : nullptr;
            if (inCopy && copy->IsInnerEntity(inCopy) && copy->RemoveEntity(inCopy, true)) {
                split.SetOwnsChildren(false);
                for (CDrawObj* part : parts)
                    copy->AddInnerEntity(part, 0);
                copy->NumberParts();
                if (doc->ReplaceObject(piece, copy.get()))
                    (void)copy.release();
            }
        }
    }
    RestartTool();
}

// ---- 延伸至 ----

void CDesignView::ToolExtendTo(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kExtendToCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);

    if (kind == TOOL_RCLICK) {
        if (step == 0) {
            EndTool();
        } else if (step == 1) {
            doc->SetStep(2, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
        } else {
            RestartTool();
        }
        return;
    }
    if (!TrimGivesPoint(kind) || !TrimFinitePoint(x, y))
        return;
    const float tol = 5.0f / Scale;

    if (step == 0 || step == 1) {
        CDrawObj* wall = TrimAsLine(doc->HitTest(x, y, kTrimLineOrPieceMember, 0, tol));
        if (!wall)
            return;
        MarkPickedEntity(wall);
        if (step == 0) {
            auto walls = std::make_unique<CDrawPoly>();
            if (walls->AddJoiningCopy(wall) < 0)
                return;
            doc->AddToSelection(&wall, 1, true, false);
            doc->PushPicked(walls.release(), cmd);
            doc->SetStep(1, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
            return;
        }
        auto* walls = dynamic_cast<CDrawPoly*>(doc->TopPicked(cmd));
        // A wall that does not meet an end of the chain, or a closed chain, refuses it: the wall
        // stays pickable.
        if (walls && walls->AddJoiningCopy(wall) >= 0)
            doc->AddToSelection(&wall, 1, true, false);
        return;
    }
    if (step != 2)
        return;

    CDrawObj* hit = doc->HitTest(x, y, DOT_LINEBASE, 0, tol);
    CDrawLineBase* line = TrimAsLine(hit);
    auto* walls = dynamic_cast<CDrawPoly*>(doc->TopPicked(cmd));
    if (!line || !walls)
        return;

    if (line->m_dwType & DOT_LINE) {
        std::unique_ptr<CDrawObj> copyObj(CloneObject(line));
        auto* copy = TrimAsLine(copyObj.get());
        if (!copy || !copy->ExtendToBoundary(walls, x, y))
            return;
        CDrawObj* old = line;
        if (!doc->ReplaceObject(old, copy))
            return;
        (void)copyObj.release();
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(old);
        xorDrawing.Draw(copy);
        return;
    }
    if (!(line->m_dwType & (DOT_CURVE | DOT_POLY)))
        return;

    // The end to extend: the one nearer to the click (the start of equally near ends).
    const int last = line->GetPointCount() - 1;
    if (last < 1)
        return;
    const float sx = line->GetPointX(0), sy = line->GetPointY(0);
    const float ex = line->GetPointX(last), ey = line->GetPointY(last);
    const bool atStart = std::hypot(static_cast<double>(sx) - x, static_cast<double>(sy) - y) <=
                         std::hypot(static_cast<double>(ex) - x, static_cast<double>(ey) - y);
    const float endX = atStart ? sx : ex, endY = atStart ? sy : ey;

    // The tangent at that end, 10000 to each side of it, against the walls.
    auto extension = std::make_unique<CDrawLine>();
    if (!line->GetTangentLineAt(endX, endY, extension.get()))
        return;
    const float dx = extension->GetPointX(1) - extension->GetPointX(0);
    const float dy = extension->GetPointY(1) - extension->GetPointY(0);
    CDrawLine both(*extension);
    both.SetPoint(0, extension->GetPointX(0) - dx, extension->GetPointY(0) - dy);
    CPointList crossings;
    both.GetIntersections(walls, &crossings, 0);
    int nearest = -1;
    double nearestDistance = 0.0;
    for (int i = 0; i < crossings.GetSize(); ++i) {
        if (!TrimFinitePoint(crossings[i].x, crossings[i].y))
            continue;
        const double d =
            std::hypot(static_cast<double>(crossings[i].x) - endX, static_cast<double>(crossings[i].y) - endY);
        if (nearest < 0 || d < nearestDistance) {
            nearest = i;
            nearestDistance = d;
        }
    }
    // No crossing, or the end already lies on the walls: nothing to add.
    if (nearest < 0 || !(nearestDistance > 1.0))
        return;
    extension->SetPoint(0, endX, endY);
    extension->SetPoint(1, crossings[nearest].x, crossings[nearest].y);

    auto chain = std::make_unique<CDrawPoly>();
    CDrawObj* lineCopy = CloneObject(line);
    if (!lineCopy || chain->AddChild(lineCopy) < 0) {
        delete lineCopy;
        return;
    }
    if (chain->AddChild(extension.get()) < 0)
        return;
    (void)extension.release();
    CDrawObj* old = line;
    if (!doc->ReplaceObject(old, chain.get()))
        return;
    CDrawPoly* made = chain.release();
    CXorDrawing xorDrawing(*this);
    xorDrawing.Draw(old);
    xorDrawing.Draw(made);
}
