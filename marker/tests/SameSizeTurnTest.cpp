// 同号型裁片180度旋转 as a marker maker meets it: copies laid by hand from the piece bar, one of them
// turned half round from the context menu, others laid by hand after it, then 取下所有裁片. Every
// copy of a size on the fabric faces one way, whatever its piece name and material; one size may
// face against another.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "PopupMenu.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "view/MarkView.h"

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace layora_test {
namespace {

// A copy of the bar to lay: its column's heading and its size.
struct Cell {
    const char* heading;
    const char* size;
};

class SameSizeTurnTest : public LayoraViewTest {
protected:
    // The program with the pieces in the bar and every fabric 布料设置 made set to 同号型裁片180度旋转
    // in the grid bar.
    void StartWith(const std::vector<CDrawCutPiece*>& pieces)
    {
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        View().m_layBudget.iterations = 150;
        LoadPieces(WritePieceFile("style.pie", pieces));
        Command(ID_MAKE_FABRICS);
        std::vector<std::string> names;
        for (const auto& e : Frame()->m_wndTreeBar->Entries())
            names.push_back(e->fabric->GetName());
        for (const std::string& name : names) {
            PickFabric(name);
            markertest::GridUser(Frame()->m_wndGridBar->Grid()).PickChoice(CClothInfo::RowGrainLimit, 1);
        }
        ASSERT_EQ(Doc()->GetFabric()->m_block.grainLimit, 1);
    }
    // A click on the bar's cell: its next copy follows the pointer.
    void Pick(const Cell& cell)
    {
        int col = 0;
        for (int c = 1; c < Bar().Grid().m_nColCount; ++c)
            if (Bar().Grid().GetCellText(0, c) == cell.heading)
                col = c;
        const auto& sizes = Bar().SizeNames();
        const auto row = std::find(sizes.begin(), sizes.end(), cell.size) - sizes.begin();
        ASSERT_GT(col, 0) << cell.heading;
        ASSERT_LT(row, static_cast<long>(sizes.size())) << cell.size;
        markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow + static_cast<int>(row), col);
    }
    // A copy of the cell laid by hand, its centre at the point; the copy laid.
    CDrawCutPiece* LayByHand(const Cell& cell, FloatPoint at)
    {
        const size_t before = Laid().size();
        Pick(cell);
        EXPECT_TRUE(View().IsPlacing()) << cell.heading;
        ClickAt(at.x, at.y);
        EXPECT_EQ(Laid().size(), before + 1) << Prompt();
        return Laid().size() == before + 1 ? Laid().back() : nullptr;
    }
    // The copy turned half round from its context menu.
    void TurnHalfFromMenu(const CDrawCutPiece* p)
    {
        const float x = (p->m_bounds.GetPointX(0) + p->m_bounds.GetPointX(1)) / 2;
        const float y = (p->m_bounds.GetPointY(0) + p->m_bounds.GetPointY(1)) / 2;
        CPopupMenuCapture menu(ID_LAY_ROTATE_180);
        ClickAt(x, y, Qt::RightButton);
        ASSERT_FALSE(menu.m_shown.empty());
    }
    static bool HalfTurned(const CDrawCutPiece* p)
    {
        const double turn = p->m_info.GetFloat(CutPieceInfo::kRotation);
        return std::fabs(std::remainder(turn, 2 * std::numbers::pi)) > std::numbers::pi / 2;
    }
    // The ways the laid copies of each size face (true: half turned).
    std::map<std::string, std::set<bool>> WaysBySize() const
    {
        std::map<std::string, std::set<bool>> ways;
        for (const CDrawCutPiece* p : Laid())
            ways[p->m_info.GetText(CutPieceInfo::kSizeName)].insert(HalfTurned(p));
        return ways;
    }
    std::string Prompt() const { return Frame()->GetPaneText(0).toStdString(); }
    int ToLay(const char* name, const char* size) const
    {
        for (const CDrawCutPiece* p : Bar().GetPieces())
            if (p->m_info.GetText(CutPieceInfo::kName) == name && p->m_info.GetText(CutPieceInfo::kSizeName) == size)
                return p->m_info.GetInt(CutPieceInfo::kToLay);
        return -1;
    }
};

// One copy laid by hand and turned half round, another piece of its size laid by hand after it,
// then the rest taken down: a shell and a lining of one name in either order in the bar, and two
// names of one material with a second size beside them.
TEST_F(SameSizeTurnTest, EveryCopyOfASizeFacesTheWayItsFirstCopyWasTurned)
{
    const struct Row {
        const char* what;
        std::vector<std::vector<const char*>> pieces; // name, size, material
        Cell first, second;
        size_t copies;
    } rows[] = {
        {"a shell and a lining of one name, the shell first in the bar",
         {{"F", "M", "Shell"}, {"F", "M", "Lining"}},
         {"F(Shell)", "M"},
         {"F(Lining)", "M"},
         4},
        {"a shell and a lining of one name, the lining first in the bar",
         {{"F", "M", "Lining"}, {"F", "M", "Shell"}},
         {"F(Shell)", "M"},
         {"F(Lining)", "M"},
         4},
        {"two names of one material and two sizes",
         {{"F", "S", "Shell"}, {"F", "M", "Shell"}, {"B", "S", "Shell"}, {"B", "M", "Shell"}},
         {"F", "M"},
         {"B", "M"},
         8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
        std::vector<CDrawCutPiece*> raw;
        for (const auto& p : row.pieces) {
            pieces.push_back(MarkerPiece(p[0], p[1], p[2], 2, 0, nullptr, 100, 50));
            raw.push_back(pieces.back().get());
        }
        StartWith(raw);
        CDrawCutPiece* first = LayByHand(row.first, {1500, 100});
        ASSERT_NE(first, nullptr);
        TurnHalfFromMenu(first);
        ASSERT_TRUE(HalfTurned(first)) << Prompt();
        CDrawCutPiece* second = LayByHand(row.second, {1500, 300});
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(HalfTurned(second));

        Command(ID_TAKE_DOWN_ALL);
        ASSERT_EQ(Laid().size(), row.copies) << Prompt();
        for (const auto& [size, ways] : WaysBySize())
            EXPECT_EQ(ways.size(), 1u) << size;
        EXPECT_EQ(WaysBySize()["M"], std::set<bool>{true});
        EndProgramAndSettings();
    }
}

// A piece that may not turn (旋转限制 1) cannot face a size turned half round: its copy is not
// taken from the bar by hand, and 取下所有裁片 leaves its copies there, each time told.
TEST_F(SameSizeTurnTest, APieceThatMayNotTurnStaysInTheBarWhenItsSizeFacesTheOtherWay)
{
    auto front = MarkerPiece("F", "M", "Shell", 2, 0, nullptr, 100, 50);
    auto back = MarkerPiece("B", "M", "Shell", 2, 0, nullptr, 100, 50);
    back->m_info.SetInt(CutPieceInfo::kRotationRule, 1);
    StartWith({front.get(), back.get()});
    CDrawCutPiece* first = LayByHand({"F", "M"}, {1500, 100});
    ASSERT_NE(first, nullptr);
    TurnHalfFromMenu(first);
    ASSERT_TRUE(HalfTurned(first)) << Prompt();

    Pick({"B", "M"});
    EXPECT_FALSE(View().IsPlacing());
    EXPECT_EQ(Prompt(), CMarkView::kAgainstItsSizeText);
    EXPECT_EQ(ToLay("B", "M"), 2);

    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 2u) << Prompt();
    EXPECT_EQ(WaysBySize()["M"], std::set<bool>{true});
    EXPECT_EQ(ToLay("B", "M"), 2);
    EXPECT_NE(Prompt().find("不允许旋转"), std::string::npos) << Prompt();
}

} // namespace
} // namespace layora_test
