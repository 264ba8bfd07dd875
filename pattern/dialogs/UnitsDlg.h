// CUnitsDlg: dialog 310 "设置系统单位", which chooses the display unit.
#pragma once

#include "Dialog.h"

class QCheckBox;
class QRadioButton;

class CUnitsDlg : public CDialog {
public:
    // unit: 0 millimetre, 1 centimetre, 2 inch, 3 市寸.
    CUnitsDlg(QWidget* parent, int unit);

    // The unit chosen (after OK).
    int GetUnit() const { return m_nUnit; }

    void LoadValues() override;
    void StoreValues() override;

    int m_nUnit;
    int m_bSetDefault = 1; // "将该单位设为系统默认值"

    QRadioButton* m_pRadio[4] = {}; // 1086 毫米, 1087 厘米, 1088 英寸, 1073 市寸
    QCheckBox* m_pDefault = nullptr; // 1092
};
