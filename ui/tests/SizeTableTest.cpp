// The size table as its dialog edits it: the display modes and "等分" on the S/M/L example, the
// display unit, adding, moving and removing sizes and variables, the checks of OK, the change
// check per document, and reading and writing the file with failures reported.
#include "SizeTable.h"

#include "TextCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A random source that answers the given numbers in turn.
CSizeTable::RandomSource Sequence(std::vector<int> numbers)
{
    auto next = std::make_shared<size_t>(0);
    return [numbers, next] { return numbers[(*next)++ % numbers.size()]; };
}

// Sizes with one chest column stored as absolute steps in millimetres; base named base.
CSizeTableFile Stored(const std::vector<std::string>& names, const std::vector<float>& chest, const std::string& base)
{
    CSizeTableFile f;
    f.m_headings = {Utf8ToGb("P3(胸围)")};
    f.m_strBaseName = base;
    for (size_t i = 0; i < names.size(); ++i)
        f.m_sizes.push_back({names[i], 0x00102030u + static_cast<uint32_t>(i), {chest[i]}});
    return f;
}

std::vector<double> Column(const CSizeTable& t, int column = 0)
{
    std::vector<double> v;
    for (int r = 0; r < t.GetRowCount(); ++r)
        v.push_back(t.GetValue(r, column));
    return v;
}

std::vector<float> StoredColumn(const CSizeTableFile& f)
{
    std::vector<float> v;
    for (const SizeRecord& r : f.m_sizes)
        v.push_back(r.m_values.at(0));
    return v;
}

using V = std::vector<double>;

TEST(SizeTable, DisplayModesShowTheStepsAndWriteTheSameFileFromAnyDisplay)
{
    CSizeTable sml;
    sml.SetContent(Stored({"S", "M", "L"}, {-4, 88, 4}, "M"), CSizeTable::absoluteSteps);
    EXPECT_EQ(Column(sml), (V{-4, 88, 4}));
    sml.SetDisplayMode(CSizeTable::netSizes);
    EXPECT_EQ(Column(sml), (V{84, 88, 92}));
    sml.SetDisplayMode(CSizeTable::relativeSteps);
    EXPECT_EQ(Column(sml), (V{-4, 88, 4}));

    const std::vector<std::string> five = {"XS", "S", "M", "L", "XL"};
    const CSizeTableFile stored = Stored(five, {-8, -4, 88, 4, 8}, "M");
    const struct {
        int mode;
        V shown;
    } displays[] = {
        {CSizeTable::absoluteSteps, {-8, -4, 88, 4, 8}},
        {CSizeTable::netSizes, {80, 84, 88, 92, 96}},
        {CSizeTable::relativeSteps, {-4, -4, 88, 4, 4}},
    };
    for (const auto& from : displays) {
        // Opened in one display, changed to every other, written from each.
        for (const auto& to : displays) {
            CSizeTable t;
            t.SetContent(stored, from.mode);
            EXPECT_EQ(Column(t), from.shown) << from.mode;
            t.SetDisplayMode(to.mode);
            EXPECT_EQ(Column(t), to.shown) << from.mode << " to " << to.mode;
            EXPECT_EQ(t.Content(), stored) << from.mode << " to " << to.mode;
        }
    }
}

TEST(SizeTable, WithoutABaseTheHeaderRowIsABaseOfZeros)
{
    CSizeTable t;
    t.SetContent(Stored({"S", "M", "L"}, {84, 88, 92}, "none"), CSizeTable::absoluteSteps);
    ASSERT_EQ(t.GetBaseRow(), -1);
    t.SetDisplayMode(CSizeTable::relativeSteps);
    EXPECT_EQ(Column(t), (V{84, 4, 4}));
    t.SetDisplayMode(CSizeTable::netSizes);
    EXPECT_EQ(Column(t), (V{84, 88, 92}));
}

