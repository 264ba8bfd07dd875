#include "dialogs/FabricListDlg.h"

#include "TextCodec.h"
#include "app/ClothInfo.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace {

// The template's dialog units in pixels of the dialog's font: a quarter of the average
// character width across, an eighth of the character height down.
QRect DialogRect(const QFontMetrics& fm, int x, int y, int w, int h)
{
    const int cx = fm.averageCharWidth();
    const int cy = fm.height();
    return {x * cx / 4, y * cy / 8, w * cx / 4, h * cy / 8};
}

} // namespace

CFabricListDlg::CFabricListDlg(const std::vector<CClothInfo*>& fabrics, QWidget* parent) : CDialog(IDD, parent)
{
    for (CClothInfo* fabric : fabrics)
        m_fabricList.emplace_back(fabric);

    setWindowTitle(QStringLiteral("库内布料"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(10);
    setFont(font);
    const QFontMetrics fm(font);
    setFixedSize(DialogRect(fm, 0, 0, 111, 101).size());

    auto* frame = new QGroupBox(QStringLiteral(" 选择布料名"), this);
    frame->setGeometry(DialogRect(fm, 9, 4, 93, 72));
    m_listBox = new QListWidget(this);
    m_listBox->setObjectName(QString::number(IDC_FABRIC_LIST));
    m_listBox->setSortingEnabled(false);
    m_listBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_listBox->setGeometry(DialogRect(fm, 14, 14, 83, 56));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(DialogRect(fm, 16, 82, 37, 12));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(DialogRect(fm, 58, 82, 37, 12));

    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A change of the selection (not of the focus item, which the list moves on its own).
    connect(m_listBox, &QListWidget::itemSelectionChanged, this, [this] { OnSelChangeFabricList(); });
    connect(this, &QDialog::finished, this, [this](int) { OnDestroy(); });
}

CFabricListDlg::~CFabricListDlg()
{
    OnDestroy();
}

void CFabricListDlg::OnInitDialog()
{
    const QSignalBlocker quiet(m_listBox);
    m_listBox->clear();
    for (const auto& fabric : m_fabricList)
        m_listBox->addItem(QString::fromStdString(GbToUtf8(fabric->GetName())));
    m_listBox->setCurrentRow(-1);
    m_listBox->clearSelection();
}

void CFabricListDlg::OnSelChangeFabricList()
{
    const QList<QListWidgetItem*> selected = m_listBox->selectedItems();
    if (selected.isEmpty())
        return;
    const std::string text = selected.front()->text().toStdString();
    for (const auto& fabric : m_fabricList) {
        m_pChosenFabric = fabric.get();
        if (GbToUtf8(fabric->GetName()) == text)
            break;
    }
    if (m_pChosenFabric)
        if (CMessageTarget* main = GetMainWnd())
            main->SendMessage(WM_LIBRARY_FABRIC_CHOSEN, reinterpret_cast<uintptr_t>(m_pChosenFabric), 0);
}

void CFabricListDlg::OnDestroy()
{
    m_pChosenFabric = nullptr;
    while (!m_fabricList.empty())
        m_fabricList.pop_back();
}
