// CCornerStyleDlg: dialog 300 "角造型", the shape of one seam-allowance corner for the corner tool
// (加切角): the kind ("顺延型" 0 … "斜角" 6, SeamCornerKind), the angle in degrees (any angle
// kind), the radius of a round corner and the two cuts of a bevel, in millimetres whatever the
// display unit. Only the edits the chosen kind uses are enabled; the radius and the cuts must lie
// from 2 to 50 on every transfer, also while their edits are disabled.
#pragma once

#include "Dialog.h"

class QComboBox;
class QLineEdit;

class CCornerStyleDlg : public CDialog {
public:
    static constexpr unsigned kTemplateId = 300;
    // The range of the radius and of the cuts, millimetres.
    static constexpr float kMinLength = 2.0f;
    static constexpr float kMaxLength = 50.0f;

    CCornerStyleDlg(int kind, float angle, float radius, float cut1, float cut2, QWidget* parent);

    // The members into the controls; the edits enabled by the kind.
    void LoadValues() override;
    // Refuses, with a message, an edit that holds no number and a radius or cut outside 2 to 50;
    // the control is focused and the dialog stays.
    bool CheckValues() override;
    void StoreValues() override;
    // The kind list's selection changed: the values are taken from the controls when they pass
    // the checks (a refusal is told), then the edits are enabled by the kind now chosen.
    void OnKindChanged();

    int m_nKind;     // 1046, SeamCornerKind
    float m_fAngle;  // 1047, degrees
    float m_fRadius; // 1048, millimetres
    float m_fCut1;   // 1049, millimetres
    float m_fCut2;   // 1050, millimetres

    QComboBox* m_pKind = nullptr;
    QLineEdit* m_pAngle = nullptr;
    QLineEdit* m_pRadius = nullptr;
    QLineEdit* m_pCut1 = nullptr;
    QLineEdit* m_pCut2 = nullptr;

private:
    // Enables the edits that the kind uses: the angle for 3, the radius for 5, both cuts for 6.
    void EnableFor(int kind);
    bool m_bLoading = false;
};
