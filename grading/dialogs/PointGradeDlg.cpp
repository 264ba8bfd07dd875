#include "dialogs/PointGradeDlg.h"

#include "GradingSpace.h"
#include "GridCtrl.h"
#include "ScreenMetrics.h"
#include "SizeTableWidgets.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "arcs/DrawArc.h"
#include "cutpieces/DrawCutPiece.h"
#include "grade/PointGradeCommands.h"
#include "view/DesignView.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <set>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

CPointGradeDlg::FormulaHandler& PointGradeFormulaHook()
{
    static CPointGradeDlg::FormulaHandler handler;
    return handler;
}

CPointGradeDlg::RuleHandler& PointGradeRuleHook()
{
    static CPointGradeDlg::RuleHandler handler;
    return handler;
}

// A toolbar button: its command, its name (the tool tip) and the glyph drawn on its icon.
struct PointGradeTool {
    unsigned id;
    const char* name;
    const char* glyph;
};

const std::vector<PointGradeTool>& PointGradeAmountTools()
{
    static const std::vector<PointGradeTool> tools = {
        {ID_PG_COPY_X, "拷贝X", "CX"},     {ID_PG_COPY_Y, "拷贝Y", "CY"},       {ID_PG_MIRROR_X, "镜像X", "MX"},
        {ID_PG_MIRROR_Y, "镜像Y", "MY"},   {ID_PG_COPY_POINT, "Copy点", "CP"}, {ID_PG_MIRROR_POINT, "镜像点", "MP"},
        {ID_PG_DIVIDE_X, "等分X", "=X"},   {ID_PG_DIVIDE_Y, "等分Y", "=Y"},    {ID_PG_DIVIDE_L, "等分L", "=L"},
        {ID_PG_ZERO_X, "X归零", "0X"},     {ID_PG_ZERO_Y, "Y归零", "0Y"},      {ID_PG_NEGATE_X, "X取反", "-X"},
        {ID_PG_NEGATE_Y, "Y取反", "-Y"},
    };
    return tools;
}

const std::vector<PointGradeTool>& PointGradeFrameTools()
{
    static const std::vector<PointGradeTool> tools = {
        {ID_PG_TANGENT, "切线方向", "T"},
        {ID_PG_NORMAL, "法线方向", "N"},
        {ID_PG_TURN_CCW, "逆时针转90度", "+90"},
        {ID_PG_TURN_CW, "顺时针转90度", "-90"},
        {ID_PG_IMPORT_POINT_RULE, "导入点放码规则", "<P"},
        {ID_PG_IMPORT_PIECE_RULE, "导入整个裁片放码规则", "<A"},
        {ID_PG_SAVE_POINT_RULE, "保存点放码规则", ">P"},
        {ID_PG_SAVE_PIECE_RULE, "保存整个裁片放码规则", ">A"},
        {ID_PG_ALIGN, "点对齐", "+"},
    };
    return tools;
}

// A 20 × 20 icon: a frame and the glyph in it.
QIcon PointGradeToolIcon(const char* glyph)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 128));
    painter.drawRect(1, 1, 17, 17);
    QFont font = painter.font();
    font.setPixelSize(std::strlen(glyph) > 2 ? 8 : 10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(1, 1, 18, 18), Qt::AlignCenter, QString::fromUtf8(glyph));
    return QIcon(pixmap);
}

// The base size's row in the size table (0 when no size is flagged the base).
int PointGradeBaseRow(const GradingSpace& space)
{
    for (size_t k = 0; k < space.sizes.size(); ++k)
        if (space.sizes[k].IsBase())
            return static_cast<int>(k);
    return 0;
}

bool PointGradeIsFullCircle(const CDrawObj* e)
{
    const auto* arc = e && (e->m_dwType & DOT_ARC) ? dynamic_cast<const CDrawArc*>(e) : nullptr;
    return arc && arc->IsFullCircle();
}

std::string PointGradeRecordText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

const char* PointGradePickPrompt(unsigned id)
{
    switch (id) {
    case ID_PG_COPY_X: return "选择拷贝X放码量来自的关键点(右键取消操作)";
    case ID_PG_COPY_Y: return "选择拷贝Y放码量来自的关键点(右键取消操作)";
    case ID_PG_MIRROR_X: return "选择镜像X放码量来自的关键点(右键取消操作)";
    case ID_PG_MIRROR_Y: return "选择镜像Y放码量来自的关键点(右键取消操作)";
    case ID_PG_COPY_POINT: return "选择拷贝XY放码量来自的关键点(右键取消操作)";
    default: return "选择拷贝-XY放码量来自的关键点(右键取消操作)";
    }
}

int PointGradePickMode(unsigned id)
{
    switch (id) {
    case ID_PG_COPY_X: return GRADE_PICK_COPY_X;
    case ID_PG_COPY_Y: return GRADE_PICK_COPY_Y;
    case ID_PG_MIRROR_X: return GRADE_PICK_MIRROR_X;
    case ID_PG_MIRROR_Y: return GRADE_PICK_MIRROR_Y;
    case ID_PG_COPY_POINT: return GRADE_PICK_COPY_POINT;
    default: return GRADE_PICK_MIRROR_POINT;
    }
}

} // namespace

CPointGradeDlg::FormulaHandler CPointGradeDlg::SetFormulaHandler(FormulaHandler handler)
{
    FormulaHandler old = std::move(PointGradeFormulaHook());
    PointGradeFormulaHook() = std::move(handler);
    return old;
}

CPointGradeDlg::RuleHandler CPointGradeDlg::SetRuleHandler(RuleHandler handler)
{
    RuleHandler old = std::move(PointGradeRuleHook());
    PointGradeRuleHook() = std::move(handler);
    return old;
}

