// The grading view's mouse as the user plays it with a grading dialog open (stand-ins record what
// the view tells them): grading lines entered by clicks, the reference point, the point box, the
// fixed-length step of mode 1 at ordinary and notch points, the copy and align picks, and the
// cursor position in the status bar.
#include "GradingViewSupport.h"

#include "DC.h"
#include "PopupMenu.h"
#include "chains/DrawPoly.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"

#include <QImage>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

using namespace gradora_test;

namespace {

class GradingViewMouseTest : public GradingViewTest {
protected:
    static int CountOf(const std::vector<std::string>& calls, const std::string& call)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    std::vector<std::string> Paint()
    {
        CRecordingDC dc;
        View().OnDraw(&dc);
        return dc.m_calls;
    }
    CPoint Logical(int nest, FloatPoint p)
    {
        FloatPoint m = InNest(nest, p);
        CPoint out;
        View().ModelToLogical(&m, 1, &out);
        return out;
    }
    static std::string Diamond(CPoint p, int w, int h)
    {
        auto pt = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
        return "Polygon(" + pt(p.x - w, p.y) + " " + pt(p.x, p.y + h) + " " + pt(p.x + w, p.y) + " " + pt(p.x, p.y - h) +
               ")";
    }
};

// The notch fixture: an inner chain across the piece, joints (20, 30), (w / 2, 30), (w − 20, 30),
// with a notch group of two notches 20 and 30 apart.
void AddNotchedLine(CDrawCutPiece& piece, float w)
{
    auto* line = new CDrawPoly;
    line->AddChild(new CDrawLine(20, 30, w / 2, 30));
    line->AddChild(new CDrawLine(w / 2, 30, w - 20, 30));
    piece.AddInnerEntity(line, 0);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 20.0f;
    notches->m_afSpacing[1] = 30.0f;
    notches->m_pPiece = &piece;
    notches->BuildMarks(line, nullptr);
    piece.AddMark(notches);
}

// The part number of the piece's notch group; -1 when none.
int NotchPart(const CDrawCutPiece* piece)
{
    for (int part = 0; part < 40; ++part)
        if (const CDrawObj* e = GetPiecePart(piece, part, &theGradingSpace); e && (e->m_dwType & DOT_NOTCHES))
            return part;
    return -1;
}

} // namespace