TEST(SizeTable, EqualStepsFillFromTheStepNextToTheBase)
{
    const std::vector<std::string> names = {"XS", "S", "M", "L", "XL"};
    const struct {
        const char* what;
        std::string base;
        std::vector<float> stored;
        int mode;
        V filled;
    } cases[] = {
        // The base last: the step above it, (b - r) × s in the absolute display.
        {"base last, absolute", "XL", {0, 0, 0, -4, 96}, CSizeTable::absoluteSteps, {-16, -12, -8, -4, 96}},
        {"base last, relative", "XL", {0, 0, 0, -4, 96}, CSizeTable::relativeSteps, {-4, -4, -4, -4, 96}},
        // Otherwise the step below it: (r - b) × s, or -s above and s below in the relative display.
        {"base inside, absolute", "M", {0, 0, 88, 4, 0}, CSizeTable::absoluteSteps, {-8, -4, 88, 4, 8}},
        {"base inside, relative", "M", {0, 0, 88, 4, 0}, CSizeTable::relativeSteps, {-4, -4, 88, 4, 4}},
        {"base first, absolute", "XS", {80, 4, 0, 0, 0}, CSizeTable::absoluteSteps, {80, 4, 8, 12, 16}},
        // The net display is left as it is.
        {"net", "M", {0, 0, 88, 4, 0}, CSizeTable::netSizes, {88, 88, 88, 92, 88}},
    };
    for (const auto& c : cases) {
        CSizeTable t;
        t.SetContent(Stored(names, c.stored, c.base), CSizeTable::absoluteSteps);
        t.SetDisplayMode(c.mode);
        t.FillEqualSteps();
        EXPECT_EQ(Column(t), c.filled) << c.what;
    }
}

TEST(SizeTable, ValuesAreShownInTheDisplayUnitAndStoredInMillimetres)
{
    CSizeTable cm(1);
    cm.SetContent(Stored({"M", "L"}, {880, 40}, "M"), CSizeTable::absoluteSteps);
    EXPECT_NEAR(cm.GetValue(1, 0), 4.0, 1e-6);
    cm.SetValue(1, 0, 4.0); // a chest step of 4.0 cm typed in
    EXPECT_EQ(StoredColumn(cm.Content()), (std::vector<float>{880.0f, 40.0f}));

    for (int unit = 0; unit <= 3; ++unit) {
        CSizeTable t(unit);
        const CSizeTableFile stored = Stored({"S", "M", "L"}, {-40, 880, 40}, "M");
        t.SetContent(stored, CSizeTable::relativeSteps);
        EXPECT_EQ(t.Content(), stored) << unit;
    }
    CSizeTable inch(2);
    inch.SetContent(Stored({"M"}, {254}, "M"), CSizeTable::absoluteSteps);
    EXPECT_NEAR(inch.GetValue(0, 0), 10.0, 1e-5);
}

TEST(SizeTable, SizesAreAddedInSeriesOrderMovedAndRemovedWithTheirRows)
{
    // Channels from 0, 32767 and 16383: 55, 255 and 55 + 16383·200/32767 = 154.
    CSizeTable t(0, Sequence({0, 32767, 16383}));
    EXPECT_EQ(t.RandomColor(), 55u | (255u << 8) | (154u << 16));

    const std::vector<std::string> series = {"XS", "S", "M", "L", "XL"};
    EXPECT_EQ(t.InsertSize(t.SeriesInsertIndex(series, 2), "M"), CSizeTable::added);
    EXPECT_EQ(t.InsertSize(t.SeriesInsertIndex(series, 4), "XL"), CSizeTable::added);
    EXPECT_EQ(t.InsertSize(t.SeriesInsertIndex(series, 0), "XS"), CSizeTable::added);
    EXPECT_EQ(t.InsertSize(t.SeriesInsertIndex(series, 3), "L"), CSizeTable::added);
    int existing = -1;
    EXPECT_EQ(t.InsertSize(0, "L", &existing), CSizeTable::duplicate);
    EXPECT_EQ(existing, 2);
    EXPECT_EQ(t.InsertSize(0, ""), CSizeTable::invalid);
    EXPECT_EQ(t.InsertSize(0, std::string(CSizeTableFile::kMaxText + 1, 'x')), CSizeTable::invalid);
    std::vector<std::string> names;
    for (int r = 0; r < t.GetRowCount(); ++r)
        names.push_back(t.GetRow(r).m_strName);
    EXPECT_EQ(names, (std::vector<std::string>{"XS", "M", "L", "XL"}));
    EXPECT_EQ(t.GetRow(0).m_values.size(), 0u);

    // Typed sizes: after the selected row, or last.
    EXPECT_EQ(t.TypedInsertIndex(-1), 4);
    EXPECT_EQ(t.TypedInsertIndex(0), 1);
    EXPECT_EQ(t.TypedInsertIndex(3), 4);

    // The base mark and the values move with the row; nothing moves past the ends.
    ASSERT_EQ(t.AddVariable("P3", Utf8ToGb("胸围")), CSizeTable::added);
    t.SetBaseRow(1);
    t.SetValue(1, 0, 88.0);
    const uint32_t colour = t.GetRow(1).m_crColor;
    EXPECT_EQ(t.MoveSize(1, -1), 0);
    EXPECT_EQ(t.GetBaseRow(), 0);
    EXPECT_EQ(t.GetValue(0, 0), 88.0);
    EXPECT_EQ(t.GetRow(0).m_crColor, colour);
    EXPECT_EQ(t.MoveSize(0, -1), 0);
    EXPECT_EQ(t.MoveSize(3, +1), 3);
    EXPECT_EQ(t.InsertSize(0, "XXS"), CSizeTable::added);
    EXPECT_EQ(t.GetBaseRow(), 1);
    t.RemoveSize(0);
    EXPECT_EQ(t.GetBaseRow(), 0);
    t.RemoveSize(0);
    EXPECT_EQ(t.GetBaseRow(), -1);
}

