// Nests of the grading view: groups brought into view by clicks on the piece manager bar, where
// their cells go, and the zoom that fits them.
#include "GradingViewSupport.h"

#include "VirtualKeys.h"

#include <cmath>

using namespace gradora_test;

namespace {

struct Cell {
    float left, top, right, bottom;
};

bool operator==(const Cell& a, const Cell& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& os, const Cell& c)
{
    return os << "(" << c.left << ", " << c.top << ")-(" << c.right << ", " << c.bottom << ")";
}

Cell CellOf(const GradeNest& n)
{
    return {n.left, n.top, n.right, n.bottom};
}

class GradingViewNestTest : public GradingViewTest {
protected:
    // Every cell's corners fall inside the client area.
    void ExpectAllCellsShown()
    {
        CDesignView& v = View();
        const FloatRect e = v.GetCellExtent();
        const CPoint a = ClientOf({e.left, e.top}), b = ClientOf({e.right, e.bottom});
        const int w = v.viewport()->width(), h = v.viewport()->height();
        EXPECT_GE(a.x, -1);
        EXPECT_GE(a.y, -1);
        EXPECT_LE(b.x, w + 1);
        EXPECT_LE(b.y, h + 1);
        // The cells fill the window along one axis at least.
        EXPECT_TRUE(b.x - a.x >= w - 4 || b.y - a.y >= h - 4) << a.x << "," << a.y << " " << b.x << "," << b.y;
    }
};

} // namespace

