#include "CheckSupport.h"
#include "GradingReaderChecks.h"

#include "file/LineRuleFile.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

std::string CheckLineRuleFile(const uint8_t* data, size_t size)
{
    return check::Escaped("the line rule file reader", [&] {
        const std::vector<uint8_t> bytes(data, data + size);
        // A table of as many sizes as the first byte says (0 … 60), so that short and long
        // tables both meet the file's count.
        const int sizes = size > 0 ? data[0] % 61 : 3;
        LineRule rule;
        rule.amounts.push_back({1, 2, 3});
        const LineRule kept = rule;
        if (!ReadLineRule(bytes, sizes, &rule)) {
            if (rule.amounts != kept.amounts || rule.formulas != kept.formulas)
                throw std::logic_error("a refused file changed the rule");
            return;
        }
        if (rule.amounts.size() > static_cast<size_t>(sizes))
            throw std::logic_error("more rows than the table has sizes");
        for (const auto& row : rule.amounts)
            for (float v : row)
                if (!std::isfinite(v) || std::fabs(v) > kLongestLineRuleAmount)
                    throw std::logic_error("an amount that is no opening");
        for (const std::string& f : rule.formulas)
            if (f.size() > 99 || f.find('\0') != std::string::npos)
                throw std::logic_error("a formula longer than its field");
        // What is written reads again the same.
        LineRule again;
        if (!ReadLineRule(WriteLineRule(rule), sizes, &again) || again.formulas != rule.formulas ||
            again.amounts.size() != rule.amounts.size())
            throw std::logic_error("a written rule does not read back");
        for (size_t r = 0; r < rule.amounts.size(); ++r)
            for (size_t k = 0; k < 3; ++k)
                if (std::memcmp(&again.amounts[r][k], &rule.amounts[r][k], 4) != 0)
                    throw std::logic_error("a written amount reads back otherwise");
    });
}
