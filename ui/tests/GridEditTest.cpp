// Editing grid cells in place: the edit box and the drop-down, started by keys and the mouse,
// finished by Enter, Tab, arrows, Escape or the focus leaving; the toggled kinds and the dialogs.
#include "GridInputSupport.h"

#include "CommonDialogs.h"

#include <QAbstractItemView>
#include <QPainter>

using namespace gridtest;

namespace {

class GridEdit : public GridInput {};

} // namespace

TEST_F(GridEdit, TypingReplacesTheTextAndBackspaceKeepsIt)
{
    grid.SetCellInteger(1, 1, 12);
    grid.SetCurrentCell(1, 1);
    Type("5");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text().toStdString(), "5");
    Type("0");
    Key(Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(grid.GetCellText(1, 1), "50");
    EXPECT_EQ(grid.GetCellKind(1, 1), unsigned(GCK_INTEGER));
    EXPECT_TRUE(grid.GetCellState(1, 1) & GCS_CHANGED);
    EXPECT_EQ(Codes(), (std::vector<int>{LVN_BEGINLABELEDIT, LVN_ENDLABELEDIT}));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 1})); // Enter stays

    grid.SetCellInteger(1, 1, 12);
    Key(Qt::Key_Backspace);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text().toStdString(), "1");
    Key(Qt::Key_Escape);

    // Characters that share their codes with the page keys and arrows are typed too.
    Type("(");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text().toStdString(), "(");
    Key(Qt::Key_Escape);
}

// What the edit box holds is read as atol and atof read it, saturated: a whole number beyond 32
// bits is the largest one, not its remainder modulo 2^32, and a real cell holds no infinity.
TEST_F(GridEdit, NumbersBeyondTheCellsRangeSaturate)
{
    const struct {
        bool real;
        const char* typed;
        const char* stored;
    } cases[] = {
        {false, "99999999999", "2147483647"},
        {false, "-99999999999", "-2147483648"},
        {true, "1e39", "340282346638528859811704183484516925440.000"},
        {true, "-1e39", "-340282346638528859811704183484516925440.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.real)
            grid.SetCellReal(1, 1, 2.0f);
        else
            grid.SetCellInteger(1, 1, 2);
        grid.SetCurrentCell(1, 1);
        Type(c.typed);
        Key(Qt::Key_Return);
        ProcessEvents();
        EXPECT_EQ(grid.GetCellText(1, 1), c.stored);
    }
}

// The grading program and the library show the display unit and store millimetres: what is typed
// is in the display unit.
TEST_F(GridEdit, ARealTypedInTheDisplayUnitIsStoredInMillimetres)
{
    const struct {
        Deliverable d;
        const char* shown;
        float millimetres;
    } cases[] = {
        {Deliverable::Gradlib, "2.00", 20.0f},
        {Deliverable::Gradora, "2.000", 20.0f},
        {Deliverable::Velmora, "2.000", 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DeliverableName(c.d));
        DeliverableScope scope(c.d);
        CGridCtrl::SetDisplayUnit(1); // centimetres
        grid.SetCellReal(1, 1, 50.0f);
        grid.SetCurrentCell(1, 1);
        Type("2");
        Key(Qt::Key_Return);
        ProcessEvents();
        EXPECT_EQ(grid.GetCellText(1, 1), c.shown);
        EXPECT_NEAR(grid.GetCellReal(1, 1), c.millimetres, 1e-4);
        CGridCtrl::SetDisplayUnit(0);
    }
}

TEST_F(GridEdit, EscapeRestoresTheOldTextAndStoresNothing)
{
    grid.SetCurrentCell(2, 2);
    Type("changed");
    ASSERT_NE(Editor(), nullptr);
    Key(Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(grid.GetCellText(2, 2), "2,2");
    EXPECT_FALSE(grid.GetCellState(2, 2) & GCS_CHANGED);
    EXPECT_FALSE(grid.m_bChanged);
    EXPECT_EQ(LastEditNotice(), (Notice{5, LVN_ENDLABELEDIT, 2, 2}));
}

TEST_F(GridEdit, TabAndArrowsStoreAndEditTheNextCell)
{
    grid.SetCurrentCell(1, 1);
    Type("a");
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetCellText(1, 1), "a");
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 2}));
    CGridCellEditor* next = Editor();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Col(), 2);
    EXPECT_EQ(next->selectedText().toStdString(), "1,2"); // all selected
    // Started by a key, an arrow finishes too and goes on.
    Type("b");
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.GetCellText(1, 2), "b");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Row(), 2);
    // Shift+Tab goes back, wrapping to the end of the row before.
    Key(Qt::Key_Escape);
    ProcessEvents();
    grid.SetCurrentCell(2, 1);
    Type("c");
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetCellText(2, 1), "c");
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 4}));
    ASSERT_NE(Editor(), nullptr);
    Key(Qt::Key_Escape);
}

