// The names "新建N" of pattern pieces made by copying, pasting or copy-mode transforms, and the
// cut-piece bar's pieces without a name. The cut-piece bar matches pieces by name, size and
// material, so a new name must not repeat one the document holds: the next number is one more
// than the largest whole N of a piece named "新建N".
#pragma once

#include <string>

class CPatternData;

// The number of the next "新建N" name, shared by the piece bar, the piece tools and the view.
extern int g_nNewPieceNumber;

// Sets g_nNewPieceNumber from the pattern pieces of doc: the largest N ≥ 1 of the names "新建N"
// (N the whole decimal number after "新建", nothing else after it) plus 1; 1 when there is none.
void RenumberNewPieces(const CPatternData& doc);
// "新建N" in GB bytes, as pieces keep their names, with N = g_nNewPieceNumber, which then
// increases by one.
std::string TakeNewPieceName();
