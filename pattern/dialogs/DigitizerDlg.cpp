#include "dialogs/DigitizerDlg.h"

#include "DigitizerRecord.h"
#include "File.h"
#include "MessageBox.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "process/Profile.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <cstdint>

namespace {

constexpr const char* kDigitalSetting = "Digital Setting";

// The window 230 in client pixels: 41 × 74 dialog units; the position box 1052 at 0,37 of
// 41 × 22 units and the static 1077 at 2,60 of 37 × 11 units (2 pixels a unit across, 2 down).
constexpr int kClientWidth = 82;
constexpr int kClientHeight = 148;
const QRect kPositionBox(0, 74, 82, 44);
const QRect kStatusBox(4, 120, 74, 22);

} // namespace

// ---- CDigitizerModelDlg ----

CDigitizerModelDlg::CDigitizerModelDlg(QWidget* parent)
    : CDialog(IDD_DIGITIZER_MODEL, parent), m_nModel(GetProfileInt(kDigitalSetting, "Digital Size", 0)),
      m_bDefault(GetProfileInt(kDigitalSetting, "Default", 1))
{
    setWindowTitle(QStringLiteral("选择数字化板型号"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("请选择数字化仪"), this);
    auto* groupLayout = new QVBoxLayout(group);
    static const char* const names[2] = {"A0板", "双A0板"};
    static const int ids[2] = {1086, 1073};
    for (int i = 0; i < 2; ++i) {
        m_pModel[i] = new QRadioButton(QString::fromUtf8(names[i]), group);
        m_pModel[i]->setObjectName(QString::number(ids[i]));
        groupLayout->addWidget(m_pModel[i]);
    }
    m_pDefault = new QCheckBox(QStringLiteral("系统自动默认此设置"), group);
    m_pDefault->setObjectName(QStringLiteral("1092"));
    groupLayout->addWidget(m_pDefault);
    layout->addWidget(group);
    // One button: there is no cancel.
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    layout->addWidget(box);
}

int CDigitizerModelDlg::DoModal()
{
    const int result = CDialog::DoModal();
    StoreValues();
    SaveSettings();
    return result;
}

void CDigitizerModelDlg::LoadValues()
{
    m_pModel[0]->setChecked(m_nModel == 0);
    m_pModel[1]->setChecked(m_nModel == 1);
    m_pDefault->setChecked(m_bDefault != 0);
}

void CDigitizerModelDlg::StoreValues()
{
    if (m_pModel[0]->isChecked())
        m_nModel = 0;
    else if (m_pModel[1]->isChecked())
        m_nModel = 1;
    m_bDefault = m_pDefault->isChecked() ? 1 : 0;
}

void CDigitizerModelDlg::SaveSettings() const
{
    WriteProfileInt(kDigitalSetting, "Digital Size", m_nModel);
    WriteProfileInt(kDigitalSetting, "Default", m_bDefault);
}

// ---- CDigitizerDlg ----

const char* const CDigitizerDlg::kFunctionTexts[kButtons] = {
    "点", "直线", "圆弧",   "曲线",         "刀口",     "输入推码号型", "空",           "空",
    "空", "纱向", "新裁片", "单项功能结束", "裁片作成", "取消",         "退出数字化仪", "选择原有裁片",
};

CDigitizerDlg::CDigitizerDlg(QWidget* parent) : CDialog(IDD_DIGITIZER, parent)
{
    for (int b = 0; b < kButtons; ++b)
        m_buttonMap[b] = b;
    // A small tool window with a caption and no close box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("数字仪"));
    setModal(false);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(kClientWidth, kClientHeight);
    m_pPosition = new QPlainTextEdit(this);
    m_pPosition->setObjectName(QStringLiteral("1052"));
    m_pPosition->setReadOnly(true);
    m_pPosition->setFrameShape(QFrame::Box);
    m_pPosition->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pPosition->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pPosition->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pPosition->document()->setDocumentMargin(1);
    m_pPosition->setGeometry(kPositionBox);
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("1077"));
    m_pStatus->setGeometry(kStatusBox);
    m_bReading = true;
    OnInitDialog();
    show();
}

CDigitizerDlg::~CDigitizerDlg()
{
    if (m_pMenu)
        delete m_pMenu.data();
    m_port.StopEventThread();
}

