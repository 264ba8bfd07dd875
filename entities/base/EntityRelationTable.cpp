#include "base/EntityRelationTable.h"

#include "Deliverable.h"
#include "base/DrawObj.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace {

// The columns grow by this many rows at a time.
constexpr size_t kGrowBy = 20;

bool IsNotchGroup(const CDrawObj* obj)
{
    return obj != nullptr && (obj->m_dwType & DOT_NOTCHES) != 0;
}

} // namespace

CEntityRelationTable::CEntityRelationTable() = default;

CEntityRelationTable::~CEntityRelationTable() = default;

void CEntityRelationTable::CheckIndex(int i) const
{
    if (i < 0 || i >= GetCount())
        throw std::out_of_range("relation row index out of range");
}

void CEntityRelationTable::IndexRow(int i)
{
    auto enter = [&](const CDrawObj* entity) {
        RowList& rows = m_rowsOf[entity];
        rows.insert(std::lower_bound(rows.begin(), rows.end(), i), i);
    };
    enter(m_arrEntityA[i]);
    if (m_arrEntityB[i] != m_arrEntityA[i])
        enter(m_arrEntityB[i]);
}

void CEntityRelationTable::UnindexRow(int i)
{
    auto drop = [&](const CDrawObj* entity) {
        auto it = m_rowsOf.find(entity);
        if (it == m_rowsOf.end())
            return;
        RowList& rows = it->second;
        auto at = std::lower_bound(rows.begin(), rows.end(), i);
        if (at != rows.end() && *at == i)
            rows.erase(at);
        if (rows.empty())
            m_rowsOf.erase(it);
    };
    drop(m_arrEntityA[i]);
    if (m_arrEntityB[i] != m_arrEntityA[i])
        drop(m_arrEntityB[i]);
}

void CEntityRelationTable::BuildIndex()
{
    m_rowsOf.clear();
    for (int i = 0; i < GetCount(); ++i) {
        m_rowsOf[m_arrEntityA[i]].push_back(i);
        if (m_arrEntityB[i] != m_arrEntityA[i])
            m_rowsOf[m_arrEntityB[i]].push_back(i);
    }
    m_bIndexed = true;
}

const CEntityRelationTable::RowList* CEntityRelationTable::RowsOf(const CDrawObj* entity) const
{
    auto it = m_rowsOf.find(entity);
    return it == m_rowsOf.end() ? nullptr : &it->second;
}

void CEntityRelationTable::Reserve()
{
    const size_t rows = m_arrType.size() + 1;
    if (m_arrEntityA.capacity() >= rows && m_arrEntityB.capacity() >= rows && m_arrType.capacity() >= rows &&
        m_arrInfo.capacity() >= rows)
        return;
    // By half the rows held, at least kGrowBy: a table filled row by row (a piece read) is not
    // copied again at every kGrowBy rows.
    const size_t grown = m_arrType.size() + std::max<size_t>(kGrowBy, m_arrType.size() / 2);
    m_arrEntityA.reserve(grown);
    m_arrEntityB.reserve(grown);
    m_arrType.reserve(grown);
    m_arrInfo.reserve(grown);
}

int CEntityRelationTable::Add(CDrawObj* a, CDrawObj* b, int type, std::unique_ptr<CRelationInfo> extra)
{
    if (a == b)
        return -1;
    // A null member first; two entities in the order given. (Ordering them by address made the
    // rows, and so the piece's saved bytes, depend on where the entities happened to lie in
    // memory: a copied piece could write its rows the other way round.)
    CDrawObj* lo = a;
    CDrawObj* hi = b;
    if (b == nullptr)
        std::swap(lo, hi);

    // SetAt and ReplaceEntity store the ends as given, so a row may hold the pair either way round.
    // hi is never null (a and b differ), so the rows naming it hold every row of the pair.
    if (m_bIndexed) {
        if (const RowList* rows = RowsOf(hi)) {
            for (int i : *rows)
                if ((m_arrEntityA[i] == lo && m_arrEntityB[i] == hi) || (m_arrEntityA[i] == hi && m_arrEntityB[i] == lo))
                    return i;
        }
        return AddNewPair(a, b, type, std::move(extra));
    }
    for (int i = 0; i < GetCount(); ++i) {
        if ((m_arrEntityA[i] == lo && m_arrEntityB[i] == hi) || (m_arrEntityA[i] == hi && m_arrEntityB[i] == lo))
            return i;
    }
    return AddNewPair(a, b, type, std::move(extra));
}

