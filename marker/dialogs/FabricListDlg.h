// CFabricListDlg: dialog 224 "库内布料", the fabrics of a fabric library file by name. Each
// fabric the user selects is reported to the main window at once (WM_LIBRARY_FABRIC_CHOSEN);
// the dialog owns the records it is given and deletes them when its window goes, so a record
// sent is valid only while that message is handled.
#pragma once

#include "Dialog.h"

#include <memory>
#include <vector>

class CClothInfo;
class QListWidget;

class CFabricListDlg : public CDialog {
public:
    enum : unsigned { IDD = 224, IDC_FABRIC_LIST = 1051 };

    // Takes over the records, in their order (the caller's list only held them).
    explicit CFabricListDlg(const std::vector<CClothInfo*>& fabrics, QWidget* parent = nullptr);
    ~CFabricListDlg() override;

    // Lists the names in the records' order, nothing selected.
    void OnInitDialog();
    // The first record whose name is the selected item's is chosen and sent to the main window.
    void OnSelChangeFabricList();
    // The window goes: the records are deleted, the last first.
    void OnDestroy();

    void LoadValues() override { OnInitDialog(); }

    CClothInfo* m_pChosenFabric = nullptr;
    std::vector<std::unique_ptr<CClothInfo>> m_fabricList;
    QListWidget* m_listBox = nullptr;
};
