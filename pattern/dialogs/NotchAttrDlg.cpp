#include "dialogs/NotchAttrDlg.h"

#include "MessageBox.h"
#include "base/DrawObj.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/NotchSettingDlg.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace notchattrdlg {
namespace {

const char* const kNotchTypeNames[] = {"U型刀口", "V型刀口", "T型刀口", "蝌蚪型刀口"};

QString Formatted(const char* format, double v)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, v);
    return QString::fromUtf8(buffer);
}

// The number at the start of the first ten characters of an edit (0 when there is none).
float LeadingNumber(const QLineEdit* edit)
{
    const std::string s = edit->text().left(10).toStdString();
    const double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

// Whether the chain child is a dart or pleat part of the piece.
bool IsDartOrPleatPart(const CDrawPiece& piece, const CDrawObj* child)
{
    if (!child || !(child->m_dwType & DOT_POLY))
        return false;
    for (int code : {PRT_DART_CAP, PRT_DART_SIDE, PRT_PLEAT_SEGMENT1, PRT_PLEAT_SEGMENT2})
        if (piece.FindRelation(child, code) >= 0)
            return true;
    return false;
}

} // namespace
} // namespace notchattrdlg

CNotchAttrDlg::CNotchAttrDlg(QWidget* parent, CDrawObj* element, int unit, const float* positions)
    : CDialog(kTemplateId, parent), m_pElement(element), m_nUnit(unit), m_pInitialPositions(positions)
{
    Build();
}

CNotchAttrDlg::CNotchAttrDlg(QWidget* parent, CDrawObj* element, int unit, CDrawNotches* group, int existing,
                             CDrawPiece* piece)
    : CDialog(kTemplateId, parent), m_pElement(element), m_nUnit(unit), m_bExisting(existing), m_pGroup(group),
      m_pPiece(piece)
{
    Build();
}

float CNotchAttrDlg::MmToUnit(int unit)
{
    switch (unit) {
    case 1:
        return 0.1f;
    case 2:
        return 0.03937008f;
    case 3:
        return 0.0300003f;
    default:
        return 1.0f;
    }
}

float CNotchAttrDlg::UnitToMm(int unit)
{
    switch (unit) {
    case 1:
        return 10.0f;
    case 2:
        return 25.4f;
    case 3:
        return 33.333f;
    default:
        return 1.0f;
    }
}

float CNotchAttrDlg::Truncate(float v)
{
    // Towards zero to thousandths, but a value that is a whole number of thousandths up to the
    // float's own rounding (30.5 mm is 3.0499999 cm) keeps it: otherwise an unchanged OK would
    // store 30.49 mm. The allowance is one rounding step of a float of that size (and a trace
    // more for values near zero), so that nothing but that rounding is taken up: 623.4567 still
    // shows as 623.456 and 999.9996 as 999.999.
    double scaled = static_cast<double>(v) * 1000.0;
    scaled += std::copysign(std::fabs(scaled) * 0x1p-23 + 1e-6, scaled);
    return static_cast<float>(std::trunc(scaled) * 0.001);
}

