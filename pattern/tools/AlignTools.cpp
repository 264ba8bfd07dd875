// The pattern view's align, vertical, horizontal and similar tools: 对齐 (32829), 直立 (32827),
// 水平 (32828) and 相似 (32833).
//
// They move, turn or copy entities that exist already. The chosen entities are transformed as
// clones, and the clones replace them (or, for 对齐 in copy mode, are added beside them) as one
// undo step; 对齐 replaces its piece as a second step. The rubber lines of 对齐 and 相似 live on the
// pick stack, drawn once in XOR while they are there.
//
// 对齐 keeps the piece it moves in the view (AlignPiece), so that a tool left half-way in one
// window does not reach into the document of another.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"
#include "tools/ToolHelpers.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kMakeVerticalCommand = 32827;
constexpr unsigned kMakeHorizontalCommand = 32828;
constexpr unsigned kAlignCommand = 32829;
constexpr unsigned kSimilarCommand = 32833;

// π in single precision, as the turn of the vertical and horizontal tools is computed.
constexpr float kAlignPi = 3.1415927f;

bool AlignToolGivesPoint(unsigned kind)
{
    return (kind & 0x1u) != 0;
}

bool AlignToolFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// The preview of the steps that pull a rubber line: its end follows the cursor (x, y).
void AlignToolRubberEndFollows(CDesignView& view, unsigned command, float x, float y)
{
    CDrawObj* line = view.GetDocument()->TopPicked(command);
    if (!line || !AlignToolFinite(x, y))
        return;
    CDesignView::CXorDrawing xorDrawing(view);
    xorDrawing.Draw(line);
    line->SetPoint(1, x, y);
    xorDrawing.Draw(line);
}


bool IsPatternPiece(const CDrawObj* e)
{
    return e && e->m_dwType == DOT_PIECE;
}

// A member of a pattern piece: the piece bit among other bits.
bool IsPieceMember(const CDrawObj* e)
{
    return (e->m_dwType & DOT_PIECE) && e->m_dwType != DOT_PIECE;
}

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

// Whether the document took obj into its array (it then owns it).
bool DocumentTook(const CDesignDoc* doc, const CDrawObj* obj)
{
    return doc->GetObjectAt(obj->m_nIndex) == obj;
}

// The selected free lines: those of pattern pieces are left out.
std::vector<CDrawObj*> SelectedFreeLines(CDesignDoc* doc)
{
    CDrawComposite collected;
    doc->CollectSelectedLines(&collected);
    collected.SetOwnsChildren(false);
    std::vector<CDrawObj*> lines;
    for (int i = 0; i < collected.GetChildCount(); ++i)
        if (CDrawObj* e = collected.GetChild(i); e && !IsPieceMember(e))
            lines.push_back(e);
    return lines;
}

// The entries of the selection list, in list order.
std::vector<CDrawObj*> SelectionEntries(const CDesignDoc* doc)
{
    std::vector<CDrawObj*> entries;
    for (int i = 0; i < doc->GetSelectionCount(); ++i)
        if (CDrawObj* e = doc->GetSelectedAt(i))
            entries.push_back(e);
    return entries;
}

// Clones of the entities, in order; empty when one cannot be cloned.
std::vector<std::unique_ptr<CDrawObj>> CloneAll(const std::vector<CDrawObj*>& entities)
{
    std::vector<std::unique_ptr<CDrawObj>> clones;
    for (CDrawObj* e : entities) {
        std::unique_ptr<CDrawObj> clone(CloneObject(e));
        if (!clone)
            return {};
        clones.push_back(std::move(clone));
    }
    return clones;
}

std::vector<CDrawObj*> Pointers(const std::vector<std::unique_ptr<CDrawObj>>& owned)
{
    std::vector<CDrawObj*> out;
    for (const auto& p : owned)
        out.push_back(p.get());
    return out;
}

// The clones that the document took are its own from now on; the others are deleted here.
void ReleaseAdopted(const CDesignDoc* doc, std::vector<std::unique_ptr<CDrawObj>>& clones)
{
    for (auto& c : clones)
        if (c && DocumentTook(doc, c.get()))
            (void)c.release();
    clones.clear();
}

