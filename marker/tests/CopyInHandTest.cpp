// The copy in hand: a click on a size's cell of the piece bar hands a copy of that piece to place
// and counts it off the bar. Every command that writes the marker or a fabric's lay, or loads or
// replaces the bar or the lay, gives it back to its own bar piece first: the file, each fabric's
// lay and the bar hold every copy, and no copy comes back into another bar.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"

#include "MessageBox.h"
#include "app/MarkFile.h"
#include "app/Resource.h"
#include "bars/PieceBar.h"
#include "view/MarkView.h"

#include <functional>
#include <map>

namespace layora_test {
namespace {

// The copies a mark file holds, by piece name and material ("R/A"): those its bars hold to lay and
// those laid; and whether each fabric of a confirmed marker holds pieces of its own material only.
struct FileCopies {
    std::map<std::string, int> copies;
    bool confirmed = false;
    bool ownMaterialOnly = true;
};

FileCopies CopiesInFile(const std::string& path)
{
    FileCopies out;
    CMemFile bytes(markfile::ReadAllBytes(path));
    const std::vector<markfile::MarkFabric> fabrics = markfile::ReadMarkFile(bytes);
    for (const markfile::MarkFabric& f : fabrics) {
        out.confirmed = f.state == markfile::FabricsState::Confirmed;
        auto count = [&](const CDrawCutPiece& p, int n) {
            const std::string material = p.m_info.GetText(CutPieceInfo::kMaterial);
            out.copies[p.m_info.GetText(CutPieceInfo::kName) + "/" + material] += n;
            if (out.confirmed && material != f.fabric.GetName())
                out.ownMaterialOnly = false;
        };
        for (const auto& p : f.lay.bar)
            count(*p, p->m_info.GetInt(CutPieceInfo::kToLay));
        for (const auto& p : f.lay.laid)
            count(*p, 1);
    }
    return out;
}

class CopyInHandTest : public LayoraViewTest {
protected:
    // The program with R of the materials A and B, three copies each, in the bar, and the fabrics
    // A and B made (布料设置); confirmed (布料确认, B selected) when asked.
    void StartWithTwoMaterials(bool confirm)
    {
        auto shell = MarkerPiece("R", "M", "A", 3, 0, "R\nM A");
        auto lining = MarkerPiece("R", "M", "B", 3, 0, "R\nM B");
        StartWithPieces({shell.get(), lining.get()});
        Command(ID_MAKE_FABRICS);
        if (confirm) {
            Command(ID_CONFIRM_FABRIC);
            ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
        }
    }
    // A click on the first size cell of the first column: a copy in hand.
    void PickFirstCell()
    {
        markertest::GridUser(Bar().Grid()).ClickCell(2, 1);
        ASSERT_TRUE(View().IsPlacing());
    }
};

// Each command with a copy in hand, one copy of it laid before: the command ends the placing, a
// right click on empty fabric afterwards (the user's way to give a copy back) changes nothing,
// and the marker then written (by the command itself, else by 另存为) holds every copy of the
// session, each fabric only its own material's.
TEST_F(CopyInHandTest, EveryCommandThatWritesLoadsOrReplacesTheLayGivesTheCopyBackFirst)
{
    const std::map<std::string, int> all{{"R/A", 3}, {"R/B", 3}};
    const struct Case {
        const char* what;
        bool confirmFirst;
        // The command, and the file it wrote (empty: none).
        std::function<std::string()> command;
        std::map<std::string, int> expected;
    } cases[] = {
        {"保存", false, [this] {
             Command(ID_FILE_SAVE);
             return Path("marker.sff");
         }, all},
        {"另存为", false, [this] {
             SaveAs(Path("other.sff"));
             return Path("other.sff");
         }, all},
        {"退出 answered 是", false, [this] {
             CMessageBoxCapture boxes(IDYES);
             Command(ID_APP_EXIT);
             EXPECT_EQ(boxes.m_requests.size(), 1u);
             EndProgramAndSettings();
             return Path("marker.sff");
         }, all},
        {"新建 answered 是", false, [this] {
             CMessageBoxCapture boxes(IDYES);
             Command(ID_FILE_NEW);
             EXPECT_EQ(boxes.m_requests.size(), 1u);
             EXPECT_TRUE(Laid().empty());
             return Path("marker.sff");
         }, all},
        {"布料确认", false, [this] {
             Command(ID_CONFIRM_FABRIC);
             EXPECT_EQ(Frame()->IsMarkerLoaded(), 1);
             return std::string();
         }, all},
        {"a switch to the other fabric", true, [this] {
             PickFabric("A");
             return std::string();
         }, all},
        {"调入裁片 of another style", false, [this] {
             auto other = MarkerPiece("T", "M", "A", 1);
             LoadPieces(WritePieceFile("other.pie", {other.get()}));
             return std::string();
         }, {{"R/A", 1}, {"T/A", 1}}},
        {"添加裁片", false, [this] {
             auto other = MarkerPiece("T", "M", "A", 1);
             LoadPieces(WritePieceFile("other.pie", {other.get()}), true);
             return std::string();
         }, {{"R/A", 3}, {"R/B", 3}, {"T/A", 1}}},
        {"清除", false, [this] {
             Command(ID_CLEAR_PIECES);
             return std::string();
         }, {{"R/A", 1}}},
        {"裁片删除 of the cell picked", false, [this] {
             Command(ID_DELETE_PIECE);
             return std::string();
         }, {{"R/A", 1}, {"R/B", 3}}},
        {"取下所有裁片", false, [this] {
             Command(ID_TAKE_DOWN_ALL);
             return std::string();
         }, all},
        {"打开 of the marker saved before, answered 否", false, [this] {
             CMessageBoxCapture boxes(IDNO);
             Open(Path("marker.sff"));
             EXPECT_TRUE(Laid().empty());
             return std::string();
         }, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithTwoMaterials(c.confirmFirst);
        SaveAs(Path("marker.sff"));
        // R of the material in memory (A, or B once confirmed): one copy laid, one in hand.
        PickFirstCell();
        ClickAt(200, 300);
        ASSERT_EQ(Laid().size(), 1u);
        PickFirstCell();
        std::string written = c.command();
        if (m_app) {
            EXPECT_FALSE(View().IsPlacing());
            EXPECT_EQ(Doc()->GetPlacingPiece(), nullptr);
            ClickAt(800, 1000, Qt::RightButton);
            if (written.empty()) {
                written = Path("check.sff");
                SaveAs(written);
            }
        }
        const FileCopies file = CopiesInFile(written);
        EXPECT_EQ(file.copies, c.expected);
        EXPECT_TRUE(file.ownMaterialOnly);
        EndProgramAndSettings();
        std::error_code ec;
        for (const char* name : {"marker.sff", "other.sff", "check.sff"})
            std::filesystem::remove(Path(name), ec);
    }
}

// The click that hands a copy changes nothing a save keeps: the marker stays unchanged, a save
// with the copy in hand writes the bytes written before the click, and closing asks nothing and
// loses nothing. Plain and mirrored copies (the mirrored one in hand once more of them remain).
TEST_F(CopyInHandTest, ACopyInHandLeavesTheMarkerUnchangedAndItsFileWhole)
{
    for (const int flipped : {0, 2}) {
        SCOPED_TRACE(flipped);
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        auto piece = MarkerPiece("R", "M", "A", 3, flipped, "R\nM A");
        LoadPieces(WritePieceFile("style.pie", {piece.get()}));
        Command(ID_MAKE_FABRICS);
        SaveAs(Path("marker.sff"));
        const std::vector<uint8_t> saved = shelltest::ReadBytes(Path("marker.sff"));
        ASSERT_FALSE(Doc()->IsModified());

        PickFirstCell();
        EXPECT_FALSE(Doc()->IsModified());
        Command(ID_FILE_SAVE);
        EXPECT_FALSE(View().IsPlacing());
        EXPECT_EQ(shelltest::ReadBytes(Path("marker.sff")), saved);

        PickFirstCell();
        {
            CMessageBoxCapture boxes(IDCANCEL);
            ExitAndStartAgain();
            EXPECT_TRUE(boxes.m_requests.empty());
        }
        Open(Path("marker.sff"));
        CDrawCutPiece* entry = Bar().FindPiece("R", "M", "A");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kToLay), 3);
        EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kFlippedToLay), flipped);
        EndProgramAndSettings();
        std::error_code ec;
        std::filesystem::remove(Path("marker.sff"), ec);
    }
}

} // namespace
} // namespace layora_test
