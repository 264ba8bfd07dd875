// The pattern view's piece membership tools: 删除裁片内部对象 (32947) takes an inner element out of a
// pattern piece, 删除标记 (32946) deletes the marks attached to an element of a piece (or a grain
// or direction line), and 加入裁片对象 (32948) clones free objects into a piece as inner elements.
// None has a preview.
//
// The document's piece is never edited in place: each edit is made on a copy of the piece, which
// replaces it as one undo step (its slot kept) when the edit is taken; an edit that changed
// nothing records nothing. 加入裁片对象 gathers its clones in the copy on the pick stack and puts
// the copy in at the right click, so that any other end of the tool leaves the document as it was.
#include "view/DesignView.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "pieces/DrawPiece.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr unsigned kMembershipAddCmd = CDesignView::kAddElementCommand;

// The index array of 加入裁片对象: the picked piece's identity key (its address, two halves), the
// number of clones, then the inner position of each clone in the copy.
constexpr int kAddPickKeyLow = 0;
constexpr int kAddPickKeyHigh = 1;
constexpr int kAddPickCount = 2;
constexpr int kAddPickHeader = 3;

bool MembershipPickFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// The pattern piece itself (not a member) under a model point; null when there is none.
CDrawPiece* MembershipPieceAt(CDesignDoc* doc, float x, float y, float tol)
{
    CDrawObj* hit = doc->HitTest(x, y, DOT_PIECE, 0, tol);
    return hit && hit->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(hit) : nullptr;
}

std::unique_ptr<CDrawPiece> MembershipCopy(const CDrawPiece* piece)
{
    return std::unique_ptr<CDrawPiece>(dynamic_cast<CDrawPiece*>(CloneObject(piece)));
}

CPieceBar* MembershipPieceBar()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->m_wndPieceBar : nullptr;
}

bool MembershipHitsAt(CDrawObj* e, float x, float y, float tol)
{
    float hx = x, hy = y;
    return e && e->HitTest(&hx, &hy, tol, 0xFFFFFFFFu) != nullptr;
}

// The first member of the inner block that its own hit test finds at (x, y); -1.
int MembershipInnerMemberAt(const CDrawPiece& piece, float x, float y, float tol)
{
    const int n = piece.GetEntityCount(CDrawPiece::PART_INNER);
    for (int i = 0; i < n; ++i)
        if (MembershipHitsAt(piece.GetInnerEntity(i), x, y, tol))
            return i;
    return -1;
}

// The document's entity whose key is given; null when it is no longer in the document. The key
// is only compared: it may name an entity that was freed.
CDrawObj* MembershipFind(CDesignDoc* doc, const CDrawObj* key)
{
    if (!key)
        return nullptr;
    for (int slot = 0; slot < doc->GetObjectCount(); ++slot)
        if (doc->GetObjectAt(slot) == key)
            return doc->GetObjectAt(slot);
    return nullptr;
}

const CDrawObj* LoadAddPickKey(const int* entries)
{
    uint32_t low, high;
    std::memcpy(&low, entries + kAddPickKeyLow, sizeof low);
    std::memcpy(&high, entries + kAddPickKeyHigh, sizeof high);
    return reinterpret_cast<const CDrawObj*>(static_cast<uintptr_t>((static_cast<uint64_t>(high) << 32) | low));
}

void StoreAddPickKey(int* entries, const CDrawObj* piece)
{
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(piece));
    const auto low = static_cast<uint32_t>(bits), high = static_cast<uint32_t>(bits >> 32);
    std::memcpy(entries + kAddPickKeyLow, &low, sizeof low);
    std::memcpy(entries + kAddPickKeyHigh, &high, sizeof high);
}

} // namespace

// ---- 删除裁片内部对象 ----

