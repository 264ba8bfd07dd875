#include "dialogs/BlockSaveDlg.h"

#include "DC.h"
#include "MessageBox.h"
#include "PainterDC.h"
#include "SortedComboBox.h"
#include "TextCodec.h"
#include "base/DrawObj.h"
#include "lines/DrawBlock.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

void DrawBlockThumbnail(CDrawBlock* block, CDC* dc, int left, int top, int right, int bottom)
{
    if (block == nullptr || dc == nullptr)
        return;
    dc->SetBkMode(TRANSPARENT);
    const float rect[4] = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                           static_cast<float>(bottom)};
    // The preview draws in tenths of a millimetre: the factors make its fit one of pixels.
    const float sx = 254.0f / static_cast<float>(dc->GetResolutionX());
    const float sy = 254.0f / static_cast<float>(dc->GetResolutionY());
    block->DrawPreview(rect, dc, sx, 0, 0, sy);
}

// ---- CBlockThumbStatic ----

CBlockThumbStatic::CBlockThumbStatic(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("1134"));
    setFrameShape(QFrame::Box);
    setMinimumSize(120, 90);
}

void CBlockThumbStatic::SetBlock(CDrawBlock* block)
{
    Block = block;
    update();
}

void CBlockThumbStatic::Paint(CDC* dc)
{
    if (Block)
        DrawBlockThumbnail(Block, dc, 0, 0, width(), height());
}

void CBlockThumbStatic::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    CPainterDC dc(this);
    Paint(&dc);
}

// ---- CBlockSaveDlg ----

CBlockSaveDlg::CBlockSaveDlg(CDrawBlock* block, QWidget* parent) : CDialog(kTemplateId, parent), Block(block)
{
    setWindowTitle(QStringLiteral("块保存对话框"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    auto* props = new QGroupBox(QStringLiteral("属性"), this);
    auto* form = new QFormLayout(props);
    m_pCategory = new CSortedComboBox(props);
    m_pCategory->setObjectName(QStringLiteral("1131"));
    form->addRow(QStringLiteral("块类别"), m_pCategory);
    m_pName = new QLineEdit(props);
    m_pName->setObjectName(QStringLiteral("1130"));
    form->addRow(QStringLiteral("块名称"), m_pName);
    m_pDescription = new QPlainTextEdit(props);
    m_pDescription->setObjectName(QStringLiteral("1129"));
    m_pDescription->setFixedHeight(60);
    form->addRow(QStringLiteral("块描述"), m_pDescription);
    row->addWidget(props);
    auto* preview = new QGroupBox(QStringLiteral("预览"), this);
    auto* previewLayout = new QVBoxLayout(preview);
    m_pThumb = new CBlockThumbStatic(preview);
    previewLayout->addWidget(m_pThumb);
    row->addWidget(preview);

    // The description takes no more than its limit.
    connect(m_pDescription, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_pDescription->toPlainText();
        if (text.size() > kDescriptionLimit) {
            m_pDescription->setPlainText(text.left(kDescriptionLimit));
            m_pDescription->moveCursor(QTextCursor::End);
        }
    });

    AddOkCancel(layout);
}

CBlockSaveDlg::~CBlockSaveDlg() = default;

void CBlockSaveDlg::LoadValues()
{
    TextsTaken = false;
    Saved = false;
    m_pThumb->SetBlock(Block);
    m_bLibraryReported = !Library.LoadInternal();
    Library.GetBlockInfo(Entries);
    m_pCategory->ResetContent();
    for (const LibraryEntryInfo& entry : Entries) {
        const QString category = QString::fromStdString(GbToUtf8(entry.m_strCategory));
        if (m_pCategory->FindStringExact(-1, category) < 0)
            m_pCategory->AddString(category);
    }
}

void CBlockSaveDlg::OnOK()
{
    const std::string name = Utf8ToGb(m_pName->text().toStdString());
    if (name.empty()) {
        ShowMessageBox("请指定所保存块的名称！", MB_OK | MB_ICONEXCLAMATION);
        m_pName->setFocus();
        return;
    }
    m_strName = name;
    m_strCategory = Utf8ToGb(m_pCategory->GetText().toStdString());
    m_strDescription = Utf8ToGb(m_pDescription->toPlainText().left(kDescriptionLimit).toStdString());
    TextsTaken = true;
    if (Block) {
        // The library keeps a copy that carries the texts; the pattern's block gets them from the
        // caller, as an undo step of its document.
        CDrawBlock copy(*Block);
        // Outside the document the record holds no slot, and no selection or pick marks.
        copy.m_nIndex = -1;
        copy.m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED | DOS_PICKED | DOS_HIDDEN);
        copy.m_strName = m_strName;
        copy.m_strCategory = m_strCategory;
        copy.m_strDescription = m_strDescription;
        // A library that could not be read when the dialog opened was reported then: once is enough.
        Saved = Library.LoadInternal(!m_bLibraryReported) && Library.AddBlock(&copy) && Library.SaveInternal();
    }
    accept();
}
