// CTreeBar: the fabric tree of the marker program ("TreeBar", control id 408), docked in the piece
// bar's row. Each root item is a fabric of the marker: its entry holds the bar's own copy of the
// fabric record, a tag value and the fabric's lay file, a private temporary file the entry owns
// and deletes with itself. Moving the selection from one fabric to another tells the main frame
// (WM_FABRIC_SELECTED with the fabric selected, then WM_SWITCH_FABRIC with the one left and the
// one selected).
//
// The fabric library, a file of fabric records, is offered through dialog 224 (ReadLibrary), from
// the tree's context menu (布料库):
//   30 bytes "ClothInfos File v 1.0" padded with zeros, int32 count, count 208-byte fabric blocks.
#pragma once

#include "app/MarkerParts.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CFile;
class CMessageTarget;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;

class CTreeBar : public QWidget, public CTreeBarInterface {
public:
    static constexpr unsigned kBarId = 408;
    static constexpr size_t kLibraryHeaderSize = 30;
    static constexpr const char* kLibraryHeader = "ClothInfos File v 1.0";
    // The lay files' names: the private temporary folder's form with this prefix and extension.
    static constexpr const char* kLayFilePrefix = "LAY";
    static constexpr const char* kLayFileExt = "lay";

    struct FabricEntry {
        std::unique_ptr<CClothInfo> fabric;
        intptr_t tag = 0;
        std::string layFile; // made by CreatePrivateTempFile; empty when none could be made
        // The 用时 pane of the fabric's last automatic lay while another fabric's lay is in
        // memory (UTF-8); empty: none this session.
        std::string layTime;
        QTreeWidgetItem* item = nullptr;
        FabricEntry();
        ~FabricEntry();
    };

    explicit CTreeBar(QWidget* parent = nullptr);
    ~CTreeBar() override;

    const CClothInfo* AddFabric(const CClothInfo* fabric, intptr_t tag) override;
    void RemoveAllFabrics() override;
    int SetSelectedName(const std::string& name) override;
    void UpdateSelectedFabric(const CClothInfo* fabric) override;
    void GetFabricNames(std::vector<std::string>& list, int& counter) const override;
    // Reads a fabric library and lets the user pick from it (dialog 224); 1 when the dialog ended
    // with OK. A file of another kind, or a damaged one, is told and answers 0; after Cancel the
    // chosen fabric is the one chosen before. picked (when given) tells whether a fabric was
    // selected in the dialog.
    int ReadLibrary(const std::string& path, bool* picked = nullptr);
    // 布料库 (the tree's context menu): a library file asked for, a fabric picked from it; the
    // fabric selected in the tree takes its values, keeping its own name (its material's), and
    // the frame hears of it as of an edit (WM_FABRIC_EDITED, then WM_FABRIC_SELECTED). With no
    // fabric in the tree the fabric picked is the marker's, the one 布料设置 gives each material.
    void OnLoadFromLibrary();
    static constexpr const char* kLibraryFilter = "Fabric Library(*.clh)|*.clh|All Files(*.*)|*.*||";
    // The records of a fabric library from its start: a header of another kind, a count past the
    // bytes left or a damaged block throw CFileException (nothing is given then); otherKind (when
    // given) tells the first case.
    static std::vector<std::unique_ptr<CClothInfo>> ReadLibraryRecords(CFile& file, bool* otherKind = nullptr);

    // The receiver of the bar's messages; without one the main window.
    void SetOwner(CMessageTarget* owner) { m_pOwner = owner; }

    QTreeWidget* Tree() const { return m_pTree; }
    // The tree's context menu command 布料库.
    QAction* LibraryAction() const { return m_pLibraryAction; }
    const std::vector<std::unique_ptr<FabricEntry>>& Entries() const { return m_entries; }
    // The entry of the selected item; null for none.
    FabricEntry* SelectedEntry() const;
    // The entry that holds this record; null for none.
    FabricEntry* EntryOfFabric(const CClothInfo* fabric) const;
    // Selects the entry's item without telling the main frame (a switch that did not happen).
    void SelectQuietly(FabricEntry* entry);

private:
    void OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    FabricEntry* EntryOf(const QTreeWidgetItem* item) const;
    intptr_t SendToOwner(unsigned message, uintptr_t wParam, intptr_t lParam);

    QTreeWidget* m_pTree = nullptr;
    QAction* m_pLibraryAction = nullptr;
    std::vector<std::unique_ptr<FabricEntry>> m_entries;
    bool m_bBusy = false;
    CMessageTarget* m_pOwner = nullptr;
};
