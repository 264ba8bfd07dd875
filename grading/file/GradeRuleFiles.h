// The files of the point grading rules, apart from any window, so that their fuzz harnesses reach
// the readers: the formula library ("Formulae.fla"), point rule files (".dr") and whole-piece
// rule files (".cr"). Every reader takes bytes from outside: each count and length is checked
// against the bytes left before anything is kept, and a file shorter than it says is refused
// whole (nothing of it is taken).
//
// Formula library: three counted string arrays in a row, in the calculator's formula list form
// (CFormulaListFile): the formulas, the rule names, the axes ("dx" or "dy"); entry i of each
// belongs to rule i.
//
// Point rule, little endian, 224 + 8N bytes: "DR1.0" in a 20-byte zero-padded field, int32 N,
// N pairs {float dX, float dY} (grid rows 1 … N, millimetres), the dX formula and the dY formula
// in 100-byte zero-padded fields.
//
// Whole-piece rule, little endian: "CR1.0" in a 20-byte field, uint32 piece count, that many
// thumbnail blocks (int32 L, L bytes of a packed DIB, the 236-byte CutPieceInfo), that many cut
// piece records without their type word, int32 Nf (sizes when written), int32 base index,
// int32 K, then K rule points: the 436-byte grading point record and Nf pairs {float u, float v}.
#pragma once

#include "Dib.h"
#include "base/FloatPoint.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/GradePointList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDrawCutPiece;

namespace gradefile {

constexpr size_t kRuleHeaderSize = 20;
constexpr size_t kFormulaField = 100;
constexpr const char* kPointRuleHead = "DR1.0";
constexpr const char* kPieceRuleHead = "CR1.0";
// The library's file, in the settings directory beside the calculator's "Fomula.fla".
constexpr const char* kFormulaLibraryName = "Formulae.fla";
// Files larger than this are refused before they are read.
constexpr size_t kMaxRuleFileSize = size_t(1) << 30;
// The most rules a formula library holds; one with more is refused as damaged.
constexpr uint64_t kMaxLibraryRules = 100000;

} // namespace gradefile

// ---- Formula library ----

// The rule library: named formulas, each for the dX or the dY box.
struct GradeFormulaLibrary {
    std::vector<std::string> formulas; // GB bytes as typed
    std::vector<std::string> names;
    std::vector<std::string> axes; // "dx" or "dy"
    size_t Count() const { return formulas.size(); }
};

std::vector<uint8_t> EncodeFormulaLibrary(const GradeFormulaLibrary& library);
// False with the reason (UTF-8) for a damaged library (an array cut short, counts that differ,
// more than kMaxLibraryRules rules, bytes after the third array); the library is then empty.
bool DecodeFormulaLibrary(const uint8_t* data, size_t size, GradeFormulaLibrary& library, std::string& error);

// ---- Point rule (".dr") ----

struct PointRuleData {
    std::vector<FloatPoint> pairs; // dX, dY of grid rows 1 … N (millimetres)
    std::string dx, dy;            // the formulas, at most 99 bytes each
};

// Why a rule file was refused.
enum class RuleFileFault {
    none,
    notRuleFile, // the header text is not the rule's
    damaged,     // a count or length the bytes do not hold, or a value the writer never makes
};

std::vector<uint8_t> EncodePointRule(const PointRuleData& rule);
// A formula field read within its 100 bytes: the text up to its zero; a field without one is cut
// at 99 bytes.
std::string ReadFormulaField(const uint8_t* field);
// A pair that is no finite number makes the file damaged.
RuleFileFault DecodePointRule(const uint8_t* data, size_t size, PointRuleData& rule, std::string& error);

// ---- Whole-piece rule (".cr") ----

struct PieceRuleThumbnail {
    PackedDib dib;
    CutPieceInfo info;
};

struct PieceRulePoint {
    GradePointRecord record;
    std::vector<FloatPoint> pairs; // u, v per size of the rule, as stored
};

struct PieceRuleData {
    std::vector<PieceRuleThumbnail> thumbnails;
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces; // in file order
    int32_t sizeCount = 0;                               // Nf
    int32_t baseIndex = 0;                               // bf: sizes before the base
    std::vector<PieceRulePoint> points;                  // K of them
};

// The bytes of a rule: one thumbnail block and one piece record per piece (the thumbnail and the
// record written as the piece file writes them), then Nf, the base index and the points, K last
// into its place.
struct PieceRuleSource {
    CDrawCutPiece* piece = nullptr; // the base-size piece
    PackedDib thumbnail;
    int32_t sizeCount = 0;
    int32_t baseIndex = 0;
    std::vector<PieceRulePoint> points;
};
std::vector<uint8_t> EncodePieceRule(const PieceRuleSource& source);

// Reads a whole rule. Nf must be at least 1 and the base index below it; the points must all be
// there, each pair and each record's angle a finite number. Nothing is kept from a refused file
// (rule emptied).
RuleFileFault DecodePieceRule(const uint8_t* data, size_t size, PieceRuleData& rule, std::string& error);

// What the rule file dialog's preview shows of a rule: its pieces, the first of each piece name
// and material alone, and the records of its rule points.
struct PieceRulePreview {
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    std::vector<GradePointRecord> records;
};
// Reads a rule for the preview as DecodePieceRule reads it; a refused file gives nothing.
RuleFileFault ReadPieceRulePreview(const uint8_t* data, size_t size, PieceRulePreview& preview, std::string& error);

// The pair of a rule point in x and y: turned back from the record's frame when the record is in
// angle mode.
FloatPoint RulePairToXY(const GradePointRecord& record, FloatPoint pair);
// The stored pair of a displacement (turned into the record's frame in angle mode).
FloatPoint XYToRulePair(const GradePointRecord& record, FloatPoint d);

// ---- Files ----

// A file's bytes, at most gradefile::kMaxRuleFileSize; false with the reason (UTF-8) when it
// cannot be opened or read (missing: no file there).
bool ReadRuleFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                       bool* missing = nullptr);
// Replaces the file at path with the bytes in one step; false with the reason (UTF-8) when it
// cannot be written, the old file then left as it was.
bool WriteRuleFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
// The last two characters of the path, upper-cased, are the extension's ("DR", "CR").
bool HasRuleExtension(const std::string& path, const char* upperTwo);
