// The point grading dialog as the grader uses it: 点推码 through the frame, points clicked in the
// view, amounts typed into the grid's cells, buttons and toolbar buttons clicked. The style is a
// rectangle (0,0)-(100,80) in S, M (the base) and L with an inner line carrying two notches and a
// full circle, and an inner line from (70,80) down to (70,60) whose upper end lies on the top
// edge's line from (100,80) to (50,80); its corner (100,80) is graded (-4,-3) in S and (4,3) in L.
// It is written as a graded piece file and opened with 打开.
#include "PointGradeSupport.h"

#include "CutPieceTestSupport.h"
#include "ExtendFile.h"
#include "GridCtrl.h"
#include "GridInPlaceEdit.h"
#include "MessageBox.h"
#include "PopupMenu.h"
#include "ScreenMetrics.h"
#include "Spreading.h"
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace gradora_test;

namespace {

constexpr float kPi = 3.1415927f;

class PointGradeDlgTest : public PointGradeViewTest {
protected:
    void TearDown() override
    {
        CPointGradeDlg::SetFormulaHandler({});
        GradingViewTest::TearDown();
    }

    // The style written and opened, its group shown in the view.
    void OpenStyle()
    {
        Start();
        Frame()->resize(1500, 800);
        {
            GradingSpace space;
            std::vector<PieceSizeRecord> sizes = {MakeSizeRecord("S", 0x0000FF, false),
                                                  MakeSizeRecord("M", 0x808000, true),
                                                  MakeSizeRecord("L", 0x00C0C0, false)};
            ASSERT_TRUE(SetSizeTable(std::move(sizes), &space));
            auto cut = cut_test::CutRectangle(0, 0, 100, 80);
            auto* line = new CDrawPoly;
            line->AddChild(new CDrawLine(20, 30, 50, 30));
            line->AddChild(new CDrawLine(50, 30, 80, 30));
            cut->AddInnerEntity(line, 0);
            cut->AddInnerEntity(new CDrawArc(50, 60, 8, 0, 2 * kPi), 0);
            cut->AddInnerEntity(new CDrawLine(70, 80, 70, 60), 0);
            auto* notches = new CDrawNotches;
            notches->m_fWidth = 3.0f;
            notches->m_fDepth = 5.0f;
            notches->m_afSpacing[0] = 20.0f;
            notches->m_afSpacing[1] = 30.0f;
            notches->m_pPiece = cut.get();
            notches->BuildMarks(line, nullptr);
            cut->AddMark(notches);
            cut->m_info.SetText(CutPieceInfo::kName, "front");
            cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
            cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            ASSERT_TRUE(AddCutPiece(cut, &space));
            // The circle's grading point: on the circle, at its centre.
            CDrawCutPiece* base = space.pieces[1].get();
            int circlePart = -1;
            for (int part = 0; part < 40 && circlePart < 0; ++part)
                if (const CDrawObj* e = GetPiecePart(base, part, &space); e && (e->m_dwType & DOT_ARC))
                    circlePart = part;
            ASSERT_GE(circlePart, 0);
            space.points.AddPoint("front", "fabric", 50, 60, circlePart, -1, 1, 0, nullptr);
            GradePointRecord* circle = space.points.GetAt(IndexIn(space, 50, 60));
            ASSERT_NE(circle, nullptr);
            circle->key = 0;
            const int corner = IndexIn(space, 100, 80);
            ASSERT_GE(corner, 0);
            PropagateGradeDisplacement(corner, space.pieces[0].get(), -4, -3, 0, &space);
            space.points.ClearMarks();
            PropagateGradeDisplacement(corner, space.pieces[2].get(), 4, 3, 0, &space);
            ASSERT_TRUE(WriteExtendFile(Path("style.pie"), &space));
        }
        ASSERT_TRUE(Open(Path("style.pie")));
        ShowOpenedDocument();
        ClickBar(0);
    }
    static int NotchIndex(int n)
    {
        for (int i = 0; i < theGradingSpace.points.GetCount(); ++i)
            if (Record(i)->kind == GradePointRecord::kNotchKind && n-- == 0)
                return i;
        return -1;
    }


    // Where the point of a record's link 0 lies in size k's piece.
    static FloatPoint At(int record, int size)
    {
        const GradePointRecord* r = Record(record);
        CDrawCutPiece* piece = theGradingSpace.pieces[static_cast<size_t>(size)].get();
        return GetPartPoint(piece, r->partIndex[0], r->pointIndex[0], &theGradingSpace);
    }

    // The place of notch point `record` along its line in size k's piece (-1: no notch group).
    static float NotchPlace(int record, int size)
    {
        auto* g = dynamic_cast<CDrawNotches*>(GetPiecePart(theGradingSpace.pieces[static_cast<size_t>(size)].get(),
                                                           Record(record)->partIndex[0], &theGradingSpace));
        if (!g)
            return -1.0f;
        g->UpdatePositions();
        return g->m_afPosition[static_cast<size_t>(Record(record)->pointIndex[0])];
    }

    // The grid's cell as shown, as a number (NaN for an empty cell).
    double Cell(int row, int col)
    {
        CGridCtrl& grid = *Dlg().Grid();
        if (grid.IsCellTextEmpty(row, col))
            return std::nan("");
        return grid.GetCellReal(row, col);
    }
    // A click on a cell of the dialog's grid, and a value typed into one, as the grader does.
    void ClickCell(int row, int col) { ClickGridCell(*Dlg().Grid(), row, col); }
    void TypeIntoCell(int row, int col, const char* text)
    {
        TypeIntoGridCell(Dlg(), *Dlg().Grid(), row, col, text);
    }
    // A click on the button's left part (a radio's or check box's mark).
    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
        shelltest::ProcessEvents();
    }
};

} // namespace

