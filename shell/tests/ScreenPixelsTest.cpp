// The painter on a device context that sets pixels itself: the pixels a curve or arc keeps
// from one repaint to the next follow the entity and the zoom, and so do the pixels a piece keeps
// of its members; an element within one pixel is that pixel; what the clip box of a repaint
// misses is left out.
#include "drawview/DrawView.h"

#include "PainterDC.h"
#include "ShellTestSupport.h"
#include "ViewPaintSupport.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawPiece.h"
#include "store/PatternData.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <sched.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
using viewpainttest::kWhite;

struct QtApp {
    QtApp() { shelltest::EnsureQtApp(); }
};

// A curve through the points, one pixel wide, blue.
std::unique_ptr<CDrawCurve> BlueCurve(std::initializer_list<FloatPoint> points)
{
    auto curve = std::make_unique<CDrawCurve>();
    for (const FloatPoint& p : points)
        curve->AppendNode(p.x, p.y, 1.0f, false);
    curve->RecomputeSpline();
    curve->m_crColor = kBlue;
    curve->m_nLineWeight = 1;
    return curve;
}

template <typename T> T* Blue(T* e)
{
    e->m_crColor = kBlue;
    e->m_nLineWeight = 1;
    return e;
}

// The pixels of the image that are not white.
std::vector<CPoint> Ink(const CImageDC& dc)
{
    std::vector<CPoint> ink;
    const QImage& image = dc.GetImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (dc.GetPixel(x, y) != kWhite)
                ink.push_back({x, y});
    return ink;
}

// A view whose model millimetres are pixels of an image device context (MM_TEXT) times scale.
class ScreenPixelsTest : public ::testing::Test {
protected:
    ScreenPixelsTest() { SetScale(1.0f); }
    void SetScale(float scale)
    {
        m_view.Scale = scale;
        m_view.Origin = {0, 0};
        m_view.LargeExtentOffset = {0, 0};
    }
    QImage Paint(CDrawObj* obj, int size = 200)
    {
        CImageDC dc(size, size);
        m_view.DrawObject(obj, &dc, CDrawView::PaintNormal);
        return dc.GetImage().copy();
    }

    QtApp m_app;
    CDrawView m_view;
};

// The curve's Bézier segments through the curve call itself, as the painter's reference.
QImage ByCurveCall(CDrawView& view, const CDrawCurve& curve, int size = 200)
{
    CImageDC dc(size, size);
    CPen pen(PS_SOLID, 1, kBlue);
    dc.SelectObject(&pen);
    for (int i = 0; i < curve.GetSegmentCount(); ++i) {
        float b[8];
        EXPECT_TRUE(curve.GetSegmentBezier(i, b));
        FloatPoint p[4] = {{b[0], b[1]}, {b[2], b[3]}, {b[4], b[5]}, {b[6], b[7]}};
        CPoint l[4];
        view.ModelToLogical(p, 4, l);
        EXPECT_TRUE(dc.PolyBezier(l, 4));
    }
    return dc.GetImage().copy();
}

TEST_F(ScreenPixelsTest, ACurveKeepsItsPixelsUntilItOrTheZoomChanges)
{
    std::unique_ptr<CDrawCurve> curve = BlueCurve({{10, 10}, {60, 90}, {120, 30}, {180, 150}});
    const QImage first = Paint(curve.get());
    EXPECT_EQ(first, ByCurveCall(m_view, *curve));
    EXPECT_FALSE(curve->m_screen.pixels.empty());
    EXPECT_EQ(Paint(curve.get()), first);

    // Other nodes: the curve is drawn as it is now, not as it was.
    std::unique_ptr<CDrawCurve> other = BlueCurve({{20, 150}, {70, 20}, {150, 100}, {170, 10}});
    *curve = *other;
    const QImage moved = Paint(curve.get());
    EXPECT_NE(moved, first);
    EXPECT_EQ(moved, ByCurveCall(m_view, *other));

    // Another zoom, and back.
    SetScale(0.5f);
    EXPECT_EQ(Paint(curve.get()), ByCurveCall(m_view, *other));
    SetScale(1.0f);
    EXPECT_EQ(Paint(curve.get()), moved);

    // A copy starts without the pixels of the curve it was copied from.
    CDrawCurve copy(*curve);
    EXPECT_TRUE(copy.m_screen.pixels.empty());
}