TEST_F(GridEdit, ClickingElsewhereStoresTheEdit)
{
    grid.SetCurrentCell(1, 1);
    Type("typed");
    ClickCell(2, 2);
    ProcessEvents();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(grid.GetCellText(1, 1), "typed");
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{2, 2}));
}

TEST_F(GridEdit, TheEditBoxWidensToTheTextUpToTheGridsEdge)
{
    grid.SetCurrentCell(1, 2);
    Type("x");
    CGridCellEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->geometry(), QRect(100, 20, 50, 20));
    Type("wider and wider and wider text");
    EXPECT_GT(editor->width(), 50);
    EXPECT_EQ(editor->x() + editor->width(), grid.viewport()->width());
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(1, 2), "xwider and wider and wider text");
}

TEST_F(GridEdit, RightAlignedCellsGetARightAlignedBox)
{
    grid.SetCellFormat(1, 1, DT_RIGHT | DT_SINGLELINE);
    grid.BeginCellEdit(1, 1, VK_LBUTTON);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Editor()->alignment() & Qt::AlignRight);
    Key(Qt::Key_Escape);
}

TEST_F(GridEdit, NoEditForReadOnlyOffScreenOrLockedCells)
{
    grid.SetCellState(1, 1, GCS_READONLY);
    grid.BeginCellEdit(1, 1, VK_LBUTTON);
    grid.SetCellEditable(1, 2, false);
    grid.BeginCellEdit(1, 2, VK_LBUTTON);
    grid.m_bEditOn = false;
    grid.BeginCellEdit(1, 3, VK_LBUTTON);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_TRUE(owner.m_notices.empty() || owner.m_notices.back().code != LVN_BEGINLABELEDIT);
}

TEST_F(GridEdit, EditableDropDownShowsTextNotAmongTheChoices)
{
    grid.SetCellKind(1, 1, GCK_COMBO);
    grid.Cell(1, 1)->choices->choices = "红\t\t绿\t蓝";
    grid.Cell(1, 1)->text = "紫";
    grid.SetCurrentCell(1, 1);
    grid.BeginCellEdit(1, 1, VK_LBUTTON);
    CGridCellChooser* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isEditable());
    EXPECT_EQ(chooser->count(), 3); // the empty item skipped
    EXPECT_EQ(chooser->currentIndex(), -1);
    EXPECT_EQ(chooser->WindowText(), "紫");
    EXPECT_EQ(chooser->maxVisibleItems(), 4);
    Key(Qt::Key_Down);
    EXPECT_EQ(chooser->WindowText(), "红");
    Key(Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(Chooser(), nullptr);
    EXPECT_EQ(grid.GetCellText(1, 1), "红");
    EXPECT_TRUE(grid.GetCellState(1, 1) & GCS_CHANGED);

    // A prefix chooses, case ignored.
    grid.Cell(1, 1)->choices->choices = "Alpha\tBeta";
    grid.Cell(1, 1)->text = "be";
    grid.BeginCellEdit(1, 1, VK_LBUTTON);
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(Chooser()->WindowText(), "Beta");
    Key(Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(grid.GetCellText(1, 1), "be");
}

TEST_F(GridEdit, PickOnlyListIgnoresTheFirstLetterAndEscapeKeepsTheCell)
{
    grid.SetCellKind(1, 2, GCK_LIST);
    grid.Cell(1, 2)->choices->choices = "small\tmedium\tlarge";
    grid.Cell(1, 2)->text = "huge";
    grid.SetCurrentCell(1, 2);
    owner.m_notices.clear();
    Type("m");
    CGridCellChooser* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->isEditable());
    EXPECT_EQ(chooser->currentIndex(), -1);
    Key(Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(grid.GetCellText(1, 2), "huge");
    EXPECT_EQ(Codes(), (std::vector<int>{LVN_BEGINLABELEDIT, LVN_ENDLABELEDIT}));

    grid.BeginCellEdit(1, 2, VK_LBUTTON);
    ASSERT_NE(Chooser(), nullptr);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetCellText(1, 2), "medium");
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellId{1, 3}));
    ASSERT_NE(Editor(), nullptr); // Tab goes on editing the next cell
    Key(Qt::Key_Escape);
}

