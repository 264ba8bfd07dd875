// Curves on a device context (through the recording device context) and as HPGL, plain and in
// strips.
#include "CommonTestSupport.h"
#include "CurveTestSupport.h"
#include "DC.h"
#include "PainterDC.h"
#include "base/PlotBuffer.h"
#include "curves/DrawCurve.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A straight curve from (x0, y) to (x1, y) (inserted: appending refuses close nodes).
std::unique_ptr<CDrawCurve> StraightAlong(float x0, float x1, float y)
{
    auto curve = std::make_unique<CDrawCurve>();
    curve->InsertNode(0, x0, y);
    curve->InsertNode(1, x1, y);
    curve->RecomputeSpline();
    return curve;
}

class CurvePlotTest : public ::testing::Test {
protected:
    void TearDown() override { g_nPlotYOffset = m_nPlotYOffset; }
    int m_nPlotYOffset = g_nPlotYOffset;
};

} // namespace

TEST(CurveDrawTest, OnePolylinePerSegment)
{
    auto curve = CurveThrough({{0, 0}, {40, 30}, {90, 20}});
    CRecordingDC dc;
    const float rect[4] = {0, 0, 200, 100};
    const FloatPoint origin{10, 20};
    EXPECT_EQ(curve->Draw(rect, &dc, 2.0f, &origin, 0, -1.0f, "", ""), 2.0f);
    ASSERT_EQ(dc.m_calls.size(), 2u);
    // (p - origin) × scale + the rectangle's centre, cut toward zero; 21 points each.
    EXPECT_EQ(dc.m_calls[0].rfind("Polyline(80,10 ", 0), 0u) << dc.m_calls[0];
    EXPECT_EQ(Count(dc.m_calls[0], ","), 21);
    EXPECT_EQ(dc.m_calls[1].substr(dc.m_calls[1].size() - 8), " 260,50)");

    // A segment 1.0 long: 11 points (steps of 0.1); one shorter than 0.1: a single point, which
    // shows nothing.
    auto shortCurve = StraightAlong(0, 1.0f, 0);
    CRecordingDC small;
    shortCurve->Draw(nullptr, &small, 1.0f, &kOrigin, 0, 1.0f, "", "");
    ASSERT_EQ(small.m_calls.size(), 1u);
    EXPECT_EQ(Count(small.m_calls[0], ","), 11);
    auto dot = StraightAlong(0, 0.05f, 0);
    CRecordingDC tiny;
    dot->Draw(nullptr, &tiny, 1.0f, &kOrigin, 0, 1.0f, "", "");
    for (const std::string& c : tiny.m_calls)
        EXPECT_EQ(Count(c, ","), 1) << c;

    // Nothing: no scale, no origin (-1), hidden (the scale), fewer than two nodes.
    CRecordingDC none;
    EXPECT_EQ(curve->Draw(nullptr, &none, -1.0f, &kOrigin, 0, 1.0f, "", ""), -1.0f);
    EXPECT_EQ(curve->Draw(nullptr, &none, 1.0f, nullptr, 0, 1.0f, "", ""), -1.0f);
    curve->m_dwState |= DOS_NODRAW;
    EXPECT_EQ(curve->Draw(nullptr, &none, 3.0f, &kOrigin, 0, 1.0f, "", ""), 3.0f);
    CDrawCurve empty;
    EXPECT_EQ(empty.Draw(nullptr, &none, 1.0f, &kOrigin, 0, 1.0f, "", ""), 1.0f);
    EXPECT_TRUE(none.m_calls.empty());
    EXPECT_EQ(curve->Draw(nullptr, nullptr, 1.0f, &kOrigin, 0, 1.0f, "", ""), 1.0f) << "no device context";
}

