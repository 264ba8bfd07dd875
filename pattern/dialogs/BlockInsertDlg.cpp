#include "dialogs/BlockInsertDlg.h"

#include "DC.h"
#include "FileDialog.h"
#include "FilePattern.h"
#include "PainterDC.h"
#include "SettingsStore.h"
#include "SortedComboBox.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "dialogs/BlockSaveDlg.h"
#include "dialogs/DialogHelpers.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "process/Profile.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kBlockFileValue = "Internal Block  File Name";
constexpr const char* kBlockFileName = "Internalblock.blk";

QString FromGb(const std::string& gb) { return QString::fromStdString(GbToUtf8(gb)); }
std::string ToGb(const QString& text) { return Utf8ToGb(text.toStdString()); }

} // namespace

void LocateBlockLibraryFile()
{
    const std::string stored = GetProfileString(kSettings, kBlockFileValue);
    if (!stored.empty()) {
        BlockLibraryPath = stored;
        return;
    }
    // The user's own data folder: the program's folder is not the user's to write.
    BlockLibraryPath = (std::filesystem::path(CSettingsStore::Directory()) / kBlockFileName).string();
    WriteProfileString(kSettings, kBlockFileValue, BlockLibraryPath);
}

// ---- CBlockBrowserWnd ----

CBlockBrowserWnd::CBlockBrowserWnd(int cellWidth, int cellHeight, int columns, int rows, QWidget* parent)
    : QWidget(parent), Columns(columns), Rows(rows), CellWidth(cellWidth), CellHeight(cellHeight)
{
    setObjectName(QStringLiteral("1101"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pScrollBar->hide();
    const int w = Columns * (CellWidth + 10);
    const int h = Rows * (CellHeight + 10);
    setFixedSize(w + m_pScrollBar->sizeHint().width(), h);
    m_pScrollBar->setGeometry(w, 0, m_pScrollBar->sizeHint().width(), h);
    // The scroll bar's requests come as the codes of a vertical scroll; the bar then shows the
    // position the browser chose.
    connect(m_pScrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) {
        int code = -1;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: break;
        }
        if (code >= 0)
            OnVScroll(code, m_pScrollBar->sliderPosition());
        m_pScrollBar->setSliderPosition(m_nPosition);
    });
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

int CBlockBrowserWnd::ScrollMax() const
{
    const int m = (Count - 1) / Columns - Rows + 1;
    return m > 0 ? m : 0;
}

bool CBlockBrowserWnd::ScrollBarShown() const { return !m_pScrollBar->isHidden(); }

void CBlockBrowserWnd::ResetLayout()
{
    FirstIndex = 0;
    Selected = -1;
    m_nPosition = 0;
    if (Count > Columns * Rows) {
        m_pScrollBar->setRange(0, ScrollMax());
        m_pScrollBar->setSingleStep(1);
        m_pScrollBar->setPageStep(Rows);
        m_pScrollBar->setValue(0);
        m_pScrollBar->show();
    } else
        m_pScrollBar->hide();
    update();
}

int CBlockBrowserWnd::CellAt(int x, int y) const
{
    if (x < 0 || y < 0)
        return -1;
    const int col = x / (CellWidth + 10);
    const int row = y / (CellHeight + 10);
    if (col >= Columns || row >= Rows)
        return -1;
    const int index = Columns * row + FirstIndex + col;
    return index < Count ? index : -1;
}

CDrawBlock* CBlockBrowserWnd::BlockAt(int index) const
{
    const std::vector<CDrawBlock*>& list = ShowInternal == 1 ? Library.InternalBlocks : Library.FileBlocks;
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)];
}

void CBlockBrowserWnd::SetPosition(int position)
{
    m_nPosition = position;
    m_pScrollBar->setValue(position);
    FirstIndex = Columns * position;
    update();
}

void CBlockBrowserWnd::OnVScroll(int code, int thumb)
{
    const int max = ScrollMax();
    int position = m_nPosition;
    switch (code) {
    case SB_LINEUP:
        if (position > 0)
            --position;
        break;
    case SB_LINEDOWN:
        if (position < max)
            ++position;
        break;
    case SB_PAGEUP: position = std::max(position - Rows, 0); break;
    case SB_PAGEDOWN: position = std::min(position + Rows, max); break;
    case SB_THUMBTRACK: position = std::clamp(thumb, 0, max); break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = max; break;
    default: return;
    }
    SetPosition(position);
}