TEST_F(GridEdit, ToggledKindsAndDialogs)
{
    grid.SetCellBoolean(1, 1, 0);
    grid.SetCellCheck(1, 2, 0);
    grid.SetCellColor(1, 3, RGB(9, 9, 9));
    LOGFONT lf = grid.m_lfDefault;
    grid.SetCellFontValue(2, 1, &lf);
    grid.SetCellRadio(2, 2, 0);

    grid.BeginCellEdit(1, 1, VK_LBUTTON);
    EXPECT_EQ(grid.GetCellText(1, 1), "TRUE");
    EXPECT_TRUE(grid.GetCellState(1, 1) & GCS_CHANGED);
    grid.BeginCellEdit(1, 2, VK_LBUTTON);
    EXPECT_TRUE(grid.GetCellCheck(1, 2));
    EXPECT_FALSE(grid.GetCellState(1, 2) & GCS_CHANGED);
    grid.BeginCellEdit(2, 2, VK_LBUTTON);
    EXPECT_TRUE(grid.GetCellRadio(2, 2));

    auto oldColor = SetColorDialogHandler([](COLORREF) { return std::optional<COLORREF>(RGB(1, 2, 3)); });
    auto oldFont = SetFontDialogHandler([](const LOGFONT&) { return std::optional<LOGFONT>(); });
    owner.m_notices.clear();
    grid.BeginCellEdit(1, 3, VK_LBUTTON);
    EXPECT_EQ(grid.GetCellColor(1, 3), RGB(1, 2, 3));
    EXPECT_EQ(Codes(), (std::vector<int>{LVN_BEGINLABELEDIT, LVN_ENDLABELEDIT}));
    owner.m_notices.clear();
    grid.BeginCellEdit(2, 1, VK_LBUTTON); // cancelled
    EXPECT_EQ(Codes(), (std::vector<int>{LVN_BEGINLABELEDIT}));
    EXPECT_TRUE(*grid.GetCellFontValue(2, 1) == lf);
    SetColorDialogHandler(oldColor);
    SetFontDialogHandler(oldFont);
}

