#include "PrintPresetDlg.h"

#include "Deliverable.h"
#include "MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The narrow form (no plotter calibration) is this much narrower; OK and Cancel move left by
// these amounts, both to y = kPresetButtonY.
constexpr int kPresetNarrowBy = 220;
constexpr int kPresetOkShift = 60;
constexpr int kPresetCancelShift = 160;
constexpr int kPresetButtonY = 165;

QString PresetFloatText(float v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(v));
    return QString::fromLatin1(buffer);
}

// The edit's text as a float: a decimal number and nothing else.
bool ParsePresetFloat(const QLineEdit* edit, float& value)
{
    const std::string s = edit->text().trimmed().toStdString();
    if (s.empty() || s.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > 3.0e38)
        return false;
    value = static_cast<float>(v);
    return true;
}

bool RefusePresetField(QLineEdit* edit, const char* text)
{
    ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    edit->setFocus();
    edit->selectAll();
    return false;
}

QLineEdit* PresetEdit(QWidget* parent, int id, int x, int y, int w = 60)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setGeometry(x, y, w, 20);
    return edit;
}

QCheckBox* PresetBox(QWidget* parent, int id, const char* text, int x, int y)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::number(id));
    box->setGeometry(x, y, 80, 18);
    return box;
}

void PresetLabel(QWidget* parent, const char* text, int x, int y, int w)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(x, y, w, 20);
}

} // namespace

CPrintPresetDlg::CPrintPresetDlg(bool shrinkageMode, bool plotterMode, float correctionX, float correctionY,
                                 QWidget* parent)
    : CDialog(IDD, parent), m_fPrintedX(correctionX * 500.0f), m_fPrintedY(correctionY * 500.0f),
      m_bShrinkageMode(shrinkageMode ? 1 : 0), m_bPlotterMode(plotterMode ? 1 : 0)
{
    setWindowTitle(QStringLiteral("打印预设"));
    resize(kFullWidth, kFullHeight);

    auto* scale = new QGroupBox(QStringLiteral("打印比例"), this);
    scale->setGeometry(10, 5, 150, 50);
    PresetLabel(scale, "比例", 8, 20, 30);
    m_pScale = new QComboBox(scale);
    m_pScale->setObjectName(QString::number(IDC_SCALE));
    m_pScale->setGeometry(40, 20, 100, 22);

    auto* shrink = m_pShrinkGroup = new QGroupBox(QStringLiteral("缩水率"), this);
    shrink->setGeometry(10, 60, 150, 75);
    PresetLabel(shrink, "X方向缩水", 8, 20, 70);
    m_pShrinkX = PresetEdit(shrink, IDC_SHRINK_X, 80, 20);
    PresetLabel(shrink, "Y方向缩水", 8, 45, 70);
    m_pShrinkY = PresetEdit(shrink, IDC_SHRINK_Y, 80, 45);

    auto* options = new QGroupBox(QStringLiteral("打印选项"), this);
    options->setGeometry(170, 5, 165, 150);
    m_pOneSheet = PresetBox(options, IDC_ONE_SHEET, "打印到一张纸", 8, 18);
    m_pOneSheet->setGeometry(8, 18, 150, 18);
    m_pSeam = PresetBox(options, IDC_SEAM, "缝边", 8, 40);
    m_pNet = PresetBox(options, IDC_NET, "净边", 8, 62);
    m_pMarks = PresetBox(options, IDC_MARKS, "标注", 8, 84);
    m_pStyleNo = PresetBox(options, IDC_STYLE_NO, "款号", 85, 40);
    m_pPieceName = PresetBox(options, IDC_PIECE_NAME, "裁片名", 85, 62);
    m_pMaterial = PresetBox(options, IDC_MATERIAL, "物料名", 85, 84);
    m_pSizeName = PresetBox(options, IDC_SIZE_NAME, "号型名", 85, 106);
    m_pSetCount = PresetBox(options, IDC_SET_COUNT, "套内片数", 85, 128);

    m_pCalibration = new QGroupBox(QStringLiteral("绘图仪误差校正"), this);
    m_pCalibration->setGeometry(345, 5, 205, 150);
    PresetLabel(m_pCalibration, "请输入打印比例为1:1时的误差参数", 8, 16, 195);
    PresetLabel(m_pCalibration, "X向制图长度(mm)", 8, 40, 120);
    m_pDrawnX = PresetEdit(m_pCalibration, IDC_DRAWN_X, 130, 40);
    PresetLabel(m_pCalibration, "X向打印长度(mm)", 8, 66, 120);
    m_pPrintedX = PresetEdit(m_pCalibration, IDC_PRINTED_X, 130, 66);
    PresetLabel(m_pCalibration, "Y向制图长度(mm)", 8, 92, 120);
    m_pDrawnY = PresetEdit(m_pCalibration, IDC_DRAWN_Y, 130, 92);
    PresetLabel(m_pCalibration, "Y向打印长度(mm)", 8, 118, 120);
    m_pPrintedY = PresetEdit(m_pCalibration, IDC_PRINTED_Y, 130, 118);

    m_pOk = new QPushButton(QStringLiteral("确定"), this);
    m_pOk->setObjectName(QStringLiteral("1"));
    m_pOk->setGeometry(250, kPresetButtonY, 75, 25);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("取消"), this);
    m_pCancel->setObjectName(QStringLiteral("2"));
    m_pCancel->setGeometry(420, kPresetButtonY, 75, 25);
    connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pOneSheet, &QCheckBox::clicked, this, [this] { OnOneSheetClicked(); });
    if (CurrentDeliverable() == Deliverable::Gradora)
        ApplyGradingLayout();
}

