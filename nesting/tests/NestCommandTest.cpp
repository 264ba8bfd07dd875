// The `nest` command as a user runs it: the built program on a small instance, its exit codes, and
// the lay it writes read back and checked independently.
#include "InstanceReader.h"
#include "LayVerifier.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace nest;

namespace {

const std::string kFu = std::string(SUITE_TEST_DATA_DIR) + "/fu.json";

// A folder of the running test's own (ctest runs the tests side by side).
std::string OutDir()
{
    return std::string(SUITE_TEST_OUTPUT_DIR) + "/nest_command_" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Runs nest with `args` (quoted by the caller where needed); its exit code, stderr in `errors`.
int RunNest(const std::string& args, std::string* errors = nullptr)
{
    const std::string errPath = OutDir() + "/stderr.txt";
    const int status = std::system((std::string(NEST_COMMAND) + " " + args + " >/dev/null 2>" + errPath).c_str());
    if (errors) {
        std::ifstream in(errPath);
        std::stringstream text;
        text << in.rdbuf();
        *errors = text.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class NestCommand : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(OutDir());
        std::filesystem::create_directories(OutDir());
    }
};

} // namespace

TEST_F(NestCommand, WritesASoundLayAsJsonAndSvg)
{
    const std::string out = OutDir();
    const std::string json = out + "/lay.json", svg = out + "/lay.svg";
    const std::string args = kFu + " --seconds 600 --iterations 30 --threads 2 --seed 5 --gap 0.5 --out " + json +
                             " --svg " + svg;
    ASSERT_EQ(RunNest(args), 0);

    const nlohmann::json j = nlohmann::json::parse(ReadAll(json));
    for (const char* key : {"used_length", "utilisation", "placed", "unplaced", "seconds", "placements"})
        EXPECT_TRUE(j.contains(key)) << key;
    const CNestInstance instance = CInstanceReader::ReadFile(kFu);
    CLayResult lay;
    for (const auto& p : j["placements"]) {
        ASSERT_EQ(p.size(), 5u);
        lay.m_placements.push_back({p["item"].get<int>(), p["angle"].get<double>(), p["flipped"].get<bool>(),
                                    p["x"].get<double>(), p["y"].get<double>()});
    }
    lay.m_placed = j["placed"].get<int>();
    lay.m_unplaced = j["unplaced"].get<int>();
    lay.m_usedLength = j["used_length"].get<double>();
    lay.m_utilisation = j["utilisation"].get<double>();
    EXPECT_EQ(lay.m_placed, 12);
    EXPECT_EQ(lay.m_unplaced, 0);
    EXPECT_GE(j["seconds"].get<double>(), 0.0);
    // The written lay itself, read back at full precision, keeps the gap and the fabric.
    for (const std::string& fault : CLayVerifier::Check(instance, lay, 0.5))
        ADD_FAILURE() << fault;

    const std::string picture = ReadAll(svg);
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    size_t polygons = 0;
    for (size_t at = picture.find("<polygon"); at != std::string::npos; at = picture.find("<polygon", at + 1))
        ++polygons;
    EXPECT_EQ(polygons, 12u);

    // The same seed and budget write the same lay.
    const std::string again = out + "/again.json";
    ASSERT_EQ(RunNest(kFu + " --seconds 600 --iterations 30 --threads 2 --seed 5 --gap 0.5 --out " + again), 0);
    EXPECT_EQ(nlohmann::json::parse(ReadAll(again))["placements"], j["placements"]);
}

TEST_F(NestCommand, RefusesBadArgumentsAndInstancesWritingNothing)
{
    const std::string out = OutDir();
    {
        std::ofstream bowtie(out + "/bowtie.json");
        bowtie << R"({"name": "bowtie", "strip_height": 10, "items": [{"id": 1, "demand": 2,
                     "shape": {"data": [[0,0],[4,2],[4,0],[0,3]]}}]})";
    }
    const std::string json = out + "/lay.json";
    const struct {
        std::string args;
        int exitCode;
        const char* says; // a word of the message on stderr
    } cases[] = {
        {"", 2, "usage"},
        {kFu + " --threads 0", 2, "--threads"},
        {kFu + " --seconds soon", 2, "--seconds"},
        {kFu + " --gap -1", 2, "--gap"},
        {kFu + " --iterations", 2, "--iterations"},
        {kFu + " --colour red", 2, "usage"},
        {out + "/missing.json --iterations 1", 1, "nest:"},
        {out + "/bowtie.json --iterations 1", 1, "nest:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string errors;
        EXPECT_EQ(RunNest(c.args + " --out " + json, &errors), c.exitCode);
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(json));
    }
}
