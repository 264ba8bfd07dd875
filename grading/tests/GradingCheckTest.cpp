// The checks across sizes as the grader runs them: 拼合检查, 检查对话框 and 刀口检查 routed through
// the frame, lines picked by clicks on the nests, right clicks closing the groups, values typed
// into the check dialog's cells, 确定 or 取消 pressed, and the workspace's pieces looked at.
#include "GradingViewSupport.h"

#include "GridCtrl.h"
#include "GridInPlaceEdit.h"
#include "app/Resource.h"
#include "dialogs/CheckDlg.h"
#include "grade/Regrade.h"
#include "chains/DrawPoly.h"
#include "lines/DrawLine.h"
#include "pieces/DrawDart.h"
#include "marks/DrawButtons.h"
#include "marks/DrawNotches.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace gradora_test;

namespace {

// The rectangle's outline elements (see RectanglePath): 0 and 1 the bottom halves, 2 and 3 the
// right side's halves.
[[maybe_unused]] constexpr int kCheckBottomLeft = 0, kCheckBottomRight = 1, kCheckRightLower = 2, kCheckRightUpper = 3;

// A notch group on outline element e of the piece (ratios in ratio mode).
void AddCheckOutlineNotches(CDrawCutPiece& piece, int e, const std::vector<float>& spacings, bool ratio)
{
    CDrawObj* element = piece.GetOutlineElement(e);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 2.0f;
    notches->m_fDepth = 4.0f;
    for (size_t k = 0; k < spacings.size(); ++k)
        notches->m_afSpacing[k] = spacings[k];
    notches->m_bRatio = ratio ? 1 : 0;
    notches->m_pPiece = &piece;
    notches->BuildMarks(element, nullptr);
    piece.AddMark(notches);
}

// A button row on outline element e: count buttons, first and last 10 from the ends.
void AddCheckButtonRow(CDrawCutPiece& piece, int e, int count)
{
    CDrawObj* element = piece.GetOutlineElement(e);
    auto* row = new CDrawButtons(element, 0);
    row->m_dwStyle = BK_SEWON;
    row->m_nCount = count;
    row->m_fFirst = 10.0f;
    row->m_fLast = 10.0f;
    row->m_fRadius = 2.0f;
    row->Layout(element);
    piece.AddMark(row);
}

// An inner chain of 400 along y = 20 holding a dart of legs 50 and 50 (net 300), with a notch
// group of spacings 100 and 50.
void AddCheckNotchedDartChain(CDrawCutPiece& piece)
{
    auto* chain = new CDrawPoly;
    chain->CDrawComposite::AddChild(new CDrawLine(-100, 20, 50, 20));
    auto* legs = new CDrawPoly;
    legs->CDrawComposite::AddChild(new CDrawLine(50, 20, 80, 60));
    legs->CDrawComposite::AddChild(new CDrawLine(80, 60, 110, 20));
    legs->m_dwType |= DOT_CHAINMEMBER;
    chain->CDrawComposite::AddChild(legs);
    chain->CDrawComposite::AddChild(new CDrawLine(110, 20, 260, 20));
    piece.AddInnerEntity(chain, 0);
    auto* dart = new CDrawDart;
    piece.AddFeatureRecord(dart, 0);
    piece.AddEntityRelation(dart, legs, PRT_DART_SIDE);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 2.0f;
    notches->m_fDepth = 4.0f;
    notches->m_afSpacing[0] = 100.0f;
    notches->m_afSpacing[1] = 50.0f;
    notches->m_pPiece = &piece;
    notches->BuildMarks(chain, nullptr);
    piece.AddMark(notches);
}

// The bottom left half of the rectangle (w / 2 long) made a chain holding a dart of legs 25 and
// 25 that takes 30 of it: 10, the legs, the rest; whole w / 2 + 20, net w / 2 - 30. Its notch
// group has the spacings 5 and 10.
void MakeCheckOutlineDartChain(CDrawCutPiece& piece, float w)
{
    CDrawObj* old = piece.GetOutlineElement(kCheckBottomLeft);
    auto* chain = new CDrawPoly;
    chain->CDrawComposite::AddChild(new CDrawLine(0, 0, 10, 0));
    auto* legs = new CDrawPoly;
    legs->CDrawComposite::AddChild(new CDrawLine(10, 0, 25, 20));
    legs->CDrawComposite::AddChild(new CDrawLine(25, 20, 40, 0));
    legs->m_dwType |= DOT_CHAINMEMBER;
    chain->CDrawComposite::AddChild(legs);
    chain->CDrawComposite::AddChild(new CDrawLine(40, 0, w / 2, 0));
    piece.ReplaceEntity(old, chain, false);
    delete old;
    auto* dart = new CDrawDart;
    piece.AddFeatureRecord(dart, 0);
    piece.AddEntityRelation(dart, legs, PRT_DART_SIDE);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 2.0f;
    notches->m_fDepth = 4.0f;
    notches->m_afSpacing[0] = 5.0f;
    notches->m_afSpacing[1] = 10.0f;
    notches->m_pPiece = &piece;
    notches->BuildMarks(chain, nullptr);
    piece.AddMark(notches);
}

// An inner line of no length with a ratio notch group of 0.5.
void AddCheckRatioNotchesOnNothing(CDrawCutPiece& piece)
{
    auto* line = new CDrawLine(30, 30, 30, 30);
    piece.AddInnerEntity(line, 0);
    auto* notches = new CDrawNotches;
    notches->m_afSpacing[0] = 0.5f;
    notches->m_bRatio = 1;
    notches->m_pPiece = &piece;
    notches->BuildMarks(line, nullptr);
    piece.AddMark(notches);
}

class GradingCheckTest : public GradingViewTest {
protected:
    std::string Prompt() { return Frame()->GetPaneText(0).toStdString(); }
    // A click on the base size (M: w + 10 wide) of nest i.
    void PickAt(int nest, FloatPoint p) { LeftClick(ClientOf(InNest(nest, p))); }
    void RightAt(int nest) { RightClick(ClientOf(InNest(nest, {5, 5}))); }

