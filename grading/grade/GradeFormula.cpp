#include "grade/GradeFormula.h"

#include "ExprParser.h"
#include "SettingsStore.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "grade/Regrade.h"
#include "app/GradeApp.h"

#include <filesystem>
#include <new>

namespace {

// A fresh parser holding the size's part variables in entry order.
std::unique_ptr<CExprParser> FormulaParserForSize(const PieceSizeRecord& size)
{
    auto parser = std::make_unique<CExprParser>([] { return g_nDisplayUnit; });
    for (const SizePart& part : GetSizeParts(size))
        parser->DefineVariable(PartVariable(part.heading), static_cast<double>(part.value));
    return parser;
}

// Row by row into the column; factor(r) scales row r's value. Absolute while filling, so that the
// rows an error leaves keep what they meant.
bool FillFormulaRows(const std::string& formula, int column, int mode, const std::vector<PieceSizeRecord>& sizes,
                     PointGradeAmounts* amounts, bool steps)
{
    if (!amounts)
        return false;
    if (mode == kRelativeAmounts)
        amounts->ToAbsolute(column);
    bool ok = true;
    const int rows = std::min(amounts->Rows(), static_cast<int>(sizes.size()));
    for (int r = 0; r < rows; ++r) {
        if (formula.empty()) {
            amounts->Set(r, column, 0.0);
            continue;
        }
        // The base row stays 0 under the keypad's Enter; the Enter key's step gives it 0 too.
        if (!steps && r == amounts->Base())
            continue;
        const std::optional<double> value = EvaluateGradeFormula(formula, sizes[static_cast<size_t>(r)]);
        if (!value) {
            ok = false;
            break;
        }
        amounts->Set(r, column, steps ? (r - amounts->Base()) * *value : *value);
    }
    if (mode == kRelativeAmounts)
        amounts->ToRelative(column);
    return ok;
}

} // namespace

std::vector<FormulaVariable> FormulaVariables(const std::vector<PieceSizeRecord>& sizes)
{
    std::vector<FormulaVariable> out;
    if (sizes.empty())
        return out;
    for (const SizePart& part : GetSizeParts(sizes.front())) {
        FormulaVariable v;
        v.variable = PartVariable(part.heading);
        const size_t open = part.heading.find('(');
        if (open != std::string::npos) {
            const size_t close = part.heading.find(')', open + 1);
            v.meaning = part.heading.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        }
        out.push_back(std::move(v));
    }
    return out;
}

std::optional<double> EvaluateGradeFormula(const std::string& formula, const PieceSizeRecord& size)
{
    const double value = FormulaParserForSize(size)->Evaluate(formula);
    if (value < kGradeFormulaFloor)
        return std::nullopt;
    return value;
}

bool FillFormulaColumn(const std::string& formula, int column, int mode, const std::vector<PieceSizeRecord>& sizes,
                       PointGradeAmounts* amounts)
{
    return FillFormulaRows(formula, column, mode, sizes, amounts, false);
}

bool FillFormulaSteps(const std::string& formula, int column, int mode, const std::vector<PieceSizeRecord>& sizes,
                      PointGradeAmounts* amounts)
{
    return FillFormulaRows(formula, column, mode, sizes, amounts, true);
}

std::string KeypadText(int id)
{
    if (id >= 1150 && id <= 1159)
        return std::string(1, static_cast<char>('0' + id - 1150));
    switch (id) {
    case 1116: return "(";
    case 1117: return ")";
    case 1118: return "/";
    case 1119: return "*";
    case 1128: return "-";
    case 1132: return "+";
    case 1140: return "^";
    case 1139: return ".";
    default: return {};
    }
}

// ---- The rule library ----

std::string CGradeFormulaLibrary::Locate()
{
    CSettingsStore& store = CSettingsStore::Instance();
    const std::string section = GradoraProfileKey("Settings");
    std::string kept = "lost";
    store.GetString(section, kPathValue, kept);
    std::error_code ec;
    if (kept != "lost" && !kept.empty() && std::filesystem::is_regular_file(kept, ec))
        return kept;
    const std::string path = (std::filesystem::path(CSettingsStore::Directory()) / gradefile::kFormulaLibraryName).string();
    store.SetString(section, kPathValue, path);
    return path;
}