// The straight line at which a vertical or horizontal turn aims: a chosen straight line hit at
// (x, y), or a chosen piece's straight member or grain line hit there; null when none is.
CDrawLineBase* TargetLineAt(const std::vector<CDrawObj*>& chosen, float x, float y, float tol)
{
    for (CDrawObj* e : chosen) {
        if (IsPatternPiece(e)) {
            auto* piece = static_cast<CDrawPiece*>(e);
            float hx = x, hy = y;
            CDrawObj* member = piece->HitTest(&hx, &hy, tol, DOT_LINE);
            if (member && member != piece && (member->m_dwType & DOT_LINE))
                if (auto* line = dynamic_cast<CDrawLineBase*>(member))
                    return line;
            if (CDrawGrainLine* grain = piece->m_pGrainLine) {
                float gx = x, gy = y;
                if (grain->HitTest(&gx, &gy, tol, 0xFFFFFFFFu))
                    return grain;
            }
            continue;
        }
        if (!(e->m_dwType & DOT_LINE))
            continue;
        float hx = x, hy = y;
        if (e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu))
            if (auto* line = dynamic_cast<CDrawLineBase*>(e))
                return line;
    }
    return nullptr;
}

} // namespace

// ---- 对齐 ----

void CDesignView::ToolAlign(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kAlignCommand;
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (kind == TOOL_RCLICK) {
        if (step != 0) {
            EndTool();
            return;
        }
        std::vector<CDrawObj*> lines = SelectedFreeLines(doc);
        if (!lines.empty()) {
            doc->AddToSelection(lines.data(), static_cast<int>(lines.size()), false, false);
            doc->SetStep(1, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
            SetToolCursor(2, 0);
        } else if (AlignPiece) {
            doc->SetStep(1, cmd);
            PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        } else {
            EndTool();
        }
        return;
    }
    if (!AlignToolGivesPoint(kind) || !AlignToolFinite(x, y))
        return;
    switch (step) {
    case 0: {
        // The last piece clicked takes part; the click also selects what lies under it.
        CDrawObj* piece = doc->HitTest(x, y, DOT_PIECE, 0, 5.0f / Scale);
        if (IsPatternPiece(piece))
            AlignPiece = piece;
        PickEntity(x, y, true, 0xFFFFFFFFu, 0);
        return;
    }
    case 1:
    case 3:
        // Alignment point 1 or 2: a rubber line from it to its target.
        doc->PushPicked(new CDrawLine(x, y, x, y), cmd);
        doc->SetStep(step + 1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, step + 1);
        return;
    case 2: {
        CDrawObj* line = doc->TopPicked(cmd);
        if (!line)
            return;
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(line);
            line->SetPoint(1, x, y);
            xorDrawing.Draw(line);
        }
        doc->SetStep(3, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 3);
        return;
    }
    case 4: {
        std::unique_ptr<CDrawObj> second(doc->PopPicked(cmd));
        std::unique_ptr<CDrawObj> first(doc->PopPicked(cmd));
        if (!first || !second) {
            EndTool();
            return;
        }
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(second.get());
            xorDrawing.Draw(first.get());
        }
        second->SetPoint(1, x, y);
        // A: alignment point 1 to alignment point 2; B: target point 1 to target point 2.
        const CDrawLine a(first->GetPointX(0), first->GetPointY(0), second->GetPointX(0), second->GetPointY(0));
        const CDrawLine b(first->GetPointX(1), first->GetPointY(1), second->GetPointX(1), second->GetPointY(1));
        float dx = 0.0f, dy = 0.0f, da = 0.0f;
        a.GetAlignment(&b, &dx, &dy, &da);
        const float cx = b.GetPointX(0), cy = b.GetPointY(0);
        if (!AlignToolFinite(dx, dy) || !std::isfinite(da)) {
            RestartTool();
            AlignPiece = nullptr;
            return;
        }

        std::vector<CDrawObj*> chosen = SelectionEntries(doc);
        std::vector<std::unique_ptr<CDrawObj>> copies = CloneAll(chosen);
        std::unique_ptr<CDrawObj> pieceCopy;
        // The piece still belongs to this document (nothing took it out while the tool waited).
        if (DocumentHolds(doc, AlignPiece)) {
            pieceCopy.reset(CloneObject(AlignPiece));
            if (pieceCopy) {
                pieceCopy->Offset(dx, dy);
                pieceCopy->Rotate(cx, cy, da);
            }
        }
        {
            CXorDrawing xorDrawing(*this);
            for (auto& c : copies) {
                c->Offset(dx, dy);
                c->Rotate(cx, cy, da);
                xorDrawing.Draw(c.get());
            }
        }
        std::vector<CDrawObj*> news = Pointers(copies);
        const int n = static_cast<int>(news.size());
        if (n > 0) {
            if (CopyMode)
                doc->AddObjects(news.data(), n);
            else
                doc->ReplaceObjectsPairwise(chosen.data(), news.data(), n);
        }
        ReleaseAdopted(doc, copies);
        if (pieceCopy) {
            if (CopyMode)
                doc->AddObject(pieceCopy.get());
            else
                doc->ReplaceObject(AlignPiece, pieceCopy.get());
            if (DocumentTook(doc, pieceCopy.get()))
                (void)pieceCopy.release();
        }
        AlignPiece = nullptr;
        {
            CXorDrawing xorDrawing(*this);
            for (CDrawObj* e : chosen)
                xorDrawing.Draw(e);
        }
        RestartTool();
        return;
    }
    default:
        return;
    }
}

