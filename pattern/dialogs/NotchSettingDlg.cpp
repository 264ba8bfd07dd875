#include "dialogs/NotchSettingDlg.h"

#include "MessageBox.h"
#include "SettingsStore.h"
#include "app/Resource.h"
#include "dialogs/DialogHelpers.h"
#include "process/Profile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kNotchTypeNames[] = {"U型刀口", "V型刀口", "T型刀口", "蝌蚪型刀口"};

// A stored length: the default for one that is missing or no positive finite number.
float StoredNotchLength(const char* name)
{
    float v = 0.0f;
    if (!CSettingsStore::Instance().GetRawFloat(ProfileKey(CNotchSettingDlg::kSection), name, v) || !std::isfinite(v) ||
        !(v > 0.0f))
        return CNotchSettingDlg::kDefaultLength;
    return v;
}

} // namespace

CNotchSettingDlg::CNotchSettingDlg(QWidget* parent) : CDialog(IDD_NOTCH_SETTING, parent)
{
    setWindowTitle(QStringLiteral(" 系统设置-刀口设置对话框"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("刀口系统设置"), this);
    auto* form = new QFormLayout(group);
    m_pStyle = new QComboBox(group);
    m_pStyle->setObjectName(QStringLiteral("1053"));
    m_pStyle->setEditable(true);
    // Typed text stays in the edit part; it adds no item.
    m_pStyle->setInsertPolicy(QComboBox::NoInsert);
    for (const char* name : kNotchTypeNames)
        m_pStyle->addItem(QString::fromUtf8(name));
    form->addRow(QStringLiteral("刀口类别"), m_pStyle);
    m_pLength = new QLineEdit(group);
    m_pLength->setObjectName(QStringLiteral("1090"));
    form->addRow(QStringLiteral("长度(mm)"), m_pLength);
    m_pWidth = new QLineEdit(group);
    m_pWidth->setObjectName(QStringLiteral("1091"));
    form->addRow(QStringLiteral("宽度(mm)"), m_pWidth);
    layout->addWidget(group);
    AddOkCancel(layout);
}

CNotchSettingDlg::Values CNotchSettingDlg::ReadValues()
{
    Values v;
    v.length = StoredNotchLength("Len");
    v.width = StoredNotchLength("Width");
    v.style = GetProfileInt(kSection, "Style", kDefaultStyle);
    return v;
}

void CNotchSettingDlg::LoadValues()
{
    const Values v = ReadValues();
    const int count = m_pStyle->count();
    m_pStyle->setCurrentIndex(v.style >= 0 && v.style < count ? v.style : -1);
    m_pStyle->setEditText(m_pStyle->currentIndex() >= 0 ? m_pStyle->currentText() : QString());
    m_strStyle = m_pStyle->currentText();
    m_fLength = v.length;
    m_fWidth = v.width;
    m_pLength->setText(FloatFieldText(m_fLength));
    m_pWidth->setText(FloatFieldText(m_fWidth));
}

bool CNotchSettingDlg::CheckValues()
{
    for (QLineEdit* edit : {m_pLength, m_pWidth}) {
        float v = 0.0f;
        if (!ReadNumberField(edit, v))
            return false;
        if (!(v > 0.0f))
            return RefuseField(edit, "长度必须大于零。");
    }
    return true;
}

void CNotchSettingDlg::StoreValues()
{
    ParseFloatField(m_pLength, m_fLength);
    ParseFloatField(m_pWidth, m_fWidth);
    m_strStyle = m_pStyle->currentText();
    // A text typed into the combo's edit part selects no type unless it is one of them.
    const int style = m_pStyle->findText(m_strStyle, Qt::MatchExactly);
    CSettingsStore& store = CSettingsStore::Instance();
    const std::string key = ProfileKey(kSection);
    bool written = WriteProfileInt(kSection, "Style", style);
    written = store.SetRawFloat(key, "Len", m_fLength) && written;
    written = store.SetRawFloat(key, "Width", m_fWidth) && written;
    if (!written)
        ShowMessageBox("写注册表出错!", MB_OK | MB_ICONEXCLAMATION);
}
