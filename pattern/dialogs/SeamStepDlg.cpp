#include "dialogs/SeamStepDlg.h"

#include "MessageBox.h"
#include "dialogs/DialogHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char* const kStepKindNames[] = {"垂直型", "竖直型", "水平型", "角度型"};

} // namespace

CSeamStepDlg::CSeamStepDlg(QWidget* parent) : CDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("段差信息输入"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("请输入段差信息"), this);
    auto* form = new QFormLayout(group);
    auto addEdit = [&](const char* id, const char* label) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(id));
        form->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    m_pDistance = addEdit("1058", "距始端长");
    m_pInner = addEdit("1055", "段内缝宽");
    m_pOuter = addEdit("1056", "段外缝宽");
    m_pKind = new QComboBox(group);
    m_pKind->setObjectName(QStringLiteral("1023"));
    m_pKind->setEditable(true);
    // Typed text stays in the edit part; it adds no item.
    m_pKind->setInsertPolicy(QComboBox::NoInsert);
    for (const char* name : kStepKindNames)
        m_pKind->addItem(QString::fromUtf8(name));
    form->addRow(QStringLiteral("段差类型"), m_pKind);
    m_pAngle = addEdit("1147", "段差角度");
    layout->addWidget(group);
    AddOkCancel(layout);
}

double CSeamStepDlg::ShownValue(float v)
{
    const double d = v;
    if (d == std::trunc(d))
        return d;
    return std::trunc((d + 0.05) * 10.0) * 0.1;
}

void CSeamStepDlg::LoadValues()
{
    m_pKind->setCurrentIndex(m_nKind >= 0 && m_nKind < m_pKind->count() ? m_nKind : -1);
    m_pKind->setEditText(m_pKind->currentIndex() >= 0 ? m_pKind->currentText() : QString());
    const struct {
        QLineEdit* edit;
        float value;
    } fields[] = {{m_pDistance, m_fDistance}, {m_pInner, m_fInner}, {m_pOuter, m_fOuter}, {m_pAngle, m_fAngle}};
    for (const auto& f : fields)
        f.edit->setText(FloatFieldText(static_cast<float>(ShownValue(f.value))));
}

int CSeamStepDlg::ChosenKind() const
{
    const QString text = m_pKind->currentText();
    const int current = m_pKind->currentIndex();
    if (current >= 0 && m_pKind->itemText(current) == text)
        return current;
    return m_pKind->findText(text, Qt::MatchExactly);
}

bool CSeamStepDlg::CheckValues()
{
    // A typed text names no shape: the step would have none that can be built.
    if (ChosenKind() < 0)
        return RefuseField(m_pKind, "请选择段差类型。");
    float v = 0.0f;
    for (QLineEdit* edit : {m_pDistance, m_pInner, m_pOuter, m_pAngle}) {
        if (!ReadNumberField(edit, v))
            return false;
    }
    if (!(v >= 0.0f && v <= 360.0f))
        return RefuseField(m_pAngle, "请输入一个介于 0 和 360 之间的数。");
    return true;
}

void CSeamStepDlg::StoreValues()
{
    m_nKind = ChosenKind();
    ParseFloatField(m_pDistance, m_fDistance);
    ParseFloatField(m_pInner, m_fInner);
    ParseFloatField(m_pOuter, m_fOuter);
    ParseFloatField(m_pAngle, m_fAngle);
}
