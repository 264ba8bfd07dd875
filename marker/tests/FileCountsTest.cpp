// Every count a file gives is one the lay keeps: a piece's mirrored copies to lay never exceed its
// copies to lay, which never exceed 100. Piece files (调入裁片, 添加裁片), mark files (打开, every
// fabric of them) and the fabrics' lay files (a switch in the tree) breaking it are read with the
// counts brought within it and the user told, or refused with a message; a merge past 100 keeps
// what the bar held and says what it dropped. Then the copies are laid by hand and by
// 取下所有裁片, and the marker saved and opened again.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/MarkFile.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "view/MarkView.h"

#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace layora_test {
namespace {

CClothInfo CountsFabric(const char* name)
{
    CClothInfo f;
    f.SetName(name);
    f.m_block.width = 150;
    f.UpdateDerived();
    return f;
}

// A piece R of size M in the material, copies to lay and mirrored copies to lay as given.
std::unique_ptr<CDrawCutPiece> CountedPiece(const char* material, int toLay, int flipped)
{
    auto p = MarkerPiece("R", "M", material, 1, 0, nullptr, 100, 50);
    p->m_info.SetInt(CutPieceInfo::kToLay, toLay);
    p->m_info.SetInt(CutPieceInfo::kFlippedToLay, flipped);
    return p;
}

// A mark file of fabrics A and B, in the state given, each with its piece R to lay.
std::vector<uint8_t> TwoFabricMarker(markfile::FabricsState state, CDrawCutPiece& a, CDrawCutPiece& b)
{
    CMemFile file;
    markfile::WriteField(file, markfile::kHeader);
    file.WriteI32(2);
    markfile::LaySource first, second;
    first.bar = {&a};
    second.bar = {&b};
    markfile::WriteMarkFabric(file, state, CountsFabric("A"), first);
    markfile::WriteMarkFabric(file, state, CountsFabric("B"), second);
    return file.Data();
}

class FileCountsTest : public LayoraViewTest {
protected:
    // Copies to lay and mirrored copies to lay of the bar's piece R of the material; {-1, -1}
    // without one.
    std::pair<int, int> Counts(const char* material) const
    {
        const CDrawCutPiece* p = Bar().FindPiece("R", "M", material);
        if (!p)
            return {-1, -1};
        return {p->m_info.GetInt(CutPieceInfo::kToLay), p->m_info.GetInt(CutPieceInfo::kFlippedToLay)};
    }
    std::string Prompt() const { return Frame()->GetPaneText(0).toStdString(); }
    std::string Selected() const
    {
        const auto* e = Frame()->m_wndTreeBar->SelectedEntry();
        return e ? e->fabric->GetName() : std::string();
    }
    // The first column's cell of size M clicked, then the copy in hand dropped at (x, y).
    void LayByHand(float x, float y)
    {
        markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow, 1);
        ASSERT_TRUE(View().IsPlacing()) << Prompt();
        ClickAt(x, y);
        ASSERT_FALSE(View().IsPlacing()) << Prompt();
    }
    int Mirrored() const
    {
        int n = 0;
        for (const CDrawCutPiece* p : Laid())
            n += (p->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2) != 0 ? 1 : 0;
        return n;
    }
};

// A piece file whose 反转片数 (5) exceeds its 套中片数 (3): taken with 3 mirrored copies of 3 and
// told; by hand and by 取下所有裁片 three copies are laid and none stays counted; saved and opened
// again the bar holds none.
TEST_F(FileCountsTest, APieceFileWithMoreMirroredCopiesThanCopiesIsBroughtWithinAndTold)
{
    for (bool byHand : {true, false}) {
        SCOPED_TRACE(byHand ? "by hand" : "取下所有裁片");
        CMessageBoxCapture boxes;
        auto piece = MarkerPiece("R", "M", "A", 3, 5, nullptr, 100, 50);
        StartWithPieces({piece.get()});
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_NE(boxes.m_requests[0].text.find("反转片数多于套中片数"), std::string::npos) << boxes.m_requests[0].text;
        EXPECT_EQ(Counts("A"), std::make_pair(3, 3));
        EXPECT_EQ(Bar().Grid().GetCellInteger(CPieceBar::kFirstSizeRow, 1), 3);
        if (byHand) {
            for (float y : {300.0f, 500.0f, 700.0f})
                LayByHand(300, y);
        } else {
            Command(ID_TAKE_DOWN_ALL);
        }
        EXPECT_EQ(Laid().size(), 3u);
        EXPECT_EQ(Mirrored(), 3);
        EXPECT_EQ(Counts("A"), std::make_pair(0, 0));
        SaveAs(Path("mirrored.sff"));
        Open(Path("mirrored.sff"));
        EXPECT_EQ(Counts("A"), std::make_pair(0, 0));
        EXPECT_EQ(Laid().size(), 3u);
        Command(ID_TAKE_DOWN_ALL);
        EXPECT_EQ(Laid().size(), 3u);
        EXPECT_EQ(boxes.m_requests.size(), 1u);
        EndProgramAndSettings();
    }
}