// Mode 6 with Shift: a click 100 right and 10 up lands level with the previous point; the right
// click stores a vertical (kind 0) entry in the group's coordinates and tells the dialog; a repaint
// with the dialog open draws the line with its end diamonds (25 × 8 for a vertical line, 8 × 25
// for a horizontal one), the current line in its own colour.
TEST_F(GradingViewMouseTest, GradingLinesAreEnteredByClicks)
{
    OpenGroups({{"a"}, {"b"}});
    ClickBar(0);
    ClickBar(1);
    CDesignView& v = View();
    LineDlgStandIn dlg;
    g_pLineGradeDlg = &dlg;
    const int g = FindGroupIndex("b", "fabric", &theGradingSpace);
    ASSERT_EQ(theGradingSpace.groups[static_cast<size_t>(g)].EntryCount(), 0);

    struct Case {
        const char* what;
        int mode;
        std::vector<std::pair<FloatPoint, bool>> clicks; // nest b's coordinates, Shift
        std::vector<FloatPoint> stored;                  // group coordinates, whole units
        int kind;
    };
    const Case cases[] = {
        {"vertical, Shift keeps the second point level",
         GRADE_PICK_VERTICAL_LINE,
         {{{10, 10}, false}, {{110, 20}, true}},
         {{10, 10}, {110, 10}},
         kGradeLineVertical},
        {"horizontal, Shift on a steep move keeps it plumb, three points",
         GRADE_PICK_HORIZONTAL_LINE,
         {{{20, 0}, false}, {{25, 50}, true}, {{60, 50}, false}},
         {{20, 0}, {20, 50}, {60, 50}},
         kGradeLineHorizontal},
    };
    int entry = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_nGradeMode = c.mode;
        for (const auto& [p, shift] : c.clicks)
            LeftClick(ClientOf(InNest(1, p)), shift ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(v.GetEnteredLine().size(), c.clicks.size());
        EXPECT_EQ(g_nLinePointCount, static_cast<int>(c.clicks.size()));
        RightClick(ClientOf(InNest(1, {0, 0})));
        EXPECT_TRUE(v.GetEnteredLine().empty());
        EXPECT_EQ(g_nGradeMode, c.mode) << "the mode stays for the next line";
        const PieceGroupRecord& record = theGradingSpace.groups[static_cast<size_t>(g)];
        ASSERT_EQ(record.EntryCount(), entry + 1);
        EXPECT_EQ(GetGradeLineKind(g, entry, &theGradingSpace), c.kind);
        EXPECT_EQ(record.GetInt(0), 64 + 1028 * (entry + 2)) << "room for one spare entry";
        const CDrawPoly* line = record.Line(entry);
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->GetPointCount(), static_cast<int>(c.stored.size()));
        for (size_t i = 0; i < c.stored.size(); ++i) {
            // Clicks land within a pixel of the point aimed at.
            EXPECT_NEAR(line->GetPointX(static_cast<int>(i)), c.stored[i].x, 2.0f) << i;
            EXPECT_NEAR(line->GetPointY(static_cast<int>(i)), c.stored[i].y, 2.0f) << i;
            EXPECT_EQ(line->GetPointX(static_cast<int>(i)), std::trunc(line->GetPointX(static_cast<int>(i))));
        }
        // Level or plumb exactly where Shift was held.
        if (c.mode == GRADE_PICK_VERTICAL_LINE)
            EXPECT_EQ(line->GetPointY(1), line->GetPointY(0));
        else
            EXPECT_EQ(line->GetPointX(1), line->GetPointX(0));
        EXPECT_EQ(dlg.told.back(), "show b/fabric " + std::to_string(entry));
        ++entry;
    }
    // A right click with no point entered ends the mode.
    RightClick(ClientOf(InNest(1, {0, 0})));
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);

    // A click on a line picks it for the dialog.
    const CDrawPoly* first = theGradingSpace.groups[static_cast<size_t>(g)].Line(0);
    LeftClick(ClientOf(InNest(1, {60, first->GetPointY(0)})));
    EXPECT_EQ(dlg.entry, 0);
    EXPECT_EQ(dlg.name, "b");

    // The repaint: both lines of b; the current one (0) red, the other blue; diamonds by kind.
    const std::vector<std::string> calls = Paint();
    const CDrawPoly* second = theGradingSpace.groups[static_cast<size_t>(g)].Line(1);
    auto at = [&](const CDrawPoly* line, int i) { return Logical(1, {line->GetPointX(i), line->GetPointY(i)}); };
    EXPECT_EQ(CountOf(calls, Diamond(at(first, 0), 25, 8)), 1);
    EXPECT_EQ(CountOf(calls, Diamond(at(first, 1), 25, 8)), 1);
    EXPECT_EQ(CountOf(calls, Diamond(at(second, 0), 8, 25)), 1);
    EXPECT_EQ(CountOf(calls, Diamond(at(second, 2), 8, 25)), 1);
    EXPECT_EQ(CountOf(calls, "Brush(solid,#c0c0c0)"), 2) << "once for each line";
    const CPoint a = at(first, 0), b = at(first, 1);
    const size_t segment = std::find(calls.begin(), calls.end(), "LineTo(" + std::to_string(b.x) + "," + std::to_string(b.y) + ")") - calls.begin();
    ASSERT_LT(segment, calls.size());
    EXPECT_EQ(calls[segment - 1], "MoveTo(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")");
    EXPECT_EQ(calls[segment - 2], "Pen(0,1,#ff0000)") << "the current line";
    EXPECT_EQ(CountOf(calls, "Pen(0,1,#0000ff)"), 5) << "the other line and the four diamonds";

    // Without the dialog no line is drawn.
    g_pLineGradeDlg = nullptr;
    EXPECT_EQ(CountOf(Paint(), "Brush(solid,#c0c0c0)"), 0);
}

