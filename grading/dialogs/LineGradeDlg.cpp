#include "dialogs/LineGradeDlg.h"

#include "AtomicFile.h"
#include "ExprParser.h"
#include "File.h"
#include "FileDialog.h"
#include "GridCtrl.h"
#include "LineGrade.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "file/LineRuleFile.h"
#include "grade/Regrade.h"
#include "view/DesignView.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

constexpr int kLineGridRowHeight = 20;
constexpr int kLineGridHeaderHeight = 15;
constexpr int kVariablePaneWidth = 120;
// A value below this ends a formula pass: the expression was refused.
constexpr double kLowestAmount = -100000.0;
// No line rule file is anywhere near this long; a longer file is not read.
constexpr uint64_t kLongestRuleFile = 1 << 20;
constexpr const char* kLineRuleFilter = "线放码规则文件 (*.lr)|*.lr||";

// The toolbar's seven pictures, drawn.
QIcon LineBarIcon(unsigned id)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    switch (id) {
    case ID_LINE_VERTICAL:
        p.setPen(QPen(Qt::blue, 2));
        p.drawLine(8, 1, 8, 14);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(3, 4, 10, 7);
        break;
    case ID_LINE_HORIZONTAL:
        p.setPen(QPen(Qt::blue, 2));
        p.drawLine(1, 8, 14, 8);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(4, 3, 7, 10);
        break;
    case ID_LINE_DELETE:
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    case ID_LINE_EQUAL_STEPS:
        for (int k = 0; k < 4; ++k)
            p.drawLine(2 + 3 * k, 13 - 3 * k, 4 + 3 * k, 13 - 3 * k);
        p.drawLine(2, 14, 14, 2);
        break;
    case ID_LINE_IMPORT:
        p.drawRect(2, 6, 11, 8);
        p.setPen(QPen(Qt::darkGreen, 2));
        p.drawLine(8, 1, 8, 9);
        p.drawLine(5, 6, 8, 9);
        p.drawLine(11, 6, 8, 9);
        break;
    case ID_LINE_SAVE:
        p.drawRect(2, 2, 11, 11);
        p.fillRect(5, 2, 6, 4, Qt::gray);
        p.drawRect(4, 9, 7, 4);
        break;
    case ID_LINE_BASE_POINT:
        p.drawEllipse(4, 4, 7, 7);
        p.drawLine(7, 0, 7, 15);
        p.drawLine(0, 7, 15, 7);
        p.fillRect(6, 6, 3, 3, Qt::red);
        break;
    default: break;
    }
    return QIcon(pixmap);
}

// The size's part variables: the heading before "(" as the name.
CExprParser SizeParser(const PieceSizeRecord& size)
{
    CExprParser parser([] { return g_nDisplayUnit; });
    for (const SizePart& part : GetSizeParts(size))
        parser.DefineVariable(PartVariable(part.heading), part.value);
    return parser;
}

std::string QtToGb(const QString& s) { return Utf8ToGb(s.toStdString()); }
QString GbToQt(const std::string& gb) { return QString::fromStdString(GbToUtf8(gb)); }

} // namespace

CDesignView* CLineGradeDlg::View() const
{
    return dynamic_cast<CDesignView*>(m_pViewWidget.data());
}

