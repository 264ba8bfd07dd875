// CStandardSeries: the standard size series and standard part variables that the size table
// dialog offers, kept in the settings store under the grading program's key, where the custom
// size series and custom part variable dialogs add to them:
//   "Software\KEST Software\GRADORA\Standard Size Series": "Standard Size Series Name" lists the
//       series; one value per series, named by the series, lists its sizes;
//   "Software\KEST Software\GRADORA\Standard Part Series": "Standard Part Name" (meanings) and
//       "Standard Part Variable Name" (names such as P12), paired by position.
// Every list is its items each followed by ","; text after the last "," is ignored. Values are
// read and written whole, however long. Texts are GB bytes.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CStandardSeries {
public:
    static const char* const kSizeSeriesKey;
    static const char* const kPartSeriesKey;
    static const char* const kSeriesNamesValue;   // "Standard Size Series Name"
    static const char* const kPartNamesValue;     // "Standard Part Name" (meanings)
    static const char* const kPartVariablesValue; // "Standard Part Variable Name"

    // The most rows the custom dialogs take.
    static constexpr int kMaxCustomRows = 40;

    // A comma list into its items; text after the last "," is ignored.
    static std::vector<std::string> SplitList(const std::string& value);
    // Items each followed by ",".
    static std::string JoinList(const std::vector<std::string>& items);
    // The texts of rows 1, 2, … up to the first empty one, at most kMaxCustomRows.
    static std::vector<std::string> LeadingRows(const std::vector<std::string>& rows);

    // The series names (empty when the key or the value is missing).
    static std::vector<std::string> SeriesNames();
    // The sizes of a series. False, with sizes untouched, when the value cannot be read; a
    // missing key is then created (empty).
    static bool SeriesSizes(const std::string& series, std::vector<std::string>& sizes);
    // The standard variables as (name, meaning), while both lists hold an item.
    static std::vector<std::pair<std::string, std::string>> StandardVariables();
    // The number in a variable name after its first character (12 for P12), 0 when none.
    static int VariableNumber(const std::string& name);
    // The new variables of the custom dialog: ("P<last+i>", meaning) for the leading rows.
    static std::vector<std::pair<std::string, std::string>> NumberedVariables(int lastNumber,
                                                                              const std::vector<std::string>& rows);

    // Custom size series dialog, OK.
    enum SaveResult { saved, kept, failed };
    // The message that keeps the dialog open ("没有输入号型名称", "必须至少输入一个号型", or a
    // "," in the series name or in one of the sizes stored), or empty.
    static std::string CheckCustomSeries(const std::string& series, const std::vector<std::string>& rows);
    // Custom part variables dialog: the message that keeps it open (a "," in a meaning stored),
    // or empty.
    static std::string CheckCustomVariables(const std::vector<std::string>& rows);
    // Appends the series (or, when replace answers yes for an existing name, moves it to the end)
    // and stores its sizes, the leading rows. kept: replace answered no, nothing written; failed:
    // the store could not be written, or a text holds a "," (nothing written).
    static SaveResult SaveCustomSeries(const std::string& series, const std::vector<std::string>& rows,
                                       const std::function<bool(const std::string&)>& replace);
    // Custom part variables dialog, OK: appends the meanings of the leading rows and the names
    // "P<last+i>" to the two lists. False when the store could not be written, or when a meaning
    // holds a "," (nothing written).
    static bool SaveCustomVariables(int lastNumber, const std::vector<std::string>& rows);
};