void CDesignView::ToolRemoveElementFromPiece(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!MembershipPickFinite(x, y))
        return;
    const float tol = 5.0f / Scale;
    CDrawPiece* piece = MembershipPieceAt(doc, x, y, tol);
    if (!piece || !piece->m_pInner)
        return;
    const int index = MembershipInnerMemberAt(*piece, x, y, tol);
    if (index < 0)
        return;
    // The symmetry axis of an unfolded piece is kept: without it the piece could be neither
    // closed nor made ordinary again.
    if (piece->GetInnerEntity(index) == piece->GetSymmetryAxis())
        return;
    piece->NumberParts();
    // A button row stands on the line: the line stays, and so does the row.
    if (piece->FindRelation(piece->GetInnerEntity(index), PRT_BUTTONS, 0) != -1) {
        EndTool();
        return;
    }
    std::unique_ptr<CDrawPiece> copy = MembershipCopy(piece);
    CDrawObj* member = copy ? copy->GetInnerEntity(index) : nullptr;
    if (!member)
        return;
    // The marks standing on the element go with it: RemoveEntity alone keeps a notch group,
    // which would be left naming a line that is no more.
    copy->DeleteMarksOn(member);
    if (!copy->RemoveEntity(member, true))
        return;
    copy->NumberParts();
    if (!doc->ReplaceObject(piece, copy.get()))
        return;
    CDrawPiece* changed = copy.release();
    if (CPieceBar* bar = MembershipPieceBar())
        bar->SyncRemoveElement(index, changed);
    Invalidate(true);
}

// ---- 删除标记 ----

void CDesignView::ToolDeleteMark(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    if (!MembershipPickFinite(x, y))
        return;
    const float tol = 5.0f / Scale;

    CDrawPiece* piece = MembershipPieceAt(doc, x, y, tol);
    const bool withMarks = piece && piece->GetEntityCount(CDrawPiece::PART_MARKS) > 0;
    if (piece) {
        piece->NumberParts();
        if (withMarks) {
            std::unique_ptr<CDrawPiece> copy = MembershipCopy(piece);
            if (!copy)
                return;
            bool deleted = false;
            const int outline = copy->GetEntityCount(CDrawPiece::PART_OUTLINE);
            for (int i = 0; i < outline && !deleted; ++i) {
                CDrawObj* e = copy->GetOutlineElement(i);
                deleted = MembershipHitsAt(e, x, y, tol) && copy->DeleteMarksOn(e);
            }
            const int inner = copy->GetEntityCount(CDrawPiece::PART_INNER);
            for (int i = 0; i < inner && !deleted; ++i) {
                CDrawObj* e = copy->GetInnerEntity(i);
                deleted = MembershipHitsAt(e, x, y, tol) && copy->DeleteMarksOn(e);
            }
            if (deleted) {
                copy->NumberParts();
                if (doc->ReplaceObject(piece, copy.get()))
                    copy.release();
                Invalidate(true);
                return;
            }
        }
    }
    // No mark on an element at the click (the piece's reference point lies on its grain line):
    // a grain line or direction line there goes.
    for (int slot = 0; slot < doc->GetObjectCount(); ++slot) {
        CDrawObj* obj = doc->GetObjectAt(slot);
        auto* candidate = obj && obj->m_dwType == DOT_PIECE ? dynamic_cast<CDrawPiece*>(obj) : nullptr;
        if (!candidate || !candidate->FindGrainOrDirectionLineAt(x, y, tol))
            continue;
        candidate->NumberParts();
        std::unique_ptr<CDrawPiece> copy = MembershipCopy(candidate);
        CDrawObj* line = copy ? copy->FindGrainOrDirectionLineAt(x, y, tol) : nullptr;
        if (!line || !copy->RemoveEntity(line, true))
            return;
        copy->NumberParts();
        if (doc->ReplaceObject(candidate, copy.get()))
            copy.release();
        Invalidate(true);
        return;
    }
    // A piece without any marks has nothing this tool could delete.
    if (piece && !withMarks)
        EndTool();
}

// ---- 加入裁片对象 ----

