// CPatternData: the entity store of a pattern document (the pattern design program's document is
// one, and so is the marker program's). It holds the document's entities in drawing order (the
// last on top), the selection, the pick stack and step number of the running tool, a scratch
// integer array of that tool, the undo chain and the autosave state.
//
// Ownership: the store owns the entities of its array and of its pick stack; the selection only
// refers to entities owned elsewhere; an undo record owns the entities its step took out.
//
// The entity array may hold null slots after removals. They are closed (CompactObjects) when the
// array is full and more room is needed, and before the pattern data is written. Every entity's
// m_nIndex is its slot whenever the store places or finds it.
//
// Pattern file layout (little-endian): 15-byte header "DF1.0" padded with zeros, i32 N, N entity
// records with their type words, u32 note length L, L note bytes. An autosave file is the same
// without the note.
#pragma once

#include "store/EditRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCutPieceNotifier;
class CDrawBlock;
class CDrawComposite;
class CDrawObj;
class CDrawRect;
class CFile;

class CPatternData {
public:
    // The format text at the start of a pattern file and the header's width.
    static constexpr const char* kHeaderText = "DF1.0";
    static constexpr int kHeaderSize = 15;
    // A pattern file larger than this is refused before it is read.
    static constexpr uint64_t kMaxFileSize = uint64_t(1) << 30;

    // Empty lists, a head record as the undo chain, no index array, step command 0, step 0,
    // autosave off, link ids from 0.
    CPatternData();
    CPatternData(const CPatternData&) = delete;
    CPatternData& operator=(const CPatternData&) = delete;
    // Deletes the entities, the pick stack, the undo chain (with the entities its records own)
    // and the index array.
    virtual ~CPatternData();

    // ---- Step state and pick stack (owned by one command id at a time) ----

    // The step of the running command. A cmd other than the owner first clears the selection,
    // the pick stack, the index array and the step (ClearSelection), without taking ownership.
    int GetStep(uint32_t cmd);
    // As GetStep for a foreign cmd, then cmd owns the state at the given step.
    void SetStep(int step, uint32_t cmd);
    // Pushes obj (the stack owns it from now on), taking ownership of the state as SetStep does.
    bool PushPicked(CDrawObj* obj, uint32_t cmd);
    // Removes and answers the top entry (the caller owns it), null when the stack is empty.
    CDrawObj* PopPicked(uint32_t cmd);
    // The top entry without removing it, null when the stack is empty.
    CDrawObj* TopPicked(uint32_t cmd);
    // Ends the running operation: ClearHighlights, then ClearSelection.
    void EndOperation();
    // Clears the selection (with the marks of the listed entities and of selected block
    // children), deletes the pick stack, frees the index array and sets the step to 0. The owner
    // stays.
    bool ClearSelection();
    // Replaces the index array by a new one of n integers (contents undefined; none for n < 0).
    bool AllocIndexArray(int n);
    int* GetIndexArray() { return IndexArray.get(); }
    // The number of entries of the index array (0 when there is none).
    int GetIndexCount() const { return IndexArray ? IndexCount : 0; }
    uint32_t GetStepCommand() const { return StepCommand; }
    int GetPickedCount() const { return static_cast<int>(PickStack.size()); }
    CDrawObj* GetPickedAt(int i) const;

    // ---- Selection (refers to entities, owns none) ----

    // Appends the non-null entries of objs[0 .. n-1]; marks each as picked when markPicked and as
    // hidden when markHidden. Does not set the selected bit.
    bool AddToSelection(CDrawObj** objs, int n, bool markPicked, bool markHidden);
    // Clears the selected, picked and hidden bits of every listed entity and empties the list.
    bool EmptySelection();
    // Removes the first entry equal to *ppObj, clearing its three bits. False for a null entity
    // or one not listed; true without change when the list is empty.
    bool RemoveFromSelection(CDrawObj** ppObj);
    // Selects or deselects every entity, blocks with their children; deselecting also clears the
    // parts of every pattern piece.
    void SelectAll(bool bSelect);
    int GetSelectionCount() const { return static_cast<int>(Selection.size()); }
    CDrawObj* GetSelectedAt(int i) const;

    // ---- Lookup ----