int CEntityRelationTable::AddNewPair(CDrawObj* a, CDrawObj* b, int type, std::unique_ptr<CRelationInfo> extra)
{
    CDrawObj* lo = a;
    CDrawObj* hi = b;
    if (b == nullptr)
        std::swap(lo, hi);
    // Make room in every column first, so that the appends below cannot throw half-way and leave
    // the columns of unequal length.
    Reserve();
    m_arrEntityA.push_back(lo);
    m_arrEntityB.push_back(hi);
    m_arrType.push_back(type);
    m_arrInfo.push_back(std::move(extra));
    if (m_bIndexed)
        IndexRow(GetCount() - 1);
    else if (GetCount() >= kIndexFrom)
        BuildIndex();
    return GetCount() - 1;
}

void CEntityRelationTable::GetAt(int i, CDrawObj** a, CDrawObj** b, int* type, CRelationInfo** extra) const
{
    CheckIndex(i);
    if (a != nullptr)
        *a = m_arrEntityA[i];
    if (b != nullptr)
        *b = m_arrEntityB[i];
    if (type != nullptr)
        *type = m_arrType[i];
    if (extra != nullptr)
        *extra = m_arrInfo[i].get();
}

void CEntityRelationTable::SetAt(int i, CDrawObj* a, CDrawObj* b, int type, std::unique_ptr<CRelationInfo> extra)
{
    CheckIndex(i);
    if (m_bIndexed)
        UnindexRow(i);
    m_arrEntityA[i] = a;
    m_arrEntityB[i] = b;
    if (m_bIndexed)
        IndexRow(i);
    m_arrType[i] = type;
    if (extra.get() == m_arrInfo[i].get())
        (void)extra.release(); // the row already owns it
    else
        m_arrInfo[i] = std::move(extra);
}

int CEntityRelationTable::FindLastNaming(const CDrawObj* entity, int from) const
{
    if (m_bIndexed) {
        const RowList* rows = RowsOf(entity);
        if (rows == nullptr)
            return -1;
        const int last = from < GetCount() ? from : GetCount() - 1;
        auto after = std::upper_bound(rows->begin(), rows->end(), last);
        return after == rows->begin() ? -1 : *(after - 1);
    }
    for (int i = from < GetCount() ? from : GetCount() - 1; i >= 0; --i)
        if (m_arrEntityA[i] == entity || m_arrEntityB[i] == entity)
            return i;
    return -1;
}

int CEntityRelationTable::Find(const CDrawObj* entity, int type, int start) const
{
    if (m_bIndexed) {
        const RowList* rows = RowsOf(entity);
        if (rows == nullptr)
            return -1;
        for (auto it = std::lower_bound(rows->begin(), rows->end(), start); it != rows->end(); ++it)
            if (m_arrType[*it] == type)
                return *it;
        return -1;
    }
    for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
        if (m_arrType[i] == type && (m_arrEntityA[i] == entity || m_arrEntityB[i] == entity))
            return i;
    }
    return -1;
}

int CEntityRelationTable::FindPair(const CDrawObj* a, const CDrawObj* b, int type, int start) const
{
    if (m_bIndexed) {
        const RowList* rows = RowsOf(a);
        if (rows == nullptr)
            return -1;
        for (auto it = std::lower_bound(rows->begin(), rows->end(), start); it != rows->end(); ++it) {
            const int i = *it;
            if (m_arrType[i] == type &&
                ((m_arrEntityA[i] == a && m_arrEntityB[i] == b) || (m_arrEntityA[i] == b && m_arrEntityB[i] == a)))
                return i;
        }
        return -1;
    }
    for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
        if (m_arrType[i] != type)
            continue;
        if ((m_arrEntityA[i] == a && m_arrEntityB[i] == b) || (m_arrEntityA[i] == b && m_arrEntityB[i] == a))
            return i;
    }
    return -1;
}

