// Laying by hand: a piece picked in the piece bar follows the pointer over the fabric and is
// dropped with a click where it fits; the bar counts the copies off, a right click gives the copy
// back.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "view/MarkView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace layora_test {
namespace {

class HandLayTest : public LayoraViewTest {
protected:
    void DragFromTo(float x0, float y0, float x1, float y1)
    {
        MoveTo(x0, y0);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, At(x0, y0));
        Mouse(QEvent::MouseMove, Qt::LeftButton, At((x0 + x1) / 2, (y0 + y1) / 2));
        Mouse(QEvent::MouseMove, Qt::LeftButton, At(x1, y1));
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, At(x1, y1));
    }
    void Key(int key)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, Qt::NoModifier);
            QApplication::sendEvent(&View(), &e);
        }
        shelltest::ProcessEvents();
    }
    // Starts the program with one piece of count copies in the bar (100 × 50 mm) and lays one at
    // each centre by hand.
    CDrawCutPiece* LayByHand(int count, const std::vector<FloatPoint>& centres)
    {
        Start();
        Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        auto piece = MarkerPiece("Front", "L", "A", count, 0, "Front\nL A");
        LoadPieces(WritePieceFile("style.pie", {piece.get()}));
        CPieceBar& bar = *Frame()->m_wndPieceBar;
        for (const FloatPoint& c : centres) {
            markertest::GridUser(bar.Grid()).ClickCell(2, 1);
            ClickAt(c.x, c.y);
        }
        return bar.FindPiece("Front", "L", "A");
    }
    static float Left(const CDrawCutPiece* p) { return p->m_bounds.GetPointX(0); }
    static float Bottom(const CDrawCutPiece* p) { return p->m_bounds.GetPointY(0); }
    int ToLay(const CDrawCutPiece* p) const { return p->m_info.GetInt(CutPieceInfo::kToLay); }
    int FlippedToLay(const CDrawCutPiece* p) const { return p->m_info.GetInt(CutPieceInfo::kFlippedToLay); }
};

TEST_F(HandLayTest, PickedPieceIsDroppedWhereItFitsAndCountedOffTheBar)
{
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    std::vector<std::unique_ptr<CDrawCutPiece>> style;
    style.push_back(MarkerPiece("Front", "L", "A", 3, 1, "Front\nL A"));
    LoadPieces(WritePieceFile("style.pie", {style[0].get()}));
    CPieceBar& bar = *Frame()->m_wndPieceBar;
    CDrawCutPiece* entry = bar.FindPiece("Front", "L", "A");
    ASSERT_NE(entry, nullptr);
    markertest::GridUser grid(bar.Grid());

    // The first copy: plain, the bar counts it off, it follows the pointer and lies where dropped.
    grid.ClickCell(2, 1);
    ASSERT_TRUE(View().IsPlacing());
    EXPECT_EQ(ToLay(entry), 2);
    EXPECT_EQ(FlippedToLay(entry), 1);
    ClickAt(200, 300);
    ASSERT_EQ(Laid().size(), 1u);
    EXPECT_FALSE(View().IsPlacing());
    EXPECT_NEAR(Laid()[0]->m_bounds.GetPointX(0), 150, 0.5);
    EXPECT_NE(Laid()[0]->m_pGrainLine->m_strText.find("L(1)"), std::string::npos);

    // The second: refused over the first and across the band's edge, laid touching it.
    grid.ClickCell(2, 1);
    EXPECT_EQ(ToLay(entry), 1);
    struct Drop {
        float x, y;
        size_t laidAfter;
        const char* prompt; // what the status bar says of a refused drop
    };
    const Drop drops[] = {
        {240, 310, 1, "裁片与其他裁片重叠，不能放下"},    // over the first piece
        {30, 300, 1, "裁片超出布料可用范围，不能放下"},   // left of the fabric's start
        {600, 1390, 1, "裁片超出布料可用范围，不能放下"}, // across the far edge of the width
        {300, 300, 2, nullptr},                           // touching the first, edge to edge
    };
    for (const Drop& d : drops) {
        ClickAt(d.x, d.y);
        EXPECT_EQ(Laid().size(), d.laidAfter) << d.x << "," << d.y;
        EXPECT_EQ(View().IsPlacing(), d.laidAfter == 1) << d.x << "," << d.y;
        if (d.prompt) {
            EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), d.prompt) << d.x << "," << d.y;
        }
    }
    ASSERT_EQ(Laid().size(), 2u);
    // Laid plain and mirrored, copies count in pairs: the second is still of the first pair.
    EXPECT_NE(Laid()[1]->m_pGrainLine->m_strText.find("L(1)"), std::string::npos);
    EXPECT_NEAR(Laid()[1]->m_bounds.GetPointX(0), 250, 0.5);

    // The last copy is the mirrored one; a right click gives it back to the bar.
    const int orientation = entry->m_info.GetInt(CutPieceInfo::kOrientation);
    grid.ClickCell(2, 1);
    ASSERT_NE(Doc()->GetPlacingPiece(), nullptr);
    EXPECT_NE(Doc()->GetPlacingPiece()->m_info.GetInt(CutPieceInfo::kOrientation), orientation);
    EXPECT_EQ(ToLay(entry), 0);
    EXPECT_EQ(FlippedToLay(entry), 0);
    ClickAt(800, 300, Qt::RightButton);
    EXPECT_FALSE(View().IsPlacing());
    EXPECT_EQ(Doc()->GetPlacingPiece(), nullptr);
    EXPECT_EQ(ToLay(entry), 1);
    EXPECT_EQ(FlippedToLay(entry), 1);
    EXPECT_EQ(Laid().size(), 2u);
}