    // The check dialog made last; null when none is open.
    CCheckDlg* Dialog()
    {
        shelltest::ProcessEvents();
        const QList<CCheckDlg*> all = View().findChildren<CCheckDlg*>();
        return all.isEmpty() ? nullptr : all.back();
    }
    static void Press(CCheckDlg* dlg, const char* text)
    {
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text)) {
                b->click();
                break;
            }
        shelltest::ProcessEvents();
    }
    static void ClickCell(CGridCtrl* grid, int row, int col)
    {
        CRect r;
        ASSERT_TRUE(grid->CellBounds(row, col, &r));
        const QPointF at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QWidget* port = grid->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(port, &release);
    }
    // Types a value into a cell and ends it with Enter, as the grader does.
    static void TypeCell(CCheckDlg* dlg, int row, int col, const std::string& text)
    {
        CGridCtrl* grid = dlg->Grid();
        grid->setFocus();
        ClickCell(grid, row, col);
        QTest::keyClicks(grid, QString::fromStdString(text.substr(0, 1)));
        CGridCellEditor* editor = grid->viewport()->findChild<CGridCellEditor*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
        QTest::keyClick(editor, Qt::Key_Return);
        shelltest::ProcessEvents();
    }
    // A click on a size tab of the dialog.
    static void ClickTab(CCheckDlg* dlg, int index)
    {
        QTabBar* tabs = dlg->Tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        shelltest::ProcessEvents();
    }
    static std::vector<float> Row(CCheckDlg* dlg, int row)
    {
        std::vector<float> v;
        for (int col = 1; col < dlg->Grid()->m_nColCount; ++col)
            v.push_back(dlg->Grid()->GetCellReal(row, col));
        return v;
    }
    static std::vector<std::string> Texts(CCheckDlg* dlg, int row, int col)
    {
        std::vector<std::string> v;
        CGridCtrl* g = dlg->Grid();
        for (int i = row < 0 ? 0 : row; i < (row < 0 ? g->m_nRowCount : row + 1); ++i)
            for (int j = col < 0 ? 0 : col; j < (col < 0 ? g->m_nColCount : col + 1); ++j)
                v.push_back(g->GetCellText(i, j));
        return v;
    }
    // Every piece of the workspace as its record.
    static std::vector<std::vector<uint8_t>> Records()
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& piece : theGradingSpace.pieces) {
            CMemFile f;
            if (piece)
                piece->Save(&f, false);
            out.push_back(f.Data());
        }
        return out;
    }
    static CDrawCutPiece* PieceOf(const char* name, const char* size)
    {
        return FindPieceOfSize(name, "fabric", size, &theGradingSpace);
    }
    static CDrawNotches* NotchesOf(const char* name, const char* size, int e)
    {
        CDrawCutPiece* piece = PieceOf(name, size);
        return CheckNotchGroupOf(piece, piece->GetOutlineElement(e));
    }
    static CDrawButtons* ButtonsOf(const char* name, const char* size, int e)
    {
        CDrawCutPiece* piece = PieceOf(name, size);
        return CheckButtonRowOf(piece, piece->GetOutlineElement(e));
    }
};

