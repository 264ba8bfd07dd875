#include "dialogs/BlockInsertDlg.h"

#include "SortedComboBox.h"
#include "dialogs/BlockSaveDlg.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

void LocateBlockLibraryFile()
{
    BlockLibraryPath = LocateLibraryFile("Internal Block  File Name", "Internalblock.blk");
}

// ---- CBlockBrowserWnd ----

CBlockBrowserWnd::CBlockBrowserWnd(int cellWidth, int cellHeight, int columns, int rows, QWidget* parent)
    : CThumbnailGrid(cellWidth, cellHeight, columns, rows, parent)
{
    setObjectName(QStringLiteral("1101"));
}

CBlockBrowserWnd::~CBlockBrowserWnd() = default;

void CBlockBrowserWnd::SetSource(int showInternal, const std::string& path)
{
    ShowInternal = showInternal;
    FilePath = path;
}

void CBlockBrowserWnd::LoadBlocks()
{
    if (ShowInternal == 1) {
        Library.LoadInternal();
        Count = static_cast<int>(Library.InternalBlocks.size());
    } else {
        Library.LoadFile(FilePath);
        Count = static_cast<int>(Library.FileBlocks.size());
    }
    ResetLayout();
}

void CBlockBrowserWnd::Clear()
{
    Library.Clear();
    Count = 0;
    FirstIndex = 0;
}

void CBlockBrowserWnd::ResetLayout()
{
    ResetScroll();
}

CDrawBlock* CBlockBrowserWnd::BlockAt(int index) const
{
    const std::vector<CDrawBlock*>& list = ShowInternal == 1 ? Library.InternalBlocks : Library.FileBlocks;
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)];
}

void CBlockBrowserWnd::SelectBlock(const std::string& category, const std::string& name)
{
    for (int i = 0; i < Count; ++i) {
        const CDrawBlock* block = BlockAt(i);
        if (block && block->m_strCategory == category && block->m_strName == name) {
            if (Pane)
                Pane->Selected = i;
            ScrollToShow(i);
            return;
        }
    }
}

void CBlockBrowserWnd::OnCellClicked(int index)
{
    if (index == -1 || !Pane)
        return;
    Pane->Selected = index;
    if (const CDrawBlock* block = BlockAt(index))
        Pane->ShowBlockTexts(block->m_strCategory, block->m_strName, block->m_strDescription);
}

void CBlockBrowserWnd::DrawCell(CDC* dc, int index, int left, int top)
{
    DrawBlockThumbnail(BlockAt(index), dc, left + 5, top + 5, left + CellWidth + 4, top + CellHeight + 4);
}

// ---- CBlockPreviewPane ----

CBlockPreviewPane::CBlockPreviewPane(CBlockInsertDlg* dialog, QWidget* parent) : QWidget(parent), m_pDialog(dialog)
{
    setObjectName(QStringLiteral("1001"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Browser = new CBlockBrowserWnd(60, 60, 4, 2, this);
    Browser->Pane = this;
    layout->addWidget(Browser);
}

void CBlockPreviewPane::RefreshBrowser()
{
    Browser->update();
}

void CBlockPreviewPane::ClearBrowser()
{
    Browser->Clear();
}

void CBlockPreviewPane::ShowBlockTexts(const std::string& category, const std::string& name,
                                       const std::string& description)
{
    if (m_pDialog)
        m_pDialog->ShowTexts(category, name, description);
}

// ---- CBlockInsertDlg ----

namespace {

const LibraryChooseTexts kBlockChooseTexts = {"块插入", "内部块", "1145", "Orvane专业库", "1146", "块选择", "删   除"};

} // namespace

CBlockInsertDlg::CBlockInsertDlg(QWidget* parent) : CLibraryChooseDlg(kTemplateId, kBlockChooseTexts, parent)
{
    m_pPane = new CBlockPreviewPane(this, this);
    PlaceGrid(m_pPane);
    connect(m_pDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bSettingDescription)
            OnDescriptionEdited();
    });
    m_pDescription->installEventFilter(this);
}

CBlockInsertDlg::~CBlockInsertDlg()
{
    // No edit ends while the dialog goes: its boxes may already be gone.
    m_pDescription->removeEventFilter(this);
}

void CBlockInsertDlg::LoadValues()
{
    Chosen = 0;
    ChosenBlock.reset();
    m_pInternal->setChecked(true);
    m_pDelete->setEnabled(true);
    OnInternal();
}

void CBlockInsertDlg::SetDescription(const std::string& gb)
{
    m_bSettingDescription = true;
    m_pDescription->setPlainText(LibraryText(gb));
    m_bSettingDescription = false;
}