void CBlockBrowserWnd::SelectBlock(const std::string& category, const std::string& name)
{
    for (int i = 0; i < Count; ++i) {
        const CDrawBlock* block = BlockAt(i);
        if (block && block->m_strCategory == category && block->m_strName == name) {
            Selected = i;
            if (Pane)
                Pane->Selected = i;
            int position = (i + 1) / Columns - Rows + 1;
            position = std::clamp(position, 0, ScrollMax());
            SetPosition(position);
            return;
        }
    }
}

void CBlockBrowserWnd::OnLButtonUp(int x, int y)
{
    const int index = CellAt(x, y);
    if (index == Selected)
        return;
    Selected = index;
    if (index != -1 && Pane) {
        Pane->Selected = index;
        if (const CDrawBlock* block = BlockAt(index))
            Pane->ShowBlockTexts(block->m_strCategory, block->m_strName, block->m_strDescription);
    }
    update();
}

void CBlockBrowserWnd::Paint(CDC* dc)
{
    // The background grey, then the cells of the blocks in view.
    dc->FillSolidRect(CRect(0, 0, Columns * (CellWidth + 10), Rows * (CellHeight + 10)), RGB(128, 128, 128));
    for (int index = FirstIndex; index < FirstIndex + Columns * Rows && index < Count; ++index) {
        const int k = index - FirstIndex;
        const int left = (k % Columns) * (CellWidth + 10);
        const int top = (k / Columns) * (CellHeight + 10);
        CRect frame(left, top, left + CellWidth + 9, top + CellHeight + 9);
        dc->DrawFrameControl(&frame, DFC_BUTTON, DFCS_BUTTONPUSH | (index == Selected ? DFCS_PUSHED : 0u));
        DrawBlockThumbnail(BlockAt(index), dc, left + 5, top + 5, left + CellWidth + 4, top + CellHeight + 4);
    }
}

void CBlockBrowserWnd::paintEvent(QPaintEvent*)
{
    CPainterDC dc(this);
    Paint(&dc);
}

void CBlockBrowserWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint().x(), event->position().toPoint().y());
    QWidget::mouseReleaseEvent(event);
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

void CBlockPreviewPane::RefreshBrowser() { Browser->update(); }

void CBlockPreviewPane::ClearBrowser() { Browser->Clear(); }

void CBlockPreviewPane::ShowBlockTexts(const std::string& category, const std::string& name,
                                       const std::string& description)
{
    if (m_pDialog)
        m_pDialog->ShowTexts(category, name, description);
}

// ---- CBlockInsertDlg ----

