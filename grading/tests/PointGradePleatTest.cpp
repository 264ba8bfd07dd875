// A piece with a knife pleat graded point by point (点推码, 放码) as the grader grades it: the
// pleat's fold line moves in each size, and its fold mark goes with it, on screen, in a plot and
// in the file alike.
#include "PointGradeSupport.h"

#include "GridCtrl.h"
#include "LineGrade.h"
#include "PopupMenu.h"
#include "dialogs/LineGradeDlg.h"
#include "chains/DrawPoly.h"
#include "lines/DrawBlock.h"
#include "pieces/DrawPleat.h"

#include <cmath>
#include <utility>

using namespace gradora_test;

namespace {

FloatPoint Middle(const CDrawObj* line)
{
    const int last = line->GetPointCount() - 1;
    return {(line->GetPointX(0) + line->GetPointX(last)) / 2, (line->GetPointY(0) + line->GetPointY(last)) / 2};
}

// The pleat's fold line and fold mark of the style's piece of size k.
std::pair<const CDrawObj*, const CDrawObj*> FoldAndMark(int k)
{
    CDrawCutPiece& piece = *theGradingSpace.pieces[static_cast<size_t>(k)];
    auto* pleat = piece.m_pFeatures && piece.m_pFeatures->GetChildCount() == 1
                      ? dynamic_cast<CDrawPleat*>(piece.m_pFeatures->GetChild(0))
                      : nullptr;
    if (!pleat || pleat->m_bClosed != 1)
        return {nullptr, nullptr};
    return {piece.GetPleatPartner9(pleat), piece.GetPleatPartner13(pleat)};
}

// In every size the fold mark crosses its fold line at the middle at 45 degrees, 40 either side
// of it, as closing the pleat lays it.
void ExpectMarksOnTheirFolds()
{
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const auto [fold, mark] = FoldAndMark(k);
        ASSERT_NE(fold, nullptr);
        ASSERT_NE(mark, nullptr);
        ASSERT_EQ(mark->GetPointCount(), 2);
        const FloatPoint f = Middle(fold), m = Middle(mark);
        EXPECT_NEAR(m.x, f.x, 1e-3f);
        EXPECT_NEAR(m.y, f.y, 1e-3f);
        const int last = fold->GetPointCount() - 1;
        const float ux = fold->GetPointX(last) - fold->GetPointX(0), uy = fold->GetPointY(last) - fold->GetPointY(0);
        const float dx = mark->GetPointX(1) - mark->GetPointX(0), dy = mark->GetPointY(1) - mark->GetPointY(0);
        EXPECT_NEAR(std::hypot(dx, dy), 80.0f, 1e-2f);
        EXPECT_NEAR(std::fabs(ux * dx + uy * dy) / std::hypot(ux, uy) / 80.0f, std::sqrt(0.5f), 1e-3f);
    }
}

