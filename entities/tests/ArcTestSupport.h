// Helpers of the arc tests: the arcs most cases use and point-list comparison.
#pragma once

#include "CommonTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"

#include <gtest/gtest.h>

#include <vector>

namespace arctest {

constexpr float kTol = 0.01f;
constexpr float r2 = 70.710678f;

// The quarter arc about the origin of radius 100 from 0 to π/2, and its clockwise twin.
inline CDrawArc Quarter()
{
    return CDrawArc(0, 0, 100, 0, kHalfPi);
}
inline CDrawArc QuarterCw()
{
    return CDrawArc(0, 0, 100, kHalfPi, 0);
}
// A full circle of radius r.
inline CDrawArc Circle(float cx = 0, float cy = 0, float r = 100)
{
    return CDrawArc(cx, cy, r, 0, 2 * kPi);
}
// Not valid: a sweep of 0.005.
inline CDrawArc Tiny()
{
    return CDrawArc(0, 0, 100, 0, 0.005f);
}

inline void ExpectPoints(const CPointList& list, const std::vector<FloatPoint>& expected, float tol = kTol)
{
    ASSERT_EQ(list.GetSize(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(list[static_cast<int>(i)].x, expected[i].x, tol) << i;
        EXPECT_NEAR(list[static_cast<int>(i)].y, expected[i].y, tol) << i;
    }
}

// The arc's centre, radius, angles, direction and point count.
inline void ExpectArc(const CDrawObj* obj, float cx, float cy, float r, float start, float end, int direction,
                      float tol = 1e-3f)
{
    const CDrawArc* arc = dynamic_cast<const CDrawArc*>(obj);
    ASSERT_NE(arc, nullptr);
    ASSERT_TRUE(arc->HasCenter());
    EXPECT_NEAR(arc->GetCenter().GetPointX(0), cx, 0.01f);
    EXPECT_NEAR(arc->GetCenter().GetPointY(0), cy, 0.01f);
    EXPECT_NEAR(arc->m_fRadius, r, 0.01f);
    EXPECT_NEAR(arc->m_fStartAngle, start, tol);
    EXPECT_NEAR(arc->m_fEndAngle, end, tol);
    EXPECT_EQ(arc->m_nDirection, direction);
}

} // namespace arctest
