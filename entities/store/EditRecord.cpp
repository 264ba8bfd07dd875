#include "store/EditRecord.h"

#include "base/DrawObj.h"
#include "fills/MarkRegionOperations.h"
#include "lines/DrawLineBase.h"

#include <utility>

CStepCompanion::~CStepCompanion() = default;

CEditRecord::CEditRecord(uint32_t commandId, CDrawObj* const* added, int nAdded, CDrawObj* const* removed,
                         int nRemoved)
    : CommandId(commandId)
{
    if (added && nAdded > 0)
        Added.assign(added, added + nAdded);
    if (removed && nRemoved > 0)
        Removed.assign(removed, removed + nRemoved);
}

CEditRecord::~CEditRecord()
{
    for (CDrawObj* obj : Removed)
        delete obj;
    Removed.clear();

    // The rest of the chain goes one record at a time, each unlinked before it is deleted, so
    // that a long chain does not nest one destructor inside the next.
    CEditRecord* next = Next;
    Next = nullptr;
    while (next) {
        CEditRecord* after = next->Next;
        next->Prev = nullptr;
        next->Next = nullptr;
        delete next;
        next = after;
    }
    CEditRecord* prev = Prev;
    Prev = nullptr;
    while (prev) {
        CEditRecord* before = prev->Prev;
        prev->Prev = nullptr;
        prev->Next = nullptr;
        delete prev;
        prev = before;
    }
}

void CEditRecord::SwapLists()
{
    std::swap(Added, Removed);
    for (LinkState& state : LinkStates) {
        std::swap(state.m_bFollowsBefore, state.m_bFollowsAfter);
        std::swap(state.m_idsBefore, state.m_idsAfter);
        std::swap(state.m_nLinkedBefore, state.m_nLinkedAfter);
    }
}

void CEditRecord::ApplyLinkStates() const
{
    CMarkRegionOperations* regions = CMarkRegionOperations::Installed();
    for (const LinkState& state : LinkStates) {
        if (!state.m_pEntity)
            continue;
        if (state.m_bRegion) {
            if (regions)
                regions->SetFollowsLines(state.m_pEntity, state.m_bFollowsAfter);
        } else if (auto* line = dynamic_cast<CDrawLineBase*>(state.m_pEntity)) {
            line->m_linkIds = state.m_idsAfter;
            if (state.m_bLinkedFlag)
                line->m_bLinked = state.m_nLinkedAfter;
        }
    }
}

void CEditRecord::ReplaceReference(const CDrawObj* oldObj, CDrawObj* newObj)
{
    for (CDrawObj*& obj : Added)
        if (obj == oldObj)
            obj = newObj;
    for (CDrawObj*& obj : Removed)
        if (obj == oldObj)
            obj = newObj;
    for (LinkState& state : LinkStates)
        if (state.m_pEntity == oldObj)
            state.m_pEntity = newObj;
}