std::string CheckedPieceName(const CDrawCutPiece& piece) { return PieceName(&piece); }

} // namespace

// 拼合检查: two halves of a side of 600 against half a side of 1200 give 600 and 600 in every size;
// each pick shows the next line's prompt (the first one with a blank less), a right click before
// the first line keeps the check running, a click beside the lines changes nothing. An inner line
// counts for the seam check only.
TEST_F(GradingCheckTest, SeamCheckAddsUpBothGroupsInEverySize)
{
    OpenGroups({{"a", "fabric", 100, 600}, {"b", "fabric", 100, 1200}}, {}, {1000, 700}, true,
               [](CDrawCutPiece& piece, float w) {
                   if (CheckedPieceName(piece) == "a")
                       piece.AddInnerEntity(new CDrawLine(20, 100, w - 20, 100), 0);
               });
    ClickBar(0);
    ClickBar(1);
    Frame()->OnCommand(ID_CHECK_SEAMS);
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_CHECK_SEAMS);
    struct Step {
        const char* what;
        int nest;          // -1: a right click
        FloatPoint at;     // in the base size of the nest
        const char* prompt;
    };
    const Step steps[] = {
        {"started", -2, {}, "拼合检查    第一组线条 请选择第1条(右键结束)"},
        {"a right click before any line", -1, {}, "拼合检查    第一组线条 请选择第1条(右键结束)"},
        {"beside every line", 0, {55, 300}, "拼合检查    第一组线条 请选择第1条(右键结束)"},
        {"the first line", 0, {110, 150}, "拼合检查   第一组线条 请选择第2条(右键结束)"},
        {"the second line", 0, {110, 450}, "拼合检查    第一组线条 请选择第3条(右键结束)"},
        {"to the second group", -1, {}, "拼合检查    第二组线条 请选择第1条(右键结束)"},
        {"the other piece's line", 1, {110, 300}, "拼合检查    第二组线条 请选择第2条(右键结束)"},
        {"handed over", -1, {}, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.nest == -1)
            RightAt(0);
        else if (s.nest >= 0)
            PickAt(s.nest, s.at);
        EXPECT_EQ(Prompt(), s.prompt);
        EXPECT_EQ(g_nGradeMode, *s.prompt ? GRADE_PICK_CHECK_SEAMS : GRADE_PICK_NONE);
    }
    CCheckDlg* dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetMode(), CCheckDlg::CHECK_MATCHING);
    EXPECT_EQ(Texts(dlg, 0, -1), (std::vector<std::string>{"号型", "线条1", "线条2", "差值"}));
    EXPECT_EQ(Texts(dlg, -1, 0), (std::vector<std::string>{"号型", "S", "M", "L"}));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Row(dlg, row), (std::vector<float>{600, 600, 0})) << row;
    Press(dlg, "取消");
    EXPECT_EQ(Dialog(), nullptr);

    // The inner line of a (w − 40 long) is found by the seam check.
    Frame()->OnCommand(ID_CHECK_SEAMS);
    PickAt(0, {55, 100});
    EXPECT_EQ(Prompt(), "拼合检查   第一组线条 请选择第2条(右键结束)");
    RightAt(0);
    RightAt(0);
    dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Row(dlg, 1), (std::vector<float>{60, 0, 60}));
    EXPECT_EQ(Row(dlg, 3), (std::vector<float>{80, 0, 80}));
    Press(dlg, "确定");

    // The notch check looks at outlines only: the inner line is no pick, and the check waits.
    Frame()->OnCommand(ID_CHECK_DIALOG);
    PickAt(0, {55, 100});
    RightAt(0);
    EXPECT_EQ(Prompt(), "检查(刀口)   第一组线条 请选择第1条(右键结束)");
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_CHECK_DIALOG);
    EXPECT_EQ(View().GetCheckStep(), 0);
}

