#include "FontColorDialog.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

CFontColorDialog::CFontColorDialog(const LOGFONT& initial, COLORREF color, QWidget* parent)
    : QDialog(parent), m_initial(initial), m_crColor(color & 0x00FFFFFF)
{
    m_initial.lfFaceName[sizeof(m_initial.lfFaceName) - 1] = '\0';
    setWindowTitle(QStringLiteral("字体"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);

    // Qt's chooser, shown inside this dialog without buttons of its own.
    m_pChooser = new QFontDialog(QFontFromLogFont(m_initial), this);
    m_pChooser->setWindowFlags(Qt::Widget);
    m_pChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    layout->addWidget(m_pChooser);
    m_shown = m_pChooser->currentFont();

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("颜色:"), this));
    m_pColorButton = new QPushButton(this);
    m_pColorButton->setObjectName(QStringLiteral("color"));
    m_pColorButton->setAutoDefault(false);
    connect(m_pColorButton, &QPushButton::clicked, this, [this] { OnColorButton(); });
    row->addWidget(m_pColorButton);
    row->addStretch();
    layout->addLayout(row);
    ShowColor();

    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

void CFontColorDialog::OnColorButton()
{
    COLORREF color = m_crColor;
    if (ChooseColorDialog(&color)) {
        m_crColor = color & 0x00FFFFFF;
        ShowColor();
    }
}

FontColorChoice CFontColorDialog::Choice() const
{
    FontColorChoice choice;
    const QFont font = m_pChooser->currentFont();
    if (font.family() == m_shown.family() && font.styleName() == m_shown.styleName() &&
        font.weight() == m_shown.weight() && font.italic() == m_shown.italic() &&
        font.pointSizeF() == m_shown.pointSizeF() && font.pixelSize() == m_shown.pixelSize()) {
        // The font the dialog opened on, with the effects chosen.
        choice.font = m_initial;
        choice.font.lfUnderline = font.underline() ? 1 : 0;
        choice.font.lfStrikeOut = font.strikeOut() ? 1 : 0;
    } else {
        choice.font = LogFontFromChosenFont(font, m_initial);
    }
    choice.color = m_crColor;
    return choice;
}

void CFontColorDialog::ShowColor()
{
    QPixmap swatch(32, 14);
    swatch.fill(QColor(GetRValue(m_crColor), GetGValue(m_crColor), GetBValue(m_crColor)));
    m_pColorButton->setIcon(QIcon(swatch));
    m_pColorButton->setIconSize(swatch.size());
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(m_crColor), GetGValue(m_crColor), GetBValue(m_crColor));
    m_pColorButton->setText(QString::fromLatin1(text));
}