TEST_F(ScreenPixelsTest, AnArcKeepsItsPixelsUntilItOrTheZoomChanges)
{
    CDrawArc* arc = Blue(new CDrawArc(20.0f, 100.0f, 100.0f, 20.0f, 180.0f, 100.0f));
    std::unique_ptr<CDrawArc> owned(arc);
    const QImage first = Paint(arc);
    EXPECT_FALSE(arc->m_screen.pixels.empty());

    // The reference: the same arc through the window system's arc call.
    auto byArcCall = [&](const CDrawArc& a) {
        CImageDC dc(200, 200);
        CPen pen(PS_SOLID, 1, kBlue);
        dc.SelectObject(&pen);
        const FloatPoint c = *a.GetCenterPoint();
        const float r = a.m_fRadius;
        const bool ccw = a.m_nDirection == 1;
        const FloatPoint p0{a.GetPointX(0), a.GetPointY(0)}, p2{a.GetPointX(2), a.GetPointY(2)};
        m_view.DrawModelArc(&dc, {c.x - r, c.y + r, c.x + r, c.y - r}, ccw ? p0 : p2, ccw ? p2 : p0, nullptr);
        return dc.GetImage().copy();
    };
    EXPECT_EQ(first, byArcCall(*arc));
    EXPECT_EQ(Paint(arc), first);

    ASSERT_TRUE(arc->SetArcThroughPoints(40.0f, 40.0f, 100.0f, 160.0f, 160.0f, 40.0f));
    const QImage moved = Paint(arc);
    EXPECT_NE(moved, first);
    EXPECT_EQ(moved, byArcCall(*arc));

    SetScale(0.5f);
    EXPECT_EQ(Paint(arc), byArcCall(*arc));
}

// Pixels kept from a repaint with a thin pen do not serve a wide one: the curve and the arc are
// then drawn through the window system's calls with that pen, and thin again from the pixels.
TEST_F(ScreenPixelsTest, KeptPixelsGiveWayToAWidePen)
{
    std::unique_ptr<CDrawCurve> curve = BlueCurve({{10, 10}, {60, 90}, {120, 30}, {180, 150}});
    std::unique_ptr<CDrawArc> arc(Blue(new CDrawArc(20.0f, 100.0f, 100.0f, 20.0f, 180.0f, 100.0f)));
    const QImage thinCurve = Paint(curve.get()), thinArc = Paint(arc.get());
    ASSERT_FALSE(curve->m_screen.pixels.empty());
    ASSERT_FALSE(arc->m_screen.pixels.empty());

    CImageDC curveRef(200, 200), arcRef(200, 200);
    CPen wide(PS_SOLID, 3, kBlue);
    curveRef.SelectObject(&wide);
    arcRef.SelectObject(&wide);
    for (int i = 0; i < curve->GetSegmentCount(); ++i) {
        float b[8];
        ASSERT_TRUE(curve->GetSegmentBezier(i, b));
        FloatPoint p[4] = {{b[0], b[1]}, {b[2], b[3]}, {b[4], b[5]}, {b[6], b[7]}};
        CPoint l[4];
        m_view.ModelToLogical(p, 4, l);
        ASSERT_TRUE(curveRef.PolyBezier(l, 4));
    }
    const FloatPoint c = *arc->GetCenterPoint();
    const float r = arc->m_fRadius;
    const bool ccw = arc->m_nDirection == 1;
    const FloatPoint p0{arc->GetPointX(0), arc->GetPointY(0)}, p2{arc->GetPointX(2), arc->GetPointY(2)};
    m_view.DrawModelArc(&arcRef, {c.x - r, c.y + r, c.x + r, c.y - r}, ccw ? p0 : p2, ccw ? p2 : p0, nullptr);

    curve->m_nLineWeight = 3;
    arc->m_nLineWeight = 3;
    const QImage wideCurve = Paint(curve.get()), wideArc = Paint(arc.get());
    EXPECT_NE(wideCurve, thinCurve);
    EXPECT_NE(wideArc, thinArc);
    EXPECT_EQ(wideCurve, curveRef.GetImage());
    EXPECT_EQ(wideArc, arcRef.GetImage());

    curve->m_nLineWeight = 1;
    arc->m_nLineWeight = 1;
    EXPECT_EQ(Paint(curve.get()), thinCurve);
    EXPECT_EQ(Paint(arc.get()), thinArc);
}

// Elements whose every point falls on the pixel (10, 10): a segment leaves its last pixel out, so
// each was drawn as nothing at all; it is that one pixel.
TEST_F(ScreenPixelsTest, AnElementWithinOnePixelIsThatPixel)
{
    SetScale(0.01f); // a pixel is 100 mm
    struct Case {
        const char* name;
        std::unique_ptr<CDrawObj> obj;
    };
    std::vector<Case> cases;
    cases.push_back({"line", std::unique_ptr<CDrawObj>(Blue(new CDrawLine(1010.0f, 1020.0f, 1080.0f, 1070.0f)))});
    cases.push_back({"curve", BlueCurve({{1010.0f, 1010.0f}, {1040.0f, 1080.0f}, {1090.0f, 1020.0f}})});
    // The arc's box (10, 11)-(11, 10) is the window system's single pixel (10, 10).
    cases.push_back(
        {"arc", std::unique_ptr<CDrawObj>(Blue(new CDrawArc(1050.0f, 1100.0f, 1100.0f, 1150.0f, 1150.0f, 1100.0f)))});
    for (Case& c : cases) {
        CImageDC dc(20, 20);
        m_view.DrawObject(c.obj.get(), &dc, CDrawView::PaintNormal);
        EXPECT_EQ(Ink(dc), (std::vector<CPoint>{{10, 10}})) << c.name;
        EXPECT_EQ(dc.GetPixel(10, 10), kBlue) << c.name;
    }

    // An element of two pixels stays a segment without its last pixel.
    CImageDC dc(20, 20);
    std::unique_ptr<CDrawLine> longer(Blue(new CDrawLine(1010.0f, 1020.0f, 1210.0f, 1020.0f)));
    m_view.DrawObject(longer.get(), &dc, CDrawView::PaintNormal);
    EXPECT_EQ(Ink(dc), (std::vector<CPoint>{{10, 10}, {11, 10}}));
}