// 点推码 opens the dialog modeless beside the view, grid rows per size; while it is open the four
// grading commands are grey, Esc closes it and they come back. A line grading or equal-division
// dialog greys them as well, and 编辑推码号型 closes whichever is open before the size table.
TEST_F(PointGradeDlgTest, OpensBesideTheViewAndGreysTheGradingCommands)
{
    // A screen wider than the frame: the dialog has room beside the view.
    const CScreenSizeOverride screen(QSize(1920, 1080));
    OpenStyle();
    const unsigned four[] = {ID_GRADE_EDIT_SIZES, ID_GRADE_POINT, ID_GRADE_LINE, ID_GRADE_EQUAL};
    EXPECT_TRUE(Enabled(ID_GRADE_POINT));
    EXPECT_TRUE(Enabled(ID_GRADE_EDIT_SIZES));
    CPointGradeDlg& dlg = OpenDialog();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("点推码"));
    EXPECT_EQ(dlg.Grid()->m_nRowCount, 4);
    EXPECT_EQ(dlg.Grid()->GetCellText(2, 2), "M");
    EXPECT_EQ(dlg.GetToolBar(IDR_POINT_GRADE_AMOUNTS)->actions().size(), 13);
    EXPECT_EQ(dlg.GetToolBar(IDR_POINT_GRADE_FRAME)->actions().size(), 9);
    EXPECT_EQ(dlg.GetToolAction(ID_PG_DIVIDE_L)->toolTip(), QStringLiteral("等分L"));
    EXPECT_FALSE(dlg.m_pPanel->isVisible());
    // Beside the view: its right edge on the view's right edge.
    const QPoint viewRight = View().viewport()->mapToGlobal(QPoint(View().viewport()->width(), 0));
    EXPECT_NEAR(dlg.frameGeometry().right() + 1, viewRight.x(), 2);
    for (unsigned id : four)
        EXPECT_FALSE(Enabled(id)) << id;

    QTest::keyClick(&dlg, Qt::Key_Escape);
    shelltest::ProcessEvents();
    EXPECT_EQ(g_pPointGradeDlg, nullptr);
    EXPECT_TRUE(Enabled(ID_GRADE_POINT));
    EXPECT_TRUE(Enabled(ID_GRADE_EDIT_SIZES));

    // The other two dialogs: grey while open, closed by the size table's command.
    struct LineDlg : CDialog, LineDlgStandIn {
        LineDlg() : CDialog(239, nullptr) {}
        void reject() override { g_pLineGradeDlg = nullptr; }
    } line;
    struct EqualDlg : CDialog, EqualDlgStandIn {
        EqualDlg() : CDialog(242, nullptr) {}
        void reject() override { g_pEqualGradeDlg = nullptr; }
    } equal;
    struct Case {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"point", [&] { OpenDialog(); }},
        {"line", [&] { g_pLineGradeDlg = &line; }},
        {"equal", [&] { g_pEqualGradeDlg = &equal; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        for (unsigned id : four)
            EXPECT_FALSE(Enabled(id)) << id;
        Frame()->RouteCommand(ID_GRADE_EDIT_SIZES, nullptr);
        shelltest::ProcessEvents();
        EXPECT_FALSE(AnyGradeDialogOpen());
        EXPECT_TRUE(Enabled(ID_GRADE_POINT));
    }
}

// A click on a point shows its amounts: an ordinary point dX and dY (here the corner, relative:
// S −4 −3, L 4 3), a notch point a column " dL" with kind 0 and 跟随点 grey, a circle point " dR";
// the base row holds 0 and is not editable.
TEST_F(PointGradeDlgTest, AClickOnAPointShowsItsAmounts)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    struct Case {
        const char* what;
        int record;
        int columns;
        const char* heading;
        double s[2], l[2];
        bool follow, fixed;
    };
    const Case cases[] = {
        {"corner", IndexAt(100, 80), 5, "    dY", {-4, -3}, {4, 3}, false, false},
        {"notch", NotchIndex(0), 6, " dL", {0, 0}, {0, 0}, false, true},
        {"circle", IndexAt(50, 60), 6, " dR", {0, 0}, {0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.record, 0);
        const GradePointRecord& r = *Record(c.record);
        ClickPoint(r.x, r.y);
        EXPECT_EQ(dlg.GetCurrentPoint(), c.record);
        CGridCtrl& grid = *dlg.Grid();
        ASSERT_EQ(grid.m_nColCount, c.columns);
        EXPECT_EQ(grid.GetCellText(0, c.columns == 6 ? 5 : 4), c.heading);
        EXPECT_NEAR(Cell(1, 3), c.s[0], 1e-3);
        EXPECT_NEAR(Cell(1, 4), c.s[1], 1e-3);
        EXPECT_NEAR(Cell(3, 3), c.l[0], 1e-3);
        EXPECT_NEAR(Cell(3, 4), c.l[1], 1e-3);
        // The base row holds 0 and takes nothing typed.
        TypeIntoCell(2, 3, "7");
        EXPECT_NEAR(Cell(2, 3), 0.0, 1e-6);
        EXPECT_TRUE(dlg.m_pKind[0]->isChecked());
        EXPECT_EQ(dlg.m_pKind[1]->isEnabled(), c.follow);
        EXPECT_EQ(dlg.m_pKind[2]->isEnabled(), c.fixed);
        EXPECT_TRUE(dlg.m_pGrade->isEnabled());
    }
    // A click on nothing clears the current point and keeps the table.
    ClickPoint(70, 10);
    EXPECT_EQ(dlg.GetCurrentPoint(), -1);
    EXPECT_EQ(dlg.State().shown, IndexAt(50, 60));
}

