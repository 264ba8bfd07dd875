#include "lines/DrawLine.h"
#include "CommonTestSupport.h"
#include "DC.h"
#include "base/PlotBuffer.h"
#include "base/PointList.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

void ExpectEnds(const CDrawObj& line, float x0, float y0, float x1, float y1)
{
    EXPECT_FLOAT_EQ(line.GetPointX(0), x0);
    EXPECT_FLOAT_EQ(line.GetPointY(0), y0);
    EXPECT_FLOAT_EQ(line.GetPointX(1), x1);
    EXPECT_FLOAT_EQ(line.GetPointY(1), y1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the valid bit

TEST(DrawLineTest, DefaultLineIsTwoPointsAtTheOriginAndNotValid)
{
    CDrawLine line;
    EXPECT_EQ(line.m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_LINE));
    EXPECT_EQ(line.m_nBounds, 3u);
    EXPECT_EQ(line.m_nAux, 0u);
    EXPECT_EQ(line.m_bStretchable, 1);
    ASSERT_EQ(line.GetPointCount(), 2);
    ExpectEnds(line, 0, 0, 0, 0);
    EXPECT_FALSE(IsValid(line));
}

TEST(DrawLineTest, ConstructorsAreValidWhenTheEndsDifferByMoreThanOne)
{
    struct Case {
        float x0, y0, x1, y1;
        bool valid;
    };
    const Case cases[] = {
        {0, 0, 1, 1, false},                           // exactly 1.0 in both does not count
        {0, 0, 1.01f, 0, true}, {0, 0, 0.5f, 3, true}, // y decides
        {5, 5, 5, 5, false},    {10, 20, 10.5f, 20.5f, false}, {10, 20, 12, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        const CDrawLine fromFloats(c.x0, c.y0, c.x1, c.y1);
        ExpectEnds(fromFloats, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(IsValid(fromFloats), c.valid);
        const CDrawLine fromPoints(CDrawPoint(c.x0, c.y0), CDrawPoint(c.x1, c.y1));
        ExpectEnds(fromPoints, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(IsValid(fromPoints), c.valid);
    }
}

TEST(DrawLineTest, ValidBitRulesOfTheSetters)
{
    // SetLine clears below 1.0, SetPoint at 1.0 or below.
    CDrawLine line(0, 0, 10, 0);
    line.SetPoint(1, 0.5f, 0.5f);
    EXPECT_FALSE(IsValid(line));
    line.SetLine(0, 0, 1, 0);
    EXPECT_TRUE(IsValid(line));
    line.SetPoint(1, 1, 0);
    EXPECT_FALSE(IsValid(line));
    line.SetLine(0, 0, 0.5f, 0.5f);
    EXPECT_FALSE(IsValid(line));
    EXPECT_TRUE(line.SetPoint(1, 10, 0));
    EXPECT_TRUE(IsValid(line));

    // SetEndPoint(s), SetAngle and OffsetParallel leave the bit alone.
    line.SetEndPoints(0, 0, 0.1f, 0);
    EXPECT_TRUE(IsValid(line));
    line.SetLine(0, 0, 0.5f, 0);
    EXPECT_TRUE(line.SetEndPoint(1, 50, 0));
    EXPECT_FALSE(IsValid(line));
    ExpectEnds(line, 0, 0, 50, 0);
    EXPECT_TRUE(line.SetEndPoint(7, 60, 0)); // any other which is the end
    EXPECT_TRUE(line.SetEndPoint(0, -5, 0));
    ExpectEnds(line, -5, 0, 60, 0);
}

TEST(DrawLineTest, NothingNotFiniteIsEverStored)
{
    const CDrawLine fromNaN(kNaN, 0, 10, 10);
    ExpectEnds(fromNaN, 0, 0, 0, 0);
    EXPECT_FALSE(IsValid(fromNaN));
    const CDrawLine fromInf(CDrawPoint(0, 0), CDrawPoint(kInf, 3));
    EXPECT_TRUE(std::isfinite(fromInf.GetPointX(1)));
    EXPECT_FALSE(IsValid(fromInf));

    CDrawLine line(0, 0, 10, 0);
    EXPECT_FALSE(line.SetPoint(1, kNaN, 0));
    EXPECT_FALSE(line.SetPoint(2, 5, 5)); // not a point of a line
    line.SetLine(0, kInf, 1, 1);
    EXPECT_FALSE(line.SetEndPoint(0, 0, kNaN));
    EXPECT_FALSE(line.SetEndPoints(0, 0, kInf, 0));
    EXPECT_FALSE(line.SetLength(kInf));
    EXPECT_FALSE(line.SetLength(kNaN));
    EXPECT_FALSE(line.OffsetParallel(kInf, 0, 0, 0));
    line.SetAngle(kNaN);
    CDrawLine parallel;
    EXPECT_FALSE(line.GetParallelLine(kInf, &parallel));
    ExpectEnds(line, 0, 0, 10, 0);
    EXPECT_TRUE(IsValid(line));
}

// ---------------------------------------------------------------------------------------------
// Equation, sides and hit test

TEST(DrawLineTest, EquationAndSideOfPoint)
{
    const CDrawLine line(0, 0, 10, 0);
    float a, b, c;
    ASSERT_TRUE(line.GetLineEquation(&a, &b, &c));
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_FLOAT_EQ(b, -1);
    EXPECT_FLOAT_EQ(c, 0);

    struct Case {
        float x, y;
        int side;
    };
    const Case cases[] = {{5, -3, 1}, {5, 3, -1}, {5, 0.05f, 0}, {50, -0.2f, 1}};
    for (const Case& k : cases)
        EXPECT_EQ(line.GetSideOfPoint(k.x, k.y), k.side) << k.x << "," << k.y;
    const CDrawPoint below(5, -3);
    EXPECT_EQ(line.GetSideOfPointObj(&below), 1);

    const CDrawLine degenerate(3, 3, 3, 3);
    EXPECT_FALSE(degenerate.GetLineEquation(&a, &b, &c));
    EXPECT_EQ(degenerate.GetSideOfPoint(5, 5), -2);
}

TEST(DrawLineTest, DistanceToXYIsMeasuredToTheInfiniteLine)
{
    // Slanted 3-4-5 line: the normal is (0.8, -0.6); beyond the ends the infinite line counts.
    const CDrawLine line(0, 0, 30, 40);
    struct Case {
        float x, y, distance;
    };
    const Case cases[] = {{30, 0, 24}, {0, 30, 18}, {-30, -40, 0}, {60, 80, 0}, {-40, 30, 50}, {130, 40, 80}};
    for (const Case& k : cases)
        EXPECT_NEAR(line.GetDistanceToXY(k.x, k.y), k.distance, 1e-4f) << k.x << "," << k.y;
    EXPECT_EQ(CDrawLine(0, 0, 100, 0).GetDistanceToXY(50, -20), 20.0f);
    EXPECT_EQ(CDrawLine(3, 3, 3, 3).GetDistanceToXY(5, 5), -1.0f);
}

TEST(DrawLineTest, HitTestUsesTheWidenedBoxAndTheDistance)
{
    CDrawLine line(0, 0, 10, 0);
    struct Case {
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {12, 0.5f, false},                  // beyond the box widened by 1.0
        {10.5f, 0.9f, true}, {11, 0, true}, // on the widened box edge
        {5, 1, false},                      // distance exactly tol
        {5, -0.99f, true},
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        EXPECT_EQ(line.HitTest(&x, &y, 1.0f, DOT_ARC) != nullptr, c.hit) << c.x << "," << c.y;
        EXPECT_EQ(x, c.x); // never moved
    }
    CDrawLine degenerate(1, 1, 1, 1);
    float x = 1, y = 1;
    EXPECT_EQ(degenerate.HitTest(&x, &y, 1.0f, 0xFFFFFFFF), nullptr);

    const CDrawRect box = CDrawLine(10, -2, 4, 8).GetBounds();
    ExpectEnds(box, 4, -2, 10, 8);
}

TEST(DrawLineTest, SideOfOtherEntities)
{
    const CDrawLine line(0, 0, 100, 0);
    CDrawComposite bothSides;
    bothSides.AddChild(new CDrawLine(10, -5, 20, -5));
    bothSides.AddChild(new CDrawLine(30, 0, 40, 0)); // on the line: takes the others' side
    bothSides.AddChild(new CDrawLine(10, 5, 20, 5));
    CDrawComposite touching;
    touching.AddChild(new CDrawLine(10, 0, 20, 0));
    touching.AddChild(new CDrawLine(20, 0, 30, 0.05f));
    CDrawComposite oneSide;
    oneSide.AddChild(new CDrawLine(10, 0, 20, 0));
    oneSide.AddChild(new CDrawLine(20, 0, 30, 6));
    CDrawComposite empty;
    const CDrawPoint above(5, 3);
    const CDrawLine crossing(5, -5, 5, 5);
    const CDrawLine below(5, -5, 50, -1);

    struct Case {
        const char* what;
        const CDrawObj* other;
        int side;
    };
    const Case cases[] = {
        {"point", &above, -1},          {"crossing line", &crossing, -2}, {"line below", &below, 1},
        {"both sides", &bothSides, -2}, {"touching", &touching, 0},       {"one side", &oneSide, -1},
        {"empty group", &empty, -2},    {"nothing", nullptr, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line.GetSideOf(c.other), c.side) << c.what;
}

// ---------------------------------------------------------------------------------------------
// Measuring and editing

TEST(DrawLineTest, LengthAngleAndPlacingPoints)
{
    CDrawLine line(0, 0, 10, 0);
    EXPECT_TRUE(line.SetLength(-5));
    ExpectEnds(line, 0, 0, -5, 0);
    EXPECT_FALSE(line.SetLength(0.5f)); // still moves the end
    EXPECT_FALSE(IsValid(line));
    EXPECT_NEAR(line.GetPointX(1), -0.5f, 1e-6f);

    struct Case {
        CDrawLine line;
        float x, y;
        bool ok;
        float wantX, wantY;
    };
    const Case cases[] = {
        {CDrawLine(0, 0, 10, 2), 5, 0, true, 5, 1}, {CDrawLine(0, 0, 10, 2), 11, 0, false, 11, 0},
        {CDrawLine(3, 0, 3, 10), 0, 4, true, 3, 4}, // steep: x from y
        {CDrawLine(0, 0, 4, 4), 0, 2, true, 2, 2},  // |dx| = |dy| counts as steep
        {CDrawLine(2, 2, 2, 2), 2, 2, false, 2, 2}, // no length: nothing to solve
    };
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        EXPECT_EQ(c.line.PlacePointOn(&x, &y), c.ok) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(x, c.wantX);
        EXPECT_FLOAT_EQ(y, c.wantY);
    }

    CDrawLine turned(1, 1, 4, 5);
    turned.SetAngle(0);
    ExpectEnds(turned, 1, 1, 6, 1);
    EXPECT_FLOAT_EQ(turned.GetEndAngle(1), 0);
}

TEST(DrawLineTest, PerpendicularsFeetAndTangents)
{
    const CDrawLine line(0, 0, 10, 0);
    CDrawLine out;
    ASSERT_TRUE(line.GetPerpendicularLine(5, 4, &out));
    ExpectEnds(out, 5, 4, 5, 0);
    // On the line: through the point, as long as the line, towards the positive side (y < 0).
    ASSERT_TRUE(line.GetPerpendicularLine(3, 0.5f, &out));
    ExpectEnds(out, 3, 0.5f, 3, -10);

    CPointList feet;
    EXPECT_TRUE(line.GetFootOfPerpendicular(20, 7, &feet));     // on the extension
    EXPECT_TRUE(line.GetFootOfPerpendicular(20.5f, -3, &feet)); // within 1.0: not appended
    ASSERT_EQ(feet.GetSize(), 1);
    EXPECT_FLOAT_EQ(feet[0].x, 20);
    EXPECT_FLOAT_EQ(feet[0].y, 0);
    const CDrawPoint pt(4, 4);
    EXPECT_TRUE(line.GetFootFromPointObj(&pt, &feet));
    EXPECT_EQ(feet.GetSize(), 2);
    EXPECT_FALSE(CDrawLine(2, 2, 2, 2).GetFootOfPerpendicular(0, 0, &feet));

    EXPECT_FALSE(line.GetTangentLineAt(5, 2, &out));
    ASSERT_TRUE(line.GetTangentFrom(5, 0.5f, 100, 100, &out));
    ExpectEnds(out, 5, 0.5f, 10005, 0.5f);

    EXPECT_TRUE(line.IsNearBounds(10.9f, -0.9f));
    EXPECT_FALSE(line.IsNearBounds(11, 0));
    EXPECT_FLOAT_EQ(line.GetLengthToXY(4, 0.5f, false), 0.5f);

    CPointList tangents;
    EXPECT_FALSE(line.GetTangentPoints(5, 5, &tangents)); // a line has none
}

TEST(DrawLineTest, ParallelMovedAndOffsetCopies)
{
    CDrawLine line(0, 0, 10, 0);
    line.m_nBounds = 2;
    CDrawLine out;
    ASSERT_TRUE(line.GetParallelLine(3, &out));
    ExpectEnds(out, 0, -3, 10, -3);
    EXPECT_EQ(out.m_nBounds, 3u); // assignment keeps the target's bounds word
    line.GetLineMovedTo(5, 5, &out);
    ExpectEnds(out, 5, 5, 15, 5);
    EXPECT_FALSE(CDrawLine().GetParallelLine(3, &out));

    // Unequal offsets turn the line.
    ASSERT_TRUE(line.OffsetParallel(1, 2, 0, 0));
    ExpectEnds(line, 0, -1, 10, -2);
    CDrawLine degenerate;
    EXPECT_FALSE(degenerate.OffsetParallel(1, 1, 0, 0));

    float dx, dy, dAngle;
    const CDrawLine target(3, 4, 3, 14);
    CDrawLine(1, 1, 11, 1).GetAlignment(&target, &dx, &dy, &dAngle);
    EXPECT_FLOAT_EQ(dx, 2);
    EXPECT_FLOAT_EQ(dy, 3);
    EXPECT_FLOAT_EQ(dAngle, std::numbers::pi_v<float> / 2);
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

class DrawLinePlotTest : public ::testing::Test {
protected:
    void TearDown() override { g_nPlotYOffset = m_nPlotYOffset; }
    int m_nPlotYOffset = g_nPlotYOffset;
};

std::vector<std::string> DrawCalls(CDrawLine& line, const float* rect, float scaleX, const FloatPoint* origin,
                                   float scaleY, float* answer)
{
    CRecordingDC dc;
    *answer = line.Draw(rect, &dc, scaleX, origin, 0, scaleY, "a", "b");
    return dc.m_calls;
}

} // namespace

TEST(DrawLineDrawTest, SegmentGoesThroughTheTransform)
{
    CDrawLine line(1, 2, 11, -3);
    const FloatPoint origin{1, 2};
    const float rect[4] = {0, 0, 200, 100};
    float answer = 0;

    struct Case {
        const char* what;
        const float* rect;
        float scaleX;
        const FloatPoint* origin;
        float scaleY;
        float answer;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"plain", nullptr, 2, &origin, 3, 2, {"MoveTo(0,0)", "LineTo(20,-15)"}},
        {"y scale of x", nullptr, 2, &origin, -1, 2, {"MoveTo(0,0)", "LineTo(20,-10)"}},
        {"centred in rect", rect, 1, &origin, 1, 1, {"MoveTo(100,50)", "LineTo(110,45)"}},
        {"no scale", nullptr, -1, &origin, 1, -1, {}},
        {"no origin", nullptr, 1, nullptr, 1, -1, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawCalls(line, c.rect, c.scaleX, c.origin, c.scaleY, &answer), c.calls) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
    }

    for (uint32_t bit : {uint32_t{DOS_HIDDEN}, uint32_t{DOS_NODRAW}}) {
        line.m_dwState |= bit;
        EXPECT_TRUE(DrawCalls(line, nullptr, 2, &origin, 2, &answer).empty());
        EXPECT_EQ(answer, 2);
        line.m_dwState &= ~bit;
    }

    // Guide rays far beyond the int range are clamped, not undefined.
    CDrawLine ray(0, 0, 2147483648.0f * 4, -2147483648.0f * 4);
    const FloatPoint zero{0, 0};
    EXPECT_EQ(DrawCalls(ray, nullptr, 1, &zero, 1, &answer),
              (std::vector<std::string>{"MoveTo(0,0)", "LineTo(2147483647,-2147483648)"}));
}

// ---------------------------------------------------------------------------------------------
// Plotting

TEST_F(DrawLinePlotTest, PlainPlotWritesPenUpAndPenDown)
{
    CPlotBuffer buffer;
    g_nPlotYOffset = 40000;
    CDrawLine line(0, 0, 10, 0);
    const FloatPoint origin{0, 0};
    EXPECT_EQ(line.Plot(&buffer, nullptr, 4.0f, nullptr, nullptr, 10, &origin, 0, -1, "", ""), 10);
    ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA0,40000;PD400,40000;");

    // Plotter values are the float device value times the factor, truncated at the end.
    buffer.Reset();
    g_nPlotYOffset = 0;
    CDrawLine device(0, 0, 10.7f, -3.6f);
    device.Plot(&buffer, nullptr, 2.0f, nullptr, nullptr, 1, &origin, 0, 1, "", "");
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA0,0;PD21,-7;");

    buffer.Reset();
    g_nPlotYOffset = 5000;
    CDrawLine big(100, 200, 300, 400);
    big.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1, &origin, 0, 1, "", "");
    EXPECT_EQ(buffer.m_arrSlots[0], "PU;PA100,5200;PD300,5400;");

    buffer.Reset();
    big.m_dwState |= DOS_HIDDEN;
    EXPECT_EQ(big.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 3, &origin, 0, 1, "", ""), 3);
    EXPECT_EQ(big.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1, nullptr, 0, 1, "", ""), -1);
    EXPECT_TRUE(buffer.m_arrSlots.empty());
}

