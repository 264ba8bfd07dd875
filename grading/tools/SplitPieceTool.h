// 裁片分割 (32944) of the grading view: a piece group split along chosen lines into new groups,
// in every size at once. Step 0 picks the group (its base-size piece is the one split), step 1
// collects lines of it (a line of any shown size stands for the base size's line of the same
// number), the right click splits.
//
// Every size is split on a copy first; the workspace changes only when every size gave as many
// parts as the base size (at least two) and every new name is free. A name that is taken opens the
// piece settings dialog on the new piece: Cancel, or keeping a taken name, abandons the split with
// nothing changed. The group split stays in the workspace and the piece manager bar; its nest
// leaves the view and the new groups come into it.
#pragma once

#include "GradingSpace.h"
#include "view/GradePicks.h"

#include <functional>
#include <string>
#include <vector>

struct CutPieceInfo;

// Gives a new piece whose name is taken another name (its information block edited); false for
// Cancel.
using SplitRenamer = std::function<bool(CutPieceInfo& info)>;

struct GradedSplitResult {
    bool done = false;
    // The new groups' base-size pieces, in part order (owned by the workspace).
    std::vector<CDrawCutPiece*> newBasePieces;
};

// Splits the group (name, material) along its base-size piece's parts with the given numbers.
// title: the document's file title for the grain line labels (GB bytes).
GradedSplitResult SplitGradedGroup(GradingSpace& space, const std::string& name, const std::string& material,
                                   const std::vector<int>& parts, const std::string& title,
                                   const SplitRenamer& rename);

class CSplitPieceTool : public IGradeViewTool {
public:
    void OnClick(CDesignView& view, unsigned flags, FloatPoint model) override;
    void OnMove(CDesignView&, unsigned, FloatPoint) override {}
    bool OnRightClick(CDesignView& view, unsigned flags, FloatPoint model) override;
    void OnDraw(CDesignView& view, CDC* dc) override;

private:
    int m_nStep = 0;
    std::string m_name, m_material;
    std::vector<int> m_parts;
};
