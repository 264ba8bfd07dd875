#include "dialogs/EqualGradeDlg.h"

#include "GridCtrl.h"
#include "GradingSpace.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "app/DesignDoc.h"
#include "grade/EqualDivision.h"
#include "view/DesignView.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kEqualGridRowHeight = 20;

} // namespace

CDesignView* CEqualGradeDlg::View() const
{
    return dynamic_cast<CDesignView*>(m_pViewWidget.data());
}

CEqualGradeDlg::CEqualGradeDlg(CDesignView* view) : QDialog(view), m_pViewWidget(view)
{
    setWindowTitle(QStringLiteral("等分放缩"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    g_pEqualGradeDlg = this;

    auto* top = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("请进行等分号型设置"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_pGridFrame = new QWidget(box);
    m_pGridFrame->setObjectName(QString::number(IDC_EQUAL_GRID));
    m_pGridFrame->setMinimumSize(360, 180);
    boxLayout->addWidget(m_pGridFrame, 1);
    top->addWidget(box, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pDivide = new QPushButton(QStringLiteral("码等分"), this);
    m_pDivide->setObjectName(QString::number(IDC_EQUAL_DIVIDE));
    m_pDivide->setAutoDefault(false);
    buttons->addWidget(m_pDivide);
    top->addLayout(buttons);
    connect(m_pDivide, &QPushButton::clicked, this, [this] { OnDivide(); });

    FillGrid();
    m_pGridFrame->installEventFilter(this);
    adjustSize();
    show();
}

CEqualGradeDlg::~CEqualGradeDlg()
{
    if (g_pEqualGradeDlg == this)
        g_pEqualGradeDlg = nullptr;
    if (View())
        View()->Invalidate();
}

void CEqualGradeDlg::FillGrid()
{
    const int n = theGradingSpace.SizeCount();
    for (int k = 0; k < n && m_nBaseRow < 0; ++k)
        if (IsBaseSizeIndex(k, &theGradingSpace))
            m_nBaseRow = k;
    CGridCtrl::SetDisplayUnit(g_nDisplayUnit);
    m_pGrid = new CGridCtrl(n + 1, 5, 1, 0);
    m_pGridFrame->resize(m_pGridFrame->minimumSize());
    const QSize s = m_pGridFrame->size();
    m_pGrid->Create(CRect{0, 0, s.width(), s.height()}, m_pGridFrame, IDC_EQUAL_GRID,
                    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    m_pGrid->SetOwner(this);
    const char* headings[5] = {"显示/隐藏", "颜色", "号型", "参考号型", "等分号型"};
    const double widths[5] = {0.1, 0.1, 0.18, 0.24, 0.24};
    for (int c = 0; c < 5; ++c) {
        m_pGrid->SetCellTextByKind(0, c, headings[c]);
        m_pGrid->SetWidthOfColumn(c, static_cast<int>(widths[c] * s.width()));
    }
    for (int k = 0; k < n; ++k) {
        const int row = k + 1;
        const PieceSizeRecord& size = theGradingSpace.sizes[static_cast<size_t>(k)];
        m_pGrid->SetHeightOfRow(row, kEqualGridRowHeight);
        m_pGrid->SetCellCheck(row, kShownColumn, IsSizeShown(size) ? 1 : 0);
        m_pGrid->SetCellColor(row, kColourColumn, GetSizeColour(size) & 0x00FFFFFF);
        m_pGrid->SetCellEditable(row, kColourColumn, false);
        m_pGrid->SetCellTextByKind(row, kNameColumn, GbToUtf8(size.Name()));
        m_pGrid->SetCellEditable(row, kNameColumn, false);
        m_pGrid->SetCellCheck(row, kReferenceColumn, k == m_nBaseRow ? 1 : 0);
        m_pGrid->SetCellCheck(row, kEqualColumn, 0);
        m_pGrid->SetCellEditable(row, kEqualColumn, k != m_nBaseRow);
    }
    m_pGrid->RecalcScrollBars();
}

long CEqualGradeDlg::OnNotify(unsigned id, const NMHDR* hdr)
{
    if (id == IDC_EQUAL_GRID && hdr && hdr->code == LVN_ENDLABELEDIT)
        OnGridEndEdit();
    return 0;
}

void CEqualGradeDlg::OnGridEndEdit()
{
    bool changed = false;
    // The rows the dialog was opened with, should the table have changed since.
    const int rows = std::min(theGradingSpace.SizeCount(), m_pGrid->m_nRowCount - 1);
    for (int k = 0; k < rows; ++k) {
        const int row = k + 1;
        PieceSizeRecord& size = theGradingSpace.sizes[static_cast<size_t>(k)];
        const uint8_t shown = m_pGrid->GetCellCheck(row, kShownColumn) ? 1 : 0;
        if (size.bytes.size() > PieceSizeRecord::kShownOffset && size.bytes[PieceSizeRecord::kShownOffset] != shown) {
            size.bytes[PieceSizeRecord::kShownOffset] = shown;
            changed = true;
        }
        if (m_pGrid->GetCellCheck(row, kReferenceColumn)) {
            m_pGrid->SetCellCheck(row, kEqualColumn, 0);
            m_pGrid->SetCellEditable(row, kEqualColumn, false);
        } else if (k != m_nBaseRow) {
            m_pGrid->SetCellEditable(row, kEqualColumn, true);
        }
    }
    m_pGrid->viewport()->update();
    // The file keeps which sizes show.
    if (changed)
        NoteGradingWorkChanged();
    if (changed && View())
        View()->Invalidate();
}

void CEqualGradeDlg::OnDivide()
{
    const std::string name = g_szCurPieceName, material = g_szCurMaterial;
    if (name.empty() && material.empty())
        return;
    const int n = std::min(theGradingSpace.SizeCount(), m_pGrid->m_nRowCount - 1);
    std::vector<bool> reference(static_cast<size_t>(n)), equal(static_cast<size_t>(n));
    int R = 0;
    for (int k = 0; k < n; ++k) {
        reference[static_cast<size_t>(k)] = m_pGrid->GetCellCheck(k + 1, kReferenceColumn);
        equal[static_cast<size_t>(k)] = m_pGrid->GetCellCheck(k + 1, kEqualColumn);
        R += reference[static_cast<size_t>(k)] ? 1 : 0;
    }
    if (R < 2) {
        ShowMessageBox("必须选择选择两个以上参考号型");
        return;
    }
    if (R > kMaxReferences) {
        ShowMessageBox("选择的参考号型多于20");
        return;
    }
    // The pieces concerned: the current one, or every piece in view when none is selected. The
    // grading view selects a piece by making its nest current (a click on it, the piece bar);
    // hiding the current nest leaves none selected.
    std::vector<std::pair<std::string, std::string>> groups;
    const bool anySelected = View() && View()->GetCurrentNest() >= 0 && View()->GetCurrentNest() < View()->GetNestCount();
    if (!anySelected) {
        if (ShowMessageBox("请确认作图区中的裁片均参与码等分", MB_YESNO | MB_ICONEXCLAMATION, "注意") != IDYES)
            return;
        if (View())
            groups = View()->GetNestGroups();
    } else {
        groups.emplace_back(name, material);
    }
    const std::vector<EqualDivisionStep> steps = PlanEqualDivision(reference, equal, m_nBaseRow);
    if (!steps.empty() && !groups.empty())
        NoteGradingWorkChanged();
    int pair = -1;
    for (const EqualDivisionStep& step : steps) {
        for (const auto& [g, m] : groups)
            ApplyEqualDivisionStep(step, g, m, &theGradingSpace);
        if (step.pair != pair && View()) {
            pair = step.pair;
            View()->UpdateNestFrames();
            View()->Invalidate();
        }
    }
    if (View()) {
        View()->UpdateNestFrames();
        View()->Invalidate();
    }
    if (!anySelected && !groups.empty()) {
        std::snprintf(g_szCurPieceName, sizeof g_szCurPieceName, "%s", groups.back().first.c_str());
        std::snprintf(g_szCurMaterial, sizeof g_szCurMaterial, "%s", groups.back().second.c_str());
    }
}

bool CEqualGradeDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pGridFrame && event->type() == QEvent::Resize && m_pGrid) {
        // The grid fills its placeholder; the columns keep their shares of its width.
        m_pGrid->setGeometry(0, 0, m_pGridFrame->width(), m_pGridFrame->height());
        const double widths[5] = {0.1, 0.1, 0.18, 0.24, 0.24};
        for (int c = 0; c < 5; ++c)
            m_pGrid->SetWidthOfColumn(c, static_cast<int>(widths[c] * m_pGridFrame->width()));
        m_pGrid->RecalcScrollBars();
    }
    return QDialog::eventFilter(watched, event);
}

void CEqualGradeDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
