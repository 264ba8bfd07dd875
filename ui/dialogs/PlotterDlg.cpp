#include "PlotterDlg.h"

#include "Deliverable.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

// The kinds of connection, in the order of the list.
constexpr PortDeviceKind kConnectionKinds[] = {PortDeviceKind::Serial, PortDeviceKind::Parallel, PortDeviceKind::File};

int ConnectionIndex(PortDeviceKind kind)
{
    for (int i = 0; i < 3; ++i)
        if (kConnectionKinds[i] == kind)
            return i;
    return 0;
}

// The device list of a kind: the machine's devices, the path given kept in front when it is not
// among them.
void FillDeviceList(QComboBox* list, PortDeviceKind kind, const std::string& path)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& device : PortDeviceCandidates(kind))
        list->addItem(QString::fromStdString(device));
    const QString shown = QString::fromStdString(path);
    if (!shown.isEmpty() && list->findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        list->insertItem(0, shown);
    list->setEditText(shown);
}

// What is wrong with a port's device, in words for the user; empty when nothing is. A device is a
// path under /dev/; a file a whole path outside it that is no folder (a path from the folder a
// program happens to run in would lead each of the three programs elsewhere).
std::string PortDeviceProblem(const std::string& port, const std::string& path, PortDeviceKind kind)
{
    const bool device = path.rfind("/dev/", 0) == 0;
    std::error_code ec;
    if (path.empty())
        return "请为端口 " + port + " 选择设备或文件。";
    const std::string lead = "端口 " + port + "：";
    if (kind != PortDeviceKind::File && !device)
        return lead + "串口设备和并口设备在 /dev/ 下，例如 /dev/ttyS0、/dev/ttyUSB0、/dev/lp0。";
    if (kind == PortDeviceKind::File && (device || std::filesystem::is_directory(path, ec)))
        return lead + "请给出绘图文件的路径（不是设备或文件夹）。";
    if (kind == PortDeviceKind::File && path.front() != '/')
        return lead + "请给出绘图文件的完整路径（以 / 开头），例如 /home/用户名/绘图/衣片.plt。";
    return {};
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
    m_pConnection = PlotterList(plotter, IDC_CONNECTION, {"串口设备", "并口设备", "文件"});
    m_pDevice = new QComboBox(plotter);
    m_pDevice->setObjectName(QString::number(IDC_DEVICE));
    m_pDevice->setEditable(true);
    m_pDevice->setInsertPolicy(QComboBox::NoInsert);
    m_pDevice->setMinimumContentsLength(24);
    m_pBrowse = new QPushButton(QStringLiteral("浏览…"), plotter);
    m_pBrowse->setObjectName(QString::number(IDC_BROWSE));
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(m_pDevice, 1);
    deviceRow->addWidget(m_pBrowse);
    plotterForm->addRow(QStringLiteral("型号"), m_pModel);
    plotterForm->addRow(QStringLiteral("端口"), m_pPort);
    plotterForm->addRow(QStringLiteral("连接"), m_pConnection);
    plotterForm->addRow(QStringLiteral("设备或文件"), deviceRow);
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
    connect(m_pConnection, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeConnection(); });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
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
    m_portDevices.clear();
    m_strShownPort.clear();
    ShowPortDevice();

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
    if (!ReadRangeField(m_pSegLengthEdit, v) || !ReadRangeField(m_pPaperWidthEdit, v) ||
        !ReadRangeField(m_pPaperLengthEdit, v))
        return false;
    // The port on screen when the user changed where it leads. A port left as it was is neither
    // checked nor written: a path kept from before (in the shared table or the program's own) is
    // the user's earlier choice, and opening the port tells whatever is wrong with it.
    std::string problem;
    if (ShownDeviceChanged())
        problem = PortDeviceProblem(DevicePort(), m_pDevice->currentText().trimmed().toStdString(), ShownKind());
    if (!problem.empty()) {
        ShowMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        m_pDevice->setFocus();
        return false;
    }
    // Every other port changed in this dialog is written as well, so it is held to the same.
    for (const auto& [port, choice] : m_portDevices) {
        if (port == m_strShownPort)
            continue;
        problem = PortDeviceProblem(port, choice.path, choice.kind);
        if (!problem.empty()) {
            ShowMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
            m_pPort->setFocus();
            return false;
        }
    }
    return true;
}