TEST_F(DrawLinePlotTest, StripPlotCutsAtTheStripBorders)
{
    CPlotBuffer buffer;
    buffer.m_bStripMode = 1;
    buffer.m_nStripWidth = 300;
    buffer.m_nStripCount = 2;
    buffer.m_dStripScale = 1.0;
    g_nPlotYOffset = 5000;
    const FloatPoint origin{0, 0};

    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        std::vector<std::string> wantSlots;
    };
    const Case cases[] = {
        {"across one border", 2500, -100, 3500, -100, {"PU;PA2500,4900;PD3000,4900;", "PU;PA3000,4900;PD3500,4900;"}},
        {"backwards across two",
         6500,
         -100,
         2500,
         -100,
         {"PU;PA3000,4900;PD2500,4900;", "PU;PA6000,4900;PD3000,4900;", "PU;PA6500,4900;PD6000,4900;"}},
        // A stroke from plotter (0, 0) still starts with a pen-up move.
        {"from the plotter origin", 0, -5000, 100, -5000, {"PU;PA0,0;PD100,0;"}},
        // Above the paper the borders are not met: the whole stroke goes to its middle's strip.
        {"above the paper", 2600, 100, 3600, 100, {"", "PU;PA2600,5100;PD3600,5100;"}},
        // Beyond the last strip the stroke is dropped.
        {"beyond the last strip", 9500, 0, 9800, 0, {}},
    };
    for (const Case& c : cases) {
        buffer.Reset();
        CDrawLine line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(line.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1, &origin, 0, 1, "", ""), 1) << c.what;
        EXPECT_EQ(buffer.m_arrSlots, c.wantSlots) << c.what;
    }

    // Far-away strokes are clamped on the way to integers.
    buffer.Reset();
    CDrawLine ray(-1e30f, 0, 1e30f, 0);
    ray.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1, &origin, 0, 1, "", "");
    EXPECT_LE(buffer.m_arrSlots.size(), 3u);
}