void CEntityRelationTable::RemoveAt(int i, int n)
{
    if (i < 0 || n < 0 || n > GetCount() - i)
        throw std::out_of_range("relation rows out of range");
    if (n == 0)
        return;
    if (m_bIndexed) {
        // The removed rows leave their members' lists; the rows behind them move down by n.
        for (auto it = m_rowsOf.begin(); it != m_rowsOf.end();) {
            RowList& rows = it->second;
            auto from = std::lower_bound(rows.begin(), rows.end(), i);
            auto to = std::lower_bound(from, rows.end(), i + n);
            for (auto behind = to; behind != rows.end(); ++behind)
                *behind -= n;
            rows.erase(from, to);
            it = rows.empty() ? m_rowsOf.erase(it) : std::next(it);
        }
    }
    m_arrEntityA.erase(m_arrEntityA.begin() + i, m_arrEntityA.begin() + i + n);
    m_arrEntityB.erase(m_arrEntityB.begin() + i, m_arrEntityB.begin() + i + n);
    m_arrType.erase(m_arrType.begin() + i, m_arrType.begin() + i + n);
    m_arrInfo.erase(m_arrInfo.begin() + i, m_arrInfo.begin() + i + n);
}

void CEntityRelationTable::RemoveAll()
{
    m_arrEntityA.clear();
    m_arrEntityB.clear();
    m_arrType.clear();
    m_arrInfo.clear();
    m_rowsOf.clear();
    m_bIndexed = false;
}

void CEntityRelationTable::RemoveEntity(const CDrawObj* entity)
{
    // From the last row down, so that a removal never skips the row behind it. The index is
    // built once afterwards rather than moved at every row removed.
    const bool indexed = m_bIndexed;
    m_bIndexed = false;
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (m_arrEntityA[i] == entity || m_arrEntityB[i] == entity)
            RemoveAt(i);
    }
    if (indexed)
        BuildIndex();
}

void CEntityRelationTable::RemoveType(int type)
{
    const bool indexed = m_bIndexed;
    m_bIndexed = false;
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (m_arrType[i] == type)
            RemoveAt(i);
    }
    if (indexed)
        BuildIndex();
}

void CEntityRelationTable::ReplaceEntity(const CDrawObj* oldEntity, CDrawObj* newEntity)
{
    if (m_bIndexed) {
        const RowList* named = RowsOf(oldEntity);
        if (named == nullptr)
            return;
        // The rows naming the old entity, ascending as the scan meets them; they pass to the new
        // entity's list once replaced.
        const RowList rows = *named;
        for (int i : rows)
            ReplaceInRow(i, oldEntity, newEntity);
        if (newEntity != oldEntity) {
            m_rowsOf.erase(oldEntity);
            RowList& into = m_rowsOf[newEntity];
            RowList merged;
            merged.reserve(into.size() + rows.size());
            std::set_union(into.begin(), into.end(), rows.begin(), rows.end(), std::back_inserter(merged));
            into = std::move(merged);
        }
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (m_arrEntityA[i] != oldEntity && m_arrEntityB[i] != oldEntity)
            continue; // nothing to replace, and no notch group of the old entity to re-point
        ReplaceInRow(i, oldEntity, newEntity);
    }
}

void CEntityRelationTable::ReplaceInRow(int i, const CDrawObj* oldEntity, CDrawObj* newEntity)
{
    CDrawObj*& a = m_arrEntityA[i];
    CDrawObj*& b = m_arrEntityB[i];
    // Only this program's build re-points the notch group; the later builds leave its link to
    // the notch pass, which reads the table.
    if (m_arrType[i] == kNotchRelation && s_pfnRepointNotches != nullptr &&
        CurrentDeliverable() == Deliverable::Velmora) {
        // The notch group is the member that carries the notch type bit; the other member is
        // the element it marks. A row where both or neither carry it has no marked element.
        const bool notchA = IsNotchGroup(a);
        const bool notchB = IsNotchGroup(b);
        if (notchA != notchB) {
            CDrawObj* notches = notchA ? a : b;
            const CDrawObj* element = notchA ? b : a;
            if (element == oldEntity)
                s_pfnRepointNotches(notches, newEntity);
        }
    }
    if (a == oldEntity)
        a = newEntity;
    if (b == oldEntity)
        b = newEntity;
}
