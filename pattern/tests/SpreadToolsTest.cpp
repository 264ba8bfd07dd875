// The spread tools played through the pattern view: 样片等分割移动 (32864) divides two facing sides
// of a piece into a typed count of parts in every unit and spreads the piece at the division
// lines, both moves given in one manner (a number and an offset, or a click and a typed point,
// refused with their message; 2.5 kept), pleats crossed removed, a crossed dart dissolved after
// its question (Cancel changes nothing), an unfolded piece not taken; 样片剪开移动 (32866) takes a
// free line only when it crosses the outline twice (a vertex once), steps back on right clicks,
// and removes only the free lines it used. Undo gives the records back byte for byte. Both
// commands from 样片处理 and its toolbar.
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "ToolHarness.h"
#include "chains/DrawPoly.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace spreadtoolstest {

constexpr unsigned kSplitMove = CDesignView::kEqualSplitMoveCommand;
constexpr unsigned kCutMove = CDesignView::kCutMoveCommand;
constexpr const char* kSameManner = "请以相同的输入方式输入!";

// The x extent of the piece's outline (the leaves' end points).
std::pair<float, float> OutlineXRange(const CDrawPiece& piece)
{
    std::vector<const CDrawObj*> leaves;
    piece_test::Leaves(piece.m_pOutline, leaves);
    float lo = 1e9f, hi = -1e9f;
    for (const CDrawObj* e : leaves)
        for (FloatPoint p : {piece_test::First(e), piece_test::Last(e)}) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
    return {lo, hi};
}

int Pleats(const CDrawPiece& piece)
{
    int n = 0;
    if (piece.m_pFeatures)
        for (const CDrawObj* f : piece.m_pFeatures->m_children)
            n += f && (f->m_dwType & DOT_PLEAT) ? 1 : 0;
    return n;
}

class SpreadToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        Doc().m_nUnit = 0;
    }
    CDrawPiece* AddRect()
    {
        CDrawPiece* piece = MakePiece(-50, -40, 100, 80);
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        return piece;
    }
    CDrawPiece* ThePiece()
    {
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e))
                return p;
        return nullptr;
    }
    int Recorded() { return UndoCount() - m_base; }
    // 样片等分割移动 on the rectangle up to step 5: bottom and top picked, the count typed.
    void SplitToMoves(float count)
    {
        Start(kSplitMove);
        Click(0, -40);
        RightClick(0, 0);
        Click(0, 40);
        RightClick(0, 0);
        ASSERT_EQ(Step(), 4);
        TypeValue(count);
    }
    // A pattern piece's record as it stands in the document (slot set aside).
    std::vector<uint8_t> Record(CDrawObj* e) { return RecordBesideSlot(e); }
    int m_base = 0;
};

TEST_F(SpreadToolsTest, CountFourInEveryUnitSpreadsTheRectangleAtThreeLines)
{
    // A typed 4 and openings of one display unit: three cuts, each opening by one unit in mm.
    const float mmPerUnit[] = {1.0f, 10.0f, 25.4f, 33.333f};
    for (int unit = 0; unit < 4; ++unit) {
        SCOPED_TRACE(unit);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, true);
        Doc().m_nUnit = unit;
        CDrawPiece* piece = AddRect();
        const std::vector<uint8_t> before = Record(piece);
        SplitToMoves(4);
        ASSERT_EQ(Step(), 5);
        ASSERT_EQ(Doc().GetIndexArray()[0], 4);
        TypeValue(1);
        TypeValue(1);
        ASSERT_EQ(Step(), 7);
        Click(-50, 0); // the left side stays
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Recorded(), 1);
        CDrawPiece* spread = ThePiece();
        ASSERT_NE(spread, nullptr);
        EXPECT_EQ(piece_test::CheckPieceInvariants(*spread), "");
        const auto [lo, hi] = OutlineXRange(*spread);
        EXPECT_NEAR(lo, -50.0f, 0.01f);
        EXPECT_NEAR(hi, 50.0f + 3 * mmPerUnit[unit], 0.02f);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Record(ThePiece()), before);
    }
}

