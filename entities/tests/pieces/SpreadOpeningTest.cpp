// The geometry of spreading a piece along a cut: where the moved cut lands and the chains that
// fill the openings, on a 200 x 100 rectangle cut straight across at x = 100 (or by an arc), the
// left half fixed and the right half moving.
#include "pieces/SpreadOpening.h"
#include "CommonTestSupport.h"
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr float kPointTol = 0.01f;

std::unique_ptr<CDrawPoly> Chain(std::vector<Pt> pts)
{
    auto chain = std::make_unique<CDrawPoly>();
    for (size_t i = 1; i < pts.size(); ++i)
        chain->AddChild(new CDrawLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y));
    return chain;
}

std::vector<Pt> ChainJoints(const CDrawPoly& chain)
{
    std::vector<Pt> out;
    for (int i = 0; i < chain.GetPointCount(); ++i)
        out.push_back({chain.GetPointX(i), chain.GetPointY(i)});
    return out;
}

void ExpectFirstPoint(const CDrawObj& p, Pt want, const char* what)
{
    EXPECT_NEAR(p.GetPointX(0), want.x, kPointTol) << what;
    EXPECT_NEAR(p.GetPointY(0), want.y, kPointTol) << what;
}

void ExpectJoints(const std::unique_ptr<CDrawPoly>& chain, const std::vector<Pt>& want, const char* what)
{
    ASSERT_NE(chain, nullptr) << what;
    const std::vector<Pt> got = ChainJoints(*chain);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, kPointTol) << what << " joint " << i;
        EXPECT_NEAR(got[i].y, want[i].y, kPointTol) << what << " joint " << i;
    }
}

class SpreadOpeningTest : public ::testing::Test {
protected:
    SpreadOpeningTest()
    {
        m_fixed = Chain({{100, 0}, {0, 0}, {0, 100}, {100, 100}});
        m_moving = Chain({{100, 100}, {200, 100}, {200, 0}, {100, 0}});
        m_op.m_ptA.SetXY(100, 0);
        m_op.m_ptB.SetXY(100, 100);
        m_op.m_pCut = &m_cut;
        m_op.m_pFixed = m_fixed.get();
        m_op.m_pMoving = m_moving.get();
        m_op.m_pElementA = &m_bottom;
        m_op.m_pElementB = &m_top;
    }

    CDrawLine m_cut{100, 0, 100, 100};
    CDrawLine m_bottom{0, 0, 200, 0};
    CDrawLine m_top{200, 100, 0, 100};
    std::unique_ptr<CDrawPoly> m_fixed, m_moving;
    CSpreadOpening m_op;
};

// The fold line through B touching the circle of radius 15 about A: it touches at 8.627° (the
// side of the moving part), so A lands at twice that foot and the cut turns about B.
const float kTouch = static_cast<float>(M_PI / 2 - std::acos(0.15));
const Pt kA2Hinged{100.0f + 30.0f * std::cos(kTouch), 30.0f * std::sin(kTouch)};
const float kThetaHinged = -2.0f * static_cast<float>(std::asin(0.15));