TEST_F(HandLayTest, LaidPieceDraggedWhereItFitsAndNudgedUpToItsNeighbour)
{
    LayByHand(2, {{200, 300}, {500, 300}});
    ASSERT_EQ(Laid().size(), 2u);
    CDrawCutPiece* second = Laid()[1];
    struct Drag {
        const char* what;
        FloatPoint to; // where the pointer lets go, the drag starting at the piece's centre
        float left;    // the piece's left edge after it
    };
    const Drag drags[] = {
        {"over the first piece", {260, 300}, 450},
        {"across the fabric's start", {20, 300}, 450},
        {"to clear fabric", {700, 400}, 650},
        {"back, 5 mm from the first", {305, 300}, 255},
    };
    for (const Drag& d : drags) {
        const float cx = Left(second) + 50, cy = Bottom(second) + 25;
        DragFromTo(cx, cy, d.to.x, d.to.y);
        ASSERT_EQ(Laid().size(), 2u) << d.what;
        EXPECT_NEAR(Left(second), d.left, 0.5) << d.what;
    }
    EXPECT_TRUE(Doc()->IsModified());

    // The arrows move the piece picked last by 1 mm; at the first piece it stops.
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Left);
    EXPECT_NEAR(Left(second), 250, 1.0);
    EXPECT_GE(Left(second), 249.9);
    const float bottom = Bottom(second);
    Key(Qt::Key_Up);
    EXPECT_NEAR(Bottom(second), bottom + 1, 0.05);
    Key(Qt::Key_Down);
    EXPECT_NEAR(Bottom(second), bottom, 0.05);
}