CLineGradeDlg::CLineGradeDlg(CDesignView* view) : QDialog(view), m_pViewWidget(view)
{
    setWindowTitle(QStringLiteral("线推码"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    g_pLineGradeDlg = this;
    OnInitDialog();
    show();
    if (View())
        View()->Invalidate();
}

CLineGradeDlg::~CLineGradeDlg()
{
    if (g_pLineGradeDlg == this)
        g_pLineGradeDlg = nullptr;
    // A tool of the dialog's still running has nothing to hand its points to: it ends, and its
    // prompt goes with it.
    if (g_nGradeMode == GRADE_PICK_VERTICAL_LINE || g_nGradeMode == GRADE_PICK_HORIZONTAL_LINE ||
        g_nGradeMode == GRADE_PICK_REFERENCE) {
        g_nGradeMode = GRADE_PICK_NONE;
        if (CMainFrame* frame = GetMainFrame())
            frame->SetPrompt("");
    }
    if (View())
        View()->Invalidate();
}

void CLineGradeDlg::OnInitDialog()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 0, 4, 4);
    MakeToolBar();
    top->addWidget(m_pToolBar);

    auto* body = new QHBoxLayout;
    top->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 1);

    auto* amounts = new QGroupBox(QStringLiteral("输入切开量"), this);
    auto* amountsLayout = new QVBoxLayout(amounts);
    m_pGridFrame = new QWidget(amounts);
    m_pGridFrame->setObjectName(QString::number(IDC_LINE_GRID));
    m_pGridFrame->setMinimumSize(360, 150);
    amountsLayout->addWidget(m_pGridFrame, 1);
    const char* labels[3] = {"q1", "q2", "q3"};
    for (int k = 0; k < 3; ++k) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromLatin1(labels[k]), amounts));
        m_pFormula[static_cast<size_t>(k)] = new QLineEdit(amounts);
        m_pFormula[static_cast<size_t>(k)]->setObjectName(QString::number(1091 + k));
        m_pFormula[static_cast<size_t>(k)]->installEventFilter(this);
        row->addWidget(m_pFormula[static_cast<size_t>(k)], 1);
        amountsLayout->addLayout(row);
        connect(m_pFormula[static_cast<size_t>(k)], &QLineEdit::textEdited, this, [this, k] { OnFormulaChanged(k); });
    }
    left->addWidget(amounts, 1);

    auto* modes = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    m_pModeButton[0] = new QRadioButton(QStringLiteral("绝对档差"), this);
    m_pModeButton[1] = new QRadioButton(QStringLiteral("相对档差"), this);
    m_pModeButton[0]->setObjectName(QStringLiteral("1105"));
    m_pModeButton[1]->setObjectName(QStringLiteral("1106"));
    m_pModeButton[0]->setChecked(true);
    group->addButton(m_pModeButton[0], 0);
    group->addButton(m_pModeButton[1], 1);
    modes->addWidget(m_pModeButton[0]);
    modes->addWidget(m_pModeButton[1]);
    modes->addStretch(1);
    m_pHideVariables = new QPushButton(QStringLiteral("隐藏变量表"), this);
    m_pHideVariables->setAutoDefault(false);
    m_pGrade = new QPushButton(QStringLiteral("放码"), this);
    m_pGrade->setAutoDefault(false);
    modes->addWidget(m_pHideVariables);
    modes->addWidget(m_pGrade);
    left->addLayout(modes);

    m_pVariables = new QTreeWidget(this);
    m_pVariables->setObjectName(QString::number(IDC_LINE_VARIABLES));
    m_pVariables->setHeaderLabels({QStringLiteral("变量"), QStringLiteral("含义")});
    m_pVariables->setRootIsDecorated(false);
    m_pVariables->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pVariables->setFixedWidth(kVariablePaneWidth);
    body->addWidget(m_pVariables);

    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 0)
            OnAbsoluteMode();
        else
            OnRelativeMode();
    });
    connect(m_pGrade, &QPushButton::clicked, this, [this] { OnGrade(); });
    connect(m_pHideVariables, &QPushButton::clicked, this, [this] { OnHideVariables(); });
    connect(m_pVariables, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnVariableDblClk(m_pVariables->indexOfTopLevelItem(item)); });
    m_pGridFrame->installEventFilter(this);

    FillGrid();
    FillVariables();
    adjustSize();
    ShowVariables(false);
    m_nNarrowWidth = width();
    m_nNarrowHeight = height();
}

