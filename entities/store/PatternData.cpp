#include "store/PatternData.h"

#include "AtomicFile.h"
#include "File.h"
#include "cutpieces/CutPieceNotifier.h"
#include "factory/EntityFactory.h"
#include "fills/MarkRegionOperations.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "pieces/PieceOperations.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kObjectGrowBy = 50;
// The selected, picked and hidden bits: what a removal from the selection, and every recorded
// edit for the entities it places or takes out, clears.
constexpr uint32_t kMarkBits = DOS_SELECTED | DOS_PICKED | DOS_HIDDEN;

// A pattern piece and a block are told by their whole type word; line-like entities and mark
// regions by their bit.
bool IsPiece(const CDrawObj* obj) { return obj->m_dwType == DOT_PIECE; }
bool IsMarkRegion(const CDrawObj* obj) { return (obj->m_dwType & DOT_MARKREGION) != 0; }

void ClearMarks(CDrawObj* obj) { obj->m_dwState &= ~kMarkBits; }

CDrawLineBase* AsLineBase(CDrawObj* obj)
{
    return obj && (obj->m_dwType & DOT_LINEBASE) ? dynamic_cast<CDrawLineBase*>(obj) : nullptr;
}

CDrawLineBase* AsLinkedLine(CDrawObj* obj)
{
    CDrawLineBase* line = AsLineBase(obj);
    return line && line->m_bLinked == 1 ? line : nullptr;
}

// The children of an entity that carries the block bit (null when it is not really a block).
CDrawBlock* AsBlock(CDrawObj* obj)
{
    return obj && (obj->m_dwType & DOT_BLOCK) ? dynamic_cast<CDrawBlock*>(obj) : nullptr;
}

void ClearChildMarks(CDrawBlock* block, bool selectedOnly)
{
    for (int i = 0; i < block->GetChildCount(); ++i) {
        CDrawObj* child = block->GetChild(i);
        if (child && (!selectedOnly || (child->m_dwState & DOS_SELECTED)))
            ClearMarks(child);
    }
}

void ClearShowPoints(CDrawObj* obj)
{
    if (CDrawLineBase* line = AsLineBase(obj))
        line->m_bShowPoints = 0;
}

