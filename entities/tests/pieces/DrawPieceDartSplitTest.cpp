// Moving a share of a dart's opening to another place on the outline.
#include "PieceTestSupport.h"

#include "base/EntityRelationTable.h"
#include "base/PointList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace piece_test;

namespace {

// The dart of the fixture opens 2·atan(1/3) about its apex (50,30); turning leg 1 by minus that
// closes it.
const float kDartAngle = static_cast<float>(-2 * std::atan(1.0 / 3.0));

} // namespace

TEST(DrawPieceDartSplitTest, WholeDartMovesToTheSideAndTheOldOneCloses)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    // Inner lines crossing the move line once: more than ten of them, all re-attached.
    std::vector<CDrawLine*> crossing;
    for (int i = 0; i < 12; ++i) {
        crossing.push_back(new CDrawLine(60.0f + 2.5f * i, 25, 60.0f + 2.5f * i, 35));
        piece->AddInnerEntity(crossing.back(), PER_INNER);
    }
    piece->MarkMembers();
    const CDrawPoint centre(50, 30);
    const CDrawLine move(50, 30, 100, 30); // from the apex out through the right side
    ASSERT_TRUE(piece->SplitDartAtLine(p.dart, &centre, &move, kDartAngle, 0.0f));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    const auto darts = Darts(*piece);
    ASSERT_EQ(darts.size(), 1u) << "the old dart is gone";
    CDrawPoly* legs = darts[0].second;
    ASSERT_NE(legs, nullptr);
    // The bottom edge closed: the member after the old dart starts where the one before ends.
    ASSERT_EQ(p.edge->GetChildCount(), 2);
    EXPECT_NEAR(p.edge->GetChild(1)->GetPointX(0), 40.0f, 1e-3);
    EXPECT_NEAR(p.edge->GetChild(1)->GetPointY(0), 0.0f, 1e-3);
    // The new dart: apex at (50,30), leg 1 to (100,30), leg 0 from the turned crossing (90,0).
    const CDrawObj* leg0 = legs->GetChild(0);
    const CDrawObj* leg1 = legs->GetChild(1);
    EXPECT_NEAR(leg1->GetPointX(1), 100.0f, 1e-3);
    EXPECT_NEAR(leg1->GetPointY(1), 30.0f, 1e-3);
    EXPECT_NEAR(leg0->GetPointX(1), 50.0f, 1e-3);
    EXPECT_NEAR(leg0->GetPointY(1), 30.0f, 1e-3);
    EXPECT_NEAR(leg0->GetPointX(0), 90.0f, 1e-2);
    EXPECT_NEAR(leg0->GetPointY(0), 0.0f, 1e-2);
    EXPECT_NEAR(Len(leg0), Len(leg1), 1e-3);

    // Every crossing line was cut at the new legs; its two pieces end on them at its distance
    // from the outline crossing: on leg 1 at (x, 30), on leg 0 as far from the turned crossing.
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 2 + 24);
    const float ux = (50 - leg0->GetPointX(0)) / Len(leg0), uy = (30 - leg0->GetPointY(0)) / Len(leg0);
    auto endsAt = [&](float x, float y) {
        int n = 0;
        for (const CDrawObj* g : piece->m_pInner->m_children)
            for (int k = 0; k < g->GetPointCount(); ++k)
                if (std::hypot(g->GetPointX(k) - x, g->GetPointY(k) - y) < 0.01f)
                    ++n;
        return n;
    };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const float delta = 100 - (60.0f + 2.5f * i);
        EXPECT_EQ(endsAt(100 - delta, 30), 1);
        EXPECT_EQ(endsAt(leg0->GetPointX(0) + delta * ux, leg0->GetPointY(0) + delta * uy), 1);
    }
    // The crossing lines themselves are gone (freed: the piece is asked by their ends).
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(HoldsInnerRunning(*piece, {60.0f + 2.5f * i, 25}, {60.0f + 2.5f * i, 35}));
}

