// CPrintRangeDlg (dialog 356): all pages or a page range, continuous or page-by-page output, for
// the page loops that send pages to a plotter. The caller reads the members after OK: with range
// mode 1 both page texts must be non-empty, otherwise it abandons the job.
#pragma once

#include "Dialog.h"

#include <string>

class QLineEdit;
class QRadioButton;

class CPrintRangeDlg : public CDialog {
public:
    enum : unsigned { IDD = 356 };
    enum : int {
        IDC_FROM = 1181,
        IDC_TO = 1182,
        IDC_ALL = 1178,
        IDC_RANGE = 1179,
        IDC_CONTINUOUS = 1180,
        IDC_PAGE_BY_PAGE = 1075,
    };

    explicit CPrintRangeDlg(QWidget* parent = nullptr);

    // The members into the controls, then both page edits disabled; true.
    bool OnInitDialog();
    void LoadValues() override;
    void StoreValues() override;
    void OnAllPages();
    void OnPageRange();
    void OnContinuous();
    void OnPageByPage();

    // Whether the caller has a range to print: range mode 0, or both texts non-empty.
    bool HasPageRange() const;

    std::string m_strFrom = "1";
    std::string m_strTo;
    int m_nRangeMode = 0;
    int m_nPrintMode = 1;

    QLineEdit* m_pFrom = nullptr;
    QLineEdit* m_pTo = nullptr;
    QRadioButton* m_pAll = nullptr;
    QRadioButton* m_pRange = nullptr;
    QRadioButton* m_pContinuous = nullptr;
    QRadioButton* m_pPageByPage = nullptr;
};
