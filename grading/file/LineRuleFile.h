// Line rule files (".lr"): the amounts and formulas of one grading line, so that a line drawn on
// another piece or style can take them again. Little endian:
//   0 char[20] "LR1.0", zero-terminated, the rest zero
//   20 int32 n, the number of sizes written
//   24 n × (float q1, float q2, float q3), millimetres, absolute amounts, in size-table order
//   24 + 12n three char[100] formula texts (q1, q2, q3), GB, zero-terminated, zero-padded
// A reader ignores the bytes after a text's zero; the writer fills them with zeros.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct LineRule {
    // One row per size, in size-table order.
    std::vector<std::array<float, 3>> amounts;
    // GB texts, at most 99 bytes each.
    std::array<std::string, 3> formulas;
};

constexpr int kLineRuleHeaderSize = 20;
constexpr int kLineRuleTextSize = 100;
// The largest opening a file may hold (millimetres, either sign).
constexpr float kLongestLineRuleAmount = 1.0e6f;

// The file's bytes.
std::vector<uint8_t> WriteLineRule(const LineRule& rule);
// Reads a file's bytes for a size table of `sizes` sizes: the amounts of the first sizes the file
// and the table both have (the file's further sizes are skipped) and the three formulas. False,
// *out untouched, for a file that is not a line rule file, whose size count does not fit its
// bytes, or whose amounts read (not those skipped) are not finite or beyond
// kLongestLineRuleAmount.
bool ReadLineRule(const std::vector<uint8_t>& bytes, int sizes, LineRule* out);
// Whether the file name ends in "lr", in any case.
bool IsLineRuleFileName(const std::string& path);