class PointGradePleatTest : public PointGradeViewTest {
protected:
    void Quit()
    {
        CloseDocument();
        m_app.reset();
        shelltest::ProcessEvents();
    }
    static void Click(QAbstractButton* button) { ClickButton(button); }
    // A click on the 线推码 dialog's toolbar button of a command.
    void Press(CLineGradeDlg& dlg, unsigned id)
    {
        QWidget* button = dlg.ToolBar()->widgetForAction(dlg.Action(id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        shelltest::ProcessEvents();
    }
};

} // namespace

// The right side's corners graded 8 mm a size in x, one after the other or both in one box, so
// that the fold line's ends move 4 mm a size: in every size the pleat's fold mark crosses its
// fold line at the middle, as closing the pleat lays it, and the file written and opened again
// holds the marks where the view showed them.
TEST_F(PointGradePleatTest, TheFoldMarkFollowsItsFoldLineInEverySize)
{
    for (bool curve : {false, true})
        for (int side : {0, static_cast<int>(PLEAT_FOLD_SIDE)})
            for (bool box : {false, true}) {
                SCOPED_TRACE(std::string(curve ? "curve" : "lines") + (side ? ", other side" : ", usual side") +
                             (box ? ", a box of points" : ", point by point"));
                OpenPleatedStyle(curve, side, false);
                GradeRightSide(box);
                std::vector<FloatPoint> marks;
                for (int k = 0; k < 4; ++k) {
                    SCOPED_TRACE(k);
                    CDrawCutPiece& piece = *theGradingSpace.pieces[static_cast<size_t>(k)];
                    ASSERT_NE(piece.m_pFeatures, nullptr);
                    ASSERT_EQ(piece.m_pFeatures->GetChildCount(), 1);
                    auto* pleat = dynamic_cast<CDrawPleat*>(piece.m_pFeatures->GetChild(0));
                    ASSERT_NE(pleat, nullptr);
                    ASSERT_EQ(pleat->m_bClosed, 1);
                    const CDrawObj* fold = piece.GetPleatPartner9(pleat);
                    const CDrawObj* mark = piece.GetPleatPartner13(pleat);
                    ASSERT_NE(fold, nullptr);
                    ASSERT_NE(mark, nullptr);
                    ASSERT_EQ(mark->GetPointCount(), 2);
                    const FloatPoint f = Middle(fold), m = Middle(mark);
                    EXPECT_NEAR(f.x, 100.0f + 4.0f * static_cast<float>(k - 1), 1e-2f);
                    EXPECT_NEAR(m.x, f.x, 1e-3f);
                    EXPECT_NEAR(m.y, f.y, 1e-3f);
                    // Across the fold at 45 degrees, 40 either side of it.
                    const float dx = mark->GetPointX(1) - mark->GetPointX(0), dy = mark->GetPointY(1) - mark->GetPointY(0);
                    EXPECT_NEAR(std::hypot(dx, dy), 80.0f, 1e-2f);
                    EXPECT_NEAR(std::fabs(dx), std::fabs(dy), 1e-2f);
                    marks.push_back(m);
                }
                ASSERT_TRUE(SaveAsAndOpenAgain(Path("graded.pie")));
                for (int k = 0; k < 4; ++k) {
                    CDrawCutPiece& piece = *theGradingSpace.pieces[static_cast<size_t>(k)];
                    auto* pleat = dynamic_cast<CDrawPleat*>(piece.m_pFeatures->GetChild(0));
                    ASSERT_NE(pleat, nullptr);
                    const FloatPoint m = Middle(piece.GetPleatPartner13(pleat));
                    EXPECT_NEAR(m.x, marks[static_cast<size_t>(k)].x, 1e-3f) << k;
                    EXPECT_NEAR(m.y, marks[static_cast<size_t>(k)].y, 1e-3f) << k;
                }
                CloseDocument();
                m_app.reset();
                shelltest::ProcessEvents();
            }
}

// 线推码 with a grading line across the pleat's fold line: the part of the piece beyond the line
// moves by the size's amount, stretching the fold line; in every size the fold mark lies across
// the stretched fold's middle. A line drawn with Shift on the view, the base point below it,
// −8, 0, 8, 16 typed for S, M, L, XL and 放码 clicked.
TEST_F(PointGradePleatTest, LineGradingAcrossTheFoldLaysTheMarkOnItInEverySize)
{
    struct Case {
        bool curve;
        int side;
        bool sewn;
        float at; // the horizontal grading line's height
    } cases[] = {{false, 0, false, 40},
                 {false, static_cast<int>(PLEAT_FOLD_SIDE), false, 40},
                 {true, 0, false, 120},
                 {true, static_cast<int>(PLEAT_FOLD_SIDE), true, 40},
                 {false, 0, true, 120}};
    const char* amounts[] = {"-8", "0", "8", "16"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.curve ? "curve" : "lines") + (c.side ? ", other side" : ", usual side") +
                     (c.sewn ? ", sewn" : "") + ", at " + std::to_string(c.at));
        CMessageBoxCapture boxes;
        OpenPleatedStyle(c.curve, c.side, c.sewn);
        const FloatPoint before = Middle(FoldAndMark(1).first);
        Frame()->OnCommand(ID_GRADE_LINE);
        shelltest::ProcessEvents();
        auto* dlg = dynamic_cast<CLineGradeDlg*>(g_pLineGradeDlg);
        ASSERT_NE(dlg, nullptr);
        Press(*dlg, ID_LINE_HORIZONTAL);
        LeftClick(ClientOf(InNest(0, {-30, c.at})));
        LeftClick(ClientOf(InNest(0, {240, c.at + 1})), Qt::ShiftModifier);
        RightClick(ClientOf(InNest(0, {0, 0})));
        RightClick(ClientOf(InNest(0, {0, 0})));
        shelltest::ProcessEvents();
        ASSERT_EQ(theGradingSpace.groups[0].EntryCount(), 1);
        Press(*dlg, ID_LINE_BASE_POINT);
        LeftClick(ClientOf(InNest(0, {20, c.at - 20})));
        for (int row : {1, 3, 4})
            for (int col = 3; col <= 5; ++col)
                TypeIntoGridCell(*dlg, *dlg->Grid(), row, col, amounts[row - 1]);
        QTest::mouseClick(dlg->m_pGrade, Qt::LeftButton);
        shelltest::ProcessEvents();
        // The fold's upper end went up with the cut, its lower end stayed.
        for (int k = 0; k < 4; ++k) {
            const FloatPoint f = Middle(FoldAndMark(k).first);
            EXPECT_NEAR(f.x, before.x, 1e-3f) << k;
            EXPECT_NEAR(f.y, before.y + std::strtof(amounts[k], nullptr) / 2, 1e-2f) << k;
        }
        ExpectMarksOnTheirFolds();
        EXPECT_TRUE(boxes.m_requests.empty());
        QTest::keyClick(dlg, Qt::Key_Escape);
        shelltest::ProcessEvents();
        Quit();
    }
}

