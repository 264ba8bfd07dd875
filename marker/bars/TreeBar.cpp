#include "bars/TreeBar.h"

#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/ClothInfo.h"
#include "app/MarkerHelpers.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "dialogs/FabricListDlg.h"
#include "document/FrameworkResources.h"
#include "process/FilePaths.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

CTreeBar::FabricEntry::FabricEntry() = default;

CTreeBar::FabricEntry::~FabricEntry()
{
    // Only a file of the form the entry made is its own to delete.
    if (!layFile.empty() && IsPrivateTempFile(layFile, kLayFilePrefix, kLayFileExt))
        std::remove(layFile.c_str());
}

CTreeBar::CTreeBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kBarId));
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setColumnCount(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pTree);
    m_pLibraryAction = new QAction(QStringLiteral("布料库..."), m_pTree);
    m_pTree->addAction(m_pLibraryAction);
    m_pTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    QObject::connect(m_pLibraryAction, &QAction::triggered, this, [this] { OnLoadFromLibrary(); });
    QObject::connect(
        m_pTree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { OnSelectionChanged(current, previous); });
}

CTreeBar::~CTreeBar()
{
    m_bBusy = true;
    m_entries.clear();
}

const CClothInfo* CTreeBar::AddFabric(const CClothInfo* fabric, intptr_t tag)
{
    if (!fabric)
        return nullptr;
    if (!m_bFabricMode) {
        RemoveAllFabrics();
        m_bFabricMode = 1;
    }
    auto entry = std::make_unique<FabricEntry>();
    entry->fabric = std::make_unique<CClothInfo>(*fabric);
    entry->tag = tag;
    entry->layFile = CreatePrivateTempFile(kLayFilePrefix, kLayFileExt);
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(ShownFabricName(fabric->GetName()))});
    entry->item = item;
    m_entries.push_back(std::move(entry));
    m_pTree->addTopLevelItem(item);
    m_pTree->setCurrentItem(item);
    return fabric;
}

void CTreeBar::RemoveAllFabrics()
{
    m_bBusy = true;
    m_pTree->clear();
    m_entries.clear(); // each entry deletes its own lay file
    m_pTree->viewport()->update();
    m_bBusy = false;
}

int CTreeBar::SetSelectedName(const std::string& name)
{
    if (QTreeWidgetItem* item = m_pTree->currentItem())
        item->setText(0, QString::fromStdString(ShownFabricName(name)));
    return 1;
}

void CTreeBar::UpdateSelectedFabric(const CClothInfo* fabric)
{
    FabricEntry* entry = SelectedEntry();
    if (entry && fabric)
        *entry->fabric = *fabric;
}

void CTreeBar::GetFabricNames(std::vector<std::string>& list, int& counter) const
{
    counter = 0;
    for (const auto& e : m_entries) {
        list.push_back(e->fabric->GetName());
        ++counter;
    }
}

CTreeBar::FabricEntry* CTreeBar::EntryOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    for (const auto& e : m_entries)
        if (e->item == item)
            return e.get();
    return nullptr;
}

CTreeBar::FabricEntry* CTreeBar::SelectedEntry() const
{
    return EntryOf(m_pTree->currentItem());
}

CTreeBar::FabricEntry* CTreeBar::EntryOfFabric(const CClothInfo* fabric) const
{
    for (const auto& e : m_entries)
        if (fabric && e->fabric.get() == fabric)
            return e.get();
    return nullptr;
}

void CTreeBar::SelectQuietly(FabricEntry* entry)
{
    if (!entry)
        return;
    const bool busy = m_bBusy;
    m_bBusy = true;
    m_pTree->setCurrentItem(entry->item);
    m_bBusy = busy;
}

void CTreeBar::OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_bBusy)
        return;
    FabricEntry* selected = EntryOf(current);
    if (!selected)
        return;
    FabricEntry* left = EntryOf(previous);
    SendToOwner(WM_FABRIC_SELECTED, reinterpret_cast<uintptr_t>(selected->fabric.get()), 0);
    SendToOwner(WM_SWITCH_FABRIC, reinterpret_cast<uintptr_t>(left ? left->fabric.get() : nullptr),
                reinterpret_cast<intptr_t>(selected->fabric.get()));
}

std::vector<std::unique_ptr<CClothInfo>> CTreeBar::ReadLibraryRecords(CFile& file, bool* otherKind)
{
    if (otherKind)
        *otherKind = false;
    char header[kLibraryHeaderSize] = {};
    file.ReadExact(header, sizeof header);
    char expected[kLibraryHeaderSize] = {};
    std::memcpy(expected, kLibraryHeader, std::strlen(kLibraryHeader));
    if (std::memcmp(header, expected, sizeof header) != 0) {
        if (otherKind)
            *otherKind = true;
        throw CFileException(CFileException::badFormat, "not a fabric library");
    }
    const int32_t count = file.ReadI32();
    const uint64_t left = file.GetLength() - file.GetPosition();
    // The count is bounded by the blocks the bytes left can hold before anything is allocated.
    if (count < 0 || static_cast<uint64_t>(count) > left / CClothInfo::kBlockSize)
        throw CFileException(CFileException::badFormat, "fabric count past the end of the file");
    std::vector<std::unique_ptr<CClothInfo>> records;
    records.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        records.push_back(std::make_unique<CClothInfo>(&file, false));
    return records;
}

int CTreeBar::ReadLibrary(const std::string& path, bool* picked)
{
    if (picked)
        *picked = false;
    std::vector<std::unique_ptr<CClothInfo>> records;
    bool otherKind = false;
    try {
        CFile file(path, CFile::modeRead);
        records = ReadLibraryRecords(file, &otherKind);
    } catch (const CFileException& e) {
        if (otherKind)
            ShowMessageBox("不是布料库文件：" + path, MB_OK | MB_ICONEXCLAMATION);
        else
            ShowMessageBox(FrameworkString(IDS_OPEN_FAILED) + path + "\n" + FileErrorText(e),
                           MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    std::vector<CClothInfo*> given;
    for (auto& r : records)
        given.push_back(r.release());
    const CClothInfo before = *m_pChosenFabric;
    CFabricListDlg dialog(given, this);
    const bool ok = dialog.DoModal() == IDOK;
    // The dialog forgets its records as it closes; its list still shows what was selected.
    if (picked)
        *picked = dialog.m_listBox && dialog.m_listBox->currentRow() >= 0;
    if (ok)
        return 1;
    *m_pChosenFabric = before;
    return 0;
}

void CTreeBar::OnLoadFromLibrary()
{
    FileDialogRequest r;
    r.open = true;
    r.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    r.defaultExt = "clh";
    r.filter = kLibraryFilter;
    const auto path = ShowFileDialog(r);
    bool picked = false;
    if (!path || ReadLibrary(*path, &picked) != 1 || !picked)
        return;
    FabricEntry* entry = SelectedEntry();
    CClothInfo* fabric = m_pChosenFabric.get();
    if (entry) {
        const std::string name = entry->fabric->GetName();
        *entry->fabric = *m_pChosenFabric;
        entry->fabric->SetName(name);
        fabric = entry->fabric.get();
    }
    fabric->UpdatePresetUsage();
    SendToOwner(WM_FABRIC_EDITED, reinterpret_cast<uintptr_t>(fabric), 1);
    SendToOwner(WM_FABRIC_SELECTED, reinterpret_cast<uintptr_t>(fabric), 0);
}

intptr_t CTreeBar::SendToOwner(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    CMessageTarget* target = m_pOwner ? m_pOwner : GetMainWnd();
    return target ? target->SendMessage(message, wParam, lParam) : 0;
}
