// The lay engine through its public interface, on iteration budgets (never clocks). Every lay is
// checked by the independent verifier (Boost.Geometry's exact intersection).
#include "InstanceReader.h"
#include "LayVerifier.h"
#include "Nester.h"
#include "TestItems.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

using namespace nest;

namespace {

CNestItem Rectangle(int id, double w, double h, int demand, std::vector<double> angles = {0})
{
    return Polygon(id, {{0, 0}, {w, 0}, {w, h}, {0, h}}, demand, std::move(angles));
}

CNestOptions Budget(uint64_t iterations, int threads = 1, uint64_t seed = 7)
{
    CNestOptions options;
    options.m_seconds = 600; // the budget ends the search, not the clock
    options.m_iterations = iterations;
    options.m_threads = threads;
    options.m_seed = seed;
    return options;
}

void ExpectSound(const CNestInstance& instance, const CLayResult& lay, double gap = 0.0)
{
    const auto faults = CLayVerifier::Check(instance, lay, gap);
    for (const std::string& f : faults)
        ADD_FAILURE() << instance.m_name << ": " << f;
}

CNestInstance Bundled(const char* name)
{
    return CInstanceReader::ReadFile(std::string(SUITE_TEST_DATA_DIR) + "/" + name + ".json");
}

} // namespace

TEST(Nester, FindsThePerfectLayOfSquares)
{
    // Eight unit squares on a strip 2 wide: the only perfect lay is 4 long.
    CNestInstance instance;
    instance.m_name = "squares";
    instance.m_stripWidth = 2.0;
    instance.m_items = {Rectangle(5, 1, 1, 8)};
    const CLayResult lay = CNester::Nest(instance, Budget(200));
    ExpectSound(instance, lay);
    EXPECT_EQ(lay.m_placed, 8);
    EXPECT_EQ(lay.m_unplaced, 0);
    EXPECT_NEAR(lay.m_usedLength, 4.0, 0.01);
    EXPECT_NEAR(lay.m_utilisation, 1.0, 0.01);
    for (const CPlacement& p : lay.m_placements)
        EXPECT_EQ(p.m_item, 5);
}

TEST(Nester, EveryBundledInstanceGivesASoundLay)
{
    // Each instance searched for a few hundred steps, so the lays checked are the search's own, far
    // from the first lay; one with a gap, one on a team of two threads.
    const struct {
        const char* name;
        uint64_t steps;
        int threads;
        double gap;
    } cases[] = {{"albano", 300, 1, 0},   {"blaz1", 300, 1, 0},    {"fu", 300, 1, 0},
                 {"jakobs1", 300, 1, 0},  {"shapes0", 300, 1, 0},  {"shirts", 300, 1, 0},
                 {"trousers", 300, 1, 0}, {"shirts", 200, 1, 0.5}, {"trousers", 200, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.threads << " threads, gap " << c.gap);
        const CNestInstance instance = Bundled(c.name);
        CNestOptions options = Budget(c.steps, c.threads);
        options.m_gap = c.gap;
        int reports = 0;
        const CLayResult lay = CNester::Nest(instance, options, [&](const CLayResult&) { ++reports; });
        EXPECT_GE(reports, 2); // the search itself found a better lay than the first
        ExpectSound(instance, lay, c.gap);
        EXPECT_EQ(lay.m_unplaced, 0);
        EXPECT_GT(lay.m_utilisation, 0.45);
        EXPECT_LE(lay.m_utilisation, 1.0);
    }
}

TEST(Nester, SmallTurnedPiecesAlwaysGetAFirstLay)
{
    // Small pieces on odd turns: the first lay puts copies flush against each other's boxes, where
    // rounding once made the engine's own check refuse the lay and no lay came back at all.
    CNestInstance instance;
    instance.m_name = "turned";
    instance.m_stripWidth = 19.0038;
    instance.m_items = {Rectangle(0, 10, 10, 1),
                        Polygon(1, {{10, 0}, {11, 10}, {0, 1}}, 1, {18}),
                        Polygon(6, {{0, 0}, {10, 4}, {0, 9}}, 1, {270}),
                        Polygon(8, {{14, 0}, {4, 14}, {0, 0}}, 1, {90, 1}),
                        Polygon(9, {{0, 0}, {10, 0}, {0, 1}}, 1, {0, 180, 270})};
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const CLayResult lay = CNester::Nest(instance, Budget(2, 1, seed));
        EXPECT_EQ(lay.m_placed, 5) << seed;
        EXPECT_EQ(lay.m_unplaced, 0) << seed;
        ExpectSound(instance, lay);
    }
}

