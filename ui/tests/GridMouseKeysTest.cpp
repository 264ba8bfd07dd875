// The grid worked by the mouse and the keyboard: selection, current cell, resizing, auto-scroll,
// the keys and the notifications they send.
#include "GridInputSupport.h"

#include <QAction>

using namespace gridtest;

namespace {

class GridMouse : public GridInput {};
class GridKeys : public GridInput {};

} // namespace

TEST_F(GridMouse, HeaderClicksSelectColumnsRowsOrEverything)
{
    Click(125, 10); // header row over column 2
    EXPECT_EQ(grid.SelectedCells(), Block(1, 2, 5, 2));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 2}));
    EXPECT_EQ(owner.m_notices.back(), (Notice{5, NM_CLICK, 1, 2}));

    Click(25, 10); // the corner
    EXPECT_EQ(grid.SelectedCells(), Block(1, 1, 5, 4));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 1}));

    Click(25, 50); // header column beside row 2
    EXPECT_EQ(grid.SelectedCells(), Block(2, 1, 2, 4));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{2, 1}));
    EXPECT_EQ(grid.GetMouseState(), GMS_IDLE);
}

TEST_F(GridMouse, DragCtrlAndShiftBuildTheSelection)
{
    Press(75, 30);
    Drag(125, 50);
    Release(125, 50);
    EXPECT_EQ(grid.SelectedCells(), Block(1, 1, 2, 2));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{2, 2}));
    EXPECT_EQ(grid.GetCellState(2, 2) & (GCS_FOCUS | GCS_SELECTED), GCS_FOCUS | GCS_SELECTED);

    // Ctrl keeps what was selected and adds the new block while dragging.
    Press(75, 70, Qt::ControlModifier);
    Drag(125, 70);
    Release(125, 70, Qt::ControlModifier);
    auto expected = Block(1, 1, 2, 2);
    expected.insert({3, 1});
    expected.insert({3, 2});
    EXPECT_EQ(grid.SelectedCells(), expected);

    // One row only: the earlier selection goes.
    grid.m_bOneRowOnly = true;
    Click(175, 70, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedCells(), Block(3, 3, 3, 3));
    grid.m_bOneRowOnly = false;

    // Shift spans from the current cell.
    ClickCell(1, 1);
    Click(175, 50, Qt::ShiftModifier);
    EXPECT_EQ(grid.SelectedCells(), Block(1, 1, 2, 3));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{2, 3}));
}

TEST_F(GridMouse, BadBlocksEmptyTheSelectionAndSelectingCanBeSwitchedOff)
{
    // Every cell's selected mark follows the set of selected cells.
    auto marksInStep = [&] {
        for (int r = 0; r < grid.m_nRowCount; ++r)
            for (int c = 0; c < grid.m_nColCount; ++c)
                if (bool(grid.GetCellState(r, c) & GCS_SELECTED) != bool(grid.SelectedCells().count({r, c})))
                    return false;
        return true;
    };
    const GridCellRange none{6, 5, -1, -1};
    const struct {
        int minRow, minCol, maxRow, maxCol;
    } bad[] = {{-1, 1, 2, 2}, {1, -1, 2, 2}, {2, 1, 1, 2}, {1, 3, 2, 2}, {1, 1, 6, 2}, {1, 1, 2, 5}};
    for (const auto& b : bad) {
        grid.SelectBlock(1, 1, 2, 3);
        ASSERT_EQ(grid.GetSelectionBounds(), (GridCellRange{1, 1, 2, 3}));
        grid.SelectBlock(b.minRow, b.minCol, b.maxRow, b.maxCol);
        EXPECT_TRUE(grid.SelectedCells().empty()) << b.minRow << "," << b.minCol << "," << b.maxRow << "," << b.maxCol;
        EXPECT_EQ(grid.GetSelectionBounds(), none);
        EXPECT_TRUE(marksInStep());
    }

    // With selecting off, neither the calls nor the mouse nor Ctrl+A change the selection.
    grid.SelectBlock(2, 2, 2, 2);
    grid.m_bSelectOn = false;
    grid.SelectBlock(1, 1, 3, 3);
    grid.SelectWholeGrid();
    Click(125, 10);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedCells(), Block(2, 2, 2, 2));
    EXPECT_TRUE(marksInStep());
    grid.m_bSelectOn = true;
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedCells(), Block(1, 1, 5, 4));
    EXPECT_TRUE(marksInStep());
}