TEST_F(HandLayTest, APieceIsDroppedAndDraggedOnlyWithinTheShrunkFabric)
{
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    auto piece = MarkerPiece("Front", "L", "A", 3, 0, "Front\nL A");
    LoadPieces(WritePieceFile("style.pie", {piece.get()}));
    Command(ID_MAKE_FABRICS);
    PickFabric("A");
    // 100 × 100 cm shrinking 10 % both ways: the fabric painted ends at 900 mm each way.
    markertest::GridUser fabric(Frame()->m_wndGridBar->Grid());
    fabric.EnterValue(CClothInfo::RowWidth, "100");
    fabric.EnterValue(CClothInfo::RowLength, "100");
    fabric.EnterValue(CClothInfo::RowXShrinkage, "10");
    fabric.EnterValue(CClothInfo::RowYShrinkage, "10");
    ASSERT_FLOAT_EQ(Doc()->GetFabric()->m_fBandEnd, 900.0f);
    ASSERT_FLOAT_EQ(Doc()->GetFabric()->m_fLengthMM, 900.0f);
    CPieceBar& bar = *Frame()->m_wndPieceBar;
    markertest::GridUser(bar.Grid()).ClickCell(2, 1);
    ASSERT_TRUE(View().IsPlacing());
    // The 100 × 50 copy is centred on the pointer.
    const struct {
        float x, y;
        bool laid;
    } drops[] = {
        {600, 880, false}, // its upper edge at 905, past the shrunk width
        {870, 300, false}, // its far end at 920, past the shrunk length
        {600, 870, true},  // its upper edge at 895
    };
    for (const auto& d : drops) {
        ClickAt(d.x, d.y);
        EXPECT_EQ(Laid().size(), d.laid ? 1u : 0u) << d.x << "," << d.y;
        if (!d.laid) {
            EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "裁片超出布料可用范围，不能放下") << d.x << "," << d.y;
        }
    }
    ASSERT_EQ(Laid().size(), 1u);
    CDrawCutPiece* laid = Laid()[0];
    const FloatPoint corner{Left(laid), Bottom(laid)};
    // Dragged across either shrunk edge it stays where it was.
    DragFromTo(600, 870, 600, 885);
    DragFromTo(600, 870, 860, 870);
    EXPECT_NEAR(Left(laid), corner.x, 0.05);
    EXPECT_NEAR(Bottom(laid), corner.y, 0.05);
    // Within them it moves.
    DragFromTo(600, 870, 600, 700);
    EXPECT_NEAR(Bottom(laid), corner.y - 170, 0.5);
}

TEST_F(HandLayTest, CopyBeingPlacedGoesBackBeforeTakingDown)
{
    CDrawCutPiece* entry = LayByHand(3, {});
    markertest::GridUser(Frame()->m_wndPieceBar->Grid()).ClickCell(2, 1);
    ASSERT_TRUE(View().IsPlacing());
    EXPECT_EQ(ToLay(entry), 2);
    Command(ID_TAKE_DOWN_ALL);
    EXPECT_FALSE(View().IsPlacing());
    EXPECT_EQ(Doc()->GetPlacingPiece(), nullptr);
    EXPECT_EQ(Laid().size(), 3u);
    EXPECT_EQ(ToLay(entry), 0);
}


// Bytes as a marker or piece file written before a piece sewn on some edges only was cut on its
// cutting line holds them: every position kept relative to the corner of the piece's outline box,
// that box as the piece's bounds and its size as the extents.
std::vector<uint8_t> WrittenOnTheOutlinesCorner(std::vector<uint8_t> bytes, const std::vector<CDrawCutPiece*>& pieces)
{
    auto replace = [&bytes](const std::vector<uint8_t>& from, const std::vector<uint8_t>& to) {
        ASSERT_EQ(from.size(), to.size());
        if (from == to)
            return;
        const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
        ASSERT_NE(at, bytes.end());
        ASSERT_EQ(std::search(at + 1, bytes.end(), from.begin(), from.end()), bytes.end());
        std::copy(to.begin(), to.end(), at);
    };
    for (CDrawCutPiece* p : pieces) {
        CDrawRect box = p->CDrawPiece::GetBounds();
        const float x0 = box.GetPointX(0), y0 = box.GetPointY(0);
        CDrawCutPiece now(*p), old(*p);
        old.m_info.SetFloat(CutPieceInfo::kExtentX, box.GetPointX(1) - x0);
        old.m_info.SetFloat(CutPieceInfo::kExtentY, box.GetPointY(1) - y0);
        FloatPoint plaid{};
        p->GetPlaidReference(&plaid, nullptr);
        if (p->m_info.GetInt(CutPieceInfo::kMainPiece) >= 0) {
            old.m_info.SetFloat(CutPieceInfo::kPlaidX, plaid.x - x0);
            old.m_info.SetFloat(CutPieceInfo::kPlaidY, plaid.y - y0);
        }
        for (int i = 0; i < p->GetMatchPointCount(); ++i) {
            float x = 0, y = 0;
            p->GetMatchPoint(i, &x, &y, nullptr);
            old.m_matchPoints[i] = {x - x0, y - y0};
        }
        for (int i = 0; i < p->GetMainMatchPointCount(); ++i) {
            float x = 0, y = 0;
            p->GetMainMatchPoint(i, &x, &y, nullptr);
            old.m_mainMatchPoints[static_cast<size_t>(i)].position = {x - x0, y - y0};
        }
        CMemFile written, former;
        now.SaveOwnPart(&written);
        former.Write(old.m_info.bytes.data(), CutPieceInfo::kSize);
        box.CDrawObj::Save(&former, false);
        former.WriteU32(static_cast<uint32_t>(old.m_matchIds.size()));
        for (int32_t id : old.m_matchIds)
            former.WriteI32(id);
        for (int i = 0; i < old.m_matchPoints.GetSize(); ++i) {
            former.WriteF32(old.m_matchPoints[i].x);
            former.WriteF32(old.m_matchPoints[i].y);
        }
        replace(written.Data(), former.Data());
        CMemFile markerNow, markerOld;
        now.SaveMarkerData(&markerNow);
        old.SaveMarkerData(&markerOld);
        replace(markerNow.Data(), markerOld.Data());
    }
    return bytes;
}