TEST(Nester, AShortStripTurnsCopiesThatNoLongerFit)
{
    // At 5 degrees the piece is longer than at 180: once the strip is shorter than that, a copy left at
    // 5 degrees stuck out of it unseen, the lay counted as free of overlap and the search went round
    // without end, taking no steps.
    CNestInstance instance;
    instance.m_stripWidth = 15.0015;
    instance.m_items = {Polygon(0, {{4, 3}, {2, 4}, {0, 4}, {0, 0}}, 4, {5, 180})};
    const CLayResult lay = CNester::Nest(instance, Budget(2));
    EXPECT_EQ(lay.m_placed, 4);
    ExpectSound(instance, lay);
}

TEST(Nester, SameSeedAndBudgetGiveTheSameLay)
{
    // Two threads taking every step of one search together; two searches exchanging their best lays
    // four times once they have explored (at steps 42, 48, 54 and 60); two such searches of two threads
    // each, as four threads search by default.
    const struct {
        int threads, stepThreads;
    } cases[] = {{2, 0}, {2, 1}, {4, 2}};
    const CNestInstance instance = Bundled("fu");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.stepThreads << " per search");
        CNestOptions options = Budget(60, c.threads, 11);
        options.m_stepThreads = c.stepThreads;
        options.m_shareSteps = 6;
        const CLayResult a = CNester::Nest(instance, options);
        const CLayResult b = CNester::Nest(instance, options);
        ASSERT_EQ(a.m_placements.size(), b.m_placements.size());
        EXPECT_EQ(a.m_usedLength, b.m_usedLength);
        for (size_t i = 0; i < a.m_placements.size(); ++i) {
            EXPECT_EQ(a.m_placements[i].m_x, b.m_placements[i].m_x);
            EXPECT_EQ(a.m_placements[i].m_y, b.m_placements[i].m_y);
            EXPECT_EQ(a.m_placements[i].m_angle, b.m_placements[i].m_angle);
        }
        ExpectSound(instance, a);
    }
}

TEST(Nester, ThreadsOnATimeLimitShareLaysWithoutWaiting)
{
    // No step budget: the threads take the shortest published lay at every exchange without meeting;
    // every report is shorter than the last and the lay is sound. Given time, the run goes on until a
    // stop request after the third report (a loaded machine may take a while to find them); given
    // half a second, it ends on time.
    const CNestInstance instance = Bundled("jakobs1");
    CNestOptions options;
    options.m_threads = 3;
    options.m_stepThreads = 1;
    options.m_shareSteps = 3;
    for (double seconds : {60.0, 0.5}) {
        SCOPED_TRACE(seconds);
        options.m_seconds = seconds;
        std::atomic<bool> stop{false};
        std::vector<double> lengths;
        const auto start = std::chrono::steady_clock::now();
        const CLayResult lay = CNester::Nest(
            instance, options,
            [&](const CLayResult& best) {
                lengths.push_back(best.m_usedLength);
                if (seconds > 1 && lengths.size() >= 3)
                    stop = true;
            },
            &stop);
        // Ended by the stop request well before its 60 s, or by the clock soon after its half second.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  seconds > 1 ? 30.0 : seconds + 3.5);
        ASSERT_GE(lengths.size(), seconds > 1 ? 3u : 1u);
        for (size_t i = 1; i < lengths.size(); ++i)
            EXPECT_LT(lengths[i], lengths[i - 1]);
        EXPECT_EQ(lay.m_usedLength, lengths.back());
        EXPECT_EQ(lay.m_placed, 25);
        ExpectSound(instance, lay);
    }
}

TEST(Nester, SearchingShortensTheFirstLayAndReportsProgress)
{
    const CNestInstance instance = Bundled("jakobs1");
    std::vector<double> lengths;
    const CLayResult lay = CNester::Nest(instance, Budget(150), [&](const CLayResult& best) {
        lengths.push_back(best.m_usedLength);
    });
    ASSERT_GE(lengths.size(), 2u);
    for (size_t i = 1; i < lengths.size(); ++i)
        EXPECT_LT(lengths[i], lengths[i - 1]);
    EXPECT_EQ(lay.m_usedLength, lengths.back());
    ExpectSound(instance, lay);
}

TEST(Nester, StopRequestKeepsTheBestLay)
{
    // On one thread and on a team of two taking each step together.
    const CNestInstance instance = Bundled("albano");
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        std::atomic<bool> stop{true}; // stopped before the first lay is made: a lay of every copy still comes back
        const CLayResult first = CNester::Nest(instance, Budget(0, threads), {}, &stop);
        EXPECT_EQ(first.m_placed, 24);
        EXPECT_TRUE(first.m_unfinished) << "copies laid one after another must not pass for a searched lay";
        ExpectSound(instance, first);

        // Stopped from the progress report after the second lay: that one is returned.
        std::atomic<bool> later{false};
        int reports = 0;
        double reported = 0;
        const CLayResult lay = CNester::Nest(instance, Budget(0, threads), [&](const CLayResult& best) {
            reported = best.m_usedLength;
            if (++reports == 2)
                later = true;
        }, &later);
        EXPECT_EQ(reports, 2);
        EXPECT_EQ(lay.m_searchError, "") << "a stop request is no failure";
        EXPECT_FALSE(lay.m_unfinished) << "the first lay was complete before the stop";
        EXPECT_EQ(lay.m_usedLength, reported);
        ExpectSound(instance, lay);
    }
}

