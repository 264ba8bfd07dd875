// The linked matching check 连动对合检查 played through the pattern view with hand-fired timer
// ticks: the walks of a table of start and stop points (tick count, last positions, the lengths
// the length check dialog shows, in millimetres and centimetres), the copy laid start on start
// (turned half round for an opposite pair), the notch check table for lines with notches, pausing
// with the left button, the walk's menu (result now, manual mode, continue, leave), manual steps
// that stay on their lines, another tool stopping the timer, picks that are ignored, and the
// command run from the program's 检查 menu and check toolbar.
#include "Dialog.h"
#include "GridCtrl.h"
#include "GridTypes.h"
#include "PopupMenu.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "WindowTimers.h"
#include "app/CommandTable.h"
#include "dialogs/LengthCheckDlg.h"
#include "dialogs/NotchCheckDlg.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace toolharness;

namespace linkedchecktest {

constexpr unsigned kLinked = 32968;

// A pattern piece whose outline runs through the points in order and back to the first.
CDrawPiece* OutlinePiece(const std::vector<FloatPoint>& pts)
{
    CDrawFill fill;
    for (size_t i = 0; i < pts.size(); ++i) {
        const FloatPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        fill.CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y));
    }
    fill.m_dwState |= DOS_VALID;
    return new CDrawPiece(fill);
}

// The moving piece A: 300 × 50, its base line the bottom from (-150, -140) to (150, -140). The
// docking piece B: 300 × 50, its base line the bottom from (-150, 60) to (150, 60). A position on
// a base line is its x + 150.
class LinkedCheckTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_a = MakePiece(-150.0f, -140.0f, 300.0f, 50.0f);
        m_b = MakePiece(-150.0f, 60.0f, 300.0f, 50.0f);
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(nullptr);
        if (!m_added) {
            delete m_a;
            delete m_b;
        }
        CDesignView::TimerBusy = 0;
        CToolTest::TearDown();
    }
    void AddPieces()
    {
        m_added = true;
        ASSERT_TRUE(Doc().AddObject(m_a));
        ASSERT_TRUE(Doc().AddObject(m_b));
        m_aBytes = CToolHarness::Bytes(m_a);
        m_bBytes = CToolHarness::Bytes(m_b);
        m_undo = UndoCount();
    }
    // The two base lines, then the start and stop points at the positions along them.
    void StartWalk(float sA, float sB, float eA, float eB)
    {
        Start(kLinked);
        Click(0.0f, -140.0f);
        Click(0.0f, 60.0f);
        Click(sA - 150.0f, -140.0f);
        Click(sB - 150.0f, 60.0f);
        Click(eA - 150.0f, -140.0f);
        Click(eB - 150.0f, 60.0f);
    }
    float Entry(int i)
    {
        float f = 0.0f;
        std::memcpy(&f, &Doc().GetIndexArray()[i], sizeof f);
        return f;
    }
    void SetEntry(int i, float f) { std::memcpy(&Doc().GetIndexArray()[i], &f, sizeof f); }
    // The dialogs the walk's end shows are caught: the length dialog's three cells, or the notch
    // dialog's two reverse flags.
    void CatchDialogs()
    {
        CDialog::SetModalHandler([this](CDialog& d) {
            ++m_dialogs;
            if (auto* len = dynamic_cast<CLengthCheckDlg*>(&d)) {
                m_shown.clear();
                for (int col = 1; col <= 3; ++col)
                    m_shown.push_back(len->m_pGrid->GetCellReal(1, col));
                GridItemRecord cell3{};
                cell3.row = 1;
                cell3.col = 3;
                m_editable3 = len->m_pGrid->GetCellRecord(&cell3) && cell3.editable != 0;
            } else if (auto* notch = dynamic_cast<CNotchCheckDlg*>(&d)) {
                ++m_notchDialogs;
                m_notchDirs = {notch->m_nMovingDir, notch->m_nFixedDir};
                m_notchGroups = {notch->m_pMoving, notch->m_pFixed};
            }
            return IDCANCEL;
        });
    }
    // Fires timer 1 until the walk stops it (at most limit ticks); answers the ticks fired.
    int Walk(int limit = 1000)
    {
        int ticks = 0;
        while (ticks < limit && View().FireTimer(CDesignView::TOOL_TIMER_LINKED_CHECK))
            ++ticks;
        return ticks;
    }
    // Point 0 of the copy's base line (the top of the pick stack).
    FloatPoint CopyBaseStart()
    {
        auto* copy = dynamic_cast<CDrawPiece*>(Doc().TopPicked(kLinked));
        if (!copy)
            return {NAN, NAN};
        copy->NumberParts();
        CDrawObj* line = copy->GetEntity(Doc().GetIndexArray()[1]);
        return {line->GetPointX(0), line->GetPointY(0)};
    }
    // The document as it was before the check: the same pieces, byte for byte, and no undo step.
    void ExpectDocumentUnchanged()
    {
        ASSERT_EQ(Doc().GetObjectAt(0), m_a);
        ASSERT_EQ(Doc().GetObjectAt(1), m_b);
        EXPECT_EQ(CToolHarness::Bytes(m_a), m_aBytes);
        EXPECT_EQ(CToolHarness::Bytes(m_b), m_bBytes);
        EXPECT_EQ(UndoCount(), m_undo);
    }

    CManualTimers m_manual;
    CDrawPiece* m_a = nullptr;
    CDrawPiece* m_b = nullptr;
    bool m_added = false;
    std::vector<uint8_t> m_aBytes, m_bBytes;
    int m_undo = 0;
    int m_dialogs = 0;
    int m_notchDialogs = 0;
    std::vector<double> m_shown;
    bool m_editable3 = true;
    std::vector<int> m_notchDirs;
    std::vector<CDrawNotches*> m_notchGroups;
};