TEST(SizeTable, VariablesAreTypedAsNameAndMeaningAndRefusedTwice)
{
    const struct {
        const char* typed;
        bool split;
        const char* name;
        const char* meaning;
    } cases[] = {
        {"P9 腰围", true, "P9", "腰围"}, {"P9,腰围", true, "P9", "腰围"}, {"P9 a,b", true, "P9", "a,b"},
        {"P9", false, "", ""},           {"P9,", false, "", ""},         {"P9 ", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string name, meaning;
        EXPECT_EQ(CSizeTable::SplitVariableText(c.typed, name, meaning), c.split) << c.typed;
        if (c.split) {
            EXPECT_EQ(name, c.name) << c.typed;
            EXPECT_EQ(meaning, c.meaning) << c.typed;
        }
    }

    CSizeTable t;
    t.InsertSize(0, "M");
    EXPECT_EQ(t.AddVariable("P9", "腰围"), CSizeTable::added);
    EXPECT_EQ(t.GetHeading(0), "P9(腰围)");
    EXPECT_EQ(t.GetRow(0).m_values, (V{0.0}));
    int existing = -1;
    EXPECT_EQ(t.AddVariable("P9", "臀围", &existing), CSizeTable::duplicate);
    EXPECT_EQ(existing, 0);
    EXPECT_EQ(t.AddVariable("P1(", "x"), CSizeTable::invalid);
    EXPECT_EQ(t.AddVariable("P1", "x)"), CSizeTable::invalid);
    EXPECT_EQ(t.AddVariable("P1", std::string(260, 'm')), CSizeTable::invalid);
    EXPECT_EQ(t.AddVariable("P1", "a"), CSizeTable::added);
    t.SetValue(0, 1, 5.0);
    t.RemoveVariable(0);
    EXPECT_EQ(t.GetColumnCount(), 1);
    EXPECT_EQ(t.GetRow(0).m_values, (V{5.0}));
}

TEST(SizeTable, OkNeedsSizesAndOneBaseAndComparesWithItsOwnDocumentsFile)
{
    CSizeTable t;
    EXPECT_EQ(t.CheckBeforeWrite(), "至少应有一个号型");
    t.InsertSize(0, "M");
    EXPECT_EQ(t.CheckBeforeWrite(), "必须设置一个基本号型");
    t.SetBaseRow(0);
    EXPECT_EQ(t.CheckBeforeWrite(), "");
    // A size renamed to another's name would make the base ambiguous in the file.
    t.InsertSize(1, "L");
    t.SetSizeName(1, "M");
    EXPECT_EQ(t.CheckBeforeWrite(), "已经选择了这个号型");
    t.RemoveSize(1);
    EXPECT_TRUE(t.ChangedSinceRead()); // nothing was read for this document

    // Each table compares with what it read itself, whatever another document read.
    CSizeTable coat, skirt;
    coat.SetContent(Stored({"S", "M", "L"}, {-4, 88, 4}, "M"), CSizeTable::absoluteSteps);
    skirt.SetContent(Stored({"M"}, {70}, "M"), CSizeTable::absoluteSteps);
    EXPECT_FALSE(coat.ChangedSinceRead());
    EXPECT_FALSE(skirt.ChangedSinceRead());
    coat.SetValue(0, 0, -5.0); // values are no change of the sizes
    EXPECT_FALSE(coat.ChangedSinceRead());
    coat.MoveSize(0, +1);
    EXPECT_TRUE(coat.ChangedSinceRead());
    coat.MoveSize(1, -1);
    coat.RemoveSize(2);
    EXPECT_TRUE(coat.ChangedSinceRead());
}

class SizeTableFiles : public ::testing::Test {
protected:
    SizeTableFiles()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SizeTableFiles() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    // One folder per test: CTest runs the tests of this fixture side by side.
    fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "sizetable" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(SizeTableFiles, OpeningReadsTheDocumentsFileInTheStoredDisplay)
{
    const CSizeTableFile stored = Stored({"S", "M", "L"}, {-4, 88, 4}, "M");
    std::string error;
    ASSERT_TRUE(stored.Save(Path("coat.psn"), error)) << error;
    WriteBytes(Path("coat.bpd"), {1});
    WriteBytes(Path("empty.psn"), {});
    WriteBytes(Path("bad.psn"), {1, 0, 0, 0, 0, 0});

    // A pattern saved as coat.bpd has its table in coat.psn, not in the registry's file.
    const std::string located = CSizeTable::LocateFile(Path("empty.psn"), true, Path("coat.bpd"), "");
    EXPECT_EQ(located, Path("coat.psn"));
    EXPECT_EQ(CSizeTable::LocateFile(Path("empty.psn"), false, Path("coat.bpd"), ""), Path("empty.psn"));
    EXPECT_EQ(CSizeTable::LocateFile(Path("coat.psn"), true, "", Path("gone.tmp")), "");
    EXPECT_EQ(CSizeTable::LocateFile(Path("coat.psn"), true, Path("skirt.bpd"), ""), "");

    CSizeTable t;
    EXPECT_EQ(t.Open(located, CSizeTable::netSizes, error), CSizeTableFile::loaded);
    EXPECT_TRUE(t.FileWasRead());
    EXPECT_EQ(t.GetDisplayMode(), CSizeTable::netSizes);
    EXPECT_EQ(Column(t), (V{84, 88, 92}));
    EXPECT_EQ(t.GetRow(0).m_crColor, 0x00102030u);

    // A damaged file leaves the table as it was and says why.
    error.clear();
    EXPECT_EQ(t.Open(Path("bad.psn"), CSizeTable::absoluteSteps, error), CSizeTableFile::failed);
    EXPECT_NE(error.find("文件格式不对或文件已损坏"), std::string::npos) << error;
    EXPECT_EQ(t.Content(), stored);

    // An empty file is no table, in the absolute display whatever was stored.
    CSizeTable empty;
    EXPECT_EQ(empty.Open(Path("empty.psn"), CSizeTable::relativeSteps, error), CSizeTableFile::noTable);
    EXPECT_EQ(empty.GetDisplayMode(), CSizeTable::absoluteSteps);
    EXPECT_EQ(empty.GetRowCount(), 0);
    EXPECT_FALSE(empty.FileWasRead());
}

TEST_F(SizeTableFiles, SavingTriesTheDocumentsPathAndOtherwiseSaysWhy)
{
    EXPECT_EQ(CSizeTable::TargetPath(true, Path("auto.psn"), Path("coat.bpd"), "reg"), Path("auto.psn"));
    EXPECT_EQ(CSizeTable::TargetPath(false, Path("auto.psn"), Path("coat.bpd"), "reg"), Path("coat.psn"));
    EXPECT_EQ(CSizeTable::TargetPath(false, "", "", "reg"), "reg");

    CSizeTable t;
    t.SetContent(Stored({"S", "M", "L"}, {-4, 88, 4}, "M"), CSizeTable::absoluteSteps);
    const std::string nowhere = Path("missing-folder/coat.psn");
    std::string error;
    EXPECT_EQ(t.Save(nowhere, Path("coat.psn"), error), Path("coat.psn"));
    CSizeTableFile back;
    EXPECT_EQ(back.Load(Path("coat.psn"), error), CSizeTableFile::loaded);
    EXPECT_EQ(back, t.Content());

    error.clear();
    EXPECT_EQ(t.Save(nowhere, Path("missing-folder/other.psn"), error), "");
    EXPECT_NE(error.find("missing-folder/coat.psn"), std::string::npos) << error;
    EXPECT_NE(error.find("missing-folder/other.psn"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Path("missing-folder")));
    error.clear();
    EXPECT_EQ(t.Save("", "", error), "");
    EXPECT_FALSE(error.empty());
}

} // namespace