TEST_F(GridMouse, PressAndReleaseOnASelectedCellDropsTheSelection)
{
    Press(75, 30);
    Drag(125, 50);
    Release(125, 50);
    owner.m_notices.clear();
    ClickCell(1, 1);
    EXPECT_TRUE(grid.SelectedCells().empty());
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{-1, -1}));
    EXPECT_EQ(owner.m_notices.back(), (Notice{5, NM_CLICK, -1, -1}));
}

TEST_F(GridMouse, ClickOnTheCurrentCellOrDoubleClickStartsAnEdit)
{
    ClickCell(1, 1);
    EXPECT_EQ(Editor(), nullptr);
    owner.m_notices.clear();
    ClickCell(1, 1);
    CGridCellEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "1,1"); // the mouse types nothing
    EXPECT_EQ(editor->cursorPosition(), 3);
    EXPECT_FALSE(editor->hasSelectedText());
    EXPECT_EQ(owner.m_notices.front(), (Notice{5, LVN_BEGINLABELEDIT, 1, 1}));
    // Started by the mouse, the arrows move the caret inside the text.
    Key(Qt::Key_Left);
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(editor->cursorPosition(), 2);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);

    Press(125, 50);
    Release(125, 50);
    Mouse(QEvent::MouseButtonDblClick, 125, 50);
    Release(125, 50);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Row(), 2);
    EXPECT_EQ(Editor()->Col(), 2);
}

TEST_F(GridMouse, DividersResizeFromTheHeaderStripsOnly)
{
    Hover(98, 40); // a column's edge in the body is no divider
    EXPECT_EQ(grid.GetMouseState(), GMS_IDLE);
    Hover(98, 10);
    EXPECT_EQ(grid.GetMouseState(), GMS_OVER_COL_DIVIDER);
    Press(98, 10);
    EXPECT_EQ(grid.GetMouseState(), GMS_SIZING_COLUMN);
    Drag(130, 10);
    Release(130, 10);
    EXPECT_EQ(grid.WidthOfColumn(1), 80);
    EXPECT_EQ(grid.GetMouseState(), GMS_OVER_COL_DIVIDER); // the pointer rests on the new edge

    Hover(10, 38);
    EXPECT_EQ(grid.GetMouseState(), GMS_OVER_ROW_DIVIDER);
    Press(10, 38);
    Drag(10, 50);
    Release(10, 50);
    EXPECT_EQ(grid.HeightOfRow(1), 30);

    // Released where pressed: no change.
    Hover(10, 48);
    Press(10, 48);
    Release(10, 48);
    EXPECT_EQ(grid.HeightOfRow(1), 30);

    // Not narrower than nothing: the column's left edge holds.
    Hover(128, 10);
    Press(128, 10);
    Drag(20, 10);
    Release(20, 10);
    EXPECT_EQ(grid.WidthOfColumn(1), 0);

    // A double click on a divider fits the column to its contents.
    grid.SetWidthOfColumn(1, 50);
    grid.SetWidthOfColumn(2, 50);
    grid.SetCellTextByKind(3, 2, "a rather long text");
    Hover(148, 10);
    ASSERT_EQ(grid.GetMouseState(), GMS_OVER_COL_DIVIDER);
    Press(148, 10);
    Release(148, 10);
    Mouse(QEvent::MouseButtonDblClick, 148, 10);
    Release(148, 10);
    const int fitted = grid.WidthOfColumn(2);
    grid.SetWidthOfColumn(2, 50);
    grid.FitColumnToContents(2);
    EXPECT_EQ(fitted, grid.WidthOfColumn(2));
    EXPECT_GT(fitted, 50);
}

