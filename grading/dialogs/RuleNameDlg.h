// CRuleNameDlg: the name of a formula the point grading dialog keeps in its rule library. It opens
// with a proposed name ("公式3(dx)": the rule's number and the box it comes from), which the user
// may change.
#pragma once

#include "Dialog.h"
#include "grade/GradeFormula.h"

#include <string>

class QLineEdit;

class CRuleNameDlg : public CDialog {
public:
    enum : unsigned { IDD = 265 };
    enum : int { IDC_RULE_NAME = 1122 };

    // library: the rules so far; lastBox: the point grading dialog's last formula box (1 dX, 2 dY).
    CRuleNameDlg(const CGradeFormulaLibrary& library, int lastBox, QWidget* parent = nullptr);

    // Proposes the name.
    bool OnInitDialog();
    void LoadValues() override;
    void StoreValues() override;

    QLineEdit* NameEdit() const { return m_pName; }

    std::string m_strName; // GB bytes

private:
    const CGradeFormulaLibrary& m_library;
    int m_nLastBox;
    QLineEdit* m_pName = nullptr;
};

// "保存规则" (button 1110) of the point grading dialog: with the last focused box's formula (box 1
// dX, 2 dY) not empty and not yet in the library, asks its name (CRuleNameDlg) and on OK adds the
// rule. True when a rule was added; a formula already kept opens no dialog. When the library's
// file was refused at opening the grader is first asked whether it may be replaced (No: nothing
// is added and the file stays); a library that can take no more rules (CanAdd) says so and adds
// nothing.
bool SaveFormulaRule(CGradeFormulaLibrary& library, const std::string& formula, int lastBox,
                     QWidget* parent = nullptr);