void CDesignView::PreviewAlign(unsigned, float x, float y)
{
    const int step = m_pDocument->GetStep(kAlignCommand);
    if (step == 2 || step == 4)
        AlignToolRubberEndFollows(*this, kAlignCommand, x, y);
}

// ---- 直立 and 水平 ----

void CDesignView::ToolMakeVertical(unsigned kind, float x, float y)
{
    TurnUprightOrLevel(kMakeVerticalCommand, true, kind, x, y);
}

void CDesignView::ToolMakeHorizontal(unsigned kind, float x, float y)
{
    TurnUprightOrLevel(kMakeHorizontalCommand, false, kind, x, y);
}

void CDesignView::TurnUprightOrLevel(unsigned cmd, bool vertical, unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(cmd);
    if (kind == TOOL_RCLICK) {
        if (step != 0) {
            RestartTool();
            return;
        }
        // The chosen pieces in document order, then the chosen free lines.
        std::vector<CDrawObj*> chosen;
        for (int i = 0; i < doc->GetObjectCount(); ++i)
            if (CDrawObj* e = doc->GetObjectAt(i); IsPatternPiece(e) && (e->m_dwState & DOS_SELECTED))
                chosen.push_back(e);
        for (CDrawObj* line : SelectedFreeLines(doc))
            chosen.push_back(line);
        if (chosen.empty()) {
            EndTool();
            return;
        }
        doc->AddToSelection(chosen.data(), static_cast<int>(chosen.size()), false, false);
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        return;
    }
    if (!AlignToolGivesPoint(kind) || !AlignToolFinite(x, y))
        return;
    if (step == 0) {
        // A click on a line of a piece selects that line and then the piece.
        PickEntity(x, y, true, 0xFFFFFFFFu, 0);
        PickEntity(x, y, true, DOT_PIECE, 0);
        return;
    }
    if (step != 1)
        return;
    std::vector<CDrawObj*> chosen = SelectionEntries(doc);
    CDrawLineBase* target = TargetLineAt(chosen, x, y, 5.0f / Scale);
    if (!target)
        return;
    const float theta = target->GetAngle(nullptr, nullptr);
    // A direction angle lies within a turn of 0; anything else tells no direction.
    if (!std::isfinite(theta) || theta == CDrawLineBase::kNoAngle || std::fabs(theta) > 2.0f * kAlignPi)
        return;
    // The smallest turn: within a quarter turn either way.
    float turn = vertical ? kAlignPi / 2.0f - theta : -theta;
    while (turn > kAlignPi / 2.0f)
        turn -= kAlignPi;
    while (turn < -kAlignPi / 2.0f)
        turn += kAlignPi;

    std::vector<std::unique_ptr<CDrawObj>> copies = CloneAll(chosen);
    if (copies.empty())
        return;
    {
        CXorDrawing xorDrawing(*this);
        for (CDrawObj* e : chosen)
            xorDrawing.Draw(e);
        for (auto& c : copies) {
            c->Rotate(x, y, turn);
            xorDrawing.Draw(c.get());
        }
    }
    std::vector<CDrawObj*> news = Pointers(copies);
    doc->ReplaceObjectsPairwise(chosen.data(), news.data(), static_cast<int>(news.size()));
    ReleaseAdopted(doc, copies);
    RestartTool();
}

// ---- 相似 ----

