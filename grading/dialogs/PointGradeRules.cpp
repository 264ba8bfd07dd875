// The point grading dialog's formulas and rules: the variable list and the rule library in its
// right-hand panel, the evaluation of Enter and the keypad's "Enter", the library's buttons
// (保存规则, 导入放缩规则, 删除放缩规则) and the rule file commands of toolbar 251 (点 and 整个裁片
// rules saved and imported). The work itself is grade/GradeFormula.h and grade/GradeRuleApply.h.
#include "dialogs/PointGradeDlg.h"

#include "FileDialog.h"
#include "GradingSpace.h"
#include "MessageBox.h"
#include "SizeTableWidgets.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "cutpieces/DrawCutPiece.h"
#include "dialogs/DotExtRuleDlg.h"
#include "dialogs/RuleNameDlg.h"
#include "grade/GradeRuleApply.h"
#include "view/DesignView.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

constexpr const char* kPointRuleFilter = "点放缩规则文件 (*.dr)|*.dr||";
constexpr const char* kPieceRuleFilter = "点放缩规则文件 (*.cr)|*.cr||";

// The save or open dialog of a rule file; the chosen path, nothing for Cancel.
std::optional<std::string> PointGradeRuleFileDialog(bool open, const char* filter)
{
    FileDialogRequest request;
    request.open = open;
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filter = filter;
    return ShowFileDialog(request);
}

} // namespace

void CPointGradeDlg::InitFormulaPanel()
{
    m_strLibraryPath = CGradeFormulaLibrary::Locate();
    std::string error;
    if (m_library.Load(m_strLibraryPath, error) == CGradeFormulaLibrary::damaged)
        ShowMessageBox(m_strLibraryPath + "\n" + LoadString(IDS_UNEXPECTED_FORMAT) + (error.empty() ? "" : "\n" + error),
                       MB_OK | MB_ICONEXCLAMATION);

    m_pVariables->clear();
    for (const FormulaVariable& v : FormulaVariables(m_pSpace->sizes)) {
        auto* item = new QTreeWidgetItem(m_pVariables, {GbQString(v.variable), GbQString(v.meaning)});
        m_pVariables->scrollToItem(item);
    }

    m_pRules->setColumnCount(4);
    m_pRules->setHeaderLabels(
        {QStringLiteral("NO"), QStringLiteral("放缩规则名"), QStringLiteral("规则明细"), QStringLiteral("dx/dy")});
    m_pRules->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pRules->setSelectionMode(QAbstractItemView::SingleSelection);
    // Narrow number and axis columns, so that the name and the formula show in the panel.
    const int widths[] = {30, 70, 70, 40};
    for (int c = 0; c < 4; ++c)
        m_pRules->setColumnWidth(c, widths[c]);
    FillRuleList();
}

void CPointGradeDlg::SaveFormulaLibrary()
{
    if (m_bLibrarySaved || m_strLibraryPath.empty())
        return;
    m_bLibrarySaved = true;
    std::string error;
    if (!m_library.SaveIfChanged(m_strLibraryPath, error))
        ShowMessageBox(m_strLibraryPath + "\n无法保存文件：" + error, MB_OK | MB_ICONEXCLAMATION);
}

void CPointGradeDlg::FillRuleList()
{
    m_pRules->clear();
    const GradeFormulaLibrary& rules = m_library.Rules();
    for (size_t i = 0; i < rules.Count(); ++i)
        new QTreeWidgetItem(m_pRules, {QString::number(i + 1), GbQString(rules.names[i]), GbQString(rules.formulas[i]),
                                       GbQString(rules.axes[i])});
}

void CPointGradeDlg::EvaluateFormula(const FormulaRequest& request)
{
    PointSync sync(*this);
    if (request.box != 1 && request.box != 2)
        return;
    TakeGrid();
    const int column = request.box == 2 ? kAmountY : kAmountX;
    if (request.keypad)
        FillFormulaColumn(request.formula, column, m_state.mode, m_pSpace->sizes, &m_amounts);
    else
        FillFormulaSteps(request.formula, column, m_state.mode, m_pSpace->sizes, &m_amounts);
    ShowAmounts();
}

void CPointGradeDlg::OnRuleCommand(unsigned id)
{
    PointSync sync(*this);
    switch (id) {
    case IDC_PG_SAVE_RULE: OnSaveRule(); break;
    case IDC_PG_IMPORT_RULE: OnImportRule(); break;
    case IDC_PG_DELETE_RULE: OnDeleteRule(); break;
    case ID_PG_SAVE_POINT_RULE: OnSavePointRule(); break;
    case ID_PG_IMPORT_POINT_RULE: OnImportPointRule(); break;
    case ID_PG_SAVE_PIECE_RULE: OnSavePieceRule(); break;
    case ID_PG_IMPORT_PIECE_RULE: OnImportPieceRule(); break;
    default: break;
    }
}

