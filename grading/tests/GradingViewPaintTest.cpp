// The grading view's hit tests and painting: nests, grading points and line ends found under the
// cursor, and what a repaint draws, recorded on a CRecordingDC.
#include "GradingViewSupport.h"

#include "DC.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"

#include <QImage>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <regex>
#include <string>

using namespace gradora_test;

namespace {

constexpr uint32_t kNotch = GradePointRecord::kNotchKind;

// Group a: two points 0.3 apart (0, 1), a notch point before an ordinary one at the same place
// (2, 3), a point on two parts, the bottom edge (part 0) and the right edge's lower half (part 2)
// of the base-size piece (4), the corner point of part 1 whose trail runs through the sizes
// (5), and one with neither flag (6). Group b: one point (7).
std::vector<GradePointRecord> Points()
{
    std::vector<GradePointRecord> p = {FreePoint("a", 10, 10, 0),   FreePoint("a", 10.3f, 10, 0),
                                       FreePoint("a", 40, 40, 0),   FreePoint("a", 40.2f, 40, 0),
                                       FreePoint("a", 30, 0, 0, 1, 0), FreePoint("a", 0, 0, 0),
                                       FreePoint("a", 80, 40, 0, 0, 0), FreePoint("b", 10, 10, 0)};
    p[2].kind = kNotch;
    p[4].partIndex[0] = 0;
    p[4].partIndex[1] = 2;
    p[5].partIndex[0] = 1;
    p[5].pointIndex[0] = 1; // the right end of the bottom edge's second half
    p[5].linkCount = 1;
    p[5].angleMode = 1;
    p[5].angle = 30.0f;
    return p;
}

class GradingViewPaintTest : public GradingViewTest {
protected:
    CDesignView& OpenThree(bool showL = true)
    {
        OpenGroups({{"a"}, {"b"}, {"c"}}, Points(), {1000, 700}, showL);
        ClickBar(0);
        ClickBar(1);
        ClickBar(2);
        return View();
    }
    std::vector<std::string> Paint()
    {
        CRecordingDC dc;
        View().OnDraw(&dc);
        return dc.m_calls;
    }
    // The logical point of a model point of group `nest`'s coordinates.
    CPoint Logical(int nest, FloatPoint p)
    {
        FloatPoint m = InNest(nest, p);
        CPoint out;
        View().ModelToLogical(&m, 1, &out);
        return out;
    }
    static std::string Rect(CPoint c, int half)
    {
        return "Rectangle(" + std::to_string(c.x - half) + "," + std::to_string(c.y - half) + "," +
               std::to_string(c.x + half) + "," + std::to_string(c.y + half) + ")";
    }
    static size_t Find(const std::vector<std::string>& calls, const std::string& call, size_t from = 0)
    {
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i] == call)
                return i;
        return std::string::npos;
    }
    static int Count(const std::vector<std::string>& calls, const std::string& call)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

} // namespace

