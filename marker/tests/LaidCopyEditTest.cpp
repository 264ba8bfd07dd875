// Editing a laid copy's properties in the grid bar (a double click on the copy, a value typed into
// its grid, Enter): the bar piece of its name and size takes the rows the user changed, never
// the laid copy's counts nor its outline, which is turned as it lies; 取下所有裁片 then lays the
// copies the bar still counts, each turned once by the fabric's grain. Tried on the graded sample
// in a confirmed marker (幅宽 150, 纱向 90, 无倒顺毛) with plain, mirrored and turned copies, and on
// the bar's own piece after a copy was taken from it.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "PopupMenu.h"
#include "TextCodec.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "base/PointList.h"
#include "view/MarkView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace layora_test {
namespace {

class LaidCopyEditTest : public LayoraViewTest {
protected:
    // The graded sample (前片 in S to XXL, two copies each, one of them mirrored) in a marker
    // whose fabric is set in the grid bar and confirmed.
    void StartSample()
    {
        std::filesystem::copy_file(SampleFile("bodice-graded.pie"), Path("bodice-graded.pie"));
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        LoadPieces(Path("bodice-graded.pie"));
        Command(ID_MAKE_FABRICS);
        markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
        grid.EnterValue(CClothInfo::RowWidth, "150");
        grid.EnterValue(CClothInfo::RowGrainAngle, "90");
        grid.PickChoice(CClothInfo::RowGrainLimit, 2); // 无倒顺毛
        Command(ID_CONFIRM_FABRIC);
        ASSERT_TRUE(Frame()->IsMarkerLoaded());
        ASSERT_EQ(Doc()->GetFabric()->m_block.grainAngle, 90);
    }
    // The bar's 前片 of the size (the sample has one material).
    CDrawCutPiece* Entry(const std::string& size) const
    {
        for (CDrawCutPiece* p : Bar().GetPieces())
            if (p->m_info.GetText(CutPieceInfo::kName) == Utf8ToGb("前片") &&
                p->m_info.GetText(CutPieceInfo::kSizeName) == size)
                return p;
        return nullptr;
    }
    // A click on the bar's cell of the size: its next copy follows the pointer.
    void PickFromBar(const std::string& size)
    {
        const auto& sizes = Bar().SizeNames();
        const auto it = std::find(sizes.begin(), sizes.end(), size);
        ASSERT_NE(it, sizes.end()) << size;
        markertest::GridUser(Bar().Grid())
            .ClickCell(CPieceBar::kFirstSizeRow + static_cast<int>(it - sizes.begin()), 1);
    }
    void DoubleClickAt(float x, float y)
    {
        MoveTo(x, y);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(x, y));
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(x, y));
        Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, At(x, y));
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(x, y));
    }
};

// The points of a piece's parts, in their order: its outline as it lies.
std::vector<FloatPoint> PointsOf(const CDrawCutPiece& piece)
{
    CPointList list;
    piece.CollectPoints(&list);
    std::vector<FloatPoint> points;
    for (int i = 0; i < list.GetSize(); ++i)
        points.push_back(list[i]);
    return points;
}