// After the right side is graded, the top edge's link of the fold's upper end given a fixed length
// from the corner, as the 定长点 pick records it on a point's second link, and the edge derived
// again in every size: the fold's upper end keeps its length from the corner, 4 further right in
// L, and the mark goes with it. Then that point made a 定长点 on the view (the top edge's end
// picked) and a 跟随点 again: each time a part is derived again in every size and the fold mark
// stays on the fold line.
TEST_F(PointGradePleatTest, AFixedLengthOrFollowPointOnTheFoldLaysTheMarkAgain)
{
    for (bool curve : {false, true})
        for (int side : {0, static_cast<int>(PLEAT_FOLD_SIDE)}) {
            SCOPED_TRACE(std::string(curve ? "curve" : "lines") + (side ? ", other side" : ", usual side"));
            OpenPleatedStyle(curve, side, !curve && side);
            GradeRightSide(false);
            ExpectMarksOnTheirFolds();
            const float top = curve ? 175.0f : 160.0f;
            const int end = IndexAt(100, top);
            GradePointRecord* r = theGradingSpace.points.GetAt(end);
            ASSERT_NE(r, nullptr);
            int edge = -1;
            for (int i = 0; i < r->linkCount; ++i)
                if (r->partIndex[i] == 2)
                    edge = i;
            ASSERT_GE(edge, 0);
            const float before = Middle(FoldAndMark(2).first).x;
            const int held = r->pointIndex[edge];
            r->pointIndex[edge] = -2;
            theGradingSpace.points.ClearMarks();
            RegradePartAllSizes(2, "front", "fabric", &theGradingSpace);
            EXPECT_GT(Middle(FoldAndMark(2).first).x, before + 1.0f);
            ExpectMarksOnTheirFolds();
            r->pointIndex[edge] = held;
            ClickPoint(100, top);
            ASSERT_EQ(Dlg().GetCurrentPoint(), end);
            ASSERT_TRUE(Dlg().m_pKind[2]->isEnabled());
            Click(Dlg().m_pKind[2]);
            ASSERT_EQ(g_nGradeMode, GRADE_PICK_FIXED_LENGTH);
            ClickPoint(200, 160);
            EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
            ExpectMarksOnTheirFolds();
            ClickPoint(100, top);
            Click(Dlg().m_pKind[1]);
            ExpectMarksOnTheirFolds();
            Quit();
        }
}

