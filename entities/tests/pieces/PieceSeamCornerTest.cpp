// The shapes of seam corners: extended, reversed, angled, round and bevelled corners between the
// seam lines of neighbouring outline elements, with their marks.
#include "CommonTestSupport.h"
#include "PieceTestSupport.h"
#include "SeamTestSupport.h"
#include "arcs/DrawArc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

using namespace piece_test;
using namespace seam_test;

namespace {

const std::vector<FloatPoint> kRectangle = {{0, 0}, {100, 0}, {100, 80}, {0, 80}};
const std::vector<FloatPoint> kL = {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}};

// Shapes every corner of the piece with the kind (side 1, the given angle for kind 3).
void ShapeAll(CDrawPiece& piece, int kind, int side = 1, float angle = kHalfPi)
{
    const int n = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < n; ++i) {
        CDrawObj* e = piece.GetOutlineElement(i);
        CDrawObj* next = piece.GetOutlineElement((i + 1) % n);
        switch (kind) {
        case SCK_EXTENDED:
            piece.MakeExtendedCorner(e, next, false);
            break;
        case SCK_REVERSED:
            piece.MakeReversedCorner(e, next, side, false);
            break;
        case SCK_RIGHT_ANGLE:
            piece.MakeAngleCorner(e, next, side, kHalfPi, false);
            break;
        case SCK_ANGLE:
            piece.MakeAngleCorner(e, next, side, angle, false);
            break;
        default:
            break;
        }
        ASSERT_EQ(CheckPieceInvariants(piece), "");
    }
}