TEST(LinkedCheckPromptTest, EachStepShowsItsPrompt)
{
    const char* const prompts[] = {"选择移动基准线",
                                   "选择停靠基准线",
                                   "选择移动端起始点",
                                   "选择停靠端起始点",
                                   "选择移动端停止点",
                                   "选择停靠端停止点",
                                   "正在预显中，按左键停止，再按左键继续；右键取消"};
    for (int step = 0; step < 7; ++step) {
        int mode = -1;
        EXPECT_EQ(CCommandBar::PromptText(LoadString(kLinked), step, mode),
                  std::string("连动对合检查     ") + prompts[step])
            << step;
        EXPECT_EQ(mode, 0) << step;
    }
    EXPECT_EQ(CommandName(kLinked), "连动对合检查");
}

// ---- Walks ----

// Each walk from its start and stop points: the ticks until the walk ends (the one that finds a
// side standing on its stop included), the positions of the last frame, and the lengths shown.
TEST_F(LinkedCheckTest, WalksEndOneTickAfterASideStandsOnItsStop)
{
    struct Case {
        const char* what;
        float sA, sB, eA, eB;
        int unit;
        int ticks;
        float lastA, lastB;
        double l1, l2, diff;
    };
    const Case cases[] = {
        {"300 and 300, same way", 0, 0, 300, 300, 0, 151, 300, 300, 300.0, 300.0, 0.0},
        {"stops 100 and 103", 0, 0, 100, 103, 0, 51, 100, 100, 100.0, 103.0, -3.0},
        {"0 to 10 against 50 to 40", 0, 50, 10, 40, 0, 6, 10, 40, 10.0, 10.0, 0.0},
        {"the same in centimetres", 0, 50, 10, 40, 1, 6, 10, 40, 1.0, 1.0, 0.0},
        {"0 to 9 and 0 to 20: the clamp", 0, 0, 9, 20, 0, 6, 9, 9, 9.0, 20.0, -11.0},
        {"200 to 50 against 0 to 150", 200, 0, 50, 150, 0, 76, 50, 150, 150.0, 150.0, 0.0},
        {"a start on its stop", 100, 0, 100, 50, 0, 1, 100, 0, 0.0, 50.0, -50.0},
        {"both backwards", 300, 290, 0, 100, 0, 96, 110, 100, 300.0, 190.0, 110.0},
    };
    AddPieces();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc().m_nUnit = c.unit;
        CatchDialogs();
        m_dialogs = 0;
        m_shown.clear();
        StartWalk(c.sA, c.sB, c.eA, c.eB);
        ASSERT_EQ(Step(), 6);
        ASSERT_TRUE(View().IsTimerSet(1));
        EXPECT_EQ(View().TimerInterval(1), 20);
        // The frame before the last tick stands where the walk stopped.
        const int ticks = Walk(c.ticks - 1);
        ASSERT_EQ(ticks, c.ticks - 1);
        ASSERT_EQ(Step(), 6);
        EXPECT_EQ(Entry(10), c.lastA);
        EXPECT_EQ(Entry(11), c.lastB);
        EXPECT_EQ(m_dialogs, 0);
        EXPECT_TRUE(View().FireTimer(1));
        EXPECT_FALSE(View().IsTimerSet(1));
        EXPECT_EQ(m_dialogs, 1);
        ASSERT_EQ(m_shown.size(), 3u);
        EXPECT_NEAR(m_shown[0], c.l1, 1e-5);
        EXPECT_NEAR(m_shown[1], c.l2, 1e-5);
        EXPECT_NEAR(m_shown[2], c.diff, 1e-5);
        EXPECT_FALSE(m_editable3);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(CDesignView::TimerBusy, 0);
        EXPECT_EQ(Doc().TopPicked(kLinked), nullptr);
        ExpectDocumentUnchanged();
    }
}

