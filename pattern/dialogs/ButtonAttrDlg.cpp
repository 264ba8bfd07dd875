#include "dialogs/ButtonAttrDlg.h"

#include "MessageBox.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/NotchAttrDlg.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawButtons.h"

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

namespace buttonattrdlg {
namespace {

const char* const kTypeNames[] = {"雌按扣", "雄按扣", "缝扣", "扣眼"};
// The row's flags & 15 of a buttonhole by the direction 水平, 竖直, 垂直, 平行.
constexpr uint32_t kHoleFlags[CButtonAttrDlg::kDirections] = {7, 11, 15, 3};

QString Formatted(const char* format, double v)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, v);
    return QString::fromUtf8(buffer);
}

// The number at the start of the first 19 characters of an edit (0 when there is none).
double LeadingNumber(const QLineEdit* edit)
{
    const std::string s = edit->text().left(19).toStdString();
    const double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

// A count field's text as a whole number: digits with blanks around them.
bool ParseCountField(const QLineEdit* edit, unsigned& value)
{
    const std::string s = edit->text().trimmed().toStdString();
    if (s.empty() || s.size() > 9 || s.find_first_not_of("+0123456789") != std::string::npos)
        return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || v < 0)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

} // namespace
} // namespace buttonattrdlg

CButtonAttrDlg::CButtonAttrDlg(QWidget* parent, CDrawButtons* row, int unit)
    : CDialog(kTemplateId, parent), m_nUnit(unit), m_pRow(row)
{
    if (row) {
        if (const auto* line = dynamic_cast<const CDrawLineBase*>(row->m_pElement))
            m_fElementLength = line->GetLength(nullptr, false);
        switch (row->m_dwStyle & 15u) {
        case 3:
            m_nHoleDirection = 3;
            break;
        case 11:
            m_nHoleDirection = 1;
            break;
        case 15:
            m_nHoleDirection = 2;
            break;
        default:
            m_nHoleDirection = 0;
            break;
        }
        m_nSpacingMode = (row->m_dwStyle & BS_FIXEDSPACING) ? 0 : 1;
        m_nType = static_cast<int>(row->m_dwStyle & BS_KINDMASK);
        m_nCount = row->m_nCount > 0 ? static_cast<unsigned>(row->m_nCount) : 0u;
        const float toUnit = CNotchAttrDlg::MmToUnit(unit);
        m_fLast = row->m_fLast * toUnit;
        m_fFirst = row->m_fFirst * toUnit;
        m_fRadius = row->m_fRadius * toUnit;
        m_fSpacing = row->m_fSpacing * toUnit;
        m_fHoleAllowance = row->m_fHoleAllowance * toUnit;
    }
    Build();
}

bool CButtonAttrDlg::EditRow(CDrawButtons& row, int unit)
{
    CButtonAttrDlg dlg(nullptr, &row, unit);
    return dlg.DoModal() == IDOK;
}