// 检查对话框 with one line in each group: the spacing dialog of the two lines on the size tabs, a
// ratio group shown as distances. Edits on two tabs and 取消 leave every piece as it was; the same
// edits and 确定 write each size's spacings (a ratio group's as ratios), the other sizes untouched.
TEST_F(GradingCheckTest, NotchSpacingCheckKeepsEditsPerSizeUntilConfirmed)
{
    OpenGroups({{"a", "fabric", 100, 200}, {"b", "fabric", 100, 200}}, {}, {1000, 700}, true,
               [](CDrawCutPiece& piece, float) {
                   if (CheckedPieceName(piece) == "a")
                       AddCheckOutlineNotches(piece, kCheckRightLower, {20, 30}, false);
                   else
                       AddCheckOutlineNotches(piece, kCheckRightLower, {0.25f, 0.5f}, true);
               });
    ClickBar(0);
    ClickBar(1);
    const auto runCheck = [&] {
        Frame()->OnCommand(ID_CHECK_DIALOG);
        PickAt(0, {110, 50});
        EXPECT_EQ(Prompt(), "检查(刀口)   第一组线条 请选择第2条(右键结束)");
        RightAt(0);
        EXPECT_EQ(Prompt(), "检查(刀口)    第二组线条 请选择第1条(右键结束)");
        PickAt(1, {110, 50});
        EXPECT_EQ(Prompt(), "检查(刀口)    第二组线条 请选择第2条(右键结束)");
        RightAt(1);
        EXPECT_EQ(Prompt(), "");
        EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
        return Dialog();
    };
    CCheckDlg* dlg = runCheck();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetMode(), CCheckDlg::CHECK_NOTCH_SPACING);
    ASSERT_EQ(dlg->Tabs()->count(), 3);
    EXPECT_EQ(dlg->GetSelectedTab(), 1); // the base size M
    EXPECT_EQ(Texts(dlg, -1, 0),
              (std::vector<std::string>{"号型", "刀口1", "刀口2", "刀口3", "刀口4", "刀口5", "净边总长度"}));
    EXPECT_EQ(Row(dlg, 1), (std::vector<float>{20, 25, -5}));
    EXPECT_EQ(Row(dlg, 2), (std::vector<float>{30, 50, -20}));
    EXPECT_EQ(Row(dlg, 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Row(dlg, 6), (std::vector<float>{100, 100, 0}));

    const auto before = Records();
    TypeCell(dlg, 1, 1, "22");
    ClickTab(dlg, 2);
    TypeCell(dlg, 2, 2, "60");
    Press(dlg, "取消");
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(Records() == before);

    dlg = runCheck();
    ASSERT_NE(dlg, nullptr);
    TypeCell(dlg, 1, 1, "22");
    ClickTab(dlg, 2);
    TypeCell(dlg, 2, 2, "60");
    // Back on M the edit is still there.
    ClickTab(dlg, 1);
    EXPECT_EQ(Row(dlg, 1), (std::vector<float>{22, 25, -3}));
    const auto sizeS = Records();
    Press(dlg, "确定");
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(NotchesOf("a", "M", kCheckRightLower)->m_afSpacing[0], 22.0f);
    EXPECT_EQ(NotchesOf("a", "M", kCheckRightLower)->m_afSpacing[1], 30.0f);
    EXPECT_TRUE(NotchesOf("b", "L", kCheckRightLower)->IsRatioMode());
    EXPECT_NEAR(NotchesOf("b", "L", kCheckRightLower)->m_afSpacing[1], 0.6f, 1e-6);
    EXPECT_EQ(NotchesOf("b", "L", kCheckRightLower)->m_afSpacing[0], 0.25f);
    EXPECT_EQ(NotchesOf("b", "M", kCheckRightLower)->m_afSpacing[1], 0.5f);
    EXPECT_EQ(NotchesOf("a", "L", kCheckRightLower)->m_afSpacing[0], 20.0f);
    // The notches stand at the new places: 22 up the side of M.
    const CDrawNotches* moved = NotchesOf("a", "M", kCheckRightLower);
    ASSERT_GE(moved->GetPointCount(), 1);
    EXPECT_NEAR(moved->GetPointY(0), 22.0f, 1e-3);
    // Size S (slots 0 and 3) is byte for byte what it was.
    const auto after = Records();
    EXPECT_TRUE(after[0] == sizeS[0]);
    EXPECT_TRUE(after[3] == sizeS[3]);
}