// The copy is laid start on start, its base line along B's; for an opposite pair it is turned
// half round, so that its line runs against B's; the moving piece stays where it was.
TEST_F(LinkedCheckTest, TheCopyLiesStartOnStartAndSlidesAlongTheDockingLine)
{
    AddPieces();
    StartWalk(0, 0, 300, 300);
    FloatPoint s = CopyBaseStart();
    EXPECT_NEAR(s.x, -150.0f, 1e-3);
    EXPECT_NEAR(s.y, 60.0f, 1e-3);
    Walk(10);
    s = CopyBaseStart();
    EXPECT_NEAR(s.x, -150.0f, 1e-3);
    EXPECT_NEAR(s.y, 60.0f, 1e-3);
    EXPECT_EQ(Entry(10), 20.0f);
    EXPECT_EQ(Entry(11), 20.0f);
    View().OnMatchExit();

    // 200 to 50 on A against 0 to 150 on B: A's point at 200 lies on B's start, A's line runs
    // the other way, so its first point lies 200 mm along B from there.
    StartWalk(200, 0, 50, 150);
    s = CopyBaseStart();
    EXPECT_NEAR(s.x, 50.0f, 1e-3);
    EXPECT_NEAR(s.y, 60.0f, 1e-3);
    Walk(5);
    EXPECT_EQ(Entry(10), 190.0f);
    EXPECT_EQ(Entry(11), 10.0f);
    s = CopyBaseStart();
    EXPECT_NEAR(s.x, 50.0f, 1e-3);
    EXPECT_NEAR(s.y, 60.0f, 1e-3);
    View().OnMatchExit();
    EXPECT_FALSE(View().IsTimerSet(1));
    ExpectDocumentUnchanged();
}

