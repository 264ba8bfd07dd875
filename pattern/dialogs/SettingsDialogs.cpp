#include "dialogs/SettingsDialogs.h"

#include "MessageBox.h"
#include "SettingsStore.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "base/PointDefaults.h"
#include "dialogs/DialogHelpers.h"
#include "process/Profile.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string FormatF(float v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(v));
    return buffer;
}

// Millimetres to the display unit and back.
float ToUnit(int unit)
{
    switch (unit) {
    case 1: return 0.1f;
    case 2: return 0.03937008f;
    case 3: return 0.0300003f;
    default: return 1.0f;
    }
}

float ToMillimetre(int unit)
{
    switch (unit) {
    case 1: return 10.0f;
    case 2: return 25.4f;
    case 3: return 33.333f;
    default: return 1.0f;
    }
}

QGroupBox* RadioGroup(QWidget* parent, const char* title, const char* const* names, const int* ids,
                      QRadioButton** radios)
{
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    auto* layout = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    for (int i = 0; names[i]; ++i) {
        radios[i] = new QRadioButton(QString::fromUtf8(names[i]), group);
        radios[i]->setObjectName(QString::number(ids[i]));
        buttons->addButton(radios[i], i);
        layout->addWidget(radios[i]);
    }
    return group;
}

// The dialogs' font: 宋体 of 9 points.
void SetDialogFont(QWidget* dialog)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    dialog->setFont(font);
}

} // namespace

// ---- CPointShapeDlg ----

CPointShapeDlg::CPointShapeDlg(QWidget* parent, int shape, float sizeMm)
    : CDialog(IDD_POINT_SHAPE, parent), m_nShape(shape), m_fSize(sizeMm * ToUnit(g_nCurrentUnit))
{
    setWindowTitle(QStringLiteral("点造型"));
    SetDialogFont(this);
    auto* layout = new QVBoxLayout(this);
    static const char* const names[] = {"交叉点", "空心方点", "实心方点", "空心圆点", "实心圆点", nullptr};
    static const int ids[] = {1086, 1073, 1074, 1075, 1087};
    layout->addWidget(RadioGroup(this, "点造型", names, ids, m_pRadio));
    auto* sizeGroup = new QGroupBox(QStringLiteral("点大小"), this);
    auto* sizeLayout = new QHBoxLayout(sizeGroup);
    m_pSize = new QLineEdit(sizeGroup);
    m_pSize->setObjectName(QStringLiteral("1192"));
    sizeLayout->addWidget(m_pSize);
    layout->addWidget(sizeGroup);
    AddOkCancel(layout);
}

int CPointShapeDlg::ShapeCode(int index) { return index >= 1 && index <= 4 ? index + 4 : 0; }

int CPointShapeDlg::ShapeIndex(int code) { return code > 0 ? code - 4 : code; }

void CPointShapeDlg::LoadValues()
{
    for (int i = 0; i < 5; ++i)
        m_pRadio[i]->setChecked(i == m_nShape);
    m_pSize->setText(FloatFieldText(m_fSize));
}

bool CPointShapeDlg::CheckValues()
{
    float size;
    if (!ReadNumberField(m_pSize, size))
        return false;
    return true;
}

void CPointShapeDlg::StoreValues()
{
    m_nShape = -1;
    for (int i = 0; i < 5; ++i)
        if (m_pRadio[i]->isChecked())
            m_nShape = i;
    ParseFloatField(m_pSize, m_fSize);

    g_nDotShape = ShapeCode(m_nShape);
    // The key is made when it is missing, so that the shape is kept.
    CSettingsStore::Instance().SetDword(ProfileKey(kSettings), "Dot Shape", static_cast<uint32_t>(g_nDotShape));
    const float sizeMm = m_fSize * ToMillimetre(g_nCurrentUnit);
    g_fDotSize = sizeMm;
    if (CMainFrame* frame = GetMainFrame()) {
        frame->m_fDotSize = sizeMm;
        frame->PostMessage(WM_REDRAWALL, 0, 0);
    }
}

// ---- CMonitorDlg ----

CMonitorDlg::CMonitorDlg(QWidget* parent) : CDialog(IDD_MONITOR, parent)
{
    setWindowTitle(QStringLiteral("设置显示器信息"));
    SetDialogFont(this);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    static const char* const sizes[] = {"17吋", "19吋", "21吋", nullptr};
    static const int sizeIds[] = {1171, 1172, 1173};
    static const char* const resolutions[] = {"800×600", "1024×768", "1280×1024", nullptr};
    static const int resolutionIds[] = {1174, 1175, 1176};
    row->addWidget(RadioGroup(this, "显示器尺寸", sizes, sizeIds, m_pMonitor));
    row->addWidget(RadioGroup(this, "显示分辨率", resolutions, resolutionIds, m_pResolution));
    layout->addLayout(row);
    AddOkCancel(layout);
}