bool CDigitizerDlg::OnInitDialog()
{
    if (!m_port.OpenPort(this, 4096, 1, 9600, 'N', 8, 1, EV_RXCHAR)) {
        // No input from the tablet: the user learns which device failed.
        const std::string device = m_port.GetDevicePath();
        std::string text;
        if (device.empty())
            text = "端口COM1没有指定设备，数字化仪不能输入。";
        else if (m_port.GetOpenError())
            text = "不能打开数字化仪的端口COM1（" + device + "）：" +
                   SystemErrorText(m_port.GetOpenError());
        else
            text = "不能设置数字化仪的端口COM1（" + device + "）。";
        ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    m_port.StartEventThread();
    m_port.SendText(SetupString(), false);
    return true;
}

std::string CDigitizerDlg::SetupString()
{
    static const char* const commands[12] = {"%P",   "%A0", "%C1N81", "%W100", "%E0", "%JM100,0",
                                             "%JLL", "%K0", "%L0",    "%N1",   "%^0", "%A1"};
    std::string s;
    for (const char* c : commands) {
        s.push_back('\x1b');
        s += c;
        s.push_back('\r');
    }
    return s;
}

void CDigitizerDlg::StopReading()
{
    m_port.StopEventThread();
    m_bReading = false;
}

void CDigitizerDlg::DestroyWindow()
{
    StopReading();
    if (m_pMenu)
        m_pMenu->close();
    hide();
}

void CDigitizerDlg::OnPortMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (message == WM_PORT_CHAR)
        OnPortChar(static_cast<unsigned>(wParam & 0xFF), static_cast<int>(lParam));
}

bool CDigitizerDlg::ParseRecord(const uint8_t (&record)[kRecordLength], int& button, int32_t& x, int32_t& y)
{
    return ParseDigitizerRecord(record, button, x, y);
}

void CDigitizerDlg::OnPortChar(unsigned byte, int)
{
    if (!m_bReading)
        return;
    if (!AddDigitizerRecordByte(m_buffer, m_nCount, static_cast<uint8_t>(byte)))
        return;
    int button;
    int32_t x, y;
    if (!ParseRecord(m_buffer, button, x, y))
        return;
    m_nButton = button;
    m_nX = x;
    m_nY = y;
    m_pPosition->setPlainText(QString::asprintf("X:%d\nY:%d", x, y));
    // The reading lives here during the call only.
    int32_t reading[2] = {x, y};
    const QPointer<CDigitizerDlg> alive(this);
    if (CMainFrame* frame = GetMainFrame())
        frame->SendMessage(WM_DIGITIZERDATA, static_cast<uintptr_t>(static_cast<intptr_t>(m_buttonMap[button])),
                           reinterpret_cast<intptr_t>(reading));
    if (alive)
        update();
}

QRect CDigitizerDlg::GridArea() const
{
    QRect area = rect();
    area.setBottom(m_pPosition->geometry().top() - 2);
    return area;
}

int CDigitizerDlg::CellFromPoint(int x, int y) const
{
    const QRect area = GridArea();
    // Width and height as right − left and bottom − top of the exclusive rectangle.
    const int cellWidth = (area.width() + 1) / 4;
    const int cellHeight = (area.height() + 1) / 4;
    if (x < 0 || y < 0 || cellWidth <= 0 || cellHeight <= 0)
        return -1;
    const int column = x / cellWidth;
    const int row = y / cellHeight;
    if (column >= 4 || row >= 4)
        return -1;
    return column + 4 * row;
}

void CDigitizerDlg::paintEvent(QPaintEvent*)
{
    const QRect area = GridArea();
    const int cellWidth = (area.width() + 1) / 4;
    const int cellHeight = (area.height() + 1) / 4;
    QPainter painter(this);
    for (int i = 0; i < kButtons; ++i) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = QRect((i % 4) * cellWidth, (i / 4) * cellHeight, cellWidth - 1, cellHeight - 1);
        option.state |= i == m_nButton ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(option.rect, Qt::AlignCenter | Qt::TextSingleLine, QString::asprintf("%X", i));
    }
}

void CDigitizerDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(0, event->position().toPoint());
    CDialog::mouseReleaseEvent(event);
}

void CDigitizerDlg::OnLButtonUp(unsigned, QPoint point)
{
    const int cell = CellFromPoint(point.x(), point.y());
    if (cell < 0)
        return;
    m_nMenuCell = cell;
    if (m_pMenu)
        delete m_pMenu.data();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int code = 0; code < kButtons; ++code) {
        QAction* action = menu->addAction(QString::fromUtf8(kFunctionTexts[code]));
        const unsigned id = kFirstFunctionId + static_cast<unsigned>(code);
        action->setData(id);
        action->setCheckable(true);
        action->setChecked(m_buttonMap[cell] == code);
        connect(action, &QAction::triggered, this, [this, id] { OnAssignFunction(id); });
    }
    m_pMenu = menu;
    menu->popup(mapToGlobal(point + QPoint(5, 5)));
}

void CDigitizerDlg::OnAssignFunction(unsigned id)
{
    if (id < kFirstFunctionId || id >= kFirstFunctionId + kButtons || m_nMenuCell < 0)
        return;
    const int code = static_cast<int>(id - kFirstFunctionId);
    for (int& entry : m_buttonMap)
        if (entry == code)
            entry = -1;
    m_buttonMap[m_nMenuCell] = code;
}