CPointGradeDlg::CPointGradeDlg(CDesignView* view, GradingSpace* space)
    : CDialog(IDD_POINT_GRADE, view), m_pView(view), m_pSpace(ResolveSpace(space))
{
    setWindowTitle(QStringLiteral("点推码"));
    setModal(false);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSizeConstraint(QLayout::SetNoConstraint);

    // 1. Toolbars 280 and 251 at the top, the controls below them.
    CreateToolBars(top);

    auto* body = new QHBoxLayout;
    m_pBody = body;
    body->setSpacing(0);
    top->addLayout(body, 1);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 4, 0);
    body->addWidget(left, 1);

    auto* buttons = new QHBoxLayout;
    m_pGrade = PlainPushButton("放码", left);
    m_pNext = PlainPushButton("下一点", left);
    m_pPrevious = PlainPushButton("上一点", left);
    for (QPushButton* b : {m_pGrade, m_pNext, m_pPrevious})
        buttons->addWidget(b);
    leftLayout->addLayout(buttons);

    m_pGridFrame = new QWidget(left);
    m_pGridFrame->setObjectName(QString::number(IDC_PG_GRID));
    m_pGridFrame->setFixedSize(380, 170);
    leftLayout->addWidget(m_pGridFrame);

    auto* kinds = new QHBoxLayout;
    auto* kindGroup = new QButtonGroup(this);
    const char* kindNames[3] = {"放码点", "跟随点", "定长点"};
    for (int i = 0; i < 3; ++i) {
        m_pKind[i] = new QRadioButton(QString::fromUtf8(kindNames[i]), left);
        kindGroup->addButton(m_pKind[i], i);
        kinds->addWidget(m_pKind[i]);
    }
    leftLayout->addLayout(kinds);

    auto* entry = new QGroupBox(QStringLiteral("输入点移动量"), left);
    auto* entryLayout = new QGridLayout(entry);
    m_pDx = new QLineEdit(entry);
    m_pDy = new QLineEdit(entry);
    m_pSaveRule = PlainPushButton("保存规则", entry);
    entryLayout->addWidget(new QLabel(QStringLiteral("DX ="), entry), 0, 0);
    entryLayout->addWidget(m_pDx, 0, 1);
    entryLayout->addWidget(new QLabel(QStringLiteral("DY ="), entry), 1, 0);
    entryLayout->addWidget(m_pDy, 1, 1);
    entryLayout->addWidget(m_pSaveRule, 0, 2, 2, 1);
    leftLayout->addWidget(entry);

    auto* angle = new QHBoxLayout;
    m_pAngleMode = new QCheckBox(QStringLiteral("角度放码方式"), left);
    m_pAngle = new QLineEdit(left);
    angle->addWidget(m_pAngleMode);
    angle->addWidget(m_pAngle);
    leftLayout->addLayout(angle);

    auto* modes = new QGroupBox(QStringLiteral("档差方式"), left);
    auto* modeLayout = new QHBoxLayout(modes);
    auto* modeGroup = new QButtonGroup(this);
    m_pAmountMode[0] = new QRadioButton(QStringLiteral("绝对档差"), modes);
    m_pAmountMode[1] = new QRadioButton(QStringLiteral("相对档差"), modes);
    for (int i = 0; i < 2; ++i) {
        modeGroup->addButton(m_pAmountMode[i], i);
        modeLayout->addWidget(m_pAmountMode[i]);
    }
    leftLayout->addWidget(modes);
    leftLayout->addStretch();

    // The right-hand panel: the variables, the rule library and the keypad.
    m_pPanel = new QWidget(this);
    m_pPanel->setFixedWidth(kPanelWidth);
    auto* panel = new QVBoxLayout(m_pPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    m_pVariables = VariableListWidget(m_pPanel);
    m_pVariables->setObjectName(QString::number(IDC_PG_VARIABLES));
    panel->addWidget(m_pVariables, 1);
    auto* library = new QGroupBox(QStringLiteral("点放缩规则库"), m_pPanel);
    auto* libraryLayout = new QVBoxLayout(library);
    m_pRules = new QTreeWidget(library);
    m_pRules->setObjectName(QString::number(IDC_PG_RULES));
    m_pRules->setRootIsDecorated(false);
    m_pRules->setHeaderLabels({QStringLiteral("规则"), QStringLiteral("公式")});
    libraryLayout->addWidget(m_pRules);
    auto* libraryButtons = new QHBoxLayout;
    m_pImportRule = PlainPushButton("导入放缩规则", library);
    m_pDeleteRule = PlainPushButton("删除放缩规则", library);
    libraryButtons->addWidget(m_pImportRule);
    libraryButtons->addWidget(m_pDeleteRule);
    libraryLayout->addLayout(libraryButtons);
    panel->addWidget(library, 1);
    auto* keypad = new QGroupBox(QStringLiteral("小键盘"), m_pPanel);
    auto* keys = new QGridLayout(keypad);
    const char* keyTexts[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2",
                              "3", "-", "0", ".", "^", "+", "(", ")", "Enter"};
    for (int i = 0; i < static_cast<int>(std::size(keyTexts)); ++i) {
        auto* key = PlainPushButton(keyTexts[i], keypad);
        key->setAutoDefault(false);
        keys->addWidget(key, i / 4, i % 4, 1, i == 18 ? 2 : 1);
        m_keypad.push_back(key);
        connect(key, &QPushButton::clicked, this, [this, key] { OnKeypad(key->text()); });
    }
    panel->addWidget(keypad);
    m_pHideVariables = PlainPushButton("隐藏变量表", m_pPanel);
    panel->addWidget(m_pHideVariables);
    body->addWidget(m_pPanel);

    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(m_pGrade, &QPushButton::clicked, this, [this] { OnGrade(); });
    connect(m_pNext, &QPushButton::clicked, this, [this] { OnNextPoint(); });
    connect(m_pPrevious, &QPushButton::clicked, this, [this] { OnPreviousPoint(); });
    connect(m_pKind[0], &QRadioButton::clicked, this, [this] { OnGradingPoint(); });
    connect(m_pKind[1], &QRadioButton::clicked, this, [this] { OnFollowPoint(); });
    connect(m_pKind[2], &QRadioButton::clicked, this, [this] { OnFixedLengthPoint(); });
    connect(m_pAngleMode, &QCheckBox::clicked, this, [this] { OnAngleMode(); });
    connect(m_pAngle, &QLineEdit::textChanged, this, [this] { OnAngleChange(); });
    connect(m_pAmountMode[0], &QRadioButton::clicked, this, [this] { OnAbsoluteGrading(); });
    connect(m_pAmountMode[1], &QRadioButton::clicked, this, [this] { OnRelativeGrading(); });
    connect(m_pHideVariables, &QPushButton::clicked, this, [this] { OnHideVariables(); });
    connect(m_pDx, &QLineEdit::textChanged, this, [this](const QString& t) { OnFormulaChanged(1, t); });
    connect(m_pDy, &QLineEdit::textChanged, this, [this](const QString& t) { OnFormulaChanged(2, t); });
    connect(m_pVariables, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item)
            AppendToFormula(QStringGb(item->text(0)));
    });
    const std::pair<QPushButton*, unsigned> ruleButtons[] = {
        {m_pSaveRule, IDC_PG_SAVE_RULE}, {m_pImportRule, IDC_PG_IMPORT_RULE}, {m_pDeleteRule, IDC_PG_DELETE_RULE}};
    for (const auto& [button, id] : ruleButtons) {
        connect(button, &QPushButton::clicked, this, [this, id = id] {
            PointSync sync(*this);
            if (PointGradeRuleHook())
                PointGradeRuleHook()(*this, id);
            else
                OnRuleCommand(id);
        });
    }
    for (QLineEdit* box : {m_pDx, m_pDy, m_pAngle})
        box->installEventFilter(this);

    // 4. The grid over its placeholder, one row per size.
    CreateGrid();

    // 6. The angle edit off, at "0"; relative amounts.
    m_amounts = PointGradeAmounts(m_pSpace->SizeCount(), PointGradeBaseRow(*m_pSpace), 2);
    ShowFields();
    InitFormulaPanel();

    // 7. Narrow: the right-hand panel hidden.
    adjustSize();
    const QSize wide = sizeHint();
    m_pPanel->hide();
    m_narrowSize = QSize(std::max(wide.width() - kPanelWidth, 1), wide.height());
    resize(m_narrowSize);
}

