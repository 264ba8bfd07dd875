#include "dialogs/SizeTableDlg.h"

#include "app/MainFrame.h"
#include "dialogs/CalculatorDlg.h"

#include "dialogs/CustomSizeDlg.h"
#include "dialogs/CustomVariableDlg.h"

#include "GridCtrl.h"
#include "MessageBox.h"
#include "StandardSeries.h"
#include "SizeTableWidgets.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "process/Profile.h"

#include <QButtonGroup>
#include <QCheckBox>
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

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kCustom = "自定义";
constexpr unsigned kGridId = 1039;
constexpr int kSizeRowHeight = 20;
// The least widths of the name, colour and base columns, and the room beside a heading.
constexpr int kMinColumnWidth[3] = {40, 24, 24};
constexpr int kColumnPadding = 4;

} // namespace

CSizeTableDlg::CSizeTableDlg(QWidget* parent, int unit, bool useGivenPath, const std::string& path,
                             const DocumentPaths& document, CSizeTable::RandomSource random)
    : CDialog(IDD_SIZE_TABLE, parent),
      m_nUnit(unit),
      m_bNoParent(parent == nullptr),
      m_bUseGivenPath(useGivenPath),
      m_strGivenPath(path),
      m_document(document),
      m_table(unit, std::move(random))
{
    setWindowTitle(QStringLiteral("号型设置对话框"));
    auto* top = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    top->addLayout(lists);

    // Sizes: the series and its sizes, the sizes of the table with the edit and the move buttons.
    auto* sizes = new QWidget(this);
    auto* sizeGrid = new QGridLayout(sizes);
    sizeGrid->setContentsMargins(0, 0, 0, 0);
    m_pSeries = new QComboBox(sizes);
    m_pSeriesSizes = new QListWidget(sizes);
    m_pTableSizes = new QListWidget(sizes);
    m_pSizeEdit = new QLineEdit(sizes);
    m_pSizeEdit->setMaxLength(80);
    m_pUp = PlainPushButton("上移", sizes);
    m_pDown = PlainPushButton("下移", sizes);
    sizeGrid->addWidget(m_pSeries, 0, 0);
    sizeGrid->addWidget(m_pSizeEdit, 0, 1);
    sizeGrid->addWidget(m_pSeriesSizes, 1, 0, 2, 1);
    sizeGrid->addWidget(m_pTableSizes, 1, 1, 2, 1);
    auto* moves = new QVBoxLayout;
    moves->addWidget(m_pUp);
    moves->addWidget(m_pDown);
    moves->addStretch();
    sizeGrid->addLayout(moves, 1, 2);
    lists->addWidget(sizes);

    // Variables: the standard ones and those of the table, with the edit.
    auto* variables = new QWidget(this);
    auto* varGrid = new QGridLayout(variables);
    varGrid->setContentsMargins(0, 0, 0, 0);
    m_pStandardVars = VariableListWidget(variables);
    m_pTableVars = VariableListWidget(variables);
    m_pVariableEdit = new QLineEdit(variables);
    m_pVariableEdit->setMaxLength(100);
    varGrid->addWidget(m_pVariableEdit, 0, 1);
    varGrid->addWidget(m_pStandardVars, 1, 0);
    varGrid->addWidget(m_pTableVars, 1, 1);
    lists->addWidget(variables);

    // The grid's frame, the display modes, "等分" and the check boxes.
    m_pGridFrame = new QWidget(this);
    m_pGridFrame->setMinimumSize(560, 200);
    top->addWidget(m_pGridFrame, 1);
    auto* modes = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const char* modeNames[3] = {"绝对档差方式", "净尺寸方式", "相对档差方式"};
    for (int i = 0; i < 3; ++i) {
        m_pMode[i] = new QRadioButton(QString::fromUtf8(modeNames[i]), this);
        group->addButton(m_pMode[i], i);
        modes->addWidget(m_pMode[i]);
    }
    m_pEqual = PlainPushButton("等分", this);
    modes->addWidget(m_pEqual);
    modes->addStretch();
    top->addLayout(modes);
    auto* checks = new QHBoxLayout;
    m_pSizeDefault = new QCheckBox(QStringLiteral("号型默认"), this);
    m_pVariableDefault = new QCheckBox(QStringLiteral("变量默认"), this);
    m_pNoDialogLater = new QCheckBox(QStringLiteral("系统以后新建不再显示该对话框"), this);
    checks->addWidget(m_pSizeDefault);
    checks->addWidget(m_pVariableDefault);
    checks->addWidget(m_pNoDialogLater);
    checks->addStretch();
    QPushButton* ok = PlainPushButton("(&O)确定", this);
    QPushButton* cancel = PlainPushButton("(&C)取消", this);
    checks->addWidget(ok);
    checks->addWidget(cancel);
    top->addLayout(checks);

    connect(m_pSeries, &QComboBox::activated, this, [this](int i) { OnSeriesChanged(i); });
    connect(m_pSeriesSizes, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnSeriesSizeDblClk(m_pSeriesSizes->row(item)); });
    connect(m_pTableSizes, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnTableSizeDblClk(m_pTableSizes->row(item)); });
    connect(m_pStandardVars, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnStandardVariableDblClk(m_pStandardVars->indexOfTopLevelItem(item)); });
    connect(m_pTableVars, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnTableVariableDblClk(m_pTableVars->indexOfTopLevelItem(item)); });
    connect(m_pUp, &QPushButton::clicked, this, [this] { OnMoveSize(-1); });
    connect(m_pDown, &QPushButton::clicked, this, [this] { OnMoveSize(+1); });
    connect(group, &QButtonGroup::idClicked, this, [this](int mode) { OnDisplayMode(mode); });
    connect(m_pEqual, &QPushButton::clicked, this, [this] { OnEqualSteps(); });
    connect(m_pSizeDefault, &QCheckBox::clicked, this, [this](bool on) { OnCheckBox(1097, on); });
    connect(m_pVariableDefault, &QCheckBox::clicked, this, [this](bool on) { OnCheckBox(1094, on); });
    connect(m_pNoDialogLater, &QCheckBox::clicked, this, [this](bool on) { OnCheckBox(1093, on); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pSizeEdit->installEventFilter(this);
    m_pVariableEdit->installEventFilter(this);
    // The grid fills its frame, and the standard variables' columns share their list's width.
    m_pGridFrame->installEventFilter(this);
    m_pStandardVars->viewport()->installEventFilter(this);

    m_pGrid = new CGridCtrl(1, 3, 1, 1);
    m_pGrid->SetOwner(this);
}

CSizeTableDlg::~CSizeTableDlg()
{
    // The grid belongs to its frame once created; a dialog that never opened still owns it.
    if (!m_pGrid->parent())
        delete m_pGrid;
}

void CSizeTableDlg::LoadValues()
{
    // Series and their sizes.
    m_pSeries->clear();
    for (const std::string& name : CStandardSeries::SeriesNames())
        m_pSeries->addItem(GbQString(name));
    m_pSeries->addItem(QString::fromUtf8(kCustom));
    m_pSeries->setCurrentIndex(0);
    std::vector<std::string> first;
    if (m_pSeries->count() > 1 && CStandardSeries::SeriesSizes(QStringGb(m_pSeries->itemText(0)), first))
        ListSeriesSizes(first);

    // Standard variables, then "自定义".
    m_pStandardVars->clear();
    for (const auto& [name, meaning] : CStandardSeries::StandardVariables())
        m_pStandardVars->addTopLevelItem(new QTreeWidgetItem({GbQString(name), GbQString(meaning)}));
    m_pStandardVars->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(kCustom), QString::fromUtf8(kCustom)}));
    FitStandardColumns();
    m_pTableVars->header()->resizeSection(1, 50);

    // The grid over its frame.
    if (!m_pGrid->HasWindow()) {
        m_pGridFrame->resize(m_pGridFrame->minimumSize().expandedTo(m_pGridFrame->size()));
        const QSize s = m_pGridFrame->size();
        m_pGrid->Create(CRect{0, 0, s.width(), s.height()}, m_pGridFrame, kGridId,
                        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    }
    m_pGrid->SetCellTextByKind(0, 0, "号型");
    m_pGrid->SetCellTextByKind(0, 1, "颜色");
    m_pGrid->SetCellTextByKind(0, 2, "基本码");

    // The table of the document, in the display last chosen.
    const std::string registryPath = GetProfileString(kSection, "Size File Name");
    const std::string path =
        CSizeTable::LocateFile(registryPath, m_document.active, m_document.path, m_document.autosavePath);
    std::string error;
    const int storedMode = GetProfileInt(kSection, "Size Name Dlg Value Style", 0);
    const CSizeTableFile::LoadResult read = m_table.Open(path, storedMode, error);
    if (read == CSizeTableFile::failed)
        ShowMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    m_bFileRead = m_table.FileWasRead();
    ShowTable();
}

