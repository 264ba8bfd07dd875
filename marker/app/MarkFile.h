// The mark file (*.sff) and the temporary lay files of the marker program.
//
// Both are little-endian; text fields are 15 bytes, the text then zeros. A fabric's lay, the body
// shared by both kinds:
//   "PIEINBAR", int32 n, n piece entries (the piece bar's pieces in its order);
//   "MARKINGP", "PINNUM", int32 the laid-piece count when written (m below; files written before
//   may count the empty slots too: nothing relies on it);
//   "DIVINFO", int32 c, c split entries: int32 n (1 to 10), n int32 slots, a piece entry;
//   int32 m, m piece entries: the laid pieces in slot order, empty slots left out.
// A piece entry is the piece's record without its type word, then its marker data.
// A temporary lay file: the header "TMPMF v1.0", then a lay. A mark file: the header, int32 N
// (the fabrics), N times: two 15-byte fields (the state of the marker's fabrics, "ClothInfo"), the
// 208-byte fabric block, a lay. The fabric written first is the one in memory when the file is read.
//
// The state field says whether the fabrics were confirmed (布料确认), "CONFIRMED", each fabric with
// its own lay, or not yet, "UNCONFIRMED", the whole lay under the fabric written first. Files
// written before the state was kept hold the header "TMPMF v1.0" there (readers skip the field), and
// their state is inferred from their lays (WasConfirmed).
//
// The readers check the header and every tag, bound every count by the bytes left, take a split's
// slots only below the number of laid pieces, and refuse a piece to lay whose counts lie outside
// 0 to CPieceBar::kMaxCount; a damaged file throws CFileException and gives nothing.
#pragma once

#include "app/ClothInfo.h"
#include "app/MarkDoc.h"
#include "cutpieces/DrawCutPiece.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFile;

namespace markfile {

constexpr size_t kFieldSize = 15;
constexpr const char* kHeader = "TMPMF v1.0";
constexpr const char* kBarTag = "PIEINBAR";
constexpr const char* kLaidTag = "MARKINGP";
constexpr const char* kCountTag = "PINNUM";
constexpr const char* kSplitTag = "DIVINFO";
constexpr const char* kFabricTag = "ClothInfo";
constexpr const char* kConfirmedTag = "CONFIRMED";
constexpr const char* kUnconfirmedTag = "UNCONFIRMED";
// The fewest bytes a lay takes: its four tags and four ints, all counts 0.
constexpr size_t kEmptyLaySize = 4 * kFieldSize + 4 * 4;

constexpr const char* kExtension = "sff";
constexpr const char* kFilter = "Mark Files(*.sff)|*.sff|All Files(*.*)|*.*||";
// What the user is told of a file the readers refuse.
constexpr const char* kDamagedText = "不是排料文件，或文件已损坏。";

// The whole content of the file at path (CFileException when it cannot be read).
std::vector<uint8_t> ReadAllBytes(const std::string& path);

// A lay as it is written: the pieces are the owners' (bar, document), not copied.
struct LaySource {
    std::vector<CDrawCutPiece*> bar;
    int32_t laidCount = 0;
    std::vector<const PieceSplitRecord*> splits;
    std::vector<CDrawCutPiece*> laid;
};

// A lay as it was read.
struct Lay {
    std::vector<std::unique_ptr<CDrawCutPiece>> bar;
    int32_t laidCount = 0;
    std::vector<std::unique_ptr<PieceSplitRecord>> splits;
    std::vector<std::unique_ptr<CDrawCutPiece>> laid;
};

// What a fabric entry's state field says: nothing (a file written before the state was kept, or by
// another writer), or whether the marker's fabrics were confirmed.
enum class FabricsState { Unrecorded, Unconfirmed, Confirmed };

struct MarkFabric {
    FabricsState state = FabricsState::Unrecorded;
    CClothInfo fabric;
    Lay lay;
    // The fabric's temporary lay file as the mark file's bytes give it (the header, then the lay
    // as it stands in the mark file); empty for the fabric read first.
    std::vector<uint8_t> layBytes;
};

void WriteField(CFile& file, const char* text);
// Reads a 15-byte field and refuses it (CFileException) unless it holds text.
void ExpectField(CFile& file, const char* text);

void WriteLay(CFile& file, const LaySource& lay);
Lay ReadLay(CFile& file);

// A temporary lay file's bytes; the lay in a temporary lay file's bytes (none for an empty file:
// a fabric whose lay was never written has none).
std::vector<uint8_t> LayFileBytes(const LaySource& lay);
Lay ReadLayFile(CFile& file);
// The lay file at path (empty: no lay); throws CFileException when it cannot be read or is damaged.
Lay ReadLayFileAt(const std::string& path);

// A fabric entry of a mark file, the state in its state field (Unrecorded: the header, as files
// were written before the state was kept).
void WriteMarkFabric(CFile& file, FabricsState state, const CClothInfo& fabric, const LaySource& lay);
// A fabric entry whose lay is the content of the temporary lay file at layPath (an empty file: an
// empty lay). Throws CFileException when the file cannot be read or is not a lay file.
void WriteMarkFabricFromLayFile(CFile& file, FabricsState state, const CClothInfo& fabric, const std::string& layPath);
// A temporary lay file of a lay read from a mark file, as its bytes stand there (taken from the
// entry, which keeps its fabric and its lay).
std::vector<uint8_t> TakeLayFile(MarkFabric& fabric);
// A whole mark file, from its start to its end.
std::vector<MarkFabric> ReadMarkFile(CFile& file);

// What the writer takes of a lay that was read.
LaySource SourceOf(const Lay& lay);

// Whether a marker that was read had its fabrics confirmed (布料确认) when it was written: what the
// state field of the fabric written first says. A file written before the state was kept does not
// say, and its writer put the whole lay under the fabric written first until the fabrics were
// confirmed: a piece under a further fabric means confirmed; with several fabrics and none of
// them holding a piece, not confirmed, since 布料确认 gives each fabric pieces of its material; a
// fabric alone is confirmed when it holds pieces and all of them are of its material.
bool WasConfirmed(const std::vector<MarkFabric>& fabrics);
// The lays of every fabric gathered into the first fabric's, in file order: the pieces to lay, the
// laid pieces (the split records following their pieces), as one lay in memory before the fabrics
// are confirmed. The other fabrics are left with none.
void GatherIntoFirst(std::vector<MarkFabric>& fabrics);

} // namespace markfile