CPointGradeDlg::~CPointGradeDlg()
{
    if (g_pPointGradeDlg == this)
        g_pPointGradeDlg = nullptr;
    SaveFormulaLibrary();
}

void CPointGradeDlg::CreateToolBars(QBoxLayout* layout)
{
    // One above the other, each whole, whatever the dialog's width.
    auto make = [&](unsigned resourceId, const std::vector<PointGradeTool>& tools) {
        auto* row = new QHBoxLayout;
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::number(resourceId));
        bar->setIconSize(QSize(20, 20));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (const PointGradeTool& t : tools) {
            QAction* action = bar->addAction(PointGradeToolIcon(t.glyph), QString::fromUtf8(t.name));
            action->setData(t.id);
            action->setToolTip(QString::fromUtf8(t.name));
            const unsigned id = t.id;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            m_tools[id] = action;
        }
        row->addWidget(bar);
        row->addStretch();
        layout->addLayout(row);
        return bar;
    };
    m_pBar280 = make(IDR_POINT_GRADE_AMOUNTS, PointGradeAmountTools());
    m_pBar251 = make(IDR_POINT_GRADE_FRAME, PointGradeFrameTools());
}

QAction* CPointGradeDlg::GetToolAction(unsigned id) const
{
    auto it = m_tools.find(id);
    return it == m_tools.end() ? nullptr : it->second;
}

QToolBar* CPointGradeDlg::GetToolBar(unsigned resourceId) const
{
    return resourceId == IDR_POINT_GRADE_AMOUNTS ? m_pBar280 : resourceId == IDR_POINT_GRADE_FRAME ? m_pBar251 : nullptr;
}

// ---- The grid ----

