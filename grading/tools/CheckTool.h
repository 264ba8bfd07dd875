// The grading view's checks across sizes (pick modes 11 to 13): the notch check of two groups of
// lines (检查对话框, mode 11), the button row check (刀口检查, mode 12) and the seam length check
// of two groups of lines (拼合检查, mode 13). The view hands each left click on a nest, moved into
// the coordinates of the nest's group, to the running check's step; the line under it in the
// group's base-size piece is measured in every size. The right clicks of the view close a group;
// at the last one the figures go to the check dialog, which is modeless and left to itself.
#pragma once

#include "grade/SeamCheck.h"
#include "view/GradePicks.h"

#include <string>
#include <vector>

class CDesignView;
class CDrawCutPiece;

class CGradeCheckTool : public IGradeCheckPicks {
public:
    // Tolerances of the line picks, model units.
    static constexpr float kLineTolerance = 10.0f;
    static constexpr float kButtonLineTolerance = 5.0f;

    explicit CGradeCheckTool(CDesignView& view) : m_view(view) {}

    // A check's command: its state emptied for the first pick.
    void Start(int mode);

    void OnCheckPick(int mode, int step, FloatPoint model, const std::string& name,
                     const std::string& material) override;
    void OnCheckFinish(int mode) override;
    bool CanCloseGroup(int mode, int step) const override;

    // The steps of the three checks: one pick at model (the group's coordinates).
    void SeamCheckStep(int step, FloatPoint model, const std::string& name, const std::string& material);
    void NotchCheckStep(int step, FloatPoint model, const std::string& name, const std::string& material);
    void ButtonCheckStep(FloatPoint model, const std::string& name, const std::string& material);

    // Lines picked into each group so far.
    int GetPickCount(int group) const { return m_picks[group]; }
    const NotchCheckGroup& GetNotchGroup(int group) const { return m_notches[group]; }
    const std::vector<float>& GetSeamTotals(int group) const { return m_totals[group]; }

private:
    // The picked line in the group's base-size piece: the piece and the line's part number; false
    // when no base-size piece or no line is under the point.
    bool PickLine(FloatPoint model, const std::string& name, const std::string& material, bool inner,
                  CDrawCutPiece** piece, int* part) const;
    void Prompt(const char* text) const;
    void Handover(int mode);

    CDesignView& m_view;
    // 0 before the first pick, 1 while group 1 is picked, 2 while group 2 is.
    int m_nPhase = 0;
    int m_picks[2] = {0, 0};
    std::vector<std::string> m_sizeNames;
    std::vector<float> m_totals[2];
    NotchCheckGroup m_notches[2];
    // The group and part of the last line picked into each group, and the base size's name.
    std::string m_strName[2];
    std::string m_strMaterial[2];
    int m_nPart[2] = {-1, -1};
    std::string m_strBaseSize;
};
