// 修改曲线 (32938) of the grading view: single points of a line of a graded size are dragged to
// new places. Step 0 picks the line (a base-size pick is ignored: only graded sizes are shaped
// here), step 1 the point (its grading-point record becomes a grading point, numbered next),
// step 2 puts it down, the piece's passes run and the tool is back at step 1 for the next point.
//
// The tool keeps its piece by group (name, material), size name and part number, never by
// pointer, so a group deleted meanwhile leaves it with nothing to edit.
#pragma once

#include "view/GradePicks.h"

#include <memory>
#include <string>

class CDrawCutPiece;
class CDrawObj;

class CModifyLineTool : public IGradeViewTool {
public:
    CModifyLineTool();
    ~CModifyLineTool() override;

    void OnClick(CDesignView& view, unsigned flags, FloatPoint model) override;
    void OnMove(CDesignView& view, unsigned flags, FloatPoint model) override;
    bool OnRightClick(CDesignView&, unsigned, FloatPoint) override { return false; }
    void OnDraw(CDesignView& view, CDC* dc) override;

    int GetStep() const { return m_nStep; }

private:
    CDrawCutPiece* Piece() const;
    void PickLine(CDesignView& view, FloatPoint model);
    void PickPoint(CDesignView& view, FloatPoint model);
    void PutPoint(CDesignView& view, FloatPoint model);

    int m_nStep = 0;
    std::string m_name, m_material, m_size;
    int m_nPart = -1;
    int m_nPoint = -1;
    FloatPoint m_shift{0.0f, 0.0f};
    // The line's copy being shaped (piece coordinates) and the rubber line's ends.
    std::unique_ptr<CDrawObj> m_pCopy;
    FloatPoint m_rubberFrom{0.0f, 0.0f};
    FloatPoint m_mouse{0.0f, 0.0f};
};
