// A model point (two floats in millimetres) and the growable list of them that every entity keeps
// its defining points in.
//
// The list grows by a grow-by amount rather than by doubling: entities are small and numerous, so
// a list holds little spare room. When a size change needs more room than allocated, the new
// capacity is the larger of the requested size and the current capacity plus the grow-by; a
// grow-by of 0 grows by the current count / 8, clamped to 4 … 1024. Points added by growth are
// (0, 0). That rule gives the capacity a list reports; underneath, storage that must grow grows
// by at least half of what it holds, so that long lists (polylines of large arcs) are built in
// linear time while small ones keep to their grow-by.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

struct FloatPoint {
    float x = 0.0f;
    float y = 0.0f;
};

static_assert(sizeof(FloatPoint) == 8, "records and list comparisons rely on two packed floats");

class CFloatPointArray {
public:
    explicit CFloatPointArray(int growBy = 0) : m_nGrowBy(growBy < 0 ? 0 : growBy) {}
    // Copies the points and the grow-by; the copy holds no spare room beyond its growth rule.
    CFloatPointArray(const CFloatPointArray& src);
    // Copies the points; the target keeps its own grow-by.
    CFloatPointArray& operator=(const CFloatPointArray& src);
    ~CFloatPointArray() = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    // Points the list can hold before it must allocate again.
    int GetCapacity() const { return m_nCapacity; }
    int GetGrowBy() const { return m_nGrowBy; }

    // Sets the number of points (new points (0, 0)); 0 frees the storage. growBy -1 keeps the
    // current grow-by, any other value (negative ones count as 0) replaces it first.
    void SetSize(int n, int growBy = -1);
    // Empties the list and frees its storage.
    void RemoveAll();
    // Hands the points over without copying them and empties the list, as RemoveAll.
    std::vector<FloatPoint> TakePoints();

    // Unchecked access: callers keep 0 <= i < GetSize().
    FloatPoint& operator[](int i) { return m_data[static_cast<size_t>(i)]; }
    const FloatPoint& operator[](int i) const { return m_data[static_cast<size_t>(i)]; }
    FloatPoint* GetData() { return m_data.data(); }
    const FloatPoint* GetData() const { return m_data.data(); }

    // Appends p and answers its index.
    int Add(FloatPoint p);
    // Inserts p before point i (0 <= i <= GetSize()).
    void InsertAt(int i, FloatPoint p);
    // Inserts count points copied in order from points before point i; an i past the end first
    // grows the list to i (new points (0, 0)). The points may lie in this list: they are copied
    // before it grows.
    void InsertAt(int i, const FloatPoint* points, int count);
    // The address of point i (unchecked, as operator[]).
    FloatPoint* ElementAt(int i) { return &m_data[static_cast<size_t>(i)]; }
    // Removes count points from index i; later points move down.
    void RemoveAt(int i, int count = 1);

private:
    // Makes room for n points by the growth rule.
    void Reserve(int n);

    std::vector<FloatPoint> m_data;
    int m_nCapacity = 0;
    int m_nGrowBy = 0;
};

inline CFloatPointArray::CFloatPointArray(const CFloatPointArray& src) : m_nGrowBy(src.m_nGrowBy)
{
    *this = src;
}

inline CFloatPointArray& CFloatPointArray::operator=(const CFloatPointArray& src)
{
    if (this != &src) {
        SetSize(src.GetSize());
        std::copy(src.m_data.begin(), src.m_data.end(), m_data.begin());
    }
    return *this;
}

inline void CFloatPointArray::Reserve(int n)
{
    if (n <= m_nCapacity)
        return;
    int64_t growBy = m_nGrowBy;
    if (growBy == 0)
        growBy = std::clamp<int64_t>(GetSize() / 8, 4, 1024);
    const int64_t capacity = std::max<int64_t>(n, m_nCapacity + growBy);
    m_nCapacity = static_cast<int>(std::min<int64_t>(capacity, INT32_MAX));
    // The growth rule gives the capacity the list reports; the storage underneath grows at
    // least by half each time, so that a list built one point at a time with a small grow-by
    // is not copied again for every few points (which made a long polyline cost O(n²)).
    const size_t held = m_data.capacity();
    if (static_cast<size_t>(m_nCapacity) > held)
        m_data.reserve(std::max(static_cast<size_t>(m_nCapacity), held + held / 2));
}

inline void CFloatPointArray::SetSize(int n, int growBy)
{
    if (growBy != -1)
        m_nGrowBy = growBy < 0 ? 0 : growBy;
    if (n <= 0) {
        RemoveAll();
        return;
    }
    Reserve(n);
    m_data.resize(static_cast<size_t>(n));
}

inline void CFloatPointArray::RemoveAll()
{
    std::vector<FloatPoint>().swap(m_data);
    m_nCapacity = 0;
}

inline std::vector<FloatPoint> CFloatPointArray::TakePoints()
{
    std::vector<FloatPoint> taken;
    taken.swap(m_data);
    m_nCapacity = 0;
    return taken;
}

inline int CFloatPointArray::Add(FloatPoint p)
{
    const int i = GetSize();
    Reserve(i + 1);
    m_data.push_back(p);
    return i;
}

inline void CFloatPointArray::InsertAt(int i, FloatPoint p)
{
    Reserve(GetSize() + 1);
    m_data.insert(m_data.begin() + i, p);
}

inline void CFloatPointArray::InsertAt(int i, const FloatPoint* points, int count)
{
    if (i < 0 || count <= 0 || points == nullptr)
        return;
    const std::vector<FloatPoint> copy(points, points + count);
    Reserve(std::max(i, GetSize()) + count);
    if (i > GetSize())
        m_data.resize(static_cast<size_t>(i));
    m_data.insert(m_data.begin() + i, copy.begin(), copy.end());
}

inline void CFloatPointArray::RemoveAt(int i, int count)
{
    m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
}