TEST_F(GridEdit, AControlWhoseGridIsGoneOnlyCloses)
{
    auto* other = new PointerGrid(3, 3, 1, 1);
    other->m_bTipsOn = false;
    ASSERT_TRUE(other->Create({0, 0, 100, 60}, &parent, 9, WS_CHILD | WS_VISIBLE));
    CRect rect{10, 10, 40, 25};
    auto* lonely = new CGridCellEditor(other, &rect, ES_LEFT, IDC_GRID_EDIT, 1, 1, "x", VK_LBUTTON);
    QPointer<CGridCellEditor> watch(lonely);
    lonely->setParent(&parent); // outlives its grid
    delete other;
    lonely->FinishEdit();
    ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST(GridEditClose, AGridClosedWhileEditingTakesItsEditBoxAlong)
{
    EnsureApp();
    QWidget parent;
    RecordingOwner owner;
    auto* grid = new FixedMetricsGrid(3, 3, 1, 1);
    grid->m_bTipsOn = false;
    PlaceSmallGrid(*grid, parent);
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    grid->SetOwner(&owner);
    grid->setFocus();
    grid->SetCurrentCell(1, 1);
    QTest::keyClicks(grid, "x");
    ASSERT_NE(grid->viewport()->findChild<CGridCellEditor*>(), nullptr);
    owner.m_notices.clear();
    delete grid;
    ProcessEvents();
    EXPECT_TRUE(owner.m_notices.empty());
}

// A cell being edited with the edit box and one with the drop-down open, in the desktop's font,
// written as PNGs for people to look at.
TEST(GridEditPicture, TheEditBoxAndTheDropDownOverTheirCells)
{
    EnsureApp();
    QWidget parent;
    parent.resize(460, 220);
    CGridCtrl grid(8, 5, 1, 1);
    grid.m_bTipsOn = false;
    LOGFONT lf = grid.m_lfDefault;
    lf.lfHeight = -14;
    const CFont font(lf);
    grid.OnSetFont(&font);
    ASSERT_TRUE(grid.Create({0, 0, 460, 220}, &parent, 1, WS_CHILD | WS_VISIBLE));
    const char* heads[] = {"", "部位", "尺寸", "面料", "备注"};
    for (int c = 0; c < 5; ++c) {
        grid.SetCellTextByKind(0, c, heads[c]);
        grid.SetWidthOfColumn(c, c == 0 ? 40 : 100);
    }
    const char* parts[] = {"胸围", "腰围", "臀围", "肩宽", "袖长", "衣长", "领围"};
    for (int r = 1; r < 8; ++r) {
        grid.SetCellTextByKind(r, 0, std::to_string(r));
        grid.SetCellTextByKind(r, 1, parts[r - 1]);
        grid.SetCellReal(r, 2, 40.0f + 7.5f * r);
        grid.SetCellFormat(r, 2, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        grid.SetCellKind(r, 3, GCK_LIST);
        GridItemRecord rec;
        rec.row = r;
        rec.col = 3;
        rec.mask = GIM_KIND;
        grid.GetCellRecord(&rec);
        rec.choices->choices = "棉布\t牛仔布\t丝绸\t羊毛\t涤纶\t亚麻";
        grid.SelectListChoice(r, 3, r % 2 ? "棉布" : "丝绸");
    }
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    grid.setFocus();
    grid.SetCurrentCell(3, 2);
    QTest::keyClicks(&grid, "9");
    CGridCellEditor* editor = grid.viewport()->findChild<CGridCellEditor*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "8.5");
    ProcessEvents();
    EXPECT_TRUE(parent.grab().save(SUITE_TEST_OUTPUT_DIR "/grid-edit-box.png", "PNG"));
    QTest::keyClick(editor, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(grid.GetCellText(3, 2), "98.500");

    grid.SetCurrentCell(4, 3);
    grid.BeginCellEdit(4, 3, VK_LBUTTON);
    CGridCellChooser* chooser = grid.viewport()->findChild<CGridCellChooser*>();
    ASSERT_NE(chooser, nullptr);
    chooser->showPopup();
    ProcessEvents();
    QWidget* popup = chooser->view()->window();
    ASSERT_TRUE(popup->isVisible());
    QImage shot = parent.grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawPixmap(parent.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    }
    EXPECT_TRUE(shot.save(SUITE_TEST_OUTPUT_DIR "/grid-drop-down.png", "PNG"));
    chooser->hidePopup();
    QTest::keyClick(chooser, Qt::Key_Escape);
    ProcessEvents();
}