void CButtonAttrDlg::Build()
{
    setWindowTitle(QStringLiteral("钮扣属性输入"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    const CDialogUnits du(font);
    setFixedSize(du.Size(176, 127));

    auto place = [&](QWidget* w, int x, int y, int width, int height, int id) {
        w->setGeometry(du.Rect(x, y, width, height));
        if (id)
            w->setObjectName(QString::number(id));
    };
    auto label = [&](const char* text, int x, int y, int width, int height) {
        place(new QLabel(QString::fromUtf8(text), this), x, y, width, height, 0);
    };
    auto edit = [&](int x, int y, int width, int height, int id, void (CButtonAttrDlg::*handler)()) {
        auto* e = new QLineEdit(this);
        place(e, x, y, width, height, id);
        if (handler)
            connect(e, &QLineEdit::textEdited, this, [this, handler] { (this->*handler)(); });
        return e;
    };

    place(new QGroupBox(QStringLiteral("扣设置"), this), 9, 9, 76, 92, 0);
    label("钮扣类型", 15, 22, 32, 8);
    label("钮扣数目", 15, 35, 32, 8);
    label("钮扣半径", 15, 47, 32, 8);
    label("首粒位置", 15, 60, 32, 8);
    label("末粒位置", 15, 73, 32, 8);
    label("扣间距离", 15, 85, 32, 8);
    m_pTypeBox = new QComboBox(this);
    m_pTypeBox->setEditable(true);
    m_pTypeBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char* name : buttonattrdlg::kTypeNames)
        m_pTypeBox->addItem(QString::fromUtf8(name));
    // The template's 58 units are the height with the list dropped down; the box itself is as
    // high as an edit.
    place(m_pTypeBox, 50, 18, 30, 12, 1053);
    connect(m_pTypeBox, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
    m_pCountEdit = edit(50, 32, 30, 12, 1058, &CButtonAttrDlg::OnCountChanged);
    m_pRadiusEdit = edit(50, 45, 30, 12, 1059, &CButtonAttrDlg::OnRadiusChanged);
    m_pFirstEdit = edit(50, 58, 30, 12, 1056, &CButtonAttrDlg::OnFirstChanged);
    m_pLastEdit = edit(50, 71, 30, 12, 1057, &CButtonAttrDlg::OnLastChanged);
    m_pSpacingEdit = edit(50, 84, 30, 12, 1085, &CButtonAttrDlg::OnSpacingChanged);

    // Each group box holds its radio group, so that the two groups are exclusive on their own.
    auto* holeBox = new QGroupBox(QStringLiteral("扣眼设置"), this);
    place(holeBox, 89, 9, 76, 50, 0);
    static const char* const directionNames[kDirections] = {"水平", "竖直", "垂直", "平行"};
    static const int directionIds[kDirections] = {1074, 1075, 1087, 1089};
    static const int directionX[kDirections] = {97, 97, 129, 129};
    static const int directionY[kDirections] = {19, 30, 19, 31};
    for (int i = 0; i < kDirections; ++i) {
        m_pDirection[i] = new QRadioButton(QString::fromUtf8(directionNames[i]), holeBox);
        m_pDirection[i]->setObjectName(QString::number(directionIds[i]));
        const QRect r = du.Rect(directionX[i], directionY[i], 28, 8);
        m_pDirection[i]->setGeometry(r.translated(-du.X(89), -du.Y(9)));
    }
    label("扣眼余量", 98, 44, 34, 8);
    m_pAllowanceEdit = edit(133, 42, 24, 12, 1088, nullptr);

    auto* modeBox = new QGroupBox(QStringLiteral("扣的推码方式设置"), this);
    place(modeBox, 89, 63, 76, 38, 0);
    m_pFixedMode = new QRadioButton(QStringLiteral("扣间距定长方式"), modeBox);
    m_pFixedMode->setObjectName(QStringLiteral("1086"));
    m_pFixedMode->setGeometry(du.Rect(92, 75, 69, 8).translated(-du.X(89), -du.Y(63)));
    m_pRatioMode = new QRadioButton(QStringLiteral("扣间距比例方式"), modeBox);
    m_pRatioMode->setObjectName(QStringLiteral("1073"));
    m_pRatioMode->setGeometry(du.Rect(92, 89, 69, 8).translated(-du.X(89), -du.Y(63)));
    // The labels and edits over the group boxes stay in front of them.
    m_pAllowanceEdit->raise();
    for (QLabel* l : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        l->raise();

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    place(ok, 35, 105, 41, 13, IDOK);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    place(cancel, 99, 105, 41, 13, IDCANCEL);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

float CButtonAttrDlg::ElementLengthInUnit() const
{
    return m_fElementLength * CNotchAttrDlg::MmToUnit(m_nUnit);
}

void CButtonAttrDlg::LoadValues()
{
    ++m_bBusy;
    ShowMembers();
    m_pFixedMode->setChecked(m_nSpacingMode == 0);
    m_pRatioMode->setChecked(m_nSpacingMode != 0);
    for (int i = 0; i < kDirections; ++i)
        m_pDirection[i]->setChecked(i == m_nHoleDirection);
    m_pAllowanceEdit->setText(FloatFieldText(m_fHoleAllowance));
    m_pTypeBox->setCurrentIndex(m_nType >= 0 && m_nType < m_pTypeBox->count() ? m_nType : -1);
    --m_bBusy;
}

void CButtonAttrDlg::ShowMembers()
{
    m_pCountEdit->setText(QString::number(m_nCount));
    m_pRadiusEdit->setText(FloatFieldText(m_fRadius));
    m_pFirstEdit->setText(FloatFieldText(m_fFirst));
    m_pLastEdit->setText(FloatFieldText(m_fLast));
    m_pSpacingEdit->setText(FloatFieldText(m_fSpacing));
}

void CButtonAttrDlg::ReadLiveFields()
{
    const double count = buttonattrdlg::LeadingNumber(m_pCountEdit);
    // The count's number cut to a whole one; what cannot be a count counts as none.
    m_nCount = count >= 1.0 && count < 1.0e9 ? static_cast<unsigned>(count) : 0u;
    m_fRadius = static_cast<float>(buttonattrdlg::LeadingNumber(m_pRadiusEdit));
    m_fFirst = static_cast<float>(buttonattrdlg::LeadingNumber(m_pFirstEdit));
    m_fLast = static_cast<float>(buttonattrdlg::LeadingNumber(m_pLastEdit));
    m_fSpacing = static_cast<float>(buttonattrdlg::LeadingNumber(m_pSpacingEdit));
}

void CButtonAttrDlg::OnCountChanged()
{
    if (m_bBusy)
        return;
    ++m_bBusy;
    ReadLiveFields();
    // Without a button there is no last one: the last position is left as it stands.
    if (m_nCount >= 1) {
        m_fLast = ElementLengthInUnit() - m_fFirst - static_cast<float>(m_nCount - 1) * m_fSpacing;
        ShowMembers();
    }
    --m_bBusy;
}

void CButtonAttrDlg::OnLastChanged()
{
    if (m_bBusy)
        return;
    ++m_bBusy;
    ReadLiveFields();
    if (m_nCount > 1) {
        m_fSpacing = (ElementLengthInUnit() - m_fFirst - m_fLast) / static_cast<float>(m_nCount - 1);
        m_pSpacingEdit->setText(buttonattrdlg::Formatted("%.2f", m_fSpacing));
    }
    --m_bBusy;
}

void CButtonAttrDlg::OnSpacingChanged()
{
    if (m_bBusy)
        return;
    ++m_bBusy;
    ReadLiveFields();
    if (m_nCount > 1) {
        m_fLast = ElementLengthInUnit() - m_fFirst - static_cast<float>(m_nCount - 1) * m_fSpacing;
        m_pLastEdit->setText(buttonattrdlg::Formatted("%.2f", m_fLast));
    }
    --m_bBusy;
}

void CButtonAttrDlg::OnFirstChanged()
{
    if (m_bBusy)
        return;
    ++m_bBusy;
    ReadLiveFields();
    // One button has no spacing: it is left as it stands.
    if (m_nCount > 1) {
        m_fSpacing = (ElementLengthInUnit() - m_fFirst - m_fLast) / static_cast<float>(m_nCount - 1);
        if (m_fSpacing < 0.0f)
            m_fSpacing = 0.0f;
        m_pSpacingEdit->setText(buttonattrdlg::Formatted("%.2f", m_fSpacing));
    }
    --m_bBusy;
}

void CButtonAttrDlg::OnRadiusChanged()
{
    if (m_bBusy)
        return;
    ++m_bBusy;
    ReadLiveFields();
    --m_bBusy;
}

void CButtonAttrDlg::OnTypeChanged()
{
    m_nType = m_pTypeBox->currentIndex();
}

bool CButtonAttrDlg::CheckValues()
{
    Read r;
    float last = 0.0f, radius = 0.0f, spacing = 0.0f, first = 0.0f, allowance = 0.0f;
    QLineEdit* numbers[] = {m_pLastEdit, m_pFirstEdit, m_pRadiusEdit, m_pSpacingEdit, m_pAllowanceEdit};
    float* targets[] = {&last, &first, &radius, &spacing, &allowance};
    if (!buttonattrdlg::ParseCountField(m_pCountEdit, r.count)) {
        ShowMessageBox("请输入一个整数。", MB_OK | MB_ICONEXCLAMATION);
        m_pCountEdit->setFocus();
        return false;
    }
    for (int i = 0; i < 5; ++i)
        if (!ParseFloatField(numbers[i], *targets[i])) {
            ShowMessageBox("请输入一个数字。", MB_OK | MB_ICONEXCLAMATION);
            numbers[i]->setFocus();
            return false;
        }
    // Text typed into the box selects a type only when it is one of them.
    const int type = m_pTypeBox->findText(m_pTypeBox->currentText(), Qt::MatchExactly);
    int direction = -1;
    for (int i = 0; i < kDirections; ++i)
        if (m_pDirection[i]->isChecked())
            direction = i;
    const float toMm = CNotchAttrDlg::UnitToMm(m_nUnit);
    r.last = last * toMm;
    r.radius = radius * toMm;
    r.spacing = spacing * toMm;
    r.first = first * toMm;
    r.allowance = allowance * toMm;
    if (type < 0 || r.first < 0.0f || r.last < 0.0f || r.spacing < 0.0f || r.count == 0 || !(r.radius > 0.0f) ||
        (type == BK_BUTTONHOLE && direction < 0))
        return false;
    r.flags = type == BK_BUTTONHOLE ? buttonattrdlg::kHoleFlags[direction] : static_cast<uint32_t>(type);
    r.flags |= m_pFixedMode->isChecked() ? BS_FIXEDSPACING : BS_RATIOSPACING;
    m_read = r;
    return true;
}

void CButtonAttrDlg::StoreValues()
{
    const float toUnit = CNotchAttrDlg::MmToUnit(m_nUnit);
    m_nCount = m_read.count;
    m_fFirst = m_read.first * toUnit;
    m_fLast = m_read.last * toUnit;
    m_fSpacing = m_read.spacing * toUnit;
    m_fRadius = m_read.radius * toUnit;
    m_fHoleAllowance = m_read.allowance * toUnit;
    m_nSpacingMode = (m_read.flags & BS_FIXEDSPACING) ? 0 : 1;
    m_nType = static_cast<int>(m_read.flags & BS_KINDMASK);
    if (!m_pRow)
        return;
    m_pRow->m_dwStyle = m_read.flags;
    m_pRow->m_fHoleAllowance = m_read.allowance;
    m_pRow->m_fLast = m_read.last;
    m_pRow->m_fFirst = m_read.first;
    m_pRow->m_fSpacing = m_read.spacing;
    m_pRow->m_fRadius = m_read.radius;
    m_pRow->m_nCount = static_cast<int32_t>(m_read.count);
}
