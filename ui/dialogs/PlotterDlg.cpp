#include "PlotterDlg.h"

#include "Deliverable.h"
#include "MessageBox.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kPlotterMissing = -111;
constexpr int kPlotterLowest = 1;
constexpr int kPlotterHighest = 999999;

QComboBox* PlotterList(QWidget* parent, int id, std::initializer_list<const char*> entries)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::number(id));
    for (const char* e : entries)
        list->addItem(QString::fromUtf8(e));
    return list;
}

QLineEdit* PlotterEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

// The profile's integer, or the default when it is missing.
int ReadPlotterInt(const char* name, int defaultValue)
{
    uint32_t v = 0;
    if (!CSettingsStore::Instance().GetDword(PlotterSettingsKey(), name, v))
        return defaultValue;
    return static_cast<int>(v);
}

// The edit's whole number within 1 … 999999; otherwise the range message, the focus on the edit,
// false.
bool ReadRangeField(QLineEdit* edit, int& value)
{
    const std::string s = edit->text().trimmed().toStdString();
    char* end = nullptr;
    const long v = s.empty() ? 0 : std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end != s.c_str() + s.size() || v < kPlotterLowest || v > kPlotterHighest) {
        ShowMessageBox("请输入一个介于 1 和 999999 之间的整数。", MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// The list's entry whose whole text equals the profile's string (case ignored), else entry 0; its
// text into member.
void SelectFromProfile(QComboBox* list, const char* name, std::string& member)
{
    std::string text;
    CSettingsStore::Instance().GetString(PlotterSettingsKey(), name, text);
    int index = 0;
    if (!text.empty()) {
        index = list->findText(QString::fromStdString(text), Qt::MatchFixedString);
        if (index < 0)
            index = 0;
    }
    list->setCurrentIndex(index);
    member = list->itemText(index).toStdString();
}

} // namespace

std::string PlotterSettingsKey()
{
    const Deliverable d = CurrentDeliverable();
    const char* company = d == Deliverable::Layora ? "Kest Software" : "KEST Software";
    // Appended piece by piece: GCC 12 takes the chained operator+ for a write past the string.
    std::string key = "Software\\";
    key += company;
    key += '\\';
    key += DeliverableName(d);
    key += "\\Plotter";
    return key;
}

CPlotterDlg::CPlotterDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("打印到绘图仪"));
    QFont dialogFont(QStringLiteral("宋体"));
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    auto* layout = new QVBoxLayout(this);

    auto* plotter = new QGroupBox(QStringLiteral("请选择绘图仪"), this);
    auto* plotterForm = new QFormLayout(plotter);
    m_pModel = PlotterList(plotter, IDC_MODEL, {"标准笔式绘图仪", "力远", "力宇"});
    const bool pattern = CurrentDeliverable() == Deliverable::Velmora;
    const bool grading = CurrentDeliverable() == Deliverable::Gradora;
    m_pResolution = PlotterList(plotter, IDC_RESOLUTION, {"0.025", "0.500", "1.000"});
    if (pattern || grading)
        m_pResolution->addItem(QString());
    m_pPort = PlotterList(plotter, IDC_PORT, {"COM2", "COM1", "LPT1", "LPT2"});
    if (pattern)
        m_pPort->addItem(QString());
    plotterForm->addRow(QStringLiteral("型号"), m_pModel);
    plotterForm->addRow(QStringLiteral("端口"), m_pPort);
    plotterForm->addRow(QStringLiteral("分辨率"), m_pResolution);
    layout->addWidget(plotter);

    auto* paper = new QGroupBox(QStringLiteral("纸张设置"), this);
    auto* paperForm = new QFormLayout(paper);
    m_pPaperWidthEdit = PlotterEdit(paper, IDC_PAPERWIDTH);
    m_pPaperLengthEdit = PlotterEdit(paper, IDC_PAPERLENGTH);
    paperForm->addRow(QStringLiteral("宽度(mm)"), m_pPaperWidthEdit);
    paperForm->addRow(QStringLiteral("长度(mm)"), m_pPaperLengthEdit);
    layout->addWidget(paper);

    auto* segments = new QGroupBox(this);
    auto* segmentForm = new QFormLayout(segments);
    m_pSegPrint = new QCheckBox(QStringLiteral("分段打印"), segments);
    m_pSegPrint->setObjectName(QString::number(IDC_SEGPRINT));
    m_pSegLengthEdit = PlotterEdit(segments, IDC_SEGLENGTH);
    segmentForm->addRow(m_pSegPrint);
    segmentForm->addRow(QStringLiteral("段长(mm)"), m_pSegLengthEdit);
    layout->addWidget(segments);
    AddOkCancel(layout);

    connect(m_pModel, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeModel(); });
    connect(m_pPort, &QComboBox::currentIndexChanged, this, [this] { OnSelchangePort(); });
    connect(m_pResolution, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeResolution(); });
    connect(m_pSegPrint, &QCheckBox::clicked, this, [this] { OnSegPrint(); });
}