TEST_F(SpreadToolsTest, AFourPartSplitMoveFansOutAPieceWithSeamAllowance)
{
    // 160 x 120 with 10 mm of seam all round; openings of 10 at the bottom and 20 at the top.
    CDrawPiece* piece = MakePiece(-80, -60, 160, 120);
    std::vector<CDrawObj*> elements(piece->m_pOutline->GetChildren().begin(), piece->m_pOutline->GetChildren().end());
    const std::vector<int> starts(elements.size(), 0);
    const std::vector<float> widths(elements.size(), 10.0f);
    piece->SetSeamAllowance(elements.data(), starts.data(), widths.data(), static_cast<int>(elements.size()));
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_SEAM), 4);
    ASSERT_TRUE(Doc().AddObject(piece));
    m_base = UndoCount();
    Start(kSplitMove);
    Click(0, -60);
    RightClick(0, 0);
    Click(0, 60);
    RightClick(0, 0);
    TypeValue(4);
    TypeValue(10);
    TypeValue(20);
    Click(-80, 0);
    ASSERT_EQ(Recorded(), 1);
    CDrawPiece* spread = ThePiece();
    EXPECT_EQ(piece_test::CheckPieceInvariants(*spread), "");
    const auto [lo, hi] = OutlineXRange(*spread);
    EXPECT_NEAR(lo, -80.0f, 0.01f);
    // Each part turns as its opening grows from 10 at the bottom to 20 at the top.
    EXPECT_GT(hi, 80.0f + 3 * 10.0f);
    EXPECT_LT(hi, 80.0f + 3 * 20.0f + 0.05f);
    EXPECT_EQ(spread->GetEntityCount(CDrawPiece::PART_SEAM), spread->GetEntityCount(CDrawPiece::PART_OUTLINE))
        << "the seam allowance follows the new outline";
    View().Invalidate(true);
    CToolHarness::Flush();
    EXPECT_TRUE(m_h->WritePictureIfAsked("SPLIT_MOVE_PICTURE", Grab()));
}

TEST_F(SpreadToolsTest, BothMovesAreGivenInOneManner)
{
    enum Input { Number, Offset, ClickAt, Absolute };
    struct Case {
        const char* name;
        Input first, second;
        float a, b;   // the values typed or the x of the clicks (y 0)
        bool refused; // with the same-manner message
        float width;  // the spread piece's width when taken
    };
    const Case cases[] = {
        {"two numbers, 2.5 kept", Number, Number, 2.5f, 2.5f, false, 107.5f},
        {"a number, then an offset", Number, Offset, 5, 3, true, 0},
        {"an offset, then a number", Offset, Number, 3, 5, true, 0},
        {"two clicks: the vector between them", ClickAt, ClickAt, 0, 3, false, 109},
        {"a click, then a typed point", ClickAt, Absolute, 0, 3, true, 0},
        {"a click, then a number", ClickAt, Number, 0, 3, true, 0},
        {"a number, then a click", Number, ClickAt, 5, 3, true, 0},
        {"two offsets", Offset, Offset, 2, 2, false, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, true);
        AddRect();
        SplitToMoves(4);
        ASSERT_EQ(Step(), 5);
        auto give = [&](Input in, float v) {
            switch (in) {
            case Number:
                TypeValue(v);
                break;
            case Offset:
                TypeOffset(v, 0);
                break;
            case ClickAt:
                Click(v, 0);
                break;
            case Absolute:
                TypePoint(v, 0);
                break;
            }
        };
        give(c.first, c.a);
        ASSERT_EQ(Step(), 6);
        CMessageBoxCapture boxes(IDOK);
        give(c.second, c.b);
        if (c.refused) {
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text, kSameManner);
            EXPECT_EQ(Step(), 6);
            EXPECT_EQ(Recorded(), 0);
            View().EndTool();
            continue;
        }
        EXPECT_TRUE(boxes.m_requests.empty());
        ASSERT_EQ(Step(), 7);
        Click(-50, 10);
        EXPECT_EQ(Recorded(), 1);
        const auto [lo, hi] = OutlineXRange(*ThePiece());
        EXPECT_NEAR(hi - lo, c.width, 0.02f);
    }
}

TEST_F(SpreadToolsTest, AClickAfterATypedFirstMoveIsIgnoredAndWrongCountsAreRefused)
{
    AddRect();
    SplitToMoves(1);
    EXPECT_EQ(Step(), 4) << "a count below 2";
    TypeValue(1001);
    EXPECT_EQ(Step(), 4) << "a count above 1000";
    TypeValue(3);
    ASSERT_EQ(Step(), 5);
    TypeOffset(4, 0);
    ASSERT_EQ(Step(), 6);
    CMessageBoxCapture boxes(IDOK);
    Click(10, 0);
    EXPECT_EQ(Step(), 6);
    EXPECT_TRUE(boxes.m_requests.empty());
    TypeOffset(4, 0);
    ASSERT_EQ(Step(), 7);
    Click(-50, 0);
    const auto [lo, hi] = OutlineXRange(*ThePiece());
    EXPECT_NEAR(hi - lo, 108.0f, 0.02f);
}