// 检查对话框 with more lines: the position dialog. Group 1 runs along two lines (three notches,
// then none), group 2 along one line of five: five notch rows, each group's values and lengths.
TEST_F(GradingCheckTest, NotchPositionCheckShowsTheCollectedRows)
{
    OpenGroups({{"a", "fabric", 100, 200}, {"b", "fabric", 100, 200}}, {}, {1000, 700}, true,
               [](CDrawCutPiece& piece, float) {
                   if (CheckedPieceName(piece) == "a")
                       AddCheckOutlineNotches(piece, kCheckRightLower, {10, 20, 30}, false);
                   else
                       AddCheckOutlineNotches(piece, kCheckRightLower, {10, 10, 10, 10, 10}, false);
               });
    ClickBar(0);
    ClickBar(1);
    Frame()->OnCommand(ID_CHECK_DIALOG);
    PickAt(0, {110, 50});
    PickAt(0, {110, 150});
    EXPECT_EQ(Prompt(), "检查(刀口)   第一组线条 请选择第3条(右键结束)");
    RightAt(0);
    PickAt(1, {110, 50});
    RightAt(0);
    CCheckDlg* dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetMode(), CCheckDlg::CHECK_NOTCH_POSITIONS);
    EXPECT_EQ(dlg->GetSelectedTab(), 1);
    EXPECT_EQ(Texts(dlg, -1, 0),
              (std::vector<std::string>{"号型", "刀口1", "刀口2", "刀口3", "刀口4", "刀口5", "净边总长度"}));
    const std::vector<std::vector<float>> rows = {
        {10, 10, 0}, {20, 10, 10}, {30, 10, 20}, {0, 10, -10}, {0, 10, -10}, {200, 100, 100}};
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(Row(dlg, static_cast<int>(r) + 1), rows[r]) << r;
    if (const char* keep = std::getenv("GRADING_CHECK_SCREENSHOT"); keep && *keep) {
        // The view with the dialog beside it.
        Frame()->move(0, 0);
        dlg->move(Frame()->frameGeometry().right() + 10, 0);
        shelltest::ProcessEvents();
        const QPixmap frame = Frame()->grab(), box = dlg->grab();
        QPixmap both(frame.width() + box.width() + 10, std::max(frame.height(), box.height()));
        both.fill(Qt::darkGray);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, frame);
        painter.drawPixmap(frame.width() + 10, 0, box);
        painter.end();
        both.save(QString::fromLocal8Bit(keep));
    }
    // Another tab shows that size's figures (here the same); 确定 writes nothing.
    const auto before = Records();
    ClickTab(dlg, 0);
    EXPECT_EQ(Row(dlg, 6), rows[5]);
    Press(dlg, "确定");
    EXPECT_TRUE(Records() == before);
}

