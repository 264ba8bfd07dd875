// A whole grading workspace in a piece file and back: the pieces (with their thumbnails), then the
// grading section with the group records and their grading lines, the grading points and the size
// table. The layout is the piece files' (cutpieces/PieceFile.h); here the workspace's side of it.
//
// The header text follows the file name: "EF1.0" for a name ending in "ext", "PF1.0" for "pie" and
// "tmp" (any case); the grading mark "EXT" is always written. The pieces are written unfolded and
// with their pleats open, in their sizes' colours, thumbnails and records alike; they are written
// from copies, so the workspace keeps its pieces exactly as they were (folded, pleats closed,
// their own colours) and writes the same bytes each time. A piece still as it was read is written
// from the piece as the file held it (CopyForWriting), so a file read and written again gives back
// its bytes.
#pragma once

#include "GradingSpace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The header text for a file name, null for a name of any other ending.
const char* ExtendHeadText(const std::string& path);

// The file's bytes with the header text given. The workspace is left as it was, also when it
// throws.
std::vector<uint8_t> MakeExtendFileBytes(const char* headText, GradingSpace* space);

// The workspace's piece as its file gives it back: written as the file writes it and read as a
// reader reads it, in the workspace form, in the piece's own colours (the file has the sizes');
// null when the record it writes does not read back whole.
std::unique_ptr<CDrawCutPiece> PieceAsFileGivesBack(const CDrawCutPiece& piece, GradingSpace* space);

// Writes the workspace to path, replacing a file there only once the new one is complete. False:
// a name of another ending ("非法文件名" told, nothing written) or a file error (told with its
// cause; a file there before is left as it was).
bool WriteExtendFile(const std::string& path, GradingSpace* space);

// Why a read gave no workspace.
enum class ExtendReadFault {
    none,
    notPieceFile, // the header text is neither "PF1.0" nor "EF1.0"
    notGraded,    // no grading mark: refused without a message
    damaged,      // the file is damaged, short or cannot be read
    incomplete,   // a group lacks a size, or pieces are left over after the groups
};

// Reads a graded piece file into a new workspace: the pieces in their workspace form, group-major
// and size-minor when the file's groups number N / S (else in file order), the grading points'
// positions taken again from the base-size pieces. Null on any failure, fault then telling why
// and error the cause in words (both when given).
std::unique_ptr<GradingSpace> ReadExtendBytes(std::vector<uint8_t> bytes, ExtendReadFault* fault = nullptr,
                                              std::string* error = nullptr);
// The same from a file; every failure but notGraded is told in a message naming the file.
std::unique_ptr<GradingSpace> ReadExtendFile(const std::string& path);