TEST_F(SpreadOpeningTest, OpeningsByWidthGiveTheMovedCutAndDartCaps)
{
    struct Case {
        float a, b;
        Pt a2, b2;
        float theta;
        std::optional<std::vector<Pt>> openingA, openingB;
    };
    // 30/0: the fold line meets the x axis (the reflected bottom edge) at 115.171.
    const std::vector<Case> cases = {
        {30, 30, {130, 0}, {130, 100}, 0.0f, std::vector<Pt>{{100, 0}, {115, 0}, {130, 0}},
         std::vector<Pt>{{100, 100}, {115, 100}, {130, 100}}},
        {30, 0, kA2Hinged, {100, 100}, kThetaHinged, std::vector<Pt>{{100, 0}, {115.171f, 0}, kA2Hinged},
         std::nullopt},
        // Below 1.0 an opening counts as none; 1.0 itself opens.
        {30, 0.9f, kA2Hinged, {100, 100}, kThetaHinged, std::vector<Pt>{{100, 0}, {115.171f, 0}, kA2Hinged},
         std::nullopt},
        {30, -5, kA2Hinged, {100, 100}, kThetaHinged, std::vector<Pt>{{100, 0}, {115.171f, 0}, kA2Hinged},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "openings " << c.a << " / " << c.b);
        ASSERT_TRUE(m_op.OpenByWidths(c.a, c.b));
        ExpectFirstPoint(m_op.m_ptA2, c.a2, "A2");
        ExpectFirstPoint(m_op.m_ptB2, c.b2, "B2");
        EXPECT_NEAR(m_op.m_fTheta, c.theta, 1e-4f);
        if (c.openingA)
            ExpectJoints(m_op.m_pOpeningA, *c.openingA, "OA");
        else
            EXPECT_EQ(m_op.m_pOpeningA, nullptr);
        if (c.openingB)
            ExpectJoints(m_op.m_pOpeningB, *c.openingB, "OB");
        else
            EXPECT_EQ(m_op.m_pOpeningB, nullptr);
    }

    ASSERT_TRUE(m_op.OpenByWidths(30, 30));
    ExpectFirstPoint(m_op.m_ptApexA, {115, 0}, "apex at A");
    ExpectFirstPoint(m_op.m_ptApexB, {115, 100}, "apex at B");
    ASSERT_TRUE(m_op.OpenByWidths(1.0f, 30));
    EXPECT_NE(m_op.m_pOpeningA, nullptr);
}

TEST_F(SpreadOpeningTest, OpeningsWithoutAFoldLineFailAndLeaveNoResult)
{
    struct Case {
        float a, b;
        const char* why;
    };
    const std::vector<Case> cases = {
        {0, 0, "both openings none"},
        {-3, 0.5f, "negative and below the least"},
        {500, 0, "the circle about A misses the moving part"},
        {0, 250, "A inside the circle about B: no tangent from A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        m_op.OpenByWidths(30, 30); // results from an earlier call must not survive
        EXPECT_FALSE(m_op.OpenByWidths(c.a, c.b));
        EXPECT_EQ(m_op.m_pOpeningA, nullptr);
        EXPECT_EQ(m_op.m_pOpeningB, nullptr);
        ExpectFirstPoint(m_op.m_ptA2, {100, 0}, "A2");
        EXPECT_EQ(m_op.m_fTheta, 0.0f);
    }
}

TEST_F(SpreadOpeningTest, ReferenceOnTheCutFoldsEachOpeningTwice)
{
    m_op.m_bReferenceOnCut = true;
    ASSERT_TRUE(m_op.OpenByWidths(30, 0));
    ExpectFirstPoint(m_op.m_ptA2, kA2Hinged, "A2");
    EXPECT_EQ(m_op.m_pOpeningB, nullptr);
    ASSERT_NE(m_op.m_pOpeningA, nullptr);
    const std::vector<Pt> joints = ChainJoints(*m_op.m_pOpeningA);
    ASSERT_EQ(joints.size(), 5u);
    // The pivot is B; the two folds meet on the cut turned half way, at A's distance from B.
    const float half = -kThetaHinged / 2.0f;
    const Pt meet{100.0f + 100.0f * std::sin(half), 100.0f - 100.0f * std::cos(half)};
    const std::vector<Pt> ends{{100, 0}, meet, kA2Hinged};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(joints[2 * i].x, ends[i].x, kPointTol) << i;
        EXPECT_NEAR(joints[2 * i].y, ends[i].y, kPointTol) << i;
    }
    // The fixed side's piece runs along the reflected bottom edge to fold line 1; the moving side's
    // piece runs from A2 along the moved edge, mirrored about the moved cut, to fold line 3.
    EXPECT_NEAR(joints[1].y, 0.0f, kPointTol);
    EXPECT_GT(joints[1].x, 100.0f);
    const float dx = joints[3].x - kA2Hinged.x, dy = joints[3].y - kA2Hinged.y;
    EXPECT_NEAR(std::atan2(dy, dx), -static_cast<float>(M_PI) - kThetaHinged, 1e-3f);

    // Without a turn there is no pivot: the single fold shapes the openings.
    ASSERT_TRUE(m_op.OpenByWidths(30, 30));
    ExpectJoints(m_op.m_pOpeningA, {{100, 0}, {115, 0}, {130, 0}}, "OA");
    ExpectJoints(m_op.m_pOpeningB, {{100, 100}, {115, 100}, {130, 100}}, "OB");
}