void CPrintPresetDlg::ApplyGradingLayout()
{
    // No shrinkage here: the fit and fabric boxes, and the calibration under the options.
    m_pShrinkGroup->hide();
    m_pFabric = PresetBox(m_pOneSheet->parentWidget(), IDC_G_FABRIC, "是否打印布料", 8, 106);
    m_pFabric->setEnabled(false);
    const std::pair<QWidget*, int> ids[] = {
        {m_pOneSheet, IDC_G_ONE_SHEET}, {m_pSeam, IDC_G_SEAM},         {m_pNet, IDC_G_NET},
        {m_pMarks, IDC_G_MARKS},        {m_pStyleNo, IDC_G_STYLE_NO}, {m_pPieceName, IDC_G_PIECE_NAME},
        {m_pMaterial, IDC_G_MATERIAL},  {m_pSizeName, IDC_G_SIZE_NAME}, {m_pSetCount, IDC_G_SET_COUNT},
        {m_pDrawnX, IDC_G_DRAWN_X},     {m_pPrintedX, IDC_G_PRINTED_X}, {m_pDrawnY, IDC_G_DRAWN_Y},
        {m_pPrintedY, IDC_G_PRINTED_Y},
    };
    for (const auto& [widget, id] : ids)
        widget->setObjectName(QString::number(id));
    m_pCalibration->setTitle(QStringLiteral("绘图仪误差矫正"));
    m_pCalibration->setGeometry(10, 165, 325, 150);
    m_pOk->setGeometry(10, 70, 70, 25);
    m_pCancel->setGeometry(88, 70, 70, 25);
    resize(kFullWidth - kPresetNarrowBy + 5, kGradingFullHeight);
}

void CPrintPresetDlg::LoadValues()
{
    OnInitDialog();
}

bool CPrintPresetDlg::OnInitDialog()
{
    if (CurrentDeliverable() == Deliverable::Gradora) {
        m_pScale->clear();
        static const char* const kPlotScales[] = {"100%", "10%", "12.5%", "20.0%", "25.0%", "33.33%", "50.0%"};
        static const char* const kPrintScales[] = {"Big", "Middle", "Small"};
        if (m_bPlotterMode)
            for (const char* name : kPlotScales)
                m_pScale->addItem(QString::fromLatin1(name));
        else
            for (const char* name : kPrintScales)
                m_pScale->addItem(QString::fromLatin1(name));
        m_pScale->setCurrentIndex(0);
        m_pOneSheet->setEnabled(false);
        ShowMembers();
        m_pScale->setCurrentIndex(0);
        if (!m_bPlotterMode)
            resize(width(), kGradingFullHeight - kGradingLowerBy);
        return true;
    }
    m_pScale->clear();
    for (const char* name : {"Big", "Middle", "Small"})
        m_pScale->addItem(QString::fromLatin1(name));
    m_pOneSheet->setEnabled(false);
    m_pScale->setCurrentIndex(0);
    ShowMembers();
    if (!m_bShrinkageMode) {
        m_pShrinkX->setEnabled(false);
        m_pShrinkY->setEnabled(false);
    } else {
        m_pOneSheet->setEnabled(false);
    }
    if (!m_bPlotterMode) {
        resize(kFullWidth - kPresetNarrowBy, height());
        m_pOk->move(m_pOk->x() - kPresetOkShift, kPresetButtonY);
        m_pCancel->move(m_pCancel->x() - kPresetCancelShift, kPresetButtonY);
    }
    ShowMembers();
    return true;
}

