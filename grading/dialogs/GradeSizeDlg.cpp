#include "dialogs/GradeSizeDlg.h"

#include "GridCtrl.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "StandardSeries.h"
#include "SizeTableWidgets.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "app/DesignDoc.h"
#include "app/GradeApp.h"
#include "app/MainFrame.h"
#include "cutpieces/CutPieceInfo.h"
#include "grade/Regrade.h"
#include "process/Profile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kStyleValue = "Size Name Dlg Value Style";
constexpr unsigned kGridId = 0;
constexpr int kRowHeight = 20;
// The least widths of the name, colour and base columns, and the room beside a heading.
constexpr int kMinColumnWidth[3] = {40, 20, 15};
constexpr int kColumnPadding = 4;
constexpr COLORREF kWhite = 0xFFFFFF;

bool Exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

int StoredStyle()
{
    uint32_t style = 0;
    if (!CSettingsStore::Instance().GetDword(GradoraProfileKey("Settings"), kStyleValue, style) || style > 2)
        return 0;
    return static_cast<int>(style);
}

// Columns "变量" and "含义", each 0.48 of the list's width.
void FitPartColumns(QTreeWidget* list)
{
    const int width = list->viewport()->width();
    list->header()->resizeSection(0, width * 48 / 100);
    list->header()->resizeSection(1, width * 48 / 100);
}

} // namespace

CGradeSizeDlg::CGradeSizeDlg(QWidget* parent, GradingSpace* space, std::string documentPath,
                             CSizeTable::RandomSource random)
    : CDialog(IDD_GRADE_SIZE, parent),
      m_pSpace(ResolveSpace(space)),
      m_strDocumentPath(std::move(documentPath)),
      m_table(0, std::move(random))
{
    setWindowTitle(QStringLiteral("号型设置"));
    auto* top = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    top->addLayout(lists);

    // The sizes: the series and its sizes, the chosen sizes with the edit and the move buttons.
    auto* sizes = new QWidget(this);
    auto* sizeGrid = new QGridLayout(sizes);
    sizeGrid->setContentsMargins(0, 0, 0, 0);
    sizeGrid->addWidget(new QLabel(QStringLiteral("选择参与推码的号型"), sizes), 0, 0, 1, 2);
    m_pSeries = new QComboBox(sizes);
    m_pSeriesSizes = new QListWidget(sizes);
    m_pChosenSizes = new QListWidget(sizes);
    m_pSizeEdit = new QLineEdit(sizes);
    m_pSizeEdit->setMaxLength(80);
    m_pUp = PlainPushButton("上移", sizes);
    m_pDown = PlainPushButton("下移", sizes);
    sizeGrid->addWidget(m_pSeries, 1, 0);
    sizeGrid->addWidget(m_pSizeEdit, 1, 1);
    sizeGrid->addWidget(m_pSeriesSizes, 2, 0);
    sizeGrid->addWidget(m_pChosenSizes, 2, 1);
    auto* moves = new QVBoxLayout;
    moves->addWidget(m_pUp);
    moves->addWidget(m_pDown);
    moves->addStretch();
    sizeGrid->addLayout(moves, 2, 2);
    lists->addWidget(sizes);

    // The parts: the standard ones and the chosen ones, with the edit.
    auto* parts = new QWidget(this);
    auto* partGrid = new QGridLayout(parts);
    partGrid->setContentsMargins(0, 0, 0, 0);
    partGrid->addWidget(new QLabel(QStringLiteral("选择参与推码的部位名称"), parts), 0, 0, 1, 2);
    m_pStandardParts = VariableListWidget(parts);
    m_pChosenParts = VariableListWidget(parts);
    m_pPartEdit = new QLineEdit(parts);
    m_pPartEdit->setMaxLength(100);
    partGrid->addWidget(m_pPartEdit, 1, 1);
    partGrid->addWidget(m_pStandardParts, 2, 0);
    partGrid->addWidget(m_pChosenParts, 2, 1);
    lists->addWidget(parts);

    // The grid's frame, the value styles, "等分", OK and Cancel.
    top->addWidget(new QLabel(QStringLiteral("请输入基本码尺寸及各号型档差值"), this));
    m_pGridFrame = new QWidget(this);
    m_pGridFrame->setMinimumSize(560, 200);
    top->addWidget(m_pGridFrame, 1);
    auto* bottom = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const char* styleNames[3] = {"绝对档差方式", "净尺寸方式", "相对档差方式"};
    for (int i = 0; i < 3; ++i) {
        m_pStyle[i] = new QRadioButton(QString::fromUtf8(styleNames[i]), this);
        group->addButton(m_pStyle[i], i);
        bottom->addWidget(m_pStyle[i]);
    }
    m_pEqual = PlainPushButton("等分", this);
    bottom->addWidget(m_pEqual);
    bottom->addStretch();
    m_pOk = PlainPushButton("(&O)确定", this);
    m_pCancel = PlainPushButton("(&C)取消", this);
    bottom->addWidget(m_pOk);
    bottom->addWidget(m_pCancel);
    top->addLayout(bottom);

    connect(m_pSeries, &QComboBox::activated, this, [this](int i) { OnSeriesChanged(i); });
    connect(m_pSeriesSizes, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnStandardSizeDblClk(m_pSeriesSizes->row(item)); });
    connect(m_pChosenSizes, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnChosenSizeDblClk(m_pChosenSizes->row(item)); });
    connect(m_pStandardParts, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnStandardPartDblClk(m_pStandardParts->indexOfTopLevelItem(item)); });
    connect(m_pChosenParts, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnChosenPartDblClk(m_pChosenParts->indexOfTopLevelItem(item)); });
    connect(m_pUp, &QPushButton::clicked, this, [this] { OnMoveSize(-1); });
    connect(m_pDown, &QPushButton::clicked, this, [this] { OnMoveSize(+1); });
    connect(group, &QButtonGroup::idClicked, this, [this](int style) { OnValueStyle(style); });
    connect(m_pEqual, &QPushButton::clicked, this, [this] { OnEqualDivision(); });
    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { reject(); });
    m_pSizeEdit->installEventFilter(this);
    m_pPartEdit->installEventFilter(this);
    m_pGridFrame->installEventFilter(this);
    m_pStandardParts->viewport()->installEventFilter(this);
    m_pChosenParts->viewport()->installEventFilter(this);

    m_pGrid = new CGridCtrl(1, 3, 1, 1);
}