void CPointGradeDlg::CreateGrid()
{
    const int n = m_pSpace->SizeCount();
    m_pGrid = new CGridCtrl(1, 5, 1, 0);
    m_pGrid->m_bTipsOn = false;
    m_pGrid->m_bSortOnHeader = false;
    m_pGrid->m_bDragDropOn = false;
    CGridCtrl::SetDisplayUnit(g_nDisplayUnit);
    const QSize s = m_pGridFrame->size();
    m_pGrid->Create(CRect{0, 0, s.width(), s.height()}, m_pGridFrame, IDC_PG_GRID,
                    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    m_pGrid->SetOwner(this);
    m_pGrid->SetHeightOfRow(0, kRowHeight);
    m_pGrid->SetCellTextByKind(0, 0, "显示/隐藏");
    m_pGrid->SetCellTextByKind(0, 1, "颜色");
    m_pGrid->SetCellTextByKind(0, 2, "号型");
    for (int k = 0; k < n; ++k) {
        const PieceSizeRecord& size = m_pSpace->sizes[static_cast<size_t>(k)];
        const int row = m_pGrid->AddRow("");
        m_pGrid->SetHeightOfRow(row, kRowHeight);
        m_pGrid->SetCellColor(row, 1, GetSizeColour(size) & 0x00FFFFFF);
        m_pGrid->SetCellCheck(row, 0, IsSizeShown(size) ? 1 : 0);
        m_pGrid->SetCellTextByKind(row, 2, size.Name());
        m_pGrid->SetCellEditable(row, 0, true);
        m_pGrid->SetCellEditable(row, 1, false);
        m_pGrid->SetCellEditable(row, 2, false);
        for (int c = 3; c < 5; ++c) {
            m_pGrid->SetCellReal(row, c, 0.0f);
            m_pGrid->SetCellEditable(row, c, !size.IsBase());
        }
    }
    LayoutColumns(5);
    m_pGrid->viewport()->installEventFilter(this);
    m_pGrid->installEventFilter(this);
}

void CPointGradeDlg::LayoutColumns(int columns)
{
    const int want = columns == 6 ? 6 : 5;
    while (m_pGrid->m_nColCount > want)
        m_pGrid->RemoveColumn(m_pGrid->m_nColCount - 1);
    if (m_pGrid->m_nColCount < want) {
        const int col = m_pGrid->AddColumn("", DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        for (int row = 1; row < m_pGrid->m_nRowCount; ++row) {
            m_pGrid->SetCellReal(row, col, 0.0f);
            m_pGrid->SetCellFormat(row, col, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            const auto& size = m_pSpace->sizes[static_cast<size_t>(row - 1)];
            m_pGrid->SetCellEditable(row, col, !size.IsBase());
        }
    }
    const double W = m_pGridFrame->width();
    const double five[] = {0.1, 0.09, 0.2, 0.3, 0.3};
    const double six[] = {0.1, 0.09, 0.2, 0.2, 0.2, 0.2};
    for (int c = 0; c < want; ++c)
        m_pGrid->SetWidthOfColumn(c, static_cast<int>(W * (want == 6 ? six[c] : five[c])));
    m_pGrid->SetCellTextByKind(0, 3, want == 6 ? " dX" : "    dX");
    m_pGrid->SetCellTextByKind(0, 4, want == 6 ? " dY" : "    dY");
    if (want == 6)
        m_pGrid->SetCellTextByKind(0, 5, m_state.circle ? " dR" : " dL");
    m_pGrid->viewport()->update();
}

void CPointGradeDlg::TakeGrid()
{
    const int n = m_pSpace->SizeCount();
    if (m_amounts.Rows() != n)
        m_amounts = PointGradeAmounts(n, PointGradeBaseRow(*m_pSpace), 2);
    for (int r = 0; r < n && r + 1 < m_pGrid->m_nRowCount; ++r) {
        if (r == m_amounts.Base())
            continue;
        for (int c = 0; c < m_amounts.Columns() && c + 3 < m_pGrid->m_nColCount; ++c) {
            if (m_pGrid->IsCellTextEmpty(r + 1, c + 3))
                m_amounts.Clear(r, c);
            else
                m_amounts.Set(r, c, m_pGrid->GetCellReal(r + 1, c + 3));
        }
    }
}

void CPointGradeDlg::ShowAmounts()
{
    const int n = m_amounts.Rows();
    for (int r = 0; r < n && r + 1 < m_pGrid->m_nRowCount; ++r) {
        for (int c = 0; c + 3 < m_pGrid->m_nColCount; ++c) {
            if (m_amounts.IsSet(r, c) || r == m_amounts.Base())
                m_pGrid->SetCellReal(r + 1, c + 3, static_cast<float>(m_amounts.Get(r, c)));
            else
                m_pGrid->ClearCellText(r + 1, c + 3);
            m_pGrid->SetCellEditable(r + 1, c + 3, r != m_amounts.Base());
        }
    }
    m_pGrid->viewport()->update();
}

const PointGradeAmounts& CPointGradeDlg::Amounts()
{
    PointSync sync(*this);
    TakeGrid();
    return m_amounts;
}

void CPointGradeDlg::SetColumnAmounts(int column, const std::vector<double>& absolute)
{
    PointSync sync(*this);
    TakeGrid();
    if (column < 0 || column >= m_amounts.Columns())
        return;
    for (int r = 0; r < m_amounts.Rows() && r < static_cast<int>(absolute.size()); ++r)
        m_amounts.Set(r, column, absolute[static_cast<size_t>(r)]);
    if (m_state.mode == kRelativeAmounts)
        m_amounts.ToRelative(column);
    ShowAmounts();
}

long CPointGradeDlg::OnNotify(unsigned id, const NMHDR* hdr)
{
    PointSync sync(*this);
    if (id != IDC_PG_GRID || !hdr || hdr->code != LVN_ENDLABELEDIT)
        return 0;
    // Show and hide sizes: column 0 of each row against the size's shown flag.
    bool changed = false;
    for (int r = 0; r < m_pSpace->SizeCount() && r + 1 < m_pGrid->m_nRowCount; ++r) {
        PieceSizeRecord& size = m_pSpace->sizes[static_cast<size_t>(r)];
        const bool shown = m_pGrid->GetCellCheck(r + 1, 0);
        if (size.bytes.size() > PieceSizeRecord::kShownOffset && IsSizeShown(size) != shown) {
            size.bytes[PieceSizeRecord::kShownOffset] = shown ? 1 : 0;
            changed = true;
        }
    }
    if (changed) {
        // The file keeps which sizes show.
        NoteGradingWorkChanged(m_pSpace);
        RedrawView();
    }
    return 0;
}

// ---- Building the table ----

CPointGradeDlg::PointSync::PointSync(CPointGradeDlg& dlg) : m_dlg(dlg)
{
    if (m_dlg.m_nSyncDepth++ == 0)
        m_dlg.ResolvePoints();
}

CPointGradeDlg::PointSync::~PointSync()
{
    if (--m_dlg.m_nSyncDepth == 0)
        m_dlg.RememberPoints();
}

void CPointGradeDlg::ResolvePoints()
{
    const CGradePointList& points = m_pSpace->points;
    m_state.current = points.IndexOfSerial(m_currentSerial);
    m_nNotchPickPoint = points.IndexOfSerial(m_notchPickSerial);
    const int shown = points.IndexOfSerial(m_shownSerial);
    if (m_shownSerial != 0 && shown < 0) {
        // The point shown went (its group was deleted): its amounts and pending steps with it.
        m_state.circle = false;
        m_state.notch = false;
        m_state.request = false;
        m_nNotchPick = GRADE_PICK_NONE;
        m_shownSerial = 0;
        m_amounts.ClearXY();
        ShowAmounts();
    }
    m_state.shown = shown;
}

void CPointGradeDlg::RememberPoints()
{
    const CGradePointList& points = m_pSpace->points;
    m_currentSerial = points.SerialAt(m_state.current);
    m_shownSerial = points.SerialAt(m_state.shown);
    m_notchPickSerial = points.SerialAt(m_nNotchPickPoint);
}

int CPointGradeDlg::GetCurrentPoint() const
{
    // Within a step the index the step works with; between steps the point kept.
    return m_nSyncDepth > 0 ? m_state.current : m_pSpace->points.IndexOfSerial(m_currentSerial);
}

const PointGradeState& CPointGradeDlg::State()
{
    PointSync sync(*this);
    return m_state;
}

void CPointGradeDlg::SetCurrentPoint(int index)
{
    PointSync sync(*this);
    if (index >= 0) {
        BuildGradeTable(index);
        return;
    }
    m_state.current = -1;
    RedrawView();
}

void CPointGradeDlg::BuildGradeTable(int record)
{
    PointSync sync(*this);
    m_state.mode = m_pAmountMode[0]->isChecked() ? kAbsoluteAmounts : kRelativeAmounts;
    if (!BuildGradeAmounts(record, &m_state, &m_amounts, m_pSpace))
        return;
    // A point newly shown has no 放码 pending: one left from the point before would place this
    // notch along its line at the next zero, negate or equal division.
    m_state.request = false;
    m_nNotchPick = GRADE_PICK_NONE;
    LayoutColumns(m_amounts.Columns() == 3 ? 6 : 5);
    ShowAmounts();
    const GradePointRecord& d = *m_pSpace->points.GetAt(record);
    ShowKind(d);
    m_bAngleMode = d.angleMode != 0;
    m_fAngle = d.angle;
    m_fPrevAngle = d.angle;
    m_nTangentCycle = 0;
    ShowFields();
    RedrawView();
}

void CPointGradeDlg::ShowKind(const GradePointRecord& d)
{
    const auto [name, material] = CGradePointList::RecordKey(d);
    const CDrawCutPiece* base = FindBaseSizePiece(name, material, m_pSpace);
    const bool circleLink1 = base && d.linkCount > 1 && PointGradeIsFullCircle(GetPiecePart(base, d.partIndex[1], m_pSpace));
    if (m_state.notch) {
        m_nPointKind = 0;
        m_pKind[1]->setEnabled(false);
        m_pKind[2]->setEnabled(true);
        m_pGrade->setEnabled(true);
    } else if (d.grading) {
        m_nPointKind = 0;
        m_pKind[1]->setEnabled(!d.key);
        m_pKind[2]->setEnabled(!d.key && !circleLink1);
        m_pGrade->setEnabled(true);
    } else {
        bool fixed = false;
        for (int i = 0; i < std::min(d.linkCount, GradePointRecord::kMaxLinks); ++i)
            fixed = fixed || d.pointIndex[i] < -1;
        m_nPointKind = fixed ? 2 : 1;
        m_pKind[1]->setEnabled(true);
        // The parts through the point: a vertex link and the fixed length kept beside it on one
        // part count once.
        std::set<int> parts;
        for (int i = 0; i < std::min(d.linkCount, GradePointRecord::kMaxLinks); ++i)
            parts.insert(d.partIndex[i]);
        m_pKind[2]->setEnabled(parts.size() == 2 && !circleLink1);
        m_pGrade->setEnabled(false);
    }
}

void CPointGradeDlg::ShowFields()
{
    m_bShowing = true;
    const GradePointRecord* d = m_state.current >= 0 ? m_pSpace->points.GetAt(m_state.current) : nullptr;
    if (d) {
        m_pDx->setText(GbQString(PointGradeRecordText(d->dxRule, sizeof d->dxRule)));
        m_pDy->setText(GbQString(PointGradeRecordText(d->dyRule, sizeof d->dyRule)));
    }
    m_pKind[std::clamp(m_nPointKind, 0, 2)]->setChecked(true);
    m_pAngleMode->setChecked(m_bAngleMode);
    m_pAngle->setText(QString::number(static_cast<double>(m_fAngle), 'g', 7));
    m_pAngle->setEnabled(m_bAngleMode);
    m_pAmountMode[m_state.mode == kAbsoluteAmounts ? 0 : 1]->setChecked(true);
    m_bShowing = false;
}

// ---- Multi-point mode ----

void CPointGradeDlg::ResetPointEntry()
{
    PointSync sync(*this);
    TakeGrid();
    m_nNotchPick = GRADE_PICK_NONE;
    EnterMultiPoint(&m_state, &m_amounts);
    m_pKind[1]->setEnabled(false);
    m_pKind[2]->setEnabled(false);
    m_pGrade->setEnabled(true);
    LayoutColumns(5);
    ShowAmounts();
    RedrawView();
}

std::vector<CDrawCutPiece*> CPointGradeDlg::SelectedPieces()
{
    std::vector<CDrawCutPiece*> pieces;
    for (int i = 0; m_pView && i < m_pView->GetNestCount(); ++i)
        if (CDrawCutPiece* base = FindBaseSizePiece(m_pView->GetNest(i).name, m_pView->GetNest(i).material, m_pSpace))
            pieces.push_back(base);
    return pieces;
}

std::vector<GradePointRecord*> CPointGradeDlg::TargetRecords()
{
    std::vector<GradePointRecord*> records;
    if (!m_state.multi) {
        if (GradePointRecord* d = m_state.current >= 0 ? m_pSpace->points.GetAt(m_state.current) : nullptr)
            records.push_back(d);
        return records;
    }
    for (CDrawCutPiece* piece : SelectedPieces()) {
        auto pos = m_pSpace->points.FindPieceRecord(piece);
        while (GradePointRecord* rec = m_pSpace->points.GetNextOfPiece(piece, pos, false))
            if (rec->selected == 1)
                records.push_back(rec);
    }
    return records;
}

// ---- The grading step ----

void CPointGradeDlg::ApplyGrading()
{
    PointSync sync(*this);
    TakeGrid();
    if (ApplyPointGrading(m_amounts, m_state, SelectedPieces(), m_pSpace))
        NoteGradingWorkChanged(m_pSpace);
    if (m_pView)
        m_pView->UpdateNestFrames();
    RedrawView();
}

void CPointGradeDlg::OnGrade()
{
    PointSync sync(*this);
    EndNotchPick(false);
    m_state.request = true;
    ApplyGrading();
}

// ---- Commands ----

void CPointGradeDlg::OnCommand(unsigned id)
{
    PointSync sync(*this);
    EndNotchPick(false);
    switch (id) {
    case ID_PG_COPY_X:
    case ID_PG_COPY_Y:
    case ID_PG_MIRROR_X:
    case ID_PG_MIRROR_Y:
    case ID_PG_COPY_POINT:
    case ID_PG_MIRROR_POINT:
        StartPick(id);
        break;
    case ID_PG_DIVIDE_X:
    case ID_PG_DIVIDE_Y:
    case ID_PG_ZERO_X:
    case ID_PG_ZERO_Y:
    case ID_PG_NEGATE_X:
    case ID_PG_NEGATE_Y:
        AmountOperation(id);
        break;
    case ID_PG_DIVIDE_L:
        DivideNotch();
        break;
    case ID_PG_TANGENT:
    case ID_PG_NORMAL:
        OnDirection(id == ID_PG_NORMAL);
        break;
    case ID_PG_TURN_CCW:
    case ID_PG_TURN_CW:
        OnTurn(id == ID_PG_TURN_CCW);
        break;
    case ID_PG_ALIGN:
        OnAlign();
        break;
    case ID_PG_IMPORT_POINT_RULE:
    case ID_PG_IMPORT_PIECE_RULE:
    case ID_PG_SAVE_POINT_RULE:
    case ID_PG_SAVE_PIECE_RULE:
        if (PointGradeRuleHook())
            PointGradeRuleHook()(*this, id);
        else
            OnRuleCommand(id);
        break;
    default: break;
    }
}

void CPointGradeDlg::AmountOperation(unsigned id)
{
    setFocus();
    TakeGrid();
    const int column = id == ID_PG_DIVIDE_X || id == ID_PG_ZERO_X || id == ID_PG_NEGATE_X ? kAmountX : kAmountY;
    if (id == ID_PG_ZERO_X || id == ID_PG_ZERO_Y) {
        m_amounts.Zero(column);
    } else if (id == ID_PG_NEGATE_X || id == ID_PG_NEGATE_Y) {
        m_amounts.Negate(column);
    } else {
        m_amounts.DivideEqually(column, m_state.mode);
        if (id == ID_PG_DIVIDE_Y && m_state.notch && m_amounts.Columns() == 3) {
            m_amounts.DivideEqually(kAmountL, m_state.mode);
            m_state.request = true;
        }
    }
    ShowAmounts();
    ApplyGrading();
}

void CPointGradeDlg::DivideNotch()
{
    setFocus();
    TakeGrid();
    if (m_state.notch && m_amounts.Columns() == 3) {
        m_amounts.DivideEqually(kAmountL, m_state.mode);
        ShowAmounts();
    }
    if (m_state.notch && !m_state.multi && GradeNotchFromColumn(m_amounts, m_state, m_pSpace))
        NoteGradingWorkChanged(m_pSpace);
    m_state.request = false;
    if (m_pView)
        m_pView->UpdateNestFrames();
    RedrawView();
}

void CPointGradeDlg::StartPick(unsigned id)
{
    SetViewCursor(2);
    if (m_state.current < 0 && !m_state.multi)
        return;
    EndNotchPick(true);
    SetPrompt(PointGradePickPrompt(id));
    g_nGradeMode = PointGradePickMode(id);
    const bool clearsL = id == ID_PG_COPY_X || id == ID_PG_COPY_Y || id == ID_PG_COPY_POINT || id == ID_PG_MIRROR_POINT;
    if (clearsL && m_state.notch) {
        TakeGrid();
        if (m_amounts.Columns() == 3) {
            m_nNotchPick = g_nGradeMode;
            m_nNotchPickPoint = m_state.shown;
            m_nNotchPickMode = m_state.mode;
            m_notchPickAmounts = m_amounts;
            for (int r = 0; r < m_amounts.Rows(); ++r)
                m_amounts.Set(r, kAmountL, 0.0);
            ShowAmounts();
            m_state.request = true;
        }
    }
}

void CPointGradeDlg::EndNotchPick(bool force)
{
    PointSync sync(*this);
    if (m_nNotchPick == GRADE_PICK_NONE || (!force && g_nGradeMode == m_nNotchPick))
        return;
    m_nNotchPick = GRADE_PICK_NONE;
    m_state.request = false;
    if (m_state.shown != m_nNotchPickPoint)
        return;
    TakeGrid();
    PointGradeAmounts before = m_notchPickAmounts;
    before.ConvertMode(m_nNotchPickMode, m_state.mode);
    if (m_amounts.Columns() != 3 || before.Columns() != 3 || before.Rows() != m_amounts.Rows())
        return;
    for (int r = 0; r < m_amounts.Rows(); ++r) {
        if (const auto value = before.Cell(r, kAmountL))
            m_amounts.Set(r, kAmountL, *value);
        else
            m_amounts.Clear(r, kAmountL);
    }
    ShowAmounts();
}

void CPointGradeDlg::ShowPointGrades(int mode, int source)
{
    PointSync sync(*this);
    if (m_state.current < 0 && !m_state.multi)
        return;
    TakeGrid();
    PointGradeFormulas boxes{QStringGb(m_pDx->text()), QStringGb(m_pDy->text())};
    // The copy writes the source's formulas into the current record.
    auto formulas = [this] {
        const GradePointRecord* d = m_state.multi ? nullptr : m_pSpace->points.GetAt(m_state.current);
        return d ? std::string(d->dxRule, sizeof d->dxRule) + std::string(d->dyRule, sizeof d->dyRule) : std::string();
    };
    const std::string formulasBefore = formulas();
    if (!CopyPointAmounts(mode, source, m_state, &m_amounts, &boxes, m_pSpace))
        return;
    if (formulas() != formulasBefore)
        NoteGradingWorkChanged(m_pSpace);
    m_nNotchPick = GRADE_PICK_NONE; // the pick taken: its 放码 runs below
    m_bShowing = true;
    if (QStringGb(m_pDx->text()) != boxes.dx)
        m_pDx->setText(GbQString(boxes.dx));
    if (QStringGb(m_pDy->text()) != boxes.dy)
        m_pDy->setText(GbQString(boxes.dy));
    m_bShowing = false;
    ShowAmounts();
    SetViewCursor(0);
    ApplyGrading();
}

void CPointGradeDlg::AlignAtPoint(int index, const std::string& name, const std::string& material)
{
    PointSync sync(*this);
    if (AlignSizesAtPoint(index, name, material, m_pSpace))
        NoteGradingWorkChanged(m_pSpace);
    ShowFields();
    SetViewCursor(0);
    if (m_pView)
        m_pView->UpdateNestFrames();
    RedrawView();
}

void CPointGradeDlg::OnAlign()
{
    SetViewCursor(12);
    if (m_state.multi)
        return;
    EndNotchPick(true);
    if (m_state.current >= 0) {
        ApplyGrading();
        m_state.current = -1;
    }
    g_nGradeMode = GRADE_PICK_ALIGN;
    SetPrompt("选择对齐裁片的基准点");
    RedrawView();
}

void CPointGradeDlg::OnNextPoint()
{
    PointSync sync(*this);
    if (m_state.multi)
        return;
    const int next = StepGradePoint(m_state.current, true, m_pSpace);
    if (next >= 0)
        BuildGradeTable(next);
}

void CPointGradeDlg::OnPreviousPoint()
{
    PointSync sync(*this);
    if (m_state.multi)
        return;
    const int previous = StepGradePoint(m_state.current, false, m_pSpace);
    if (previous >= 0)
        BuildGradeTable(previous);
}

// ---- Point kind ----

void CPointGradeDlg::OnGradingPoint()
{
    PointSync sync(*this);
    if (m_state.current < 0 || m_state.multi || m_nPointKind == 0) {
        ShowFields();
        return;
    }
    EndNotchPick(true);
    m_nPointKind = 0;
    m_pGrade->setEnabled(true);
    SetViewCursor(0);
    g_nGradeMode = GRADE_PICK_NONE;
    SetPrompt("");
    MakeGradingPoint(m_state.current, m_pSpace);
    NoteGradingWorkChanged(m_pSpace);
    RedrawView();
}

void CPointGradeDlg::OnFollowPoint()
{
    PointSync sync(*this);
    if (m_state.current < 0 || m_state.multi || m_nPointKind == 1) {
        ShowFields();
        return;
    }
    EndNotchPick(true);
    m_nPointKind = 1;
    SetViewCursor(0);
    g_nGradeMode = GRADE_PICK_NONE;
    SetPrompt("");
    m_pGrade->setEnabled(false);
    MakeFollowPoint(m_state.current, m_pSpace);
    NoteGradingWorkChanged(m_pSpace);
    if (m_pView)
        m_pView->UpdateNestFrames();
    RedrawView();
}

void CPointGradeDlg::OnFixedLengthPoint()
{
    PointSync sync(*this);
    if (m_state.current < 0 || m_state.multi || m_nPointKind == 2) {
        ShowFields();
        return;
    }
    EndNotchPick(true);
    m_nPointKind = 2;
    m_pGrade->setEnabled(false);
    MakeFixedLengthPoint(m_state.current, m_pSpace);
    NoteGradingWorkChanged(m_pSpace);
    SetPrompt("选择与此点定长的端点(右键取消操作)");
    g_nGradeMode = GRADE_PICK_FIXED_LENGTH;
    SetViewCursor(2);
    RedrawView();
}

// ---- Angle ----

void CPointGradeDlg::RotateAmounts()
{
    TakeGrid();
    m_amounts.Rotate(m_fAngle, m_fPrevAngle);
    ShowAmounts();
}

void CPointGradeDlg::StoreAngle(bool onlyDiffering)
{
    for (GradePointRecord* r : TargetRecords())
        if (!onlyDiffering || r->angle != m_fAngle) {
            if (r->angle != m_fAngle)
                NoteGradingWorkChanged(m_pSpace);
            r->angle = m_fAngle;
        }
}

void CPointGradeDlg::OnAngleMode()
{
    PointSync sync(*this);
    if (m_state.current < 0 && !m_state.multi) {
        ShowFields();
        return;
    }
    m_bAngleMode = m_pAngleMode->isChecked();
    for (GradePointRecord* r : TargetRecords()) {
        if (r->angleMode != (m_bAngleMode ? 1 : 0) || (!m_bAngleMode && r->angle != 0.0f))
            NoteGradingWorkChanged(m_pSpace);
        r->angleMode = m_bAngleMode ? 1 : 0;
        if (!m_bAngleMode)
            r->angle = 0.0f;
    }
    if (!m_bAngleMode) {
        m_fPrevAngle = m_fAngle;
        m_fAngle = 0.0f;
        RotateAmounts();
        m_fPrevAngle = 0.0f;
    }
    ShowFields();
    RedrawView();
}

void CPointGradeDlg::OnAngleChange()
{
    PointSync sync(*this);
    if (m_bShowing || (m_state.current < 0 && !m_state.multi))
        return;
    bool ok = false;
    const double typed = m_pAngle->text().toDouble(&ok);
    // A text that is no angle within −360 … 360 (one being typed, "-" or "") changes nothing.
    if (!ok || !(typed >= -360.0 && typed <= 360.0))
        return;
    m_fPrevAngle = m_fAngle;
    m_fAngle = static_cast<float>(typed);
    RotateAmounts();
    StoreAngle(m_state.multi);
    RedrawView();
}

void CPointGradeDlg::OnDirection(bool normal)
{
    GradePointRecord* d = m_state.current >= 0 ? m_pSpace->points.GetAt(m_state.current) : nullptr;
    if (!d || !m_bAngleMode || m_state.circle || m_state.multi)
        return;
    if (m_nTangentCycle >= d->linkCount)
        m_nTangentCycle = 0;
    m_fPrevAngle = m_fAngle;
    float angle = m_fAngle;
    if (LinkDirection(*d, m_nTangentCycle, normal, &angle, m_pSpace)) {
        m_fAngle = angle;
        if (d->angle != angle)
            NoteGradingWorkChanged(m_pSpace);
        d->angle = angle;
        ShowFields();
        RedrawView();
    }
    ++m_nTangentCycle;
    RotateAmounts();
}

void CPointGradeDlg::OnTurn(bool counterClockwise)
{
    if ((m_state.current < 0 && !m_state.multi) || !m_bAngleMode)
        return;
    m_fPrevAngle = m_fAngle;
    m_fAngle = static_cast<float>(counterClockwise ? TurnCounterClockwise90(m_fAngle) : TurnClockwise90(m_fAngle));
    RotateAmounts();
    StoreAngle(m_state.multi);
    ShowFields();
    RedrawView();
}

// ---- Amount mode ----

void CPointGradeDlg::OnAbsoluteGrading()
{
    PointSync sync(*this);
    if (m_state.mode != kRelativeAmounts)
        return;
    TakeGrid();
    m_amounts.ConvertMode(kRelativeAmounts, kAbsoluteAmounts);
    m_state.mode = kAbsoluteAmounts;
    ShowAmounts();
}

void CPointGradeDlg::OnRelativeGrading()
{
    PointSync sync(*this);
    if (m_state.mode != kAbsoluteAmounts)
        return;
    setFocus();
    TakeGrid();
    m_amounts.ConvertMode(kAbsoluteAmounts, kRelativeAmounts);
    m_state.mode = kRelativeAmounts;
    ShowAmounts();
}

// ---- Formula boxes and the right-hand panel ----

void CPointGradeDlg::OnFormulaFocus(int box)
{
    m_nFormulaFocus = box;
    m_nLastFormulaBox = box;
    m_bGridClicked = false;
    if (!m_pPanel->isVisible())
        ShowPanel();
}

void CPointGradeDlg::ShowPanel()
{
    const QRect area = ScreenAreaOf(this);
    const QRect frame = frameGeometry();
    m_bPanelLeft = !area.isEmpty() && frame.right() + kPanelWidth > area.right() &&
                   frame.left() - kPanelWidth >= area.left();
    m_pBody->removeWidget(m_pPanel);
    m_pBody->insertWidget(m_bPanelLeft ? 0 : 1, m_pPanel);
    // Moved before it widens: the wider window then lies on the screen as it is, and nothing
    // moves it again.
    if (m_bPanelLeft)
        move(pos().x() - kPanelWidth, pos().y());
    m_pPanel->show();
    resize(m_narrowSize.width() + kPanelWidth, m_narrowSize.height());
}

void CPointGradeDlg::HidePanel()
{
    m_pPanel->hide();
    resize(m_narrowSize);
    if (m_bPanelLeft)
        move(pos().x() + kPanelWidth, pos().y());
    m_bPanelLeft = false;
}

void CPointGradeDlg::OnHideVariables()
{
    HidePanel();
}

void CPointGradeDlg::OnFormulaChanged(int box, const QString& text)
{
    PointSync sync(*this);
    if (m_bShowing)
        return;
    const std::string typed = QStringGb(text);
    const std::string kept = FitFormula(typed);
    for (GradePointRecord* r : TargetRecords()) {
        char(&field)[100] = box == 1 ? r->dxRule : r->dyRule;
        if (std::string(field, strnlen(field, sizeof field)) != kept)
            NoteGradingWorkChanged(m_pSpace);
        StoreFormula(field, kept);
    }
    if (kept != typed) {
        // The box shows what a record keeps: at most 99 bytes, whole characters.
        QLineEdit* edit = box == 1 ? m_pDx : m_pDy;
        m_bShowing = true;
        edit->setText(GbQString(kept));
        m_bShowing = false;
    }
}

void CPointGradeDlg::AppendToFormula(const std::string& text)
{
    PointSync sync(*this);
    QLineEdit* edit = m_nLastFormulaBox == 2 ? m_pDy : m_pDx;
    // A key of the keypad takes the focus from the box, which then drops its selection: the
    // selection it left with is taken again while the box still holds the text it was made in.
    const LeftSelection left = std::exchange(m_leftSelection, {});
    if (!edit->hasSelectedText() && left.box == edit && left.length > 0 && left.text == edit->text())
        edit->setSelection(left.start, left.length);
    const bool over = edit->hasSelectedText();
    if (over)
        edit->insert(GbQString(text));
    else
        edit->setText(edit->text() + GbQString(text));
    edit->setFocus();
    if (!over)
        edit->end(false);
}

void CPointGradeDlg::OnKeypad(const QString& key)
{
    PointSync sync(*this);
    if (key == QStringLiteral("Enter")) {
        if (PointGradeFormulaHook()) {
            FormulaRequest request;
            request.box = m_nLastFormulaBox;
            request.keypad = true;
            request.formula = QStringGb((m_nLastFormulaBox == 2 ? m_pDy : m_pDx)->text());
            PointGradeFormulaHook()(*this, request);
        } else {
            EvaluateFormula({m_nLastFormulaBox, true, QStringGb((m_nLastFormulaBox == 2 ? m_pDy : m_pDx)->text())});
        }
        return;
    }
    AppendToFormula(QStringGb(key));
}

void CPointGradeDlg::OnOK()
{
    PointSync sync(*this);
    if (m_nFormulaFocus != 1 && m_nFormulaFocus != 2)
        return;
    if (PointGradeFormulaHook()) {
        FormulaRequest request;
        request.box = m_nFormulaFocus;
        request.formula = QStringGb((m_nFormulaFocus == 2 ? m_pDy : m_pDx)->text());
        PointGradeFormulaHook()(*this, request);
    } else {
        EvaluateFormula({m_nFormulaFocus, false, QStringGb((m_nFormulaFocus == 2 ? m_pDy : m_pDx)->text())});
    }
}

// ---- Closing ----

void CPointGradeDlg::reject()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (g_pPointGradeDlg == this)
        g_pPointGradeDlg = nullptr;
    SaveFormulaLibrary();
    if (g_nGradeMode != GRADE_PICK_NONE && g_nGradeMode != GRADE_PICK_MOVE_NEST) {
        g_nGradeMode = GRADE_PICK_NONE;
        SetPrompt("");
    }
    SetViewCursor(0);
    hide();
    RedrawView();
    deleteLater();
}

void CPointGradeDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    reject();
}

// ---- Events ----

void CPointGradeDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        CDialog::keyPressEvent(event);
    }
}

