// Sorting the grid's rows, dragging cells out of one grid into another, the tip over clipped
// cells and printing.
#include "GridInputSupport.h"

#include "GridDropHandler.h"
#include "GridTipWnd.h"
#include "OleData.h"
#include "PainterDC.h"
#include "TextCodec.h"

#include <QDropEvent>
#include <QMimeData>

using namespace std::string_literals;

using namespace gridtest;

namespace {

class GridSort : public GridInput {
protected:
    void Column(int col, std::vector<std::string> texts)
    {
        for (size_t i = 0; i < texts.size(); ++i)
            grid.SetCellTextByKind(static_cast<int>(i) + 1, col, texts[i]);
    }
    std::vector<std::string> ColumnTexts(int col) const
    {
        std::vector<std::string> texts;
        for (int r = 1; r < grid.m_nRowCount; ++r)
            texts.push_back(grid.GetCellText(r, col));
        return texts;
    }
};

class GridDrag : public GridInput {
protected:
    void SetUp() override
    {
        GridInput::SetUp();
        target.m_bTipsOn = false;
        ASSERT_TRUE(target.Create({200, 0, 390, 90}, &parent, 6, WS_CHILD | WS_VISIBLE));
        for (int r = 0; r < target.m_nRowCount; ++r)
            target.SetHeightOfRow(r, 20);
        for (int c = 0; c < target.m_nColCount; ++c)
            target.SetWidthOfColumn(c, 50);
        target.SetOwner(&targetOwner);
    }
    void TearDown() override
    {
        SetDragDropHandler({});
        GridInput::TearDown();
    }
    // Drops every drag of the first grid onto the target's cell (2,2), Ctrl held or not.
    void DropOnTarget(bool ctrl)
    {
        SetDragDropHandler([this, ctrl](QWidget*, const COleDataSource& source, unsigned allowed) -> unsigned {
            EXPECT_EQ(allowed, unsigned(DROPEFFECT_COPY | DROPEFFECT_MOVE));
            COleDataObject data;
            data.AttachText(*source.TextBlock());
            const unsigned keys = ctrl ? MK_CONTROL : 0u;
            unsigned effect = target.DragEnterCell(&data, keys, {75, 30});
            effect = target.DragOverCell(&data, keys, {125, 50});
            EXPECT_TRUE(target.GetCellState(2, 2) & GCS_DROPTARGET);
            return target.DropOnCell(&data, effect, {125, 50}) ? effect : DROPEFFECT_NONE;
        });
    }

    FixedMetricsGrid target{6, 5, 1, 1};
    RecordingOwner targetOwner;
};

} // namespace

TEST_F(GridSort, NumbersSortAsTextAndChineseByItsGbBytes)
{
    Column(1, {"10", "9", "100", "", "z"});
    EXPECT_TRUE(grid.SortRowsByColumn(1, true));
    EXPECT_EQ(ColumnTexts(1), (std::vector<std::string>{"", "10", "100", "9", "z"}));
    // 啊 (B0A1) comes before 一 (D2BB) in GB order, though after it in Unicode's.
    Column(1, {"一", "啊", "z", "阿", "A"});
    EXPECT_TRUE(grid.SortRowsByColumn(1, true));
    EXPECT_EQ(ColumnTexts(1), (std::vector<std::string>{"A", "z", "啊", "阿", "一"}));
    EXPECT_FALSE(grid.SortRowRange(5, true, 1, -1));
    EXPECT_FALSE(grid.SortRowRange(1, true, 3, 3));
    EXPECT_FALSE(grid.SortRowRange(1, true, 1, 9));
}

TEST_F(GridSort, EqualRowsKeepTheirOrderBothWays)
{
    Column(1, {"b", "a", "b", "a", "b"});
    Column(2, {"1", "2", "3", "4", "5"});
    grid.SetHeightOfRow(2, 33); // heights go with their rows
    ASSERT_TRUE(grid.SortRowsByColumn(1, true));
    EXPECT_EQ(ColumnTexts(2), (std::vector<std::string>{"2", "4", "1", "3", "5"}));
    EXPECT_EQ(grid.HeightOfRow(1), 33);
    ASSERT_TRUE(grid.SortRowsByColumn(1, false));
    EXPECT_EQ(ColumnTexts(2), (std::vector<std::string>{"1", "3", "5", "2", "4"}));
}

