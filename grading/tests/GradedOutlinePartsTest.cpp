// What hangs on a piece's outline (seam lines and their corners, notch marks, a closed pleat's fold
// mark) after each way of grading that the grader has: 放码 point by point, with a box of points
// and at a notch point, 导入整个裁片放码规则, 等分放缩, 线推码. In every size it is what a fresh
// build on the graded outline gives, and the file written and opened again holds it as the view
// showed it.
#include "PointGradeSupport.h"

#include "FileDialog.h"
#include "GridCtrl.h"
#include "MessageBox.h"
#include "dialogs/EqualGradeDlg.h"
#include "dialogs/LineGradeDlg.h"
#include "lines/DrawBlock.h"
#include "marks/DrawNotches.h"

#include <QFileDialog>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace gradora_test;

namespace {

// The pleated style's piece, sewn, with two notches on its right edge (the upright edge farthest
// right) cut into the seam allowance, 40 and 100 from the edge's start.
std::unique_ptr<CDrawCutPiece> NotchedPleatedFront(int side)
{
    auto cut = PleatedFront(false, side, true);
    CDrawObj* edge = nullptr;
    for (int i = 0; i < cut->GetEntityCount(CDrawPiece::PART_OUTLINE) && !edge; ++i) {
        CDrawObj* e = cut->GetOutlineElement(i);
        const int last = e ? e->GetPointCount() - 1 : -1;
        if (last > 0 && e->GetPointX(0) == e->GetPointX(last) && e->GetPointX(0) > 150.0f)
            edge = e;
    }
    EXPECT_NE(edge, nullptr);
    if (!edge)
        return cut;
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 40.0f;
    notches->m_afSpacing[1] = 60.0f;
    notches->m_pPiece = cut.get();
    notches->BuildMarks(edge, cut->GetSeamLine(edge));
    cut->AddMark(notches);
    return cut;
}

void Collect(const CDrawObj* e, std::vector<FloatPoint>& out)
{
    if (!e)
        return;
    for (int i = 0; i < e->GetPointCount(); ++i)
        out.push_back({e->GetPointX(i), e->GetPointY(i)});
    if (const auto* c = dynamic_cast<const CDrawComposite*>(e))
        for (const CDrawObj* child : c->GetChildren())
            Collect(child, out);
    if (const auto* b = dynamic_cast<const CDrawBlock*>(e))
        for (int i = 0; i < b->GetChildCount(); ++i)
            Collect(b->GetChild(i), out);
}

// The points of what hangs on the outline: the seam lines, the marks (the notch groups with their
// notches) and the closed pleats' fold marks.
std::vector<FloatPoint> OutlineParts(const CDrawCutPiece& piece)
{
    std::vector<FloatPoint> out;
    Collect(piece.m_pSeamOutline, out);
    Collect(piece.m_pMarks, out);
    if (piece.m_pFeatures)
        for (int i = 0; i < piece.m_pFeatures->GetChildCount(); ++i)
            Collect(piece.GetPleatPartner13(piece.m_pFeatures->GetChild(i)), out);
    return out;
}

// The same parts built afresh on a copy of the piece.
std::vector<FloatPoint> FreshOutlineParts(const CDrawCutPiece& piece)
{
    CDrawCutPiece fresh(piece);
    fresh.RefitClosedPleatMarks();
    fresh.RebuildSeamAllowance();
    fresh.RebuildSeamCorners(false);
    fresh.RefitMarks(true);
    return OutlineParts(fresh);
}

// The largest distance between corresponding points; infinity when the counts differ.
float Farthest(const std::vector<FloatPoint>& a, const std::vector<FloatPoint>& b)
{
    if (a.size() != b.size())
        return INFINITY;
    float far = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        far = std::max(far, std::hypot(a[i].x - b[i].x, a[i].y - b[i].y));
    return far;
}

int NotchPoints(const CDrawCutPiece& piece)
{
    int count = 0;
    if (piece.m_pMarks)
        for (int i = 0; i < piece.m_pMarks->GetChildCount(); ++i)
            if (const auto* notches = dynamic_cast<const CDrawNotches*>(piece.m_pMarks->GetChild(i)))
                count += notches->GetPointCount();
    return count;
}

// The first notch of the right edge's notch group.
FloatPoint FirstNotch(const CDrawCutPiece& piece)
{
    if (piece.m_pMarks)
        for (int i = 0; i < piece.m_pMarks->GetChildCount(); ++i)
            if (const auto* notches = dynamic_cast<const CDrawNotches*>(piece.m_pMarks->GetChild(i));
                notches && notches->GetPointCount() > 0)
                return {notches->GetPointX(0), notches->GetPointY(0)};
    return {NAN, NAN};
}

class GradedOutlinePartsTest : public PointGradeViewTest {
protected:
    // The notched pleated style in FourSizes, ungraded, written and opened with 打开, its group in
    // the view.
    void OpenStyle(int side)
    {
        Start();
        Frame()->resize(1500, 800);
        {
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable(FourSizes(), &space));
            auto cut = NotchedPleatedFront(side);
            ASSERT_TRUE(AddCutPiece(cut, &space));
            ASSERT_TRUE(WriteExtendFile(Path("style.pie"), &space));
        }
        ASSERT_TRUE(Open(Path("style.pie")));
        ShowOpenedDocument();
        ClickBar(0);
    }
    void Quit()
    {
        CloseDocument();
        m_app.reset();
        shelltest::ProcessEvents();
    }
    // In every size the seam lines, notches and fold mark shown are those a fresh build gives;
    // they are returned size by size.
    std::vector<std::vector<FloatPoint>> ExpectBuiltAfresh()
    {
        std::vector<std::vector<FloatPoint>> shown;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("size " + std::to_string(k));
            const CDrawCutPiece& piece = *theGradingSpace.pieces[static_cast<size_t>(k)];
            EXPECT_EQ(NotchPoints(piece), 2);
            shown.push_back(OutlineParts(piece));
            EXPECT_LT(Farthest(shown.back(), FreshOutlineParts(piece)), 1e-3f);
        }
        return shown;
    }
    // 另存为 and 打开 again: every size holds what was shown.
    void ExpectSavedAsShown(const std::vector<std::vector<FloatPoint>>& shown)
    {
        ASSERT_TRUE(SaveAsAndOpenAgain(Path("graded.pie")));
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(Farthest(OutlineParts(*theGradingSpace.pieces[static_cast<size_t>(k)]),
                               shown[static_cast<size_t>(k)]),
                      1e-3f)
                << "size " << k;
    }
    // 导入整个裁片放码规则 of a rule file, the map the rule dialog proposes taken with OK.
    void ImportPieceRule(const std::string& rule)
    {
        FileDialogHandler previous =
            SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
                QFileDialog files;
                r.customize(files);
                Q_EMIT files.currentChanged(QString::fromStdString(rule));
                static_cast<QDialog&>(files).done(QDialog::Accepted);
                return rule;
            });
        Tool(ID_PG_IMPORT_PIECE_RULE);
        SetFileDialogHandler(std::move(previous));
    }
};

} // namespace

