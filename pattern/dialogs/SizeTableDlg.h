// CSizeTableDlg: dialog 319 "号型设置对话框", which sets up the size table of a pattern: the
// sizes (from standard series or typed), their colours, the base size and the part variable
// columns with each size's values, in one of three displays. It reads and writes the size table
// file beside the pattern. The table itself is a CSizeTable; the grid shows it and takes the
// user's edits.
#pragma once

#include "Dialog.h"
#include "GridTypes.h"
#include "SizeTable.h"

#include <string>

class CGridCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

enum : unsigned {
    IDD_SIZE_TABLE = 319,
    ID_VIEW_SIZE_TABLE = 33071, // "号型尺寸表": the size table of the active document
};

// The document a size table dialog works for: whether one is active, its pattern file's path
// (empty before its first save) and its autosave file's path.
struct SizeTableDocument {
    bool active = false;
    std::string path;
    std::string autosavePath;
};

class CSizeTableDlg : public CDialog, public CNotifyTarget {
public:
    using DocumentPaths = SizeTableDocument;

    // parent: none for a new document; unit: the document's display unit; with useGivenPath the
    // table is written to path. random gives the colours of new sizes (tests pass their own).
    CSizeTableDlg(QWidget* parent, int unit, bool useGivenPath, const std::string& path,
                  const DocumentPaths& document = {}, CSizeTable::RandomSource random = {});
    ~CSizeTableDlg() override;

    // Opening: the series, the standard variables, the grid and the table read from its file.
    void LoadValues() override;
    // OK ("(&O)确定"): checks, asks, writes; closes only when done.
    void OnOK() override;
    // The size names in table order, as the grid holds them (what the digitizer input reads
    // after OK).
    std::vector<std::string> GetSizeNames() const;

    // The user's actions, as the controls call them.
    void OnSeriesChanged(int index);
    void OnSeriesSizeDblClk(int index);
    void OnTableSizeDblClk(int index);
    void OnSizeEnter();
    void OnMoveSize(int direction);
    void OnStandardVariableDblClk(int index);
    void OnTableVariableDblClk(int index);
    void OnVariableEnter();
    void OnDisplayMode(int mode);
    void OnEqualSteps();
    void OnCheckBox(unsigned id, bool checked);

    long OnNotify(unsigned id, const NMHDR* hdr) override;

    // The table as the grid shows it now (the grid's edits taken in).
    const CSizeTable& Table();
    CGridCtrl* Grid() const { return m_pGrid; }

    // The display unit, given by the caller.
    int m_nUnit;
    bool m_bFileRead = false;
    bool m_bNoParent;
    bool m_bUseGivenPath;
    std::string m_strGivenPath;
    DocumentPaths m_document;
    // 0 none, 1 the size edit has the focus, 2 the variable edit has it.
    int m_nEditFocus = 0;
    // Where OK wrote the table (empty until it did).
    std::string m_strWrittenPath;

    QComboBox* m_pSeries = nullptr;           // 1035
    QListWidget* m_pSeriesSizes = nullptr;    // 1031
    QListWidget* m_pTableSizes = nullptr;     // 1042
    QLineEdit* m_pSizeEdit = nullptr;         // 1032
    QPushButton* m_pUp = nullptr;             // 1068
    QPushButton* m_pDown = nullptr;           // 1067
    QTreeWidget* m_pStandardVars = nullptr;   // 1043
    QTreeWidget* m_pTableVars = nullptr;      // 1044
    QLineEdit* m_pVariableEdit = nullptr;     // 1038
    QWidget* m_pGridFrame = nullptr;          // 1039
    QRadioButton* m_pMode[3] = {};            // 1086, 1073, 1074
    QPushButton* m_pEqual = nullptr;          // 1155
    QCheckBox* m_pSizeDefault = nullptr;      // 1097
    QCheckBox* m_pVariableDefault = nullptr;  // 1094
    QCheckBox* m_pNoDialogLater = nullptr;    // 1093

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    // Grid to table: values, colours and the base mark as the user left them.
    void TakeGrid();
    // Table to grid and to list 1042 and list 1044.
    void ShowTable();
    void AddSize(int index, const std::string& name);
    void AddVariable(const std::string& name, const std::string& meaning);
    void ListSeriesSizes(const std::vector<std::string>& sizes);
    void CustomSeries();
    void CustomVariables();
    // Columns "变量" and "含义" of the standard variables at 40 % and 60 % of the list's width.
    void FitStandardColumns();

    CSizeTable m_table;
    CGridCtrl* m_pGrid = nullptr;
};
