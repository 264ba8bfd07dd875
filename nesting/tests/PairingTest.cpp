// Interlocked pairs: which pieces pair up, and that a pair laid in any of its attitudes comes apart
// into two copies in allowed attitudes that do not collide and lie inside the pair's outline.
#include "Layout.h"
#include "Pairing.h"
#include "TestItems.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nest;

namespace {

// World corners of a copy laid at its place.
COutline Corners(const CPieceShape& s, double x, double y)
{
    COutline corners = s.m_outline;
    for (SPoint& p : corners) {
        p.x += x;
        p.y += y;
    }
    return corners;
}

} // namespace

TEST(Pairing, PairsComeApartIntoSoundCopiesInEveryAttitude)
{
    const COutline ell{{0, 0}, {10, 0}, {10, 2}, {3, 2}, {3, 7}, {0, 7}};
    const COutline trapezoid{{0, 0}, {8, 0}, {6, 3}, {2, 3}};
    const struct {
        const char* name;
        std::vector<double> angles;
        bool flippable;
    } cases[] = {
        {"half turns", {0, 180}, false},
        {"quarter turns", {0, 90, 180, 270}, false},
        {"quarter turns and mirrors", {0, 90, 180, 270}, true},
        {"half turns listed as -180", {-180, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNestInstance instance;
        instance.m_stripWidth = 40;
        instance.m_items = {Polygon(4, ell, 5, c.angles, c.flippable), Polygon(9, trapezoid, 3, c.angles, c.flippable)};
        instance.Validate();
        const CShapeSet set = CShapeSet::Build(instance, 0.0);
        const std::vector<int> copyItems{0, 0, 0, 0, 0, 1, 1, 1};
        const CPairing pairing(instance, set, copyItems, 0.0);
        // Both shapes fill their boxes far better in twos (an L with another turned into its corner,
        // a trapezoid with another upside down beside it).
        ASSERT_EQ(pairing.Pairs().size(), 2u);
        for (const CPairing::SPair& p : pairing.Pairs())
            EXPECT_GT(p.fill, 1.1 * p.singleFill);
        // Two pairs and a single L, one pair of trapezoids and a single one.
        ASSERT_EQ(pairing.CopyItems().size(), 5u);

        const CShapeSet& paired = pairing.Set();
        for (size_t j = 0; j < paired.m_shapes.size(); ++j)
            for (int g = 0; g < static_cast<int>(paired.m_shapes[j].size()); ++g) {
                // Every copy of the paired instance in attitude g where its item allows it, far apart (a
                // thousand units from one to the next).
                std::vector<SCopy> lay;
                double x = 0;
                for (int item : pairing.CopyItems()) {
                    SCopy copy;
                    copy.m_item = item;
                    copy.m_shape = item == static_cast<int>(j) ? g : 0;
                    copy.m_x = x + 0.25;
                    copy.m_y = 1.5;
                    copy.m_placed = true;
                    x += 1000;
                    lay.push_back(copy);
                }
                const std::vector<SCopy> out = pairing.Expand(lay);
                ASSERT_EQ(out.size(), copyItems.size());
                for (size_t k = 0; k < out.size(); ++k) {
                    EXPECT_EQ(out[k].m_item, copyItems[k]);
                    ASSERT_GE(out[k].m_shape, 0);
                    EXPECT_TRUE(out[k].m_placed);
                }
                for (size_t a = 0; a < out.size(); ++a)
                    for (size_t b = a + 1; b < out.size(); ++b) {
                        const CPieceShape& sa = set.m_shapes[out[a].m_item][out[a].m_shape];
                        const CPieceShape& sb = set.m_shapes[out[b].m_item][out[b].m_shape];
                        EXPECT_FALSE(CLayout::ShapesCollide(sa, out[a].m_x, out[a].m_y, sb, out[b].m_x, out[b].m_y));
                    }
                // Each expanded copy lies inside the outline of the copy of the paired instance it came
                // from (the pair's outline, or the single copy itself).
                for (size_t k = 0; k < out.size(); ++k) {
                    const SCopy& from = lay[static_cast<size_t>(std::lround(out[k].m_x / 1000))];
                    const CPieceShape& outer = paired.m_shapes[from.m_item][from.m_shape];
                    const CPieceShape& inner = set.m_shapes[out[k].m_item][out[k].m_shape];
                    if (outer.m_area < 1.5 * inner.m_area)
                        continue; // a single copy: the same outline at the same place
                    for (const SPoint& p : Corners(inner, out[k].m_x, out[k].m_y))
                        EXPECT_TRUE(PointStrictlyInOutline(p, outer.m_outline, from.m_x, from.m_y))
                            << "copy " << k << " corner " << p.x << "," << p.y;
                }
            }
    }
}

TEST(Pairing, NoPairsWhereTheyCannotBeLaidAsOne)
{
    const COutline ell{{0, 0}, {10, 0}, {10, 2}, {3, 2}, {3, 7}, {0, 7}};
    const struct {
        const char* name;
        std::vector<double> angles;
        int demand;
        double gap;
    } cases[] = {
        {"one copy", {0, 180}, 1, 0.0},
        {"turns that do not compose", {0, 90}, 4, 0.0},
        {"a turn off the quarters", {0, 45, 90, 135, 180, 225, 270, 315}, 4, 0.0},
        {"a gap between pieces", {0, 180}, 4, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNestInstance instance;
        instance.m_stripWidth = 40;
        instance.m_items = {Polygon(1, ell, c.demand, c.angles)};
        instance.Validate();
        const CShapeSet set = CShapeSet::Build(instance, c.gap);
        const CPairing pairing(instance, set, std::vector<int>(static_cast<size_t>(c.demand), 0), c.gap);
        EXPECT_TRUE(pairing.Empty());
    }
}

// A piece with thousands of corners would take minutes to slide against itself from every direction:
// it is left unpaired, at once, while a plain piece of the same instance still pairs.
TEST(Pairing, DetailedOutlinesAreLeftUnpaired)
{
    COutline comb;
    const int teeth = 1500;
    for (int k = 0; k < teeth; ++k) {
        comb.push_back({k * 2.0, 0.0});
        comb.push_back({k * 2.0 + 1.0, 1.0 + (k % 2)});
    }
    comb.push_back({teeth * 2.0, 0.0});
    comb.push_back({teeth * 2.0, 1500.0});
    comb.push_back({0.0, 1500.0});
    const COutline ell{{0, 0}, {3000, 0}, {3000, 600}, {900, 600}, {900, 2100}, {0, 2100}};
    CNestInstance instance;
    instance.m_stripWidth = 4000;
    instance.m_items = {Polygon(1, comb, 2, {0, 180}), Polygon(2, ell, 2, {0, 180})};
    instance.Validate();
    const CShapeSet set = CShapeSet::Build(instance, 0.0);
    ASSERT_GT(set.m_shapes[0].front().m_outline.size(), 3000u);
    const CPairing pairing(instance, set, {0, 0, 1, 1}, 0.0);
    ASSERT_EQ(pairing.Pairs().size(), 1u);
    EXPECT_EQ(pairing.Pairs().front().item, 1);
}