void CNotchAttrDlg::Build()
{
    setWindowTitle(QStringLiteral("刀口属性输入"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    const CDialogUnits du(font);
    setFixedSize(du.Size(182, 133));

    auto place = [&](QWidget* w, int x, int y, int width, int height, int id) {
        w->setGeometry(du.Rect(x, y, width, height));
        if (id)
            w->setObjectName(QString::number(id));
    };
    auto label = [&](const char* text, int x, int y, int width, int height) {
        place(new QLabel(QString::fromUtf8(text), this), x, y, width, height, 0);
    };
    auto edit = [&](int x, int y, int width, int height, int id) {
        auto* e = new QLineEdit(this);
        place(e, x, y, width, height, id);
        return e;
    };

    place(new QGroupBox(QStringLiteral("请设置刀口位置"), this), 10, 10, 80, 110, 0);
    static const char* const names[] = {"刀口1", "刀口2", "刀口3", "刀口4", "刀口5", "合计"};
    static const int labelY[] = {22, 33, 45, 57, 70, 81};
    static const int editY[] = {20, 32, 44, 56, 68, 80};
    for (int i = 0; i < 6; ++i) {
        label(names[i], 16, labelY[i], 24, 10);
        QLineEdit* e = edit(41, editY[i], 43, 12, 1065 + i);
        if (i < kPositions) {
            m_pPositionEdit[i] = e;
            connect(e, &QLineEdit::textEdited, this, [this] { OnPositionChanged(); });
        } else {
            m_pTotalEdit = e;
        }
    }
    m_pTotalLengthText = new QLabel(this);
    place(m_pTotalLengthText, 15, 95, 70, 8, 1095);
    m_pRemainingText = new QLabel(this);
    place(m_pRemainingText, 15, 109, 70, 8, 1096);

    place(new QGroupBox(QStringLiteral("刀口位置输入方式"), this), 95, 10, 75, 35, 0);
    m_pFixedMode = new QRadioButton(QStringLiteral("定长方式"), this);
    place(m_pFixedMode, 109, 22, 45, 8, 1086);
    m_pRatioMode = new QRadioButton(QStringLiteral("比率方式"), this);
    place(m_pRatioMode, 109, 33, 45, 8, 1087);

    place(new QGroupBox(QStringLiteral("请选择刀口方式"), this), 95, 48, 75, 53, 0);
    label("类型", 100, 60, 16, 8);
    label("宽度", 100, 74, 16, 8);
    label("深度", 100, 86, 16, 8);
    m_pStyleBox = new QComboBox(this);
    m_pStyleBox->setEditable(true);
    m_pStyleBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char* name : notchattrdlg::kNotchTypeNames)
        m_pStyleBox->addItem(QString::fromUtf8(name));
    // The template's 71 units are the height with the list dropped down; the box itself is as
    // high as an edit.
    place(m_pStyleBox, 119, 58, 46, 12, 1064);
    m_pWidthEdit = edit(119, 72, 46, 12, 1061);
    m_pDepthEdit = edit(119, 84, 46, 12, 1062);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    place(ok, 95, 106, 33, 14, IDOK);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    place(cancel, 136, 106, 33, 14, IDCANCEL);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

float CNotchAttrDlg::ElementLength() const
{
    const auto* line = dynamic_cast<const CDrawLineBase*>(m_pElement);
    return line ? line->GetLength(nullptr, false) : 0.0f;
}

float CNotchAttrDlg::MeasuredLength() const
{
    float len = ElementLength();
    const auto* chain = dynamic_cast<const CDrawComposite*>(m_pElement);
    if (!m_pPiece || !m_pPiece->m_pRelations || !chain || !(m_pElement->m_dwType & DOT_POLY))
        return len;
    for (int i = 0; i < chain->GetChildCount(); ++i) {
        const CDrawObj* child = chain->GetChild(i);
        if (!notchattrdlg::IsDartOrPleatPart(*m_pPiece, child))
            continue;
        if (const auto* part = dynamic_cast<const CDrawLineBase*>(child))
            len -= part->GetLength(nullptr, false);
    }
    return len;
}

void CNotchAttrDlg::LoadValues()
{
    const float toUnit = MmToUnit(m_nUnit);
    const CNotchSettingDlg::Values defaults = CNotchSettingDlg::ReadValues();
    m_nStyle = defaults.style;
    m_fDepth = defaults.length * toUnit;
    m_fWidth = defaults.width * toUnit;
    m_nPositionMode = 0;
    m_fTotal = 0.0f;

    m_fMeasuredLength = MeasuredLength();
    const float shown = m_fMeasuredLength * toUnit;
    m_strTotalLength = notchattrdlg::Formatted("线条总长度:%.3f", shown);
    m_strRemaining = notchattrdlg::Formatted("距终点长度:%.3f", shown);

    if (m_pInitialPositions)
        for (int i = 0; i < kPositions; ++i)
            m_afPosition[i] = m_pInitialPositions[i] * toUnit;

    if (m_bExisting && m_pGroup) {
        m_fDepth = m_pGroup->m_fDepth * toUnit;
        m_fWidth = m_pGroup->m_fWidth * toUnit;
        m_nStyle = m_pGroup->m_nNotchType;
        if (m_pGroup->IsRatioMode()) {
            // A group kept as fractions opens as fractions: the spacings (increments) summed
            // back into the cumulative fractions that the ratio mode takes.
            m_nPositionMode = 1;
            float sum = 0.0f;
            bool ended = false;
            for (int i = 0; i < kPositions; ++i) {
                const float s = m_pGroup->m_afSpacing[i];
                ended = ended || !(s > 0.0f);
                if (ended) {
                    m_afPosition[i] = 0.0f;
                    continue;
                }
                sum += s;
                m_afPosition[i] = sum;
            }
        } else {
            float sum = 0.0f;
            for (int i = 0; i < kPositions; ++i) {
                m_afPosition[i] = m_pGroup->m_afSpacing[i] > 0.0f ? m_pGroup->m_afSpacing[i] * toUnit : 0.0f;
                sum += m_afPosition[i];
            }
            m_strRemaining = notchattrdlg::Formatted("距终点长度:%.3f", shown - sum);
        }
    }

    for (float& p : m_afPosition)
        p = Truncate(p);
    m_fDepth = Truncate(m_fDepth);
    m_fWidth = Truncate(m_fWidth);
    ShowMembers();
}

void CNotchAttrDlg::ShowMembers()
{
    m_pDepthEdit->setText(FloatFieldText(m_fDepth));
    m_pWidthEdit->setText(FloatFieldText(m_fWidth));
    const int style = m_nStyle >= 0 && m_nStyle < m_pStyleBox->count() ? m_nStyle : -1;
    m_pStyleBox->setCurrentIndex(style);
    m_pStyleBox->setEditText(style >= 0 ? m_pStyleBox->itemText(style) : QString());
    m_pFixedMode->setChecked(m_nPositionMode == 0);
    m_pRatioMode->setChecked(m_nPositionMode == 1);
    for (int i = 0; i < kPositions; ++i)
        m_pPositionEdit[i]->setText(FloatFieldText(m_afPosition[i]));
    m_pTotalEdit->setText(FloatFieldText(m_fTotal));
    m_pTotalLengthText->setText(m_strTotalLength);
    m_pRemainingText->setText(m_strRemaining);
}

void CNotchAttrDlg::OnPositionChanged()
{
    float sum = 0.0f;
    for (int i = 0; i < kPositions; ++i) {
        m_afPosition[i] = notchattrdlg::LeadingNumber(m_pPositionEdit[i]);
        sum += m_afPosition[i];
    }
    if (m_nPositionMode != 0)
        return;
    m_fTotal = sum;
    m_pTotalEdit->setText(notchattrdlg::Formatted("%.3f", m_fTotal));
    m_strRemaining = notchattrdlg::Formatted("距终点长度:%.3f", m_fMeasuredLength * MmToUnit(m_nUnit) - m_fTotal);
    m_pRemainingText->setText(m_strRemaining);
}

bool CNotchAttrDlg::CheckValues()
{
    Read r;
    QLineEdit* numbers[] = {m_pDepthEdit,       m_pWidthEdit,       m_pPositionEdit[0], m_pPositionEdit[1],
                            m_pPositionEdit[2], m_pPositionEdit[3], m_pPositionEdit[4]};
    float* targets[] = {&r.depth,        &r.width,        &r.positions[0], &r.positions[1],
                        &r.positions[2], &r.positions[3], &r.positions[4]};
    for (int i = 0; i < 7; ++i)
        if (!ReadNumberField(numbers[i], *targets[i]))
            return false;
    r.mode = m_pRatioMode->isChecked() ? 1 : 0;
    // Text typed into the box selects a type only when it is one of them.
    r.style = m_pStyleBox->findText(m_pStyleBox->currentText(), Qt::MatchExactly);

    bool allZero = true;
    for (float p : r.positions)
        allZero = allZero && p == 0.0f;
    if (allZero) {
        ShowMessageBox("刀口位置不能全为0，请确定后重新输入", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (r.depth == 0.0f && r.width == 0.0f) {
        ShowMessageBox("刀口的深度和宽度不能全为0，请确定后重新输入", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (r.mode == 1) {
        for (float p : r.positions)
            if (!(p >= 0.0f && p <= 1.0f)) {
                ShowMessageBox("刀口的位置输入溢出，请确定后重新输入(0到1之间的小数)", MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
    } else {
        float sum = 0.0f;
        for (float p : r.positions)
            sum += p;
        if (!(sum * UnitToMm(m_nUnit) < ElementLength())) {
            ShowMessageBox("刀口位置输入溢出,请确定后重新输入", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    if (r.style < 0)
        return RefuseField(m_pStyleBox, "请从列表中选择刀口类型");
    m_read = r;
    return true;
}

void CNotchAttrDlg::StoreValues()
{
    m_fDepth = m_read.depth;
    m_fWidth = m_read.width;
    m_nStyle = m_read.style;
    m_nPositionMode = m_read.mode;
    for (int i = 0; i < kPositions; ++i)
        m_afPosition[i] = m_read.positions[i];
}
