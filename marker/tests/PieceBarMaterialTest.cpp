// Two materials with one piece name and size (the shell's and the lining's Front M) in one piece
// bar, as a user meets them: each material's piece has a column of its own in the bar's grid, and
// every lookup of a bar piece (a click on a cell, an edit of a laid copy's properties, a copy taken
// back, 裁片删除, a copy given back while placing) reaches the piece of its own material.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "view/MarkView.h"

#include <QTest>

#include <map>
#include <utility>

namespace layora_test {
namespace {

class PieceBarMaterialTest : public LayoraViewTest {
protected:
    // The shell's Front M (2 copies) from one piece file by 调入裁片, the lining's (2 copies) from
    // another by 添加裁片; with mirrored copies when flipped is set.
    void StartTwoMaterials(int flipped = 0)
    {
        Start();
        Frame()->resize(1280, 800);
        Activate();
        auto shell = MarkerPiece("Front", "M", "Shell", 2, flipped, "Front\nM Shell");
        auto lining = MarkerPiece("Front", "M", "Lining", 2, flipped, "Front\nM Lining", 90, 40);
        LoadPieces(WritePieceFile("shell.pie", {shell.get()}));
        LoadPieces(WritePieceFile("lining.pie", {lining.get()}), true);
        ASSERT_EQ(Bar().GetPieces().size(), 2u);
        Doc()->GetFabric()->m_block.grainLimit = 3; // the automatic lay turns nothing
        Command(ID_PIECE_INFO);                      // the property grid bar shown
        ASSERT_FALSE(Frame()->m_wndGridBar->isHidden());
    }
    CDrawCutPiece* Shell() const { return Bar().FindPiece("Front", "M", "Shell"); }
    CDrawCutPiece* Lining() const { return Bar().FindPiece("Front", "M", "Lining"); }
    static int ToLay(const CDrawCutPiece* p) { return p->m_info.GetInt(CutPieceInfo::kToLay); }
    // The grid's column of a heading; 0 for none.
    int ColumnHeaded(const std::string& heading) const
    {
        for (int col = 1; col < Bar().Grid().m_nColCount; ++col)
            if (Bar().Grid().GetCellText(0, col) == heading)
                return col;
        return 0;
    }
    // The laid copies of each material.
    std::map<std::string, int> LaidByMaterial() const
    {
        std::map<std::string, int> out;
        for (const CDrawCutPiece* p : Laid())
            ++out[p->m_info.GetText(CutPieceInfo::kMaterial)];
        return out;
    }
    CDrawCutPiece* LaidOf(const std::string& material) const
    {
        for (CDrawCutPiece* p : Laid())
            if (p->m_info.GetText(CutPieceInfo::kMaterial) == material)
                return p;
        return nullptr;
    }
    static FloatPoint Centre(const CDrawCutPiece& p)
    {
        return {(p.m_bounds.GetPointX(0) + p.m_bounds.GetPointX(1)) / 2,
                (p.m_bounds.GetPointY(0) + p.m_bounds.GetPointY(1)) / 2};
    }
    void DoubleClickAt(FloatPoint at)
    {
        MoveTo(at.x, at.y);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(at.x, at.y));
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(at.x, at.y));
        Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, At(at.x, at.y));
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(at.x, at.y));
    }
    void Activate()
    {
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    CGridCtrl& PropertyGrid() const { return Frame()->m_wndGridBar->Grid(); }
};

TEST_F(PieceBarMaterialTest, EachMaterialHasItsOwnColumnAndCellsPickItsOwnPiece)
{
    StartTwoMaterials(1);
    const int shellCol = ColumnHeaded("Front(Shell)");
    const int liningCol = ColumnHeaded("Front(Lining)");
    ASSERT_NE(shellCol, 0);
    ASSERT_NE(liningCol, 0);
    ASSERT_NE(shellCol, liningCol);
    markertest::GridUser bar(Bar().Grid());
    const int row = CPieceBar::kFirstSizeRow;
    EXPECT_EQ(Bar().Grid().GetCellInteger(row, shellCol), 2);
    EXPECT_EQ(Bar().Grid().GetCellInteger(row, liningCol), 2);

    // A click on each cell shows its own piece and hands a copy of it; a right click gives it back.
    for (const auto& [col, material] : {std::pair{liningCol, "Lining"}, std::pair{shellCol, "Shell"}}) {
        SCOPED_TRACE(material);
        bar.ClickCell(row, col);
        ASSERT_TRUE(View().IsPlacing());
        EXPECT_EQ(PropertyGrid().GetCellText(3, 1), material);
        EXPECT_EQ(Doc()->GetPlacingPiece()->m_info.GetText(CutPieceInfo::kMaterial), material);
        EXPECT_EQ(Bar().Grid().GetCellInteger(row, col), 1);
        ClickAt(600, 700, Qt::RightButton);
        ASSERT_FALSE(View().IsPlacing());
        EXPECT_EQ(ToLay(Shell()), 2);
        EXPECT_EQ(ToLay(Lining()), 2);
        EXPECT_EQ(Shell()->m_info.GetInt(CutPieceInfo::kFlippedToLay), 1);
        EXPECT_EQ(Lining()->m_info.GetInt(CutPieceInfo::kFlippedToLay), 1);
    }
    // A copy of the lining laid by hand comes off the lining's count only.
    bar.ClickCell(row, liningCol);
    ClickAt(600, 700);
    ASSERT_EQ(Laid().size(), 1u);
    EXPECT_EQ(ToLay(Lining()), 1);
    EXPECT_EQ(ToLay(Shell()), 2);

    // 裁片删除 on the lining's cell deletes the lining's piece only; the shell's column is the name's.
    bar.ClickCell(row, liningCol);
    ClickAt(600, 700, Qt::RightButton);
    Command(ID_DELETE_PIECE);
    ASSERT_EQ(Bar().GetPieces().size(), 1u);
    EXPECT_NE(Shell(), nullptr);
    EXPECT_EQ(Lining(), nullptr);
    EXPECT_EQ(Bar().Grid().GetCellText(0, 1), "Front");
    EXPECT_EQ(Bar().Grid().GetCellInteger(row, 1), 2);
}

