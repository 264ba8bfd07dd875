// Curves through the entity painter and the clipped drawing (recording device context), and a
// pattern file of curves, one of them also in its offset form, rendered by the view.
#include "drawview/DrawView.h"

#include "Numeric.h"
#include "ShellTestSupport.h"
#include "ViewPaintSupport.h"
#include "curves/DrawCurve.h"
#include "store/PatternData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using shelltest::CQtApp;

using shelltest::DrawingCalls;

CDrawCurve* Curve(std::initializer_list<FloatPoint> points, COLORREF colour)
{
    auto* curve = new CDrawCurve;
    for (const FloatPoint& p : points)
        curve->AppendNode(p.x, p.y, 1.0f, true);
    curve->RecomputeSpline();
    curve->m_crColor = colour;
    curve->m_nLineWeight = 2;
    return curve;
}

CDrawCurve* Circle(float cx, float cy, float r, int n, COLORREF colour)
{
    auto* curve = new CDrawCurve;
    for (int k = 0; k <= n; ++k) {
        const double a = 2.0 * 3.14159265358979 * (k % n) / n;
        curve->AppendNode(static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a)), 1.0f,
                          false);
    }
    curve->RecomputeSpline();
    curve->m_crColor = colour;
    curve->m_nLineWeight = 2;
    return curve;
}

class CurvePaintTest : public ::testing::Test {
protected:
    CurvePaintTest()
    {
        m_view.Scale = 1.0f;
        m_view.Origin = {0, 0};
        m_view.LargeExtentOffset = {0, 0};
    }

    std::vector<std::string> Paint(CDrawObj* obj)
    {
        CRecordingDC dc;
        m_view.DrawObject(obj, &dc, CDrawView::PaintNormal);
        return DrawingCalls(dc.m_calls);
    }

    CQtApp m_app;
    CDrawView m_view;
};

} // namespace

TEST_F(CurvePaintTest, SegmentsAreBezierCurvesAndTheOffsetFormIsSampled)
{
    std::unique_ptr<CDrawCurve> curve(Curve({{0, 0}, {300, 300}, {600, 0}}, RGB(0, 0, 255)));
    const std::vector<std::string> calls = Paint(curve.get());
    ASSERT_EQ(calls.size(), 2u);
    float b[8];
    ASSERT_TRUE(curve->GetSegmentBezier(0, b));
    EXPECT_EQ(calls[0], "PolyBezier(0,0 " + std::to_string(TruncToInt(b[2])) + "," + std::to_string(TruncToInt(b[3])) +
                            " " + std::to_string(TruncToInt(b[4])) + "," + std::to_string(TruncToInt(b[5])) +
                            " 300,300)");

    // In offset mode each segment is 21 sampled points, from the last segment to the first.
    curve->OffsetParallel(10, 10, 0, 0);
    const std::vector<std::string> offset = Paint(curve.get());
    ASSERT_EQ(offset.size(), 2u);
    for (const std::string& c : offset)
        EXPECT_EQ(c.rfind("Polyline(", 0), 0u) << c;
    const std::string end = " " + std::to_string(TruncToInt(curve->GetPointX(2))) + "," +
                            std::to_string(TruncToInt(curve->GetPointY(2))) + ")";
    EXPECT_EQ(offset[0].substr(offset[0].size() - end.size()), end) << "the last segment first, to the offset end";

    // Not valid, hidden: nothing.
    CDrawCurve empty;
    EXPECT_TRUE(Paint(&empty).empty());
    curve->m_dwState |= DOS_HIDDEN;
    EXPECT_TRUE(Paint(curve.get()).empty());
}

