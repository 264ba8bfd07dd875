// CCustomSizeDlg: dialog 342 "自定义号型", which defines a new standard size series: a name and
// up to 40 sizes, one per grid row. OK stores it in the settings store (CStandardSeries).
#pragma once

#include "Dialog.h"

#include <string>
#include <vector>

class CGridCtrl;
class QLineEdit;
class QWidget;

enum : unsigned { IDD_CUSTOM_SIZE = 342 };

class CCustomSizeDlg : public CDialog {
public:
    explicit CCustomSizeDlg(QWidget* parent);
    ~CCustomSizeDlg() override;

    void LoadValues() override;
    void StoreValues() override;
    // OK: refuses an empty name or a first row without a size, asks before replacing a series of
    // the same name, writes, and closes only when written.
    void OnOK() override;
    // The texts of column 1, rows 1 to 40 (GB bytes).
    std::vector<std::string> GetSizes() const;

    std::string m_strName; // the series name (GB bytes), edit 1090

    QLineEdit* m_pName = nullptr;
    QWidget* m_pFrame = nullptr; // 1120
    CGridCtrl* m_pGrid = nullptr;
};
