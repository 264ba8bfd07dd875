// CSeamStepDlg: dialog 302 "段差信息输入", a step in the seam allowance of one edge for the seam step
// tool (段差生成): the distance of the step from the chosen end of the edge, the seam width between
// that end and the step, the width beyond it (all three in the document's display unit; the tool
// converts), the step's shape ("垂直型", "竖直型", "水平型", "角度型", index 0 to 3) and its angle
// in degrees (0 to 360, used by "角度型").
#pragma once

#include "Dialog.h"

class QComboBox;
class QLineEdit;

class CSeamStepDlg : public CDialog {
public:
    static constexpr unsigned kTemplateId = 302;

    explicit CSeamStepDlg(QWidget* parent);

    // A number as the dialog shows it: a whole number as it stands, any other rounded to one
    // decimal, ((v + 0.05) × 10, truncated) × 0.1.
    static double ShownValue(float v);

    // The members into the controls: the shape list shows m_nKind (none when it names no shape),
    // each number as ShownValue gives it.
    void LoadValues() override;
    // Refuses, with a message: a shape list whose text names none of the shapes (text typed into
    // it), an edit that holds no number, an angle outside 0 to 360. The dialog stays.
    bool CheckValues() override;
    void StoreValues() override;

    float m_fDistance = 0.0f; // 1058 "距始端长"
    float m_fInner = 0.0f;    // 1055 "段内缝宽"
    float m_fOuter = 0.0f;    // 1056 "段外缝宽"
    int m_nKind = 0;          // 1023 "段差类型"
    float m_fAngle = 0.0f;    // 1147 "段差角度"

    QLineEdit* m_pDistance = nullptr;
    QLineEdit* m_pInner = nullptr;
    QLineEdit* m_pOuter = nullptr;
    QComboBox* m_pKind = nullptr;
    QLineEdit* m_pAngle = nullptr;

private:
    // The shape the list names: its current item when the edit part shows that item's text, else
    // the item whose text it shows; -1 when the text names none.
    int ChosenKind() const;
};