// A repaint draws nothing of what lies beyond its device context's clip box; what reaches into
// it is drawn whole, as before.
TEST_F(ScreenPixelsTest, ARepaintLeavesOutWhatItsClipBoxMisses)
{
    CPatternData data;
    CDrawLine* inside = new CDrawLine(-100.0f, -50.0f, -60.0f, -10.0f);
    CDrawLine* across = new CDrawLine(-80.0f, 0.0f, 80.0f, 0.0f);
    CDrawLine* beyond = new CDrawLine(60.0f, 10.0f, 100.0f, 50.0f);
    std::unique_ptr<CDrawCurve> curve = BlueCurve({{60.0f, -10.0f}, {80.0f, -40.0f}, {100.0f, -20.0f}});
    CDrawCurve* beyondCurve = curve.release();
    data.AddObject(inside);
    data.AddObject(across);
    data.AddObject(beyond);
    data.AddObject(beyondCurve);

    CDrawView view;
    viewpainttest::ShowView(view, data, 400, 300, 100000, 60000);
    view.ZoomAll();

    auto logical = [&](float x, float y) {
        FloatPoint p{x, y};
        CPoint l;
        view.ModelToLogical(&p, 1, &l);
        return l;
    };
    auto paint = [&](bool clipped) {
        CRecordingDC dc;
        view.OnPrepareDC(&dc);
        if (clipped) {
            // The left half of the drawing, up to x = -20 mm.
            const CPoint a = logical(-200.0f, -200.0f), b = logical(-20.0f, 200.0f);
            dc.IntersectClipRect({a.x, b.y, b.x, a.y});
        }
        view.OnDraw(&dc);
        std::vector<std::string> strokes;
        for (const std::string& call : dc.m_calls)
            if (call.rfind("MoveTo", 0) == 0 || call.rfind("LineTo", 0) == 0 || call.rfind("PolyBezier", 0) == 0)
                strokes.push_back(call);
        return strokes;
    };
    auto lineCalls = [&](const CDrawLine& line) {
        const CPoint a = logical(line.GetPointX(0), line.GetPointY(0));
        const CPoint b = logical(line.GetPointX(1), line.GetPointY(1));
        return std::vector<std::string>{"MoveTo(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")",
                                        "LineTo(" + std::to_string(b.x) + "," + std::to_string(b.y) + ")"};
    };

    const std::vector<std::string> all = paint(false);
    ASSERT_EQ(all.size(), 2u + 2u + 2u + 2u); // three lines and a curve of two segments
    std::vector<std::string> expected = lineCalls(*inside);
    const std::vector<std::string> acrossCalls = lineCalls(*across);
    expected.insert(expected.end(), acrossCalls.begin(), acrossCalls.end());
    EXPECT_EQ(paint(true), expected);
    view.SetDocumentData(nullptr);
}

// A piece whose outline and seam outline take lines, arcs and curves in turn, with an inner
// line, arc and curve and a grain line with its label, all one pixel wide, in blue.
std::unique_ptr<CDrawPiece> PixelPiece()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    piece->m_pSeamOutline = new CDrawComposite;
    const FloatPoint corners[] = {{30, 30}, {170, 40}, {160, 170}, {40, 160}};
    for (int i = 0; i < 4; ++i) {
        const FloatPoint a = corners[i], b = corners[(i + 1) % 4];
        const FloatPoint m{(a.x + b.x) / 2.0f + (i % 2 ? 6.0f : -6.0f), (a.y + b.y) / 2.0f + 5.0f};
        for (float grow : {0.0f, 8.0f}) {
            const float k = 1.0f + grow / 70.0f;
            auto out = [&](FloatPoint p) {
                return FloatPoint{100.0f + (p.x - 100.0f) * k, 100.0f + (p.y - 100.0f) * k};
            };
            const FloatPoint p = out(a), q = out(b), r = out(m);
            CDrawObj* edge = nullptr;
            if (i % 3 == 0)
                edge = Blue(new CDrawLine(p.x, p.y, q.x, q.y));
            else if (i % 3 == 1)
                edge = Blue(new CDrawArc(p.x, p.y, r.x, r.y, q.x, q.y));
            else
                edge = BlueCurve({p, r, q}).release();
            if (grow == 0.0f)
                piece->m_pOutline->CDrawComposite::AddChild(edge);
            else
                piece->m_pSeamOutline->AddChild(edge);
        }
    }
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->AddInnerEntity(Blue(new CDrawLine(60, 60, 140, 70)), PER_INNER);
    piece->AddInnerEntity(Blue(new CDrawArc(60, 120, 100, 100, 140, 125)), PER_INNER);
    piece->AddInnerEntity(BlueCurve({{70, 140}, {100, 150}, {130, 135}}).release(), PER_INNER);
    auto* grain = Blue(new CDrawGrainLine(100, 50, 100, 150));
    grain->m_strText = "S1\nM";
    piece->SetGrainLine(grain);
    piece->SetReferencePoint(100, 100);
    piece->MarkMembers();
    return piece;
}

