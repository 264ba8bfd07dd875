#include "dialogs/TextSettingDlg.h"

#include "CommonDialogs.h"
#include "MessageBox.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "dialogs/DialogHelpers.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

namespace {

QString FromGb(const std::string& gb)
{
    return QString::fromStdString(GbToUtf8(gb));
}

std::string ToGb(const QString& text)
{
    return Utf8ToGb(text.toStdString());
}

// The text as the label keeps it: GB bytes, lines separated by CR LF.
std::string TextWithCrLf(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToGb(t);
}

QString TextForEdit(const std::string& gb)
{
    QString t = FromGb(gb);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

QPushButton* Button(QWidget* parent, const char* text, int id)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

// Shows the entry of the combo whose text is the string, or none.
void SelectText(QComboBox* combo, const std::string& gb)
{
    combo->setCurrentIndex(combo->findText(FromGb(gb), Qt::MatchExactly));
}

} // namespace

CTextSettingDlg::CTextSettingDlg(LOGFONT* font, QWidget* parent) : CDialog(IDD_TEXT_SETTING, parent), m_pLogFont(font)
{
    if (CMainFrame* frame = GetMainFrame())
        if (CDesignView* view = frame->GetActiveView())
            m_crColor = view->TextColor;

    setWindowTitle(QStringLiteral("设置文字"));
    QFont dialogFont(QStringLiteral("宋体"));
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    auto* layout = new QVBoxLayout(this);

    auto* textGroup = new QGroupBox(QStringLiteral("请输入文字"), this);
    auto* textLayout = new QVBoxLayout(textGroup);
    m_pText = new QPlainTextEdit(textGroup);
    m_pText->setObjectName(QStringLiteral("1069"));
    textLayout->addWidget(m_pText);
    layout->addWidget(textGroup);

    auto* propertyGroup = new QGroupBox(QStringLiteral("文字属性"), this);
    auto* propertyLayout = new QHBoxLayout(propertyGroup);
    m_pFontButton = Button(propertyGroup, "文字属性设置", 1070);
    connect(m_pFontButton, &QPushButton::clicked, this, [this] { OnFontButton(); });
    propertyLayout->addWidget(m_pFontButton);
    propertyLayout->addStretch();
    propertyLayout->addWidget(new QLabel(QStringLiteral("角度"), propertyGroup));
    m_pAngle = new QSpinBox(propertyGroup);
    m_pAngle->setObjectName(QStringLiteral("1071"));
    m_pAngle->setRange(-kMaxAngle, kMaxAngle);
    propertyLayout->addWidget(m_pAngle);
    layout->addWidget(propertyGroup);

    auto* namesGroup = new QGroupBox(QStringLiteral("添加服装专业名称"), this);
    auto* grid = new QGridLayout(namesGroup);
    m_pSizeCombo = new QComboBox(namesGroup);
    m_pSizeCombo->setObjectName(QStringLiteral("1127"));
    m_pPartCombo = new QComboBox(namesGroup);
    m_pPartCombo->setObjectName(QStringLiteral("1123"));
    m_pAddSize = Button(namesGroup, "添加号型名称", 1124);
    m_pAddNet = Button(namesGroup, "添加部位净尺寸", 1125);
    m_pAddGrading = Button(namesGroup, "添加部位档差", 1126);
    connect(m_pAddSize, &QPushButton::clicked, this, [this] { OnAddSizeName(); });
    connect(m_pAddNet, &QPushButton::clicked, this, [this] { OnAddPartNetSize(); });
    connect(m_pAddGrading, &QPushButton::clicked, this, [this] { OnAddPartGrading(); });
    grid->addWidget(m_pSizeCombo, 0, 0);
    grid->addWidget(m_pAddSize, 0, 1);
    grid->addWidget(m_pPartCombo, 1, 0);
    grid->addWidget(m_pAddNet, 1, 1);
    grid->addWidget(m_pAddGrading, 2, 1);
    layout->addWidget(namesGroup);

    AddOkCancel(layout);
}

int CTextSettingDlg::DisplayUnit()
{
    int unit = GetProfileInt(kSettings, "Scale Int Item", 1);
    if (CMainFrame* frame = GetMainFrame())
        if (CDesignDoc* doc = frame->GetActiveDocument())
            unit = doc->m_nUnit;
    return unit;
}

double CTextSettingDlg::UnitFactor(int unit)
{
    switch (unit) {
    case 1:
        return 0.1;
    case 2:
        return 1.0 / 25.4;
    case 3:
        return 1.0 / 33.333;
    default:
        return 1.0;
    }
}

void CTextSettingDlg::ShowValues()
{
    m_pText->setPlainText(TextForEdit(m_strText));
    m_pAngle->setValue(m_nAngle);
    SelectText(m_pSizeCombo, m_strSizeName);
    SelectText(m_pPartCombo, m_strPartName);
}

void CTextSettingDlg::LoadValues()
{
    m_sizes.clear();
    m_pSizeCombo->clear();
    m_pPartCombo->clear();
    ShowValues();
    if (LoadSizeTable(UnitFactor(DisplayUnit())))
        ShowValues();
}

bool CTextSettingDlg::LoadSizeTable(double factor)
{
    const std::string path = GetProfileString(kSettings, "Size File Name");
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    CSizeTableFile table;
    std::string error;
    switch (table.Load(path, error)) {
    case CSizeTableFile::noTable:
        return false;
    case CSizeTableFile::failed:
        ShowMessageBox("无法读取号型尺寸表：\n" + error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    case CSizeTableFile::loaded:
        break;
    }
    // The part name is the text between a heading's "(" and ")".
    std::vector<std::string> parts;
    for (const std::string& heading : table.m_headings) {
        std::string name, meaning;
        CSizeTableFile::SplitHeading(heading, name, meaning);
        parts.push_back(meaning);
        m_pPartCombo->addItem(FromGb(meaning));
    }
    if (!parts.empty())
        m_strPartName = parts.back();
    m_strSizeName = table.m_strBaseName;
    for (const SizeRecord& record : table.m_sizes) {
        SizeEntry entry;
        entry.m_strName = record.m_strName;
        for (size_t i = 0; i < parts.size(); ++i) {
            const double mm = i < record.m_values.size() ? static_cast<double>(record.m_values[i]) : 0.0;
            entry.m_parts.push_back({parts[i], static_cast<float>(mm * factor)});
        }
        m_pSizeCombo->addItem(FromGb(record.m_strName));
        m_sizes.push_back(std::move(entry));
    }
    return true;
}

bool CTextSettingDlg::CheckValues()
{
    const std::string gb = TextWithCrLf(m_pText->toPlainText());
    // Characters, as the text edit counts them: a GB character is one whatever its bytes.
    const int length = static_cast<int>(QString::fromStdString(GbToUtf8(gb)).size());
    if (length > kMaxTextLength) {
        char text[64];
        std::snprintf(text, sizeof text, "请输入不超过 %d 个字符。", kMaxTextLength);
        ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        m_pText->setFocus();
        return false;
    }
    return true;
}

void CTextSettingDlg::StoreValues()
{
    m_strText = TextWithCrLf(m_pText->toPlainText());
    m_nAngle = m_pAngle->value();
    m_strSizeName = ToGb(m_pSizeCombo->currentText());
    m_strPartName = ToGb(m_pPartCombo->currentText());
}

void CTextSettingDlg::OnOK()
{
    // The view takes the font and colour only when the OK stands.
    if (!CheckValues())
        return;
    if (CMainFrame* frame = GetMainFrame())
        if (CDesignView* view = frame->GetActiveView()) {
            if (m_pLogFont)
                view->TextFont = *m_pLogFont;
            view->TextColor = m_crColor;
        }
    CDialog::OnOK();
}

void CTextSettingDlg::OnFontButton()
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

void CTextSettingDlg::InsertAtCaret(const std::string& gbText)
{
    m_pText->insertPlainText(FromGb(gbText));
}

void CTextSettingDlg::OnAddSizeName()
{
    InsertAtCaret(" " + ToGb(m_pSizeCombo->currentText()));
}

float CTextSettingDlg::PartValue(const std::string& size, const std::string& part) const
{
    float value = 0.0f;
    for (const SizeEntry& entry : m_sizes) {
        if (entry.m_strName != size)
            continue;
        for (const PartVariable& p : entry.m_parts)
            if (p.m_strName == part) {
                value = p.m_fValue;
                break;
            }
    }
    return value;
}

void CTextSettingDlg::OnAddPart()
{
    if (m_strPartName.empty())
        ShowMessageBox("请设置号型尺寸！", MB_OK | MB_ICONEXCLAMATION);
    const std::string part = ToGb(m_pPartCombo->currentText());
    const float value = PartValue(ToGb(m_pSizeCombo->currentText()), part);
    char number[64];
    std::snprintf(number, sizeof number, "%.2f ", static_cast<double>(value));
    InsertAtCaret(" " + part + number);
}

void CTextSettingDlg::OnAddPartNetSize()
{
    OnAddPart();
}

void CTextSettingDlg::OnAddPartGrading()
{
    OnAddPart();
}
