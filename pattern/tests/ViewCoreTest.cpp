// The pattern view's core: tool activation from the five command ranges, EndTool and RestartTool,
// the command state, the right button, the piece drag of no tool, the keys and the messages.
#include "ProgramSession.h"
#include "ToolHarness.h"

#include "ShellTestSupport.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "document/CmdUI.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "fills/DrawFill.h"
#include "lines/DrawRect.h"
#include "marks/DrawText.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QMouseEvent>
#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace toolharness;

namespace {

// A pattern piece: the rectangle (x, y) to (x + w, y + h).
class ViewCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        m_h = std::make_unique<CToolHarness>();
    }
    void TearDown() override
    {
        m_h.reset();
        shelltest::ResetProgramState();
    }
    CTestView& View() { return m_h->View(); }
    CDesignDoc& Doc() { return m_h->Doc(); }
    // Runs a command as its menu item would (the view's routing).
    void Command(unsigned id) { View().OnCmdMsg(id, nullptr); }
    bool Enabled(unsigned id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(View().OnCmdMsg(id, &ui)) << id;
        return ui.m_bEnabled;
    }

    std::unique_ptr<CToolHarness> m_h;
};

// The ranges and the ids of each that have no tool.
struct Range {
    unsigned first, last;
    int cursor;
    std::set<unsigned> rowless;
};
const Range kRanges[] = {
    {32772, 32801, 2, {}},
    {32820, 32836, 1, {32835}},
    {32840, 32879, 1, {32845, 32848, 32850, 32855, 32857, 32858, 32859, 32860, 32861, 32862, 32863, 32865}},
    {32941, 32948, 1, {}},
    {32900, 32930, 1, {32900, 32905, 32906, 32907, 32909, 32911, 32918, 32920, 32921, 32922}},
    {32960, 32974, 1, {32962, 32964, 32966}},
};
// Tools whose cursor is not their range's, and the tools that pick with a box.
const std::map<unsigned, int> kOwnCursors = {
    {32774, 1}, {32775, 1}, {32777, 1}, {32778, 1}, {32785, 1}, {32786, 1}, {32787, 1}, {32788, 1},
    {32789, 1}, {32790, 1}, {32791, 1}, {32793, 1}, {32795, 1}, {32796, 1}, {32797, 1}, {32799, 1},
    {32823, 2}, {32831, 2}, {32832, 3}, {32853, 2}, {32924, 8}, {32970, 9}};
const std::set<unsigned> kBoxTools = {32796, 32820, 32821, 32822, 32823, 32824, 32827, 32828, 32829, 32833,
                                      32840, 32941, 32942, 32943, 32945, 32948};
const std::set<unsigned> kNeverOffered = {32845, 32857, 32858, 32859, 32879, 32910, 32926};

} // namespace

TEST_F(ViewCoreTest, EveryIdOfTheFiveRangesActivatesWithItsPromptCursorHandlersAndBoxMode)
{
    // A tool that asks in a dialog before it starts (调用曲线板) is answered with OK.
    struct ModalOk {
        CDialog::ModalHandler old = CDialog::SetModalHandler([](CDialog&) { return IDOK; });
        ~ModalOk() { CDialog::SetModalHandler(std::move(old)); }
    } modalOk;
    int ids = 0;
    for (const Range& r : kRanges) {
        for (unsigned id = r.first; id <= r.last; ++id, ++ids) {
            const unsigned before = View().CurrentCommand;
            Command(id);
            // The old tool's prompt is cleared before the new one is shown.
            EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(0, 0), Prompt(id, 0)})) << id;
            EXPECT_EQ(View().CurrentCommand, id);
            EXPECT_EQ(View().PreviousCommand, before);
            EXPECT_EQ(Doc().GetStep(id), 0);
            const bool rowless = r.rowless.count(id) != 0;
            const auto own = kOwnCursors.find(id);
            const int cursor = rowless || own == kOwnCursors.end() ? r.cursor : own->second;
            EXPECT_EQ(View().ToolCursor, cursor) << id;
            EXPECT_EQ(View().SavedToolCursor, cursor) << id;
            const bool box = rowless || kBoxTools.count(id) != 0;
            EXPECT_EQ(View().MouseMode, box ? CDrawView::MouseBoxSelect : CDrawView::MouseNone) << id;
            // A built tool installs its row's handlers and is offered; a row not built yet
            // installs none and is not; an id without a row shows its prompt only and is offered
            // unless it is one of the seven never offered.
            const CDesignView::ToolRow* row = View().FindToolRow(id);
            EXPECT_EQ(row == nullptr, rowless) << id;
            EXPECT_EQ(View().ToolClickHandler, row ? row->step : nullptr) << id;
            EXPECT_EQ(View().ToolMoveHandler, row && row->step ? row->preview : nullptr) << id;
            EXPECT_EQ(Enabled(id), (rowless || row->step) && kNeverOffered.count(id) == 0) << id;
        }
    }
    EXPECT_EQ(ids, 30 + 17 + 40 + 8 + 31 + 15);
    // A command whose string is its name alone: the command bar shows the name.
    Command(32879);
    m_h->TakeMessages();
    EXPECT_EQ(m_h->PromptText(), "褶修改");
}