CBlockInsertDlg::CBlockInsertDlg(QWidget* parent) : CDialog(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("块插入"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    auto* from = new QGroupBox(QStringLiteral("来自"), this);
    auto* fromLayout = new QHBoxLayout(from);
    m_pInternal = new QRadioButton(QStringLiteral("内部块"), from);
    m_pInternal->setObjectName(QStringLiteral("1145"));
    m_pExternal = new QRadioButton(QStringLiteral("Orvane专业库"), from);
    m_pExternal->setObjectName(QStringLiteral("1146"));
    auto* group = new QButtonGroup(from);
    group->addButton(m_pInternal);
    group->addButton(m_pExternal);
    m_pPath = new QLineEdit(from);
    m_pPath->setObjectName(QStringLiteral("1144"));
    m_pPath->setReadOnly(true);
    m_pBrowse = new QPushButton(QStringLiteral("浏览"), from);
    m_pBrowse->setObjectName(QStringLiteral("1143"));
    m_pBrowse->setEnabled(false);
    fromLayout->addWidget(m_pInternal);
    fromLayout->addWidget(m_pExternal);
    fromLayout->addWidget(m_pPath, 1);
    fromLayout->addWidget(m_pBrowse);
    layout->addWidget(from);

    auto* choose = new QGroupBox(QStringLiteral("块选择"), this);
    auto* chooseLayout = new QHBoxLayout(choose);
    auto* form = new QFormLayout;
    m_pCategory = new CSortedComboBox(choose);
    m_pCategory->setObjectName(QStringLiteral("1137"));
    form->addRow(QStringLiteral("类别"), m_pCategory);
    m_pName = new CSortedComboBox(choose);
    m_pName->setObjectName(QStringLiteral("1135"));
    form->addRow(QStringLiteral("名称"), m_pName);
    m_pDescription = new QPlainTextEdit(choose);
    m_pDescription->setObjectName(QStringLiteral("1129"));
    m_pDescription->setFixedHeight(60);
    form->addRow(QStringLiteral("描述"), m_pDescription);
    m_pDelete = new QPushButton(QStringLiteral("删   除"), choose);
    m_pDelete->setObjectName(QStringLiteral("1167"));
    form->addRow(m_pDelete);
    chooseLayout->addLayout(form);
    // The browser pane stands where the dialog keeps its placeholder: the right half of the group.
    m_pPane = new CBlockPreviewPane(this, choose);
    chooseLayout->addWidget(m_pPane);
    layout->addWidget(choose);

    connect(m_pInternal, &QRadioButton::clicked, this, [this] { OnInternal(); });
    connect(m_pExternal, &QRadioButton::clicked, this, [this] { OnExternal(); });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    m_pCategory->OnEditChange = [this](const QString& text) { OnCategory(text); };
    m_pCategory->OnSelChange = [this](const QString& text) { OnCategory(text); };
    m_pName->OnEditChange = [this](const QString& text) { OnName(text); };
    m_pName->OnSelChange = [this](const QString& text) { OnName(text); };
    connect(m_pDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_bSettingDescription)
            OnDescriptionEdited();
    });
    m_pDescription->installEventFilter(this);

    AddOkCancel(layout);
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
    m_pDescription->setPlainText(FromGb(gb));
    m_bSettingDescription = false;
}

void CBlockInsertDlg::OnInternal()
{
    OnDescriptionFinished();
    FilePath.clear();
    m_pPath->clear();
    m_pBrowse->setEnabled(false);
    m_pPath->setEnabled(false);
    m_pDelete->setEnabled(true);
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
    m_pBrowse->setEnabled(true);
    m_pPath->setEnabled(true);
    m_pDelete->setEnabled(false);
    m_pDescription->setEnabled(false);
}

void CBlockInsertDlg::OnBrowse()
{
    FileDialogRequest request;
    request.open = true;
    request.defaultExt = "BLK";
    // The extension in either case: a file system that tells capitals apart hides none.
    request.filter = "外部块文件 (*.BLK)|" + AnyCasePattern("*.BLK") + "||";
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST;
    const std::optional<std::string> path = ShowFileDialog(request);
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
    m_pCategory->ResetContent();
    for (const LibraryEntryInfo& entry : Entries) {
        const QString category = FromGb(entry.m_strCategory);
        if (m_pCategory->FindStringExact(-1, category) < 0)
            m_pCategory->AddString(category);
    }
}

void CBlockInsertDlg::OnCategory(const QString& text)
{
    const std::string category = ToGb(text);
    m_pName->ResetContent();
    for (const LibraryEntryInfo& entry : Entries)
        if (entry.m_strCategory == category)
            m_pName->AddString(FromGb(entry.m_strName));
}

void CBlockInsertDlg::OnName(const QString& text)
{
    OnDescriptionFinished();
    const std::string category = ToGb(m_pCategory->GetText());
    const std::string name = ToGb(text);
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
    const std::string text = ToGb(m_pDescription->toPlainText());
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
    return CDialog::eventFilter(watched, event);
}

void CBlockInsertDlg::ShowTexts(const std::string& category, const std::string& name, const std::string& description)
{
    OnDescriptionFinished();
    m_pCategory->SetText(FromGb(category));
    m_pName->SetText(FromGb(name));
    SetDescription(description);
}

void CBlockInsertDlg::OnDelete()
{
    OnDescriptionFinished();
    const std::string category = ToGb(m_pCategory->GetText());
    const std::string name = ToGb(m_pName->GetText());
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
    CDialog::reject();
}