CGradeFormulaLibrary::LoadResult CGradeFormulaLibrary::Load(const std::string& path, std::string& error)
{
    m_rules = GradeFormulaLibrary{};
    m_bChanged = false;
    m_bRefusedFile = false;
    m_strRefused.clear();
    m_strPath = path;
    LoadResult result = LoadResult::loaded;
    // Memory running out while the file is read tells the library as damaged; the program goes on.
    try {
        std::vector<uint8_t> bytes;
        bool missing = false;
        if (!ReadRuleFileBytes(path, bytes, error, &missing))
            result = missing ? LoadResult::missing : LoadResult::damaged;
        else if (!DecodeFormulaLibrary(bytes.data(), bytes.size(), m_rules, error))
            result = LoadResult::damaged;
    } catch (const std::bad_alloc&) {
        m_rules = GradeFormulaLibrary{};
        error = "内存不足，无法读取规则库";
        result = LoadResult::damaged;
    }
    // The rules of a file that was not read are not lost by the next save.
    if (result == LoadResult::damaged) {
        m_bRefusedFile = true;
        m_strRefused = error;
    }
    return result;
}

bool CGradeFormulaLibrary::SaveIfChanged(const std::string& path, std::string& error)
{
    if (!m_bChanged || m_bRefusedFile)
        return true;
    if (!WriteRuleFileBytes(path, EncodeFormulaLibrary(m_rules), error))
        return false;
    m_bChanged = false;
    return true;
}

bool CGradeFormulaLibrary::Contains(const std::string& formula) const
{
    for (const std::string& f : m_rules.formulas)
        if (f == formula)
            return true;
    return false;
}

std::string CGradeFormulaLibrary::ProposedName(int lastBox) const
{
    const char* axis = lastBox == 1 ? "(dx)" : lastBox == 2 ? "(dy)" : "";
    return Utf8ToGb("公式") + std::to_string(Count() + 1) + axis;
}

bool CGradeFormulaLibrary::CanAdd(const std::string& formula, const std::string& name, std::string& why) const
{
    if (Count() >= gradefile::kMaxLibraryRules) {
        why = "规则库已有 " + std::to_string(gradefile::kMaxLibraryRules) +
              " 条规则，不能再保存新的规则。请先删除不用的规则。";
        return false;
    }
    // The file as it would be written: each text with its length prefix (at most 7 bytes), the
    // three counts (at most 6 bytes each).
    uint64_t bytes = 3 * 6;
    for (size_t i = 0; i < Count(); ++i)
        bytes += m_rules.formulas[i].size() + m_rules.names[i].size() + m_rules.axes[i].size() + 3 * 7;
    bytes += formula.size() + name.size() + 2 + 3 * 7;
    if (bytes > gradefile::kMaxRuleFileSize) {
        why = "规则库的文件将超过 " + std::to_string(gradefile::kMaxRuleFileSize >> 20) +
              " MB，不能再保存这条规则。请先删除不用的规则。";
        return false;
    }
    return true;
}

bool CGradeFormulaLibrary::Add(const std::string& formula, const std::string& name, int lastBox)
{
    std::string why;
    if (!CanAdd(formula, name, why))
        return false;
    m_rules.formulas.push_back(formula);
    m_rules.names.push_back(name);
    m_rules.axes.push_back(lastBox == 1 ? "dx" : "dy");
    m_bChanged = true;
    return true;
}

bool CGradeFormulaLibrary::RemoveAt(int i)
{
    if (i < 0 || static_cast<size_t>(i) >= Count())
        return false;
    const auto at = static_cast<std::ptrdiff_t>(i);
    m_rules.formulas.erase(m_rules.formulas.begin() + at);
    m_rules.names.erase(m_rules.names.begin() + at);
    m_rules.axes.erase(m_rules.axes.begin() + at);
    m_bChanged = true;
    return true;
}
