// The property grid of a marker piece: the rows of its information block that the marker maker
// reads and edits, under the heading "裁片属性". The piece lives in the entity model, which knows
// no widget, so the two operations that fill the grid from a piece and take an edited cell back
// stand here, beside the grid bar that shows them.
//
// Rows (column 0 the label, column 1 the value): 1 裁片名, 2 号型, 3 物料层 (read-only texts);
// 4 套中片数 (to lay), 5 反转片数 (flipped to lay), 6 从片数目, 7 主片索引, 8 Y向间隔(mm),
// 9 X向间隔(mm), 10 旋转限制, 11 可分割片数, 12 纱向限制 (whole numbers); 13 排料对格,
// 14 是否对称片, 15 翻转允许 (yes/no); 16 注释 (text); 17 颜色 (colour).
#pragma once

#include <cstdint>
#include <string>

class CDrawCutPiece;
class CGridCtrl;
struct CutPieceInfo;
struct GridCellNotify;

// The text of cell (0, 0) of a grid that shows a piece.
inline constexpr const char kPieceGridHeading[] = "裁片属性";

// Fills the grid with the piece's rows: 1 header row, 1 header column, 18 rows and 2 columns,
// editing on. Answers 1.
int FillPropertyGrid(CGridCtrl* grid, const CDrawCutPiece& piece);

// The greatest spacing (X向间隔, Y向间隔) a piece takes, in millimetres. A piece's region is its
// outline, in tenths of a millimetre, grown by half the spacing on each side, and a region holds
// at most 65,536 rows (CRgn::kMaxRows, 6.5 m): a spacing of 1 m leaves a piece up to 5.5 m tall
// room, keeps the growth's arithmetic (ten times the spacing, in whole tenths and in floats)
// exact, and is wider than any fabric leaves room for between two copies.
inline constexpr int32_t kMaxPieceSpacing = 1000;

// Stores the cell that the edit notification names (column 1, rows 4 to 17) into the piece.
// A count outside its range is refused, the cell shows the stored value again and `refused`
// (when given) the status line's words for it: below its least value (0; -1 for 从片数目 and
// 主片索引), above the bar's bound (CPieceBar::kMaxCount) for 套中片数 and 反转片数, above
// kMaxPieceSpacing for the spacings; a remark is cut to 49 bytes on a character boundary and the cell shows
// what was kept; a spacing widens the piece's bounds afresh. Answers 1 when a value was stored,
// else 0.
int ParsePropertyGrid(CGridCtrl* grid, const GridCellNotify& notify, CDrawCutPiece* piece,
                      std::string* refused = nullptr);

// Carries an edit of a piece's grid to another piece of its name and size: each editable row (4
// to 17) whose value differs between `shown`, the block as the grid showed it, and the edited
// piece's block is stored into `target` as ParsePropertyGrid stores it (a spacing widens its
// bounds afresh); the counts (rows 4 and 5) only when withCounts. Nothing else of `target`
// changes: not its outline, nor a row that was not edited. Answers the number of rows carried.
int CarryEditedRows(const CutPieceInfo& shown, const CDrawCutPiece& edited, CDrawCutPiece* target, bool withCounts);

// The number of editable rows (4 to 17) whose values differ between the two blocks.
int EditedRowCount(const CutPieceInfo& shown, const CutPieceInfo& now);

// Keeps the flipped count (row 5, 反转片数) within the piece count (row 4, 套中片数) after one of
// them was typed: a flipped count typed above the piece count is refused (`now` takes the shown
// one again); a piece count typed below the flipped count lowers the flipped count to it. Answers
// the status line's words for what was done, or an empty text when the counts were in step.
std::string KeepFlippedWithinCount(const CutPieceInfo& shown, CutPieceInfo* now);

// Shows every row's stored value again (the cells only: the grid keeps its rows and current cell).
void ShowPieceRows(CGridCtrl* grid, const CutPieceInfo& info);