struct HeldPoints {
    std::vector<FloatPoint> match, main;
    FloatPoint plaid{};
};

HeldPoints HeldPointsOf(const CDrawCutPiece& p)
{
    HeldPoints held;
    for (int i = 0; i < p.GetMatchPointCount(); ++i) {
        float x = 0, y = 0;
        p.GetMatchPoint(i, &x, &y, nullptr);
        held.match.push_back({x, y});
    }
    for (int i = 0; i < p.GetMainMatchPointCount(); ++i) {
        float x = 0, y = 0;
        p.GetMainMatchPoint(i, &x, &y, nullptr);
        held.main.push_back({x, y});
    }
    p.GetPlaidReference(&held.plaid, nullptr);
    return held;
}

void ExpectSamePoints(const HeldPoints& a, const HeldPoints& b)
{
    ASSERT_EQ(a.match.size(), b.match.size());
    ASSERT_EQ(a.main.size(), b.main.size());
    for (size_t i = 0; i < a.match.size(); ++i) {
        EXPECT_NEAR(a.match[i].x, b.match[i].x, 0.001) << i;
        EXPECT_NEAR(a.match[i].y, b.match[i].y, 0.001) << i;
    }
    for (size_t i = 0; i < a.main.size(); ++i) {
        EXPECT_NEAR(a.main[i].x, b.main[i].x, 0.001) << i;
        EXPECT_NEAR(a.main[i].y, b.main[i].y, 0.001) << i;
    }
    EXPECT_NEAR(a.plaid.x, b.plaid.x, 0.001);
    EXPECT_NEAR(a.plaid.y, b.plaid.y, 0.001);
}

} // namespace

TEST_F(HandLayTest, ASeamLineOnOneEdgeKeepsTheNextCopyOffItsSeamAllowance)
{
    // Two copies of a 100 × 50 piece with a seam line 10 below its bottom edge, laid by hand: the
    // copy is placed by the middle of its cutting line (100 × 60), and the second is refused where
    // its outline would lie on the first's seam allowance, and laid where it meets the seam line.
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    auto piece = SewnMarkerPiece("Front", cut_test::Lines({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}), 0, 2, 0);
    LoadPieces(WritePieceFile("style.pie", {piece.get()}));
    markertest::GridUser grid(Frame()->m_wndPieceBar->Grid());
    grid.ClickCell(2, 1);
    ClickAt(200, 300);
    ASSERT_EQ(Laid().size(), 1u);
    EXPECT_NEAR(Bottom(Laid()[0]), 270, 0.5);
    EXPECT_NEAR(Laid()[0]->m_bounds.GetPointY(1), 330, 0.5);
    grid.ClickCell(2, 1);
    ClickAt(200, 245);
    EXPECT_EQ(Laid().size(), 1u);
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "裁片与其他裁片重叠，不能放下");
    ClickAt(200, 240);
    ASSERT_EQ(Laid().size(), 2u);
    // The second copy's outline ends where the first's seam line runs.
    const CDrawCutPiece* first = Laid()[0];
    const CDrawCutPiece* second = Laid()[1];
    const CDrawObj* seam = first->m_pSeamOutline->GetChild(0);
    float top = -1e9f;
    for (int i = 0; i < second->m_pOutline->GetPointCount(); ++i)
        top = std::max(top, second->m_pOutline->GetPointY(i));
    EXPECT_LE(top, seam->GetPointY(0) + 0.05f);
    EXPECT_NEAR(top, seam->GetPointY(0), 0.5f);
}

