#include "dialogs/CustomSizeDlg.h"

#include "GridCtrl.h"
#include "MessageBox.h"
#include "StandardSeries.h"
#include "TextCodec.h"
#include "WindowCodes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int kRows = CStandardSeries::kMaxCustomRows + 1;

} // namespace

// The grid of both custom dialogs: 41 rows and 2 columns with one header row and column, column
// 0 a third and column 1 two thirds of the frame, every row 15 % of its height.
void CreateCustomGrid(CGridCtrl* grid, QWidget* frame, const char* heading0, const char* heading1)
{
    const QSize s = frame->size();
    grid->Create(CRect{0, 0, s.width(), s.height()}, frame, 0, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
    grid->SetWidthOfColumn(0, s.width() * 33 / 100);
    grid->SetWidthOfColumn(1, s.width() * 67 / 100);
    for (int row = 0; row < kRows; ++row)
        grid->SetHeightOfRow(row, s.height() * 15 / 100);
    grid->SetCellTextByKind(0, 0, heading0);
    grid->SetCellTextByKind(0, 1, heading1);
    grid->RecalcScrollBars();
}

std::vector<std::string> CustomGridTexts(const CGridCtrl* grid)
{
    std::vector<std::string> texts;
    for (int row = 1; row < grid->m_nRowCount; ++row)
        texts.push_back(Utf8ToGb(grid->GetCellText(row, 1)));
    return texts;
}

void AddCustomButtons(CDialog* dialog, QBoxLayout* layout, const std::function<void()>& ok)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* okButton = new QPushButton(QStringLiteral("确定"), dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    okButton->setDefault(true);
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addLayout(buttons);
}

CCustomSizeDlg::CCustomSizeDlg(QWidget* parent) : CDialog(IDD_CUSTOM_SIZE, parent)
{
    setWindowTitle(QStringLiteral("自定义号型"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入号型名称"), this));
    m_pName = new QLineEdit(this);
    layout->addWidget(m_pName);
    auto* group = new QGroupBox(QStringLiteral("请依次输入号型"), this);
    auto* inner = new QVBoxLayout(group);
    m_pFrame = new QWidget(group);
    m_pFrame->setFixedSize(240, 200);
    inner->addWidget(m_pFrame);
    layout->addWidget(group);
    AddCustomButtons(this, layout, [this] { OnOK(); });
    m_pGrid = new CGridCtrl(kRows, 2, 1, 1);
}

CCustomSizeDlg::~CCustomSizeDlg()
{
    // The grid belongs to its frame once created; a dialog that never opened still owns it.
    if (!m_pGrid->parent())
        delete m_pGrid;
}

void CCustomSizeDlg::LoadValues()
{
    if (!m_pGrid->HasWindow()) {
        CreateCustomGrid(m_pGrid, m_pFrame, "号型序号", "号型");
        for (int row = 1; row < kRows; ++row) {
            char heading[16];
            std::snprintf(heading, sizeof heading, " %d", row);
            m_pGrid->SetCellTextByKind(row, 0, heading);
        }
    }
    m_pName->setText(QString::fromStdString(GbToUtf8(m_strName)));
}

void CCustomSizeDlg::StoreValues()
{
    m_strName = Utf8ToGb(m_pName->text().toStdString());
}

std::vector<std::string> CCustomSizeDlg::GetSizes() const
{
    return CustomGridTexts(m_pGrid);
}

void CCustomSizeDlg::OnOK()
{
    StoreValues();
    const std::vector<std::string> sizes = GetSizes();
    const std::string refusal = CStandardSeries::CheckCustomSeries(m_strName, sizes);
    if (!refusal.empty()) {
        ShowMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const auto replace = [](const std::string& name) {
        char text[512];
        std::snprintf(text, sizeof text, "与已有号型名称%s重复,是否替换？", GbToUtf8(name).c_str());
        return ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    if (CStandardSeries::SaveCustomSeries(m_strName, sizes, replace) == CStandardSeries::saved)
        accept();
}
