#include "PrintRangeDlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton* RangeRadio(QWidget* parent, int id, const char* text)
{
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    radio->setObjectName(QString::number(id));
    return radio;
}

} // namespace

CPrintRangeDlg::CPrintRangeDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);

    auto* range = new QGroupBox(QStringLiteral("打印范围"), this);
    auto* rangeLayout = new QVBoxLayout(range);
    m_pAll = RangeRadio(range, IDC_ALL, "全部");
    m_pRange = RangeRadio(range, IDC_RANGE, "页码范围");
    auto* pages = new QHBoxLayout;
    m_pFrom = new QLineEdit(range);
    m_pFrom->setObjectName(QString::number(IDC_FROM));
    m_pTo = new QLineEdit(range);
    m_pTo->setObjectName(QString::number(IDC_TO));
    pages->addWidget(new QLabel(QStringLiteral("从"), range));
    pages->addWidget(m_pFrom);
    pages->addWidget(new QLabel(QStringLiteral("到"), range));
    pages->addWidget(m_pTo);
    rangeLayout->addWidget(m_pAll);
    rangeLayout->addWidget(m_pRange);
    rangeLayout->addLayout(pages);
    layout->addWidget(range);
    auto* rangeGroup = new QButtonGroup(this);
    rangeGroup->addButton(m_pAll);
    rangeGroup->addButton(m_pRange);

    auto* mode = new QGroupBox(QStringLiteral("打印方式"), this);
    auto* modeLayout = new QVBoxLayout(mode);
    m_pContinuous = RangeRadio(mode, IDC_CONTINUOUS, "连续打印");
    m_pPageByPage = RangeRadio(mode, IDC_PAGE_BY_PAGE, "分页打印");
    modeLayout->addWidget(m_pContinuous);
    modeLayout->addWidget(m_pPageByPage);
    layout->addWidget(mode);
    auto* modeGroup = new QButtonGroup(this);
    modeGroup->addButton(m_pContinuous);
    modeGroup->addButton(m_pPageByPage);
    AddOkCancel(layout);

    connect(m_pAll, &QRadioButton::clicked, this, [this] { OnAllPages(); });
    connect(m_pRange, &QRadioButton::clicked, this, [this] { OnPageRange(); });
    connect(m_pContinuous, &QRadioButton::clicked, this, [this] { OnContinuous(); });
    connect(m_pPageByPage, &QRadioButton::clicked, this, [this] { OnPageByPage(); });
}

void CPrintRangeDlg::LoadValues()
{
    OnInitDialog();
}

bool CPrintRangeDlg::OnInitDialog()
{
    m_pFrom->setText(QString::fromStdString(m_strFrom));
    m_pTo->setText(QString::fromStdString(m_strTo));
    (m_nRangeMode == 1 ? m_pRange : m_pAll)->setChecked(true);
    (m_nPrintMode == 0 ? m_pContinuous : m_pPageByPage)->setChecked(true);
    m_pFrom->setEnabled(false);
    m_pTo->setEnabled(false);
    return true;
}

void CPrintRangeDlg::StoreValues()
{
    m_strFrom = m_pFrom->text().toStdString();
    m_strTo = m_pTo->text().toStdString();
    m_nRangeMode = m_pRange->isChecked() ? 1 : 0;
    m_nPrintMode = m_pContinuous->isChecked() ? 0 : 1;
}

void CPrintRangeDlg::OnAllPages()
{
    m_nRangeMode = 0;
    m_pFrom->setEnabled(false);
    m_pTo->setEnabled(false);
}

void CPrintRangeDlg::OnPageRange()
{
    m_nRangeMode = 1;
    m_pFrom->setEnabled(true);
    m_pTo->setEnabled(true);
}

void CPrintRangeDlg::OnContinuous()
{
    m_nPrintMode = 0;
}

void CPrintRangeDlg::OnPageByPage()
{
    m_nPrintMode = 1;
}

bool CPrintRangeDlg::HasPageRange() const
{
    return m_nRangeMode == 0 || (!m_strFrom.empty() && !m_strTo.empty());
}
