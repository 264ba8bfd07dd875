// Arcs and circles through the entity painter and the clipped drawing (recording device
// context), and a pattern file of arcs and circles rendered by the view at several zooms.
#include "drawview/DrawView.h"

#include "Numeric.h"
#include "ShellTestSupport.h"
#include "ViewPaintSupport.h"
#include "arcs/DrawArc.h"
#include "lines/DrawComposite.h"
#include "lines/DrawPoint.h"
#include "store/PatternData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float kPi = CDrawArc::kPi;
constexpr float kHalfPi = kPi / 2.0f;

using shelltest::CQtApp;

// Only the calls that put something on the device.
using shelltest::DrawingCalls;

// The integer arguments of a recorded "Name(a,b,...)" call.
std::vector<long> Args(const std::string& call)
{
    std::vector<long> v;
    size_t at = call.find('(') + 1;
    while (at < call.size()) {
        size_t used = 0;
        v.push_back(std::stol(call.substr(at), &used));
        at += used + 1;
    }
    return v;
}

class ArcPaintTest : public ::testing::Test {
protected:
    ArcPaintTest()
    {
        // Model millimetres are logical units: scale 1, no origin, no offset.
        m_view.Scale = 1.0f;
        m_view.Origin = {0, 0};
        m_view.LargeExtentOffset = {0, 0};
        std::fill(std::begin(m_view.DisplayFlags), std::end(m_view.DisplayFlags), true);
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

TEST_F(ArcPaintTest, ArcsAndCirclesGoThroughTheWindowSystemsCalls)
{
    struct Case {
        const char* name;
        float cx, cy, r, a0, a1;
        std::string call;
    };
    // The arc runs counter-clockwise from its start: a clockwise arc from point 2 to point 0, so
    // both directions draw the same stroke.
    const Case cases[] = {
        {"quarter", 0, 0, 100, 0, kHalfPi, "Arc(-100,100,100,-100,100,0,0,100)"},
        {"clockwise quarter", 0, 0, 100, kHalfPi, 0, "Arc(-100,100,100,-100,100,0,0,100)"},
        {"across the seam", 10, 20, 100, 3 * kPi / 4, 5 * kPi / 4, "Arc(-90,120,110,-80,-60,90,-60,-50)"},
        {"across the seam, clockwise", 10, 20, 100, 5 * kPi / 4, 3 * kPi / 4, "Arc(-90,120,110,-80,-60,90,-60,-50)"},
        {"full circle", 10, 20, 100, 0, 2 * kPi, "Ellipse(-90,-80,110,120)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawArc arc(c.cx, c.cy, c.r, c.a0, c.a1);
        EXPECT_EQ(Paint(&arc), std::vector<std::string>{c.call});
    }

    // The pen is the arc's own, and it is given back.
    CDrawArc arc(0, 0, 100, 0, kHalfPi);
    arc.m_crColor = RGB(0, 0, 255);
    arc.m_nLineWeight = 3;
    CRecordingDC dc;
    m_view.DrawObject(&arc, &dc, CDrawView::PaintNormal);
    ASSERT_EQ(dc.m_calls.size(), 3u);
    EXPECT_EQ(dc.m_calls[0], "Pen(0,3,#0000ff)");
    EXPECT_EQ(dc.m_calls[2], "Pen(0,0,#000000)");

    // Children of a composite take its pen.
    CDrawComposite group;
    group.AddChild(new CDrawArc(0, 0, 50, 0, 2 * kPi));
    group.AddChild(new CDrawArc(0, 0, 50, kPi, 0));
    EXPECT_EQ(Paint(&group), (std::vector<std::string>{"Ellipse(-50,-50,50,50)", "Arc(-50,50,50,-50,50,0,-50,0)"}));
}

TEST_F(ArcPaintTest, WhatIsNotPainted)
{
    CDrawArc tiny(0, 0, 100, 0, 0.005f); // not valid
    EXPECT_TRUE(Paint(&tiny).empty());
    CDrawArc collinear(0, 0, 10, 10, 20, 20); // no centre
    EXPECT_TRUE(Paint(&collinear).empty());
    CDrawArc hidden(0, 0, 100, 0, 2 * kPi);
    hidden.m_dwState |= DOS_NODRAW;
    EXPECT_TRUE(Paint(&hidden).empty());

    // A piece's mark (role 3) only while marks are shown.
    CDrawArc mark(0, 0, 100, 0, kHalfPi);
    mark.m_nRole = 3;
    EXPECT_EQ(Paint(&mark).size(), 1u);
    m_view.DisplayFlags[CDrawView::FlagMarks] = false;
    EXPECT_TRUE(Paint(&mark).empty());
    CDrawArc other(0, 0, 100, 0, kHalfPi);
    EXPECT_EQ(Paint(&other).size(), 1u);
}

TEST_F(ArcPaintTest, BeyondTheSixteenBitRangeArcsAreCutAtTheWindowsEdges)
{
    // A flat arc near the origin whose circle is far larger than the 16-bit range: the arc lies in
    // the window, its box does not, so the window system's arc cannot take it.
    CDrawArc flat(0, -40000, 40000, kHalfPi - 0.2f, kHalfPi + 0.2f);
    const std::vector<std::string> calls = Paint(&flat);
    ASSERT_GT(calls.size(), 100u);
    for (const std::string& c : calls) {
        ASSERT_TRUE(c.rfind("MoveTo(", 0) == 0 || c.rfind("LineTo(", 0) == 0) << c;
        for (long v : Args(c))
            EXPECT_LE(std::labs(v), 32766) << c;
    }

    // A circle that reaches beyond the window on every side: only its parts inside are drawn, cut
    // at the window's edges.
    CDrawArc big(0, 0, 40000, 0, 2 * kPi);
    const std::vector<std::string> bigCalls = Paint(&big);
    ASSERT_FALSE(bigCalls.empty());
    bool reachesEdge = false;
    for (const std::string& c : bigCalls) {
        for (long v : Args(c)) {
            EXPECT_LE(std::labs(v), 32766) << c;
            reachesEdge |= std::labs(v) == 32766;
        }
    }
    EXPECT_TRUE(reachesEdge);
    // Every drawn point lies on the circle (within the sampling's sagitta).
    for (const std::string& c : bigCalls) {
        const std::vector<long> v = Args(c);
        const double d = std::hypot(static_cast<double>(v[0]), static_cast<double>(v[1]));
        EXPECT_NEAR(d, 40000.0, 10.0) << c;
    }

    // Clockwise across the seam, partly beyond the left edge: the same stroke.
    CDrawArc seam(0, 0, 40000, 3 * kPi / 4, 5 * kPi / 4);
    CDrawArc seamCw(0, 0, 40000, 5 * kPi / 4, 3 * kPi / 4);
    const std::vector<std::string> a = Paint(&seam);
    const std::vector<std::string> b = Paint(&seamCw);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), b.size());

    // The pieces inside the window keep the arc's role: a mark stays hidden while marks are.
    CDrawArc bigMark(0, 0, 40000, 0, 2 * kPi);
    bigMark.m_nRole = 3;
    EXPECT_FALSE(Paint(&bigMark).empty());
    m_view.DisplayFlags[CDrawView::FlagMarks] = false;
    EXPECT_TRUE(Paint(&bigMark).empty());
    m_view.DisplayFlags[CDrawView::FlagMarks] = true;

    // Wholly beyond the window: nothing.
    CDrawArc far(100000, 0, 100, 0, 2 * kPi);
    EXPECT_TRUE(Paint(&far).empty());
    CDrawArc around(0, 0, 50000, 0, 2 * kPi); // encloses the whole window, crosses none of it
    EXPECT_TRUE(Paint(&around).empty());
}

// An arc drawn point by point (its box beyond the 16-bit range) is drawn by the points of what
// it is now: painted again unchanged it draws what it drew, moved or turned it draws what a copy
// of it draws, painted afresh.
TEST_F(ArcPaintTest, AnArcDrawnByPointsIsDrawnByThePointsOfItsGeometry)
{
    CDrawArc flat(0, -40000, 40000, kHalfPi - 0.2f, kHalfPi + 0.2f);
    const std::vector<std::string> first = Paint(&flat);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(Paint(&flat), first);
    flat.Offset(300.0f, -500.0f);
    CDrawArc moved(flat);
    const std::vector<std::string> afterMove = Paint(&flat);
    EXPECT_NE(afterMove, first);
    EXPECT_EQ(afterMove, Paint(&moved));
    flat.Rotate(0.0f, 0.0f, 0.01f);
    CDrawArc turned(flat);
    const std::vector<std::string> afterTurn = Paint(&flat);
    EXPECT_NE(afterTurn, afterMove);
    EXPECT_EQ(afterTurn, Paint(&turned));
}

// ---------------------------------------------------------------------------------------------
// A pattern of arcs and circles in the view

namespace {

using viewpainttest::ColourNear;
using viewpainttest::kCyan;
using viewpainttest::kYellow;
constexpr COLORREF kGreen = RGB(0, 255, 0);
using viewpainttest::kMagenta;
using viewpainttest::kOrange;
using viewpainttest::kWhite;

CDrawArc* Arc(float cx, float cy, float r, float a0, float a1, COLORREF colour)
{
    CDrawArc* arc = new CDrawArc(cx, cy, r, a0, a1);
    arc->m_crColor = colour;
    arc->m_nLineWeight = 2;
    return arc;
}

FloatPoint OnCircle(float cx, float cy, float r, float angle)
{
    return {cx + r * std::cos(angle), cy + r * std::sin(angle)};
}

} // namespace

TEST(ArcViewTest, APatternOfArcsAndCirclesAtSeveralZooms)
{
    CQtApp app;
    // The file stays beside the pictures, for a person to open in the program.
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = SUITE_TEST_OUTPUT_DIR "/arcs.bpd";

    // Across the ±π seam counter-clockwise (yellow) and clockwise (cyan), built from angles and
    // through three points; a full circle (green); quarters both ways (magenta); a large circle
    // (orange) for the closest zoom, where it reaches far beyond the 16-bit window. White dots
    // mark each arc's point 0.
    {
        CPatternData data;
        data.AddObject(Arc(-150, 0, 60, 3 * kPi / 4, 5 * kPi / 4, kYellow));
        data.AddObject(Arc(-150, 0, 80, 5 * kPi / 4, 3 * kPi / 4, kCyan));
        CDrawArc* through = new CDrawArc(-150 - 100 * 0.70710678f, 100 * 0.70710678f, -250, 0, -150 - 100 * 0.70710678f,
                                         -100 * 0.70710678f);
        through->m_crColor = kYellow;
        data.AddObject(through);
        CDrawArc* throughCw = new CDrawArc(-150 - 40 * 0.70710678f, -40 * 0.70710678f, -190, 0, -150 - 40 * 0.70710678f,
                                           40 * 0.70710678f);
        throughCw->m_crColor = kCyan;
        data.AddObject(throughCw);
        data.AddObject(Arc(100, 0, 60, 0, 2 * kPi, kGreen));
        data.AddObject(Arc(-20, 80, 50, 0, kHalfPi, kMagenta));
        data.AddObject(Arc(-20, -80, 50, kHalfPi, 0, kMagenta));
        data.AddObject(Arc(0, -900, 800, 0, 2 * kPi, kOrange));
        for (int i = 0; i < data.GetObjectCount(); ++i) {
            const CDrawObj* obj = data.GetObjectAt(i);
            if (obj->m_points.GetSize() == 3) {
                CDrawPoint* start = new CDrawPoint(obj->GetPointX(0), obj->GetPointY(0));
                start->m_nDotShape = 8;
                start->m_nLineWeight = 80000;
                start->m_crColor = kWhite;
                data.AddObject(start);
            }
        }
        data.SavePatternFile(path, "arcs");
    }

    // The pattern file opens with every arc and circle in it.
    CPatternData data;
    std::string note;
    data.LoadPatternFile(path, &note);
    int arcs = 0;
    for (int i = 0; i < data.GetObjectCount(); ++i)
        arcs += dynamic_cast<const CDrawArc*>(data.GetObjectAt(i)) != nullptr;
    EXPECT_EQ(arcs, 8);

    CDrawView view;
    viewpainttest::ShowView(view, data, 480, 360, 100000, 60000);

    auto centreOn = [&](FloatPoint model, float scale) {
        view.SetZoom(scale);
        FloatPoint v = model;
        view.ModelToView(&v, 1);
        view.ScrollToLogical(TruncToInt(v.x), TruncToInt(v.y));
        shelltest::ProcessEvents();
    };
    auto grab = [&](const char* name) {
        view.Invalidate();
        shelltest::ProcessEvents();
        const QImage image = view.viewport()->grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(std::string(SUITE_TEST_OUTPUT_DIR) + "/" + name), "PNG"));
        return image;
    };

    // 1. Everything: the large circle dominates. Every arc lies whole inside the window, clear of
    // its edges: the pixels along the edges show the background only.
    view.ZoomAll();
    const QImage all = grab("arcs_all.png");
    int drawnAtEdges = 0;
    for (int y = 0; y < all.height(); ++y)
        for (int x = 0; x < all.width(); ++x) {
            const bool edge = x < 3 || y < 3 || x >= all.width() - 3 || y >= all.height() - 3;
            drawnAtEdges += edge && (all.pixel(x, y) & 0xFFFFFF) != 0;
        }
    EXPECT_EQ(drawnAtEdges, 0);
    EXPECT_TRUE(ColourNear(view, all, {-800, -900}, kOrange));
    EXPECT_TRUE(ColourNear(view, all, {800, -900}, kOrange));
    EXPECT_TRUE(ColourNear(view, all, {0, -100}, kOrange));

    // 2. The small arcs: the seam arcs open to the right, the circle closed, the quarters each
    // on its own side.
    centreOn({-45, 0}, view.Scale * 5.0f);
    const QImage arcsImage = grab("arcs_small.png");
    for (float a : {3 * kPi / 4 + 0.05f, kPi, 5 * kPi / 4 - 0.05f}) {
        EXPECT_TRUE(ColourNear(view, arcsImage, OnCircle(-150, 0, 60, a), kYellow)) << a;
        EXPECT_TRUE(ColourNear(view, arcsImage, OnCircle(-150, 0, 80, a), kCyan)) << a;
    }
    EXPECT_FALSE(ColourNear(view, arcsImage, OnCircle(-150, 0, 60, 0.0f), kYellow));
    EXPECT_FALSE(ColourNear(view, arcsImage, OnCircle(-150, 0, 80, kHalfPi), kCyan));
    EXPECT_TRUE(ColourNear(view, arcsImage, OnCircle(-150, 0, 100, kPi), kYellow));
    EXPECT_TRUE(ColourNear(view, arcsImage, OnCircle(-150, 0, 40, kPi), kCyan));
    for (float a : {0.0f, kHalfPi, kPi, -kHalfPi, -0.003f})
        EXPECT_TRUE(ColourNear(view, arcsImage, OnCircle(100, 0, 60, a), kGreen)) << a;
    EXPECT_TRUE(ColourNear(view, arcsImage, OnCircle(-20, 80, 50, kPi / 4), kMagenta));
    EXPECT_FALSE(ColourNear(view, arcsImage, OnCircle(-20, 80, 50, -kPi / 4), kMagenta));
    EXPECT_TRUE(ColourNear(view, arcsImage, OnCircle(-20, -80, 50, kPi / 4), kMagenta));

    // 3. Close on the seam point of the yellow arc.
    centreOn({-210, 0}, view.MaxScale / 4);
    const QImage seam = grab("arcs_seam.png");
    EXPECT_TRUE(ColourNear(view, seam, {-210, 0}, kYellow));
    EXPECT_TRUE(ColourNear(view, seam, OnCircle(-150, 0, 60, kPi + 0.02f), kYellow));
    EXPECT_TRUE(ColourNear(view, seam, OnCircle(-150, 0, 60, kPi - 0.02f), kYellow));

    // 4. The closest zoom on the top of the large circle, whose box lies far beyond the 16-bit
    // range: it is cut at the window's edges, and the piece inside, still too large for the
    // window system's arc, is drawn point by point.
    centreOn({0, -100}, view.MaxScale);
    const QImage rim = grab("arcs_rim.png");
    EXPECT_TRUE(ColourNear(view, rim, {0, -100}, kOrange));
    EXPECT_TRUE(ColourNear(view, rim, OnCircle(0, -900, 800, kHalfPi + 0.004f), kOrange));
    EXPECT_TRUE(ColourNear(view, rim, OnCircle(0, -900, 800, kHalfPi - 0.004f), kOrange));

    view.SetDocumentData(nullptr);
}