TEST_F(ViewCoreTest, ChoosingTheActiveToolAgainKeepsItsStepAndPicks)
{
    View().AddStandIn(32776);
    Command(32776);
    m_h->Play({{Do::Move, 10, 10}, {Do::Press, 10, 10}, {Do::Release, 10, 10}});
    Doc().PushPicked(new CDrawPoint(1, 2), 32776);
    m_h->TakeMessages();
    Command(32776);
    EXPECT_EQ(Doc().GetStep(32776), 1);
    EXPECT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_TRUE(m_h->TakeMessages().empty());
    EXPECT_EQ(View().ToolClickHandler, static_cast<CDesignView::ToolHandler>(&CTestView::StandInStep));
}

TEST_F(ViewCoreTest, EndToolAndRestartToolPostInOrderAndEmptyThePickStack)
{
    View().AddStandIn(32776);
    View().AddStandIn(32777, 1, true);
    Command(32776);
    Doc().SetStep(2, 32776);
    Doc().PushPicked(new CDrawPoint(1, 2), 32776);
    Doc().AllocIndexArray(3);
    m_h->TakeMessages();

    View().RestartTool();
    View().RestartTool();
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(32776, 0), Prompt(32776, 0)}));
    EXPECT_EQ(View().CurrentCommand, 32776u);
    EXPECT_EQ(View().PreviousCommand, 32776u);
    EXPECT_EQ(Doc().GetStep(32776), 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Doc().GetIndexArray(), nullptr);
    EXPECT_EQ(View().ToolCursor, 2);
    EXPECT_EQ(View().MouseMode, CDrawView::MouseBoxSelect);

    // Another tool: the old one's picks go before the new prompt is shown.
    Doc().PushPicked(new CDrawPoint(1, 2), 32776);
    Command(32777);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(View().PreviousCommand, 32776u);
    EXPECT_EQ(View().ToolCursor, 1);
    View().EndTool();
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(0, 0), Prompt(32777, 0), Prompt(0, 0)}));
    EXPECT_EQ(m_h->PromptText(), "");
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(View().PreviousCommand, 32777u);
    EXPECT_EQ(View().ToolClickHandler, nullptr);
    EXPECT_EQ(View().ToolCursor, 0);
    EXPECT_EQ(View().MouseMode, CDrawView::MouseBoxSelect);
}

TEST_F(ViewCoreTest, RightClickOnEmptySpaceRepeatsTheLastToolButNotCheckReplaceOrLocate)
{
    View().AddStandIn(32776);
    struct Case {
        unsigned previous;
        unsigned repeated; // 0: nothing
    } cases[] = {{32776, 32776}, {32820, 32820}, {32901, 32901}, {32846, 32846}, {32941, 32941},
                 {32970, 0},     {32960, 0},     {33100, 0},     {33155, 0},     {0, 0}};
    for (const Case& c : cases) {
        View().EndTool();
        View().PreviousCommand = c.previous;
        m_h->TakeMessages();
        m_h->Play({{Do::RightClick, 50, 50}});
        EXPECT_EQ(View().CurrentCommand, c.repeated) << c.previous;
        if (c.repeated)
            EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(0, 0), Prompt(c.repeated, 0)}));
        else
            EXPECT_TRUE(m_h->TakeMessages().empty()) << c.previous;
    }
    // The straight line, used and ended, is repeated at step 0 with its step function.
    Command(32776);
    m_h->Play({{Do::Press, 10, 10}, {Do::Release, 10, 10}});
    EXPECT_EQ(Doc().GetStep(32776), 1);
    View().EndTool();
    EXPECT_EQ(View().PreviousCommand, 32776u);
    m_h->Play({{Do::RightClick, 50, 50}});
    EXPECT_EQ(View().CurrentCommand, 32776u);
    EXPECT_EQ(View().ToolClickHandler, static_cast<CDesignView::ToolHandler>(&CTestView::StandInStep));
    EXPECT_EQ(Doc().GetStep(32776), 0);
}

