#include "dialogs/CalculatorDlg.h"

#include "FormulaListFile.h"
#include "MessageBox.h"
#include "SettingsStore.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "dialogs/DialogHelpers.h"
#include "process/Profile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kFormulaFileValue = "Fomula  File Name";

QString U(const std::string& gb) { return QString::fromStdString(GbToUtf8(gb)); }
std::string G(const QString& text) { return Utf8ToGb(text.toStdString()); }

// A value field as the framework shows a double.
QString DoubleText(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return QString::fromLatin1(buffer);
}

// A value field's text as a number: blanks around a decimal number (sign, digits, point,
// exponent) and nothing else.
bool ParseDouble(const QString& text, double& value)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty() || s.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// The factor from millimetres to the display unit.
double ToDisplay(int unit)
{
    switch (unit) {
    case 1: return 0.1;
    case 2: return 0.03937007874015748;
    case 3: return 0.03000030000300003;
    default: return 1.0;
    }
}

} // namespace

CCalculatorDlg::CCalculatorDlg(QWidget* parentFrame) : QDialog(parentFrame)
{
    setObjectName(QString::number(IDD_CALCULATOR));
    setWindowTitle(QStringLiteral("计算器"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);

    m_activeDocumentUnit = [] {
        CMainFrame* frame = GetMainFrame();
        CDesignDoc* doc = frame ? frame->GetActiveDocument() : nullptr;
        return doc ? doc->m_nUnit : -1;
    };
    m_postToMainWindow = [](unsigned message, uintptr_t wParam, intptr_t lParam) {
        if (CMainFrame* frame = GetMainFrame())
            frame->PostMessage(message, wParam, lParam);
    };

    auto* top = new QHBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    // The formula and its result.
    auto* formulaRow = new QHBoxLayout;
    m_wndFormula = new QLineEdit(this);
    m_wndFormula->setObjectName(QStringLiteral("1001"));
    m_wndFormula->setMinimumWidth(220);
    m_wndResult = new QLabel(this);
    m_wndResult->setObjectName(QStringLiteral("1002"));
    m_wndResult->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_wndResult->setMinimumWidth(150);
    m_wndResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    formulaRow->addWidget(m_wndFormula, 3);
    formulaRow->addWidget(new QLabel(QStringLiteral("="), this));
    formulaRow->addWidget(m_wndResult, 2);
    left->addLayout(formulaRow);

    auto* actions = new QGridLayout;
    AddButton(actions, 149, "Enter", 0, 0, [this] { OnEnter(); });
    AddButton(actions, 1168, "获取", 0, 1, [this] { OnGetValue(); });
    AddButton(actions, 103, "清空", 0, 2, [this] { OnClear(); });
    AddButton(actions, 135, "取消", 0, 3, [this] { OnUndo(); });
    left->addLayout(actions);

    auto* lists = new QHBoxLayout;
    auto* partGroup = new QGroupBox(QStringLiteral("部位"), this);
    auto* partLayout = new QVBoxLayout(partGroup);
    m_wndPartList = new QListWidget(partGroup);
    m_wndPartList->setObjectName(QStringLiteral("1165"));
    m_wndPartList->setSortingEnabled(true);
    partLayout->addWidget(m_wndPartList);
    connect(m_wndPartList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { InsertText("<" + G(item->text()) + ">"); });
    auto* formulaGroup = new QGroupBox(QStringLiteral("公式"), this);
    auto* formulaLayout = new QVBoxLayout(formulaGroup);
    m_wndFormulaList = new QListWidget(formulaGroup);
    m_wndFormulaList->setObjectName(QStringLiteral("1163"));
    m_wndFormulaList->setSortingEnabled(true);
    formulaLayout->addWidget(m_wndFormulaList);
    auto* listButtons = new QGridLayout;
    AddButton(listButtons, 104, "保存", 0, 0, [this] { OnSaveFormula(); });
    AddButton(listButtons, 105, "导入", 0, 1, [this] { OnImportFormula(); });
    AddButton(listButtons, 1167, "删除", 0, 2, [this] { OnDeleteFormula(); });
    formulaLayout->addLayout(listButtons);
    lists->addWidget(partGroup);
    lists->addWidget(formulaGroup, 1);
    left->addLayout(lists);

    // The keypad.
    auto* keypadGroup = new QGroupBox(QStringLiteral("小键盘"), this);
    auto* keypad = new QGridLayout(keypadGroup);
    const int digitRows[10][2] = {{3, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}};
    for (int d = 0; d < 10; ++d) {
        const std::string text(1, static_cast<char>('0' + d));
        AddButton(keypad, 500 + d, text.c_str(), digitRows[d][0], digitRows[d][1], [this, text] { InsertText(text); });
    }
    struct Key {
        int id;
        const char* text;
        int row, column;
    } keys[] = {{131, "(", 4, 0}, {132, ")", 4, 1}, {133, "/", 0, 3}, {134, "*", 1, 3},
                {138, "-", 2, 3}, {142, "+", 3, 3}, {147, ".", 3, 1}, {148, "^", 3, 2}};
    for (const Key& k : keys) {
        const std::string text = k.text;
        AddButton(keypad, k.id, k.text, k.row, k.column, [this, text] { InsertText(text); });
    }
    left->addWidget(keypadGroup);

    auto* bottom = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("1"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    m_buttons.push_back({1, close});
    m_btnAdvanced = new QPushButton(QStringLiteral("高级>>"), this);
    m_btnAdvanced->setObjectName(QStringLiteral("1164"));
    m_btnAdvanced->setAutoDefault(false);
    connect(m_btnAdvanced, &QPushButton::clicked, this, [this] { ToggleAdvanced(); });
    m_buttons.push_back({1164, m_btnAdvanced});
    bottom->addStretch(1);
    bottom->addWidget(close);
    bottom->addWidget(m_btnAdvanced);
    left->addLayout(bottom);

    // The right part: functions and measurements.
    m_wndAdvanced = new QGroupBox(QStringLiteral("高级"), this);
    m_wndAdvanced->setObjectName(QStringLiteral("1166"));
    auto* advanced = new QHBoxLayout(m_wndAdvanced);
    auto* functionGroup = new QGroupBox(QStringLiteral("函数"), m_wndAdvanced);
    auto* functions = new QGridLayout(functionGroup);
    struct Function {
        int id;
        const char* label;
        const char* text;
    } fns[] = {{106, "sin", "sin("},     {107, "arcsin", "arcsin("}, {108, "sinh", "sinh("},
               {109, "arsinh", "arsinh("}, {110, "cos", "cos("},     {111, "arccos", "arccos("},
               {112, "cosh", "cosh("},   {113, "arcosh", "arcosh("}, {114, "tan", "tan("},
               {115, "arctan", "arctan("}, {116, "tanh", "tanh("},   {117, "artanh", "artanh("},
               {118, "exp", "exp("},     {119, "ln", "ln("},         {120, "int", "int("},
               {121, "abs", "abs("},     {122, "10^x", "10^"},       {123, "log", "log("},
               {124, "rad", "rad("},     {125, "deg", "deg("},       {126, "x^2", "^2"},
               {127, "sqr", "sqr("},     {130, "&x", "x"}};
    int n = 0;
    for (const Function& fn : fns) {
        const std::string text = fn.text;
        AddButton(functions, fn.id, fn.label, n / 4, n % 4, [this, text] { InsertText(text); });
        ++n;
    }
    advanced->addWidget(functionGroup);

    // Each value field stands beside the button that writes its letter.
    auto* measures = new QGridLayout;
    struct Measure {
        int id;
        const char* label;
        const char* letter;
        int field;
    } ms[] = {{136, "胸围", "B", 0}, {137, "腰围", "F", 1}, {139, "臀围", "G", 2}, {140, "肩宽", "H", 3},
              {141, "衣长", "J", 4}, {143, "袖长", "K", 5}, {160, "袖口", "X", 9}, {144, "M", "M", 6},
              {145, "N", "N", 7},    {146, "U", "U", 8}};
    int row = 0;
    for (const Measure& m : ms) {
        const std::string letter = m.letter;
        AddButton(measures, m.id, m.label, row, 0, [this, letter] { InsertText(letter); });
        m_wndValues[m.field] = new QLineEdit(m_wndAdvanced);
        m_wndValues[m.field]->setObjectName(QString::number(150 + m.field));
        m_wndValues[m.field]->setMinimumWidth(130);
        measures->addWidget(m_wndValues[m.field], row, 1);
        ++row;
    }
    advanced->addLayout(measures);
    top->addWidget(m_wndAdvanced);

    OnInitDialog();
}

QPushButton* CCalculatorDlg::AddButton(QGridLayout* grid, int id, const char* text, int row, int column,
                                       std::function<void()> action)
{
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setObjectName(QString::number(id));
    // No button is the default one: Enter closes the window as 关闭 does.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, std::move(action));
    grid->addWidget(button, row, column);
    m_buttons.push_back({id, button});
    return button;
}

QPushButton* CCalculatorDlg::Button(int id) const
{
    for (const auto& [bid, button] : m_buttons)
        if (bid == id)
            return button;
    return nullptr;
}

void CCalculatorDlg::keyPressEvent(QKeyEvent* event)
{
    // Either Enter key, the one on the keypad too, closes as 关闭 does.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !mods) {
        OnOK();
        return;
    }
    // Esc hides the window without writing the file.
    QDialog::keyPressEvent(event);
}

int CCalculatorDlg::DisplayUnit() const
{
    int unit = m_activeDocumentUnit ? m_activeDocumentUnit() : -1;
    return unit >= 0 ? unit : GetProfileInt(kSettings, "Scale Int Item", 1);
}

bool CCalculatorDlg::TakeFields()
{
    double values[10];
    for (int i = 0; i < 10; ++i) {
        if (!ParseDouble(m_wndValues[i]->text(), values[i])) {
            ShowMessageBox("请输入一个数字。", MB_OK | MB_ICONEXCLAMATION);
            m_wndValues[i]->setFocus();
            m_wndValues[i]->selectAll();
            return false;
        }
    }
    std::memcpy(m_values, values, sizeof m_values);
    m_strFormula = G(m_wndFormula->text());
    return true;
}

void CCalculatorDlg::ShowFields()
{
    m_wndFormula->setText(U(m_strFormula));
    m_wndResult->setText(U(m_strResult));
    for (int i = 0; i < 10; ++i)
        m_wndValues[i]->setText(DoubleText(m_values[i]));
}

void CCalculatorDlg::InsertText(const std::string& text)
{
    if (!TakeFields())
        return;
    m_strPrevious = m_strFormula;
    m_strFormula += text;
    ShowFields();
    m_wndFormula->setFocus();
    m_wndFormula->end(false);
}

void CCalculatorDlg::OnEnter()
{
    std::string error;
    if (!TakeFields())
        return;
    for (int i = 0; i < 9; ++i)
        m_parser.SetConstant(i + 1, m_values[i]);
    size_t pos = 0;
    const double value = m_parser.Calculate(m_strFormula, m_values[9], pos, error);
    m_wndFormula->setFocus();
    int selectFrom = -1;
    if (pos == 0 && error.empty()) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%f", value);
        m_strResult = buffer;
    } else if (pos == 0) {
        m_strResult = "BerechnungsError: " + error;
    } else {
        m_strResult = error;
        // The p-th character of the formula (bytes of GB text) as a position of the field.
        selectFrom = static_cast<int>(U(m_strFormula.substr(0, std::min(pos - 1, m_strFormula.size()))).size());
    }
    ShowFields();
    if (selectFrom < 0)
        m_wndFormula->end(false);
    else
        m_wndFormula->setSelection(selectFrom, 1);
    m_lastValue = value;
    m_bLastValueValid = pos == 0 && error.empty();
}

