// CCustomVariableDlg: dialog 344 "自定义变量", which adds standard part variables: up to 40
// meanings, one per grid row, named on from the last standard variable (P13, P14, … after P12).
// OK appends them to the lists in the settings store (CStandardSeries).
#pragma once

#include "Dialog.h"

#include <string>
#include <vector>

class CGridCtrl;
class QWidget;

enum : unsigned { IDD_CUSTOM_VARIABLE = 344 };

class CCustomVariableDlg : public CDialog {
public:
    explicit CCustomVariableDlg(QWidget* parent);
    ~CCustomVariableDlg() override;

    void LoadValues() override;
    void OnOK() override;
    // The texts of column 1, rows 1 to 40 (GB bytes).
    std::vector<std::string> GetMeanings() const;

    // The number of the last standard variable (12 for P12), set by the caller before it runs.
    int m_nLastNumber = 0;

    QWidget* m_pFrame = nullptr; // 1120
    CGridCtrl* m_pGrid = nullptr;
};
