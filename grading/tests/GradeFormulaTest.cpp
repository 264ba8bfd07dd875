// Grade formulas filled into the amounts as the keypad's Enter and the Enter key fill them, and the
// rule library: its file, its proposals, its deletions and its damaged files.
#include "Deliverable.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/GradeApp.h"
#include "grade/GradeFormula.h"
#include "grade/Regrade.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace grade_formula_test {

const std::string kChest = Utf8ToGb("P3(胸围)");

// Sizes S, M (base), L, XL with B as given (the base holds the net measurement).
std::vector<PieceSizeRecord> Sizes(std::vector<float> b)
{
    const char* names[] = {"S", "M", "L", "XL"};
    std::vector<PieceSizeRecord> out;
    for (size_t i = 0; i < b.size(); ++i)
        out.push_back(MakeGradeSizeRecord(names[i], 0, i == 1, {{kChest, b[i]}}));
    return out;
}

std::vector<double> Column(const PointGradeAmounts& a, int column)
{
    std::vector<double> out;
    for (int r = 0; r < a.Rows(); ++r)
        out.push_back(a.Get(r, column));
    return out;
}

class GradeFormulaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        SetCurrentDeliverable(Deliverable::Gradora);
        m_unit = g_nDisplayUnit;
        m_dir = shelltest::MakeTempDir("grade-formula");
    }
    void TearDown() override
    {
        g_nDisplayUnit = m_unit;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        CSettingsStore::Instance().DeleteValue(GradoraProfileKey("Settings"), CGradeFormulaLibrary::kPathValue);
        SetCurrentDeliverable(Deliverable::Velmora);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    CMessageBoxCapture m_box;
    int m_unit = 0;
    std::string m_dir;
};