void CBlockInsertDlg::OnInternal()
{
    OnDescriptionFinished();
    ShowSource(true);
    m_pDescription->setEnabled(true);
    m_pPane->Selected = -1;
    m_pPane->ClearBrowser();
    m_pPane->Browser->SetSource(1, std::string());
    m_pPane->Browser->LoadBlocks();
    m_pPane->RefreshBrowser();
    FillCategoryBox();
}

void CBlockInsertDlg::OnExternal()
{
    OnDescriptionFinished();
    ShowSource(false);
    m_pDescription->setEnabled(false);
}

void CBlockInsertDlg::OnBrowse()
{
    const std::optional<std::string> path = AskLibraryFile("BLK", "外部块文件");
    if (!path || path->empty())
        return;
    OnDescriptionFinished();
    FilePath = *path;
    m_pPath->setText(QString::fromStdString(FilePath));
    m_pPane->Selected = -1;
    m_pPane->ClearBrowser();
    m_pPane->Browser->SetSource(0, FilePath);
    m_pPane->Browser->LoadBlocks();
    m_pPane->RefreshBrowser();
    FillCategoryBox();
}

void CBlockInsertDlg::FillCategoryBox()
{
    m_pPane->Browser->Library.GetBlockInfo(Entries);
    ::FillCategoryBox(m_pCategory, Entries);
}

void CBlockInsertDlg::OnName(const QString& text)
{
    OnDescriptionFinished();
    const std::string category = LibraryBytes(m_pCategory->GetText());
    const std::string name = LibraryBytes(text);
    // The last entry of that category and name gives the description.
    std::string description;
    for (const LibraryEntryInfo& entry : Entries)
        if (entry.m_strCategory == category && entry.m_strName == name)
            description = entry.m_strDescription;
    SetDescription(description);
    m_pPane->Browser->SelectBlock(category, name);
}

void CBlockInsertDlg::OnDescriptionEdited()
{
    if (m_nEditedBlock != -1)
        return;
    const int selected = m_pPane->Selected;
    if (selected == -1 || m_pPane->Browser->Library.Source != 0 || m_pPane->Browser->BlockAt(selected) == nullptr)
        return;
    m_nEditedBlock = selected;
}

void CBlockInsertDlg::OnDescriptionFinished()
{
    const int edited = m_nEditedBlock;
    m_nEditedBlock = -1;
    if (edited == -1)
        return;
    CBlockLibrary& library = m_pPane->Browser->Library;
    CDrawBlock* block = m_pPane->Browser->BlockAt(edited);
    if (block == nullptr || library.Source != 0)
        return;
    const std::string text = LibraryBytes(m_pDescription->toPlainText());
    if (text == block->m_strDescription)
        return;
    const std::string old = block->m_strDescription;
    block->m_strDescription = text;
    if (!library.SaveInternal()) {
        block->m_strDescription = old;
        if (m_pPane->Selected == edited)
            SetDescription(old);
    }
    library.GetBlockInfo(Entries);
}

bool CBlockInsertDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pDescription && event->type() == QEvent::FocusOut)
        OnDescriptionFinished();
    return CLibraryChooseDlg::eventFilter(watched, event);
}

void CBlockInsertDlg::ShowTexts(const std::string& category, const std::string& name, const std::string& description)
{
    OnDescriptionFinished();
    m_pCategory->SetText(LibraryText(category));
    m_pName->SetText(LibraryText(name));
    SetDescription(description);
}

void CBlockInsertDlg::OnDelete()
{
    OnDescriptionFinished();
    const std::string category = LibraryBytes(m_pCategory->GetText());
    const std::string name = LibraryBytes(m_pName->GetText());
    if (category.empty() || name.empty())
        return;
    if (!m_pPane->Browser->Library.DeleteBlock(category, name))
        return;
    m_pPane->Selected = -1;
    m_pPane->ClearBrowser();
    m_pPane->Browser->LoadBlocks();
    m_pPane->RefreshBrowser();
    FillCategoryBox();
    m_pName->ResetContent();
    m_pCategory->SetText(QString());
    SetDescription(std::string());
}

void CBlockInsertDlg::OnOK()
{
    OnDescriptionFinished();
    Chosen = 0;
    ChosenBlock.reset();
    if (m_pPane->Selected != -1)
        if (CDrawBlock* block = m_pPane->Browser->BlockAt(m_pPane->Selected)) {
            ChosenBlock.reset(dynamic_cast<CDrawBlock*>(CloneObject(block)));
            Chosen = ChosenBlock ? 1 : 0;
        }
    accept();
}

void CBlockInsertDlg::reject()
{
    OnDescriptionFinished();
    CLibraryChooseDlg::reject();
}
