// Helpers that tests of every family use: the angle constants, numbers that are not finite, the
// origin, a plain point with equality and printing, the points of an entity and of a point list,
// and counting a text's occurrences.
#pragma once

#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "base/FloatPoint.h"
#include "base/PointList.h"

#include <limits>
#include <ostream>
#include <string>
#include <vector>

constexpr float kPi = CDrawArc::kPi;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
inline const FloatPoint kOrigin{0, 0};

// A point the tests write as {x, y}, compared exactly and printed in a failure message.
struct Pt {
    float x, y;
    friend bool operator==(const Pt&, const Pt&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Pt& p) { return os << "(" << p.x << ", " << p.y << ")"; }
};

inline bool IsValid(const CDrawObj& obj)
{
    return (obj.m_dwState & DOS_VALID) != 0;
}

// Point i of the entity.
inline Pt PtAt(const CDrawObj* obj, int i = 0)
{
    return {obj->GetPointX(i), obj->GetPointY(i)};
}
inline FloatPoint PointOf(const CDrawObj* e, int i)
{
    return {e->GetPointX(i), e->GetPointY(i)};
}

// The points of the list in order.
inline std::vector<FloatPoint> Points(const CPointList& list)
{
    return std::vector<FloatPoint>(list.GetData(), list.GetData() + list.GetSize());
}

// How often `what` occurs in the text (overlapping occurrences count).
inline int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
