// The standard size series and part variables in the settings store: comma lists kept whole
// however long, and what the custom series and custom variable dialogs write on OK.
#include "StandardSeries.h"

#include "SettingsStore.h"
#include "TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class StandardSeriesTest : public ::testing::Test {
protected:
    StandardSeriesTest()
    {
        store.DeleteKey(CStandardSeries::kSizeSeriesKey);
        store.DeleteKey(CStandardSeries::kPartSeriesKey);
    }
    ~StandardSeriesTest() override
    {
        store.DeleteKey(CStandardSeries::kSizeSeriesKey);
        store.DeleteKey(CStandardSeries::kPartSeriesKey);
    }

    std::string Value(const char* key, const std::string& name)
    {
        std::string v;
        store.GetString(key, name, v);
        return v;
    }

    CSettingsStore& store = CSettingsStore::Instance();
};

TEST_F(StandardSeriesTest, ListsAreItemsEachFollowedByACommaAndReadWhole)
{
    EXPECT_EQ(CStandardSeries::SplitList("S,M,L,"), (Strings{"S", "M", "L"}));
    EXPECT_EQ(CStandardSeries::SplitList("S,M,L"), (Strings{"S", "M"})); // text after the last "," is ignored
    EXPECT_EQ(CStandardSeries::SplitList(",,"), (Strings{"", ""}));
    EXPECT_EQ(CStandardSeries::SplitList(""), Strings{});
    EXPECT_EQ(CStandardSeries::JoinList({"S", "M"}), "S,M,");

    // A series of 100 sizes is far beyond 255 bytes: every size is read back.
    Strings sizes;
    for (int i = 0; i < 100; ++i)
        sizes.push_back("SIZE" + std::to_string(i));
    EXPECT_EQ(CStandardSeries::SaveCustomSeries("Long", sizes, [](const std::string&) { return true; }),
              CStandardSeries::saved);
    Strings read;
    ASSERT_TRUE(CStandardSeries::SeriesSizes("Long", read));
    EXPECT_EQ(read, Strings(sizes.begin(), sizes.begin() + CStandardSeries::kMaxCustomRows));
    store.SetString(CStandardSeries::kSizeSeriesKey, "Long", CStandardSeries::JoinList(sizes));
    ASSERT_TRUE(CStandardSeries::SeriesSizes("Long", read));
    EXPECT_EQ(read, sizes);

    // A value that cannot be read leaves the list as it was; a missing key is made, empty.
    EXPECT_FALSE(CStandardSeries::SeriesSizes("none", read));
    EXPECT_EQ(read, sizes);
    store.DeleteKey(CStandardSeries::kSizeSeriesKey);
    ASSERT_TRUE(CStandardSeries::SeriesSizes("none", read));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(store.KeyExists(CStandardSeries::kSizeSeriesKey));
}

TEST_F(StandardSeriesTest, ACustomSeriesIsAppendedOrReplacedOnlyWhenTheUserSaysSo)
{
    EXPECT_EQ(CStandardSeries::CheckCustomSeries("", {"S"}), "没有输入号型名称");
    EXPECT_EQ(CStandardSeries::CheckCustomSeries("A", {"", "M"}), "必须至少输入一个号型");
    EXPECT_EQ(CStandardSeries::CheckCustomSeries("A", {"S"}), "");

    std::vector<std::string> asked;
    auto answer = [&](bool yes) {
        return [&asked, yes](const std::string& name) {
            asked.push_back(name);
            return yes;
        };
    };
    EXPECT_EQ(CStandardSeries::SaveCustomSeries("A", {"S", "M", "L"}, answer(true)), CStandardSeries::saved);
    EXPECT_EQ(Value(CStandardSeries::kSizeSeriesKey, CStandardSeries::kSeriesNamesValue), "A,");
    EXPECT_EQ(Value(CStandardSeries::kSizeSeriesKey, "A"), "S,M,L,");
    EXPECT_EQ(CStandardSeries::SaveCustomSeries("B", {"1", "2", "", "4"}, answer(true)), CStandardSeries::saved);
    EXPECT_EQ(Value(CStandardSeries::kSizeSeriesKey, "B"), "1,2,");
    EXPECT_TRUE(asked.empty());

    // No: nothing changes. Yes: the series moves to the end with its new sizes.
    EXPECT_EQ(CStandardSeries::SaveCustomSeries("A", {"XL"}, answer(false)), CStandardSeries::kept);
    EXPECT_EQ(CStandardSeries::SeriesNames(), (Strings{"A", "B"}));
    EXPECT_EQ(Value(CStandardSeries::kSizeSeriesKey, "A"), "S,M,L,");
    EXPECT_EQ(CStandardSeries::SaveCustomSeries("A", {"XL"}, answer(true)), CStandardSeries::saved);
    EXPECT_EQ(CStandardSeries::SeriesNames(), (Strings{"B", "A"}));
    EXPECT_EQ(Value(CStandardSeries::kSizeSeriesKey, "A"), "XL,");
    EXPECT_EQ(asked, (Strings{"A", "A"}));
}

