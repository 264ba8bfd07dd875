// The `nest` command as a user runs it: the built program on a small instance, its exit codes, and
// the lay it writes read back and checked independently.
#include "InstanceReader.h"
#include "LayVerifier.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace nest;

namespace {

const std::string kFu = std::string(SUITE_TEST_DATA_DIR) + "/fu.json";

// A folder of the running test's own (ctest runs the tests side by side).
// One folder a test, and a run: the tests run again, at the same time, with other core counts reported.
std::string OutDir()
{
    const char* cores = std::getenv("SUITE_REPORTED_CORES");
    return std::string(SUITE_TEST_OUTPUT_DIR) + "/nest_command_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + (cores ? std::string("_") + cores : "");
}

// Runs nest with `args` (quoted by the caller where needed); its exit code, stderr in `errors` and
// stdout in `output`.
int RunNest(const std::string& args, std::string* errors = nullptr, std::string* output = nullptr)
{
    // Beside the folder of the test's files, so that a test can ask that folder to be left clean.
    const std::string errPath = OutDir() + ".stderr.txt", outPath = OutDir() + ".stdout.txt";
    const int status = std::system((std::string(NEST_COMMAND) + " " + args + " >" + outPath + " 2>" + errPath).c_str());
    for (auto [path, text] : {std::pair{errPath, errors}, std::pair{outPath, output}})
        if (text) {
            std::ifstream in(path);
            std::stringstream all;
            all << in.rdbuf();
            *text = all.str();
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

int MachineThreads()
{
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 256);
}

double UsedLength(const std::string& layPath)
{
    return nlohmann::json::parse(ReadAll(layPath))["used_length"].get<double>();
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

TEST_F(NestCommand, SearchesWithEveryCoreUnlessToldOtherwise)
{
    // On a step budget the lay depends on the threads: left out, they are the machine's cores.
    const std::string out = OutDir();
    const std::string budget = kFu + " --seconds 600 --iterations 40 --seed 3 --out ";
    ASSERT_EQ(RunNest(budget + out + "/default.json"), 0);
    ASSERT_EQ(RunNest(budget + out + "/every.json --threads " + std::to_string(MachineThreads())), 0);
    EXPECT_EQ(nlohmann::json::parse(ReadAll(out + "/default.json"))["placements"],
              nlohmann::json::parse(ReadAll(out + "/every.json"))["placements"]);
}

TEST_F(NestCommand, MoreThreadsSearchMoreOnTheSameStepBudget)
{
    // Two threads take the steps of one search; two more run a second search of their own, whose lays
    // the first's are weighed against. Before the searches first exchange lays (every 500 steps), the
    // first search is the whole search of two threads, so four threads lay at least as short on every
    // seed, and the second search finds a shorter lay on some.
    const std::string out = OutDir();
    int shorter = 0;
    const std::string jakobs1 = std::string(SUITE_TEST_DATA_DIR) + "/jakobs1.json";
    for (int seed : {1, 3}) {
        SCOPED_TRACE(seed);
        const std::string run = jakobs1 + " --seconds 600 --iterations 450 --seed " + std::to_string(seed);
        const std::string two = out + "/two" + std::to_string(seed) + ".json";
        const std::string four = out + "/four" + std::to_string(seed) + ".json";
        ASSERT_EQ(RunNest(run + " --threads 2 --out " + two), 0);
        ASSERT_EQ(RunNest(run + " --threads 4 --out " + four), 0);
        EXPECT_LE(UsedLength(four), UsedLength(two));
        shorter += UsedLength(four) < UsedLength(two) ? 1 : 0;
    }
    EXPECT_GT(shorter, 0);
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
        std::string says; // a part of the message on stderr
    } cases[] = {
        {"", 2, "usage"},
        {kFu + " --threads 0", 2, "--threads"},
        {kFu + " --seconds soon", 2, "--seconds"},
        {kFu + " --gap -1", 2, "--gap"},
        {kFu + " --iterations", 2, "--iterations"},
        {kFu + " --colour red", 2, "nest: unknown option --colour\nusage"},
        {kFu + " --out", 2, "nest: --out needs a file name"},
        {kFu + " " + kFu, 2, "nest: one instance only"},
        {"--seed 3", 2, "nest: no instance named"},
        {kFu + " --seconds 2e6", 2, "nest: --seconds needs a number between 0 and 1000000\n"},
        {out + "/missing.json --iterations 1", 1,
         "nest: cannot open " + out + "/missing.json: No such file or directory\n"},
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

TEST_F(NestCommand, HelpExplainsEveryOptionWithItsDefault)
{
    for (const char* args : {"--help", "-h", "shirts.json --help"}) {
        SCOPED_TRACE(args);
        std::string errors, output;
        EXPECT_EQ(RunNest(args, &errors, &output), 0);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(output.rfind("usage: nest INSTANCE.json", 0), 0u) << output;
        // The unit of every length is the instance's own; nest names none of its own.
        EXPECT_NE(output.find("Lengths are in the instance's own units"), std::string::npos) << output;
        // How time and threads trade is told with the threads.
        EXPECT_NE(output.find("Time and threads trade"), std::string::npos) << output;
        const std::string threads = "(default every core: " + std::to_string(MachineThreads()) + " here)";
        const struct {
            const char* option;
            const char* defaultValue;
        } options[] = {
            {"--seconds S", "(default 60)"},     {"--threads T", threads.c_str()}, {"--seed N", "(default 1)"},
            {"--iterations K", "(default none"}, {"--gap G", "(default 0)"},       {"--out LAY.json", "(default none)"},
            {"--svg LAY.svg", "(default none)"},
        };
        for (const auto& o : options) {
            // Each option starts a line of its own, and its default ends its explanation.
            const size_t at = output.find(std::string("\n  ") + o.option);
            ASSERT_NE(at, std::string::npos) << o.option << " in\n" << output;
            const size_t next = output.find("\n  --", at + 1);
            EXPECT_NE(output.substr(at, next - at).find(o.defaultValue), std::string::npos)
                << output.substr(at, next - at);
        }
    }
}

TEST_F(NestCommand, AnOutputThatCannotBeWrittenIsToldBeforeTheSearch)
{
    const std::string out = OutDir();
    const std::string kept = out + "/kept.json";
    {
        std::ofstream file(kept);
        file << "an earlier lay";
    }
    std::filesystem::create_directory(out + "/folder.svg");
    const struct {
        std::string options;
        std::string says;
    } cases[] = {
        {"--out " + out + "/no/such/lay.json",
         "nest: cannot write " + out + "/no/such/lay.json: No such file or directory\n"},
        {"--out " + kept + " --svg " + out + "/no/such/lay.svg",
         "nest: cannot write " + out + "/no/such/lay.svg: No such file or directory\n"},
        {"--svg " + out + "/folder.svg --out " + kept, "nest: cannot write " + out + "/folder.svg: Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // Without a step budget the search would run for ten minutes: failing at once shows it never
        // started, and no figures were printed.
        std::string errors, output;
        EXPECT_EQ(RunNest(kFu + " --seconds 600 " + c.options, &errors, &output), 1);
        EXPECT_EQ(errors, c.says);
        EXPECT_EQ(output, "");
        // The earlier lay is untouched and no trial file is left in the folder.
        EXPECT_EQ(ReadAll(kept), "an earlier lay");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"folder.svg", "kept.json"}));
    }
    // A folder that refuses new files (the superuser writes anywhere).
    if (::geteuid() != 0) {
        std::filesystem::create_directory(out + "/locked");
        std::filesystem::permissions(out + "/locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        std::string errors;
        EXPECT_EQ(RunNest(kFu + " --seconds 600 --out " + out + "/locked/lay.json", &errors), 1);
        EXPECT_EQ(errors, "nest: cannot write " + out + "/locked/lay.json: Permission denied\n");
        std::filesystem::permissions(out + "/locked", std::filesystem::perms::owner_all);
    }
}

TEST_F(NestCommand, SaysWhatIsLeftUnplacedAndExitsWithThree)
{
    // Fabric 10 wide: a 3 x 12 strip fits only turned, a 12 x 12 square never; 2 x 2 squares always.
    const std::string tall = R"("shape": {"data": [[0,0],[3,0],[3,12],[0,12]]})";
    const std::string big = R"("shape": {"data": [[0,0],[12,0],[12,12],[0,12]]})";
    const std::string small = R"({"id": 9, "demand": 1, "shape": {"data": [[0,0],[2,0],[2,2],[0,2]]}})";
    const struct {
        std::string items;
        int exitCode;
        int placed;
        std::string says; // on stderr, or "" for nothing about unplaced copies
    } cases[] = {
        {R"({"id": 4, "demand": 2, "allowed_orientations": [0, 90], )" + tall + "}, " + small, 0, 3, ""},
        {R"({"id": 4, "demand": 2, "allowed_orientations": [0], )" + tall + "}, " + small, 3, 1,
         "nest: 2 copies left unplaced: piece 4 (2 copies);"},
        // Nothing laid at all: length 0 and 0 % are no success either.
        {R"({"id": 4, "demand": 1, )" + tall + R"(}, {"id": 7, "demand": 3, "allowed_orientations": [0, 90], )" +
             big + "}",
         3, 0, "nest: 4 copies left unplaced: piece 4 (1 copy), piece 7 (3 copies);"},
    };
    const std::string out = OutDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        {
            std::ofstream file(out + "/wide.json");
            file << R"({"name": "wide", "strip_height": 10, "items": [)" << c.items << "]}";
        }
        std::filesystem::remove(out + "/lay.json");
        std::string errors;
        EXPECT_EQ(RunNest(out + "/wide.json --seconds 600 --iterations 5 --out " + out + "/lay.json", &errors),
                  c.exitCode);
        if (c.says.empty())
            EXPECT_EQ(errors.find("unplaced"), std::string::npos) << errors;
        else
            EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        // The sound part of the lay is still written.
        EXPECT_EQ(nlohmann::json::parse(ReadAll(out + "/lay.json"))["placed"], c.placed);
    }
}

TEST_F(NestCommand, APieceTooWideIsNamedAndDrawnBesideTheFabric)
{
    // Fabric 50 wide (the picture's margin is 0.02 of it: 1): a 2 x 2 square is laid (length 2), a
    // 60 x 60 square fits in no turn and stands beside the fabric, 3 margins after it (x from 5 to
    // 65), its lower edge on the fabric's.
    const std::string out = OutDir();
    {
        std::ofstream file(out + "/wide.json");
        file << R"({"name": "wide", "strip_height": 50, "items": [
                   {"id": 9, "demand": 1, "shape": {"data": [[0,0],[2,0],[2,2],[0,2]]}},
                   {"id": 7, "demand": 1, "allowed_orientations": [0, 90],
                    "shape": {"data": [[0,0],[60,0],[60,60],[0,60]]}}]})";
    }
    std::string errors, output;
    ASSERT_EQ(RunNest(out + "/wide.json --seconds 600 --iterations 5 --svg " + out + "/lay.svg", &errors, &output), 3);
    EXPECT_NE(errors.find("nest: 1 copy left unplaced: piece 7 (1 copy);"), std::string::npos) << errors;
    EXPECT_EQ(output.rfind("used length  2 (the instance's units)\n", 0), 0u) << output;

    const std::string picture = ReadAll(out + "/lay.svg");
    // The picture reaches from the fabric to the right of the square left out, and above it for its label.
    EXPECT_NE(picture.find(R"(viewBox="-1 -3 67 67")"), std::string::npos) << picture;
    EXPECT_NE(picture.find(R"(<polygon class="not-laid")"), std::string::npos) << picture;
    EXPECT_NE(picture.find(R"(points="5,0 65,0 65,60 5,60 "><title>piece 7: not laid</title></polygon>)"),
              std::string::npos)
        << picture;
    EXPECT_NE(picture.find(">not laid (too wide for the fabric)</text>"), std::string::npos) << picture;
    EXPECT_NE(picture.find("wide: length 2 (outline units)  utilisation "), std::string::npos) << picture;
    size_t polygons = 0;
    for (size_t at = picture.find("<polygon"); at != std::string::npos; at = picture.find("<polygon", at + 1))
        ++polygons;
    EXPECT_EQ(polygons, 2u) << "the laid square and the one left out";
}