TEST_F(ViewCoreTest, RightClickOnASelectedEntityDeselectsItInsteadOfRepeating)
{
    auto* line = new CDrawLine(-50, 0, 50, 0);
    Doc().AddObject(line);
    View().PreviousCommand = 32776;
    line->Select(true);
    m_h->Play({{Do::RightClick, 0, 0}});
    EXPECT_FALSE(line->m_dwState & DOS_SELECTED);
    EXPECT_EQ(View().CurrentCommand, 0u);
    // On an unselected entity: neither.
    m_h->Play({{Do::RightClick, 0, 0}});
    EXPECT_FALSE(line->m_dwState & DOS_SELECTED);
    EXPECT_EQ(View().CurrentCommand, 0u);
    // Away from it: the repeat.
    m_h->Play({{Do::RightClick, 0, 40}});
    EXPECT_EQ(View().CurrentCommand, 32776u);
}

TEST_F(ViewCoreTest, RightClickWithAToolPassesTheUnsnappedPointWithShiftConstraint)
{
    View().AddStandIn(32776);
    Command(32776);
    m_h->Play({{Do::Press, 10, 10}, {Do::Release, 10, 10}});
    {
        CKeyStateOverride shift(Qt::ShiftModifier);
        m_h->Play({{Do::RightClick, 40, 25}, {Do::RightClick, 20, 30}, {Do::RightClick, 30, 30}});
    }
    // From (10, 10): |dx| 30 > |dy| 15 keeps y; from (40, 10) the equal distances (20, 20) give
    // the vertical; from (40, 30): |dx| 10 > |dy| 0 keeps y. Each point becomes the last point.
    ASSERT_EQ(View().m_calls.size(), 4u);
    EXPECT_EQ(View().m_calls[0], (CTestView::Call{TOOL_LCLICK, 10, 10}));
    EXPECT_EQ(View().m_calls[1], (CTestView::Call{TOOL_RCLICK, 40, 10}));
    EXPECT_EQ(View().m_calls[2], (CTestView::Call{TOOL_RCLICK, 40, 30}));
    EXPECT_EQ(View().m_calls[3], (CTestView::Call{TOOL_RCLICK, 30, 30}));
}

TEST_F(ViewCoreTest, NeverOfferedCommandsStayGreyAndAllGreyWhileTheDigitizerDialogShows)
{
    View().AddStandIn(32776);
    View().AddStandIn(32879); // even built, 褶修改 is never offered
    for (unsigned id : kNeverOffered)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(32776));
    Command(32776);
    CCmdUI ui(32776);
    View().OnUpdateToolCommand(&ui);
    EXPECT_EQ(ui.m_nCheck, 1);
    // 褶修改 after a repeat attempt: still grey.
    View().EndTool();
    View().PreviousCommand = 32879;
    m_h->Play({{Do::RightClick, 50, 50}});
    EXPECT_FALSE(Enabled(32879));

    QDialog digitizer;
    View().DigitizerDialog = &digitizer;
    EXPECT_TRUE(Enabled(32776)); // the dialog exists but does not show
    digitizer.show();
    for (const Range& r : kRanges)
        for (unsigned id = r.first; id <= r.last; ++id)
            EXPECT_FALSE(Enabled(id)) << id;
    digitizer.hide();
    EXPECT_TRUE(Enabled(32776));
    View().DigitizerDialog = nullptr;
}

TEST_F(ViewCoreTest, LocatePieceLeavesStepTwoTheIndexAndTwoPoints)
{
    Doc().AddObject(new CDrawLine(-80, -80, -60, -60));
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    View().CurrentCommand = CDesignView::kLocatePiece;
    Doc().SetStep(0, CDesignView::kLocatePiece);
    View().ToolClickHandler = &CDesignView::ToolLocatePiece;
    m_h->TakeMessages();

    // A point away from any piece does nothing.
    m_h->Play({{Do::Press, -70, 100}, {Do::Release, -70, 100}});
    EXPECT_EQ(Doc().GetStep(CDesignView::kLocatePiece), 0);
    EXPECT_TRUE(m_h->TakeMessages().empty());

    m_h->Play({{Do::Press, 0, 30}, {Do::Release, 0, 30}});
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(CDesignView::kLocatePiece, 1)});
    EXPECT_EQ(m_h->PromptText(), "定位裁片     选择定位点1");
    m_h->Play({{Do::Press, 10, 5}, {Do::Release, 10, 5}, {Do::Press, 90, 55}, {Do::Release, 90, 55}});
    EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(CDesignView::kLocatePiece, 2)});

    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(View().ToolClickHandler, nullptr);
    EXPECT_EQ(Doc().GetStepCommand(), CDesignView::kLocatePiece);
    EXPECT_EQ(Doc().GetStep(CDesignView::kLocatePiece), 2);
    ASSERT_NE(Doc().GetIndexArray(), nullptr);
    EXPECT_EQ(Doc().GetIndexArray()[0], 1);
    EXPECT_EQ(Doc().GetObjectAt(1), piece);
    ASSERT_EQ(Doc().GetPickedCount(), 2);
    EXPECT_EQ(Doc().GetPickedAt(0)->GetPointX(0), 10.0f);
    EXPECT_EQ(Doc().GetPickedAt(0)->GetPointY(0), 5.0f);
    EXPECT_EQ(Doc().GetPickedAt(1)->GetPointX(0), 90.0f);
    EXPECT_EQ(Doc().GetPickedAt(1)->GetPointY(0), 55.0f);
}

