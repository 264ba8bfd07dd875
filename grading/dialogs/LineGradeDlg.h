// CLineGradeDlg: dialog 239 "线推码", the modeless tool window of line grading. The grader draws
// vertical and horizontal grading lines across a piece (the view's tools 6 and 7, started from
// the dialog's toolbar), types for every size the openings q1, q2, q3 of the current line's cut at
// its first, middle and last point (directly in the grid, or as formulas of the size's part
// measurements confirmed with Enter), fills equal steps, shows the amounts as absolute amounts or
// as differences between neighbouring sizes, sets the base point that stays (tool 8), grades the
// piece along all its lines (放码) and keeps one line's amounts and formulas in a line rule file
// (".lr").
//
// The dialog holds the current line by its group's name and material and its entry index, never
// by a pointer into the group record. The line's amounts are always kept as absolute amounts, in
// the line and in rule files; relative mode only changes what the grid shows.
#pragma once

#include "GridTypes.h"
#include "view/GradePicks.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <map>
#include <string>
#include <vector>

class CDesignView;
class CGridCtrl;
class QAction;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QTreeWidget;

enum : unsigned {
    IDD_LINE_GRADE = 239,
    IDR_LINE_GRADE_BAR = 237,
    // Toolbar 237.
    ID_LINE_VERTICAL = 32875,  // 输入垂直放码线
    ID_LINE_HORIZONTAL = 32867, // 输入水平放码线
    ID_LINE_DELETE = 32887,    // 删除当前放码线
    ID_LINE_EQUAL_STEPS = 32936, // 等分
    ID_LINE_IMPORT = 32896,    // 导入线放缩规则
    ID_LINE_SAVE = 32897,      // 保存放缩规则
    ID_LINE_BASE_POINT = 32889, // 点对齐
    // Controls.
    IDC_LINE_GRID = 1085,
    IDC_LINE_VARIABLES = 1044,
    IDC_LINE_GRADE = 1074,
    IDC_LINE_HIDE_VARIABLES = 1094,
};

class CLineGradeDlg : public QDialog, public ILineGradeDlg, public CNotifyTarget {
public:
    // The window is made and opened at once beside the view, and the view repainted; the program's
    // pointer to the dialog is set. Closing it deletes it and clears the pointer.
    explicit CLineGradeDlg(CDesignView* view);
    ~CLineGradeDlg() override;

    // ILineGradeDlg
    bool CanAddGradeLine() override { return true; }
    void ShowGradeLine(const std::string& name, const std::string& material, int entry) override;
    bool GetCurrentLine(std::string* name, std::string* material, int* entry) const override;
    void SetCurrentLine(const std::string& name, const std::string& material, int entry) override;

    // The grid's notifications.
    long OnNotify(unsigned id, const NMHDR* hdr) override;

    // ---- The user's actions ----
    void OnCommand(unsigned id);
    // Enter: the focused formula evaluated for every size into its column.
    void OnOK();
    void OnCancel();
    void OnGridEndEdit();
    void OnAbsoluteMode();
    void OnRelativeMode();
    void OnEqualSteps();
    void OnDeleteLine();
    void OnGrade();
    void OnImport();
    void OnSave();
    void OnHideVariables();
    void OnVariableDblClk(int index);

    CGridCtrl* Grid() const { return m_pGrid; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    QAction* Action(unsigned id) const;
    int GetMode() const { return m_nMode; }
    int GetBaseRow() const { return m_nBaseRow; }
    // The line's absolute amounts as the dialog keeps them (size, q).
    float Amount(int size, int which) const { return m_amounts[static_cast<size_t>(size)][static_cast<size_t>(which)]; }

    std::array<QLineEdit*, 3> m_pFormula{}; // 1091, 1092, 1093
    QTreeWidget* m_pVariables = nullptr;    // 1044
    std::array<QRadioButton*, 2> m_pModeButton{}; // 1105 绝对档差, 1106 相对档差
    QPushButton* m_pGrade = nullptr;        // 1074 放码
    QPushButton* m_pHideVariables = nullptr; // 1094 隐藏变量表
    int m_nFocus = 0;     // the formula box with the focus (1 … 3), 0 none
    int m_nLastFocus = 1; // the formula box that had it last

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void OnInitDialog();
    void MakeToolBar();
    void FillGrid();
    void FillVariables();
    void ShowVariables(bool show);
    // The kept amounts into the grid, as the mode shows them.
    void ShowAmounts();
    // The amounts of the current line (absolute) taken from the grid as it shows them.
    void TakeGrid();
    // The kept amounts into the current line.
    void StoreLine();
    // Formula k (0 … 2) evaluated for every size into the kept column; a refused value ends the
    // pass. False when the formula is empty (the column is then 0).
    void EvaluateFormula(int k);
    void OnFormulaChanged(int k);
    // The view's pick mode for the toolbar's tools 6, 7 and 8.
    void StartTool(int mode, const char* prompt);
    int GroupIndex() const;

    // The view, while it is one: the dialog is its child and outlives the view's own part when
    // the view is destroyed.
    CDesignView* View() const;
    QPointer<QWidget> m_pViewWidget;
    QToolBar* m_pToolBar = nullptr;
    std::map<unsigned, QAction*> m_actions;
    QWidget* m_pGridFrame = nullptr;
    CGridCtrl* m_pGrid = nullptr;
    int m_nMode = 0; // 0 absolute, 1 relative
    int m_nBaseRow = -1; // the base size's index
    int m_nCurrentLine = -1;
    std::string m_strPieceName; // the group's keys (GB)
    std::string m_strMaterial;
    // Per size: q1, q2, q3 in millimetres, absolute.
    std::vector<std::array<float, 3>> m_amounts;
    int m_nNarrowWidth = 0;
    int m_nNarrowHeight = 0;
    bool m_bFilling = false;
};