// The members of a piece keep the pixels they set from one repaint to the next, and are painted
// anew, as a fresh copy of the piece is, as soon as anything they were found from differs: a
// member's geometry, colour, selection, visibility or pen, the display flags, the zoom, the
// scroll position, the device context's mapping, raster operation or size, the background.
TEST_F(ScreenPixelsTest, APieceKeepsItsMembersPixelsUntilAnythingTheyAreFoundFromDiffers)
{
    std::unique_ptr<CDrawPiece> piece = PixelPiece();
    int size = 200;
    std::function<void(CDC&)> prepare = [](CDC&) {};
    auto paint = [&](CDrawPiece* p) {
        CImageDC dc(size, size);
        prepare(dc);
        m_view.DrawObject(p, &dc, CDrawView::PaintNormal);
        return dc.GetImage().copy();
    };
    // A copy keeps nothing: it is painted member by member.
    auto fresh = [&] {
        CDrawPiece copy(*piece);
        EXPECT_TRUE(copy.m_screen.from.empty());
        return paint(&copy);
    };

    const QImage first = paint(piece.get());
    ASSERT_FALSE(piece->m_screen.from.empty());
    ASSERT_FALSE(piece->m_screen.pixels.empty());
    EXPECT_TRUE(piece->m_screen.whole);
    // The eight outline and seam elements and three inner ones are set in one pen after one
    // another: one run of all their pixels.
    ASSERT_EQ(piece->m_screen.runs.size(), 3u);
    EXPECT_EQ(piece->m_screen.runs[2], piece->m_screen.pixels.size());
    const std::vector<uint32_t> from = piece->m_screen.from;
    EXPECT_EQ(first, fresh());
    EXPECT_EQ(paint(piece.get()), first);
    EXPECT_EQ(piece->m_screen.from, from);

    CDrawObj* line = piece->m_pOutline->GetChild(0);
    CDrawArc* arc = static_cast<CDrawArc*>(piece->m_pOutline->GetChild(1));
    CDrawCurve* curve = static_cast<CDrawCurve*>(piece->m_pOutline->GetChild(2));
    CDrawObj* seam = piece->m_pSeamOutline->GetChild(1);
    const std::unique_ptr<CDrawCurve> curveBefore(new CDrawCurve(*curve));
    const std::unique_ptr<CDrawCurve> curveAfter = BlueCurve({{160, 170}, {90, 120}, {40, 160}});
    const float arcPoints[6] = {arc->GetPointX(0), arc->GetPointY(0), arc->GetPointX(1),
                                arc->GetPointY(1), arc->GetPointX(2), arc->GetPointY(2)};
    struct Change {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
        // The key stays (the viewport origin alone moved): the kept pixels are moved, or found
        // again where a curve's point half way between pixels would round the other way.
        bool moves = false;
    };
    const Change changes[] = {
        {"a line moved", [&] { line->MovePoint(1, 0.0f, 12.0f); }, [&] { line->MovePoint(1, 0.0f, -12.0f); }},
        {"an arc moved", [&] { ASSERT_TRUE(arc->SetArcThroughPoints(170, 40, 120, 120, 160, 170)); },
         [&] {
             const float* p = arcPoints;
             ASSERT_TRUE(arc->SetArcThroughPoints(p[0], p[1], p[2], p[3], p[4], p[5]));
         }},
        {"a curve's nodes", [&] { *curve = *curveAfter; }, [&] { *curve = *curveBefore; }},
        {"a colour", [&] { seam->m_crColor = RGB(0, 160, 0); }, [&] { seam->m_crColor = kBlue; }},
        {"a member selected", [&] { seam->m_dwState |= DOS_SELECTED; }, [&] { seam->m_dwState &= ~DOS_SELECTED; }},
        {"a member hidden", [&] { line->m_dwState |= DOS_HIDDEN; }, [&] { line->m_dwState &= ~DOS_HIDDEN; }},
        {"a wide pen", [&] { curve->m_nLineWeight = 3; }, [&] { curve->m_nLineWeight = 1; }},
        {"seam allowances hidden", [&] { m_view.DisplayFlags[CDrawView::FlagSeamAllowance] = false; },
         [&] { m_view.DisplayFlags[CDrawView::FlagSeamAllowance] = true; }},
        {"zoomed", [&] { SetScale(0.5f); }, [&] { SetScale(1.0f); }},
        {"scrolled", [&] { m_view.Origin = {7, -5}; }, [&] { m_view.Origin = {0, 0}; }},
        {"the context's origin", [&] { prepare = [](CDC& dc) { dc.SetViewportOrg(3, 9); }; },
         [&] { prepare = [](CDC&) {}; }, true},
        {"not-XOR", [&] { prepare = [](CDC& dc) { dc.SetROP2(R2_NOTXORPEN); }; }, [&] { prepare = [](CDC&) {}; }},
        {"XOR on another background",
         [&] {
             prepare = [](CDC& dc) { dc.SetROP2(R2_XORPEN); };
             m_view.BackgroundColor = RGB(40, 40, 40);
         },
         [&] {
             prepare = [](CDC&) {};
             m_view.BackgroundColor = 0;
         }},
        {"a larger image", [&] { size = 230; }, [&] { size = 200; }},
    };
    for (const Change& change : changes) {
        change.apply();
        const QImage changed = paint(piece.get());
        EXPECT_EQ(changed, fresh()) << change.name;
        // Painted again as it is now: by the pixels kept the second time.
        EXPECT_EQ(paint(piece.get()), changed) << change.name;
        if (change.moves) {
            EXPECT_NE(changed, first) << change.name;
            EXPECT_EQ(piece->m_screen.from, from) << change.name;
        } else if (size == 200) {
            EXPECT_NE(changed, first) << change.name;
            EXPECT_NE(piece->m_screen.from, from) << change.name;
        } else {
            // The same key; the pixels kept anew for the image they were set into.
            EXPECT_EQ(piece->m_screen.image[0], size) << change.name;
        }
        change.undo();
        EXPECT_EQ(paint(piece.get()), first) << change.name;
        EXPECT_EQ(piece->m_screen.from, from) << change.name;
    }

    // A wide pen is drawn through the painter: nothing of the members is kept, again and again,
    // until the pen is thin again.
    curve->m_nLineWeight = 3;
    const QImage wide = paint(piece.get());
    EXPECT_FALSE(piece->m_screen.whole);
    EXPECT_TRUE(piece->m_screen.pixels.empty());
    EXPECT_EQ(paint(piece.get()), wide);
    EXPECT_FALSE(piece->m_screen.whole);
    curve->m_nLineWeight = 1;
    EXPECT_EQ(paint(piece.get()), first);
    EXPECT_TRUE(piece->m_screen.whole);

    // A member of another kind (a point) is painted as it always was, and nothing is kept.
    piece->AddInnerEntity(new CDrawPoint(100, 100), PER_INNER);
    const QImage withPoint = paint(piece.get());
    EXPECT_TRUE(piece->m_screen.from.empty());
    EXPECT_EQ(withPoint, fresh());
}