void CCalculatorDlg::OnGetValue()
{
    OnEnter();
    if (!m_bLastValueValid)
        return;
    // The command bar takes single precision: a value beyond it would arrive as an infinity.
    const float value = static_cast<float>(m_lastValue);
    if (!std::isfinite(value))
        return;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (m_postToMainWindow)
        m_postToMainWindow(WM_SHOWVALUE, bits, 0);
}

void CCalculatorDlg::OnClear()
{
    if (!TakeFields())
        return;
    m_strPrevious = m_strFormula;
    m_strFormula.clear();
    ShowFields();
}

void CCalculatorDlg::OnUndo()
{
    if (!TakeFields())
        return;
    std::swap(m_strFormula, m_strPrevious);
    ShowFields();
}

void CCalculatorDlg::OnSaveFormula()
{
    if (!TakeFields())
        return;
    if (std::find(m_formulas.begin(), m_formulas.end(), m_strFormula) == m_formulas.end())
        m_formulas.push_back(m_strFormula);
    FillFormulaList();
}

void CCalculatorDlg::OnImportFormula()
{
    QListWidgetItem* item = m_wndFormulaList->currentItem();
    if (!item || !item->isSelected())
        return;
    m_strFormula = G(item->text());
    ShowFields();
}

void CCalculatorDlg::OnDeleteFormula()
{
    QListWidgetItem* item = m_wndFormulaList->currentItem();
    if (!item || !item->isSelected())
        return;
    auto it = std::find(m_formulas.begin(), m_formulas.end(), G(item->text()));
    if (it != m_formulas.end())
        m_formulas.erase(it);
    FillFormulaList();
}