TEST(CurveDrawTest, ThroughThePainterCurvesAndTheirParallelFormsAreDrawn)
{
    // An open wave with its form 12 mm to the right of travel, and a closed curve through twelve
    // points of a circle with its form 10 mm outside, drawn y up at 2 pixels a millimetre.
    struct Shown {
        std::unique_ptr<CDrawCurve> curve;
        float offset;
        COLORREF colour;
    };
    std::vector<Shown> shown;
    const std::initializer_list<FloatPoint> wave = {{-180, 10}, {-130, 70}, {-70, -30}, {-20, 40}, {20, 0}};
    shown.push_back({CurveThrough(wave), 0.0f, RGB(0, 0, 200)});
    shown.push_back({CurveThrough(wave), 12.0f, RGB(0, 160, 160)});
    shown.push_back({CircleCurve(110, 0, 70, 12), 0.0f, RGB(200, 0, 200)});
    shown.push_back({CircleCurve(110, 0, 70, 12), 10.0f, RGB(230, 120, 0)});
    for (Shown& s : shown) {
        if (s.offset != 0.0f) {
            ASSERT_TRUE(s.curve->OffsetParallel(s.offset, s.offset, 0, 0));
        }
    }

    QImage image(800, 440, QImage::Format_RGB32);
    image.fill(Qt::white);
    const float rect[4] = {0, 0, 800, 440};
    const FloatPoint origin{5, 0};
    {
        CPainterDC dc(&image);
        for (Shown& s : shown) {
            CPen pen(PS_SOLID, 1, s.colour);
            dc.SelectObject(&pen);
            EXPECT_EQ(s.curve->Draw(rect, &dc, 2.0f, &origin, 0, -2.0f, "", ""), 2.0f);
        }
    }
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    EXPECT_TRUE(image.save(SUITE_TEST_OUTPUT_DIR "/curve-draw.png", "PNG"));

    // Every curve point lies on a pixel of its colour (within the pixel the device coordinates
    // are cut to), and every point of a parallel form lies its offset away from the curve.
    auto near = [&](FloatPoint p, COLORREF colour) {
        const int cx = static_cast<int>((p.x - origin.x) * 2.0f + 400.0f);
        const int cy = static_cast<int>((p.y - origin.y) * -2.0f + 220.0f);
        const QColor want(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (image.rect().contains(cx + dx, cy + dy) && image.pixelColor(cx + dx, cy + dy) == want)
                    return true;
            }
        }
        return false;
    };
    for (size_t k = 0; k < shown.size(); ++k) {
        const CDrawCurve& curve = *shown[k].curve;
        const CDrawCurve& spline = *shown[k - (shown[k].offset != 0.0f ? 1 : 0)].curve;
        const float last = static_cast<float>(curve.GetPointCount() - 1);
        for (float t = 0.05f; t < last; t += 0.1f) {
            const FloatPoint p = CurvePointAt(curve, t);
            EXPECT_TRUE(near(p, shown[k].colour)) << k << " at " << t;
            if (shown[k].offset == 0.0f)
                continue;
            // The nearest spline point: coarsely, then finely about the best.
            auto distance = [&](float u) {
                const FloatPoint q = CurvePointAt(spline, u);
                return std::hypot(static_cast<double>(p.x - q.x), static_cast<double>(p.y - q.y));
            };
            float best = 0.0f;
            double closest = distance(0.0f);
            for (float u = 0.02f; u <= last; u += 0.02f) {
                const double d = distance(u);
                if (d < closest) {
                    closest = d;
                    best = u;
                }
            }
            for (float u = std::max(best - 0.03f, 0.0f); u <= std::min(best + 0.03f, last); u += 0.0005f)
                closest = std::min(closest, distance(u));
            EXPECT_NEAR(closest, shown[k].offset, 0.05) << k << " at " << t;
        }
    }
}

