// The marker program's build of the grid: its list and user-data accessors, the key releases it
// passes to the active view, and its scrolling, which repaints the whole client area.
#include "GridTestSupport.h"
#include "VirtualKeys.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace gridtest;

namespace {

class GridMarkerBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApp(); }

    DeliverableScope m_program{Deliverable::Layora};
    FixedMetricsGrid m_grid{3, 3, 0, 0};
};

// Stands for the marker view: records what is posted to it.
class RecordingView : public CPostTarget {
public:
    void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        m_posted.emplace_back(message, wParam, lParam);
    }
    std::vector<std::tuple<unsigned, uintptr_t, intptr_t>> m_posted;
};

// Installs a finder of the active view for one test.
class ActiveViewScope {
public:
    explicit ActiveViewScope(CPostTarget* view) : m_old(CGridCtrl::SetActiveViewFinder([view] { return view; })) {}
    ~ActiveViewScope() { CGridCtrl::SetActiveViewFinder(m_old); }

private:
    CGridCtrl::ActiveViewFinder m_old;
};

void SampleDraw(CRect, CDC*, uint32_t) {}

TEST_F(GridMarkerBuild, ListAndUserDataAccessors)
{
    // A text cell, a list cell with choices, a list made from a resource, a user-data cell.
    m_grid.SetCellTextByKind(0, 0, "abc");
    EXPECT_TRUE(m_grid.SetCellListChoices(0, 1, "a\tb\tc\t", true));
    m_grid.SetCellKind(0, 2, GCK_USERDATA);

    struct Case {
        const char* what;
        int row, col;
        int index;
        std::string text;
        unsigned kind;
    } cases[] = {
        {"text cell", 0, 0, -2, "", GCK_TEXT},
        {"list never chosen", 0, 1, -1, "", GCK_COMBO},
        {"outside the grid", -1, 0, 0, "", GCK_TEXT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_grid.GetCellListIndex(c.row, c.col), c.index) << c.what;
        EXPECT_EQ(m_grid.GetCellListText(c.row, c.col), c.text) << c.what;
        if (m_grid.IsCellInRange(c.row, c.col)) {
            EXPECT_EQ(m_grid.GetCellKind(c.row, c.col), c.kind) << c.what;
        }
    }

    // A choice made is read back; turning the list pick-only keeps the block, forgets the choice.
    ASSERT_TRUE(m_grid.SelectListChoice(0, 1, "b"));
    EXPECT_EQ(m_grid.GetCellListIndex(0, 1), 1);
    EXPECT_EQ(m_grid.GetCellListText(0, 1), "b");
    GridItemRecord before;
    before.row = 0;
    before.col = 1;
    before.mask = GIM_KIND;
    m_grid.GetCellRecord(&before);
    EXPECT_TRUE(m_grid.SetCellListChoices(0, 1, "x\ty", false));
    GridItemRecord after;
    after.row = 0;
    after.col = 1;
    after.mask = GIM_KIND;
    m_grid.GetCellRecord(&after);
    EXPECT_EQ(after.choices, before.choices);
    EXPECT_EQ(after.kind, GCK_LIST);
    EXPECT_EQ(m_grid.GetCellListIndex(0, 1), -1);
    EXPECT_EQ(m_grid.GetCellListText(0, 1), "");
    EXPECT_FALSE(m_grid.SetCellListChoices(5, 1, "x", false));

    // A list from a string resource: no choices text, the id kept; another kind's value goes.
    EXPECT_TRUE(m_grid.SetCellListResource(1, 0, 40002, true));
    GridItemRecord res;
    res.row = 1;
    res.col = 0;
    res.mask = GIM_KIND;
    m_grid.GetCellRecord(&res);
    ASSERT_NE(res.choices, nullptr);
    EXPECT_EQ(res.choices->stringId, 40002u);
    EXPECT_EQ(res.choices->choices, "");
    EXPECT_EQ(res.kind, GCK_COMBO);

    // User data: zeros leave their slots, only the text goes; another kind is refused.
    m_grid.Cell(0, 2)->text = "t";
    EXPECT_TRUE(m_grid.SetCellUserData(0, 2, 7, &SampleDraw));
    EXPECT_TRUE(m_grid.SetCellUserData(0, 2, 0, nullptr));
    GridItemRecord user;
    user.row = 0;
    user.col = 2;
    user.mask = GIM_KIND | GIM_TEXT;
    m_grid.GetCellRecord(&user);
    ASSERT_NE(user.ownerDraw, nullptr);
    EXPECT_EQ(user.ownerDraw->userValue, 7u);
    EXPECT_EQ(user.ownerDraw->draw, &SampleDraw);
    EXPECT_EQ(user.text, "");
    EXPECT_FALSE(m_grid.SetCellUserData(0, 0, 1, nullptr));
    EXPECT_FALSE(m_grid.SetCellUserData(9, 9, 1, nullptr));

    // Integer and boolean values, 0 for other kinds.
    m_grid.SetCellInteger(1, 1, -42);
    m_grid.SetCellBoolean(1, 2, 1);
    EXPECT_EQ(m_grid.GetCellInteger(1, 1), -42);
    EXPECT_EQ(m_grid.GetCellBoolean(1, 2), 1);
    EXPECT_EQ(m_grid.GetCellInteger(1, 2), 0);
    EXPECT_EQ(m_grid.GetCellBoolean(1, 1), 0);

    // Real cells keep and show the value as given, whatever the display unit.
    const int unit = CGridCtrl::GetDisplayUnit();
    CGridCtrl::SetDisplayUnit(1);
    EXPECT_TRUE(m_grid.SetCellReal(2, 0, 12.3456f));
    EXPECT_EQ(m_grid.GetCellText(2, 0), "12.346");
    EXPECT_FLOAT_EQ(m_grid.GetCellReal(2, 0), 12.3456f);
    CGridCtrl::SetDisplayUnit(unit);
}