// Amounts typed into the grid and 放码: absolute L dX 10 puts the corner at (110, 83) in L, an
// empty S cell keeps S; relative amounts −5 (S) and 5 (L) in dY; the notch's dL by 等分L moves the
// notch along its line; the circle's dR changes its radius.
TEST_F(PointGradeDlgTest, TypedAmountsAndTheGradingStep)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80);
    ClickPoint(100, 80);
    Click(dlg.m_pAmountMode[0]);
    EXPECT_EQ(dlg.State().mode, kAbsoluteAmounts);
    TypeIntoCell(3, 3, "10");
    EXPECT_NEAR(Cell(3, 3), 10.0, 1e-4);
    Click(dlg.m_pGrade);
    EXPECT_NEAR(At(corner, 2).x, 110.0f, 1e-3);
    EXPECT_NEAR(At(corner, 2).y, 83.0f, 1e-3);
    EXPECT_NEAR(At(corner, 0).x, 96.0f, 1e-3);
    EXPECT_NEAR(At(corner, 1).x, 100.0f, 1e-3);

    Click(dlg.m_pAmountMode[1]);
    EXPECT_NEAR(Cell(3, 3), 10.0, 1e-4);
    TypeIntoCell(1, 4, "-5");
    TypeIntoCell(3, 4, "5");
    Click(dlg.m_pGrade);
    EXPECT_NEAR(At(corner, 0).y, 75.0f, 1e-3);
    EXPECT_NEAR(At(corner, 2).y, 85.0f, 1e-3);

    // The circle: dR 2 in L, 放码.
    const int circle = IndexAt(50, 60);
    ClickPoint(50, 60);
    ASSERT_EQ(dlg.GetCurrentPoint(), circle);
    TypeIntoCell(3, 5, "2");
    Click(dlg.m_pGrade);
    const auto* arc = dynamic_cast<const CDrawArc*>(
        GetPiecePart(theGradingSpace.pieces[2].get(), Record(circle)->partIndex[0], &theGradingSpace));
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->GetRadius(), 10.0f, 1e-3);

    // The second notch: dL 4 in L, 等分L gives S −4 and L 4 and places the notch at once.
    const int notch = NotchIndex(1);
    const GradePointRecord& n = *Record(notch);
    ClickPoint(n.x, n.y);
    ASSERT_EQ(dlg.GetCurrentPoint(), notch);
    TypeIntoCell(3, 5, "4");
    Tool(ID_PG_DIVIDE_L);
    EXPECT_NEAR(Cell(1, 5), -4.0, 1e-4);
    auto notchIn = [&](int size) {
        return dynamic_cast<CDrawNotches*>(
            GetPiecePart(theGradingSpace.pieces[static_cast<size_t>(size)].get(), n.partIndex[0], &theGradingSpace));
    };
    ASSERT_NE(notchIn(2), nullptr);
    notchIn(1)->UpdatePositions();
    notchIn(2)->UpdatePositions();
    notchIn(0)->UpdatePositions();
    EXPECT_NEAR(notchIn(2)->m_afPosition[1] - notchIn(1)->m_afPosition[1], 4.0f, 1e-3);
    EXPECT_NEAR(notchIn(0)->m_afPosition[1] - notchIn(1)->m_afPosition[1], -4.0f, 1e-3);

    // POINT_GRADE_SCREENSHOT names a file that receives the window with the dialog on the notch
    // point beside the view, for a person to look at.
    if (const char* keep = std::getenv("POINT_GRADE_SCREENSHOT"); keep && *keep) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shelltest::ProcessEvents();
        QImage shot = Frame()->grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(dlg.geometry().topLeft() - Frame()->geometry().topLeft(), dlg.grab());
        painter.end();
        shot.save(QString::fromLocal8Bit(keep));
    }
}

// The angle frame: (4, 3) in L turned to 30 degrees shows (4.964, 0.598); angle mode off shows
// (4, 3) again and leaves the record at 0; ±90 turns wrap at 180.
TEST_F(PointGradeDlgTest, AngleModeTurnsTheAmounts)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80);
    ClickPoint(100, 80);
    Click(dlg.m_pAmountMode[0]);
    EXPECT_FALSE(dlg.m_pAngle->isEnabled());
    Click(dlg.m_pAngleMode);
    EXPECT_TRUE(dlg.m_pAngle->isEnabled());
    EXPECT_EQ(Record(corner)->angleMode, 1);
    dlg.m_pAngle->selectAll();
    QTest::keyClicks(dlg.m_pAngle, "30");
    const double c30 = std::cos(30 * kPi / 180), s30 = std::sin(30 * kPi / 180);
    EXPECT_NEAR(Cell(3, 3), 4 * c30 + 3 * s30, 1e-3);
    EXPECT_NEAR(Cell(3, 4), 3 * c30 - 4 * s30, 1e-3);
    EXPECT_FLOAT_EQ(Record(corner)->angle, 30.0f);

    struct Turn {
        float from;
        unsigned id;
        float to;
    } turns[] = {{-120, ID_PG_TURN_CW, 150}, {120, ID_PG_TURN_CCW, -150}};
    for (const Turn& t : turns) {
        dlg.m_pAngle->selectAll();
        QTest::keyClicks(dlg.m_pAngle, QString::number(static_cast<double>(t.from)));
        Tool(t.id);
        EXPECT_FLOAT_EQ(dlg.GetAngle(), t.to);
        EXPECT_FLOAT_EQ(Record(corner)->angle, t.to);
    }

    Click(dlg.m_pAngleMode);
    EXPECT_NEAR(Cell(3, 3), 4.0, 1e-3);
    EXPECT_NEAR(Cell(3, 4), 3.0, 1e-3);
    EXPECT_EQ(Record(corner)->angleMode, 0);
    EXPECT_EQ(Record(corner)->angle, 0.0f);
    EXPECT_FALSE(dlg.m_pAngle->isEnabled());
}