// 刀口检查: a line without a button row keeps the check waiting, a right click leaves it; a row's
// line shows every size's first and last button and the spacing between, and 确定 stores a new
// first and last button (the spacing recomputed, a middle column's edit ignored). A row of one
// button has only its first button.
TEST_F(GradingCheckTest, ButtonCheckWritesFirstAndLastBack)
{
    // c's rows come from the file with a button count no row can be laid out with.
    OpenGroups({{"a"}, {"b"}, {"c"}}, {}, {1000, 700}, true, [](CDrawCutPiece& piece, float) {
        const std::string name = CheckedPieceName(piece);
        AddCheckButtonRow(piece, kCheckBottomLeft, name == "a" ? 3 : name == "b" ? 1 : 0x40000000);
    });
    ClickBar(0);
    ClickBar(1);
    ClickBar(2);
    Frame()->OnCommand(ID_CHECK_NOTCHES);
    EXPECT_EQ(Prompt(), "检查扣    选择扣的附着边");
    EXPECT_EQ(View().ToolCursor, 1);
    PickAt(0, {85, 0});
    PickAt(2, {25, 0});
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_CHECK_NOTCHES);
    EXPECT_EQ(Dialog(), nullptr);
    RightAt(0);
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    EXPECT_EQ(Prompt(), "");
    EXPECT_EQ(View().ToolCursor, 0);

    Frame()->OnCommand(ID_CHECK_NOTCHES);
    PickAt(0, {25, 0});
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    EXPECT_EQ(Prompt(), "");
    CCheckDlg* dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetMode(), CCheckDlg::CHECK_BUTTONS);
    EXPECT_FALSE(dlg->Tabs()->isVisible());
    EXPECT_EQ(Texts(dlg, 0, -1), (std::vector<std::string>{"号型", "首粒扣", "扣2", "末粒扣"}));
    // The bottom left half is w / 2 long: 50, 55 and 60.
    EXPECT_EQ(Row(dlg, 1), (std::vector<float>{10, 15, 10}));
    EXPECT_EQ(Row(dlg, 2), (std::vector<float>{10, 17.5f, 10}));
    const auto before = Records();
    TypeCell(dlg, 2, 2, "99");
    TypeCell(dlg, 2, 1, "12");
    TypeCell(dlg, 2, 3, "8");
    // A first button before the line's start in S, a last one that leaves no room in L (its
    // line is 60): those sizes keep their rows.
    TypeCell(dlg, 1, 1, "-3");
    TypeCell(dlg, 3, 3, "70");
    EXPECT_EQ(Row(dlg, 1)[0], -3.0f);
    EXPECT_EQ(Row(dlg, 3)[2], 70.0f);
    Press(dlg, "确定");
    const CDrawButtons* m = ButtonsOf("a", "M", kCheckBottomLeft);
    EXPECT_EQ(m->m_fFirst, 12.0f);
    EXPECT_EQ(m->m_fLast, 8.0f);
    EXPECT_NEAR(m->m_fSpacing, 17.5f, 1e-4);
    const auto after = Records();
    EXPECT_TRUE(after[0] == before[0]); // a in S
    EXPECT_TRUE(after[2] == before[2]); // a in L

    Frame()->OnCommand(ID_CHECK_NOTCHES);
    PickAt(1, {25, 0});
    dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Texts(dlg, 0, -1), (std::vector<std::string>{"号型", "首粒扣"}));
    const float spacing = ButtonsOf("b", "M", kCheckBottomLeft)->m_fSpacing;
    TypeCell(dlg, 2, 1, "15");
    Press(dlg, "确定");
    const CDrawButtons* one = ButtonsOf("b", "M", kCheckBottomLeft);
    EXPECT_EQ(one->m_fFirst, 15.0f);
    EXPECT_EQ(one->m_fSpacing, spacing);
    // The row's own layout puts the rest of the line after its one button.
    EXPECT_EQ(one->m_fLast, 55.0f - 15.0f);
}

// 检查对话框 on a seam holding a dart against a plain one: on opening the spacing dialog shows the
// seam's net length (the dart's legs left out), after a click on another size tab its whole length.
TEST_F(GradingCheckTest, NotchCheckOfASeamWithADartShowsNetThenWholeLengths)
{
    OpenGroups({{"a"}, {"b"}}, {}, {1000, 700}, true, [](CDrawCutPiece& piece, float w) {
        if (CheckedPieceName(piece) == "a")
            MakeCheckOutlineDartChain(piece, w);
        else
            AddCheckOutlineNotches(piece, kCheckRightLower, {20}, false);
    });
    ClickBar(0);
    ClickBar(1);
    Frame()->OnCommand(ID_CHECK_DIALOG);
    PickAt(0, {5, 0});
    RightAt(0);
    PickAt(1, {110, 15});
    RightAt(1);
    CCheckDlg* dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->GetMode(), CCheckDlg::CHECK_NOTCH_SPACING);
    // M: the half is 55 long, whole 75, net 25; b's side half 30.
    EXPECT_EQ(Row(dlg, 1), (std::vector<float>{5, 20, -15}));
    EXPECT_EQ(Row(dlg, 2), (std::vector<float>{10, 0, 10}));
    EXPECT_EQ(Row(dlg, 6), (std::vector<float>{25, 30, -5}));
    ClickTab(dlg, 2);
    EXPECT_EQ(Row(dlg, 1), (std::vector<float>{5, 20, -15}));
    EXPECT_EQ(Row(dlg, 6), (std::vector<float>{80, 30, 50}));
    Press(dlg, "取消");
}