// Nests under the cursor: the first whose extent holds the point; off every nest the last one,
// but none while the equal-division dialog is open or without nests.
TEST_F(GradingViewPaintTest, HitNestFindsTheNestOrTheLastOne)
{
    OpenGroups({{"a"}, {"b"}, {"c"}}, Points());
    EXPECT_EQ(View().HitNest({5, 5}), -1);
    ClickBar(0);
    ClickBar(1);
    ClickBar(2);
    CDesignView& v = View();
    EqualDlgStandIn equal;
    struct Case {
        const char* what;
        CPoint at;
        bool equalOpen;
        int nest;
    };
    const CPoint offAll = ClientOf({v.GetCellExtent().right + 50.0f, v.GetCellExtent().bottom - 50.0f});
    const Case cases[] = {
        {"inside nest 0", ClientOf(InNest(0, {50, 30})), false, 0},
        {"inside nest 2", ClientOf(InNest(2, {50, 30})), false, 2},
        {"off every nest: the last", offAll, false, 2},
        {"inside nest 1, equal division open", ClientOf(InNest(1, {50, 30})), true, 1},
        {"off every nest, equal division open", offAll, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_pEqualGradeDlg = c.equalOpen ? &equal : nullptr;
        EXPECT_EQ(v.HitNest(c.at), c.nest);
    }
}

// Grading points under the cursor (18 logical units): the nearest, a notch point before any
// other; a point of another group in its own nest; nothing between points. Line ends of
// the current point: i + 1 at the first point of link i's part, ~i at its last.
TEST_F(GradingViewPaintTest, HitGradePointAndHitLinkEnd)
{
    CDesignView& v = OpenThree();
    struct PointCase {
        const char* what;
        int nest;
        FloatPoint at;
        int hit;
    };
    const PointCase points[] = {
        {"two points within reach: the nearer", 0, {10, 10}, 0},
        {"a notch point and another as near: the notch point", 0, {40.1f, 40}, 2},
        {"a notch point and a nearer one: the notch point", 0, {40.2f, 40}, 2},
        {"group b's point in its nest", 1, {10, 10}, 7},
        {"between points", 0, {60, 20}, -1},
        {"a nest without points", 2, {10, 10}, -1},
    };
    for (const PointCase& c : points) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(v.HitGradePoint(ClientOf(InNest(c.nest, c.at))), c.hit);
    }

    // The base size M is 110 wide: part 0 runs (0, 0)-(55, 0), part 2 (110, 0)-(110, 30).
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    EXPECT_EQ(v.HitLinkEnd(ClientOf(InNest(0, {0, 0}))), CDesignView::kNoLinkEnd) << "no current point";
    dlg.current = 4;
    struct EndCase {
        const char* what;
        FloatPoint at;
        int end;
    };
    const EndCase ends[] = {
        {"first point of link 0's part", {0, 0}, 1},
        {"last point of link 0's part", {55, 0}, ~0},
        {"first point of link 1's part", {110, 0}, 2},
        {"last point of link 1's part", {110, 30}, ~1},
        {"none", {30, 30}, CDesignView::kNoLinkEnd},
    };
    for (const EndCase& c : ends) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(v.HitLinkEnd(ClientOf(InNest(0, c.at))), c.end);
    }
    // A point at a part's last point has no line end there to keep a length to.
    dlg.current = 5;
    EXPECT_EQ(v.HitLinkEnd(ClientOf(InNest(0, {55, 0}))), CDesignView::kNoLinkEnd);
}

