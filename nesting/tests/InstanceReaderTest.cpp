// Reading instances: the bundled files load, and malformed or hostile ones are refused with a
// message that says what is wrong, never a crash or a hang.
#include "InstanceReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace nest;

namespace {

std::string Item(const std::string& points, const std::string& extra = "")
{
    return R"({"id": 1, "demand": 2, "allowed_orientations": [0, 180],)" + extra +
           R"( "shape": {"type": "simple_polygon", "data": )" + points + "}}";
}

std::string Instance(const std::string& items, const std::string& width = "10")
{
    return R"({"name": "t", "strip_height": )" + width + R"(, "items": [)" + items + "]}";
}

const std::string kSquare = "[[0,0],[2,0],[2,2],[0,2],[0,0]]";

} // namespace

TEST(InstanceReader, ReadsEveryBundledInstance)
{
    for (const char* name : {"albano", "blaz1", "fu", "jakobs1", "shapes0", "shirts", "trousers"}) {
        const CNestInstance instance = CInstanceReader::ReadFile(std::string(SUITE_TEST_DATA_DIR) + "/" + name + ".json");
        EXPECT_EQ(instance.m_name, name);
        EXPECT_GT(instance.m_stripWidth, 0);
        EXPECT_FALSE(instance.m_items.empty());
    }
    const CNestInstance shirts = CInstanceReader::ReadFile(std::string(SUITE_TEST_DATA_DIR) + "/shirts.json");
    EXPECT_EQ(shirts.m_stripWidth, 40.0);
    int copies = 0;
    for (const CNestItem& item : shirts.m_items)
        copies += item.m_demand;
    EXPECT_EQ(copies, 99);
}

TEST(InstanceReader, DropsTheClosingPointAndKeepsOptions)
{
    const CNestInstance instance = CInstanceReader::ReadText(Instance(Item(kSquare, R"( "flippable": true,)")));
    ASSERT_EQ(instance.m_items.size(), 1u);
    const CNestItem& item = instance.m_items[0];
    EXPECT_EQ(item.m_outline.size(), 4u);
    EXPECT_EQ(item.m_demand, 2);
    EXPECT_TRUE(item.m_flippable);
    EXPECT_EQ(item.m_angles, (std::vector<double>{0, 180}));
}

TEST(InstanceReader, RefusesMalformedAndAbsurdInput)
{
    const std::string bowtie = "[[0,0],[4,2],[4,0],[0,3]]";
    const std::string line = "[[0,0],[1,1],[2,2]]";
    const std::string huge = "[[0,0],[1e12,0],[0,1]]";
    // A fine circle in every whole-degree turn, mirrored too: far too much work to lay.
    std::string circle = "[", everyDegree = "[";
    for (int i = 0; i < 2000; ++i)
        circle += (i ? "," : "") + std::string("[") + std::to_string(std::cos(i * M_PI / 1000)) + "," +
                  std::to_string(std::sin(i * M_PI / 1000)) + "]";
    for (int a = 0; a < 360; ++a)
        everyDegree += (a ? "," : "") + std::to_string(a);
    circle += "]";
    everyDegree += "]";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"strip_height\": 10, \"items\": [", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"items": []})", "strip_height"},
        {Instance(Item(kSquare), "-3"),
         "strip_height (the fabric width) must be a positive finite number no larger than 10000000"},
        {Instance(Item(kSquare), "1e400"), "number overflow"},
        {Instance(""), "no pieces"},
        {Instance(Item(bowtie)), "not a simple polygon"},
        {Instance(Item(line)), "degenerate"},
        {Instance(Item("[[0,0.001],[5,0],[1e-3,1e-3]]")), "degenerate"},
        {Instance(Item("[[0,0],[1,0]]")), "fewer than three"},
        {Instance(Item(huge)), "piece 1: outline coordinate beyond 10000000"},
        {Instance(Item("[[0,0],[1,0],\"x\"]")), "[x, y]"},
        {Instance(Item("[[0,0],[1,0],[1,true]]")), "number is expected"},
        {Instance(Item(kSquare) + "," + Item(kSquare)), "used twice"},
        {Instance(R"({"id": 1, "demand": -1, "shape": {"data": )" + kSquare + "}}"), "demand"},
        {Instance(R"({"id": 1, "demand": 2001, "shape": {"data": )" + kSquare + "}}"), "demand"},
        {Instance(R"({"id": 1, "demand": 1.5, "shape": {"data": )" + kSquare + "}}"), "whole number"},
        {Instance(R"({"id": 1, "demand": 1, "allowed_orientations": [], "shape": {"data": )" + kSquare + "}}"),
         "allowed_orientations"},
        {Instance(R"({"id": 1, "demand": 1, "shape": {"type": "multi_polygon", "data": )" + kSquare + "}}"),
         "simple_polygon"},
        {Instance(R"({"id": 1, "demand": 1, "flippable": true, "allowed_orientations": )" + everyDegree +
                  R"(, "shape": {"data": )" + circle + "}}"),
         "too detailed"},
    };
    for (const auto& c : cases) {
        try {
            CInstanceReader::ReadText(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CNestError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "for " << c.text << " got: " << e.what();
        }
    }
}