// Division lines under a millimetre apart, the count and openings typed in the command bar: each
// line opens by the typed 1 mm, or the tool says why and the piece stays as it was (nothing is
// left half spread): a count whose lines cannot all be drawn is refused as it is typed, lines that
// cannot open are named.
TEST_F(SpreadToolsTest, DivisionLinesCloseTogetherEachOpenOrTheToolSaysWhichCannot)
{
    enum class Then { Opens, CountRefused, LinesNamed };
    const struct {
        int parts;
        FloatPoint ref;
        Then then;
    } cases[] = {{50, {-60, 0}, Then::Opens},
                 {200, {-65, 0}, Then::CountRefused},
                 {200, {-60, 0}, Then::CountRefused},
                 {1000, {-65, 0}, Then::CountRefused},
                 {1000, {-60, 0}, Then::CountRefused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.parts << " parts, reference at " << c.ref.x);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, true);
        CDrawPiece* piece = MakePiece(-60, -40, 120, 80);
        ASSERT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        const std::vector<uint8_t> before = Record(piece);
        Start(kSplitMove);
        Click(0, -40);
        RightClick(0, 0);
        Click(0, 40);
        RightClick(0, 0);
        ASSERT_EQ(Step(), 4);
        CMessageBoxCapture boxes(IDOK);
        TypeInBar(std::to_string(c.parts).c_str());
        EXPECT_EQ(Step() == 4, c.then == Then::CountRefused);
        if (Step() == 4) {
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text.rfind("分割线太密，只能画出", 0), 0u) << boxes.m_requests[0].text;
            EXPECT_EQ(Recorded(), 0);
            EXPECT_EQ(Record(ThePiece()), before);
            View().EndTool();
            continue;
        }
        ASSERT_EQ(Step(), 5);
        ASSERT_TRUE(boxes.m_requests.empty());
        TypeInBar("1");
        TypeInBar("1");
        ASSERT_EQ(Step(), 7);
        Click(c.ref.x, c.ref.y);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(!boxes.m_requests.empty(), c.then == Then::LinesNamed);
        if (!boxes.m_requests.empty()) {
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text.rfind("以下分割线无法展开，样片未作改变：第", 0), 0u)
                << boxes.m_requests[0].text;
            EXPECT_EQ(Recorded(), 0);
            EXPECT_EQ(Record(ThePiece()), before);
            continue;
        }
        ASSERT_EQ(Recorded(), 1);
        const auto [lo, hi] = OutlineXRange(*ThePiece());
        EXPECT_NEAR(lo, -60.0f, 0.01f);
        EXPECT_NEAR(hi - lo, 120.0f + static_cast<float>(c.parts - 1), 0.05f * static_cast<float>(c.parts) / 100.0f);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(Record(ThePiece()), before);
    }
}

TEST_F(SpreadToolsTest, PicksKeepToOneUnfoldedFreePieceAndTouchingEdges)
{
    CDrawPiece* piece = AddRect();
    piece->m_dwFlags |= 0x1u; // shown unfolded
    Start(kSplitMove);
    Click(0, -40);
    EXPECT_EQ(Step(), 0) << "an unfolded piece is not taken";
    piece->m_dwFlags &= ~0x1u;
    Click(0, -40);
    ASSERT_EQ(Step(), 1);
    Click(0, 40); // the top does not touch the bottom
    Click(50, 0); // the right side does
    auto* chain = dynamic_cast<CDrawComposite*>(Doc().TopPicked(kSplitMove));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetChildCount(), 2);
    RightClick(0, 0);
    EXPECT_EQ(Step(), 2);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 0);
}