TEST_F(SpreadOpeningTest, CurvedCutFoldsAtTheTangentsOfItsHalfWayCopy)
{
    // An arc cut bulging into the moving side; a reversed copy with the tag set names the same
    // ends and must give the same openings.
    CDrawArc arc(100, 0, 120, 50, 100, 100);
    CDrawArc reversed(100, 100, 120, 50, 100, 0);
    reversed.m_nTag = 1;
    std::vector<std::vector<Pt>> results;
    for (const CDrawArc* cut : {&arc, &reversed}) {
        m_op.m_pCut = cut;
        ASSERT_TRUE(m_op.OpenByWidths(30, 30));
        ExpectFirstPoint(m_op.m_ptA2, {130, 0}, "A2");
        ExpectFirstPoint(m_op.m_ptB2, {130, 100}, "B2");
        ASSERT_NE(m_op.m_pOpeningA, nullptr);
        ASSERT_NE(m_op.m_pOpeningB, nullptr);
        std::vector<Pt> both = ChainJoints(*m_op.m_pOpeningA);
        const std::vector<Pt> atB = ChainJoints(*m_op.m_pOpeningB);
        both.insert(both.end(), atB.begin(), atB.end());
        results.push_back(both);
    }
    ASSERT_EQ(results[0].size(), 6u);
    ASSERT_EQ(results[1].size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(results[0][i].x, results[1][i].x, kPointTol) << i;
        EXPECT_NEAR(results[0][i].y, results[1][i].y, kPointTol) << i;
    }
    // The arc leaves A at 46.4° (centre (47.5, 50), radius 52.5): the bottom edge reflected about
    // that tangent runs down to the fold line at A (the tangent of the half-way copy, through
    // (115, 0)) at 15 along it; each chain then ends where its end landed.
    const std::vector<Pt> want{{100, 0}, {100.731f, -14.982f}, {130, 0}, {100, 100}, {100.731f, 114.982f}, {130, 100}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(results[0][i].x, want[i].x, kPointTol) << i;
        EXPECT_NEAR(results[0][i].y, want[i].y, kPointTol) << i;
    }
}