// The right side graded 4 % a size (-8, 0, 8, 16 in x; -6.4, 0, 6.4, 12.8 in y) in each way the
// grader has, on a sewn piece with a knife pleat laid to either side and notches on its right edge:
// in S, M, L and XL the seam lines, their corners, the notches and the fold mark are those a fresh
// build on the graded outline gives, and the file written and opened again holds them.
TEST_F(GradedOutlinePartsTest, EveryGradingPathBuildsTheOutlinesPartsAgainInEverySize)
{
    enum Way { pointByPoint, box, notchPoint, pieceRule, equalDivision, lineGrading };
    const std::pair<Way, const char*> ways[] = {{pointByPoint, "放码 point by point"},
                                                  {box, "放码 with a box of points"},
                                                  {notchPoint, "放码 at a notch point after the right side"},
                                                  {pieceRule, "导入整个裁片放码规则"},
                                                  {equalDivision, "the upper corner alone, then 等分放缩 of L"},
                                                  {lineGrading, "线推码 across the fold line and the right edge"}};
    for (const auto& [way, what] : ways)
        for (int side : {0, static_cast<int>(PLEAT_FOLD_SIDE)}) {
            SCOPED_TRACE(std::string(what) + (side ? ", other side" : ", usual side"));
            CMessageBoxCapture boxes(IDYES);
            const std::string rule = Path("front.cr");
            if (way == pieceRule) {
                // The rule of the style graded point by point, kept; applied to the style as it
                // was before grading.
                OpenStyle(side);
                GradeRightSide(false);
                {
                    CFileDialogCapture files({rule});
                    Tool(ID_PG_SAVE_PIECE_RULE);
                }
                Quit();
            }
            OpenStyle(side);
            switch (way) {
            case pointByPoint:
                GradeRightSide(false);
                break;
            case box:
                GradeRightSide(true);
                break;
            case notchPoint: {
                // The right edge's first notch, 40 up the edge in M, moved -2, 2 and 4 along it in
                // S, L and XL.
                GradeRightSide(false);
                ClickPoint(200, 40);
                const GradePointRecord* notch = theGradingSpace.points.GetAt(Dlg().GetCurrentPoint());
                ASSERT_NE(notch, nullptr);
                ASSERT_EQ(notch->kind, GradePointRecord::kNotchKind);
                const char* dy[] = {"-8.4", "0", "8.4", "16.8"};
                for (int row : {1, 3, 4})
                    TypeIntoGridCell(Dlg(), *Dlg().Grid(), row, 4, dy[row - 1]);
                ClickButton(Dlg().m_pGrade);
                // XL's right edge went 16 right and 12.8 up with the corners; its notch 4 further.
                const FloatPoint xl = FirstNotch(*theGradingSpace.pieces[3]);
                EXPECT_NEAR(xl.x, 216.0f, 1e-3f);
                EXPECT_NEAR(xl.y, 56.8f, 1e-3f);
                break;
            }
            case pieceRule:
                OpenDialog();
                ImportPieceRule(rule);
                break;
            case equalDivision: {
                // The fold line turns from size to size; L is then divided between M and XL.
                GradeRightSide(false, true);
                QTest::keyClick(&Dlg(), Qt::Key_Escape);
                shelltest::ProcessEvents();
                Frame()->OnCommand(ID_GRADE_EQUAL);
                shelltest::ProcessEvents();
                auto* dlg = dynamic_cast<CEqualGradeDlg*>(g_pEqualGradeDlg);
                ASSERT_NE(dlg, nullptr);
                ToggleGridCell(*dlg->Grid(), 4, CEqualGradeDlg::kReferenceColumn);
                ToggleGridCell(*dlg->Grid(), 3, CEqualGradeDlg::kEqualColumn);
                QTest::mouseClick(dlg->m_pDivide, Qt::LeftButton);
                shelltest::ProcessEvents();
                dlg->close();
                shelltest::ProcessEvents();
                break;
            }
            case lineGrading: {
                // A horizontal grading line at y = 120, the base point below it, -8, 0, 8, 16
                // typed for S, M, L and XL.
                Frame()->OnCommand(ID_GRADE_LINE);
                shelltest::ProcessEvents();
                auto* dlg = dynamic_cast<CLineGradeDlg*>(g_pLineGradeDlg);
                ASSERT_NE(dlg, nullptr);
                auto press = [&](unsigned id) {
                    QTest::mouseClick(dlg->ToolBar()->widgetForAction(dlg->Action(id)), Qt::LeftButton);
                    shelltest::ProcessEvents();
                };
                press(ID_LINE_HORIZONTAL);
                LeftClick(ClientOf(InNest(0, {-30, 120})));
                LeftClick(ClientOf(InNest(0, {240, 121})), Qt::ShiftModifier);
                RightClick(ClientOf(InNest(0, {0, 0})));
                RightClick(ClientOf(InNest(0, {0, 0})));
                shelltest::ProcessEvents();
                press(ID_LINE_BASE_POINT);
                LeftClick(ClientOf(InNest(0, {20, 100})));
                const char* amounts[] = {"-8", "0", "8", "16"};
                for (int row : {1, 3, 4})
                    for (int col = 3; col <= 5; ++col)
                        TypeIntoGridCell(*dlg, *dlg->Grid(), row, col, amounts[row - 1]);
                QTest::mouseClick(dlg->m_pGrade, Qt::LeftButton);
                shelltest::ProcessEvents();
                QTest::keyClick(dlg, Qt::Key_Escape);
                shelltest::ProcessEvents();
                break;
            }
            }
            // The right side moved in XL (S, L and XL differ from M), so a seam line left as it was
            // would show.
            const CDrawCutPiece& xl = *theGradingSpace.pieces[3];
            const CDrawCutPiece& m = *theGradingSpace.pieces[1];
            EXPECT_GT(Farthest(OutlineParts(xl), OutlineParts(m)), 10.0f);
            const auto shown = ExpectBuiltAfresh();
            ExpectSavedAsShown(shown);
            Quit();
        }
}