// The size table changes while the check dialogs are open (S dropped and L put before M, then L
// dropped): each dialog finds its sizes again by name, shows and writes a size that is left and
// passes over one that is gone.
TEST_F(GradingCheckTest, CheckDialogsFindTheirSizesByNameAfterTheSizeTableChanged)
{
    OpenGroups({{"a"}, {"b"}}, {}, {1000, 700}, true, [](CDrawCutPiece& piece, float) {
        AddCheckOutlineNotches(piece, kCheckRightLower, {CheckedPieceName(piece) == "a" ? 20.0f : 10.0f}, false);
        AddCheckButtonRow(piece, kCheckBottomLeft, 3);
    });
    ClickBar(0);
    ClickBar(1);
    const auto keepSizes = [](std::vector<std::string> names) {
        std::vector<PieceSizeRecord> sizes;
        for (const std::string& name : names)
            for (const PieceSizeRecord& size : theGradingSpace.sizes)
                if (size.Name() == name)
                    sizes.push_back(size);
        ASSERT_EQ(RegradeAllPieces(sizes, &theGradingSpace), RegradeRefusal::none);
    };

    Frame()->OnCommand(ID_CHECK_DIALOG);
    PickAt(0, {110, 15});
    RightAt(0);
    PickAt(1, {110, 15});
    RightAt(1);
    CCheckDlg* dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    keepSizes({"L", "M"});
    ClickTab(dlg, 2);
    EXPECT_EQ(Row(dlg, 1), (std::vector<float>{20, 10, 10}));
    EXPECT_EQ(Row(dlg, 6), (std::vector<float>{30, 30, 0}));
    ClickTab(dlg, 0);
    EXPECT_EQ(Row(dlg, 6), (std::vector<float>{0, 0, 0}));
    Press(dlg, "取消");

    Frame()->OnCommand(ID_CHECK_NOTCHES);
    PickAt(0, {25, 0});
    dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    TypeCell(dlg, 1, 1, "12"); // L
    TypeCell(dlg, 2, 1, "14"); // M
    keepSizes({"M"});
    Press(dlg, "确定");
    EXPECT_EQ(ButtonsOf("a", "M", kCheckBottomLeft)->m_fFirst, 14.0f);
}

// The spacing dialog of two inner lines, handed over as the notch check hands its two lines: on
// opening the lengths are net (the dart sewn into the chain left out), after a tab change whole.
// A ratio group on a line of no length shows 0 and keeps its ratio on 确定.
TEST_F(GradingCheckTest, SpacingDialogShowsNetLengthsFirstAndKeepsRatiosOfNoLength)
{
    OpenGroups({{"a"}, {"b"}}, {}, {1000, 700}, true, [](CDrawCutPiece& piece, float) {
        if (CheckedPieceName(piece) == "a")
            AddCheckNotchedDartChain(piece);
        else
            AddCheckRatioNotchesOnNothing(piece);
    });
    CDrawCutPiece* a = PieceOf("a", "M");
    CDrawCutPiece* b = PieceOf("b", "M");
    CDrawObj* lineA = a->GetInnerEntity(0);
    CDrawObj* lineB = b->GetInnerEntity(0);
    ASSERT_NE(CheckNotchGroupOf(a, lineA), nullptr);
    ASSERT_NE(CheckNotchGroupOf(b, lineB), nullptr);
    CCheckDlg::CreateNotchSpacingCheck(&View(), a, b, lineA, lineB, CheckNotchGroupOf(a, lineA),
                                       CheckNotchGroupOf(b, lineB));
    CCheckDlg* dlg = Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Row(dlg, 1), (std::vector<float>{100, 0, 100}));
    EXPECT_EQ(Row(dlg, 2), (std::vector<float>{50, 0, 50}));
    EXPECT_EQ(Row(dlg, 6), (std::vector<float>{300, 0, 300}));
    ClickTab(dlg, 2);
    EXPECT_EQ(Row(dlg, 1), (std::vector<float>{100, 0, 100}));
    EXPECT_EQ(Row(dlg, 6), (std::vector<float>{400, 0, 400}));
    TypeCell(dlg, 1, 2, "5");
    Press(dlg, "确定");
    CDrawCutPiece* bL = PieceOf("b", "L");
    EXPECT_EQ(CheckNotchGroupOf(bL, bL->GetInnerEntity(0))->m_afSpacing[0], 0.5f);
}