TEST_F(GridSort, HeaderClicksInRowModeSortAndReverse)
{
    grid.m_bRowMode = true;
    Column(1, {"c", "a", "e", "b", "d"});
    Column(2, {"5", "4", "3", "2", "1"});
    grid.SetCurrentCell(2, 2);
    Click(75, 10);
    EXPECT_EQ(ColumnTexts(1), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(grid.m_nSortColumn, 1);
    EXPECT_TRUE(grid.SelectedCells().empty());
    Click(75, 10);
    EXPECT_EQ(ColumnTexts(1), (std::vector<std::string>{"e", "d", "c", "b", "a"}));
    EXPECT_FALSE(grid.m_bSortAscending);
    Click(125, 10);
    EXPECT_EQ(ColumnTexts(2), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(grid.m_bSortAscending);
    // Without sorting on headers a header click in row mode does nothing.
    grid.m_bSortOnHeader = false;
    Click(75, 10);
    EXPECT_EQ(ColumnTexts(2), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(GridDrag, AMoveClearsTheSourceAndACopyKeepsIt)
{
    Press(75, 30);
    Drag(125, 30);
    Release(125, 30);
    ASSERT_EQ(grid.SelectedCells(), Block(1, 1, 1, 2));
    DropOnTarget(false);
    owner.m_notices.clear();
    Press(75, 30); // a selected cell that is not the current one
    EXPECT_EQ(grid.GetMouseState(), GMS_PRESSED_SELECTED);
    Drag(80, 32);
    EXPECT_NE(std::find(owner.m_notices.begin(), owner.m_notices.end(), Notice{5, LVN_BEGINDRAG, 1, 1}),
              owner.m_notices.end());
    EXPECT_EQ(grid.GetMouseState(), GMS_IDLE);
    EXPECT_EQ(target.GetCellText(2, 2), "1,1");
    EXPECT_EQ(target.GetCellText(2, 3), "1,2");
    EXPECT_FALSE(target.GetCellState(2, 2) & GCS_DROPTARGET);
    EXPECT_EQ(grid.GetCellText(1, 1), "");
    EXPECT_EQ(grid.GetCellText(1, 2), "");

    grid.SelectBlock(3, 1, 3, 1);
    grid.SetCurrentCell(3, 2);
    DropOnTarget(true);
    Press(75, 70);
    Drag(80, 72);
    EXPECT_EQ(target.GetCellText(2, 2), "3,1");
    EXPECT_EQ(grid.GetCellText(3, 1), "3,1");
}

TEST_F(GridDrag, DropTargetsAreEditableBodyCells)
{
    COleDataObject data;
    data.AttachText("x"s + '\0');
    EXPECT_EQ(target.DragEnterCell(&data, 0, {25, 30}), unsigned(DROPEFFECT_NONE)); // a header
    target.SetCellState(1, 1, GCS_READONLY);
    EXPECT_EQ(target.DragOverCell(&data, 0, {75, 30}), unsigned(DROPEFFECT_NONE));
    EXPECT_EQ(target.DragOverCell(&data, MK_CONTROL, {125, 30}), unsigned(DROPEFFECT_COPY));
    EXPECT_TRUE(target.GetCellState(1, 2) & GCS_DROPTARGET);
    target.DragLeaveGrid();
    EXPECT_FALSE(target.GetCellState(1, 2) & GCS_DROPTARGET);
    COleDataObject empty;
    EXPECT_EQ(target.DragOverCell(&empty, 0, {125, 30}), unsigned(DROPEFFECT_NONE));

    // Through the window system's drag events.
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, Utf8ToGb("拖\t入") + '\0');
    std::unique_ptr<QMimeData> mime(source.MakeMimeData());
    QDragEnterEvent enter(QPoint(125, 50), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(target.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    QDropEvent drop(QPointF(125, 50), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(target.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(target.GetCellText(2, 2), "拖");
    EXPECT_EQ(target.GetCellText(2, 3), "入");
}

TEST(GridDropRegistration, OnlyOnceAndOnlyForAGridWindow)
{
    EnsureApp();
    QWidget parent;
    FixedMetricsGrid grid(3, 3, 1, 1);
    CGridDropHandler handler;
    EXPECT_FALSE(handler.RegisterGrid(nullptr));
    EXPECT_FALSE(handler.RegisterGrid(&grid)); // no window yet
    PlaceSmallGrid(grid, parent);
    ASSERT_TRUE(handler.RegisterGrid(&grid));
    EXPECT_TRUE(handler.IsRegistered());
    EXPECT_FALSE(handler.RegisterGrid(&grid));
    handler.Revoke();
    EXPECT_FALSE(handler.IsRegistered());
    EXPECT_TRUE(handler.RegisterGrid(&grid));
    handler.Revoke();
}

TEST(GridTip, ShowsTheWholeTextOfAClippedCellUntilThePointerLeaves)
{
    EnsureApp();
    QWidget parent;
    FixedMetricsGrid grid(3, 3, 1, 1);
    PlaceSmallGrid(grid, parent);
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    grid.setFocus();
    CGridTipWnd* tip = grid.GetTipWnd();
    ASSERT_NE(tip, nullptr);
    grid.SetCellTextByKind(1, 1, "a text far too long for fifty pixels");
    grid.SetCellTextByKind(1, 2, "ok");
    auto hover = [&](int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), grid.viewport()->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::NoButton, {});
        QCoreApplication::sendEvent(grid.viewport(), &move);
    };
    hover(125, 30);
    EXPECT_FALSE(tip->isVisible());
    hover(75, 30);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->ShownText(), "a text far too long for fifty pixels ");
    EXPECT_EQ(tip->HoverArea(), (CRect{50, 20, 99, 39}));
    EXPECT_EQ(tip->pos(), grid.viewport()->mapToGlobal(QPoint(50, 20)));
    // A move inside the cell keeps it; one outside hides it.
    const QPoint inside = grid.viewport()->mapToGlobal(QPoint(60, 25));
    QMouseEvent stay(QEvent::MouseMove, tip->mapFromGlobal(inside), inside, Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(tip, &stay);
    EXPECT_TRUE(tip->isVisible());
    const QPoint outside = grid.viewport()->mapToGlobal(QPoint(125, 30));
    QMouseEvent leave(QEvent::MouseMove, tip->mapFromGlobal(outside), outside, Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(tip, &leave);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Shown again, it goes when the program loses the focus.
    hover(125, 30);
    hover(75, 30);
    ASSERT_TRUE(tip->isVisible());
    QApplication::focusWidget()->clearFocus();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ProcessEvents();
}

TEST(GridPrint, PagesFillWithBodyRowsUnderTheHeaders)
{
    EnsureApp();
    QWidget parent;
    CGridCtrl grid(61, 5, 1, 1);
    grid.m_bTipsOn = false;
    LOGFONT lf = grid.m_lfDefault;
    lf.lfHeight = -12;
    const CFont font(lf);
    grid.OnSetFont(&font);
    ASSERT_TRUE(grid.Create({0, 0, 300, 200}, &parent, 1, WS_CHILD));
    for (int c = 0; c < 5; ++c)
        grid.SetWidthOfColumn(c, 70);
    grid.SetCellTextByKind(0, 1, "尺码");
    grid.SetCellTextByKind(0, 2, "胸围");
    for (int r = 1; r < 61; ++r) {
        grid.SetCellTextByKind(r, 0, std::to_string(r));
        grid.SetCellTextByKind(r, 1, "M" + std::to_string(r));
        grid.SetCellReal(r, 2, 80.0f + r);
    }
    CImageDC dc(600, 800);
    dc.SetPrinting(true);
    CPrintInfo info;
    grid.BeginGridPrint(&dc, &info);
    ASSERT_GT(info.GetMaxPage(), 1u);
    EXPECT_EQ(info.m_nCurPage, 1u);
    grid.PrintGridPage(&dc, &info);
    int dark = 0;
    for (int y = 0; y < 800; y += 2)
        for (int x = 0; x < 600; x += 2)
            dark += dc.GetPixel(x, y) == RGB(0, 0, 0);
    EXPECT_GT(dark, 500);
    EXPECT_TRUE(dc.SavePng(SUITE_TEST_OUTPUT_DIR "/grid-print-page1.png"));
    grid.EndGridPrint(&dc, &info);
    CPrintInfo none;
    CGridCtrl empty(1, 1, 1, 1);
    empty.BeginGridPrint(&dc, &none);
    EXPECT_EQ(none.GetMaxPage(), 1u);
}