    int GetObjectCount() const { return static_cast<int>(Objects.size()); }
    // A number that grows with every change of the entity array through the store: an entity
    // added, removed or replaced, a recorded step, an undo or redo, the array compacted or read
    // from a file. Whoever keeps something computed from the entities compares it to tell whether
    // it still holds. Code that changes a document entity in place (moves or reshapes it without
    // the store) calls NoteChange.
    uint64_t GetChangeCount() const { return m_nChangeCount; }
    void NoteChange() { ++m_nChangeCount; }
    int GetObjectCapacity() const { return m_nObjectCapacity; }
    // Slot i (which may be null), or null when i is outside the array.
    CDrawObj* GetObjectAt(int i) const;
    // The topmost entity hit at (x, y) within tol (model millimetres) whose type word shares a
    // bit with typeMask and none with excludeMask, skipping hidden and picked ones. A hit on a
    // pattern piece answers the member hit (its type word then carries the piece bit) unless the
    // piece's reference point is selected or typeMask is exactly DOT_PIECE; a hit on a block,
    // unless typeMask is exactly DOT_BLOCK, answers what the block's own hit test answers when
    // asked again without the block bit.
    CDrawObj* HitTest(float x, float y, uint32_t typeMask, uint32_t excludeMask, float tol);
    // The same over the n slots listed in ascending order (slotList null: slots 0 … n - 1); a caller
    // that knows which entities can be near (x, y) lists those and gets the answer of HitTest.
    CDrawObj* HitTestAmong(const int* slotList, int n, float x, float y, uint32_t typeMask, uint32_t excludeMask,
                           float tol);

    // ---- Collectors (each answers the number of entities added; the containers end up
    // non-owning) ----

    // The selected, unpicked entities whose type words share a bit with typeMask and none with
    // excludeMask, in array order; for a pattern piece what the piece's own collector adds.
    int CollectSelected(CDrawBlock* block, uint32_t typeMask, uint32_t excludeMask);
    // The selected, unpicked line-like entities, and those of every pattern piece.
    int CollectSelectedLines(CDrawComposite* out);
    // Adds to out every line-like entity that lies inside rect or crosses it (the rectangle's
    // classification 1 or 0). The ownership of out is not changed.
    bool CollectObjectsInRegion(CDrawRect* rect, CDrawComposite* out);

    // ---- Storage upkeep ----

    // Closes the null slots of the entity array, keeping the order, and renumbers the entities
    // that moved. Answers the number of inner slots removed (trailing nulls are not counted).
    int CompactObjects();

    // ---- Recorded edits (each is one undo step and rewrites the autosave file) ----
    //
    // Entities to take out must be in the document, entities to put in must not be (and not be
    // null); others are left out of the step, so that no entity ever gets two owners. The single
    // forms answer false, and do nothing, when their entity is left out.

    bool AddObject(CDrawObj* obj);
    // AddObject for a mark region that follows its boundary lines: in the same step each of the
    // n lines (line-like entities of the document; others are passed over) is marked linked and
    // gets linkId appended to its link ids, so that undo takes the region and the ids away
    // together and redo puts both back.
    bool AddObjectLinkingLines(CDrawObj* obj, CDrawObj* const* lines, int n, int32_t linkId);
    // Adds n entities as one step; their link ids are renumbered from NextLinkId.
    bool AddObjects(CDrawObj** objs, int n);
    // Takes one entity out; updateBar false leaves the cut-piece bar alone. The mark regions that
    // follow a removed line stop following, and every line drops the region's link id; the step
    // keeps those changes, so its undo puts them back.
    bool RemoveObject(CDrawObj* obj, bool updateBar);
    bool RemoveObjects(CDrawObj** objs, int n);
    // newObj takes oldObj's slot.
    bool ReplaceObject(CDrawObj* oldObj, CDrawObj* newObj);
    // Takes nOld entities out and appends nNew, as one step. With unlinkLines the lines taken out
    // leave their mark regions as RemoveObject's do, and the step keeps those changes too.
    bool ReplaceObjects(CDrawObj** oldObjs, int nOld, CDrawObj** newObjs, int nNew, bool unlinkLines = false);
    // newObjs[i] takes oldObjs[i]'s slot, as one step.
    bool ReplaceObjectsPairwise(CDrawObj** oldObjs, CDrawObj** newObjs, int n);
    // False when there is no step to undo / redo. Neither touches marks, selection, link-id
    // numbering or the autosave file; entities that come back are appended on top.
    bool Undo();
    bool Redo();
    // Replaces every reference to oldObj (undo records, array, selection, pick stack) by newObj,
    // which takes oldObj's index. No step; oldObj stays the caller's.
    bool ReplaceObjectReferences(CDrawObj* oldObj, CDrawObj* newObj);
    // The last applied step (the head record when there is none); never null.
    CEditRecord* GetUndoCurrent() const { return UndoCurrent; }

    // ---- Pattern data, pattern files and the autosave file ----

