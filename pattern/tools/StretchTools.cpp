// The pattern view's stretch tool: 拉伸 (32823).
//
// Step 0 and 1 take the corners of a window; at the second corner the window catches its
// entities: the free line-like entities lying in it or crossing it, and for every pattern piece
// without pleats whose outline it touches, the outline elements it touches and every inner line
// and point of the piece. They go into the document's selection list, and clones of them, in the
// same order, into a working composite on the pick stack under the window. Step 2 takes the base
// point (inside the window), step 3 the target. At the target fresh clones of the selection are
// stretched by the displacement from the base point (an entity with both ends in the window
// moves, one with one end in it moves that end), the inner lines of each touched piece are laid
// back onto the outline elements they ended on, and everything goes into the document as one
// undo step: each free entity replaced by its clone, each piece by a copy holding the stretched
// members with its seam allowance, corners and marks rebuilt.
//
// The pieces that the window touched are kept in the view (StretchPieceList, StretchPieceBounds),
// so that a stretch left half-way in one window is not disturbed by a stretch in another.
//
// Between the steps the window stays on the screen in XOR with a grey dashed pen; at step 3 the
// stretched clones and the displaced window follow the pointer.
#include "view/DesignView.h"

#include "Gdi.h"
#include "Numeric.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "base/EntityRelationTable.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kStretchCommand = 32823;
constexpr COLORREF kStretchWindowColour = 0x808080;

bool StretchFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// Whether the piece holds a pleat: a relation of a pleat's kinds.
bool StretchPieceHasPleat(const CDrawPiece& piece)
{
    const CEntityRelationTable* relations = piece.m_pRelations;
    if (!relations)
        return false;
    for (int i = 0; i < relations->GetCount(); ++i) {
        int type = 0;
        relations->GetAt(i, nullptr, nullptr, &type, nullptr);
        if (type >= PRT_PLEAT_SIDE1 && type <= PRT_PLEAT_MARK)
            return true;
    }
    return false;
}

// Whether obj is one of the document's entities (compared as addresses only).
bool StretchDocumentHolds(const CDesignDoc* doc, const CDrawObj* obj)
{
    if (!obj)
        return false;
    for (int i = 0; i < doc->GetObjectCount(); ++i)
        if (doc->GetObjectAt(i) == obj)
            return true;
    return false;
}

// The working composite refilled with fresh clones of the selection entries, in list order;
// false (the composite emptied) when one cannot be cloned. clearHidden: the clones lose the hidden
// mark, so that they are drawn.
bool StretchRefillClones(const CDesignDoc* doc, CDrawComposite* work, bool clearHidden)
{
    work->RemoveAllPoints();
    for (int i = 0; i < doc->GetSelectionCount(); ++i) {
        const CDrawObj* entry = doc->GetSelectedAt(i);
        CDrawObj* clone = entry ? CloneObject(entry) : nullptr;
        if (!clone) {
            work->RemoveAllPoints();
            return false;
        }
        if (clearHidden)
            clone->m_dwState &= ~static_cast<uint32_t>(DOS_HIDDEN);
        work->CDrawComposite::AddChild(clone);
    }
    return true;
}

// Whether the stretch moves e: its first or last point lies in the window (widened by 0.1).
bool StretchEndInWindow(const CDrawRect& window, const CDrawObj* e)
{
    const int count = e ? e->GetPointCount() : 0;
    if (count < 1)
        return false;
    return window.ContainsPoint(e->GetPointX(0), e->GetPointY(0)) ||
           window.ContainsPoint(e->GetPointX(count - 1), e->GetPointY(count - 1));
}

// The three entries of the pick stack at step 3: the base line on top, the window under it and
// the working composite under that. Popped; all null when the stack does not hold them (nothing
// is popped then).
struct StretchPicks {
    CDrawLine* line = nullptr;
    CDrawRect* window = nullptr;
    CDrawComposite* work = nullptr;
};

StretchPicks PopStretchPicks(CDesignDoc* doc)
{
    StretchPicks picks;
    const int n = doc->GetPickedCount();
    if (n < 3)
        return picks;
    auto* line = dynamic_cast<CDrawLine*>(doc->GetPickedAt(n - 1));
    auto* window = dynamic_cast<CDrawRect*>(doc->GetPickedAt(n - 2));
    auto* work = dynamic_cast<CDrawComposite*>(doc->GetPickedAt(n - 3));
    if (!line || !window || !work)
        return picks;
    picks.line = static_cast<CDrawLine*>(doc->PopPicked(kStretchCommand));
    picks.window = static_cast<CDrawRect*>(doc->PopPicked(kStretchCommand));
    picks.work = static_cast<CDrawComposite*>(doc->PopPicked(kStretchCommand));
    return picks;
}