TEST_F(CurvePlotTest, PlainOutputIsOneTextPerSegment)
{
    // The device coordinate is cut first, then scaled: (10.7, -3.6) at factor 2 is (20, -6).
    g_nPlotYOffset = 0;
    auto curve = StraightAlong(10.7f, 30, -3.6f);
    CPlotBuffer buffer;
    EXPECT_EQ(curve->Plot(&buffer, nullptr, 2.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", ""), 1.0f);
    ASSERT_EQ(buffer.m_arrSlots.size(), 1u);
    const std::string& text = buffer.m_arrSlots[0];
    EXPECT_EQ(text.rfind("PU;PA20,-6;PD", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 7), ",60,-6;") << text;
    EXPECT_EQ(Count(text, ";"), 3);
    EXPECT_EQ(Count(text, ","), 21 + 19) << "21 points, 19 separators after PD";

    // Three nodes: two texts, each with its own pen-up move; the paper offset added in y.
    g_nPlotYOffset = 5000;
    auto bent = CurveThrough({{0, 0}, {40, 30}, {90, 20}});
    CPlotBuffer two;
    bent->Plot(&two, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(two.m_arrSlots.size(), 1u);
    EXPECT_EQ(Count(two.m_arrSlots[0], "PU;PA"), 2);
    EXPECT_EQ(two.m_arrSlots[0].rfind("PU;PA0,5000;PD", 0), 0u);
    EXPECT_NE(two.m_arrSlots[0].find(";PU;PA40,5030;PD"), std::string::npos) << two.m_arrSlots[0];

    // Three sample steps from (100, 200) over (110, 205) and (120, 209) to (130, 212): a segment
    // 0.3 long (steps of 0.1) whose cubic passes those points.
    g_nPlotYOffset = 0;
    CDrawCurve three;
    three.InsertNode(0, 100, 200);
    three.InsertNode(1, 130, 212);
    CurveSegment& s = three.m_segments[0];
    s = CurveSegment{};
    s.ax = 100;
    s.bx = 100;
    s.ay = 200;
    s.by = 55;
    s.cy = -50;
    s.length = 0.3f;
    CPlotBuffer example;
    three.Plot(&example, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(example.m_arrSlots.size(), 1u);
    EXPECT_EQ(example.m_arrSlots[0], "PU;PA100,200;PD110,205,120,209,130,212;");

    // A segment that samples to a single point ends with PD and no coordinates.
    g_nPlotYOffset = 0;
    auto dot = StraightAlong(0, 0.05f, 0);
    CPlotBuffer single;
    dot->Plot(&single, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_EQ(single.m_arrSlots.size(), 1u);
    EXPECT_EQ(single.m_arrSlots[0], "PU;PA0,0;PD");

    CPlotBuffer none;
    EXPECT_EQ(curve->Plot(&none, nullptr, 1.0f, nullptr, nullptr, 1.0f, nullptr, 0, -1.0f, "", ""), -1.0f);
    curve->m_dwState |= DOS_HIDDEN;
    EXPECT_EQ(curve->Plot(&none, nullptr, 1.0f, nullptr, nullptr, 2.0f, &kOrigin, 0, -1.0f, "", ""), 2.0f);
    EXPECT_TRUE(none.m_arrSlots.empty());
}

TEST_F(CurvePlotTest, StripOutputCutsAtTheBordersAndRestartsAtTheSecondStep)
{
    // Strips 300 mm wide at factor 1: borders at plotter x 3000 and 6000; paper offset 5000.
    g_nPlotYOffset = 5000;
    auto strips = [](CPlotBuffer& b) {
        b.m_bStripMode = 1;
        b.m_nStripCount = 2;
        b.m_nStripWidth = 300;
        b.m_dStripScale = 1.0;
    };

    // Wholly inside strip 0: step 0 starts with a pen-up move, step 1 again at the same point,
    // the later steps continue with PD.
    auto inside = StraightAlong(100, 200, -100);
    CPlotBuffer one;
    strips(one);
    inside->Plot(&one, nullptr, 1.0f, nullptr, nullptr, 10.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_GE(one.m_arrSlots.size(), 1u);
    const std::string& s0 = one.m_arrSlots[0];
    EXPECT_EQ(Count(s0, "PU;PA"), 2) << s0;
    EXPECT_EQ(Count(s0, "PD"), 20);
    const size_t second = s0.find("PU;PA", 1);
    const size_t firstEnd = s0.find("PD") + 2;
    EXPECT_EQ(s0.substr(firstEnd, s0.find(';', firstEnd) - firstEnd),
              s0.substr(second + 5, s0.find(';', second + 5) - second - 5))
        << "step 1 starts where step 0 ended";
    EXPECT_EQ(s0.rfind("PU;PA1000,4000;", 0), 0u) << s0;

    // Across the border at 3000: the pieces on either side go to their strips, cut at the border.
    auto across = StraightAlong(250, 350, -100);
    CPlotBuffer two;
    strips(two);
    across->Plot(&two, nullptr, 1.0f, nullptr, nullptr, 10.0f, &kOrigin, 0, -1.0f, "", "");
    ASSERT_GE(two.m_arrSlots.size(), 2u);
    EXPECT_NE(two.m_arrSlots[0].find("PD3000,4000;"), std::string::npos) << two.m_arrSlots[0];
    EXPECT_EQ(two.m_arrSlots[1].rfind("PU;PA3000,4000;", 0), 0u) << two.m_arrSlots[1];

    // Beyond the last strip: dropped.
    auto beyond = StraightAlong(950, 1000, -100); // the last strip ends at 9000
    CPlotBuffer none;
    strips(none);
    beyond->Plot(&none, nullptr, 1.0f, nullptr, nullptr, 10.0f, &kOrigin, 0, -1.0f, "", "");
    for (const std::string& s : none.m_arrSlots)
        EXPECT_TRUE(s.empty()) << s;
}