void CPrintPresetDlg::ShowMembers()
{
    // The scale text is matched against the list; one that matches no entry leaves the selection.
    const int index = m_pScale->findText(QString::fromStdString(m_strScale), Qt::MatchFixedString);
    if (index >= 0)
        m_pScale->setCurrentIndex(index);
    m_pShrinkX->setText(PresetFloatText(m_fShrinkX));
    m_pShrinkY->setText(PresetFloatText(m_fShrinkY));
    m_pOneSheet->setChecked(m_bOneSheet != 0);
    m_pSeam->setChecked(m_bSeamLines != 0);
    m_pNet->setChecked(m_bNetOutline != 0);
    m_pMarks->setChecked(m_bAnnotations != 0);
    m_pDrawnX->setText(PresetFloatText(m_fDrawnX));
    m_pDrawnY->setText(PresetFloatText(m_fDrawnY));
    m_pPrintedX->setText(PresetFloatText(m_fPrintedX));
    m_pPrintedY->setText(PresetFloatText(m_fPrintedY));
    m_pStyleNo->setChecked(m_bStyleNo != 0);
    m_pPieceName->setChecked(m_bPieceName != 0);
    m_pMaterial->setChecked(m_bMaterial != 0);
    m_pSizeName->setChecked(m_bSizeName != 0);
    m_pSetCount->setChecked(m_bSetCount != 0);
}

bool CPrintPresetDlg::CheckValues()
{
    for (QLineEdit* edit : {m_pShrinkX, m_pShrinkY}) {
        float v;
        if (!ParsePresetFloat(edit, v))
            return RefusePresetField(edit, "请输入一个数字。");
        if (v < -1.0f || v > 0.99f)
            return RefusePresetField(edit, "请输入一个介于 -1 和 0.99 之间的数。");
    }
    for (QLineEdit* edit : {m_pDrawnX, m_pPrintedX, m_pDrawnY, m_pPrintedY}) {
        float v;
        if (!ParsePresetFloat(edit, v))
            return RefusePresetField(edit, "请输入一个数字。");
        // The correction factors divide by the drawn lengths, and the plot divides by the factors.
        if ((edit == m_pDrawnX || edit == m_pDrawnY) && !(v > 0.0f))
            return RefusePresetField(edit, "制图长度必须大于零。");
        if ((edit == m_pPrintedX || edit == m_pPrintedY) && !(v > 0.0f))
            return RefusePresetField(edit, "打印长度必须大于零。");
    }
    return true;
}

void CPrintPresetDlg::StoreValues()
{
    m_strScale = m_pScale->currentText().toStdString();
    ParsePresetFloat(m_pShrinkX, m_fShrinkX);
    ParsePresetFloat(m_pShrinkY, m_fShrinkY);
    m_bOneSheet = m_pOneSheet->isChecked() ? 1 : 0;
    m_bSeamLines = m_pSeam->isChecked() ? 1 : 0;
    m_bNetOutline = m_pNet->isChecked() ? 1 : 0;
    m_bAnnotations = m_pMarks->isChecked() ? 1 : 0;
    ParsePresetFloat(m_pDrawnX, m_fDrawnX);
    ParsePresetFloat(m_pDrawnY, m_fDrawnY);
    ParsePresetFloat(m_pPrintedX, m_fPrintedX);
    ParsePresetFloat(m_pPrintedY, m_fPrintedY);
    m_bStyleNo = m_pStyleNo->isChecked() ? 1 : 0;
    m_bPieceName = m_pPieceName->isChecked() ? 1 : 0;
    m_bMaterial = m_pMaterial->isChecked() ? 1 : 0;
    m_bSizeName = m_pSizeName->isChecked() ? 1 : 0;
    m_bSetCount = m_pSetCount->isChecked() ? 1 : 0;
}

void CPrintPresetDlg::OnOneSheetClicked()
{
    m_bOneSheet = m_bOneSheet ? 0 : 1;
    m_pScale->setEnabled(m_bOneSheet == 0);
}

float CPrintPresetDlg::PrintScaleOf(const std::string& scaleName)
{
    if (scaleName == "Big")
        return 0.23f;
    if (scaleName == "Small")
        return 0.158f;
    return 0.196f;
}