float CMonitorDlg::ActualZoom(int resolution, double physicalDpi)
{
    if (physicalDpi >= 48.0 && physicalDpi <= 1200.0)
        return 10.0f;
    return resolution >= 0 && resolution < 3 ? kZoomByResolution[resolution] : 1.0f;
}

double CMonitorDlg::ScreenPhysicalDpi()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->physicalDotsPerInchX() : 0.0;
}

float CMonitorDlg::ZoomFromText(const std::string& text)
{
    const double v = std::strtod(text.c_str(), nullptr);
    return std::isfinite(v) && v > 0.0 && v <= 3.0e38 ? static_cast<float>(v) : 1.0f;
}

void CMonitorDlg::LoadValues()
{
    m_nMonitor = GetProfileInt(kSettings, "Monitor", -1);
    m_nResolution = GetProfileInt(kSettings, "Resolving Power", -1);
    m_fZoom = ZoomFromText(GetProfileString(kSettings, "Actual Zoom"));
    const int monitor = m_nMonitor == -1 ? 0 : m_nMonitor;
    const int resolution = m_nResolution == -1 ? 1 : m_nResolution;
    for (int i = 0; i < 3; ++i) {
        m_pMonitor[i]->setChecked(i == monitor);
        m_pResolution[i]->setChecked(i == resolution);
    }
}

void CMonitorDlg::StoreValues()
{
    for (int i = 0; i < 3; ++i) {
        if (m_pMonitor[i]->isChecked())
            m_nMonitor = i;
        if (m_pResolution[i]->isChecked())
            m_nResolution = i;
    }
    WriteProfileInt(kSettings, "Monitor", m_nMonitor);
    WriteProfileInt(kSettings, "Resolving Power", m_nResolution);
    m_fZoom = ActualZoom(m_nResolution, m_dPhysicalDpi < 0.0 ? ScreenPhysicalDpi() : m_dPhysicalDpi);
    if (CMainFrame* frame = GetMainFrame())
        frame->m_fActualZoom = m_fZoom;
    WriteProfileString(kSettings, "Actual Zoom", FormatF(m_fZoom));
}

// ---- CPlotterCalibrationDlg ----

CPlotterCalibrationDlg::CPlotterCalibrationDlg(QWidget* parent, float factorX, float factorY)
    : CDialog(IDD_PLOTTER_CALIBRATION, parent), m_fPlottedX(factorX * 100.0f), m_fPlottedY(factorY * 100.0f)
{
    setWindowTitle(QStringLiteral("绘图仪误差矫正"));
    SetDialogFont(this);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("请输入绘图仪误差参数"), this);
    auto* form = new QFormLayout(group);
    static const char* const labels[] = {"X向制图长度(mm)", "X向打印长度(mm)", "Y向制图长度(mm)", "Y向打印长度(mm)"};
    for (int i = 0; i < 4; ++i) {
        m_pEdit[i] = new QLineEdit(group);
        m_pEdit[i]->setObjectName(QString::number(1185 + i));
        form->addRow(QString::fromUtf8(labels[i]), m_pEdit[i]);
    }
    layout->addWidget(group);
    AddOkCancel(layout);
}

bool CPlotterCalibrationDlg::Factors(float drawnX, float plottedX, float drawnY, float plottedY, float printScale,
                                     float& factorX, float& factorY)
{
    for (float v : {drawnX, plottedX, drawnY, plottedY, printScale})
        if (!(v > 0.0f) || !std::isfinite(v))
            return false;
    const float fx = plottedX / (drawnX * printScale);
    const float fy = plottedY / (drawnY * printScale);
    if (!std::isfinite(fx) || !std::isfinite(fy) || !(fx > 0.0f) || !(fy > 0.0f))
        return false;
    factorX = fx;
    factorY = fy;
    return true;
}

void CPlotterCalibrationDlg::LoadValues()
{
    const float values[4] = {m_fDrawnX, m_fPlottedX, m_fDrawnY, m_fPlottedY};
    for (int i = 0; i < 4; ++i)
        m_pEdit[i]->setText(FloatFieldText(values[i]));
}

void CPlotterCalibrationDlg::StoreValues()
{
    float* values[4] = {&m_fDrawnX, &m_fPlottedX, &m_fDrawnY, &m_fPlottedY};
    for (int i = 0; i < 4; ++i)
        ParseFloatField(m_pEdit[i], *values[i]);
}

bool CPlotterCalibrationDlg::CheckValues()
{
    for (int i = 0; i < 4; ++i) {
        float v;
        if (!ReadNumberField(m_pEdit[i], v))
            return false;
        if (!(v > 0.0f))
            return RefuseField(m_pEdit[i], "长度必须大于零。");
    }
    return true;
}