TEST_F(HandLayTest, FilesOfAPieceSewnOnSomeEdgesKeepTheirPointsAndTheirBytes)
{
    // Sewn on its bottom and its left edge: its cutting line's box reaches 10 below and 10 left
    // of its outline's, the corner every file keeps its points relative to.
    Start();
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    auto piece = std::make_unique<CDrawCutPiece>(
        *cut_test::SewnPiece(cut_test::Lines({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}), {0, 3}, 10.0f), 0);
    piece->m_info.SetText(CutPieceInfo::kName, "Front");
    piece->m_info.SetText(CutPieceInfo::kSizeName, "M");
    piece->m_info.SetText(CutPieceInfo::kMaterial, "A");
    piece->m_info.SetInt(CutPieceInfo::kPieceCount, 2);
    piece->m_info.StartLayCounts();
    piece->m_info.SetInt(CutPieceInfo::kMainPiece, 0);
    piece->m_info.SetFloat(CutPieceInfo::kPlaidX, 30.0f);
    piece->m_info.SetFloat(CutPieceInfo::kPlaidY, 20.0f);
    piece->AddMatchPoint(20.0f, 15.0f, 0, 4, 0);

    // 调入裁片 of a piece file so written: the bar piece's points lie where they were written.
    const HeldPoints written = HeldPointsOf(*piece);
    ASSERT_EQ(written.match.size(), 1u);
    EXPECT_NEAR(written.match[0].x, 20.0f, 0.001);
    EXPECT_NEAR(written.match[0].y, 15.0f, 0.001);
    shelltest::WriteBytes(Path("style.pie"), WrittenOnTheOutlinesCorner(PieceFileBytes({piece.get()}), {piece.get()}));
    LoadPieces(Path("style.pie"));
    CPieceBar& bar = *Frame()->m_wndPieceBar;
    CDrawCutPiece* barPiece = bar.FindPiece("Front", "M", "A");
    ASSERT_TRUE(barPiece);
    ExpectSamePoints(HeldPointsOf(*barPiece), written);

    // Laid, with a main matching point added: 另存为 of a marker written by the old rule, 打开,
    // the points lie where they were, and each save gives the file's bytes.
    markertest::GridUser(bar.Grid()).ClickCell(2, 1);
    ClickAt(200, 300);
    ASSERT_EQ(Laid().size(), 1u);
    CDrawCutPiece* laid = Laid()[0];
    const CDrawRect own = laid->CDrawPiece::GetBounds();
    laid->AddMainMatchPoint(own.GetPointX(0) + 40.0f, own.GetPointY(0) + 25.0f, 0, 9, 0);
    const HeldPoints before = HeldPointsOf(*laid);
    ASSERT_EQ(before.match.size(), 1u);
    SaveAs(Path("now.sff"));
    const std::vector<uint8_t> old =
        WrittenOnTheOutlinesCorner(shelltest::ReadBytes(Path("now.sff")), {laid, bar.FindPiece("Front", "M", "A")});
    shelltest::WriteBytes(Path("old.sff"), old);
    Open(Path("old.sff"));
    ASSERT_EQ(Laid().size(), 1u);
    ExpectSamePoints(HeldPointsOf(*Laid()[0]), before);
    ExpectSamePoints(HeldPointsOf(*Frame()->m_wndPieceBar->FindPiece("Front", "M", "A")), written);
    SaveAs(Path("again.sff"));
    EXPECT_TRUE(shelltest::ReadBytes(Path("again.sff")) == old);
    Open(Path("again.sff"));
    ExpectSamePoints(HeldPointsOf(*Laid()[0]), before);
    SaveAs(Path("twice.sff"));
    EXPECT_TRUE(shelltest::ReadBytes(Path("twice.sff")) == old);
}

} // namespace layora_test
