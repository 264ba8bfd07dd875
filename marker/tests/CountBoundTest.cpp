// The counts and spacings a bar piece takes stay within what the mark file, the lay files and
// their readers hold, from every way a user has to raise them: a count or a spacing typed into the
// property grid, a laid copy taken back, the copy in hand given back. The marker the user saves
// then opens again, and each fabric's lay is picked again after 布料确认.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "view/MarkView.h"

#include <string>
#include <vector>

namespace layora_test {
namespace {

class CountBoundTest : public LayoraViewTest {
protected:
    // A click on the bar's cell of the piece (size M): it shows in the grid and a copy is in hand.
    void Pick(const std::string& heading)
    {
        for (int c = 1; c < Bar().Grid().m_nColCount; ++c)
            if (Bar().Grid().GetCellText(0, c) == heading)
                markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow, c);
        ASSERT_TRUE(View().IsPlacing()) << heading << ": " << Prompt();
    }
    CDrawCutPiece* Entry(const std::string& name, const std::string& material) const
    {
        return Bar().FindPiece(name, "M", material);
    }
    int ToLay(const std::string& name, const std::string& material) const
    {
        const CDrawCutPiece* p = Entry(name, material);
        return p ? p->m_info.GetInt(CutPieceInfo::kToLay) : -1;
    }
    CGridCtrl& Grid() const { return Frame()->m_wndGridBar->Grid(); }
    std::string Prompt() const { return Frame()->GetPaneText(0).toStdString(); }
    void GiveBack() { ClickAt(600, 900, Qt::RightButton); }
};

// Counts and spacings typed past what a file holds are refused and said, the cell showing the
// stored value again; up to it they are taken. The marker then goes through 布料确认, a fabric
// switch there and back, 另存为 and 打开 whole.
TEST_F(CountBoundTest, ValuesTypedPastWhatAFileHoldsAreRefusedAndSaid)
{
    CMessageBoxCapture boxes;
    auto shell = MarkerPiece("R", "M", "A", 3, 0, nullptr, 100, 50);
    auto lining = MarkerPiece("Q", "M", "B", 2, 0, nullptr, 100, 50);
    StartWithPieces({shell.get(), lining.get()});
    Pick("R");
    markertest::GridUser grid(Grid());
    const struct Row {
        int row;
        const char* typed;
        const char* shown; // afterwards
        bool refused;
    } rows[] = {
        {4, "101", "3", true},          // 套中片数
        {4, "150", "3", true},          //
        {5, "101", "0", true},          // 反转片数
        {9, "2147483647", "0", true},   // X向间隔(mm)
        {8, "2147483647", "0", true},   // Y向间隔(mm)
        {9, "1001", "0", true},         //
        {9, "1000", "1000", false},     // a metre is taken
        {9, "0", "0", false},           //
        {4, "100", "100", false},       // so are 100 copies
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.row) + " " + r.typed);
        Frame()->SetPromptF("%s", "");
        grid.EnterValue(r.row, r.typed);
        EXPECT_EQ(Grid().GetCellText(r.row, 1), r.shown);
        EXPECT_EQ(Prompt().find("未采用") != std::string::npos, r.refused) << Prompt();
        if (r.refused) {
            EXPECT_NE(Prompt().find(Grid().GetCellText(r.row, 0)), std::string::npos) << Prompt();
        }
        EXPECT_EQ(Entry("R", "A")->m_info.GetInt(CutPieceInfo::kSpacingX), r.row == 9 ? std::atoi(r.shown) : 0);
        EXPECT_EQ(Entry("R", "A")->m_info.GetInt(CutPieceInfo::kSpacingY), 0);
    }
    // The copy in hand is one of the 100.
    EXPECT_EQ(ToLay("R", "A"), 99);
    GiveBack();
    EXPECT_FALSE(View().IsPlacing());
    EXPECT_EQ(ToLay("R", "A"), 100);

    Command(ID_MAKE_FABRICS);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_TRUE(Frame()->IsMarkerLoaded()) << Prompt();
    PickFabric("A");
    Pick("R");
    ClickAt(300, 300);
    ASSERT_EQ(Laid().size(), 1u) << Prompt();
    for (const char* fabric : {"B", "A"})
        PickFabric(fabric);
    EXPECT_EQ(Prompt().find("损坏"), std::string::npos) << Prompt();
    EXPECT_EQ(ToLay("R", "A"), 99);
    EXPECT_EQ(Laid().size(), 1u);

    SaveAs(Path("bound.sff"));
    Open(Path("bound.sff"));
    for (const char* fabric : {"B", "A"})
        PickFabric(fabric);
    EXPECT_EQ(Prompt().find("损坏"), std::string::npos) << Prompt();
    EXPECT_EQ(ToLay("R", "A"), 99);
    EXPECT_EQ(Laid().size(), 1u);
    PickFabric("B");
    EXPECT_EQ(ToLay("Q", "B"), 2);
    // No box came: neither a damaged file nor a region that could not be made.
    for (const auto& box : boxes.m_requests)
        ADD_FAILURE() << box.text;
}

// A laid copy taken back to an entry already holding 100 copies is refused and said, and stays
// laid. Pieces added from a file (添加裁片) while a copy is in hand find it given back first: the
// entry holds 100, the copies past it cut and said. The file saved holds what a reader takes.
TEST_F(CountBoundTest, CopiesGoingBackPastTheBoundAreRefusedAndSaid)
{
    CMessageBoxCapture boxes;
    auto piece = MarkerPiece("R", "M", "A", 3, 0, nullptr, 100, 50);
    StartWithPieces({piece.get()});
    Command(ID_MAKE_FABRICS);
    Command(ID_CONFIRM_FABRIC);
    Pick("R");
    ClickAt(300, 300);
    ASSERT_EQ(Laid().size(), 1u) << Prompt();
    Pick("R");
    markertest::GridUser(Grid()).EnterValue(4, "100");
    GiveBack();
    ASSERT_EQ(ToLay("R", "A"), 100);

    ClickAt(300, 300); // selects the laid copy
    Command(ID_LAY_TAKE_BACK);
    EXPECT_EQ(Laid().size(), 1u);
    EXPECT_EQ(ToLay("R", "A"), 100);
    EXPECT_NE(Prompt().find("不能取回"), std::string::npos) << Prompt();

    // The copy in hand, and five more of the piece added from a file.
    Pick("R");
    auto more = MarkerPiece("R", "M", "A", 5, 0, nullptr, 100, 50);
    LoadPieces(WritePieceFile("more.pie", {more.get()}), true);
    EXPECT_FALSE(View().IsPlacing()) << Prompt();
    EXPECT_EQ(ToLay("R", "A"), 100);
    SaveAs(Path("full.sff"));
    const size_t laid = Laid().size();
    Open(Path("full.sff"));
    EXPECT_EQ(Prompt().find("损坏"), std::string::npos) << Prompt();
    EXPECT_EQ(ToLay("R", "A"), 100);
    EXPECT_EQ(Laid().size(), laid);
    // The only box told of the pieces added being cut to 100.
    for (const auto& box : boxes.m_requests)
        EXPECT_NE(box.text.find("已减为 100"), std::string::npos) << box.text;
}

} // namespace
} // namespace layora_test
