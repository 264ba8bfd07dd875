// The engine's own collision test: copies that only touch (as the fabric's edges and flush neighbours
// make them) must not collide, and every real overlap, including the degenerate ones where no two
// edges properly cross, must.
#include "InstanceReader.h"
#include "Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using namespace nest;

namespace {

CPieceShape Shape(COutline outline, double angle = 0.0)
{
    CNestItem item;
    item.m_outline = std::move(outline);
    return CPieceShape(item, 0, angle, false, 0.0);
}

// Ten by ten squares on a strip 100 wide.
CShapeSet SquareSet()
{
    CNestInstance instance;
    instance.m_stripWidth = 100;
    CNestItem square;
    square.m_outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    instance.m_items = {square};
    return CShapeSet::Build(instance, 0.0);
}

// Three squares of SquareSet: copies 0 and 1 overlapping, copy 2 far from both.
void PlaceTwoCollidingAndOneApart(CLayout& layout)
{
    layout.Place(0, 0, 20, 20);
    layout.Place(1, 0, 25, 22);
    layout.Place(2, 0, 60, 60);
}

} // namespace

TEST(Layout, CollisionNeedsOverlappingInteriors)
{
    const CPieceShape square = Shape({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    const CPieceShape small = Shape({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const CPieceShape notch = Shape({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    const CPieceShape lower = Shape({{0, 0}, {2, 0}, {0, 2}}), upper = Shape({{2, 0}, {2, 2}, {0, 2}});
    // Thinner than the grid that places inscribed circles: its one circle must still lie inside.
    const CPieceShape sliver = Shape({{0, 0}, {5, 0}, {0, 0.03}});
    // A long wedge ending in a bar, and its mirror image: laid on one place, the bars coincide while
    // every corner and edge middle of each lies on the other's boundary or outside it.
    const CPieceShape bar = Shape({{32, 0}, {32, 4}, {31, 4}, {31, 1}, {0, 0}});
    const CPieceShape barMirrored = Shape({{0, 4}, {31, 3}, {31, 0}, {32, 0}, {32, 4}});
    const struct {
        const char* what;
        const CPieceShape& a;
        const CPieceShape& b;
        double bx, by;
        bool collide;
    } cases[] = {
        {"side by side, touching", square, square, 2, 0, false},
        {"stacked, touching", square, square, 0, 2, false},
        {"corner to corner", square, square, 2, 2, false},
        {"apart", square, square, 3, 0, false},
        {"same place", square, square, 0, 0, true},
        {"half offset, edges along each other", square, square, 0, 1, true},
        {"half offset sideways", square, square, 1, 0, true},
        {"small one inside, no edge met", square, small, 0.5, 0.5, true},
        {"small one inside, edges along the big one's", square, small, 0, 0, true},
        {"edges crossing", square, square, 1.5, 1.5, true},
        {"in the notch, 1, 0, touching its sides", notch, small, 1, 1, false},
        {"in the notch, a little too low", notch, small, 1, 0.999, true},
        {"triangles, boxes overlapping, apart", lower, upper, 0.2, 0.2, false},
        {"triangles, long sides touching", lower, upper, 0, 0, false},
        {"triangles, long sides crossing", lower, upper, -0.2, -0.2, true},
        {"slivers on each other", sliver, sliver, 0, 0, true},
        {"slivers stacked", sliver, sliver, 0, 0.03, false},
        {"bars on one place, boundaries along each other", bar, barMirrored, 0, 0, true},
        {"bars side by side", bar, barMirrored, 0, 4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CLayout::ShapesCollide(c.a, 0, 0, c.b, c.bx, c.by), c.collide) << c.what;
        EXPECT_EQ(CLayout::ShapesCollide(c.b, c.bx, c.by, c.a, 0, 0), c.collide) << c.what << " (swapped)";
    }
}

TEST(Layout, CopiesWhoseBoxesOnlyTouchNeverCollide)
{
    // A corner of a turned piece at the right end of its box, and a piece flush against that end: in
    // one copy's frame rounding can push the corner a hair across the other's edge. The answer must be
    // the one the grid's neighbour search gives (boxes only touch: free), in either order, or a lay the
    // search found free fails the engine's own check.
    const CPieceShape turned = Shape({{10, 0}, {11, 10}, {0, 1}}, 18.0);
    const CPieceShape upright = Shape({{0, 0}, {10, 0}, {0, 1}}, 270.0);
    int checked = 0;
    for (double ax = 0.5; ax < 40; ax += 0.0137) {
        const double bx = ax + turned.m_width;
        for (double by : {0.0, 1.0, 2.0}) {
            EXPECT_FALSE(CLayout::ShapesCollide(turned, ax, 0.0, upright, bx, by)) << ax << " " << by;
            EXPECT_FALSE(CLayout::ShapesCollide(upright, bx, by, turned, ax, 0.0)) << ax << " " << by << " (swapped)";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(Layout, InscribedCirclesLieInsideTheOutline)
{
    const CPieceShape notch = Shape({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    EXPECT_GT(notch.m_poles.front().r, 0.4); // the largest fits the 3 x 1 base
    // A slim triangle turned so that the grid's only point inside lies on its boundary; a sliver.
    const CPieceShape slim = Shape({{0, 0}, {10, 70}, {0, 1}}, 270.0);
    const CPieceShape sliver = Shape({{0, 0}, {5, 0}, {0, 0.03}});
    for (const CPieceShape* shape : {&notch, &slim, &sliver}) {
        ASSERT_FALSE(shape->m_poles.empty());
        for (const SCircle& c : shape->m_poles) {
            EXPECT_TRUE(PointStrictlyInOutline({c.x, c.y}, shape->m_outline));
            for (size_t i = 0; i < shape->m_outline.size(); ++i)
                EXPECT_GE(SegmentDistance({c.x, c.y}, shape->m_outline[i],
                                          shape->m_outline[(i + 1) % shape->m_outline.size()]),
                          c.r - 1e-12);
        }
    }
}

TEST(Layout, OverlapVerdictMatchesTheExactCheckFarOut)
{
    // The penalty measures circles in single precision; where copies lie far along a long strip and
    // barely meet or barely miss, its verdict (some overlap or none) must still be the exact check's.
    CNestInstance instance;
    instance.m_stripWidth = 3000;
    CNestItem square, notch, slab;
    square.m_outline = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    notch.m_outline = {{0, 0}, {3000, 0}, {3000, 3000}, {2000, 3000}, {2000, 1000}, {1000, 1000}, {1000, 3000}, {0, 3000}};
    // Its largest inscribed circle touches both long sides: two slabs stacked have circles touching.
    slab.m_outline = {{0, 0}, {1000, 0}, {1000, 975}, {0, 975}};
    instance.m_items = {square, notch, slab};
    const CShapeSet set = CShapeSet::Build(instance, 0.0);
    const double far = 987654.321;
    const struct {
        const char* what;
        int below, above; // items: the first lies at (far, 0), the second at (x, y)
        double x, y;
        bool overlap;
    } cases[] = {
        {"slabs stacked, their circles touching", 2, 2, far, 975, false},
        {"slabs a hair into each other", 2, 2, far, 975 - 1e-6, true},
        {"in the notch, touching its sides", 1, 0, far + 1000, 1000, false},
        {"in the notch, a hair too low", 1, 0, far + 1000, 1000 - 1e-6, true},
        {"in the notch, a hair to the left", 1, 0, far + 1000 - 1e-6, 1000, true},
        {"flush right of the notch", 1, 0, far + 3000, 0, false},
        {"a hair into its right side", 1, 0, far + 3000 - 1e-6, 0, true},
        {"deep in its base", 1, 0, far + 1000, 500, true},
    };
    for (const auto& c : cases) {
        CLayout layout(set, {c.below, c.above}, 2e6);
        layout.Place(0, 0, far, 0);
        layout.Place(1, 0, c.x, c.y);
        EXPECT_EQ(layout.CollidingPairs() > 0, c.overlap) << c.what;
        EXPECT_EQ(layout.Cost(1, 0, c.x, c.y, INFINITY) > 0, c.overlap) << c.what;
        EXPECT_EQ(CLayout::ShapesCollide(layout.Shape(0), far, 0, layout.Shape(1), c.x, c.y), c.overlap) << c.what;
    }
}

TEST(Layout, DiamondsWhoseBoxesOverlapCollideOnlyAcrossTheirFacingSides)
{
    // Two diamonds side by side along a diagonal: their boxes overlap by a quarter, yet they only meet
    // where their facing sides cross. Flush, or a hair apart, neither costs nor collides (the search
    // tells these apart by their extent across the diagonals); a hair into each other they do, near
    // the origin and far along the strip.
    CNestInstance instance;
    instance.m_stripWidth = 100;
    CNestItem diamond;
    diamond.m_outline = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    instance.m_items = {diamond};
    const CShapeSet set = CShapeSet::Build(instance, 0.0);
    for (double from : {0.0, 987654.0}) {
        const struct {
            const char* what;
            double dx, dy; // the second diamond's place against the first's
            bool overlap;
        } cases[] = {
            {"flush along the diagonal", 5, 5, false},
            {"a hair apart", 5 + 1e-6, 5 + 1e-6, false},
            {"clearly apart", 6, 6, false},
            {"a hair into each other", 5 - 1e-6, 5 - 1e-6, true},
            {"a hair into each other, sideways", 5 - 1e-6, 5, true},
            {"deep in each other", 3, 3, true},
            {"flush along the other diagonal", 5, -5, false},
            {"a hair into each other across the other diagonal", 5 - 1e-6, -5 + 1e-6, true},
        };
        for (const auto& c : cases) {
            CLayout layout(set, {0, 0}, 2e6);
            const double y = 40;
            layout.Place(0, 0, from, y);
            layout.Place(1, 0, from + c.dx, y + c.dy);
            EXPECT_EQ(layout.CollidingPairs() > 0, c.overlap) << c.what << " from " << from;
            // Each priced against the other.
            EXPECT_EQ(layout.Cost(1, 0, from + c.dx, y + c.dy, INFINITY) > 0, c.overlap) << c.what << " from " << from;
            EXPECT_EQ(layout.Cost(0, 0, from, y, INFINITY) > 0, c.overlap) << c.what << " from " << from;
            EXPECT_EQ(layout.Collides(1, 0, from + c.dx, y + c.dy), c.overlap) << c.what << " from " << from;
            EXPECT_EQ(layout.Collides(0, 0, from, y), c.overlap) << c.what << " from " << from;
        }
    }
}

TEST(Layout, PenaltyGrowsWithDepthLessThanInProportion)
{
    // Two squares sliding into each other: nothing while they touch, more the deeper they go, yet a
    // shallow collision weighs a good share of a deep one (twice the depth costs less than twice as
    // much), so the search does not trade many small overlaps for one deep one.
    const CShapeSet set = SquareSet();
    CLayout layout(set, {0, 0}, 100);
    layout.Place(0, 0, 20, 20);
    EXPECT_EQ(layout.Cost(1, 0, 30, 20, INFINITY), 0.0);
    double previous = 0.0;
    for (double depth : {1e-6, 0.01, 0.1, 0.5, 1.0, 2.0, 4.0, 8.0}) {
        const double cost = layout.Cost(1, 0, 30 - depth, 20, INFINITY);
        EXPECT_GT(cost, previous) << depth;
        if (depth >= 1.0) {
            EXPECT_LT(cost, 2 * layout.Cost(1, 0, 30 - depth / 2, 20, INFINITY)) << depth;
        }
        previous = cost;
    }
}

TEST(Layout, CostStopsOnlyPastTheBound)
{
    // A copy priced against a cluster of weighted neighbours, some deep in it and some barely touching
    // it: with a bound, the cost is the full cost while that stays within the bound, and above the
    // bound otherwise.
    CNestInstance instance;
    instance.m_stripWidth = 100;
    CNestItem square, bar, notch;
    square.m_outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    bar.m_outline = {{0, 0}, {30, 0}, {30, 4}, {0, 4}};
    notch.m_outline = {{0, 0}, {12, 0}, {12, 12}, {8, 12}, {8, 4}, {4, 4}, {4, 12}, {0, 12}};
    instance.m_items = {square, bar, notch};
    const CShapeSet set = CShapeSet::Build(instance, 0.0);
    CLayout layout(set, {0, 0, 1, 2, 0}, 100);
    layout.Place(0, 0, 20, 20);
    layout.Place(1, 0, 27, 22);
    layout.Place(2, 0, 5, 29.99);
    layout.Place(3, 0, 31, 10.5);
    layout.Place(4, 0, 50, 50);
    layout.UpdateWeights();
    layout.UpdateWeights();
    int priced = 0;
    for (double x : {14.0, 18.0, 22.5, 26.0, 30.0})
        for (double y : {12.0, 17.0, 21.0, 25.95})
            for (double share : {0.0, 0.3, 0.7, 0.999, 1.001, 3.0}) {
                const double full = layout.Cost(4, 0, x, y, INFINITY);
                const double bound = share * full;
                const double cost = layout.Cost(4, 0, x, y, bound);
                if (full > bound) {
                    EXPECT_GT(cost, bound) << x << " " << y << " " << share;
                } else {
                    EXPECT_EQ(cost, full) << x << " " << y << " " << share;
                }
                priced += full > 0;
            }
    EXPECT_GT(priced, 0);
}

TEST(Layout, Avx2PricesAndDecidesExactlyAsWithout)
{
    // Where the processor has AVX2, the circle pass runs eight lanes at a time and the exact check four
    // edges at a time. Every cost and verdict must be the plain one to the last bit, or a seed would
    // give different lays on different machines: copies of real pieces (some with more than eight
    // circles) around a placed one, in every attitude, priced without a bound and with bounds that stop
    // the pass early.
    if (!CLayout::UseAvx2(true))
        GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 random(11);
    bool manyCircles = false;
    for (const char* name : {"shirts", "trousers", "albano"}) {
        const std::string path = std::string(SUITE_TEST_DATA_DIR) + "/" + name + ".json";
        const CNestInstance instance = CInstanceReader::ReadFile(path);
        const CShapeSet set = CShapeSet::Build(instance, 0.0);
        const int items = static_cast<int>(set.m_shapes.size());
        double extent = 0.0;
        for (const auto& shapes : set.m_shapes)
            for (const CPieceShape& s : shapes)
                extent = std::max({extent, s.m_width, s.m_height});
        for (int probe = 0; probe < 1500; ++probe) {
            const int itemA = static_cast<int>(random() % items), itemB = static_cast<int>(random() % items);
            const int shapeA = static_cast<int>(random() % set.m_shapes[itemA].size());
            const int shapeB = static_cast<int>(random() % set.m_shapes[itemB].size());
            const CPieceShape& a = set.m_shapes[itemA][shapeA];
            const CPieceShape& b = set.m_shapes[itemB][shapeB];
            manyCircles |= a.m_poleLanes.count > 8 || b.m_poleLanes.count > 8;
            CLayout layout(set, {itemA, itemB}, 3 * extent);
            const double ax = extent, ay = extent;
            layout.Place(0, shapeA, ax, ay);
            std::uniform_real_distribution<double> u(-1.0, 1.0);
            const double bx = ax + u(random) * b.m_width, by = ay + u(random) * b.m_height;
            CLayout::UseAvx2(false);
            const bool collide = CLayout::ShapesCollide(a, ax, ay, b, bx, by);
            CLayout::UseAvx2(true);
            ASSERT_EQ(CLayout::ShapesCollide(a, ax, ay, b, bx, by), collide) << name << " " << probe;
            for (double share : {-1.0, 0.0, 0.2, 0.6, 0.95}) {
                CLayout::UseAvx2(false);
                const double full = layout.Cost(1, shapeB, bx, by, INFINITY);
                const double bound = share < 0 ? INFINITY : share * full;
                const double plain = layout.Cost(1, shapeB, bx, by, bound);
                CLayout::UseAvx2(true);
                ASSERT_EQ(layout.Cost(1, shapeB, bx, by, bound), plain) << name << " " << probe << " " << share;
            }
        }
    }
    EXPECT_TRUE(manyCircles);
}

TEST(Layout, PairWeightsGrowWhileCollidingRelaxAfterAndSurviveARestore)
{
    // Two squares overlapping and a third far off. The colliding pair's weight (the ratio of the cost
    // to its unweighted value) grows with every update, relaxes back to exactly 1 once the pair stops
    // colliding, stays through a restore and is gone after a reset; other pairs never weigh more.
    const CShapeSet set = SquareSet();
    CLayout layout(set, {0, 0, 0}, 100);
    PlaceTwoCollidingAndOneApart(layout);
    const double unweighted = layout.Cost(1, 0, 25, 22, INFINITY);
    const double third = layout.Cost(2, 0, 24, 18, INFINITY);
    ASSERT_GT(unweighted, 0);
    ASSERT_GT(third, 0);
    auto weight = [&] { return layout.Cost(1, 0, 25, 22, INFINITY) / unweighted; };
    for (int update = 1; update <= 3; ++update) {
        layout.UpdateWeights();
        EXPECT_NEAR(weight(), std::pow(2.0, update), 1e-5) << update; // the largest overlap doubles
    }
    EXPECT_EQ(layout.Cost(2, 0, 24, 18, INFINITY), third);

    const std::vector<SCopy> colliding = layout.Copies();
    layout.Place(1, 0, 40, 40);
    ASSERT_TRUE(layout.Feasible());
    layout.UpdateWeights();
    layout.Restore(colliding);
    EXPECT_NEAR(weight(), 8 * 0.9, 1e-5); // a pair apart keeps 0.9 of its weight a step
    EXPECT_EQ(layout.CollidingPairs(), 1);

    layout.Place(1, 0, 40, 40);
    for (int update = 0; update < 60; ++update)
        layout.UpdateWeights();
    layout.Place(1, 0, 25, 22);
    EXPECT_EQ(weight(), 1.0);

    layout.UpdateWeights();
    layout.UpdateWeights();
    layout.ResetWeights();
    EXPECT_EQ(weight(), 1.0);
    layout.UpdateWeights();
    EXPECT_NEAR(weight(), 2.0, 1e-5);
}

TEST(Layout, WeightsCarryOverToAnotherLayoutOfTheSameCopies)
{
    // A layout's weights loaded into another of the same copies replace all of that one's own: both
    // then price every place alike, and their weighted overlaps agree.
    const CShapeSet set = SquareSet();
    CLayout from(set, {0, 0, 0}, 100);
    PlaceTwoCollidingAndOneApart(from);
    for (int update = 0; update < 3; ++update)
        from.UpdateWeights();
    EXPECT_NEAR(from.WeightedOverlap(), 8 * from.TotalOverlap(), 1e-5 * from.TotalOverlap());

    CLayout to(set, {0, 0, 0}, 100);
    to.Place(0, 0, 20, 20);
    to.Place(1, 0, 70, 70);
    to.Place(2, 0, 66, 64); // weighs more with 1 than in `from`
    to.UpdateWeights();
    to.UpdateWeights();
    to.Restore(from.Copies());
    std::vector<CLayout::SWeight> weights;
    from.SaveWeights(weights);
    to.LoadWeights(weights);
    EXPECT_EQ(to.WeightedOverlap(), from.WeightedOverlap());
    const double probes[][3] = {{1, 24, 21}, {0, 26, 23}, {2, 24, 18}, {1, 58, 62}, {2, 68, 70}};
    for (const auto& p : probes)
        EXPECT_EQ(to.Cost(static_cast<int>(p[0]), 0, p[1], p[2], INFINITY),
                  from.Cost(static_cast<int>(p[0]), 0, p[1], p[2], INFINITY))
            << p[0] << " at " << p[1] << ", " << p[2];
}
