// The relations between the entities of a pattern piece: rows of (entity A, entity B, relation
// type, extra record). Which line is the seam line of which outline element, which entities form
// a dart or a pleat, which mark sits on which line, which mark is the mirror twin of which.
//
// The table never owns the entities it names; it owns every extra record it holds and deletes
// it when the row goes, is replaced, or the table is emptied or destroyed. Rows have no identity
// beyond their index: removing a row moves the rows behind it down by one.
//
// Add stores a null member first and two real entities in the order it is given them (never by
// address, so that the same piece always writes the same bytes); every search finds a pair either
// way round. SetAt and ReplaceEntity store what they are given. Every search is a linear scan.
#pragma once

#include "base/RelationInfo.h"

#include <memory>
#include <vector>

class CDrawObj;

class CEntityRelationTable {
public:
    // The relation type that the table treats itself: a notch group and the element it marks.
    static constexpr int kNotchRelation = 16;

    // Called by ReplaceEntity for a notch relation whose marked element is replaced, so that the
    // notch group marks the new element. The notch group class installs it; null: not called.
    using RepointNotchesFn = void (*)(CDrawObj* notches, CDrawObj* newElement);
    static inline RepointNotchesFn s_pfnRepointNotches = nullptr;

    CEntityRelationTable();
    virtual ~CEntityRelationTable();
    CEntityRelationTable(const CEntityRelationTable&) = delete;
    CEntityRelationTable& operator=(const CEntityRelationTable&) = delete;

    int GetCount() const { return static_cast<int>(m_arrType.size()); }

    // Adds the relation of a and b and answers the index of its row. The table takes extra when
    // it stores the row. It stores nothing when a equals b (answer -1) or when a row of the same
    // two entities already exists, whatever its type (answer that row's index); extra is then
    // deleted on return, since the table does not keep it and the caller gave it away.
    int Add(CDrawObj* a, CDrawObj* b, int type, std::unique_ptr<CRelationInfo> extra = nullptr);
    // Add for a caller that knows no row holds the two entities and that they differ (a reader
    // that keeps the pairs it has stored): the row is stored as Add stores it, without looking
    // through the rows. Answers its index.
    int AddNewPair(CDrawObj* a, CDrawObj* b, int type, std::unique_ptr<CRelationInfo> extra = nullptr);

    // Copies row i into the out-parameters that are not null. extra stays the table's.
    // Throws std::out_of_range for an index that is not a row.
    void GetAt(int i, CDrawObj** a, CDrawObj** b, int* type, CRelationInfo** extra) const;

    // Overwrites row i with the values as passed (no reordering) and takes extra as the row's
    // record. The old record is deleted unless extra is that same object, which then stays (so a
    // caller that keeps the record passes it again, wrapped in a unique_ptr). extra must not be
    // the record of another row. Throws std::out_of_range for an index that is not a row.
    void SetAt(int i, CDrawObj* a, CDrawObj* b, int type, std::unique_ptr<CRelationInfo> extra);

    // The first row at or after start (a negative start counts as 0) that has entity as A or B
    // and the given type; -1 when there is none.
    int Find(const CDrawObj* entity, int type, int start = 0) const;
    // The first row at or after start that holds a and b, in either order, with the given type;
    // -1 when there is none.
    int FindPair(const CDrawObj* a, const CDrawObj* b, int type, int start = 0) const;
    // The last row at or before `from` (clamped to the last row) that has entity as A or B,
    // whatever its type; -1 when there is none.
    int FindLastNaming(const CDrawObj* entity, int from) const;

    // Removes rows i to i + n - 1 with their records. Throws std::out_of_range, removing nothing,
    // when they are not all rows.
    void RemoveAt(int i, int n = 1);
    void RemoveAll();
    // Removes every row that names entity as A or B.
    void RemoveEntity(const CDrawObj* entity);
    // Removes every row of the type.
    void RemoveType(int type);

    // Puts newEntity in the place of oldEntity in every row; rows keep index, type and record.
    // A notch relation whose marked element is oldEntity has its notch group re-pointed through
    // s_pfnRepointNotches.
    void ReplaceEntity(const CDrawObj* oldEntity, CDrawObj* newEntity);

private:
    void CheckIndex(int i) const;
    void Reserve(); // room for one more row in every column, by half the rows held (20 at least)

    // The four columns, always of one length: row i is element i of each.
    std::vector<CDrawObj*> m_arrEntityA;
    std::vector<CDrawObj*> m_arrEntityB;
    std::vector<int> m_arrType;
    std::vector<std::unique_ptr<CRelationInfo>> m_arrInfo;
};