// 调入裁片 of a piece file whose pieces carry counts a marker cannot lay, as the pattern program
// writes them after its piece settings (片数 99 + 翻转片数 99 give 套内片数 198): each piece left
// out is named with its size, its material and the count past the bound; the others are taken.
// A long list names the first twenty and counts the rest.
TEST_F(FileCountsTest, APieceFileWithCountsPastTheBoundNamesEachPieceLeftOut)
{
    auto piece = [](const char* name, const char* size, const char* material, int count, int flipped) {
        return MarkerPiece(Utf8ToGb(name), size, Utf8ToGb(material), count, flipped, nullptr, 100, 50);
    };
    {
        CMessageBoxCapture boxes;
        auto front = piece("前片", "M", "面料1", 198, 99);
        auto frontL = piece("前片", "L", "面料1", 101, 0);
        auto back = piece("后片", "M", "面料1", 2, 0);
        auto sleeve = piece("袖片", "M", "里料1", 1, 0);
        sleeve->m_info.SetInt(CutPieceInfo::kFlippedCount, 150);
        sleeve->m_info.StartLayCounts();
        auto full = piece("领面", "S", "面料1", 100, 100);
        StartWithPieces({front.get(), frontL.get(), back.get(), sleeve.get(), full.get()});
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, Path("style.pie") +
                                                "\n3 个裁片的片数超出 0 到 100（排料每个裁片最多 100 片），未调入：\n"
                                                "  前片（号型 M，面料1）套内片数 198\n"
                                                "  前片（号型 L，面料1）套内片数 101\n"
                                                "  袖片（号型 M，里料1）翻转片数 150");
        // A count at the bound is taken.
        ASSERT_EQ(Bar().GetPieces().size(), 2u);
        EXPECT_NE(Bar().FindPiece(Utf8ToGb("后片"), "M", Utf8ToGb("面料1")), nullptr);
        EXPECT_NE(Bar().FindPiece(Utf8ToGb("领面"), "S", Utf8ToGb("面料1")), nullptr);
        EndProgramAndSettings();
    }
    {
        CMessageBoxCapture boxes;
        std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
        std::vector<CDrawCutPiece*> given;
        for (int i = 0; i < 25; ++i) {
            pieces.push_back(piece("前片", ("S" + std::to_string(i)).c_str(), "面料1", 101 + i, 0));
            given.push_back(pieces.back().get());
        }
        StartWithPieces(given);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        const std::string told = boxes.m_requests[0].text;
        EXPECT_NE(told.find("25 个裁片的片数超出 0 到 100"), std::string::npos) << told;
        EXPECT_NE(told.find("前片（号型 S19，面料1）套内片数 120\n  ……另有 5 个"), std::string::npos) << told;
        EXPECT_EQ(told.find("S20"), std::string::npos) << told;
        EXPECT_TRUE(Bar().GetPieces().empty());
        EndProgramAndSettings();
    }
}

// 反转片数 typed into the grid past 套中片数 is refused as a value past its row's bound is: the cell
// shows the stored value again and the status line names the row, its range and the value.
TEST_F(FileCountsTest, MirroredCopiesTypedPastTheCopiesAreRefusedLikeTheOtherBounds)
{
    auto piece = MarkerPiece("R", "M", "A", 3, 1, nullptr, 100, 50);
    StartWithPieces({piece.get()});
    markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow, 1);
    ASSERT_TRUE(View().IsPlacing());
    CGridCtrl& grid = Frame()->m_wndGridBar->Grid();
    const struct {
        const char* typed;
        const char* said;
    } rows[] = {
        {"4", "反转片数不能多于套中片数：须在0到3之间，4未采用"},
        {"101", "反转片数须在0到100之间，101未采用"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        markertest::GridUser(grid).EnterValue(5, row.typed);
        EXPECT_EQ(grid.GetCellText(5, 1), "1");
        EXPECT_EQ(Prompt(), row.said);
    }
    ClickAt(600, 900, Qt::RightButton);
    EXPECT_EQ(Counts("A"), std::make_pair(3, 1));
}

