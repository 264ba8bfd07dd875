#include "base/EntityRelationTable.h"

#include "Deliverable.h"
#include "base/DrawObj.h"

#include <algorithm>
#include <functional>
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
    m_arrEntityA[i] = a;
    m_arrEntityB[i] = b;
    m_arrType[i] = type;
    if (extra.get() == m_arrInfo[i].get())
        (void)extra.release(); // the row already owns it
    else
        m_arrInfo[i] = std::move(extra);
}

int CEntityRelationTable::FindLastNaming(const CDrawObj* entity, int from) const
{
    for (int i = from < GetCount() ? from : GetCount() - 1; i >= 0; --i)
        if (m_arrEntityA[i] == entity || m_arrEntityB[i] == entity)
            return i;
    return -1;
}

int CEntityRelationTable::Find(const CDrawObj* entity, int type, int start) const
{
    for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
        if (m_arrType[i] == type && (m_arrEntityA[i] == entity || m_arrEntityB[i] == entity))
            return i;
    }
    return -1;
}

int CEntityRelationTable::FindPair(const CDrawObj* a, const CDrawObj* b, int type, int start) const
{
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
}

void CEntityRelationTable::RemoveEntity(const CDrawObj* entity)
{
    // From the last row down, so that a removal never skips the row behind it.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (m_arrEntityA[i] == entity || m_arrEntityB[i] == entity)
            RemoveAt(i);
    }
}

void CEntityRelationTable::RemoveType(int type)
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (m_arrType[i] == type)
            RemoveAt(i);
    }
}

void CEntityRelationTable::ReplaceEntity(const CDrawObj* oldEntity, CDrawObj* newEntity)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_arrEntityA[i] != oldEntity && m_arrEntityB[i] != oldEntity)
            continue; // nothing to replace, and no notch group of the old entity to re-point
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
}