void CPlotterDlg::LoadValues()
{
    OnInitDialog();
}

bool CPlotterDlg::OnInitDialog()
{
    SelectFromProfile(m_pModel, "Style", m_strModel);
    SelectFromProfile(m_pPort, "Port", m_strPort);
    SelectFromProfile(m_pResolution, "Resolution", m_strResolution);

    m_nPaperLength = ReadPlotterInt("PaperHeight", 0);
    if (m_nPaperLength == 0)
        m_nPaperLength = 1000;
    m_nPaperWidth = ReadPlotterInt("PaperWidth", 0);
    if (m_nPaperWidth == 0)
        m_nPaperWidth = 900;

    const int segPrint = ReadPlotterInt("SegPrint", kPlotterMissing);
    if (segPrint == kPlotterMissing) {
        m_bSegPrint = 0;
    } else {
        m_bSegPrint = segPrint != 0 ? 1 : 0;
        m_pSegLengthEdit->setEnabled(m_bSegPrint == 1);
    }
    const int segLength = ReadPlotterInt("SegLength", kPlotterMissing);
    if (segLength == kPlotterMissing)
        m_pSegLengthEdit->setEnabled(false);
    else
        m_nSegLength = segLength;
    ShowMembers();
    return true;
}

void CPlotterDlg::ShowMembers()
{
    m_pSegPrint->setChecked(m_bSegPrint != 0);
    m_pSegLengthEdit->setText(QString::number(m_nSegLength));
    m_pPaperWidthEdit->setText(QString::number(m_nPaperWidth));
    m_pPaperLengthEdit->setText(QString::number(m_nPaperLength));
}

bool CPlotterDlg::CheckValues()
{
    int v;
    return ReadRangeField(m_pSegLengthEdit, v) && ReadRangeField(m_pPaperWidthEdit, v) &&
           ReadRangeField(m_pPaperLengthEdit, v);
}

void CPlotterDlg::StoreValues()
{
    ReadRangeField(m_pSegLengthEdit, m_nSegLength);
    ReadRangeField(m_pPaperWidthEdit, m_nPaperWidth);
    ReadRangeField(m_pPaperLengthEdit, m_nPaperLength);
    m_bSegPrint = m_pSegPrint->isChecked() ? 1 : 0;
}

void CPlotterDlg::OnOK()
{
    if (!AcceptValues())
        return;
    CSettingsStore& store = CSettingsStore::Instance();
    const std::string key = PlotterSettingsKey();
    store.SetString(key, "Style", m_strModel);
    store.SetString(key, "Port", m_strPort);
    store.SetString(key, "Resolution", m_strResolution);
    store.SetDword(key, "PaperHeight", static_cast<uint32_t>(m_nPaperLength));
    store.SetDword(key, "PaperWidth", static_cast<uint32_t>(m_nPaperWidth));
    store.SetDword(key, "SegPrint", static_cast<uint32_t>(m_bSegPrint));
    store.SetDword(key, "SegLength", static_cast<uint32_t>(m_nSegLength));
    accept();
}

void CPlotterDlg::OnSelchangeModel()
{
    if (m_pModel->currentIndex() >= 0)
        m_strModel = m_pModel->currentText().toStdString();
}

void CPlotterDlg::OnSelchangePort()
{
    if (m_pPort->currentIndex() >= 0)
        m_strPort = m_pPort->currentText().toStdString();
}

void CPlotterDlg::OnSelchangeResolution()
{
    if (m_pResolution->currentIndex() >= 0)
        m_strResolution = m_pResolution->currentText().toStdString();
}

void CPlotterDlg::OnSegPrint()
{
    m_bSegPrint = m_bSegPrint ? 0 : 1;
    m_pSegLengthEdit->setEnabled(m_bSegPrint == 1);
}
