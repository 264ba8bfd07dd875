// Copies already on the fabric: the search lays the others around them and never moves them, and the
// independent verifier holds every laid copy clear of them.
#include "LayVerifier.h"
#include "Nester.h"
#include "TestItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace nest;

namespace {

COutline Box(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

CNestOptions FixedBudget(uint64_t iterations, int threads, uint64_t seed)
{
    CNestOptions options;
    options.m_seconds = 600;
    options.m_iterations = iterations;
    options.m_threads = threads;
    options.m_seed = seed;
    options.m_gap = 0.2;
    return options;
}

bool Faulted(const std::vector<std::string>& faults, const std::string& words)
{
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(words) != std::string::npos; });
}

} // namespace

TEST(FixedCopies, TheSearchLaysAroundThemOnEveryThreadCount)
{
    // Two fixed squares that overlap each other (laid so by hand) and one reaching past the fabric's
    // lower edge; ten copies of two pieces go around them, the gap kept from each.
    CNestInstance instance;
    instance.m_name = "around fixed copies";
    instance.m_stripWidth = 100.0;
    instance.m_items = {Polygon(1, Box(0, 0, 30, 20), 6, {0, 90}), Polygon(2, {{0, 0}, {40, 0}, {0, 30}}, 4, {0, 180})};
    instance.m_fixed = {{101, Box(10, 30, 50, 70)}, {102, Box(40, 60, 60, 80)}, {103, Box(70, -10, 90, 40)}};
    for (int threads : {1, 3}) {
        for (uint64_t seed : {1u, 2u}) {
            const CLayResult lay = CNester::Nest(instance, FixedBudget(300, threads, seed));
            SCOPED_TRACE("threads " + std::to_string(threads) + ", seed " + std::to_string(seed));
            const auto faults = CLayVerifier::Check(instance, lay, 0.2);
            for (const std::string& f : faults)
                ADD_FAILURE() << f;
            EXPECT_EQ(lay.m_placed, 10);
            EXPECT_EQ(lay.m_unplaced, 0);
            EXPECT_EQ(lay.m_placements.size(), 10u); // fixed copies are not reported as placed
            EXPECT_GE(lay.m_usedLength, 90.0);       // the fixed copies count towards the length
            EXPECT_FALSE(lay.m_unfinished);
        }
    }
}

TEST(FixedCopies, OnlyFixedCopiesAndAStopBeforeTheFirstLay)
{
    CNestInstance instance;
    instance.m_stripWidth = 50.0;
    instance.m_items = {Polygon(1, Box(0, 0, 10, 10), 0)};
    instance.m_fixed = {{7, Box(0, 0, 20, 20)}};
    CLayResult lay = CNester::Nest(instance, FixedBudget(50, 1, 1));
    EXPECT_EQ(lay.m_placed, 0);
    EXPECT_DOUBLE_EQ(lay.m_usedLength, 20.0);
    EXPECT_TRUE(CLayVerifier::Check(instance, lay, 0.2).empty());

    // Stopped at once: the copies go beyond the fixed ones, still clear of them.
    instance.m_items = {Polygon(1, Box(0, 0, 10, 10), 12)};
    const std::atomic<bool> stop{true};
    lay = CNester::Nest(instance, FixedBudget(50, 1, 1), {}, &stop);
    EXPECT_TRUE(CLayVerifier::Check(instance, lay, 0.2).empty());
    EXPECT_EQ(lay.m_placed + lay.m_unplaced, 12);
    EXPECT_TRUE(lay.m_unfinished);
    EXPECT_EQ(lay.m_unreached.size(), static_cast<size_t>(lay.m_placed)); // none was reached
}

TEST(FixedCopies, TheVerifierHoldsLaidCopiesClearOfThem)
{
    CNestInstance instance;
    instance.m_stripWidth = 10.0;
    instance.m_items = {Polygon(1, Box(0, 0, 2, 2), 1)};
    instance.m_fixed = {{5, Box(0, 0, 4, 4)}, {6, Box(3, 3, 6, 6)}}; // overlapping each other: not a fault
    auto lay = [&](double x, double y) {
        CLayResult result;
        result.m_placements = {{1, 0, false, x, y}};
        MeasureLay(instance, instance.m_stripWidth, result);
        return result;
    };
    EXPECT_TRUE(CLayVerifier::Check(instance, lay(4, 0)).empty()); // touching
    EXPECT_TRUE(Faulted(CLayVerifier::Check(instance, lay(3, 0)), "and fixed copy 5 overlap"));
    EXPECT_TRUE(Faulted(CLayVerifier::Check(instance, lay(4.1, 0), 0.2), "and fixed copy 5 are closer than the gap"));
    EXPECT_TRUE(CLayVerifier::Check(instance, lay(4.2, 0), 0.2).empty());
    // Length and utilisation count the fixed copies: 6 long; 4 + 9 + 4 (the overlap counted twice).
    const CLayResult far = lay(7, 0);
    EXPECT_DOUBLE_EQ(far.m_usedLength, 9.0);
    EXPECT_NEAR(far.m_utilisation, (16 + 9 + 4) / 90.0, 1e-12);
    CLayResult boasting = far;
    boasting.m_usedLength = 8.0;
    EXPECT_FALSE(CLayVerifier::Check(instance, boasting).empty());
}

TEST(FixedCopies, AreCheckedLikePieces)
{
    CNestInstance instance;
    instance.m_stripWidth = 10.0;
    instance.m_items = {Polygon(1, Box(0, 0, 2, 2), 1)};
    instance.m_fixed = {{9, {{0, 0}, {4, 4}, {4, 0}, {0, 4}}}}; // a bow tie
    try {
        CNester::Nest(instance, FixedBudget(10, 1, 1));
        ADD_FAILURE() << "a self-intersecting fixed copy was taken";
    } catch (const CNestError& e) {
        EXPECT_NE(std::string(e.what()).find("fixed piece 9"), std::string::npos) << e.what();
    }
    instance.m_fixed = std::vector<CFixedCopy>(kMaxCopies, {1, Box(0, 0, 1, 1)});
    EXPECT_THROW(instance.Validate(), CNestError); // with the one copy to lay, one too many
}