// The distinct non-null entries of objs[0 .. n-1], in order.
std::vector<CDrawObj*> Distinct(CDrawObj* const* objs, int n)
{
    std::vector<CDrawObj*> out;
    if (!objs || n <= 0)
        return out;
    std::unordered_set<const CDrawObj*> seen;
    for (int i = 0; i < n; ++i)
        if (objs[i] && seen.insert(objs[i]).second)
            out.push_back(objs[i]);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

CPatternData::CPatternData() : UndoCurrent(new CEditRecord(0, nullptr, 0, nullptr, 0)) {}

CPatternData::~CPatternData()
{
    for (CDrawObj* obj : Objects)
        delete obj;
    Objects.clear();
    DeletePickStack();
    Selection.clear();
    delete UndoCurrent; // the whole chain, with the entities its records own
    UndoCurrent = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Step state and pick stack

int CPatternData::GetStep(uint32_t cmd)
{
    if (cmd != StepCommand)
        ClearSelection();
    return Step;
}

void CPatternData::SetStep(int step, uint32_t cmd)
{
    ClaimStepState(cmd);
    Step = step;
}

bool CPatternData::PushPicked(CDrawObj* obj, uint32_t cmd)
{
    ClaimStepState(cmd);
    if (obj)
        PickStack.push_back(obj);
    return true;
}

CDrawObj* CPatternData::PopPicked(uint32_t cmd)
{
    ClaimStepState(cmd);
    if (PickStack.empty())
        return nullptr;
    CDrawObj* top = PickStack.back();
    PickStack.pop_back();
    return top;
}

CDrawObj* CPatternData::TopPicked(uint32_t cmd)
{
    ClaimStepState(cmd);
    return PickStack.empty() ? nullptr : PickStack.back();
}

CDrawObj* CPatternData::GetPickedAt(int i) const
{
    return i >= 0 && i < GetPickedCount() ? PickStack[static_cast<size_t>(i)] : nullptr;
}

void CPatternData::ClaimStepState(uint32_t cmd)
{
    if (cmd != StepCommand)
        ClearSelection();
    StepCommand = cmd;
}

void CPatternData::EndOperation()
{
    ClearHighlights();
    ClearSelection();
}

void CPatternData::ClearHighlights()
{
    CPieceOperations* pieces = CPieceOperations::Installed();
    for (CDrawObj* obj : Objects) {
        if (!obj)
            continue;
        if ((obj->m_dwType & DOT_PIECE) && pieces) {
            if (CDrawComposite* outline = pieces->GetOutline(obj))
                for (int i = 0; i < outline->GetChildCount(); ++i)
                    ClearShowPoints(outline->GetChild(i));
            if (CDrawBlock* inner = pieces->GetInnerBlock(obj))
                for (int i = 0; i < inner->GetChildCount(); ++i)
                    ClearShowPoints(inner->GetChild(i));
        }
        ClearShowPoints(obj);
    }
}

bool CPatternData::ClearSelection()
{
    if (!Selection.empty()) {
        for (CDrawObj* obj : Selection) {
            if (!obj)
                continue;
            if (CDrawBlock* block = AsBlock(obj))
                ClearChildMarks(block, false);
            ClearMarks(obj);
        }
        for (CDrawObj* obj : Objects)
            if (CDrawBlock* block = AsBlock(obj))
                ClearChildMarks(block, true);
    }
    FreeSelection();
    DeletePickStack();
    IndexArray.reset();
    Step = 0;
    return true;
}

bool CPatternData::AllocIndexArray(int n)
{
    IndexArray.reset();
    IndexCount = 0;
    if (n >= 0) {
        IndexArray = std::make_unique_for_overwrite<int[]>(static_cast<size_t>(n));
        IndexCount = n;
    }
    return true;
}

void CPatternData::DeletePickStack()
{
    for (CDrawObj* obj : PickStack)
        delete obj;
    std::vector<CDrawObj*>().swap(PickStack);
}

void CPatternData::FreeSelection() { std::vector<CDrawObj*>().swap(Selection); }

// ---------------------------------------------------------------------------------------------
// Selection

bool CPatternData::AddToSelection(CDrawObj** objs, int n, bool markPicked, bool markHidden)
{
    if (!objs)
        return true;
    for (int i = 0; i < n; ++i) {
        CDrawObj* obj = objs[i];
        if (!obj)
            continue;
        Selection.push_back(obj);
        if (markPicked)
            obj->m_dwState |= DOS_PICKED;
        if (markHidden)
            obj->m_dwState |= DOS_HIDDEN;
    }
    return true;
}

bool CPatternData::EmptySelection()
{
    for (CDrawObj* obj : Selection)
        if (obj)
            ClearMarks(obj);
    FreeSelection();
    return true;
}

bool CPatternData::RemoveFromSelection(CDrawObj** ppObj)
{
    if (!ppObj || !*ppObj)
        return false;
    if (Selection.empty())
        return true;
    auto it = std::find(Selection.begin(), Selection.end(), *ppObj);
    if (it == Selection.end())
        return false;
    ClearMarks(*ppObj);
    Selection.erase(it);
    if (Selection.empty())
        FreeSelection();
    return true;
}

void CPatternData::SelectAll(bool bSelect)
{
    CPieceOperations* pieces = CPieceOperations::Installed();
    for (CDrawObj* obj : Objects) {
        if (!obj)
            continue;
        if (CDrawBlock* block = AsBlock(obj))
            for (int i = 0; i < block->GetChildCount(); ++i)
                if (CDrawObj* child = block->GetChild(i))
                    child->Select(bSelect);
        obj->Select(bSelect);
        if (bSelect || !IsPiece(obj) || !pieces)
            continue;
        // A piece's parts are cleared one by one, each from its last member to its first.
        if (CDrawComposite* outline = pieces->GetOutline(obj))
            for (int i = outline->GetChildCount() - 1; i >= 0; --i)
                if (CDrawObj* element = outline->GetChild(i))
                    element->Select(false);
        if (CDrawBlock* inner = pieces->GetInnerBlock(obj)) {
            for (int i = inner->GetChildCount() - 1; i >= 0; --i) {
                CDrawObj* member = inner->GetChild(i);
                if (!member)
                    continue;
                if (CDrawBlock* block = AsBlock(member))
                    for (int j = block->GetChildCount() - 1; j >= 0; --j)
                        if (CDrawObj* child = block->GetChild(j))
                            child->Select(false);
                member->Select(false);
            }
        }
        if (CDrawComposite* seam = pieces->GetSeamAllowance(obj))
            for (int i = seam->GetChildCount() - 1; i >= 0; --i)
                if (CDrawObj* element = seam->GetChild(i))
                    element->Select(false);
    }
}

CDrawObj* CPatternData::GetSelectedAt(int i) const
{
    return i >= 0 && i < GetSelectionCount() ? Selection[static_cast<size_t>(i)] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Lookup

CDrawObj* CPatternData::GetObjectAt(int i) const
{
    return i >= 0 && i < GetObjectCount() ? Objects[static_cast<size_t>(i)] : nullptr;
}

CDrawObj* CPatternData::HitTest(float x, float y, uint32_t typeMask, uint32_t excludeMask, float tol)
{
    return HitTestAmong(nullptr, GetObjectCount(), x, y, typeMask, excludeMask, tol);
}

CDrawObj* CPatternData::HitTestAmong(const int* slotList, int n, float x, float y, uint32_t typeMask,
                                     uint32_t excludeMask, float tol)
{
    CDrawObj* candidate = nullptr;
    int slot = -1;
    for (int k = n - 1; k >= 0; --k) {
        slot = slotList ? slotList[k] : k;
        if (slot < 0 || slot >= GetObjectCount())
            continue;
        CDrawObj* obj = Objects[static_cast<size_t>(slot)];
        if (!obj || (obj->m_dwState & (DOS_HIDDEN | DOS_PICKED)) || !(obj->m_dwType & typeMask) ||
            (obj->m_dwType & excludeMask))
            continue;
        // Each entity gets its own copy of the point: a hit may move it onto the entity.
        float hx = x;
        float hy = y;
        if (obj->HitTest(&hx, &hy, tol, typeMask)) {
            candidate = obj;
            break;
        }
    }
    if (!candidate)
        return nullptr;
    candidate->m_nIndex = slot;

    const bool hiddenOrPicked = (candidate->m_dwState & (DOS_HIDDEN | DOS_PICKED)) != 0;
    if (IsPiece(candidate)) {
        CPieceOperations* pieces = CPieceOperations::Installed();
        const CDrawPoint* ref = pieces ? pieces->GetReferencePointEntity(candidate) : nullptr;
        if ((ref && (ref->m_dwState & DOS_SELECTED)) || typeMask == DOT_PIECE)
            return candidate;
        if (hiddenOrPicked)
            return nullptr;
        float hx = x;
        float hy = y;
        CDrawObj* member = candidate->HitTest(&hx, &hy, tol, typeMask & ~static_cast<uint32_t>(DOT_PIECE));
        if (member)
            member->m_dwType |= DOT_PIECE; // marks the entity as a member of a piece
        return member;
    }
    if (candidate->m_dwType == DOT_BLOCK && typeMask != DOT_BLOCK) {
        if (hiddenOrPicked)
            return nullptr;
        float hx = x;
        float hy = y;
        return candidate->HitTest(&hx, &hy, tol, typeMask & ~static_cast<uint32_t>(DOT_BLOCK));
    }
    return candidate;
}

// ---------------------------------------------------------------------------------------------
// Collectors

int CPatternData::CollectSelected(CDrawBlock* block, uint32_t typeMask, uint32_t excludeMask)
{
    if (!block)
        return 0;
    CPieceOperations* pieces = CPieceOperations::Installed();
    int added = 0;
    for (CDrawObj* obj : Objects) {
        if (!obj)
            continue;
        if (IsPiece(obj)) {
            if (!(obj->m_dwState & DOS_PICKED) && pieces)
                added += pieces->CollectSelectedMembers(obj, block, typeMask, excludeMask);
            continue;
        }
        if ((obj->m_dwType & typeMask) && !(obj->m_dwType & excludeMask) && (obj->m_dwState & DOS_SELECTED) &&
            !(obj->m_dwState & DOS_PICKED)) {
            block->AddChild(obj);
            ++added;
        }
    }
    block->m_bOwnsChildren = 0;
    return added;
}

int CPatternData::CollectSelectedLines(CDrawComposite* out)
{
    if (!out)
        return 0;
    CPieceOperations* pieces = CPieceOperations::Installed();
    int added = 0;
    for (CDrawObj* obj : Objects) {
        if (!obj)
            continue;
        if (IsPiece(obj)) {
            if (!(obj->m_dwState & DOS_PICKED) && pieces)
                added += pieces->CollectSelectedElements(obj, out, DOT_LINEBASE, 0);
            continue;
        }
        if ((obj->m_dwType & DOT_LINEBASE) && (obj->m_dwState & DOS_SELECTED) && !(obj->m_dwState & DOS_PICKED)) {
            out->AddChild(obj);
            ++added;
        }
    }
    out->SetOwnsChildren(false);
    return added;
}

bool CPatternData::CollectObjectsInRegion(CDrawRect* rect, CDrawComposite* out)
{
    if (!rect || !out)
        return true;
    for (CDrawObj* obj : Objects)
        if (obj && (obj->m_dwType & DOT_LINEBASE) && rect->ClassifyEntity(obj) >= 0)
            out->AddChild(obj);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Storage upkeep

int CPatternData::CompactObjects()
{
    ++m_nChangeCount;
    while (!Objects.empty() && Objects.back() == nullptr)
        Objects.pop_back();
    auto firstGap = std::find(Objects.begin(), Objects.end(), nullptr);
    if (firstGap == Objects.end())
        return 0;
    size_t write = static_cast<size_t>(firstGap - Objects.begin());
    for (size_t read = write; read < Objects.size(); ++read) {
        CDrawObj* obj = Objects[read];
        if (!obj)
            continue;
        Objects[write] = obj;
        obj->m_nIndex = static_cast<int32_t>(write);
        ++write;
    }
    const int removed = static_cast<int>(Objects.size() - write);
    Objects.resize(write);
    return removed;
}

int CPatternData::FindSlot(const CDrawObj* obj) const
{
    if (!obj)
        return -1;
    if (IsAtItsSlot(obj))
        return obj->m_nIndex;
    // An index that does not name the entity's slot (an entity whose index someone else wrote)
    // must not free another entity's slot.
    auto it = std::find(Objects.begin(), Objects.end(), obj);
    return it == Objects.end() ? -1 : static_cast<int>(it - Objects.begin());
}

bool CPatternData::IsAtItsSlot(const CDrawObj* obj) const
{
    const int index = obj->m_nIndex;
    return index >= 0 && index < GetObjectCount() && Objects[static_cast<size_t>(index)] == obj;
}

bool CPatternData::FreeSlot(CDrawObj* obj)
{
    ++m_nChangeCount;
    const int slot = FindSlot(obj);
    if (slot < 0)
        return false;
    if (slot == GetObjectCount() - 1)
        Objects.pop_back();
    else
        Objects[static_cast<size_t>(slot)] = nullptr;
    return true;
}

void CPatternData::PrepareRoom(int k)
{
    if (GetObjectCount() >= m_nObjectCapacity)
        CompactObjects();
    const int64_t needed = static_cast<int64_t>(GetObjectCount()) + std::max(k, 0);
    int64_t capacity = m_nObjectCapacity;
    while (needed > capacity)
        capacity += kObjectGrowBy;
    m_nObjectCapacity = static_cast<int>(capacity);
    Objects.reserve(static_cast<size_t>(m_nObjectCapacity));
}

void CPatternData::Append(CDrawObj* obj)
{
    ++m_nChangeCount;
    Objects.push_back(obj);
    obj->m_nIndex = GetObjectCount() - 1;
}

// ---------------------------------------------------------------------------------------------
// Recorded edits

void CPatternData::Announce(CDrawObj* piece)
{
    if (m_pCutPieceNotifier)
        m_pCutPieceNotifier->AnnouncePiece(piece);
}

void CPatternData::Withdraw(CDrawObj* piece)
{
    if (m_pCutPieceNotifier)
        m_pCutPieceNotifier->WithdrawPiece(piece);
}

CEditRecord* CPatternData::RecordStep(CDrawObj* const* added, int nAdded, CDrawObj* const* removed, int nRemoved)
{
    ++m_nChangeCount;
    auto* record = new CEditRecord(StepCommand, added, nAdded, removed, nRemoved);
    if (CEditRecord* undone = UndoCurrent->Next) {
        // A new step drops the undone steps for good, with the entities they own.
        UndoCurrent->Next = nullptr;
        undone->Prev = nullptr;
        delete undone;
    }
    record->Prev = UndoCurrent;
    UndoCurrent->Next = record;
    UndoCurrent = record;
    return record;
}

void CPatternData::RewriteRecordFile()
{
    if (!RecordFileActive || RecordFilePath.empty())
        return;
    // The document creates its autosave file; a file that has gone is not made again here.
    std::error_code ec;
    if (!std::filesystem::exists(RecordFilePath, ec))
        return;
    try {
        CMemFile data;
        WritePatternData(&data, 1);
        WriteFileAtomically(RecordFilePath, data.Data());
    } catch (const CFileException&) {
        // The edit stands without its autosave; the previous autosave file is still whole.
    }
}

bool CPatternData::AddObject(CDrawObj* obj)
{
    if (!obj || IsAtItsSlot(obj))
        return false; // nothing to add, or already in the document
    PrepareRoom(1);
    if (IsPiece(obj))
        Announce(obj);
    Append(obj);
    ClearMarks(obj);
    RecordStep(&obj, 1, nullptr, 0);
    RewriteRecordFile();
    return true;
}

bool CPatternData::AddObjectLinkingLines(CDrawObj* obj, CDrawObj* const* lines, int n, int32_t linkId)
{
    if (!obj || IsAtItsSlot(obj))
        return false;
    std::vector<CEditRecord::LinkState> states;
    for (int i = 0; i < n; ++i) {
        CDrawLineBase* line = AsLineBase(lines[i]);
        if (!line || FindSlot(lines[i]) < 0)
            continue;
        if (std::any_of(states.begin(), states.end(),
                        [&](const CEditRecord::LinkState& s) { return s.m_pEntity == lines[i]; }))
            continue;
        CEditRecord::LinkState state;
        state.m_pEntity = lines[i];
        state.m_idsBefore = line->m_linkIds;
        state.m_bLinkedFlag = true;
        state.m_nLinkedBefore = line->m_bLinked;
        line->m_bLinked = 1;
        line->m_linkIds.push_back(linkId);
        state.m_idsAfter = line->m_linkIds;
        state.m_nLinkedAfter = line->m_bLinked;
        states.push_back(std::move(state));
    }
    PrepareRoom(1);
    if (IsPiece(obj))
        Announce(obj);
    Append(obj);
    ClearMarks(obj);
    CEditRecord* record = RecordStep(&obj, 1, nullptr, 0);
    record->LinkStates = std::move(states);
    RewriteRecordFile();
    return true;
}

bool CPatternData::AddObjects(CDrawObj** objs, int n)
{
    std::vector<CDrawObj*> list = Distinct(objs, n);
    std::erase_if(list, [this](CDrawObj* obj) { return IsAtItsSlot(obj); });

    // Fresh link ids: every id that the new lines carry and the new following regions keep is
    // mapped to the next free id, the same old id to the same new one.
    CMarkRegionOperations* regions = CMarkRegionOperations::Installed();
    std::map<uint32_t, uint32_t> newIds;
    auto take = [&](uint32_t id) {
        if (newIds.emplace(id, NextLinkId).second)
            ++NextLinkId;
    };
    auto follows = [&](CDrawObj* obj) { return regions && IsMarkRegion(obj) && regions->FollowsLines(obj); };
    for (CDrawObj* obj : list) {
        if (CDrawLineBase* line = AsLinkedLine(obj))
            for (int32_t id : line->m_linkIds)
                take(static_cast<uint32_t>(id));
        if (follows(obj))
            take(regions->GetLinkId(obj));
    }
    for (CDrawObj* obj : list) {
        if (CDrawLineBase* line = AsLinkedLine(obj))
            for (int32_t& id : line->m_linkIds)
                id = static_cast<int32_t>(newIds[static_cast<uint32_t>(id)]);
        if (follows(obj))
            regions->SetLinkId(obj, newIds[regions->GetLinkId(obj)]);
    }

    PrepareRoom(static_cast<int>(list.size()));
    for (CDrawObj* obj : list) {
        Append(obj);
        ClearMarks(obj);
        if (IsPiece(obj))
            Announce(obj);
    }
    RecordStep(list.data(), static_cast<int>(list.size()), nullptr, 0);
    RewriteRecordFile();
    return true;
}

void CPatternData::UnlinkLines(CDrawObj* const* objs, int n, std::vector<CEditRecord::LinkState>* states)
{
    CMarkRegionOperations* regions = CMarkRegionOperations::Installed();
    std::unordered_map<const CDrawObj*, size_t> known;
    auto remember = [&](CDrawObj* obj, bool region) -> CEditRecord::LinkState* {
        auto [it, fresh] = known.emplace(obj, states->size());
        if (fresh) {
            CEditRecord::LinkState state;
            state.m_pEntity = obj;
            state.m_bRegion = region;
            if (region)
                state.m_bFollowsBefore = regions->FollowsLines(obj);
            else
                state.m_idsBefore = static_cast<CDrawLineBase*>(obj)->m_linkIds;
            states->push_back(std::move(state));
        }
        return &(*states)[it->second];
    };

    for (int i = 0; i < n; ++i) {
        CDrawLineBase* line = AsLinkedLine(objs[i]);
        if (!line)
            continue;
        // The line's own list shrinks as the ids are dropped: walk a copy so that every id it
        // carried is handled.
        const std::vector<int32_t> ids = line->m_linkIds;
        for (int32_t id : ids) {
            if (regions) {
                for (CDrawObj* obj : Objects) {
                    if (obj && IsMarkRegion(obj) && regions->GetLinkId(obj) == static_cast<uint32_t>(id)) {
                        remember(obj, true);
                        regions->SetFollowsLines(obj, false);
                    }
                }
            }
            for (CDrawObj* obj : Objects) {
                CDrawLineBase* other = AsLineBase(obj);
                if (!other)
                    continue;
                if (other->m_bLinked == 1 && !other->m_linkIds.empty() && other->m_linkIds.front() == id)
                    remember(other, false);
                other->PopLinkId(id);
            }
        }
    }

    // Keep the states that changed, with what they are now.
    std::erase_if(*states, [&](CEditRecord::LinkState& state) {
        if (state.m_bRegion) {
            state.m_bFollowsAfter = regions->FollowsLines(state.m_pEntity);
            return state.m_bFollowsAfter == state.m_bFollowsBefore;
        }
        state.m_idsAfter = static_cast<CDrawLineBase*>(state.m_pEntity)->m_linkIds;
        return state.m_idsAfter == state.m_idsBefore;
    });
}

bool CPatternData::RemoveObject(CDrawObj* obj, bool updateBar)
{
    if (FindSlot(obj) < 0)
        return false;
    std::vector<CEditRecord::LinkState> states;
    UnlinkLines(&obj, 1, &states);
    if (IsPiece(obj) && updateBar)
        Withdraw(obj);
    FreeSlot(obj);
    ClearMarks(obj);
    CEditRecord* record = RecordStep(nullptr, 0, &obj, 1);
    record->LinkStates = std::move(states);
    RewriteRecordFile();
    return true;
}

bool CPatternData::RemoveObjects(CDrawObj** objs, int n)
{
    std::vector<CDrawObj*> list = Distinct(objs, n);
    std::erase_if(list, [this](CDrawObj* obj) { return FindSlot(obj) < 0; });
    std::vector<CEditRecord::LinkState> states;
    UnlinkLines(list.data(), static_cast<int>(list.size()), &states);
    for (CDrawObj* obj : list) {
        ClearMarks(obj);
        FreeSlot(obj);
        if (IsPiece(obj))
            Withdraw(obj);
    }
    CEditRecord* record = RecordStep(nullptr, 0, list.data(), static_cast<int>(list.size()));
    record->LinkStates = std::move(states);
    RewriteRecordFile();
    return true;
}

void CPatternData::MarkRegionsForRefit(CDrawObj* const* lines, int n)
{
    CMarkRegionOperations* regions = CMarkRegionOperations::Installed();
    if (!regions)
        return;
    for (int i = 0; i < n; ++i) {
        CDrawLineBase* line = AsLinkedLine(lines[i]);
        if (!line)
            continue;
        for (CDrawObj* obj : Objects) {
            if (!obj || !IsMarkRegion(obj))
                continue;
            const uint32_t id = regions->GetLinkId(obj);
            if (std::find(line->m_linkIds.begin(), line->m_linkIds.end(), static_cast<int32_t>(id)) !=
                line->m_linkIds.end())
                regions->SetNeedsRefit(obj, true);
        }
    }
}

void CPatternData::ReplaceOne(CDrawObj* oldObj, CDrawObj* newObj)
{
    ++m_nChangeCount;
    MarkRegionsForRefit(&oldObj, 1);
    const int slot = FindSlot(oldObj);
    Objects[static_cast<size_t>(slot)] = newObj;
    newObj->m_nIndex = slot;
    if (IsPiece(oldObj))
        Withdraw(oldObj);
    if (IsPiece(newObj)) {
        CPieceOperations* pieces = CPieceOperations::Installed();
        if (pieces)
            pieces->RebuildMarkRegions(newObj);
        Announce(newObj);
        if (pieces)
            pieces->NumberParts(newObj);
    }
    ClearMarks(newObj);
    ClearMarks(oldObj);
    RecordStep(&newObj, 1, &oldObj, 1);
    RewriteRecordFile();
}

void CPatternData::RefitPass()
{
    CMarkRegionOperations* regions = CMarkRegionOperations::Installed();
    if (!regions)
        return;
    // By slot: each region is replaced in its own slot, by a copy whose refit flag is clear.
    for (size_t i = 0; i < Objects.size(); ++i) {
        CDrawObj* region = Objects[i];
        if (!region || !IsMarkRegion(region) || !regions->FollowsLines(region) || !regions->NeedsRefit(region))
            continue;
        CDrawComposite lines;
        lines.SetOwnsChildren(false);
        const int id = static_cast<int>(regions->GetLinkId(region));
        for (CDrawObj* obj : Objects)
            if (CDrawLineBase* line = AsLineBase(obj); line && line->HasLinkId(id))
                lines.AddChild(line);
        CDrawObj* copy = regions->Copy(region);
        if (!copy)
            continue;
        regions->SetNeedsRefit(copy, false);
        regions->RefindBoundary(copy, &lines);
        ReplaceOne(region, copy);
    }
}

bool CPatternData::ReplaceObject(CDrawObj* oldObj, CDrawObj* newObj)
{
    if (!newObj || newObj == oldObj || FindSlot(oldObj) < 0 || IsAtItsSlot(newObj))
        return false;
    ReplaceOne(oldObj, newObj);
    RefitPass();
    return true;
}

bool CPatternData::ReplaceObjects(CDrawObj** oldObjs, int nOld, CDrawObj** newObjs, int nNew, bool unlinkLines)
{
    std::vector<CDrawObj*> olds = Distinct(oldObjs, nOld);
    std::erase_if(olds, [this](CDrawObj* obj) { return FindSlot(obj) < 0; });
    std::vector<CDrawObj*> news = Distinct(newObjs, nNew);
    // An entity named on both sides simply stays where it is.
    std::unordered_set<const CDrawObj*> both;
    for (CDrawObj* obj : news)
        if (std::find(olds.begin(), olds.end(), obj) != olds.end())
            both.insert(obj);
    std::erase_if(olds, [&](CDrawObj* obj) { return both.count(obj) != 0; });
    std::erase_if(news, [&](CDrawObj* obj) { return both.count(obj) != 0 || IsAtItsSlot(obj); });

    std::vector<CEditRecord::LinkState> states;
    if (unlinkLines)
        UnlinkLines(olds.data(), static_cast<int>(olds.size()), &states);
    for (CDrawObj* obj : olds)
        if (IsPiece(obj))
            Withdraw(obj);
    CPieceOperations* pieces = CPieceOperations::Installed();
    for (CDrawObj* obj : news) {
        if (!IsPiece(obj))
            continue;
        Announce(obj);
        if (pieces) {
            pieces->NumberParts(obj);
            pieces->RebuildSeamAllowance(obj);
            pieces->RebuildSeamCorners(obj, 0);
            pieces->RefitMarks(obj, 1);
        }
    }
    for (CDrawObj* obj : olds) {
        ClearMarks(obj);
        FreeSlot(obj);
    }
    PrepareRoom(static_cast<int>(news.size()));
    for (CDrawObj* obj : news) {
        Append(obj);
        ClearMarks(obj);
        obj->Select(false);
    }
    CEditRecord* record =
        RecordStep(news.data(), static_cast<int>(news.size()), olds.data(), static_cast<int>(olds.size()));
    record->LinkStates = std::move(states);
    RewriteRecordFile();
    return true;
}

bool CPatternData::ReplaceObjectsPairwise(CDrawObj** oldObjs, CDrawObj** newObjs, int n)
{
    // The pairs that can be applied: the old entity in the document, the new one not, each
    // entity in one pair only.
    std::vector<CDrawObj*> olds;
    std::vector<CDrawObj*> news;
    std::unordered_set<const CDrawObj*> used;
    for (int i = 0; oldObjs && newObjs && i < n; ++i) {
        CDrawObj* oldObj = oldObjs[i];
        CDrawObj* newObj = newObjs[i];
        if (!oldObj || !newObj || oldObj == newObj || used.count(oldObj) || used.count(newObj) ||
            FindSlot(oldObj) < 0 || IsAtItsSlot(newObj))
            continue;
        used.insert(oldObj);
        used.insert(newObj);
        olds.push_back(oldObj);
        news.push_back(newObj);
    }
    const int count = static_cast<int>(olds.size());

    MarkRegionsForRefit(olds.data(), count);
    for (CDrawObj* obj : olds)
        if (IsPiece(obj))
            Withdraw(obj);
    CPieceOperations* pieces = CPieceOperations::Installed();
    for (CDrawObj* obj : news) {
        if (!IsPiece(obj))
            continue;
        if (pieces)
            pieces->RebuildMarkRegions(obj);
        Announce(obj);
    }
    for (int i = 0; i < count; ++i) {
        ClearMarks(olds[i]);
        ClearMarks(news[i]);
        olds[i]->Select(false);
        news[i]->Select(false);
        const int slot = FindSlot(olds[i]);
        Objects[static_cast<size_t>(slot)] = news[i];
        news[i]->m_nIndex = slot;
        ++m_nChangeCount;
    }
    RecordStep(news.data(), count, olds.data(), count);
    RewriteRecordFile();
    RefitPass();
    return true;
}

void CPatternData::ApplyUndoRecord(CEditRecord* record)
{
    ++m_nChangeCount;
    // A list may hold null where ReplaceObjectReferences put null in place of an entity.
    for (CDrawObj* obj : record->Added) {
        if (!obj)
            continue;
        if (IsPiece(obj))
            Withdraw(obj);
        FreeSlot(obj);
    }
    if (!record->Removed.empty()) {
        const int64_t needed = static_cast<int64_t>(GetObjectCount()) + static_cast<int64_t>(record->Removed.size());
        if (needed > m_nObjectCapacity)
            CompactObjects();
        int64_t capacity = m_nObjectCapacity;
        while (static_cast<int64_t>(GetObjectCount()) + static_cast<int64_t>(record->Removed.size()) > capacity)
            capacity += kObjectGrowBy;
        m_nObjectCapacity = static_cast<int>(capacity);
        Objects.reserve(static_cast<size_t>(m_nObjectCapacity));
        for (CDrawObj* obj : record->Removed) {
            if (!obj)
                continue;
            if (IsPiece(obj))
                Announce(obj);
            Append(obj);
        }
    }
    record->SwapLists();
    record->ApplyLinkStates();
    if (record->Companion && m_pCutPieceNotifier)
        m_pCutPieceNotifier->ExchangeStepCompanion(*record->Companion);
}

bool CPatternData::Undo()
{
    if (!UndoCurrent->Prev)
        return false;
    ApplyUndoRecord(UndoCurrent);
    UndoCurrent = UndoCurrent->Prev;
    return true;
}

bool CPatternData::Redo()
{
    if (!UndoCurrent->Next)
        return false;
    UndoCurrent = UndoCurrent->Next;
    ApplyUndoRecord(UndoCurrent);
    return true;
}

bool CPatternData::ReplaceObjectReferences(CDrawObj* oldObj, CDrawObj* newObj)
{
    ++m_nChangeCount;
    CEditRecord* record = UndoCurrent;
    while (record->Next)
        record = record->Next;
    for (; record; record = record->Prev)
        record->ReplaceReference(oldObj, newObj);
    for (std::vector<CDrawObj*>* list : {&Objects, &Selection, &PickStack})
        std::replace(list->begin(), list->end(), oldObj, newObj);
    if (oldObj && newObj)
        newObj->m_nIndex = oldObj->m_nIndex;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pattern data and files

void CPatternData::WritePatternData(CFile* file, int /*flag*/)
{
    CompactObjects();
    char header[kHeaderSize] = {};
    std::memcpy(header, kHeaderText, std::strlen(kHeaderText));
    file->Write(header, kHeaderSize);
    file->WriteI32(GetObjectCount());
    for (CDrawObj* obj : Objects)
        obj->Save(file, true);
}

void CPatternData::ReadPatternData(CFile* file, std::string* note)
{
    // Everything is read into a list of its own; the store changes only once all of it has been
    // read, so that a damaged file leaves the document as it was.
    std::vector<std::unique_ptr<CDrawObj>> loaded;
    std::string newNote;
    file->Guarded([&] { ReadEntities(file, note != nullptr, loaded, newNote); });

    ++m_nChangeCount;
    for (CDrawObj* obj : Objects)
        delete obj;
    Objects.clear();
    DeletePickStack();
    FreeSelection();
    delete UndoCurrent;
    UndoCurrent = nullptr;
    IndexArray.reset();

    const int count = static_cast<int>(loaded.size());
    m_nObjectCapacity = (count / kObjectGrowBy + 1) * kObjectGrowBy;
    Objects.reserve(static_cast<size_t>(m_nObjectCapacity));
    // Each entity's index is its slot: the index stored in the file is not trusted, since the
    // store tells by it whether an entity is in the document.
    for (std::unique_ptr<CDrawObj>& obj : loaded) {
        obj->m_nIndex = static_cast<int32_t>(Objects.size());
        Objects.push_back(obj.release());
    }
    Step = 0;
    StepCommand = 0;
    UndoCurrent = new CEditRecord(0, nullptr, 0, nullptr, 0);
    if (note)
        *note = std::move(newNote);
}

void CPatternData::ReadEntities(CFile* file, bool withNote, std::vector<std::unique_ptr<CDrawObj>>& loaded,
                                std::string& note)
{
    auto bad = [&](const std::string& what) { throw CFileException(CFileException::badFormat, what); };
    if (file->BytesLeft() == 0) {
        // The autosave file of a document never edited is empty and reads as an empty document.
        // The document's save writes at least the header, the count and the note length, so an
        // empty pattern file is a damaged one.
        if (withNote)
            bad("damaged pattern file: it is empty and lacks the \"DF1.0\" header");
        return;
    }
    if (file->BytesLeft() < static_cast<uint64_t>(kHeaderSize) + 4)
        bad("not a pattern file: too short for its header and entity count");
    char header[kHeaderSize];
    file->ReadExact(header, kHeaderSize);
    if (std::memcmp(header, kHeaderText, 5) != 0 || header[5] != '\0')
        bad("not a pattern file: the header is not \"DF1.0\"");
    const int32_t count = file->ReadI32();
    if (count < 0 || static_cast<uint64_t>(count) > file->BytesLeft() / kMinEntityRecordSize)
        bad("damaged pattern file: " + std::to_string(count) + " entities cannot fit in the " +
            std::to_string(file->BytesLeft()) + " bytes that follow");
    // Nothing is reserved from the count: the list grows with the entities actually read.
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t offset = file->GetPosition();
        CDrawObj* obj = CreateObjectFromStream(file);
        if (!obj)
            bad("damaged pattern file: entity " + std::to_string(i + 1) + " of " + std::to_string(count) +
                " (at byte " + std::to_string(offset) + ") cannot be read");
        loaded.emplace_back(obj);
    }
    if (!withNote || file->BytesLeft() == 0)
        return;
    if (file->BytesLeft() < 4)
        bad("damaged pattern file: the note is cut short");
    note = file->ReadString();
    // The note is the last thing in the file: bytes after it are a sign of damage (a record
    // misread before it).
    if (file->BytesLeft() > 0)
        bad("damaged pattern file: " + std::to_string(file->BytesLeft()) + " bytes follow the note");
}

void CPatternData::SavePatternFile(const std::string& path, const std::string& note)
{
    CMemFile data;
    WritePatternData(&data, 1);
    data.WriteString(note);
    WriteFileAtomically(path, data.Data());
}

void CPatternData::LoadPatternFile(const std::string& path, std::string* note)
{
    std::vector<uint8_t> bytes;
    {
        CFile file(path, CFile::modeRead);
        const uint64_t size = file.GetLength();
        if (size > kMaxFileSize)
            throw CFileException(CFileException::badFormat,
                                 path + ": " + std::to_string(size) + " bytes is too large for a pattern file", path);
        file.Guarded([&] { bytes.resize(static_cast<size_t>(size)); });
        file.ReadExact(bytes.data(), bytes.size());
    }
    CMemFile data(std::move(bytes));
    try {
        ReadPatternData(&data, note);
    } catch (const CFileException& e) {
        throw CFileException(e.m_cause, path + ": " + e.what(), path, e.m_lOsError);
    }
}