TEST_F(SpreadOpeningTest, OpeningsByOffsetKeepTheCutLengthAndCloseEveryGap)
{
    // (20, 0) and (0, 0): B2 lands on the ray from A2 through B at the cut's length, off B, so B
    // gets an opening too although its own offset is none.
    const float len = std::hypot(20.0f, 100.0f);
    const Pt b2{120.0f - 20.0f * 100.0f / len, 100.0f * 100.0f / len};
    struct Case {
        float dxA, dyA, dxB, dyB;
        Pt a2, b2;
        std::optional<std::vector<Pt>> openingA, openingB;
    };
    const std::vector<Case> cases = {
        {20, 0, 0, 0, {120, 0}, b2, std::vector<Pt>{{100, 0}, {110, 0}, {120, 0}},
         std::vector<Pt>{{100, 100}, {(100 + b2.x) / 2, (100 + b2.y) / 2}, b2}},
        {20, 0, 20, 0, {120, 0}, {120, 100}, std::vector<Pt>{{100, 0}, {110, 0}, {120, 0}},
         std::vector<Pt>{{100, 100}, {110, 100}, {120, 100}}},
        {0.5f, -0.5f, 0.5f, 0.5f, {100, 0}, {100, 100}, std::nullopt, std::nullopt},
        // B's offset changes only the direction: B2 stays at the cut's length from A.
        {0, 0, 100, 0, {100, 0}, {100 + 100 / std::sqrt(2.0f), 100 / std::sqrt(2.0f)}, std::nullopt,
         std::vector<Pt>{{100, 100}, {100 + 50 / std::sqrt(2.0f), 50 + 50 / std::sqrt(2.0f)},
                         {100 + 100 / std::sqrt(2.0f), 100 / std::sqrt(2.0f)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offsets " << c.dxA << "," << c.dyA << " / " << c.dxB << "," << c.dyB);
        ASSERT_TRUE(m_op.OpenByOffsets(c.dxA, c.dyA, c.dxB, c.dyB));
        ExpectFirstPoint(m_op.m_ptA2, c.a2, "A2");
        ExpectFirstPoint(m_op.m_ptB2, c.b2, "B2");
        const float want = std::atan2(100.0f, 0.0f) - std::atan2(c.b2.y - c.a2.y, c.b2.x - c.a2.x);
        EXPECT_NEAR(m_op.m_fTheta, want, 1e-4f);
        if (c.openingA)
            ExpectJoints(m_op.m_pOpeningA, *c.openingA, "OA");
        else
            EXPECT_EQ(m_op.m_pOpeningA, nullptr);
        if (c.openingB)
            ExpectJoints(m_op.m_pOpeningB, *c.openingB, "OB");
        else
            EXPECT_EQ(m_op.m_pOpeningB, nullptr);
    }

    // A moved onto B with B staying: the moved cut has no direction.
    EXPECT_FALSE(m_op.OpenByOffsets(0, 100, 0, 0));
    EXPECT_EQ(m_op.m_pOpeningA, nullptr);
}

} // namespace

namespace {

// Both ends of an arc cut on the bottom edge of the rectangle: the bump under the arc moves. The
// moving part lies along the edge between the ends and does not tell the side, so the circles'
// crossings with the cut, turned through the ends by the parts' order, choose the fold line.
TEST(SpreadOpeningSameEdgeTest, HintsComeFromTheCutTurnedByThePartsOrder)
{
    CDrawArc arc(50, 0, 100, 30, 150, 0);
    CDrawLine bottom(0, 0, 200, 0);
    auto fixed = Chain({{150, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}, {50, 0}});
    auto moving = Chain({{50, 0}, {150, 0}});
    CSpreadOpening op;
    op.m_ptA.SetXY(50, 0);
    op.m_ptB.SetXY(150, 0);
    op.m_pCut = &arc;
    op.m_pFixed = fixed.get();
    op.m_pMoving = moving.get();
    op.m_pElementA = &bottom;
    op.m_pElementB = &bottom;

    // The hints lie on the arc, above the edge; turned through the ends they lie below it. The
    // fold line is then the edge moved 10 towards them, and the ends land 20 beyond.
    struct Case {
        bool fixedIsPart1, exchanged;
        float y2;
    };
    for (const Case& c : {Case{false, false, 20}, Case{true, true, 20}, Case{true, false, -20}, Case{false, true, -20}}) {
        SCOPED_TRACE(testing::Message() << "part 1 fixed " << c.fixedIsPart1 << ", exchanged " << c.exchanged);
        op.m_bFixedIsPart1 = c.fixedIsPart1;
        op.m_bPartsExchanged = c.exchanged;
        ASSERT_TRUE(op.OpenByWidths(20, 20));
        ExpectFirstPoint(op.m_ptA2, {50, c.y2}, "A2");
        ExpectFirstPoint(op.m_ptB2, {150, c.y2}, "B2");
        ASSERT_NE(op.m_pOpeningA, nullptr);
        ASSERT_NE(op.m_pOpeningB, nullptr);
        const std::vector<Pt> atA = ChainJoints(*op.m_pOpeningA);
        EXPECT_NEAR(atA.front().x, 50.0f, kPointTol);
        EXPECT_NEAR(atA.back().y, c.y2, kPointTol);
    }
}

} // namespace
