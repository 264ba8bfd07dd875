// Helpers for the entities that hold a list of children which they may or may not own: groups
// (CDrawComposite and its subclasses) and blocks (CDrawBlock). Empty slots (null) may stand in
// such a list; they are skipped and never written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CDrawObj;
class CFile;

using ChildList = std::vector<CDrawObj*>;

// Deletes the children when owns, then empties the list and frees its storage.
void DeleteChildList(ChildList& children, bool owns);
// Removes children i … i + n - 1, deleting them when owns; a range that does not lie inside the
// list removes nothing.
void RemoveChildRange(ChildList& children, bool owns, int i, int n);
// Appends an owned copy of every child of src; a child that cannot be copied is left out. When
// copying fails part way, the copies appended so far are deleted and the error passed on.
void AppendChildCopies(ChildList& children, const ChildList& src);
// Replaces the children (deleted when owns) by the entities read, which the list owns from now.
void AdoptChildList(ChildList& children, bool owns, std::vector<std::unique_ptr<CDrawObj>>& loaded);
// The number of children that are not empty slots: what a record counts.
uint32_t CountChildRecords(const ChildList& children);
// Child n, counting only the children that are not empty slots (as a record numbers them); null
// when there is no such child.
CDrawObj* NthChild(const ChildList& children, int64_t n);
// The place of e among the children that are not empty slots, as NthChild counts them; -1 when e
// is not one of them (or is null).
int ChildPlace(const ChildList& children, const CDrawObj* e);
// Writes every child that is not an empty slot as a full record with its type word.
void SaveChildRecords(CFile* file, const ChildList& children);