// The amount buttons on the corner (relative S −4 −3, L 4 3), each followed by the step: X取反
// moves L's corner to x 96, Y归零 puts S and L at y 80; the key D over a dX cell divides dX
// equally (S −s, L s from L's 7); 切线方向 and 法线方向 take the right edge's direction (90, 180);
// 点对齐 off every point aligns at the (missing) grain line; on the corner it brings every size's
// corner onto the base's.
TEST_F(PointGradeDlgTest, AmountButtonsDirectionsAndAlign)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80);
    ClickPoint(100, 80);
    Tool(ID_PG_NEGATE_X);
    EXPECT_NEAR(Cell(3, 3), -4.0, 1e-4);
    EXPECT_NEAR(At(corner, 2).x, 96.0f, 1e-3);
    EXPECT_NEAR(At(corner, 0).x, 104.0f, 1e-3);
    Tool(ID_PG_ZERO_Y);
    EXPECT_NEAR(At(corner, 0).y, 80.0f, 1e-3);
    EXPECT_NEAR(At(corner, 2).y, 80.0f, 1e-3);

    TypeIntoCell(3, 3, "7");
    QTest::keyClick(dlg.Grid(), Qt::Key_D);
    shelltest::ProcessEvents();
    EXPECT_NEAR(Cell(1, 3), -7.0, 1e-4);
    // The D opened no cell for editing: an Enter after it leaves L's 7.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dlg.Grid(), Qt::Key_Return);
    shelltest::ProcessEvents();
    EXPECT_NEAR(Cell(3, 3), 7.0, 1e-4);
    EXPECT_NEAR(At(corner, 0).x, 93.0f, 1e-3);
    EXPECT_NEAR(At(corner, 2).x, 107.0f, 1e-3);

    Click(dlg.m_pAngleMode);
    struct Direction {
        unsigned id;
        float angle;
    } directions[] = {{ID_PG_TANGENT, 90.0f}, {ID_PG_NORMAL, 180.0f}};
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.id);
        ClickPoint(100, 80); // the link cycle starts again at link 0, the right edge's upper line
        Tool(d.id);
        EXPECT_NEAR(dlg.GetAngle(), d.angle, 1e-3);
        EXPECT_NEAR(Record(corner)->angle, d.angle, 1e-3);
    }
    Click(dlg.m_pAngleMode);

    // Off every point: at the grain line, which the style has none of; the pick ends all the same.
    Tool(ID_PG_ALIGN);
    ClickPoint(70, 10);
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    EXPECT_NEAR(At(corner, 2).x, 107.0f, 1e-3);
    ClickPoint(100, 80);
    Tool(ID_PG_ALIGN);
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_ALIGN);
    EXPECT_EQ(dlg.GetCurrentPoint(), -1);
    EXPECT_EQ(Frame()->GetPaneText(0), QStringLiteral("选择对齐裁片的基准点"));
    ClickPoint(100, 80);
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    for (int size : {0, 2}) {
        EXPECT_NEAR(At(corner, size).x, 100.0f, 1e-3) << size;
        EXPECT_NEAR(At(corner, size).y, 80.0f, 1e-3) << size;
    }
}

// Copy and mirror through a pick in the view: the toolbar button sets the prompt and the mode,
// the click on the source copies its amounts, grades the current point and ends the mode; 镜像点
// at a target whose source has only a dY formula F gives "-(F)" in the dY box only.
TEST_F(PointGradeDlgTest, CopyAndMirrorPicks)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80), target = IndexAt(0, 80);
    ASSERT_GE(target, 0);
    std::strcpy(Record(corner)->dyRule, "B/4");
    struct Case {
        unsigned id;
        const char* prompt;
        double lx, ly; // L's amounts after the pick (relative)
        const char* dx;
        const char* dy;
    } cases[] = {
        {ID_PG_COPY_X, "选择拷贝X放码量来自的关键点(右键取消操作)", 4, 0, "", ""},
        {ID_PG_MIRROR_POINT, "选择拷贝-XY放码量来自的关键点(右键取消操作)", -4, -3, "", "-(B/4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ClickPoint(0, 80);
        ASSERT_EQ(dlg.GetCurrentPoint(), target);
        Tool(c.id);
        EXPECT_EQ(Frame()->GetPaneText(0), QString::fromUtf8(c.prompt));
        EXPECT_NE(g_nGradeMode, GRADE_PICK_NONE);
        ClickPoint(100, 80);
        EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
        EXPECT_TRUE(Frame()->GetPaneText(0).isEmpty());
        EXPECT_NEAR(Cell(3, 3), c.lx, 1e-3);
        EXPECT_NEAR(Cell(3, 4), c.ly, 1e-3);
        EXPECT_EQ(dlg.m_pDx->text(), QString::fromUtf8(c.dx));
        EXPECT_EQ(dlg.m_pDy->text(), QString::fromUtf8(c.dy));
        EXPECT_EQ(std::string(Record(target)->dyRule), c.dy);
        // The target moved in L by what it took.
        EXPECT_NEAR(At(target, 2).x, 0.0f + static_cast<float>(c.lx), 1e-3);
        EXPECT_NEAR(At(target, 2).y, 80.0f + static_cast<float>(c.ly), 1e-3);
    }
}

// Next and previous step through the group's grading points; a follow point gives up its number
// and the later points move up; a box over several points enters multi-point mode (dX and dY
// emptied, 跟随点 and 定长点 grey) and 放码 with an L dX of 6 puts each marked point 6 right of its
// base place in L.
TEST_F(PointGradeDlgTest, StepsKindsAndSeveralPoints)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80);
    ClickPoint(100, 80);
    Click(dlg.m_pNext);
    const int next = dlg.GetCurrentPoint();
    EXPECT_NE(next, corner);
    EXPECT_TRUE(Record(next)->grading);
    Click(dlg.m_pPrevious);
    EXPECT_EQ(dlg.GetCurrentPoint(), corner);

    // The circle point (no second flag) made a follow point and back.
    const int circle = IndexAt(50, 60);
    ClickPoint(50, 60);
    const int number = Record(circle)->ordinal;
    ASSERT_GE(number, 0);
    Click(dlg.m_pKind[1]);
    EXPECT_EQ(Record(circle)->grading, 0);
    EXPECT_EQ(Record(circle)->ordinal, -1);
    EXPECT_FALSE(dlg.m_pGrade->isEnabled());
    Click(dlg.m_pKind[0]);
    EXPECT_EQ(Record(circle)->grading, 1);
    EXPECT_TRUE(dlg.m_pGrade->isEnabled());

    // A box over the right side's points (100, 0), (100, 40), (100, 80) and the inner line's end (80, 30).
    const int low = IndexAt(100, 0);
    ASSERT_GE(low, 0);
    LeftDrag(ClientOf(InNest(0, {75, -20})), ClientOf(InNest(0, {130, 100})));
    EXPECT_TRUE(dlg.State().multi);
    EXPECT_EQ(dlg.GetCurrentPoint(), -1);
    EXPECT_EQ(dlg.Grid()->m_nColCount, 5);
    EXPECT_TRUE(std::isnan(Cell(3, 3)));
    EXPECT_FALSE(dlg.m_pKind[1]->isEnabled());
    const FloatPoint cornerBefore = At(corner, 2);
    TypeIntoCell(3, 3, "6");
    Click(dlg.m_pGrade);
    EXPECT_NEAR(At(low, 2).x, 106.0f, 1e-3);
    EXPECT_NEAR(At(corner, 2).x, 106.0f, 1e-3);
    // The empty dY keeps each point where it was in y.
    EXPECT_NEAR(At(corner, 2).y, cornerBefore.y, 1e-3);
}