// On a slanted docking line the copy turns with it: its base line lies along B's.
TEST_F(LinkedCheckTest, TheCopyTurnsToTheDockingLinesDirection)
{
    delete m_b;
    // B's base line from (-100, 0) to (100, 100): 223.6 mm at atan2(1, 2).
    m_b = OutlinePiece({{-100, 0}, {100, 100}, {100, 140}, {-100, 140}});
    AddPieces();
    Start(kLinked);
    Click(0.0f, -140.0f);
    Click(0.0f, 50.0f);
    Click(-150.0f, -140.0f);
    Click(-100.0f, 0.0f);
    Click(150.0f, -140.0f);
    Click(100.0f, 100.0f);
    ASSERT_EQ(Step(), 6);
    Walk(20);
    auto* copy = dynamic_cast<CDrawPiece*>(Doc().TopPicked(kLinked));
    ASSERT_NE(copy, nullptr);
    copy->NumberParts();
    CDrawObj* line = copy->GetEntity(Doc().GetIndexArray()[1]);
    // The copy's line starts at B's start and runs along B: its point at 40 mm is B's at 40 mm.
    EXPECT_NEAR(line->GetPointX(0), -100.0f, 1e-2);
    EXPECT_NEAR(line->GetPointY(0), 0.0f, 1e-2);
    const double len = std::hypot(200.0, 100.0);
    EXPECT_NEAR(line->GetPointX(1), -100.0 + 300.0 * 200.0 / len, 1e-2);
    EXPECT_NEAR(line->GetPointY(1), 300.0 * 100.0 / len, 1e-2);
    View().OnMatchExit();
}

// Both lines with notches: the notch check table instead of the lengths, with the two groups and
// the sides' directions (1 where the stop lies before the start).
TEST_F(LinkedCheckTest, LinesWithNotchesShowTheNotchTable)
{
    CDrawNotches* groups[2] = {};
    CDrawPiece* pieces[2] = {m_a, m_b};
    for (int k = 0; k < 2; ++k) {
        pieces[k]->MarkMembers();
        auto* g = new CDrawNotches();
        g->m_afSpacing[0] = 50.0f;
        g->m_afSpacing[1] = 100.0f;
        g->m_fDepth = 5.0f;
        g->m_fWidth = 2.0f;
        g->m_pElement = pieces[k]->GetOutlineElement(0);
        g->m_pPiece = pieces[k];
        groups[k] = g;
        ASSERT_TRUE(pieces[k]->AddMark(g));
    }
    AddPieces();
    for (int k = 0; k < 2; ++k)
        groups[k]->BuildMarks(nullptr, nullptr);
    m_aBytes = CToolHarness::Bytes(m_a);
    m_bBytes = CToolHarness::Bytes(m_b);
    CatchDialogs();
    StartWalk(300, 0, 100, 100);
    // A walks back 200 mm, B forward 100 mm: B stands on its stop after 50 ticks.
    EXPECT_EQ(Walk(), 51);
    EXPECT_EQ(m_notchDialogs, 1);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(m_notchDirs, (std::vector<int>{1, 0}));
    EXPECT_EQ(m_notchGroups, (std::vector<CDrawNotches*>{groups[0], groups[1]}));
    EXPECT_EQ(View().CurrentCommand, 0u);
    ExpectDocumentUnchanged();
}

// ---- Pause, menu, manual mode ----

// A left click pauses the walk and a second one resumes it from the same place; the walk then
// ends at the same tick as one that never paused.
TEST_F(LinkedCheckTest, ALeftClickPausesAndASecondResumes)
{
    AddPieces();
    CatchDialogs();
    StartWalk(0, 0, 300, 300);
    EXPECT_EQ(Walk(10), 10);
    Click(0.0f, 0.0f);
    EXPECT_FALSE(View().IsTimerSet(1));
    EXPECT_EQ(Entry(10), 20.0f);
    EXPECT_EQ(Step(), 6);
    Click(0.0f, 0.0f);
    EXPECT_TRUE(View().IsTimerSet(1));
    EXPECT_EQ(View().TimerInterval(1), 20);
    EXPECT_EQ(Entry(10), 20.0f);
    EXPECT_EQ(Walk(), 141);
    EXPECT_EQ(m_shown, (std::vector<double>{300.0, 300.0, 0.0}));
}

