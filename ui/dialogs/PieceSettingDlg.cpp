#include "PieceSettingDlg.h"

#include "SizeTableFile.h"
#include "cutpieces/CutPieceInfo.h"

#include "Deliverable.h"
#include "MessageBox.h"
#include "TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

namespace {

constexpr unsigned kPieceDlgId = 233;

const char* const kPieceDlgNames[] = {
    "前身片", "后身片",   "前侧片", "后侧片", "侧片",   "门襟",   "挂面",   "领面", "领底",   "领托",
    "领贴",   "前领贴",   "后领贴", "袖片",   "大袖",   "小袖",   "前袖",   "后袖", "袖克夫", "袖叉",
    "下摆",   "下摆克夫", "过肩",   "育克",   "前育克", "后育克", "口袋",   "垫布", "嵌条",   "后叉",
    "侧叉",   "裙前片",   "裙后片", "裙腰",   "腰袢",   "裙叉",   "搭门",   "背带", "裤前片", "裤后片",
    "裤腰",   "裤袋",     "里襟",   "贴边",   "黑炭衬", "马尾衬", "粘合衬", "胸棉", "有纺衬"};
const char* const kPieceDlgMaterials[] = {"面料1", "面料2", "面料3", "里料1", "里料2", "衬料1", "衬料2"};
const char* const kPieceDlgAddedMaterials[] = {"面板", "里板", "衬板", "净板", "毛板"};

QString PieceDlgText(const std::string& gb)
{
    return QString::fromStdString(GbToUtf8(gb));
}
std::string PieceDlgGb(const QString& text)
{
    return Utf8ToGb(text.toStdString());
}

} // namespace

CPieceSettingDlg::CPieceSettingDlg(CutPieceInfo* info, QWidget* parent, std::string sizeFile)
    : CDialog(kPieceDlgId, parent), m_pInfo(info), m_strSizeFile(std::move(sizeFile)),
      m_bGrading(CurrentDeliverable() == Deliverable::Gradora)
{
    setWindowTitle(QStringLiteral("裁片设置"));
    auto* layout = new QVBoxLayout(this);

    auto* naming = new QGroupBox(QStringLiteral("裁片命名"), this);
    auto* namingForm = new QFormLayout(naming);
    auto makeCombo = [this, naming](const char* id) {
        auto* combo = new QComboBox(naming);
        combo->setObjectName(QString::fromLatin1(id));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // What is typed stays as typed: "面料" is not completed to an entry such as "面料1".
        combo->setCompleter(nullptr);
        if (m_bGrading)
            combo->lineEdit()->setMaxLength(kMaxFieldChars);
        return combo;
    };
    m_pName = makeCombo("1054");
    for (const char* name : kPieceDlgNames)
        m_pName->addItem(QString::fromUtf8(name));
    namingForm->addRow(QStringLiteral("名称"), m_pName);
    m_pMaterial = makeCombo("1055");
    for (const char* name : kPieceDlgMaterials)
        m_pMaterial->addItem(QString::fromUtf8(name));
    namingForm->addRow(QStringLiteral("物料"), m_pMaterial);
    m_pSize = makeCombo("1058");
    // The grading program keeps a piece's size: it is one size of a graded group.
    m_pSize->setEnabled(!m_bGrading);
    namingForm->addRow(QStringLiteral("号型"), m_pSize);
    m_pStyle = new QLabel(naming);
    m_pStyle->setObjectName(QStringLiteral("1056"));
    namingForm->addRow(QStringLiteral("款号"), m_pStyle);
    layout->addWidget(naming);

    auto* counts = new QGroupBox(QStringLiteral("裁片数量"), this);
    auto* countForm = new QFormLayout(counts);
    m_pTotal = new QLineEdit(counts);
    m_pTotal->setObjectName(QStringLiteral("1068"));
    m_pTotal->setReadOnly(!m_bGrading);
    if (m_bGrading)
        m_pTotal->setValidator(new QIntValidator(0, kMaxTotal, m_pTotal));
    countForm->addRow(QStringLiteral("套内片数"), m_pTotal);
    m_pPieces = new QSpinBox(counts);
    m_pPieces->setObjectName(QStringLiteral("1059"));
    m_pPieces->setRange(0, kMaxCount);
    countForm->addRow(QStringLiteral("片数"), m_pPieces);
    m_pFlipped = new QSpinBox(counts);
    m_pFlipped->setObjectName(QStringLiteral("1060"));
    m_pFlipped->setRange(0, kMaxCount);
    countForm->addRow(QStringLiteral("翻转片数"), m_pFlipped);
    m_pLayNote = new QLabel(
        QStringLiteral("排料程序每个裁片最多排 %1 片：套内片数超过 %1 的裁片不能调入排料。").arg(kMaxLaidCount),
        counts);
    m_pLayNote->setWordWrap(true);
    m_pLayNote->setVisible(false);
    countForm->addRow(m_pLayNote);
    m_pSymmetric = new QCheckBox(QStringLiteral("对称片"), counts);
    m_pSymmetric->setObjectName(QStringLiteral("1034"));
    m_pSymmetric->setEnabled(false);
    countForm->addRow(m_pSymmetric);
    layout->addWidget(counts);

    m_pRemark = new QPlainTextEdit(this);
    m_pRemark->setObjectName(QStringLiteral("1064"));
    layout->addWidget(new QLabel(QStringLiteral("备注"), this));
    layout->addWidget(m_pRemark);
    connect(m_pRemark, &QPlainTextEdit::textChanged, this, [this] {
        // The field takes at most 50 characters.
        const QString text = m_pRemark->toPlainText();
        if (text.size() > kMaxRemarkChars) {
            m_pRemark->setPlainText(text.left(kMaxRemarkChars));
            m_pRemark->moveCursor(QTextCursor::End);
        }
    });

    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    layout->addWidget(box);

    connect(m_pPieces, &QSpinBox::valueChanged, this, [this](int) { ShowTotal(); });
    connect(m_pFlipped, &QSpinBox::valueChanged, this, [this](int) { ShowTotal(); });
    connect(m_pTotal, &QLineEdit::textChanged, this, [this](const QString&) { ShowLayNote(); });
}