// 定长点 at the inner line's end (70, 80), a follow point on the top edge's line from (100, 80) to
// (50, 80), asks for the end; a click on the line's first point records −2, on its last −3, and
// the point is placed again in every size. 放码 of the corner then moves the line's start in S
// and L, and the point keeps its length along the line to the end picked: 30 from (100, 80), or
// 20 from (50, 80). 跟随点 gives the link up again.
TEST_F(PointGradeDlgTest, FixedLengthPick)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int end = IndexAt(70, 80);
    ASSERT_GE(end, 0);
    ASSERT_EQ(Record(end)->linkCount, 2);
    const int edge = Record(end)->partIndex[1];
    struct Case {
        FloatPoint pick;
        int index;
        float length; // along the edge from the end picked
        const char* s; // the corner's absolute dX typed for S and L
        const char* l;
    } cases[] = {{{100, 80}, -2, 30, "-8", "10"}, {{50, 80}, -3, 20, "-6", "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto keepsLength = [&](const char* when) {
            SCOPED_TRACE(when);
            for (int size = 0; size < 3; ++size) {
                CDrawCutPiece* piece = theGradingSpace.pieces[static_cast<size_t>(size)].get();
                const CDrawObj* line = GetPiecePart(piece, edge, &theGradingSpace);
                ASSERT_NE(line, nullptr);
                const int last = line->GetPointCount() - 1;
                FloatPoint from{line->GetPointX(0), line->GetPointY(0)};
                FloatPoint to{line->GetPointX(last), line->GetPointY(last)};
                if (c.index == -3)
                    std::swap(from, to);
                const float d = std::hypot(to.x - from.x, to.y - from.y);
                const FloatPoint p = At(end, size);
                EXPECT_NEAR(p.x, from.x + c.length * (to.x - from.x) / d, 2e-3) << size;
                EXPECT_NEAR(p.y, from.y + c.length * (to.y - from.y) / d, 2e-3) << size;
            }
        };
        ClickPoint(70, 80);
        ASSERT_EQ(dlg.GetCurrentPoint(), end);
        EXPECT_TRUE(dlg.m_pKind[1]->isChecked());
        EXPECT_FALSE(dlg.m_pGrade->isEnabled());
        ASSERT_TRUE(dlg.m_pKind[2]->isEnabled());
        Click(dlg.m_pKind[2]);
        EXPECT_EQ(g_nGradeMode, GRADE_PICK_FIXED_LENGTH);
        EXPECT_EQ(Frame()->GetPaneText(0), QStringLiteral("选择与此点定长的端点(右键取消操作)"));
        ClickPoint(c.pick.x, c.pick.y);
        EXPECT_EQ(Record(end)->pointIndex[1], c.index);
        EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
        EXPECT_TRUE(Frame()->GetPaneText(0).isEmpty());
        keepsLength("picked");

        ClickPoint(100, 80);
        Click(dlg.m_pAmountMode[0]);
        TypeIntoCell(1, 3, c.s);
        TypeIntoCell(3, 3, c.l);
        Click(dlg.m_pGrade);
        EXPECT_NEAR(At(IndexAt(100, 80), 2).x, 100.0f + std::strtof(c.l, nullptr), 1e-3);
        keepsLength("graded");

        ClickPoint(70, 80);
        EXPECT_TRUE(dlg.m_pKind[2]->isChecked());
        Click(dlg.m_pKind[1]);
        EXPECT_EQ(Record(end)->pointIndex[1], -1);
    }
}

// On a screen 1600 pixels wide, with the view's right edge near the screen's, 点推码 opens wholly
// on the screen, stays there when a formula box's focus opens the right-hand panel, and opens
// there again after Esc.
TEST_F(PointGradeDlgTest, TheDialogAndItsPanelOpenWhollyOnTheScreen)
{
    const QRect screenArea(0, 0, 1600, 900);
    const CScreenSizeOverride screen(screenArea.size());
    OpenStyle();
    Frame()->move(100, 0);
    shelltest::ProcessEvents();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        CPointGradeDlg& dlg = OpenDialog();
        EXPECT_TRUE(screenArea.contains(dlg.frameGeometry()));
        ClickPoint(100, 80);
        QTest::mouseClick(dlg.m_pDx, Qt::LeftButton);
        shelltest::ProcessEvents();
        ASSERT_TRUE(dlg.m_pPanel->isVisible());
        EXPECT_TRUE(screenArea.contains(dlg.frameGeometry()))
            << dlg.frameGeometry().right() - screenArea.right() << " pixels past the right edge";
        QTest::keyClick(&dlg, Qt::Key_Escape);
        shelltest::ProcessEvents();
        ASSERT_EQ(g_pPointGradeDlg, nullptr);
    }
}

// A click that puts the focus into a value box (DX, DY, the angle) selects what it holds: what is
// typed next replaces it, whatever was there.
TEST_F(PointGradeDlgTest, AValueTypedAfterAClickReplacesWhatTheBoxHeld)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80);
    ClickPoint(100, 80);
    Click(dlg.m_pAngleMode);
    ASSERT_TRUE(dlg.m_pAngle->isEnabled());
    dlg.activateWindow();
    shelltest::ProcessEvents();
    for (const char* typed : {"10", "10", "5"})
        for (QLineEdit* box : {dlg.m_pDx, dlg.m_pDy, dlg.m_pAngle}) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + typed);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
            shelltest::ProcessEvents();
            ASSERT_TRUE(box->hasFocus());
            QTest::keyClicks(box, typed);
            EXPECT_EQ(box->text(), QString::fromLatin1(typed));
        }
    EXPECT_STREQ(Record(corner)->dxRule, "5");
    EXPECT_STREQ(Record(corner)->dyRule, "5");
    EXPECT_NEAR(Record(corner)->angle, 5.0f, 1e-4);
}

