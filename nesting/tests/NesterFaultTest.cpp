// Faults of the lay engine that must not come back: pieces exactly as wide as the fabric with a gap,
// turns reported as the piece lists them, more threads than the machine runs, output files readable
// as any other. Every lay is checked by the independent verifier.
#include "LayVerifier.h"
#include "LayWriter.h"
#include "Nester.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace nest;

namespace {

CNestOptions FaultBudget(uint64_t iterations, double gap = 0.0)
{
    CNestOptions options;
    options.m_seconds = 600; // the budget ends the search, not the clock
    options.m_iterations = iterations;
    options.m_gap = gap;
    return options;
}

} // namespace

// A band as wide as the fabric fits, with or without a gap: the gap is kept between pieces, not
// across the fabric's edges, and the rounding of the widened outline's box must not push it out.
// Widths, gaps and the outline's offset from its origin are chosen so that rounding goes either way
// (7.3 with a gap of 2.5 used to lose both copies); the band is listed lying along the strip and
// turned a quarter (either way) to stand across it.
TEST(NesterFaults, APieceAsWideAsTheFabricIsLaidWithAGap)
{
    for (double width : {10.0, 7.3, 0.7, 19.0038, 333.3, 1580.3})
        for (double gap : {0.0, 0.01, 0.1, 1.7, 2.5})
            for (double offset : {0.0, 0.1, 3.7})
                for (bool turned : {false, true}) {
                    // Skipped where the outline's own height comes out wider than the fabric: then the
                    // piece truly does not fit.
                    if (gap > width || (width + offset) - offset > width)
                        continue;
                    CNestInstance instance;
                    instance.m_stripWidth = width;
                    CNestItem band;
                    band.m_id = 1;
                    band.m_demand = 2;
                    const double w = width / 3, o = offset;
                    if (turned) {
                        band.m_outline = {{o, 0}, {width + o, 0}, {width + o, w}, {o, w}};
                        band.m_angles = {90, -90};
                    } else {
                        band.m_outline = {{0, o}, {w, o}, {w, width + o}, {0, width + o}};
                    }
                    instance.m_items = {band};
                    const CLayResult lay = CNester::Nest(instance, FaultBudget(5, gap));
                    const std::string where = "width " + std::to_string(width) + " gap " + std::to_string(gap) +
                                              " offset " + std::to_string(offset) + (turned ? " turned" : "");
                    EXPECT_EQ(lay.m_unplaced, 0) << where;
                    for (const std::string& fault : CLayVerifier::Check(instance, lay, gap))
                        ADD_FAILURE() << where << ": " << fault;
                }
}

// The lay reports each copy's turn as the piece lists it (-90 stays -90, 450 stays 450): turns a whole
// number of times 360 degrees apart are one attitude, and the first listed names it.
TEST(NesterFaults, TurnsAreReportedAsListed)
{
    CNestInstance instance;
    instance.m_stripWidth = 10.0;
    CNestItem a, b;
    a.m_id = 1;
    a.m_outline = {{0, 0}, {8, 0}, {8, 2}, {0, 2}};
    a.m_demand = 3;
    a.m_angles = {-90}; // only stands across the strip
    b.m_id = 2;
    b.m_outline = {{0, 0}, {3, 0}, {0, 4}};
    b.m_demand = 3;
    b.m_angles = {450, 90, -270, 30.5 - 360};
    instance.m_items = {a, b};
    const CLayResult lay = CNester::Nest(instance, FaultBudget(20));
    EXPECT_EQ(lay.m_placed, 6);
    for (const std::string& fault : CLayVerifier::Check(instance, lay))
        ADD_FAILURE() << fault;
    const nlohmann::json j = nlohmann::json::parse(CLayWriter::JsonText(lay));
    for (const nlohmann::json& p : j["placements"]) {
        const double angle = p["angle"];
        if (p["item"] == 1)
            EXPECT_EQ(angle, -90);
        else
            EXPECT_TRUE(angle == 450 || angle == 30.5 - 360) << angle;
    }
}

// The threads asked are started whatever the machine runs at once, so on a step budget the lay is
// the same on every machine. The test runs where the machine's reported cores can be changed (the
// nesting tests run once each with 1, 2 and 8 cores reported, see nesting/CMakeLists.txt).
TEST(NesterFaults, TheLayOnAStepBudgetIsTheSameWhateverCoresTheMachineReports)
{
    const char* before = std::getenv("SUITE_REPORTED_CORES");
    const std::string restore = before ? before : "";
    setenv("SUITE_REPORTED_CORES", "3", 1);
    const bool canReport = std::thread::hardware_concurrency() == 3;
    if (!canReport) {
        unsetenv("SUITE_REPORTED_CORES");
        GTEST_SKIP() << "the machine's reported cores cannot be changed in this run";
    }
    CNestInstance instance;
    instance.m_stripWidth = 10.0;
    CNestItem l;
    l.m_id = 1;
    l.m_outline = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
    l.m_demand = 12;
    l.m_angles = {0, 90, 180, 270};
    instance.m_items = {l};
    CNestOptions options = FaultBudget(40);
    options.m_threads = 4;
    std::vector<CLayResult> lays;
    for (const char* cores : {"1", "2", "8"}) {
        setenv("SUITE_REPORTED_CORES", cores, 1);
        lays.push_back(CNester::Nest(instance, options));
    }
    if (before)
        setenv("SUITE_REPORTED_CORES", restore.c_str(), 1);
    else
        unsetenv("SUITE_REPORTED_CORES");
    for (const CLayResult& lay : lays) {
        ASSERT_EQ(lay.m_placements.size(), lays[0].m_placements.size());
        for (size_t i = 0; i < lay.m_placements.size(); ++i) {
            EXPECT_EQ(lay.m_placements[i].m_x, lays[0].m_placements[i].m_x);
            EXPECT_EQ(lay.m_placements[i].m_y, lays[0].m_placements[i].m_y);
            EXPECT_EQ(lay.m_placements[i].m_angle, lays[0].m_placements[i].m_angle);
        }
        for (const std::string& fault : CLayVerifier::Check(instance, lay))
            ADD_FAILURE() << fault;
    }
}

// The lay's files get the permissions any new file gets (0666 less the umask), written whole over an
// existing one, with nothing left beside them.
TEST(NesterFaults, OutputFilesFollowTheUmask)
{
    char dir[] = "/tmp/nest-out-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string json = std::string(dir) + "/lay.json", svg = std::string(dir) + "/lay.svg";
    CNestInstance instance;
    instance.m_stripWidth = 10.0;
    CLayResult lay;
    const mode_t old = umask(022);
    CLayWriter::WriteJson(json, lay);
    CLayWriter::WriteJson(json, lay);
    CLayWriter::WriteSvg(svg, instance, lay);
    umask(027);
    CLayWriter::WriteSvg(svg, instance, lay);
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(json.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(stat(svg.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(unlink(json.c_str()), 0);
    EXPECT_EQ(unlink(svg.c_str()), 0);
    EXPECT_EQ(rmdir(dir), 0) << "a temporary file was left beside the output";
}
