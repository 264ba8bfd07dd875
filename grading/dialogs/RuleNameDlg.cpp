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
    CRuleNameDlg dialog(library, lastBox, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    library.Add(formula, dialog.m_strName, lastBox);
    return true;
}
