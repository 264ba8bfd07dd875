// CAutoSaveDlg: dialog 321 "自动保存", one check box "自动保存开关".
#pragma once

#include "Dialog.h"

class QCheckBox;

class CAutoSaveDlg : public CDialog {
public:
    CAutoSaveDlg(QWidget* parent, int on);

    void LoadValues() override;
    void StoreValues() override;

    int m_bAutoSave;
    QCheckBox* m_pCheck = nullptr; // 1092
};
