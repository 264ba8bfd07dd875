// The placement transform written to lay files: an outline point is mirrored (x -> -x) when flipped,
// then turned counter-clockwise about the outline's origin. The engine, the independent check and the
// writer all use TurnOutline, so its order is pinned here by hand-worked figures.
#include "NestGeometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nest;

TEST(NestGeometry, TurnOutlineMirrorsFirstThenTurnsCounterClockwise)
{
    // An L with no symmetry: mirroring after the turn, or turning the other way, gives other points.
    const COutline ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    struct SCase {
        double degrees;
        bool flipped;
        std::vector<SPoint> expected;
    };
    const SCase cases[] = {
        {90, false, {{0, 0}, {0, 2}, {-1, 2}, {-1, 1}, {-3, 1}, {-3, 0}}},
        {90, true, {{0, 0}, {0, -2}, {-1, -2}, {-1, -1}, {-3, -1}, {-3, 0}}},
        {-90, true, {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {3, 1}, {3, 0}}},
        {180, true, {{0, 0}, {2, 0}, {2, -1}, {1, -1}, {1, -3}, {0, -3}}},
        {0, true, {{0, 0}, {-2, 0}, {-2, 1}, {-1, 1}, {-1, 3}, {0, 3}}},
    };
    for (const SCase& c : cases) {
        const COutline turned = TurnOutline(ell, c.degrees, c.flipped);
        ASSERT_EQ(turned.size(), c.expected.size());
        for (size_t k = 0; k < turned.size(); ++k) {
            EXPECT_EQ(turned[k].x, c.expected[k].x) << c.degrees << (c.flipped ? " flipped" : "") << " point " << k;
            EXPECT_EQ(turned[k].y, c.expected[k].y) << c.degrees << (c.flipped ? " flipped" : "") << " point " << k;
        }
    }
    // A turn that is not a quarter: 45 degrees takes (2, 0), mirrored to (-2, 0), to (-sqrt 2, -sqrt 2).
    const COutline oblique = TurnOutline(ell, 45, true);
    EXPECT_NEAR(oblique[1].x, -1.4142135623730951, 1e-15);
    EXPECT_NEAR(oblique[1].y, -1.4142135623730951, 1e-15);
}