// A repaint: only the shown sizes, the base size last; the grading points of the base size as
// not-XOR squares (16, the current point 30) with their magenta numbers; the current point's
// turned axes, labels, arrow heads and its blue trail through the three sizes; the current nest's
// dotted extent.
TEST_F(GradingViewPaintTest, ARepaintDrawsTheShownSizesPointsAxesAndTrail)
{
    CDesignView& v = OpenThree(/*showL=*/false);
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    dlg.current = 5;
    const std::vector<std::string> calls = Paint();

    // Pieces of S (#ff0000) and M (#008080) in every nest, none of L (#ffff00); in each nest M
    // after S.
    const std::string penL = "Pen(0,1,#ffff00)", blue = "Pen(0,1,#0000ff)";
    EXPECT_EQ(Count(calls, penL), 0);
    std::vector<std::string> piecePens;
    for (const std::string& call : calls)
        if ((call == "Pen(0,1,#ff0000)" || call == "Pen(0,1,#008080)") && (piecePens.empty() || piecePens.back() != call))
            piecePens.push_back(call);
    EXPECT_EQ(piecePens, (std::vector<std::string>{"Pen(0,1,#ff0000)", "Pen(0,1,#008080)", "Pen(0,1,#ff0000)",
                                                   "Pen(0,1,#008080)", "Pen(0,1,#ff0000)", "Pen(0,1,#008080)"}));

    // Records 0 and 1 (both flags), 4 (grading only): 16-unit squares and numbers at (P+5, Q+5).
    for (int index : {0, 1, 4}) {
        SCOPED_TRACE(index);
        const GradePointRecord& r = *Record(index);
        const CPoint pq = Logical(0, {r.x, r.y});
        const size_t square = Find(calls, Rect(pq, 8));
        ASSERT_NE(square, std::string::npos);
        EXPECT_EQ(calls[square - 1], "ROP2(10)");
        const size_t number = Find(calls, "TextOut(" + std::to_string(pq.x + 5) + "," + std::to_string(pq.y + 5) + "," +
                                              std::to_string(r.ordinal) + ")", square);
        EXPECT_LE(number, square + 3);
    }
    EXPECT_NE(Find(calls, "TextColor(#ff00ff)"), std::string::npos);
    // Record 6 has neither flag: no square.
    EXPECT_EQ(Find(calls, Rect(Logical(0, {80, 40}), 8)), std::string::npos);

    // The current point (5) at the right end of M's bottom edge, (110, 0): a 30-unit square in
    // not-XOR and again in blue.
    const GradePointRecord& cur = *Record(5);
    EXPECT_EQ(cur.x, 110.0f);
    const CPoint pq = Logical(0, {cur.x, cur.y});
    EXPECT_EQ(Count(calls, Rect(pq, 15)), 2);
    // The trail: the point in S (100, 0), M (110, 0) and L (120, 0), L hidden or not.
    auto text = [](CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    const std::string trail = "Polyline(" + text(Logical(0, {100, 0})) + " " + text(Logical(0, {110, 0})) + " " +
                              text(Logical(0, {120, 0})) + ")";
    const size_t trailAt = Find(calls, trail);
    ASSERT_NE(trailAt, std::string::npos);
    EXPECT_EQ(calls[trailAt - 2], blue);
    // Axes turned by 30 degrees, each with its arrow head and label.
    const float c = std::cos(30.0f * 3.1415927f / 180.0f), s = std::sin(30.0f * 3.1415927f / 180.0f);
    const float P = static_cast<float>(pq.x), Q = static_cast<float>(pq.y);
    const CPoint xEnd{static_cast<int>(P + 100 * c), static_cast<int>(Q + 100 * s)};
    const CPoint yEnd{static_cast<int>(P - 100 * s), static_cast<int>(Q + 100 * c)};
    for (const auto& [end, label, u] : {std::tuple{xEnd, "x", FloatPoint{c, s}}, std::tuple{yEnd, "y", FloatPoint{-s, c}}}) {
        SCOPED_TRACE(label);
        const size_t axis = Find(calls, "MoveTo(" + text(pq) + ")");
        ASSERT_NE(axis, std::string::npos);
        const size_t to = Find(calls, "LineTo(" + text(end) + ")", axis);
        ASSERT_NE(to, std::string::npos);
        const FloatPoint n{-u.y, u.x};
        const float ex = static_cast<float>(end.x), ey = static_cast<float>(end.y);
        const CPoint head{static_cast<int>(ex + 20 * (-0.866f * u.x + 0.5f * n.x)),
                          static_cast<int>(ey + 20 * (-0.866f * u.y + 0.5f * n.y))};
        EXPECT_EQ(calls[to + 1], "MoveTo(" + text(head) + ")");
        EXPECT_EQ(calls[to + 2], "LineTo(" + text(end) + ")");
        EXPECT_NE(Find(calls, "TextOut(" + std::to_string(end.x + 5) + "," + std::to_string(end.y + 5) + "," + label + ")"),
                  std::string::npos);
    }
    EXPECT_NE(Find(calls, "TextColor(#808080)"), std::string::npos);

    // The current nest (2, the last one added) has its dotted extent.
    const GradeNest& n = v.GetNest(2);
    FloatRect e{n.minX, n.maxY, n.maxX, n.minY};
    v.ModelRectToLogicalF(&e);
    const size_t extent = Find(calls, "Pen(2,1,#646464)");
    ASSERT_NE(extent, std::string::npos);
    EXPECT_EQ(Find(calls, "Rectangle(" + std::to_string(static_cast<int>(e.left)) + "," +
                              std::to_string(static_cast<int>(e.top)) + "," + std::to_string(static_cast<int>(e.right)) +
                              "," + std::to_string(static_cast<int>(e.bottom)) + ")",
                   extent),
              extent + 3);

    // Without the trail switch (显示当前推码点各号型的斜线) the trail goes.
    ASSERT_TRUE(Frame()->RouteCommand(CDesignView::ID_SHOW_GRADE_TRAILS, nullptr));
    EXPECT_EQ(Find(Paint(), trail), std::string::npos);
}

// Zoomed in far: whatever lies beyond the 16-bit window is clamped (rectangles) or left out
// (point marks and grading points); no call reaches past ±32767.
TEST_F(GradingViewPaintTest, CoordinatesBeyondTheWindowAreClampedOrSkipped)
{
    // Pieces of 1.5 m by 0.9 m: at the largest scale a nest spans more than the 16-bit window.
    OpenGroups({{"a", "fabric", 1500, 900}, {"b", "fabric", 1500, 900}, {"c", "fabric", 1500, 900}}, Points());
    ClickBar(0);
    ClickBar(1);
    ClickBar(2);
    CDesignView& v = View();
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    dlg.current = 5;
    v.ApplyZoom(v.MaxScale);
    shelltest::ProcessEvents();
    const FloatPoint centre = InNest(2, {750, 450});
    FloatPoint c = centre;
    v.ModelToView(&c, 1);
    v.ScrollToLogical(static_cast<int>(c.x), static_cast<int>(c.y));
    const std::vector<std::string> calls = Paint();
    const std::regex number("-?[0-9]+");
    int clamped = 0;
    for (const std::string& call : calls) {
        if (call.rfind("Pen(", 0) == 0 || call.rfind("TextColor(", 0) == 0 || call.rfind("Brush(", 0) == 0)
            continue;
        for (auto it = std::sregex_iterator(call.begin(), call.end(), number); it != std::sregex_iterator(); ++it) {
            const long value = std::stol(it->str());
            EXPECT_LE(std::labs(value), 32767) << call;
            clamped += std::labs(value) == 32766 ? 1 : 0;
        }
    }
    // The current nest's extent reaches past the window on every side.
    EXPECT_GE(clamped, 4);
}

// The real paint of the window: three groups as nests, the current point's axes and trail in
// blue, the point numbers in magenta, on the view's backing image as the screen shows it.
// GRADING_VIEW_SCREENSHOT names a file that receives the program's window for a person to look at.
TEST_F(GradingViewPaintTest, TheWindowShowsTheNestsAsAUserSeesThem)
{
    std::vector<GradePointRecord> points = Points();
    OpenGroups({{"a", "fabric", 100, 60}, {"b", "fabric", 80, 120}, {"c", "fabric", 140, 50}}, points, {1100, 750});
    ClickBar(0);
    ClickBar(1);
    ClickBar(2);
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    dlg.current = 5;
    // The first nest becomes current by a click in it.
    LeftClick(ClientOf(InNest(0, {50, 50})));
    dlg.current = 5;
    View().Invalidate();
    shelltest::ProcessEvents();
    const QImage shown = View().viewport()->grab().toImage();
    int magenta = 0, blue = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            magenta += qRed(p) > 120 && qGreen(p) < qRed(p) / 2 && qBlue(p) > 120 ? 1 : 0;
            blue += qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) > 200 ? 1 : 0;
        }
    EXPECT_GT(magenta, 5);
    EXPECT_GT(blue, 20);
    if (const char* keep = std::getenv("GRADING_VIEW_SCREENSHOT"); keep && *keep)
        Frame()->grab().save(QString::fromLocal8Bit(keep));
}