// A right click pauses and offers the walk's menu at the click; its commands: the result now,
// the manual mode, the walk again, the way out.
TEST_F(LinkedCheckTest, TheRightButtonsMenuShowsTheResultContinuesOrLeaves)
{
    AddPieces();
    CatchDialogs();
    struct Case {
        unsigned reply;
        bool timerAfter;
        unsigned commandAfter;
        int dialogs;
        int manual;
    };
    const Case cases[] = {
        {0, false, kLinked, 0, 0},
        {CDesignView::kMatchShowList, false, 0, 1, 0},
        {CDesignView::kMatchManualScroll, false, kLinked, 0, 1},
        {CDesignView::kMatchContinue, true, kLinked, 0, 0},
        {CDesignView::kMatchExit, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        View().EndTool();
        m_dialogs = 0;
        m_shown.clear();
        StartWalk(0, 0, 300, 300);
        Walk(5);
        CPopupMenuCapture capture(c.reply);
        MoveAndRightClick(10.0f, 20.0f);
        ASSERT_EQ(capture.m_shown.size(), 1u);
        std::vector<unsigned> ids = capture.m_shown[0].menu.CommandIds();
        EXPECT_EQ(ids, (std::vector<unsigned>{33116, 33117, 33118, 33119}));
        for (const CMenu::Item& item : capture.m_shown[0].menu.Items())
            EXPECT_TRUE(item.enabled) << item.id;
        EXPECT_EQ(View().IsTimerSet(1), c.timerAfter);
        EXPECT_EQ(View().CurrentCommand, c.commandAfter);
        EXPECT_EQ(m_dialogs, c.dialogs);
        EXPECT_EQ(View().ManualScroll, c.manual);
        if (c.dialogs) {
            EXPECT_EQ(m_shown, (std::vector<double>{300.0, 300.0, 0.0}));
        }
    }
    View().EndTool();
    ExpectDocumentUnchanged();
}

// In the manual mode a slow movement to the right steps the walk 2.0 mm per mouse event, a jump
// of more than 10 pixels does not step, a movement to the left steps back; a left click only
// stops the timer.
TEST_F(LinkedCheckTest, ManualStepsFollowTheMouse)
{
    AddPieces();
    StartWalk(0, 0, 300, 300);
    Walk(5);
    View().OnMatchManualScroll();
    EXPECT_FALSE(View().IsTimerSet(1));
    Click(0.0f, 0.0f); // the anchor; the timer stays off
    EXPECT_FALSE(View().IsTimerSet(1));
    EXPECT_EQ(Entry(10), 10.0f);
    Move(3.0f, 0.0f);
    EXPECT_EQ(Entry(10), 12.0f);
    Move(6.0f, 0.0f);
    EXPECT_EQ(Entry(10), 14.0f);
    Move(30.0f, 0.0f); // a jump: the anchor only
    EXPECT_EQ(Entry(10), 14.0f);
    Move(27.0f, 0.0f);
    EXPECT_EQ(Entry(10), 12.0f);
    EXPECT_EQ(Entry(11), 12.0f);
    // 继续连动 starts the timer again; the manual mode stays.
    View().OnMatchContinue();
    EXPECT_TRUE(View().IsTimerSet(1));
    EXPECT_EQ(View().ManualScroll, 1);
    View().OnMatchExit();
}

// Manual steps stay on their lines: back past a start the position stops at 0 (a negative length
// would be taken from the line's other end), and seams longer than 338 mm step on instead of
// ending the check without a result.
TEST_F(LinkedCheckTest, ManualStepsStayWithinTheLinesAndLongSeamsGoOn)
{
    delete m_a;
    delete m_b;
    // Base lines of 500 mm, slanted: A from (-190, -140) to (110, 260), B from (-110, -140) to
    // (190, 260).
    m_a = OutlinePiece({{-190, -140}, {110, 260}, {60, 260}, {-190, -60}});
    m_b = OutlinePiece({{-110, -140}, {190, 260}, {190, 100}, {40, -140}});
    AddPieces();
    Start(kLinked);
    Click(-40.0f, 60.0f);
    Click(40.0f, 60.0f);
    Click(-190.0f, -140.0f);
    Click(-110.0f, -140.0f);
    Click(110.0f, 260.0f);
    Click(190.0f, 260.0f);
    ASSERT_EQ(Step(), 6);
    EXPECT_NEAR(Entry(6), 500.0f, 1e-3);
    View().OnMatchManualScroll();
    Click(0.0f, 0.0f);
    const FloatPoint start = CopyBaseStart();
    Move(-3.0f, 0.0f); // back from the start: stays at 0
    EXPECT_EQ(Entry(10), 0.0f);
    EXPECT_EQ(Entry(11), 0.0f);
    EXPECT_EQ(View().CurrentCommand, kLinked);
    FloatPoint s = CopyBaseStart();
    EXPECT_NEAR(s.x, start.x, 1e-3);
    EXPECT_NEAR(s.y, start.y, 1e-3);

    SetEntry(10, 337.0f);
    SetEntry(11, 337.0f);
    Move(0.0f, 0.0f); // forward, to 339
    EXPECT_EQ(View().CurrentCommand, kLinked);
    EXPECT_NEAR(Entry(10), 339.0f, 1e-3);
    EXPECT_NEAR(Entry(11), 339.0f, 1e-3);
    s = CopyBaseStart();
    EXPECT_NEAR(s.x, -110.0f, 1e-2);
    EXPECT_NEAR(s.y, -140.0f, 1e-2);
    View().OnMatchExit();
    ExpectDocumentUnchanged();
}

// Choosing another tool during the walk ends the check: the next tick finds another command,
// stops timer 1 and shows nothing.
TEST_F(LinkedCheckTest, AnotherToolStopsTheTimerAtTheNextTick)
{
    AddPieces();
    CatchDialogs();
    StartWalk(0, 0, 300, 300);
    Walk(3);
    Start(32970);
    EXPECT_TRUE(View().IsTimerSet(1));
    EXPECT_TRUE(View().FireTimer(1));
    EXPECT_FALSE(View().IsTimerSet(1));
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_EQ(View().CurrentCommand, 32970u);
    EXPECT_EQ(Doc().TopPicked(kLinked), nullptr);
    ExpectDocumentUnchanged();
}

// A tick that finds the busy flag set does nothing; the walk goes on once it is clear.
TEST_F(LinkedCheckTest, ABusyTickIsDropped)
{
    AddPieces();
    StartWalk(0, 0, 300, 300);
    Walk(2);
    CDesignView::TimerBusy = 1;
    View().FireTimer(1);
    EXPECT_EQ(Entry(10), 4.0f);
    EXPECT_TRUE(View().IsTimerSet(1));
    CDesignView::TimerBusy = 0;
    View().FireTimer(1);
    EXPECT_EQ(Entry(10), 6.0f);
    View().OnMatchExit();
}

// A tick whose copy cannot be placed (here B's base line is not found for one tick) leaves the
// frame drawn where it stood, so that the next ticks take away what they drew: the copy stays on
// the screen until the result takes it off. The copy of A lies 100 mm along B: its left side runs
// up x = -50 from y = 60 to 110, where nothing else is drawn.
TEST_F(LinkedCheckTest, AFrameThatCannotBePlacedStaysDrawnWhereItStood)
{
    AddPieces();
    CatchDialogs();
    StartWalk(0, 100, 100, 200);
    Walk(2);
    const CPoint side = m_h->Client(-50.0f, 85.0f), blank = m_h->Client(-50.0f, 0.0f);
    auto shown = [&] {
        const QImage now = View().viewport()->grab().toImage();
        return now.pixel(side.x, side.y) != now.pixel(blank.x, blank.y);
    };
    ASSERT_TRUE(shown());
    int* e = Doc().GetIndexArray();
    const int lineB = e[3];
    e[3] = 9999;
    EXPECT_TRUE(View().FireTimer(1));
    e[3] = lineB;
    EXPECT_EQ(Entry(10), 6.0f);
    EXPECT_TRUE(shown());
    Walk(3);
    EXPECT_EQ(Entry(10), 12.0f);
    EXPECT_TRUE(shown());
    // The same in the manual mode: a step that cannot place the copy ends the check.
    View().OnMatchManualScroll();
    e[3] = 9999;
    View().ManualAnchor = m_h->Client(0.0f, 0.0f);
    View().ManualMatchStep(View().ManualAnchor.x + 1, View().ManualAnchor.y);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_FALSE(shown());
    EXPECT_EQ(Doc().TopPicked(kLinked), nullptr);
}

// A tick that arrives while the walk's result dialog is open is dropped: the walk is over, the
// dialog is not shown twice and no frame is drawn or taken away beneath it.
TEST_F(LinkedCheckTest, ATickWhileTheResultDialogIsOpenIsDropped)
{
    AddPieces();
    int dialogs = 0;
    bool fired = false, stillSet = false;
    float posA = 0.0f;
    CDialog::SetModalHandler([&](CDialog& d) {
        ++dialogs;
        if (dynamic_cast<CLengthCheckDlg*>(&d) && dialogs == 1) {
            EXPECT_EQ(CDesignView::TimerBusy, 1);
            View().SetTimer(CDesignView::TOOL_TIMER_LINKED_CHECK, CDesignView::kLinkedCheckPeriod);
            fired = View().FireTimer(CDesignView::TOOL_TIMER_LINKED_CHECK);
            // A tick that ran would find the walk gone and kill its timer.
            stillSet = View().IsTimerSet(CDesignView::TOOL_TIMER_LINKED_CHECK);
            posA = Entry(10);
            EXPECT_EQ(CDesignView::TimerBusy, 1);
        }
        return IDCANCEL;
    });
    StartWalk(0, 0, 10, 10);
    EXPECT_EQ(Walk(6), 6);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(stillSet);
    EXPECT_EQ(posA, 10.0f);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(CDesignView::TimerBusy, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().TopPicked(kLinked), nullptr);
    // The dropped tick's timer goes at the next tick, with the check over.
    View().FireTimer(CDesignView::TOOL_TIMER_LINKED_CHECK);
    EXPECT_FALSE(View().IsTimerSet(CDesignView::TOOL_TIMER_LINKED_CHECK));
    EXPECT_EQ(dialogs, 1);
    ExpectDocumentUnchanged();
}

// ---- Picks ----

// Clicks on no piece, on A again at step 1, or off the picked base line change nothing; a right
// click at steps 1 to 5 starts the check again, at step 0 ends it.
TEST_F(LinkedCheckTest, PicksThatMissAreIgnoredAndTheRightButtonRestarts)
{
    AddPieces();
    Start(kLinked);
    Click(0.0f, 0.0f); // no piece
    EXPECT_EQ(Step(), 0);
    Click(0.0f, -140.0f);
    EXPECT_EQ(Step(), 1);
    Click(0.0f, -90.0f); // A again
    EXPECT_EQ(Step(), 1);
    Click(0.0f, 60.0f);
    EXPECT_EQ(Step(), 2);
    Click(150.0f, -115.0f); // A's side, not its base line
    EXPECT_EQ(Step(), 2);
    Click(-100.0f, -140.0f);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Entry(4), 50.0f);
    Click(-100.0f, -140.0f); // on A, not B
    EXPECT_EQ(Step(), 3);
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        View().EndTool();
        Start(kLinked);
        const float picks[5][2] = {{0, -140}, {0, 60}, {-100, -140}, {-100, 60}, {100, -140}};
        for (int i = 0; i < step; ++i)
            Click(picks[i][0], picks[i][1]);
        ASSERT_EQ(Step(), step);
        MoveAndRightClick(0.0f, 0.0f);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(View().CurrentCommand, kLinked);
        EXPECT_EQ(Doc().TopPicked(kLinked), nullptr);
    }
    MoveAndRightClick(0.0f, 0.0f);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_FALSE(View().IsTimerSet(1));
    ExpectDocumentUnchanged();
}

// ---- The program ----

TEST(LinkedCheckProgramTest, RunsFromTheCheckMenuAndTheCheckToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("检查(&C)"), {kLinked}, ID_VIEW_CHECK_TOOLBAR,
                                        [](CDesignView&, const CDesignView::ToolRow& row) {
                                            EXPECT_EQ(row.step, &CDesignView::ToolLinkedMatchCheck);
                                            EXPECT_EQ(row.preview, nullptr);
                                        });
}

} // namespace linkedchecktest