// Entities in pens of their own, crossing one another about (100, 100): a run in one pen broken
// by another colour, a selected one, a dashed or wide one (drawn by the painter, left out unless
// withPainter), an element within one pixel.
std::vector<CDrawObj*> EntitiesInTheirOwnPens(bool withPainter)
{
    constexpr COLORREF kGreen = RGB(0, 160, 0);
    enum Kind { Line, Arc, Curve, Dot };
    struct Entity {
        Kind kind;
        COLORREF colour;
        int style;
        int weight;
        bool selected;
        bool painter;
    };
    const Entity entities[] = {
        {Line, kBlue, PS_SOLID, 1, false, false},  {Curve, kBlue, PS_SOLID, 1, false, false},
        {Arc, kGreen, PS_SOLID, 1, false, false},  {Line, kBlue, PS_SOLID, 1, false, false},
        {Dot, kBlue, PS_SOLID, 1, false, false},   {Arc, kBlue, PS_DASH, 1, false, true},
        {Line, kBlue, PS_SOLID, 3, false, true},   {Curve, kBlue, PS_SOLID, 1, true, false},
        {Arc, kBlue, PS_SOLID, 1, false, false},   {Curve, kGreen, PS_SOLID, 1, false, false},
        {Line, kGreen, PS_SOLID, 1, true, false},  {Line, kBlue, PS_SOLID, 1, false, false},
    };
    std::vector<CDrawObj*> made;
    int n = 0;
    for (const Entity& m : entities) {
        if (m.painter && !withPainter)
            continue;
        // Each crosses the middle at its own angle.
        const double angle = 0.41 * n++;
        const float dx = static_cast<float>(80.0 * std::cos(angle)), dy = static_cast<float>(70.0 * std::sin(angle));
        CDrawObj* e = nullptr;
        switch (m.kind) {
        case Line: e = new CDrawLine(100 - dx, 100 - dy, 100 + dx, 100 + dy); break;
        case Arc: e = new CDrawArc(100 - dx, 100 - dy, 100 + 0.2f * dy, 100 - 0.2f * dx, 100 + dx, 100 + dy); break;
        case Curve: e = BlueCurve({{100 - dx, 100 - dy}, {100 - 0.3f * dy, 100 + 0.3f * dx}, {100 + dx, 100 + dy}}).release(); break;
        case Dot: e = new CDrawLine(100.2f + n, 100.3f, 100.6f + n, 100.4f); break;
        }
        e->m_crColor = m.colour;
        e->m_nLineStyle = m.style;
        e->m_nLineWeight = m.weight;
        if (m.selected)
            e->m_dwState |= DOS_SELECTED;
        made.push_back(e);
    }
    return made;
}