std::string CPlotterDlg::DevicePort() const
{
    const std::string& chosen = m_strPort;
    return chosen == "COM1" || chosen == "COM2" || chosen == "LPT2" ? chosen : std::string("LPT1");
}

PortDeviceKind CPlotterDlg::ShownKind() const
{
    return kConnectionKinds[std::clamp(m_pConnection->currentIndex(), 0, 2)];
}

void CPlotterDlg::ShowPortDevice()
{
    m_strShownPort = DevicePort();
    const auto edited = m_portDevices.find(m_strShownPort);
    const std::string path = edited != m_portDevices.end() ? edited->second.path : PortDevicePath(m_strShownPort);
    const PortDeviceKind kind =
        edited != m_portDevices.end() ? edited->second.kind : KindOfPortPath(path, m_strShownPort);
    {
        const QSignalBlocker quiet(m_pConnection);
        m_pConnection->setCurrentIndex(ConnectionIndex(kind));
    }
    FillDeviceList(m_pDevice, kind, path);
    m_pBrowse->setEnabled(kind == PortDeviceKind::File);
    m_strShownText = m_pDevice->currentText();
    m_shownKind = kind;
}

bool CPlotterDlg::ShownDeviceChanged() const
{
    if (m_strShownPort.empty())
        return false;
    // Compared as shown, not with the path read: a path the row cannot show as it is (bytes that
    // are no UTF-8, blanks around it) is not the user's change.
    return m_portDevices.count(m_strShownPort) != 0 || m_pDevice->currentText() != m_strShownText ||
           ShownKind() != m_shownKind;
}

void CPlotterDlg::TakeShownDevice()
{
    if (!ShownDeviceChanged())
        return;
    m_portDevices[m_strShownPort] = {m_pDevice->currentText().trimmed().toStdString(), ShownKind()};
}

void CPlotterDlg::OnSelchangeConnection()
{
    const PortDeviceKind kind = ShownKind();
    std::string path = m_pDevice->currentText().trimmed().toStdString();
    if (!path.empty() && KindOfPortPath(path, DevicePort()) != kind) {
        const std::vector<std::string> devices = PortDeviceCandidates(kind);
        path = devices.empty() ? std::string() : devices.front();
    }
    FillDeviceList(m_pDevice, kind, path);
    m_pBrowse->setEnabled(kind == PortDeviceKind::File);
}

void CPlotterDlg::OnBrowse()
{
    FileDialogRequest request;
    request.open = false;
    request.defaultExt = "plt";
    request.fileName = m_pDevice->currentText().trimmed().toStdString();
    request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    request.filter = "Plot Files(*.plt)|*.plt|All Files(*.*)|*.*||";
    request.title = "绘图文件";
    if (const std::optional<std::string> chosen = ShowFileDialog(request))
        FillDeviceList(m_pDevice, PortDeviceKind::File, *chosen);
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
    TakeShownDevice();
    for (const auto& [port, choice] : m_portDevices)
        store.SetString(SharedPortSettingsKey(), port, choice.path);
    accept();
}

void CPlotterDlg::OnSelchangeModel()
{
    if (m_pModel->currentIndex() >= 0)
        m_strModel = m_pModel->currentText().toStdString();
}

void CPlotterDlg::OnSelchangePort()
{
    if (m_pPort->currentIndex() < 0)
        return;
    TakeShownDevice();
    m_strPort = m_pPort->currentText().toStdString();
    ShowPortDevice();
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