TEST(InstanceReader, RefusesTooManyCopiesAndDeepNestingWithoutCrashing)
{
    std::string items;
    for (int i = 0; i < 3; ++i)
        items += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i) +
                 R"(, "demand": 900, "shape": {"data": )" + kSquare + "}}";
    EXPECT_THROW(CInstanceReader::ReadText(Instance(items)), CNestError);
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_THROW(CInstanceReader::ReadText(deep), CNestError);
    EXPECT_THROW(CInstanceReader::ReadFile("/nonexistent/instance.json"), CNestError);
}

TEST(InstanceReader, AFileThatCannotBeOpenedGivesTheCause)
{
    const std::string dir = std::string(SUITE_TEST_OUTPUT_DIR) + "/instance_reader_causes";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder.json");
    const std::string locked = dir + "/locked.json";
    {
        std::ofstream(locked) << Instance(Item(kSquare));
    }
    ::chmod(locked.c_str(), 0);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir + "/missing.json", "cannot open " + dir + "/missing.json: No such file or directory"},
        {dir + "/missing/instance.json", "cannot open " + dir + "/missing/instance.json: No such file or directory"},
        {locked, "cannot open " + locked + ": Permission denied"},
        {dir + "/folder.json", dir + "/folder.json is not a file"},
    };
    for (const auto& c : cases) {
        // The superuser reads any file.
        if (c.path == locked && ::geteuid() == 0)
            continue;
        try {
            CInstanceReader::ReadFile(c.path);
            ADD_FAILURE() << "read " << c.path;
        } catch (const CNestError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    ::chmod(locked.c_str(), 0600);
    // The same file readable again is read whole.
    EXPECT_EQ(CInstanceReader::ReadFile(locked).m_items.size(), 1u);
}

TEST(InstanceReader, NumbersInMessagesReadAsAPersonWritesThem)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {10000000.0, "10000000"},
        {1e6, "1000000"},
        {0.0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {52.3, "52.3"},
        {-2.5, "-2.5"},
        {9007199254740992.0, "9007199254740992"},
        {90.5, "90.5"},
        {1e-7, "0.0000001"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), c.text) << c.text;
}

TEST(InstanceReader, BoundsNestingAndSizeBeforeParsing)
{
    // Whatever a key the reader ignores holds is parsed all the same, so it is bounded too.
    auto withExtra = [](const std::string& extra) {
        return R"({"name": "t", "strip_height": 10, "x": )" + extra + R"(, "items": [)" + Item(kSquare) + "]}";
    };
    auto list = [](size_t count, const std::string& value) {
        std::string text = "[";
        for (size_t i = 0; i < count; ++i)
            text += (i ? "," : "") + value;
        return text + "]";
    };
    auto object = [](size_t count) {
        std::string text = "{";
        for (size_t i = 0; i < count; ++i)
            text += (i ? ",\"" : "\"") + std::to_string(i) + "\": 0";
        return text + "}";
    };
    const size_t values = CInstanceReader::kMaxValues, members = CInstanceReader::kMaxMembers;
    const struct {
        std::string text;
        std::string refusal; // "" when accepted
    } cases[] = {
        // The instance object is the first level: 31 more are allowed, 32 more are not.
        {withExtra(std::string(31, '[') + std::string(31, ']')), ""},
        {withExtra(std::string(32, '[') + std::string(32, ']')), "nested more than 32 deep"},
        {std::string(50u << 20, '['), "nested more than 32 deep"},
        // Brackets inside a text are no nesting, nor an escaped quote the end of one.
        {withExtra("\"" + std::string(100, '[') + "\\\"{{{\""), ""},
        // Values (counted as the lists and objects opened and the commas between): the instance with
        // "x": 0 counts 29, a list of n numbers in its place n more.
        {withExtra(list(values - 29, "0")), ""},
        {withExtra(list(values - 28, "0")), "more than 4194304 values"},
        {withExtra(list(values, "[]")), "more than 4194304 values"},
        // Object members: the instance has 10 besides.
        {withExtra(object(members - 10)), ""},
        {withExtra(object(members - 9)), "more than 65536 object members"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        try {
            const CNestInstance instance = CInstanceReader::ReadText(c.text);
            EXPECT_EQ(c.refusal, "") << "accepted";
            EXPECT_EQ(instance.m_items.size(), 1u);
        } catch (const CNestError& e) {
            EXPECT_EQ(std::string(e.what()), c.refusal);
        }
    }
}

TEST(InstanceReader, RefusesADirectoryOrAPipeWithoutWaiting)
{
    const std::filesystem::path dir = std::filesystem::path(SUITE_TEST_OUTPUT_DIR) / "instance_reader_not_a_file";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string pipe = (dir / "pipe.json").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {dir.string(), pipe}) {
        try {
            CInstanceReader::ReadFile(path); // a pipe with no writer would block here if it were opened
            ADD_FAILURE() << path << " was read";
        } catch (const CNestError& e) {
            EXPECT_EQ(std::string(e.what()), path + " is not a file");
        }
    }
    std::filesystem::remove_all(dir);
}
