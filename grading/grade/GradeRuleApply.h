// Point rule files (".dr") and whole-piece rule files (".cr") of the point grading dialog: made
// from a point's amounts or a piece's grading, and put on another point or piece. The dialog runs
// the file dialogs; these take the chosen path.
//
// The dialog's commands call:
//   "保存点放码规则" (32904)       SavePointRuleFile(path, amounts, boxes)
//   "导入点放码规则" (32903)       ImportPointRuleFile(path, mode, sizes, &amounts, &boxes), then
//                                  the boxes into the controls and the current record's formulas
//   "保存整个裁片放码规则" (32906) SavePieceRuleFile(path, selected piece)
//   "导入整个裁片放码规则" (32905) CDotExtRuleDlg(…, CollectRuleTargets(piece).size()), then
//                                  ImportPieceRuleFile(path, dialog.PointMap(), piece)
// and ReportRuleFileResult for whatever they answer. Names not ending in "DR" / "CR" are refused
// by the functions themselves.
#pragma once

#include "GradingSpace.h"
#include "file/GradeRuleFiles.h"
#include "grade/PointGradeAmounts.h"
#include "grade/PointGradeCommands.h"

#include <string>
#include <vector>

enum class RuleFileResult {
    done,
    badName,     // the name does not end in the rule's extension: "非法文件名"
    notOpened,   // the file cannot be opened (import): nothing happens
    notRuleFile, // another header: the invalid-format message
    damaged,     // shorter than it says or otherwise damaged: the invalid-format message
    writeFailed, // the file cannot be written: told with its cause, a file there stays
    nothingToApply, // no group of the piece
    wouldOpen,      // the rule would open an outline (import): nothing moved, told which piece
};

// ---- Point rules ----

// Rows 0 … N − 1 of the dX and dY columns as they stand (an empty cell writes 0) and the boxes.
PointRuleData MakePointRule(const PointGradeAmounts& amounts, const PointGradeFormulas& boxes);
// Puts a rule on the amounts: pair k into row k as it stands (rows the table lacks are skipped;
// the base row keeps 0), then each non-empty formula into its box and filled as the keypad's
// Enter fills (an evaluation error stops that column's filling). The boxes take both formulas.
void ApplyPointRule(const PointRuleData& rule, int mode, const std::vector<PieceSizeRecord>& sizes,
                    PointGradeAmounts* amounts, PointGradeFormulas* boxes);

RuleFileResult SavePointRuleFile(const std::string& path, const PointGradeAmounts& amounts,
                                 const PointGradeFormulas& boxes, std::string* error = nullptr);
// Nothing changes unless the answer is done. A name not ending in "DR" is badName (the dialog
// tells nothing then).
RuleFileResult ImportPointRuleFile(const std::string& path, int mode, const std::vector<PieceSizeRecord>& sizes,
                                   PointGradeAmounts* amounts, PointGradeFormulas* boxes,
                                   std::string* error = nullptr);

// ---- Whole-piece rules ----

// The list indexes of the piece group's rule points, in the order a rule keeps them: the records
// whose second flag is set, then those with the grading-point flag alone, each in list order.
std::vector<int> CollectRuleTargets(const CDrawCutPiece* piece, GradingSpace* space = nullptr);

// The rule of the piece's group: its base-size piece with thumbnail, the present size count and
// base index, and for every rule point its record and its displacement in each size from the
// base-size piece at the record's link 0 (turned into the record's frame in angle mode).
bool MakePieceRule(const CDrawCutPiece* piece, PieceRuleSource* out, GradingSpace* space = nullptr);

// Applies a rule to the piece's group: target point t (CollectRuleTargets) takes rule point
// pointMap[t] when 0 <= pointMap[t] < K; size s of the table takes the rule's size
// s + base index of the rule − base index of the table, and outside the rule's sizes the
// displacement is extrapolated from its first or last two sizes (a rule of one size leaves those
// sizes as they are). The base size is not touched; each displacement is spread as the point
// grading step spreads it. A rule that would open an outline where it was closed (a record that
// leaves a part at a joint unlinked) is given back whole, every piece and grading point as it was:
// the first piece it would open is answered; null when applied.
const CDrawCutPiece* ApplyPieceRule(const PieceRuleData& rule, const std::vector<int>& pointMap,
                                    const CDrawCutPiece* piece, GradingSpace* space = nullptr);

RuleFileResult SavePieceRuleFile(const std::string& path, const CDrawCutPiece* piece, std::string* error = nullptr,
                                 GradingSpace* space = nullptr);
RuleFileResult ImportPieceRuleFile(const std::string& path, const std::vector<int>& pointMap,
                                   const CDrawCutPiece* piece, std::string* error = nullptr,
                                   GradingSpace* space = nullptr);

// Tells the user what a rule file command answered: "非法文件名" for a bad name (not for a point
// rule's import, which says nothing), the invalid-format message for another header or a damaged
// file, the cause for a file that cannot be written, the piece whose outline the rule would open
// ("放码会使裁片“…”号型“…”的轮廓断开，未放码。", given in error); nothing for done or notOpened.
void ReportRuleFileResult(RuleFileResult result, const std::string& path, const std::string& error,
                          bool pointImport = false);
