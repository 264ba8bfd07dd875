#include "dialogs/CornerStyleDlg.h"

#include "MessageBox.h"
#include "dialogs/DialogHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const char* const kCornerKindNames[] = {"顺延型", "反转型", "直角型", "角度任选型", "平行直线型", "圆角", "斜角"};

} // namespace

CCornerStyleDlg::CCornerStyleDlg(int kind, float angle, float radius, float cut1, float cut2, QWidget* parent)
    : CDialog(kTemplateId, parent), m_nKind(kind), m_fAngle(angle), m_fRadius(radius), m_fCut1(cut1), m_fCut2(cut2)
{
    setWindowTitle(QStringLiteral("角造型"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("角造型设置"), this);
    auto* form = new QFormLayout(group);
    m_pKind = new QComboBox(group);
    m_pKind->setObjectName(QStringLiteral("1046"));
    for (const char* name : kCornerKindNames)
        m_pKind->addItem(QString::fromUtf8(name));
    form->addRow(QStringLiteral("类型"), m_pKind);
    auto addEdit = [&](const char* id, const char* label) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(id));
        edit->setEnabled(false);
        form->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    m_pAngle = addEdit("1047", "角度");
    m_pRadius = addEdit("1048", "圆角半径mm");
    m_pCut1 = addEdit("1049", "斜角截距1");
    m_pCut2 = addEdit("1050", "斜角截距2");
    layout->addWidget(group);
    AddOkCancel(layout);
    connect(m_pKind, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_bLoading)
            OnKindChanged();
    });
}

void CCornerStyleDlg::LoadValues()
{
    m_bLoading = true;
    m_pKind->setCurrentIndex(m_nKind >= 0 && m_nKind < m_pKind->count() ? m_nKind : -1);
    m_bLoading = false;
    m_pAngle->setText(FloatFieldText(m_fAngle));
    m_pRadius->setText(FloatFieldText(m_fRadius));
    m_pCut1->setText(FloatFieldText(m_fCut1));
    m_pCut2->setText(FloatFieldText(m_fCut2));
    EnableFor(m_nKind);
}

bool CCornerStyleDlg::CheckValues()
{
    float v = 0.0f;
    if (!ReadNumberField(m_pAngle, v))
        return false;
    for (QLineEdit* edit : {m_pRadius, m_pCut1, m_pCut2}) {
        if (!ReadNumberField(edit, v))
            return false;
        if (!(v >= kMinLength && v <= kMaxLength))
            return RefuseField(edit, "请输入一个介于 2 和 50 之间的数。");
    }
    return true;
}

void CCornerStyleDlg::StoreValues()
{
    m_nKind = m_pKind->currentIndex();
    ParseFloatField(m_pAngle, m_fAngle);
    ParseFloatField(m_pRadius, m_fRadius);
    ParseFloatField(m_pCut1, m_fCut1);
    ParseFloatField(m_pCut2, m_fCut2);
}

void CCornerStyleDlg::OnKindChanged()
{
    if (AcceptValues())
        m_nKind = m_pKind->currentIndex();
    EnableFor(m_pKind->currentIndex());
}

void CCornerStyleDlg::EnableFor(int kind)
{
    m_pAngle->setEnabled(kind == 3);
    m_pRadius->setEnabled(kind == 5);
    m_pCut1->setEnabled(kind == 6);
    m_pCut2->setEnabled(kind == 6);
}