void CPieceSettingDlg::SetInfoText(const std::string& text)
{
    m_pStyle->setText(PieceDlgText(text).left(kMaxFieldChars));
}

int CPieceSettingDlg::PiecesPerSet() const
{
    if (!m_bGrading)
        return m_pPieces->value() + m_pFlipped->value();
    bool ok = false;
    const int typed = m_pTotal->text().trimmed().toInt(&ok);
    return ok ? typed : -1;
}

void CPieceSettingDlg::ShowTotal()
{
    m_pTotal->setText(QString::number(m_pPieces->value() + m_pFlipped->value()));
}

void CPieceSettingDlg::ShowLayNote()
{
    m_pLayNote->setVisible(PiecesPerSet() > kMaxLaidCount);
}

void CPieceSettingDlg::LoadValues()
{
    if (!m_pInfo)
        return;
    const int total = m_pInfo->GetInt(CutPieceInfo::kPieceCount);
    const int flipped = m_pInfo->GetInt(CutPieceInfo::kFlippedCount);
    m_pFlipped->setValue(flipped);
    m_pPieces->setValue(total - flipped);
    if (m_bGrading)
        m_pTotal->setText(QString::number(total));
    else
        ShowTotal();
    m_pSymmetric->setChecked(m_pInfo->GetInt(CutPieceInfo::kSymmetric) != 0);
    m_pRemark->setPlainText(PieceDlgText(m_pInfo->GetRemark()));
    m_pName->setEditText(PieceDlgText(m_pInfo->GetText(CutPieceInfo::kName)));
    while (m_pMaterial->count() > static_cast<int>(std::size(kPieceDlgMaterials)))
        m_pMaterial->removeItem(m_pMaterial->count() - 1);
    for (const char* name : kPieceDlgAddedMaterials)
        m_pMaterial->addItem(QString::fromUtf8(name));
    m_pMaterial->setEditText(PieceDlgText(m_pInfo->GetText(CutPieceInfo::kMaterial)));
    const std::string size = m_pInfo->GetText(CutPieceInfo::kSizeName);
    m_pSize->clear();
    m_pSize->setEditText(PieceDlgText(size));
    if (!size.empty())
        return;
    // A piece without a size: the sizes of the current size table, its base size chosen.
    const std::string& path = m_strSizeFile;
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return;
    CSizeTableFile table;
    std::string error;
    if (table.Load(path, error) != CSizeTableFile::loaded)
        return;
    for (const SizeRecord& record : table.m_sizes)
        m_pSize->addItem(PieceDlgText(record.m_strName));
    m_pSize->model()->sort(0);
    m_pSize->setCurrentIndex(m_pSize->findText(PieceDlgText(table.m_strBaseName)));
    m_pSize->setEditText(PieceDlgText(table.m_strBaseName));
}

bool CPieceSettingDlg::CheckValues()
{
    const QString name = m_pName->currentText(), material = m_pMaterial->currentText(), size = m_pSize->currentText();
    const int maxName = m_bGrading ? kMaxFieldChars : kMaxNameChars;
    if (name.size() > maxName || material.size() > kMaxFieldChars || size.size() > kMaxFieldChars) {
        ShowMessageBox("请输入不超过 " + std::to_string(name.size() > maxName ? maxName : kMaxFieldChars) + " 个字符。",
                       MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const int total = PiecesPerSet();
    if (total < 0 || total > kMaxTotal) {
        ShowMessageBox("请输入一个介于 0 和 " + std::to_string(kMaxTotal) + " 之间的整数。", MB_OK | MB_ICONEXCLAMATION);
        m_pTotal->setFocus();
        return false;
    }
    // The texts as they will be stored: cut to 19 bytes.
    CutPieceInfo probe;
    probe.SetText(CutPieceInfo::kName, PieceDlgGb(name));
    probe.SetText(CutPieceInfo::kMaterial, PieceDlgGb(material));
    probe.SetText(CutPieceInfo::kSizeName, PieceDlgGb(size));
    if (probe.GetText(CutPieceInfo::kName).empty() || probe.GetText(CutPieceInfo::kMaterial).empty() ||
        probe.GetText(CutPieceInfo::kSizeName).empty()) {
        ShowMessageBox("必须设置名称,物料,号型!", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CPieceSettingDlg::StoreValues()
{
    if (!m_pInfo)
        return;
    m_pInfo->SetInt(CutPieceInfo::kSymmetric, m_pSymmetric->isChecked() ? 1 : 0);
    m_pInfo->SetInt(CutPieceInfo::kFlippedCount, m_pFlipped->value());
    m_pInfo->SetInt(CutPieceInfo::kPieceCount, PiecesPerSet());
    m_pInfo->SetRemark(PieceDlgGb(m_pRemark->toPlainText()));
    m_pInfo->SetText(CutPieceInfo::kMaterial, PieceDlgGb(m_pMaterial->currentText()));
    m_pInfo->SetText(CutPieceInfo::kSizeName, PieceDlgGb(m_pSize->currentText()));
    m_pInfo->SetText(CutPieceInfo::kName, PieceDlgGb(m_pName->currentText()));
}