TEST_F(PieceBarMaterialTest, EditsAndCopiesTakenBackReachThePieceOfTheirOwnMaterial)
{
    StartTwoMaterials();
    Command(ID_TAKE_DOWN_ALL);
    Activate(); // the lay's progress window gone, the user is back in the main window
    ASSERT_EQ(LaidByMaterial(), (std::map<std::string, int>{{"Lining", 2}, {"Shell", 2}}));
    EXPECT_EQ(ToLay(Shell()), 0);
    EXPECT_EQ(ToLay(Lining()), 0);

    // A laid copy of the lining: X向间隔 7 and 注释 abc typed into its grid reach the lining's piece.
    CDrawCutPiece* lining = LaidOf("Lining");
    ASSERT_NE(lining, nullptr);
    DoubleClickAt(Centre(*lining));
    ASSERT_EQ(PropertyGrid().GetCellText(0, 0), "裁片属性");
    ASSERT_EQ(PropertyGrid().GetCellText(3, 1), "Lining");
    PropertyGrid().setFocus();
    markertest::GridUser(PropertyGrid()).EnterValue(9, "7");   // X向间隔(mm)
    markertest::GridUser(PropertyGrid()).EnterValue(16, "abc"); // 注释
    EXPECT_EQ(Lining()->m_info.GetInt(CutPieceInfo::kSpacingX), 7);
    EXPECT_EQ(Lining()->m_info.GetRemark(), "abc");
    EXPECT_EQ(Shell()->m_info.GetInt(CutPieceInfo::kSpacingX), 0);
    EXPECT_EQ(Shell()->m_info.GetRemark(), "");
    EXPECT_TRUE(Doc()->IsModified());

    // 取回裁片 of a lining copy counts one more lining copy to lay, in the lining's cell.
    lining = LaidOf("Lining");
    const FloatPoint at = Centre(*lining);
    ClickAt(at.x, at.y);
    ASSERT_EQ(Doc()->GetSelectionCount(), 1);
    Command(ID_LAY_TAKE_BACK);
    EXPECT_EQ(LaidByMaterial(), (std::map<std::string, int>{{"Lining", 1}, {"Shell", 2}}));
    EXPECT_EQ(ToLay(Lining()), 1);
    EXPECT_EQ(ToLay(Shell()), 0);
    EXPECT_EQ(Bar().Grid().GetCellInteger(CPieceBar::kFirstSizeRow, ColumnHeaded("Front(Lining)")), 1);
    EXPECT_EQ(Bar().Grid().GetCellInteger(CPieceBar::kFirstSizeRow, ColumnHeaded("Front(Shell)")), 0);
    EXPECT_EQ(Bar().GetPieces().size(), 2u);

    // The next 取下所有裁片 lays the lining's copy again, with what its edit set.
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_EQ(LaidByMaterial(), (std::map<std::string, int>{{"Lining", 2}, {"Shell", 2}}));
    for (const CDrawCutPiece* p : Laid())
        if (p->m_info.GetText(CutPieceInfo::kMaterial) == "Shell") {
            EXPECT_EQ(p->m_info.GetInt(CutPieceInfo::kSpacingX), 0);
            EXPECT_EQ(p->m_info.GetRemark(), "");
        }
    EXPECT_EQ(Laid().back()->m_info.GetText(CutPieceInfo::kMaterial), "Lining");
    EXPECT_EQ(Laid().back()->m_info.GetInt(CutPieceInfo::kSpacingX), 7);
    EXPECT_EQ(Laid().back()->m_info.GetRemark(), "abc");
}

} // namespace
} // namespace layora_test