TEST_F(NestCommand, StoppedBeforeTheFirstLayIsCompleteSaysTheLayIsUnfinished)
{
    // No time at all: the first lay is cut short before its first copy.
    std::string errors;
    const std::string json = OutDir() + "/lay.json";
    EXPECT_EQ(RunNest(kFu + " --seconds 0 --out " + json, &errors), 4);
    EXPECT_NE(errors.find("nest: the lay is unfinished"), std::string::npos) << errors;
    EXPECT_EQ(nlohmann::json::parse(ReadAll(json))["placed"], 12) << "the unfinished lay is still written";

    // A first lay that was complete is not.
    EXPECT_EQ(RunNest(kFu + " --seconds 600 --iterations 1", &errors), 0);
    EXPECT_EQ(errors.find("unfinished"), std::string::npos) << errors;
}

TEST_F(NestCommand, ShowsProgressOnATerminalAtLeastOnceASecond)
{
    // Two unit squares across a fabric 1.5 wide: the first lay (length 2, 2 / 3 of the area) cannot be
    // shortened, so the search finds nothing better in the six seconds it is given (long enough for the
    // once-a-second rewrites to show on a loaded machine as well).
    const std::string instance = OutDir() + "/squares.json";
    {
        std::ofstream file(instance);
        file << R"({"name": "squares", "strip_height": 1.5, "items": [{"id": 1, "demand": 2,
                   "shape": {"data": [[0,0],[1,0],[1,1],[0,1]]}}]})";
    }
    // A raw terminal, so what the program writes is read back as written.
    termios raw{};
    cfmakeraw(&raw);
    int terminal = -1, side = -1;
    ASSERT_EQ(openpty(&terminal, &side, nullptr, &raw, nullptr), 0);
    const std::string command = std::string(NEST_COMMAND) + " " + instance + " --seconds 6 >/dev/null";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(terminal);
        dup2(side, STDERR_FILENO);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(side);
    std::string screen;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        screen.append(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0)));
    close(terminal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << screen;
    EXPECT_EQ(WEXITSTATUS(status), 0) << screen;

    // One line, rewritten: the better lay as soon as it is laid (on a slow machine the first
    // lay may be announced first), then the time going on with the same best.
    size_t shown = 0;
    bool laid = false;
    const std::string figures = " s  best length 2  utilisation 66.67%   ";
    const std::string laying = " s  laying the first lay   ";
    for (size_t at = screen.find('\r'); at != std::string::npos; at = screen.find('\r', at + 1)) {
        if (!laid && screen.compare(at + 9, laying.size(), laying) == 0)
            continue;
        laid = true;
        ++shown;
        EXPECT_EQ(screen.substr(at + 9, figures.size()), figures) << screen.substr(at, 60);
    }
    EXPECT_GE(shown, 2u) << screen;
    EXPECT_EQ(screen.find('\n'), screen.size() - 1) << "the line is ended once, before the program ends: " << screen;
}
