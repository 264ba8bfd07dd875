// Moving the ends of curves, extending them to a boundary and joining curves that continue each
// other.
#include "CurveTestSupport.h"
#include "RecordTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::unique_ptr<CDrawCurve> Open()
{
    auto curve = CurveThrough({{0, 0}, {40, 30}, {90, 20}, {130, 60}});
    curve->m_tangents[0] = {1, 0.5f};
    curve->m_tangents[3] = {0.2f, 1};
    curve->m_bTangentsFixed = 0;
    curve->RecomputeSpline();
    return curve;
}

} // namespace

TEST(CurveEndsTest, MovingAnEndStretchesAndTurnsTheWholeCurve)
{
    {
        // Straight away from the start by half the chord: every node 1.5 times as far.
        auto curve = Open();
        const CDrawCurve before(*curve);
        ASSERT_TRUE(curve->SetEndPoint(1, 195, 90));
        EXPECT_EQ(curve->m_points[0].x, 0.0f);
        for (int i = 1; i < 4; ++i) {
            EXPECT_NEAR(curve->m_points[i].x, 1.5f * before.m_points[i].x, 1e-3) << i;
            EXPECT_NEAR(curve->m_points[i].y, 1.5f * before.m_points[i].y, 1e-3) << i;
        }
        ExpectRoundTrip(*curve);
    }
    {
        // Swung through 90° about the start: the shape turns, and so does every tangent that
        // is not zero (a horizontal one too).
        auto curve = Open();
        curve->m_tangents[0] = {0.3f, 0.4f};
        curve->m_tangents[3] = {1.0f, 0.0f};
        curve->m_bTangentsFixed = 1;
        curve->RecomputeSpline();
        const CDrawCurve before(*curve);
        ASSERT_TRUE(curve->SetEndPoint(1, -60, 130));
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(curve->m_points[i].x, -before.m_points[i].y, 1e-3) << i;
            EXPECT_NEAR(curve->m_points[i].y, before.m_points[i].x, 1e-3) << i;
        }
        EXPECT_NEAR(curve->m_tangents[0].x, -0.4f, 1e-6);
        EXPECT_NEAR(curve->m_tangents[0].y, 0.3f, 1e-6);
        EXPECT_NEAR(curve->m_tangents[3].x, 0.0f, 1e-6);
        EXPECT_NEAR(curve->m_tangents[3].y, 1.0f, 1e-6);
        for (float t = 0.0f; t <= 3.0f; t += 0.25f) {
            const FloatPoint p = CurvePointAt(before, t), q = CurvePointAt(*curve, t);
            EXPECT_NEAR(q.x, -p.y, 0.01) << t;
            EXPECT_NEAR(q.y, p.x, 0.01) << t;
        }
    }
    {
        // Placing both ends where they are changes nothing.
        auto curve = Open();
        const CDrawCurve before(*curve);
        ASSERT_TRUE(curve->SetEndPoints(0, 0, 130, 60));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(curve->m_points[i].x, before.m_points[i].x, 1e-4) << i;
        // Both moved: start and end land where asked.
        ASSERT_TRUE(curve->SetEndPoints(10, 10, 80, -40));
        EXPECT_NEAR(curve->m_points[0].x, 10.0f, 1e-3);
        EXPECT_NEAR(curve->m_points[3].x, 80.0f, 1e-3);
        EXPECT_NEAR(curve->m_points[3].y, -40.0f, 1e-3);
    }
    {
        // A curve whose ends coincide has nothing to turn about.
        auto loop = CurveThrough({{0, 0}, {50, 50}, {100, 0}, {0, 0.0f}});
        const std::vector<uint8_t> before = Record(*loop);
        EXPECT_FALSE(loop->SetEndPoint(1, 20, 20));
        EXPECT_EQ(Record(*loop), before);
    }
}