TEST_F(ViewCoreTest, DraggingAPieceIsOneUndoStepAndUndoRestoresItByteForByte)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    CEditRecord* added = Doc().GetUndoCurrent();
    m_h->TakeMessages();

    m_h->Play({{Do::Press, 0, 30}});
    EXPECT_EQ(View().PieceDragActive, 1);
    EXPECT_EQ(View().DraggedPiece, piece);
    EXPECT_EQ(Doc().GetStep(0), 1);
    EXPECT_EQ(Doc().GetPickedCount(), 1);
    EXPECT_EQ(View().GetShownCursor().shape(), Qt::CrossCursor);
    m_h->Play({{Do::Drag, 15, 20}, {Do::Drag, 30, 10}, {Do::Drag, 40, 5}});
    // Mid-drag: the piece stays, the copy on the pick stack has moved.
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
    EXPECT_EQ(Doc().GetPickedAt(0)->GetBounds().GetPointX(0), 40.0f);
    m_h->Play({{Do::Release, 40, 5}});

    EXPECT_EQ(View().PieceDragActive, 0);
    EXPECT_EQ(View().ButtonDownInView, 0);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(View().ToolMoveHandler, nullptr);
    EXPECT_EQ(m_h->TakeMessages(), (std::vector<Message>{Prompt(0, 1), Prompt(0, 0)}));
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    CDrawObj* moved = Doc().GetObjectAt(0);
    EXPECT_EQ(moved->GetBounds().GetPointX(0), 40.0f);
    EXPECT_EQ(moved->GetBounds().GetPointY(0), -25.0f);
    EXPECT_EQ(moved->GetBounds().GetPointX(1), 140.0f);
    EXPECT_EQ(moved->GetBounds().GetPointY(1), 35.0f);

    // One step: a single undo gives back the piece as it was.
    EXPECT_EQ(Doc().GetUndoCurrent()->Prev, added);
    Command(ID_EDIT_UNDO);
    ASSERT_EQ(Doc().GetObjectCount(), 1);
    CDrawObj* back = Doc().GetObjectAt(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(CToolHarness::Bytes(back), before);
    EXPECT_EQ(Doc().GetUndoCurrent(), added);
}

TEST_F(ViewCoreTest, PressAndReleaseWithoutMovingStillRecordsAStep)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    CEditRecord* added = Doc().GetUndoCurrent();
    m_h->Play({{Do::Press, 100, 30}, {Do::Release, 100, 30}});
    EXPECT_NE(Doc().GetUndoCurrent(), added);
    EXPECT_EQ(Doc().GetUndoCurrent()->Prev, added);
    ASSERT_NE(Doc().GetObjectAt(0), nullptr);
    // The release then picks what lies under the cursor (the piece's edge); apart from that the
    // piece is the same.
    Doc().SelectAll(false);
    EXPECT_EQ(CToolHarness::Bytes(Doc().GetObjectAt(0)), before);
}

TEST_F(ViewCoreTest, UndoDuringAPieceDragEndsTheDragUnchanged)
{
    Doc().AddObject(new CDrawLine(-90, -90, -80, -80));
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    CEditRecord* first = Doc().GetUndoCurrent()->Prev;

    m_h->Play({{Do::Press, 0, 30}, {Do::Drag, 20, 30}});
    // Ctrl+Z with the button held: the piece's own addition is undone.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(View().PieceDragActive, 0);
    EXPECT_EQ(View().DraggedPiece, nullptr);
    EXPECT_EQ(View().ToolMoveHandler, nullptr);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(Doc().GetUndoCurrent(), first);
    // A new step drops the undone one with the piece; the moves, the release and a right click
    // that follow find nothing of it.
    Doc().AddObject(new CDrawLine(200, 0, 210, 0));
    m_h->Play({{Do::Drag, 40, 30}, {Do::Release, 40, 30}, {Do::RightClick, 40, 30}});
    EXPECT_EQ(Doc().GetObjectCount(), 2);
    EXPECT_EQ(Doc().GetUndoCurrent()->Prev, first);
}