void CDesignView::ToolSimilar(unsigned kind, float x, float y)
{
    constexpr unsigned cmd = kSimilarCommand;
    CDesignDoc* doc = m_pDocument;
    if (kind == TOOL_RCLICK) {
        EndTool();
        return;
    }
    if (!AlignToolGivesPoint(kind) || !AlignToolFinite(x, y))
        return;
    const int step = doc->GetStep(cmd);
    switch (step) {
    case 0: {
        // A free line first, else a line of a pattern piece.
        CDrawObj* reference = HitLineAt(x, y, DOT_LINEBASE);
        if (!reference)
            reference = HitLineAt(x, y, DOT_PIECE | DOT_LINEBASE);
        if (!reference || reference->GetPointCount() < 2)
            return;
        const int last = reference->GetPointCount() - 1;
        const float sx = reference->GetPointX(0), sy = reference->GetPointY(0);
        const float ex = reference->GetPointX(last), ey = reference->GetPointY(last);
        if (!AlignToolFinite(sx, sy) || !AlignToolFinite(ex, ey) || !doc->AllocIndexArray(6))
            return;
        // [0], [1] the new start, [2], [3] the new end, [4], [5] the point typed points start
        // from: each starts as the line's own.
        int* entries = doc->GetIndexArray();
        toolhelpers::StoreFloat(entries, 0, sx);
        toolhelpers::StoreFloat(entries, 1, sy);
        toolhelpers::StoreFloat(entries, 2, ex);
        toolhelpers::StoreFloat(entries, 3, ey);
        toolhelpers::StoreFloat(entries, 4, sx);
        toolhelpers::StoreFloat(entries, 5, sy);
        doc->AddToSelection(&reference, 1, true, false);
        doc->PushPicked(new CDrawLine(sx, sy, sx, sy), cmd);
        MarkPickedEntity(reference);
        doc->SetStep(1, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 1);
        SetToolCursor(2, 0);
        return;
    }
    case 1: {
        int* entries = doc->GetIndexArray();
        CDrawObj* toStart = doc->TopPicked(cmd);
        if (!entries || doc->GetIndexCount() < 6 || !toStart)
            return;
        const float ex = toolhelpers::LoadFloat(entries, 2), ey = toolhelpers::LoadFloat(entries, 3);
        auto* toEnd = new CDrawLine(ex, ey, x, y);
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(toStart);
            toStart->SetPoint(1, x, y);
            xorDrawing.Draw(toStart);
            xorDrawing.Draw(toEnd);
        }
        toolhelpers::StoreFloat(entries, 0, x);
        toolhelpers::StoreFloat(entries, 1, y);
        // Points typed now are measured from the line's end.
        toolhelpers::StoreFloat(entries, 4, ex);
        toolhelpers::StoreFloat(entries, 5, ey);
        doc->PushPicked(toEnd, cmd);
        doc->SetStep(2, cmd);
        PostToMainWindow(WM_SHOWPROMPT, cmd, 2);
        return;
    }
    case 2: {
        const int* entries = doc->GetIndexArray();
        if (!entries || doc->GetIndexCount() < 6 || doc->GetSelectionCount() < 1)
            return;
        const float nx = toolhelpers::LoadFloat(entries, 0), ny = toolhelpers::LoadFloat(entries, 1);
        CDrawObj* reference = doc->GetSelectedAt(0);
        std::unique_ptr<CDrawObj> toEnd(doc->PopPicked(cmd));
        std::unique_ptr<CDrawObj> toStart(doc->PopPicked(cmd));
        {
            CXorDrawing xorDrawing(*this);
            xorDrawing.Draw(toEnd.get());
            xorDrawing.Draw(toStart.get());
        }
        std::unique_ptr<CDrawObj> copy(reference ? CloneObject(reference) : nullptr);
        auto* line = dynamic_cast<CDrawLineBase*>(copy.get());
        if (line) {
            // The copy is a free entity; the reference line, a piece's member perhaps, is not
            // changed.
            line->m_dwType &= ~static_cast<uint32_t>(DOT_PIECE);
            if (line->SetEndPoints(nx, ny, x, y) && doc->AddObject(line)) {
                (void)copy.release();
                CXorDrawing xorDrawing(*this);
                xorDrawing.Draw(line);
            }
        }
        RestartTool();
        return;
    }
    default:
        return;
    }
}

void CDesignView::PreviewSimilar(unsigned, float x, float y)
{
    const int step = m_pDocument->GetStep(kSimilarCommand);
    if (step == 1 || step == 2)
        AlignToolRubberEndFollows(*this, kSimilarCommand, x, y);
}
