#include "dialogs/RuleNameDlg.h"

#include "MessageBox.h"
#include "TextCodec.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CRuleNameDlg::CRuleNameDlg(const CGradeFormulaLibrary& library, int lastBox, QWidget* parent)
    : CDialog(IDD, parent), m_library(library), m_nLastBox(lastBox)
{
    setWindowTitle(QStringLiteral("请输入规则名"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("规则名称"), this));
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QString::number(IDC_RULE_NAME));
    row->addWidget(m_pName);
    layout->addLayout(row);
    AddOkCancel(layout);
    OnInitDialog();
}

bool CRuleNameDlg::OnInitDialog()
{
    m_strName = m_library.ProposedName(m_nLastBox);
    LoadValues();
    return true;
}

void CRuleNameDlg::LoadValues()
{
    m_pName->setText(QString::fromStdString(GbToUtf8(m_strName)));
}

void CRuleNameDlg::StoreValues()
{
    m_strName = Utf8ToGb(m_pName->text().toStdString());
}

bool SaveFormulaRule(CGradeFormulaLibrary& library, const std::string& formula, int lastBox, QWidget* parent)
{
    if ((lastBox != 1 && lastBox != 2) || formula.empty() || library.Contains(formula))
        return false;
    // A library file that could not be read keeps its rules until the grader says it may go.
    if (library.KeepsRefusedFile()) {
        const std::string text =
            "规则库 " + library.Path() + " 未能读出" +
            (library.RefusedReason().empty() ? "" : "（" + library.RefusedReason() + "）") +
            "，其中的规则没有列出。\n保存这条规则将用新的规则库替换这个文件，文件中原有的内容将全部丢失。\n"
            "是否替换？（选“否”则不保存这条规则，文件保持原样。）";
        if (ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    std::string why;
    if (!library.CanAdd(formula, {}, why)) {
        ShowMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CRuleNameDlg dialog(library, lastBox, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    if (!library.CanAdd(formula, dialog.m_strName, why)) {
        ShowMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The grader's word counts from the first rule kept.
    library.AgreeToReplace();
    return library.Add(formula, dialog.m_strName, lastBox);
}