// Mode 8: the click, moved into the group's coordinates, becomes its reference point; the current
// nest shows the mark of three rectangles while the line grading dialog is open.
TEST_F(GradingViewMouseTest, ModeEightSetsTheReferencePoint)
{
    OpenGroups({{"a"}});
    ClickBar(0);
    LineDlgStandIn dlg;
    g_pLineGradeDlg = &dlg;
    const int g = FindGroupIndex("a", "fabric", &theGradingSpace);
    FloatPoint ref;
    ASSERT_TRUE(GetGroupReferencePoint(g, &ref, &theGradingSpace));
    EXPECT_EQ(ref.x, 2147483648.0f);

    g_nGradeMode = GRADE_PICK_REFERENCE;
    LeftClick(ClientOf(InNest(0, {30, 20})));
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    ASSERT_TRUE(GetGroupReferencePoint(g, &ref, &theGradingSpace));
    EXPECT_NEAR(ref.x, 30.0f, 1.0f);
    EXPECT_NEAR(ref.y, 20.0f, 1.0f);

    const std::vector<std::string> calls = Paint();
    const CPoint pq = Logical(0, ref);
    auto rect = [](int l, int t, int r, int b) {
        return "Rectangle(" + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
               std::to_string(b) + ")";
    };
    const auto mark = std::find(calls.begin(), calls.end(), rect(pq.x - 9, pq.y + 7, pq.x + 7, pq.y - 7));
    ASSERT_NE(mark, calls.end());
    EXPECT_EQ(*(mark + 1), rect(pq.x - 20, pq.y - 1, pq.x + 20, pq.y));
    EXPECT_EQ(*(mark + 2), rect(pq.x - 2, pq.y + 20, pq.x, pq.y - 20));
}

