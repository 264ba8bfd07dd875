#include "dialogs/DimensionTypeDlg.h"

#include "CommonDialogs.h"
#include "MessageBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDimensionTypeDlg::CDimensionTypeDlg(int kind, LOGFONT* font, COLORREF colour, QWidget* parent)
    : CDialog(IDD_DIMENSION_TYPE, parent), m_pLogFont(font), m_crColor(colour), m_nKind(kind)
{
    setWindowTitle(QStringLiteral("选择尺寸标注类型"));
    QFont dialogFont(QStringLiteral("宋体"));
    dialogFont.setPointSize(9);
    setFont(dialogFont);

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("请选择标注内容"), this);
    auto* groupLayout = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    static const char* const names[] = {"标注高度", "标注宽度", "标注两点间直线距离", "标注两点间曲线长度"};
    for (int i = 0; i < 4; ++i) {
        m_pRadio[i] = new QRadioButton(QString::fromUtf8(names[i]), group);
        m_pRadio[i]->setObjectName(QString::number(1072 + i));
        buttons->addButton(m_pRadio[i], i);
        groupLayout->addWidget(m_pRadio[i]);
    }
    layout->addWidget(group);

    auto* row = new QHBoxLayout;
    m_pFontButton = new QPushButton(QStringLiteral("属性"), this);
    m_pFontButton->setObjectName(QStringLiteral("1076"));
    m_pFontButton->setAutoDefault(false);
    connect(m_pFontButton, &QPushButton::clicked, this, [this] { OnFont(); });
    row->addWidget(m_pFontButton);
    row->addStretch();
    // OK only: Escape and the close box are the dialog's Cancel.
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    row->addWidget(ok);
    layout->addLayout(row);
}

void CDimensionTypeDlg::LoadValues()
{
    for (int i = 0; i < 4; ++i)
        m_pRadio[i]->setChecked(i == m_nKind);
}

void CDimensionTypeDlg::StoreValues()
{
    for (int i = 0; i < 4; ++i)
        if (m_pRadio[i]->isChecked())
            m_nKind = i;
}

void CDimensionTypeDlg::OnFont()
{
    if (!m_pLogFont)
        return;
    LOGFONT font = *m_pLogFont;
    COLORREF colour = m_crColor;
    if (!ChooseFontColorDialog(&font, &colour))
        return;
    *m_pLogFont = font;
    m_crColor = colour;
}

bool CDimensionTypeDlg::AskDimensionType(CDrawDimension::TypeChoice& choice)
{
    CDimensionTypeDlg dlg(choice.kind, &choice.font, choice.colour, nullptr);
    if (dlg.DoModal() != IDOK)
        return false;
    choice.kind = dlg.m_nKind;
    choice.colour = dlg.m_crColor;
    return true;
}