// Where each group's cell goes: the cell is twice the clicked piece's size (the bar shows a
// group's S piece); the first at (0, 0), the next right of or below the others, whichever keeps
// them fitting a window of that shape at the larger scale.
TEST_F(GradingViewNestTest, CellsGoWhereAllNestsFitTheWindowBest)
{
    struct Case {
        const char* what;
        QSize window;
        std::vector<GroupSpec> groups;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {"tall pieces in a wide window: side by side",
         {1000, 600},
         {{"a", "fabric", 50, 200}, {"b", "fabric", 50, 200}},
         {{0, 0, 100, -400}, {100, 0, 200, -400}}},
        {"wide pieces in a wide window: one below the other",
         {1000, 600},
         {{"a", "fabric", 300, 40}, {"b", "fabric", 300, 40}},
         {{0, 0, 600, -80}, {0, -80, 600, -160}}},
        {"square pieces in a tall window: below",
         {500, 900},
         {{"a", "fabric", 100, 100}, {"b", "fabric", 100, 100}},
         {{0, 0, 200, -200}, {0, -200, 200, -400}}},
        {"a small piece fills the corner beside a tall one",
         {1000, 600},
         {{"a", "fabric", 100, 100}, {"b", "fabric", 50, 150}, {"c", "fabric", 50, 50}},
         {{0, 0, 200, -200}, {200, 0, 300, -300}, {0, -200, 100, -300}}},
        {"a piece of no width: a cell of no width",
         {1000, 600},
         {{"line", "fabric", 0, 100}, {"b", "fabric", 100, 100}},
         {{0, 0, 0, -200}, {0, 0, 200, -200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenGroups(c.groups, {}, c.window);
        for (size_t i = 0; i < c.groups.size(); ++i)
            ClickBar(static_cast<int>(i));
        CDesignView& v = View();
        ASSERT_EQ(v.GetNestCount(), static_cast<int>(c.cells.size()));
        for (size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(CellOf(v.GetNest(static_cast<int>(i))), c.cells[i]) << i;
            EXPECT_EQ(v.GetNest(static_cast<int>(i)).name, c.groups[i].name);
        }
        EXPECT_EQ(v.GetCurrentNest(), static_cast<int>(c.cells.size()) - 1);
        ExpectAllCellsShown();
        CloseDocument();
        TearDown();
        SetUp();
    }
}

// A candidate that only touches a corner slides a unit at a time, left and up, as far as it can:
// after the first nest was moved away from the origin, the second slides up along its side.
TEST_F(GradingViewNestTest, ACandidateSlidesByUnitStepsIntoTheGap)
{
    OpenGroups({{"a", "fabric", 50, 50}, {"b", "fabric", 50, 50}}, {}, {1000, 500});
    ClickBar(0);
    CDesignView& v = View();
    ASSERT_EQ(CellOf(v.GetNest(0)), (Cell{0, 0, 100, -100}));
    // 移动 from the nest's centre, put down 30 right and 20 down.
    const FloatPoint from{50, -50};
    CCursorPosOverride cursor(v.viewport()->mapToGlobal(QPoint(ClientOf(from).x, ClientOf(from).y)));
    ASSERT_TRUE(Frame()->RouteCommand(CDesignView::ID_MOVE_NEST, nullptr));
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_MOVE_NEST);
    // The click lands within a pixel of the point aimed at; the move takes whole units.
    const CPoint to = ClientOf({80.4f, -70.4f});
    Move(to);
    LeftClick(to);
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    const Cell moved = CellOf(v.GetNest(0));
    EXPECT_EQ(moved.right - moved.left, 100.0f);
    EXPECT_EQ(moved.left, std::trunc(moved.left));
    EXPECT_EQ(moved.top, std::trunc(moved.top));
    EXPECT_NEAR(moved.left, 30.0f, 1.0f);
    EXPECT_NEAR(moved.top, -20.0f, 1.0f);

    // (0, 0) overlaps the moved nest; its top right corner slides up to the top edge.
    ClickBar(1);
    EXPECT_EQ(CellOf(v.GetNest(1)), (Cell{moved.right, 0, moved.right + 100, -100}));
}

// A group that has a nest becomes current again without a new cell; 不显示裁片 removes the
// current one.
TEST_F(GradingViewNestTest, AGroupShownAlreadyBecomesCurrentAndHidingRemovesIt)
{
    OpenGroups({{"a"}, {"b"}, {"c"}});
    ClickBar(0);
    ClickBar(1);
    CDesignView& v = View();
    ASSERT_EQ(v.GetNestCount(), 2);
    EXPECT_EQ(v.GetCurrentNest(), 1);
    EXPECT_STREQ(g_szCurPieceName, "b");
    ClickBar(0);
    EXPECT_EQ(v.GetNestCount(), 2);
    EXPECT_EQ(v.GetCurrentNest(), 0);
    ExpectAllCellsShown();

    ASSERT_TRUE(Frame()->RouteCommand(CDesignView::ID_HIDE_NEST, nullptr));
    ASSERT_EQ(v.GetNestCount(), 1);
    EXPECT_EQ(v.GetNest(0).name, "b");
    EXPECT_EQ(v.GetCurrentNest(), -1);
    const FloatRect e = v.GetCellExtent();
    EXPECT_EQ(e.left, v.GetNest(0).left);
    EXPECT_EQ(e.right, v.GetNest(0).right);

    // The document's end takes the nests of its groups with it.
    CloseDocument();
}

// A nest's extent holds every size of its group moved into the cell, with a margin of 20 logical
// units; the sizes are centred on the group's centre.
TEST_F(GradingViewNestTest, TheExtentHoldsEverySizeWithItsMargin)
{
    OpenGroups({{"a", "fabric", 100, 60}});
    ClickBar(0);
    CDesignView& v = View();
    const GradeNest& n = v.GetNest(0);
    // The group's centre is that of its first piece (S, 100 × 60); L reaches to x = 120.
    const FloatPoint shift = v.NestShift(n);
    EXPECT_EQ(shift.x, 100.0f - 50.0f);
    EXPECT_EQ(shift.y, -60.0f - 30.0f);
    const float margin = 20.0f / v.Scale;
    EXPECT_NEAR(n.minX, 0.0f + shift.x - margin, 0.01f);
    EXPECT_NEAR(n.maxX, 120.0f + shift.x + margin, 0.01f);
    EXPECT_NEAR(n.minY, 0.0f + shift.y - margin, 0.01f);
    EXPECT_NEAR(n.maxY, 60.0f + shift.y + margin, 0.01f);
}
