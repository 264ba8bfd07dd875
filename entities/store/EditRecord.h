// CEditRecord: one step of a pattern document's undo chain. It lists the entities that the step
// put into the document and those it took out, and owns the ones that are outside the document:
// after the step those are the removed ones, after its undo (which swaps the two lists) the added
// ones. Records form a doubly linked chain from the head (a step with nothing in it) to the newest
// step; deleting any record deletes the whole chain.
//
// A removal of lines that mark regions follow also changes entities that stay in the document:
// the regions stop following and the lines drop the regions' link ids. The record keeps those
// changes as link states, before and after, so that undo and redo put them back as well.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CDrawObj;

// What a step changed outside the document's entities, kept with the step by whoever keeps it
// (the cut-piece bar keeps the other sizes of a graded set that an edit of the base piece moved
// along): undo and redo hand it to the document's cut-piece notifier, which exchanges it with what
// it holds. Owned by its record.
class CStepCompanion {
public:
    virtual ~CStepCompanion();
};

class CEditRecord {
public:
    // The follow flag of a mark region, or the link-id list of a line, before and after the step.
    struct LinkState {
        CDrawObj* m_pEntity = nullptr;
        bool m_bRegion = false; // true: the follow flag of a region; false: a line's link ids
        bool m_bFollowsBefore = false;
        bool m_bFollowsAfter = false;
        std::vector<int32_t> m_idsBefore;
        std::vector<int32_t> m_idsAfter;
        // A line's linked flag, before and after, when the step changed it (m_bLinkedFlag).
        bool m_bLinkedFlag = false;
        int32_t m_nLinkedBefore = 0;
        int32_t m_nLinkedAfter = 0;
    };

    // Copies the two pointer lists (a null array stands for an empty list). Prev and Next null.
    CEditRecord(uint32_t commandId, CDrawObj* const* added, int nAdded, CDrawObj* const* removed, int nRemoved);
    CEditRecord(const CEditRecord&) = delete;
    CEditRecord& operator=(const CEditRecord&) = delete;
    // Deletes the entities of the removed list, then every other record of the chain, each once.
    virtual ~CEditRecord();

    // Exchanges the added and the removed lists, and the before and after link states: what
    // undo and redo do once they have moved the entities. The "after" side always describes the
    // document as the lists now leave it.
    void SwapLists();
    // Puts the "after" side of every link state into its entity.
    void ApplyLinkStates() const;
    // Replaces every reference to oldObj, in both lists and the link states, by newObj.
    void ReplaceReference(const CDrawObj* oldObj, CDrawObj* newObj);

    uint32_t CommandId = 0;          // the command that made the step; nothing reads it back
    std::vector<CDrawObj*> Added;    // entities the step put into the document
    std::vector<CDrawObj*> Removed;  // entities the step took out; owned
    std::vector<LinkState> LinkStates;
    std::unique_ptr<CStepCompanion> Companion; // null: the step changed nothing beside the entities
    CEditRecord* Prev = nullptr;     // older step, null for the head
    CEditRecord* Next = nullptr;     // newer (undone) step, null when none
};