// A tool chosen (by its key) while a piece is dragged ends the drag: the release is the new
// tool's click, and the piece stays where it was.
TEST_F(ViewCoreTest, AToolChosenDuringAPieceDragTakesTheRelease)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    CEditRecord* added = Doc().GetUndoCurrent();
    View().AddStandIn(32776);
    m_h->Play({{Do::Press, 0, 30}, {Do::Drag, 20, 30}});
    Command(32776);
    EXPECT_EQ(View().PieceDragActive, 0);
    EXPECT_EQ(View().DraggedPiece, nullptr);
    m_h->Play({{Do::Release, 40, 30}});
    EXPECT_EQ(View().CurrentCommand, 32776u);
    ASSERT_EQ(View().m_calls.size(), 1u);
    EXPECT_EQ(View().m_calls[0], (CTestView::Call{TOOL_LCLICK, 40, 30}));
    EXPECT_EQ(Doc().GetUndoCurrent(), added);
    EXPECT_EQ(Doc().GetObjectAt(0)->GetBounds().GetPointX(0), 0.0f);
}

// A click in the zoom-window mode that makes no band leaves the mode and shows the tool's cursor
// again, not the magnifier.
TEST_F(ViewCoreTest, AZoomWindowClickGivesTheToolsCursorBack)
{
    View().AddStandIn(32776);
    Command(32776);
    const QImage toolCursor = View().GetShownCursor().pixmap().toImage();
    View().ZoomWindow();
    EXPECT_NE(View().GetShownCursor().pixmap().toImage(), toolCursor);
    m_h->Play({{Do::Press, 10, 10}, {Do::Release, 10, 10}});
    EXPECT_EQ(View().MouseMode, CDrawView::MouseBoxSelect);
    EXPECT_EQ(View().GetShownCursor().pixmap().toImage(), toolCursor);
}

// After a right click the view takes its point as the last point while the tool is past its
// first step; the polyline tool keeps its own.
TEST_F(ViewCoreTest, ARightClickSetsTheLastPointExceptForThePolyline)
{
    for (unsigned id : {32776u, 32801u}) {
        SCOPED_TRACE(id);
        View().AddStandIn(id);
        Command(id);
        m_h->Play({{Do::Press, 10, 10}, {Do::Release, 10, 10}, {Do::RightClick, 50, 40}});
        const FloatPoint expected = id == 32801u ? FloatPoint{10, 10} : FloatPoint{50, 40};
        EXPECT_EQ(View().LastPoint.x, expected.x);
        EXPECT_EQ(View().LastPoint.y, expected.y);
        View().EndTool();
    }
}

TEST_F(ViewCoreTest, UndoForgetsTheHighlightedPieceBeforeARightClick)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    // A click on the piece with no tool picks it: it becomes the highlighted piece.
    View().HighlightedPiece = piece;
    piece->Select(true);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(View().HighlightedPiece, nullptr);
    // The piece is freed with the undone step; the right click must not reach it.
    Doc().AddObject(new CDrawLine(200, 0, 210, 0));
    m_h->Play({{Do::RightClick, 50, 100}});
    EXPECT_EQ(View().HighlightedPiece, nullptr);
}

TEST_F(ViewCoreTest, UndoAndRedoEndTheRunningToolFirst)
{
    View().AddStandIn(32776);
    Doc().AddObject(new CDrawLine(-90, -90, -80, -80));
    for (unsigned command : {unsigned(ID_EDIT_UNDO), unsigned(ID_EDIT_REDO)}) {
        Command(32776);
        m_h->Play({{Do::Press, 10, 10}, {Do::Release, 10, 10}});
        Doc().PushPicked(new CDrawPoint(10, 10), 32776);
        m_h->TakeMessages();
        Command(command);
        EXPECT_EQ(View().CurrentCommand, 0u) << command;
        EXPECT_EQ(View().ToolClickHandler, nullptr);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(m_h->TakeMessages(), std::vector<Message>{Prompt(0, 0)});
    }
    EXPECT_EQ(Doc().GetObjectCount(), 1);
}