// With the point grading dialog open a drag of the left button over points: a box of 40 × 200
// marks nothing and makes the point under the button-up current; a box of 100 × 100 marks the
// grading points inside it (two: the dialog takes the selection; one: the point under the
// button-up becomes current and keeps its mark); a plain click makes the point under it current,
// or none. Every click clears the marks of every shown group.
TEST_F(GradingViewMouseTest, TheBoxPicksGradingPoints)
{
    // Group a: grading points at (10, 10), (50, 30), (90, 50), a key point without the grading
    // flag at (50, 10); group b: one at (10, 10).
    OpenGroups({{"a"}, {"b"}},
               {FreePoint("a", 10, 10, 0), FreePoint("a", 50, 30, 0), FreePoint("a", 90, 50, 0),
                FreePoint("a", 50, 10, 0, 0, 1), FreePoint("b", 10, 10, 0)});
    ClickBar(0);
    ClickBar(1);
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    auto marked = [] {
        std::vector<int> out;
        for (int i = 0; i < theGradingSpace.points.GetCount(); ++i)
            if (Record(i)->selected)
                out.push_back(i);
        return out;
    };
    Record(4)->selected = 1;

    struct Case {
        const char* what;
        FloatPoint from, to; // nest a's coordinates
        std::vector<int> marked;
        std::string told;
    };
    const Case cases[] = {
        {"40 × 200: nothing marked, the point under the button-up", {10, -170}, {50, 30}, {}, "current 1"},
        {"100 × 100 over two grading points and a key point", {-20, -40}, {80, 60}, {0, 1}, "selection"},
        {"100 × 100 over one grading point, ending beside it", {-80, -80}, {20, 20}, {0}, "current -1"},
        {"91 × 91 ending on the point inside", {-80, -80}, {11, 11}, {0}, "current 0"},
        {"a click on a point", {90, 50}, {90, 50}, {}, "current 2"},
        {"a click on nothing", {70, 20}, {70, 20}, {}, "current -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dlg.told.clear();
        const CPoint a = ClientOf(InNest(0, c.from)), b = ClientOf(InNest(0, c.to));
        if (a.x == b.x && a.y == b.y)
            LeftClick(a);
        else
            LeftDrag(a, b);
        EXPECT_EQ(marked(), c.marked);
        ASSERT_EQ(dlg.told.size(), 1u);
        EXPECT_EQ(dlg.told[0], c.told);
        EXPECT_EQ(View().GetCurrentNest(), 0);
    }

    // The marked point shows its blue square and axes while the dialog is open.
    LeftDrag(ClientOf(InNest(0, {-80, -80})), ClientOf(InNest(0, {20, 20})));
    dlg.current = -1;
    CRecordingDC dc;
    View().OnDraw(&dc);
    EXPECT_EQ(CountOf(dc.m_calls, "TextOut(" + std::to_string(Logical(0, {10, 10}).x + 100 + 5) + "," +
                                      std::to_string(Logical(0, {10, 10}).y + 5) + ",x)"),
              1);
}

// A zoom window, ended by its band or a click or given up by a right click, leaves the view in
// plain picking with the tool's cursor and no prompt: the next drag
// with the point grading dialog open is the point box again, not a box selection.
TEST_F(GradingViewMouseTest, AZoomWindowReturnsToPlainPicking)
{
    OpenGroups({{"a"}}, {FreePoint("a", 10, 10, 0), FreePoint("a", 50, 30, 0)});
    ClickBar(0);
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    View().SetToolCursor(1, 0);
    const QImage toolCursor = View().GetShownCursor().pixmap().toImage();
    ASSERT_FALSE(toolCursor.isNull());
    for (const int end : {0, 1, 2}) {
        SCOPED_TRACE(end == 0 ? "ended by a band" : end == 1 ? "ended by a click" : "given up by a right click");
        View().ZoomWindow();
        Frame()->SetPrompt("放大");
        if (end == 0)
            LeftDrag(ClientOf(InNest(0, {-100, -100})), ClientOf(InNest(0, {150, 150})));
        else if (end == 1)
            LeftClick(ClientOf(InNest(0, {70, 70})));
        else
            RightClick(ClientOf(InNest(0, {70, 70})));
        EXPECT_EQ(View().MouseMode, CDrawView::MouseNone);
        EXPECT_EQ(View().GetShownCursor().pixmap().toImage(), toolCursor);
        EXPECT_TRUE(Frame()->GetPaneText(0).isEmpty());
        Record(0)->selected = 0;
        dlg.told.clear();
        LeftDrag(ClientOf(InNest(0, {-80, -80})), ClientOf(InNest(0, {20, 20})));
        EXPECT_EQ(Record(0)->selected, 1);
        EXPECT_EQ(dlg.told, std::vector<std::string>{"current -1"});
    }
}

// Picks that end their mode: copy or mirror (2 to 5, 14, 15) and alignment (10) hand the point
// under the click to the dialog, end the mode, clear the prompt and make the nest current; a click
// on no point changes nothing.
TEST_F(GradingViewMouseTest, CopyMirrorAndAlignPicks)
{
    OpenGroups({{"a"}, {"b"}}, {FreePoint("a", 10, 10, 0), FreePoint("b", 20, 20, 0)});
    ClickBar(0);
    ClickBar(1);
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    struct Case {
        int mode;
        int nest;
        FloatPoint at;
        std::string told;
    };
    const Case cases[] = {
        {GRADE_PICK_COPY_X, 0, {10, 10}, "copy 2 0"},     {GRADE_PICK_MIRROR_Y, 1, {20, 20}, "copy 5 1"},
        {GRADE_PICK_COPY_POINT, 0, {10, 10}, "copy 14 0"}, {GRADE_PICK_ALIGN, 1, {20, 20}, "align 1 b/fabric"},
        {GRADE_PICK_COPY_Y, 0, {60, 40}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        dlg.told.clear();
        g_nGradeMode = c.mode;
        Frame()->SetPrompt("选择对齐裁片的基准点");
        LeftClick(ClientOf(InNest(c.nest, c.at)));
        if (c.told.empty()) {
            EXPECT_TRUE(dlg.told.empty());
            EXPECT_EQ(g_nGradeMode, c.mode);
            continue;
        }
        ASSERT_EQ(dlg.told.size(), 1u);
        EXPECT_EQ(dlg.told[0], c.told);
        EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
        EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "");
        EXPECT_EQ(View().GetCurrentNest(), c.nest);
    }
    // A right click ends any pick mode.
    g_nGradeMode = GRADE_PICK_COPY_Y;
    RightClick(ClientOf(InNest(0, {60, 40})));
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
}

// Mode 1 at an ordinary point on the bottom edge (part 0) and the right edge's lower half (part 2):
// a click on an end of a part marks the link of that part as measured from that end (−2 from the
// first point, −3 from the last), re-grades and ends the mode; the links keep their places.
TEST_F(GradingViewMouseTest, ModeOneAtAnOrdinaryPointMarksTheFixedEnd)
{
    struct Case {
        const char* what;
        FloatPoint at; // the base size M is 110 wide
        std::array<int, 2> points;
        std::array<int, 2> parts;
        bool ends;
    };
    const Case cases[] = {
        {"first point of link 1's part", {110, 0}, {-1, -2}, {0, 2}, true},
        {"last point of link 1's part", {110, 30}, {-1, -3}, {0, 2}, true},
        {"last point of link 0's part", {55, 0}, {-3, -1}, {0, 2}, true},
        {"first point of link 0's part, which the point is on, not at", {0, 0}, {-1, -1}, {0, 2}, false},
        {"no line end", {60, 40}, {-1, -1}, {0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GradePointRecord r = FreePoint("a", 30, 0, 0);
        r.partIndex[1] = 2;
        OpenGroups({{"a"}}, {r});
        ClickBar(0);
        PointDlgStandIn dlg;
        g_pPointGradeDlg = &dlg;
        dlg.current = 0;
        g_nGradeMode = GRADE_PICK_FIXED_LENGTH;
        Frame()->SetPrompt("选择与此点定长的端点(右键取消操作)");
        // The hover mark shows over a line end only.
        LeftClick(ClientOf(InNest(0, c.at)));
        const GradePointRecord& after = *Record(0);
        EXPECT_EQ(after.pointIndex[0], c.points[0]);
        EXPECT_EQ(after.pointIndex[1], c.points[1]);
        EXPECT_EQ(after.partIndex[0], c.parts[0]);
        EXPECT_EQ(after.partIndex[1], c.parts[1]);
        EXPECT_EQ(after.linkCount, 2);
        EXPECT_EQ(g_nGradeMode, c.ends ? GRADE_PICK_NONE : GRADE_PICK_FIXED_LENGTH);
        EXPECT_EQ(Frame()->GetPaneText(0).isEmpty(), c.ends);
        CloseDocument();
        TearDown();
        SetUp();
    }
}

// Mode 1 at a notch point: each click on a point of the notch line moves the notch in every size
// to the base size's distance from that point, measured along each size's own line; the mode and
// the prompt stay. A click that hits no point of the line moves no notch; a notch number beyond
// the group's positions moves nothing.
TEST_F(GradingViewMouseTest, ModeOneAtANotchPointMovesTheNotchInEverySize)
{
    // The notch group's part number, from the file as the program reads it.
    OpenGroups({{"a"}}, {}, {1000, 700}, true, AddNotchedLine);
    const int part = NotchPart(theGradingSpace.pieces[1].get());
    ASSERT_GE(part, 0);
    CloseDocument();
    TearDown();
    SetUp();
    // The notch point: the second notch (k = 1) of the notch group.
    GradePointRecord r = FreePoint("a", 50, 30, 0);
    r.kind = GradePointRecord::kNotchKind;
    r.linkCount = 1;
    r.partIndex[0] = part;
    r.pointIndex[0] = 1;
    OpenGroups({{"a"}}, {r}, {1000, 700}, true, AddNotchedLine);
    const int index = 0;
    ClickBar(0);
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    dlg.current = index;
    g_nGradeMode = GRADE_PICK_FIXED_LENGTH;
    Frame()->SetPrompt("选择与此点定长的端点(右键取消操作)");

    auto notchX = [&](int size) {
        const auto* g = static_cast<const CDrawNotches*>(GetPiecePart(theGradingSpace.pieces[static_cast<size_t>(size)].get(),
                                                                        part, &theGradingSpace));
        return g->GetPointCount() > 1 ? g->GetPointX(1) : -1.0f;
    };
    // Before: 20 + 30 along each line from x = 20.
    for (int size = 0; size < 3; ++size)
        EXPECT_NEAR(notchX(size), 70.0f, 0.01f) << size;

    // The base size M's line runs (20, 30), (55, 30), (90, 30): the notch is 15 past its joint 1.
    EXPECT_EQ(View().HitLinkEnd(ClientOf(InNest(0, {55, 30}))), 1);
    LeftClick(ClientOf(InNest(0, {55, 30})));
    EXPECT_NEAR(notchX(0), 50.0f + 15.0f, 0.01f) << "S, joint 1 at 50";
    EXPECT_NEAR(notchX(1), 55.0f + 15.0f, 0.01f) << "M";
    EXPECT_NEAR(notchX(2), 60.0f + 15.0f, 0.01f) << "L, joint 1 at 60";
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_FIXED_LENGTH);
    EXPECT_FALSE(Frame()->GetPaneText(0).isEmpty());

    // A click beside the line: nothing moves.
    LeftClick(ClientOf(InNest(0, {55, 50})));
    EXPECT_NEAR(notchX(0), 65.0f, 0.01f);
    EXPECT_NEAR(notchX(2), 75.0f, 0.01f);

    // A notch number past the ten positions: nothing moves.
    Record(index)->pointIndex[0] = 12;
    LeftClick(ClientOf(InNest(0, {55, 30})));
    EXPECT_NEAR(notchX(0), 65.0f, 0.01f);
    EXPECT_NEAR(notchX(2), 75.0f, 0.01f);

    // The right click ends the mode.
    RightClick(ClientOf(InNest(0, {55, 50})));
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    EXPECT_TRUE(Frame()->GetPaneText(0).isEmpty());
}

// The first notch of a group (number 0) takes the fixed-distance step like the others.
TEST_F(GradingViewMouseTest, ModeOneMovesTheFirstNotchToo)
{
    OpenGroups({{"a"}}, {}, {1000, 700}, true, AddNotchedLine);
    const int part = NotchPart(theGradingSpace.pieces[1].get());
    ASSERT_GE(part, 0);
    CloseDocument();
    TearDown();
    SetUp();
    GradePointRecord r = FreePoint("a", 40, 30, 0);
    r.kind = GradePointRecord::kNotchKind;
    r.linkCount = 1;
    r.partIndex[0] = part;
    r.pointIndex[0] = 0;
    OpenGroups({{"a"}}, {r}, {1000, 700}, true, AddNotchedLine);
    ClickBar(0);
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    dlg.current = 0;
    g_nGradeMode = GRADE_PICK_FIXED_LENGTH;

    auto notchX = [&](int size) {
        const auto* g = static_cast<const CDrawNotches*>(GetPiecePart(theGradingSpace.pieces[static_cast<size_t>(size)].get(),
                                                                        part, &theGradingSpace));
        return g->GetPointCount() > 0 ? g->GetPointX(0) : -1.0f;
    };
    for (int size = 0; size < 3; ++size)
        EXPECT_NEAR(notchX(size), 40.0f, 0.01f) << size;
    // In M the notch lies 20 along the line, 15 before its joint 1 at 55; each size keeps that.
    LeftClick(ClientOf(InNest(0, {55, 30})));
    EXPECT_NEAR(notchX(0), 50.0f - 15.0f, 0.01f) << "S, joint 1 at 50";
    EXPECT_NEAR(notchX(1), 40.0f, 0.01f) << "M";
    EXPECT_NEAR(notchX(2), 60.0f - 15.0f, 0.01f) << "L, joint 1 at 60";
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_FIXED_LENGTH);
}

// Every move shows the cursor's model position in status pane 1 in the display unit.
TEST_F(GradingViewMouseTest, TheStatusBarShowsTheCursorInTheDisplayUnit)
{
    OpenGroups({{"a"}});
    ClickBar(0);
    CDesignView& v = View();
    const CPoint at = ClientOf({254.0f, -127.0f});
    FloatPoint model;
    CPoint c = at;
    v.ClientToModel(&c, 1, &model);
    struct Case {
        int unit;
        float factor;
    };
    for (const Case& u : {Case{0, 1.0f}, Case{1, 0.1f}, Case{2, 0.03937008f}, Case{3, 0.0300003f}}) {
        SCOPED_TRACE(u.unit);
        g_nDisplayUnit = u.unit;
        Move(at);
        char expected[64];
        std::snprintf(expected, sizeof expected, "X=%-7.0f Y=%-7.0f", model.x * u.factor, model.y * u.factor);
        EXPECT_EQ(Frame()->GetPaneText(1).toStdString(), expected);
    }
    g_nDisplayUnit = 0;
}

// A right click over a nest without a mode makes it current and opens the nest menu with the
// switches' check marks; its choices run through the frame's routing (显示关键点 off, then 移动).
TEST_F(GradingViewMouseTest, TheNestMenuShowsTheSwitchesAndRunsItsCommands)
{
    OpenGroups({{"a"}, {"b"}});
    ClickBar(0);
    ClickBar(1);
    CDesignView& v = View();
    {
        CPopupMenuCapture menu(CDesignView::ID_SHOW_KEY_POINTS);
        RightClick(ClientOf(InNest(0, {50, 30})));
        ASSERT_EQ(menu.m_shown.size(), 1u);
        const CMenu& m = menu.m_shown[0].menu;
        std::vector<unsigned> ids;
        for (const CMenu::Item& item : m.Items())
            ids.push_back(item.id);
        EXPECT_EQ(ids, (std::vector<unsigned>{32842, 0, 32893, 32931, 32937, 0, 32938, 0, 32932, 32944, 32952}));
        EXPECT_TRUE(m.FindItem(32937)->checked);
        EXPECT_TRUE(m.FindItem(32952)->checked);
        EXPECT_FALSE(m.FindItem(32938)->checked);
    }
    EXPECT_EQ(v.GetCurrentNest(), 0);
    EXPECT_EQ(v.m_bShowKeyPoints, 0);
    {
        CPopupMenuCapture menu(CDesignView::ID_MOVE_NEST);
        RightClick(ClientOf(InNest(0, {50, 30})));
        ASSERT_EQ(menu.m_shown.size(), 1u);
        EXPECT_FALSE(menu.m_shown[0].menu.FindItem(32937)->checked);
    }
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_MOVE_NEST);
    // A right click gives the move up; the nest stays.
    const float left = v.GetNest(0).left;
    RightClick(ClientOf(InNest(0, {90, 30})));
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    EXPECT_EQ(v.GetNest(0).left, left);
}