void CCalculatorDlg::FillFormulaList()
{
    m_wndFormulaList->clear();
    for (const std::string& f : m_formulas)
        m_wndFormulaList->addItem(U(f));
    m_wndFormulaList->setCurrentRow(-1);
    m_wndFormulaList->clearSelection();
}

void CCalculatorDlg::OnOK()
{
    std::string error;
    if (!CFormulaListFile::Save(m_strFormulaFile, m_formulas, error))
        ShowMessageBox("无法保存公式列表文件：\n" + m_strFormulaFile + "\n" + error, MB_OK | MB_ICONEXCLAMATION);
    if (!TakeFields())
        return;
    hide();
}

void CCalculatorDlg::ToggleAdvanced()
{
    // The window follows its layout: hiding the right part makes it narrower by that part's width.
    if (!m_bCollapsed) {
        m_wndAdvanced->hide();
        m_btnAdvanced->setText(QStringLiteral("高级>>"));
        m_bCollapsed = 1;
    } else {
        m_wndAdvanced->show();
        m_btnAdvanced->setText(QStringLiteral("高级<<"));
        m_bCollapsed = 0;
    }
}

void CCalculatorDlg::OnInitDialog()
{
    ShowFields();
    m_bCollapsed = 0;
    ToggleAdvanced();
    LocateFormulaFile();
    if (LoadSizeTable()) {
        if (!m_sizes.empty())
            for (const PartVariable& p : m_sizes.front().m_parts)
                m_wndPartList->addItem(U(p.m_strName));
        SelectSizeParts();
    }
    std::string error;
    if (CFormulaListFile::Load(m_strFormulaFile, m_formulas, error) == CFormulaListFile::damaged)
        ShowMessageBox("公式列表文件无法读取，公式列表从空开始（关闭计算器时将重写该文件）：\n" + m_strFormulaFile +
                           "\n" + error,
                       MB_OK | MB_ICONEXCLAMATION);
    FillFormulaList();
}

