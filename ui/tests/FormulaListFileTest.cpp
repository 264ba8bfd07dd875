// The calculator's formula list file: the count and length forms written and read byte for byte,
// damaged files refused with a reason and an empty list, and the file replaced in one step.
#include "FormulaListFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using B = std::vector<uint8_t>;

std::vector<std::string> Read(const B& bytes, bool& ok, std::string& error)
{
    std::vector<std::string> list = {"earlier"};
    ok = CFormulaListFile::Decode(bytes.data(), bytes.size(), list, error);
    return list;
}

} // namespace

TEST(FormulaListFile, CountAndLengthFormsRoundTrip)
{
    // 300 formulas: the count as one uint16.
    std::vector<std::string> many(300, "1");
    B bytes = CFormulaListFile::Encode(many);
    ASSERT_EQ(bytes.size(), 2u + 300u * 2u);
    EXPECT_EQ(bytes[0], 0x2C);
    EXPECT_EQ(bytes[1], 0x01);

    // Lengths 254 (one byte), 255 and 300 (0xFF, uint16), 0xFFFE (0xFF, 0xFFFF, uint32).
    struct Case {
        size_t length;
        B prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list = {std::string(c.length, 'x')};
        B b = CFormulaListFile::Encode(list);
        ASSERT_EQ(b.size(), 2 + c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(B(b.begin() + 2, b.begin() + 2 + static_cast<long>(c.prefix.size())), c.prefix) << c.length;
        bool ok;
        std::string error;
        EXPECT_EQ(Read(b, ok, error), list) << c.length;
        EXPECT_TRUE(ok) << error;
    }

    // 65535 formulas: 0xFFFF and the count as uint32; the list reads back in its order.
    std::vector<std::string> lots(65535);
    lots[0] = "first";
    lots.back() = "<胸围>/4";
    bytes = CFormulaListFile::Encode(lots);
    EXPECT_EQ(B(bytes.begin(), bytes.begin() + 6), (B{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    bool ok;
    std::string error;
    EXPECT_EQ(Read(bytes, ok, error), lots);

    // The long forms of short lengths and counts, which the writer does not make, are read too.
    EXPECT_EQ(Read(B{0xFF, 0xFF, 1, 0, 0, 0, 0xFF, 2, 0, 'a', 'b'}, ok, error), std::vector<std::string>{"ab"});
    EXPECT_TRUE(ok);
}

TEST(FormulaListFile, DamagedFilesAreRefusedWithAReasonAndNoList)
{
    const B cases[] = {
        {},                                      // no count
        {0x01},                                  // half a count
        {0xFF, 0xFF, 0x01, 0x00},                // half a uint32 count
        {0x02, 0x00, 0x01, 'a'},                 // fewer formulas than counted
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},    // a count far beyond the bytes
        {0x01, 0x00, 0x05, 'a', 'b'},            // a formula cut short
        {0x01, 0x00, 0xFF, 0x10},                // half a uint16 length
        {0x01, 0x00, 0xFF, 0xFE, 0xFF, 'a'},     // the length mark no writer makes
        {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, // a huge uint32 length
        {0x01, 0x00, 0x01, 'a', 'z'},            // bytes after the last formula
    };
    for (const B& c : cases) {
        bool ok = true;
        std::string error;
        std::vector<std::string> list = Read(c, ok, error);
        EXPECT_FALSE(ok) << c.size();
        EXPECT_TRUE(list.empty()) << c.size();
        EXPECT_FALSE(error.empty()) << c.size();
    }
}

TEST(FormulaListFile, LoadAndSaveOnDisk)
{
    const fs::path dir = fs::temp_directory_path() / ("fla-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / CFormulaListFile::kFileName).string();
    std::vector<std::string> list = {"x"};
    std::string error;
    EXPECT_EQ(CFormulaListFile::Load(path, list, error), CFormulaListFile::missing);
    EXPECT_TRUE(list.empty());

    const std::vector<std::string> saved = {"2+3", "abs(-x)"};
    ASSERT_TRUE(CFormulaListFile::Save(path, saved, error)) << error;
    EXPECT_EQ(CFormulaListFile::Load(path, list, error), CFormulaListFile::loaded);
    EXPECT_EQ(list, saved);

    // Damaged on disk: refused, and an empty list.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write("\x05\x00\x01", 3);
    }
    EXPECT_EQ(CFormulaListFile::Load(path, list, error), CFormulaListFile::damaged);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(error.empty());

    // A folder that cannot take the file: reported, and nothing is left behind.
    error.clear();
    EXPECT_FALSE(CFormulaListFile::Save((dir / "no-such-folder" / "f.fla").string(), saved, error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}