namespace {

struct ChecksStandIn : IGradeCheckPicks {
    std::vector<std::string> told;
    std::vector<FloatPoint> at;
    void OnCheckPick(int mode, int step, FloatPoint model, const std::string& name, const std::string&) override
    {
        told.push_back("pick " + std::to_string(mode) + " " + std::to_string(step) + " " + name);
        at.push_back(model);
    }
    void OnCheckFinish(int mode) override { told.push_back("finish " + std::to_string(mode)); }
};

struct ToolStandIn : IGradeViewTool {
    std::vector<std::string>* told;
    bool takesRightClick;
    ToolStandIn(std::vector<std::string>* t, bool right) : told(t), takesRightClick(right) {}
    void OnClick(CDesignView&, unsigned, FloatPoint) override { told->push_back("click"); }
    void OnMove(CDesignView&, unsigned, FloatPoint) override
    {
        if (told->empty() || told->back() != "move")
            told->push_back("move");
    }
    bool OnRightClick(CDesignView&, unsigned, FloatPoint) override
    {
        told->push_back("right");
        return takesRightClick;
    }
};

} // namespace

// The line checks (modes 11 and 13) take picks in two groups of lines: the first right click moves
// to the second group with its prompt, the second hands the check its figures and ends the mode.
// Without a dialog the running editing tool gets the clicks and moves; the split tool takes the
// right click.
TEST_F(GradingViewMouseTest, ChecksAndEditingToolsGetTheirClicks)
{
    OpenGroups({{"a"}, {"b"}});
    ClickBar(0);
    ClickBar(1);
    CDesignView& v = View();
    ChecksStandIn checks;
    v.SetCheckPicks(&checks);
    g_nGradeMode = GRADE_PICK_CHECK_SEAMS;
    LeftClick(ClientOf(InNest(0, {30, 0})));
    RightClick(ClientOf(InNest(0, {30, 0})));
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "拼合检查    第二组线条 请选择第1条(右键结束)");
    LeftClick(ClientOf(InNest(1, {100, 30})));
    RightClick(ClientOf(InNest(1, {100, 30})));
    ASSERT_EQ(checks.told.size(), 3u);
    EXPECT_EQ(checks.told[0], "pick 13 0 a");
    EXPECT_EQ(checks.told[1], "pick 13 1 b");
    // The picks in the groups' own coordinates, within a pixel.
    ASSERT_EQ(checks.at.size(), 2u);
    EXPECT_NEAR(checks.at[0].x, 30.0f, 1.5f);
    EXPECT_NEAR(checks.at[1].x, 100.0f, 1.5f);
    EXPECT_NEAR(checks.at[1].y, 30.0f, 1.5f);
    EXPECT_EQ(checks.told[2], "finish 13");
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    EXPECT_EQ(v.GetCheckStep(), 0);
    EXPECT_TRUE(Frame()->GetPaneText(0).isEmpty());

    std::vector<std::string> told;
    v.SetEditTool(std::make_unique<ToolStandIn>(&told, false));
    Move(ClientOf(InNest(0, {20, 20})));
    LeftClick(ClientOf(InNest(0, {20, 20})));
    EXPECT_EQ(told, (std::vector<std::string>{"move", "click"}));
    // With a dialog open the tool hears nothing of the clicks.
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    told.clear();
    LeftClick(ClientOf(InNest(0, {20, 20})));
    EXPECT_TRUE(told.empty());
    g_pPointGradeDlg = nullptr;
    // The split tool keeps the right click: no nest menu.
    v.SetEditTool(std::make_unique<ToolStandIn>(&told, true));
    CPopupMenuCapture menu;
    RightClick(ClientOf(InNest(0, {20, 20})));
    EXPECT_EQ(told.back(), "right");
    EXPECT_TRUE(menu.m_shown.empty());
}