// A mark file whose first or second fabric holds counts past 100 is refused and told, whether its
// fabrics were confirmed or not; one holding more mirrored copies than copies opens with them
// brought within, told, the marker one to save; saved, it opens again without a word.
TEST_F(FileCountsTest, EveryFabricOfAMarkFileIsCheckedWhenItIsRead)
{
    using State = markfile::FabricsState;
    const struct Row {
        const char* what;
        State state;
        std::pair<int, int> a, b; // the counts of each fabric's piece in the file
        bool refused;
        std::pair<int, int> aRead, bRead;
    } rows[] = {
        {"150 copies in the second fabric", State::Confirmed, {2, 0}, {150, 0}, true, {}, {}},
        {"101 mirrored in the second fabric", State::Confirmed, {2, 0}, {3, 101}, true, {}, {}},
        {"150 copies in the first fabric", State::Confirmed, {150, 0}, {2, 0}, true, {}, {}},
        {"150 copies in the second fabric, not confirmed", State::Unconfirmed, {2, 0}, {150, 0}, true, {}, {}},
        {"5 mirrored of 3 in the second fabric", State::Confirmed, {2, 1}, {3, 5}, false, {2, 1}, {3, 3}},
        {"5 mirrored of 3 in the first fabric", State::Confirmed, {3, 5}, {2, 0}, false, {3, 3}, {2, 0}},
        {"5 mirrored of 3, not confirmed", State::Unconfirmed, {2, 0}, {3, 5}, false, {2, 0}, {3, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMessageBoxCapture boxes;
        StartInWindow();
        auto a = CountedPiece("A", row.a.first, row.a.second);
        auto b = CountedPiece("B", row.b.first, row.b.second);
        shelltest::WriteBytes(Path("counts.sff"), TwoFabricMarker(row.state, *a, *b));
        Open(Path("counts.sff"));
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        const std::string told = boxes.m_requests[0].text;
        if (row.refused) {
            EXPECT_NE(told.find(markfile::kDamagedText), std::string::npos) << told;
            EXPECT_TRUE(Doc()->GetPathName().empty());
            EXPECT_TRUE(Frame()->m_wndTreeBar->Entries().empty());
            EXPECT_TRUE(Bar().GetPieces().empty());
            EndProgramAndSettings();
            continue;
        }
        EXPECT_NE(told.find("反转片数多于套中片数"), std::string::npos) << told;
        EXPECT_EQ(Doc()->GetPathName(), Path("counts.sff"));
        EXPECT_TRUE(Doc()->IsModified());
        if (row.state == State::Unconfirmed) {
            EXPECT_EQ(Counts("A"), row.aRead);
            EXPECT_EQ(Counts("B"), row.bRead);
        } else {
            for (const char* fabric : {"B", "A"}) {
                PickFabric(fabric);
                ASSERT_EQ(Selected(), fabric) << Prompt();
                EXPECT_EQ(Counts(fabric), *fabric == 'A' ? row.aRead : row.bRead);
            }
        }
        // Saved, the file holds the counts as brought within: it opens again without a word.
        Command(ID_FILE_SAVE);
        EXPECT_FALSE(Doc()->IsModified());
        Open(Path("counts.sff"));
        EXPECT_FALSE(Doc()->IsModified());
        if (row.state == State::Unconfirmed) {
            EXPECT_EQ(Counts("B"), row.bRead);
        } else {
            for (const char* fabric : {"B", "A"}) {
                PickFabric(fabric);
                EXPECT_EQ(Counts(fabric), *fabric == 'A' ? row.aRead : row.bRead);
            }
        }
        EXPECT_EQ(boxes.m_requests.size(), 1u);
        EndProgramAndSettings();
    }
}

// A fabric's lay file holding more mirrored copies than copies is taken with them brought within and
// told when the fabric is picked; one holding a count past 100 is refused, the fabric left stays.
TEST_F(FileCountsTest, ALayFileBreakingTheRuleIsBroughtWithinOrRefused)
{
    const struct Row {
        const char* what;
        std::pair<int, int> inFile;
        bool refused;
    } rows[] = {
        {"5 mirrored of 3", {3, 5}, false},
        {"150 copies", {150, 0}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMessageBoxCapture boxes;
        StartInWindow();
        auto a = CountedPiece("A", 2, 0);
        auto b = CountedPiece("B", 2, 0);
        shelltest::WriteBytes(Path("good.sff"), TwoFabricMarker(markfile::FabricsState::Confirmed, *a, *b));
        Open(Path("good.sff"));
        ASSERT_TRUE(boxes.m_requests.empty());
        ASSERT_EQ(Selected(), "A");
        auto broken = CountedPiece("B", row.inFile.first, row.inFile.second);
        markfile::LaySource lay;
        lay.bar = {broken.get()};
        std::string layFile;
        for (const auto& e : Frame()->m_wndTreeBar->Entries())
            if (e->fabric->GetName() == "B")
                layFile = e->layFile;
        shelltest::WriteBytes(layFile, markfile::LayFileBytes(lay));
        PickFabric("B");
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        if (row.refused) {
            EXPECT_NE(boxes.m_requests[0].text.find("损坏"), std::string::npos) << boxes.m_requests[0].text;
            EXPECT_EQ(Selected(), "A");
            EXPECT_EQ(Counts("A"), std::make_pair(2, 0));
        } else {
            EXPECT_NE(boxes.m_requests[0].text.find("反转片数多于套中片数"), std::string::npos)
                << boxes.m_requests[0].text;
            EXPECT_EQ(Selected(), "B");
            EXPECT_EQ(Counts("B"), std::make_pair(3, 3));
        }
        EndProgramAndSettings();
    }
}

// 添加裁片 merging past 100 keeps what the bar held, takes of the file's copies the room left,
// mirrored ones in the file's proportion, and says what it dropped; the mirrored copies then
// laid by 取下所有裁片 are those the bar kept.
TEST_F(FileCountsTest, AMergePastTheBoundKeepsWhatTheBarHeldAndSaysWhatItDropped)
{
    const struct Row {
        const char* what;
        std::pair<int, int> held, added, kept;
        const char* dropped;
    } rows[] = {
        {"100 plain, 50 mirrored added", {100, 0}, {50, 50}, {100, 0}, "多出的 50 片（其中反转片 50 片）"},
        {"90 plain, 20 with 10 mirrored added", {90, 0}, {20, 10}, {100, 5}, "多出的 10 片（其中反转片 5 片）"},
        {"98 with 40 mirrored, 4 plain added", {98, 40}, {4, 0}, {100, 40}, "多出的 2 片（其中反转片 0 片）"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMessageBoxCapture boxes;
        auto held = MarkerPiece("R", "M", "A", row.held.first, row.held.second, nullptr, 100, 50);
        StartWithPieces({held.get()});
        auto added = MarkerPiece("R", "M", "A", row.added.first, row.added.second, nullptr, 100, 50);
        LoadPieces(WritePieceFile("added.pie", {added.get()}), true);
        EXPECT_EQ(Counts("A"), row.kept);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_NE(boxes.m_requests[0].text.find(row.dropped), std::string::npos) << boxes.m_requests[0].text;
        EXPECT_NE(boxes.m_requests[0].text.find("已有的片数不变"), std::string::npos) << boxes.m_requests[0].text;
        Command(ID_TAKE_DOWN_ALL);
        EXPECT_EQ(Laid().size(), static_cast<size_t>(row.kept.first));
        EXPECT_EQ(Mirrored(), row.kept.second);
        EXPECT_EQ(Counts("A"), std::make_pair(0, 0));
        EndProgramAndSettings();
    }
}

} // namespace
} // namespace layora_test

namespace layora_test {
namespace {

// What the guide tells of replacing a value in the fabric grid, as the built grid does it: a click
// on a cell that is not current makes it current, and typing then replaces its value; a click on
// the current cell opens it with the caret after its text, so what is typed is appended, unless
// the text is selected first (Ctrl+A); Esc in the open cell keeps the value.
TEST_F(FileCountsTest, AValueInTheGridIsReplacedAsTheGuideSays)
{
    StartWithPieces({MarkerPiece("R", "M", "A").get()});
    Command(ID_MAKE_FABRICS);
    CGridCtrl& grid = Frame()->m_wndGridBar->Grid();
    markertest::GridUser user(grid);
    const int width = CClothInfo::RowWidth;
    auto widthNow = [&] { return Doc()->GetFabric()->m_block.width; };
    // Another cell current: one click on 幅宽 makes it current, the number typed replaces 140.
    user.ClickCell(width + 1, 1);
    user.ClickCell(width, 1);
    user.Type("150");
    user.Key(Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(width, 1), "150");
    EXPECT_EQ(widthNow(), 150);
    // A click on the current cell: the 2 typed is appended.
    ASSERT_TRUE(grid.GetCurrentCell() == (GridCellId{width, 1}));
    user.ClickCell(width, 1);
    user.Type("2");
    user.Key(Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(width, 1), "1502");
    // The same with the text selected first (Ctrl+A): replaced.
    user.ClickCell(width, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    user.Type("160");
    user.Key(Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(width, 1), "160");
    EXPECT_EQ(widthNow(), 160);
    // Esc in the open cell: the value stays.
    user.ClickCell(width, 1);
    user.Type("9");
    user.Key(Qt::Key_Escape);
    user.Key(Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(width, 1), "160");
    // Arrow keys move the current cell; typing then replaces its value too.
    user.Key(Qt::Key_Down);
    user.Key(Qt::Key_Up);
    user.Type("170");
    user.Key(Qt::Key_Return);
    EXPECT_EQ(grid.GetCellText(width, 1), "170");
    EXPECT_EQ(widthNow(), 170);
}

} // namespace
} // namespace layora_test
