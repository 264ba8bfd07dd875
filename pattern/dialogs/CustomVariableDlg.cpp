#include "dialogs/CustomVariableDlg.h"

#include "GridCtrl.h"
#include "MessageBox.h"
#include "StandardSeries.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

// Shared with the custom size series dialog (CustomSizeDlg.cpp).
void CreateCustomGrid(CGridCtrl* grid, QWidget* frame, const char* heading0, const char* heading1);
std::vector<std::string> CustomGridTexts(const CGridCtrl* grid);
void AddCustomButtons(CDialog* dialog, QBoxLayout* layout, const std::function<void()>& ok);

CCustomVariableDlg::CCustomVariableDlg(QWidget* parent) : CDialog(IDD_CUSTOM_VARIABLE, parent)
{
    setWindowTitle(QStringLiteral("自定义变量"));
    auto* layout = new QVBoxLayout(this);
    m_pFrame = new QWidget(this);
    m_pFrame->setFixedSize(240, 200);
    layout->addWidget(m_pFrame);
    AddCustomButtons(this, layout, [this] { OnOK(); });
    m_pGrid = new CGridCtrl(CStandardSeries::kMaxCustomRows + 1, 2, 1, 1);
}

CCustomVariableDlg::~CCustomVariableDlg()
{
    // The grid belongs to its frame once created; a dialog that never opened still owns it.
    if (!m_pGrid->parent())
        delete m_pGrid;
}

void CCustomVariableDlg::LoadValues()
{
    if (!m_pGrid->HasWindow())
        CreateCustomGrid(m_pGrid, m_pFrame, "变量", "含义");
    // The row headings follow the last number, which the caller sets before the dialog runs.
    for (int row = 1; row < m_pGrid->m_nRowCount; ++row) {
        char heading[24];
        std::snprintf(heading, sizeof heading, " P%d", m_nLastNumber + row);
        m_pGrid->SetCellTextByKind(row, 0, heading);
    }
}

std::vector<std::string> CCustomVariableDlg::GetMeanings() const
{
    return CustomGridTexts(m_pGrid);
}

void CCustomVariableDlg::OnOK()
{
    const std::vector<std::string> meanings = GetMeanings();
    const std::string refusal = CStandardSeries::CheckCustomVariables(meanings);
    if (!refusal.empty()) {
        ShowMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (CStandardSeries::SaveCustomVariables(m_nLastNumber, meanings))
        accept();
}