// The grader's path to a value: a point clicked in the view, so that the main window is active and
// the dialog not, then a click into DX or DY, which activates the dialog as it comes (the window
// system does so before the press arrives, or after it). The box's text is selected all the same,
// and the panel opens; what is entered next replaces it, typed or with the keypad's keys. A part
// of the text selected is replaced by a keypad key as by a key typed.
TEST_F(PointGradeDlgTest, AValueEnteredAfterAClickFromTheMainWindowReplacesWhatTheBoxHeld)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80);
    auto key = [&](QChar text) {
        for (QPushButton* k : dlg.m_keypad)
            if (k->text() == QString(text)) {
                Click(k);
                return;
            }
        ADD_FAILURE() << "no key " << text.toLatin1();
    };
    for (const bool activatedFirst : {true, false})
        for (const bool keypad : {false, true})
            for (QLineEdit* box : {dlg.m_pDx, dlg.m_pDy}) {
                auto rule = [&] {
                    return std::string(box == dlg.m_pDx ? Record(corner)->dxRule : Record(corner)->dyRule);
                };
                for (const char* value : {"10", "10"}) {
                    SCOPED_TRACE(std::string(activatedFirst ? "activated before the press, " : "activated after it, ") +
                                 (keypad ? "the keypad, " : "typed, ") + (box == dlg.m_pDx ? "DX" : "DY"));
                    ClickPoint(100, 80);
                    ASSERT_EQ(dlg.GetCurrentPoint(), corner);
                    Frame()->activateWindow();
                    shelltest::ProcessEvents();
                    ASSERT_EQ(QApplication::activeWindow(), Frame());
                    if (activatedFirst) {
                        dlg.activateWindow();
                        shelltest::ProcessEvents();
                        ASSERT_TRUE(dlg.isActiveWindow());
                    }
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
                    if (!activatedFirst)
                        dlg.activateWindow();
                    shelltest::ProcessEvents();
                    ASSERT_TRUE(box->hasFocus());
                    EXPECT_TRUE(dlg.m_pPanel->isVisible());
                    EXPECT_EQ(box->selectedText(), box->text());
                    if (keypad)
                        for (const QChar c : QString::fromLatin1(value))
                            key(c);
                    else
                        QTest::keyClicks(box, value);
                    EXPECT_EQ(box->text(), QString::fromLatin1(value));
                    EXPECT_EQ(rule(), value);
                }
                // A part selected: the last figure.
                QTest::keyClick(box, Qt::Key_End);
                QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
                ASSERT_EQ(box->selectedText(), QStringLiteral("0"));
                key('5');
                EXPECT_EQ(box->text(), QStringLiteral("15"));
                EXPECT_EQ(rule(), "15");
            }
}

// The first click into a formula box opens the right-hand panel without moving any control under
// the pointer: beside the view against the right edge of the screen the panel opens on the
// dialog's left and the dialog grows leftwards; where the screen has room it opens on the right.
// 隐藏变量表 leaves the controls where they were as well. A click aimed at 放码 still hits it.
TEST_F(PointGradeDlgTest, TheRulePanelOpensWithoutMovingTheControls)
{
    const QRect screenArea(0, 0, 1600, 900);
    const CScreenSizeOverride screen(screenArea.size());
    OpenStyle();
    Frame()->move(100, 0);
    shelltest::ProcessEvents();
    for (const bool movedLeft : {false, true}) {
        SCOPED_TRACE(movedLeft ? "moved to the left" : "beside the view");
        CPointGradeDlg& dlg = OpenDialog();
        if (movedLeft)
            dlg.move(300, 100);
        shelltest::ProcessEvents();
        ClickPoint(100, 80);
        const std::vector<QWidget*> controls = {dlg.m_pGrade, dlg.m_pNext, dlg.m_pPrevious, dlg.m_pDx, dlg.m_pDy,
                                                dlg.m_pSaveRule, dlg.Grid()};
        auto places = [&] {
            std::vector<QPoint> at;
            for (QWidget* w : controls)
                at.push_back(w->mapToGlobal(QPoint(0, 0)));
            return at;
        };
        const std::vector<QPoint> before = places();
        const QPoint grade = dlg.m_pGrade->mapToGlobal(dlg.m_pGrade->rect().center());
        QTest::mouseClick(dlg.m_pDx, Qt::LeftButton);
        shelltest::ProcessEvents();
        ASSERT_TRUE(dlg.m_pPanel->isVisible());
        EXPECT_EQ(places(), before);
        EXPECT_EQ(dlg.childAt(dlg.mapFromGlobal(grade)), dlg.m_pGrade);
        EXPECT_TRUE(screenArea.contains(dlg.frameGeometry()));
        EXPECT_EQ(dlg.width(), dlg.GetNarrowSize().width() + CPointGradeDlg::kPanelWidth);
        const int panelX = dlg.m_pPanel->mapToGlobal(QPoint(0, 0)).x();
        if (movedLeft)
            EXPECT_GT(panelX, dlg.m_pGrade->mapToGlobal(QPoint(0, 0)).x());
        else
            EXPECT_LT(panelX, dlg.m_pGrade->mapToGlobal(QPoint(0, 0)).x());

        Click(dlg.m_pHideVariables);
        EXPECT_FALSE(dlg.m_pPanel->isVisible());
        EXPECT_EQ(dlg.size(), dlg.GetNarrowSize());
        EXPECT_EQ(places(), before);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        shelltest::ProcessEvents();
        ASSERT_EQ(g_pPointGradeDlg, nullptr);
    }
}