// A piece whose seam lines name no edge (as a file from elsewhere may hold them): one 10 below its
// bottom edge, cut, and one across its inside beside no edge. With 缝边 the view draws the line
// beside no edge with the cutting line, as the prints and plots do.
TEST_F(GradingViewPaintTest, ASeamLineBesideNoEdgeIsDrawnWithTheCuttingLine)
{
    OpenGroups({{"a", "fabric", 100, 60}}, {}, {1000, 700}, true, [](CDrawCutPiece& piece, float) {
        const CDrawRect box = piece.CDrawPiece::GetBounds();
        const float x0 = box.GetPointX(0), y0 = box.GetPointY(0), x1 = box.GetPointX(1);
        piece.m_pSeamOutline = new CDrawComposite;
        piece.m_pSeamOutline->AddChild(new CDrawLine(x0, y0 - 10, x1, y0 - 10));
        piece.m_pSeamOutline->AddChild(new CDrawLine(x0 + 20, y0 + 20, x0 + 60, y0 + 50));
        piece.MarkMembers();
    });
    ClickBar(0);
    const std::vector<std::string> calls = Paint();
    // A MoveTo to one end followed by a LineTo to the other, within a pixel's rounding.
    auto near = [](const std::string& call, const char* kind, CPoint p) {
        int x = 0, y = 0;
        const std::string format = std::string(kind) + "(%d,%d)";
        return std::sscanf(call.c_str(), format.c_str(), &x, &y) == 2 && std::abs(x - p.x) <= 1 && std::abs(y - p.y) <= 1;
    };
    int drawn = 0;
    for (int size = 0; size < 3; ++size) {
        CDrawCutPiece* piece = GetGroupPieceAt("a", "fabric", size, &theGradingSpace);
        ASSERT_NE(piece, nullptr);
        const std::vector<CDrawObj*> uncut = piece->UncutSeamLines();
        ASSERT_EQ(uncut.size(), 1u);
        const CPoint a = Logical(0, {uncut.front()->GetPointX(0), uncut.front()->GetPointY(0)});
        const CPoint b = Logical(0, {uncut.front()->GetPointX(1), uncut.front()->GetPointY(1)});
        for (size_t i = 0; i + 1 < calls.size(); ++i)
            if (near(calls[i], "MoveTo", a) && near(calls[i + 1], "LineTo", b)) {
                ++drawn;
                break;
            }
    }
    // The sizes shown (S, M and L) each draw it.
    EXPECT_EQ(drawn, 3) << "the line beside no edge is not drawn";
}
