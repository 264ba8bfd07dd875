// The grading program's piece file: the whole grading workspace written as one piece file, as 保存
// and 另存为 write it. The layout is the piece files' (cutpieces/PieceFile.h); the grading mark
// "EXT" is always written, whatever the header text. Knows no window: the view asks for names and
// tells errors.
//
// Each cut piece is written from a copy in its written form: its size's colour, its inner blocks
// grouped (mode 1), its pleats open and, when the workspace holds it folded (index field -1),
// unfolded, its seams, corners, marks and notch marks rebuilt; a piece still as it was read is
// copied from the piece as the file held it (CopyForWriting), so a file opened and saved again
// gives back its bytes. The thumbnail, its information block and the record all show that copy. The workspace's pieces are never touched, so a
// workspace written twice gives the same bytes, whatever happens during the write.
#pragma once

#include "Dib.h"
#include "GradingSpace.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The header text a path asks for: "EF1.0" for a name ending in "EXT", "PF1.0" for "PIE" (any
// case); null for any other ending ("TMP" included: the grading program does not write those).
const char* GradingFileHeadText(const std::string& path);

// The file's title as grain line labels carry it: the name without its folder, and without its
// extension when the extension holds "pie" (in any case).
std::string GradingFileTitle(const std::string& path);

// The grain line label of a piece: "%s-%s*%d\n%s-%s" with the title, the piece name, the piece
// count, the size name and the material.
std::string GradingGrainLabel(const std::string& title, const CDrawCutPiece& piece);

struct GradingFileOptions {
    const char* headText = "PF1.0";
    // 另存为: each written piece's grain line label (when it has a grain line) is made from this
    // title (GB bytes) before its thumbnail is drawn; the workspace's labels are the caller's to
    // change. Empty: the labels stay.
    std::string relabelTitle;
    // The thumbnail of a piece in its written form; MakePieceThumbnail when empty.
    std::function<PackedDib(CDrawCutPiece&)> thumbnail;
};

// The bytes of the whole file. The records of the workspace (groups, grading points, sizes) are
// written as they stand; neither they nor the pieces are changed. Throws what the pieces' writing
// throws.
std::vector<uint8_t> MakeGradingFileBytes(GradingSpace& space, const GradingFileOptions& options);
