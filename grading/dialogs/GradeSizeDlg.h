// CGradeSizeDlg: dialog 217 "号型设置", the size table the grading program grades to. The grader
// picks sizes from a standard series or types them, orders them, marks the base size, adds
// standard or typed parts (measurement variables) and types each size's measurements as absolute
// steps, net sizes or relative steps. OK turns the table into the workspace's size records and
// re-grades every piece for them (RegradeAllPieces); the table as the user left it stands ready
// for the document's own size table file (".psn" beside the piece file), which the piece file's
// save sees to; the pattern program's "Size File Name" is only read. The table itself is a CSizeTable
// held in millimetres; the grid shows it in the display unit.
#pragma once

#include "Dialog.h"
#include "SizeTable.h"
#include "SizeTableFile.h"

#include <string>
#include <vector>

class CGridCtrl;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
struct GradingSpace;

enum : unsigned {
    IDD_GRADE_SIZE = 217,
};

class CGradeSizeDlg : public CDialog {
public:
    // The longest size name and part heading a size record holds (its 20-byte fields).
    static constexpr size_t kMaxNameBytes = 19;

    // space: the workspace graded on OK (null: the program's own); documentPath: the piece file
    // whose size table is read beside it. random gives the colours of new sizes (tests pass
    // their own).
    CGradeSizeDlg(QWidget* parent, GradingSpace* space = nullptr, std::string documentPath = {},
                  CSizeTable::RandomSource random = {});
    ~CGradeSizeDlg() override;

    // Opening: the series, the standard parts, the grid, and the table of the workspace's sizes
    // (or, without any, of the size table file), in the value style last used.
    void LoadValues() override;
    // Enter: adds the size or the part typed into the edit that has the focus; never closes.
    void OnEnterKey();
    // "(&O)确定": checks and grades; closes only when the table stands.
    void OnOK() override;

    // The user's actions, as the controls call them.
    void OnSeriesChanged(int index);
    void OnStandardSizeDblClk(int index);
    void OnChosenSizeDblClk(int index);
    void OnMoveSize(int direction);
    void OnStandardPartDblClk(int index);
    void OnChosenPartDblClk(int index);
    void OnValueStyle(int style);
    void OnEqualDivision();

    // The table as the grid shows it now (the grid's edits taken in).
    const CSizeTable& Table();
    CGridCtrl* Grid() const { return m_pGrid; }

    // The table as the user left it when OK took it (the base size in the colour the user gave
    // it, not the white the program draws it in), for the document's size table file; empty
    // before an OK.
    const CSizeTableFile& TableContent() const { return m_okContent; }

    // 0 none, 1 the size edit has the focus, 2 the part edit has it.
    int m_nEditFocus = 0;

    QComboBox* m_pSeries = nullptr;        // 1035
    QListWidget* m_pSeriesSizes = nullptr; // 1031
    QListWidget* m_pChosenSizes = nullptr; // 1042
    QLineEdit* m_pSizeEdit = nullptr;      // 1032
    QLineEdit* m_pPartEdit = nullptr;      // 1038
    QTreeWidget* m_pStandardParts = nullptr; // 1043
    QTreeWidget* m_pChosenParts = nullptr;   // 1044
    QWidget* m_pGridFrame = nullptr;       // 1039
    QPushButton* m_pUp = nullptr;          // 1068
    QPushButton* m_pDown = nullptr;        // 1067
    QPushButton* m_pEqual = nullptr;       // 1107
    QRadioButton* m_pStyle[3] = {};        // 1086, 1073, 1074
    QPushButton* m_pOk = nullptr;          // 1069
    QPushButton* m_pCancel = nullptr;      // 2

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void TakeGrid();
    void ShowTable();
    void AddSize(int index, const std::string& name);
    void AddPart(const std::string& variable, const std::string& meaning);
    // The table from the workspace's size records; false when it has none.
    bool ReadWorkspaceSizes(int style);
    // The table from the document's size table file, else the one "Size File Name" names.
    void ReadSizeFile(int style);
    // The size records of the table: style 0 in millimetres, the base white.
    std::vector<struct PieceSizeRecord> MakeRecords() const;

    GradingSpace* m_pSpace;
    std::string m_strDocumentPath;
    CSizeTableFile m_okContent;
    CSizeTable m_table;
    CGridCtrl* m_pGrid = nullptr;
};