// The members of a piece in pens of their own: the piece's picture is that of its members each
// painted by itself in turn, and so is the picture set again from what the piece kept.
TEST_F(ScreenPixelsTest, APiecesMembersInTheirOwnPensArePaintedAsEachIsByItself)
{
    for (bool withPainter : {false, true}) {
        auto piece = std::make_unique<CDrawPiece>();
        for (CDrawObj* e : EntitiesInTheirOwnPens(withPainter))
            piece->AddInnerEntity(e, PER_INNER);
        piece->SetReferencePoint(100, 100);
        piece->MarkMembers();

        CImageDC each(200, 200);
        for (CDrawObj* e : piece->m_pInner->m_children)
            m_view.DrawObject(e, &each, CDrawView::PaintNormal);
        m_view.DrawVertexMarks(&each, piece.get(), 0);
        for (int repaint = 0; repaint < 2; ++repaint) {
            CImageDC dc(200, 200);
            m_view.DrawObject(piece.get(), &dc, CDrawView::PaintNormal);
            EXPECT_EQ(dc.GetImage(), each.GetImage()) << withPainter << " " << repaint;
            EXPECT_EQ(piece->m_screen.whole, !withPainter);
        }
    }
}

// A drawing of pieces like a marker's, cols × rows of them, each of lines, arcs and curves
// around an ellipse and across it; the same every time.
void FillPieces(CPatternData& doc, int cols, int rows)
{
    std::vector<CDrawObj*> pieces;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const float cx = 90.0f * col, cy = 110.0f * row;
            const float a = 33.0f + 1.7f * static_cast<float>((row * cols + col) % 5), b = 46.0f;
            auto* piece = new CDrawPiece;
            piece->m_pOutline = new CDrawFill;
            piece->m_pSeamOutline = new CDrawComposite;
            constexpr int kEdge = 24;
            for (float grow : {0.0f, 4.0f}) {
                auto at = [&](double t) {
                    const double angle = 2.0 * 3.14159265358979 * t / kEdge;
                    return FloatPoint{static_cast<float>(cx + (a + grow) * std::cos(angle)),
                                      static_cast<float>(cy + (b + grow) * std::sin(angle))};
                };
                for (int i = 0; i < kEdge; ++i) {
                    const FloatPoint p = at(i), q = at(i + 1), m = at(i + 0.5);
                    CDrawObj* edge = nullptr;
                    if (i % 3 == 0)
                        edge = Blue(new CDrawLine(p.x, p.y, q.x, q.y));
                    else if (i % 3 == 1)
                        edge = Blue(new CDrawArc(p.x, p.y, cx + (m.x - cx) * 1.03f, cy + (m.y - cy) * 1.03f, q.x, q.y));
                    else
                        edge = BlueCurve({p, at(i + 0.33), at(i + 0.67), q}).release();
                    if (grow == 0.0f)
                        piece->m_pOutline->CDrawComposite::AddChild(edge);
                    else
                        piece->m_pSeamOutline->AddChild(edge);
                }
            }
            piece->m_pOutline->m_dwState |= DOS_VALID;
            for (int i = 0; i < 9; ++i) {
                const float x0 = cx - 0.5f * a + 3.1f * i, y0 = cy - 0.6f * b + 2.3f * i;
                const float x1 = cx + 0.4f * a - 1.3f * i, y1 = cy + 0.5f * b - 3.7f * i;
                CDrawObj* inner = i % 3 == 0   ? Blue(new CDrawLine(x0, y0, x1, y1))
                                  : i % 3 == 1 ? static_cast<CDrawObj*>(Blue(new CDrawArc(
                                                     x0, y0, 0.5f * (x0 + x1) + 3.0f, 0.5f * (y0 + y1) - 3.0f, x1, y1)))
                                               : BlueCurve({{x0, y0}, {0.5f * (x0 + x1) + 4.0f, 0.5f * (y0 + y1)}, {x1, y1}})
                                                     .release();
                piece->AddInnerEntity(inner, PER_INNER);
            }
            piece->SetReferencePoint(cx, cy);
            piece->MarkMembers();
            pieces.push_back(piece);
        }
    doc.AddObjects(pieces.data(), static_cast<int>(pieces.size()));
}

// An image the size of the view's window at its screen's resolution, for a repaint into it.
QImage ViewWindowImage(CDrawView& view)
{
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(view.physicalDpiX() * 10000 / 254);
    image.setDotsPerMeterY(view.physicalDpiY() * 10000 / 254);
    return image;
}