bool CPointGradeDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A click that puts the focus into a value box selects what the box holds, so that what is
    // typed next replaces it; that click places no cursor. (The focus comes with the press,
    // before the box sees it.) A click into the box of the dialog while the main window is active
    // activates the dialog: the window system does so before the press arrives, and the box, the
    // dialog's focus widget, gets the focus with the activation; or after it, when the press has
    // selected the text already.
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && (edit == m_pDx || edit == m_pDy || edit == m_pAngle)) {
        const QEvent::Type type = event->type();
        if (type == QEvent::FocusIn) {
            m_leftSelection = {};
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::MouseFocusReason || (reason == Qt::ActiveWindowFocusReason && m_pPressedInactive != edit))
                m_pClickedBox = edit;
            m_pPressedInactive = nullptr;
        } else if (type == QEvent::FocusOut) {
            m_pClickedBox = nullptr;
            // Seen before the box drops its selection.
            m_leftSelection = {edit, edit->selectionStart(), edit->selectionLength(), edit->text()};
        } else if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                   (m_pClickedBox == edit || !edit->hasFocus())) {
            m_pClickedBox = nullptr;
            if (!isActiveWindow())
                m_pPressedInactive = edit;
            edit->setFocus(Qt::MouseFocusReason);
            m_pClickedBox = nullptr;
            edit->selectAll();
            return true;
        }
    }
    const int box = watched == m_pDx ? 1 : watched == m_pDy ? 2 : 0;
    if (box && event->type() == QEvent::FocusIn)
        OnFormulaFocus(box);
    else if (box && event->type() == QEvent::FocusOut)
        m_nFormulaFocus = 0;
    else if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnOK();
            return true;
        }
    } else if (m_pGrid && watched == m_pGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_bGridClicked = true;
    } else if (m_pGrid && watched == m_pGrid && event->type() == QEvent::KeyPress && m_bGridClicked &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_D) {
        // D over a dX or dY cell divides that column equally. The key stops here: going on, it
        // would open the cell for editing with a "D" in it, which ends as 0 over the amount
        // just divided.
        const int col = m_pGrid->GetCurrentCell().col;
        if (col == 3 || col == 4) {
            AmountOperation(col == 3 ? ID_PG_DIVIDE_X : ID_PG_DIVIDE_Y);
            m_pGrid->setFocus();
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}

// ---- The view ----

void CPointGradeDlg::RedrawView()
{
    if (m_pView)
        m_pView->Invalidate();
}

void CPointGradeDlg::SetViewCursor(int cursor)
{
    if (m_pView)
        m_pView->SetToolCursor(cursor, 0);
}

void CPointGradeDlg::SetPrompt(const char* text)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetPrompt(text);
}
