#include "file/LineRuleFile.h"

#include "TextCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char kLineRuleTag[] = "LR1.0";

std::string LineRuleText(const uint8_t* field)
{
    const char* p = reinterpret_cast<const char*>(field);
    return CutGbToField(std::string(p, strnlen(p, kLineRuleTextSize)), kLineRuleTextSize - 1);
}

} // namespace

std::vector<uint8_t> WriteLineRule(const LineRule& rule)
{
    // The whole file laid out at once: the head, the rows, the three texts.
    const size_t rows = rule.amounts.size();
    std::vector<uint8_t> out(kLineRuleHeaderSize + 4 + 12 * rows + 3 * kLineRuleTextSize, 0);
    std::memcpy(out.data(), kLineRuleTag, sizeof kLineRuleTag - 1);
    const int32_t n = static_cast<int32_t>(rows);
    std::memcpy(out.data() + kLineRuleHeaderSize, &n, 4);
    uint8_t* at = out.data() + kLineRuleHeaderSize + 4;
    for (const auto& row : rule.amounts) {
        std::memcpy(at, row.data(), 12);
        at += 12;
    }
    for (const std::string& text : rule.formulas) {
        const std::string cut = CutGbToField(text.substr(0, text.find('\0')), kLineRuleTextSize - 1);
        std::memcpy(at, cut.data(), cut.size());
        at += kLineRuleTextSize;
    }
    return out;
}

bool ReadLineRule(const std::vector<uint8_t>& bytes, int sizes, LineRule* out)
{
    if (bytes.size() < kLineRuleHeaderSize + 4)
        return false;
    const char* tag = reinterpret_cast<const char*>(bytes.data());
    if (std::string(tag, strnlen(tag, kLineRuleHeaderSize)) != kLineRuleTag)
        return false;
    int32_t n = 0;
    std::memcpy(&n, bytes.data() + kLineRuleHeaderSize, 4);
    // The count is read within the file: the rows and the three texts must all be there.
    if (n < 0 || static_cast<uint64_t>(n) * 12 + 3 * kLineRuleTextSize > bytes.size() - kLineRuleHeaderSize - 4)
        return false;
    LineRule rule;
    const size_t rows = static_cast<size_t>(std::min<int64_t>(n, std::max(sizes, 0)));
    const uint8_t* p = bytes.data() + kLineRuleHeaderSize + 4;
    rule.amounts.resize(rows);
    for (size_t r = 0; r < rows; ++r) {
        std::memcpy(rule.amounts[r].data(), p + 12 * r, 12);
        // An opening is millimetres across a piece: not a number, infinite or beyond a kilometre
        // is no line rule's and would carry the piece away.
        for (float v : rule.amounts[r])
            if (!std::isfinite(v) || std::fabs(v) > kLongestLineRuleAmount)
                return false;
    }
    const uint8_t* texts = p + 12 * static_cast<size_t>(n);
    for (int k = 0; k < 3; ++k)
        rule.formulas[static_cast<size_t>(k)] = LineRuleText(texts + k * kLineRuleTextSize);
    *out = std::move(rule);
    return true;
}

bool IsLineRuleFileName(const std::string& path)
{
    if (path.size() < 2)
        return false;
    const char a = path[path.size() - 2], b = path[path.size() - 1];
    return (a == 'l' || a == 'L') && (b == 'r' || b == 'R');
}
