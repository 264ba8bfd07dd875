// The small table dialogs of the seam checks and the measuring tools, each a grid over a frame:
// CLengthCheckDlg (252 "检查对话框") compares the lengths of the moving and the fixed side of a
// seam, CLineLengthDlg (325 "线条长度") shows one line's length. Both are filled by the tool that
// opens them and show values in the document's display unit.
#pragma once

#include "Dialog.h"

class CGridCtrl;
class QWidget;

enum : unsigned {
    IDD_LENGTH_CHECK = 252,
    IDD_LINE_LENGTH = 325,
    IDC_CHECK_GRID = 1066,
};

// The factor that turns millimetres into a display unit: 1 (mm, and any value that is no unit),
// 0.1 (cm), 0.03937008 (inch), 0.0300003 (市寸).
float CheckUnitFactor(int unit);

class CLengthCheckDlg : public CDialog {
public:
    // The grid: one header row, one header column and four columns headed "号型", "移动端长度",
    // "不动端长度", "差值". The caller sets the rows, the cells and the headings it wants
    // before running the dialog, and may read the cells after OK.
    explicit CLengthCheckDlg(QWidget* parent);
    ~CLengthCheckDlg() override;

    // The grid's window over the frame (control 1066), made the first time the dialog opens.
    void LoadValues() override;

    QWidget* m_pFrame = nullptr; // 1066
    CGridCtrl* m_pGrid = nullptr;
};

class CLineLengthDlg : public CDialog {
public:
    // length: in the display unit. A grid of two header rows and two header columns: "号型" and
    // "线条长度" down column 0, an empty real cell and the length down column 1.
    CLineLengthDlg(QWidget* parent, float length);
    ~CLineLengthDlg() override;

    // The grid's window over the frame (control 1066), each column half the frame's width.
    void LoadValues() override;

    float m_fLength;
    QWidget* m_pFrame = nullptr; // 1066
    CGridCtrl* m_pGrid = nullptr;
};
