#include "dialogs/UnitsDlg.h"

#include "app/Resource.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

CUnitsDlg::CUnitsDlg(QWidget* parent, int unit) : CDialog(IDD_UNITS, parent), m_nUnit(unit)
{
    setWindowTitle(QStringLiteral("设置系统单位"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("请设置系统单位"), this);
    auto* inner = new QVBoxLayout(group);
    // The four radio buttons form one group whatever lies between them in the tab order.
    auto* buttons = new QButtonGroup(this);
    const char* names[4] = {"毫米", "厘米", "英寸", "市寸"};
    for (int i = 0; i < 4; ++i) {
        m_pRadio[i] = new QRadioButton(QString::fromUtf8(names[i]), group);
        buttons->addButton(m_pRadio[i], i);
    }
    m_pDefault = new QCheckBox(QStringLiteral("将该单位设为系统默认值"), group);
    inner->addWidget(m_pRadio[0]);
    inner->addWidget(m_pRadio[1]);
    inner->addWidget(m_pRadio[2]);
    inner->addWidget(m_pDefault);
    inner->addWidget(m_pRadio[3]);
    layout->addWidget(group);
    AddOkCancel(layout);
}

void CUnitsDlg::LoadValues()
{
    if (m_nUnit >= 0 && m_nUnit < 4)
        m_pRadio[m_nUnit]->setChecked(true);
    m_pDefault->setChecked(m_bSetDefault != 0);
}

void CUnitsDlg::StoreValues()
{
    for (int i = 0; i < 4; ++i)
        if (m_pRadio[i]->isChecked())
            m_nUnit = i;
    m_bSetDefault = m_pDefault->isChecked() ? 1 : 0;
}
