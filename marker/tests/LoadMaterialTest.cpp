// Pieces loaded once the fabrics are confirmed (布料确认) go to the fabric of their own material,
// as 布料确认 gave them: 调入裁片 and 添加裁片 with another fabric shown, a piece name two materials
// share, a material no fabric has; then 取下所有裁片, a switch to each fabric, 另存为 and 打开.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "app/MarkFile.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "view/MarkView.h"

#include <map>
#include <string>
#include <vector>

namespace layora_test {
namespace {

class LoadMaterialTest : public LayoraViewTest {
protected:
    // name/material → copies to lay, copies mirrored, of the bar in memory.
    std::map<std::string, std::pair<int, int>> BarCounts() const
    {
        std::map<std::string, std::pair<int, int>> out;
        for (const CDrawCutPiece* p : Bar().GetPieces())
            out[p->m_info.GetText(CutPieceInfo::kName) + "/" + p->m_info.GetText(CutPieceInfo::kMaterial)] = {
                p->m_info.GetInt(CutPieceInfo::kToLay), p->m_info.GetInt(CutPieceInfo::kFlippedToLay)};
        return out;
    }
    std::vector<std::string> LaidMaterials() const
    {
        std::vector<std::string> out;
        for (const CDrawCutPiece* p : Laid())
            out.push_back(p->m_info.GetText(CutPieceInfo::kMaterial));
        return out;
    }
    std::string Prompt() const { return Frame()->GetPaneText(0).toStdString(); }
    // The marker of a shell and a lining, each with a front (one name, two materials), confirmed,
    // the lining's fabric shown.
    void ConfirmShellAndLining()
    {
        auto shell = MarkerPiece("Front", "M", "Shell", 1, 0, nullptr, 100, 50);
        auto lining = MarkerPiece("Front", "M", "Lining", 1, 0, nullptr, 90, 40);
        StartWithPieces({shell.get(), lining.get()});
        Command(ID_MAKE_FABRICS);
        Command(ID_CONFIRM_FABRIC);
        ASSERT_TRUE(Frame()->IsMarkerLoaded()) << Prompt();
        PickFabric("Lining");
        ASSERT_EQ(Frame()->m_wndTreeBar->SelectedEntry()->fabric->GetName(), "Lining");
    }
};

using Counts = std::map<std::string, std::pair<int, int>>;

// 调入裁片 and 添加裁片 of a file of shell, lining and a third material with the lining shown: the
// lining's bar takes the lining's pieces only, the shell's fabric the shell's, the third is
// refused and told. 取下所有裁片 lays lining only; the marker saved and opened again keeps them so.
TEST_F(LoadMaterialTest, LoadedPiecesGoToTheFabricOfTheirOwnMaterial)
{
    const struct Row {
        const char* what;
        bool add;
        Counts shell, lining; // each fabric's bar after the load
    } rows[] = {
        {"添加裁片", true, {{"Front/Shell", {3, 1}}, {"Back/Shell", {1, 0}}}, {{"Front/Lining", {3, 0}}}},
        {"调入裁片", false, {{"Front/Shell", {2, 1}}, {"Back/Shell", {1, 0}}}, {{"Front/Lining", {2, 0}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMessageBoxCapture boxes;
        ConfirmShellAndLining();
        auto front = MarkerPiece("Front", "M", "Shell", 2, 1, nullptr, 100, 50);
        auto back = MarkerPiece("Back", "M", "Shell", 1, 0, nullptr, 80, 60);
        auto frontLining = MarkerPiece("Front", "M", "Lining", 2, 0, nullptr, 90, 40);
        auto pocket = MarkerPiece("Pocket", "M", "Fuse", 1, 0, nullptr, 30, 30);
        Doc()->SetModifiedFlag(false);
        LoadPieces(WritePieceFile("more.pie", {front.get(), back.get(), frontLining.get(), pocket.get()}), row.add);
        EXPECT_EQ(BarCounts(), row.lining);
        EXPECT_TRUE(Doc()->IsModified());
        // The material no fabric has is told, by name.
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_NE(boxes.m_requests[0].text.find("Fuse"), std::string::npos) << boxes.m_requests[0].text;
        EXPECT_NE(boxes.m_requests[0].text.find("未调入"), std::string::npos) << boxes.m_requests[0].text;

        Command(ID_TAKE_DOWN_ALL);
        EXPECT_EQ(LaidMaterials(), std::vector<std::string>(static_cast<size_t>(row.lining.begin()->second.first), "Lining"));
        PickFabric("Shell");
        EXPECT_EQ(BarCounts(), row.shell);
        EXPECT_TRUE(Laid().empty());
        PickFabric("Lining");
        EXPECT_EQ(BarCounts(), (Counts{{"Front/Lining", {0, 0}}}));

        SaveAs(Path("two.sff"));
        Open(Path("two.sff"));
        EXPECT_FALSE(Doc()->IsModified());
        PickFabric("Shell");
        EXPECT_EQ(BarCounts(), row.shell);
        EXPECT_TRUE(Laid().empty());
        PickFabric("Lining");
        EXPECT_EQ(LaidMaterials(), std::vector<std::string>(static_cast<size_t>(row.lining.begin()->second.first), "Lining"));
        EXPECT_EQ(boxes.m_requests.size(), 1u);
        EndProgramAndSettings();
    }
}

// A file of one material no fabric has changes nothing, whichever fabric is shown, and says so;
// the marker stays unchanged.
TEST_F(LoadMaterialTest, AFileOfAMaterialNoFabricHasIsRefusedAndTold)
{
    for (bool add : {true, false}) {
        SCOPED_TRACE(add ? "添加裁片" : "调入裁片");
        CMessageBoxCapture boxes;
        ConfirmShellAndLining();
        auto pocket = MarkerPiece("Pocket", "M", "Fuse", 1, 0, nullptr, 30, 30);
        Doc()->SetModifiedFlag(false);
        LoadPieces(WritePieceFile("fuse.pie", {pocket.get()}), add);
        EXPECT_EQ(BarCounts(), (Counts{{"Front/Lining", {1, 0}}}));
        EXPECT_FALSE(Doc()->IsModified());
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_NE(boxes.m_requests[0].text.find("Fuse"), std::string::npos) << boxes.m_requests[0].text;
        PickFabric("Shell");
        EXPECT_EQ(BarCounts(), (Counts{{"Front/Shell", {1, 0}}}));
        EndProgramAndSettings();
    }
}

// Merged into a fabric that is not shown, the copies past 100 are dropped as the bar drops them:
// what the fabric held stays, and the user is told what was dropped.
TEST_F(LoadMaterialTest, AMergeIntoAFabricNotShownKeepsWhatItHeld)
{
    CMessageBoxCapture boxes;
    ConfirmShellAndLining();
    PickFabric("Shell");
    // 100 plain copies of the shell's front, typed into the grid.
    markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow, 1);
    ASSERT_TRUE(View().IsPlacing());
    markertest::GridUser(Frame()->m_wndGridBar->Grid()).EnterValue(4, "100");
    ClickAt(600, 900, Qt::RightButton);
    ASSERT_EQ(BarCounts(), (Counts{{"Front/Shell", {100, 0}}}));
    PickFabric("Lining");
    auto mirrored = MarkerPiece("Front", "M", "Shell", 50, 50, nullptr, 100, 50);
    LoadPieces(WritePieceFile("mirrored.pie", {mirrored.get()}), true);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find("多出的 50 片（其中反转片 50 片）"), std::string::npos)
        << boxes.m_requests[0].text;
    PickFabric("Shell");
    EXPECT_EQ(BarCounts(), (Counts{{"Front/Shell", {100, 0}}}));
}

// A fabric renamed after 布料确认 keeps the material 布料确认 gave it: the pieces of that material
// loaded later go to it.
TEST_F(LoadMaterialTest, AFabricRenamedSinceTakesThePiecesOfItsMaterial)
{
    CMessageBoxCapture boxes;
    ConfirmShellAndLining();
    PickFabric("Shell");
    Command(ID_FABRIC_INFO);
    markertest::GridUser(Frame()->m_wndGridBar->Grid()).EnterValue(CClothInfo::RowName, "Outer");
    ASSERT_EQ(Frame()->m_wndTreeBar->SelectedEntry()->fabric->GetName(), "Outer");
    PickFabric("Lining");
    auto front = MarkerPiece("Front", "M", "Shell", 2, 1, nullptr, 100, 50);
    LoadPieces(WritePieceFile("shell.pie", {front.get()}), true);
    EXPECT_EQ(BarCounts(), (Counts{{"Front/Lining", {1, 0}}}));
    PickFabric("Outer");
    EXPECT_EQ(BarCounts(), (Counts{{"Front/Shell", {3, 1}}}));
    EXPECT_TRUE(boxes.m_requests.empty());
}

} // namespace
} // namespace layora_test