TEST_F(GradeFormulaTest, BothEntersFillTheColumnSizeBySizeOrStepByStep)
{
    const struct {
        const char* what;
        std::string formula;
        bool steps;
        int mode;
        int unit;
        std::vector<float> b;
        std::vector<double> expected;
        bool ok;
    } cases[] = {
        {"keypad, absolute", "P3/4", false, kAbsoluteAmounts, 0, {-4, 88, 4, 8}, {-1, 0, 1, 2}, true},
        {"keypad, relative", "P3/4", false, kRelativeAmounts, 0, {-4, 88, 4, 8}, {-1, 0, 1, 1}, true},
        {"Enter key, absolute", "P3/4", true, kAbsoluteAmounts, 0, {-4, 88, 4, 8}, {1, 0, 1, 4}, true},
        {"Enter key, a constant step", "5", true, kAbsoluteAmounts, 0, {-4, 88, 4, 8}, {-5, 0, 5, 10}, true},
        {"empty box, keypad", "", false, kAbsoluteAmounts, 0, {-4, 88, 4, 8}, {0, 0, 0, 0}, true},
        {"empty box, Enter key", "", true, kRelativeAmounts, 0, {-4, 88, 4, 8}, {0, 0, 0, 0}, true},
        {"centimetres: 1 is 10 mm", "1", false, kAbsoluteAmounts, 1, {-4, 88, 4, 8}, {10, 0, 10, 10}, true},
        // 8/P3 fails at L (P3 = 0): L and XL keep what they held.
        {"error keeps the later rows", "8/P3", false, kAbsoluteAmounts, 0, {-4, 88, 0, 8}, {-2, 0, 7, 7}, false},
        {"error keeps the later rows, relative", "8/P3", false, kRelativeAmounts, 0, {-4, 88, 0, 8}, {-2, 0, 7, 7},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_nDisplayUnit = c.unit;
        m_box.m_requests.clear();
        PointGradeAmounts a(4, 1, 2);
        for (int r : {0, 2, 3})
            a.Set(r, kAmountX, 7);
        EXPECT_EQ(c.steps ? FillFormulaSteps(c.formula, kAmountX, c.mode, Sizes(c.b), &a)
                          : FillFormulaColumn(c.formula, kAmountX, c.mode, Sizes(c.b), &a),
                  c.ok);
        EXPECT_EQ(Column(a, kAmountX), c.expected);
        EXPECT_EQ(Column(a, kAmountY), std::vector<double>(4, 0.0));
        EXPECT_EQ(m_box.m_requests.empty(), c.ok) << "the evaluator tells its error once";
    }
}

TEST_F(GradeFormulaTest, TheVariableListAndTheKeypadGiveTheirTexts)
{
    std::vector<PieceSizeRecord> sizes = {
        MakeGradeSizeRecord("M", 0, true, {{kChest, 880}, {Utf8ToGb("W2(腰围)"), 700}, {"H", 900}})};
    const std::vector<FormulaVariable> vars = FormulaVariables(sizes);
    ASSERT_EQ(vars.size(), 3u);
    EXPECT_EQ(vars[0].variable, "P3");
    EXPECT_EQ(vars[0].meaning, Utf8ToGb("胸围"));
    EXPECT_EQ(vars[1].variable, "W2");
    EXPECT_EQ(vars[2].variable, "H");
    EXPECT_EQ(vars[2].meaning, "");
    EXPECT_TRUE(FormulaVariables({}).empty());

    std::string typed;
    for (int id : {1116, 1151, 1152, 1139, 1155, 1132, 1159, 1117, 1118, 1154, 1119, 1153, 1128, 1150, 1140})
        typed += KeypadText(id);
    EXPECT_EQ(typed, "(12.5+9)/4*3-0^");
    EXPECT_EQ(KeypadText(1120), "");
}

TEST_F(GradeFormulaTest, TheRuleLibraryProposesNamesAndDeletesTheItemChosen)
{
    CGradeFormulaLibrary library;
    library.Add("P3/4", "a", 1);
    library.Add("P3/8", "b", 2);
    EXPECT_EQ(library.ProposedName(1), Utf8ToGb("公式3(dx)"));
    EXPECT_EQ(library.ProposedName(2), Utf8ToGb("公式3(dy)"));
    EXPECT_EQ(library.ProposedName(0), Utf8ToGb("公式3"));
    // A formula already kept opens no name dialog: the dialog asks Contains first.
    EXPECT_TRUE(library.Contains("P3/4"));
    EXPECT_FALSE(library.Contains("P3/4 "));

    // Two rules of one formula: deleting the second item removes the second.
    library.Add("P3/4", "c", 2);
    ASSERT_TRUE(library.RemoveAt(2));
    EXPECT_EQ(library.Rules().names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(library.Rules().axes, (std::vector<std::string>{"dx", "dy"}));
    EXPECT_FALSE(library.RemoveAt(2));
    EXPECT_FALSE(library.RemoveAt(-1));
}

// The fixture written from the format's table: three arrays, counts as uint16, strings with a
// one-byte length.
TEST_F(GradeFormulaTest, ALibraryOfTwoRulesIsWrittenByteForByteAndReadBack)
{
    const std::vector<uint8_t> fixture = {
        2, 0, 4, 'P', '3', '/', '4', 6, 'W', '1', '/', '4', '+', '1', // formulas
        2, 0, 2, 'a', '1', 2, 'b', '2',                     // names
        2, 0, 2, 'd', 'x', 2, 'd', 'y',                     // axes
    };
    CGradeFormulaLibrary library;
    library.Add("P3/4", "a1", 1);
    library.Add("W1/4+1", "b2", 2);
    const std::string path = Path("Formulae.fla");
    std::string error;
    ASSERT_TRUE(library.SaveIfChanged(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), fixture);

    CGradeFormulaLibrary again;
    EXPECT_EQ(again.Load(path, error), CGradeFormulaLibrary::loaded);
    EXPECT_EQ(again.Rules().formulas, library.Rules().formulas);
    EXPECT_EQ(again.Rules().names, library.Rules().names);
    EXPECT_EQ(again.Rules().axes, library.Rules().axes);
    EXPECT_FALSE(again.Changed());
}

TEST_F(GradeFormulaTest, ADamagedLibraryIsToldStartsEmptyAndIsNotRewritten)
{
    const std::vector<uint8_t> good = EncodeFormulaLibrary({{"P3/4", "W"}, {"a", "b"}, {"dx", "dy"}});
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
    std::vector<uint8_t> tooMany = good;
    tooMany[0] = 0xFE; // more formulas than bytes
    std::vector<uint8_t> longString = good;
    longString[2] = 0xF0; // a formula longer than the file
    std::vector<uint8_t> badForm = good;
    badForm[2] = 0xFF; // 0xFF, then 0xFFFE: a length form the writer never makes
    badForm.insert(badForm.begin() + 3, {0xFE, 0xFF});
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    const std::vector<uint8_t> unequal = EncodeFormulaLibrary({{"P3/4", "W"}, {"a"}, {"dx", "dy"}});
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"one byte", {2}},
        {"cut inside the names", cut(good.size() - 9)},
        {"cut before the axes", cut(good.size() - 8)},
        {"count past the end", tooMany},
        {"length past the end", longString},
        {"unknown length form", badForm},
        {"bytes after the axes", trailing},
        {"counts that differ", unequal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("damaged.fla");
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        CGradeFormulaLibrary library;
        std::string error;
        EXPECT_EQ(library.Load(path, error), CGradeFormulaLibrary::damaged);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(library.Count(), 0u);
        // Closing without a change leaves the damaged file as it is.
        EXPECT_TRUE(library.SaveIfChanged(path, error));
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), c.bytes);
    }
    CGradeFormulaLibrary none;
    std::string error;
    EXPECT_EQ(none.Load(Path("missing.fla"), error), CGradeFormulaLibrary::missing);
}

TEST_F(GradeFormulaTest, TheLibraryLivesInTheSettingsDirectoryUnlessTheProfileNamesAFile)
{
    CSettingsStore& store = CSettingsStore::Instance();
    const std::string section = GradoraProfileKey("Settings");
    const std::string beside = (std::filesystem::path(CSettingsStore::Directory()) / "Formulae.fla").string();
    const std::string kept = Path("kept.fla");
    std::ofstream(kept, std::ios::binary) << std::string("\0\0\0\0\0\0", 6);
    const struct {
        const char* what;
        std::optional<std::string> value;
        std::string expected;
    } cases[] = {
        {"no value", std::nullopt, beside},
        {"lost", "lost", beside},
        {"a missing file", Path("gone.fla"), beside},
        {"an existing file", kept, kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.DeleteValue(section, CGradeFormulaLibrary::kPathValue);
        if (c.value)
            store.SetString(section, CGradeFormulaLibrary::kPathValue, *c.value);
        EXPECT_EQ(CGradeFormulaLibrary::Locate(), c.expected);
        std::string now;
        EXPECT_TRUE(store.GetString(section, "Fomula  File Name", now));
        EXPECT_EQ(now, c.expected);
    }
}

TEST_F(GradeFormulaTest, ALibraryThatCannotBeWrittenSaysWhyAndKeepsTheOldFile)
{
    CGradeFormulaLibrary library;
    library.Add("P3/4", "a", 1);
    std::string error;
    EXPECT_FALSE(library.SaveIfChanged(Path("no-such-dir/Formulae.fla"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(library.Changed());
}

} // namespace grade_formula_test