TEST_F(ViewCoreTest, KeysScrollByPageAndLineAndAreDeadWhileTheCommandBarHoldsText)
{
    struct Case {
        unsigned key;
        int dx, dy; // sign of the scroll position's change
    } cases[] = {{VK_PRIOR, 0, -1}, {VK_NEXT, 0, 1}, {VK_LEFT, -1, 0}, {VK_RIGHT, 1, 0},
                 {VK_UP, 0, -1},    {VK_DOWN, 0, 1}, {VK_END, 0, 0},   {VK_BACK, 0, 0}};
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        std::strcpy(g_szLastInput, "12");
        CPoint before = View().GetDeviceScrollPosition();
        m_h->Play({{Do::KeyUp, static_cast<float>(c.key), 0}});
        EXPECT_EQ(View().GetDeviceScrollPosition(), before) << c.key;
        g_szLastInput[0] = '\0';
        m_h->Play({{Do::KeyUp, static_cast<float>(c.key), 0}});
        const CPoint after = View().GetDeviceScrollPosition();
        EXPECT_EQ(sign(after.x - before.x), c.dx) << c.key;
        EXPECT_EQ(sign(after.y - before.y), c.dy) << c.key;
    }
    // A page is more than a line.
    CPoint a = View().GetDeviceScrollPosition();
    m_h->Play({{Do::KeyUp, VK_DOWN, 0}});
    CPoint b = View().GetDeviceScrollPosition();
    m_h->Play({{Do::KeyUp, VK_NEXT, 0}});
    CPoint c = View().GetDeviceScrollPosition();
    EXPECT_GT(c.y - b.y, b.y - a.y);
}

TEST_F(ViewCoreTest, ReadoutInTheDisplayUnitAndPreviewOnlyAfterStepZero)
{
    View().AddStandIn(32776);
    Doc().m_nUnit = 1;
    View().LastPoint = {100, 40};
    m_h->Play({{Do::Move, 125, 40}});
    EXPECT_EQ(m_h->Readout(), "x: 12.5 y:  4.0 dx:  2.5 dy:  0.0");

    Command(32776);
    m_h->Play({{Do::Move, 20, 20}});
    EXPECT_TRUE(View().m_calls.empty());
    EXPECT_FALSE(View().m_bandShown);
    m_h->Play({{Do::Press, 10, 10}, {Do::Release, 10, 10}, {Do::Move, 30, 20}});
    EXPECT_TRUE(View().m_bandShown);
    EXPECT_EQ(View().m_band.x, 30.0f);
    EXPECT_EQ(View().m_band.y, 20.0f);
    EXPECT_EQ(View().LastPoint.x, 10.0f);
}

TEST_F(ViewCoreTest, MessagesAreKeptApartByReceiverAndDroppedWithoutOne)
{
    View().AddStandIn(32776);
    Command(32776);
    m_h->TakeMessages();
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return static_cast<uintptr_t>(b);
    };
    // 0x415 at the main frame is a line-weight change: never a click of the tool.
    m_h->Frame().PostMessage(WM_LINEWEIGHTCHANGED, 0, 0);
    CToolHarness::Flush();
    EXPECT_TRUE(View().m_calls.empty());
    // At the view it is a typed point.
    View().PostMessage(WM_TYPEDORTHOPOINT, bits(12.5f), static_cast<intptr_t>(bits(-4.0f)));
    EXPECT_TRUE(View().m_calls.empty()); // posted: not yet
    CToolHarness::Flush();
    ASSERT_EQ(View().m_calls.size(), 1u);
    EXPECT_EQ(View().m_calls[0], (CTestView::Call{TOOL_LCLICK, 12.5f, -4.0f}));

    // A typed number for a step that has passed is dropped; one for the current step is not.
    const intptr_t stepZero = static_cast<intptr_t>(32776u | (0u << 16));
    const intptr_t stepOne = static_cast<intptr_t>(32776u | (1u << 16));
    View().PostMessage(WM_TYPEDSNAPVALUE, bits(7.0f), stepZero);
    View().PostMessage(WM_TYPEDSNAPVALUE, bits(7.0f), stepOne);
    CToolHarness::Flush();
    ASSERT_EQ(View().m_calls.size(), 2u);
    EXPECT_EQ(View().m_calls[1], (CTestView::Call{TOOL_TYPEDREL, 7.0f, 0.0f}));

    // A post to a view that is gone before its delivery is dropped.
    {
        CDesignDoc doc;
        auto* gone = new CTestView(&doc);
        gone->AddStandIn(32776);
        gone->OnDrawCommand(32776);
        gone->PostMessage(WM_TYPEDORTHOPOINT, bits(1.0f), static_cast<intptr_t>(bits(1.0f)));
        delete gone;
        CToolHarness::Flush();
    }
}

TEST(ViewCoreNoFrameTest, WithoutAMainWindowPromptsAreDropped)
{
    shelltest::EnsureQtApp();
    ASSERT_EQ(GetMainFrame(), nullptr);
    CDesignDoc doc;
    CTestView view(&doc);
    view.AddStandIn(32776);
    view.OnDrawCommand(32776);
    view.RestartTool();
    view.EndTool();
    CToolHarness::Flush();
    EXPECT_EQ(view.CurrentCommand, 0u);
    EXPECT_EQ(view.PreviousCommand, 32776u);
}