void CDesignView::ToolAddElementToPiece(unsigned kind, float x, float y)
{
    CDesignDoc* doc = m_pDocument;
    const int step = doc->GetStep(kMembershipAddCmd);
    if (!(kind & 0x1u)) {
        if (step == 1) {
            // The copy with its clones takes the piece's place: one undo step for all of them.
            std::unique_ptr<CDrawObj> popped(doc->PopPicked(kMembershipAddCmd));
            auto* copy = dynamic_cast<CDrawPiece*>(popped.get());
            const int n = doc->GetIndexCount();
            const int* entries = doc->GetIndexArray();
            // The picked piece found again, wherever it stands now; gone (an undo took it out), the
            // copy stands for nothing. Pieces are never edited in place: one still in the document
            // is the one the copy was made of.
            CDrawObj* piece = n >= kAddPickHeader ? MembershipFind(doc, LoadAddPickKey(entries)) : nullptr;
            const int added = n >= kAddPickHeader ? entries[kAddPickCount] : 0;
            if (copy && piece && piece->m_dwType == DOT_PIECE && added > 0 && n >= kAddPickHeader + added) {
                const std::vector<int> positions(entries + kAddPickHeader, entries + kAddPickHeader + added);
                copy->NumberParts();
                if (doc->ReplaceObject(piece, copy)) {
                    popped.release();
                    if (CPieceBar* bar = MembershipPieceBar())
                        for (int position : positions)
                            if (CDrawObj* clone = copy->GetInnerEntity(position))
                                bar->SyncAddElement(clone, copy);
                }
            }
        }
        EndTool();
        return;
    }
    if (!MembershipPickFinite(x, y))
        return;

    if (step == 0) {
        CDrawPiece* piece = MembershipPieceAt(doc, x, y, 20.0f / Scale);
        if (!piece)
            return;
        piece->NumberParts();
        std::unique_ptr<CDrawPiece> copy = MembershipCopy(piece);
        if (!copy || !doc->PushPicked(copy.get(), kMembershipAddCmd))
            return;
        copy.release();
        if (!doc->AllocIndexArray(kAddPickHeader)) {
            doc->ClearSelection();
            return;
        }
        int* entries = doc->GetIndexArray();
        StoreAddPickKey(entries, piece);
        entries[kAddPickCount] = 0;
        doc->SetStep(1, kMembershipAddCmd);
        PostToMainWindow(WM_SHOWPROMPT, kMembershipAddCmd, 1);
        CDC* dc = GetDC();
        dc->SetROP2(R2_MASKNOTPEN);
        CBrush* oldBrush = dc->SelectObject(&HollowBrush);
        DrawVertexMarks(dc, piece, 1);
        dc->SelectObject(oldBrush);
        ReleaseDC(dc);
        SnapMarkerShown = 0;
        return;
    }
    if (step != 1)
        return;
    auto* copy = dynamic_cast<CDrawPiece*>(doc->TopPicked(kMembershipAddCmd));
    if (!copy || doc->GetIndexCount() < kAddPickHeader)
        return;
    // The picked piece left the document (an undo between the picks): the copy stands for nothing.
    if (!MembershipFind(doc, LoadAddPickKey(doc->GetIndexArray()))) {
        EndTool();
        return;
    }
    // Any object but a pattern piece or its members; a member of a block can be taken.
    CDrawObj* hit = doc->HitTest(x, y, 0xFFFFFFFFu, DOT_PIECE, 5.0f / Scale);
    if (!hit)
        return;
    std::unique_ptr<CDrawObj> clone(CloneObject(hit));
    if (!clone)
        return;
    const int position = copy->AddInnerEntity(clone.get(), 0);
    if (position < 0)
        return;
    clone.release();
    copy->NumberParts();
    // The positions so far, and this one after them.
    const int n = doc->GetIndexCount();
    std::vector<int> entries(doc->GetIndexArray(), doc->GetIndexArray() + n);
    entries.push_back(position);
    entries[kAddPickCount] += 1;
    if (!doc->AllocIndexArray(static_cast<int>(entries.size())))
        return;
    std::memcpy(doc->GetIndexArray(), entries.data(), entries.size() * sizeof(int));
    MarkPickedEntity(hit);
}
