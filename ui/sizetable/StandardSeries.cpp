#include "StandardSeries.h"

#include "SettingsStore.h"

#include <cstdlib>

const char* const CStandardSeries::kSizeSeriesKey = "Software\\KEST Software\\GRADORA\\Standard Size Series";
const char* const CStandardSeries::kPartSeriesKey = "Software\\KEST Software\\GRADORA\\Standard Part Series";
const char* const CStandardSeries::kSeriesNamesValue = "Standard Size Series Name";
const char* const CStandardSeries::kPartNamesValue = "Standard Part Name";
const char* const CStandardSeries::kPartVariablesValue = "Standard Part Variable Name";

namespace {

std::vector<std::string> ReadList(const char* key, const std::string& value)
{
    std::string text;
    if (!CSettingsStore::Instance().GetString(key, value, text))
        return {};
    return CStandardSeries::SplitList(text);
}

} // namespace

std::vector<std::string> CStandardSeries::SplitList(const std::string& value)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t comma = value.find(','); comma != std::string::npos; comma = value.find(',', start)) {
        items.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

std::string CStandardSeries::JoinList(const std::vector<std::string>& items)
{
    std::string value;
    for (const std::string& item : items)
        value += item + ",";
    return value;
}

std::vector<std::string> CStandardSeries::LeadingRows(const std::vector<std::string>& rows)
{
    std::vector<std::string> leading;
    for (const std::string& row : rows) {
        if (row.empty() || static_cast<int>(leading.size()) == kMaxCustomRows)
            break;
        leading.push_back(row);
    }
    return leading;
}

std::vector<std::string> CStandardSeries::SeriesNames()
{
    return ReadList(kSizeSeriesKey, kSeriesNamesValue);
}

bool CStandardSeries::SeriesSizes(const std::string& series, std::vector<std::string>& sizes)
{
    CSettingsStore& store = CSettingsStore::Instance();
    if (!store.KeyExists(kSizeSeriesKey)) {
        store.CreateKey(kSizeSeriesKey);
        sizes.clear();
        return true;
    }
    std::string text;
    if (!store.GetString(kSizeSeriesKey, series, text))
        return false;
    sizes = SplitList(text);
    return true;
}

std::vector<std::pair<std::string, std::string>> CStandardSeries::StandardVariables()
{
    const std::vector<std::string> names = ReadList(kPartSeriesKey, kPartVariablesValue);
    const std::vector<std::string> meanings = ReadList(kPartSeriesKey, kPartNamesValue);
    std::vector<std::pair<std::string, std::string>> variables;
    for (size_t i = 0; i < names.size() && i < meanings.size(); ++i)
        variables.emplace_back(names[i], meanings[i]);
    return variables;
}

int CStandardSeries::VariableNumber(const std::string& name)
{
    if (name.size() < 2)
        return 0;
    const long n = std::strtol(name.c_str() + 1, nullptr, 10);
    return (n > 0 && n < 1000000) ? static_cast<int>(n) : 0;
}

std::vector<std::pair<std::string, std::string>> CStandardSeries::NumberedVariables(int lastNumber,
                                                                                    const std::vector<std::string>& rows)
{
    std::vector<std::pair<std::string, std::string>> variables;
    const std::vector<std::string> meanings = LeadingRows(rows);
    for (size_t i = 0; i < meanings.size(); ++i)
        variables.emplace_back("P" + std::to_string(lastNumber + static_cast<int>(i) + 1), meanings[i]);
    return variables;
}

namespace {

// A "," ends an item of a stored list: an item holding one would be read back as two, and every
// later item, and its partner in a paired list, would move by one.
bool AnyHoldsComma(const std::vector<std::string>& items)
{
    for (const std::string& item : items)
        if (item.find(',') != std::string::npos)
            return true;
    return false;
}

} // namespace

std::string CStandardSeries::CheckCustomSeries(const std::string& series, const std::vector<std::string>& rows)
{
    if (series.empty())
        return "没有输入号型名称";
    if (rows.empty() || rows.front().empty())
        return "必须至少输入一个号型";
    if (series.find(',') != std::string::npos)
        return "号型名称中不能有逗号(,)";
    if (AnyHoldsComma(LeadingRows(rows)))
        return "号型中不能有逗号(,)";
    return {};
}

std::string CStandardSeries::CheckCustomVariables(const std::vector<std::string>& rows)
{
    if (AnyHoldsComma(LeadingRows(rows)))
        return "变量含义中不能有逗号(,)";
    return {};
}

CStandardSeries::SaveResult CStandardSeries::SaveCustomSeries(const std::string& series,
                                                              const std::vector<std::string>& rows,
                                                              const std::function<bool(const std::string&)>& replace)
{
    if (series.find(',') != std::string::npos || AnyHoldsComma(LeadingRows(rows)))
        return failed;
    CSettingsStore& store = CSettingsStore::Instance();
    store.CreateKey(kSizeSeriesKey);
    std::vector<std::string> names;
    for (const std::string& name : ReadList(kSizeSeriesKey, kSeriesNamesValue)) {
        if (name == series) {
            if (!replace(series))
                return kept;
            continue; // dropped here, appended at the end
        }
        names.push_back(name);
    }
    names.push_back(series);
    if (!store.SetString(kSizeSeriesKey, kSeriesNamesValue, JoinList(names)) ||
        !store.SetString(kSizeSeriesKey, series, JoinList(LeadingRows(rows))))
        return failed;
    return saved;
}

bool CStandardSeries::SaveCustomVariables(int lastNumber, const std::vector<std::string>& rows)
{
    if (!CheckCustomVariables(rows).empty())
        return false;
    CSettingsStore& store = CSettingsStore::Instance();
    store.CreateKey(kPartSeriesKey);
    // The lists are written back from their items, so that text after a last "," (which every
    // reader ignores) cannot run into the first new item.
    std::string meanings = JoinList(ReadList(kPartSeriesKey, kPartNamesValue));
    std::string names = JoinList(ReadList(kPartSeriesKey, kPartVariablesValue));
    for (const auto& [name, meaning] : NumberedVariables(lastNumber, rows)) {
        meanings += meaning + ",";
        names += name + ",";
    }
    return store.SetString(kPartSeriesKey, kPartNamesValue, meanings) &&
           store.SetString(kPartSeriesKey, kPartVariablesValue, names);
}