// 定长点 picked on the first link of a point: the fold's upper end lies on the top edge (its link
// 0, the point being the edge's vertex 1) and on the fold line (link 1). After the right side is
// graded, the point made a 定长点 and an end of the top edge picked, the corner (200, top) (its
// first end: the length from there) or (0, top) (its last end: the length to there): the top
// edge's link keeps its vertex and its place, a link of the top edge keeping the length is added,
// and in every size the fold's upper end and the top edge's own vertex there lie together, as far
// along the top edge from the end picked as in M, the fold mark with them; 跟随点 then takes the
// added link away.
TEST_F(PointGradePleatTest, AFixedLengthPickOnAPointsFirstLinkKeepsTheLengthOfTheEdgeClicked)
{
    for (bool curve : {false, true})
        for (int side : {0, static_cast<int>(PLEAT_FOLD_SIDE)})
            for (float cornerX : {200.0f, 0.0f}) {
                const bool first = cornerX > 0.0f;
                SCOPED_TRACE(std::string(curve ? "curve" : "lines") + (side ? ", other side" : ", usual side") +
                             (first ? ", the edge's first end" : ", the edge's last end"));
                OpenPleatedStyle(curve, side, !curve);
                GradeRightSide(false);
                const float top = curve ? 175.0f : 160.0f;
                const int end = IndexAt(100, top);
                GradePointRecord* r = theGradingSpace.points.GetAt(end);
                ASSERT_NE(r, nullptr);
                ASSERT_EQ(r->linkCount, 2);
                const int edge = r->partIndex[0], fold = r->partIndex[1], vertex = r->pointIndex[0];
                ASSERT_GT(vertex, 0) << "the point is an inner vertex of its first link's part";
                auto edgeOf = [&](int k) {
                    return static_cast<const CDrawLineBase*>(
                        GetPiecePart(theGradingSpace.pieces[static_cast<size_t>(k)].get(), edge, &theGradingSpace));
                };
                auto foldTop = [&](int k) {
                    const CDrawObj* f = GetPiecePart(theGradingSpace.pieces[static_cast<size_t>(k)].get(), fold,
                                                     &theGradingSpace);
                    return FloatPoint{f->GetPointX(0), f->GetPointY(0)};
                };
                // The length along the top edge from the end picked.
                auto along = [&](int k, FloatPoint at) {
                    const float from = edgeOf(k)->LengthToXY(at.x, at.y, 1);
                    return first ? from : edgeOf(k)->GetLength(nullptr, true) - from;
                };
                const float length = along(1, foldTop(1));
                const FloatPoint xlBefore = foldTop(3);

                ClickPoint(100, top);
                ASSERT_EQ(Dlg().GetCurrentPoint(), end);
                Click(Dlg().m_pKind[2]);
                ASSERT_EQ(g_nGradeMode, GRADE_PICK_FIXED_LENGTH);
                ASSERT_EQ(View().HitLinkEnd(ClientOf(InNest(0, {cornerX, 160}))), first ? 1 : -1);
                ClickPoint(cornerX, 160);
                EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
                ASSERT_EQ(r->linkCount, 3);
                EXPECT_EQ(r->partIndex[0], edge);
                EXPECT_EQ(r->pointIndex[0], vertex);
                EXPECT_EQ(r->partIndex[1], fold);
                EXPECT_EQ(r->pointIndex[1], 0);
                EXPECT_EQ(r->partIndex[2], edge);
                EXPECT_EQ(r->pointIndex[2], first ? -2 : -3);
                for (int k = 0; k < 4; ++k) {
                    SCOPED_TRACE(k);
                    const FloatPoint f = foldTop(k);
                    // The curve's node moved to the place found along it reshapes it a little: the
                    // length to its last end then differs by up to 0.11 in XL.
                    EXPECT_NEAR(along(k, f), length, curve ? 0.15f : 2e-2f);
                    EXPECT_NEAR(edgeOf(k)->GetPointX(vertex), f.x, 1e-3f);
                    EXPECT_NEAR(edgeOf(k)->GetPointY(vertex), f.y, 1e-3f);
                }
                EXPECT_GT(std::hypot(foldTop(3).x - xlBefore.x, foldTop(3).y - xlBefore.y), 1.0f);
                ExpectMarksOnTheirFolds();
                // The dialog shows it a 定长点, which a 跟随点 takes back to the two links it had.
                ClickPoint(100, top);
                EXPECT_TRUE(Dlg().m_pKind[2]->isChecked());
                EXPECT_TRUE(Dlg().m_pKind[2]->isEnabled());
                Click(Dlg().m_pKind[1]);
                EXPECT_EQ(r->linkCount, 2);
                EXPECT_EQ(r->pointIndex[0], vertex);
                ExpectMarksOnTheirFolds();
                Quit();
            }
}