TEST_F(GridMouse, DraggingOutOfTheBodyScrollsAndExtends)
{
    Press(75, 30);
    grid.m_cursor = {75, 120}; // below the client area
    for (int tick = 0; tick < 6; ++tick)
        grid.OnTimer(kGridAutoScrollTimer);
    EXPECT_EQ(grid.SelectedCells(), Block(1, 1, 5, 1));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{5, 1}));
    EXPECT_TRUE(grid.IsCellOnScreen(5, 1));
    grid.m_cursor = {300, 60}; // right of it
    for (int tick = 0; tick < 6; ++tick)
        grid.OnTimer(kGridAutoScrollTimer);
    EXPECT_EQ(grid.GetCurrentCell().col, 4);
    EXPECT_TRUE(grid.SelectedCells().count({1, 4}));
    Release(300, 60);
    EXPECT_EQ(grid.GetMouseState(), GMS_IDLE);
}

TEST_F(GridKeys, ArrowsMoveAndShiftExtends)
{
    ClickCell(1, 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 2}));
    EXPECT_EQ(grid.SelectedCells(), Block(1, 2, 1, 2));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{2, 3}));
    EXPECT_EQ(grid.SelectedCells(), Block(1, 2, 2, 3));
    Key(Qt::Key_Left);
    EXPECT_EQ(grid.SelectedCells(), Block(2, 2, 2, 2));
    // Not into the headers.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 1}));
    EXPECT_EQ(owner.m_notices.back(), (Notice{5, LVN_ITEMCHANGED, 1, 1}));
}

TEST_F(GridKeys, TabWrapsAndScrollsTheNewRowIntoView)
{
    ClickCell(1, 3);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 4}));
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{2, 1}));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 4}));
    grid.SetCurrentCell(1, 1);
    Key(Qt::Key_Backtab, Qt::ShiftModifier); // the first body cell: nothing
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 1}));

    grid.SetCurrentCell(4, 4);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{5, 1}));
    EXPECT_TRUE(grid.IsCellOnScreen(5, 1));
    EXPECT_EQ(grid.ReadScrollPos(CGridCtrl::SB_HORZ), 0);
    Key(Qt::Key_End);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    ASSERT_EQ(grid.GetCurrentCell(), (GridCellId{5, 4}));
    Key(Qt::Key_Tab); // the very last cell: nothing
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{5, 4}));
}

TEST_F(GridKeys, PageHomeAndEnd)
{
    grid.SetCurrentCell(4, 1);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{5, 1}));
    Key(Qt::Key_Home);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 1}));
    EXPECT_EQ(grid.ReadScrollPos(CGridCtrl::SB_VERT), 0);
    Key(Qt::Key_End);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{5, 1}));
    Key(Qt::Key_PageUp); // the first shown row moved up by two
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{3, 1}));
}

TEST_F(GridKeys, DeleteClearsAnEditableCellAndMarksTheGridChanged)
{
    grid.SetCellInteger(2, 2, 12);
    grid.SetCellState(2, 3, GCS_READONLY);
    grid.SetCurrentCell(2, 3);
    owner.m_notices.clear();
    Key(Qt::Key_Delete);
    EXPECT_EQ(grid.GetCellText(2, 3), "2,3");
    EXPECT_TRUE(owner.m_notices.empty());
    EXPECT_FALSE(grid.m_bChanged);

    grid.SetCurrentCell(2, 2);
    owner.m_notices.clear();
    Key(Qt::Key_Delete);
    EXPECT_EQ(grid.GetCellText(2, 2), "0");
    EXPECT_EQ(Codes(), (std::vector<int>{LVN_BEGINLABELEDIT, LVN_ENDLABELEDIT}));
    EXPECT_TRUE(grid.m_bChanged);
    EXPECT_TRUE(grid.GetCellState(2, 2) & GCS_CHANGED);
    EXPECT_TRUE(grid.GetCellState(2, 2) & GCS_FOCUS);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{2, 2}));
}

TEST_F(GridKeys, CtrlKeysStopAtTheGrid)
{
    EXPECT_EQ(grid.OnGetDlgCode(), unsigned(DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB));
    int fired = 0;
    QAction action(&parent);
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    action.setShortcutContext(Qt::WindowShortcut);
    parent.addAction(&action);
    QObject::connect(&action, &QAction::triggered, [&fired] { ++fired; });
    grid.SetCurrentCell(1, 1);
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Editor(), nullptr);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.SelectedCells(), Block(1, 1, 5, 4));
}