TEST_F(SpreadToolsTest, CrossedPleatsGoAndCrossedDartsAskFirst)
{
    // A dart in the bottom edge, seam allowance all round: lines across the left and right sides
    // at y = 20, 40, 60 cross the dart's legs at y = 20.
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, true);
        CDrawPiece* piece = piece_test::MakeDartPiece();
        ASSERT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        const std::vector<uint8_t> before = Record(piece);
        Start(kSplitMove);
        Click(100, 40);
        RightClick(0, 0);
        Click(0, 40);
        RightClick(0, 0);
        TypeValue(4);
        TypeValue(2);
        TypeValue(2);
        ASSERT_EQ(Step(), 7);
        CMessageBoxCapture boxes(answer);
        Click(0, 10);
        // The dart's question; with OK, the line at y = 20 runs through where the dart stood and
        // cannot open: the tool names it, and the piece stays as it was, dart and all.
        ASSERT_EQ(boxes.m_requests.size(), answer == IDOK ? 2u : 1u);
        if (answer == IDOK) {
            EXPECT_EQ(boxes.m_requests[1].text, "以下分割线无法展开，样片未作改变：第1条");
        }
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(Record(ThePiece()), before);
    }

    // A knife pleat on a vertical line: the division lines across it take it away.
    for (CDrawObj* e : Entities())
        Doc().RemoveObject(e, true);
    auto* piece = MakePiece(0, 0, 100, 80);
    auto* pleatLine = new CDrawLine(50, 90, 50, -10);
    piece->AddInnerEntity(pleatLine, PER_INNER);
    piece->MarkMembers();
    ASSERT_NE(piece->MakePleats(pleatLine, 20.0f, 20.0f, 11, nullptr, false), nullptr);
    ASSERT_EQ(Pleats(*piece), 1);
    ASSERT_TRUE(Doc().AddObject(piece));
    m_base = UndoCount();
    const std::vector<uint8_t> before = Record(piece);
    Start(kSplitMove);
    Click(0, 40);
    RightClick(0, 0);
    Click(120, 40);
    RightClick(0, 0);
    TypeValue(2);
    TypeValue(3);
    TypeValue(3);
    Click(0, 10);
    EXPECT_EQ(Recorded(), 1);
    EXPECT_EQ(Pleats(*ThePiece()), 0);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Record(ThePiece()), before);
}

// ---- 样片剪开移动 ----

TEST_F(SpreadToolsTest, AFreeLineIsTakenFirstOnlyWhenItCrossesTheOutlineTwice)
{
    AddRect();
    // Across the left and right sides, then back in through the right side: three crossings.
    auto* zigzag = new CDrawPoly;
    zigzag->CDrawComposite::AddChild(new CDrawLine(-70, 0, 70, 0));
    zigzag->CDrawComposite::AddChild(new CDrawLine(70, 0, 0, 30));
    ASSERT_TRUE(Doc().AddObject(zigzag));
    // Through the left side and the top right corner: the corner's two crossings count once.
    CDrawLine* corner = AddLine(-70, -20, 70, 50);
    m_base = UndoCount();

    Start(kCutMove);
    Click(-50, 0);
    ASSERT_EQ(Step(), 1) << "the piece is taken without the line";
    auto* chain = dynamic_cast<CDrawComposite*>(Doc().TopPicked(kCutMove));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetChildCount(), 0);
    Click(60, 0);
    EXPECT_EQ(chain->GetChildCount(), 0) << "nor at step 1 while the chain is empty";
    Click(-60, -15);
    ASSERT_EQ(chain->GetChildCount(), 1);
    EXPECT_EQ(chain->GetChild(0), corner);
    Click(-60, -15);
    EXPECT_EQ(chain->GetChildCount(), 1) << "a line picked twice is held once";
    Click(60, 0);
    EXPECT_EQ(chain->GetChildCount(), 2) << "a later free line is not tested";
    View().EndTool();

    Start(kCutMove);
    Click(-50, -10); // on the corner line where it crosses the left side
    chain = dynamic_cast<CDrawComposite*>(Doc().TopPicked(kCutMove));
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetChildCount(), 1);
    EXPECT_EQ(chain->GetChild(0), corner);
    EXPECT_EQ(corner->m_nTag, 0) << "its first crossing is the one at the click";
}

