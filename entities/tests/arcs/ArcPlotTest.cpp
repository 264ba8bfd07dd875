// Arcs and circles on a device context (through the recording device context), their polylines
// relative to the centre, and their HPGL output, plain and in strips.
#include "ArcTestSupport.h"
#include "DC.h"
#include "arcs/DrawArc.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace arctest;

namespace {

std::vector<std::string> Drawn(CDrawArc& arc, const float* rect, float sx, const FloatPoint* origin, float sy,
                               float* answer = nullptr)
{
    CRecordingDC dc;
    const float a = arc.Draw(rect, &dc, sx, origin, 0, sy, "", "");
    if (answer)
        *answer = a;
    return dc.m_calls;
}

class ArcPlotTest : public ::testing::Test {
protected:
    void TearDown() override { g_nPlotYOffset = m_nPlotYOffset; }
    int m_nPlotYOffset = g_nPlotYOffset;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Drawing

TEST(ArcDrawTest, ArcsAndCirclesOnTheDeviceContext)
{
    struct Case {
        const char* name;
        float a0, a1;
        std::string call;
    };
    // The window system draws counter-clockwise from the start ray: a clockwise arc is passed
    // with its ends exchanged, so both directions draw the same stroke.
    const Case cases[] = {
        {"quarter", 0, kHalfPi, "Arc(-100,-100,100,100,100,0,0,100)"},
        {"clockwise quarter", kHalfPi, 0, "Arc(-100,-100,100,100,100,0,0,100)"},
        {"seam", 3 * kPi / 4, 5 * kPi / 4, "Arc(-100,-100,100,100,-70,70,-70,-70)"},
        {"clockwise seam", 5 * kPi / 4, 3 * kPi / 4, "Arc(-100,-100,100,100,-70,70,-70,-70)"},
        {"full circle", 0, 2 * kPi, "Ellipse(-100,-100,100,100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawArc arc(0, 0, 100, c.a0, c.a1);
        float answer = 0;
        EXPECT_EQ(Drawn(arc, nullptr, 1.0f, &kOrigin, -1.0f, &answer), std::vector<std::string>{c.call});
        EXPECT_EQ(answer, 1.0f);
    }

    // The view mapping: (p - origin) × scale + the centre of the rectangle, cut toward zero.
    CDrawArc circle(0, 0, 100, 0, 2 * kPi);
    const float rect[4] = {0, 0, 200, 100};
    const FloatPoint origin{10, 20};
    EXPECT_EQ(Drawn(circle, rect, 2.0f, &origin, 3.0f), std::vector<std::string>{"Ellipse(-120,-310,280,290)"});
    CDrawArc quarter(5, 5, 10, 0, kHalfPi);
    EXPECT_EQ(Drawn(quarter, rect, 2.0f, &origin, -1.0f),
              std::vector<std::string>{"Arc(70,0,110,40,110,20,90,40)"}); // sy -1 stands for sx
}

TEST(ArcDrawTest, WhatIsNotDrawn)
{
    CDrawArc hidden(0, 0, 100, 0, 2 * kPi);
    hidden.m_dwState |= DOS_HIDDEN;
    float answer = 0;
    EXPECT_TRUE(Drawn(hidden, nullptr, 2.0f, &kOrigin, -1.0f, &answer).empty());
    EXPECT_EQ(answer, 2.0f);
    hidden.m_dwState = DOS_NODRAW | DOS_VALID;
    EXPECT_TRUE(Drawn(hidden, nullptr, 2.0f, &kOrigin, -1.0f).empty());

    CDrawArc arc(0, 0, 100, 0, kHalfPi);
    EXPECT_TRUE(Drawn(arc, nullptr, -1.0f, &kOrigin, 1.0f, &answer).empty());
    EXPECT_EQ(answer, -1.0f);
    EXPECT_TRUE(Drawn(arc, nullptr, 1.0f, nullptr, 1.0f, &answer).empty());
    EXPECT_EQ(answer, -1.0f);

    // An arc without a centre has no box to draw in.
    CDrawArc collinear(0, 0, 10, 10, 20, 20);
    EXPECT_TRUE(Drawn(collinear, nullptr, 1.0f, &kOrigin, 1.0f, &answer).empty());
    EXPECT_EQ(answer, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Polylines relative to the centre

TEST(ArcDrawTest, CirclePolylines)
{
    // Radius 100: n = 629 steps of about 0.999, so every second vertex and the closing point.
    CDrawArc circle(50, 50, 100, 0, 2 * kPi);
    CPointList pts;
    circle.AppendCirclePoints(1.0f, &pts);
    ASSERT_EQ(pts.GetSize(), 316);
    EXPECT_NEAR(pts[0].x, 100, kTol); // relative to the centre
    EXPECT_NEAR(pts[0].y, 0, kTol);
    EXPECT_NEAR(pts[315].x, pts[0].x, kTol);
    EXPECT_NEAR(pts[315].y, pts[0].y, kTol);
    for (int i = 1; i < 315; ++i) {
        const float d = std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
        EXPECT_GT(d, 1.9f) << i;
        EXPECT_LT(d, 2.0f) << i;
    }
    // A step above 1.0 counts as 1.0.
    CPointList coarse;
    circle.AppendCirclePoints(5.0f, &coarse);
    EXPECT_EQ(coarse.GetSize(), 316);

    // Radius 1: the minimum of 12 steps of 30°, each 0.52 long, so every second one is kept (a
    // step of 60° is exactly 1.0 long) and the circle closes on its first point.
    CDrawArc small(0, 0, 1.0f, 0, 2 * kPi);
    CPointList few;
    small.AppendCirclePoints(1.0f, &few);
    ASSERT_EQ(few.GetSize(), 7);
    for (int i = 0; i < 7; ++i) {
        const float angle = static_cast<float>(i) * kPi / 3.0f;
        EXPECT_NEAR(few[i].x, std::cos(angle), kTol) << i;
        EXPECT_NEAR(few[i].y, std::sin(angle), kTol) << i;
    }

    // Not valid: nothing.
    CDrawArc tiny(0, 0, 100, 0, 0.005f);
    CPointList none;
    tiny.AppendCirclePoints(1.0f, &none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ArcDrawTest, ArcPolylinesRunFromPointZeroToPointTwo)
{
    struct Case {
        const char* name;
        float a0, a1;
        int count;
        float x0, y0, x1, y1;
    };
    const float r2 = 70.710678f;
    const Case cases[] = {
        // n = 158 steps just under 1.0: every second one kept.
        {"quarter", 0, kHalfPi, 80, 100, 0, 0, 100},
        {"clockwise quarter", kHalfPi, 0, 80, 0, 100, 100, 0},
        {"seam", 3 * kPi / 4, 5 * kPi / 4, 80, -r2, r2, -r2, -r2},
        {"clockwise seam", 5 * kPi / 4, 3 * kPi / 4, 80, -r2, -r2, -r2, r2},
        // Short arcs get at least 12 steps.
        {"short", 0, 0.05f, 5, 100, 0, 99.875f, 4.998f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawArc arc(0, 0, 100, c.a0, c.a1);
        CPointList pts;
        arc.AppendArcPoints(1.0f, &pts);
        ASSERT_EQ(pts.GetSize(), c.count);
        EXPECT_NEAR(pts[0].x, c.x0, kTol);
        EXPECT_NEAR(pts[0].y, c.y0, kTol);
        EXPECT_NEAR(pts[c.count - 1].x, c.x1, kTol);
        EXPECT_NEAR(pts[c.count - 1].y, c.y1, kTol);
    }
}

// ---------------------------------------------------------------------------------------------
// Plotting

TEST_F(ArcPlotTest, PlainOutputIsOneTextInListZero)
{
    // A short arc of radius 100 from 0 to 0.1: 12 steps of 0.83, every second one kept and the
    // end; each point truncated, the paper offset added to y.
    g_nPlotYOffset = 7;
    CPlotBuffer buffer;
    CDrawArc arc(0, 0, 100, 0, 0.1f);
    EXPECT_EQ(arc.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", ""), 1.0f);
    ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA100,7;PD99,8,99,10,99,11,99,13,99,15,99,16;");

    // A quarter: from point 0 to point 2 in one text.
    CPlotBuffer quarterBuffer;
    CDrawArc quarter(0, 0, 100, 0, kHalfPi);
    quarter.Plot(&quarterBuffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(quarterBuffer.m_arrSlots.size(), 1u);
    const std::string& text = quarterBuffer.m_arrSlots[0];
    EXPECT_EQ(text.rfind("PU;PA100,7;PD", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 6), "0,107;");

    // The centre mapped into the view and scaled into plotter units by the factor: a circle of
    // radius 10 about (10, 0) at scale 2 and factor 4 starts at ((10 + 10) × 2 × 4, 0).
    g_nPlotYOffset = 0;
    CPlotBuffer circleBuffer;
    CDrawArc circle(10, 0, 10, 0, 2 * kPi);
    circle.Plot(&circleBuffer, nullptr, 4.0f, nullptr, nullptr, 2.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(circleBuffer.m_arrSlots.size(), 1u);
    const std::string& c = circleBuffer.m_arrSlots[0];
    EXPECT_EQ(c.rfind("PU;PA160,0;PD", 0), 0u) << c;
    EXPECT_EQ(c.substr(c.size() - 6), "160,0;");
}

TEST_F(ArcPlotTest, ALargeArcPlotsInLinearTimeAndNoFinerThanThePaperShows)
{
    // A half circle of radius 40,960 (an 87-byte record once held the program for seconds):
    // about 128,700 plotter units long, held to the most vertices an arc's polyline has, whose
    // chords still keep far within a unit of the arc.
    CDrawArc half(0, 0, 40960.0f, 0, kPi);
    CPlotBuffer buffer;
    half.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
    const int vertices = Count(buffer.m_arrSlots[0], ",") / 2 + 1;
    EXPECT_EQ(vertices, CDrawArc::kMaxPolylinePoints + 1);

    // Plotted at 1:1000 the half circle is 128 plotter units long: vertices closer than a unit
    // would fall together, so the polyline holds no more than one per unit.
    CPlotBuffer small;
    half.Plot(&small, nullptr, 1.0f, nullptr, nullptr, 0.001f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(small.m_arrSlots.size(), 1u);
    const std::string& text = small.m_arrSlots[0];
    EXPECT_LE(Count(text, ",") / 2 + 1, 128 + 3) << text;
    EXPECT_EQ(text.rfind("PU;PA40,0;PD", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 6), "-40,0;") << text;
}

TEST_F(ArcPlotTest, HiddenAndUnplottableArcsWriteNothing)
{
    CPlotBuffer buffer;
    CDrawArc hidden(0, 0, 100, 0, 2 * kPi);
    hidden.m_dwState |= DOS_HIDDEN;
    EXPECT_EQ(hidden.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 3.0f, &kOrigin, 0, -1.0f, "", ""), 3.0f);
    EXPECT_EQ(hidden.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 3.0f, nullptr, 0, -1.0f, "", ""), -1.0f);
    CDrawArc tiny(0, 0, 100, 0, 0.005f); // a circle that is not valid has no polyline
    tiny.RemoveAllPoints();
    tiny.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    CDrawArc collinear(0, 0, 10, 10, 20, 20);
    collinear.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    EXPECT_TRUE(buffer.m_arrSlots.empty());
}

// The x coordinates of the points of an HPGL text.
std::vector<int> XsOf(const std::string& text)
{
    std::vector<int> xs;
    for (size_t at = 0; (at = text.find_first_of("-0123456789", at)) != std::string::npos;) {
        size_t end = 0;
        xs.push_back(std::stoi(text.substr(at), &end));
        at = text.find(';', at + end) + 1; // the y of the pair follows the comma
        if (at == 0)
            break;
    }
    return xs;
}

TEST_F(ArcPlotTest, StripOutputCutsAtTheBorders)
{
    // One border at x = 50, reaching across the paper from y -10 to the paper offset + 10 (the
    // pieces lie below y 0, the offset lifts them onto the paper): the quarter arc from (0, -100)
    // to (100, 0) crosses it at -60°.
    g_nPlotYOffset = 1000;
    auto stripBuffer = [](CPlotBuffer& b) {
        b.m_bStripMode = 1;
        b.m_nStripCount = 1;
        b.m_nStripWidth = 5;
        b.m_dStripScale = 1.0;
    };
    CPlotBuffer buffer;
    stripBuffer(buffer);
    CDrawArc quarter(0, 0, 100, -kHalfPi, 0);
    quarter.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(buffer.m_arrSlots.size(), 2u);
    const std::string& left = buffer.m_arrSlots[0];
    const std::string& right = buffer.m_arrSlots[1];
    // Each strip starts with a pen-up move and goes on with "PD" alone.
    EXPECT_EQ(left.rfind("PU;PA0,900;PD", 0), 0u) << left;
    EXPECT_EQ(Count(left, "PU"), 1) << left;
    EXPECT_EQ(right.rfind("PU;PA50,", 0), 0u) << right; // from the border on
    EXPECT_EQ(Count(right, "PU"), 1) << right;
    EXPECT_EQ(right.substr(right.size() - 11), "PD100,1000;");
    // The stroke across the border is cut there: each strip holds only its own side (a piece
    // whose middle lies on the border belongs to the strip left of it).
    for (int x : XsOf(left))
        EXPECT_LE(x, 51) << left;
    for (int x : XsOf(right))
        EXPECT_GE(x, 50) << right;
    EXPECT_EQ(left.substr(left.rfind("PD")), "PD" + right.substr(5, right.find(';', 5) - 4));

    // A clockwise arc writes the same strokes the other way, each strip still starting with a
    // pen-up move.
    CPlotBuffer back;
    stripBuffer(back);
    CDrawArc cw(0, 0, 100, 0, -kHalfPi);
    cw.Plot(&back, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(back.m_arrSlots.size(), 2u);
    EXPECT_EQ(back.m_arrSlots[1].rfind("PU;PA100,", 0), 0u) << back.m_arrSlots[1];
    EXPECT_EQ(Count(back.m_arrSlots[0], "PU"), 1);
    EXPECT_EQ(Count(back.m_arrSlots[1], "PU"), 1);

    // Beyond the last strip nothing is written: a circle about (300, 0) lies wholly beyond 100.
    CPlotBuffer beyond;
    stripBuffer(beyond);
    CDrawArc far(300, 0, 50, 0, 2 * kPi);
    far.Plot(&beyond, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    EXPECT_TRUE(beyond.m_arrSlots.empty());
}