TEST_F(ViewCoreTest, TheViewsTimersEndWithIt)
{
    View().SetTimer(1, 20);
    View().SetTimer(2, 75);
    View().OnDestroy();
    EXPECT_FALSE(View().IsTimerSet(1));
    EXPECT_FALSE(View().IsTimerSet(2));
}

// The program's menus and toolbars reach the view: a tool command enabled on the view runs when
// its menu item or button is used; tools not built yet stay grey.
TEST(ViewCoreProgramTest, ToolCommandsRouteFromMenuAndToolbarToTheView)
{
    {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        // A tool that asks in a dialog before it starts (调用曲线板) is answered with OK.
        struct ModalOk {
            CDialog::ModalHandler old = CDialog::SetModalHandler([](CDialog&) { return IDOK; });
            ~ModalOk() { CDialog::SetModalHandler(std::move(old)); }
        } modalOk;
        CMainFrame* frame = program.Frame();
        CDesignView* view = program.View();
        frame->UpdateCommandUI();
        std::set<unsigned> seen;
        for (const ToolBarInfo& bar : MainToolBars())
            for (unsigned id : bar.buttons)
                if (CDesignView::IsToolCommand(id))
                    seen.insert(id);
        for (const MenuEntry& e : MainMenu())
            if (CDesignView::IsToolCommand(e.id))
                seen.insert(e.id);
        EXPECT_GT(seen.size(), 100u);
        for (unsigned id : seen) {
            QAction* action = frame->GetAction(id);
            ASSERT_NE(action, nullptr) << id;
            const CDesignView::ToolRow* row = view->FindToolRow(id);
            const bool offered = (!row || row->step) && kNeverOffered.count(id) == 0;
            EXPECT_EQ(action->isEnabled(), offered) << id;
            action->trigger();
            EXPECT_EQ(view->CurrentCommand, offered ? id : 0u) << id;
            view->EndTool();
        }
    }
}

// A new document's view starts with no tool, where a box dragged with the left button selects:
// the line inside the box is selected before any tool has run.
TEST(ViewCoreProgramTest, ABoxSelectsInANewDocumentBeforeAnyTool)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CDesignView* view = program.View();
    EXPECT_EQ(view->CurrentCommand, 0u);
    CPoint corners[2] = {{40, 40}, {60, 50}};
    FloatPoint ends[2];
    view->ClientToModel(corners, 2, ends);
    auto* line = new CDrawLine(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
    ASSERT_TRUE(program.Doc()->AddObject(line));
    auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at) {
        QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    };
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, {20, 20});
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {20, 20});
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {50, 45});
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {90, 80});
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {90, 80});
    shelltest::ProcessEvents();
    EXPECT_TRUE(line->m_dwState & DOS_SELECTED);
}