// 确定 of a check dialog that wrote its edits into the pieces marks the work changed, so that
// closing asks; 取消, or 确定 with nothing edited, leaves it as saved.
TEST_F(GradingCheckTest, ConfirmedEditsMarkTheWorkChanged)
{
    struct Case {
        const char* what;
        bool buttons;   // the button check, else the spacing check
        const char* typed; // into the first value cell; null: nothing
        const char* press;
        bool changed;
    };
    const Case cases[] = {
        {"spacing edited, 取消", false, "22", "取消", false},
        {"spacing left, 确定", false, nullptr, "确定", false},
        {"spacing edited, 确定", false, "22", "确定", true},
        {"first button edited, 确定", true, "12", "确定", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenGroups({{"a"}, {"b"}}, {}, {1000, 700}, true, [](CDrawCutPiece& piece, float) {
            AddCheckOutlineNotches(piece, kCheckRightLower, {20, 30}, false);
            AddCheckButtonRow(piece, kCheckBottomLeft, 3);
        });
        ClickBar(0);
        ClickBar(1);
        if (c.buttons) {
            Frame()->OnCommand(ID_CHECK_NOTCHES);
            PickAt(0, {25, 0});
        } else {
            Frame()->OnCommand(ID_CHECK_DIALOG);
            PickAt(0, {110, 15});
            RightAt(0);
            PickAt(1, {110, 15});
            RightAt(1);
        }
        CCheckDlg* dlg = Dialog();
        ASSERT_NE(dlg, nullptr);
        ASSERT_FALSE(Frame()->GetActiveDocument()->IsModified());
        if (c.typed)
            TypeCell(dlg, 1, 1, c.typed);
        Press(dlg, c.press);
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(Frame()->GetActiveDocument()->IsModified(), c.changed);
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

namespace {

// Counts the paints a window receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

// Each size tab of 检查对话框 shows its own size's figures on the screen: the grid is painted again
// when another tab is picked (the bottom halves of a grow with the sizes: 50, 55, 60), with one
// line on each side (the spacing dialog) and with two lines on one side (the position dialog).
TEST_F(GradingCheckTest, EachSizeTabIsPaintedWithItsOwnLengths)
{
    struct Case {
        const char* what;
        bool twoLines;
        std::vector<std::vector<float>> lengths; // row 净边总长度 on tabs S, M, L
    };
    const Case cases[] = {
        {"spacing dialog", false, {{50, 30, 20}, {55, 30, 25}, {60, 30, 30}}},
        {"position dialog", true, {{100, 30, 70}, {110, 30, 80}, {120, 30, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenGroups({{"a"}, {"b"}}, {}, {1000, 700}, true, [](CDrawCutPiece& piece, float) {
            if (CheckedPieceName(piece) == "a") {
                AddCheckOutlineNotches(piece, kCheckBottomLeft, {20}, false);
                AddCheckOutlineNotches(piece, kCheckBottomRight, {20}, false);
            } else {
                AddCheckOutlineNotches(piece, kCheckRightLower, {20}, false);
            }
        });
        ClickBar(0);
        ClickBar(1);
        Frame()->OnCommand(ID_CHECK_DIALOG);
        PickAt(0, {10, 0});
        if (c.twoLines)
            PickAt(0, {100, 0});
        RightAt(0);
        PickAt(1, {110, 15});
        RightAt(1);
        CCheckDlg* dlg = Dialog();
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->Tabs()->count(), 3);
        PaintCounter counter;
        dlg->Grid()->viewport()->installEventFilter(&counter);
        const int total = dlg->Grid()->m_nRowCount - 1;
        for (int tab : {0, 2, 1}) {
            SCOPED_TRACE(tab);
            counter.paints = 0;
            ClickTab(dlg, tab);
            EXPECT_GT(counter.paints, 0) << "the grid shows the new size's figures";
            EXPECT_EQ(Row(dlg, total), c.lengths[static_cast<size_t>(tab)]);
        }
        dlg->Grid()->viewport()->removeEventFilter(&counter);
        Press(dlg, "取消");
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}