// Golden seam outlines, read from the first seam line's start round the piece.
TEST(PieceSeamCornerTest, GoldenOutlinesOfTheStraightCornerKinds)
{
    const std::vector<FloatPoint> squared = {{-10, -10}, {110, -10}, {110, 90}, {-10, 90}, {-10, -10}};
    const std::vector<FloatPoint> lShape = {{-10, -10}, {110, -10}, {110, 60}, {60, 60},
                                            {60, 110},  {-10, 110}, {-10, -10}};
    const struct {
        const char* name;
        const std::vector<FloatPoint>* outline;
        int kind, side;
        float angle;
        std::vector<FloatPoint> want;
        int ticks;
    } cases[] = {
        {"rectangle extended", &kRectangle, SCK_EXTENDED, 1, 0, squared, 8},
        {"rectangle right angle, side 1", &kRectangle, SCK_RIGHT_ANGLE, 1, 0, squared, 4},
        {"rectangle right angle, side 0", &kRectangle, SCK_RIGHT_ANGLE, 0, 0, squared, 4},
        {"rectangle reversed, side 1", &kRectangle, SCK_REVERSED, 1, 0, squared, 4},
        {"rectangle reversed, side 0", &kRectangle, SCK_REVERSED, 0, 0, squared, 4},
        {"rectangle at 45 degrees",
         &kRectangle,
         SCK_ANGLE,
         1,
         kHalfPi * 0.5f,
         {{0, -10}, {100, -10}, {110, 0}, {110, 80}, {100, 90}, {0, 90}, {-10, 80}, {-10, 0}, {0, -10}},
         4},
        // The concave corner of the L turns the other way: every kind extends it, without ticks.
        {"L extended", &kL, SCK_EXTENDED, 1, 0, lShape, 10},
        {"L right angle", &kL, SCK_RIGHT_ANGLE, 1, 0, lShape, 5},
        {"L reversed", &kL, SCK_REVERSED, 0, 0, lShape, 5},
        {"L at 45 degrees",
         &kL,
         SCK_ANGLE,
         1,
         kHalfPi * 0.5f,
         {{0, -10}, {100, -10}, {110, 0}, {110, 50}, {100, 60}, {60, 60}, {60, 100}, {50, 110}, {0, 110}, {-10, 100},
          {-10, 0}, {0, -10}},
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePolygonPiece(*c.outline, 10.0f);
        piece->RebuildSeamAllowance();
        ShapeAll(*piece, c.kind, c.side, c.angle);
        ExpectPath(ClosedOutline(SeamOutlinePath(*piece)), ClosedOutline(c.want));
        EXPECT_EQ(CountMarks(*piece, PER_CORNER_PIECE), c.ticks);
    }
}

TEST(PieceSeamCornerTest, ExtendedCornerTicksPointAtTheNetCorner)
{
    auto piece = MakePolygonPiece(kRectangle, 10.0f);
    piece->RebuildSeamAllowance();
    ASSERT_TRUE(piece->MakeExtendedCorner(piece->GetOutlineElement(0), piece->GetOutlineElement(1), false));
    ASSERT_EQ(CountMarks(*piece, PER_CORNER_PIECE), 2);
    const CDrawObj* first = piece->m_pMarks->m_children[0];
    const CDrawObj* second = piece->m_pMarks->m_children[1];
    ExpectPath(LeafPath(first), {{100, -10}, {100, -5}});
    ExpectPath(LeafPath(second), {{110, 0}, {105, 0}});
    // Ends already within 1.0: only the next seam line's start moves onto the first's end.
    auto snapped = MakePolygonPiece(kRectangle, 0.0f);
    snapped->RebuildSeamAllowance();
    snapped->GetSeamLine(snapped->GetOutlineElement(1))->SetPoint(0, 100.5f, 0.3f);
    ASSERT_TRUE(snapped->MakeExtendedCorner(snapped->GetOutlineElement(0), snapped->GetOutlineElement(1), true));
    ExpectNear(FirstPointOf(snapped->GetSeamLine(snapped->GetOutlineElement(1))), {100, 0});
    EXPECT_EQ(CountMarks(*snapped, PER_CORNER_PIECE), 0);
}

// An extended corner between seams of any two widths at a convex corner of any turn: where the two seam lines' own lines meet beyond both ends they are brought to that
// point; where they would meet behind one end (a turn under a right angle, the narrow width below
// the wide one times the turn's cosine) the wide seam line runs whole to its end and the narrow
// one is joined to it there, so that no allowance is cut short along its edge. The pieces lie
// turned by any angle; the meeting point and the ends are the test's own construction.
TEST(PieceSeamCornerTest, AnExtendedConvexCornerKeepsEachAllowanceWhole)
{
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> turnIn(3.0f, 170.0f), widthIn(1.0f, 40.0f), angleIn(-kPi, kPi);
    int joined = 0, met = 0;
    for (int round = 0; round < 3000; ++round) {
        const float turn = turnIn(random) * kPi / 180.0f, wE = widthIn(random), wN = widthIn(random);
        const float angle = round % 4 == 0 ? 0.0f : angleIn(random);
        const float ca = std::cos(angle), sa = std::sin(angle);
        auto at = [ca, sa](float x, float y) { return FloatPoint{x * ca - y * sa, x * sa + y * ca}; };
        // e from (0,0) to the corner (100,0), n on from it turning by `turn`: a triangle.
        const FloatPoint corner{100, 0};
        const float c = std::cos(turn), s = std::sin(turn);
        auto piece = MakePolygonPiece({at(0, 0), at(100, 0), at(100 + 100 * c, 100 * s)}, 10.0f);
        SetWidths(*piece, 0, wE, wE);
        SetWidths(*piece, 1, wN, wN);
        piece->RebuildSeamAllowance();
        CDrawObj* e = piece->GetOutlineElement(0);
        CDrawObj* n = piece->GetOutlineElement(1);
        SCOPED_TRACE(testing::Message() << "turn " << turn * 180 / kPi << " widths " << wE << ", " << wN
                                        << " piece turned by " << angle * 180 / kPi);
        ASSERT_TRUE(piece->MakeExtendedCorner(e, n, true));
        ASSERT_EQ(CheckPieceInvariants(*piece), "");

        // The seam lines' ends as the allowances stand before the corner is shaped.
        const FloatPoint endE = at(corner.x, -wE), startN = at(corner.x + wN * s, -wN * c);
        // How far the meeting point lies beyond e's end along e, and before n's start along n.
        const float beyondE = (wN - wE * c) / s, beforeN = (wE - wN * c) / s;
        const CDrawObj* sE = piece->GetSeamLine(e);
        const CDrawObj* sN = piece->GetSeamLine(n);
        // Ends closer than a millimetre are only brought together, at e's.
        if (std::hypot(endE.x - startN.x, endE.y - startN.y) < 1.0f) {
            ExpectNear(LastPointOf(sE), endE, 0.05f);
            ExpectNear(FirstPointOf(sN), endE, 0.05f);
            continue;
        }
        // Within a tenth of a millimetre of meeting at an end either form is right.
        if (std::min(beyondE, beforeN) < 0.0f && std::min(beyondE, beforeN) > -0.1f)
            continue;
        if (beyondE >= 0.0f && beforeN >= 0.0f) {
            ++met;
            const FloatPoint m = at(corner.x + beyondE, -wE);
            ExpectNear(LastPointOf(sE), m, 0.05f);
            ExpectNear(FirstPointOf(sN), m, 0.05f);
        } else {
            ++joined;
            // The wide seam line whole up to its end, the narrow one joined to it there and
            // running through its own start.
            const std::vector<FloatPoint> path = LeafPath(sN, LeafPath(sE));
            const FloatPoint wideEnd = beyondE < 0.0f ? endE : startN;
            ExpectNear(LastPointOf(sE), wideEnd, 0.05f);
            ExpectNear(FirstPointOf(sN), wideEnd, 0.05f);
            bool throughNarrow = false;
            const FloatPoint narrow = beyondE < 0.0f ? startN : endE;
            for (FloatPoint p : path)
                throughNarrow |= std::hypot(p.x - narrow.x, p.y - narrow.y) < 0.05f;
            EXPECT_TRUE(throughNarrow);
        }
        if (HasFailure())
            break;
    }
    // Both forms were met often.
    EXPECT_GT(joined, 300);
    EXPECT_GT(met, 300);
}

TEST(PieceSeamCornerTest, RoundCornerRoundsTheOutlineAndTheSeam)
{
    const struct {
        const char* name;
        float widthE, widthN;
    } cases[] = {{"equal widths", 10, 10}, {"wider along the next edge", 10, 20}, {"wider along the corner edge", 20, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePolygonPiece(kRectangle, 10.0f);
        SetWidths(*piece, 0, c.widthE, c.widthE);
        SetWidths(*piece, 1, c.widthN, c.widthN);
        piece->RebuildSeamAllowance();
        CDrawObj* e = piece->GetOutlineElement(0);
        CDrawObj* n = piece->GetOutlineElement(1);
        ASSERT_TRUE(piece->MakeRoundCorner(e, n, 20.0f, false));
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ASSERT_EQ(CountMarks(*piece, PER_ROUND_CORNER), 1);
        const auto* mark = dynamic_cast<const CDrawArc*>(piece->m_pMarks->m_children[0]);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(piece->GetRelationPartner(e, PRT_ROUND_CORNER), mark);
        EXPECT_NEAR(mark->GetRadius(), 20.0f, 0.01f);
        const CDrawPoint centre = mark->GetCenter();
        EXPECT_NEAR(centre.GetPointX(0), 80.0f, 0.3f);
        EXPECT_NEAR(centre.GetPointY(0), 20.0f, 0.3f);
        EXPECT_NEAR(FirstPointOf(mark).y, 0.0f, 0.05f); // from the bottom edge
        EXPECT_NEAR(LastPointOf(mark).x, 100.0f, 0.05f); // to the right edge
        // The seam line of e ends in the seam arc, which reaches the seam line of n.
        const CDrawObj* sE = piece->GetSeamLine(e);
        const CDrawObj* sN = piece->GetSeamLine(n);
        ExpectNear(LastPointOf(sE), FirstPointOf(sN), 0.05f);
        EXPECT_NEAR(LastPointOf(sE).x, 100.0f + c.widthN, 0.05f);
        const FloatPoint endOfStraight = LeafPath(sE)[LeafPath(sE).size() - 2];
        EXPECT_NEAR(endOfStraight.y, -c.widthE, 0.05f);
        EXPECT_NEAR(std::hypot(endOfStraight.x - centre.GetPointX(0), endOfStraight.y - centre.GetPointY(0)),
                    20.0f + c.widthE, 0.05f);
    }
}

// A seam line widening towards the corner is met where the radius crosses it, so the seam arc
// continues it without a gap.
TEST(PieceSeamCornerTest, RoundCornerJoinsAWideningSeamLine)
{
    auto piece = MakePolygonPiece(kRectangle, 10.0f);
    SetWidths(*piece, 0, 10.0f, 20.0f);
    piece->RebuildSeamAllowance();
    CDrawObj* e = piece->GetOutlineElement(0);
    ASSERT_TRUE(piece->MakeRoundCorner(e, piece->GetOutlineElement(1), 20.0f, false));
    std::vector<const CDrawObj*> leaves;
    CollectLeaves(piece->GetSeamLine(e), leaves);
    ASSERT_GE(leaves.size(), 2u);
    ASSERT_NE(dynamic_cast<const CDrawArc*>(leaves.back()), nullptr);
    ExpectNear(LastPointOf(leaves[leaves.size() - 2]), FirstPointOf(leaves.back()), 0.05f);
    ExpectNear(LastPointOf(leaves.back()), FirstPointOf(piece->GetSeamLine(piece->GetOutlineElement(1))), 0.05f);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

// At the concave corner of the L the centre lies outside the piece: the mark and the seam arc
// take the short way round the corner, not three quarters of a circle.
TEST(PieceSeamCornerTest, RoundConcaveCornerTakesTheShortWayRound)
{
    auto piece = MakePolygonPiece(kL, 10.0f);
    piece->RebuildSeamAllowance();
    CDrawObj* e = piece->GetOutlineElement(2);
    CDrawObj* n = piece->GetOutlineElement(3);
    ASSERT_TRUE(piece->MakeRoundCorner(e, n, 15.0f, false));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    const auto* mark = dynamic_cast<const CDrawArc*>(piece->m_pMarks->m_children[0]);
    ASSERT_NE(mark, nullptr);
    ExpectPath(LeafPath(mark), {{65, 50}, {50, 65}});
    const float h = 15.0f * std::sqrt(0.5f);
    ExpectNear({mark->GetPointX(1), mark->GetPointY(1)}, {65 - h, 65 - h}, 0.05f);
    std::vector<const CDrawObj*> leaves;
    CollectLeaves(piece->GetSeamLine(e), leaves);
    const auto* seamArc = dynamic_cast<const CDrawArc*>(leaves.back());
    ASSERT_NE(seamArc, nullptr);
    ExpectPath(LeafPath(seamArc), {{65, 60}, {60, 65}});
    ExpectNear({seamArc->GetPointX(1), seamArc->GetPointY(1)}, {65 - 5 * std::sqrt(0.5f), 65 - 5 * std::sqrt(0.5f)}, 0.05f);
    ExpectNear(FirstPointOf(piece->GetSeamLine(n)), {60, 65});

    // A seam wider than the radius: no seam arc fits before the seam lines cross, so they meet at
    // their crossing; the mark still rounds the outline.
    auto wide = MakePolygonPiece(kL, 10.0f);
    wide->RebuildSeamAllowance();
    ASSERT_TRUE(wide->MakeRoundCorner(wide->GetOutlineElement(2), wide->GetOutlineElement(3), 8.0f, false));
    EXPECT_EQ(CheckPieceInvariants(*wide), "");
    EXPECT_EQ(CountMarks(*wide, PER_ROUND_CORNER), 1);
    EXPECT_EQ(CountMarks(*wide, PER_CORNER_PIECE), 0);
    ExpectPath(LeafPath(wide->GetSeamLine(wide->GetOutlineElement(2))), {{100, 60}, {60, 60}});
    ExpectPath(LeafPath(wide->GetSeamLine(wide->GetOutlineElement(3))), {{60, 60}, {60, 100}});
}

// The seam's bevel lies 10 out from the mark, parallel to it: inside the square seam corner at the
// rectangle's corner, outside the crossing of the seam lines at the L's concave corner.
TEST(PieceSeamCornerTest, BevelCornerCutsTheOutlineAndTheSeam)
{
    const struct {
        const char* name;
        const std::vector<FloatPoint>* outline;
        int corner;
        float cut;
        std::vector<FloatPoint> mark, seamE, seamN;
    } cases[] = {
        {"convex", &kRectangle, 0, 20, {{80, 0}, {100, 20}}, {{0, -10}, {84.142f, -10}, {110, 15.858f}},
         {{110, 15.858f}, {110, 80}}},
        {"concave", &kL, 2, 10, {{60, 50}, {50, 60}}, {{100, 60}, {64.142f, 60}, {60, 64.142f}},
         {{60, 64.142f}, {60, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePolygonPiece(*c.outline, 10.0f);
        piece->RebuildSeamAllowance();
        CDrawObj* e = piece->GetOutlineElement(c.corner);
        CDrawObj* n = piece->GetOutlineElement(c.corner + 1);
        ASSERT_TRUE(piece->MakeBevelCorner(e, n, c.cut, c.cut, false));
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ASSERT_EQ(CountMarks(*piece, PER_BEVEL_CORNER), 1);
        const CDrawObj* mark = piece->m_pMarks->m_children[0];
        EXPECT_EQ(piece->GetRelationPartner(e, PRT_BEVEL_CORNER), mark);
        ExpectPath(LeafPath(mark), c.mark);
        ExpectPath(LeafPath(piece->GetSeamLine(e)), c.seamE);
        ExpectPath(LeafPath(piece->GetSeamLine(n)), c.seamN);
    }
}

// A bevel between a narrow seam and a wider one is shaped from either side: the wider seam's
// bevel line starts beyond the narrow seam line, which it meets on its way back.
TEST(PieceSeamCornerTest, BevelBesideAWiderSeamIsShapedLikeItsMirrorImage)
{
    auto piece = MakePolygonPiece(kRectangle, 10.0f);
    SetWidths(*piece, 1, 20.0f, 20.0f);
    SetWidths(*piece, 3, 20.0f, 20.0f);
    piece->RebuildSeamAllowance();
    CDrawObj* right = piece->GetOutlineElement(1);
    CDrawObj* top = piece->GetOutlineElement(2);
    CDrawObj* left = piece->GetOutlineElement(3);
    ASSERT_TRUE(piece->MakeBevelCorner(right, top, 4.0f, 6.0f, false));
    ASSERT_TRUE(piece->MakeBevelCorner(top, left, 6.0f, 4.0f, false));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(CountMarks(*piece, PER_BEVEL_CORNER), 2);

    // Each bevel ends the seam line before its corner: the right one ends at (120, y) on the
    // top's wide neighbour, the left one at (-20, y); the two mirror each other about x = 50.
    const std::vector<FloatPoint> rightSeam = LeafPath(piece->GetSeamLine(right));
    const std::vector<FloatPoint> topSeam = LeafPath(piece->GetSeamLine(top));
    ASSERT_GE(rightSeam.size(), 3u);
    ASSERT_EQ(topSeam.size(), 3u);
    const FloatPoint xRight = rightSeam[rightSeam.size() - 2], yRight = rightSeam.back();
    const FloatPoint xLeft = topSeam[1], yLeft = topSeam[2];
    ExpectNear(topSeam[0], yRight);
    EXPECT_NEAR(xRight.x, 120.0f, 0.01f);
    EXPECT_NEAR(yRight.y, 90.0f, 0.01f);
    EXPECT_NEAR(xLeft.y, 90.0f, 0.01f);
    EXPECT_NEAR(yLeft.x, -20.0f, 0.01f);
    EXPECT_NEAR(xLeft.x, 100.0f - yRight.x, 0.01f);
    EXPECT_NEAR(yLeft.y, xRight.y, 0.01f);
    EXPECT_LT(xLeft.x, 0.0f);
    ExpectNear(FirstPointOf(piece->GetSeamLine(left)), yLeft);
    // The bevel runs parallel to its mark, 20 out.
    const float along = (xLeft.x - yLeft.x) * 4.0f - (xLeft.y - yLeft.y) * 6.0f;
    EXPECT_NEAR(along, 0.0f, 0.05f);
}

// Values that shape nothing: no mark, no seam line changed, and no long search.
TEST(PieceSeamCornerTest, RoundAndBevelRefuseWhatTheyCannotShape)
{
    const struct {
        const char* name;
        bool round;
        float a, b;
    } cases[] = {
        {"radius 0", true, 0, 0},
        {"negative radius", true, -5, 0},
        {"radius not a number", true, NAN, 0},
        {"huge radius", true, 1e9f, 0},
        {"cut longer than the corner edge", false, 120, 20},
        {"cut longer than the next edge", false, 20, 90},
        {"cut of no length", false, 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePolygonPiece(kRectangle, 10.0f);
        piece->RebuildSeamAllowance();
        std::unique_ptr<CDrawPiece> before(static_cast<CDrawPiece*>(CloneObject(piece.get())));
        CDrawObj* e = piece->GetOutlineElement(0);
        CDrawObj* n = piece->GetOutlineElement(1);
        const bool shaped =
            c.round ? piece->MakeRoundCorner(e, n, c.a, false) : piece->MakeBevelCorner(e, n, c.a, c.b, false);
        EXPECT_FALSE(shaped);
        EXPECT_EQ(CompareShapes(*before, *piece), "");
    }
    // A radius the search cannot place within the cap ends quickly.
    auto piece = MakePolygonPiece(kRectangle, 10.0f);
    piece->RebuildSeamAllowance();
    const auto start = std::chrono::steady_clock::now();
    piece->MakeRoundCorner(piece->GetOutlineElement(0), piece->GetOutlineElement(1), 9000.0f, false);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

} // namespace