// Mid-drag the moving copy shows over the piece, and the command bar reads the cursor. With
// VIEW_DRAG_PICTURE naming a file, the view and the command bar are written there as a picture.
TEST_F(ViewCoreTest, APieceMidDragShowsItsCopyOverThePiece)
{
    Doc().AddObject(MakePiece(-120, -60, 100, 80));
    CDrawPiece* piece = MakePiece(0, -40, 120, 90);
    Doc().AddObject(piece);
    Doc().UpdateAllViews();
    const QImage before = View().viewport()->grab().toImage();
    m_h->Play({{Do::Move, 0, 0}, {Do::Press, 0, 0}, {Do::Drag, 20, -10}, {Do::Drag, 40, -25}});
    const QImage during = View().viewport()->grab().toImage();
    EXPECT_NE(during, before);
    // The piece's reference mark is drawn hollow in the preview: erasing it where it stood leaves
    // no filled square behind (white is what a black fill turns into under not-XOR).
    bool white = false;
    for (int y = 0; y < during.height(); ++y)
        for (int x = 0; x < during.width(); ++x)
            white = white || (during.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_FALSE(white);
    // Moved back over the piece, the copy's two drawings cancel: the view is as before.
    m_h->Play({{Do::Drag, 0, 0}});
    EXPECT_EQ(View().viewport()->grab().toImage(), before);
    m_h->Play({{Do::Drag, 20, -10}, {Do::Drag, 40, -25}});
    EXPECT_EQ(View().viewport()->grab().toImage(), during);
    EXPECT_EQ(m_h->Readout(), "x: 40.0 y:-25.0 dx: 40.0 dy:-25.0");
    EXPECT_TRUE(m_h->WritePictureIfAsked("VIEW_DRAG_PICTURE", during));
    m_h->Play({{Do::Release, 40, -25}});
    EXPECT_EQ(Doc().GetObjectAt(1)->GetBounds().GetPointX(0), 40.0f);
}

// The marker of a picked text takes its colour from the raster operation (black background).
TEST_F(ViewCoreTest, TextMarkerColourFollowsTheRasterOperation)
{
    CDrawText text;
    text.SetPoint(0, 12.0f, -7.0f);
    text.m_crTextColor = RGB(0, 0, 255);
    FloatPoint p{12.0f, -7.0f};
    View().ModelToLogicalF(&p, 1);
    const int x = static_cast<int>(p.x);
    struct Case {
        int rop;
        bool selected;
        const char* pen;
        int drawRop; // the raster operation the marker is drawn with
    } cases[] = {
        {R2_NOTXORPEN, false, "#ffff00", R2_NOTXORPEN}, {R2_NOTXORPEN, true, "#00ffff", R2_NOTXORPEN},
        {R2_COPYPEN, false, "#0000ff", R2_COPYPEN},     {R2_COPYPEN, true, "#ff0000", R2_COPYPEN},
        {R2_XORPEN, false, "#0000ff", R2_XORPEN},       {R2_MASKNOTPEN, false, "#ff0000", R2_COPYPEN},
        {R2_MERGEPEN, false, "#009600", R2_COPYPEN},    {R2_NOT, true, "#0000ff", R2_NOT},
    };
    for (const Case& c : cases) {
        text.Select(c.selected);
        CRecordingDC dc;
        dc.SetROP2(c.rop);
        dc.m_calls.clear();
        View().DrawTextMarker(&dc, &text);
        const std::string pen = std::string("Pen(0,1,") + c.pen + ")";
        const std::vector<std::string> expected = {
            pen,
            "Brush(solid,#000000)",
            "ROP2(" + std::to_string(c.drawRop) + ")",
            "RoundRect(" + std::to_string(static_cast<int>(p.x - 10)) + "," + std::to_string(static_cast<int>(p.y - 10)) +
                "," + std::to_string(static_cast<int>(p.x + 10)) + "," + std::to_string(static_cast<int>(p.y + 10)) +
                ",5,5)",
            "MoveTo(" + std::to_string(static_cast<int>(p.x - 5)) + "," + std::to_string(static_cast<int>(p.y + 5)) + ")",
            "LineTo(" + std::to_string(static_cast<int>(p.x + 5)) + "," + std::to_string(static_cast<int>(p.y + 5)) + ")",
            "MoveTo(" + std::to_string(x) + "," + std::to_string(static_cast<int>(p.y + 5)) + ")",
            "LineTo(" + std::to_string(x) + "," + std::to_string(static_cast<int>(p.y - 5)) + ")",
            "ROP2(" + std::to_string(c.rop) + ")",
        };
        std::vector<std::string> calls = dc.m_calls;
        // Selecting the old pen and brush back is logged too.
        ASSERT_GE(calls.size(), expected.size()) << c.rop;
        calls.resize(expected.size());
        EXPECT_EQ(calls, expected) << c.rop << " " << c.selected;
        EXPECT_EQ(dc.GetROP2(), c.rop);
    }
}

TEST_F(ViewCoreTest, DoubleClickNearASelectedPieceDeselectsIt)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 60);
    Doc().AddObject(piece);
    piece->Select(true);
    View().HighlightedPiece = piece;
    // Within 40 logical units (40 mm at scale 1) of the outline.
    View().OnLButtonDblClk(0, m_h->Client(-30, 30));
    EXPECT_FALSE(piece->m_dwState & DOS_SELECTED);
    EXPECT_EQ(View().HighlightedPiece, nullptr);
    // An unselected piece under the click ends the grain drag of the piece picked before.
    View().HighlightedPiece = piece;
    View().GrainDragActive = 1;
    View().OnLButtonDblClk(0, m_h->Client(-30, 30));
    EXPECT_EQ(View().HighlightedPiece, nullptr);
    EXPECT_EQ(View().GrainDragActive, 0);
    // Farther away nothing is touched.
    piece->Select(true);
    View().OnLButtonDblClk(0, m_h->Client(-50, 30));
    EXPECT_TRUE(piece->m_dwState & DOS_SELECTED);
    // With a tool it is the tool's.
    View().AddStandIn(32776);
    Command(32776);
    piece->Select(true);
    View().OnLButtonDblClk(0, m_h->Client(-30, 30));
    EXPECT_TRUE(piece->m_dwState & DOS_SELECTED);
}
