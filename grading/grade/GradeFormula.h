// Grade formulas of the point grading dialog: a dX or dY amount written as an expression over the
// size table's part variables, evaluated size by size into the amounts; and the rule library of
// named formulas that the dialog keeps in "Formulae.fla" between runs.
//
// The dialog's handlers call these (its grid shows the PointGradeAmounts they fill):
//   keypad "Enter" (1120)      FillFormulaColumn(box text, column, mode, sizes, amounts)
//   the Enter key (OnOK)       FillFormulaSteps(...) when a formula box has the focus
//   variable list double click FormulaVariables(sizes)[item].variable appended to the box
//   keypad buttons             KeypadText(id) appended to the box
//   "保存规则" (1110)          library.Contains / ProposedRuleName / Add
//   "导入放缩规则" (1111)      library.formulas[item]
//   "删除放缩规则" (1112)      library.RemoveAt(item)
//   open / destroy             CGradeFormulaLibrary::Load / SaveIfChanged
#pragma once

#include "GradingSpace.h"
#include "file/GradeRuleFiles.h"
#include "grade/PointGradeAmounts.h"

#include <optional>
#include <string>
#include <vector>

// A result below this is the evaluator's refusal.
constexpr double kGradeFormulaFloor = -100000.0;

// One part variable of the size table: the text before the part heading's first "(" and the
// meaning between that "(" and the next ")".
struct FormulaVariable {
    std::string variable;
    std::string meaning;
};
// The variable list of the dialog: the first size's part entries in order (empty without sizes).
std::vector<FormulaVariable> FormulaVariables(const std::vector<PieceSizeRecord>& sizes);

// The formula evaluated with the size's part variables, in millimetres (numbers count in the
// display unit); nothing when the evaluator refuses it (it tells why, once).
std::optional<double> EvaluateGradeFormula(const std::string& formula, const PieceSizeRecord& size);

// The keypad's "Enter": the formula read as each size's absolute amount, row by row in table
// order, the base row staying 0; an empty formula zeroes the column. An evaluation error stops the
// filling there: that row and the later ones keep what they held (in either mode). In relative
// mode the column ends relative. False when an evaluation stopped it.
bool FillFormulaColumn(const std::string& formula, int column, int mode, const std::vector<PieceSizeRecord>& sizes,
                       PointGradeAmounts* amounts);
// The Enter key: the formula read as one size step, row r taking (r − base) × the value of row r's
// size; otherwise as FillFormulaColumn.
bool FillFormulaSteps(const std::string& formula, int column, int mode, const std::vector<PieceSizeRecord>& sizes,
                      PointGradeAmounts* amounts);

// The text a keypad button appends: ids 1150–1159 the digits, 1116 "(", 1117 ")", 1118 "/",
// 1119 "*", 1128 "-", 1132 "+", 1140 "^", 1139 "."; empty for any other id.
std::string KeypadText(int id);

// The rule library of the point grading dialog.
class CGradeFormulaLibrary {
public:
    // The settings value that keeps the library's path (two blanks, as stored).
    static constexpr const char* kPathValue = "Fomula  File Name";

    // The library's path: the settings value when it names a file that exists, else
    // "Formulae.fla" in the settings directory, written back to the value.
    static std::string Locate();

    enum LoadResult { loaded, missing, damaged };
    // Reads the library at path (emptied first). A damaged one (or one that cannot be read) leaves
    // it empty, the reason in error; the dialog tells it. The file is then kept: nothing is written
    // over it until the grader agrees to replace it (AgreeToReplace).
    LoadResult Load(const std::string& path, std::string& error);
    // Writes the library when a rule was added or deleted since it was read; false with the
    // reason when it could not be written (the file there stays). Unchanged, or a refused file
    // the grader has not agreed to replace: true, nothing written.
    bool SaveIfChanged(const std::string& path, std::string& error);

    const GradeFormulaLibrary& Rules() const { return m_rules; }
    size_t Count() const { return m_rules.Count(); }
    bool Changed() const { return m_bChanged; }

    // The file read last was refused (Load answered damaged) and is still kept as it is; the
    // reason it was refused.
    bool KeepsRefusedFile() const { return m_bRefusedFile; }
    const std::string& RefusedReason() const { return m_strRefused; }
    // The path Load read last.
    const std::string& Path() const { return m_strPath; }
    // The grader agrees to replace the refused file with this library when it is saved.
    void AgreeToReplace() { m_bRefusedFile = false; }

    // A rule of that formula (byte for byte) is in the library.
    bool Contains(const std::string& formula) const;
    // The name "保存规则" proposes: "公式" + (count + 1) + "(dx)" for box 1, "(dy)" for box 2,
    // nothing after the number otherwise.
    std::string ProposedName(int lastBox) const;
    // Whether the library can take one more rule and still be read back: no more than
    // gradefile::kMaxLibraryRules rules, no more than gradefile::kMaxRuleFileSize bytes. The name
    // may be empty to ask about the count alone. False with the reason (UTF-8).
    bool CanAdd(const std::string& formula, const std::string& name, std::string& why) const;
    // Appends a rule (axis "dx" for box 1, "dy" otherwise); false, nothing added, when CanAdd
    // refuses it.
    bool Add(const std::string& formula, const std::string& name, int lastBox);
    // Removes rule i (the list's item); false for no such rule.
    bool RemoveAt(int i);

private:
    GradeFormulaLibrary m_rules;
    bool m_bChanged = false;
    bool m_bRefusedFile = false;
    std::string m_strRefused;
    std::string m_strPath;
};