// The window as a whole-number rectangle (each corner truncated toward zero); a point lies in it
// when its truncated coordinates do, the right and top borders counting as outside.
struct StretchIntWindow {
    int x0, y0, x1, y1;
    explicit StretchIntWindow(const CDrawRect& r)
        : x0(TruncToInt(std::fmin(r.GetPointX(0), r.GetPointX(1)))),
          y0(TruncToInt(std::fmin(r.GetPointY(0), r.GetPointY(1)))),
          x1(TruncToInt(std::fmax(r.GetPointX(0), r.GetPointX(1)))),
          y1(TruncToInt(std::fmax(r.GetPointY(0), r.GetPointY(1))))
    {
    }
    bool Holds(float x, float y) const
    {
        const int ix = TruncToInt(x), iy = TruncToInt(y);
        return x0 <= ix && ix < x1 && y0 <= iy && iy < y1;
    }
};

// An inner line or point of a piece keeps its ends on the outline elements they lay on: for each
// end of source on the element (within 1.0), the clone's end goes to the same length along the
// stretched element from its start when the element's start and that end lie on the same side of
// the window, else to the same length back from its end. An end with no such point stays as
// stretched.
void KeepEndsOnElement(const CDrawObj* source, CDrawObj* clone, CDrawObj* element, const CDrawObj* elementClone,
                       const StretchIntWindow& window)
{
    auto* onElement = dynamic_cast<CDrawLineBase*>(element);
    const auto* onClone = dynamic_cast<const CDrawLineBase*>(elementClone);
    const int count = source->GetPointCount();
    if (!onElement || !onClone || count < 1 || element->GetPointCount() < 1 || clone->GetPointCount() != count)
        return;
    const bool elementStartIn = window.Holds(element->GetPointX(0), element->GetPointY(0));
    const int ends[2] = {0, count - 1};
    for (int end : ends) {
        const float ex = source->GetPointX(end), ey = source->GetPointY(end);
        float hx = ex, hy = ey;
        if (!element->HitTest(&hx, &hy, 1.0f, 0xFFFFFFFFu))
            continue;
        hx = ex;
        hy = ey;
        onElement->PlacePointOn(&hx, &hy);
        const float d = onElement->LengthToXY(hx, hy, 1);
        if (!(d >= 0.0f))
            continue;
        const float length = onElement->GetLength(nullptr, false);
        const float stretched = onClone->GetLength(nullptr, false);
        const bool sameSide = elementStartIn == window.Holds(ex, ey);
        const float along = sameSide ? d : stretched - (length - d);
        FloatPoint p;
        if (!(along >= 0.0f) || !std::isfinite(along) || !onClone->FirstPointAtLength(along, &p))
            continue;
        if (auto* line = dynamic_cast<CDrawLineBase*>(clone))
            line->SetEndPoint(end, p.x, p.y);
        else
            clone->SetPoint(end, p.x, p.y);
    }
}

} // namespace

void CDesignView::DrawStretchWindow(CXorDrawing& xorDrawing, CDrawObj* window)
{
    if (!window)
        return;
    CPen pen(PS_DASH, 1, kStretchWindowColour);
    CDC* dc = xorDrawing.DC();
    CPen* old = dc->SelectObject(&pen);
    DrawObject(window, dc, PaintWithCurrentPen);
    dc->SelectObject(old);
}

