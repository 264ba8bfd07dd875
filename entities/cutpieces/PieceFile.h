// Piece files (".pie"): the cut pieces of a style as the cut-piece bar writes and reads them, and
// the grading section of a graded set behind them. Little endian:
//
//   header, 20 bytes: "PF1.0" (graded exchange files "EF1.0") and its zero, zeros; bytes 10-12 "EXT" when a grading
//   section
//     follows the pieces
//   int32 N, then N thumbnail blocks: int32 L, L bytes of a packed DIB, the 236-byte CutPieceInfo
//   N cut piece records without their type word, in the order of the thumbnails
//   grading section (with "EXT"): int32 section length (its own 4 bytes included), char[20] base
//     size name, int32 G and G piece group records each followed by its grading lines (chain
//     records without type word, entry by entry), int32 K and K grading point records of 436
//     bytes, int32 S and S size records
//
// The reader and the writer know no window: the thumbnails come from a function the caller gives.
// Files from outside are untrusted: every count and length is checked against the bytes left
// before anything is allocated for it.
#pragma once

#include "Dib.h"
#include "cutpieces/GradePointList.h"
#include "cutpieces/PieceGrading.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDrawCutPiece;
class CFile;

namespace piecefile {

constexpr size_t kHeaderSize = 20;
constexpr size_t kInfoSize = 236;
constexpr size_t kGradePointSize = 436;
// The base size name field of the section and the smallest section: length, name, G, K, S.
constexpr size_t kBaseSizeField = 20;
constexpr size_t kMinSectionSize = 4 + kBaseSizeField + 4 + 4 + 4;
// The largest piece file the bar reads: far above what a style's pieces and grading fill.
constexpr uint64_t kMaxFileSize = uint64_t(1) << 30;

// The whole file at path, for the readers that parse piece files from memory. Throws
// CFileException: what opening, reading (a file shorter than its length) or closing it throws,
// and badFormat "larger than any piece file" for a file over kMaxFileSize, nothing read then.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

} // namespace piecefile

// A grading section as read.
struct PieceFileGrading {
    std::string baseSize; // the base size name, up to the first zero of its field
    std::vector<PieceGroupRecord> groups;
    std::vector<GradePointRecord> points;
    std::vector<PieceSizeRecord> sizes;
    // The section's bytes as the file holds them, from its length field to its end.
    std::vector<uint8_t> section;
};

// What a piece file gave.
struct PieceFileContent {
    bool headerAccepted = false;                        // the header text is one of those accepted
    bool graded = false;                                // the header carries "EXT"
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces; // in file order
    // The grading section, only when the header carries "EXT" and the section read whole.
    std::optional<PieceFileGrading> grading;
};

// The header texts: piece files (".pie") and the grading library's temporary files, graded
// exchange files (".ext").
constexpr const char* kPieceHeadText = "PF1.0";
constexpr const char* kExtendHeadText = "EF1.0";

// Reads a piece file from its start into content (emptied first). heads: the header texts
// accepted (the cut-piece bar, the file dialog and the marker take "PF1.0" only). Throws
// CFileException: badFormat for a header text not among them (nothing else read), and for any
// damage found later, when the pieces read before it stay in content and a damaged section gives
// no grading; a grading-line opening of one of the file's sizes that is no finite number is such
// damage. gradedOnly: a file without the grading mark ends the read right after its header
// (accepted, not graded, nothing more read).
void ReadPieceFile(CFile& file, PieceFileContent& content, const std::vector<std::string>& heads = {kPieceHeadText},
                   bool gradedOnly = false);

// The thumbnail of a cut piece as the file holds it (an empty block for none).
using PieceThumbnailMaker = std::function<PackedDib(CDrawCutPiece& piece)>;
// MakePieceBitmap at 60 x 60.
PackedDib MakePieceThumbnail(CDrawCutPiece& piece);

// The grading data written behind the pieces.
struct PieceFileGradingRef {
    const std::vector<PieceGroupRecord>* groups = nullptr;
    CGradePointList* points = nullptr; // renumbered before it is written when the writer asks
    const std::vector<PieceSizeRecord>* sizes = nullptr;
};

// How a writer other than the cut-piece bar writes: its header text, and what it does to each
// piece around its record (the grading library colours a piece by its size before and puts it back
// into its workspace form after). The thumbnails, with their information blocks, are all written
// before the first record.
struct PieceFileWriting {
    const char* headText = kPieceHeadText;
    // The bar numbers the grading points before it writes them (RenumberGradePoints); the grading
    // library writes them as its workspace holds them.
    bool renumberPoints = true;
    std::function<void(CDrawCutPiece& piece)> beforeRecord;
    std::function<void(CDrawCutPiece& piece)> afterRecord;
};

// Writes a whole piece file to file: the header (with "EXT" exactly when grading is given), the
// pieces (each sorted and numbered first) and the grading section.
void WritePieceFile(CFile& file, const std::vector<CDrawCutPiece*>& pieces, const PieceFileGradingRef* grading,
                    const PieceThumbnailMaker& thumbnail);
void WritePieceFile(CFile& file, const std::vector<CDrawCutPiece*>& pieces, const PieceFileGradingRef* grading,
                    const PieceThumbnailMaker& thumbnail, const PieceFileWriting& how);

// Numbers the grading points of every piece (name and material as keys) in list order: the points whose
// second flag is set first, then those with the grading-point flag alone; -1 for the others.
void RenumberGradePoints(CGradePointList& points);

// A section read joins the grading data held: it replaces the group records and grading points of
// the pieces it names (name and material compared as CGradePointList::KeyText gives them) and the
// whole size list; the others stay.
void MergePieceGrading(PieceFileGrading&& grading, CGradePointList& points, std::vector<PieceGroupRecord>& groups,
                       std::vector<PieceSizeRecord>& sizes);

// Where a holder of cut pieces (the cut-piece bar) keeps the graded set of the files it reads.
struct PieceGradedSet {
    bool& graded; // the set is written behind the pieces
    std::string& baseSize;
    CGradePointList& points;
    std::vector<PieceGroupRecord>& groups;
    std::vector<PieceSizeRecord>& sizes;
};

// How the pieces of a file read are taken.
struct PieceFileTaking {
    bool hidden = false;     // the pieces taken are hidden
    std::vector<int> marks;  // the indices of the pieces taken; all when empty
    bool withGrading = true; // false: pieces only, and the graded set held stops being one
};

// Files a cut piece with its holder, which takes ownership when it answers true.
using PieceFiler = std::function<bool(CDrawCutPiece* piece)>;
// Keeps a copy of a grading section's bytes; false when none can be kept.
using PieceSectionKeeper = std::function<bool(const std::vector<uint8_t>& section)>;

// What a file read brings into its holder. Nothing when the header was refused (false). Otherwise
// the marked pieces (all without marks) go to file in file order, the others are deleted; then,
// with grading, the set is graded exactly when the file carried "EXT", its section read whole and
// keepSection (when given) kept its bytes: the section's base size is taken and it is merged as
// MergePieceGrading merges; without grading the set stops being graded. content is left empty.
bool TakePieceFileContent(PieceFileContent& content, const PieceFileTaking& how, const PieceFiler& file,
                          const PieceSectionKeeper& keepSection, const PieceGradedSet& set);

// The base size name as the writer puts it: the first size record with the base-size flag, else
// the last one; 20 zero bytes when there is no size record.
void BaseSizeField(const std::vector<PieceSizeRecord>& sizes, char out[piecefile::kBaseSizeField]);