// 定长点 picked on the line of which the point is an inner vertex, where its other line holds no
// vertex of it: a polyline (0,40)→(100,80)→(200,120) with a straight line (60,80)→(200,80) through
// its inner vertex, both inside a 200 × 160 piece, the right side graded (the polyline's end goes
// with the right edge, its inner vertex half as far), the point made a 定长点 and the polyline's
// first end picked. The polyline keeps its vertex link and gains the length's; in every size the
// inner vertex lies as far along the polyline from its start as in M, also after 另存为 and 打开.
TEST_F(PointGradePleatTest, AFixedLengthPickOnTheLineTheOnlyVertexIsOnMovesThatVertex)
{
    Start();
    Frame()->resize(1500, 800);
    {
        GradingSpace space;
        ASSERT_TRUE(SetSizeTable(FourSizes(), &space));
        CDrawFill outline;
        outline.CDrawComposite::AddChild(new CDrawLine(0, 0, 200, 0));
        outline.CDrawComposite::AddChild(new CDrawLine(200, 0, 200, 160));
        outline.CDrawComposite::AddChild(new CDrawLine(200, 160, 0, 160));
        outline.CDrawComposite::AddChild(new CDrawLine(0, 160, 0, 0));
        outline.m_dwState |= DOS_VALID;
        CDrawPiece piece(outline);
        auto* polyline = new CDrawPoly;
        polyline->AddChild(new CDrawLine(0, 40, 100, 80));
        polyline->AddChild(new CDrawLine(100, 80, 200, 120));
        piece.AddInnerEntity(polyline, PER_INNER);
        piece.AddInnerEntity(new CDrawLine(60, 80, 200, 80), PER_INNER);
        piece.MarkMembers();
        auto cut = std::make_unique<CDrawCutPiece>(piece, 0);
        cut->m_info.SetText(CutPieceInfo::kName, "front");
        cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
        cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
        ASSERT_TRUE(AddCutPiece(cut, &space));
        ASSERT_TRUE(WriteExtendFile(Path("style.pie"), &space));
    }
    ASSERT_TRUE(Open(Path("style.pie")));
    ShowOpenedDocument();
    ClickBar(0);
    GradeRightSide(false);
    const int point = IndexAt(100, 80);
    GradePointRecord* r = theGradingSpace.points.GetAt(point);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->linkCount, 2);
    const int line = r->partIndex[0], other = r->partIndex[1];
    ASSERT_EQ(r->pointIndex[0], 1) << "the point is the polyline's inner vertex";
    ASSERT_EQ(r->pointIndex[1], -1) << "and lies between the straight line's vertices";
    auto polylineOf = [&](int k) {
        return static_cast<const CDrawLineBase*>(
            GetPiecePart(theGradingSpace.pieces[static_cast<size_t>(k)].get(), line, &theGradingSpace));
    };
    auto along = [&](int k) {
        const CDrawLineBase* l = polylineOf(k);
        return l->LengthToXY(l->GetPointX(1), l->GetPointY(1), 1);
    };
    const float length = along(1);
    EXPECT_NEAR(length, std::hypot(100.0f, 40.0f), 1e-2f);
    EXPECT_GT(along(3), length + 5.0f) << "the grading moved the vertex along the polyline";

    ClickPoint(100, 80);
    ASSERT_EQ(Dlg().GetCurrentPoint(), point);
    ASSERT_TRUE(Dlg().m_pKind[2]->isEnabled());
    Click(Dlg().m_pKind[2]);
    ASSERT_EQ(g_nGradeMode, GRADE_PICK_FIXED_LENGTH);
    ASSERT_EQ(View().HitLinkEnd(ClientOf(InNest(0, {0, 40}))), 1);
    ClickPoint(0, 40);
    EXPECT_EQ(g_nGradeMode, GRADE_PICK_NONE);
    ASSERT_EQ(r->linkCount, 3);
    EXPECT_EQ(r->partIndex[0], line);
    EXPECT_EQ(r->pointIndex[0], 1);
    EXPECT_EQ(r->partIndex[1], other);
    EXPECT_EQ(r->pointIndex[1], -1);
    EXPECT_EQ(r->partIndex[2], line);
    EXPECT_EQ(r->pointIndex[2], -2);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(along(k), length, 2e-2f) << k;
    // 另存为 and 打开 again: the record and the sizes come back as they were.
    ASSERT_TRUE(SaveAsAndOpenAgain(Path("fixed.pie")));
    r = theGradingSpace.points.GetAt(IndexAt(100, 80));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->linkCount, 3);
    EXPECT_EQ(r->pointIndex[0], 1);
    EXPECT_EQ(r->pointIndex[2], -2);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(along(k), length, 2e-2f) << k;
    Quit();
}

