#include "dialogs/BlockSaveDlg.h"

#include "DC.h"
#include "SortedComboBox.h"
#include "base/DrawObj.h"
#include "lines/DrawBlock.h"

#include <optional>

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

CBlockThumbStatic::CBlockThumbStatic(QWidget* parent) : CThumbnailBox(parent)
{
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

// ---- CBlockSaveDlg ----

CBlockSaveDlg::CBlockSaveDlg(CDrawBlock* block, QWidget* parent)
    : CLibrarySaveDlg(kTemplateId, "块保存对话框", "块类别", "块名称", "块描述", parent), Block(block)
{
    m_pThumb = new CBlockThumbStatic(this);
    PlaceThumbnail(m_pThumb);
}

CBlockSaveDlg::~CBlockSaveDlg() = default;

void CBlockSaveDlg::LoadValues()
{
    TextsTaken = false;
    Saved = false;
    m_pThumb->SetBlock(Block);
    m_bLibraryReported = !Library.LoadInternal();
    Library.GetBlockInfo(Entries);
    FillCategoryBox(m_pCategory, Entries);
}

void CBlockSaveDlg::OnOK()
{
    const std::optional<std::string> name = TakeName();
    if (!name)
        return;
    m_strName = *name;
    m_strCategory = LibraryBytes(m_pCategory->GetText());
    m_strDescription = TakeDescription();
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