    // Compacts the array, then writes the header, N and the entity records at the file's
    // position. flag is not used.
    void WritePatternData(CFile* file, int flag);
    // Replaces the store's contents with the pattern data at the file's position: the header
    // must say "DF1.0", N must fit the bytes left, and every record must be read as an entity.
    // With a note (a pattern file), the note that follows the records is read too (none when the
    // data ends after the records) and must end exactly at the end of the file; without one (an
    // autosave file), nothing after the records is read. No bytes left read as an empty document
    // without a note and are refused with one. On success every entity's index is its slot, the
    // selection, pick stack, index array and step state are reset and a new undo chain starts;
    // link-id numbering and the autosave settings stay. Throws CFileException on a damaged file
    // (also when it asks for more memory than there is), leaving the store (and *note) exactly
    // as they were.
    void ReadPatternData(CFile* file, std::string* note = nullptr);
    // Writes a pattern file (pattern data, then the note) in one piece: the old file is replaced
    // only once the new content is complete. Throws CFileException.
    void SavePatternFile(const std::string& path, const std::string& note);
    // Reads a pattern file (with note) or, with note null, an autosave file. Throws
    // CFileException with the path, the store unchanged.
    void LoadPatternFile(const std::string& path, std::string* note);
    // When autosave is active and the autosave file exists, writes the pattern data as its whole
    // content (replacing it in one piece). A failure leaves the old autosave file and is ignored:
    // the edit itself stands.
    void RewriteRecordFile();

    // ---- Cut-piece bar ----

    // The bar that the recorded edits, undo and redo keep in step (null: none). Not owned.
    void SetCutPieceNotifier(CCutPieceNotifier* notifier) { m_pCutPieceNotifier = notifier; }

    // Full path of the document's autosave file (empty: none).
    std::string RecordFilePath;
    // True when every recorded edit rewrites the autosave file.
    bool RecordFileActive = false;
    // Next free link id for mark-region links.
    uint32_t NextLinkId = 0;

    // The store's own upkeep is open to a derived document that keeps its entities its own way
    // (the marker document's lay: copies added without undo steps, slots filled by number).
protected:
    // Clears the pen-point display of every line-like entity and of a piece's outline and inner
    // line-like members.
    void ClearHighlights();
    // Deletes the pick stack's entities and empties it.
    void DeletePickStack();
    // Frees the selection list (without touching marks).
    void FreeSelection();
    // ClearSelection when cmd is not the owner of the step state.
    void ClaimStepState(uint32_t cmd);

    // The slot of obj: its m_nIndex when that slot holds it, else found by a search; -1 when obj
    // is not in the array.
    int FindSlot(const CDrawObj* obj) const;
    // Whether obj's m_nIndex names a slot that holds obj (a quick test that an entity is in the
    // array; an entity that is not answers false).
    bool IsAtItsSlot(const CDrawObj* obj) const;
    // Frees obj's slot (the count shrinks when it is the last); false when obj is not in the
    // array.
    bool FreeSlot(CDrawObj* obj);
    // Makes room for k more entities: compacts a full array, then grows by 50 as needed.
    void PrepareRoom(int k);
    void Append(CDrawObj* obj);
    void Announce(CDrawObj* piece);
    void Withdraw(CDrawObj* piece);
    // Records a step: drops the undone steps and links a new record after the current one.
    CEditRecord* RecordStep(CDrawObj* const* added, int nAdded, CDrawObj* const* removed, int nRemoved);
    // Drops the link ids of the given lines: the regions they carry stop following, every line
    // of the document pops the id. With a record, the changes go into it for undo and redo.
    void UnlinkLines(CDrawObj* const* objs, int n, std::vector<CEditRecord::LinkState>* states);
    // Marks every region whose id one of the linked lines carries for refitting.
    void MarkRegionsForRefit(CDrawObj* const* lines, int n);
    // ReplaceObject without the refit pass.
    void ReplaceOne(CDrawObj* oldObj, CDrawObj* newObj);
    // Replaces each region marked for refitting by a copy fitted to its lines again.
    void RefitPass();
    // ReadPatternData's reading: the entities into loaded and, withNote, the note.
    static void ReadEntities(CFile* file, bool withNote, std::vector<std::unique_ptr<CDrawObj>>& loaded,
                             std::string& note);
    // Applies the current record's lists to the array (the shared steps of Undo and Redo).
    void ApplyUndoRecord(CEditRecord* record);

    std::vector<CDrawObj*> Objects; // owned; may hold nulls
    int m_nObjectCapacity = 50;
    std::vector<CDrawObj*> Selection; // not owned
    std::vector<CDrawObj*> PickStack; // owned
    CEditRecord* UndoCurrent = nullptr; // never null after construction
    std::unique_ptr<int[]> IndexArray;
    int IndexCount = 0;
    uint32_t StepCommand = 0;
    int32_t Step = 0;
    CCutPieceNotifier* m_pCutPieceNotifier = nullptr;
    uint64_t m_nChangeCount = 0;
};