// 修改曲线 on a graded size's fold line: after the right side is graded the tool is switched on
// from the nest menu, XL's fold line picked, its lower end taken and put down 6 further right: the
// fold mark lies across the moved fold line's middle at once, as closing the pleat lays it, in
// that size as in the others, and the work is marked changed.
TEST_F(PointGradePleatTest, ModifyLineOnAFoldLineLaysTheMarkOnItAtOnce)
{
    for (bool curve : {false, true}) {
        SCOPED_TRACE(curve ? "curve" : "lines");
        OpenPleatedStyle(curve, 0, curve);
        GradeRightSide(false);
        QTest::keyClick(&Dlg(), Qt::Key_Escape);
        shelltest::ProcessEvents();
        ASSERT_EQ(g_pPointGradeDlg, nullptr);
        const CDrawObj* fold = FoldAndMark(3).first;
        ASSERT_NE(fold, nullptr);
        const int last = fold->GetPointCount() - 1;
        const int lower = fold->GetPointY(0) < fold->GetPointY(last) ? 0 : last;
        const FloatPoint from{fold->GetPointX(lower), fold->GetPointY(lower)};
        const FloatPoint middle = Middle(fold);
        {
            CPopupMenuCapture menu(32938);
            RightClick(ClientOf(InNest(0, {30, 30})));
            shelltest::ProcessEvents();
        }
        ASSERT_EQ(View().m_bModifyCurveOn, 1);
        LeftClick(ClientOf(InNest(0, {middle.x, middle.y + 40})));
        LeftClick(ClientOf(InNest(0, from)));
        LeftClick(ClientOf(InNest(0, {from.x + 6, from.y})));
        fold = FoldAndMark(3).first;
        ASSERT_NE(fold, nullptr);
        EXPECT_NEAR(fold->GetPointX(lower), from.x + 6, 1.0f);
        EXPECT_NEAR(Middle(fold).x, middle.x + 3, 0.5f);
        ExpectMarksOnTheirFolds();
        EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified());
        Quit();
    }
}
