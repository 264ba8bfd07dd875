#include "CheckSupport.h"
#include "GradingReaderChecks.h"

#include "Deliverable.h"
#include "cutpieces/DrawCutPiece.h"
#include "file/GradeRuleFiles.h"

#include <cstring>
#include <set>
#include <utility>

std::string CheckFormulaLibrary(const uint8_t* data, size_t size)
{
    GradeFormulaLibrary library;
    library.formulas = {"kept"};
    std::string error;
    bool read = false;
    std::string fault = check::Escaped("reading a formula library", [&] {
        read = DecodeFormulaLibrary(data, size, library, error);
    });
    if (!fault.empty())
        return fault;
    if (!read)
        return library.Count() != 0 || !library.names.empty() || !library.axes.empty()
                   ? "a refused library left rules"
                   : (error.empty() ? "a refused library gave no reason" : "");
    if (library.names.size() != library.Count() || library.axes.size() != library.Count())
        return "a library read with arrays of different lengths";
    // What was read writes and reads back to the same rules, in no more bytes than it came in.
    const std::vector<uint8_t> written = EncodeFormulaLibrary(library);
    GradeFormulaLibrary again;
    if (!DecodeFormulaLibrary(written.data(), written.size(), again, error))
        return "a library read writes bytes that are refused: " + error;
    if (again.formulas != library.formulas || again.names != library.names || again.axes != library.axes)
        return "a library read does not read back the same";
    if (written.size() > size)
        return "a library writes more bytes than it was read from";
    return {};
}

std::string CheckPointRule(const uint8_t* data, size_t size)
{
    PointRuleData rule;
    std::string error;
    RuleFileFault read = RuleFileFault::none;
    std::string fault = check::Escaped("reading a point rule", [&] { read = DecodePointRule(data, size, rule, error); });
    if (!fault.empty())
        return fault;
    if (read != RuleFileFault::none)
        return !rule.pairs.empty() || !rule.dx.empty() || !rule.dy.empty()
                   ? "a refused point rule left values"
                   : (error.empty() ? "a refused point rule gave no reason" : "");
    if (rule.dx.size() > 99 || rule.dy.size() > 99 || rule.dx.find('\0') != std::string::npos ||
        rule.dy.find('\0') != std::string::npos)
        return "a formula read past its field or its zero";
    if (size < 224 + 8 * rule.pairs.size())
        return "a point rule read more pairs than its bytes hold";
    const std::vector<uint8_t> written = EncodePointRule(rule);
    if (written.size() != 224 + 8 * rule.pairs.size())
        return "a point rule writes another length than its table gives";
    PointRuleData again;
    if (DecodePointRule(written.data(), written.size(), again, error) != RuleFileFault::none)
        return "a point rule read writes bytes that are refused: " + error;
    if (EncodePointRule(again) != written)
        return "a point rule does not read back the same";
    return {};
}

std::string CheckPieceRule(const uint8_t* data, size_t size)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    PieceRuleData rule;
    PieceRulePreview preview;
    std::string error, previewError;
    RuleFileFault read = RuleFileFault::none, shown = RuleFileFault::none;
    std::string fault = check::Escaped("reading a piece rule", [&] {
        read = DecodePieceRule(data, size, rule, error);
        shown = ReadPieceRulePreview(data, size, preview, previewError);
    });
    if (!fault.empty())
        return fault;
    if (read != shown)
        return "the import and the preview judge one file differently";
    if (read != RuleFileFault::none) {
        if (!rule.pieces.empty() || !rule.points.empty() || !rule.thumbnails.empty() || !preview.pieces.empty() ||
            !preview.records.empty())
            return "a refused piece rule left something read";
        return error.empty() ? "a refused piece rule gave no reason" : "";
    }
    if (rule.sizeCount < 1 || rule.baseIndex < 0 || rule.baseIndex >= rule.sizeCount)
        return "a piece rule accepted with sizes it cannot have";
    if (rule.thumbnails.size() != rule.pieces.size())
        return "a piece rule with thumbnails and pieces of different counts";
    for (const PieceRulePoint& p : rule.points)
        if (p.pairs.size() != static_cast<size_t>(rule.sizeCount))
            return "a rule point without a pair per size";
    if (preview.records.size() != rule.points.size())
        return "the preview holds other points than the import";
    std::set<std::pair<std::string, std::string>> keys;
    for (const auto& piece : preview.pieces)
        if (!keys.insert({piece->m_info.GetText(CutPieceInfo::kName), piece->m_info.GetText(CutPieceInfo::kMaterial)})
                 .second)
            return "the preview holds two pieces of one name and material";
    return {};
}