void CLineGradeDlg::MakeToolBar()
{
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName(QString::number(IDR_LINE_GRADE_BAR));
    m_pToolBar->setIconSize(QSize(16, 16));
    const std::pair<unsigned, const char*> buttons[] = {
        {ID_LINE_VERTICAL, "输入垂直放码线"}, {ID_LINE_HORIZONTAL, "输入水平放码线"},
        {ID_LINE_DELETE, "删除当前放码线"},   {ID_LINE_EQUAL_STEPS, "等分"},
        {ID_LINE_IMPORT, "导入线放缩规则"},   {ID_LINE_SAVE, "保存放缩规则"},
        {ID_LINE_BASE_POINT, "点对齐"},
    };
    for (const auto& [id, tip] : buttons) {
        QAction* a = m_pToolBar->addAction(LineBarIcon(id), QString::fromUtf8(tip));
        a->setToolTip(QString::fromUtf8(tip));
        a->setObjectName(QString::number(id));
        const unsigned command = id;
        connect(a, &QAction::triggered, this, [this, command] { OnCommand(command); });
        m_actions[id] = a;
    }
}

QAction* CLineGradeDlg::Action(unsigned id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CLineGradeDlg::FillGrid()
{
    const int n = theGradingSpace.SizeCount();
    m_amounts.assign(static_cast<size_t>(std::max(n, 0)), {0.0f, 0.0f, 0.0f});
    m_nBaseRow = -1;
    for (int k = 0; k < n; ++k)
        if (IsBaseSizeIndex(k, &theGradingSpace) && m_nBaseRow < 0)
            m_nBaseRow = k;

    CGridCtrl::SetDisplayUnit(g_nDisplayUnit);
    m_pGrid = new CGridCtrl(n + 1, 6, 1, 0);
    m_pGridFrame->resize(m_pGridFrame->minimumSize());
    const QSize s = m_pGridFrame->size();
    m_pGrid->Create(CRect{0, 0, s.width(), s.height()}, m_pGridFrame, IDC_LINE_GRID,
                    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    m_pGrid->SetOwner(this);
    const char* headings[6] = {"显示/隐藏", "颜色", "号型", "  q1", "  q2", "  q3"};
    const double widths[6] = {0.1, 0.09, 0.15, 0.22, 0.22, 0.22};
    m_pGrid->SetHeightOfRow(0, kLineGridHeaderHeight);
    for (int c = 0; c < 6; ++c) {
        m_pGrid->SetCellTextByKind(0, c, headings[c]);
        m_pGrid->SetWidthOfColumn(c, static_cast<int>(widths[c] * s.width()));
    }
    for (int k = 0; k < n; ++k) {
        const int row = k + 1;
        const PieceSizeRecord& size = theGradingSpace.sizes[static_cast<size_t>(k)];
        m_pGrid->SetHeightOfRow(row, kLineGridRowHeight);
        m_pGrid->SetCellCheck(row, 0, IsSizeShown(size) ? 1 : 0);
        m_pGrid->SetCellColor(row, 1, GetSizeColour(size) & 0x00FFFFFF);
        m_pGrid->SetCellEditable(row, 1, false);
        m_pGrid->SetCellTextByKind(row, 2, GbToUtf8(size.Name()));
        m_pGrid->SetCellEditable(row, 2, false);
        for (int c = 3; c < 6; ++c) {
            m_pGrid->SetCellReal(row, c, 0.0f);
            m_pGrid->SetCellFormat(row, c, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
            m_pGrid->SetCellEditable(row, c, k != m_nBaseRow);
        }
    }
    m_pGrid->RecalcScrollBars();
}

void CLineGradeDlg::FillVariables()
{
    m_pVariables->clear();
    if (theGradingSpace.sizes.empty())
        return;
    for (const SizePart& part : GetSizeParts(theGradingSpace.sizes.front())) {
        const std::string& h = part.heading;
        const size_t open = h.find('(');
        const std::string variable = h.substr(0, open);
        std::string meaning;
        if (open != std::string::npos) {
            const size_t close = h.find(')', open + 1);
            meaning = h.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        }
        m_pVariables->addTopLevelItem(new QTreeWidgetItem({GbToQt(variable), GbToQt(meaning)}));
    }
    const int w = m_pVariables->viewport()->width();
    m_pVariables->header()->resizeSection(0, w * 48 / 100);
    m_pVariables->header()->resizeSection(1, w * 48 / 100);
}

void CLineGradeDlg::ShowVariables(bool show)
{
    if (m_pVariables->isHidden() == !show)
        return;
    m_pVariables->setVisible(show);
    resize(width() + (show ? kVariablePaneWidth : -kVariablePaneWidth), height());
}

void CLineGradeDlg::OnHideVariables()
{
    ShowVariables(false);
}

// ---- The current line ----

int CLineGradeDlg::GroupIndex() const
{
    return FindGroupIndex(m_strPieceName, m_strMaterial, &theGradingSpace);
}

void CLineGradeDlg::ShowGradeLine(const std::string& name, const std::string& material, int entry)
{
    m_strPieceName = name;
    m_strMaterial = material;
    m_nCurrentLine = entry;
    const int g = GroupIndex();
    if (g < 0 || !theGradingSpace.groups[static_cast<size_t>(g)].Entry(entry)) {
        m_nCurrentLine = -1;
        return;
    }
    for (size_t k = 0; k < m_amounts.size(); ++k)
        for (int w = 0; w < 3; ++w)
            m_amounts[k][static_cast<size_t>(w)] =
                static_cast<int>(k) == m_nBaseRow ? 0.0f
                                                  : GetGradeLineAmount(g, entry, w, static_cast<int>(k), &theGradingSpace);
    for (int w = 0; w < 3; ++w) {
        const QSignalBlocker block(m_pFormula[static_cast<size_t>(w)]);
        m_pFormula[static_cast<size_t>(w)]->setText(GbToQt(GetGradeLineFormula(g, entry, w, &theGradingSpace)));
    }
    ShowAmounts();
}

bool CLineGradeDlg::GetCurrentLine(std::string* name, std::string* material, int* entry) const
{
    if (m_nCurrentLine < 0)
        return false;
    *name = m_strPieceName;
    *material = m_strMaterial;
    *entry = m_nCurrentLine;
    return true;
}

void CLineGradeDlg::SetCurrentLine(const std::string& name, const std::string& material, int entry)
{
    ShowGradeLine(name, material, entry);
}

// ---- The grid ----

void CLineGradeDlg::ShowAmounts()
{
    m_bFilling = true;
    const int n = static_cast<int>(m_amounts.size());
    for (int k = 0; k < n; ++k)
        for (int w = 0; w < 3; ++w) {
            float v = m_amounts[static_cast<size_t>(k)][static_cast<size_t>(w)];
            if (m_nMode == 1 && k != m_nBaseRow && m_nBaseRow >= 0) {
                // The difference to the neighbour on the base's side.
                const int toward = k < m_nBaseRow ? k + 1 : k - 1;
                v -= m_amounts[static_cast<size_t>(toward)][static_cast<size_t>(w)];
            }
            m_pGrid->SetCellReal(k + 1, w + 3, k == m_nBaseRow ? 0.0f : v);
        }
    m_bFilling = false;
    m_pGrid->viewport()->update();
}

void CLineGradeDlg::TakeGrid()
{
    const int n = static_cast<int>(m_amounts.size());
    std::vector<std::array<float, 3>> shown(m_amounts.size());
    for (int k = 0; k < n; ++k)
        for (int w = 0; w < 3; ++w)
            shown[static_cast<size_t>(k)][static_cast<size_t>(w)] = k == m_nBaseRow ? 0.0f : m_pGrid->GetCellReal(k + 1, w + 3);
    for (int k = 0; k < n; ++k)
        for (int w = 0; w < 3; ++w) {
            float v = shown[static_cast<size_t>(k)][static_cast<size_t>(w)];
            if (m_nMode == 1 && m_nBaseRow >= 0 && k != m_nBaseRow) {
                // The sum of the differences from this row to the base, the base excluded.
                v = 0.0f;
                const int step = k < m_nBaseRow ? 1 : -1;
                for (int r = k; r != m_nBaseRow; r += step)
                    v += shown[static_cast<size_t>(r)][static_cast<size_t>(w)];
            }
            m_amounts[static_cast<size_t>(k)][static_cast<size_t>(w)] = v;
        }
}

void CLineGradeDlg::StoreLine()
{
    const int g = GroupIndex();
    if (m_nCurrentLine < 0 || g < 0)
        return;
    for (size_t k = 0; k < m_amounts.size(); ++k)
        for (int w = 0; w < 3; ++w) {
            const int size = static_cast<int>(k);
            const float amount = m_amounts[k][static_cast<size_t>(w)];
            const float was = GetGradeLineAmount(g, m_nCurrentLine, w, size, &theGradingSpace);
            if (SetGradeLineAmount(g, m_nCurrentLine, w, size, amount, &theGradingSpace) && was != amount)
                NoteGradingWorkChanged();
        }
}

long CLineGradeDlg::OnNotify(unsigned id, const NMHDR* hdr)
{
    if (id == IDC_LINE_GRID && hdr && hdr->code == LVN_ENDLABELEDIT && !m_bFilling)
        OnGridEndEdit();
    return 0;
}

void CLineGradeDlg::OnGridEndEdit()
{
    bool changed = false;
    // The rows the dialog was opened with, should the table have changed since.
    const int rows = std::min(theGradingSpace.SizeCount(), m_pGrid->m_nRowCount - 1);
    for (int k = 0; k < rows; ++k) {
        PieceSizeRecord& size = theGradingSpace.sizes[static_cast<size_t>(k)];
        const uint8_t shown = m_pGrid->GetCellCheck(k + 1, 0) ? 1 : 0;
        if (size.bytes.size() > PieceSizeRecord::kShownOffset && size.bytes[PieceSizeRecord::kShownOffset] != shown) {
            size.bytes[PieceSizeRecord::kShownOffset] = shown;
            changed = true;
        }
    }
    // The file keeps which sizes show.
    if (changed)
        NoteGradingWorkChanged();
    if (changed && View())
        View()->Invalidate();
    TakeGrid();
    StoreLine();
}

void CLineGradeDlg::OnAbsoluteMode()
{
    if (m_nMode == 0)
        return;
    TakeGrid();
    m_nMode = 0;
    ShowAmounts();
}

void CLineGradeDlg::OnRelativeMode()
{
    if (m_nMode == 1)
        return;
    TakeGrid();
    m_nMode = 1;
    ShowAmounts();
}

void CLineGradeDlg::OnEqualSteps()
{
    const GridCellId cell = m_pGrid->GetCurrentCell();
    const int b = m_nBaseRow, n = static_cast<int>(m_amounts.size());
    // The cell just after the base row, in an amount column, not empty.
    if (b < 0 || cell.col < 3 || cell.col > 5 || cell.row != b + 2 || m_pGrid->IsCellTextEmpty(cell.row, cell.col))
        return;
    const int col = cell.col;
    const float step = m_pGrid->GetCellReal(cell.row, col) - m_pGrid->GetCellReal(b + 1, col);
    m_bFilling = true;
    for (int k = 0; k < n; ++k) {
        const int row = k + 1;
        if (k == b || row == cell.row)
            continue;
        if (m_nMode == 0)
            m_pGrid->SetCellReal(row, col, m_pGrid->GetCellReal(b + 1, col) + step * static_cast<float>(k - b));
        else
            m_pGrid->SetCellReal(row, col, k < b ? -step : step);
    }
    m_bFilling = false;
    m_pGrid->viewport()->update();
    OnGridEndEdit();
}

// ---- Formulas ----

void CLineGradeDlg::OnFormulaChanged(int k)
{
    QLineEdit* edit = m_pFormula[static_cast<size_t>(k)];
    const std::string gb = QtToGb(edit->text());
    const std::string cut = CutGbToField(gb, kGradeLineFormulaSize - 1);
    if (cut.size() != gb.size()) {
        // A line keeps 99 bytes of a formula: the box shows what is kept.
        const QSignalBlocker block(edit);
        edit->setText(GbToQt(cut));
    }
    const int g = GroupIndex();
    if (m_nCurrentLine >= 0 && g >= 0) {
        if (GetGradeLineFormula(g, m_nCurrentLine, k, &theGradingSpace) != cut)
            NoteGradingWorkChanged();
        SetGradeLineFormula(g, m_nCurrentLine, k, cut, &theGradingSpace);
    }
}

void CLineGradeDlg::EvaluateFormula(int k)
{
    const std::string formula = QtToGb(m_pFormula[static_cast<size_t>(k)]->text());
    for (int s = 0; s < static_cast<int>(m_amounts.size()) && s < theGradingSpace.SizeCount(); ++s) {
        double v = 0.0;
        if (!formula.empty())
            v = SizeParser(theGradingSpace.sizes[static_cast<size_t>(s)]).Evaluate(formula);
        if (v < kLowestAmount)
            break;
        if (s != m_nBaseRow)
            m_amounts[static_cast<size_t>(s)][static_cast<size_t>(k)] = static_cast<float>(v);
    }
}

void CLineGradeDlg::OnOK()
{
    if (m_nFocus < 1 || m_nFocus > 3)
        return;
    TakeGrid();
    EvaluateFormula(m_nFocus - 1);
    ShowAmounts();
    OnGridEndEdit();
}

void CLineGradeDlg::OnCancel()
{
    close();
}

void CLineGradeDlg::OnVariableDblClk(int index)
{
    QTreeWidgetItem* item = m_pVariables->topLevelItem(index);
    if (!item)
        return;
    const int k = std::clamp(m_nLastFocus, 1, 3) - 1;
    QLineEdit* edit = m_pFormula[static_cast<size_t>(k)];
    edit->setText(edit->text() + item->text(0));
    OnFormulaChanged(k);
    edit->setFocus();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

bool CLineGradeDlg::eventFilter(QObject* watched, QEvent* event)
{
    for (int k = 0; k < 3; ++k) {
        if (watched != m_pFormula[static_cast<size_t>(k)])
            continue;
        if (event->type() == QEvent::FocusIn) {
            m_nFocus = m_nLastFocus = k + 1;
            ShowVariables(true);
        } else if (event->type() == QEvent::FocusOut) {
            m_nFocus = 0;
        }
    }
    if (watched == m_pGridFrame && event->type() == QEvent::Resize && m_pGrid) {
        // The columns keep their shares of the placeholder's width.
        m_pGrid->setGeometry(0, 0, m_pGridFrame->width(), m_pGridFrame->height());
        const double widths[6] = {0.1, 0.09, 0.15, 0.22, 0.22, 0.22};
        for (int c = 0; c < 6; ++c)
            m_pGrid->SetWidthOfColumn(c, static_cast<int>(widths[c] * m_pGridFrame->width()));
        m_pGrid->RecalcScrollBars();
    }
    return QDialog::eventFilter(watched, event);
}

void CLineGradeDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOK();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        OnCancel();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- The toolbar ----

void CLineGradeDlg::StartTool(int mode, const char* prompt)
{
    if (View())
        View()->StartGradePick(mode, prompt);
}

void CLineGradeDlg::OnCommand(unsigned id)
{
    switch (id) {
    case ID_LINE_VERTICAL:
        StartTool(GRADE_PICK_VERTICAL_LINE, "绘制垂直放码线(第一点和最后一点必须在裁片外且尽量靠近裁片，放码线应穿过裁片，右键结束)");
        break;
    case ID_LINE_HORIZONTAL:
        StartTool(GRADE_PICK_HORIZONTAL_LINE, "绘制水平放码线(第一点和最后一点必须在裁片外且尽量靠近裁片，放码线应穿过裁片，右键结束)");
        break;
    case ID_LINE_DELETE: OnDeleteLine(); break;
    case ID_LINE_EQUAL_STEPS: OnEqualSteps(); break;
    case ID_LINE_IMPORT: OnImport(); break;
    case ID_LINE_SAVE: OnSave(); break;
    case ID_LINE_BASE_POINT: StartTool(GRADE_PICK_REFERENCE, "设置用于线放码的基准点"); break;
    default: break;
    }
}

void CLineGradeDlg::OnDeleteLine()
{
    if (m_nCurrentLine < 0)
        return;
    if (DeleteGradeLineEntry(GroupIndex(), m_nCurrentLine, &theGradingSpace))
        NoteGradingWorkChanged();
    m_nCurrentLine = -1;
    if (View())
        View()->Invalidate();
}

void CLineGradeDlg::OnGrade()
{
    if (m_nCurrentLine < 0)
        return;
    if (GradeGroupAlongLines(m_strPieceName, m_strMaterial, &theGradingSpace))
        NoteGradingWorkChanged();
    if (View()) {
        View()->UpdateNestFrames();
        View()->Invalidate();
    }
}

// ---- Line rule files ----

void CLineGradeDlg::OnImport()
{
    if (m_nCurrentLine < 0) {
        ShowMessageBox("请先选中欲导入规则的放码线");
        return;
    }
    FileDialogRequest r;
    r.open = true;
    r.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    r.filter = kLineRuleFilter;
    const std::optional<std::string> path = ShowFileDialog(r);
    if (!path || !IsLineRuleFileName(*path))
        return;
    // A file that cannot be opened or read gives the file error; one too long for a rule file the
    // format message. Only a plain file is opened: a pipe of that name would wait for a writer.
    std::vector<uint8_t> bytes;
    try {
        std::error_code ec;
        const std::filesystem::file_type kind = std::filesystem::status(*path, ec).type();
        if (!ec && kind != std::filesystem::file_type::regular)
            throw CFileException(CFileException::accessDenied, "not a plain file", *path);
        CFile file;
        CFileException* opened = nullptr;
        if (!file.Open(*path, CFile::modeRead, &opened)) {
            const std::unique_ptr<CFileException> error(opened);
            throw CFileException(error ? *error : CFileException(CFileException::generic, "cannot open", *path));
        }
        const uint64_t size = file.GetLength();
        if (size > static_cast<uint64_t>(kLongestRuleFile)) {
            ShowMessageBox(LoadString(IDS_UNEXPECTED_FORMAT), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        bytes.resize(static_cast<size_t>(size));
        file.ReadExact(bytes.data(), bytes.size());
    } catch (const CFileException& e) {
        ShowMessageBox(*path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    LineRule rule;
    if (!ReadLineRule(bytes, static_cast<int>(m_amounts.size()), &rule)) {
        ShowMessageBox(LoadString(IDS_UNEXPECTED_FORMAT), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    for (size_t k = 0; k < rule.amounts.size() && k < m_amounts.size(); ++k)
        if (static_cast<int>(k) != m_nBaseRow)
            m_amounts[k] = rule.amounts[k];
    for (int w = 0; w < 3; ++w) {
        {
            const QSignalBlocker block(m_pFormula[static_cast<size_t>(w)]);
            m_pFormula[static_cast<size_t>(w)]->setText(GbToQt(rule.formulas[static_cast<size_t>(w)]));
        }
        OnFormulaChanged(w);
        if (!rule.formulas[static_cast<size_t>(w)].empty())
            EvaluateFormula(w);
    }
    StoreLine();
    ShowAmounts();
}

void CLineGradeDlg::OnSave()
{
    if (m_nCurrentLine < 0) {
        ShowMessageBox("请先选中欲保存规则的放码线");
        return;
    }
    FileDialogRequest r;
    r.open = false;
    r.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    r.filter = kLineRuleFilter;
    const std::optional<std::string> path = ShowFileDialog(r);
    if (!path)
        return;
    if (!IsLineRuleFileName(*path)) {
        ShowMessageBox("非法文件名");
        return;
    }
    TakeGrid();
    LineRule rule;
    rule.amounts = m_amounts;
    for (int w = 0; w < 3; ++w)
        rule.formulas[static_cast<size_t>(w)] = QtToGb(m_pFormula[static_cast<size_t>(w)]->text());
    try {
        WriteFileAtomically(*path, WriteLineRule(rule));
    } catch (const CFileException& e) {
        ShowMessageBox(*path + "\n" + FileErrorText(e), MB_OK | MB_ICONEXCLAMATION);
    }
}