// A window on such a drawing, fitted to it and then panned by each of the moves (device pixels).
struct PannedView {
    explicit PannedView(const std::vector<CPoint>& moves)
    {
        FillPieces(doc, 7, 4);
        viewpainttest::ShowView(view, doc, 400, 260, 20000, 12000);
        view.ZoomAll();
        for (const CPoint& move : moves)
            view.PanByPixels(move.x, move.y);
    }
    ~PannedView() { view.SetDocumentData(nullptr); }
    QImage Paint()
    {
        QImage image = ViewWindowImage(view);
        CPainterDC dc(&image);
        view.OnEraseBkgnd(&dc);
        view.OnPrepareDC(&dc);
        view.OnDraw(&dc);
        return image;
    }
    CPatternData doc;
    CDrawView view;
};

// A repaint of a drawing of entities in pens of their own gives the picture of each painted by
// itself in turn.
TEST(ScreenPixelsRepaintTest, EntitiesInTheirOwnPensArePaintedAsEachIsByItself)
{
    QtApp app;
    for (bool withPainter : {false, true}) {
        CPatternData doc;
        std::vector<CDrawObj*> entities = EntitiesInTheirOwnPens(withPainter);
        doc.AddObjects(entities.data(), static_cast<int>(entities.size()));
        CDrawView view;
        viewpainttest::ShowView(view, doc, 300, 240, 1000, 1000);
        view.ZoomAll();
        QImage repaint = ViewWindowImage(view), each = ViewWindowImage(view);
        {
            CPainterDC dc(&repaint);
            view.OnEraseBkgnd(&dc);
            view.OnPrepareDC(&dc);
            view.OnDraw(&dc);
        }
        {
            CPainterDC dc(&each);
            view.OnEraseBkgnd(&dc);
            view.OnPrepareDC(&dc);
            for (CDrawObj* e : entities)
                view.DrawObject(e, &dc, CDrawView::PaintNormal);
        }
        EXPECT_EQ(repaint, each) << withPainter;
        view.SetDocumentData(nullptr);
    }
}

// A scroll moves the viewport origin alone: what the pieces and their curves keep moves with it,
// and the repaint is the very picture that a view painting them for the first time there makes,
// for steps of odd sizes, steps that take pieces across the window's edges and off it, and back.
TEST(ScreenPixelsScrollTest, AScrollMovesWhatIsKeptToThePixelsARepaintWouldFind)
{
    QtApp app;
    const std::vector<CPoint> moves = {{13, 0}, {0, -7}, {-41, 5}, {1, 1}, {120, -30}, {-3, 90}, {-200, 0}, {110, -63}};
    PannedView kept({});
    kept.Paint();
    std::vector<CPoint> done;
    int movedPictures = 0;
    for (const CPoint& move : moves) {
        kept.view.PanByPixels(move.x, move.y);
        done.push_back(move);
        const QImage repaint = kept.Paint();
        PannedView fresh(done);
        EXPECT_EQ(repaint, fresh.Paint()) << "after " << done.size() << " steps";
        for (int i = 0; i < kept.doc.GetObjectCount(); ++i)
            movedPictures += static_cast<const CDrawPiece*>(kept.doc.GetObjectAt(i))->m_screen.move.movable ? 1 : 0;
    }
    // Most of the pieces were moved, not painted anew.
    EXPECT_GT(movedPictures, static_cast<int>(moves.size()) * kept.doc.GetObjectCount() / 2);
}

// A zoom step finds the members' pixels again at the new scale, the pieces keeping the box of
// their members while those stay the same: each repaint is the picture that a view painting them
// for the first time there makes, zoomed in and out with pans that take pieces across the window's
// edges (and members beyond them), and with a member moved meanwhile.
TEST(ScreenPixelsScrollTest, AZoomStepPaintsWhatAFreshViewPaints)
{
    QtApp app;
    struct Step {
        float factor;
        CPoint pan;
    };
    const std::vector<Step> steps = {
        {2.0f, {-150, -90}}, {2.0f, {230, 170}}, {0.5f, {-60, 35}}, {0.37f, {90, -120}}, {3.1f, {-310, 45}}};
    auto zoom = [](PannedView& v, const Step& step) {
        v.view.SetZoom(v.view.Scale * step.factor);
        v.view.PanByPixels(step.pan.x, step.pan.y);
    };
    auto moveMember = [](PannedView& v) {
        static_cast<CDrawPiece*>(v.doc.GetObjectAt(0))->m_pInner->m_children[0]->Offset(-60.0f, 25.0f);
    };
    PannedView kept({});
    kept.Paint();
    for (size_t n = 1; n <= steps.size(); ++n) {
        zoom(kept, steps[n - 1]);
        // Before the fourth repaint a member of the first piece moves, and its box with it.
        if (n == 4)
            moveMember(kept);
        const QImage repaint = kept.Paint();
        PannedView fresh({});
        if (n >= 4)
            moveMember(fresh);
        for (size_t i = 0; i < n; ++i)
            zoom(fresh, steps[i]);
        EXPECT_EQ(repaint, fresh.Paint()) << "after " << n << " steps";
    }
}