CGradeSizeDlg::~CGradeSizeDlg()
{
    // The grid belongs to its frame once created; a dialog that never opened still owns it.
    if (!m_pGrid->parent())
        delete m_pGrid;
}

void CGradeSizeDlg::LoadValues()
{
    const int style = StoredStyle();

    // The series; the sizes of the one shown.
    m_pSeries->clear();
    for (const std::string& name : CStandardSeries::SeriesNames())
        m_pSeries->addItem(GbQString(name));
    m_pSeries->setCurrentIndex(m_pSeries->count() > 0 ? 0 : -1);
    m_pSeriesSizes->clear();
    if (m_pSeries->count() > 0)
        OnSeriesChanged(0);

    // The standard parts, paired while both lists hold an item.
    m_pStandardParts->clear();
    for (const auto& [variable, meaning] : CStandardSeries::StandardVariables())
        m_pStandardParts->addTopLevelItem(new QTreeWidgetItem({GbQString(variable), GbQString(meaning)}));
    FitPartColumns(m_pStandardParts);
    FitPartColumns(m_pChosenParts);

    // The grid over its frame, its real cells in the document's display unit.
    CGridCtrl::SetDisplayUnit(g_nDisplayUnit);
    if (!m_pGrid->HasWindow()) {
        m_pGridFrame->resize(m_pGridFrame->minimumSize().expandedTo(m_pGridFrame->size()));
        const QSize s = m_pGridFrame->size();
        m_pGrid->Create(CRect{0, 0, s.width(), s.height()}, m_pGridFrame, kGridId,
                        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    }
    m_pGrid->SetCellTextByKind(0, 0, "号型");
    m_pGrid->SetCellTextByKind(0, 1, "颜色");
    m_pGrid->SetCellTextByKind(0, 2, "基本码");

    if (!ReadWorkspaceSizes(style))
        ReadSizeFile(style);
    ShowTable();
}

bool CGradeSizeDlg::ReadWorkspaceSizes(int style)
{
    if (m_pSpace->sizes.empty())
        return false;
    m_table.SetContent(SizeTableOfRecords(m_pSpace->sizes), style);
    return true;
}

void CGradeSizeDlg::ReadSizeFile(int style)
{
    const std::string own = m_strDocumentPath.empty() ? std::string() : CSizeTableFile::PathBeside(m_strDocumentPath);
    const std::string path = Exists(own) ? own : GetProfileString("Settings", "Size File Name");
    std::string error;
    if (m_table.Open(Exists(path) ? path : std::string(), style, error) == CSizeTableFile::failed)
        ShowMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
}

const CSizeTable& CGradeSizeDlg::Table()
{
    TakeGrid();
    return m_table;
}

void CGradeSizeDlg::TakeGrid()
{
    int base = -1;
    for (int r = 0; r < m_table.GetRowCount() && r + 1 < m_pGrid->m_nRowCount; ++r) {
        const int row = r + 1;
        m_table.SetColor(r, m_pGrid->GetCellColor(row, 1));
        if (base < 0 && m_pGrid->GetCellRadio(row, 2))
            base = r;
        // A cell holds single precision in the display unit: a value left as shown (its way there
        // and back costs a few units in the last place) keeps the table's own; a typed one, however
        // close, is taken.
        for (int k = 0; k < m_table.GetColumnCount() && k + 3 < m_pGrid->m_nColCount; ++k) {
            const float shown = m_pGrid->GetCellReal(row, k + 3);
            const float kept = static_cast<float>(m_table.GetValue(r, k));
            if (shown != kept && std::abs(shown - kept) > 1e-6f * std::max(1.0f, std::abs(kept)))
                m_table.SetValue(r, k, shown);
        }
    }
    m_table.SetBaseRow(base);
}

void CGradeSizeDlg::ShowTable()
{
    const int rows = m_table.GetRowCount();
    const int columns = m_table.GetColumnCount();
    m_pGrid->SetNumRows(1);
    m_pGrid->SetNumColumns(3);
    m_pGrid->SetNumColumns(columns + 3);
    m_pGrid->SetNumRows(rows + 1);
    m_pGrid->SetHeightOfRow(0, kRowHeight);
    for (int k = 0; k < columns; ++k) {
        m_pGrid->SetCellTextByKind(0, k + 3, GbToUtf8(m_table.GetHeading(k)));
        m_pGrid->SetCellFormat(0, k + 3, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
    for (int r = 0; r < rows; ++r) {
        const int row = r + 1;
        const CSizeTable::Row& size = m_table.GetRow(r);
        m_pGrid->SetHeightOfRow(row, kRowHeight);
        m_pGrid->SetCellTextByKind(row, 0, GbToUtf8(size.m_strName));
        m_pGrid->SetCellColor(row, 1, size.m_crColor);
        m_pGrid->SetCellRadio(row, 2, r == m_table.GetBaseRow() ? 1 : 0);
        for (int k = 0; k < columns; ++k) {
            m_pGrid->SetCellReal(row, k + 3, static_cast<float>(size.m_values[static_cast<size_t>(k)]));
            m_pGrid->SetCellFormat(row, k + 3, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        }
    }
    for (int col = 0; col < columns + 3; ++col) {
        m_pGrid->FitColumnToContents(col);
        const int least = col < 3 ? kMinColumnWidth[col] : 0;
        m_pGrid->SetWidthOfColumn(col, std::max(m_pGrid->WidthOfColumn(col) + 2 * kColumnPadding, least));
    }
    m_pGrid->RecalcScrollBars();
    m_pGrid->viewport()->update();

    const int selected = m_pChosenSizes->currentRow();
    m_pChosenSizes->clear();
    for (int r = 0; r < rows; ++r)
        m_pChosenSizes->addItem(GbQString(m_table.GetRow(r).m_strName));
    if (selected >= 0 && selected < rows)
        m_pChosenSizes->setCurrentRow(selected);
    m_pChosenParts->clear();
    for (int k = 0; k < columns; ++k) {
        std::string variable, meaning;
        CSizeTableFile::SplitHeading(m_table.GetHeading(k), variable, meaning);
        m_pChosenParts->addTopLevelItem(new QTreeWidgetItem({GbQString(variable), GbQString(meaning)}));
    }
    m_pStyle[m_table.GetDisplayMode()]->setChecked(true);
}

// --- sizes ---

void CGradeSizeDlg::OnSeriesChanged(int index)
{
    if (index < 0 || index >= m_pSeries->count())
        return;
    std::vector<std::string> sizes;
    if (!CStandardSeries::SeriesSizes(QStringGb(m_pSeries->itemText(index)), sizes))
        sizes.clear(); // an unreadable series lists nothing
    m_pSeriesSizes->clear();
    for (const std::string& size : sizes)
        m_pSeriesSizes->addItem(GbQString(size));
}

void CGradeSizeDlg::AddSize(int index, const std::string& name)
{
    if (name.size() > kMaxNameBytes) {
        ShowMessageBox("号型名称不能超过19个字节");
        return;
    }
    int existing = -1;
    switch (m_table.InsertSize(index, name, &existing)) {
    case CSizeTable::duplicate:
        ShowMessageBox("已经选择了这个号型");
        m_pChosenSizes->setCurrentRow(existing);
        return;
    case CSizeTable::invalid: return;
    case CSizeTable::added: break;
    }
    ShowTable();
    m_pChosenSizes->setCurrentRow(m_table.FindSize(name));
}

void CGradeSizeDlg::OnStandardSizeDblClk(int index)
{
    if (index < 0 || index >= m_pSeriesSizes->count())
        return;
    TakeGrid();
    std::vector<std::string> series;
    for (int i = 0; i < m_pSeriesSizes->count(); ++i)
        series.push_back(QStringGb(m_pSeriesSizes->item(i)->text()));
    AddSize(m_table.SeriesInsertIndex(series, index), series[static_cast<size_t>(index)]);
}

void CGradeSizeDlg::OnChosenSizeDblClk(int index)
{
    TakeGrid();
    m_table.RemoveSize(index);
    ShowTable();
}

void CGradeSizeDlg::OnMoveSize(int direction)
{
    TakeGrid();
    int row = m_pChosenSizes->currentRow();
    if (row < 0)
        for (const auto& [r, c] : m_pGrid->SelectedCells())
            if (r >= 1) {
                row = r - 1;
                break;
            }
    if (row < 0)
        return;
    const int to = m_table.MoveSize(row, direction);
    ShowTable();
    m_pChosenSizes->setCurrentRow(to);
}

// --- parts ---

void CGradeSizeDlg::AddPart(const std::string& variable, const std::string& meaning)
{
    if (CSizeTableFile::JoinHeading(variable, meaning).size() > kMaxNameBytes) {
        ShowMessageBox("部位名称不能超过19个字节");
        return;
    }
    TakeGrid();
    int existing = -1;
    switch (m_table.AddVariable(variable, meaning, &existing)) {
    case CSizeTable::duplicate:
        ShowMessageBox("已经加入了这个变量");
        if (QTreeWidgetItem* item = m_pChosenParts->topLevelItem(existing))
            m_pChosenParts->setCurrentItem(item);
        return;
    case CSizeTable::invalid: return;
    case CSizeTable::added: break;
    }
    ShowTable();
}

void CGradeSizeDlg::OnStandardPartDblClk(int index)
{
    if (index < 0 || index >= m_pStandardParts->topLevelItemCount())
        return;
    const QTreeWidgetItem* item = m_pStandardParts->topLevelItem(index);
    AddPart(QStringGb(item->text(0)), QStringGb(item->text(1)));
}

void CGradeSizeDlg::OnChosenPartDblClk(int index)
{
    TakeGrid();
    m_table.RemoveVariable(index);
    ShowTable();
}

// --- values ---

void CGradeSizeDlg::OnValueStyle(int style)
{
    TakeGrid();
    m_table.SetDisplayMode(style);
    ShowTable();
}

void CGradeSizeDlg::OnEqualDivision()
{
    TakeGrid();
    if (m_table.GetBaseRow() >= 0) {
        m_table.FillEqualSteps();
    } else if (m_table.GetRowCount() > 0 && m_table.GetDisplayMode() != CSizeTable::netSizes) {
        // Without a base the header row stands in, a base of zeros above every row: the first
        // row's value is the step.
        for (int k = 0; k < m_table.GetColumnCount(); ++k) {
            const double s = m_table.GetValue(0, k);
            for (int r = 0; r < m_table.GetRowCount(); ++r)
                m_table.SetValue(r, k, m_table.GetDisplayMode() == CSizeTable::absoluteSteps ? s * (r + 1) : s);
        }
    }
    ShowTable();
}

// --- Enter, OK and Cancel ---

void CGradeSizeDlg::OnEnterKey()
{
    if (m_nEditFocus == 1) {
        const std::string name = QStringGb(m_pSizeEdit->text());
        if (name.empty())
            return;
        TakeGrid();
        const int before = m_table.GetRowCount();
        AddSize(m_table.TypedInsertIndex(m_pChosenSizes->currentRow()), name);
        // The box empties for the next size; a refused one stays to be mended.
        if (m_table.GetRowCount() > before)
            m_pSizeEdit->clear();
    } else if (m_nEditFocus == 2) {
        std::string variable, meaning;
        const int before = m_table.GetColumnCount();
        if (CSizeTable::SplitVariableText(QStringGb(m_pPartEdit->text()), variable, meaning))
            AddPart(variable, meaning);
        if (m_table.GetColumnCount() > before)
            m_pPartEdit->clear();
    }
}

std::vector<PieceSizeRecord> CGradeSizeDlg::MakeRecords() const
{
    const CSizeTableFile content = m_table.Content();
    const int base = m_table.GetBaseRow();
    std::vector<PieceSizeRecord> records;
    for (size_t r = 0; r < content.m_sizes.size(); ++r) {
        const SizeRecord& size = content.m_sizes[r];
        std::vector<SizePart> parts;
        for (size_t k = 0; k < content.m_headings.size(); ++k)
            parts.push_back({content.m_headings[k], size.m_values[k]});
        records.push_back(MakeGradeSizeRecord(size.m_strName, size.m_crColor, static_cast<int>(r) == base, parts));
    }
    return records;
}

void CGradeSizeDlg::OnOK()
{
    TakeGrid();
    std::string refusal = m_table.CheckBeforeWrite();
    if (refusal.empty() && m_table.GetRowCount() > kMaxGradingSizes)
        refusal = "号型数不能超过60个";
    // A table read from a file may hold longer names than a size record keeps.
    for (int r = 0; refusal.empty() && r < m_table.GetRowCount(); ++r)
        if (m_table.GetRow(r).m_strName.size() > kMaxNameBytes)
            refusal = "号型名称不能超过19个字节";
    for (int k = 0; refusal.empty() && k < m_table.GetColumnCount(); ++k)
        if (m_table.GetHeading(k).size() > kMaxNameBytes)
            refusal = "部位名称不能超过19个字节";
    if (!refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }

    // The base size is drawn white; the user is told so once.
    auto& store = CSettingsStore::Instance();
    std::string shown;
    if (!store.GetString(GradoraProfileKey("Extend"), "bHaveSaveSize", shown) || shown.empty()) {
        ShowMessageBox("系统将把基准码的颜色设为白色(以后不再出现此消息)");
        store.SetString(GradoraProfileKey("Extend"), "bHaveSaveSize", "Yes");
    }
    // The table as the user left it, for the size table file: the white is only how the program
    // draws the base size.
    const int base = m_table.GetBaseRow();
    const COLORREF userColour = m_table.GetRow(base).m_crColor;
    m_okContent = m_table.Content();
    m_table.SetColor(base, kWhite);
    m_pGrid->SetCellColor(base + 1, 1, kWhite);

    std::vector<PieceSizeRecord> records = MakeRecords();
    const RegradeRefusal refused = RegradeAllPieces(records, m_pSpace);
    if (refused == RegradeRefusal::piecesLeftOut || refused == RegradeRefusal::outlineOpened) {
        // A plain piece file holding a piece in more than one size: every size it has must stay.
        // A formula point that would open an outline: the grader was told which piece. The
        // dialog stays with the table as the user left it.
        m_table.SetColor(base, userColour);
        m_pGrid->SetCellColor(base + 1, 1, userColour);
        if (refused == RegradeRefusal::piecesLeftOut)
            ShowMessageBox("纸样中有号型不在号型表中，请加入该号型");
        return;
    }
    // Every piece's texts again from its information block.
    for (const auto& piece : m_pSpace->pieces)
        if (piece) {
            piece->m_strName = piece->m_info.GetText(CutPieceInfo::kName);
            piece->m_strMaterial = piece->m_info.GetText(CutPieceInfo::kMaterial);
            piece->m_strSize = piece->m_info.GetText(CutPieceInfo::kSizeName);
        }
    if (m_pSpace == &DefaultGradingSpace)
        if (CMainFrame* frame = GetMainFrame())
            frame->RefreshPieceBar();
    RefreshPositions(m_pSpace);

    store.SetDword(GradoraProfileKey("Settings"), kStyleValue, static_cast<uint32_t>(m_table.GetDisplayMode()));
    accept();
}

// --- focus and keys ---

bool CGradeSizeDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_pGridFrame && m_pGrid->HasWindow())
            m_pGrid->setGeometry(0, 0, m_pGridFrame->width(), m_pGridFrame->height());
        else if (watched == m_pStandardParts->viewport())
            FitPartColumns(m_pStandardParts);
        else if (watched == m_pChosenParts->viewport())
            FitPartColumns(m_pChosenParts);
        return CDialog::eventFilter(watched, event);
    }
    const bool edit = watched == m_pSizeEdit || watched == m_pPartEdit;
    if (edit && event->type() == QEvent::FocusIn)
        m_nEditFocus = watched == m_pSizeEdit ? 1 : 2;
    else if (edit && event->type() == QEvent::FocusOut)
        m_nEditFocus = 0;
    return CDialog::eventFilter(watched, event);
}

void CGradeSizeDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnEnterKey();
        return;
    }
    CDialog::keyPressEvent(event);
}