// The formula boxes store their texts in the current record, at most 99 bytes cut on a whole
// character; a focused box widens the dialog by the panel, 隐藏变量表 narrows it; Enter reaches
// the formula handler with the box and its text.
TEST_F(PointGradeDlgTest, FormulaBoxesAndThePanel)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80);
    ClickPoint(100, 80);
    std::vector<CPointGradeDlg::FormulaRequest> asked;
    CPointGradeDlg::SetFormulaHandler(
        [&](CPointGradeDlg&, const CPointGradeDlg::FormulaRequest& r) { asked.push_back(r); });
    const QSize narrow = dlg.GetNarrowSize();
    dlg.activateWindow();
    dlg.m_pDy->setFocus();
    shelltest::ProcessEvents();
    EXPECT_EQ(dlg.GetFormulaFocus(), 2);
    EXPECT_TRUE(dlg.m_pPanel->isVisible());
    EXPECT_EQ(dlg.width(), narrow.width() + CPointGradeDlg::kPanelWidth);
    QTest::keyClicks(dlg.m_pDy, "B/4");
    EXPECT_STREQ(Record(corner)->dyRule, "B/4");
    QTest::keyClick(dlg.m_pDy, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].box, 2);
    EXPECT_EQ(asked[0].formula, "B/4");
    EXPECT_TRUE(dlg.isVisible());

    // 60 two-byte characters: 49 whole ones are kept (98 bytes).
    dlg.m_pDx->setText(QString(60, QChar(0x80F8)));
    EXPECT_EQ(std::strlen(Record(corner)->dxRule), 98u);
    EXPECT_EQ(dlg.m_pDx->text().size(), 49);

    Click(dlg.m_pHideVariables);
    EXPECT_FALSE(dlg.m_pPanel->isVisible());
    EXPECT_EQ(dlg.size(), narrow);
}

// The sizes' check boxes: a click on L's hides L in the view's nests and clicking again shows it.
TEST_F(PointGradeDlgTest, HidingASize)
{
    OpenStyle();
    OpenDialog();
    ClickCell(3, 0); // the cell made current
    for (bool shown : {false, true}) {
        ClickCell(3, 0);
        EXPECT_EQ(IsSizeShown(theGradingSpace.sizes[2]), shown);
    }
}

// A box over several points before any single point was clicked: the grid's base row is still
// M's, so S takes its typed amount and 放码 moves the marked points in S and L.
TEST_F(PointGradeDlgTest, SeveralPointsBeforeAnySinglePoint)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int corner = IndexAt(100, 80), low = IndexAt(100, 0);
    ASSERT_GE(low, 0);
    LeftDrag(ClientOf(InNest(0, {75, -20})), ClientOf(InNest(0, {130, 100})));
    ASSERT_TRUE(dlg.State().multi);
    TypeIntoCell(1, 3, "-6");
    TypeIntoCell(3, 3, "6");
    // The base row takes nothing typed.
    TypeIntoCell(2, 3, "9");
    EXPECT_NEAR(Cell(1, 3), -6.0, 1e-4);
    EXPECT_NEAR(Cell(2, 3), 0.0, 1e-6);
    Click(dlg.m_pGrade);
    for (int record : {corner, low}) {
        SCOPED_TRACE(record);
        EXPECT_NEAR(At(record, 0).x, 94.0f, 1e-3);
        EXPECT_NEAR(At(record, 1).x, 100.0f, 1e-3);
        EXPECT_NEAR(At(record, 2).x, 106.0f, 1e-3);
    }
}

// Closing the document while the dialog is open on a point takes the dialog with it, and the
// grading commands come back.
TEST_F(PointGradeDlgTest, TheDialogGoesWithItsDocument)
{
    OpenStyle();
    OpenDialog();
    ClickPoint(100, 80);
    CloseDocument();
    EXPECT_EQ(g_pPointGradeDlg, nullptr);
    ASSERT_TRUE(Open(Path("style.pie")));
    EXPECT_TRUE(Enabled(ID_GRADE_POINT));
}

// What the grader does in the dialog marks the document changed only when the work changes: a
// click on a point does not; a size hidden or shown (the file keeps which sizes show), 放码, a
// typed or copied formula or a point's kind does, and 保存 clears it again with the file written.
TEST_F(PointGradeDlgTest, GradingWorkMarksTheDocumentChangedUntilItIsSaved)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    CDesignDoc& doc = *Frame()->GetActiveDocument();
    ASSERT_FALSE(doc.IsModified());
    struct Step {
        const char* what;
        std::function<void()> act;
        bool changes;
    };
    const Step steps[] = {
        {"a click on a point", [&] { ClickPoint(100, 80); }, false},
        {"a size hidden", [&] { ClickCell(3, 0); ClickCell(3, 0); }, true},
        {"the size shown again", [&] { ClickCell(3, 0); }, true},
        {"an amount typed but not graded", [&] { TypeIntoCell(3, 3, "10"); }, false},
        {"放码", [&] { Click(dlg.m_pGrade); }, true},
        {"a formula typed", [&] { QTest::keyClicks(dlg.m_pDy, "B/4"); }, true},
        {"another point shown", [&] { ClickPoint(50, 60); }, false},
        {"that point made a follow point", [&] { Click(dlg.m_pKind[1]); }, true},
        {"the first point's dY formula copied to it", [&] { Tool(ID_PG_COPY_Y); ClickPoint(100, 80); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::vector<uint8_t> before = shelltest::ReadBytes(Path("style.pie"));
        step.act();
        EXPECT_EQ(doc.IsModified(), step.changes);
        Frame()->OnCommand(ID_FILE_SAVE);
        EXPECT_FALSE(doc.IsModified());
        if (step.changes) {
            EXPECT_NE(shelltest::ReadBytes(Path("style.pie")), before);
        }
    }
}

// 放码 at one point asks nothing of the next: a notch point shown after it keeps its place under
// X归零 (only 放码, the copies and 等分Y at the notch place it along its line).
TEST_F(PointGradeDlgTest, ANotchKeepsItsPlaceUnderZeroAfterAnotherPointsGrading)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int notch = NotchIndex(1);
    ASSERT_GE(notch, 0);
    const GradePointRecord& n = *Record(notch);
    auto place = [&](int size) { return NotchPlace(notch, size); };
    // L's notch 4 further along its line.
    ClickPoint(n.x, n.y);
    TypeIntoCell(3, 5, "4");
    Tool(ID_PG_DIVIDE_L);
    const float before = place(2);
    ASSERT_NEAR(before - place(1), 4.0f, 1e-3);

    ClickPoint(100, 80);
    Click(dlg.m_pGrade);
    ClickPoint(n.x, n.y);
    ASSERT_EQ(dlg.GetCurrentPoint(), notch);
    Tool(ID_PG_ZERO_X);
    EXPECT_NEAR(place(2), before, 1e-3);
}