TEST(Nester, ATeamOfTwoKeepsItsHelpersStepsAndEndsOnTime)
{
    const CNestInstance instance = Bundled("fu");
    // The team's own thread moves the copies exactly as one thread alone does (the same random
    // stream), so were the helper's state never the one kept, both would report the same lays.
    std::vector<double> alone, team;
    CNester::Nest(instance, Budget(60, 1, 3), [&](const CLayResult& best) { alone.push_back(best.m_usedLength); });
    const CLayResult lay = CNester::Nest(instance, Budget(60, 2, 3), [&](const CLayResult& best) {
        team.push_back(best.m_usedLength);
    });
    EXPECT_NE(alone, team);
    ExpectSound(instance, lay);

    // With only a time limit the team stops at it (a generous bound on a loaded machine).
    CNestOptions options;
    options.m_seconds = 0.3;
    options.m_threads = 2;
    const auto start = std::chrono::steady_clock::now();
    const CLayResult timed = CNester::Nest(instance, options);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    EXPECT_EQ(timed.m_placed, 12);
    ExpectSound(instance, timed);
}

TEST(Nester, AnExceptionInTheSearchKeepsTheBestLay)
{
    // The progress report throws at the second lay: the search ends (with the threads that take its
    // steps with it, when it has any), that lay comes back.
    const CNestInstance instance = Bundled("albano");
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        int reports = 0;
        double reported = 0;
        const CLayResult lay = CNester::Nest(instance, Budget(0, threads), [&](const CLayResult& best) {
            reported = best.m_usedLength;
            if (++reports == 2)
                throw std::runtime_error("progress bar gone");
        });
        EXPECT_EQ(reports, 2);
        EXPECT_EQ(lay.m_searchError, "progress bar gone");
        EXPECT_EQ(lay.m_usedLength, reported);
        EXPECT_EQ(lay.m_placed, 24);
        ExpectSound(instance, lay);
    }
}

TEST(Nester, PiecesWiderThanTheFabricAreReportedUnplaced)
{
    CNestInstance instance;
    instance.m_stripWidth = 3.0;
    instance.m_items = {Rectangle(1, 5, 4, 2, {0, 90}), // too wide in every turn
                        Rectangle(2, 1, 5, 2, {0, 90}), // fits only turned
                        Rectangle(3, 2, 1, 3)};
    const CLayResult lay = CNester::Nest(instance, Budget(20));
    ExpectSound(instance, lay);
    EXPECT_EQ(lay.m_placed, 5);
    EXPECT_EQ(lay.m_unplaced, 2);
    EXPECT_EQ(lay.m_unplacedItems, (std::vector<int>{1, 1}));
    for (const CPlacement& p : lay.m_placements) {
        if (p.m_item == 2) {
            EXPECT_EQ(p.m_angle, 90);
        }
    }
}