TEST_F(SpreadToolsTest, RightClicksStepBackAndAtTheFirstMoveEnd)
{
    AddRect();
    AddLine(0, -60, 0, 60);
    m_base = UndoCount();
    Start(kCutMove);
    Click(0, -40);
    RightClick(0, 0);
    ASSERT_EQ(Step(), 2);
    TypeValue(5);
    ASSERT_EQ(Step(), 3);
    RightClick(0, 0);
    EXPECT_EQ(Step(), 2) << "the first move is asked again";
    EXPECT_EQ(Doc().GetIndexCount(), 0);
    Click(0, 0);
    ASSERT_EQ(Step(), 3);
    Click(4, 0);
    ASSERT_EQ(Step(), 4);
    RightClick(0, 0);
    EXPECT_EQ(Step(), 3) << "the second move is asked again";
    Click(6, 0);
    ASSERT_EQ(Step(), 4);
    Click(-50, 0);
    EXPECT_EQ(Recorded(), 1);
    const auto [lo, hi] = OutlineXRange(*ThePiece());
    EXPECT_NEAR(hi - lo, 106.0f, 0.02f) << "the second click counts";

    Start(kCutMove);
    Click(-50, 0);
    RightClick(0, 0);
    ASSERT_EQ(Step(), 2);
    RightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 1);
}

TEST_F(SpreadToolsTest, UsedFreeLinesLeaveWithThePieceAndUnusedOnesStay)
{
    CDrawPiece* piece = AddRect();
    CDrawLine* cut = AddLine(0, -60, 0, 60);
    CDrawLine* outside = AddLine(80, -60, 80, 60);
    m_base = UndoCount();
    const std::vector<uint8_t> pieceBefore = Record(piece), cutBefore = Record(cut);
    Start(kCutMove);
    Click(0, -40);
    Click(80, 0);
    RightClick(0, 0);
    TypeValue(5);
    TypeValue(5);
    ASSERT_EQ(Step(), 4);
    Click(-50, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Recorded(), 1);
    const std::vector<CDrawObj*> now = Entities();
    EXPECT_EQ(std::count(now.begin(), now.end(), cut), 0) << "the used line left";
    EXPECT_EQ(std::count(now.begin(), now.end(), outside), 1) << "the unused one stays";
    const auto [lo, hi] = OutlineXRange(*ThePiece());
    EXPECT_NEAR(hi - lo, 105.0f, 0.02f);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");

    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(Record(ThePiece()), pieceBefore);
    EXPECT_EQ(Record(cut), cutBefore);
    EXPECT_EQ(Entities().size(), 3u);
}

TEST_F(SpreadToolsTest, AnInnerCutLineIsFoundInTheCopyAfterADartWasDissolved)
{
    // The dart piece with an inner line across it at y = 50; a free line from inside the dart's wedge
    // across its second leg and the right side dissolves the dart, which deletes the seam lines
    // that stand before the inner line in the entity order.
    CDrawPiece* piece = piece_test::MakeDartPiece();
    piece->AddInnerEntity(new CDrawLine(-10, 50, 110, 50), PER_INNER);
    piece->MarkMembers();
    ASSERT_TRUE(Doc().AddObject(piece));
    CDrawLine* freeLine = AddLine(50, 10, 120, 10);
    m_base = UndoCount();
    Start(kCutMove);
    Click(30, 50); // the inner line
    Click(110, 10);
    auto* chain = dynamic_cast<CDrawComposite*>(Doc().TopPicked(kCutMove));
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetChildCount(), 2);
    RightClick(0, 0);
    TypeValue(4);
    TypeValue(4);
    CMessageBoxCapture boxes(IDOK);
    Click(0, 70);
    EXPECT_EQ(boxes.m_requests.size(), 1u) << "the dart's question";
    EXPECT_EQ(Recorded(), 1);
    CDrawPiece* spread = ThePiece();
    EXPECT_TRUE(piece_test::Darts(*spread).empty());
    EXPECT_EQ(piece_test::CheckPieceInvariants(*spread), "");
    // Both cuts spread: each is replaced by its two edges.
    EXPECT_FALSE(piece_test::HoldsInnerRunning(*spread, {-10, 50}, {110, 50}));
    const std::vector<CDrawObj*> now = Entities();
    EXPECT_EQ(std::count(now.begin(), now.end(), freeLine), 0);
    // The part below the line at y = 50 moved down by the opening (at least).
    float bottom = 1e9f;
    std::vector<const CDrawObj*> leaves;
    piece_test::Leaves(spread->m_pOutline, leaves);
    for (const CDrawObj* e : leaves)
        bottom = std::min({bottom, piece_test::First(e).y, piece_test::Last(e).y});
    EXPECT_LT(bottom, -3.98f);
}

TEST(SpreadToolsMenus, EachCommandRunsFromItsMenuAndToolbarButton)
{
    ExpectCommandsRunFromMenuAndToolbar("样片处理(&P)", {kSplitMove, kCutMove}, ID_VIEW_PIECE_TOOLBAR);
}

} // namespace spreadtoolstest
