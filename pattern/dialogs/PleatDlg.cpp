#include "dialogs/PleatDlg.h"

#include "MessageBox.h"
#include "dialogs/DialogHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// The item the list names: its current item when the edit part shows that item's text, else the
// item whose text it shows; -1 when none.
int ChosenItem(const QComboBox* list)
{
    const QString text = list->currentText();
    const int current = list->currentIndex();
    if (current >= 0 && list->itemText(current) == text)
        return current;
    return list->findText(text, Qt::MatchExactly);
}

} // namespace

CPleatDlg::CPleatDlg(QWidget* parent) : CDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("褶"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("请输入褶的参数"), this);
    auto* form = new QFormLayout(group);
    auto addList = [&](const char* id, const char* label, std::initializer_list<const char*> items) {
        auto* list = new QComboBox(group);
        list->setObjectName(QString::fromLatin1(id));
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        for (const char* item : items)
            list->addItem(QString::fromUtf8(item));
        form->addRow(QString::fromUtf8(label), list);
        return list;
    };
    auto addEdit = [&](const char* id, const char* label) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(id));
        form->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    m_pUpper = addEdit("1048", "上褶量");
    m_pLower = addEdit("1052", "下褶量");
    m_pKind = addList("1050", "褶类型", {"倒褶", "对褶"});
    m_pCount = addList("1051", "褶数目", {"单褶", "双褶", "三褶"});
    layout->addWidget(group);
    AddOkCancel(layout);
}

int CPleatDlg::PleatCode(int kindIndex, int countIndex)
{
    if (kindIndex < 0 || countIndex < 0)
        return 2 + 8;
    return (kindIndex == 0 ? 2 : 4) + 8 * (countIndex + 1);
}

void CPleatDlg::LoadValues()
{
    m_pUpper->setText(FloatFieldText(m_fUpper));
    m_pLower->setText(FloatFieldText(m_fLower));
    for (QComboBox* list : {m_pKind, m_pCount}) {
        list->setCurrentIndex(0);
        list->setEditText(list->currentText());
    }
}

bool CPleatDlg::CheckValues()
{
    float v = 0.0f;
    for (QLineEdit* edit : {m_pUpper, m_pLower}) {
        if (!ReadNumberField(edit, v))
            return false;
    }
    return true;
}

void CPleatDlg::StoreValues()
{
    ParseFloatField(m_pUpper, m_fUpper);
    ParseFloatField(m_pLower, m_fLower);
    m_nCode = PleatCode(ChosenItem(m_pKind), ChosenItem(m_pCount));
}