void CSizeTableDlg::ListSeriesSizes(const std::vector<std::string>& sizes)
{
    m_pSeriesSizes->clear();
    for (const std::string& size : sizes)
        m_pSeriesSizes->addItem(GbQString(size));
}

const CSizeTable& CSizeTableDlg::Table()
{
    TakeGrid();
    return m_table;
}

void CSizeTableDlg::TakeGrid()
{
    int base = -1;
    for (int r = 0; r < m_table.GetRowCount() && r + 1 < m_pGrid->m_nRowCount; ++r) {
        const int row = r + 1;
        m_table.SetSizeName(r, Utf8ToGb(m_pGrid->GetCellText(row, 0)));
        m_table.SetColor(r, m_pGrid->GetCellColor(row, 1));
        if (base < 0 && m_pGrid->GetCellRadio(row, 2))
            base = r;
        // A cell holds single precision: a value the user left as shown keeps the table's own,
        // so that a table opened and written again stores the very same numbers.
        for (int k = 0; k < m_table.GetColumnCount() && k + 3 < m_pGrid->m_nColCount; ++k) {
            const float shown = m_pGrid->GetCellReal(row, k + 3);
            if (shown != static_cast<float>(m_table.GetValue(r, k)))
                m_table.SetValue(r, k, shown);
        }
    }
    m_table.SetBaseRow(base);
}