// A size whose piece lacks the notch group is left out of the notch step and of the current
// point's trail; the other sizes move and draw as before.
TEST_F(GradingViewMouseTest, ASizeLackingThePartIsLeftOut)
{
    // Only S and M (widths 100 and 110) carry the notched line.
    auto someSizes = [](CDrawCutPiece& piece, float w) {
        if (w < 115.0f)
            AddNotchedLine(piece, w);
    };
    OpenGroups({{"a"}}, {}, {1000, 700}, true, someSizes);
    const int part = NotchPart(theGradingSpace.pieces[1].get());
    ASSERT_GE(part, 0);
    ASSERT_EQ(GetPiecePart(theGradingSpace.pieces[2].get(), part, &theGradingSpace), nullptr);
    CloseDocument();
    TearDown();
    SetUp();
    GradePointRecord r = FreePoint("a", 50, 30, 0);
    r.kind = GradePointRecord::kNotchKind;
    r.linkCount = 1;
    r.partIndex[0] = part;
    r.pointIndex[0] = 1;
    OpenGroups({{"a"}}, {r}, {1000, 700}, true, someSizes);
    ClickBar(0);
    PointDlgStandIn dlg;
    g_pPointGradeDlg = &dlg;
    dlg.current = 0;
    g_nGradeMode = GRADE_PICK_FIXED_LENGTH;
    LeftClick(ClientOf(InNest(0, {55, 30})));
    auto notchX = [&](int size) {
        return GetPiecePart(theGradingSpace.pieces[static_cast<size_t>(size)].get(), part, &theGradingSpace)->GetPointX(1);
    };
    EXPECT_NEAR(notchX(0), 65.0f, 0.01f);
    EXPECT_NEAR(notchX(1), 70.0f, 0.01f);

    // The trail runs through S and M only.
    const std::vector<std::string> calls = Paint();
    auto text = [&](float x) {
        const CPoint p = Logical(0, {x, 30});
        return std::to_string(p.x) + "," + std::to_string(p.y);
    };
    EXPECT_EQ(CountOf(calls, "Polyline(" + text(65) + " " + text(70) + ")"), 1);
}
