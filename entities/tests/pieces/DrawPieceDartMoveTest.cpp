// Closing a dart and opening its angle again in equal shares at chosen move lines.
#include "PieceTestSupport.h"

#include "base/PointList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace piece_test;

namespace {

// Around the point c: the consecutive outline leaves meeting there (one ending at c, the next
// starting there), split into closed pairs (far ends together) and open ones.
void PairsAt(const CDrawPiece& piece, FloatPoint c, int* closed, int* open)
{
    std::vector<const CDrawObj*> leaves;
    Leaves(piece.m_pOutline, leaves);
    *closed = *open = 0;
    for (size_t i = 0; i < leaves.size(); ++i) {
        const CDrawObj* a = leaves[i];
        const CDrawObj* b = leaves[(i + 1) % leaves.size()];
        if (Dist(Last(a), c) > 1e-2f || Dist(First(b), c) > 1e-2f)
            continue;
        ++(Dist(First(a), Last(b)) < 1e-2f ? *closed : *open);
    }
}

// Adds the lines to the piece's inner block and answers a non-owning composite of them.
std::unique_ptr<CDrawComposite> AddMoveLines(CDrawPiece* piece, const std::vector<std::vector<float>>& lines,
                                             std::vector<CDrawLine*>* added = nullptr)
{
    auto group = std::make_unique<CDrawComposite>();
    group->SetOwnsChildren(false);
    for (const auto& l : lines) {
        auto* line = new CDrawLine(l[0], l[1], l[2], l[3]);
        piece->AddInnerEntity(line, PER_INNER);
        group->AddChild(line);
        if (added)
            added->push_back(line);
    }
    piece->MarkMembers();
    return group;
}

const double kFixtureDartAngle = 2 * std::atan(1.0 / 3.0); // the fixture's dart, apex (50,30)

} // namespace

TEST(DrawPieceDartMoveTest, ThreeLinesFromTheApexShareTheAngle)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    const float areaBefore = piece->m_pOutline->GetArea();
    auto lines = AddMoveLines(piece.get(), {{50, 30, 100, 20}, {50, 30, 70, 80}, {50, 30, 100, 50}});
    ASSERT_TRUE(piece->MoveDartEqualParts(p.dart, lines.get()));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    for (const CDrawObj* g : piece->m_pInner->m_children)
        EXPECT_GT(Dist(First(g), {50, 30}), 1.0f) << "the move lines are gone";
    // The parts of the piece only turn about the apex: the area stays the rectangle's 8000 less the
    // dart's 20 x 30 / 2 = 300, with the sign of the outline's direction.
    EXPECT_NEAR(areaBefore, 7700.0f, 0.01f);
    EXPECT_NEAR(piece->m_pOutline->GetArea(), 7700.0f, 0.05f) << "the outline keeps its direction and area";

    const auto darts = Darts(*piece);
    ASSERT_EQ(darts.size(), 3u);
    for (const auto& [record, legs] : darts) {
        ASSERT_NE(legs, nullptr);
        ASSERT_EQ(legs->GetChildCount(), 2);
        EXPECT_LT(Dist(Last(legs->GetChild(0)), {50, 30}), 1e-3f);
        EXPECT_LT(Dist(First(legs->GetChild(1)), {50, 30}), 1e-3f);
        const float l = Len(legs->GetChild(0));
        EXPECT_NEAR(Len(legs->GetChild(1)), l, 1e-3);
        // Each opening is a third of the old dart's angle.
        const float chord = Dist(First(legs->GetChild(0)), Last(legs->GetChild(1)));
        EXPECT_NEAR(chord, 2 * l * std::sin(kFixtureDartAngle / 6), 1e-2);
    }
    // The old dart's legs lie on each other; three darts open about the same apex.
    int closed = 0, open = 0;
    PairsAt(*piece, {50, 30}, &closed, &open);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(open, 3);
}

TEST(DrawPieceDartMoveTest, LinesFromEitherLegAreOrderedAndTheOutlineKeepsItsDirection)
{
    struct Case {
        const char* name;
        std::vector<std::vector<float>> lines; // in an order other than the one they are worked in
        FloatPoint firstApex;                  // the start nearest the old apex stays where it is
    };
    // Leg 0 runs (40,0)-(50,30), leg 1 (50,30)-(60,0).
    const Case cases[] = {
        {"from leg 1", {{55, 15, 100, 15}, {52, 24, 100, 50}}, {52, 24}},
        {"from leg 0", {{45, 15, 0, 15}, {48, 24, 0, 50}}, {48, 24}},
        {"crossing the dart's own edge", {{55, 15, 80, -5}}, {55, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        const float areaBefore = piece->m_pOutline->GetArea();
        auto lines = AddMoveLines(piece.get(), c.lines);
        ASSERT_TRUE(piece->MoveDartEqualParts(p.dart, lines.get()));
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_NEAR(areaBefore, 7700.0f, 0.01f);
        EXPECT_NEAR(piece->m_pOutline->GetArea(), 7700.0f, 0.05f) << "turned parts keep direction and area";
        const auto darts = Darts(*piece);
        ASSERT_EQ(darts.size(), c.lines.size());
        bool apexSeen = false;
        for (const auto& [record, legs] : darts) {
            ASSERT_NE(legs, nullptr);
            const FloatPoint apex = Last(legs->GetChild(0));
            EXPECT_LT(Dist(apex, First(legs->GetChild(1))), 1e-3f);
            EXPECT_NEAR(Len(legs->GetChild(0)), Len(legs->GetChild(1)), 1e-2);
            apexSeen |= Dist(apex, c.firstApex) < 1e-3f;
        }
        EXPECT_TRUE(apexSeen);
    }
}

TEST(DrawPieceDartMoveTest, AMoveThatCannotBeDoneChangesNothing)
{
    struct Case {
        const char* name;
        std::vector<std::vector<float>> lines;
    };
    const Case cases[] = {
        {"lines on both legs, not all at the apex", {{45, 15, 0, 15}, {55, 15, 100, 15}}},
        {"crossings closer than 1.0 to each other", {{50, 30, 100, 40}, {50, 30, 100, 40.5f}}},
        {"the only line crosses at a corner", {{50, 30, 100, 80}}},
        {"a line starting on no leg", {{70, 30, 100, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        std::vector<CDrawLine*> added;
        auto lines = AddMoveLines(piece.get(), c.lines, &added);
        const CDrawPiece before(*piece);
        EXPECT_FALSE(piece->MoveDartEqualParts(p.dart, lines.get()));
        EXPECT_EQ(CompareShapes(before, *piece), "");
        for (CDrawLine* line : added)
            EXPECT_TRUE(piece->IsInnerEntity(line)) << "the move lines stay";
        EXPECT_EQ(piece->GetDartSidePartner(p.dart), p.legs);
        EXPECT_TRUE(p.legs->m_dwType & DOT_CHAINMEMBER);
    }
}

TEST(DrawPieceDartMoveTest, FreeLinesOfTheDrawingAreOnlyCopied)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawLine free(50, 30, 100, 40);
    CDrawComposite lines;
    lines.SetOwnsChildren(false);
    lines.AddChild(&free);
    ASSERT_TRUE(piece->MoveDartEqualParts(p.dart, &lines));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(Darts(*piece).size(), 1u);
    EXPECT_EQ(free.GetPointX(1), 100.0f);
}