TEST_F(CurvePaintTest, BeyondTheSixteenBitRangeCurvesAreCutAtTheWindowsEdges)
{
    // A curve whose middle lies far beyond the window: it is cut where it leaves the window and
    // only its pieces inside are drawn, every coordinate within the 16-bit range.
    std::unique_ptr<CDrawCurve> curve(Curve({{-1000, 0}, {0, 90000}, {1000, 0}}, RGB(0, 0, 255)));
    const std::vector<std::string> calls = Paint(curve.get());
    ASSERT_EQ(calls.size(), 2u);
    for (const std::string& c : calls) {
        ASSERT_EQ(c.rfind("PolyBezier(", 0), 0u) << c;
        size_t at = c.find('(') + 1;
        while (at < c.size()) {
            size_t used = 0;
            EXPECT_LE(std::labs(std::stol(c.substr(at), &used)), 32766L) << c;
            at += used + 1;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A pattern of curves in the view

namespace {

using viewpainttest::ColourNear;
using viewpainttest::kCyan;
using viewpainttest::kMagenta;
using viewpainttest::kOrange;
using viewpainttest::kYellow;

FloatPoint At(const CDrawCurve& curve, float t)
{
    CDrawPoint p;
    curve.GetPointAt(t, &p);
    return {p.GetPointX(0), p.GetPointY(0)};
}

} // namespace

TEST(CurveViewTest, APatternOfCurvesWithAnOffsetForm)
{
    CQtApp app;
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = SUITE_TEST_OUTPUT_DIR "/curves.bpd";

    // A wavy open curve (yellow) and its parallel form 15 mm to the right of travel (cyan); a
    // closed curve through twelve points of a circle (magenta) and its form 10 mm outside it
    // (orange).
    {
        CPatternData data;
        const std::initializer_list<FloatPoint> wave = {{-250, 0}, {-170, 80}, {-90, -40}, {-10, 60}, {60, 0}};
        data.AddObject(Curve(wave, kYellow));
        CDrawCurve* waveOffset = Curve(wave, kCyan);
        waveOffset->OffsetParallel(15, 15, 0, 0);
        data.AddObject(waveOffset);
        data.AddObject(Circle(180, 0, 80, 12, kMagenta));
        CDrawCurve* ring = Circle(180, 0, 80, 12, kOrange);
        ring->OffsetParallel(10, 10, 0, 0);
        data.AddObject(ring);
        data.SavePatternFile(path, "curves");
    }

    CPatternData data;
    std::string note;
    data.LoadPatternFile(path, &note);
    ASSERT_EQ(data.GetObjectCount(), 4);
    const auto* wave = dynamic_cast<const CDrawCurve*>(data.GetObjectAt(0));
    const auto* waveOffset = dynamic_cast<const CDrawCurve*>(data.GetObjectAt(1));
    const auto* ring = dynamic_cast<const CDrawCurve*>(data.GetObjectAt(3));
    ASSERT_TRUE(wave && waveOffset && ring);
    EXPECT_EQ(waveOffset->m_bOffsetMode, 1);

    CDrawView view;
    viewpainttest::ShowView(view, data, 640, 360, 100000, 60000);
    view.ZoomAll();
    shelltest::ProcessEvents();
    view.Invalidate();
    shelltest::ProcessEvents();
    const QImage image = view.viewport()->grab().toImage();
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(SUITE_TEST_OUTPUT_DIR) + "/curves.png"), "PNG"));

    for (float t : {0.5f, 1.0f, 1.5f, 2.5f, 3.5f}) {
        EXPECT_TRUE(ColourNear(view, image, At(*wave, t), kYellow)) << t;
        EXPECT_TRUE(ColourNear(view, image, At(*waveOffset, t), kCyan)) << t;
    }
    for (float a : {0.3f, 1.9f, 3.3f, 4.4f, 5.9f}) {
        const FloatPoint inner{180 + 80 * std::cos(a), 80 * std::sin(a)};
        const FloatPoint outer{180 + 90 * std::cos(a), 90 * std::sin(a)};
        EXPECT_TRUE(ColourNear(view, image, inner, kMagenta)) << a;
        EXPECT_TRUE(ColourNear(view, image, outer, kOrange)) << a;
    }
    view.SetDocumentData(nullptr);
}
