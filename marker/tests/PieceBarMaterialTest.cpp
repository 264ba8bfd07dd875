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

#include <algorithm>
#include <map>
#include <utility>

namespace layora_test {
namespace {

class PieceBarMaterialTest : public LayoraViewTest {
protected:
    // The shell's Front M (2 copies) from one piece file by 调入裁片, the lining's (2 copies, or
    // `liningCount`) from another by 添加裁片; `flipped` of each mirrored.
    void StartTwoMaterials(int flipped = 0, int liningCount = 2)
    {
        Start();
        Frame()->resize(1280, 800);
        Activate();
        auto shell = MarkerPiece("Front", "M", "Shell", 2, flipped, "Front\nM Shell");
        auto lining = MarkerPiece("Front", "M", "Lining", liningCount, flipped, "Front\nM Lining", 90, 40);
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

TEST_F(PieceBarMaterialTest, HeadingsNameTheMaterialWhereTwoMaterialsShareAName)
{
    Start();
    auto shell = MarkerPiece("Front", "M", "Shell");
    auto none = MarkerPiece("Front", "L", "");
    auto back = MarkerPiece("Back", "M", "Shell");
    LoadPieces(WritePieceFile("style.pie", {shell.get(), none.get(), back.get()}));
    ASSERT_EQ(Bar().Grid().m_nColCount, 4);
    EXPECT_EQ(Bar().Grid().GetCellText(0, 1), "Front(Shell)");
    EXPECT_EQ(Bar().Grid().GetCellText(0, 2), "Front");
    EXPECT_EQ(Bar().Grid().GetCellText(0, 3), "Back");
    EXPECT_GE(Bar().Grid().WidthOfColumn(1), CPieceBar::kColumnWidth);
    EXPECT_EQ(Bar().Grid().WidthOfColumn(3), CPieceBar::kColumnWidth);
    // Each count in its own column's cell.
    EXPECT_EQ(Bar().Grid().GetCellInteger(CPieceBar::kFirstSizeRow, 1), 1);
    EXPECT_EQ(Bar().Grid().GetCellText(CPieceBar::kFirstSizeRow, 2), "");
    EXPECT_EQ(Bar().Grid().GetCellInteger(CPieceBar::kFirstSizeRow + 1, 2), 1);
}

TEST_F(PieceBarMaterialTest, EditsAndCopiesTakenBackReachThePieceOfTheirOwnMaterial)
{
    StartTwoMaterials();
    Command(ID_TAKE_DOWN_ALL);
    Activate(); // the lay's progress window gone, the user is back in the main window
    ASSERT_EQ(LaidByMaterial(), (std::map<std::string, int>{{"Lining", 2}, {"Shell", 2}}));
    EXPECT_EQ(ToLay(Shell()), 0);
    EXPECT_EQ(ToLay(Lining()), 0);
    // Each material's copies are numbered on their own in their labels.
    std::map<std::string, std::vector<std::string>> labels;
    for (const CDrawCutPiece* p : Laid())
        labels[p->m_info.GetText(CutPieceInfo::kMaterial)].push_back(p->m_pGrainLine->m_strText);
    for (auto& [material, texts] : labels)
        std::sort(texts.begin(), texts.end());
    EXPECT_EQ(labels["Shell"], (std::vector<std::string>{"Front\nM(1) Shell", "Front\nM(2) Shell"}));
    EXPECT_EQ(labels["Lining"], (std::vector<std::string>{"Front\nM(1) Lining", "Front\nM(2) Lining"}));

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

    // 另存为, 打开: each material's piece comes back with its own values, in its own column.
    SaveAs(Path("two.sff"));
    Open(Path("two.sff"));
    ASSERT_NE(Lining(), nullptr);
    ASSERT_NE(Shell(), nullptr);
    EXPECT_EQ(Lining()->m_info.GetInt(CutPieceInfo::kSpacingX), 7);
    EXPECT_EQ(Lining()->m_info.GetRemark(), "abc");
    EXPECT_EQ(Shell()->m_info.GetInt(CutPieceInfo::kSpacingX), 0);
    EXPECT_EQ(Shell()->m_info.GetRemark(), "");
    EXPECT_NE(ColumnHeaded("Front(Lining)"), 0);
    EXPECT_NE(ColumnHeaded("Front(Shell)"), 0);
    EXPECT_EQ(LaidByMaterial(), (std::map<std::string, int>{{"Lining", 2}, {"Shell", 2}}));
}

// 套中片数 or 反转片数 typed into the grid of the lining's piece while a copy of it follows the
// pointer: the grid shows the counts the piece has, the copy in hand among them, and the count
// typed is the count the piece has whether the copy is then dropped or given back; 取下所有裁片
// lays the rest. Fewer copies, mirrored or plain, than the copy in hand is takes it back to the bar
// first. A 反转片数 above the 套中片数 is refused, a 套中片数 below the 反转片数 lowers it, and the
// status line says so. The shell's piece keeps its own.
TEST_F(PieceBarMaterialTest, ACountTypedWhileACopyIsInHandIsTheCountThePieceHas)
{
    enum Then { GiveBack, Drop, Nothing };
    struct Case {
        const char* what;
        int flipped;       // of the lining's 3 copies
        int row;           // 4 套中片数, 5 反转片数
        const char* typed;
        int countShown, flippedShown; // the grid's 套中片数 and 反转片数 after Enter
        const char* said;             // in the status line; nullptr: nothing asked
        Then then;
        int toLay, flippedToLay; // the bar's, after
        int laid, mirrored;      // the lining's copies laid in the end
    };
    const Case cases[] = {
        {"套中片数 5, given back", 1, 4, "5", 5, 1, nullptr, GiveBack, 5, 1, 5, 1},
        {"套中片数 5, dropped", 1, 4, "5", 5, 1, nullptr, Drop, 4, 1, 5, 1},
        {"套中片数 2, dropped", 0, 4, "2", 2, 0, nullptr, Drop, 1, 0, 2, 0},
        {"套中片数 0: the copy goes back", 0, 4, "0", 0, 0, nullptr, Nothing, 0, 0, 0, 0},
        {"反转片数 1 with a mirrored copy in hand, given back", 2, 5, "1", 3, 1, nullptr, GiveBack, 3, 1, 3, 1},
        {"反转片数 1 with a mirrored copy in hand, dropped", 2, 5, "1", 3, 1, nullptr, Drop, 2, 0, 3, 1},
        {"反转片数 3 with the only plain copy in hand: it goes back", 0, 5, "3", 3, 3, nullptr, Nothing, 3, 3, 3, 3},
        {"反转片数 3 with a plain copy of one in hand: it goes back", 1, 5, "3", 3, 3, nullptr, Nothing, 3, 3, 3, 3},
        {"反转片数 2 with a plain copy in hand, dropped", 0, 5, "2", 3, 2, nullptr, Drop, 2, 2, 3, 2},
        {"反转片数 4 above 套中片数 3: refused", 1, 5, "4", 3, 1, "反转片数不能多于套中片数", GiveBack, 3, 1, 3, 1},
        {"套中片数 1 below 反转片数 2: 反转片数 1, the mirrored copy dropped", 2, 4, "1", 1, 1, "反转片数减为1", Drop,
         0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndProgramAndSettings();
        StartTwoMaterials(c.flipped, 3);
        const int col = ColumnHeaded("Front(Lining)");
        ASSERT_NE(col, 0);
        markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow, col);
        ASSERT_TRUE(View().IsPlacing());
        const bool mirroredInHand = Doc()->GetPlacingPiece()->m_info.GetInt(CutPieceInfo::kOrientation) != 0;
        ASSERT_EQ(mirroredInHand, c.flipped == 2);
        // The bar holds 2; the piece has 3, the one in hand among them.
        EXPECT_EQ(ToLay(Lining()), 2);
        EXPECT_EQ(PropertyGrid().GetCellText(4, 1), "3");
        EXPECT_EQ(PropertyGrid().GetCellText(5, 1), std::to_string(c.flipped));

        PropertyGrid().setFocus();
        markertest::GridUser(PropertyGrid()).EnterValue(c.row, c.typed);
        EXPECT_EQ(PropertyGrid().GetCellText(4, 1), std::to_string(c.countShown));
        EXPECT_EQ(PropertyGrid().GetCellText(5, 1), std::to_string(c.flippedShown));
        if (c.said) {
            EXPECT_NE(Frame()->GetPaneText(0).toStdString().find(c.said), std::string::npos)
                << Frame()->GetPaneText(0).toStdString();
        }
        EXPECT_EQ(View().IsPlacing(), c.then != Nothing);
        if (c.then == GiveBack)
            ClickAt(600, 700, Qt::RightButton);
        else if (c.then == Drop)
            ClickAt(600, 700);
        ASSERT_FALSE(View().IsPlacing());
        EXPECT_EQ(ToLay(Lining()), c.toLay);
        EXPECT_EQ(Lining()->m_info.GetInt(CutPieceInfo::kFlippedToLay), c.flippedToLay);
        // The grid follows: what the piece has left to lay.
        EXPECT_EQ(PropertyGrid().GetCellText(4, 1), std::to_string(c.toLay));
        EXPECT_EQ(PropertyGrid().GetCellText(5, 1), std::to_string(c.flippedToLay));
        EXPECT_EQ(ToLay(Shell()), 2);
        EXPECT_EQ(Shell()->m_info.GetInt(CutPieceInfo::kFlippedToLay), c.flipped);

        Command(ID_TAKE_DOWN_ALL);
        int laid = 0, mirrored = 0;
        for (const CDrawCutPiece* p : Laid())
            if (p->m_info.GetText(CutPieceInfo::kMaterial) == "Lining") {
                ++laid;
                mirrored += (p->m_info.GetInt(CutPieceInfo::kOrientation) & 0x3) != 0 ? 1 : 0;
            }
        EXPECT_EQ(laid, c.laid);
        EXPECT_EQ(mirrored, c.mirrored);
        EXPECT_EQ(LaidByMaterial()["Shell"], 2);
    }
}

} // namespace
} // namespace layora_test