void CDesignView::ToolStretch(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kStretchCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (!(kind & 0x1u)) {
        // A right click: nothing changes.
        StretchPieceList.clear();
        StretchPieceBounds.clear();
        if (step == 0)
            EndTool();
        else
            RestartTool();
        return;
    }
    if (!StretchFinite(x, y))
        return;
    switch (step) {
    case 0: {
        auto* window = new CDrawRect(x, y, x, y);
        window->m_crColor = kStretchWindowColour;
        window->m_nLineStyle = 2;
        window->m_nLineWeight = 1;
        doc->PushPicked(window, cmd);
        // Drawn at once, so that the rubber band's first erasure takes it away again.
        {
            CXorDrawing xorDrawing(*this);
            DrawStretchWindow(xorDrawing, window);
        }
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        return;
    }
    case 1: {
        if (!dynamic_cast<CDrawRect*>(doc->TopPicked(cmd))) {
            EndTool();
            return;
        }
        std::unique_ptr<CDrawRect> window(static_cast<CDrawRect*>(doc->PopPicked(cmd)));
        {
            CXorDrawing xorDrawing(*this);
            DrawStretchWindow(xorDrawing, window.get());
        }
        window->SetPoint(1, x, y);
        window->Normalize();
        const float w = window->GetPointX(1) - window->GetPointX(0);
        const float h = window->GetPointY(1) - window->GetPointY(0);
        if (!(w > 1.0f) || !(h > 1.0f) || !CollectStretchedEntities(window.get())) {
            StretchPieceList.clear();
            StretchPieceBounds.clear();
            EndTool();
            return;
        }
        CDrawRect* shown = window.release();
        doc->PushPicked(shown, cmd);
        {
            CXorDrawing xorDrawing(*this);
            DrawStretchWindow(xorDrawing, shown);
        }
        doc->SetStep(2, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
        return;
    }
    case 2: {
        auto* window = dynamic_cast<CDrawRect*>(doc->TopPicked(cmd));
        if (!window || doc->GetPickedCount() < 2 || !window->ContainsPoint(x, y)) {
            // A base point outside the window (widened by 0.1) ends the tool.
            StretchPieceList.clear();
            StretchPieceBounds.clear();
            EndTool();
            return;
        }
        doc->PushPicked(new CDrawLine(x, y, x, y), cmd);
        doc->SetStep(3, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
        return;
    }
    case 3:
        CommitStretch(x, y);
        return;
    default:
        return;
    }
}

bool CDesignView::CollectStretchedEntities(CDrawRect* window)
{
    CDesignDoc* doc = m_pDocument;
    StretchPieceList.clear();
    StretchPieceBounds.clear();
    CDrawComposite collected;
    collected.SetOwnsChildren(false);
    // The free line-like entities in the window or crossing it, in array order.
    doc->CollectObjectsInRegion(window, &collected);
    // Then, piece by piece, the outline elements the window touches and every inner line and
    // point; pieces with pleats are left alone.
    for (int i = 0; i < doc->GetObjectCount(); ++i) {
        CDrawObj* obj = doc->GetObjectAt(i);
        if (!obj || obj->m_dwType != DOT_PIECE)
            continue;
        auto* piece = dynamic_cast<CDrawPiece*>(obj);
        if (!piece || StretchPieceHasPleat(*piece))
            continue;
        const int outlineCount = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
        bool touched = false;
        for (int k = 0; k < outlineCount && !touched; ++k)
            if (CDrawObj* e = piece->GetOutlineElement(k))
                touched = window->ClassifyEntity(e) >= 0;
        if (!touched)
            continue;
        piece->NumberParts();
        const int before = collected.GetChildCount();
        for (int k = 0; k < outlineCount; ++k)
            if (CDrawObj* e = piece->GetOutlineElement(k); e && window->ClassifyEntity(e) >= 0)
                collected.CDrawComposite::AddChild(e);
        const int innerCount = piece->GetEntityCount(CDrawPiece::PART_INNER);
        for (int k = 0; k < innerCount; ++k)
            if (CDrawObj* e = piece->GetInnerEntity(k); e && (e->m_dwType & (DOT_POINT | DOT_LINEBASE)))
                collected.CDrawComposite::AddChild(e);
        if (collected.GetChildCount() > before) {
            StretchPieceList.push_back(piece);
            StretchPieceBounds.push_back(collected.GetChildCount());
        }
    }
    const int n = collected.GetChildCount();
    if (n == 0)
        return false;
    // The clones, in the order of the selection entries.
    auto work = std::make_unique<CDrawComposite>();
    for (int i = 0; i < n; ++i) {
        CDrawObj* clone = CloneObject(collected.GetChild(i));
        if (!clone)
            return false;
        clone->m_dwState &= ~static_cast<uint32_t>(DOS_HIDDEN);
        work->CDrawComposite::AddChild(clone);
    }
    std::vector<CDrawObj*> entries(collected.GetChildren().begin(), collected.GetChildren().end());
    doc->AddToSelection(entries.data(), n, false, false);
    doc->PushPicked(work.release(), kStretchCommand);
    return true;
}

void CDesignView::CommitStretch(float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    StretchPicks picks = PopStretchPicks(doc);
    std::unique_ptr<CDrawLine> baseLine(picks.line);
    std::unique_ptr<CDrawRect> window(picks.window);
    std::unique_ptr<CDrawComposite> work(picks.work);
    if (!baseLine) {
        StretchPieceList.clear();
        StretchPieceBounds.clear();
        RestartTool();
        return;
    }
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(baseLine.get());
        DrawStretchWindow(xorDrawing, window.get());
        for (int i = 0; i < work->GetChildCount(); ++i)
            xorDrawing.Draw(work->GetChild(i));
    }
    const float bx = baseLine->GetPointX(0), by = baseLine->GetPointY(0);
    // Fresh clones of the selection; the piece members keep their own hidden mark, so that the
    // members a piece does not show (the legs of a capped dart) stay hidden.
    const int n = doc->GetSelectionCount();
    bool ready = StretchRefillClones(doc, work.get(), false) && work->GetChildCount() == n;
    if (ready)
        for (int i = 0; i < n; ++i)
            if (CDrawObj* clone = work->GetChild(i); !(clone->m_dwType & DOT_PIECE))
                clone->m_dwState &= ~static_cast<uint32_t>(DOS_HIDDEN);
    std::vector<CDrawObj*> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back(doc->GetSelectedAt(i));
    CDrawComposite sources;
    sources.SetOwnsChildren(false);
    for (CDrawObj* e : entries)
        sources.CDrawComposite::AddChild(e);

    // The window back where it was caught.
    window->Offset(bx - baseLine->GetPointX(1), by - baseLine->GetPointY(1));
    baseLine->SetPoint(1, x, y);
    if (!ready || !work->StretchInBox(*window, bx, by, x, y)) {
        StretchPieceList.clear();
        StretchPieceBounds.clear();
        RestartTool();
        return;
    }
    {
        CXorDrawing xorDrawing(*this);
        for (int i = 0; i < n; ++i)
            xorDrawing.Draw(work->GetChild(i));
    }

    // Who owns each clone from now on: the document or a new piece; the others are deleted below.
    std::vector<bool> adopted(static_cast<size_t>(n), false);
    std::vector<CDrawObj*> olds, news;
    std::vector<int> freeClones;
    for (int i = 0; i < n; ++i)
        if (!(entries[static_cast<size_t>(i)]->m_dwType & DOT_PIECE)) {
            olds.push_back(entries[static_cast<size_t>(i)]);
            news.push_back(work->GetChild(i));
            freeClones.push_back(i);
        }

    std::vector<std::unique_ptr<CDrawPiece>> newPieces;
    // The pieces whose graded sizes follow, told to the cut-piece bar once the step is recorded
    // (so that its undo takes them back too): the piece, its first entry and its bound.
    struct SyncedPiece {
        CDrawPiece* piece;
        int first, bound;
    };
    std::vector<SyncedPiece> synced;
    const std::vector<int> bounds = StretchPieceBounds;
    if (!StretchPieceList.empty()) {
        const StretchIntWindow intWindow(*window);
        // The free entities come first; each piece's own entities follow the previous bound.
        int first = static_cast<int>(freeClones.size());
        for (size_t k = 0; k < StretchPieceList.size() && k < StretchPieceBounds.size(); ++k) {
            CDrawPiece* piece = StretchPieceList[k];
            const int last = std::min(StretchPieceBounds[k], n);
            const int rangeStart = first;
            first = last;
            // A piece that another window took out of the document meanwhile is left alone.
            if (!StretchDocumentHolds(doc, piece))
                continue;
            std::unique_ptr<CDrawPiece> copy(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
            if (!copy)
                continue;
            // Inner lines stay on the outline.
            for (int s = 0; s < n; ++s) {
                CDrawObj* inner = entries[static_cast<size_t>(s)];
                if (!piece->IsInnerEntity(inner))
                    continue;
                for (int e = 0; e < n; ++e) {
                    CDrawObj* element = entries[static_cast<size_t>(e)];
                    if (piece->IsOutlineElement(element))
                        KeepEndsOnElement(inner, work->GetChild(s), element, work->GetChild(e), intWindow);
                }
            }
            synced.push_back({piece, rangeStart, static_cast<int>(k)});
            for (int i = rangeStart; i < last; ++i) {
                CDrawObj* clone = work->GetChild(i);
                if (!(clone->m_dwType & DOT_PIECE))
                    continue;
                CDrawObj* member = copy->GetEntity(clone->m_nIndex);
                if (!member)
                    continue;
                copy->ReplaceEntity(member, clone, true);
                delete member;
                adopted[static_cast<size_t>(i)] = true;
            }
            copy->RebuildSeamAllowance();
            copy->RebuildSeamCorners(false);
            copy->RefitMarks(true);
            olds.push_back(piece);
            news.push_back(copy.get());
            newPieces.push_back(std::move(copy));
        }
    }
    StretchPieceList.clear();
    StretchPieceBounds.clear();

    if (!olds.empty() && doc->ReplaceObjectsPairwise(olds.data(), news.data(), static_cast<int>(olds.size())))
        if (CMainFrame* frame = GetMainFrame(); frame && frame->m_wndPieceBar)
            for (const SyncedPiece& p : synced)
                frame->m_wndPieceBar->SyncStretch(*window, bx, by, x, y, p.piece, &sources, p.first, p.bound, bounds);
    // The clones of free entities that the document took are its own; a new piece that it took
    // owns the clones put into it.
    for (int i : freeClones)
        if (CDrawObj* clone = work->GetChild(i); doc->GetObjectAt(clone->m_nIndex) == clone)
            adopted[static_cast<size_t>(i)] = true;
    for (auto& piece : newPieces)
        if (doc->GetObjectAt(piece->m_nIndex) == piece.get())
            (void)piece.release();
    newPieces.clear();
    work->SetOwnsChildren(false);
    for (int i = 0; i < n; ++i)
        if (!adopted[static_cast<size_t>(i)])
            delete work->GetChild(i);
    work.reset();
    RestartTool();
}

void CDesignView::PreviewStretch(unsigned, float x, float y)
{
    constexpr unsigned cmd = kStretchCommand;
    CDesignDoc* doc = m_pDocument;
    if (!StretchFinite(x, y))
        return;
    const int step = doc->GetStep(cmd);
    if (step == 1) {
        auto* window = dynamic_cast<CDrawRect*>(doc->TopPicked(cmd));
        if (!window)
            return;
        CXorDrawing xorDrawing(*this);
        DrawStretchWindow(xorDrawing, window);
        window->SetPoint(1, x, y);
        DrawStretchWindow(xorDrawing, window);
        return;
    }
    if (step != 3)
        return;
    StretchPicks picks = PopStretchPicks(doc);
    if (!picks.line)
        return;
    CDrawLine* line = picks.line;
    CDrawRect* window = picks.window;
    CDrawComposite* work = picks.work;
    const float bx = line->GetPointX(0), by = line->GetPointY(0);
    // The window back where it was caught. A copy of an entity with neither end in it is the
    // same however the pointer moves: it is neither cloned nor drawn again (drawn twice in XOR it
    // would look the same), so that a move costs what the stretched entities cost.
    CDrawRect caught(*window);
    caught.Offset(bx - line->GetPointX(1), by - line->GetPointY(1));
    const int n = doc->GetSelectionCount();
    const bool aligned = work->GetChildCount() == n;
    std::vector<int> moving;
    for (int i = 0; i < n; ++i)
        if (!aligned || StretchEndInWindow(caught, doc->GetSelectedAt(i)))
            moving.push_back(i);
    {
        CXorDrawing xorDrawing(*this);
        xorDrawing.Draw(line);
        if (aligned)
            for (int i : moving)
                xorDrawing.Draw(work->GetChild(i));
        else
            for (int i = 0; i < work->GetChildCount(); ++i)
                xorDrawing.Draw(work->GetChild(i));
        DrawStretchWindow(xorDrawing, window);
        window->Offset(bx - line->GetPointX(1), by - line->GetPointY(1));
        if (aligned) {
            for (int i : moving)
                if (CDrawObj* fresh = CloneObject(doc->GetSelectedAt(i))) {
                    fresh->m_dwState &= ~static_cast<uint32_t>(DOS_HIDDEN);
                    delete work->GetChild(i);
                    work->SetChild(i, fresh);
                }
        } else {
            StretchRefillClones(doc, work, true);
        }
        // The copies stretched from the caught window, then the window moved with the pointer.
        work->StretchInBox(*window, bx, by, x, y);
        window->Offset(x - bx, y - by);
        line->SetPoint(1, x, y);
        xorDrawing.Draw(line);
        DrawStretchWindow(xorDrawing, window);
        if (aligned)
            for (int i : moving)
                xorDrawing.Draw(work->GetChild(i));
        else
            for (int i = 0; i < work->GetChildCount(); ++i)
                xorDrawing.Draw(work->GetChild(i));
    }
    doc->PushPicked(work, cmd);
    doc->PushPicked(window, cmd);
    doc->PushPicked(line, cmd);
}