// ---- The rule library ----

void CPointGradeDlg::OnSaveRule()
{
    const std::string formula = QStringGb((m_nLastFormulaBox == 2 ? m_pDy : m_pDx)->text());
    if (SaveFormulaRule(m_library, formula, m_nLastFormulaBox, this))
        FillRuleList();
}

namespace {

// The row of the list's selected rule; -1 for none.
int PointGradeSelectedRule(QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
}

} // namespace

void CPointGradeDlg::OnImportRule()
{
    const int i = PointGradeSelectedRule(m_pRules);
    if (i < 0 || i >= static_cast<int>(m_library.Count()))
        return;
    // The box's change stores the formula in the record(s), as typing does.
    (m_nLastFormulaBox == 2 ? m_pDy : m_pDx)->setText(GbQString(m_library.Rules().formulas[static_cast<size_t>(i)]));
}

void CPointGradeDlg::OnDeleteRule()
{
    if (m_library.RemoveAt(PointGradeSelectedRule(m_pRules)))
        FillRuleList();
}

// ---- Point rule files ----

void CPointGradeDlg::OnSavePointRule()
{
    if (m_state.current < 0 || m_state.multi) {
        ShowMessageBox("请先选择欲保存放码规则的点");
        return;
    }
    const std::optional<std::string> path = PointGradeRuleFileDialog(false, kPointRuleFilter);
    if (!path)
        return;
    TakeGrid();
    const PointGradeFormulas boxes{QStringGb(m_pDx->text()), QStringGb(m_pDy->text())};
    std::string error;
    ReportRuleFileResult(SavePointRuleFile(*path, m_amounts, boxes, &error), *path, error);
}

void CPointGradeDlg::OnImportPointRule()
{
    if (m_state.current < 0 || m_state.multi) {
        ShowMessageBox("请先选择欲导入放码规则的点");
        return;
    }
    const std::optional<std::string> path = PointGradeRuleFileDialog(true, kPointRuleFilter);
    if (!path)
        return;
    TakeGrid();
    PointGradeFormulas boxes{QStringGb(m_pDx->text()), QStringGb(m_pDy->text())};
    std::string error;
    const RuleFileResult result = ImportPointRuleFile(*path, m_state.mode, m_pSpace->sizes, &m_amounts, &boxes, &error);
    ReportRuleFileResult(result, *path, error, true);
    if (result != RuleFileResult::done)
        return;
    ShowAmounts();
    // The boxes' changes store both formulas in the current record.
    m_pDx->setText(GbQString(boxes.dx));
    m_pDy->setText(GbQString(boxes.dy));
}

// ---- Whole-piece rule files ----

CDrawCutPiece* CPointGradeDlg::RulePiece()
{
    if (!m_pView)
        return nullptr;
    const int nest = m_pView->GetCurrentNest();
    if (nest < 0 || nest >= m_pView->GetNestCount())
        return nullptr;
    return FindBaseSizePiece(m_pView->GetNest(nest).name, m_pView->GetNest(nest).material, m_pSpace);
}

void CPointGradeDlg::OnSavePieceRule()
{
    const CDrawCutPiece* piece = RulePiece();
    if (!piece) {
        ShowMessageBox("请先选择欲保存放码规则的裁片");
        return;
    }
    const std::optional<std::string> path = PointGradeRuleFileDialog(false, kPieceRuleFilter);
    if (!path)
        return;
    std::string error;
    ReportRuleFileResult(SavePieceRuleFile(*path, piece, &error, m_pSpace), *path, error);
}

void CPointGradeDlg::OnImportPieceRule()
{
    const CDrawCutPiece* piece = RulePiece();
    if (!piece) {
        ShowMessageBox("请先选择欲导入放码规则的裁片");
        return;
    }
    CDotExtRuleDlg dialog(true, "", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPieceRuleFilter,
                          static_cast<int>(CollectRuleTargets(piece, m_pSpace).size()));
    const std::optional<std::string> path = dialog.DoModal();
    if (!path)
        return;
    std::string error;
    const RuleFileResult result = ImportPieceRuleFile(*path, dialog.PointMap(), piece, &error, m_pSpace);
    ReportRuleFileResult(result, *path, error);
    if (result != RuleFileResult::done)
        return;
    NoteGradingWorkChanged(m_pSpace);
    // The pieces moved: the current point's amounts read from them again.
    if (m_state.current >= 0 && !m_state.multi)
        BuildGradeTable(m_state.current);
    if (m_pView)
        m_pView->UpdateNestFrames();
    RedrawView();
}