void CCalculatorDlg::LocateFormulaFile()
{
    const std::string stored = GetProfileString(kSettings, kFormulaFileValue);
    std::error_code ec;
    if (!stored.empty() && std::filesystem::exists(stored, ec)) {
        m_strFormulaFile = stored;
        return;
    }
    m_strFormulaFile = (std::filesystem::path(CSettingsStore::Directory()) / CFormulaListFile::kFileName).string();
    WriteProfileString(kSettings, kFormulaFileValue, m_strFormulaFile);
}

bool CCalculatorDlg::LoadSizeTable()
{
    const int unit = DisplayUnit();
    const std::string path = GetProfileString(kSettings, "Size File Name");
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    CSizeTableFile table;
    std::string error;
    switch (table.Load(path, error)) {
    case CSizeTableFile::noTable: return true;
    case CSizeTableFile::failed:
        ShowMessageBox("无法读取号型尺寸表：\n" + error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    case CSizeTableFile::loaded: break;
    }
    std::vector<std::string> names;
    for (const std::string& heading : table.m_headings) {
        std::string name, meaning;
        CSizeTableFile::SplitHeading(heading, name, meaning);
        names.push_back(meaning);
    }
    const double factor = ToDisplay(unit);
    m_sizes.clear();
    for (const SizeRecord& record : table.m_sizes) {
        SizeEntry entry;
        entry.m_strName = record.m_strName;
        for (size_t i = 0; i < names.size(); ++i) {
            const double mm = i < record.m_values.size() ? static_cast<double>(record.m_values[i]) : 0.0;
            entry.m_parts.push_back({names[i], static_cast<float>(mm * factor)});
        }
        m_sizes.push_back(std::move(entry));
    }
    m_strCurrentSize = table.m_strBaseName;
    return true;
}

void CCalculatorDlg::SelectSizeParts()
{
    for (const SizeEntry& size : m_sizes) {
        if (size.m_strName != m_strCurrentSize)
            continue;
        m_parser.SetPartVariableCount(static_cast<int>(size.m_parts.size()));
        for (size_t i = 0; i < size.m_parts.size(); ++i)
            m_parser.SetPartVariable(static_cast<int>(i), size.m_parts[i].m_strName,
                                     static_cast<double>(size.m_parts[i].m_fValue));
        return;
    }
}

void CCalculatorDlg::RefreshSizeList()
{
    if (!LoadSizeTable())
        return;
    m_wndPartList->clear();
    if (!m_sizes.empty())
        for (const PartVariable& p : m_sizes.front().m_parts)
            m_wndPartList->addItem(U(p.m_strName));
    SelectSizeParts();
}