// A copy pick at a notch point given up with the right button takes back what the button did: the
// dL column shows the notch's amounts again and no 放码 is left pending, so X取反 and 等分L
// afterwards leave the notch where it is.
TEST_F(PointGradeDlgTest, AGivenUpCopyPickAtANotchLeavesItInPlace)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    const int notch = NotchIndex(1);
    ASSERT_GE(notch, 0);
    const GradePointRecord& n = *Record(notch);
    // L's notch 4 further along its line, S's 4 back.
    ClickPoint(n.x, n.y);
    TypeIntoCell(3, 5, "4");
    Tool(ID_PG_DIVIDE_L);
    const float s = NotchPlace(notch, 0), l = NotchPlace(notch, 2);
    ASSERT_NEAR(l - NotchPlace(notch, 1), 4.0f, 1e-3);
    for (unsigned id : {ID_PG_COPY_X, ID_PG_COPY_POINT, ID_PG_MIRROR_POINT}) {
        SCOPED_TRACE(id);
        ClickPoint(n.x, n.y);
        ASSERT_EQ(dlg.GetCurrentPoint(), notch);
        ASSERT_NEAR(Cell(3, 5), 4.0, 1e-3);
        Tool(id);
        EXPECT_NEAR(Cell(3, 5), 0.0, 1e-6);
        RightClick(ClientOf(InNest(0, {70, 10})));
        EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
        EXPECT_NEAR(Cell(1, 5), -4.0, 1e-3);
        EXPECT_NEAR(Cell(3, 5), 4.0, 1e-3);
        Tool(ID_PG_NEGATE_X);
        Tool(ID_PG_DIVIDE_L);
        EXPECT_NEAR(NotchPlace(notch, 0), s, 1e-3);
        EXPECT_NEAR(NotchPlace(notch, 2), l, 1e-3);
    }
}

// 删除裁片 of another group while the dialog shows a point: the shown point of b stays b's, and 放码
// grades it with the amounts typed; c, whose records took the freed places, stays as it was. When
// the shown point's own group is deleted the dialog is left without a point: 放码 grades nothing.
TEST_F(PointGradeDlgTest, ThePointShownStaysItsOwnWhenAGroupIsDeleted)
{
    struct Case {
        const char* what;
        int deleted; // the nest whose group goes: 0 a, 1 b
        FloatPoint bCornerL; // b's corner (100, 80) in L after 放码
    };
    const Case cases[] = {
        {"another group deleted", 0, {110, 80}},
        {"the point's own group deleted", 1, {100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Frame()->resize(1500, 800);
        {
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable({MakeSizeRecord("S", 0x0000FF, false), MakeSizeRecord("M", 0x808000, true),
                                      MakeSizeRecord("L", 0x00C0C0, false)},
                                     &space));
            for (const char* name : {"a", "b", "c"}) {
                auto cut = cut_test::CutRectangle(0, 0, 100, 80);
                cut->m_info.SetText(CutPieceInfo::kName, name);
                cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
                cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
                ASSERT_TRUE(AddCutPiece(cut, &space));
            }
            ASSERT_TRUE(WriteExtendFile(Path("abc.pie"), &space));
        }
        ASSERT_TRUE(Open(Path("abc.pie")));
        ShowOpenedDocument();
        ClickBar(0);
        ClickBar(1);
        ASSERT_EQ(View().GetNestCount(), 2);
        CPointGradeDlg& dlg = OpenDialog();
        LeftClick(ClientOf(InNest(1, {100, 80})));
        auto corner = [](const char* name, const char* size) {
            CDrawCutPiece* piece = FindPieceOfSize(name, "fabric", size, &theGradingSpace);
            const auto pos = theGradingSpace.points.FindIndexAt(name, "fabric", 100, 80);
            const GradePointRecord* r = pos ? CGradePointList::GetRecord(pos) : nullptr;
            return piece && r ? GetPartPoint(piece, r->partIndex[0], r->pointIndex[0], &theGradingSpace)
                              : FloatPoint{-1, -1};
        };
        const int shown = dlg.GetCurrentPoint();
        ASSERT_EQ(shown, theGradingSpace.points.IndexOf(
                             CGradePointList::GetRecord(theGradingSpace.points.FindIndexAt("b", "fabric", 100, 80))));
        Click(dlg.m_pAmountMode[0]);
        TypeIntoCell(3, 3, "10");
        {
            CMessageBoxCapture yes(IDYES);
            CPopupMenuCapture menu(32932); // 删除裁片
            RightClick(ClientOf(InNest(c.deleted, {30, 30})));
            shelltest::ProcessEvents();
        }
        ASSERT_EQ(View().GetNestCount(), 1);
        const FloatPoint cBefore = corner("c", "L");
        Click(dlg.m_pGrade);
        EXPECT_EQ(corner("c", "L").x, cBefore.x);
        EXPECT_EQ(corner("c", "L").y, cBefore.y);
        if (c.deleted == 0) {
            EXPECT_NEAR(corner("b", "L").x, c.bCornerL.x, 1e-3);
            EXPECT_NEAR(corner("b", "L").y, c.bCornerL.y, 1e-3);
            EXPECT_EQ(dlg.GetCurrentPoint(), theGradingSpace.points.IndexOf(CGradePointList::GetRecord(
                                                 theGradingSpace.points.FindIndexAt("b", "fabric", 100, 80))));
        } else {
            EXPECT_EQ(dlg.GetCurrentPoint(), -1);
            EXPECT_EQ(dlg.State().shown, -1);
        }
        dlg.reject();
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}