TEST_F(LaidCopyEditTest, AnEditOfALaidCopyLeavesTheBarsCountsAndOutline)
{
    enum Copy { Plain, Mirrored, TurnedHalf, Flipped, BarPiece };
    struct Case {
        const char* what;
        Copy copy;
        int row;           // of the piece's grid
        const char* typed; // into its value cell
        // What the bar piece of M took: the value typed, or (for a count) nothing.
        std::function<bool(const CutPieceInfo&)> taken;
    };
    auto spacingX = [](int v) { return [v](const CutPieceInfo& i) { return i.GetInt(CutPieceInfo::kSpacingX) == v; }; };
    auto remark = [](const char* v) { return [v](const CutPieceInfo& i) { return i.GetRemark() == v; }; };
    const Case cases[] = {
        {"X向间隔 of a plain copy", Plain, 9, "3", spacingX(3)},
        {"注释 only, of a plain copy", Plain, 16, "abc", remark("abc")},
        {"Y向间隔 of the mirrored copy", Mirrored, 8, "1",
         [](const CutPieceInfo& i) { return i.GetInt(CutPieceInfo::kSpacingY) == 1; }},
        {"X向间隔 of a copy turned half round on the marker", TurnedHalf, 9, "3", spacingX(3)},
        {"注释 of a copy flipped on the marker", Flipped, 16, "abc", remark("abc")},
        {"套中片数 of a laid copy", Plain, 4, "5", [](const CutPieceInfo&) { return true; }},
        {"反转片数 of the mirrored copy", Mirrored, 5, "0", [](const CutPieceInfo&) { return true; }},
        {"注释 of the bar's piece after a copy was taken", BarPiece, 16, "abc", remark("abc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndProgramAndSettings();
        std::filesystem::remove(Path("bodice-graded.pie"));
        StartSample();
        // A copy of M laid by hand (and the mirrored one after it).
        PickFromBar("M");
        ClickAt(600, 700);
        if (c.copy == Mirrored) {
            PickFromBar("M");
            ClickAt(1100, 700);
        }
        const size_t byHand = c.copy == Mirrored ? 2 : 1;
        ASSERT_EQ(Laid().size(), byHand) << Frame()->GetPaneText(0).toStdString();
        const FloatPoint at = c.copy == Mirrored ? FloatPoint{1100, 700} : FloatPoint{600, 700};
        if (c.copy == TurnedHalf || c.copy == Flipped) {
            const std::vector<FloatPoint> before = PointsOf(*Laid()[0]);
            ClickAt(at.x, at.y);
            CPopupMenuCapture menu(c.copy == TurnedHalf ? ID_LAY_ROTATE_180 : ID_LAY_FLIP);
            ClickAt(at.x, at.y, Qt::RightButton);
            ASSERT_FALSE(menu.m_shown.empty());
            ASSERT_NE(PointsOf(*Laid()[0]).front().y, before.front().y);
        }
        CDrawCutPiece* entry = Entry("M");
        ASSERT_NE(entry, nullptr);
        const int toLay = entry->m_info.GetInt(CutPieceInfo::kToLay);
        const int flipped = entry->m_info.GetInt(CutPieceInfo::kFlippedToLay);
        EXPECT_EQ(toLay, 2 - static_cast<int>(byHand));
        const std::vector<FloatPoint> outline = PointsOf(*entry);

        // The copy's grid (or, for the bar's piece, the grid its click showed), a value typed, Enter.
        if (c.copy != BarPiece)
            DoubleClickAt(at.x, at.y);
        CGridCtrl& grid = Frame()->m_wndGridBar->Grid();
        ASSERT_EQ(grid.GetCellText(0, 0), "裁片属性");
        grid.setFocus();
        const std::string stored = grid.GetCellText(c.row, 1);
        ASSERT_NE(stored, c.typed);
        markertest::GridUser(grid).EnterValue(c.row, c.typed);
        const bool count = c.row == 4 || c.row == 5;

        EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kToLay), toLay);
        EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kFlippedToLay), flipped);
        EXPECT_EQ(Bar().Grid().GetCellText(CPieceBar::kFirstSizeRow + 1, 1), std::to_string(toLay));
        EXPECT_TRUE(c.taken(entry->m_info));
        // Counts typed for a laid copy are not the bar's: the status line says where they are set,
        // and the grid shows the copy's own again, also after another row's edit.
        if (count) {
            EXPECT_NE(Frame()->GetPaneText(0).toStdString().find("裁片栏"), std::string::npos);
            EXPECT_EQ(grid.GetCellText(c.row, 1), stored);
            markertest::GridUser(grid).EnterValue(16, "x");
            EXPECT_EQ(grid.GetCellText(c.row, 1), stored);
            EXPECT_EQ(entry->m_info.GetRemark(), "x");
        }
        const std::vector<FloatPoint> after = PointsOf(*entry);
        ASSERT_EQ(after.size(), outline.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_FLOAT_EQ(after[i].x, outline[i].x) << i;
            EXPECT_FLOAT_EQ(after[i].y, outline[i].y) << i;
        }

        // 取下所有裁片 lays the ten copies of the style, two of each size, every one on the grain.
        Command(ID_TAKE_DOWN_ALL);
        std::map<std::string, int> laid;
        for (CDrawCutPiece* p : Laid()) {
            ++laid[p->m_info.GetText(CutPieceInfo::kSizeName)];
            ASSERT_NE(p->m_pGrainLine, nullptr);
            const float dx = std::fabs(p->m_pGrainLine->GetPointX(1) - p->m_pGrainLine->GetPointX(0));
            const float dy = std::fabs(p->m_pGrainLine->GetPointY(1) - p->m_pGrainLine->GetPointY(0));
            EXPECT_GT(dx, dy) << p->m_info.GetText(CutPieceInfo::kSizeName);
        }
        EXPECT_EQ(laid, (std::map<std::string, int>{{"S", 2}, {"M", 2}, {"L", 2}, {"XL", 2}, {"XXL", 2}}));
        // The copies of M laid from the bar carry what the edit changed.
        const std::vector<CDrawCutPiece*> all = Laid();
        for (size_t i = byHand; i < all.size(); ++i)
            if (all[i]->m_info.GetText(CutPieceInfo::kSizeName) == "M") {
                EXPECT_TRUE(c.taken(all[i]->m_info)) << i;
            }
        EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kToLay), 0);
    }
}

// The way the guide gives to set a piece's spacing before laying: 裁片信息 shows the grid bar (closed
// by 布料确认), a click on the bar's cell shows the bar's piece (and hands a copy, which a right
// click gives back), the spacings typed into its grid. The bar's piece takes them, its counts as
// they were, and each copy laid from it has them.
TEST_F(LaidCopyEditTest, TheBarPiecesSpacingIsSetInItsGridBeforeLaying)
{
    StartSample();
    ASSERT_TRUE(Frame()->m_wndGridBar->isHidden());
    Command(ID_PIECE_INFO);
    ASSERT_FALSE(Frame()->m_wndGridBar->isHidden());
    PickFromBar("M");
    ClickAt(600, 700, Qt::RightButton);
    ASSERT_FALSE(View().IsPlacing());
    CGridCtrl& grid = Frame()->m_wndGridBar->Grid();
    ASSERT_EQ(grid.GetCellText(1, 1), "前片");
    ASSERT_EQ(grid.GetCellText(2, 1), "M");
    grid.setFocus();
    markertest::GridUser(grid).EnterValue(9, "5"); // X向间隔(mm)
    markertest::GridUser(grid).EnterValue(8, "5"); // Y向间隔(mm)
    const CDrawCutPiece* entry = Entry("M");
    EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kSpacingX), 5);
    EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kSpacingY), 5);
    EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kToLay), 2);
    EXPECT_EQ(entry->m_info.GetInt(CutPieceInfo::kFlippedToLay), 1);
    EXPECT_TRUE(Doc()->IsModified());
    PickFromBar("M");
    ClickAt(600, 700);
    ASSERT_EQ(Laid().size(), 1u);
    EXPECT_EQ(Laid()[0]->m_info.GetInt(CutPieceInfo::kSpacingX), 5);
    EXPECT_EQ(Laid()[0]->m_info.GetInt(CutPieceInfo::kSpacingY), 5);
}

} // namespace
} // namespace layora_test