TEST(Nester, KeepsTheGapAndLaysMirroredCopies)
{
    CNestInstance instance;
    instance.m_name = "gap";
    instance.m_stripWidth = 10.0;
    // An L shape (asymmetric, so a mirrored copy differs from a turned one) and some triangles.
    instance.m_items = {Polygon(1, {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, 4, {0, 180}, true),
                        Polygon(2, {{0, 0}, {3, 0}, {0, 2}}, 5, {0, 90, 180, 270}, true)};
    CNestOptions options = Budget(30);
    options.m_gap = 0.25;
    const CLayResult lay = CNester::Nest(instance, options);
    EXPECT_EQ(lay.m_placed, 9);
    ExpectSound(instance, lay, 0.25);
    bool mirrored = false;
    for (const CPlacement& p : lay.m_placements)
        mirrored = mirrored || p.m_flipped;
    EXPECT_TRUE(mirrored);
}

// A piece widened after its turn (along x by 3, across by 1, as a marker piece's spacings widen it
// in the fabric's axes) has an outline of its own at each turn: 40 x 60 lies as 43 x 61 upright and
// as 63 x 41 turned a quarter, not as 61 x 43. On a strip 50 wide only the turned ones fit.
namespace {
COutline WidenedAt(double w, double h, double turn, double sx, double sy)
{
    const bool across = std::fmod(turn, 180.0) != 0;
    const double lx = (across ? h : w) + sx, ly = (across ? w : h) + sy;
    // Where the turn about the origin takes the piece's box, widened about its middle.
    const double x0 = turn == 90 ? -h : turn == 180 ? -w : 0, y0 = turn == 180 ? -h : turn == 270 ? -w : 0;
    return {{x0 - sx / 2, y0 - sy / 2},
            {x0 - sx / 2 + lx, y0 - sy / 2},
            {x0 - sx / 2 + lx, y0 - sy / 2 + ly},
            {x0 - sx / 2, y0 - sy / 2 + ly}};
}
} // namespace

TEST(Nester, APieceWithAnOutlineForEachTurnLiesAsThatOutlineSays)
{
    struct Row {
        double w, h, strip;
        int copies;
        bool turnedOnly; // the strip holds it only turned a quarter
    };
    for (const Row& row : {Row{40, 60, 50, 3, true}, Row{100, 50, 150, 6, false}}) {
        CNestInstance instance;
        instance.m_name = "widened after the turn";
        instance.m_stripWidth = row.strip;
        CNestItem item = Rectangle(1, row.w, row.h, row.copies, {0, 90, 180, 270});
        item.m_outline.clear(); // not used
        for (double turn : item.m_angles)
            item.m_turnOutlines.push_back(WidenedAt(row.w, row.h, turn, 3, 1));
        instance.m_items = {item};
        for (int threads : {1, 2}) {
            SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h) + ", threads " +
                         std::to_string(threads));
            CNestOptions options = Budget(60, threads);
            options.m_gap = 0.2;
            const CLayResult lay = CNester::Nest(instance, options);
            ExpectSound(instance, lay, 0.2);
            EXPECT_EQ(lay.m_placed, row.copies);
            double area = 0;
            for (const CPlacement& p : lay.m_placements) {
                const SBox box = BoundingBox(PlacedOutline(instance.m_items[0], p));
                const bool across = std::fmod(p.m_angle, 180.0) != 0;
                EXPECT_TRUE(across || !row.turnedOnly) << p.m_angle;
                EXPECT_NEAR(box.Width(), (across ? row.h : row.w) + 3, 1e-9);
                EXPECT_NEAR(box.Height(), (across ? row.w : row.h) + 1, 1e-9);
                area += box.Width() * box.Height();
            }
            EXPECT_NEAR(lay.m_utilisation * row.strip * lay.m_usedLength, area, 1e-6);
        }
    }
}

TEST(Nester, TheCheckAndTheInstanceTakeAnOutlineForEachTurnAsItLies)
{
    CNestInstance instance;
    instance.m_stripWidth = 50;
    CNestItem item = Rectangle(1, 40, 60, 2, {0, 90});
    item.m_turnOutlines = {WidenedAt(40, 60, 0, 3, 1), WidenedAt(40, 60, 90, 3, 1)};
    instance.m_items = {item};
    instance.Validate();
    // Two quarter-turned copies 61 apart: apart as the piece turned would lie (61 x 43), overlapping
    // as it does lie (63 x 41); 63.2 apart they keep the gap.
    auto lay = [&](double apart) {
        CLayResult result;
        result.m_placements = {{1, 90, false, 61.5, 0.5}, {1, 90, false, 61.5 + apart, 0.5}};
        MeasureLay(instance, instance.m_stripWidth, result);
        return result;
    };
    EXPECT_FALSE(CLayVerifier::Check(instance, lay(61), 0.2).empty());
    EXPECT_TRUE(CLayVerifier::Check(instance, lay(63.2), 0.2).empty());

    // One outline for each turn, none mirrored, each a sound outline named by its turn.
    CNestInstance bad = instance;
    bad.m_items[0].m_turnOutlines.pop_back();
    EXPECT_THROW(bad.Validate(), CNestError);
    bad = instance;
    bad.m_items[0].m_flippable = true;
    EXPECT_THROW(bad.Validate(), CNestError);
    bad = instance;
    bad.m_items[0].m_turnOutlines[1].resize(2);
    try {
        bad.Validate();
        ADD_FAILURE() << "a turn's outline of two points was taken";
    } catch (const CNestError& e) {
        EXPECT_NE(std::string(e.what()).find("outline at 90 degrees"), std::string::npos) << e.what();
    }
}

TEST(Nester, RefusesBadOptions)
{
    CNestInstance instance;
    instance.m_stripWidth = 3.0;
    instance.m_items = {Rectangle(1, 1, 1, 1)};
    CNestOptions options = Budget(1);
    options.m_gap = NAN;
    EXPECT_THROW(CNester::Nest(instance, options), CNestError);
    options = Budget(1);
    options.m_threads = 0;
    EXPECT_THROW(CNester::Nest(instance, options), CNestError);
    options = Budget(1, 2);
    options.m_stepThreads = -1;
    EXPECT_THROW(CNester::Nest(instance, options), CNestError);
}
