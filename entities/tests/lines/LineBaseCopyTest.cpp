#include "CommonTestSupport.h"
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void ExpectEndsNear(const CDrawObj* e, Pt a, Pt b)
{
    ASSERT_NE(e, nullptr);
    const int last = e->GetPointCount() - 1;
    EXPECT_NEAR(e->GetPointX(0), a.x, 1e-2);
    EXPECT_NEAR(e->GetPointY(0), a.y, 1e-2);
    EXPECT_NEAR(e->GetPointX(last), b.x, 1e-2);
    EXPECT_NEAR(e->GetPointY(last), b.y, 1e-2);
}

} // namespace

TEST(LineBaseCopyTest, CopiesEndOnTheOtherEntity)
{
    const CDrawLine wall(100, -10, 100, 10);

    const CDrawLine longer(0, 0, 150, 0);
    std::unique_ptr<CDrawObj> cut(longer.MakeCopyEndingAt(&wall));
    ExpectEndsNear(cut.get(), {0, 0}, {100, 0});
    EXPECT_EQ(cut->GetPointCount(), 2);

    const CDrawLine shorter(0, 0, 50, 0);
    std::unique_ptr<CDrawObj> lengthened(shorter.MakeCopyEndingAt(&wall));
    auto* chain = dynamic_cast<CDrawPoly*>(lengthened.get());
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->GetChildCount(), 2);
    ExpectEndsNear(chain->GetChild(0), {0, 0}, {50, 0});
    ExpectEndsNear(chain->GetChild(1), {50, 0}, {100, 0});

    const CDrawLine parallel(0, 20, 50, 20);
    const CDrawLine level(0, 0, 50, 0);
    EXPECT_EQ(level.MakeCopyEndingAt(&parallel), nullptr);
    EXPECT_EQ(level.MakeCopyEndingOn(&parallel), nullptr);

    // An arc: the left half of the circle about (100, 0) of radius 20.
    const CDrawArc arc(100, 0, 20, 1.5707964f, 4.712389f);
    std::unique_ptr<CDrawObj> onArc(longer.MakeCopyEndingOn(&arc));
    ExpectEndsNear(onArc.get(), {0, 0}, {80, 0});
    std::unique_ptr<CDrawObj> toArc(shorter.MakeCopyEndingOn(&arc));
    ExpectEndsNear(toArc.get(), {0, 0}, {80, 0});
}

TEST(LineBaseCopyTest, CoincidenceComparesPointsInOrder)
{
    const CDrawLine a(0, 0, 100, 0);
    const CDrawLine b(0.5f, 0.5f, 100.5f, 0);
    const CDrawLine reversed(100.5f, 0, 0.5f, 0.5f);
    EXPECT_TRUE(a.CoincidesWith(&b));
    EXPECT_FALSE(a.CoincidesWith(&reversed));
    const CDrawArc arc(0, 0, 10, 0, 1);
    EXPECT_FALSE(a.CoincidesWith(&arc));
    EXPECT_TRUE(arc.CoincidesWith(&arc));

    CDrawComposite g1, g2, g3;
    g1.AddChild(new CDrawLine(0, 0, 10, 0));
    g2.AddChild(new CDrawLine(0.2f, 0, 10, 0.2f));
    g3.AddChild(new CDrawLine(0, 0, 10, 5));
    EXPECT_TRUE(g1.CoincidesWith(&g2));
    EXPECT_FALSE(g1.CoincidesWith(&g3));
}