// The pixels of a zoom step's curves and arcs found ahead of the repaint by the view's thread are
// the ones the repaint finds itself: the pictures of zoom steps (in and out, with pans taking
// pieces across the window's edges, and scrolls after them, which move what was found) are the
// same whether the thread went through every piece before the repaint, every other piece, none
// (the repaint took them all first) or the pieces as they came, as without it. Among the pieces'
// members: a wave pleat and a topstitch (painted with their type and style changed for the while),
// a selected curve and arc, and a curve whose points a tool shows. Each is painted as the window
// repaints itself (its image, the tool's points shown in the same repaint) and into an image of
// the window's size (the tool's points shown on the window's image first, a repaint within the
// repaint, which takes the pieces over from the thread).
TEST(ScreenPixelsZoomTest, PointsFoundAheadOfTheRepaintAreTheOnesItFinds)
{
    QtApp app;
    struct Step {
        float factor;
        CPoint pan;
    };
    const std::vector<Step> steps = {{1.0f, {0, 0}},    {2.0f, {-150, -90}}, {1.0f, {37, -21}},  {2.5f, {230, 170}},
                                     {0.5f, {-60, 35}}, {1.0f, {-13, 8}},    {0.37f, {90, -120}}};
    auto paintSteps = [&](bool window, CDrawView::PointsAhead way, std::vector<size_t>* found) {
        PannedView v({});
        for (int i = 0; i < v.doc.GetObjectCount(); i += 3) {
            auto* piece = static_cast<CDrawPiece*>(v.doc.GetObjectAt(i));
            const float distance[1] = {2.0f};
            piece->AddMark(new CDrawTopstitch(piece->GetOutlineElement(0), distance, piece, 1));
            piece->AddMark(new CDrawWavePleat(piece->GetOutlineElement(2), 2.0f, 12.0f));
            piece->GetOutlineElement(1)->Select(true);
            piece->m_pInner->m_children[2]->Select(true);
        }
        static_cast<CDrawCurve*>(static_cast<CDrawPiece*>(v.doc.GetObjectAt(4))->m_pInner->m_children[2])
            ->m_bShowPoints = 1;
        v.view.SetPointsAhead(way);
        // The window repaints what the view has asked it to repaint.
        auto paint = [&] {
            if (!window)
                return v.Paint();
            v.view.Invalidate();
            return v.view.viewport()->grab().toImage();
        };
        std::vector<QImage> pictures{paint()};
        for (const Step& step : steps) {
            if (step.factor != 1.0f)
                v.view.SetZoom(v.view.Scale * step.factor);
            v.view.PanByPixels(step.pan.x, step.pan.y);
            pictures.push_back(paint());
            if (found)
                found->push_back(v.view.PointsFoundAhead());
        }
        return pictures;
    };
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "the window's repaint" : "into an image");
        const std::vector<QImage> without = paintSteps(window, CDrawView::PointsAhead::Off, nullptr);
        struct Way {
            CDrawView::PointsAhead way;
            const char* name;
        };
        for (const Way& way : {Way{CDrawView::PointsAhead::AllFirst, "every piece first"},
                               Way{CDrawView::PointsAhead::EveryOtherFirst, "every other piece first"},
                               Way{CDrawView::PointsAhead::AfterThePaint, "none"},
                               Way{CDrawView::PointsAhead::AsTheyCome, "as they come"}}) {
            std::vector<size_t> found;
            const std::vector<QImage> with = paintSteps(window, way.way, &found);
            ASSERT_EQ(with.size(), without.size());
            for (size_t i = 0; i < with.size(); ++i)
                EXPECT_EQ(with[i], without[i]) << way.name << ", after " << i << " steps";
            // The thread found the zoom steps' points when it went first, and nothing for a repaint
            // of the same view (the first step changes nothing; a pan may move the large-extent
            // offset, and what is kept with it).
            EXPECT_EQ(found[0], 0u) << way.name;
            for (size_t i = 0; i < steps.size(); ++i) {
                if (way.way == CDrawView::PointsAhead::AfterThePaint) {
                    EXPECT_EQ(found[i], 0u) << way.name << ", step " << i;
                } else if (way.way != CDrawView::PointsAhead::AsTheyCome && steps[i].factor != 1.0f) {
                    EXPECT_GT(found[i], 0u) << way.name << ", step " << i;
                }
            }
        }
    }
}

// On one processor the thread finding points ahead never starts: a zoom step's repaint finds every
// point itself, whatever way the view is left to share them out as they come.
TEST(ScreenPixelsZoomTest, OnOneProcessorNoPointsAreFoundAhead)
{
    QtApp app;
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        GTEST_SKIP() << "the processors cannot be narrowed here";
    // The processors given back on every way out, for the tests after this one.
    struct Restore {
        const cpu_set_t& set;
        ~Restore() { EXPECT_EQ(sched_setaffinity(0, sizeof set, &set), 0); }
    } restore{before};
    PannedView v({});
    v.Paint();
    v.view.SetZoom(v.view.Scale * 2.0f);
    v.Paint();
    EXPECT_EQ(v.view.PointsFoundAhead(), 0u);
}

} // namespace
