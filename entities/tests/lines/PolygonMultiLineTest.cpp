#include "CommonTestSupport.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawMultiLine.h"
#include "lines/DrawRegularPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

void ExpectTwoPointLine(const CDrawObj* e, Pt a, Pt b)
{
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->GetPointCount(), 2);
    EXPECT_NEAR(e->GetPointX(0), a.x, 1e-3);
    EXPECT_NEAR(e->GetPointY(0), a.y, 1e-3);
    EXPECT_NEAR(e->GetPointX(1), b.x, 1e-3);
    EXPECT_NEAR(e->GetPointY(1), b.y, 1e-3);
}

float Radius(const CDrawObj* side) { return std::hypot(side->GetPointX(0), side->GetPointY(0)); }

} // namespace

TEST(RegularPolygonTest, SidesRunClockwiseFromTheStartAngle)
{
    CDrawRegularPolygon square(0, 0, 10, 0, 4, 0);
    EXPECT_TRUE(square.m_dwState & DOS_VALID);
    ASSERT_EQ(square.GetChildCount(), 4);
    ExpectTwoPointLine(square.GetChild(0), {10, 0}, {0, -10});
    ExpectTwoPointLine(square.GetChild(1), {0, -10}, {-10, 0});
    ExpectTwoPointLine(square.GetChild(3), {0, 10}, {10, 0});
    EXPECT_TRUE(square.IsClosed());

    CDrawRegularPolygon bySide(0, 0, 10, 2, 6, 0);
    EXPECT_NEAR(Radius(bySide.GetChild(0)), 10.0f, 1e-4);
    CDrawRegularPolygon byInscribed(0, 0, 10, 1, 4, 0);
    EXPECT_NEAR(Radius(byInscribed.GetChild(0)), 14.142136f, 1e-4);

    // A copy is a plain chain.
    std::unique_ptr<CDrawObj> copy(CloneObject(&square));
    ASSERT_NE(dynamic_cast<CDrawPoly*>(copy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CDrawRegularPolygon*>(copy.get()), nullptr);
}

TEST(RegularPolygonTest, RebuildKeepsOrRenewsTheSides)
{
    for (const auto& [count, size] : {std::pair{2, 10.0f}, std::pair{4, 0.5f}}) {
        CDrawRegularPolygon none(0, 0, size, 0, count, 0);
        EXPECT_EQ(none.GetChildCount(), 0);
        EXPECT_FALSE(none.m_dwState & DOS_VALID);
    }

    CDrawRegularPolygon polygon(0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(polygon.Rebuild(0, 0, 10, 0, 4, 0));
    const CDrawObj* first = polygon.GetChild(0);
    EXPECT_TRUE(polygon.Rebuild(5, 5, 20, 0, 4, 1.0f));
    EXPECT_EQ(polygon.GetChild(0), first) << "the same sides, moved";
    EXPECT_NEAR(Radius(polygon.GetChild(0)), std::hypot(5 + 20 * std::cos(1.0f), 5 + 20 * std::sin(1.0f)), 1e-3);
    EXPECT_TRUE(polygon.Rebuild(0, 0, 10, 0, 5, 0));
    EXPECT_EQ(polygon.GetChildCount(), 5);

    EXPECT_FALSE(polygon.Rebuild(0, 0, 10, 0, 2, 0));
    EXPECT_FALSE(polygon.m_dwState & DOS_VALID);
    EXPECT_EQ(polygon.GetChildCount(), 5) << "the sides stay as they were";
}

TEST(MultiLineTest, OffsetLinesFollowAndMitre)
{
    CDrawMultiLine multi(3, 5);
    ASSERT_EQ(multi.m_pOffsetLines.size(), 2u);
    EXPECT_EQ(multi.AddChild(new CDrawLine(0, 0, 100, 0)), 0);
    ExpectTwoPointLine(multi.m_pOffsetLines[0]->GetChild(0), {0, -5}, {100, -5});
    ExpectTwoPointLine(multi.m_pOffsetLines[1]->GetChild(0), {0, -10}, {100, -10});
    EXPECT_EQ(multi.AddChild(new CDrawLine(100, 0, 100, 50)), 1);
    ExpectTwoPointLine(multi.m_pOffsetLines[0]->GetChild(0), {0, -5}, {105, -5});
    ExpectTwoPointLine(multi.m_pOffsetLines[0]->GetChild(1), {105, -5}, {105, 50});

    // A straight continuation has no corner: the copies' ends stay apart.
    EXPECT_EQ(multi.AddChild(new CDrawLine(100, 50, 100, 80)), 2);
    ExpectTwoPointLine(multi.m_pOffsetLines[0]->GetChild(2), {105, 50}, {105, 80});

    // Refused: not valid, no length; the caller keeps them.
    CDrawLine tiny(100, 80, 100.5f, 80.5f);
    EXPECT_EQ(multi.AddChild(&tiny), -1);
    EXPECT_EQ(multi.m_pOffsetLines[0]->GetChildCount(), 3);

    // The copy has copies of the offset lines.
    CDrawMultiLine copy(multi);
    ASSERT_EQ(copy.m_pOffsetLines.size(), 2u);
    EXPECT_NE(copy.m_pOffsetLines[0]->GetChild(0), multi.m_pOffsetLines[0]->GetChild(0));
    EXPECT_EQ(copy.m_pOffsetLines[1]->GetChildCount(), 3);

    CDrawComposite target;
    EXPECT_TRUE(multi.TransferElementsTo(&target));
    EXPECT_EQ(target.GetChildCount(), 9);
    // Nobody owns them now: the caller hands them on (here, frees them).
    for (int i = 0; i < target.GetChildCount(); ++i)
        delete target.GetChild(i);
}

TEST(MultiLineTest, ClosingMitresEveryOffsetLineAndNegativeSpacingSwapsSides)
{
    CDrawMultiLine square(2, -5);
    square.AddChild(new CDrawLine(0, 0, 100, 0));
    square.AddChild(new CDrawLine(100, 0, 100, 100));
    square.AddChild(new CDrawLine(100, 100, 0, 100));
    square.AddChild(new CDrawLine(0, 100, 0, 0));
    ASSERT_TRUE(square.IsClosed());
    const CDrawComposite& inner = *square.m_pOffsetLines[0];
    ASSERT_EQ(inner.GetChildCount(), 4);
    ExpectTwoPointLine(inner.GetChild(0), {5, 5}, {95, 5});
    ExpectTwoPointLine(inner.GetChild(3), {5, 95}, {5, 5});

    CDrawMultiLine single(1, 5);
    EXPECT_TRUE(single.m_pOffsetLines.empty());
    EXPECT_EQ(single.AddChild(new CDrawLine(0, 0, 10, 0)), 0);
}