TEST_F(GridMarkerBuild, ShiftAndEnterReleasesGoToTheActiveView)
{
    QWidget parent;
    FixedMetricsGrid grid{3, 3, 0, 0};
    parent.resize(200, 100);
    parent.show();
    ASSERT_TRUE(grid.Create({0, 0, 190, 90}, &parent, 5, WS_CHILD | WS_VISIBLE));
    grid.setFocus();
    RecordingView view;
    {
        ActiveViewScope active(&view);
        QTest::keyRelease(&grid, Qt::Key_Shift); // pressed before the grid had the focus
        QTest::keyClick(&grid, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_A);
        QTest::keyClick(&grid, Qt::Key_Down);
        // Shift held down: the releases between its repeated presses are not the key let go.
        for (int i = 0; i < 3; ++i) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(&grid, &release);
        }
    }
    using Posted = std::tuple<unsigned, uintptr_t, intptr_t>;
    EXPECT_EQ(view.m_posted, (std::vector<Posted>{{0x43A, VK_SHIFT, 1}, {0x43B, VK_RETURN, 1}}));

    // Without an active view nothing is posted; in another program neither.
    view.m_posted.clear();
    {
        ActiveViewScope none(nullptr);
        QTest::keyRelease(&grid, Qt::Key_Shift);
    }
    {
        ActiveViewScope active(&view);
        DeliverableScope pattern(Deliverable::Velmora);
        QTest::keyRelease(&grid, Qt::Key_Shift);
    }
    EXPECT_TRUE(view.m_posted.empty());
}

TEST_F(GridMarkerBuild, AScrollRepaintsTheWholeClientArea)
{
    PaintSpy spy;
    QWidget parent;
    FixedMetricsGrid grid{11, 7, 1, 1};
    PlaceSmallGrid(grid, parent);
    ProcessEvents();
    grid.viewport()->installEventFilter(&spy);
    struct Step {
        const char* what;
        unsigned code;
        bool repaints;
    } steps[] = {
        {"line down", SB_LINEDOWN, true},
        {"page down", SB_PAGEDOWN, true},
        {"bottom", SB_BOTTOM, true},
        {"bottom again: no change", SB_BOTTOM, false},
        {"line up", SB_LINEUP, true},
        {"top", SB_TOP, true},
        {"line up at the top: no change", SB_LINEUP, false},
    };
    for (const Step& s : steps) {
        spy.painted = QRegion();
        grid.OnVScroll(s.code);
        ProcessEvents();
        if (s.repaints) {
            EXPECT_EQ(spy.painted.boundingRect(), QRect(0, 0, 190, 90)) << s.what;
        } else {
            EXPECT_TRUE(spy.painted.isEmpty()) << s.what;
        }
    }
    spy.painted = QRegion();
    grid.OnHScroll(SB_LINEDOWN);
    ProcessEvents();
    EXPECT_EQ(spy.painted.boundingRect(), QRect(0, 0, 190, 90));

    // The user's way: a turn of the mouse wheel over the grid, from the top.
    grid.OnVScroll(SB_TOP);
    ProcessEvents();
    spy.painted = QRegion();
    const QPointF over(60, 40);
    QWheelEvent wheel(over, grid.viewport()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &wheel);
    ProcessEvents();
    EXPECT_GT(grid.ReadScrollPos(CGridCtrl::SB_VERT), 0);
    EXPECT_EQ(spy.painted.boundingRect(), QRect(0, 0, 190, 90));
    grid.viewport()->removeEventFilter(&spy);
}

} // namespace