void CSizeTableDlg::ShowTable()
{
    const int rows = m_table.GetRowCount();
    const int columns = m_table.GetColumnCount();
    // Fresh cells for every size row and value column.
    m_pGrid->SetNumRows(1);
    m_pGrid->SetNumColumns(3);
    m_pGrid->SetNumColumns(columns + 3);
    m_pGrid->SetNumRows(rows + 1);
    m_pGrid->SetHeightOfRow(0, kSizeRowHeight);
    for (int k = 0; k < columns; ++k) {
        m_pGrid->SetCellTextByKind(0, k + 3, GbToUtf8(m_table.GetHeading(k)));
        m_pGrid->SetCellFormat(0, k + 3, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
        m_pGrid->FitColumnToContents(k + 3);
    }
    for (int r = 0; r < rows; ++r) {
        const int row = r + 1;
        const CSizeTable::Row& size = m_table.GetRow(r);
        m_pGrid->SetHeightOfRow(row, kSizeRowHeight);
        m_pGrid->SetCellTextByKind(row, 0, GbToUtf8(size.m_strName));
        m_pGrid->SetCellColor(row, 1, size.m_crColor);
        m_pGrid->SetCellRadio(row, 2, r == m_table.GetBaseRow() ? 1 : 0);
        for (int k = 0; k < columns; ++k)
            m_pGrid->SetCellReal(row, k + 3, static_cast<float>(size.m_values[static_cast<size_t>(k)]));
    }
    // The name, colour and base columns fit their headings and the size names, with room to
    // spare on either side; the colour swatch and the radio mark need a width of their own.
    for (int col = 0; col < 3; ++col) {
        m_pGrid->FitColumnToContents(col);
        m_pGrid->SetWidthOfColumn(col,
                                  std::max(m_pGrid->WidthOfColumn(col) + 2 * kColumnPadding, kMinColumnWidth[col]));
    }
    m_pGrid->RecalcScrollBars();
    m_pGrid->viewport()->update();

    const int selected = m_pTableSizes->currentRow();
    m_pTableSizes->clear();
    for (int r = 0; r < rows; ++r)
        m_pTableSizes->addItem(GbQString(m_table.GetRow(r).m_strName));
    if (selected >= 0 && selected < rows)
        m_pTableSizes->setCurrentRow(selected);
    m_pTableVars->clear();
    for (int k = 0; k < columns; ++k) {
        std::string name, meaning;
        CSizeTableFile::SplitHeading(m_table.GetHeading(k), name, meaning);
        m_pTableVars->addTopLevelItem(new QTreeWidgetItem({GbQString(name), GbQString(meaning)}));
    }
    m_pTableVars->scrollToBottom();
    const int mode = m_table.GetDisplayMode();
    m_pMode[mode]->setChecked(true);
}

std::vector<std::string> CSizeTableDlg::GetSizeNames() const
{
    std::vector<std::string> names;
    for (int row = 1; row < m_pGrid->m_nRowCount; ++row)
        names.push_back(Utf8ToGb(m_pGrid->GetCellText(row, 0)));
    return names;
}

// --- sizes ---

void CSizeTableDlg::OnSeriesChanged(int index)
{
    if (index < 0)
        return;
    if (index == m_pSeries->count() - 1) {
        CustomSeries();
        return;
    }
    std::vector<std::string> sizes;
    if (!CStandardSeries::SeriesSizes(QStringGb(m_pSeries->itemText(index)), sizes))
        return; // the list stays as it was
    ListSeriesSizes(sizes);
}

void CSizeTableDlg::CustomSeries()
{
    CCustomSizeDlg dlg(nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    const QString name = GbQString(dlg.m_strName);
    for (int i = m_pSeries->count() - 2; i >= 0; --i)
        if (m_pSeries->itemText(i) == name)
            m_pSeries->removeItem(i);
    // Before "自定义", which stays the last item.
    m_pSeries->insertItem(m_pSeries->count() - 1, name);
    m_pSeries->setCurrentIndex(m_pSeries->count() - 2);
    std::vector<std::string> sizes;
    if (CStandardSeries::SeriesSizes(dlg.m_strName, sizes))
        ListSeriesSizes(sizes);
}

void CSizeTableDlg::AddSize(int index, const std::string& name)
{
    int existing = -1;
    switch (m_table.InsertSize(index, name, &existing)) {
    case CSizeTable::duplicate:
        ShowMessageBox("已经选择了这个号型");
        m_pTableSizes->setCurrentRow(existing);
        return;
    case CSizeTable::invalid: return;
    case CSizeTable::added: break;
    }
    ShowTable();
    m_pTableSizes->setCurrentRow(m_table.FindSize(name));
}

void CSizeTableDlg::OnSeriesSizeDblClk(int index)
{
    if (index < 0 || index >= m_pSeriesSizes->count())
        return;
    TakeGrid();
    std::vector<std::string> series;
    for (int i = 0; i < m_pSeriesSizes->count(); ++i)
        series.push_back(QStringGb(m_pSeriesSizes->item(i)->text()));
    AddSize(m_table.SeriesInsertIndex(series, index), series[static_cast<size_t>(index)]);
}

void CSizeTableDlg::OnSizeEnter()
{
    const std::string name = QStringGb(m_pSizeEdit->text());
    if (name.empty())
        return;
    TakeGrid();
    AddSize(m_table.TypedInsertIndex(m_pTableSizes->currentRow()), name);
}

void CSizeTableDlg::OnTableSizeDblClk(int index)
{
    TakeGrid();
    m_table.RemoveSize(index);
    ShowTable();
}

void CSizeTableDlg::OnMoveSize(int direction)
{
    TakeGrid();
    int row = m_pTableSizes->currentRow();
    if (row < 0) {
        for (const auto& [r, c] : m_pGrid->SelectedCells()) {
            if (r >= 1) {
                row = r - 1;
                break;
            }
        }
    }
    if (row < 0)
        return;
    const int to = m_table.MoveSize(row, direction);
    ShowTable();
    m_pTableSizes->setCurrentRow(to);
}

// --- variables ---

void CSizeTableDlg::AddVariable(const std::string& name, const std::string& meaning)
{
    TakeGrid();
    int existing = -1;
    switch (m_table.AddVariable(name, meaning, &existing)) {
    case CSizeTable::duplicate:
        ShowMessageBox("已经加入了这个变量");
        if (QTreeWidgetItem* item = m_pTableVars->topLevelItem(existing))
            m_pTableVars->setCurrentItem(item);
        return;
    case CSizeTable::invalid: return;
    case CSizeTable::added: break;
    }
    ShowTable();
}

void CSizeTableDlg::OnStandardVariableDblClk(int index)
{
    const int count = m_pStandardVars->topLevelItemCount();
    if (index < 0 || index >= count)
        return;
    if (index == count - 1) {
        CustomVariables();
        return;
    }
    const QTreeWidgetItem* item = m_pStandardVars->topLevelItem(index);
    AddVariable(QStringGb(item->text(0)), QStringGb(item->text(1)));
}

void CSizeTableDlg::CustomVariables()
{
    const int count = m_pStandardVars->topLevelItemCount();
    const int last = count >= 2 ? CStandardSeries::VariableNumber(QStringGb(m_pStandardVars->topLevelItem(count - 2)->text(0))) : 0;
    CCustomVariableDlg dlg(nullptr);
    dlg.m_nLastNumber = last;
    if (dlg.DoModal() != IDOK)
        return;
    for (const auto& [name, meaning] : CStandardSeries::NumberedVariables(last, dlg.GetMeanings()))
        m_pStandardVars->insertTopLevelItem(m_pStandardVars->topLevelItemCount() - 1,
                                            new QTreeWidgetItem({GbQString(name), GbQString(meaning)}));
}

void CSizeTableDlg::OnVariableEnter()
{
    std::string name, meaning;
    if (CSizeTable::SplitVariableText(QStringGb(m_pVariableEdit->text()), name, meaning))
        AddVariable(name, meaning);
}

void CSizeTableDlg::OnTableVariableDblClk(int index)
{
    TakeGrid();
    m_table.RemoveVariable(index);
    ShowTable();
}

// --- display ---

void CSizeTableDlg::OnDisplayMode(int mode)
{
    TakeGrid();
    m_table.SetDisplayMode(mode);
    ShowTable();
}

void CSizeTableDlg::OnEqualSteps()
{
    TakeGrid();
    m_table.FillEqualSteps();
    ShowTable();
}

void CSizeTableDlg::OnCheckBox(unsigned id, bool checked)
{
    const char* name = id == 1093 ? "No Name Size Dlg Later"
                       : id == 1097 ? "Name Size Dlg Default Size Check"
                                    : "Name Size Dlg Default Variable Check";
    WriteProfileInt(kSection, name, checked ? 1 : 0);
}

// --- OK ---

void CSizeTableDlg::OnOK()
{
    TakeGrid();
    const std::string refusal = m_table.CheckBeforeWrite();
    if (!refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    if (!m_bNoParent && m_table.ChangedSinceRead() &&
        ShowMessageBox("号型规则表已改动，确认修改？", MB_YESNO | MB_ICONQUESTION, "确认修改") == IDNO) {
        accept();
        return;
    }
    const std::string documentPath = m_document.active ? m_document.path : std::string();
    const std::string target = CSizeTable::TargetPath(m_bUseGivenPath, m_strGivenPath, documentPath,
                                                      GetProfileString(kSection, "Size File Name"));
    const std::string fallback = documentPath.empty() ? std::string() : CSizeTableFile::PathBeside(documentPath);
    std::string error;
    const std::string written = m_table.Save(target, fallback, error);
    if (written.empty()) {
        // Nothing was written: say why and stay open, so the table is not lost.
        ShowMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_strWrittenPath = written;
    WriteProfileString(kSection, "Size File Name", written);
    WriteProfileInt(kSection, "Size Name Dlg Value Style", m_table.GetDisplayMode());
    // The calculator, when it exists, takes the new part variables.
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pCalculator)
        frame->m_pCalculator->RefreshSizeList();
    accept();
}

long CSizeTableDlg::OnNotify(unsigned, const NMHDR*)
{
    return 0;
}

void CSizeTableDlg::FitStandardColumns()
{
    const int width = m_pStandardVars->viewport()->width();
    m_pStandardVars->header()->resizeSection(0, width * 40 / 100);
    m_pStandardVars->header()->resizeSection(1, width * 60 / 100);
}

bool CSizeTableDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_pGridFrame && m_pGrid->HasWindow())
            m_pGrid->setGeometry(0, 0, m_pGridFrame->width(), m_pGridFrame->height());
        else if (watched == m_pStandardVars->viewport())
            FitStandardColumns();
        return CDialog::eventFilter(watched, event);
    }
    const bool edit = watched == m_pSizeEdit || watched == m_pVariableEdit;
    if (edit && event->type() == QEvent::FocusIn)
        m_nEditFocus = watched == m_pSizeEdit ? 1 : 2;
    else if (edit && event->type() == QEvent::FocusOut)
        m_nEditFocus = 0;
    return CDialog::eventFilter(watched, event);
}

void CSizeTableDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter adds what the focused edit holds and never closes the dialog.
        if (m_nEditFocus == 1)
            OnSizeEnter();
        else if (m_nEditFocus == 2)
            OnVariableEnter();
        return;
    }
    CDialog::keyPressEvent(event);
}