TEST(CurveEndsTest, ExtendingToABoundary)
{
    // The end runs on along x: its tangent leaves the end at (100, 0) heading +x.
    auto straightEnd = [] {
        auto c = CurveThrough({{0, 0}, {50, 20}, {100, 0}});
        c->m_tangents[0] = {1, 0};
        c->m_tangents[2] = {1, 0};
        c->m_bTangentsFixed = 0;
        c->RecomputeSpline();
        return c;
    };
    {
        auto curve = straightEnd();
        const CDrawLine wall(150, -50, 150, 50);
        ASSERT_TRUE(curve->ExtendToBoundary(&wall, 95, 0));
        ASSERT_EQ(curve->GetPointCount(), 4);
        EXPECT_NEAR(curve->m_points[3].x, 150.0f, 1e-3);
        EXPECT_NEAR(curve->m_points[3].y, 0.0f, 1e-3);
        ExpectRoundTrip(*curve);
    }
    {
        // Behind the end: false, unchanged.
        auto curve = straightEnd();
        const std::vector<uint8_t> before = Record(*curve);
        const CDrawLine behind(60, -50, 60, -10);
        EXPECT_FALSE(curve->ExtendToBoundary(&behind, 95, 0));
        EXPECT_EQ(Record(*curve), before);
        // A boundary through the end itself gives no new node: false, unchanged.
        const CDrawLine through(100, -50, 100, 50);
        EXPECT_FALSE(curve->ExtendToBoundary(&through, 95, 0));
        EXPECT_EQ(Record(*curve), before);
    }
    {
        // Picked near the start: the curve grows at its start, backwards along its tangent.
        auto curve = straightEnd();
        const CDrawLine wall(-40, -50, -40, 50);
        ASSERT_TRUE(curve->ExtendToBoundary(&wall, 5, 0));
        ASSERT_EQ(curve->GetPointCount(), 4);
        EXPECT_NEAR(curve->m_points[0].x, -40.0f, 1e-3);
        EXPECT_NEAR(curve->m_points[0].y, 0.0f, 1e-3);
        EXPECT_EQ(curve->m_points[3].x, 100.0f);
        ExpectRoundTrip(*curve);
    }
    {
        // A circle ahead that the tangent meets twice: the nearer point.
        auto curve = straightEnd();
        const CDrawArc circle(200, 0, 30, 0, 2.0f * CDrawArc::kPi);
        ASSERT_TRUE(curve->ExtendToBoundary(&circle, 95, 0));
        EXPECT_NEAR(curve->m_points[3].x, 170.0f, 0.01);
    }
    {
        // A closed curve ahead that the tangent meets twice: the nearer point.
        auto curve = straightEnd();
        auto ring = CircleCurve(200, 0, 30, 12);
        ASSERT_TRUE(curve->ExtendToBoundary(ring.get(), 95, 0));
        EXPECT_NEAR(curve->m_points[3].x, 170.0f, 0.05);
        EXPECT_NEAR(curve->m_points[3].y, 0.0f, 0.05);
    }
}

TEST(CurveEndsTest, JoiningCurves)
{
    {
        // Meeting at an angle: every node stays.
        auto a = CurveThrough({{0, 0}, {40, 30}, {80, 0}});
        auto b = CurveThrough({{80, 0}, {80, -40}, {120, -60}});
        ASSERT_TRUE(a->MergeWith(b.get()));
        EXPECT_EQ(a->GetPointCount(), 5);
        EXPECT_EQ(b->GetPointCount(), 3);
        ExpectRoundTrip(*a);
    }
    {
        // Ends 1.0 or more apart: false, nothing moved.
        auto a = CurveThrough({{0, 0}, {40, 30}, {80, 0}});
        auto b = CurveThrough({{81, 0}, {80, -40}, {120, -60}});
        const std::vector<uint8_t> before = Record(*a);
        EXPECT_FALSE(a->MergeWith(b.get()));
        EXPECT_EQ(Record(*a), before);
        const CDrawLine line(80, 0, 100, 0);
        EXPECT_FALSE(a->MergeWith(&line));
    }
    {
        // Start on start: the joined curve runs from this curve's former end, through its former
        // start, to the other's end.
        auto a = CurveThrough({{0, 0}, {40, 30}, {80, 0}});
        auto b = CurveThrough({{0, 0}, {-30, -40}, {-70, -50}});
        ASSERT_TRUE(a->MergeWith(b.get()));
        ASSERT_EQ(a->GetPointCount(), 5);
        EXPECT_EQ(a->m_points[0].x, 80.0f);
        EXPECT_EQ(a->m_points[2].x, 0.0f);
        EXPECT_EQ(a->m_points[4].x, -70.0f);
    }
    {
        // The other curve's second node lies within 0.5 of this curve's end and is refused:
        // the nodes after it keep their own tangents.
        auto a = CurveThrough({{0, 0}, {50, 40}, {100, 0}});
        auto b = CurveThrough({{99.8f, -0.5f}, {100.3f, 0.3f}, {130, 20}, {170, 10}});
        const FloatPoint junction = a->m_tangents[2];
        const FloatPoint third = b->m_tangents[2];
        const FloatPoint fourth = b->m_tangents[3];
        ASSERT_TRUE(a->MergeWith(b.get()));
        ASSERT_EQ(a->GetPointCount(), 5);
        ASSERT_EQ(a->m_tangents.size(), 5u);
        EXPECT_EQ(a->m_tangents[2].x, junction.x);
        EXPECT_EQ(a->m_tangents[2].y, junction.y);
        EXPECT_EQ(a->m_points[3].x, 130.0f);
        EXPECT_EQ(a->m_tangents[3].x, third.x);
        EXPECT_EQ(a->m_tangents[4].y, fourth.y);
        ExpectRoundTrip(*a);
    }
}