TEST_F(StandardSeriesTest, CustomVariablesAreNumberedOnFromTheLastStandardOne)
{
    store.SetString(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartVariablesValue, "P1,P12,P99");
    store.SetString(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartNamesValue,
                    Utf8ToGb("胸围,腰围,臀围,"));
    const auto standard = CStandardSeries::StandardVariables();
    ASSERT_EQ(standard.size(), 2u); // paired while both lists hold an item
    EXPECT_EQ(standard[1].first, "P12");
    EXPECT_EQ(standard[1].second, Utf8ToGb("腰围"));
    EXPECT_EQ(CStandardSeries::VariableNumber(standard.back().first), 12);
    EXPECT_EQ(CStandardSeries::VariableNumber("P"), 0);
    EXPECT_EQ(CStandardSeries::VariableNumber("PX"), 0);

    const Strings rows = {Utf8ToGb("肩宽"), Utf8ToGb("袖长"), "", Utf8ToGb("裤长")};
    const auto added = CStandardSeries::NumberedVariables(12, rows);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].first, "P13");
    EXPECT_EQ(added[1].first, "P14");
    EXPECT_EQ(added[1].second, Utf8ToGb("袖长"));

    ASSERT_TRUE(CStandardSeries::SaveCustomVariables(12, rows));
    EXPECT_EQ(Value(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartVariablesValue), "P1,P12,P13,P14,");
    EXPECT_EQ(Value(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartNamesValue),
              Utf8ToGb("胸围,腰围,臀围,肩宽,袖长,"));
}

// A "," ends a list item: one inside a series name, a size or a meaning would split it and move
// every later item (and its partner) by one, so such texts are refused and nothing is written.
TEST_F(StandardSeriesTest, ACommaInAStoredTextIsRefusedAndNothingIsWritten)
{
    const auto yes = [](const std::string&) { return true; };
    ASSERT_EQ(CStandardSeries::SaveCustomSeries("A", {"S", "M"}, yes), CStandardSeries::saved);
    store.SetString(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartVariablesValue, "P1,");
    store.SetString(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartNamesValue, Utf8ToGb("胸围,"));

    EXPECT_EQ(CStandardSeries::CheckCustomSeries("B,C", {"S"}), "号型名称中不能有逗号(,)");
    EXPECT_EQ(CStandardSeries::CheckCustomSeries("B", {"S", "160/84,A"}), "号型中不能有逗号(,)");
    // Only the rows that are stored count: those after the first empty one are not.
    EXPECT_EQ(CStandardSeries::CheckCustomSeries("B", {"S", "", "x,y"}), "");
    EXPECT_EQ(CStandardSeries::CheckCustomVariables({Utf8ToGb("肩宽"), Utf8ToGb("袖长,左")}),
              "变量含义中不能有逗号(,)");
    EXPECT_EQ(CStandardSeries::CheckCustomVariables({Utf8ToGb("肩宽"), "", "a,b"}), "");

    EXPECT_EQ(CStandardSeries::SaveCustomSeries("B,C", {"S"}, yes), CStandardSeries::failed);
    EXPECT_EQ(CStandardSeries::SaveCustomSeries("B", {"S", "160/84,A"}, yes), CStandardSeries::failed);
    EXPECT_FALSE(CStandardSeries::SaveCustomVariables(1, {Utf8ToGb("肩宽"), Utf8ToGb("袖长,左")}));
    EXPECT_EQ(Value(CStandardSeries::kSizeSeriesKey, CStandardSeries::kSeriesNamesValue), "A,");
    EXPECT_EQ(Value(CStandardSeries::kSizeSeriesKey, "A"), "S,M,");
    std::string b;
    EXPECT_FALSE(store.GetString(CStandardSeries::kSizeSeriesKey, "B", b));
    EXPECT_EQ(Value(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartVariablesValue), "P1,");
    EXPECT_EQ(Value(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartNamesValue), Utf8ToGb("胸围,"));
    EXPECT_EQ(CStandardSeries::StandardVariables().size(), 1u);
}

} // namespace