TEST(DrawPieceDartSplitTest, PartOfTheDartMovesAndBothDartsKeepEqualLegs)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    const CDrawPoint centre(50, 30);
    const CDrawLine move(100, 30, 50, 30); // drawn from outside: used reversed
    ASSERT_TRUE(piece->SplitDartAtLine(p.dart, &centre, &move, kDartAngle * 0.4f, 0.6f));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    const auto darts = Darts(*piece);
    ASSERT_EQ(darts.size(), 2u);
    for (const auto& [record, legs] : darts) {
        ASSERT_NE(legs, nullptr);
        ASSERT_EQ(legs->GetChildCount(), 2);
        EXPECT_NEAR(Len(legs->GetChild(0)), Len(legs->GetChild(1)), 1e-3);
        EXPECT_NEAR(legs->GetChild(0)->GetPointX(1), legs->GetChild(1)->GetPointX(0), 1e-3);
        EXPECT_NEAR(legs->GetChild(0)->GetPointY(1), legs->GetChild(1)->GetPointY(0), 1e-3);
    }
    EXPECT_EQ(darts[0].second, p.legs) << "the old dart stays, narrower";
    // Both turn about the apex (50,30): the old dart keeps 0.6 of its angle on legs sqrt(1000)
    // long, the new one opens by the 0.4 moved on legs 50 long (to (100,30)); the chord of an
    // opening a on legs l is 2 l sin(a / 2).
    auto opening = [](const CDrawPoly* legs) {
        return std::hypot(legs->GetChild(0)->GetPointX(0) - legs->GetChild(1)->GetPointX(1),
                          legs->GetChild(0)->GetPointY(0) - legs->GetChild(1)->GetPointY(1));
    };
    const double dartAngle = 2 * std::atan(1.0 / 3.0);
    EXPECT_NEAR(opening(p.legs), 2 * std::sqrt(1000.0) * std::sin(0.6 * dartAngle / 2), 1e-3);
    EXPECT_NEAR(opening(darts[1].second), 2 * 50.0 * std::sin(0.4 * dartAngle / 2), 1e-3);
}

TEST(DrawPieceDartSplitTest, FailuresBeforeTheCutLeaveThePieceUnchanged)
{
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        bool breakDart;
    };
    const Case cases[] = {
        {"a move line that leaves through no element", 45, 40, 55, 50, false},
        {"a move line from the apex into the dart's opening", 50, 30, 50, -10, false},
        {"a move line crossing its element twice", 20, -5, 45, 10, false},
        {"a dart without its legs", 50, 30, 100, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        if (c.breakDart)
            piece->m_pRelations->RemoveAt(piece->FindRelation(p.dart, PRT_DART_SIDE));
        const CDrawPiece before(*piece);
        const CDrawPoint centre(50, 30);
        const CDrawLine move(c.x0, c.y0, c.x1, c.y1);
        EXPECT_FALSE(piece->SplitDartAtLine(p.dart, &centre, &move, kDartAngle, 0.0f));
        EXPECT_EQ(CompareShapes(before, *piece), "");
    }
}

// Move lines out through the dart's own edge, after the dart and before it (mirror images about
// x = 50), are answered alike. From the apex (50,30) a line meets the edge chain twice, at the
// apex and where it leaves the piece, and is refused before anything changes; from (50,50) above
// the apex it meets the chain once and the split is made.
TEST(DrawPieceDartSplitTest, MirrorImageMoveLinesAreAnsweredAlike)
{
    const struct {
        const char* name;
        float x0, y0, x1, y1;
        bool done;
    } cases[] = {
        {"from the apex, after the dart", 50, 30, 90, -10, false},
        {"from the apex, before the dart", 50, 30, 10, -10, false},
        {"from above the apex, after the dart", 50, 50, 90, -10, true},
        {"from above the apex, before the dart", 50, 50, 10, -10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        const CDrawPiece before(*piece);
        const CDrawPoint centre(50, 30);
        const CDrawLine move(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(piece->SplitDartAtLine(p.dart, &centre, &move, kDartAngle * 0.5f, 0.5f), c.done);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        if (!c.done)
            EXPECT_EQ(CompareShapes(before, *piece), "");
        else
            EXPECT_EQ(Darts(*piece).size(), 2u);
    }
}
